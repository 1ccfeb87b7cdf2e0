// The battlefield drawing: the combat manager draws the field straight into the window manager's
// screen buffer, in layers from back to front (the prepared background, flat obstacles, heroes and
// banners, then row by row corpses, tall obstacles and stacks, then the chat-log overlay), either whole
// or only over the redraw rectangle that one animation step's changes cover. The stacks' own drawing
// and the playback of their sprite groups live here too, since each animation frame is a partial
// battlefield frame.
//
// The screen never steers the rules: nothing here draws from the rule generator, and a hidden battle or
// one without a screen draws nothing and waits for nothing.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "combat/combatpanels.h"
#include "combat/combatwindow.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/coloureffect.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/animdeadline.h"
#include "shell/herowindow.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

// Outline colours of a stack: the highlighted (mouse over, or the hex the mouse highlights) and the
// current-hex marker.
constexpr uint16_t kOutlineHighlight = 0xFFE0;  // yellow
constexpr uint16_t kOutlineCurrent = 0x07FF;    // light blue
constexpr int kSpriteAnchorX = 196;
constexpr int kSpriteAnchorY = 267;
constexpr int kWalkGroup = 0;

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

int FieldOffset() {
  return (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
}

// The visible rectangle of a sprite frame drawn with its top-left corner at (x, y), clipped to the
// battlefield; empty without the frame. It holds both pictures: the HD one may reach past the SD one by
// its margins (a shadow, a glow).
BattleRect FrameBounds(const CSprite* sprite, int group, int frame, int x, int y, bool mirror) {
  BattleRect r;
  CSpriteFrame* f = sprite ? sprite->GetFrame(group, frame) : nullptr;
  if (!f) return r;
  int left = f->StoredX(), top = f->StoredY();
  int right = left + f->StoredWidth(), bottom = top + f->StoredHeight();
  if (f->IsBound()) {
    left = std::min(left, f->CroppedX);
    top = std::min(top, f->CroppedY);
    right = std::max(right, f->CroppedX + f->CroppedWidth);
    bottom = std::max(bottom, f->CroppedY + f->CroppedHeight);
  }
  r.left = mirror ? x + sprite->Width - right : x + left;
  r.right = r.left + (right - left) - 1;
  r.top = y + top;
  r.bottom = y + bottom - 1;
  r.ClampToBattlefield();
  return r;
}

// The frame of a group a stack shows: its group when the sprite has it, else the standing group; -1
// when the sprite has neither.
int ShownGroup(const CSprite* sprite, int group) {
  if (!sprite) return -1;
  if (sprite->GetFrameCount(group) > 0) return group;
  return sprite->GetFrameCount(2) > 0 ? 2 : -1;
}

// Restores the palette of a sprite when the drawing of a tinted stack ends, whatever way it ends.
class PaletteKeeper {
 public:
  explicit PaletteKeeper(CSprite* sprite) : sprite_(sprite) {
    if (sprite_ && sprite_->palette16) std::copy(sprite_->palette16->colors, sprite_->palette16->colors + PALETTE_COLOURS, saved_);
  }
  ~PaletteKeeper() {
    if (changed_) std::copy(saved_, saved_ + PALETTE_COLOURS, sprite_->palette16->colors);
  }
  PaletteKeeper(const PaletteKeeper&) = delete;
  PaletteKeeper& operator=(const PaletteKeeper&) = delete;
  TPalette16* Change() {
    if (!sprite_ || !sprite_->palette16) return nullptr;
    changed_ = true;
    return sprite_->palette16;
  }

 private:
  CSprite* sprite_;
  uint16_t saved_[PALETTE_COLOURS] = {};
  bool changed_ = false;
};

// The renderer's colour effect for a tinted stack's HD picture, put back when its drawing ends.
class ColourEffectKeeper {
 public:
  explicit ColourEffectKeeper(const SpriteColourEffect& effect) : before_(SetSpriteColourEffect(effect)) {}
  ~ColourEffectKeeper() { SetSpriteColourEffect(before_); }
  ColourEffectKeeper(const ColourEffectKeeper&) = delete;
  ColourEffectKeeper& operator=(const ColourEffectKeeper&) = delete;

 private:
  SpriteColourEffect before_;
};

// The tint of a stack on both pictures: its sprite's palette for the SD one, and the effect the HD one
// is drawn with (the same hue, weight, saturation and value).
SpriteColourEffect ApplyTint(const type_battle_stack& stack, PaletteKeeper& keeper) {
  const StackTint tint = ChooseStackTint(stack);
  const float s = stack.colourShift;
  SpriteColourEffect effect;
  switch (tint) {
    case StackTint::HueShift: effect = {SpriteColourMode::AdjustHsv, 0.0f, s, s + 1.0f, s + 1.0f}; break;
    case StackTint::Saturation: effect = {SpriteColourMode::Saturation, s, 0.0f, 0.0f, 0.0f}; break;
    case StackTint::Stone: effect = {SpriteColourMode::Grey, 0.0f, 0.0f, 0.0f, 0.0f}; break;
    case StackTint::Clone: effect = {SpriteColourMode::AdjustHsv, 0.67f, 1.0f, 2.0f, 2.0f}; break;
    case StackTint::None: return effect;
  }
  TPalette16* palette = keeper.Change();
  if (!palette) return effect;
  switch (tint) {
    case StackTint::HueShift: palette->AdjustHSV(0.0f, s, s + 1.0f, s + 1.0f); break;
    case StackTint::Saturation: palette->AdjustSaturation(s); break;
    case StackTint::Stone: palette->MakeGrey(); break;
    case StackTint::Clone: palette->AdjustHSV(0.67f, 1.0f, 2.0f, 2.0f); break;
    case StackTint::None: break;
  }
  return effect;
}

}  // namespace

