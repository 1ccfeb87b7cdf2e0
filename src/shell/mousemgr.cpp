#include "shell/mousemgr.h"

mouseManager* gpMouseManager = nullptr;

mouseManager::mouseManager() = default;
mouseManager::~mouseManager() = default;
