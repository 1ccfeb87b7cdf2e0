// The battlefield's moving water: two ranges of the backdrop's palette, entries 110 to 117 and 126 to
// 133, rotate by one place at every idle tick. The backdrop is only a palette picture when it is read;
// the background buffers hold its colours and the renderer shows an HD picture scaled from the art,
// which has no palette at all. So the positions of the field whose backdrop index lies in a cycled range
// are kept when the background is prepared, and each step writes their new colours into both buffers'
// pixels and into an overlay of one texel per position over their bounding rectangle. The tick's frame
// draws that overlay straight onto the screen and redraws only what stands over the water (restored and
// drawn again in its own rectangle), rather than drawing the overlay into the background, copying the
// whole rectangle back and drawing everything over it again. The background's HD picture takes the
// overlay only where it is read: a restored rectangle takes its part first, and the grid, the shading,
// the highlights and a whole frame take all of it. The bare-terrain copy's HD picture is read only when
// the shading gives cells back to the terrain: its overlay is drawn once before such a read. Each overlay
// replaces every position whatever the steps before drew, so a part drawn early is drawn again alike (on
// a driver without a GPU each whole overlay was a tenth of an idle tick's pixels).
//
// What was drawn into the background over the water decides what a step writes there: the movement
// shading and the cursor highlight halve the terrain (once, or twice where both lie), so a darkened
// position gets the new colour darkened alike; anything else (the grid's outline, a siege piece) is left
// as it stands. The bare-terrain copy under the grid always takes the plain colour.
//
// Game thread only; purely cosmetic (no rule and no random draw depends on it).
#include <algorithm>
#include <iterator>
#include <vector>

#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/texeltexture.h"
#include "shell/maindriver.h"
#include "shell/winmgr.h"

namespace {

struct CycledRange {
  int first;
  int last;
};
constexpr CycledRange kCycledRanges[] = {{110, 117}, {126, 133}};
constexpr int kCycleLength = 8;
// Where the bare-terrain copy lies on the field.
constexpr int kPreGridX = 58;
constexpr int kPreGridY = 86;
// The movement shading and a highlight over it darken a position twice at most.
constexpr int kMostDarkenings = 2;

const CycledRange* RangeOf(uint8_t index) {
  for (const CycledRange& range : kCycledRanges)
    if (index >= range.first && index <= range.last) return &range;
  return nullptr;
}

uint16_t Darkened(uint16_t colour, int times) {
  for (int i = 0; i < times; ++i) colour = HalvedColour16(colour);
  return colour;
}

uint16_t& PixelAt(Bitmap16Bit& bitmap, int x, int y) {
  return bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch / 2) + static_cast<size_t>(x)];
}

}  // namespace

struct BattlePaletteCycle {
  struct Position {
    int16_t x;
    int16_t y;
    uint8_t index;
  };
  std::vector<Position> positions;
  // The backdrop's colours after the steps taken so far (steps counts them modulo the ranges' length).
  uint16_t colours[PALETTE_COLOURS] = {};
  int32_t steps = 0;
  // The positions' bounding rectangle on the field, and the overlays of the background and of its
  // bare-terrain copy over it (one texel a position, clear elsewhere).
  BattleRect bounds;
  std::vector<uint32_t> backgroundTexels;
  std::vector<uint32_t> bareTexels;
  Vorlix__Texture* backgroundOverlay = nullptr;
  Vorlix__Texture* bareOverlay = nullptr;
  // A step's bare-terrain colours are not yet in its HD picture; the background's not yet everywhere in
  // its; the step is not yet on the screen.
  bool barePending = false;
  bool backgroundPending = false;
  bool stepToShow = false;
  int32_t overlayWidth = 0;
  int32_t overlayHeight = 0;

  ~BattlePaletteCycle() { DropOverlays(); }
  void DropOverlays() {
    vorlix_destroyTexelTexture(backgroundOverlay);
    vorlix_destroyTexelTexture(bareOverlay);
    backgroundOverlay = bareOverlay = nullptr;
    overlayWidth = overlayHeight = 0;
  }
  size_t Texel(const Position& p) const {
    return static_cast<size_t>(p.y - bounds.top) * static_cast<size_t>(bounds.Width()) +
           static_cast<size_t>(p.x - bounds.left);
  }
};

