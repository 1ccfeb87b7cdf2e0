// The game state: the whole state of one game. One object for the program's life (gpGame); a new game
// or a load replaces its contents, never the object. Game thread only.
#pragma once

#include <cstdint>

constexpr int MAX_PLAYERS = 8;

class type_player {
 public:
  int8_t number = 0;  // the player's index 0..7
};

class type_game {
 public:
  type_game();
  ~type_game();

  type_player players[MAX_PLAYERS];
};

extern type_game* gpGame;
