#include "adventure/radar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/mapview_rules.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/replay.h"
#include "net/remotesession.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/texeltexture.h"
#include "screens/viewworld.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int kListedSizes[4] = {36, 72, 108, 144};
constexpr int kAdventureFrames[4] = {4, 3, 2, 1};
// By listed size, the frame for the zooms 16, 11.84 and 7.68 (-1: none).
constexpr int kViewWorldFrames[4][3] = {{13, -1, -1}, {11, 12, -1}, {8, 9, 10}, {5, 6, 7}};

// One log line per kind of bad map data, not one per cell and call.
void LogOnce(bool& said, const char* text, int value) {
  if (said) return;
  said = true;
  vorlix_logMessage(3, "radar: %s (%d); drawn in the terrain colour\n", text, value);
}
bool gSaidTerrain = false;
bool gSaidOwner = false;
bool gSaidHero = false;

int ListedIndex(int size) {
  const int nearest = RadarNearestListedSize(size);
  return nearest / 36 - 1;
}

uint16_t OwnerColour(const RadarColours& colours, int owner, uint16_t fallback) {
  if (owner == -1) return colours.noOwner;
  if (owner < 0 || owner >= 8) {
    LogOnce(gSaidOwner, "an owner outside the players", owner);
    return fallback;
  }
  return colours.owner[owner];
}

bool OwnedStructureKind(int32_t kind) {
  switch (kind) {
    case 17:
    case 20:
    case 33:
    case 42:
    case 53:
    case 87:
    case 98:
      return true;
    default:
      return false;
  }
}

// A dwelling of the creatures that no one can own (kinds 112 to 115).
bool UnownableDwelling(type_map_cell& entry) {
  if (!gpGame) return false;
  const int32_t kind = entry.GetBaseObjectType();
  if (kind != 17 && kind != 20) return false;
  const int32_t data = entry.GetBaseObjectData();
  if (data < 0 || static_cast<size_t>(data) >= gpGame->dwellings.size()) return false;
  const int32_t creature = gpGame->dwellings[static_cast<size_t>(data)].creatures[0];
  return creature >= 112 && creature <= 115;
}

}  // namespace

int RadarColumnStart(int column, int size) {
  if (size <= 0 || column <= 0) return 0;
  if (column >= size) return RADAR_SIZE;
  return (column * RADAR_SIZE + size - 1) / size;
}

int RadarRowStart(int row, int size) {
  if (size <= 0 || row <= 0) return 0;
  if (row >= size) return RADAR_SIZE;
  return row * RADAR_SIZE / size;
}

float RadarScale(int size) {
  return size > 0 ? static_cast<float>(RADAR_SIZE) / static_cast<float>(size) : 1.0f;
}

int RadarNearestListedSize(int size) {
  int best = kListedSizes[0];
  for (int listed : kListedSizes)
    if (std::abs(listed - size) < std::abs(best - size)) best = listed;
  return best;
}

int RadarViewFrame(int size, bool viewWorldOpen, float zoom) {
  const int index = ListedIndex(size);
  if (!viewWorldOpen) return kAdventureFrames[index];
  int column = 2;
  if (zoom >= 15.0f)
    column = 0;
  else if (zoom >= 10.0f)
    column = 1;
  return kViewWorldFrames[index][column];
}

RadarFrameClip RadarFrameClipFor(int radarX, int radarY, int radarWidth, int radarHeight, int size, int viewX,
                                 int viewY, int frameWidth, int frameHeight) {
  const float s = RadarScale(size);
  RadarFrameClip clip;
  auto axis = [s](int radar, int extent, int view, int frame, int& at, int& source, int& length) {
    const int offset = static_cast<int>(s * static_cast<float>(view));
    if (view < 0) {
      at = radar;
      source = -offset;
    } else {
      at = radar + offset;
      source = 0;
    }
    length = std::min(frame - source, radar + extent - at);
    if (length < 0) length = 0;
  };
  axis(radarX, radarWidth, viewX, frameWidth, clip.x, clip.sourceX, clip.width);
  axis(radarY, radarHeight, viewY, frameHeight, clip.y, clip.sourceY, clip.height);
  if (clip.width == 0 || clip.height == 0) clip.width = clip.height = 0;
  return clip;
}

uint32_t RadarTexel(uint16_t colour) {
  const uint32_t red = (colour >> 11) & 0x1F, green = (colour >> 5) & 0x3F, blue = colour & 0x1F;
  return 0xFF000000u | (red << 3) << 16 | (green << 2) << 8 | (blue << 3);
}

bool IsRadarObstacleKind(int32_t kind) {
  switch (kind) {
    case 116: case 118: case 119: case 121: case 123: case 126: case 128: case 131: case 133: case 134:
    case 135: case 137: case 148: case 149: case 152: case 153: case 154: case 155: case 158: case 159:
    case 160:
      return true;
    default:
      return false;
  }
}

