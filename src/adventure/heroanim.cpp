// The held hero's animation and drawing: the step's smooth scroll on the tick source, terrain music and
// looping step sounds, and the held hero drawn at the view centre (whole, or by 32 x 32 pieces for the
// map view's cell passes) while the map scrolls beneath it.
#include <algorithm>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

const int kHeroStepPixels[HERO_STEP_SPEEDS] = {2, 8, 10, 16, 32};
const uint32_t kHeroStepDelayMs[HERO_STEP_SPEEDS] = {100, 50, 50, 50, 100};

namespace {

constexpr int kCell = 32;
constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 64;
constexpr int kHeldTop = 232;
constexpr int kAnimationFrames = 8;
constexpr int kStandingGroups = 5;
constexpr int kFlyingStepSound = 10;
constexpr uint32_t kPollMs = 10;

bool LocalHumanTurn() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

void HaltStepChannel(int32_t channel) {
  if (channel >= 0 && !gSoundOff && !gNoSound) gSoundMixer.haltChannel(channel);
}

int32_t StartLoop(sample* s) {
  if (!s) return -1;
  s->playCount = 0;
  return PlaySample(s, -1);
}

// The hooks a replayed step calls the held hero through.
bool HeroMoveVisibleHook(const type_hero& hero, int direction) {
  return IsHeroMoveVisible(hero, direction);
}
void SetHeldHeroRedrawHook() {
  if (gpAdvManager) gpAdvManager->heldHeroRedraw = 1;
}
void SetHeldHeroFacingHook(int direction) {
  if (!gpAdvManager) return;
  if (gpAdvManager->heldFacing != direction) gpAdvManager->heldFrame = 0;
  gpAdvManager->SetHeldFacing(direction);
}
void AnimateHeroStepHook(type_hero& hero, int direction, int dx, int dy) {
  if (gpAdvManager) gpAdvManager->AnimateHeroStep(hero, direction, dx, dy);
}

}  // namespace

int ClampHeroStepSpeed(int speed) {
  return speed >= 0 && speed < HERO_STEP_SPEEDS ? speed : HERO_STEP_SPEEDS - 1;
}

int HeroMovingGroup(int facing) {
  const int standing = type_hero::GetFacingSpriteGroup(facing);
  return facing >= 0 && facing <= 7 && standing >= 0 ? standing + 5 : -1;
}

HeldHeroCut HeldHeroFrameCut(int x, int y, int mapSize, int offsetX, int offsetY) {
  HeldHeroCut cut;
  cut.left = x == 0 ? std::clamp(kCell + offsetX, 0, kFrameWidth) : 0;
  const int right = x == mapSize - 1 ? kCell : 0;
  cut.width = std::max(0, kFrameWidth - cut.left - right);
  cut.top = y == 0 ? std::clamp(kCell + offsetY, 0, kFrameHeight) : 0;
  cut.height = std::max(0, kFrameHeight - cut.top);
  return cut;
}

void advManager::InstallHeroMoveHooks() {
  gAdventureHooks.isHeroMoveVisible = HeroMoveVisibleHook;
  gAdventureHooks.setHeldHeroRedraw = SetHeldHeroRedrawHook;
  gAdventureHooks.setHeldHeroFacing = SetHeldHeroFacingHook;
  gAdventureHooks.animateHeroStep = AnimateHeroStepHook;
}

void advManager::SetHeldFacing(int facing) {
  heldFacing = facing;
  const int group = HeroMovingGroup(facing);
  if (group >= 0) heldGroup = group;
}

void advManager::StopHeroAnimation() {
  const type_hero* hero = GetSelectedHero();
  heldGroup = hero ? type_hero::GetFacingSpriteGroup(hero->facing) : 2;
  if (heldGroup < 0) heldGroup = 2;
  heldFrame = 0;
  HaltStepChannel(stepChannel);
  stepChannel = -1;
  pendingStepSample = nullptr;
}

