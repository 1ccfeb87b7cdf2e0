// The living battlefield between actions: banners wave, heroes fidget and play the gestures the battle
// asked of them, standing stacks fall into their short idle animation now and then, animated obstacles
// move on, the backdrop's water cycles (battlecycle.cpp). And the two players of spell-effect
// animations, over a stack and at a hex.
//
// The screen never steers the rules: every draw here takes the cosmetic stream (in network battles as
// well, so neither machine's rule stream moves), the idle tick runs only on a shown battle, and a hidden
// battle plays no effect and waits for nothing.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battledraw.h"
#include "combat/battleheroes.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr uint32_t kIdleTickMs = 100;
constexpr uint32_t kGestureAfterMs = 4500;
constexpr uint32_t kEffectFrameMs = 100;
constexpr int kLastAnimation = SPELL_ANIM_COUNT - 1;
// In an animation's mode this bit asks for blended drawing, while the low four bits select the
// placement.
constexpr uint32_t kBlendedBit = 0x100;
constexpr const char* kDisruptorMissile = "c07spA0.def";

enum : int { kGroupStanding = 2, kGroupIdle = 1, kGroupWince = 3, kGroupDeath = 5 };
enum : int { kHeroStanding = 0, kHeroGesture = 1, kHeroRequestA = 2, kHeroRequestB = 3, kHeroCasting = 4 };

// Whether tick a lies after tick b; the counter wraps after 49 days.
bool After(uint32_t a, uint32_t b) {
  // The unsigned difference read as signed survives the wrap: a = 5 and b = 0xFFFFFFFB differ by
  // 10, so a is later. Equal ticks give false, and the two must lie less than half the counter's
  // range apart.
  return static_cast<int32_t>(a - b) > 0;
}

bool NamedAnimation(int index) {
  // The range is tested before the table is read, so callers may pass -1 or another index outside
  // it.
  return index >= 0 && index <= kLastAnimation && gSpellAnimTable[index].sprite != nullptr;
}

bool Frozen(const type_battle_stack& stack) {
  return stack.HasEffect(EFFECT_NO_ACTION_A) || stack.HasEffect(EFFECT_NO_ACTION_B) ||
         stack.HasEffect(EFFECT_NO_ACTION_C);
}

}  // namespace

// Kinds 0 and 4 put the sprite's bottom edge 52 pixels below the cell's top, kind 0 centred and
// kind 4 from the cell's left; kind 1 is centred on a point 37 pixels above the hex's centre. For
// kind 0 with w = 80, h = 100, centreX = 200 and cellY = 300, the result is x = 160, y = 252.
void EffectPlacementAtHex(int kind, bool keep, int w, int h, int centreX, int centreY, int cellX, int cellY,
                          int& x, int& y) {
  switch (kind) {
    case 0:
      x = centreX - w / 2;
      y = cellY - h + 52;
      break;
    case 1:
      x = centreX - w / 2;
      y = centreY - h / 2 - 37;
      break;
    case 4:
      x = cellX;
      y = cellY - h + 52;
      break;
    default:
      // Over the whole field.
      x = y = keep ? 1 : 0;
      break;
  }
}

// Kind 2 sits on top of the body, kind 3 touches its front edge at half height, kinds 1 and 15 are
// centred on it, and the rest stand on hexY. For kind 2 with w = 60, h = 40, centreX = 300, hexY =
// 400 and bodyHeight = 90, both x and y come to 270.
void EffectPlacementOverStack(int kind, int w, int h, int centreX, int hexY, int bodyHeight, int frontX,
                              bool facingRight, int& x, int& y) {
  switch (kind) {
    case 2:
      x = centreX - w / 2;
      y = hexY - bodyHeight - h;
      break;
    case 3:
      x = facingRight ? frontX : frontX - w;
      y = hexY - bodyHeight / 2 - h / 2;
      break;
    case 1:
    case 15:
      x = centreX - w / 2;
      y = hexY - bodyHeight / 2 - h / 2;
      break;
    default:
      x = centreX - w / 2;
      y = hexY - h;
      break;
  }
}

