#include "support/sample_battle_tables.h"

#include "combat/battlestack.h"
#include "combat/siegewalls.h"
#include "support/text_table_writer.h"

namespace {

using Row = std::vector<std::string>;

std::string N(long v) {
  return std::to_string(v);
}

// A kind's timings: idle, walk, attack and flight factors (binary fractions, so the scaled values are
// exact), the missile origins, twelve missile angles from 90 degrees down by 15, the count box offset and
// the missile frames.
Row AnimRow(int kind) {
  static const char* const kIdle[5] = {"0.5", "0.75", "1.25", "1.5", "0.25"};
  static const char* const kWalk[4] = {"1", "1.5", "0.75", "1.25"};
  static const char* const kAttack[3] = {"0.5", "0.75", "0.25"};
  Row row = {kIdle[kind % 5], kWalk[kind % 4], kAttack[kind % 3], "1.0"};
  for (int i = 0; i < 6; ++i) row.push_back(N((i % 2 ? -40 : 20) + i));
  for (int i = 0; i < 12; ++i) row.push_back(N(90 - 15 * i) + ".0");
  row.push_back(N(kind % 3 == 0 ? -10 : 0));
  row.push_back(N(kind % 5));
  return row;
}

}  // namespace

std::string CreatureAnimSheet(size_t rows) {
  std::vector<Row> table = {
      {"Ardentfall sample data: stand-in values"},
      {"Idle", "Walk", "Attack", "Flight", "Missile origins", "", "", "", "", "", "Angles"}};
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    while (static_cast<int>(table.size()) < GetCreatureAnimRow(kind)) table.push_back({"(group heading)"});
    table.push_back(AnimRow(kind));
  }
  if (table.size() > rows) table.resize(rows);
  return BuildSpreadsheet(table);
}

std::string SiegeWallsSheet(size_t rows) {
  static const char* const kNames[SIEGE_PIECES] = {"Drawbridge",  "Drawbridge Cover",
                                                   "Moat",        "Moat Edge",
                                                   "Upper Wall",  "Upper Tower",
                                                   "Upper Wall",  "Wall",
                                                   "Mid Wall",    "Gate",
                                                   "Mid Wall",    "Wall",
                                                   "Lower Wall",  "Lower Tower",
                                                   "Keep",        "Keep Cover",
                                                   "Lower Cover", "Upper Cover"};
  // The wall sections take the most shots; the gate, towers and keep a few; the rest stand for show.
  static const int kHitPoints[SIEGE_PIECES] = {1, 1, 1, 1, 1, 2, 3, 1, 3, 2, 3, 1, 3, 2, 2, 1, 1, 1};
  std::vector<Row> table = {{"Ardentfall sample data: stand-in values"}};
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    table.push_back({"Town kind " + N(kind)});
    table.push_back({"Piece", "Name", "Hit points"});
    for (int piece = 0; piece < SIEGE_PIECES; ++piece)
      table.push_back({N(piece), kNames[piece], N(kHitPoints[piece])});
  }
  if (table.size() > rows) table.resize(rows);
  return BuildSpreadsheet(table);
}

std::vector<SampleTextTable> SampleBattleTables() {
  return {{"cranim.txt", CreatureAnimSheet()}, {"walls.txt", SiegeWallsSheet()}};
}
