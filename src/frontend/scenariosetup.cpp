/*
 * Builds a game's starting seats from its map header in two passes over the players. The first
 * resets each seat and draws its town; the second settles who sits there, giving person-only seats
 * their numbers before flexible ones. The header-read mark is set last, so an early return leaves
 * it clear.
 */
#include "frontend/scenariosetup.h"

#include "base/random.h"
#include "game/game.h"

namespace {

constexpr uint8_t kNobody = 255;
constexpr uint8_t kComputerSeat = 10;
constexpr uint8_t kPrepared = 255;

}  // namespace

int32_t DrawAllowedTown(uint8_t mask, RandomSource& random) {
  int count = 0;
  for (int bit = 0; bit < 8; ++bit) count += (mask >> bit) & 1;
  // With mask 0b00101100, count is 3; a draw of 7 gives k = 7 % 3 + 1 = 2, and the second set bit
  // is bit 3.
  const int k = count <= 1 ? 1 : random.Next() % count + 1;
  int seen = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (((mask >> bit) & 1) && ++seen == k) return bit;
  return 0;
}

void PrepareScenarioSetup(type_game& game, RandomSource& random) {
  type_game_setup& setup = game.setup;
  type_map_header& header = game.header;
  setup.humanPlayerCount = static_cast<uint8_t>(gHumanPlayerCount);
  // Assigning the whole word also zeroes its high byte, dropping a mark left by an earlier
  // preparation.
  setup.keptWord = kPrepared;  // and the header not read yet
  if (header.LoadFromMapFile(setup.mapFileName) != 0 || header.formatId != MAP_FORMAT_ID) return;
  if (!gMapSizeSet) SetMapSize(static_cast<int32_t>(header.mapSize));
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_map_player_slot& slot = header.slots[i];
    setup.playerOrder[i] = static_cast<uint8_t>(i);
    const bool playable = slot.humanMayPlay || slot.computerMayPlay;
    setup.handicap[i] = playable ? 0 : kNobody;
    setup.townChoice[i] = playable ? DrawAllowedTown(slot.allowedTowns, random) : -1;
    setup.furtherBytes[i] = kNobody;
    setup.humanSeat[i] = kNobody;
  }
  // Seats only a person may take are given first, so that the people who may also leave a seat to the
  // computer take the flexible ones afterwards.
  int humans = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_map_player_slot& slot = header.slots[i];
    if (!slot.humanMayPlay && !slot.computerMayPlay) continue;
    setup.furtherBytes[i] = slot.humanMayPlay && slot.computerMayPlay ? 1 : 0;
    if (!slot.computerMayPlay)
      setup.humanSeat[i] = static_cast<uint8_t>(humans++);
    else if (!slot.humanMayPlay)
      setup.humanSeat[i] = kComputerSeat;
  }
  // Seats still at kNobody are flexible or unplayable; the unplayable fail both tests and keep
  // 255. For two people, with seat 0 flexible and seat 1 person-only, seat 1 already holds 0 and
  // seat 0 now gets 1.
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (setup.humanSeat[i] != kNobody) continue;
    const type_map_player_slot& slot = header.slots[i];
    if (humans < gHumanPlayerCount && slot.humanMayPlay)
      setup.humanSeat[i] = static_cast<uint8_t>(humans++);
    else if (slot.computerMayPlay)
      setup.humanSeat[i] = kComputerSeat;
  }
  setup.difficulty = 1;
  SetSetupHeaderLoaded(setup, true);
}

void PrepareScenarioSetup() {
  PrepareScenarioSetup(*gpGame, gRandom);
}

bool SetupHeaderLoaded(const type_game_setup& setup) {
  return (setup.keptWord >> 8) != 0;
}

void SetSetupHeaderLoaded(type_game_setup& setup, bool loaded) {
  setup.keptWord = static_cast<uint16_t>((setup.keptWord & 0xFF) | (loaded ? 0x100 : 0));
}