void combatManager::TickBattlefieldAnimation() {
  // The effect players below hold animationRunning while they draw, so a tick that arrives in the
  // middle of one is dropped.
  if (!shown || !presented || animationRunning || battleOver) return;
  // The clock holds the time the next tick is due, so a tick runs as soon as that moment is
  // reached.
  if (After(idleAnimationClock, vorlix_getTicks())) return;
  AnimateIdle();
}

// The tick works in two stages. It first decides the new poses and marks what changes, leaving
// stacks and heroes as they are; ComputeRedrawArea then measures the old frames, and only
// afterwards are the new poses stored and drawn. Storing a pose earlier would leave the old frame
// out of the measured area.
void combatManager::AnimateIdle() {
  animationRunning = 1;
  // Without the screen (a test of the rules) the tick keeps its marks but measures and draws nothing.
  const bool onScreen = IsScreenShown();
  if (onScreen) {
    // A stack marked since the last tick (a highlight the pointer put on or took off) is redrawn by this
    // one: its mark outlives the reset. The tick's own marks go when its frame is drawn.
    uint8_t pending[BATTLE_SIDES][BATTLE_ARMY_SLOTS];
    // The marks are one byte each, so sizeof serves as the element count; a wider type would make
    // these copies overrun.
    std::copy(&redrawMarks[0][0], &redrawMarks[0][0] + sizeof redrawMarks, &pending[0][0]);
    ResetRedrawArea();
    std::copy(&pending[0][0], &pending[0][0] + sizeof pending, &redrawMarks[0][0]);
  } else {
    std::fill(&redrawMarks[0][0], &redrawMarks[0][0] + sizeof redrawMarks, 0);
    std::fill(otherChanged, otherChanged + sizeof otherChanged, 0);
  }
  // One reading of the clock serves the whole tick, so all the comparisons and new start times
  // below agree.
  const uint32_t now = vorlix_getTicks();
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    CSprite* banner = flagSprites[side];
    if (!banner || !heroes[side]) continue;
    const int frames = banner->GetFrameCount(0);
    // With 5 frames, frame 4 goes back to 0; the test for frames avoids a division by zero.
    bannerFrame[side] = frames > 0 ? (bannerFrame[side] + 1) % frames : 0;
    // Entries 0 and 1 of otherChanged belong to the hero figures, 2 and 3 to the banners.
    otherChanged[2 + side] = 1;
  }
  bool marked[BATTLE_SIDES][BATTLE_ARMY_SLOTS] = {};
  bool anyMarked = false;
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    const int count = std::min(stackCount[side], static_cast<int32_t>(BATTLE_ARMY_SLOTS));
    for (int slot = 0; slot < count; ++slot) {
      type_battle_stack& stack = stacks[side][slot];
      if (stack.kind < 0 || stack.IsGone() || Frozen(stack)) continue;
      // A stack already in its idle group goes on whatever its clock says; only a standing one has
      // to wait for its time.
      bool fidget = stack.group == kGroupIdle;
      if (!fidget && stack.group == kGroupStanding && stack.sprite &&
          stack.sprite->GetFrameCount(kGroupIdle) > 0) {
        // The clock may lie ahead of now, since the end of a fidget can set it so. With a clock
        // 500 ms ahead, the unsigned elapsed time is huge and passes the first test; After then
        // turns it down. A negative idleTime keeps a standing stack from starting at all.
        const uint32_t elapsed = now - stack.animationClock;
        fidget = stack.anim.idleTime >= 0 && elapsed > static_cast<uint32_t>(stack.anim.idleTime) &&
                 After(now, stack.animationClock);
      }
      if (fidget) {
        marked[side][slot] = true;
        anyMarked = true;
      }
    }
  }
  // Each fidgeting stack's next pose, with the stream's draws in the stacks' order. Only a stack whose
  // pose changes is redrawn: a draw of 7 or less, or an idle value of 0, keeps the frame shown.
  struct Pose {
    int32_t group;
    int32_t frame;
    uint32_t clock;
  };
  Pose next[BATTLE_SIDES][BATTLE_ARMY_SLOTS] = {};
  if (anyMarked) {
    for (int side = 0; side < BATTLE_SIDES; ++side) {
      for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
        if (!marked[side][slot]) continue;
        const type_battle_stack& stack = stacks[side][slot];
        Pose& pose = next[side][slot];
        // The pose starts as a copy of the present one, so a stack that holds its frame is written
        // back unchanged.
        pose = {stack.group, stack.frame, stack.animationClock};
        if (stack.group == kGroupStanding) {
          pose.group = kGroupIdle;
          pose.frame = 0;
        } else if (const int v = stack.anim.idleTime; v != 0) {
          // The draw is made before its outcome is known, so each idling stack with a nonzero
          // idleTime takes one from the stream even when it holds its frame.
          const int r = gCosmeticRandom.Next() % 101;
          const int frames = stack.sprite ? stack.sprite->GetFrameCount(kGroupIdle) : 0;
          // The frame advances inside the condition, and only when the draw is above 7; running
          // past the last frame ends the fidget.
          if (r > 7 && ++pose.frame >= frames) {
            pose.group = kGroupStanding;
            pose.frame = 0;
            pose.clock = now;
            if (v > 0) {
              const int m = gCosmeticRandom.Next() % (v + 1);
              // Tick arithmetic stays unsigned: a clock put back before the counter's wrap still counts on.
              pose.clock = now + static_cast<uint32_t>(static_cast<int64_t>(std::floor(m * 0.5 - v * 0.25)));
            }
          }
        }
        if (pose.group != stack.group || pose.frame != stack.frame) redrawMarks[side][slot] = 1;
      }
    }
  }
  int newGroup[BATTLE_SIDES] = {-1, -1};
  bool heroChanged[BATTLE_SIDES] = {};
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    CSprite* hero = heroSprites[side];
    if (!hero) continue;
    if (heroGroup[side] != kHeroStanding) {
      heroChanged[side] = true;
      continue;
    }
    // Each side owns four bytes, two requests and two played flags; side 1's begin at index 4.
    uint8_t* bytes = &heroAnimation[side * 4];
    const bool humanActs = sideToAct >= 0 && sideToAct < BATTLE_SIDES && IsHumanPlayer(owners[sideToAct]);
    // Taking up one request clears both, so a B waiting beside an A is dropped with it. When no
    // human is acting the request is lost without setting the played flag. Otherwise the flag is
    // set even if the sprite has no frames for the group, and the same gesture is not tried again
    // while it stands.
    auto request = [&](int played, int group) {
      bytes[HERO_ANIM_REQUEST_A] = bytes[HERO_ANIM_REQUEST_B] = 0;
      if (!humanActs) return;
      bytes[played] = 1;
      if (hero->GetFrameCount(group) > 0) {
        newGroup[side] = group;
        heroChanged[side] = true;
      }
    };
    if (bytes[HERO_ANIM_REQUEST_A] && !bytes[HERO_ANIM_PLAYED_A]) {
      request(HERO_ANIM_PLAYED_A, kHeroRequestA);
    } else if (bytes[HERO_ANIM_REQUEST_B] && !bytes[HERO_ANIM_PLAYED_B]) {
      request(HERO_ANIM_PLAYED_B, kHeroRequestB);
    } else if (now - heroStandingSince[side] > kGestureAfterMs && After(now, heroStandingSince[side])) {
      newGroup[side] = kHeroGesture;
      heroChanged[side] = true;
    }
    if (heroChanged[side]) otherChanged[side] = 1;
  }
  if (onScreen) ComputeRedrawArea();
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
      if (!marked[side][slot]) continue;
      type_battle_stack& stack = stacks[side][slot];
      stack.group = next[side][slot].group;
      stack.frame = next[side][slot].frame;
      stack.animationClock = next[side][slot].clock;
    }
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (!heroChanged[side]) continue;
    CSprite* hero = heroSprites[side];
    // A group chosen in this tick is shown from frame 0; a hero already in a group moves on by one
    // frame instead.
    if (newGroup[side] >= 0) {
      heroGroup[side] = newGroup[side];
      heroFrame[side] = 0;
      continue;
    }
    const int frames = hero ? hero->GetFrameCount(heroGroup[side]) : 0;
    // In a group of 6 frames, frame 5 steps to 6 and the hero stands again, with the wait for the
    // next gesture counted from now. A group without frames ends here too.
    if (++heroFrame[side] >= frames) {
      heroGroup[side] = kHeroStanding;
      heroFrame[side] = 0;
      heroStandingSince[side] = now;
    }
  }
  ++obstacleFrameCounter;
  // The palette moves before the draw, so this tick's frame already shows the new colours.
  CycleBattlefieldPalette();
  if (onScreen) {
    DrawBattlefield(true, true, false, 0, true, false);
    std::fill(&redrawMarks[0][0], &redrawMarks[0][0] + sizeof redrawMarks, 0);
  }
  // A tick due at 1000 that runs at 1030 sets the next to 1100, which keeps the beat. One that
  // runs at 1250 sets the clock to 1250, so a long pause is not followed by a burst of missed
  // ticks.
  idleAnimationClock = After(now, idleAnimationClock + kIdleTickMs) ? now : idleAnimationClock + kIdleTickMs;
  animationRunning = 0;
}

