// Daily income: mines, resource silos, the faction-1 towns' weekly extras, resource artifacts and
// specialties, the computer players' bonus at the hard difficulties and the handicaps. Sums are taken in
// 64 bits and held within the int32 range, so no map's amounts can wrap.
#include <algorithm>
#include <climits>

#include "base/saturate.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/mineoutput.h"
#include "game/turn.h"

namespace {

constexpr int32_t kMineOutput[RESOURCE_COUNT - 1] = {2, 1, 2, 1, 1, 1};
constexpr int kGoldMine = RESOURCE_GOLD;
constexpr int32_t kGoldMineOutput = 1000;
// The artifacts that give one of a resource per worn copy, by resource 0..5.
constexpr int kResourceArtifacts[RESOURCE_COUNT - 1] = {114, 111, 112, 113, 109, 110};
struct GoldArtifact {
  int artifact;
  int32_t gold;
};
constexpr GoldArtifact kGoldArtifacts[] = {{115, 1000}, {116, 750}, {117, 500}};
constexpr int32_t kGoldSpecialtyBonus = 350;
// The computer players' bonus spreads its sevenths over the week with a phase per resource.
constexpr int kBonusPhases[RESOURCE_COUNT - 1] = {6, 5, 4, 3, 2, 1};
constexpr float kHandicapFactors[3] = {0.0f, 0.15f, 0.30f};
constexpr float kHandicapGoldFactors[3] = {1.0f, 0.85f, 0.7f};

// The integer part of a value times a single-precision factor.
int64_t Scaled(int64_t value, float factor) {
  return static_cast<int64_t>(static_cast<float>(value) * factor);
}

// The integer part of v - v x factor, in single precision.
int64_t LessHandicap(int64_t v, float factor) {
  const float value = static_cast<float>(v);
  return static_cast<int64_t>(value - value * factor);
}

// Adds t sevenths with phase p to v on day d of the week: the whole sevenths, and one more on the days
// the remainder falls on.
int64_t AddSevenths(int64_t v, int64_t t, int phase, int dayOfWeek) {
  return v + t / 7 + ((dayOfWeek + phase) % 7 < t % 7 ? 1 : 0);
}

// A hero's gold per day: its estates (with the skill specialty's multiplier) and a gold specialty.
int64_t HeroGoldBonus(const type_hero& hero) {
  int64_t gold = static_cast<int64_t>(hero.GetSkillFactor(SKILL_ESTATES));
  if (hero.id >= 0 && hero.id < HERO_COUNT) {
    const type_hero_specialty& specialty = gHeroSpecialtyTable[hero.id];
    if (specialty.kind == SPECIALTY_RESOURCE && specialty.subject == RESOURCE_GOLD) gold += kGoldSpecialtyBonus;
  }
  return gold;
}

}  // namespace

int32_t type_game::ComputeGoldIncome(int player, int flag) {
  if (!IsPlayerIndex(player)) return 0;
  const type_player& record = players[player];
  int64_t gold = 0;
  for (const type_mine& mine : mines) {
    if (mine.owner == player && mine.kind == kGoldMine) gold += kGoldMineOutput;
  }
  for (const type_town& town : towns) {
    if (town.owner != player) continue;
    gold += town.GetDailyGold(flag != 0);
    if (const type_hero* hero = GetHero(town.garrisonHero)) gold += HeroGoldBonus(*hero);
  }
  for (const GoldArtifact& artifact : kGoldArtifacts) {
    gold += static_cast<int64_t>(record.CountEquippedArtifact(artifact.artifact)) * artifact.gold;
  }
  for (int i = 0; i < std::clamp<int>(record.heroCount, 0, PLAYER_MAX_HEROES); ++i) {
    if (const type_hero* hero = GetHero(record.heroes[i])) gold += HeroGoldBonus(*hero);
  }
  gold = std::clamp<int64_t>(gold, 0, INT32_MAX);
  if (!record.humanSeat) {
    switch (setup.difficulty) {
      case 0: gold = Scaled(gold, 0.75f); break;
      case 3: gold = Scaled(gold, 1.25f); break;
      case 4: gold = Scaled(gold, 1.5f); break;
      default: break;
    }
  }
  const uint8_t handicap = setup.handicap[player];
  if (handicap == 1 || handicap == 2) gold = Scaled(gold, kHandicapGoldFactors[handicap]);
  return SaturateToInt32(gold);
}

void type_game::ComputeIncome() {
  int64_t income[MAX_PLAYERS][RESOURCE_COUNT] = {};
  for (const type_mine& mine : mines) {
    if (IsPlayerIndex(mine.owner) && mine.kind >= 0 && mine.kind < kGoldMine) income[mine.owner][mine.kind] += kMineOutput[mine.kind];
  }
  const bool firstDayOfWeek = day == 1;
  for (const type_town& town : towns) {
    if (!IsPlayerIndex(town.owner)) continue;
    int64_t* owner = income[town.owner];
    if (town.Built(BUILDING_RESOURCE_SILO) && town.faction >= 0 && town.faction < TOWN_FACTIONS) {
      for (int k = 0; k < RESOURCE_GOLD; ++k) owner[k] += gResourceSiloOutput[town.faction][k];
    }
    if (!firstDayOfWeek || town.faction != 1) continue;
    if (town.Built(BUILDING_22)) owner[RESOURCE_GOLD] += players[town.owner].resources[RESOURCE_GOLD] / 10;
    const int bonusKind = town.signedSmallValue;
    if (town.Usable(BUILDING_17) && town.smallValue > 0 && bonusKind >= 0 && bonusKind < RESOURCE_COUNT)
      owner[bonusKind] += town.smallValue;
  }
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (eliminated[p]) continue;
    for (int k = 0; k < RESOURCE_GOLD; ++k) income[p][k] += players[p].CountEquippedArtifact(kResourceArtifacts[k]);
    income[p][RESOURCE_GOLD] += ComputeGoldIncome(p, 0);
  }
  for (const type_hero& hero : heroes) {
    if (!IsPlayerIndex(hero.owner) || hero.id < 0 || hero.id >= HERO_COUNT) continue;
    const type_hero_specialty& specialty = gHeroSpecialtyTable[hero.id];
    if (specialty.kind == SPECIALTY_RESOURCE && specialty.subject >= 0 && specialty.subject < RESOURCE_GOLD)
      ++income[hero.owner][specialty.subject];
  }

  const int difficulty = setup.difficulty;
  const int dayOfWeek = day;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (eliminated[p]) continue;
    int64_t* v = income[p];
    if ((difficulty == 3 || difficulty == 4) && !players[p].humanSeat) {
      v[0] = AddSevenths(v[0], 7 * v[0] / 4, kBonusPhases[0], dayOfWeek);
      v[2] = AddSevenths(v[2], 7 * v[2] / 4, kBonusPhases[2], dayOfWeek);
      for (int k = 0; k < RESOURCE_GOLD; ++k) v[k] = AddSevenths(v[k], (difficulty - 2) * v[k], kBonusPhases[k], dayOfWeek);
    }
    const uint8_t handicap = setup.handicap[p];
    if (handicap == 1 || handicap == 2) {
      for (int k = 0; k < RESOURCE_GOLD; ++k) v[k] = LessHandicap(v[k], kHandicapFactors[handicap]);
    }
    for (int k = 0; k < RESOURCE_COUNT; ++k) players[p].income[k] = SaturateToInt32(v[k]);
  }
}

int32_t MineDailyOutput(int resource) {
  if (resource == kGoldMine) return kGoldMineOutput;
  return resource >= 0 && resource < kGoldMine ? kMineOutput[resource] : 0;
}
