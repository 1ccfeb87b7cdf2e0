// The rumour of the week: a tavern rumour, one of the map's rumours, a ranking of the kingdoms or a hint
// at the grail. Every pick draws from the rule generator.
#include <cstring>
#include <string>

#include "base/format.h"
#include "base/random.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/tablerows.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "town/rankings.h"

// Null until LoadRandomTavernTable has filled it, which is why it is read through TextOrEmpty.
const char* gTavernRumourTexts[TAVERN_RUMOUR_LINES];
const char* gDirectionNames[DIRECTION_NAME_COUNT];

namespace {

// The first of four consecutive lines, one for each ranking category from 6 to 9.
constexpr int kFirstRankingRumour = 209;
constexpr int kGrailTerrainRumour = 213;
constexpr int kGrailSurfaceRumour = 264;
constexpr int kGrailUndergroundRumour = 265;

void SetCurrentRumour(const std::string& text) {
  // Clearing the whole buffer and copying at most its size less one leaves a final zero, so a
  // longer text is cut and no remains of the previous rumour stay behind it.
  memset(gpGame->currentRumour, 0, sizeof gpGame->currentRumour);
  strncpy(gpGame->currentRumour, text.c_str(), sizeof gpGame->currentRumour - 1);
}

// A text of the general table with one text argument; a format the argument does not fit is shown as
// it stands.
void SetFormattedRumour(int line, const char* argument) {
  const char* format = GeneralText(line);
  std::string text;
  if (!FormatChecked(text, format, {argument})) text = format;
  SetCurrentRumour(text);
}

// 1 for one candidate, else rand() % n + 1.
int DrawOrdinal(int n) {
  // A single candidate draws nothing, so the generator does not advance; adding a draw here would
  // shift every later random result.
  return n <= 1 ? 1 : Rand() % n + 1;
}

}  // namespace

bool LoadRandomTavernTable() {
  TTextResource* table = ResourceManager::GetResource("randtvrn.txt");
  if (!table) return TableError("Text table %s is missing.", "randtvrn.txt");
  // Checked before any pointer is stored: a table that is too short is released and the texts stay
  // as they were.
  if (!NeedLines("randtvrn.txt", table->lines, TAVERN_RUMOUR_LINES)) {
    ResourceManager::Release(table);
    return false;
  }
  // The texts point into the table, which stays loaded for the run.
  for (int i = 0; i < TAVERN_RUMOUR_LINES; ++i) gTavernRumourTexts[i] = table->lines[static_cast<size_t>(i)];
  return true;
}

void PickRandomRumour() {
  uint8_t* told = gpGame->tavernRumoursUsed;
  int untold = 0;
  for (int i = 0; i < TAVERN_RUMOURS; ++i) untold += told[i] == 0;
  int n;
  // Once all have been told, the marks are cleared and the draw covers the full list, so the
  // rumour told last can come again.
  if (untold == 0) {
    memset(told, 0, TAVERN_RUMOURS);
    n = Rand() % TAVERN_RUMOURS + 1;
  } else {
    n = DrawOrdinal(untold);
  }
  for (int i = 0; i < TAVERN_RUMOURS; ++i) {
    // Told entries are skipped before n is lowered, so n counts untold ones only. With marks 1, 0,
    // 0, 1 and n = 2, entry 1 lowers n to 1 and entry 2 lowers it to 0 and is chosen.
    if (told[i] || --n > 0) continue;
    told[i] = 1;
    SetCurrentRumour(TextOrEmpty(gTavernRumourTexts[i]));
    return;
  }
}

void type_game::PickWeeklyRumour() {
  // Tavern rumours are used only if the map brings none of its own.
  if (rumours.empty()) {
    PickRandomRumour();
    return;
  }
  int untold = 0;
  for (const type_rumour& rumour : rumours) untold += rumour.told == 0;
  // A map with one rumour comes here each time after the first, and repeats it without a draw.
  if (untold == 0) {
    for (type_rumour& rumour : rumours) rumour.told = 0;
    untold = static_cast<int>(rumours.size());
  }
  int n = DrawOrdinal(untold);
  for (type_rumour& rumour : rumours) {
    if (rumour.told || --n > 0) continue;
    rumour.told = 1;
    SetCurrentRumour(rumour.text);
    return;
  }
}

void PickRankingRumour() {
  type_game& game = *gpGame;
  int chance = Rand() % 100 + 1;
  // Chances 1 to 79 of 100 try a ranking, though not on the first day.
  if (chance < 80 && game.GetDayCount() > 1) {
    // The limit ends the search when the draws keep meeting ties for first place; the code then
    // goes on to the grail.
    for (int attempt = 0; attempt < 200; ++attempt) {
      int category = Rand() % 4 + 6;
      int32_t values[RANKING_SLOTS];
      int8_t players[RANKING_SLOTS];
      ComputeRankingValues(category, values, players);
      SortRankingValues(values, players);
      if (values[0] != values[1]) {
        SetFormattedRumour(kFirstRankingRumour + category - 6, game.GetPlayerName(players[0]));
        return;
      }
    }
  }
  const type_map_cell* grail = game.map.GetCell(game.grailX, game.grailY, game.grailLevel);
  // A negative x or a position without a cell means there is no grail to hint at, so a tavern
  // rumour is told instead.
  if (game.grailX < 0 || !grail) {
    PickRandomRumour();
    return;
  }
  int r = Rand() % 100 + 1;
  if (r > 50) {
    const char* terrain = grail->terrainType >= 0 && grail->terrainType < TERRAIN_NAME_COUNT
                              ? gTerrainNames[grail->terrainType]
                              : nullptr;
    SetFormattedRumour(kGrailTerrainRumour, TextOrEmpty(terrain));
    return;
  }
  float x = static_cast<float>(game.grailX);
  float size = static_cast<float>(game.map.size);
  // Only x decides, by thirds of the map's width. At size 144 the limits are 47.52 and 95.04: x up
  // to 47 gives 7, 48 to 95 gives 8, and 96 upwards gives 3.
  int direction = x < 0.33f * size ? 7 : x > 0.66f * size ? 3 : 8;
  SetFormattedRumour(game.grailLevel == 0 ? kGrailSurfaceRumour : kGrailUndergroundRumour,
                     TextOrEmpty(gDirectionNames[direction]));
}
