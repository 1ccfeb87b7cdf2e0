/*
 * Draws a beam or bolt straight into the screen bitmap by walking a head pixel by pixel from start
 * to target. PlayBeamShotAt works out the two end points, PlayBeamShot sets the look and pace, and
 * PlayBeamEffect runs the frame loop. Init must come first; after that each frame lets Advance
 * move and paint, shows the changed rectangle and calls Steer for a new heading and width. The
 * loop ends when Advance sets done, by arrival or by the step cap.
 */
#include "combat/battlebeam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/random.h"
#include "combat/battleattack.h"
#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "shell/animdeadline.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr int kRight = BATTLEFIELD_WIDTH - 1;
constexpr int kBottom = BATTLEFIELD_HEIGHT - 1;
// Within this Manhattan distance the head stops steering and only watches for its arrival.
constexpr int kNearDistance = 15;

// Packs 8-bit channels into 5-6-5 bits: (192, 192, 192) becomes 0xC618.
constexpr uint16_t Pack(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}
// Entry 0 colours the beam's outer edge and later entries lie further inward.
constexpr uint16_t kWhite[5] = {Pack(192, 192, 192), Pack(208, 208, 208), Pack(224, 224, 224),
                                Pack(240, 240, 240), Pack(255, 255, 255)};
constexpr uint16_t kGreen[5] = {Pack(152, 188, 24), Pack(124, 216, 124), Pack(36, 180, 36), Pack(12, 132, 12),
                                Pack(0, 96, 0)};
constexpr uint16_t kLightning[6] = {0xFFFF, 0xF79F, 0xE71F, 0xDEDF, 0xCE5F, 0xC61F};

// Squares in double so large offsets cannot overflow int, then truncates.
int Distance(int dx, int dy) {
  return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

}  // namespace

uint16_t BeamColour(int32_t kind, int index) {
  if (kind == BEAM_LIGHTNING) return kLightning[std::clamp(index, 0, 5)];
  const uint16_t* table = kind == BEAM_GREEN ? kGreen : kWhite;
  return table[std::clamp(index, 0, 4)];
}

void BeamWanderForDirection(int fromX, int toX, int& low, int& high) {
  if (fromX > toX) {
    low = -low;
    high = -high;
  }
  if (low > high) std::swap(low, high);
}

// Bounds a wandering beam that never arrives: a distance of 100 allows 600 steps.
int BeamStepCap(int totalDistance) {
  return 4 * std::max(0, totalDistance) + 200;
}

void type_beam::Init(int fromX, int fromY, int toX, int toY, int fromWidth, int toWidth, int32_t beamKind,
                     int lowWander, int highWander, int steps, bool wanderAlways) {
  startX = std::clamp(fromX, 0, kRight);
  startY = std::clamp(fromY, 0, kBottom);
  targetX = std::clamp(toX, 0, kRight);
  targetY = std::clamp(toY, 0, kBottom);
  startWidth = fromWidth;
  endWidth = toWidth;
  width = std::max(1, fromWidth);
  kind = beamKind;
  wanderLow = lowWander;
  wanderHigh = highWander;
  stepsPerFrame = steps;
  alwaysWander = wanderAlways;
  positionX = static_cast<float>(startX);
  positionY = static_cast<float>(startY);
  headX = startX;
  headY = startY;
  done = near = false;
  closest = 0;
  progress = 0;
  stepsTaken = 0;
  // A mainly horizontal beam stacks its thickness vertically, any other one horizontally. This is
  // fixed for the whole flight.
  crosswise = std::abs(targetY - startY) < std::abs(targetX - startX);
  totalDistance = Distance(targetX - startX, targetY - startY);
  // Steer reads the head, widths, steps per frame and total distance, so it has to come last.
  Steer();
}

