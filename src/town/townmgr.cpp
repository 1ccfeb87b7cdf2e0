#include "town/townmgr.h"

townManager* gpTownManager = nullptr;

townManager::townManager() = default;
townManager::~townManager() = default;
