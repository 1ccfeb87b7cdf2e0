// The random picks of the rules: creatures by level, artifacts and spells that are not given twice while
// others are left, and the town names of each faction.
#include <memory>

#include "base/log.h"
#include "base/random.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/spell.h"
#include "game/texttables.h"
#include "shell/utils.h"

namespace {

constexpr int kTownNameFactions = 8;

// The town names not given yet, a pool of name numbers per faction; made when first asked for.
std::unique_ptr<RandomPool> gTownNamePools[kTownNameFactions];

RandomPool& TownNamePool(int faction) {
  std::unique_ptr<RandomPool>& pool = gTownNamePools[faction];
  if (!pool) pool = std::make_unique<RandomPool>(0, TOWN_NAMES_PER_FACTION - 1);
  return *pool;
}

bool InClassMask(int artifact, int classMask) {
  return (gArtifactTable[artifact].artifactClass & classMask) != 0;
}

// The n-th (from 0) of the ids 0..count-1 that match.
template <typename Matches>
int NthMatching(int count, int n, Matches matches) {
  for (int id = 0; id < count; ++id) {
    if (matches(id) && n-- == 0) return id;
  }
  return -1;
}

// rand() % count, or the only one without a draw.
int DrawIndex(int count) {
  return count == 1 ? 0 : Rand() % count;
}

}  // namespace

int PickRandomCreatureOfLevel(int low, int high) {
  // A war machine stands on no map as a wandering monster.
  auto matches = [low, high](int kind) {
    const type_creature& creature = gCreatureTable[kind];
    return creature.level >= low && creature.level <= high && !(creature.flags & CREATURE_WAR_MACHINE);
  };
  int count = 0;
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) count += matches(kind);
  if (count == 0) return -1;
  return NthMatching(CREATURE_KIND_COUNT, DrawIndex(count), matches);
}

int PickRandomArtifact(int classMask) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  auto left = [&](int artifact) { return InClassMask(artifact, classMask) && !game.artifactDrawn[artifact]; };
  int count = 0;
  for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact) count += left(artifact);
  if (count == 0) {
    for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact) {
      if (InClassMask(artifact, classMask)) game.artifactDrawn[artifact] = game.artifactExcluded[artifact];
    }
    for (int artifact = 0; artifact < ARTIFACT_COUNT; ++artifact) count += left(artifact);
    if (count == 0) return NO_ARTIFACT;
  }
  int chosen = NthMatching(ARTIFACT_COUNT, DrawIndex(count), left);
  game.artifactDrawn[chosen] = 1;
  return chosen;
}

int PickRandomSpell(int level) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  auto ofLevel = [level](int spell) {
    return gSpellTable[spell].level == level && gSpellTable[spell].randomChoice;
  };
  auto left = [&](int spell) { return ofLevel(spell) && !game.spellDrawn[spell]; };
  int count = 0;
  for (int spell = 0; spell < SPELL_COUNT; ++spell) count += left(spell);
  if (count == 0) {
    for (int spell = 0; spell < SPELL_COUNT; ++spell) {
      if (ofLevel(spell)) game.spellDrawn[spell] = 0;
    }
    for (int spell = 0; spell < SPELL_COUNT; ++spell) count += left(spell);
    if (count == 0) return -1;
  }
  int n = Rand() % count;
  int chosen = NthMatching(SPELL_COUNT, n, left);
  game.spellDrawn[chosen] = 1;
  return chosen;
}

void ResetTownNamePools() {
  for (std::unique_ptr<RandomPool>& pool : gTownNamePools)
    pool = std::make_unique<RandomPool>(0, TOWN_NAMES_PER_FACTION - 1);
}

type_town_name DrawTownName(int faction) {
  if (faction < 0 || faction >= kTownNameFactions) faction = 0;
  int number = TownNamePool(faction).Draw();
  if (number >= 0) return {faction, number};
  bool anyLeft = false;
  for (int f = 0; f < kTownNameFactions; ++f) anyLeft = anyLeft || TownNamePool(f).Remaining() > 0;
  // With every name given (a map holds fewer towns than there are names) there is nothing to draw.
  while (anyLeft) {
    int other = Rand() % kTownNameFactions;
    number = TownNamePool(other).Draw();
    if (number >= 0) return {other, number};
  }
  return {faction, -1};
}