void type_beam::Steer() {
  const int d = Distance(targetX - headX, targetY - headY);
  // A beam of no length has arrived before it starts: it is all progress, and nothing divides by 0.
  if (totalDistance <= 0) {
    progress = 1;
  } else {
    progress =
        d > totalDistance ? 0.0f : static_cast<float>(totalDistance - d) / static_cast<float>(totalDistance);
  }
  if (startWidth != endWidth) {
    // The extra unit makes the end width appear before arrival: from 5 to 4, grow is -2 and the
    // width is already 4 at progress 0.5.
    const int grow = endWidth > startWidth ? endWidth - startWidth + 1 : endWidth - startWidth - 1;
    width = std::max(1, startWidth + static_cast<int>(static_cast<float>(grow) * progress));
  }
  // Width 5 spans -2..2; width 4 spans -2..1.
  offsetFrom = -(width / 2);
  offsetTo = width - width / 2 - 1;
  // The arguments are x then y, so angle 0 points down the screen and Advance takes sine for x and
  // cosine for y.
  heading = static_cast<float>(
      std::atan2(static_cast<double>(targetX - headX), static_cast<double>(targetY - headY)));
  // Wander stops within one and a half frames of the aim, unless alwaysWander is set, so the last
  // stretch flies straight.
  if ((wanderLow != 0 || wanderHigh != 0) && (d > 1.5f * static_cast<float>(stepsPerFrame) || alwaysWander)) {
    int r = wanderLow;
    if (wanderHigh > wanderLow) {
      const int draw = gCosmeticRandom.Next();
      r = wanderLow + draw % (wanderHigh - wanderLow + 1);
    }
    // The draw counts hundredths of a radian and fades with progress: 30 turns the head by 0.4 at
    // the start and 0.3 halfway.
    heading += (2.0f - progress) / 1.5f * static_cast<float>(r) / 100.0f;
  }
}

void type_beam::Advance(int n, Bitmap16Bit* target, int screenOffsetX) {
  const float dx = std::sin(heading), dy = std::cos(heading);
  const int cap = BeamStepCap(totalDistance);
  for (int i = 0; i < n && !done; ++i) {
    if (++stepsTaken >= cap) {
      done = true;
      return;
    }
    const int oldX = headX, oldY = headY;
    positionX += dx;
    positionY += dy;
    headX = static_cast<int>(positionX);
    headY = static_cast<int>(positionY);
    // Resetting the float position too lets the head slide along the edge instead of drifting
    // further outside.
    if (headX < 0 || headX > kRight) {
      headX = std::clamp(headX, 0, kRight);
      positionX = static_cast<float>(headX);
    }
    if (headY < 0 || headY > kBottom) {
      headY = std::clamp(headY, 0, kBottom);
      positionY = static_cast<float>(headY);
    }
    // A fractional step may stay on the same pixel; it counts towards the cap but is neither
    // painted nor tested for arrival.
    if (headX == oldX && headY == oldY) continue;
    if (target) {
      for (int o = offsetFrom; o <= offsetTo; ++o) {
        const int x = crosswise ? headX : headX + o;
        const int y = crosswise ? headY + o : headY;
        if (x < 0 || x > kRight || y < 0 || y > kBottom) continue;
        // The index is the distance from the nearer edge: width 5 gives 0, 1, 2, 1, 0.
        const uint16_t colour = BeamColour(kind, o < 0 ? o - offsetFrom : offsetTo - o);
        const int sx = x + screenOffsetX;
        if (sx < 0 || sx >= target->Width || y >= target->Height) continue;
        target->FillRect(sx, y, 1, 1, colour);
      }
    }
    const int m = std::abs(targetX - headX) + std::abs(targetY - headY);
    if (!near) {
      if (m < kNearDistance) {
        near = true;
        closest = m;
      }
    } else {
      // Once near, a head that moves away or touches the aim has arrived.
      if (m > closest + 1 || m <= 2) {
        done = true;
        return;
      }
      // Keeping the smallest distance lets the test above allow one pixel of jitter: after 4, a 5
      // flies on and a 6 ends the beam.
      if (m < closest) closest = m;
    }
  }
}