// Plays the whole effect before returning. Its frames reach the field through stack.hitMarker and
// effectFrame, which DrawEffectOverStack reads, so both must be set before each DrawBattlefield.
void combatManager::PlayEffectOnStack(int animation, type_battle_stack& stack, uint32_t frameTime,
                                      bool withReaction) {
  if (IsBattleHidden() || !NamedAnimation(animation)) return;
  // A stack that is already wincing keeps its pose and gets the effect alone, so its reaction is
  // not started over.
  if (stack.group == kGroupWince) withReaction = false;
  animationRunning = 1;
  CSprite* effect = LoadSpellAnimation(animation);
  if (effect) stack.hitMarker = 1;
  const int effectFrames = effect ? effect->GetFrameCount(0) : 0;
  int next = 0;
  if (withReaction) {
    const int reactionFrames = stack.sprite ? stack.sprite->GetFrameCount(kGroupWince) : 0;
    stack.group = kGroupWince;
    int i = 0;
    for (; i < reactionFrames; ++i) {
      stack.frame = i;
      // Reaction and effect run side by side. When the effect is the shorter, the index stops at
      // effectFrames, which DrawEffectOverStack takes as past the end and draws nothing.
      effectFrame = std::min(i, effectFrames);
      DrawBattlefield(true, false, false, kEffectFrameMs, true, true);
    }
    stack.group = kGroupStanding;
    stack.frame = 0;
    // After a longer reaction no effect frame is left to show the stack standing again, so it gets
    // a draw of its own.
    if (reactionFrames > effectFrames) DrawBattlefield(true, false, false, 0, true, false);
    // With 6 reaction frames and 10 effect frames, the loop below takes up the effect at frame 6
    // and plays 6 to 9 over the standing stack.
    next = std::min(i, effectFrames);
  }
  for (int f = next; f < effectFrames; ++f) {
    effectFrame = f;
    DrawBattlefield(true, false, false, frameTime, true, true);
  }
  stack.hitMarker = 0;
  // Other stacks carry the hit marker for the reactions: no stale frame of this effect goes over them.
  effectFrame = -1;
  // One more draw with the marker cleared takes the effect's last frame off the field.
  DrawBattlefield(true, false, false, frameTime, true, true);
  animationRunning = 0;
}

