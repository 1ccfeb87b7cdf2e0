/*
 * Decides for the side to act whether it leaves the battle, and for a defending town which
 * attacking stack its arrow towers shoot. AIShouldRetreat runs the plain exclusions first, then
 * the hopeless siege, then a simulated round, and last compares the side's share of the total
 * strength with AIRetreatThreshold. The tower choice scores the attacker's stacks through a battle
 * view built for side 1. Both work on the combat manager's own stacks, so the round must be
 * simulated before pendingDamage is read, and the threats recorded before nearestThreat is.
 */
#include "ai/airetreat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/aiartifactvalue.h"
#include "ai/aicombattrace.h"
#include "ai/aicombatview.h"
#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/scenario.h"
#include "game/town.h"

// Each callback is tested for null before it is called, so an empty trace leaves the decisions as
// they are.
AICombatTrace gAICombatTrace;

namespace {

// Below these a hero has too little to lose to leave.
constexpr int32_t kArtifactWorthLimit = 1000;
constexpr int32_t kExperienceLimit = 2000;
constexpr int64_t kGoldReserve = 2500;
// The town whose defender may still leave: its faction and the building that allows it.
constexpr int kLeavingTownFaction = 6;
constexpr int kLeavingTownBuilding = 17;
// The wall sections a siege can breach (on hexes 29, 62, 130 and 182).
constexpr int kBreachableSections[] = {6, 8, 10, 12};

bool EitherHeroWears(const combatManager& manager, int artifact) {
  for (const type_hero* hero : manager.heroes) {
    if (hero && hero->IsWearing(artifact)) return true;
  }
  return false;
}

// Count x the creature's fight value over the side's army slots, a fifth more for a stack still to act.
int64_t SideStrength(const combatManager& manager, int side) {
  int64_t sum = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = manager.stacks[side][s];
    if (stack.kind < 0 || stack.count <= 0) continue;
    int64_t v = static_cast<int64_t>(stack.count) * stack.creature.combatValue;
    if (!(stack.creature.flags & STACK_ACTED)) v = static_cast<int64_t>(static_cast<double>(v) * 1.2);
    sum += v;
  }
  return sum;
}

}  // namespace

float AIRetreatThreshold(int difficulty, int side, int32_t artifactWorth, int32_t experience) {
  float m = 0.16f;
  if (artifactWorth > 10000) {
    m = 0.22f;
  } else if (artifactWorth > 5000) {
    m = 0.21f;
  } else if (artifactWorth > 0) {
    m = 0.2f;
  }
  // Each step below difficulty 4 takes off 0.015. At difficulty 2, an attacker with artifacts
  // worth 6000 and little experience gets 0.21 - 0.03 - 0.06 = 0.12; a defender reaches 0.18,
  // which the last line caps at 0.16.
  float u = m - static_cast<float>(4 - std::clamp(difficulty, 0, 4)) * 0.015f;
  u += std::min(static_cast<float>(std::max(0, experience) / 200000), 0.03f);
  if (side == 0) u -= 0.06f;
  return std::min(u, 0.16f);
}