void combatManager::CollectCycledPositions(Bitmap816* backdrop) {
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  if (!backdrop || !background || !backdrop->pixels) {
    if (paletteCycle) paletteCycle->positions.clear();
    return;
  }
  if (!paletteCycle) paletteCycle = new BattlePaletteCycle;
  BattlePaletteCycle& cycle = *paletteCycle;
  // A background prepared again mid-battle shows the backdrop as read: its colours are brought to the
  // steps already taken.
  std::copy(std::begin(backdrop->palette16.colors), std::end(backdrop->palette16.colors), cycle.colours);
  for (int step = 0; step < cycle.steps; ++step)
    for (const CycledRange& range : kCycledRanges) RotatePaletteRange(cycle.colours, range.first, range.last);
  cycle.positions.clear();
  cycle.bounds = BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
  const int w = std::min({background->Width, backdrop->Width, BATTLEFIELD_WIDTH});
  const int h = std::min({background->Height, backdrop->Height, BATTLEFIELD_HEIGHT});
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = backdrop->pixels + static_cast<size_t>(y) * static_cast<size_t>(backdrop->pitch);
    for (int x = 0; x < w; ++x) {
      const uint8_t index = row[x];
      // A position the siege's pictures cover shows them, not the water.
      if (!RangeOf(index) || background->Pixel(x, y) != backdrop->palette16.colors[index]) continue;
      cycle.positions.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), index});
      cycle.bounds.Extend({x, y, x, y});
    }
  }
  if (cycle.positions.empty()) {
    cycle.DropOverlays();
    return;
  }
  const int32_t ow = cycle.bounds.Width(), oh = cycle.bounds.Height();
  if (ow != cycle.overlayWidth || oh != cycle.overlayHeight || !cycle.backgroundOverlay) {
    cycle.DropOverlays();
    cycle.backgroundOverlay = vorlix_createOverlayTexels(ow, oh, "battleCycleBackground");
    cycle.bareOverlay = vorlix_createOverlayTexels(ow, oh, "battleCycleBare");
    cycle.overlayWidth = ow;
    cycle.overlayHeight = oh;
  }
  const size_t texels = static_cast<size_t>(ow) * static_cast<size_t>(oh);
  cycle.backgroundTexels.assign(texels, 0);
  cycle.bareTexels.assign(texels, 0);
  // The bare-terrain copy is taken afresh from the background, the water as it stands included.
  cycle.barePending = cycle.backgroundPending = cycle.stepToShow = false;
  if (cycle.steps == 0) return;
  // Nothing is drawn over the terrain yet: every position takes its present colour plainly. The
  // bare-terrain copy is taken from the background after this.
  for (const BattlePaletteCycle::Position& p : cycle.positions) {
    const uint16_t colour = cycle.colours[p.index];
    PixelAt(*background, p.x, p.y) = colour;
    cycle.backgroundTexels[cycle.Texel(p)] = vorlix_colour16ToArgb(colour, 255);
  }
  vorlix_uploadTexels(cycle.backgroundOverlay, cycle.backgroundTexels.data(), ow * 4);
  vorlix_drawTexelsScaled(cycle.backgroundOverlay, ow, oh, background, cycle.bounds.left, cycle.bounds.top, ow, oh);
}

void combatManager::CycleBattlefieldPalette() {
  if (!paletteCycle) return;
  BattlePaletteCycle& cycle = *paletteCycle;
  uint16_t before[PALETTE_COLOURS];
  std::copy(std::begin(cycle.colours), std::end(cycle.colours), before);
  for (const CycledRange& range : kCycledRanges) RotatePaletteRange(cycle.colours, range.first, range.last);
  cycle.steps = (cycle.steps + 1) % kCycleLength;
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  Bitmap16Bit* bare = screenBuffers[COMBAT_BUFFER_PRE_GRID];
  if (cycle.positions.empty() || !background || !IsScreenShown()) return;
  for (const BattlePaletteCycle::Position& p : cycle.positions) {
    const uint16_t now = cycle.colours[p.index];
    const size_t texel = cycle.Texel(p);
    const int bx = p.x - kPreGridX, by = p.y - kPreGridY;
    if (bare && bx >= 0 && by >= 0 && bx < bare->Width && by < bare->Height) {
      PixelAt(*bare, bx, by) = now;
      cycle.bareTexels[texel] = vorlix_colour16ToArgb(now, 255);
    }
    // How often the position is darkened: by its own colour before the step first, then by any colour
    // of its range, which a highlight's saved cells bring back from an earlier step.
    uint16_t& shown = PixelAt(*background, p.x, p.y);
    const CycledRange& range = *RangeOf(p.index);
    int darkenings = -1;
    for (int d = 0; d <= kMostDarkenings && darkenings < 0; ++d)
      if (shown == Darkened(before[p.index], d)) darkenings = d;
    for (int d = 0; d <= kMostDarkenings && darkenings < 0; ++d)
      for (int i = range.first; i <= range.last && darkenings < 0; ++i)
        if (shown == Darkened(before[i], d)) darkenings = d;
    if (darkenings < 0) {
      cycle.backgroundTexels[texel] = 0;
      continue;
    }
    shown = Darkened(now, darkenings);
    cycle.backgroundTexels[texel] = vorlix_colour16ToArgb(shown, 255);
  }
  vorlix_uploadTexels(cycle.backgroundOverlay, cycle.backgroundTexels.data(), cycle.bounds.Width() * 4);
  cycle.backgroundPending = cycle.stepToShow = true;
  if (bare) cycle.barePending = true;
}

