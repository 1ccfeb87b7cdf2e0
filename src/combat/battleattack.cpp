// Melee strikes with their retaliation and second blow, shots, the creature abilities a blow carries,
// what some kinds do after a blow (life drain, lightning, death stare), and the catapult's shots.
//
// Two machines of a network battle agree only while both draw the same numbers in the same order, so
// each draw is its own statement and the order is the strike's: luck, the damage rolls, the damage
// modifiers' draws, the breath victim's, the ability chance and then its resistance roll, the
// after-attack effects. Nothing here waits on the screen: the animations are hooks a hidden battle skips.
#include "combat/battleattack.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/saturate.h"
#include "combat/battlebeam.h"
#include "combat/battlerandom.h"
#include "combat/battlestack.h"
#include "combat/combathex.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/siegehexes.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "shell/preferences.h"
#include "shell/utils.h"

// Callers in this file test each hook for being set before calling it, so a battle with no front
// end attached still resolves its blows.
BattleAnimationHooks gBattleAnimationHooks;
// With no usability hook set, Usable answers false for every wall target: a catapult then fires
// its first shot and stops, and a stray finds no other target to land on.
SiegeHooks gSiegeHooks;

// A row's position is the wall target number. CatapultRoll picks the hit chance by it and
// ChooseNearestCatapultTarget measures distance in it, so rows cannot be reordered or inserted
// without changing both.
const type_wall_section gWallSections[WALL_TARGETS] = {
    {255, -1, 586, 48, 5},   {29, 1, 564, 128, 6},   {62, 3, 520, 212, 8},   {96, 5, 498, 296, 9},
    {130, 7, 520, 380, 10},  {182, 10, 586, 506, 12}, {183, -1, 630, 506, 13}, {254, -1, 762, 212, 14},
};

namespace {

// The all-around strike of this kind is cut to the struck direction and its two ring neighbours.
constexpr int kKindThreeHeads = 47;
// Kind 45 hits whatever stands on the target hex and around it; kinds 64 and 65 spare the
// non-living around the centre but not on it.
constexpr int kKindAreaShot = 45;
constexpr int kKindLivingAreaShotA = 64;
constexpr int kKindLivingAreaShotB = 65;
constexpr int kKindLifeDrain = 63;
constexpr int kKindLightning = 93;
constexpr int kKindDeathStare = 103;
constexpr int kKindCatapultA = 94;
constexpr int kKindCatapultB = 95;
constexpr int kKindBreathGroupA = 110;
constexpr int kKindBreathGroupB = 111;

// An area shot borrows combustion's sound and animation.
constexpr int kSpellAreaShot = kSpellCombustion;
// This is a spell number, yet it travels through pendingReactionEffect like the EFFECT_ values do.
constexpr int kEffectRemoveHelpful = kSpellDispelAbility;

// Numbers of general text lines; each One/Many pair is chosen by a count of exactly 1.
constexpr int kLineDrainOne = 362;
constexpr int kLineDrainMany = 363;
constexpr int kLineRevivedOne = 364;
constexpr int kLineRevivedMany = 365;
constexpr int kLineLightning = 368;
constexpr int kLineStareOne = 119;
constexpr int kLineStareMany = 120;

// Life drain's and death stare's effect animations, lightning's.
constexpr int kAnimDrain = 74;
constexpr int kAnimLightning = 1;
constexpr int kAnimLightningReaction = 49;
constexpr int kAnimStare = 80;

// A missing manager counts as hidden, so presentation helpers may ask this before they touch it.
bool Shown() {
  return gpCombatManager && gpCombatManager->presented;
}

// The battle speed's share of every pause: 1.0, 0.63, 0.4.
double TimeFactor() {
  static constexpr double kFactors[3] = {1.0, 0.63, 0.4};
  return kFactors[std::clamp(gPrefs.battleSpeed, 0, 2)];
}

void Pause(int milliseconds) {
  // The cast drops the fraction: a pause of 150 at speed 1 becomes 94.
  if (Shown() && gBattleAnimationHooks.pause) gBattleAnimationHooks.pause(static_cast<int>(milliseconds * TimeFactor()));
}

// The facing changes whether or not anything is shown, because strike directions are worked out
// from it afterwards; the hook just displays the turn.
void TurnAnimated(type_battle_stack& stack) {
  stack.TurnAround();
  if (Shown() && gBattleAnimationHooks.turnAround) gBattleAnimationHooks.turnAround(stack);
}

bool FacingAway(const type_battle_stack& stack, int direction) {
  // No direction (-1) and the body directions 6 and 7 do not call for a turn. Facing 1 looks
  // towards 0 to 2, the other facing towards 3 to 5.
  if (direction < 0 || direction > 5) return false;
  return stack.facing == 1 ? direction >= 3 : direction <= 2;
}

bool Alive(const type_battle_stack& stack) {
  return stack.kind >= 0 && stack.count > 0 && !stack.IsGone();
}

bool Living(const type_battle_stack& stack) {
  return (stack.creature.flags & CREATURE_LIVING) != 0;
}

// The clockwise ring of a body's neighbours: a two-hex body's middle neighbours sit between its ends.
int RingOf(bool twoHex, int direction, int offset) {
  // Numbers 6 and 7 are out of sequence on the ring: one step on from 2 is 7, and one step back
  // from 0 is 6.
  static constexpr int kTwoHexRing[8] = {0, 1, 2, 7, 3, 4, 5, 6};
  // The second modulo brings a negative remainder back into range: direction 0 with offset -1
  // gives 5.
  if (!twoHex) return ((direction + offset) % 6 + 6) % 6;
  int at = 0;
  for (int i = 0; i < 8; ++i) {
    if (kTwoHexRing[i] == direction) at = i;
  }
  return kTwoHexRing[((at + offset) % 8 + 8) % 8];
}

// The plain hex direction a body direction points in (6 and 7 are diagonals of the body's ends).
int HexDirectionOf(const type_battle_stack& stack, int direction) {
  if (direction == 6) return stack.facing == 1 ? 5 : 0;
  if (direction == 7) return stack.facing == 1 ? 3 : 2;
  return direction;
}

// Callers pass neighbour lookups straight in, so a hex off the field yields null instead of an
// index out of range. The stack returned may already be gone; callers test that themselves.
type_battle_stack* StackOn(int hex) {
  if (!gpCombatManager || !IsHexOnField(hex)) return nullptr;
  return gpCombatManager->hexes[hex].GetStack();
}

// Strike runs this first, for the opening blow, the retaliation and the second blow alike. Without
// it a second all-around blow would pass over those the first one hit, since hitByCurrentAttack
// would still be set.
void ClearStrikeMarks() {
  for (auto& side : gpCombatManager->stacks) {
    for (type_battle_stack& s : side) {
      s.hitByCurrentAttack = 0;
      // A shield mark left by an attack whose attacker fell before it burnt is no longer owed.
      s.firedShield = 0;
    }
  }
}

std::string Text(int line, std::initializer_list<FormatArg> args) {
  return FormatGeneralText(line, args);
}

void Log(const std::string& text) {
  if (Shown() && gCombatHooks.addLogText && !text.empty()) gCombatHooks.addLogText(text.c_str());
}

void Effect(int animation, type_battle_stack& stack, const char* sound) {
  if (!Shown()) return;
  // The first hook takes the sound as well; the fallback gets just the animation and the sound is
  // dropped.
  if (gSpellEffectHooks.playEffect) {
    gSpellEffectHooks.playEffect(animation, sound, stack);
  } else if (gCombatHooks.playStackEffect) {
    gCombatHooks.playStackEffect(animation, stack);
  }
}

// The strike group a blow in a direction shows: upward, straight or downward by the direction, the
// breath groups with a breath victim, the ballista's own.
int StrikeGroupFor(const type_battle_stack& stack, int direction, bool breath) {
  if (stack.kind == kKindBreathGroupA || stack.kind == kKindBreathGroupB) return 12;
  // A breath victim outranks the ballista's base. Direction 1 gives 12 for a plain blow, 18 with a
  // breath victim and 15 for the ballista.
  const int base = breath ? 17 : stack.kind == CREATURE_BALLISTA ? 14 : 11;
  if (direction == 0 || direction == 5 || direction == 6) return base;
  if (direction == 1 || direction == 4) return base + 1;
  return base + 2;
}

}  // namespace