int32_t AIHeroArtifactWorth(const type_hero& hero, int player) {
  // Summed in 64 bits and clamped at the end, so large costs can't wrap. Ids that fail
  // IsArtifactId are skipped before they can index the table.
  int64_t sum = 0;
  auto add = [&](const type_artifact_slot& slot) {
    if (!IsArtifactId(slot.id)) return;
    const int64_t value = AIArtifactValueForPlayer(slot.id, slot.extra, player);
    sum += std::max<int64_t>(value, gArtifactTable[slot.id].cost / 2);
  };
  for (const type_artifact_slot& slot : hero.worn) add(slot);
  for (const type_artifact_slot& slot : hero.backpack) add(slot);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// Only an attacker before a closed gate can be in this position. One living flyer, wall breaker or
// shooter, one breached section, or one living defender outside the wall is enough to answer no.
bool combatManager::AIIsSiegeHopeless() {
  if (fortLevel <= FORT_NONE || gateState != GATE_CLOSED || sideToAct != 0) return false;
  for (const type_battle_stack& s : stacks[0]) {
    if (!AIIsLiving(s)) continue;
    if ((s.creature.flags & (CREATURE_FLIES | CREATURE_SHOOTS_WALLS)) || s.CanShoot()) return false;
  }
  for (int piece : kBreachableSections) {
    if (wallHitPoints[piece] <= 0) return false;
  }
  for (const type_battle_stack& s : stacks[1]) {
    if (AIIsLiving(s) && !AIIsBehindWall(s.hex)) return false;
  }
  return true;
}

bool combatManager::AIShouldRetreat() {
  const int s = sideToAct;
  if (s < 0 || s >= BATTLE_SIDES) return false;
  type_hero* hero = heroes[s];
  if (!hero) return false;
  const int player = owners[s];
  if (!humanSeat[s]) {
    const int difficulty = AIDifficulty();
    if (difficulty == 0) return false;
    if (difficulty == 1) {
      // Drawn before the tests below, so a random number is used up even when one of them refuses.
      // Moving the draw would shift the later ones in the stream.
      const int r = BattleRand("computer retreat coin") % 100 + 1;
      if (r <= 50) return false;
    }
  }
  if (EitherHeroWears(*this, ARTIFACT_NO_RETREAT)) return false;
  if (gpGame && gpGame->victory.kind == VICTORY_DEFEAT_HERO && gpGame->victory.targetHero == hero->id) return false;
  const type_player* owner = gpGame && player >= 0 && player < MAX_PLAYERS ? &gpGame->players[player] : nullptr;
  if (!owner || owner->townCount <= 0) return false;
  // A defender in the player's last town stays, even where the building that allows leaving
  // stands.
  if (owner->townCount == 1 && s == 1 && town) return false;
  if (town && s == 1 && !(town->faction == kLeavingTownFaction && town->Usable(kLeavingTownBuilding))) return false;
  if (AIIsSiegeHopeless()) return true;
  const int32_t worth = AIHeroArtifactWorth(*hero, player);
  if (worth < kArtifactWorthLimit && hero->experience < kExperienceLimit) return false;
  const int64_t cost = GetSurrenderCost();
  // The loop below judges each stack by its pendingDamage after this round. If no stack keeps a
  // hit point, the side leaves without the gold or strength test.
  AISimulateRound(*this, s, true);
  bool anySurvives = false;
  for (const type_battle_stack& stack : stacks[s]) {
    if (stack.kind < 0 || stack.count <= 0 || stack.IsGone()) continue;
    if (stack.GetTotalHitPoints(false) - stack.pendingDamage > 0) anySurvives = true;
  }
  if (!anySurvives) return true;
  if (owner->resources[RESOURCE_GOLD] < cost + kGoldReserve) return false;
  int64_t strength[BATTLE_SIDES] = {SideStrength(*this, 0), SideStrength(*this, 1)};
  if (town) strength[1] = static_cast<int64_t>(static_cast<double>(strength[1]) * 1.1);
  // The opponent counts a tenth more, on top of the defender's tenth in a town. With 1000 against
  // 9000 and no town the share is 1000 / 10900, about 0.09, so a threshold of 0.12 says leave.
  strength[1 - s] = static_cast<int64_t>(static_cast<double>(strength[1 - s]) * 1.1);
  const float u = AIRetreatThreshold(AIDifficulty(), s, worth, hero->experience);
  const int64_t total = strength[0] + strength[1];
  const float share = total > 0 ? static_cast<float>(strength[s]) / static_cast<float>(total) : 0.0f;
  if (gAICombatTrace.retreatTest) gAICombatTrace.retreatTest(u, share);
  return u > share;
}

int combatManager::AIChooseTowerTarget(int expectedDamage) {
  type_AI_battle_view view(*this, 1);
  AIRecordThreats(*this, 0, nullptr, false, view);
  // The first stack that qualifies sets bestScore whatever it held, so a second pass starts
  // afresh. On equal scores the later slot wins.
  auto choose = [&](bool killCount, int& bestScore) {
    int best = -1;
    for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
      const type_battle_stack& s = stacks[0][slot];
      if (s.kind < 0 || s.count <= 0 || s.IsGone()) continue;
      const double v = view.UnitValue(s, true);
      double x = 0.0;
      if (s.IsClone()) {
        x = s.count * v / 5.0;
      } else {
        const int hp = std::max(1, s.creature.hitPoints);
        // Damage left after whole kills may finish a wounded creature. With 10 hit points, 25
        // expected and 6 already taken, 5 + 6 reaches 10, so the 6 are added and the stack is
        // scored for 31 / 10 creatures.
        const int e = expectedDamage % hp + s.damage >= hp ? s.damage : 0;
        x = static_cast<double>(expectedDamage + e) * (killCount ? 1000.0 : v) / hp;
      }
      const int worth = TruncToInt32(x);
      // A fifth of the worth is the score of a stack that is disabled, a tent or cart, without a
      // nearest threat, or more than five turns from it. Otherwise the worth is divided by the
      // turns, 0 counting as 1.
      int score = worth / 5;
      if (!(AIIsDisabled(s) || AIIsTentOrCart(s) || s.nearestThreat.side < 0)) {
        const int turns = s.GetTurnsToReachThreat();
        if (turns <= 5) score = worth / std::max(1, turns);
      }
      if (gAICombatTrace.towerScore) gAICombatTrace.towerScore(slot, score);
      if (best < 0 || score >= bestScore) {
        best = slot;
        bestScore = score;
      }
    }
    return best;
  };
  int bestScore = 0;
  int best = choose(view.outnumbered != 0, bestScore);
  // When outnumbered, kills at 1000 each come first; if that pass finds nothing above zero, the
  // stacks are scored again by unit value.
  if (view.outnumbered && (best < 0 || bestScore <= 0)) best = choose(false, bestScore);
  if (gAICombatTrace.towerTarget) gAICombatTrace.towerTarget(best);
  return best;
}