void combatManager::PlayEffectAtHex(int animation, int hex, bool keep, uint32_t frameTime) {
  if (IsBattleHidden() || !NamedAnimation(animation)) return;
  const uint32_t mode = gSpellAnimTable[animation].mode;
  const int kind = static_cast<int>(mode & 0xF);
  // These three kinds take their position from the hex; the others cover the field and accept any
  // hex number.
  if ((kind == 0 || kind == 1 || kind == 4) && !IsHexOnField(hex)) return;
  CSprite* effect = LoadSpellAnimation(animation);
  if (!effect) return;
  animationRunning = 1;
  int x = 0, y = 0;
  // For a hex off the field, cell 0 only gives the reference something to bind to: the kinds that
  // get this far with such a hex ignore the coordinates.
  const type_combat_hex& cell = hexes[IsHexOnField(hex) ? hex : 0];
  EffectPlacementAtHex(kind, keep, effect->Width, effect->Height, cell.x, cell.y, cell.left, cell.top, x, y);
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  // In a window wider than the battlefield, the effect moves right by half the extra width.
  const int offset = IsScreenShown() ? (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2 : 0;
  const int frames = effect->GetFrameCount(0);
  for (int f = 0; f < frames; ++f) {
    // The field is drawn first for each frame and the effect laid over it, so the previous effect
    // frame does not show through; the region update then brings the result to the screen.
    DrawBattlefield(false, false, false, frameTime, true, true);
    if (!IsScreenShown() || !screen) continue;
    effect->DrawFrame0Blended(f, screen, offset + x, y, false, (mode & kBlendedBit) != 0);
    gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), BATTLE_SCREEN_HEIGHT);
  }
  // With keep set there is no closing draw, and the last effect frame stays in view.
  if (!keep) DrawBattlefield(true, false, false, frameTime, true, true);
  animationRunning = 0;
}

