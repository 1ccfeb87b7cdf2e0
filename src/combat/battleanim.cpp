// The combat screen's side of the attack animations: turns, pauses between blows, shots and their
// missiles, a spell animation at a hex, the reactions of the stacks an attack touched, the catapult's
// shot and the fade of stacks that leave no corpse. The rules call these through their animation hooks
// only when the battle is presented, and never read anything drawn here: a hidden battle stays instant
// and gives the same result.
//
// Every frame is a partial battlefield frame over the stacks that move, paced by the shared animation
// deadline on the replaceable tick source.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "combat/battleattack.h"
#include "combat/battlebeam.h"
#include "combat/battledraw.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "game/creature.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/animdeadline.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr int kReactionFrameMs = 100;
constexpr int kMissileStepMs = 33;
constexpr int kFadeMs = 150;
constexpr int kAddedStackFadeStepMs = 75;
constexpr int kExplosionFrameMs = 100;
constexpr int kExplosionDamageFrame = 5;
// A settling loop ends at the latest after this many frames, whatever the sprites say.
constexpr int kMaxSettleFrames = 64;
// Half the width a stack's frame may lean out of its measured rectangle between two poses.
constexpr int kPoseMargin = 17;

combatManager* Shown() {
  combatManager* m = gpCombatManager;
  return m && m->IsScreenShown() ? m : nullptr;
}

int FieldOffset() {
  return (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
}

int Frames(const type_battle_stack& stack, int group) {
  return stack.sprite && group >= 0 ? std::max(0, stack.sprite->GetFrameCount(group)) : 0;
}

bool Placed(const type_battle_stack& stack) {
  return stack.kind >= 0 && IsHexOnField(stack.hex);
}

bool IsEmpty(const BattleRect& r) {
  return r.Width() <= 0 || r.Height() <= 0;
}

// The union of two rectangles, either of which may be empty.
void Join(BattleRect& into, const BattleRect& other) {
  if (IsEmpty(other)) return;
  if (IsEmpty(into)) {
    into = other;
    return;
  }
  into.Extend(other);
}

// The rectangle a sprite frame covers when drawn at (left, top); measured by the field's own clipping.
BattleRect SpriteArea(combatManager& m, CSprite* sprite, int group, int frame, int left, int top, bool mirror) {
  const BattleRect kept = RedrawAreaOf(m);
  SetRedrawArea(m, BattleRect::EmptyFor(vorlix_getEnlargedWidth()));
  m.measureOnly = m.collectArea = 1;
  m.DrawClippedSprite(sprite, group, frame, left, top, mirror, 0);
  m.measureOnly = m.collectArea = 0;
  const BattleRect area = RedrawAreaOf(m);
  SetRedrawArea(m, kept);
  return area;
}

// The rectangle the marked stacks cover in their present poses, widened for the next pose.
BattleRect MarkedStacksArea(combatManager& m) {
  m.ComputeRedrawArea();
  BattleRect area = RedrawAreaOf(m);
  if (area.Width() <= 0) return area;
  area.left -= kPoseMargin;
  area.right += kPoseMargin;
  area.ClampToBattlefield();
  return area;
}

// Restores and redraws the battlefield inside the area (the whole field when it is empty), then the
// extra sprite frame over it, waits for the frame's time and presents the area.
void DrawFrame(combatManager& m, BattleRect area, uint32_t frameMs, CSprite* extra = nullptr, int extraFrame = -1,
               int extraLeft = 0, int extraTop = 0, bool extraMirror = false) {
  const bool whole = IsEmpty(area);
  if (whole) {
    m.DrawBattlefield(false, false, false, 0, true, false);
  } else {
    area.ClampToBattlefield();
    SetRedrawArea(m, area);
    m.DrawBattlefield(false, false, true, 0, true, false);
  }
  if (extra && extraFrame >= 0) m.DrawClippedSprite(extra, 0, extraFrame, extraLeft, extraTop, extraMirror, 0);
  WaitForAnimationDeadline(ScaledFrameTime(frameMs, gPrefs.battleSpeed));
  if (!gpWindowManager) return;
  if (whole) {
    gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), BATTLE_SCREEN_HEIGHT);
  } else {
    gpWindowManager->UpdateScreenRegion(FieldOffset() + area.left, area.top, area.Width(), area.Height());
  }
}

