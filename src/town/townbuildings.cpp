// The building display of the town screen: the building pictures, their drawing back to front with the
// animation, the outline and the hit map, the flash of an outline and the build animation.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

namespace {

constexpr int kFlashColourEntry = 96;    // the outline's colour, which the flash changes
constexpr int kFlashPaletteFirst = 128;  // the game palette's flash colours, one a step
constexpr uint32_t kFlashSleepMs = 10;
constexpr int32_t kBuildFadeStepMs = 66;
constexpr int kHallCompanionShift = 16;  // halls 11..13 of factions 1 and 4 show with 27..29
constexpr int kSecondRangeShift = 10;    // faction 5's building 21 animates in a second range with 4

// Null without a window manager, so drawing code tests the result first.
Bitmap16Bit* ScreenBitmap() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

struct Rect {
  int32_t x, y, w, h;
};

// The smallest rectangle around both: {10, 20, 30, 40} and {25, 5, 50, 20} give {10, 5, 65, 55}.
Rect Union(const Rect& a, const Rect& b) {
  const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

// Waits until ms after start, the system step and the idle tick running meanwhile.
void WaitUntil(uint32_t start, uint32_t ms) {
  // start is taken before the drawing of a step, so drawing time counts towards ms; if it already
  // used that up, this returns at once.
  while (vorlix_getTicks() - start < ms) {
    vorlix_processSystemEvents();
    RunIdleTick();
    vorlix_sleep(kFlashSleepMs);
  }
}

}  // namespace

// Guards the tables indexed by building id. The static flag limits the log to the first bad id,
// while later ones are still refused.
bool CheckedBuilding(int building) {
  if (building >= 0 && building < BUILDING_COUNT) return true;
  static bool logged = false;
  if (!logged) vorlix_logMessage(3, "town screen: building id %d is not a building; left out\n", building);
  logged = true;
  return false;
}

// --- One building picture -----------------------------------------------------------------------------

type_town_building_sprite::type_town_building_sprite(int factionIndex, int buildingId, const char* spriteName)
    : building(buildingId), faction(factionIndex) {
  // Indexes the tables unchecked, so faction and building must be in range. The low byte of the
  // first word is the frame count, followed by the position.
  const uint16_t* placement = gTownBuildingPlacement[faction][building];
  frameCount = placement[0] & 0xFF;
  // x is a screen position and includes the offset. The hit widget and the hit map work in town
  // coordinates, so they subtract it again.
  x = placement[1] + TownScreenOffset();
  y = placement[2];
  char name[32];
  snprintf(name, sizeof name, "%s.def", spriteName);
  sprite = ResourceManager::GetSprite(name);
  if (sprite) {
    width = sprite->Width;
    height = sprite->Height;
  }
  // The hit widget stops at the panel: a picture reaching below the building area is hidden there, and
  // the panel's rows and buttons take the mouse.
  const int32_t hitHeight = std::clamp(TOWN_AREA_HEIGHT - y, 0, height);
  hitWidget = new border(static_cast<int16_t>(x - TownScreenOffset()), static_cast<int16_t>(y),
                         static_cast<int16_t>(width), static_cast<int16_t>(hitHeight),
                         static_cast<int16_t>(building), 1);
  if (!hitWidget) OutOfMemory();
  const char* outlineName = gTownBuildingOutlineNames[faction][building];
  // The mask's file name is the outline's with its second letter replaced by Z. A building without
  // an outline name gets neither, so it has no highlight and leaves no mark in the hit map.
  if (outlineName && *outlineName) {
    snprintf(name, sizeof name, "%s.pcx", outlineName);
    outline = ResourceManager::GetBitmap8(name);
    name[1] = 'Z';
    mask = ResourceManager::GetBitmap8(name);
  }
}

type_town_building_sprite::~type_town_building_sprite() {
  // The hit widget was made here and is deleted here; the pictures came from the resource manager
  // and are handed back to it.
  delete hitWidget;
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  if (outline) ResourceManager::Release(outline);
  if (mask) ResourceManager::Release(mask);
}

// Restarts the animation, unlike SetShownFromTown, which keeps the frame so that a running
// animation goes on without a jump.
void type_town_building_sprite::ShowAsBuilt(const type_town& town) {
  SetShownFromTown(town);
  frame = 0;
}

void type_town_building_sprite::SetShownFromTown(const type_town& town) {
  shown = town.Built(building) ? 1 : 0;
  // A building that isn't shown must not take the mouse either.
  if (shown)
    hitWidget->flags |= WIDGET_MOUSE_SENSITIVE;
  else
    hitWidget->flags &= static_cast<uint16_t>(~WIDGET_MOUSE_SENSITIVE);
}

// Each call moves an animated building one frame on, so any extra redraw also advances the
// animation. A hidden building returns before that and keeps its frame.
void type_town_building_sprite::Draw(const type_town& town, uint16_t* hitMap, bool fillHitMap) {
  if (!shown) return;
  Bitmap16Bit* screen = ScreenBitmap();
  // Transparent: the background shows through the picture's clear runs, in SD as in HD.
  auto draw = [&](int32_t f) {
    if (sprite && screen) sprite->DrawFrame(0, f, 0, 0, width, height, screen, x, y, false, true);
  };
  if (faction == 5 && building == BUILDING_21) {
    // Two ranges: 0..9, and 10..19 once building 4 stands; the range's first frame under the current one.
    const int32_t first = town.Built(BUILDING_MAGE_GUILD_5) ? kSecondRangeShift : 0;
    // Catches a frame from the other range: if building 4 stands and the frame is 3, the animation
    // starts again at 10. BuildWithAnimation adds 10 beforehand, so 3 goes on as 13 instead.
    if (frame < first || frame >= first + kSecondRangeShift) frame = first;
    draw(first);
    if (frame != first) draw(frame);
    if (++frame >= first + kSecondRangeShift) frame = first;
  } else {
    // Here the frame is a state rather than a step of an animation, and it is chosen anew at each
    // draw.
    if (faction == 0 && (building == BUILDING_SHIPYARD || building == BUILDING_BOAT_AT_SHIPYARD))
      frame = town.Usable(BUILDING_CITADEL) ? 1 : 0;
    // Pictures of up to two frames don't animate: the current frame is drawn and not advanced.
    if (frameCount <= 2) {
      draw(frameCount == 0 ? 0 : frame);
    } else {
      // Here too the first frame goes under the current one.
      if (faction == 2 && building == BUILDING_GRAIL) {
        draw(0);
        if (frame != 0) draw(frame);
      } else {
        draw(frame);
      }
      if (++frame >= frameCount) frame = 0;
    }
  }
  // After the picture, so that the outline lies on top of it; buildings drawn later can still
  // cover it.
  if (building == gBuildingUnderMouse) DrawOutline();
  if (fillHitMap) FillHitMap(hitMap);
}

void type_town_building_sprite::DrawOutline() {
  Bitmap16Bit* screen = ScreenBitmap();
  if (!gPrefs.townScreenFlag || !outline || !screen) return;
  outline->DrawToBitmap(0, 0, outline->Width, outline->Height, screen, x, y, true);
}

void type_town_building_sprite::FillHitMap(uint16_t* hitMap) {
  if (!mask || !hitMap || !mask->pixels) return;
  // Stored plus one because 0 means no building; building 0 therefore writes 1.
  const uint16_t value = static_cast<uint16_t>(building + 1);
  const int32_t left = x - TownScreenOffset();
  // Clips the mask to the map: with left at -12 the first column read is 12, which lands in map
  // column 0. Without this, writes would run into neighbouring rows or outside the map.
  const int32_t firstColumn = std::max(0, -left),
                lastColumn = std::min(mask->Width, TOWN_SCREEN_WIDTH - left);
  const int32_t firstRow = std::max(0, -y), lastRow = std::min(mask->Height, TOWN_SCREEN_HEIGHT - y);
  for (int32_t j = firstRow; j < lastRow; ++j) {
    const uint8_t* source = mask->pixels + static_cast<size_t>(j) * mask->pitch;
    uint16_t* row = hitMap + static_cast<size_t>(y + j) * TOWN_SCREEN_WIDTH + left;
    // Zero mask bytes leave the map alone, so a building behind stays reachable through the gaps.
    // Where two masks overlap, the one drawn later wins.
    for (int32_t i = firstColumn; i < lastColumn; ++i)
      if (source[i]) row[i] = value;
  }
}

// --- The manager's drawing ----------------------------------------------------------------------------

int townManager::BuildingUnderMouse(int32_t widgetId, int32_t screenX, int32_t screenY) const {
  return window ? ReadBuildingHitMap(window->hitMap, widgetId, screenX, screenY) : -1;
}

void townManager::DrawBuildings(bool updateScreen, bool rebuildHitMap) {
  if (!window || !town) return;
  uint16_t* hitMap = window->hitMap.data();
  // The map must be empty before the buildings mark it again, or places they no longer cover would
  // still answer.
  if (rebuildHitMap) std::fill(window->hitMap.begin(), window->hitMap.end(), uint16_t{0});
  Bitmap16Bit* screen = ScreenBitmap();
  // The background goes first and wipes the previous frames. Its height is limited to the building
  // area, so the panel below isn't painted over.
  if (backgroundBorder && backgroundBorder->bitmap && screen) {
    Bitmap16Bit* background = backgroundBorder->bitmap;
    background->CopyClippedTo(0, 0, std::min(background->Width, TOWN_SCREEN_WIDTH),
                              std::min(background->Height, TOWN_AREA_HEIGHT), screen, backgroundBorder->x,
                              backgroundBorder->y, 0);
  }
  RunIdleTick();
  // The array order is the drawing order, back to front, and so decides both what covers what and
  // who gets the mouse.
  for (int i = 0; i < buildingSpriteCount; ++i) {
    buildingSprites[i]->Draw(*town, hitMap, rebuildHitMap);
    RunIdleTick();
  }
  // Without updateScreen the new picture stays in the screen bitmap, so the caller can choose
  // which region to show, and when.
  if (updateScreen && gpWindowManager)
    gpWindowManager->UpdateScreenRegion(TownScreenOffset(), 0, TOWN_SCREEN_WIDTH, TOWN_AREA_HEIGHT);
}

void townManager::StepIdleAnimation(uint32_t now) {
  // Reading the difference as signed keeps the test right when the tick counter wraps around.
  if (static_cast<int32_t>(now - gTownAnimationTick) < 0) return;
  // A delay shorter than one step keeps the even rhythm; a longer one moves the tick up to now, so
  // missed steps are dropped instead of being played one after another.
  gTownAnimationTick += std::max(TOWN_ANIMATION_STEP_MS, now - gTownAnimationTick);
  DrawBuildings(true, false);
}

void townManager::FlashBuilding(int spriteIndex, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (spriteIndex < 0 || spriteIndex >= buildingSpriteCount) return;
  type_town_building_sprite& sprite = *buildingSprites[spriteIndex];
  // Makes Draw add this building's outline on each pass. It stays set on return;
  // BuildWithAnimation resets it.
  gBuildingUnderMouse = sprite.building;
  TPalette16* palette = ResourceManager::GetPalette("game.pal");
  uint16_t* colour = sprite.outline ? &sprite.outline->palette16.colors[kFlashColourEntry] : nullptr;
  // The flash works by changing one colour of the outline's own palette, so the old value has to
  // be put back before the bitmap is used again.
  const uint16_t saved = colour ? *colour : 0;
  for (int step = 0; step < TOWN_FLASH_STEPS; ++step) {
    const uint32_t began = vorlix_getTicks();
    // Without an outline or a palette the colour stays as it is, but the steps still run and take
    // their time.
    if (colour && palette) *colour = palette->colors[kFlashPaletteFirst + step];
    DrawBuildings(false, true);
    if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, w, h);
    WaitUntil(began, TOWN_FLASH_STEP_MS);
  }
  if (colour) *colour = saved;
  DrawBuildings(false, true);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, w, h);
  if (palette) ResourceManager::Release(palette);
}