// --- who fights whom ---------------------------------------------------------------------------

bool type_battle_stack::IsHostile(const type_battle_stack* other) const {
  if (!other || other == this) return false;
  // Berserk on either side makes the pair hostile, even two stacks of one army.
  if (HasEffect(EFFECT_BERSERK) || other->HasEffect(EFFECT_BERSERK)) return true;
  // The asking stack counts by the side that controls it now, the other by its own side field, so
  // the two are not interchangeable.
  return GetControllingSide() != other->side;
}

bool type_battle_stack::IsEngaged(const type_battle_stack* excluded) const {
  if (!gpCombatManager) return false;
  // Both body hexes are searched, and a two-hex stack finds itself among its own neighbours, hence
  // the test against this. The excluded stack lets a caller ask whether anyone else is adjacent.
  for (int body : {hex, GetSecondHex()}) {
    if (!IsHexOnField(body)) continue;
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      const type_battle_stack* other = StackOn(GetHexNeighbour(body, d));
      if (other && other != this && other != excluded && !other->IsGone() && IsHostile(other)) return true;
    }
  }
  return false;
}

uint8_t type_battle_stack::GetNeighbourMask(int from, int test) const {
  // A set bit means skip this direction. A one-hex body has no directions 6 and 7, so those bits
  // start set. With test 1 and a single hostile neighbour in direction 2, the result is 0xFB.
  uint8_t mask = IsTwoHex() ? 0 : 0xC0;
  const int directions = IsTwoHex() ? 8 : 6;
  // Without a recorded target this stays null, and test 0 then skips every direction.
  const type_battle_stack* target =
      gpCombatManager && targetSide >= 0 && targetSide < BATTLE_SIDES && targetSlot >= 0 && targetSlot < BATTLE_SLOTS
          ? &gpCombatManager->stacks[targetSide][targetSlot]
          : nullptr;
  for (int d = 0; d < directions; ++d) {
    const int n = GetAdjacentHexOfBody(from, d);
    const type_battle_stack* there = n >= 0 ? StackOn(n) : nullptr;
    if (there && there->IsGone()) there = nullptr;
    bool skip = n < 0;
    // Test 0 keeps the recorded target alone, test 1 any hostile stack, test 2 any stack but this
    // one, friend or foe.
    if (!skip && test == 0) skip = !there || there != target;
    if (!skip && test == 1) skip = !there || !IsHostile(there);
    if (!skip && test == 2) skip = !there || there == this;
    if (skip) mask = static_cast<uint8_t>(mask | (1u << d));
  }
  return mask;
}

