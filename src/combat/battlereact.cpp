// The end of every attack or spell: the stacks it touched react together, then their results settle;
// the damage line of the status log; and the geometry of the missiles' flights.
//
// The settling (pending effects, deaths, lost war machines, vanished stacks, marks) is a rule and runs
// whether the battle is shown or hidden, in one order (side 0 then side 1, slots in order), so that
// both machines of a network battle and a replay agree. Only the drawing is the screen's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "combat/battleattack.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "game/hero.h"

namespace {

// Row numbers for FormatGeneralText and GeneralText. Each One/Many pair is picked by a count in
// FormatDamageLine: the attackers for the damage sentence, the kills for the loss sentence.
constexpr int kLineDamageOne = 377;
constexpr int kLineDamageMany = 378;
constexpr int kLineKillOne = 379;
constexpr int kLineKillMany = 380;
constexpr int kLineCreature = 43;
constexpr int kLineCreatures = 44;
constexpr int kLineWarMachineDestroyed = 668;
// FlyMissileByFrame and GetMissileLaunch pass this as the count, so the angle tables they use must
// hold twelve entries.
constexpr int kMaxMissileAngles = 12;

// Squares are summed as doubles because int products could overflow. The cap keeps the conversion
// in int range, with room for the rounding terms the step functions add.
int Distance(int dx, int dy) {
  const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  return static_cast<int>(std::min(d, 1.0e9));
}

}  // namespace

// --- reactions ---------------------------------------------------------------------------------

void combatManager::PlayReactions(int animation, bool resetArea) {
  // The hook runs before anything is settled, so it still finds the pending effects, dying flags
  // and hit marks that the loops below clear.
  if (presented && gBattleAnimationHooks.playReactions) gBattleAnimationHooks.playReactions(animation, resetArea);
  for (auto& side : stacks) {
    for (type_battle_stack& s : side) {
      // Taken and cleared before the tests, so an effect pending on a stack that is dead or gone
      // is dropped instead of surfacing after a later attack.
      const int effect = s.pendingReactionEffect;
      s.pendingReactionEffect = -1;
      if (effect < 0 || s.count <= 0 || s.IsGone()) continue;
      if (gSpellEffectHooks.castSpell) gSpellEffectHooks.castSpell(effect, s.hex, true, -1, 0, 3);
    }
  }
  // Cleared right before the deaths, so FadeOutRemovedStacks sees only stacks marked from here on.
  // The end pointer uses a byte size as an element count, which holds only while an element is one
  // byte.
  std::fill(&vanished[0][0], &vanished[0][0] + sizeof vanished, 0);
  someVanished = 0;
  for (auto& side : stacks) {
    for (type_battle_stack& s : side) {
      if (!s.dying || s.IsGone()) continue;
      s.Kill();
      // The side is range-checked before it indexes heroes; a side without a hero has no machine
      // to lose.
      if (s.IsWarMachine() && s.side >= 0 && s.side < BATTLE_SIDES && heroes[s.side])
        heroes[s.side]->LoseWarMachine(s.kind);
    }
  }
  if (someVanished) FadeOutRemovedStacks();
  for (auto& side : stacks) {
    for (type_battle_stack& s : side) {
      s.hitMarker = 0;
      s.wasHit = 0;
      s.strikeMarker = 0;
      s.layerState = 4;
      s.countShown = -1;
    }
  }
}

// Frees the hexes of the stacks marked in vanished, shown or hidden; only the hook at the end
// depends on the battle being presented.
void combatManager::FadeOutRemovedStacks() {
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
      if (!vanished[side][slot]) continue;
      const type_battle_stack& s = stacks[side][slot];
      // Only hexes the stack still holds are freed: another may stand there already.
      for (int hex : {s.hex, s.GetSecondHex()}) {
        // The field test must come first, since it guards the index into hexes.
        if (!IsHexOnField(hex) || hexes[hex].GetStack() != &s) continue;
        hexes[hex].occupantSide = -1;
        hexes[hex].occupantSlot = -1;
        hexes[hex].twoHexPart = HEX_SINGLE_PART;
      }
    }
  }
  if (presented && gBattleAnimationHooks.fadeOutRemovedStacks) gBattleAnimationHooks.fadeOutRemovedStacks();
}