// Draws the current frame of the loaded effect over one marked stack. An effectFrame of -1, or one
// at or past the frame count, means there is nothing to draw.
void combatManager::DrawEffectOverStack(const type_battle_stack& stack, int x, int y) {
  if (!stack.hitMarker || !spellAnimation || spellAnimationIndex < 0) return;
  if (effectFrame < 0 || effectFrame >= spellAnimation->GetFrameCount(0)) return;
  const uint32_t mode = gSpellAnimTable[spellAnimationIndex].mode;
  const int w = spellAnimation->Width, h = spellAnimation->Height;
  // A two-hex stack's middle lies 22 pixels and its front 44 pixels towards where it faces. With x
  // = 300 and facing 1 they are 322 and 344, facing the other way 278 and 256; a one-hex stack
  // keeps x as its middle and has its front 22 pixels away.
  const int centreX = stack.IsTwoHex() ? (stack.facing == 1 ? x + 22 : x - 22) : x;
  const int frontX = stack.facing == 1 ? x + (stack.IsTwoHex() ? 44 : 22) : x - (stack.IsTwoHex() ? 44 : 22);
  int ex = 0, ey = 0;
  EffectPlacementOverStack(static_cast<int>(mode & 0xF), w, h, centreX, y, std::max(0, stack.bodyHeight),
                           frontX, stack.facing == 1, ex, ey);
  DrawClippedSprite(spellAnimation, 0, effectFrame, ex, ey, false, 0);
}

// The sound starts first, the effect plays while it sounds, and only what is left of it is awaited
// at the end. A null name plays the effect in silence.
void combatManager::PlayStackEffectWithSample(type_battle_stack& stack, int animation,
                                              const char* sampleName) {
  if (!presented || IsBattleHidden()) return;
  int channel = -1;
  sample* s = sampleName ? PlaySampleNamed(sampleName, &channel) : nullptr;
  PlayEffectOnStack(animation, stack, kEffectFrameMs, false);
  if (s) WaitForSample(-1, s, channel);
}