bool combatManager::IsScreenShown() const {
  return presented && shown && battleRunning >= 0 && gpCombatWindow != nullptr && Screen() != nullptr;
}

void combatManager::ResetRedrawArea() {
  std::fill(&redrawMarks[0][0], &redrawMarks[0][0] + sizeof redrawMarks, 0);
  std::fill(otherChanged, otherChanged + sizeof otherChanged, 0);
  SetRedrawArea(*this, BattleRect::EmptyFor(vorlix_getEnlargedWidth()));
  redrawRects.clear();
}

void combatManager::ComputeRedrawArea() {
  measureOnly = 1;
  collectArea = 1;
  BattleRect area = RedrawAreaOf(*this);
  // Each thing is measured apart: its rectangle is kept, and the area takes it in.
  auto measure = [&](auto draw) {
    SetRedrawArea(*this, BattleRect::EmptyFor(vorlix_getEnlargedWidth()));
    draw();
    BattleRect item = RedrawAreaOf(*this);
    item.ClampToBattlefield();
    if (item.Width() <= 0 || item.Height() <= 0) return;
    redrawRects.push_back(item);
    area.Extend(item);
  };
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int slot = 0; slot < BATTLE_ARMY_SLOTS; ++slot) {
      if (!redrawMarks[side][slot]) continue;
      type_battle_stack& stack = stacks[side][slot];
      if (!IsHexOnField(stack.hex)) continue;
      measure([&] {
        stack.DrawStack(hexes[stack.hex].x, hexes[stack.hex].y, aloneSide == side && aloneSlot == slot);
      });
    }
    // The hero and its banner each only when it changed: the banner waves at every idle tick, the hero
    // only now and then.
    const bool mirror = side == 1;
    if (otherChanged[side]) {
      measure([&] {
        DrawHeroSprite(heroSprites[side], heroGroup[side], heroFrame[side], side == 0 ? -43 : 693, -19,
                       mirror);
      });
    }
    if (otherChanged[2 + side])
      measure(
          [&] { DrawHeroSprite(flagSprites[side], 0, bannerFrame[side], side == 0 ? 29 : 755, 20, mirror); });
  }
  for (type_obstacle& obstacle : obstacles) {
    if (!obstacle.sprite || obstacle.sprite->GetFrameCount(0) <= 1) continue;
    measure([&] { DrawObstacle(obstacle.baseHex); });
  }
  for (int tower = 0; tower < 3; ++tower) {
    if (otherChanged[4 + tower]) measure([&] { DrawTowerShooter(tower); });
  }
  measureOnly = 0;
  collectArea = 0;
  area.ClampToBattlefield();
  SetRedrawArea(*this, area);
}

void combatManager::RedrawThingsOverWater(const BattleRect& water) {
  const BattleRect area = RedrawAreaOf(*this);
  std::vector<BattleRect> things;
  drawnThings = &things;
  measureOnly = 1;
  clipToArea = 1;
  SetRedrawArea(*this, water);
  DrawFieldLayers();
  drawnThings = nullptr;
  measureOnly = 0;
  BattleRect whole = area;
  for (const BattleRect& thing : things) {
    // Only the water's positions under the thing changed: a thing over none is left as it stands.
    const BattleRect part = WaterWithin(thing);
    if (part.Width() <= 0 || part.Height() <= 0) continue;
    redrawRects.push_back(part);
    whole.Extend(part);
  }
  SetRedrawArea(*this, whole);
}

