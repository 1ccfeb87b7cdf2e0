// The damage spells (one stack, the chain, the areas, the ripples, the fire storm) and the spells that
// change the field or its population: traps, walls, the earthquake, raising and sacrifice, teleport,
// removing an obstacle, clones and summoned elementals; also the triggers of mines and fire walls on a
// stack's hexes and the raising ability of kind 51. CastSpell reaches them after the steps every cast
// shares. The rules run hidden and shown alike and draw from the rule stream in the order given here;
// what a presented battle shows is played through the manager's own effect players.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/battlebeam.h"
#include "combat/battledraw.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "combat/spelleffects.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/animdeadline.h"
#include "shell/dialoghooks.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/utils.h"
#include "shell/winmgr.h"

// One hex for traps and wall pieces, two or three going up for the force field (the offsets follow the
// obstacle rule of odd rows).
const type_obstacle_kind gSpellObstacleKinds[SPELL_OBSTACLE_KINDS] = {
    {0, 1, 1, 1, 1, {0}, "C17SPE1.DEF"},          {0, 1, 1, 1, 1, {0}, "C09spF1.def"},
    {0, 2, 2, 2, 0, {0, -16}, "C15spE1.def"},     {0, 3, 2, 3, 0, {0, -16, -34}, "C15spE10.def"},
    {0, 1, 1, 1, 0, {0}, "C07spF61.def"},
};