int type_battle_stack::GetAttackDirections(int fromHex, const type_battle_stack& target, int targetHex) const {
  // Here a set bit allows a direction, the reverse of GetNeighbourMask.
  const int all = IsTwoHex() ? 255 : 63;
  if (kind != kKindThreeHeads) return all;
  const int d = GetDirectionToStack(fromHex, target, targetHex);
  if (d < 0) return all;
  const bool two = IsTwoHex();
  // For a one-hex body and direction 0 this is bits 0, 5 and 1, or 35. For a two-hex body and
  // direction 2 it is bits 2, 1 and 7, or 134.
  return (1 << d) | (1 << RingOf(two, d, -1)) | (1 << RingOf(two, d, 1));
}

// --- the attack action -------------------------------------------------------------------------

bool type_battle_stack::AttackStackOnHex(int targetHexIn, bool turnBack) {
  // Cleared before the checks, so a refused attack leaves no earlier target recorded.
  targetSide = -1;
  targetSlot = -1;
  if (!gpCombatManager || !IsHexOnField(targetHexIn) || targetHexIn == hex) return false;
  combatManager& manager = *gpCombatManager;
  type_battle_stack* target = manager.hexes[targetHexIn].GetStack();
  if (!target || target == this || target->IsGone()) return false;
  if (manager.highlightedHex >= 0) {
    if (type_battle_stack* lit = StackOn(manager.highlightedHex)) lit->highlighted = 0;
    manager.highlightedHex = -1;
  }
  targetSide = target->side;
  targetSlot = target->slot;
  targetHex = targetHexIn;
  // Shooting takes precedence over striking; melee is reached when CanShoot refuses.
  if (CanShoot()) {
    ShootTarget();
    return true;
  }
  int d = GetStrikeDirection(hex, *target);
  // True here means a stack was found to attack, not that a blow fell; false is kept for a hex
  // that offers nothing to attack.
  if (d < 0) return true;
  bool turned = false;
  if (FacingAway(*this, d)) {
    TurnAnimated(*this);
    turned = turnBack;
    // The direction depends on how the body lies, so the one found before the turn no longer
    // serves. It may come back negative, which is why it is tested again.
    d = GetStrikeDirection(hex, *target);
  }
  if (d >= 0) MeleeAttack(d);
  // The retaliation or a fire shield may have removed the attacker, and a stack that is gone is
  // not turned back.
  if (!IsGone() && turned) TurnAnimated(*this);
  return true;
}

// --- shots -------------------------------------------------------------------------------------

void type_battle_stack::ShootTarget() {
  type_battle_stack* target = targetSide >= 0 && targetSide < BATTLE_SIDES && targetSlot >= 0 &&
                                      targetSlot < BATTLE_SLOTS && gpCombatManager
                                  ? &gpCombatManager->stacks[targetSide][targetSlot]
                                  : nullptr;
  if (!target) return;
  combatManager& manager = *gpCombatManager;
  bool turned = false;
  // The turn is decided by comparing the columns of the shooter's second hex and the target's hex;
  // equal columns leave the facing alone.
  const int front = GetSecondHex();
  if (IsHexOnField(front) && IsHexOnField(target->hex)) {
    const int own = manager.hexes[front].x, aim = manager.hexes[target->hex].x;
    if ((facing == 0 && aim > own) || (facing == 1 && aim < own)) {
      TurnAnimated(*this);
      turned = true;
    }
  }
  Shoot(*target);
  // Each extra shot goes through Shoot in full, with its own luck roll and its own shot spent, and
  // is skipped once the target has fallen.
  if ((creature.flags & CREATURE_STRIKES_TWICE) && target->count > 0) Shoot(*target);
  if (kind == CREATURE_BALLISTA && target->count > 0) {
    const type_hero* hero = GetHero();
    if (hero && hero->GetSkillLevel(SKILL_ARTILLERY) >= 2) Shoot(*target);
  }
  if (turned && !IsGone()) TurnAnimated(*this);
  // Run once after the last shot, so an effect that this event ends still covers the extra shots.
  EndEffectsOnEvent(1);
}

void type_battle_stack::FlyMissile(type_battle_stack& target) {
  if (!Shown()) return;
  // A front end's missile hook replaces the built-in beam; the beam is played when the hook is
  // absent and the creature has the beam flag.
  if (gBattleAnimationHooks.flyMissile) {
    gBattleAnimationHooks.flyMissile(*this, target);
  } else if (creature.flags & CREATURE_BEAM_SHOT) {
    PlayBeamShotAt(*this, target);
  }
}

