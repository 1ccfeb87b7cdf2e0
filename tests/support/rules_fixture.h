// A test of the hero and town rules: the game-state test (GameTest) with the static tables the rules
// read put back after each test (creatures, artifacts, spells, movement, building costs, skills), every
// artifact wearable in every slot, known array texts ("[A<n>]" for line n), and a map of the size asked
// for. Hooks that the rules call out through (campaign limit, AI, level-up window, adventure map)
// record into gRecorder and answer from the fields below.
#pragma once

#include <vector>

#include "support/game_fixture.h"
#include "support/table_rows.h"

class RulesTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Hero h set up afresh (as for a new game) and owned by player p at (x, y) of the 20 x 20 map, with no
  // army.
  type_hero& Hero(int h, int player = 0, int x = 5, int y = 5);
  // Ends a case of a table: the hero leaves the game with no specialty, and the towns are gone.
  void Dismiss(type_hero& hero);
  // Gives the hero a specialty (kind, subject) and a level.
  void Specialty(type_hero& hero, int kind, int subject, int level);
  // A town of a faction and owner at (x, y) with the faction's buildings allowed; answers it. The town
  // list keeps room for 16 towns, so the references stay good while a test adds no more.
  static constexpr size_t kTownsKept = 16;
  type_town& Town(int faction, int owner, int x = 10, int y = 10);

  // Every cell of the map covered by a ground object of the kind (GROUND_CURSED, GROUND_MAGIC_PLAINS), or
  // by none for 0.
  void SetSpecialGround(int kind);

  // What the hooks answer.
  int levelUpResult = 9999;
  bool adventureActive = false;

 private:
  LinesFixture arrayLines_ = LinesFixture(std::vector<std::string>(262));
  SheetFixture special_;
  SheetFixture neutral_;
  LinesFixture primaryNames_;
  LinesFixture levelNames_;
};