void townManager::BuildWithAnimation(int building) {
  if (!town || !window || !CheckedBuilding(building) || town->Usable(building)) return;
  // Brings the screen to the state before the building, which is what the fade later starts from.
  // It must come before BuildBuilding changes the town.
  DrawBuildings(true, false);
  // The building to show can differ from the one asked for, so the sprite is looked up by this
  // answer.
  const int shown = town->BuildBuilding(building, true, true);
  for (int i = 0; i < buildingSpriteCount; ++i) buildingSprites[i]->SetShownFromTown(*town);
  auto spriteOf = [this](int id) {
    for (int i = 0; i < buildingSpriteCount; ++i)
      if (buildingSprites[i]->building == id) return i;
    return -1;
  };
  auto rectOf = [this](int index) {
    const type_town_building_sprite& s = *buildingSprites[index];
    return Rect{s.x, s.y, s.width, s.height};
  };
  const int faction = town->faction;
  int shownIndex = spriteOf(shown);
  // The whole building area is the fallback when no sprite belongs to the shown building.
  Rect rect{TownScreenOffset(), 0, TOWN_SCREEN_WIDTH, TOWN_AREA_HEIGHT};
  int32_t stepMs = kBuildFadeStepMs;
  // Hall 11 has companion 27. Both pictures change together, so the fade has to cover the union of
  // their rectangles, though only the hall itself flashes.
  const int companion = building + kHallCompanionShift;
  if ((faction == 1 || faction == 4) && building >= BUILDING_TOWN_HALL_LEVEL_2 &&
      building <= BUILDING_CAPITOL && spriteOf(building) >= 0 && spriteOf(companion) >= 0) {
    shownIndex = spriteOf(building);
    rect = Union(rectOf(shownIndex), rectOf(spriteOf(companion)));
    stepMs = CROSS_FADE_DEFAULT_STEP_MS;
  } else if (shownIndex >= 0) {
    rect = rectOf(shownIndex);
    const int second = spriteOf(BUILDING_21);
    if (faction == 5 && shown == BUILDING_MAGE_GUILD_5 && town->Built(BUILDING_21) && second >= 0)
      buildingSprites[second]->frame += kSecondRangeShift;
  }
  // The order matters: save the old picture, draw the new one without showing it, then fade from
  // one to the other. Updating the screen during the drawing would show the result before the
  // fade.
  if (gpWindowManager) gpWindowManager->SaveRegion(rect.x, rect.y, rect.w, rect.h);
  DrawBuildings(false, true);
  sample* sound = ResourceManager::GetSample("buildtwn.82M");
  const int channel = sound ? PlaySample(sound, -1) : -1;
  if (gpWindowManager) gpWindowManager->CrossFadeRegion(rect.x, rect.y, rect.w, rect.h, stepMs);
  if (shownIndex >= 0) FlashBuilding(shownIndex, rect.x, rect.y, rect.w, rect.h);
  // The sound is held through the fade and the flash and stopped only here.
  if (sound) StopSample(sound, channel);
  RunIdleTick();
  // The construction is over: nothing is pending, no building is highlighted, and the leave button
  // works again before the screen is refreshed.
  pendingBuilding = -1;
  gBuildingUnderMouse = -1;
  window->SendCommand(WIDGET_CMD_CLEAR_FLAGS, TOWN_ID_LEAVE, WIDGET_DISABLED | WIDGET_UPDATE_NOW);
  ComputeDwellingLevels();
  RefreshTownScreen();
}
