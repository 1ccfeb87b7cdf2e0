#include "shell/winmgr.h"

heroWindowManager* gpWindowManager = nullptr;

heroWindowManager::heroWindowManager() = default;
heroWindowManager::~heroWindowManager() = default;