namespace {
// Rows of the general texts. Each One and Many pair is told apart by a count: the stack's size for
// the damage lines, the number raised for the raising lines.
enum : int {
  kTextLessDamageOne = 545,
  kTextLessDamageMany = 546,
  kTextMoreDamageOne = 547,
  kTextMoreDamageMany = 548,
  kTextRippleDamage = 188,
  kTextSpellDamage = 187,
  kTextFireStorm = 89,
  kTextRaisedMany = 117,
  kTextRaisedOne = 118,
  kTextNoCloneRoom = 189,
  kTextSummoned = 676,
};

// The low six hex flags together, so this mask covers the fire wall and force field bits below. A
// new trap is refused a hex that has any of them.
constexpr int kHexMarksAny = 0x3f;
constexpr int kHexFireWall = 0x10;
constexpr int kHexForceField = 0x20;
// Indexed by skill level 0 to 3, as the trap counts below are. The number includes the stack the
// caster aimed at.
constexpr int kChainTargets[4] = {4, 4, 5, 5};
constexpr int kTrapCounts[4] = {4, 4, 6, 8};
constexpr int kKindRaised = 48;
constexpr int kKindResurrector = 13;
constexpr int kAnimationChainStart = 37;
constexpr int kAnimationMineBlast = 57;
constexpr int kAnimationSacrifice = 51;
constexpr int kAnimationForceSmall = 32;
constexpr int kAnimationForceLarge = 33;
constexpr int kArtifactCloneRound1 = 76;
constexpr int kArtifactCloneRound2 = 77;
constexpr int kArtifactCloneRound3 = 78;
// Paired by index with the five bolt sprites that SingleTargetDamage loads, so both lists must
// keep the same length and order.
constexpr float kMissileAngles[5] = {0.0f, -16.0f, -34.0f, -56.0f, -83.0f};
// Pixel offsets (x, y) of the earthquake's shaking picture. The last pair is {0, 0}, so each round
// ends with the picture back in place.
constexpr int kQuake[15][2] = {{2, 2},  {4, 1},  {3, -2},   {0, -6},   {2, -2},  {-1, 3},  {-5, 4}, {-8, 6},
                               {-4, 2}, {-1, 1}, {-3, -3}, {-7, -5}, {-5, -7}, {-2, -3}, {0, 0}};

// These names depend on the order of gSpellObstacleKinds. Obstacle records keep a pointer to the
// kind, so the table has to outlive them.
const type_obstacle_kind& kQuicksandKind = gSpellObstacleKinds[0];
const type_obstacle_kind& kLandMineKind = gSpellObstacleKinds[1];
const type_obstacle_kind& kForceSmallKind = gSpellObstacleKinds[2];
const type_obstacle_kind& kForceLargeKind = gSpellObstacleKinds[3];
const type_obstacle_kind& kFireWallKind = gSpellObstacleKinds[4];

// Power times the spell's factor plus the value of the skill level, worked out in 64 bits and then
// saturated: power 10, factor 20 and a level value of 30 give 230. Only the level is clamped here,
// so the caller must pass a spell inside the table.
int BaseDamage(int spell, int power, int level) {
  const type_spell& record = gSpellTable[spell];
  return SaturateToInt32(static_cast<int64_t>(power) * record.powerFactor +
                         record.values[std::clamp(level, 0, 3)]);
}

// Drops empty texts and does nothing without a hook. It does not look at whether the battle is
// shown; callers that care test that first.
void Log(const std::string& text) {
  if (!text.empty() && gCombatHooks.addLogText) gCombatHooks.addLogText(text.c_str());
}

// Called after TakeDamage, so the hook sees the stack with its losses already taken.
void Struck(int spell, const type_battle_stack& stack, int damage, int deaths) {
  if (gSpellCastHooks.spellStruck) gSpellCastHooks.spellStruck(spell, stack, damage, deaths);
}

// Waits a battlefield frame of the given milliseconds (already scaled) on the animation clock.
void WaitFrame(uint32_t ms) {
  ResetAnimationDeadline();
  WaitForAnimationDeadline(ms);
  WaitForAnimationDeadline(0);
}

uint32_t Scaled(uint32_t ms) {
  return ScaledFrameTime(ms, gPrefs.battleSpeed);
}

// Half of the width left over beside the field. The window manager's screen rectangles need it
// added to x.
int FieldLeft() {
  return (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
}

// A null sample means nothing was started, and AwaitSample then returns at once. Callers can
// therefore start and await a sound without testing whether the battle is presented.
struct PlayingSample {
  sample* s = nullptr;
  int channel = -1;
};

PlayingSample StartSample(const combatManager& m, const char* name) {
  PlayingSample p;
  if (m.presented && name) p.s = PlaySampleNamed(name, &p.channel);
  return p;
}

void AwaitSample(const PlayingSample& p) {
  if (p.s) WaitForSample(-1, p.s, p.channel);
}

void Redraw(combatManager& m) {
  if (m.IsScreenShown()) m.DrawBattlefield(true, false, false, 0, true, false);
}

// Where a spell's beam or a chain's distance starts on a stack: its hex's point, 22 pixels to the side
// it faces for a two-hex body, raised by half its height.
void StackCentre(const combatManager& m, const type_battle_stack& s, int& x, int& y) {
  // The clamp keeps a stack whose hex lies off the field from reading outside the hex array. For a
  // two-hex stack facing 1 with its hex at (200, 300) and a body 80 high, the point is (222, 260).
  const type_combat_hex& cell = m.hexes[std::clamp(s.hex, 0, COMBAT_HEXES - 1)];
  x = cell.x;
  if (s.IsTwoHex()) x += s.facing == 1 ? 22 : -22;
  y = cell.y - s.bodyHeight / 2;
}

// Null for a stack whose side or slot lies outside the mark table. IsMarked then answers false and
// SetMark does nothing.
uint8_t* HitMarkOf(combatManager& m, const type_battle_stack& s) {
  if (s.side < 0 || s.side >= BATTLE_SIDES || s.slot < 0 || s.slot >= BATTLE_ARMY_SLOTS) return nullptr;
  return &m.hitMarks[s.side][s.slot];
}

bool IsMarked(combatManager& m, const type_battle_stack& s) {
  const uint8_t* mark = HitMarkOf(m, s);
  return mark && *mark;
}

void SetMark(combatManager& m, const type_battle_stack& s, uint8_t value) {
  if (uint8_t* mark = HitMarkOf(m, s)) *mark = value;
}

// Each stack's hit marker takes its hit mark: the reactions play for the marked.
void MarkersFromMarks(combatManager& m) {
  for (auto& side : m.stacks) {
    // Unmarked stacks are set to 0 as well, which clears markers left from an earlier effect.
    for (type_battle_stack& s : side) s.hitMarker = IsMarked(m, s) ? 1 : 0;
  }
}

// One number is drawn from the rule stream on every call, even at chance 0, so the count of draws
// does not depend on the chances. The roll runs from 1 to 100: a chance of 0 cannot pass and a
// chance of 100 cannot fail.
bool Rolls(combatManager& m, int spell, int side, const type_battle_stack& s, bool ability, const char* tag) {
  const int chance = SpellChancePercent(m.GetSpellSuccessChance(spell, side, s, false, true, ability));
  const int roll = BattleRand(tag) % 100 + 1;
  return roll <= chance;
}

// A corpse record of a stack leaves the lists of its hexes (both for a two-hex body).
void LeaveCorpseLists(combatManager& m, const type_battle_stack& s) {
  auto leave = [&](int h) {
    if (!IsHexOnField(h)) return;
    type_combat_hex& cell = m.hexes[h];
    // The stored count is clamped to the arrays' size before it is used as a loop bound.
    const int n = std::clamp(cell.deadStacks, 0, HEX_MAX_DEAD_STACKS);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      // Skipping the stack's own record and copying the rest down closes the gap in place and
      // keeps their order: A, S, B becomes A, B with a count of 2.
      if (cell.deadSides[i] == s.side && cell.deadSlots[i] == s.slot) continue;
      cell.deadSides[kept] = cell.deadSides[i];
      cell.deadSlots[kept] = cell.deadSlots[i];
      cell.deadExtra[kept] = cell.deadExtra[i];
      ++kept;
    }
    cell.deadStacks = kept;
  };
  leave(s.hex);
  // The second hex is on the side the body faces. It is worked out from the present hex and
  // facing, so this must run before either of them changes.
  if (s.IsTwoHex()) leave(s.facing == 1 ? s.hex + 1 : s.hex - 1);
}

// Adds a spell's obstacle record and marks its hexes; its index.
int AddSpellObstacle(combatManager& m, const type_obstacle_kind& kind, int hex, int side, bool seenByOther,
                     int damage, int rounds, int vanish, int32_t mark) {
  type_obstacle record;
  record.kind = &kind;
  record.baseHex = static_cast<uint8_t>(hex);
  record.ownerSide = static_cast<uint8_t>(side);
  record.visible = seenByOther ? 1 : 0;
  // Holds the spell's base damage from the moment of casting. StrikeFromObstacle applies the
  // hero's and the victim's changes when the obstacle strikes.
  record.strength = damage;
  record.roundsLeft = rounds;
  record.endAnimation = vanish;
  // A hidden battle adds the same record without loading a sprite, so the rules run alike in both.
  if (m.presented) record.sprite = ResourceManager::GetSprite(kind.sprite);
  m.obstacles.push_back(record);
  // Hexes refer to an obstacle by its position in the list, so the record has to be in the list
  // before its hexes are marked.
  const int index = static_cast<int>(m.obstacles.size()) - 1;
  m.MarkObstacleHexes(m.obstacles.back(), index, hex, mark);
  return index;
}

// A negative animation number stands for no animation, and a battle that is not presented plays
// none.
void PlayAtHex(combatManager& m, int animation, int hex, bool keep) {
  if (m.presented && animation >= 0) m.PlayEffectAtHex(animation, hex, keep);
}

// The cursor stays off the field while a long effect plays over it, and comes back however the effect
// ends.
class HiddenCursor {
 public:
  // Remembers whether this object hid the cursor, so the destructor gives back only what was
  // taken.
  explicit HiddenCursor(const combatManager& m) : hidden_(m.IsScreenShown() && gpMouseManager) {
    if (hidden_) gpMouseManager->HideMouseCursor();
  }
  ~HiddenCursor() {
    if (hidden_ && gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  }
  // A copy would show the cursor a second time when it was destroyed.
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;

 private:
  bool hidden_;
};

// The raising's light plays over the stack while a stack that lay dead gets up: its death group
// backwards from the last frame, then standing; as many frames as the longer of the two.
void PlayRaising(combatManager& m, type_battle_stack& stack, bool wasDead) {
  if (m.IsBattleHidden()) return;
  CSprite* light = m.LoadSpellAnimation(gSpellTable[kSpellResurrection].animation);
  const int lightFrames = light ? std::max(0, light->GetFrameCount(0)) : 0;
  // A stack that was still alive has no death frames to play back, so only the light sets the
  // length.
  const int deathFrames = wasDead && stack.sprite ? std::max(0, stack.sprite->GetFrameCount(STACK_GROUP_DEATH)) : 0;
  const int steps = std::max(lightFrames, deathFrames);
  m.animationRunning = 1;
  stack.hitMarker = light ? 1 : 0;
  for (int f = 0; f < steps; ++f) {
    stack.group = f < deathFrames ? STACK_GROUP_DEATH : STACK_GROUP_STANDING;
    // With 6 death frames, step 0 shows frame 5 and step 5 shows frame 0. From step 6 on the stack
    // stands while the rest of the light plays.
    stack.frame = f < deathFrames ? deathFrames - 1 - f : 0;
    // -1 means no effect frame, for the steps after the light has run out.
    m.effectFrame = f < lightFrames ? f : -1;
    m.DrawBattlefield(true, false, false, 100, true, true);
  }
  // The stack and the manager go back to their resting state, so later draws do not pick up the
  // last animation step.
  stack.group = STACK_GROUP_STANDING;
  stack.frame = 0;
  stack.hitMarker = 0;
  m.effectFrame = -1;
  m.animationRunning = 0;
}

// Where the battlefield draws each side's hero figure (the defender's mirrored).
constexpr int kHeroFigureX[BATTLE_SIDES] = {-43, 693};
constexpr int kHeroFigureY = -19;

// A bolt leaves the casting hero from the middle of the figure's frame; without a figure, from the
// figure's corner.
void HeroFigureCentre(const combatManager& m, int side, int& x, int& y) {
  // The side is used as an index into both arrays below, so it is clamped first. A figure of 150 x
  // 175 on side 0 gives x = -43 + 75 = 32 and y = -19 + 87 = 68.
  side = std::clamp(side, 0, BATTLE_SIDES - 1);
  x = kHeroFigureX[side];
  y = kHeroFigureY;
  if (const CSprite* figure = m.heroSprites[side]) {
    x += figure->Width / 2;
    y += figure->Height / 2;
  }
}

}  // namespace

// --- damage ------------------------------------------------------------------------------------------

int combatManager::ModifySpellDamage(int spell, int base, const type_hero* hero, type_battle_stack* stack,
                                     bool withMessage) {
  // The changes come in a fixed order: the hero's bonus, then the target creature's own response
  // to the spell, then the protections on the stack. Each step works on the result of the one
  // before, so swapping them can change the rounding.
  int damage = base;
  // Without a target there is no creature level, and -1 is passed in its place.
  if (hero) damage = hero->GetSpellDamage(spell, base, stack ? stack->creature.level : -1);
  if (stack) damage = ApplySpellProtection(ModifySpellDamageForCreature(damage, spell, stack->kind), spell, *stack);
  // The message compares the final damage with the base, whatever caused the difference. A base of
  // 100 that ends as 75 on a single creature logs the "less, one" text with 25.
  if (withMessage && stack && damage != base && shown) {
    const bool one = stack->count == 1;
    const int row = damage < base ? (one ? kTextLessDamageOne : kTextLessDamageMany)
                                  : (one ? kTextMoreDamageOne : kTextMoreDamageMany);
    Log(FormatGeneralText(row, {stack->GetName(), std::abs(damage - base)}));
  }
  return damage;
}

int combatManager::ComputeSpellDamage(int spell, int power, int skillLevel, const type_hero* hero,
                                      type_battle_stack* stack, bool withMessage) {
  // A spell number outside the table gives 0 damage. A null stack gives the figure without any
  // target's changes, which the log lines of mass spells use.
  if (spell < 0 || spell >= SPELL_TABLE_SIZE) return 0;
  return ModifySpellDamage(spell, BaseDamage(spell, power, skillLevel), hero, stack, withMessage);
}

void combatManager::SingleTargetDamage(int spell, type_battle_stack& target, int power, int skillLevel,
                                       const type_hero* hero, int side) {
  const type_spell& record = gSpellTable[spell];
  // Only the flight or the stroke of lightning depends on presentation. The damage below is worked
  // out the same way for a hidden battle.
  if (presented) {
    if (spell == kSpellMagicArrow || spell == kSpellIceBolt) {
      // The bolt flies from the casting hero's hand, its sprite chosen by the flight's angle.
      CSprite* sprites[5] = {};
      const char* stem = spell == kSpellMagicArrow ? "c20spx" : "c08spw";
      // Builds the five names of the set, for example c20spx0.def to c20spx4.def. The number is
      // also the index into kMissileAngles.
      for (int i = 0; i < 5; ++i) {
        char name[16];
        snprintf(name, sizeof name, "%s%d.def", stem, i);
        sprites[i] = ResourceManager::GetSprite(name);
      }
      int fromX = 0, fromY = 0, toX = 0, toY = 0;
      HeroFigureCentre(*this, side, fromX, fromY);
      StackCentre(*this, target, toX, toY);
      FlyMissileBySprites(fromX, fromY, toX, toY, 5, kMissileAngles, sprites);
      // Each sprite obtained above is released once the bolt has landed; a failed load left a null
      // entry, which is skipped.
      for (CSprite* s : sprites) {
        if (s) ResourceManager::ReleaseSprite(s);
      }
    } else if (spell == kSpellLightningBolt) {
      PlayEffectOnStack(1, target, 10, false);
    }
  }
  // Asking for the message here puts the "less" or "more" damage line in the log ahead of the
  // LogDamage line.
  const int damage = ComputeSpellDamage(spell, power, skillLevel, hero, &target, true);
  const int killed = target.TakeDamage(damage);
  Struck(spell, target, damage, killed);
  // The sound is started before the reactions and awaited after the log line, so it runs alongside
  // them and still ends before the cast returns.
  const PlayingSample ice = spell == kSpellIceBolt ? StartSample(*this, "IceRayEx.wav") : PlayingSample{};
  target.hitMarker = 1;
  PlayReactions(record.animation, true);
  LogDamage(record.name.c_str(), 1, damage, &target, killed);
  AwaitSample(ice);
}

void combatManager::AreaDamage(int hex, int spell, int skillLevel, int power) {
  if (spell < 0 || spell >= SPELL_TABLE_SIZE) return;
  const type_spell& record = gSpellTable[spell];
  const int side = std::clamp(sideToAct, 0, 1);
  const type_hero* hero = heroes[side];
  PlayAtHex(*this, record.animation, hex, false);
  std::vector<type_battle_stack*> stacksHit;
  // Inferno reaches two hexes out and the other area spells one. The stacks found also carry hit
  // marks, which the loop below takes away from those that resist.
  CollectStacksInRadius(hex, spell == kSpellInferno ? 2 : 1, spell != kSpellFrostRing, stacksHit);
  const int base = BaseDamage(spell, power, skillLevel);
  type_battle_stack* first = nullptr;
  bool several = false;
  int firstDamage = 0, deaths = 0, firstDeaths = 0;
  // The list is walked from its end, and each stack draws one roll in that order. Walking it the
  // other way would hand the same random numbers to different stacks.
  for (auto it = stacksHit.rbegin(); it != stacksHit.rend(); ++it) {
    type_battle_stack& s = **it;
    if (!Rolls(*this, spell, side, s, false, "area damage")) {
      // A stack that resists loses its hit mark, so MarkersFromMarks leaves it out of the
      // reactions.
      SetMark(*this, s, 0);
      continue;
    }
    const int damage = ModifySpellDamage(spell, base, hero, &s, false);
    const int killed = s.TakeDamage(damage);
    Struck(spell, s, damage, killed);
    deaths += killed;
    if (!first) {
      first = &s;
      firstDamage = damage;
      firstDeaths = killed;
    } else {
      several = true;
    }
  }
  // When every stack resists, the spell logs no damage and plays no reactions.
  if (!first) return;
  // With several stacks hit, the line gives the base damage and the deaths of all of them. With
  // one, it names the stack and its own damage: a base of 50 that did 40 to a single stack is
  // logged as 40.
  if (several) {
    LogDamage(record.name.c_str(), 1, base, nullptr, deaths);
  } else {
    LogDamage(record.name.c_str(), 1, firstDamage, first, firstDeaths);
  }
  // The markers are set after the losses are taken, so the reactions play for stacks whose counts
  // are already up to date.
  MarkersFromMarks(*this);
  PlayReactions(-1, true);
}

void combatManager::DamageEveryStack(int spell, int skillLevel, int power, bool abilityCaster) {
  const type_spell& record = gSpellTable[spell];
  const int side = std::clamp(sideToAct, 0, 1);
  // A creature's ability gets no hero, and so no hero bonus on the damage.
  const type_hero* hero = abilityCaster ? nullptr : heroes[side];
  AnnounceCast(abilityCaster, spell, nullptr);
  ClearHitMarks();
  int damaged = 0, oneDamage = 0;
  for (auto& sideStacks : stacks) {
    for (type_battle_stack& s : sideStacks) {
      // Every stack rolls, the dead too: their chance is 0, so they lie under the ripple unharmed, but the
      // draws stay one per stack of the sides however many have fallen.
      if (s.kind < 0) continue;
      const int chance = SpellChancePercent(GetSpellSuccessChance(spell, side, s, false, true, abilityCaster));
      const int roll = BattleRand("ripple") % 100 + 1;
      // The test for a fallen stack stands after the draw on purpose. Moved above it, the number
      // of draws would change with the dead and shift every later roll.
      if (roll > chance || s.count <= 0) continue;
      SetMark(*this, s, 1);
      const int damage = ModifySpellDamage(spell, BaseDamage(spell, power, skillLevel), hero, &s, false);
      const int killed = s.TakeDamage(damage);
      Struck(spell, s, damage, killed);
      ++damaged;
      oneDamage = damage;
    }
  }
  auto logLine = [&] {
    if (!shown) return;
    // One stack damaged: the line shows what it really took. None or several: it shows the figure
    // without a target, since single losses may differ.
    const int shownDamage =
        damaged == 1 ? oneDamage : ComputeSpellDamage(spell, power, skillLevel, hero, nullptr, false);
    Log(spell == kSpellDeathRipple ? FormatGeneralText(kTextRippleDamage, {shownDamage})
                                   : FormatGeneralText(kTextSpellDamage, {record.name.c_str(), shownDamage}));
  };
  // The Death Ripple logs its line before the animation, the other spell after it. With nobody
  // damaged there is no animation, and the line is logged here for either spell.
  if (spell == kSpellDeathRipple || damaged == 0) logLine();
  if (damaged > 0) {
    PlaySpellOnMarked(record.animation, true);
    if (spell != kSpellDeathRipple) logLine();
    Redraw(*this);
  }
}

int combatManager::FindChainLightningTarget(const type_battle_stack& last, bool withRoll) {
  int fromX = 0, fromY = 0;
  StackCentre(*this, last, fromX, fromY);
  int best = -1;
  // Larger than any distance between two points of the field, so the first stack that qualifies is
  // taken.
  int64_t bestDistance = 999999;
  for (auto& sideStacks : stacks) {
    for (type_battle_stack& s : sideStacks) {
      // The fallen are candidates too (chance 0): with the roll each draws, and none ever qualifies.
      if (s.kind < 0 || IsMarked(*this, s)) continue;
      // The chance is asked for the side opposed to the stack's controller, not for the caster's
      // side. Stacks of both sides are therefore candidates, the caster's own among them.
      const float chance = GetSpellSuccessChance(kSpellChainLightning, 1 - std::clamp(s.GetControllingSide(), 0, 1),
                                                 s, false, true, false);
      bool qualifies = chance > 0.0f;
      if (withRoll) {
        const int roll = BattleRand("chain lightning") % 100 + 1;
        qualifies = roll <= SpellChancePercent(chance);
      }
      if (!qualifies || s.count <= 0) continue;
      int x = 0, y = 0;
      StackCentre(*this, s, x, y);
      const double dx = x - fromX, dy = y - fromY;
      // The distance is cut to whole pixels and compared strictly, so on a tie the earlier stack
      // in side and slot order stays chosen: 100.2 and 100.9 both count as 100.
      const int64_t distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
      if (distance < bestDistance) {
        bestDistance = distance;
        best = s.hex;
      }
    }
  }
  return best;
}

void combatManager::ChainLightning(int hex, int skillLevel, int power) {
  const int side = std::clamp(sideToAct, 0, 1);
  const type_hero* hero = heroes[side];
  const int level = std::clamp(skillLevel, 0, 3);
  // The marks are this chain's memory of the stacks it has struck. Old ones would wrongly shut
  // stacks out of the search.
  ClearHitMarks();
  const HiddenCursor cursor(*this);
  const int base = BaseDamage(kSpellChainLightning, power, level);
  int current = base;
  int deaths = 0;
  int previousX = 0, previousY = 0;
  for (int i = 0; i < kChainTargets[level] && IsHexOnField(hex); ++i) {
    type_battle_stack* target = hexes[hex].GetStack();
    // The chain ends when the hex holds no stack.
    if (!target) break;
    if (presented) {
      int x = 0, y = 0;
      StackCentre(*this, *target, x, y);
      if (i == 0) {
        PlayEffectOnStack(kAnimationChainStart, *target, 0, false);
      } else {
        // The distance sets one of the beam's measures, one for every 10 pixels but held within 8
        // and 30: 200 pixels give 20, and 40 pixels give 8.
        const int distance = static_cast<int>(std::hypot(x - previousX, y - previousY));
        PlayBeamEffect(false, previousX, previousY, x, y, 9, 2, BEAM_LIGHTNING, 10, 80,
                       std::clamp(distance / 10, 8, 30), 0);
        WaitFrame(Scaled(100));
        Redraw(*this);
      }
      previousX = x;
      previousY = y;
    }
    // The caster's hero is asked for an animation when one of the first three strikes lands on a
    // stack of its own side.
    if (i <= 2 && target->GetControllingSide() == side) heroAnimation[side * 4 + HERO_ANIM_REQUEST_A] = 1;
    const int damage = ModifySpellDamage(kSpellChainLightning, current, hero, target, false);
    const int killed = target->TakeDamage(damage);
    Struck(kSpellChainLightning, *target, damage, killed);
    deaths += killed;
    // The mark must be set before the search. Otherwise the stack just struck, at distance 0,
    // could be chosen again.
    SetMark(*this, *target, 1);
    // The search also runs after the last permitted strike, and its rolls are then drawn without a
    // further strike. Leaving it out there would shift the rule stream.
    hex = FindChainLightningTarget(*target, true);
    if (hex < 0) break;
    // Half the power goes on to the next stack, rounded down: 100, 50, 25, 12. Hero and creature
    // changes are applied to each strike separately and do not carry over.
    current /= 2;
  }
  MarkersFromMarks(*this);
  const type_spell& record = gSpellTable[kSpellChainLightning];
  // The log shows the first strike's figure with the hero's bonus and no target's changes. It is
  // not the sum over the chain.
  const int logged = hero ? hero->GetSpellDamage(kSpellChainLightning, base, -1) : base;
  PlayReactions(record.animation, true);
  LogDamage(record.name.c_str(), 1, logged, nullptr, deaths);
  Redraw(*this);
}

void combatManager::FireStorm(int skillLevel, int power) {
  const int side = std::clamp(sideToAct, 0, 1);
  const type_hero* hero = heroes[side];
  ClearHitMarks();
  bool damaged = false;
  for (auto& sideStacks : stacks) {
    for (type_battle_stack& s : sideStacks) {
      // As the ripple: every stack rolls, and the dead never pass.
      if (s.kind < 0) continue;
      // The roll stands first in the condition, so it is drawn for a fallen stack too before the
      // count is looked at.
      if (!Rolls(*this, kSpellFireStorm, side, s, false, "fire storm") || s.count <= 0) continue;
      const int damage = ModifySpellDamage(kSpellFireStorm, BaseDamage(kSpellFireStorm, power, skillLevel), hero, &s, false);
      const int killed = s.TakeDamage(damage);
      Struck(kSpellFireStorm, s, damage, killed);
      SetMark(*this, s, 1);
      damaged = true;
    }
  }
  // The losses are already taken and the marks set, since the frames choose each marked stack's
  // reaction from them.
  if (IsScreenShown()) PlayFireStormFrames();
  // The marked dead become corpses as after any spell over the marked; the frames were played above.
  PlaySpellOnMarked(-1, false);
  // The figure logged is the base damage, with neither the hero's bonus nor any target's changes.
  if (damaged && shown)
    Log(FormatGeneralText(kTextFireStorm, {ComputeSpellDamage(kSpellFireStorm, power, skillLevel, nullptr, nullptr, false)}));
}

void combatManager::PlayFireStormFrames() {
  const int animation = gSpellTable[kSpellFireStorm].animation;
  CSprite* sprite = LoadSpellAnimation(animation);
  const int frames = sprite ? std::max(0, sprite->GetFrameCount(0)) : 0;
  int frameW = 0, frameH = 0;
  if (sprite && frames > 0) {
    // The first frame's size is taken as the tile size for the whole animation.
    if (const CSpriteFrame* f = sprite->GetFrame(0, 0)) {
      frameW = f->Width;
      frameH = f->Height;
    }
  }
  std::vector<type_battle_stack*> marked;
  int reactionFrames = 0;
  for (auto& sideStacks : stacks) {
    for (type_battle_stack& s : sideStacks) {
      if (s.kind < 0 || !IsMarked(*this, s)) continue;
      // The damage has already been dealt, so the count decides: survivors wince and emptied
      // stacks play their death.
      s.group = s.count > 0 ? STACK_GROUP_WINCE : STACK_GROUP_DEATH;
      s.frame = 0;
      s.PlaySound(s.count > 0 ? STACK_SOUND_WINCE : STACK_SOUND_KILL);
      if (s.sprite) reactionFrames = std::max(reactionFrames, s.sprite->GetFrameCount(s.group));
      marked.push_back(&s);
    }
  }
  // Runs as long as the longer of the storm and the slowest reaction, so neither is cut short.
  const int steps = std::max(frames, reactionFrames);
  // A frame of no width or height would tile forever: the field is then only redrawn.
  const int columns = frameW > 0 ? (BATTLEFIELD_WIDTH + frameW - 1) / frameW : 0;
  const int rows = frameH > 0 ? (600 + frameH - 1) / frameH : 0;
  for (int step = 0; step < steps; ++step) {
    // The field is drawn into the buffer first, the tiles go over it, and only the
    // UpdateScreenRegion call below puts the finished picture on the screen.
    DrawBattlefield(false, false, false, 0, true, false);
    if (sprite && step < frames && gpWindowManager) {
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const int x = c * frameW, y = r * frameH;
          if (y >= BATTLEFIELD_HEIGHT) continue;
          DrawClippedSprite(sprite, 0, step, x, y, false, 0);
        }
      }
    }
    for (type_battle_stack* s : marked) {
      const int n = s->sprite ? s->sprite->GetFrameCount(s->group) : 0;
      // A reaction shorter than the storm holds its last frame: one of 6 frames stays on frame 5
      // from step 5 on.
      if (n > 0) s->frame = std::min(step, n - 1);
    }
    if (gpWindowManager) gpWindowManager->UpdateScreenRegion(FieldLeft(), 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
    WaitFrame(Scaled(100));
  }
  // Survivors stand again. The dead keep their death group and last frame until PlaySpellOnMarked
  // deals with them.
  for (type_battle_stack* s : marked) {
    if (s->count > 0) {
      s->group = STACK_GROUP_STANDING;
      s->frame = 0;
    }
  }
}