uint16_t RadarCellColour(type_map_cell& cell, const RadarColours& colours, bool selectedHeroCell,
                         int selectedHeroOwner) {
  if (cell.terrainType < 0 || cell.terrainType >= 10) {
    LogOnce(gSaidTerrain, "a terrain kind outside the table", cell.terrainType);
    return 0;
  }
  const uint16_t plain = colours.terrain[cell.terrainType][0];
  if (selectedHeroCell) return OwnerColour(colours, selectedHeroOwner, plain);
  int32_t kind = cell.objectKind;
  if (kind == OBJECT_KIND_HERO) {
    if (cell.IsEntry()) {
      const type_hero* hero = gpGame ? gpGame->GetHero(cell.objectData) : nullptr;
      if (!hero) {
        LogOnce(gSaidHero, "a hero id outside the hero table", cell.objectData);
        return plain;
      }
      return OwnerColour(colours, hero->owner, plain);
    }
    kind = cell.GetBaseObjectType();
  } else if (kind == OBJECT_KIND_BOAT) {
    kind = cell.GetBaseObjectType();
  }
  if (OwnedStructureKind(kind)) {
    if ((cell.flags & CELL_PASSABLE) && !cell.IsEntry()) return plain;
    type_map_cell* entry = cell.GetEntryCell();
    if (!entry || UnownableDwelling(*entry)) return plain;
    return OwnerColour(colours, GetObjectOwner(*entry), plain);
  }
  if (IsRadarObstacleKind(kind) && !(cell.flags & CELL_PASSABLE)) return colours.terrain[cell.terrainType][1];
  return plain;
}

// --- advManager::DrawRadar -------------------------------------------------------------------------------

