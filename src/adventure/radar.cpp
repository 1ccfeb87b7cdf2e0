#include "adventure/radar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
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
#include "render/cspriteframe.h"
#include "render/palette.h"
#include "render/texeltexture.h"
#include "screens/viewworld.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int kListedSizes[4] = {36, 72, 108, 144};
// Changed texel rows this close belong to one band of the HD picture to draw again; more bands than
// kMostBands are drawn as one area (each band is a call into the driver).
constexpr int kBandRowGap = 3;
constexpr size_t kMostBands = 6;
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

constexpr bool OwnedStructureKind(int32_t kind) {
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

constexpr bool ObstacleKind(int32_t kind) {
  switch (kind) {
    case 116: case 118: case 119: case 121: case 123: case 126: case 128: case 131: case 133: case 134:
    case 135: case 137: case 148: case 149: case 152: case 153: case 154: case 155: case 158: case 159:
    case 160:
      return true;
    default:
      return false;
  }
}

// How the radar colours a cell by its object kind, for the kinds the map's objects use (0 to 255): most
// keep their terrain's colour, obstacles take the darker one on blocked ground, and heroes, boats and the
// owned structures need RadarCellColour's whole rule (looking through to what they cover, the entry cell
// and its owner). The table spares the cell loop that rule for the cells that cannot need it.
enum class KindRule : uint8_t { Terrain, Obstacle, Whole };
constexpr int kKindRules = 256;

constexpr std::array<KindRule, kKindRules> MakeKindRules() {
  std::array<KindRule, kKindRules> rules{};
  for (int kind = 0; kind < kKindRules; ++kind) {
    if (kind == OBJECT_KIND_HERO || kind == OBJECT_KIND_BOAT || OwnedStructureKind(kind))
      rules[static_cast<size_t>(kind)] = KindRule::Whole;
    else if (ObstacleKind(kind))
      rules[static_cast<size_t>(kind)] = KindRule::Obstacle;
    else
      rules[static_cast<size_t>(kind)] = KindRule::Terrain;
  }
  return rules;
}
constexpr std::array<KindRule, kKindRules> kKindRule = MakeKindRules();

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
                                 int viewY, const RadarArea& drawn) {
  const float s = RadarScale(size);
  RadarFrameClip clip;
  auto axis = [s](int radar, int extent, int view, int first, int count, int& at, int& source, int& length) {
    const int offset = static_cast<int>(s * static_cast<float>(view));
    // The drawn part's first column (row) on the screen, cut at the radar's near edge, then at its far one.
    at = radar + offset + first;
    source = first;
    length = count;
    if (at < radar) {
      source += radar - at;
      length -= radar - at;
      at = radar;
    }
    length = std::min(length, radar + extent - at);
    if (length < 0) length = 0;
  };
  if (drawn.width <= 0 || drawn.height <= 0) return clip;
  axis(radarX, radarWidth, viewX, drawn.x, drawn.width, clip.x, clip.sourceX, clip.width);
  axis(radarY, radarHeight, viewY, drawn.y, drawn.height, clip.y, clip.sourceY, clip.height);
  if (clip.width == 0 || clip.height == 0) clip.width = clip.height = 0;
  return clip;
}

RadarArea RadarTexelArea(int x0, int y0, int x1, int y1, int drawn, int width, int height) {
  if (drawn <= 0 || width <= 0 || height <= 0) return {};
  auto axis = [drawn](int from, int to, int extent, int& start, int& length) {
    from = std::clamp(from, 0, drawn);
    to = std::clamp(to, 0, drawn);
    const int texel = (extent + drawn - 1) / drawn;
    const int first = std::max(from * extent / drawn - texel - 1, 0);
    const int last = std::min((to * extent + drawn - 1) / drawn + texel + 1, extent);
    start = first;
    length = from < to ? std::max(last - first, 0) : 0;
  };
  RadarArea area;
  axis(x0, x1, width, area.x, area.width);
  axis(y0, y1, height, area.y, area.height);
  if (area.width == 0 || area.height == 0) return {};
  return area;
}

