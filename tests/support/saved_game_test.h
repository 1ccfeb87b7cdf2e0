// A test of saved games: a game-state test whose game is filled with records in every list, and the
// ways to save it to bytes, read bytes back into the running game and log the sections of a stream.
#pragma once

#include <string>
#include <vector>

#include "game/savegame.h"
#include "support/game_fixture.h"
#include "support/saved_games.h"

class SavedGameTest : public GameTest {
 protected:
  void SetUp() override;

  // A new running game in place of the old one, as after the program started.
  void FreshGame();
  // Builds the game the description asks for in the running game.
  void Build(const FullGameSpec& spec = FullGameSpec{});
  // The running game's whole inflated stream.
  std::string Saved();
  // Reads the bytes (inflated or gzip) into the running game: ReadGame's result, the reason in error.
  int Load(const std::string& bytes, std::string* error = nullptr);
  // The sections of a stream read into a separate game; empty when it does not read.
  std::vector<type_save_section> Sections(const std::string& bytes, std::string* error = nullptr);
  // The section of that name; fails the test when there is none.
  static type_save_section Section(const std::vector<type_save_section>& sections, const std::string& name);
};

// Equal byte strings; else the sizes and where they first differ (such strings are too long to print).
void ExpectSameBytes(const std::string& actual, const std::string& expected, const char* what);