// Builds a damage sentence, then a loss sentence if anything died. Five attackers dealing 30 and
// killing 2 of a creature give row 378, then row 380 with the count and the name for two.
std::string combatManager::FormatDamageLine(const char* attackerText, int attackerCount, int damage,
                                            const type_battle_stack* target, int kills) const {
  std::string text = FormatGeneralText(attackerCount == 1 ? kLineDamageOne : kLineDamageMany,
                                       {attackerText ? attackerText : "", damage});
  if (kills <= 0) return text;
  // A war machine gets its own sentence, whatever the number of kills.
  if (target && target->IsWarMachine()) {
    text += FormatGeneralText(kLineWarMachineDestroyed, {target->GetNameForCount(1)});
  } else if (target) {
    text += kills == 1 ? FormatGeneralText(kLineKillOne, {target->GetNameForCount(1)})
                       : FormatGeneralText(kLineKillMany, {kills, target->GetNameForCount(kills)});
  } else {
    // With no single target to name, the general words of rows 43 and 44 stand in for the
    // creature's name.
    text += kills == 1 ? FormatGeneralText(kLineKillOne, {GeneralText(kLineCreature)})
                       : FormatGeneralText(kLineKillMany, {kills, GeneralText(kLineCreatures)});
  }
  return text;
}

void combatManager::LogDamage(const char* attackerText, int attackerCount, int damage, const type_battle_stack* target,
                              int kills) {
  if (IsBattleHidden() || !presented || !gCombatHooks.addLogText) return;
  const std::string text = FormatDamageLine(attackerText, attackerCount, damage, target, kills);
  if (!text.empty()) gCombatHooks.addLogText(text.c_str());
}

// --- flights -----------------------------------------------------------------------------------

int StraightFlightSteps(int dx, int dy) {
  // Adding half a step rounds to the nearest whole number of 40-unit steps: a distance of 100
  // gives 120 / 40 = 3, and 19 gives 0, which FlyMissileByFrame handles apart.
  return (Distance(dx, dy) + 20) / 40;
}

int SpriteFlightSteps(int dx, int dy) {
  return (Distance(dx, dy) + 15) / 31;
}

int ArcFlightSteps(int dx, int dy) {
  return (Distance(dx, dy) + 10) / 20;
}

// Moves x evenly and lifts y by a parabola that is zero at both ends and peaks at half the
// horizontal distance. From (0,0) to (100,0) with n = 4, step 2 gives (50,-50) and step 4 lands
// exactly on the target.
void ArcFlightPoint(int fromX, int fromY, int toX, int toY, int i, int n, int* x, int* y) {
  if (n <= 0) {
    *x = toX;
    *y = toY;
    return;
  }
  // 64-bit values keep the products with i and n from overflowing int.
  const int64_t dx = static_cast<int64_t>(toX) - fromX, dy = static_cast<int64_t>(toY) - fromY;
  const int64_t adx = dx < 0 ? -dx : dx;
  *x = static_cast<int>(fromX + i * dx / n);
  *y = static_cast<int>(fromY + i * (dy - (n - i) * 2 * adx / n) / n);
}

// Degrees above the horizontal, positive upwards because screen y grows downwards. The horizontal
// distance is taken unsigned, so flights to the left and right share one angle table.
float FlightAngle(int fromX, int fromY, int toX, int toY) {
  if (fromX == toX) return toY <= fromY ? 90.0f : -90.0f;
  const float dx = static_cast<float>(std::abs(toX - fromX));
  return std::atan(-static_cast<float>(toY - fromY) / dx) * 180.0f / 3.14159265f;
}

// Picks the nearest entry of a table sorted from high to low by comparing with the midpoints. For
// 90, 45, 0 an angle of 50 fails 67.5 but passes 22.5, giving frame 1; an exact midpoint goes to
// the later frame.
int ChooseMissileFrame(float angle, const float* angles, int count) {
  count = std::clamp(count, 0, kMaxMissileAngles);
  if (!angles || count <= 1) return 0;
  for (int i = 1; i < count; ++i) {
    if (angle > (angles[i - 1] + angles[i]) * 0.5f) return i - 1;
  }
  return count - 1;
}

