// What the town screen's commands share with the garrison and join windows: the action codes a hover
// sets and a press carries out, the town command texts, the bounded status line, and the dwelling a
// building stands for. The operations themselves are the town manager's (townmgr.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/format.h"

// What a press on the described item does (the town manager's action field).
enum : int32_t {
  TOWN_ACTION_NONE = -2,
  TOWN_ACTION_REFUSED = -1,
  TOWN_ACTION_SELECT = 0,
  TOWN_ACTION_VIEW = 1,
  TOWN_ACTION_MERGE = 2,
  TOWN_ACTION_MOVE = 3,
  TOWN_ACTION_HERO_SCREEN = 4,
  TOWN_ACTION_SPLIT = 5,
  TOWN_ACTION_HERO_IN = 7,
  TOWN_ACTION_HERO_OUT = 8,
  TOWN_ACTION_SWAP_HEROES = 9,
};

// Entry of "TCommand.txt", "" while it is not loaded or out of range.
const char* TownCommandText(int entry);
// The format with its arguments into out, cut at size (a long name is cut, never overflows); empty when
// the arguments do not fit the format.
void FormatTownStatus(char* out, size_t size, const char* format, std::initializer_list<FormatArg> args);
// What the status line shows: the table and entry it was formatted from ("" and -1 while it is empty or
// shows a panel's own text). The tools' dumps name it.
struct TownStatusSource {
  const char* table;
  int entry;
};
extern TownStatusSource gTownStatusSource;
// "TCommand.txt" entry formatted into out as FormatTownStatus does, recorded as the status line's source.
void TownStatusEntry(char* out, size_t size, int entry, std::initializer_list<FormatArg> args);
// The dwelling (0..13, upgraded from 7) that building 18, 19, 24, 25 or 30..43 of the faction stands for;
// -1 for another building.
int TownDwellingOfBuilding(int faction, int building);