void type_battle_stack::Shoot(type_battle_stack& target) {
  combatManager& manager = *gpCombatManager;
  RollLuck();
  FlyMissile(target);
  const type_hero* hero = GetHero();
  // A hero wearing the ammo cart spares the shot. The count stops at zero instead of going
  // negative.
  if (!(hero && hero->IsWearing(ARTIFACT_AMMO_CART)) && creature.shots > 0) --creature.shots;
  const bool area = kind == kKindAreaShot;
  const bool livingArea = kind == kKindLivingAreaShotA || kind == kKindLivingAreaShotB;
  if (area || livingArea) {
    const int spell = area ? kSpellAreaShot : kSpellDeathCloud;
    const int animation = gSpellTable[spell].animation;
    if (Shown() && gBattleAnimationHooks.playSpellAnimationAt)
      gBattleAnimationHooks.playSpellAnimationAt(animation, target.hex, area ? 50 : 100);
    const int centre = target.hex;
    // Marks are kept by side and slot, so a two-hex stack covering two of the hexes is hit once.
    bool hitMarks[BATTLE_SIDES][BATTLE_SLOTS] = {};
    int64_t total = 0, deaths = 0;
    const type_battle_stack* kindOf = nullptr;
    bool oneKind = true;
    // The neighbours come first and the centre is the last step. This order decides who takes
    // which damage roll, so changing it changes the battle's outcome.
    for (int step = 0; step <= COMBAT_DIRECTIONS; ++step) {
      const int at = step < COMBAT_DIRECTIONS ? GetHexNeighbour(centre, step) : centre;
      type_battle_stack* victim = StackOn(at);
      if (!victim || victim->IsGone() || victim->count <= 0) continue;
      if (victim->side < 0 || victim->side >= BATTLE_SIDES || victim->slot < 0 || victim->slot >= BATTLE_SLOTS) continue;
      if (hitMarks[victim->side][victim->slot]) continue;
      // The skip comes before the mark: a non-living two-hex stack passed over at a neighbouring
      // hex can still be hit when the loop reaches the centre and finds it there.
      if (livingArea && at != centre && !Living(*victim)) continue;
      hitMarks[victim->side][victim->slot] = true;
      const int raw = RollDamage(false);
      const int amount = ComputeAttackDamage(victim, raw, true, false, hexesWalked, nullptr);
      deaths += victim->TakeDamage(amount);
      total += amount;
      // Cleared after each victim, so a lucky strike goes to the first one and does not carry over
      // to the rest.
      luckyStrike = 0;
      // The log gets a creature kind while all victims share it; one victim of another kind makes
      // the line unnamed.
      if (!kindOf) kindOf = victim;
      else if (kindOf->kind != victim->kind) oneKind = false;
    }
    manager.PlayReactions(animation, true);
    manager.LogDamage(GetName(), count, SaturateToInt32(total), oneKind ? kindOf : nullptr,
                      SaturateToInt32(deaths));
    return;
  }
  int done = 0, killed = 0;
  DealDamage(target, &done, &killed, true);
  manager.PlayReactions(-1, true);
  manager.LogDamage(GetName(), count, done, &target, killed);
  if (Shown()) WaitForShotSound();
}

// --- melee -------------------------------------------------------------------------------------

void type_battle_stack::MeleeAttack(int direction) {
  combatManager& manager = *gpCombatManager;
  layerState = 6;
  type_battle_stack* target = StackOn(GetAdjacentHexOfBody(hex, direction));
  if (!target || target == this || target->IsGone()) return;
  // This is the direction of the answer, measured from the target's body; it is negative when the
  // target cannot reach back.
  int e = target->GetStrikeDirection(target->hex, *this);
  bool targetTurned = false;
  if (FacingAway(*target, e)) {
    // The target stands in as the active stack just for its turn; the attacker's indices are
    // restored before the blow.
    const int side = manager.activeSide, slotWas = manager.activeSlot;
    manager.activeSide = target->side;
    manager.activeSlot = target->slot;
    TurnAnimated(*target);
    manager.activeSide = side;
    manager.activeSlot = slotWas;
    targetTurned = true;
    e = target->GetStrikeDirection(target->hex, *this);
  }
  // Recorded before the blow, so the answer is judged by the state the target was in when struck,
  // whatever the blow does to its effects. The marks are dropped again before a second blow.
  target->retaliatingBlind = target->HasEffect(EFFECT_BLIND) ? 1 : 0;
  target->retaliatingParalysed = target->HasEffect(EFFECT_PARALYSED) ? 1 : 0;
  // True from Strike means the target may not answer, either because the blow's ability stops it
  // or because it was blind with a retaliation factor of zero.
  const bool noAnswer = Strike(*target, direction);
  // The distance walked feeds the first blow's damage alone; a second blow counts as struck from
  // standing.
  hexesWalked = 0;
  // A stack the fire shield has killed is not answered: there is nobody left to strike.
  if (target->count > 0 && !(creature.flags & CREATURE_NO_RETALIATION) && !target->HasEffect(EFFECT_STONE) &&
      target->retaliationsLeft > 0 && !noAnswer && e >= 0 && Alive(*this)) {
    Pause(150);
    // The acting side is flipped for the length of the answer and flipped back after it; 1 minus
    // the value works because it is 0 or 1.
    manager.sideToAct = 1 - manager.sideToAct;
    target->Strike(*this, e);
    manager.sideToAct = 1 - manager.sideToAct;
    // Spent once per attack: the second blow below is not answered.
    --target->retaliationsLeft;
  }
  target->retaliatingBlind = 0;
  target->retaliatingParalysed = 0;
  // The attacker is tested again because the answer may have blinded, petrified, paralysed or
  // killed it. Shooters caught in melee do not get a second blow.
  if ((creature.flags & CREATURE_STRIKES_TWICE) && target->count > 0 && !IsShooter() && !HasEffect(EFFECT_BLIND) &&
      !HasEffect(EFFECT_STONE) && !HasEffect(EFFECT_PARALYSED) && Alive(*this)) {
    Pause(150);
    Strike(*target, direction);
  }
  if (!target->IsGone() && targetTurned) TurnAnimated(*target);
  EndEffectsOnEvent(1);
  // The target is forgotten when the exchange ends, so a later mask with test 0 does not refer to
  // it.
  targetSide = -1;
  targetSlot = -1;
}

