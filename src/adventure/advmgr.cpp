#include "adventure/advmgr.h"

advManager* gpAdvManager = nullptr;
uint8_t gMusicTerrain = 0;

advManager::advManager() = default;
advManager::~advManager() = default;
