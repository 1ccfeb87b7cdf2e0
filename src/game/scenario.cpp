#include "game/scenario.h"

#include <cstring>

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