bool type_battle_stack::Strike(type_battle_stack& target, int direction) {
  combatManager& manager = *gpCombatManager;
  ClearStrikeMarks();
  const bool allAround = (creature.flags & CREATURE_STRIKES_ALL_AROUND) != 0;
  uint8_t skip = 0;
  type_battle_stack* breath = nullptr;
  if (allAround) {
    // A berserk attacker hits every neighbour, friends included; otherwise hostile ones alone.
    skip = GetNeighbourMask(hex, HasEffect(EFFECT_BERSERK) ? 2 : 1);
    if (kind == kKindThreeHeads) {
      const bool two = IsTwoHex();
      // Keep is a mask of allowed directions, so it is inverted before it joins the skip bits. A
      // one-hex body striking in direction 3 would keep bits 2, 3 and 4.
      const int keep = (1 << direction) | (1 << RingOf(two, direction, -1)) | (1 << RingOf(two, direction, 1));
      skip = static_cast<uint8_t>(skip | (~keep & 0xFF));
    }
  } else {
    // The mark keeps the breath below from taking the same stack as its second victim, as a
    // two-hex target may cover both hexes.
    target.hitByCurrentAttack = 1;
    if (creature.flags & CREATURE_BREATH) {
      const int struck = GetAdjacentHexOfBody(hex, direction);
      // The breath goes one hex on from the struck hex in the same line, so body directions 6 and
      // 7 must first become plain hex directions. It does not ask whether the stack there is a
      // friend.
      const int beyond = struck >= 0 ? GetHexNeighbour(struck, HexDirectionOf(*this, direction)) : -1;
      type_battle_stack* behind = StackOn(beyond);
      if (behind && behind != this && behind != &target && !behind->IsGone() && !behind->hitByCurrentAttack) {
        breath = behind;
        breath->hitByCurrentAttack = 1;
      }
    }
  }
  RollLuck();
  int damageDone = 0, deaths = 0, fire = 0;
  // Taken before any damage, because life drain is capped by what the target had to lose and its
  // count is lower by then.
  const int before = target.GetTotalHitPoints(false);
  if (allAround) {
    StrikeAllAround(skip, &damageDone, &deaths, &fire);
  } else {
    const int raw = RollDamage(false);
    damageDone = ComputeAttackDamage(&target, raw, false, false, hexesWalked, &fire);
    deaths = target.TakeDamage(damageDone);
    // The luck is used up on the main target; the breath victim is struck without it.
    luckyStrike = 0;
    if (fire > 0) target.firedShield = 1;
    if (breath) {
      int breathDamage = 0, breathDeaths = 0;
      DealDamage(*breath, &breathDamage, &breathDeaths, false);
      damageDone = SaturateToInt32(static_cast<int64_t>(damageDone) + breathDamage);
      deaths += breathDeaths;
    }
  }
  strikeMarker = 1;
  strikeGroup = static_cast<uint8_t>(StrikeGroupFor(*this, direction, breath != nullptr));
  // The ability follows the damage, so a target the blow killed takes none and costs no draw. It
  // precedes PlayReactions because it leaves its effect on the target for the reaction.
  const bool ability = ApplyAttackAbility(target);
  manager.PlayReactions(-1, true);
  // StrikeAllAround writes its own log line, so a second one is not written here.
  if (!allAround) {
    // The line covers both victims' totals, so it names the target when the breath victim is of
    // the same kind or absent.
    const type_battle_stack* named = !breath || breath->kind == target.kind ? &target : nullptr;
    manager.LogDamage(GetName(), count, damageDone, named, deaths);
  }
  ApplyAfterAttackEffects(target, damageDone, deaths, before);
  // The shield burns last, after any life drain has healed the attacker. If it kills, MeleeAttack
  // sees that and lets no answer follow.
  if (fire > 0 && Alive(*this)) {
    TakeFireShieldDamage(fire);
    // A hidden battle plays no reaction for the shield: its burnt attacker falls here instead.
    if (dying) manager.PlayReactions(-1, false);
  }
  // Blindness forbids the answer outright at factor zero; the value here reaches MeleeAttack as
  // its no-answer flag.
  if (target.retaliatingBlind && target.blindRetaliationFactor == 0.0f) return true;
  return ability;
}