namespace {

// Finds the manager's own stack by side and slot, so the markers and poses set by a player land on
// the stack in the manager's array even when a hook was given a const reference. Null without a
// manager or for a place out of range.
type_battle_stack* ManagersStack(const type_battle_stack& stack) {
  combatManager* m = gpCombatManager;
  if (!m || stack.side < 0 || stack.side >= BATTLE_SIDES || stack.slot < 0 || stack.slot >= BATTLE_SLOTS)
    return nullptr;
  return &m->stacks[stack.side][stack.slot];
}

void PlayStackEffect(int animation, const type_battle_stack& stack) {
  if (type_battle_stack* s = ManagersStack(stack))
    gpCombatManager->PlayEffectOnStack(animation, *s, kEffectFrameMs, false);
}

// The hooks are plain functions without an object, so these wrappers go through gpCombatManager
// and do nothing when there is none.
void PlayEffectWithSound(int animation, const char* sound, type_battle_stack& stack) {
  if (gpCombatManager) gpCombatManager->PlayStackEffectWithSample(stack, animation, sound);
}

// Negative frame times become 0 before the cast; -1 would otherwise turn into a wait of about 49
// days.
void PlaySpellAnimationAt(int animation, int hex, int frameMs) {
  if (gpCombatManager)
    gpCombatManager->PlayEffectAtHex(animation, hex, false, static_cast<uint32_t>(std::max(0, frameMs)));
}


// --- casting's steps on the screen ---------------------------------------------------------------

// The samples a cast started and may still await: a few at a time, the oldest stopped when a new one
// needs its place.
struct CastSample {
  // The name is kept because AwaitCastSample looks a sound up by it.
  std::string name;
  sample* s = nullptr;
  int channel = -1;
};
CastSample gCastSamples[4];

void ReleaseCastSample(CastSample& slot) {
  if (slot.s) StopSample(slot.s, slot.channel);
  slot = {};
}

// An awaited sound is played to its end here and never takes a slot. Any other is stored under its
// name and returns at once; a null or empty name does nothing.
void PlayCastSample(const char* name, bool wait) {
  if (!name || !*name) return;
  int channel = -1;
  if (wait) {
    sample* s = PlaySampleNamed(name, &channel);
    if (s) WaitForSample(-1, s, channel);
    return;
  }
  // A cast's sounds play in group 2; the ones awaited later are kept until then.
  sample* s = PlaySampleNamedTimed(-1, name, &channel);
  if (!s) return;
  CastSample* place = nullptr;
  for (CastSample& slot : gCastSamples) {
    if (!slot.s) {
      place = &slot;
      break;
    }
  }
  // With A, B, C and D held and E arriving, A is stopped, the rest move down one place, and E
  // takes the last slot.
  if (!place) {
    ReleaseCastSample(gCastSamples[0]);
    std::rotate(std::begin(gCastSamples), std::begin(gCastSamples) + 1, std::end(gCastSamples));
    place = &gCastSamples[std::size(gCastSamples) - 1];
  }
  *place = {name, s, channel};
}

void AwaitCastSample(const char* name) {
  if (!name) return;
  // The search runs from the last slot backwards, so of two sounds with one name the one in the
  // higher slot is awaited. A name not held returns without waiting.
  for (auto it = std::rbegin(gCastSamples); it != std::rend(gCastSamples); ++it) {
    if (!it->s || it->name != name) continue;
    WaitForSample(-1, it->s, it->channel);
    *it = {};
    return;
  }
}

void PlayEffectOverStack(int animation, type_battle_stack& stack, int frameMs, bool reaction) {
  if (type_battle_stack* s = ManagersStack(stack))
    gpCombatManager->PlayEffectOnStack(animation, *s, static_cast<uint32_t>(std::max(0, frameMs)), reaction);
}

void PlayEffectOnHex(int animation, int hex, bool keep) {
  if (gpCombatManager) gpCombatManager->PlayEffectAtHex(animation, hex, keep);
}

void PlayOnMarked(int animation, bool reactions) {
  if (gpCombatManager) gpCombatManager->PlayMarkedSpellFrames(animation, reactions);
}

void HeroCastAnimation(int side, bool begin) {
  if (gpCombatManager) gpCombatManager->PlayHeroCastFrames(side, begin);
}

void TurnHighlight(bool on) {
  if (gpCombatManager) gpCombatManager->ShowTurnHighlight(on);
}

// The disruptor's bolt leaves the casting hero's hand, as the other bolts do, for the target's body.
void FlyDisruptor(int side, const type_battle_stack& target) {
  // The bolt starts at height 80, at x = 65 for side 0 and x = 735 for the other, and ends halfway
  // up the target's body. Without the missile's sprite the flight is skipped.
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown() || !IsHexOnField(target.hex) || !ResourceManager::HasSprite(kDisruptorMissile))
    return;
  CSprite* sprite = ResourceManager::GetSprite(kDisruptorMissile);
  const float angles[1] = {0.0f};
  m->FlyMissileBySprites(side == 0 ? 65 : 735, 80, target.GetCentreX(),
                         m->hexes[target.hex].y - target.bodyHeight / 2, 1, angles, &sprite);
  // The flight uses the sprite through a pointer, so it is released only after FlyMissileBySprites
  // returns.
  ResourceManager::ReleaseSprite(sprite);
}

