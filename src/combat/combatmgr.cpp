#include "combat/combatmgr.h"

combatManager* gpCombatManager = nullptr;

combatManager::combatManager() = default;
combatManager::~combatManager() = default;