// --- traps and walls -------------------------------------------------------------------------------------

void combatManager::ScatterTraps(int spell, int skillLevel, int power, bool abilityCaster) {
  const int side = std::clamp(sideToAct, 0, 1);
  const bool mine = spell == kSpellLandMine;
  const int damage = mine ? BaseDamage(spell, power, skillLevel) : 0;
  const type_obstacle_kind& kind = mine ? kLandMineKind : kQuicksandKind;
  // The traps are visible to the other side from the start if that side has its native terrain
  // mark.
  const bool seen = nativeTerrainMarks[1 - side] != 0;
  const char* soundName = mine ? "landmine.wav" : "Quiksand.wav";
  // The tag names the draws that follow, so it is set before the pool is used.
  gBattleDrawTag = mine ? "land mine hex" : "quicksand hex";
  // One pool serves all the traps of the cast. A hex that was drawn, whether used or refused, is
  // not tried again, and the search must end.
  RandomPool pool(0, COMBAT_HEXES - 1);
  for (int n = 0; n < kTrapCounts[std::clamp(skillLevel, 0, 3)]; ++n) {
    int hex = -1;
    while (pool.Remaining() > 0) {
      const int h = pool.Draw();
      const int column = HexColumn(h);
      // The outermost columns are left out; traps lie in columns 1 to 15.
      if (column < 1 || column > 15) continue;
      const type_combat_hex& cell = hexes[h];
      // A trap needs a hex with no obstacle mark, no stack and no corpse.
      if ((cell.flags & kHexMarksAny) || cell.occupantSide != -1 || cell.deadStacks > 0) continue;
      hex = h;
      break;
    }
    // The pool is used up, so no later trap could find a place either. Fewer traps than the level
    // allows are then laid.
    if (hex < 0) break;
    const PlayingSample sound = StartSample(*this, soundName);
    PlayAtHex(*this, gSpellTable[spell].animation, hex, true);
    AddSpellObstacle(*this, kind, hex, side, seen, damage, 0, mine ? 59 : 58, mine ? HEX_HIDDEN_MINE : HEX_TRAP);
    Redraw(*this);
    AwaitSample(sound);
  }
  AnnounceCast(abilityCaster, spell, nullptr);
}