// The stack an aimed spell would reach is outlined at once: the aiming's loop draws nothing itself.
void AimedStackHighlight(int hex) {
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown()) return;
  // The old highlight is dropped before the new one is set, and the single draw below shows both
  // changes.
  m->DropHoverHighlight(false);
  m->SetHoverHighlight(hex);
  m->DrawBattlefield(true, false, false, 0, true, false);
}

void AimedHexesHighlight(int key, const std::vector<int>& hexList) {
  if (gpCombatManager) gpCombatManager->HighlightHexes(key, hexList);
}

// An area's aiming keeps the cursor highlight and lets the movement shading go, so that the area reads
// on the field; the settings are the player's and are saved as the options window saves them.
void AimingMovementShading(bool on, bool redraw) {
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown()) return;
  // The first setting is passed on as the player has it; only the third follows the on argument.
  m->SetDisplayOptions(gPrefs.battleDisplay[0], 1, on ? 1 : 0, redraw);
}

}  // namespace

// Stops whatever is still held and empties the slots; calling it again with nothing held has no
// effect.
void ReleaseCastSamples() {
  for (CastSample& slot : gCastSamples) ReleaseCastSample(slot);
}

// A cast takes two calls, with the spell's effect between them. With 10 frames and a start of 4,
// the first call shows 0 to 3 and leaves the hero in the casting group; the second shows 4 to 9
// and returns it to standing.
void combatManager::PlayHeroCastFrames(int side, bool begin) {
  if (side < 0 || side >= BATTLE_SIDES || !heroes[side] || !IsScreenShown()) return;
  CSprite* sprite = heroSprites[side];
  const int frames = sprite ? sprite->GetFrameCount(kHeroCasting) : 0;
  // A figure without a casting group keeps its pose rather than vanish while the spell plays.
  if (frames <= 0) return;
  const type_battle_hero_art* art = GetBattleHeroArt(*heroes[side]);
  // The table's count may exceed what the sprite holds: 4 with a group of 3 frames becomes 3, so
  // the first call plays them all. Without art the whole group waits for the second call.
  const int start = std::clamp(art ? static_cast<int>(art->castStartFrames) : 0, 0, frames);
  animationRunning = 1;
  auto show = [&](int frame) {
    ResetRedrawArea();
    otherChanged[side] = 1;
    // The area is the old frame's and the new one's together.
    ComputeRedrawArea();
    heroFrame[side] = frame;
    DrawBattlefield(true, true, false, kEffectFrameMs, true, true);
  };
  if (begin) {
    heroGroup[side] = kHeroCasting;
    for (int f = 0; f < start; ++f) show(f);
  } else if (heroGroup[side] == kHeroCasting) {
    for (int f = start; f < frames; ++f) show(f);
    heroGroup[side] = kHeroStanding;
    // Restarts the wait for the next gesture, so one does not follow straight after the cast.
    heroStandingSince[side] = vorlix_getTicks();
    show(0);
  }
  animationRunning = 0;
}