// Where a stack is aimed at: its body's centre, raised by half its height.
void AimPoint(const combatManager& m, const type_battle_stack& target, int& x, int& y) {
  x = target.GetCentreX();
  y = IsHexOnField(target.hex) ? m.hexes[target.hex].y - target.bodyHeight / 2 : 0;
}

// The shooting group's frames before the projectile leaves, each attack time / n long.
void PlayShootingGroup(type_battle_stack& stack, int group) {
  int n = stack.anim.missileFrameCount;
  if (n < 1) n = Frames(stack, group);
  if (n < 1) return;
  stack.PlaySound(STACK_SOUND_SHOT);
  stack.RedrawAlone();
  stack.PlayAnimationGroup(group, n, static_cast<uint32_t>(std::max(0, stack.anim.attackTime) / n));
}

// --- the missile ---------------------------------------------------------------------------------

// The rectangle the missile last covered, restored by the next step and at the flight's end.
BattleRect gMissileArea;

void EndMissileFlight(combatManager& m) {
  if (gMissileArea.Width() <= 0) return;
  DrawFrame(m, gMissileArea, 0);
  gMissileArea = BattleRect{};
}

void DrawMissileStep(CSprite* sprite, int frame, int x, int y, bool mirrored) {
  combatManager* m = Shown();
  if (!m) return;
  if (frame < 0) {
    // A flight of no steps: the field as it stands, no missile.
    DrawFrame(*m, BattleRect{}, 0);
    gMissileArea = BattleRect{};
    return;
  }
  const int frames = sprite ? sprite->GetFrameCount(0) : 0;
  if (frames <= 0) return;
  const int left = x - sprite->Width / 2, top = y - sprite->Height / 2;
  const int shown = frame % frames;
  const BattleRect now = SpriteArea(*m, sprite, 0, shown, left, top, mirrored);
  BattleRect area = now;
  Join(area, gMissileArea);
  if (area.Width() > 0) DrawFrame(*m, area, kMissileStepMs, sprite, shown, left, top, mirrored);
  gMissileArea = now;
}

void FlyMissile(type_battle_stack& shooter, type_battle_stack& target) {
  combatManager* m = Shown();
  if (!m || !IsHexOnField(shooter.hex) || !IsHexOnField(target.hex)) return;
  int aimX = 0, aimY = 0;
  AimPoint(*m, target, aimX, aimY);
  const type_combat_hex& from = m->hexes[shooter.hex];
  int launchX = 0, launchY = 0, group = STACK_GROUP_SHOOT_STRAIGHT, missileFrame = 0;
  GetMissileLaunch(shooter.kind, from.x, from.y - shooter.bodyHeight / 2, shooter.facing == 1, aimX, aimY, &launchX,
                   &launchY, &group, &missileFrame);
  PlayShootingGroup(shooter, group);
  if (shooter.creature.flags & CREATURE_BEAM_SHOT) {
    PlayBeamShotAt(shooter, target);
    return;
  }
  if (!shooter.missileSprite) return;
  m->FlyMissileByFrame(launchX, launchY, aimX, aimY, shooter.anim.missileAngles, shooter.missileSprite);
  EndMissileFlight(*m);
}

// --- a spell animation at a hex ------------------------------------------------------------------

void PlaySpellAnimationAt(int animation, int hex, int frameMs) {
  combatManager* m = Shown();
  if (!m || !IsHexOnField(hex)) return;
  CSprite* sprite = m->spellAnimationIndex == animation && m->spellAnimation ? m->spellAnimation
                                                                           : m->LoadSpellAnimation(animation);
  if (!sprite) return;
  const int frames = sprite->GetFrameCount(0);
  const type_combat_hex& cell = m->hexes[hex];
  const int left = cell.x - sprite->Width / 2, top = cell.y - sprite->Height / 2 - 21;
  BattleRect area;
  for (int f = 0; f < frames; ++f) Join(area, SpriteArea(*m, sprite, 0, f, left, top, false));
  if (area.Width() <= 0) return;
  for (int f = 0; f < frames; ++f) DrawFrame(*m, area, static_cast<uint32_t>(std::max(0, frameMs)), sprite, f, left, top);
  DrawFrame(*m, area, 0);
}