void type_battle_stack::StrikeAllAround(uint8_t skipMask, int* damageOut, int* deathsOut, int* fireShieldOut) {
  int64_t total = 0, deaths = 0, fire = 0;
  const type_battle_stack* kindOf = nullptr;
  bool oneKind = true;
  for (int d = 0; d < 8; ++d) {
    if (skipMask & (1u << d)) continue;
    type_battle_stack* victim = StackOn(GetAdjacentHexOfBody(hex, d));
    // hitByCurrentAttack is set further down for each victim, so a two-hex stack met in two
    // directions is struck once.
    if (!victim || victim == this || victim->IsGone() || victim->hitByCurrentAttack) continue;
    int shield = 0;
    // Each victim has its own damage roll, taken in direction order.
    const int raw = RollDamage(false);
    const int amount = ComputeAttackDamage(victim, raw, false, false, hexesWalked, &shield);
    deaths += victim->TakeDamage(amount);
    total += amount;
    luckyStrike = 0;
    fire += shield;
    if (shield > 0) victim->firedShield = 1;
    victim->hitByCurrentAttack = 1;
    victim->wasHit = 1;
    if (!kindOf) kindOf = victim;
    else if (kindOf->kind != victim->kind) oneKind = false;
  }
  // The sums are 64-bit and are clamped here, so many large hits cannot wrap the 32-bit results. A
  // caller may pass null for a result it does not need.
  if (damageOut) *damageOut = SaturateToInt32(total);
  if (deathsOut) *deathsOut = SaturateToInt32(deaths);
  if (fireShieldOut) *fireShieldOut = SaturateToInt32(fire);
  gpCombatManager->LogDamage(GetName(), count, SaturateToInt32(total), oneKind ? kindOf : nullptr,
                             SaturateToInt32(deaths));
}

// --- what a blow carries -----------------------------------------------------------------------

bool type_battle_stack::ApplyAttackAbility(type_battle_stack& target) {
  if (target.count <= 0) return false;
  const int side = GetControllingSide();
  // r <= n: a draw in 1..100 (the same as rand() % 100 + 1, which the stone kinds name).
  auto chance = [](int n) {
    // The draw is its own statement and happens even for a chance that fails; chance(20) passes on
    // 1 to 20.
    const int r = BattleRand("ability chance") % 100 + 1;
    return r <= n;
  };
  // In the cases below || stops at the first failure, so resistance is rolled after the chance has
  // passed. Swapping the operands would shift every later draw.
  auto resist = [&](int spell) { return RollSpellSuccess(spell, side, target, false, true); };
  int spell = -1;
  bool stops = false;
  switch (kind) {
    case 22:
    case 23: {
      const type_stack_link self = Link();
      // A target already bound by this stack is left alone, which keeps both lists free of
      // duplicates. Binding is recorded on both stacks so that either can find the other.
      if (std::find(target.boundBy.begin(), target.boundBy.end(), self) != target.boundBy.end()) return false;
      AddStackToList(target.boundBy, self);
      AddStackToList(binds, target.Link());
      spell = EFFECT_BIND;
      break;
    }
    case 24:
    case 25:
      if (!chance(20) || !resist(EFFECT_BLIND)) return false;
      spell = EFFECT_BLIND;
      stops = true;
      break;
    case 59:
      // Living is tested first, so a non-living target uses up no draw.
      if (!Living(target) || !chance(20) || !resist(EFFECT_DISEASE)) return false;
      spell = EFFECT_DISEASE;
      break;
    case 66:
    case 67:
      if (!chance(25) || !resist(EFFECT_CURSE)) return false;
      spell = EFFECT_CURSE;
      break;
    case 69:
      if (!Living(target) || !chance(20) || !resist(EFFECT_AGING)) return false;
      spell = EFFECT_AGING;
      break;
    case 76:
    case 77:
    case 106:
    case 107: {
      const int r = BattleRand("stone gaze") % 100 + 1;
      if (r > 20 || !resist(EFFECT_STONE)) return false;
      spell = EFFECT_STONE;
      stops = true;
      break;
    }
    case 81:
      if (!chance(20) || !resist(EFFECT_PARALYSED)) return false;
      spell = EFFECT_PARALYSED;
      stops = true;
      break;
    case 104:
    case 105:
      // There is no chance roll for these kinds; resistance alone decides.
      if (!resist(kEffectRemoveHelpful)) return false;
      spell = kEffectRemoveHelpful;
      break;
    case 109:
      if (!Living(target) || !chance(30) || !resist(EFFECT_POISON)) return false;
      spell = EFFECT_POISON;
      break;
    default:
      return false;
  }
  // The effect is left pending here, not applied. Strike calls PlayReactions next.
  target.pendingReactionEffect = spell;
  return stops;
}