void combatManager::PlayBeamEffect(bool finishing, int fromX, int fromY, int toX, int toY, int fromWidth,
                                   int toWidth, int32_t kind, int lowWander, int highWander,
                                   int stepsPerFrame, int frameTime) {
  if (IsBattleHidden() || !IsScreenShown()) return;
  if (finishing && gpMouseManager) gpMouseManager->HideMouseCursor();
  BeamWanderForDirection(fromX, toX, lowWander, highWander);
  type_beam beam;
  beam.Init(fromX, fromY, toX, toY, fromWidth, toWidth, kind, lowWander, highWander, stepsPerFrame, false);
  const uint32_t frame = static_cast<uint32_t>(
      std::max(0.0f, static_cast<float>(frameTime) * CombatSpeedFactor(gPrefs.battleSpeed)));
  gAnimationDeadline = vorlix_getTicks() + frame;
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  const int offset = (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
  for (;;) {
    BattleRect dirty;
    if (!beam.done) {
      // The old head and width are kept so the rectangle covers everything painted between both
      // ends of this frame's move.
      const int x0 = beam.headX, y0 = beam.headY, w0 = beam.width;
      beam.Advance(beam.stepsPerFrame, screen, offset);
      const int half = std::max(w0, beam.width) / 2;
      dirty = {std::min(x0, beam.headX) - half, std::min(y0, beam.headY) - half,
               std::max(x0, beam.headX) + half, std::max(y0, beam.headY) + half};
      dirty.ClampToBattlefield();
    }
    WaitForAnimationDeadline(frame);
    if (gpWindowManager && dirty.Width() > 0 && dirty.Height() > 0)
      gpWindowManager->UpdateScreenRegion(offset + dirty.left, dirty.top, dirty.Width(), dirty.Height());
    // Tested after the screen update, so the final stretch is still shown.
    if (beam.done) break;
    // A near beam keeps its last heading and width.
    if (!beam.near) beam.Steer();
  }
  if (!finishing) return;
  DrawBattlefield(true, false, false, 0, true, false);
  if (type_battle_stack* actor = GetActiveStack(); actor && actor->sprite) {
    const int frames = actor->sprite->GetFrameCount(actor->group);
    // Plays out the rest of the actor's current group, leaving it on the last frame.
    for (int f = actor->frame + 1; f < frames; ++f) {
      actor->frame = f;
      DrawBattlefield(true, false, false, 100, true, true);
    }
  }
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

int32_t BeamShotKind(int creatureKind) {
  return creatureKind == 35 ? BEAM_GREEN : BEAM_WHITE;
}

// Longer shots move faster: 300 pixels give 35 steps a frame, about 9 frames in all.
int BeamShotSteps(int fromX, int fromY, int toX, int toY) {
  return Distance(toX - fromX, toY - fromY) / 15 + 15;
}

void PlayBeamShot(type_battle_stack& shooter, int fromX, int fromY, int toX, int toY) {
  combatManager* m = gpCombatManager;
  // Checked here as well so that a hidden battle skips the wait below.
  if (!m || m->IsBattleHidden() || !m->IsScreenShown()) return;
  ResetAnimationDeadline();
  gAnimationDeadline += static_cast<uint32_t>(CombatSpeedFactor(gPrefs.battleSpeed) * 115.0f);
  WaitForAnimationDeadline(0);
  m->PlayBeamEffect(true, fromX, fromY, toX, toY, 5, 4, BeamShotKind(shooter.kind), 0, 0,
                    BeamShotSteps(fromX, fromY, toX, toY), 10);
}

void PlayBeamShotAt(type_battle_stack& shooter, const type_battle_stack& target) {
  combatManager* m = gpCombatManager;
  if (!m || !IsHexOnField(shooter.hex) || !IsHexOnField(target.hex)) return;
  int aimX = m->hexes[target.hex].x;
  // A two-hex target is aimed at 22 pixels to the side, the sign following its facing.
  if (target.IsTwoHex()) aimX += target.facing == 1 ? 22 : -22;
  const int aimY = m->hexes[target.hex].y - target.bodyHeight / 2;
  // Only the launch point is used; the group and missile frame are merely required outputs.
  int fromX = 0, fromY = 0, group = 0, missileFrame = 0;
  GetMissileLaunch(shooter.kind, m->hexes[shooter.hex].x, m->hexes[shooter.hex].y, shooter.facing == 1, aimX,
                   aimY, &fromX, &fromY, &group, &missileFrame);
  PlayBeamShot(shooter, fromX, fromY, aimX, aimY);
}
