// IdleTick: the background work of every wait loop's pass.
#include <algorithm>

#include "adventure/advmgr.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/cspriteframe.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/soundmgr_linux.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"

// Values 1 and 3 select the fast palette interval, any other value the slow one.
int32_t gPaletteCyclePace = 0;
uint8_t gPaletteCyclingOn = 1;

namespace {

// Both start at 0, so that the first pass runs both steps.
uint32_t gNextPaletteCycle = 0;
uint32_t gNextSlowWork = 0;

// Palette positions, both ends included.
struct CycledRange {
  int first;
  int last;
};

struct CycledSprite {
  int index;
  CycledRange ranges[3];
  int count;
};

// The last number of each row says how many of its ranges are used; the unused ones stay zero.
constexpr CycledSprite kCycledSprites[] = {
    {CYCLED_WATER_TERRAIN, {{229, 240}, {242, 253}}, 2},
    {CYCLED_LAVA_TERRAIN, {{246, 254}}, 1},
    {CYCLED_CLEAR_RIVER, {{183, 194}, {195, 200}}, 2},
    {CYCLED_MUD_RIVER, {{228, 239}, {183, 188}, {240, 245}}, 3},
    {CYCLED_LAVA_RIVER, {{240, 248}}, 1},
};

bool Reached(uint32_t now, uint32_t next) {
  return now >= next;
}

}  // namespace

// Moves the last colour to the front and the others up one place: A B C D becomes D A B C. The end
// passed to rotate is last + 1 because last belongs to the range.
void RotatePaletteRange(uint16_t* colours, int first, int last) {
  std::rotate(colours + first, colours + last, colours + last + 1);
}

// An index missing from the table changes nothing, and a sprite without a 16-bit palette is
// skipped.
void CycleSpritePalette(int index, CSprite* sprite) {
  if (!sprite || !sprite->palette16) return;
  for (const CycledSprite& cycled : kCycledSprites) {
    if (cycled.index != index) continue;
    for (int i = 0; i < cycled.count; ++i)
      RotatePaletteRange(sprite->palette16->colors, cycled.ranges[i].first, cycled.ranges[i].last);
  }
}

void IdleTick() {
  // Work below that comes back here returns at once instead of nesting.
  static bool running = false;
  if (running) return;
  running = true;
  if (gpMouseManager) gpMouseManager->UpdateMouseCursor();

  const uint32_t now = vorlix_getTicks();
  if (Reached(now, gNextPaletteCycle)) {
    const bool fast = gPaletteCyclePace == 1 || gPaletteCyclePace == 3;
    // Counted from now, not from the missed time, so a long pause gives one step and no burst of
    // catching up.
    gNextPaletteCycle = now + (fast ? PALETTE_CYCLE_FAST_MS : PALETTE_CYCLE_SLOW_MS);
    if (gPaletteCyclingOn) {
      ++gPaletteCycleCounter;
      if (gpAdvManager)
        for (const CycledSprite& cycled : kCycledSprites)
          CycleSpritePalette(cycled.index, gpAdvManager->mapSprites[cycled.index]);
    }
  }

  if (Reached(now, gNextSlowWork)) {
    // Set before the work runs, so its duration does not lengthen the interval.
    gNextSlowWork = now + IDLE_SLOW_WORK_MS;
    NetworkIdleTick();
    UpdateTurnTimer();
    UpdateMusic();
  }
  running = false;
}

void ResetIdleTickTiming() {
  gNextPaletteCycle = 0;
  gNextSlowWork = 0;
}