void type_battle_stack::ApplyAfterAttackEffects(type_battle_stack& target, int damageDone, int deaths,
                                                int hitPointsBefore) {
  combatManager& manager = *gpCombatManager;
  const bool shown = Shown();
  switch (kind) {
    case kKindLifeDrain: {
      if (!Living(target)) return;
      // At least 1, since it divides below.
      const int64_t hp = std::max(1, creature.hitPoints);
      // What the stack lacks to reach its starting strength: creatures lost times their hit
      // points, plus the wound of the top one. The drain cannot raise it beyond that.
      const int64_t missing = static_cast<int64_t>(std::max(0, startingCount - count)) * hp + damage;
      const int64_t h = std::min<int64_t>({damageDone, hitPointsBefore, missing});
      if (h <= 0) return;
      const int countBefore = count;
      int64_t top = damage - h;
      int64_t revived = 0;
      if (top < 0) {
        // Healing more than the top creature's wound revives others, rounded up, the last one
        // wounded. With 40 hit points, a wound of 10 and 60 drained, top is -50, two are revived
        // and the new wound is 30.
        revived = (-top + hp - 1) / hp;
        top += revived * hp;
      }
      count = SaturateToInt32(count + revived);
      damage = static_cast<int32_t>(top);
      if (shown) {
        std::string text = Text(countBefore == 1 ? kLineDrainOne : kLineDrainMany,
                                {GetNameForCount(countBefore), SaturateToInt32(h),
                                 target.GetNameForCount(target.count + deaths)});
        if (revived > 0)
          text += Text(revived == 1 ? kLineRevivedOne : kLineRevivedMany, {SaturateToInt32(revived)});
        Log(text);
        Effect(kAnimDrain, *this, "DrainLif.wav");
      }
      return;
    }
    case kKindLightning: {
      if (target.count <= 0) return;
      const int r = BattleRand("lightning") % 100 + 1;
      // Resistance is rolled after the 20 in 100 chance has come up.
      if (r > 20 || !RollSpellSuccess(kSpellLightningBolt, GetControllingSide(), target, false, true)) return;
      // Ten points per creature, then scaled by target kind in whole numbers: 40 creatures make
      // 400, which becomes 60 against kind 116 and 20 against kind 117.
      int64_t amount = static_cast<int64_t>(count) * 10;
      switch (target.kind) {
        case 32: amount /= 2; break;
        case 33: amount /= 4; break;
        case 112: amount *= 2; break;
        case 116: amount = amount * 15 / 100; break;
        case 117: amount /= 20; break;
        default: break;
      }
      const int protectedAmount = ApplySpellProtection(SaturateToInt32(amount), kSpellLightningBolt, target);
      if (protectedAmount <= 0) return;
      if (shown) {
        Log(Text(kLineLightning, {target.GetName()}));
        Effect(kAnimLightning, target, "LightBlt.wav");
      }
      const int killed = target.TakeDamage(protectedAmount);
      manager.LogDamage(gSpellTable[kSpellLightningBolt].name.c_str(), 1, protectedAmount, &target, killed);
      target.hitMarker = 1;
      manager.PlayReactions(kAnimLightningReaction, true);
      return;
    }
    case kKindDeathStare: {
      if (!Living(target) || target.count <= 0) return;
      int64_t stares = 0;
      // One draw for each creature in the stack, so the number of draws depends on count, which
      // both machines must agree on.
      for (int64_t i = 0; i < count; ++i) {
        const int r = BattleRand("death stare") % 100 + 1;
        if (r <= 10) ++stares;
      }
      // Capped by the target's count and by a tenth of the attackers rounded up: 25 creatures kill
      // at most 3.
      stares = std::min<int64_t>({stares, target.count, (static_cast<int64_t>(count) + 9) / 10});
      if (stares <= 0) return;
      const int64_t hp = std::max(1, target.creature.hitPoints);
      // The top creature's wound is subtracted so that exactly that many fall: 3 stares at 50 hit
      // points with a wound of 20 make 130 damage.
      const int amount = SaturateToInt32(stares * hp - target.damage);
      if (shown) {
        Log(stares == 1 ? Text(kLineStareOne, {target.GetNameForCount(1), GetName()})
                        : Text(kLineStareMany, {target.GetNameForCount(SaturateToInt32(stares)), GetName()}));
        Effect(kAnimStare, target, gSpellTable[kSpellDeathStare].castSound);
      }
      target.TakeDamage(amount);
      manager.PlayReactions(-1, true);
      return;
    }
    default:
      return;
  }
}

// --- the catapult ------------------------------------------------------------------------------

int type_wall_section::GetHex() const {
  // Sections without a wall row hold an index outside the table and answer -1.
  if (wallRow < 0 || wallRow >= COMBAT_ROWS) return -1;
  return SIEGE_WALL_HEXES[wallRow];
}