void advManager::DrawRadar(uint32_t viewPosition, bool updateScreen, bool showMines, bool showHeroes,
                           bool showTowns) {
  if (!window || !gpGame || !map || map->size <= 0) return;
  const bool humanSeat = gpGame->IsHumanSeat(gCurrentPlayerIndex) != 0;
  // While a modal screen holds the peers' messages, a peer's or the computer's turn leaves the radar as it
  // was: what it would show is about to change.
  if (updateScreen && gNetworkGame && NetMessagesDeferred() && !gReplayRunning && !gViewWorldOpen &&
      !(humanSeat && gpGame->players[gCurrentPlayerIndex].humanControlled))
    return;
  const bool computerPlaysLocal =
      gNormalDialogHooks.computerPlaysLocalTurn && gNormalDialogHooks.computerPlaysLocalTurn();
  if (!humanSeat) {
    // The shield hides a computer player's map once a turn in a local game, or while the computer
    // plays the local turns; a full redraw clears its mark and brings it back here.
    if (!shieldDrawn && (!gNetworkGame || computerPlaysLocal)) DrawAiShield();
    if (!gNetworkGame && !computerPlaysLocal) return;
    if (shieldDrawn) return;
  }
  shieldDrawn = 0;

  const int size = static_cast<int>(map->size);
  const int level = PositionLevel(viewPosition);
  RadarColours colours;
  for (int t = 0; t < TERRAIN_KINDS && t < 10; ++t) {
    const CSprite* tiles = mapSprites[t];
    if (tiles && tiles->palette16) {
      colours.terrain[t][0] = tiles->palette16->colors[8];
      colours.terrain[t][1] = tiles->palette16->colors[9];
    }
  }
  if (TPalette16* game = ResourceManager::GetPalette("game.pal")) {
    for (int owner = 0; owner < 8; ++owner) colours.owner[owner] = game->colors[OwnerFlagColour(owner)];
    colours.noOwner = game->colors[OwnerFlagColour(-1)];
    ResourceManager::Release(game);
  }

  int selectedX = -1, selectedY = -1, selectedOwner = -1;
  if (const type_player* local = GetLocalPlayerRecord()) {
    const type_hero* hero = gpGame->GetHero(local->selectedHero);
    if (hero && hero->level == level) {
      selectedX = hero->x;
      selectedY = hero->y;
      selectedOwner = hero->owner;
    }
  }

  const widget* radar = window->GetWidget(ADV_WIDGET_RADAR);
  const int radarX = radar ? radar->ScreenX() : 0, radarY = radar ? radar->ScreenY() : 0;
  const int radarW = radar ? radar->width : RADAR_SIZE, radarH = radar ? radar->height : RADAR_SIZE;
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  uint32_t* texels = window->RadarBuffer();
  const uint32_t viewBit = gViewingPlayerBit;

  // Every cell is recoloured on each call, so what does not change from cell to cell is worked out
  // once: the pixel columns of each map column, cut to the radar and the screen, and the level's run of
  // visibility words (the map's cell order).
  const bool levelShown = map->Contains(0, 0, level);
  std::vector<int> columnLeft(static_cast<size_t>(size)), columnRight(static_cast<size_t>(size));
  const int screenW = screen ? screen->Width : 0, screenH = screen ? screen->Height : 0;
  for (int x = 0; x < size && levelShown; ++x) {
    columnLeft[static_cast<size_t>(x)] = std::max(RadarColumnStart(x, size), -radarX);
    columnRight[static_cast<size_t>(x)] = std::min({RadarColumnStart(x + 1, size), radarW, screenW - radarX});
  }
  const size_t levelBase = static_cast<size_t>(std::max(level, 0)) * map->size * map->size;
  const size_t screenPitch = screen ? static_cast<size_t>(screen->pitch / 2) : 0;
  // A map row's pixels are laid out once in a line and copied to each screen row the map row covers;
  // the columns tile the radar, so the pixels written form one run.
  std::vector<uint16_t> line(static_cast<size_t>(RADAR_SIZE));
  int lineFirst = RADAR_SIZE, lineLast = 0;
  for (int x = 0; x < size && levelShown; ++x) {
    const int left = columnLeft[static_cast<size_t>(x)], right = std::min(columnRight[static_cast<size_t>(x)], RADAR_SIZE);
    if (left >= right) continue;
    lineFirst = std::min(lineFirst, left);
    lineLast = std::max(lineLast, right);
  }

  for (int y = 0; y < size && levelShown; ++y) {
    const int top = std::max(RadarRowStart(y, size), -radarY);
    const int bottom = std::min({RadarRowStart(y + 1, size), radarH, screenH - radarY});
    const size_t rowBase = levelBase + static_cast<size_t>(y) * map->size;
    for (int x = 0; x < size; ++x) {
      type_map_cell* cell = &map->cells[rowBase + static_cast<size_t>(x)];
      bool shown = false;
      if (!gViewHidden) {
        const size_t index = rowBase + static_cast<size_t>(x);
        shown = index < gVisibilityMap.size() && (gVisibilityMap[index] & viewBit);
        if ((showHeroes && cell->objectKind == 34) ||
            ((showMines || showTowns) && [&] {
              const int32_t kind = cell->GetBaseObjectType();
              return (showMines && (cell->objectKind == 53 || kind == 53)) ||
                     (showTowns && (cell->objectKind == 98 || kind == 98));
            }()))
          shown = true;
      }
      const uint16_t colour =
          shown ? RadarCellColour(*cell, colours, x == selectedX && y == selectedY, selectedOwner) : 0;
      if (x < RADAR_SIZE && y < RADAR_SIZE) texels[y * RADAR_SIZE + x] = RadarTexel(colour);
      const int right = std::min(columnRight[static_cast<size_t>(x)], RADAR_SIZE);
      for (int px = columnLeft[static_cast<size_t>(x)]; px < right; ++px) line[static_cast<size_t>(px)] = colour;
    }
    if (!screen || lineFirst >= lineLast) continue;
    for (int py = top; py < bottom; ++py) {
      uint16_t* row = screen->pixels + static_cast<size_t>(radarY + py) * screenPitch;
      std::copy(line.begin() + lineFirst, line.begin() + lineLast, row + radarX + lineFirst);
    }
  }

  const int drawn = std::min(size, RADAR_SIZE);
  vorlix_uploadTexels(window->RadarTexture(), texels, 4 * RADAR_SIZE);
  if (screen) vorlix_drawTexelsScaled(window->RadarTexture(), drawn, drawn, screen, radarX, radarY, radarW, radarH);

  const int frame = RadarViewFrame(size, gViewWorldOpen != 0, gViewWorldZoom);
  CSprite* frames = mapSprites[ADV_SPRITE_RADAR];
  if (frame >= 0 && frames && screen && frame < frames->GetFrameCount(0)) {
    const CSpriteFrame* picture = frames->GetFrame(0, frame);
    const int frameW = picture ? frames->Width : 0, frameH = picture ? frames->Height : 0;
    const RadarFrameClip clip = RadarFrameClipFor(radarX, radarY, radarW, radarH, size, PositionX(viewPosition),
                                                  PositionY(viewPosition), frameW, frameH);
    if (clip.width > 0)
      frames->DrawFrame(0, frame, clip.sourceX, clip.sourceY, clip.width, clip.height, screen, clip.x, clip.y, false,
                        true);
  }
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(radarX, radarY, radarW, radarH);
}

void ResetRadarLogForTests() {
  gSaidTerrain = gSaidOwner = gSaidHero = false;
}
