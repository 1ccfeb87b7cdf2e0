#include "render/soundmgr_linux.h"

soundManager* gpSoundManager = nullptr;
std::atomic<bool> gSoundOff{false};

soundManager::soundManager() = default;
soundManager::~soundManager() = default;