int FindWallTarget(int hex) {
  for (int t = 0; t < WALL_TARGETS; ++t) {
    if (gWallSections[t].targetHex == hex) return t;
  }
  return -1;
}

// The result doubles as the row of gBallistaTable; -1 marks a stack that is no catapult, and a
// catapult without a hero uses row 0.
int GetCatapultLevel(const type_battle_stack& stack) {
  if (stack.kind == kKindCatapultA) return 1;
  if (stack.kind == kKindCatapultB) return 2;
  if (stack.kind != CREATURE_CATAPULT) return -1;
  const type_hero* hero = stack.GetHero();
  return hero ? std::clamp(hero->GetSkillLevel(SKILL_BALLISTICS), 0, 3) : 0;
}

namespace {
bool Usable(int target) {
  return target >= 0 && target < WALL_TARGETS && gSiegeHooks.isWallTargetUsable &&
         gSiegeHooks.isWallTargetUsable(target);
}
}  // namespace

int ChooseNearestCatapultTarget(int t, const int* candidates, int count) {
  // 50 is larger than any gap between target numbers, so the first usable candidate is taken. With
  // none usable, t itself comes back, and callers must allow for that.
  int best = t, bestDistance = 50;
  for (int i = 0; i < count; ++i) {
    const int v = candidates[i];
    if (v == t || !Usable(v)) continue;
    const int d = v > t ? v - t : t - v;
    if (d < bestDistance) {
      best = v;
      bestDistance = d;
    } else if (d == bestDistance) {
      // Drawn on a tie alone. From target 3 with 2 and 4 both usable, 2 is taken first and 4
      // replaces it on a draw below 50.
      const int r = BattleRand("catapult target") % 100;
      if (r < 50) best = v;
    }
  }
  return best;
}

void type_battle_stack::CatapultAttack(int targetHexIn) {
  if (!gpCombatManager) return;
  combatManager& manager = *gpCombatManager;
  if (manager.highlightedHex >= 0) {
    if (type_battle_stack* lit = StackOn(manager.highlightedHex)) lit->highlighted = 0;
    manager.highlightedHex = -1;
  }
  int target = FindWallTarget(targetHexIn);
  const int level = GetCatapultLevel(*this);
  // A hex that names no wall target, or a stack that is no catapult, shoots at nothing.
  if (target < 0 || level < 0) return;
  const int row = level;
  // Table bytes are read as signed, so a value above 127 counts as negative and fires nothing.
  const int shots = static_cast<int8_t>(gBallistaTable[row][4]);
  if (shots < 1) return;
  static constexpr int kAllTargets[WALL_TARGETS] = {0, 1, 2, 3, 4, 5, 6, 7};
  CatapultRoll(target, row);
  for (int fired = 1; fired < shots; ++fired) {
    // An earlier shot may have brought the target down, so it is checked before each further one.
    // The first shot goes out unchecked.
    if (!Usable(target)) {
      target = ChooseNearestCatapultTarget(target, kAllTargets, WALL_TARGETS);
      if (!Usable(target)) break;
    }
    CatapultRoll(target, row);
  }
}

void type_battle_stack::CatapultRoll(int target, int row) {
  if (target < 0 || target >= WALL_TARGETS || row < 0 || row > 3) return;
  auto column = [&](int c) { return static_cast<int>(static_cast<int8_t>(gBallistaTable[row][c])); };
  const int r = BattleRand("catapult damage") % 100 + 1;
  // Columns 5 and 6 are the percentages for no damage and for 1 point; the rest is 2 points. If
  // they were 10 and 60, draws up to 10 give 0, up to 70 give 1, above that 2.
  const int amount = r <= column(5) ? 0 : r <= column(5) + column(6) ? 1 : 2;
  const int chance = target == 0 || target == 6 ? column(1) : target == 3 ? column(2) : target == 7 ? column(0) : column(3);
  const int hit = BattleRand("catapult hit") % 100 + 1;
  int at = target;
  // A chance of 70 hits on draws 1 to 70 and strays from 71.
  if (chance < hit) {
    static constexpr int kAstray[5] = {1, 2, 5, 6, 4};
    // A stray goes to the nearest other usable section in this list, with the damage already
    // rolled. If none is usable the original target is returned and struck after all.
    at = ChooseNearestCatapultTarget(target, kAstray, 5);
  }
  CatapultShot(at, amount);
}

void type_battle_stack::CatapultShot(int target, int damageDone) {
  if (target < 0 || target >= WALL_TARGETS) return;
  bool damaged = false;
  // The hook receives this so that the wall can break at the moment of impact. It captures locals
  // by reference, so the hook must call it before returning and not keep it.
  auto damageWall = [&] {
    if (damaged) return;
    damaged = true;
    if (damageDone > 0 && gSiegeHooks.damageWall) gSiegeHooks.damageWall(target, damageDone);
  };
  if (Shown() && gBattleAnimationHooks.catapultShot) gBattleAnimationHooks.catapultShot(*this, target, damageDone, damageWall);
  // Deals the damage when nothing was shown or the hook did not call back; the flag keeps it from
  // landing twice.
  damageWall();
}