std::vector<BattleRect> combatManager::PartialFrameRects() const {
  BattleRect area = RedrawAreaOf(*this);
  area.ClampToBattlefield();
  if (area.Width() <= 0 || area.Height() <= 0) return {};
  // A siege's walls, bridge and moat draw whole pieces: they stay within one rectangle.
  if (fortLevel > FORT_NONE) return {area};
  std::vector<BattleRect> rects = redrawRects;
  for (BattleRect& r : rects) r.ClampToBattlefield();
  MergeOverlappingRects(rects);
  // The area grown by something other than the measured rectangles is redrawn whole.
  BattleRect around = BattleRect::EmptyFor(vorlix_getEnlargedWidth());
  for (const BattleRect& r : rects) around.Extend(r);
  if (rects.empty() || around.left != area.left || around.top != area.top || around.right != area.right ||
      around.bottom != area.bottom)
    return {area};
  return rects;
}

void combatManager::DrawClippedSprite(CSprite* sprite, int group, int frame, int x, int y, bool mirror,
                                      uint16_t outline) {
  if (!sprite || group < 0 || frame < 0 || frame >= sprite->GetFrameCount(group)) return;
  const BattleRect bounds = FrameBounds(sprite, group, frame, x, y, mirror);
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
  if (clipToArea && !RectsOverlap(bounds, RedrawAreaOf(*this))) return;
  if (drawnThings) drawnThings->push_back(bounds);
  if (collectArea) {
    BattleRect area = RedrawAreaOf(*this);
    area.Extend(bounds);
    SetRedrawArea(*this, area);
  }
  if (measureOnly) return;
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  if (!clipToArea) {
    sprite->DrawFrameWindowed(group, frame, 0, 0, sprite->Width, sprite->Height, screen, FieldOffset() + x, y,
                              mirror, outline);
    return;
  }
  // Outside the rectangle nothing was restored: drawn there, the frame would go over what lies in front
  // of it and darken its own shadow twice. The part is given as seen (mirrored or not), from its corner.
  const BattleRect shown = IntersectRects(bounds, RedrawAreaOf(*this));
  sprite->DrawFrameWindowed(group, frame, shown.left - x, shown.top - y, shown.Width(), shown.Height(),
                            screen, FieldOffset() + shown.left, shown.top, mirror, outline);
}

void combatManager::DrawHeroSprite(CSprite* sprite, int group, int frame, int x, int y, bool mirror) {
  if (!sprite) return;
  const int frames = sprite->GetFrameCount(group);
  if (frames <= 0) return;
  DrawClippedSprite(sprite, group, frame % frames, x, y, mirror, 0);
}

bool combatManager::IsObstacleVisible(const type_obstacle& obstacle) const {
  if (obstacle.visible || obstacle.ownerSide > 1) return true;
  const bool localActs = humanPlayer[sideToAct] != 0;
  return obstacle.ownerSide == sideToAct ? localActs : !localActs;
}

void combatManager::DrawObstacle(int hex) {
  if (!IsHexOnField(hex)) return;
  const type_combat_hex& cell = hexes[hex];
  if (cell.obstacle < 0 || static_cast<size_t>(cell.obstacle) >= obstacles.size()) return;
  const type_obstacle& obstacle = obstacles[static_cast<size_t>(cell.obstacle)];
  if (!obstacle.sprite || !obstacle.kind || !IsObstacleVisible(obstacle)) return;
  const int frames = obstacle.sprite->GetFrameCount(0);
  if (frames <= 0) return;
  const int height = std::max<int>(1, obstacle.kind->rowsUp);
  DrawClippedSprite(obstacle.sprite, 0, obstacleFrameCounter % frames, cell.left, cell.top - 42 * height + 42,
                    false, 0);
}

