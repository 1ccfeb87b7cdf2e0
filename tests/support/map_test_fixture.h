// A game-state test that reads map files: the sample masks open in the data sprite archive, the quest
// names' pool fresh and the set-up at its reset values.
#pragma once

#include <string>

#include "support/game_fixture.h"
#include "support/map_writer.h"

class GzReader;

class MapReadTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Reads the whole map file the description builds (header, rumours, body) into the game: its result,
  // with the reason in error_.
  int Load(const MapFileSpec& spec);
  int LoadFixture(const char* name);
  static int ReadWholeMap(GzReader& in);

  std::string error_;
};