// Plays one effect over all the marked stacks at once, with their reactions if asked. The loop
// runs for the longest part: an effect of 5 frames, a wince of 6 and a death of 8 make 8 draws.
void combatManager::PlayMarkedSpellFrames(int animation, bool reactions) {
  if (IsBattleHidden()) return;
  animationRunning = 1;
  CSprite* effect = NamedAnimation(animation) ? LoadSpellAnimation(animation) : nullptr;
  const int effectFrames = effect ? effect->GetFrameCount(0) : 0;
  std::vector<type_battle_stack*> reacting;
  int frames = effectFrames;
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
      type_battle_stack& s = stacks[side][slot];
      if (s.kind < 0 || !hitMarks[side][slot]) continue;
      if (effect) s.hitMarker = 1;
      if (!reactions || s.layerState == 3) continue;
      // The count must already include the spell's losses, since a count of 0 is what selects the
      // death group and its sound.
      s.group = s.count > 0 ? kGroupWince : kGroupDeath;
      s.frame = 0;
      s.PlaySound(s.count > 0 ? STACK_SOUND_WINCE : STACK_SOUND_KILL);
      reacting.push_back(&s);
      frames = std::max(frames, s.sprite ? s.sprite->GetFrameCount(s.group) : 0);
    }
  }
  for (int i = 0; i < frames; ++i) {
    for (type_battle_stack* s : reacting) {
      // A stack whose wince has ended waits here, standing, while longer reactions or the effect
      // finish.
      if (s->group == kGroupStanding) continue;
      // A wince that reaches its end stands again; the fallen stay on their last frame.
      const int groupFrames = s->sprite ? s->sprite->GetFrameCount(s->group) : 0;
      if (s->frame + 1 < groupFrames) {
        ++s->frame;
      } else if (s->group == kGroupWince) {
        s->group = kGroupStanding;
        s->frame = 0;
      }
    }
    // Once the effect is over, -1 keeps it from being drawn while the reactions go on.
    effectFrame = i < effectFrames ? i : -1;
    DrawBattlefield(true, false, false, kEffectFrameMs, true, true);
  }
  effectFrame = -1;
  animationRunning = 0;
}

void combatManager::ShowTurnHighlight(bool on) {
  if (!IsScreenShown()) return;
  type_battle_stack* active = GetActiveStack();
  if (!on) {
    currentHexMarker = -1;
    DropHoverHighlight(false);
    DrawBattlefield(true, false, false, 0, true, false);
    return;
  }
  // A missing or gone stack gives -1, so no hex is marked for it.
  currentHexMarker = active && !active->IsGone() ? active->hex : -1;
  if (currentHexMarker >= 0) {
    HighlightActiveStack();
  } else {
    // With no stack to outline, the field is still drawn so that an earlier outline disappears.
    DrawBattlefield(true, false, false, 0, true, false);
  }
}

// Two of the hooks are set only while empty, so a function installed there earlier stays; the
// others are overwritten on each call.
void InstallBattleEffectHooks() {
  gCombatHooks.playStackEffect = PlayStackEffect;
  if (!gSpellEffectHooks.playEffect) gSpellEffectHooks.playEffect = PlayEffectWithSound;
  if (!gBattleAnimationHooks.playSpellAnimationAt)
    gBattleAnimationHooks.playSpellAnimationAt = PlaySpellAnimationAt;
  gSpellCastHooks.playEffectOnStack = PlayEffectOverStack;
  gSpellCastHooks.playEffectAtHex = PlayEffectOnHex;
  gSpellCastHooks.playSpellOnMarked = PlayOnMarked;
  gSpellCastHooks.heroCastAnimation = HeroCastAnimation;
  gSpellCastHooks.playSample = PlayCastSample;
  gSpellCastHooks.awaitSample = AwaitCastSample;
  gSpellCastHooks.turnHighlight = TurnHighlight;
  gSpellCastHooks.flyDisruptor = FlyDisruptor;
  gSpellCastHooks.setHoverHighlight = AimedStackHighlight;
  gSpellCastHooks.highlightHexes = AimedHexesHighlight;
  gSpellCastHooks.setMovementShading = AimingMovementShading;
}
