#include "shell/inputmgr.h"

inputManager* gpInputManager = nullptr;

inputManager::inputManager() = default;

// Insertion point: the destructor removes the event timer once the timer exists.
inputManager::~inputManager() = default;