void combatManager::PrepareBattlefieldBackground() {
  if (!IsScreenShown() || backgroundPrepared) return;
  Bitmap16Bit* post = screenBuffers[COMBAT_BUFFER_POST_GRID];
  Bitmap16Bit* pre = screenBuffers[COMBAT_BUFFER_PRE_GRID];
  Bitmap16Bit* screen = Screen();
  if (!post || !screen) return;
  // A field whose backdrop the data set lacks is black, so that erasing still erases.
  post->FillRect(0, 0, post->Width, post->Height, 0);
  // Held across the drawing: the cycled water is found by the backdrop's own palette indexes.
  Bitmap816* backdrop = background ? ResourceManager::GetBitmap8(background) : nullptr;
  if (background) ResourceManager::GetBackdrop(background, post);
  DrawSiegeBackground(post);
  CollectCycledPositions(backdrop);
  if (backdrop) ResourceManager::Release(backdrop);
  // The pre-grid copy keeps the terrain (and the moat) for the grid and shading.
  if (pre) {
    const int w = std::min(post->Width - 58, 683), h = std::min(post->Height - 86, 472);
    if (w > 0 && h > 0) post->CopyClippedTo(58, 86, w, h, pre, 0, 0, 0);
  }
  // A fresh background holds no highlight: nothing saved under the old ones may come back.
  highlightList.clear();
  highlightKey = -1;
  std::fill(std::begin(highlightSlot), std::end(highlightSlot), static_cast<uint8_t>(255));
  DrawGridAndShade(true, false);
  post->CopyClippedTo(0, 0, std::min(post->Width, BATTLEFIELD_WIDTH), std::min(post->Height, BATTLEFIELD_HEIGHT),
                      screen, FieldOffset(), 0, 0);
  backgroundPrepared = 1;
}

void combatManager::DrawStackOnHex(int hex, int pass) {
  type_battle_stack* stack = hexes[hex].GetStack();
  if (!stack) return;
  stack->DrawStack(hexes[hex].x, hexes[hex].y, false);
  // A stack in the moat stands in the water: the moat's front edge goes over its feet, then the stack's
  // count goes over the edge. Over the lowered or broken bridge nobody stands in water.
  if (fortLevel <= FORT_NONE || !moat || pass == 7 || (HexRow(hex) == 5 && gateState != GATE_CLOSED)) return;
  const int second = stack->IsTwoHex() ? (stack->facing == 1 ? hex + 1 : hex - 1) : -1;
  const bool first = IsMoatStripHex(hex), other = second >= 0 && IsMoatStripHex(second);
  if (!first && !other) return;
  if (first) DrawMoatStrip(hex);
  if (other) DrawMoatStrip(second);
  drawingOverMoat = 1;
  stack->DrawStack(hexes[hex].x, hexes[hex].y, false);
  drawingOverMoat = 0;
}

void combatManager::DrawFieldLayers() {
  for (int row = 0; row < COMBAT_ROWS; ++row)
    for (int column = 1; column < COMBAT_COLUMNS - 1; ++column) {
      const int hex = row * COMBAT_COLUMNS + column;
      if (!(hexes[hex].flags & HEX_OBSTACLE_BASE) || hexes[hex].obstacle < 0) continue;
      const type_obstacle& obstacle = obstacles[static_cast<size_t>(hexes[hex].obstacle)];
      if (obstacle.kind && obstacle.kind->flat && obstacle.baseHex == hex) DrawObstacle(hex);
    }
  DrawSiegeBackgroundPiece();
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (!heroes[side]) continue;
    const bool mirror = side == 1;
    DrawHeroSprite(flagSprites[side], 0, bannerFrame[side], side == 0 ? 29 : 755, 20, mirror);
    DrawHeroSprite(heroSprites[side], heroGroup[side], heroFrame[side], side == 0 ? -43 : 693, -19, mirror);
  }
  const bool siege = fortLevel > FORT_NONE;
  if (siege) DrawSiegeWallPieces(255, 1);
  for (int row = 0; row < COMBAT_ROWS; ++row) {
    if (siege && row == 5) DrawDrawbridge(false);
    // Below the gate the rows go right to left, so that the wall slices overlap the right way.
    const int step = siege && row >= 6 ? -1 : 1;
    for (int pass = 0; pass < 8; ++pass) {
      for (int i = 0; i < COMBAT_COLUMNS; ++i) {
        const int column = step == 1 ? i : COMBAT_COLUMNS - 1 - i;
        const int hex = row * COMBAT_COLUMNS + column;
        const type_combat_hex& cell = hexes[hex];
        if (pass == 0 && siege) DrawSiegeWallPieces(hex, step);
        if (pass == 1) {
          for (int i = 0; i < cell.deadStacks && i < HEX_MAX_DEAD_STACKS; ++i) {
            const int side = cell.deadSides[i], slot = cell.deadSlots[i];
            if (side < 0 || side >= BATTLE_SIDES || slot < 0 || slot >= BATTLE_SLOTS) continue;
            type_battle_stack& corpse = stacks[side][slot];
            if (DrawCorpseFromHex(hex, corpse)) corpse.DrawStack(cell.x, cell.y, false);
          }
        }
        if (pass == 2 && (cell.flags & HEX_OBSTACLE_BASE) && cell.obstacle >= 0 &&
            static_cast<size_t>(cell.obstacle) < obstacles.size()) {
          const type_obstacle& obstacle = obstacles[static_cast<size_t>(cell.obstacle)];
          if (obstacle.kind && !obstacle.kind->flat && obstacle.baseHex == hex) DrawObstacle(hex);
        }
        type_battle_stack* stack = cell.GetStack();
        if (!stack || stack->layerState != pass) continue;
        if (!DrawStackFromHex(cell.twoHexPart, stack->facing)) continue;
        DrawStackOnHex(hex, pass);
      }
    }
    if (siege && row == 5) DrawDrawbridge(true);
    // Long frames keep input and sound alive; the idle tick never draws the battlefield itself.
    RunIdleTick();
  }
  if (siege) {
    DrawSiegeWallPieces(200, 1);
    DrawSiegeWallPieces(251, 1);
  }
}