void GetMissileLaunch(int kind, int x, int y, bool facingRight, int targetX, int targetY, int* launchX, int* launchY,
                      int* shootGroup, int* missileFrame) {
  const type_creature_anim& anim =
      kind >= 0 && kind < CREATURE_KIND_COUNT ? gCreatureAnimTable[kind] : gCreatureAnimTable[0];
  auto place = [&](int group) {
    const int16_t* o = &anim.missileOrigin[group * 2];
    *launchX = facingRight ? x + o[0] : x - o[0];
    *launchY = y + o[1];
  };
  // The angle needs a starting point before the shooting group is known, so the middle group's
  // origin serves first. The final origin is set below without recomputing the angle.
  place(1);
  const float angle = FlightAngle(*launchX, *launchY, targetX, targetY);
  *missileFrame = ChooseMissileFrame(angle, anim.missileAngles, kMaxMissileAngles);
  // Exactly 25 degrees still counts as level, while exactly -25 already counts as down.
  const int which = angle > 25.0f ? 0 : angle > -25.0f ? 1 : 2;
  *shootGroup = STACK_GROUP_SHOOT_UP + which;
  place(which);
}

void combatManager::FlyMissileByFrame(int fromX, int fromY, int toX, int toY, const float* angles, CSprite* sprite) {
  if (!presented || !gBattleAnimationHooks.drawMissileStep) return;
  const int dx = toX - fromX, dy = toY - fromY;
  const int steps = StraightFlightSteps(dx, dy);
  if (steps <= 0) {
    gBattleAnimationHooks.drawMissileStep(sprite, -1, fromX, fromY, false);
    return;
  }
  int frame;
  // A vertical flight skips the table: last frame down, first frame up. Both distances cannot be
  // zero here, as that gives no steps.
  if (dx == 0) {
    frame = dy > 0 ? kMaxMissileAngles - 1 : 0;
  } else {
    frame = ChooseMissileFrame(FlightAngle(fromX, fromY, toX, toY), angles, kMaxMissileAngles);
  }
  for (int i = 1; i <= steps; ++i)
    gBattleAnimationHooks.drawMissileStep(sprite, frame, fromX + i * dx / steps, fromY + i * dy / steps, dx < 0);
}

void combatManager::FlyMissileBySprites(int fromX, int fromY, int toX, int toY, int angleCount, const float* angles,
                                        CSprite* const* sprites) {
  if (!presented || !gBattleAnimationHooks.drawMissileStep || !sprites || angleCount <= 0) return;
  // Capped before the choice below, so a downward flight's last index stays within the limit
  // ChooseMissileFrame also keeps.
  angleCount = std::min(angleCount, kMaxMissileAngles);
  const int dx = toX - fromX, dy = toY - fromY;
  const int steps = SpriteFlightSteps(dx, dy);
  // Chosen before the zero-step exit, which needs a sprite too. The angle selects the sprite and
  // the step number its frame, unlike FlyMissileByFrame, where the angle selects the frame.
  const int which = dx == 0 ? (dy > 0 ? angleCount - 1 : 0)
                            : ChooseMissileFrame(FlightAngle(fromX, fromY, toX, toY), angles, angleCount);
  if (steps <= 0) {
    gBattleAnimationHooks.drawMissileStep(sprites[which], -1, fromX, fromY, false);
    return;
  }
  for (int i = 1; i <= steps; ++i)
    gBattleAnimationHooks.drawMissileStep(sprites[which], i - 1, fromX + i * dx / steps, fromY + i * dy / steps, dx < 0);
}

void combatManager::FlyArcMissile(int fromX, int fromY, int toX, int toY, CSprite* sprite) {
  if (!presented || !gBattleAnimationHooks.drawMissileStep) return;
  const int steps = ArcFlightSteps(toX - fromX, toY - fromY);
  if (steps <= 0) {
    gBattleAnimationHooks.drawMissileStep(sprite, -1, fromX, fromY, false);
    return;
  }
  // Starts at 1 because step 0 is the launch point; the last step draws the missile on the target.
  for (int i = 1; i <= steps; ++i) {
    int x = 0, y = 0;
    ArcFlightPoint(fromX, fromY, toX, toY, i, steps, &x, &y);
    gBattleAnimationHooks.drawMissileStep(sprite, i - 1, x, y, toX < fromX);
  }
}