void combatManager::BuildForceField(int hex, int skillLevel, bool abilityCaster) {
  if (!IsHexOnField(hex)) return;
  const int side = std::clamp(sideToAct, 0, 1);
  // From skill level 2 on the field takes three hexes instead of two. The animation, the kind and
  // the vanishing animation all have to follow the same choice.
  const bool large = skillLevel >= 2;
  PlayAtHex(*this, large ? kAnimationForceLarge : kAnimationForceSmall, hex, true);
  // The whole field is one obstacle record lasting 2 rounds. Its hexes are also marked as blocked,
  // which the fire wall's are not.
  AddSpellObstacle(*this, large ? kForceLargeKind : kForceSmallKind, hex, side, true, 0, 2, large ? 61 : 60,
                   kHexForceField | HEX_BLOCKED);
  AnnounceCast(abilityCaster, kSpellForceField, nullptr);
}

void combatManager::BuildFireWall(int hex, int skillLevel, int power, bool abilityCaster) {
  const int side = std::clamp(sideToAct, 0, 1);
  const int damage = BaseDamage(kSpellFireWall, power, skillLevel);
  // Each piece is an obstacle of its own, so one piece can be removed while the others burn on.
  // Two are laid below skill level 2 and three from there on.
  for (int i = 0; i < (skillLevel >= 2 ? 3 : 2); ++i) {
    const int at = WallHex(hex, i, side);
    PlayAtHex(*this, gSpellTable[kSpellFireWall].animation, hex, true);
    // A piece that would fall outside the field is left out; the others are still laid.
    if (IsHexOnField(at)) AddSpellObstacle(*this, kFireWallKind, at, side, true, damage, 2, 66, kHexFireWall);
    Redraw(*this);
  }
  AnnounceCast(abilityCaster, kSpellFireWall, nullptr);
}