void combatManager::DrawBattlefield(bool update, bool computeArea, bool useArea, uint32_t frameTime,
                                    bool restore, bool wait) {
  if (battleOver || !IsScreenShown()) return;
  Bitmap16Bit* screen = Screen();
  drawingInProgress = 1;
  gHorizontalClipWindow = {true, FieldOffset(), BATTLEFIELD_WIDTH};
  if (computeArea) {
    ComputeRedrawArea();
    clipToArea = 1;
  }
  bool partial = computeArea || useArea;
  if (gCombatHooks.chatLogChanged && gCombatHooks.chatLogChanged()) {
    // The overlay's text changed: the whole field goes up again under it.
    clipToArea = 0;
    partial = false;
    if (!backgroundPrepared) {
      PrepareBattlefieldBackground();
    } else if (Bitmap16Bit* post = screenBuffers[COMBAT_BUFFER_POST_GRID];
               post && gpCombatWindow && gpCombatWindow->overlay) {
      const widget& o = *gpCombatWindow->overlay;
      BackgroundWaterUpToDate({o.x, o.y, o.x + o.width - 1, o.y + o.height - 1});
      post->CopyClippedTo(o.x, o.y, o.width, o.height, screen, FieldOffset() + o.x, o.y, 0);
    }
  }
  if (restore && !backgroundPrepared) {
    // A background made now is copied whole: so is the frame over it.
    clipToArea = 0;
    partial = false;
  }
  // A step of the cycled water: a frame of measured rectangles draws it straight onto the screen and
  // redraws what stands over it; a siege's frame (one rectangle) takes it back from the background with
  // whatever stands on it, and a whole frame with the whole background.
  // (A frame over a given area leaves the step to the next frame that redraws it.)
  const BattleRect water =
      restore && (clipToArea || !partial) ? TakeWaterStep() : BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
  const bool waterStep = water.Width() > 0 && water.Height() > 0;
  bool waterOnScreen = false;
  if (waterStep && clipToArea && computeArea && fortLevel <= FORT_NONE) {
    waterOnScreen = true;
    RedrawThingsOverWater(water);
  } else if (waterStep && clipToArea) {
    BattleRect area = RedrawAreaOf(*this);
    area.Extend(water);
    area.ClampToBattlefield();
    SetRedrawArea(*this, area);
    redrawRects.push_back(water);
  }
  // The rectangles a clipped frame redraws: those this frame measured, or the area it was given.
  std::vector<BattleRect> rects;
  if (clipToArea && computeArea) {
    rects = PartialFrameRects();
  } else if (clipToArea) {
    BattleRect area = RedrawAreaOf(*this);
    area.ClampToBattlefield();
    if (area.Width() > 0 && area.Height() > 0) rects.push_back(area);
  }
  auto restoreArea = [&] {
    if (!restore) return;
    if (!backgroundPrepared) {
      PrepareBattlefieldBackground();
    } else if (Bitmap16Bit* post = screenBuffers[COMBAT_BUFFER_POST_GRID]) {
      if (partial || clipToArea) {
        const BattleRect area = RedrawAreaOf(*this);
        BackgroundWaterUpToDate(area);
        if (area.Width() > 0 && area.Height() > 0)
          post->CopyClippedTo(area.left, area.top, area.Width(), area.Height(), screen,
                              FieldOffset() + area.left, area.top, 0);
      } else {
        BackgroundWaterUpToDate();
        post->CopyClippedTo(0, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, screen, FieldOffset(), 0, 0);
      }
    }
  };
  // Before the rectangles: those over the water restore their part of it and draw over it.
  if (waterOnScreen) DrawWaterOnScreen();
  if (clipToArea && !rects.empty()) {
    // Each rectangle is restored and redrawn on its own, clipped to it; the area stays their whole.
    const BattleRect whole = RedrawAreaOf(*this);
    for (const BattleRect& r : rects) {
      SetRedrawArea(*this, r);
      restoreArea();
      DrawFieldLayers();
    }
    SetRedrawArea(*this, whole);
  } else if (!clipToArea) {
    restoreArea();
    DrawFieldLayers();
  }
  if (gpCombatWindow && !measureOnly) {
    // The chat-log overlay over the field.
    gpCombatWindow->RefreshChatOverlay();
    gpCombatWindow->DrawWidgets(false, 1, 1);
    // Shown side panels stay above the field.
    RedrawShownSidePanels();
  }
  if (wait) WaitForAnimationDeadline(ScaledFrameTime(frameTime, gPrefs.battleSpeed));
  if (update && gpWindowManager) {
    if (!partial) {
      gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), BATTLE_SCREEN_HEIGHT);
      // A restored whole frame on screen leaves no pose behind for the next animation to restore.
      if (restore) lastPoseArea = BattleRect{};
    } else if (clipToArea) {
      for (const BattleRect& r : rects)
        gpWindowManager->UpdateScreenRegion(FieldOffset() + r.left, r.top, r.Width(), r.Height());
      if (waterOnScreen)
        gpWindowManager->UpdateScreenRegion(FieldOffset() + water.left, water.top, water.Width(),
                                            water.Height());
    } else {
      BattleRect area = RedrawAreaOf(*this);
      area.ClampToBattlefield();
      if (area.Width() > 0 && area.Height() > 0)
        gpWindowManager->UpdateScreenRegion(FieldOffset() + area.left, area.top, area.Width(), area.Height());
    }
  }
  if (partial) clipToArea = 0;
  gHorizontalClipWindow.active = false;
  drawingInProgress = 0;
}