// --- the reactions of one attack -----------------------------------------------------------------

// The sound a reaction starts with.
int ReactionSound(const type_battle_stack& stack, int group) {
  if (stack.strikeMarker) return STACK_SOUND_ATTACK;
  if (group == STACK_GROUP_DEATH) return STACK_SOUND_KILL;
  if (group == STACK_GROUP_DEFEND) return STACK_SOUND_DEFEND;
  return STACK_SOUND_WINCE;
}

// The area of every stack that takes part, in its present pose.
BattleRect TakingPartArea(combatManager& m) {
  m.ResetRedrawArea();
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
      const type_battle_stack& s = m.stacks[side][slot];
      if (!Placed(s) || s.IsGone()) continue;
      if (s.wasHit || s.strikeMarker || s.shootingMark) m.redrawMarks[side][slot] = 1;
    }
  }
  return MarkedStacksArea(m);
}

void PlayReactions(int animation, bool resetArea) {
  combatManager* m = Shown();
  if (!m) return;
  EndMissileFlight(*m);
  // Who reacts with what.
  bool someoneStrikes = false, someoneHit = false;
  int longestStrike = 0, longestReaction = 0;
  for (auto& side : m->stacks) {
    for (type_battle_stack& s : side) {
      s.reactionFinished = 0;
      if (!Placed(s)) continue;
      s.shootingMark = s.group >= STACK_GROUP_SHOOT_UP && s.group <= STACK_GROUP_SHOOT_DOWN ? 1 : 0;
      const int group = ReactionGroupOf(s);
      s.reactionGroup = static_cast<int8_t>(group);
      someoneHit |= s.hitMarker != 0;
      if (group < 0) continue;
      const int frames = Frames(s, group);
      s.reactionFrameCount = static_cast<uint8_t>(std::clamp(frames - (s.group == group ? 1 : 0), 0, 255));
      s.layerState = std::max(s.layerState, 5);
      if (s.strikeMarker) {
        someoneStrikes = true;
        longestStrike = std::max(longestStrike, frames);
      } else {
        longestReaction = std::max(longestReaction, frames);
      }
    }
  }
  CSprite* spell = nullptr;
  if (animation != -1 && someoneHit) {
    spell = m->spellAnimationIndex == animation && m->spellAnimation ? m->spellAnimation
                                                                     : m->LoadSpellAnimation(animation);
  }
  const int spellFrames = spell ? std::max(0, spell->GetFrameCount(0)) : 0;
  const int length = ReactionLength(spellFrames, longestReaction, longestStrike);
  if (resetArea) m->ResetRedrawArea();
  BattleRect area = TakingPartArea(*m);
  // The spell animation is drawn over each stack its spell hit.
  auto spellOver = [&](const type_battle_stack& s, int& left, int& top) {
    const type_combat_hex& cell = m->hexes[s.hex];
    left = cell.x - spell->Width / 2;
    top = cell.y - s.bodyHeight / 2 - spell->Height / 2;
  };
  for (int f = 0; f < length; ++f) {
    for (auto& side : m->stacks) {
      for (type_battle_stack& s : side) {
        if (!Placed(s)) continue;
        if (s.shootingMark && s.group != STACK_GROUP_STANDING) {
          if (++s.frame >= Frames(s, s.group)) {
            s.group = STACK_GROUP_STANDING;
            s.frame = 0;
          }
        }
        const int group = s.reactionGroup;
        if (group < 0 || s.reactionFinished) continue;
        const int framesLeft = length - f - 1;
        const bool atLastWince = s.group == STACK_GROUP_WINCE && s.frame >= Frames(s, STACK_GROUP_WINCE) - 1;
        bool takesPart = s.strikeMarker || framesLeft <= s.reactionFrameCount;
        if (!takesPart) takesPart = someoneStrikes ? f >= longestStrike - 1 : !atLastWince;
        if (!takesPart) continue;
        if (s.group != group) {
          s.PlaySound(ReactionSound(s, group));
          s.group = group;
          s.frame = 0;
        } else if (++s.frame >= Frames(s, group)) {
          if (group == STACK_GROUP_DEATH) {
            s.frame = std::max(0, Frames(s, group) - 1);
          } else if (group != STACK_GROUP_STANDING) {
            s.group = STACK_GROUP_STANDING;
            s.frame = 0;
          }
          s.reactionFinished = 1;
        }
      }
    }
    Join(area, TakingPartArea(*m));
    DrawFrame(*m, area, kReactionFrameMs);
    if (spell && f < spellFrames) {
      for (auto& side : m->stacks) {
        for (type_battle_stack& s : side) {
          if (!Placed(s) || !s.hitMarker) continue;
          int left = 0, top = 0;
          spellOver(s, left, top);
          const BattleRect over = SpriteArea(*m, spell, 0, f, left, top, false);
          m->DrawClippedSprite(spell, 0, f, left, top, false, 0);
          if (gpWindowManager && over.Width() > 0)
            gpWindowManager->UpdateScreenRegion(FieldOffset() + over.left, over.top, over.Width(), over.Height());
          Join(area, over);
        }
      }
    }
  }
  // The poses still playing run to their end; the fallen keep their last frame.
  for (int pass = 0; pass < kMaxSettleFrames; ++pass) {
    bool changed = false;
    for (auto& side : m->stacks) {
      for (type_battle_stack& s : side) {
        if (!Placed(s) || s.group == STACK_GROUP_STANDING) continue;
        const int frames = Frames(s, s.group);
        if (s.group == STACK_GROUP_DEATH && s.frame >= frames - 1) continue;
        if (++s.frame >= frames) {
          if (s.group == STACK_GROUP_DEATH) {
            s.frame = std::max(0, frames - 1);
          } else {
            s.group = STACK_GROUP_STANDING;
            s.frame = 0;
          }
        }
        changed = true;
      }
    }
    if (!changed) break;
    DrawFrame(*m, area, kReactionFrameMs);
  }
  if (resetArea) m->ResetRedrawArea();
}