// Shared by mines and fire walls; the answer says whether the stack was struck. A mine is used up
// (removeAfter), a fire wall stays.
bool combatManager::StrikeFromObstacle(int spell, int hex, type_battle_stack& stack, bool moving, bool removeAfter) {
  const int index = hexes[hex].obstacle;
  // The hex's flag alone is not enough: without a valid index into the obstacle list there is
  // nothing to strike with.
  if (index < 0 || static_cast<size_t>(index) >= obstacles.size()) return false;
  const type_obstacle& record = obstacles[static_cast<size_t>(index)];
  const int owner = record.ownerSide;
  // Any chance above 0 is enough, since there is no roll here. Only a stack the spell cannot
  // affect at all is spared.
  if (owner > 1 || GetSpellSuccessChance(spell, owner, stack, false, true, false) <= 0.0f) return false;
  // A mine does not go off under a stack that its owner's side controls, nor when its record is
  // visible. A fire wall strikes the stacks of either side.
  if (removeAfter && (stack.GetControllingSide() == owner || record.visible)) return false;
  if (moving) stack.StopMoveSound();
  // The stored base damage is changed by the owner's present hero and by this stack, so the same
  // wall can do different damage to each stack that enters it.
  const int damage = ModifySpellDamage(spell, record.strength, heroes[owner], &stack, true);
  const int killed = stack.TakeDamage(damage);
  Struck(spell, stack, damage, killed);
  LogDamage(gSpellTable[spell].name.c_str(), 1, damage, &stack, killed);
  if (removeAfter) {
    // The record reference must not be used past this call, since the obstacle leaves the list.
    // Its owner and strength were read above.
    RemoveObstacle(index);
    const PlayingSample blast = StartSample(*this, "landkill.wav");
    stack.hitMarker = 1;
    PlayReactions(presented ? kAnimationMineBlast : -1, true);
    AwaitSample(blast);
  } else {
    stack.hitMarker = 1;
    PlayReactions(-1, true);
  }
  // The movement sound was stopped for the reaction and starts again only if the stack survived to
  // walk on.
  if (moving && stack.count > 0 && !stack.IsGone() && presented) stack.PlaySound(STACK_SOUND_MOVE);
  return true;
}

bool combatManager::TriggerLandMine(int hex, type_battle_stack& stack, bool moving) {
  // The hex must be checked before its flags are read. A stack with no creatures left sets nothing
  // off.
  if (!IsHexOnField(hex) || stack.count <= 0 || !(hexes[hex].flags & HEX_HIDDEN_MINE)) return false;
  return StrikeFromObstacle(kSpellLandMine, hex, stack, moving, true);
}