// --- stacks ---------------------------------------------------------------------------------------

void type_battle_stack::DrawStack(int x, int y, bool alone) {
  combatManager* m = gpCombatManager;
  if (!m || m->battleOver || !m->IsScreenShown() || !sprite) return;
  x += drawOffsetX;
  y += drawOffsetY;
  if (group == kWalkGroup && !Flies()) {
    int dx = 0, dy = 0;
    WalkingOffset(stepDirection, frame, sprite->GetFrameCount(kWalkGroup), dx, dy);
    x += dx;
    y += dy;
  }
  uint16_t outline = 0;
  if (!alone) {
    if (m->outlinedHex >= 0 && m->outlinedHex == hex) outline = kOutlineHighlight;
    if (m->currentHexMarker >= 0 && m->currentHexMarker == hex) outline = kOutlineCurrent;
    if (highlighted) outline = kOutlineHighlight;
  }
  const int shownGroup = ShownGroup(sprite, group);
  // Over the moat's edge only the count box is drawn again: the edge stays over the feet.
  const bool overMoat = m->drawingOverMoat != 0;
  if (shownGroup >= 0 && !overMoat) {
    PaletteKeeper keeper(sprite);
    const ColourEffectKeeper hdTint(ApplyTint(*this, keeper));
    const int frames = sprite->GetFrameCount(shownGroup);
    const int shownFrame = shownGroup == group ? std::clamp(frame, 0, frames - 1) : 0;
    const bool mirror = facing == 0;
    const int left = mirror ? x - sprite->Width + kSpriteAnchorX : x - kSpriteAnchorX;
    m->DrawClippedSprite(sprite, shownGroup, shownFrame, left, y - kSpriteAnchorY, mirror, outline);
  }
  if (!alone && !overMoat) m->DrawEffectOverStack(*this, x, y);
  const bool countShownNow = alone || (!IsGone() && !IsWarMachine() && !moving && (group == 1 || group == 2));
  if (!countShownNow || count <= 0) return;
  bool frontTaken = false;
  if (IsHexOnField(hex)) {
    const int column = HexColumn(hex) + (facing == 1 ? 1 : -1) * (IsTwoHex() ? 2 : 1);
    if (column >= 0 && column < COMBAT_COLUMNS) {
      const int front = HexRow(hex) * COMBAT_COLUMNS + column;
      const type_battle_stack* other = m->hexes[front].GetStack();
      frontTaken = (other && !other->moving) || m->IsHexBlocked(front);
    }
  }
  int boxX = 0, boxY = 0;
  CountBoxPlace(*this, x, y, frontTaken, boxX, boxY);
  BattleRect box{boxX, boxY, boxX + COUNT_BOX_WIDTH - 1, boxY + COUNT_BOX_HEIGHT - 1};
  if (box.left < 0 || box.top < 0 || box.right >= BATTLEFIELD_WIDTH || box.bottom >= BATTLEFIELD_HEIGHT) return;
  if (m->clipToArea && !RectsOverlap(box, {m->redrawArea[0], m->redrawArea[1], m->redrawArea[2], m->redrawArea[3]}))
    return;
  if (m->drawnThings) m->drawnThings->push_back(box);
  if (m->collectArea) {
    BattleRect area{m->redrawArea[0], m->redrawArea[1], m->redrawArea[2], m->redrawArea[3]};
    area.Extend(box);
    m->redrawArea[0] = area.left;
    m->redrawArea[1] = area.top;
    m->redrawArea[2] = area.right;
    m->redrawArea[3] = area.bottom;
  }
  if (m->measureOnly) return;
  const BattleRect shown = m->clipToArea ? IntersectRects(box, RedrawAreaOf(*m)) : box;
  const bool whole = shown.Width() == COUNT_BOX_WIDTH && shown.Height() == COUNT_BOX_HEIGHT;
  // A box the rectangle cuts is composed whole aside, and only its part inside is copied.
  Bitmap16Bit* target = whole ? Screen() : m->CountBoxScratch();
  const int tx = whole ? FieldOffset() + boxX : 0, ty = whole ? boxY : 0;
  m->CountBoxFace(CountBoxHue(*this))
      ->CopyClippedTo(0, 0, COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, target, tx, ty, 0);
  if (font* small = ResourceManager::GetFont("tiny.fnt")) {
    char text[16];
    snprintf(text, sizeof text, "%d", countShown != -1 ? countShown : count);
    small->DrawText(text, target, tx, ty, COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, 1, FONT_CENTRE | FONT_MIDDLE,
                    -1);
  }
  if (!whole)
    target->CopyClippedTo(shown.left - boxX, shown.top - boxY, shown.Width(), shown.Height(), Screen(),
                          FieldOffset() + shown.left, shown.top, 0);
}