void advManager::AnimateHeroStep(type_hero& hero, int direction, int dx, int dy) {
  stepOffsetX = stepOffsetY = 0;
  SetHeldFacing(direction);
  stepAnimating = 1;
  // A hero that is not held (a replayed step without a selection) leaves its cell for the move, so that
  // the cells it passes keep what they hold.
  const bool onMap = hero.onMap != 0;
  if (onMap) hero.LiftFromMap();
  hero.x = static_cast<int16_t>(hero.x + dx);
  hero.y = static_cast<int16_t>(hero.y + dy);

  if (gShowThisStep) {
    const int speed = ClampHeroStepSpeed(LocalHumanTurn() ? gPrefs.ownMoveSpeed : gPrefs.otherMoveSpeed);
    viewOrigin = PackPosition(hero.x - vorlix_getMapViewHalfColumns(), hero.y - 8, hero.level);
    const uint32_t origin = viewOrigin.load();
    if (speed == HERO_STEP_SPEEDS - 1) {
      DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), false, true);
      if (gpWindowManager) gpWindowManager->UpdateScreenRegion(8, 8, vorlix_getMapViewWidth(), 544);
      if (gHeroMoveHooks.stepFrameShown) gHeroMoveHooks.stepFrameShown(stepOffsetX, stepOffsetY);
    } else {
      const int pixels = kHeroStepPixels[speed];
      stepOffsetX = kCell * dx;
      stepOffsetY = kCell * dy;
      const int subSteps = kCell / pixels;
      for (int i = 0; i < subSteps; ++i) {
        const uint32_t began = vorlix_getTicks();
        // 32 is not a multiple of 10: the middle of the three sub-steps takes the two pixels left.
        const int move = speed == 2 && i == 1 ? kCell - 2 * pixels : pixels;
        stepOffsetX -= move * dx;
        stepOffsetY -= move * dy;
        DrawMap(PositionX(origin), PositionY(origin), PositionLevel(origin), false, true);
        if (gpWindowManager) gpWindowManager->UpdateScreenRegion(8, 8, vorlix_getMapViewWidth(), 544);
        if (gHeroMoveHooks.stepFrameShown) gHeroMoveHooks.stepFrameShown(stepOffsetX, stepOffsetY);
        while (vorlix_getTicks() - began < kHeroStepDelayMs[speed]) {
          vorlix_processSystemEvents();
          IdleTick();
          vorlix_sleep(kPollMs);
        }
      }
      stepOffsetX = stepOffsetY = 0;
    }
  }
  stepAnimating = 0;
  if (onMap && map && map->Contains(hero.x, hero.y, hero.level)) hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
}

void advManager::PlayStepSounds(const type_hero& hero) {
  if (map) {
    // An unseen step leaves the view where it was, and with it the terrain under its centre.
    if (gShowThisStep) {
      const uint32_t centre = GetViewCenter();
      FollowTerrainMusic(PositionX(centre), PositionY(centre), PositionLevel(centre));
    }
    const type_map_cell* under = map->GetCell(hero.x, hero.y, hero.level);
    int index =
        under && under->terrainType >= 0 && under->terrainType < TERRAIN_KINDS ? under->terrainType : 0;
    if (!(hero.flags & HERO_IN_BOAT) && hero.CanFly(false)) index = kFlyingStepSound;
    pendingStepSample = stepSounds[index];
    if (heldFrame == 0) {
      sample* start = pendingStepSample;
      pendingStepSample = nullptr;
      HaltStepChannel(stepChannel);
      stepChannel = StartLoop(start);
    }
  }
  // An unseen step leaves the view, and so the sounds around its centre, where they were.
  if (gShowThisStep) UpdateAmbientSounds(GetViewCenter(), 0);
  stepOffsetX = stepOffsetY = 0;
}

// --- Drawing
// ------------------------------------------------------------------------------------------------