RadarArea RadarAreaUnion(const RadarArea& a, const RadarArea& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

bool RadarAreasMeet(const RadarArea& a, const RadarArea& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

uint32_t RadarTexel(uint16_t colour) {
  const uint32_t red = (colour >> 11) & 0x1F, green = (colour >> 5) & 0x3F, blue = colour & 0x1F;
  return 0xFF000000u | (red << 3) << 16 | (green << 2) << 8 | (blue << 3);
}

bool IsRadarObstacleKind(int32_t kind) {
  return ObstacleKind(kind);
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

namespace {

// Whether a reveal choice of the view-world screen shows the cell although it is unexplored.
bool RevealedKind(const type_map_cell& cell, bool mines, bool heroes, bool towns) {
  if (heroes && cell.objectKind == OBJECT_KIND_HERO) return true;
  if (!mines && !towns) return false;
  const int32_t base = cell.GetBaseObjectType();
  return (mines && (cell.objectKind == 53 || base == 53)) || (towns && (cell.objectKind == 98 || base == 98));
}

// A shown cell's colour: the kind table's where it settles it, else RadarCellColour's whole rule (which
// also takes the selected hero's cell and the terrains and kinds outside the tables, and logs those).
uint16_t ShownCellColour(type_map_cell& cell, const RadarColours& colours, bool selectedHeroCell,
                         int selectedHeroOwner) {
  const int32_t terrain = cell.terrainType, kind = cell.objectKind;
  if (!selectedHeroCell && terrain >= 0 && terrain < static_cast<int32_t>(std::size(colours.terrain)) && kind >= 0 &&
      kind < kKindRules) {
    switch (kKindRule[static_cast<size_t>(kind)]) {
      case KindRule::Terrain:
        return colours.terrain[terrain][0];
      case KindRule::Obstacle:
        return colours.terrain[terrain][(cell.flags & CELL_PASSABLE) ? 0 : 1];
      case KindRule::Whole:
        break;
    }
  }
  return RadarCellColour(cell, colours, selectedHeroCell, selectedHeroOwner);
}

}  // namespace

// --- advManager::DrawRadar -------------------------------------------------------------------------------

void advManager::DrawRadar(uint32_t viewPosition, bool updateScreen, bool showMines, bool showHeroes,
                           bool showTowns) {
  if (!window || !gpGame || !map || map->size <= 0) return;
  const bool humanSeat = gpGame->IsHumanSeat(gCurrentPlayerIndex) != 0;
  // While a modal screen holds the peers' messages, a peer's or the computer's turn leaves the radar as it
  // was: what it would show is about to change.
  if (updateScreen && gNetworkGame && NetMessagesDeferred() && !gReplayRunning && !gViewWorldActive &&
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
  if (const TPalette16* game = window->RadarPalette()) {
    for (int owner = 0; owner < 8; ++owner) colours.owner[owner] = game->colors[OwnerFlagColour(owner)];
    colours.noOwner = game->colors[OwnerFlagColour(-1)];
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
  // once: each map column's run of radar pixels, cut to the radar, the buffer and the screen, and the
  // first and last pixel the columns cover (they tile the radar, so a row's pixels form one run).
  const bool levelShown = map->Contains(0, 0, level);
  const int screenW = screen ? screen->Width : 0, screenH = screen ? screen->Height : 0;
  std::vector<int> columnLeft(static_cast<size_t>(size)), columnRight(static_cast<size_t>(size));
  int lineFirst = RADAR_SIZE, lineLast = 0;
  for (int x = 0; x < size && levelShown; ++x) {
    const int left = std::max(RadarColumnStart(x, size), -radarX);
    const int right = std::min({RadarColumnStart(x + 1, size), radarW, screenW - radarX, RADAR_SIZE});
    columnLeft[static_cast<size_t>(x)] = left;
    columnRight[static_cast<size_t>(x)] = right;
    if (left >= right) continue;
    lineFirst = std::min(lineFirst, left);
    lineLast = std::max(lineLast, right);
  }

  // A 144 map on a radar whole on the screen has one pixel a cell: a row's colours are its line as they stand.
  const bool oneToOne = size == RADAR_SIZE && lineFirst == 0 && lineLast == RADAR_SIZE;

  // Each map row is coloured into cellColours, which then fill the row's texels, and spread by the
  // columns' runs into line, which is copied to each screen row the map row covers.
  const bool hidden = gViewHidden != 0;
  // What a viewing spell revealed stays marked until the next view-world opening.
  showMines = showMines || gRevealMineSymbols;
  showHeroes = showHeroes || gRevealHeroSymbols;
  showTowns = showTowns || gRevealTownSymbols;
  const bool revealKinds = showMines || showHeroes || showTowns;
  const uint16_t* fog = gVisibilityMap.data();
  const size_t fogWords = gVisibilityMap.size();
  const size_t levelBase = static_cast<size_t>(std::max(level, 0)) * map->size * map->size;
  const size_t screenPitch = screen ? static_cast<size_t>(screen->pitch / 2) : 0;
  const int texelColumns = std::min(size, RADAR_SIZE);

  // Whether the screen's radar rectangle still shows what the last draw left there (see
  // RadarScreenRecord): then the HD picture needs only what changes below.
  RadarScreenRecord& shown = window->RadarShown();
  const bool wholeOnScreen =
      screen && radarX >= 0 && radarY >= 0 && radarX + radarW <= screenW && radarY + radarH <= screenH;
  // The view-world screen's draws are whole, and keep nothing: its zooms change the frame and what lies
  // around the radar, and no step of play happens under it.
  const bool partsAllowed = wholeOnScreen && levelShown && !gViewWorldActive;
  bool intact = partsAllowed && shown.screen == screen && shown.screenPicture == screen->texture &&
                shown.x == radarX && shown.y == radarY && shown.width == radarW && shown.height == radarH &&
                shown.size == size && shown.pixels.size() == static_cast<size_t>(radarW) * radarH;
  for (int py = 0; intact && py < radarH; ++py)
    intact = std::equal(shown.pixels.begin() + static_cast<ptrdiff_t>(py) * radarW,
                        shown.pixels.begin() + static_cast<ptrdiff_t>(py + 1) * radarW,
                        screen->pixels + static_cast<size_t>(radarY + py) * screenPitch + radarX);
  std::vector<uint16_t> cellColours(static_cast<size_t>(size)), line(static_cast<size_t>(RADAR_SIZE));
  // The texel rows this call changed: only they go to the texture, which keeps the others.
  int firstChangedRow = RADAR_SIZE, lastChangedRow = -1;
  // And the changed texels in bands of nearby rows (their columns' span), for the parts of the HD picture
  // to draw again: a hero's step and a lifted fog change a few cells close together, a turn's changes
  // may lie far apart.
  struct ChangedBand {
    int firstRow, lastRow, firstColumn, lastColumn;
  };
  std::vector<ChangedBand> bands;
  for (int y = 0; y < size && levelShown; ++y) {
    const size_t rowBase = levelBase + static_cast<size_t>(y) * map->size;
    type_map_cell* row = &map->cells[rowBase];
    const int rowSelectedX = y == selectedY ? selectedX : -1;
    for (int x = 0; x < size; ++x) {
      type_map_cell& cell = row[x];
      const size_t index = rowBase + static_cast<size_t>(x);
      const bool shown = !hidden && ((index < fogWords && (fog[index] & viewBit)) ||
                                     (revealKinds && RevealedKind(cell, showMines, showHeroes, showTowns)));
      cellColours[static_cast<size_t>(x)] =
          shown ? ShownCellColour(cell, colours, x == rowSelectedX, selectedOwner) : uint16_t{0};
    }
    if (y < RADAR_SIZE) {
      uint32_t* texelRow = texels + static_cast<size_t>(y) * RADAR_SIZE;
      int rowFirst = RADAR_SIZE, rowLast = -1;
      for (int x = 0; x < texelColumns; ++x) {
        const uint32_t texel = RadarTexel(cellColours[static_cast<size_t>(x)]);
        if (texelRow[x] != texel) {
          rowFirst = std::min(rowFirst, x);
          rowLast = x;
        }
        texelRow[x] = texel;
      }
      if (rowLast >= 0) {
        firstChangedRow = std::min(firstChangedRow, y);
        lastChangedRow = y;
        if (!bands.empty() && bands.back().lastRow >= y - kBandRowGap) {
          ChangedBand& band = bands.back();
          band.lastRow = y;
          band.firstColumn = std::min(band.firstColumn, rowFirst);
          band.lastColumn = std::max(band.lastColumn, rowLast);
        } else {
          bands.push_back({y, y, rowFirst, rowLast});
        }
      }
    }
    if (!screen || lineFirst >= lineLast) continue;
    const int top = std::max(RadarRowStart(y, size), -radarY);
    const int bottom = std::min({RadarRowStart(y + 1, size), radarH, screenH - radarY});
    if (top >= bottom) continue;
    const uint16_t* lineColours = cellColours.data();
    if (!oneToOne) {
      for (int x = 0; x < size; ++x) {
        const uint16_t colour = cellColours[static_cast<size_t>(x)];
        const int right = columnRight[static_cast<size_t>(x)];
        for (int px = columnLeft[static_cast<size_t>(x)]; px < right; ++px) line[static_cast<size_t>(px)] = colour;
      }
      lineColours = line.data();
    }
    for (int py = top; py < bottom; ++py) {
      uint16_t* screenRow = screen->pixels + static_cast<size_t>(radarY + py) * screenPitch;
      std::copy(lineColours + lineFirst, lineColours + lineLast, screenRow + radarX + lineFirst);
    }
  }

  const int drawn = std::min(size, RADAR_SIZE);
  window->UploadRadarRows(firstChangedRow, lastChangedRow);

  const int frame = RadarViewFrame(size, gViewWorldActive != 0, gViewWorldScale);
  CSprite* frames = mapSprites[ADV_SPRITE_RADAR];
  const bool framed = frame >= 0 && frames && screen && frame < frames->GetFrameCount(0);
  RadarFrameClip clip;
  if (framed) {
    // Only the frame picture's drawn part: the rest of it is clear, and shading it at both places a step
    // was most of a step's cost.
    RadarArea drawnPart;
    if (const CSpriteFrame* picture = frames->GetFrame(0, frame)) {
      const CSpriteFrame::Box box = picture->DrawnBox();
      drawnPart = {box.x, box.y, box.width, box.height};
    }
    clip = RadarFrameClipFor(radarX, radarY, radarW, radarH, size, PositionX(viewPosition),
                             PositionY(viewPosition), drawnPart);
  }
  // The frame's drawn place inside the radar, with a margin for its HD picture's smoothed edge.
  const RadarArea frameArea = RadarTexelArea(clip.x - radarX, clip.y - radarY, clip.x - radarX + clip.width,
                                             clip.y - radarY + clip.height, radarW, radarW, radarH);

  if (screen && !intact) {
    vorlix_drawTexelsScaled(window->RadarTexture(), drawn, drawn, screen, radarX, radarY, radarW, radarH);
  } else if (screen) {
    // The HD picture shows the last draw: only the changed cells, the frame's old place (its texels
    // again) and its new place (under the frame drawn next, which blends over what it covers) are drawn.
    std::vector<RadarArea> parts;
    if (bands.size() > kMostBands) {
      // Many scattered changes: one area around them all, drawn in one call.
      parts.push_back(
          RadarTexelArea(0, firstChangedRow, texelColumns, lastChangedRow + 1, drawn, radarW, radarH));
    } else {
      for (const ChangedBand& band : bands)
        parts.push_back(RadarTexelArea(band.firstColumn, band.firstRow, band.lastColumn + 1, band.lastRow + 1,
                                       drawn, radarW, radarH));
    }
    parts.push_back(shown.frame);
    parts.push_back(frameArea);
    // Areas that meet are drawn as one, so that no pixel is drawn twice.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b)
          if (RadarAreasMeet(parts[a], parts[b])) {
            parts[a] = RadarAreaUnion(parts[a], parts[b]);
            parts[b] = {};
            merged = true;
          }
    }
    for (const RadarArea& part : parts)
      if (part.width > 0)
        vorlix_drawTexelsScaledWithin(window->RadarTexture(), drawn, drawn, screen, radarX, radarY, radarW,
                                      radarH, radarX + part.x, radarY + part.y, part.width, part.height);
  }

  if (clip.width > 0)
    frames->DrawFrame(0, frame, clip.sourceX, clip.sourceY, clip.width, clip.height, screen, clip.x, clip.y,
                      false, true);

  if (partsAllowed) {
    shown.screen = screen;
    shown.screenPicture = screen->texture;
    shown.x = radarX;
    shown.y = radarY;
    shown.width = radarW;
    shown.height = radarH;
    shown.size = size;
    shown.frame = frameArea;
    shown.pixels.resize(static_cast<size_t>(radarW) * radarH);
    for (int py = 0; py < radarH; ++py) {
      const uint16_t* from = screen->pixels + static_cast<size_t>(radarY + py) * screenPitch + radarX;
      std::copy(from, from + radarW, shown.pixels.begin() + static_cast<ptrdiff_t>(py) * radarW);
    }
  } else {
    shown = RadarScreenRecord();
  }
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(radarX, radarY, radarW, radarH);
}

void ResetRadarLogForTests() {
  gSaidTerrain = gSaidOwner = gSaidHero = false;
}