bool combatManager::TriggerFireWall(int hex, type_battle_stack& stack, bool moving) {
  if (!IsHexOnField(hex) || stack.count <= 0 || !(hexes[hex].flags & kHexFireWall)) return false;
  return StrikeFromObstacle(kSpellFireWall, hex, stack, moving, false);
}

// --- the earthquake -----------------------------------------------------------------------------------

void combatManager::Earthquake(int skillLevel) {
  const bool screen = IsScreenShown();
  const HiddenCursor cursor(*this);
  if (screen) {
    // The field's picture shakes three times through its offsets, the uncovered edge left black.
    DrawBattlefield(false, false, false, 0, true, false);
    // This pointer hides the flag of the same name inside the block. The test after the hits are
    // dealt out reads the flag again.
    Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
    if (screen) {
      const int left = FieldLeft();
      Bitmap16Bit still(BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, "earthquake");
      // A still copy is kept because each shake blackens the screen and draws the picture anew at
      // its offset. Shifting the screen's own contents would lose the edges.
      screen->CopyClippedTo(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, &still, 0, 0, 0);
      for (int round = 0; round < 3; ++round) {
        for (const auto& offset : kQuake) {
          screen->FillRect(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, 0);
          still.CopyClippedTo(0, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, screen, left + offset[0], offset[1], 0);
          gpWindowManager->UpdateScreenRegion(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
          WaitFrame(Scaled(15));
        }
      }
    }
    Redraw(*this);
  }
  // Hits are first counted per target and dealt later, so the animation can show every blast
  // together and the walls change at one moment.
  int given[WALL_TARGETS] = {};
  const int hits = gSpellTable[kSpellEarthquake].values[std::clamp(skillLevel, 0, 3)];
  for (int hit = 0; hit < hits; ++hit) {
    int standing[WALL_TARGETS];
    int n = 0;
    for (int t = 0; t < WALL_TARGETS; ++t) {
      const int hp = gSiegeHooks.wallTargetHitPoints ? gSiegeHooks.wallTargetHitPoints(t) : 0;
      // A target stays in the draw only while it has more hit points than hits already given, so a
      // piece with 2 hit points is given at most 2 hits.
      if (hp > given[t]) standing[n++] = t;
    }
    // Every target has all the hits it can take; the remaining hits are lost.
    if (n == 0) break;
    // With a single target left nothing is drawn from the rule stream. Otherwise the draw gives a
    // place from 1 to n in the list.
    const int k = n == 1 ? 1 : BattleRand("earthquake") % n + 1;
    ++given[standing[k - 1]];
  }
  bool any = false;
  for (int g : given) any = any || g > 0;
  auto damageAll = [&] {
    for (int t = 0; t < WALL_TARGETS; ++t) {
      if (given[t] > 0 && gSiegeHooks.damageWall) gSiegeHooks.damageWall(t, given[t]);
    }
  };
  if (!any) return;
  // Without a screen the damage is dealt at once, with no picture or sound.
  if (!screen) {
    damageAll();
    return;
  }
  const PlayingSample boom = StartSample(*this, "WallHit.82m");
  CSprite* blast = ResourceManager::HasSprite("SGEXPL.DEF") ? ResourceManager::GetSprite("SGEXPL.DEF") : nullptr;
  // Without the sprite there are no frames, so the loop that reads its size is skipped and the
  // damage is dealt after it.
  const int frames = blast ? std::max(0, blast->GetFrameCount(0)) : 0;
  bool damaged = false;
  for (int f = 0; f < frames; ++f) {
    DrawBattlefield(false, false, false, 0, true, false);
    // Each blast is centred on its wall piece, as a catapult stone's.
    for (int t = 0; t < WALL_TARGETS; ++t) {
      if (given[t] > 0)
        DrawClippedSprite(blast, 0, f, gWallSections[t].screenX - blast->Width / 2,
                          gWallSections[t].screenY - blast->Height / 2, false, 0);
    }
    if (gpWindowManager) gpWindowManager->UpdateScreenRegion(FieldLeft(), 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
    WaitFrame(Scaled(15));
    // The walls change at the sixth frame, while the explosion is still being drawn over them.
    if (f == 5) {
      damageAll();
      damaged = true;
    }
  }
  // A shorter explosion still brings the walls down, once.
  if (!damaged) damageAll();
  if (blast) ResourceManager::ReleaseSprite(blast);
  AwaitSample(boom);
  Redraw(*this);
}

// --- raising -------------------------------------------------------------------------------------------

void combatManager::RaiseCorpse(int spell, int hex, int power, int skillLevel, const type_hero* hero) {
  const int side = std::clamp(sideToAct, 0, 1);
  // Each spell has its own rule for the corpses or stacks it may raise. Finding none ends the cast
  // quietly.
  type_battle_stack* target = spell == kSpellAnimateDead ? FindAnimateDeadTarget(side, hex)
                                                        : FindResurrectionTarget(side, hex, false);
  if (!target) return;
  int amount = BaseDamage(spell, power, skillLevel);
  if (hero)
    amount = SaturateToInt32(static_cast<int64_t>(amount) +
                             hero->GetSpellSpecialtyBonus(spell, target->creature.level, amount));
  // Only Resurrection at skill level 0 or 1 raises temporarily.
  RaiseStack(*target, amount, spell == kSpellResurrection && skillLevel <= 1);
}

void combatManager::RaiseStack(type_battle_stack& stack, int hitPoints, bool temporary) {
  const int64_t perCreature = stack.creature.hitPoints;
  // A kind of no hit points cannot be counted back.
  if (perCreature < 1) return;
  const int before = stack.count;
  const bool wasDead = stack.IsGone() || before <= 0;
  // The hit points still present: none for a dead stack, 1 for a clone, otherwise the full count
  // less the wounds already taken.
  const int64_t life = wasDead ? 0 : stack.IsClone() ? 1 : static_cast<int64_t>(before) * perCreature - stack.damage;
  const int64_t total = life + std::max(0, hitPoints);
  // Rounded up, and what the last creature lacks becomes damage. 3 creatures of 10 hit points with
  // 4 damage have 26; raising by 25 gives 51, so 6 creatures with 9 damage.
  int64_t count = (total + perCreature - 1) / perCreature;
  int64_t damage = count * perCreature - total;
  // A stack does not grow past its starting count. The hit points left over are lost, and the last
  // creature is whole.
  if (count > stack.startingCount) {
    count = stack.startingCount;
    damage = 0;
  }
  stack.count = static_cast<int32_t>(std::max<int64_t>(0, count));
  stack.damage = static_cast<int32_t>(damage);
  const int raised = stack.count - before;
  // Repeated casts add up, but not past the starting count.
  if (temporary) stack.temporarilyRaised = std::min(stack.startingCount, stack.temporarilyRaised + raised);
  if (wasDead && stack.count > 0) {
    stack.creature.flags &= ~CREATURE_GONE;
    stack.dying = 0;
    // The corpse records go before the stack takes its hexes again, so it is not listed there as
    // both dead and standing. Its auras are linked after it is back in place.
    LeaveCorpseLists(*this, stack);
    SetStackHexes(stack, stack.hex);
    stack.LinkAuras();
  }
  const int defaultFacing = stack.side == 0 ? 1 : 0;
  // A raised stack faces the enemy's side again: facing 1 for side 0 and facing 0 for side 1.
  if (stack.facing != defaultFacing) stack.TurnAround(presented);
  if (shown && raised > 0) {
    Log(FormatGeneralText(raised > 1 ? kTextRaisedMany : kTextRaisedOne, {raised, stack.GetNameForCount(raised)}));
  }
  if (presented && raised > 0) PlayRaising(*this, stack, wasDead);
  stack.creature.flags &= ~CREATURE_GONE;
  stack.hitMarker = 0;
  Redraw(*this);
}

void combatManager::Sacrifice(type_battle_stack* target, int victimHex, int power, int skillLevel,
                              bool abilityCaster) {
  if (!IsHexOnField(victimHex) || !target) return;
  type_battle_stack* victim = hexes[victimHex].GetStack();
  if (!victim || victim->kind < 0) return;
  const int64_t perCreature = IsCreatureKind(victim->kind) ? gCreatureTable[victim->kind].hitPoints : 0;
  // Has to be worked out before the victim dies, since it uses the victim's count. A creature of
  // 35 hit points, a level value of 3 and power 10 give 48 each, so 4 victims give 192.
  const int64_t amount = (perCreature + gSpellTable[kSpellSacrifice].values[std::clamp(skillLevel, 0, 3)] + power) *
                         static_cast<int64_t>(victim->count);
  // The full hit points of the whole stack are at least what it has left, so the victim does not
  // survive.
  victim->TakeDamage(SaturateToInt32(static_cast<int64_t>(victim->creature.hitPoints) * victim->count));
  victim->creature.flags |= STACK_NO_CORPSE;
  victim->hitMarker = 1;
  AnnounceCast(abilityCaster, kSpellSacrifice, victim);
  PlayReactions(presented ? kAnimationSacrifice : -1, true);
  // The target is raised after the victim's death has played, and not temporarily.
  RaiseStack(*target, SaturateToInt32(amount), false);
}

void combatManager::RaiseCorpseAbility(type_battle_stack& caster, type_battle_stack& corpse) {
  const PlayingSample sound = StartSample(*this, "Resurect.wav");
  // The corpse leaves its hexes first, since the raised stack is to be placed on the same hex.
  LeaveCorpseLists(*this, corpse);
  int n = caster.GetRaiseAmount(corpse);
  // Kind 13 keeps the amount GetRaiseAmount gives. For other casters it is replaced by the pool
  // below, provided the raised kind exists and has hit points to divide by.
  if (caster.kind != kKindResurrector && IsCreatureKind(kKindRaised) && gCreatureTable[kKindRaised].hitPoints > 0) {
    // The smaller of the corpse's full starting hit points and 50 for each caster. A corpse of 20
    // creatures with 10 hit points offers 200 and 3 casters allow 150; at 6 hit points for each
    // raised creature that makes 25, capped at the 20 that once stood there.
    const int64_t pool = std::min<int64_t>(static_cast<int64_t>(corpse.startingCount) * corpse.creature.hitPoints,
                                           static_cast<int64_t>(caster.count) * 50);
    n = static_cast<int>(std::clamp<int64_t>(pool / gCreatureTable[kKindRaised].hitPoints, 0, std::max(0, corpse.startingCount)));
  }
  if (n > 0) {
    const int side = std::clamp(caster.GetControllingSide(), 0, 1);
    const int slot = AddStack(side, kKindRaised, n, corpse.hex, 0, true);
    if (slot >= 0) {
      // The raised stack goes home in the dead stack's army slot.
      stacks[side][slot].armySlot = corpse.armySlot;
      // The slot passes from the corpse to the raised stack, so that two stacks do not both claim
      // it.
      corpse.armySlot = -1;
      if (shown)
        Log(FormatGeneralText(n > 1 ? kTextRaisedMany : kTextRaisedOne, {n, stacks[side][slot].GetNameForCount(n)}));
    }
  }
  Redraw(*this);
  AwaitSample(sound);
}

// --- teleport, removal, clone, summoning ---------------------------------------------------------------

void combatManager::TeleportStack(type_battle_stack& stack, int destination) {
  if (!IsHexOnField(destination)) return;
  // The field is brought up to date before its picture is saved, so the fade starts from the
  // present state.
  Redraw(*this);
  const bool fade = IsScreenShown() && gpWindowManager;
  if (fade) gpWindowManager->SaveRegion(FieldLeft(), 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
  // Auras and bindings are let go while the stack still stands at its old place; the auras are
  // linked again only at the new one.
  stack.UnlinkAuras();
  stack.ReleaseBindings();
  if (stack.effectDuration[EFFECT_BIND] > 0) {
    stack.effectDuration[EFFECT_BIND] = 0;
    // The duration, the count and the list describe the same effects and have to change together.
    stack.effectCount = std::max(0, stack.effectCount - 1);
    auto it = std::find(stack.effectList.begin(), stack.effectList.end(), EFFECT_BIND);
    if (it != stack.effectList.end()) stack.effectList.erase(it);
  }
  // The old hexes are cleared before the new place is tested, since a two-hex body may land partly
  // on its own old hexes.
  ClearStackHexes(stack);
  // The destination goes in by address as well, so that the check can shift the base hex to one
  // where both halves of the body fit.
  if (stack.IsTwoHex()) stack.CanOccupyHex(destination, true, &destination);
  stack.hex = destination;
  SetStackHexes(stack, destination);
  stack.LinkAuras();
  if (fade) {
    DrawBattlefield(false, false, false, 0, true, false);
    gpWindowManager->CrossFadeRegion(FieldLeft(), 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, -1);
  }
}

void combatManager::RemoveObstacleAt(int hex) {
  if (!IsHexOnField(hex)) return;
  const int index = hexes[hex].obstacle;
  if (index < 0 || static_cast<size_t>(index) >= obstacles.size()) return;
  PlayAtHex(*this, gSpellTable[kSpellRemoveObstacle].animation, hex, true);
  // A copy and not a reference: the end animation and base hex are still needed after
  // RemoveObstacle has taken the record away.
  const type_obstacle record = obstacles[static_cast<size_t>(index)];
  // An obstacle without an end animation is blended out: the field is captured with it, drawn
  // again without it, and one picture passes into the other.
  if (record.endAnimation < 0) {
    const bool blend = IsScreenShown() && gpWindowManager;
    const int left = FieldLeft();
    if (blend) gpWindowManager->CaptureScreenRect(left, 0, left + BATTLEFIELD_WIDTH - 1, BATTLEFIELD_HEIGHT - 1);
    RemoveObstacle(index);
    if (blend) {
      DrawBattlefield(false, false, false, 0, true, false);
      gpWindowManager->BlendScreenRect(left, 0, left + BATTLEFIELD_WIDTH - 1, BATTLEFIELD_HEIGHT - 1, -1);
    }
  } else {
    RemoveObstacle(index);
    // Played at the obstacle's base hex, which may differ from the hex that was pointed at.
    PlayAtHex(*this, record.endAnimation, record.baseHex, false);
  }
}

int combatManager::FindCloneHex(const type_battle_stack& original) const {
  const bool right = original.facing == 1;
  // The search starts from both hexes of a wide body. The second start is -1 for a one-hex stack,
  // and the field check below skips it.
  const int starts[2] = {original.hex, original.IsTwoHex() ? (right ? original.hex + 1 : original.hex - 1) : -1};
  // Directions 1 and 4 are the sides the body faces and turns its back to: the nearest hexes there are
  // taken by the body or lie in its way.
  const int front = right ? 1 : 4, back = right ? 4 : 1;
  // The reach grows one hex at a time and every direction is tried before the next length, so
  // nearer places are preferred.
  for (int length = 1; length <= 10; ++length) {
    for (int si = 0; si < 2; ++si) {
      const int start = starts[si];
      if (!IsHexOnField(start)) continue;
      for (int i = 0; i < COMBAT_DIRECTIONS; ++i) {
        // For a stack facing the other way the directions are tried in reverse order.
        const int d = right ? i : COMBAT_DIRECTIONS - 1 - i;
        if (si == 0 && length == 1 && (d == front || d == back)) continue;
        if (si == 1 && d == back && length <= 2) continue;
        int h = start;
        for (int step = 0; step < length; ++step) {
          h = neighbours[h][d];
          if (!IsHexOnField(h)) break;
          const int column = HexColumn(h);
          // The clone stays within columns 1 to 15, and the original's own size decides whether it
          // fits.
          if (column >= 1 && column <= 15 && original.CanOccupyHex(h, false, nullptr)) return h;
        }
      }
    }
  }
  return -1;
}

void combatManager::CloneStack(int hex) {
  if (!IsHexOnField(hex)) return;
  type_battle_stack* original = hexes[hex].GetStack();
  if (!original) return;
  const int side = std::clamp(sideToAct, 0, 1);
  const int at = FindCloneHex(*original);
  // With no hex found AddStack is not called at all, so having no place and having no free slot
  // end in the same dialog.
  const int slot = at >= 0 ? AddStack(side, original->kind, original->count, at, CREATURE_CLONE, false) : -1;
  if (slot < 0) {
    if (shown) ShowNormalDialog(GeneralText(kTextNoCloneRoom), DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  type_battle_stack& clone = stacks[side][slot];
  clone.creature.flags |= CREATURE_SUMMONED;
  const type_hero* hero = heroes[side];
  // The clone lasts as many rounds as the side's power, and the three artifacts add 1, 2 and 3:
  // power 10 with all of them gives 16.
  clone.lifeRounds = sidePower[side] + (hero && hero->IsWearing(kArtifactCloneRound1) ? 1 : 0) +
                     (hero && hero->IsWearing(kArtifactCloneRound2) ? 2 : 0) +
                     (hero && hero->IsWearing(kArtifactCloneRound3) ? 3 : 0);
  // Each of the two stacks keeps the other's slot, so either can be found from its partner.
  original->clone = slot;
  clone.cloneSource = original->slot;
  if (!IsScreenShown()) return;
  // The clone slides out of the original to its hex.
  const int dx = hexes[original->hex].x - hexes[at].x, dy = hexes[original->hex].y - hexes[at].y;
  for (int step = 16; step > 0; --step) {
    // Starts with the full distance back to the original and shrinks in sixteenths: a dx of 160
    // gives 160, 150 and so on down to 10. The offsets are then set to 0.
    clone.drawOffsetX = dx * step / 16;
    clone.drawOffsetY = dy * step / 16;
    DrawBattlefield(true, false, false, 0, true, false);
    WaitFrame(Scaled(50));
  }
  clone.drawOffsetX = 0;
  clone.drawOffsetY = 0;
  Redraw(*this);
}

void combatManager::SummonElemental(int spell, int kind, int power, int skillLevel) {
  const int side = std::clamp(sideToAct, 0, 1);
  if (!IsCreatureKind(kind)) return;
  // A single creature of the kind, used only to ask whether a hex can hold its body. It does not
  // join the battle, and its slot lies past the army slots.
  type_battle_stack probe;
  probe.Setup(kind, 1, heroes[side], side, BATTLE_ARMY_SLOTS, -1);
  int hex = -1;
  gBattleDrawTag = "summoning row";
  // Columns are tried from the caster's own edge inwards: 1 to 15 for side 0, 15 to 1 for side 1.
  for (int i = 0; i < 15 && hex < 0; ++i) {
    const int column = side == 0 ? 1 + i : 15 - i;
    // Each column gets a fresh pool of the rows 0 to 10, so the row is random but a column is
    // tried in full before the next. The number of draws depends on how many places are taken.
    RandomPool rows(0, 10);
    while (rows.Remaining() > 0) {
      const int h = rows.Draw() * COMBAT_COLUMNS + column;
      if (probe.CanOccupyHex(h, false, nullptr)) {
        hex = h;
        break;
      }
    }
  }
  if (hex < 0) {
    // No room anywhere: the spell is spent and nothing comes.
    fprintf(stderr, "No free hex for the elemental of spell %d; none is summoned.\n", spell);
    return;
  }
  // Recorded only once a place is found, so a summoning that fails for lack of room leaves the
  // side's earlier value alone.
  summonedKind[side] = kind;
  // A defender's elemental called into the gate waits for the drawbridge, as a defender walking there.
  if (NeedsGateOpened(probe, hex)) {
    Redraw(*this);
    OpenGate();
  }
  const int count =
      SaturateToInt32(static_cast<int64_t>(power) * gSpellTable[spell].values[std::clamp(skillLevel, 0, 3)]);
  if (shown) {
    const type_creature& creature = gCreatureTable[kind];
    Log(FormatGeneralText(kTextSummoned, {heroes[side] ? heroes[side]->name : "", count,
                                          count == 1 ? creature.singularName.c_str() : creature.pluralName.c_str()}));
  }
  // The flag marks the stack as summoned. The hex was checked with the probe, after which at most
  // the gate has been opened.
  AddStack(side, kind, count, hex, CREATURE_SUMMONED, true);
}

// --- the dispatch -----------------------------------------------------------------------------------------

void combatManager::CastFieldSpell(int spell, int hex, bool abilityCaster, int secondHex, int skillLevel, int power,
                                   type_battle_stack* target) {
  const int side = std::clamp(sideToAct, 0, 1);
  // Null for a creature's ability, so the single-target and raising spells get no hero bonus. The
  // functions not given this pointer look up the hero of the acting side for themselves where they
  // need one.
  const type_hero* hero = abilityCaster ? nullptr : heroes[side];
  // Clamped once here, so the spell functions can index their tables by level.
  const int level = std::clamp(skillLevel, 0, 3);
  switch (spell) {
    case kSpellQuicksand:
    case kSpellLandMine:
      ScatterTraps(spell, level, power, abilityCaster);
      break;
    case kSpellForceField:
      BuildForceField(hex, level, abilityCaster);
      break;
    case kSpellFireWall:
      BuildFireWall(hex, level, power, abilityCaster);
      break;
    case kSpellEarthquake:
      Earthquake(level);
      break;
    case kSpellMagicArrow:
    case kSpellIceBolt:
    case kSpellLightningBolt:
    case kSpellDecay:
      // Spells aimed at a stack do nothing without one.
      if (target) SingleTargetDamage(spell, *target, power, level, hero, side);
      break;
    case kSpellChainLightning:
      if (target) ChainLightning(target->hex, level, power);
      break;
    case kSpellFrostRing:
    case kSpellCombustion:
    case kSpellInferno:
    case kSpellMeteor:
      AreaDamage(hex, spell, level, power);
      break;
    case kSpellDeathRipple:
    case kSpellSacredBreath:
      DamageEveryStack(spell, level, power, abilityCaster);
      break;
    case kSpellFireStorm:
      FireStorm(level, power);
      break;
    case kSpellResurrection:
    case kSpellAnimateDead:
      RaiseCorpse(spell, hex, power, level, hero);
      break;
    case kSpellSacrifice:
      // The second hex holds the victim here, while the target is the stack to be raised. For the
      // teleport below it is the destination.
      Sacrifice(target, secondHex, power, level, abilityCaster);
      break;
    case kSpellTeleport:
      if (target) TeleportStack(*target, secondHex);
      break;
    case kSpellRemoveObstacle:
      RemoveObstacleAt(hex);
      break;
    case kSpellClone:
      // The target's own hex is preferred, and the hex of the cast is used only when no target was
      // passed.
      CloneStack(target ? target->hex : hex);
      break;
    case kSpellSummonFireElemental:
    case kSpellSummonEarthElemental:
    case kSpellSummonWaterElemental:
    case kSpellSummonAirElemental:
      // The side may be barred from calling this kind of elemental, and the spell then has no
      // effect here.
      if (CanSummonElemental(spell, side)) SummonElemental(spell, GetElementalForSpell(spell), power, level);
      break;
    default:
      break;
  }
}