Bitmap16Bit* combatManager::CountBoxFace(float hue) {
  for (int i = 0; i < COUNT_BOX_FACES; ++i) {
    if (countBoxFaces[i] && countBoxHues[i] == hue) return countBoxFaces[i];
  }
  // Colouring a box costs a pass of the HD picture through the colouring program and a scratch
  // texture: each hue is coloured once and copied from then on.
  const int slot = nextCountBoxFace;
  nextCountBoxFace = (slot + 1) % COUNT_BOX_FACES;
  Bitmap16Bit*& face = countBoxFaces[slot];
  if (!face) face = new Bitmap16Bit(COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, "combatCountBox");
  if (countBox) {
    countBox->CopyClippedTo(0, 0, COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, face, 0, 0, 0);
  } else {
    face->FillRect(0, 0, COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, 0x8410);
    face->FillRect(1, 1, COUNT_BOX_WIDTH - 2, COUNT_BOX_HEIGHT - 2, 0xC618);
  }
  face->ColorizeRectHS(1, 1, 28, 9, hue, COUNT_BOX_SATURATION);
  countBoxHues[slot] = hue;
  return face;
}

Bitmap16Bit* combatManager::CountBoxScratch() {
  if (!countBoxScratch)
    countBoxScratch = new Bitmap16Bit(COUNT_BOX_WIDTH, COUNT_BOX_HEIGHT, "combatCountBoxPart");
  return countBoxScratch;
}

void combatManager::ReleaseCountBoxFaces() {
  for (Bitmap16Bit*& face : countBoxFaces) {
    delete face;
    face = nullptr;
  }
  delete countBoxScratch;
  countBoxScratch = nullptr;
  nextCountBoxFace = 0;
}