// --- the rest --------------------------------------------------------------------------------------

void TurnAround(type_battle_stack& stack) {
  // The turning groups played with the turn itself; the stack stands with its count box again.
  if (combatManager* m = Shown()) {
    stack.redrawnAlone = 0;
    m->DrawBattlefield(true, false, false, 0, true, false);
  }
}

void Pause(int milliseconds) {
  if (!Shown() || milliseconds <= 0) return;
  ResetAnimationDeadline();
  WaitForAnimationDeadline(static_cast<uint32_t>(milliseconds));
  WaitForAnimationDeadline(0);
}

void FadeOutRemovedStacks() {
  combatManager* m = Shown();
  if (!m) return;
  const int left = FieldOffset();
  if (gpWindowManager) gpWindowManager->SaveRegion(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
  m->DrawBattlefield(false, false, false, 0, true, false);
  if (!gpWindowManager) return;
  const int stepMs = static_cast<int>(ScaledFrameTime(kFadeMs, gPrefs.battleSpeed)) / 8;
  if (gbScreenTransitions) {
    gpWindowManager->CrossFadeRegion(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, std::max(1, stepMs));
  } else {
    gpWindowManager->UpdateScreenRegion(left, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT);
  }
}

void FadeInAddedStack(type_battle_stack& stack) {
  combatManager* m = Shown();
  if (!m || !Placed(stack)) return;
  // Its rectangle, measured as drawn; a stack of slot 20 has no redraw mark and is measured alone.
  m->ResetRedrawArea();
  BattleRect area;
  if (stack.slot >= 0 && stack.slot < BATTLE_ARMY_SLOTS) {
    m->redrawMarks[stack.side][stack.slot] = 1;
    m->ComputeRedrawArea();
    area = RedrawAreaOf(*m);
  }
  m->ResetRedrawArea();
  const int left = FieldOffset();
  if (IsEmpty(area)) {
    m->DrawBattlefield(true, false, false, 0, true, false);
    return;
  }
  // The picture without the stack is still on the screen: kept, the stack drawn, then blended in.
  if (gpWindowManager) gpWindowManager->SaveRegion(left + area.left, area.top, area.Width(), area.Height());
  SetRedrawArea(*m, area);
  m->DrawBattlefield(false, false, true, 0, true, false);
  m->ResetRedrawArea();
  if (!gpWindowManager) return;
  if (gbScreenTransitions) {
    gpWindowManager->CrossFadeRegion(left + area.left, area.top, area.Width(), area.Height(), kAddedStackFadeStepMs);
  } else {
    gpWindowManager->UpdateScreenRegion(left + area.left, area.top, area.Width(), area.Height());
  }
}

void CatapultShot(type_battle_stack& stack, int target, int damage, const std::function<void()>& atFrameFive) {
  combatManager* m = Shown();
  if (!m || target < 0 || target >= WALL_TARGETS || !IsHexOnField(stack.hex)) return;
  const type_wall_section& wall = gWallSections[target];
  const type_combat_hex& from = m->hexes[stack.hex];
  int launchX = 0, launchY = 0, group = STACK_GROUP_SHOOT_STRAIGHT, missileFrame = 0;
  GetMissileLaunch(stack.kind, from.x, from.y, stack.facing == 1, wall.screenX, wall.screenY, &launchX, &launchY,
                   &group, &missileFrame);
  int channel = -1;
  sample* hit = ResourceManager::GetSample(damage > 0 ? "WallHit.82m" : "WallMiss.82m");
  PlayShootingGroup(stack, group);
  stack.group = STACK_GROUP_STANDING;
  stack.frame = 0;
  m->FlyArcMissile(launchX, launchY, wall.screenX, wall.screenY, stack.missileSprite);
  EndMissileFlight(*m);
  if (hit) channel = PlaySample(hit, 0);
  CSprite* explosion = ResourceManager::HasSprite(damage > 0 ? "SGEXPL.DEF" : "CSGRCK.DEF")
                           ? ResourceManager::GetSprite(damage > 0 ? "SGEXPL.DEF" : "CSGRCK.DEF")
                           : nullptr;
  if (explosion) {
    const int w = explosion->Width, h = explosion->Height;
    const int left = wall.screenX - w / 2, top = wall.screenY - h / 2;
    BattleRect area{left, top, left + w - 1, top + h - 1};
    area.ClampToBattlefield();
    const int frames = explosion->GetFrameCount(0);
    for (int i = 0; i < frames; ++i) {
      if (i == kExplosionDamageFrame && damage > 0 && atFrameFive) atFrameFive();
      DrawFrame(*m, area, kExplosionFrameMs, explosion, i, left, top);
    }
    ResourceManager::ReleaseSprite(explosion);
  }
  m->DrawBattlefield(true, false, false, 0, true, false);
  static_cast<void>(channel);
  if (hit) ResourceManager::Release(hit);
}

// --- an arrow tower's shot --------------------------------------------------------------------------

// The shot's sound, waited for when the shooter has finished.
struct TowerShotSound {
  sample* sound = nullptr;
  int channel = -1;
};
TowerShotSound gTowerShotSound;

// The rectangle the tower's shooter covers in its present pose.
BattleRect TowerShooterArea(combatManager& m, int tower) {
  m.ResetRedrawArea();
  m.otherChanged[4 + tower] = 1;
  m.ComputeRedrawArea();
  const BattleRect area = RedrawAreaOf(m);
  m.ResetRedrawArea();
  return area;
}

// One pose of the shooter: the field restored and redrawn over its old and new rectangles.
void ShowTowerPose(combatManager& m, int tower, BattleRect& previous, uint32_t frameMs) {
  const BattleRect now = TowerShooterArea(m, tower);
  BattleRect area = now;
  Join(area, previous);
  if (!IsEmpty(area)) DrawFrame(m, area, frameMs);
  previous = now;
}

uint32_t TowerFrameMs(const combatManager::SiegeTower& t, int frames) {
  return static_cast<uint32_t>(std::max(0, gCreatureAnimTable[t.kind].attackTime) / std::max(1, frames));
}

void TowerShoots(int tower, type_battle_stack& target) {
  combatManager* m = Shown();
  if (!m || tower < 0 || tower > 2 || !Placed(target)) return;
  combatManager::SiegeTower& t = m->towers[tower];
  if (t.kind < 0 || t.kind >= CREATURE_KIND_COUNT) return;
  // The shooter stands at the tower's point as a stack at its hex's point.
  int bodyHeight = 0;
  if (t.sprite) {
    if (const CSpriteFrame* standing = t.sprite->GetFrame(STACK_GROUP_STANDING, 0)) bodyHeight = 267 - standing->CroppedY;
  }
  int aimX = 0, aimY = 0;
  AimPoint(*m, target, aimX, aimY);
  int launchX = 0, launchY = 0, group = STACK_GROUP_SHOOT_STRAIGHT, missileFrame = 0;
  GetMissileLaunch(t.kind, t.x, t.y - bodyHeight / 2, t.facing == 1, aimX, aimY, &launchX, &launchY, &group,
                   &missileFrame);
  char name[32];
  snprintf(name, sizeof name, "%sshot.82m", gCreatureTable[t.kind].soundPrefix ? gCreatureTable[t.kind].soundPrefix : "");
  gTowerShotSound.sound = PlaySampleNamed(name, &gTowerShotSound.channel);
  // The shooting frames up to the missile's release.
  const int groupFrames = t.sprite ? std::max(0, t.sprite->GetFrameCount(group)) : 0;
  if (groupFrames > 0) {
    int n = gCreatureAnimTable[t.kind].missileFrameCount;
    if (n < 1 || n > groupFrames) n = groupFrames;
    const uint32_t frameMs = TowerFrameMs(t, n);
    BattleRect previous = TowerShooterArea(*m, tower);
    t.group = group;
    for (t.frame = 0; t.frame < n; ++t.frame) ShowTowerPose(*m, tower, previous, frameMs);
    t.frame = n - 1;
  }
  if (t.missile) {
    m->FlyMissileByFrame(launchX, launchY, aimX, aimY, gCreatureAnimTable[t.kind].missileAngles, t.missile);
    EndMissileFlight(*m);
  }
}

void TowerShotEnds(int tower) {
  combatManager* m = Shown();
  if (m && tower >= 0 && tower <= 2) {
    combatManager::SiegeTower& t = m->towers[tower];
    const int frames = t.sprite && t.group >= 0 ? std::max(0, t.sprite->GetFrameCount(t.group)) : 0;
    if (t.group != STACK_GROUP_STANDING && frames > 0) {
      const uint32_t frameMs = TowerFrameMs(t, frames);
      BattleRect previous = TowerShooterArea(*m, tower);
      while (++t.frame < frames) ShowTowerPose(*m, tower, previous, frameMs);
      t.group = STACK_GROUP_STANDING;
      t.frame = 0;
      ShowTowerPose(*m, tower, previous, 0);
    }
  }
  if (combatManager* each = gpCombatManager; each && tower >= 0 && tower <= 2) {
    // Hidden or shown, the shooter stands again.
    each->towers[tower].group = STACK_GROUP_STANDING;
    each->towers[tower].frame = 0;
  }
  if (gTowerShotSound.sound) WaitForSample(-1, gTowerShotSound.sound, gTowerShotSound.channel);
  gTowerShotSound = TowerShotSound{};
}

}  // namespace

void InstallBattleAnimationHooks() {
  gBattleAnimationHooks.turnAround = TurnAround;
  gBattleAnimationHooks.flyMissile = FlyMissile;
  gBattleAnimationHooks.playSpellAnimationAt = PlaySpellAnimationAt;
  gBattleAnimationHooks.playReactions = PlayReactions;
  gBattleAnimationHooks.pause = Pause;
  gBattleAnimationHooks.catapultShot = CatapultShot;
  gBattleAnimationHooks.fadeOutRemovedStacks = FadeOutRemovedStacks;
  gBattleAnimationHooks.fadeInAddedStack = FadeInAddedStack;
  gBattleAnimationHooks.drawMissileStep = DrawMissileStep;
  gBattleAnimationHooks.towerShoots = TowerShoots;
  gBattleAnimationHooks.towerShotEnds = TowerShotEnds;
}