// Draws the part (sx, sy, w, h) of the held hero's 96 x 64 frame at its place in the view, cut where the
// hero stands at the map's edge; with shadow only the body's shadow, with wake the boat's wake first.
void advManager::DrawHeldHeroPart(int sx, int sy, int w, int h, bool shadow, bool wake) {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  const type_hero* hero = GetSelectedHero();
  if (!gShowThisStep || !screen || !hero || !map) return;
  const HeldHeroCut cut =
      HeldHeroFrameCut(hero->x, hero->y, static_cast<int>(map->size), stepOffsetX, stepOffsetY);
  const int x0 = std::max(sx, cut.left), y0 = std::max(sy, cut.top);
  const int x1 = std::min(sx + w, cut.left + cut.width), y1 = std::min(sy + h, cut.top + cut.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int left = vorlix_getMapViewHalfColumns() * kCell - 24;
  const bool mirror = heldFacing > 4;
  auto draw = [&](CSprite* sprite, int group, int frame, bool asShadow) {
    if (!sprite || group < 0) return;
    // Map hero sprites hold the five standing groups; a moving group they lack is drawn as the standing
    // group of the same facing.
    if (group >= kStandingGroups && (group >= sprite->numSequences || sprite->GetFrameCount(group) <= 0))
      group -= kStandingGroups;
    if (group >= sprite->numSequences) return;
    const int frames = sprite->GetFrameCount(group);
    if (frames <= 0) return;
    frame %= frames;
    if (asShadow)
      sprite->DrawFrameShadow(group, frame, x0, y0, x1 - x0, y1 - y0, screen, left + x0, kHeldTop + y0,
                              mirror);
    else
      sprite->DrawFrameSegmented(group, frame, x0, y0, x1 - x0, y1 - y0, screen, left + x0, kHeldTop + y0,
                                 mirror);
  };
  const int flagFrame =
      static_cast<int>((gAdvAnimationFrame + static_cast<uint32_t>(heldFrame)) % kAnimationFrames);
  if (heldKind == OBJECT_KIND_BOAT) {
    const type_boat* boat = FindBoatOfHero(hero->id, 1);
    // A boat's kind and owner come from the game state: outside the tables nothing is drawn.
    if (!boat || boat->subtype >= ADV_BOAT_KINDS || boat->owner < 0 || boat->owner >= ADV_OWNERS) return;
    if (shadow) return draw(boatSprites[boat->subtype], heldGroup, heldFrame, true);
    const type_map_cell* at = map->GetCell(hero->x, hero->y, hero->level);
    if (wake && at && !(at->flags & CELL_COAST))
      draw(wakeSprites[boat->subtype], heldGroup, heldFrame, false);
    draw(boatFlags[boat->subtype * ADV_OWNERS + boat->owner], heldGroup, flagFrame, false);
    draw(boatSprites[boat->subtype], heldGroup, heldFrame, false);
    return;
  }
  if (hero->owner < 0 || hero->owner >= ADV_OWNERS || hero->heroClass < 0 ||
      hero->heroClass >= ADV_HERO_CLASSES)
    return;
  if (shadow) return draw(heroSprites[hero->heroClass], heldGroup, heldFrame, true);
  draw(heroFlags[hero->owner], heldGroup, flagFrame, false);
  draw(heroSprites[hero->heroClass], heldGroup, heldFrame, false);
}

void advManager::DrawHeldHeroInView() {
  if (!gShowThisStep) return;
  DrawHeldHeroPart(0, 0, kFrameWidth, kFrameHeight, false, false);
  if (stepAnimating) {
    heldFrame = (heldFrame + 1) % kAnimationFrames;
    if (heldFrame == 0 && pendingStepSample) {
      HaltStepChannel(stepChannel);
      stepChannel = StartLoop(pendingStepSample);
      pendingStepSample = nullptr;
    }
  } else {
    heldFrame = 0;
  }
}

void advManager::DrawSelectedHero(int columnPiece, int rowPiece) {
  DrawHeldHeroPart(columnPiece * kCell, rowPiece * kCell, kCell, kCell, false, true);
}

void advManager::DrawSelectedHeroShadow(int columnPiece, int rowPiece) {
  DrawHeldHeroPart(columnPiece * kCell, rowPiece * kCell, kCell, kCell, true, false);
}