void type_battle_stack::PlayAnimationGroup(int newGroup, int frames, uint32_t ownFrameTime) {
  combatManager* m = gpCombatManager;
  if (!m || m->IsBattleHidden() || !m->IsScreenShown() || !sprite) return;
  if (frames < 0) frames = std::max(0, sprite->GetFrameCount(newGroup));
  group = newGroup;
  const uint32_t frameTime =
      ownFrameTime > 0 ? ScaledFrameTime(ownFrameTime, gPrefs.battleSpeed)
                       : StackFrameTime(newGroup, sprite->GetFrameCount(kWalkGroup), anim.walkTime, gPrefs.battleSpeed);
  for (frame = 0; frame < frames; ++frame) ShowPose(frameTime);
  frame = std::max(0, frames - 1);
}

void type_battle_stack::ShowPose(uint32_t frameTime) {
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown()) return;
  if (slot >= BATTLE_ARMY_SLOTS) {
    // A stack of slot 20 has no redraw mark: the whole field is drawn for it.
    m->DrawBattlefield(true, false, false, 0, true, false);
    WaitForAnimationDeadline(frameTime);
    return;
  }
  m->ResetRedrawArea();
  m->redrawMarks[side][slot] = 1;
  m->aloneSide = side;
  m->aloneSlot = slot;
  m->ComputeRedrawArea();
  m->aloneSide = m->aloneSlot = -1;
  BattleRect pose{m->redrawArea[0] - 17, m->redrawArea[1], m->redrawArea[2] + 17, m->redrawArea[3]};
  pose.ClampToBattlefield();
  // The last pose presented is restored with the new one, so that nothing of it stays: also when it
  // was the last frame of another group or of the step before, a few rows off this one on a slope.
  BattleRect area = pose;
  const BattleRect& previous = m->lastPoseArea;
  if (previous.Width() > 0 && previous.Height() > 0) area.Extend(previous);
  SetRedrawArea(*m, area);
  m->DrawBattlefield(false, false, true, 0, true, false);
  WaitForAnimationDeadline(frameTime);
  if (gpWindowManager && area.Width() > 0 && area.Height() > 0)
    gpWindowManager->UpdateScreenRegion(FieldOffset() + area.left, area.top, area.Width(), area.Height());
  m->lastPoseArea = pose;
}

void type_battle_stack::RedrawAlone() {
  combatManager* m = gpCombatManager;
  if (!m || !m->IsScreenShown()) return;
  redrawnAlone = 1;
  m->DrawBattlefield(true, false, false, 0, true, false);
}

bool type_battle_stack::SetHighlighted(bool flag) {
  const uint8_t value = flag ? 1 : 0;
  if (value == highlighted) return false;
  highlighted = value;
  if (gpCombatManager && side >= 0 && side < BATTLE_SIDES && slot >= 0 && slot < BATTLE_ARMY_SLOTS)
    gpCombatManager->redrawMarks[side][slot] = 1;
  if (flag) {
    if (sprite && sprite->GetFrameCount(1) > 0) {
      if (group != 1) group = 1;
    } else if (group != 2) {
      group = 2;
    }
    frame = 0;
  }
  return true;
}

bool type_battle_stack::IsFacingAway(int direction) const {
  if (direction < 0 || direction > 5) return false;
  return facing == 0 ? direction <= 2 : direction >= 3;
}

int type_battle_stack::GetCentreX() const {
  if (!gpCombatManager || !IsHexOnField(hex)) return 0;
  const int x = gpCombatManager->hexes[hex].x;
  if (!IsTwoHex()) return x;
  return facing == 1 ? x + 22 : x - 22;
}

int type_battle_stack::GetFrontX() const {
  if (!gpCombatManager || !IsHexOnField(hex)) return 0;
  const int x = gpCombatManager->hexes[hex].x;
  CSpriteFrame* f = sprite ? sprite->GetFrame(2, 0) : nullptr;
  if (!f) return GetCentreX();
  if (facing == 1) return x - kSpriteAnchorX + f->StoredX() + f->StoredWidth();
  return x - sprite->Width + kSpriteAnchorX + (sprite->Width - f->StoredX() - f->StoredWidth());
}

BattleRect RedrawAreaOf(const combatManager& m) {
  return {m.redrawArea[0], m.redrawArea[1], m.redrawArea[2], m.redrawArea[3]};
}

void SetRedrawArea(combatManager& m, const BattleRect& r) {
  m.redrawArea[0] = r.left;
  m.redrawArea[1] = r.top;
  m.redrawArea[2] = r.right;
  m.redrawArea[3] = r.bottom;
}