BattleRect combatManager::TakeWaterStep() {
  if (!paletteCycle || !paletteCycle->stepToShow || paletteCycle->positions.empty())
    return BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
  paletteCycle->stepToShow = false;
  return paletteCycle->bounds;
}

BattleRect combatManager::WaterWithin(const BattleRect& r) const {
  BattleRect around = BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
  if (!paletteCycle || !RectsOverlap(r, paletteCycle->bounds)) return around;
  const BattlePaletteCycle& cycle = *paletteCycle;
  for (const BattlePaletteCycle::Position& p : cycle.positions)
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom &&
        cycle.backgroundTexels[cycle.Texel(p)])
      around.Extend({p.x, p.y, p.x, p.y});
  return around;
}

void combatManager::DrawWaterOnScreen() {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  if (!paletteCycle || paletteCycle->positions.empty() || !screen || !background) return;
  const BattlePaletteCycle& cycle = *paletteCycle;
  const int offset = (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
  // A clear texel (a position something else was drawn over in the background) leaves the screen alone
  // on both pictures.
  for (const BattlePaletteCycle::Position& p : cycle.positions)
    if (cycle.backgroundTexels[cycle.Texel(p)] != 0)
      PixelAt(*screen, offset + p.x, p.y) = PixelAt(*background, p.x, p.y);
  const BattleRect& b = cycle.bounds;
  vorlix_drawTexelsPart(cycle.backgroundOverlay, 0, 0, screen, offset + b.left, b.top, b.Width(), b.Height());
}

void combatManager::BackgroundWaterUpToDate(const BattleRect& area) {
  if (!paletteCycle || !paletteCycle->backgroundPending) return;
  BattlePaletteCycle& cycle = *paletteCycle;
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  if (!background || cycle.positions.empty()) return;
  const BattleRect& b = cycle.bounds;
  const BattleRect part = IntersectRects(area, b);
  if (part.Width() <= 0 || part.Height() <= 0) return;
  vorlix_drawTexelsPart(cycle.backgroundOverlay, part.left - b.left, part.top - b.top, background, part.left,
                        part.top, part.Width(), part.Height());
  // Taken whole, the picture is up to date until the next step.
  if (part.left == b.left && part.top == b.top && part.right == b.right && part.bottom == b.bottom)
    cycle.backgroundPending = false;
}

void combatManager::BackgroundWaterUpToDate() {
  BackgroundWaterUpToDate({0, 0, BATTLEFIELD_WIDTH - 1, BATTLEFIELD_HEIGHT - 1});
}

void combatManager::BareWaterUpToDate() {
  if (!paletteCycle || !paletteCycle->barePending) return;
  BattlePaletteCycle& cycle = *paletteCycle;
  cycle.barePending = false;
  Bitmap16Bit* bare = screenBuffers[COMBAT_BUFFER_PRE_GRID];
  if (!bare || cycle.positions.empty()) return;
  const BattleRect& b = cycle.bounds;
  vorlix_uploadTexels(cycle.bareOverlay, cycle.bareTexels.data(), b.Width() * 4);
  vorlix_drawTexelsScaled(cycle.bareOverlay, b.Width(), b.Height(), bare, b.left - kPreGridX,
                          b.top - kPreGridY, b.Width(), b.Height());
}

void combatManager::ReleasePaletteCycle() {
  delete paletteCycle;
  paletteCycle = nullptr;
}
