#include "adventure/advmgr.h"

advManager* gpAdvManager = nullptr;

advManager::advManager() = default;
advManager::~advManager() = default;
