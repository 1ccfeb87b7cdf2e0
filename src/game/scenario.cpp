/*
 * Sets the defaults of the player slots and the set-up block, and supplies shared steps for
 * reading a scenario header: positions, player counts and teams. The readers return false at the
 * first short read or value out of range, and fields already filled keep what was read.
 */
#include "game/scenario.h"

#include <cstring>

#include "base/gz_stream.h"
#include "game/scenario_fields.h"

void type_map_header::ResetPlayerSlots() {
  for (type_map_player_slot& slot : slots) slot = type_map_player_slot{};
}

void type_game_setup::Reset() {
  for (int i = 0; i < 8; ++i) {
    playerOrder[i] = static_cast<uint8_t>(i);
    handicap[i] = 0;
    townChoice[i] = i;
    humanSeat[i] = static_cast<uint8_t>(i);
    furtherBytes[i] = static_cast<uint8_t>(i);
    startingHero[i] = 255;
    startingBonus[i] = 3;
  }
  difficulty = 0;
  memset(mapFileName, 0, sizeof mapFileName);
  keptWord = 0;
  humanPlayerCount = 0;
  turnDuration = 10;
}

bool ReadScenarioPosition(GzReader& in, const type_map_header& header, int32_t& x, int32_t& y, int32_t& level,
                          bool anyTown, const char* what) {
  uint8_t b[3];
  if (!in.ReadBytes(b, 3, what)) return false;
  int32_t* fields[3] = {&x, &y, &level};
  const int64_t highs[3] = {static_cast<int64_t>(header.mapSize) - 1,
                            static_cast<int64_t>(header.mapSize) - 1, header.twoLevels ? 1 : 0};
  // With anyTown, a byte of 255 becomes -1 and skips the range check. Otherwise 255 is checked
  // like any other, and fails on a map of size 72, where x and y end at 71.
  for (int i = 0; i < 3; ++i) {
    *fields[i] = anyTown && b[i] == 255 ? -1 : b[i];
    if (*fields[i] != -1 && !in.CheckRange(*fields[i], 0, highs[i], what)) return false;
  }
  return true;
}

// Adds to the counts, so they must be zero before the first slot. A slot open to both raises
// maxHumans and playerCount, but not minHumans.
void CountPlayerSlot(type_map_header& header, const type_map_player_slot& slot) {
  if (slot.humanMayPlay && !slot.computerMayPlay) ++header.minHumans;
  if (slot.humanMayPlay) ++header.maxHumans;
  if (slot.humanMayPlay || slot.computerMayPlay) ++header.playerCount;
}

bool ReadTeamTable(GzReader& in, type_map_header& header) {
  if (!in.ReadU8(header.teamCount, "team count")) return false;
  if (!header.teamCount) {
    for (int i = 0; i < 8; ++i) header.team[i] = static_cast<int8_t>(i);
    return true;
  }
  for (int8_t& t : header.team) {
    if (!in.ReadI8(t, "team") || !in.CheckRange(t, 0, 7, "team")) return false;
  }
  return true;
}
