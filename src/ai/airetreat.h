// Whether a computer side leaves its battle, and whom a defending town's arrow towers shoot. The combat
// manager's members (combatManager::AIShouldRetreat, AIIsSiegeHopeless, AIChooseTowerTarget) are
// defined with these rules; what leaving means (retreat or surrender) the caller decides. Only the
// coin of the second-lowest difficulty draws, from the rule stream that a network battle reseeds before
// every action. Game thread only.
#pragma once

#include <cstdint>

class type_hero;

// The share of the battle's strength under which a side leaves: by the difficulty 0..4, the side (0 the
// attacker), the worth of the hero's artifacts and the hero's experience. Single precision.
float AIRetreatThreshold(int difficulty, int side, int32_t artifactWorth, int32_t experience);
// The worth of what the hero carries, worn and in the backpack, for its owner: each artifact the larger
// of its value to the player and half its cost.
int32_t AIHeroArtifactWorth(const type_hero& hero, int player);
