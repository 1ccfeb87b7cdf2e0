// The computer player's planning modes of the path search: fights and guards charged or refused,
// teleporter and whirlpool exits, town gates, the town portal and dimension-door jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/search_fixture.h"
#include "adventure/searcharray.h"
#include "ai/aisearch.h"
#include "game/game.h"
#include "game/hero.h"
#include "combat/spell.h"

namespace {

constexpr int kSpellDimensionDoor = 8;
constexpr int kSpellTownPortal = 9;
constexpr int kEarth = 8;

int32_t gMonsterValue = 0;

class PlanningSearch : public PathSearch {
 protected:
  void SetUp() override {
    PathSearch::SetUp();
    gMonsterValue = -1000;
  }
  // Fights the computer player would take on: every object at the same value.
  static void ValueFights() {
    gAISearchHooks.mapObjectValue = [](const type_hero&, uint32_t) { return gMonsterValue; };
  }
  // The hero knows the spell and has points for it.
  void Teach(int spell, int earthLevel) {
    type_hero& hero = Hero();
    gSpellTable[spell].schools = kEarth;
    hero.learnedSpells[spell] = 1;
    hero.UpdateAvailableSpells();
    hero.spellPoints = 100;
    hero.skillLevel[SKILL_EARTH_MAGIC] = static_cast<int8_t>(earthLevel);
  }
  int32_t ScoreAt(uint32_t position) { return search_->GetCellAt(position, 0)->score; }
};

}  // namespace

TEST_F(PlanningSearch, MonstersAreFoughtOnlyWhenTheValuationAllowsIt) {
  const std::vector<std::string> corridor = {"xxxxx", "..M..", "xxxxx", "xxxxx", "xxxxx"};
  Draw(corridor);
  PlaceAt(0, 1);
  EXPECT_EQ(PathTo(At(4, 1), 1500, SEARCH_MODE_PLANNING).steps, 0) << "until valued, no fight is planned";
  EXPECT_EQ(PathTo(At(4, 1), 1500, SEARCH_MODE_PATH).steps, 0) << "a person's path stops at the guard";
  ValueFights();
  gMonsterValue = SEARCH_IMPASSABLE;
  EXPECT_EQ(PathTo(At(4, 1), 1500, SEARCH_MODE_PLANNING).steps, 0) << "-500,000,000 blocks";
  gMonsterValue = -1000;
  EXPECT_EQ(PathTo(At(4, 1), 1500, SEARCH_MODE_PLANNING), (PathResult{4, 400, 400}));
  EXPECT_EQ(ScoreAt(At(4, 1)), -1000) << "the guard and its fight are charged once";
  EXPECT_EQ(ScoreAt(At(0, 1)), 0);
}

TEST_F(PlanningSearch, ChargesAddUpToImpassable) {
  // Two fights of -300,000,000 sum below the impassable mark: the route beyond them is refused.
  const std::vector<std::string> corridor = {"xxxxxxxx", "..M..M..", "xxxxxxxx", "xxxxxxxx",
                                             "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx"};
  Draw(corridor);
  PlaceAt(0, 1);
  ValueFights();
  gMonsterValue = -300000000;
  EXPECT_EQ(PathTo(At(3, 1), 1500, SEARCH_MODE_PLANNING).steps, 3);
  EXPECT_EQ(ScoreAt(At(3, 1)), -300000000);
  EXPECT_EQ(PathTo(At(7, 1), 1500, SEARCH_MODE_PLANNING).steps, 0);
  EXPECT_FALSE(search_->GetCellAt(At(7, 1), 0)->Has(SEARCH_REACHED));
}

TEST_F(PlanningSearch, TeleporterExitsAndTheirGuards) {
  // Three two-way teleporters in three walled areas; the third's exit is guarded.
  const std::vector<std::string> picture = {"HOxx.O.", "xxxx...", "xxxxxxx", ".......",
                                            "..OM...", ".......", "......."};
  Draw(picture);
  const uint32_t beyond = At(5, 1);
  EXPECT_EQ(PathTo(beyond, 1500, SEARCH_MODE_PATH).steps, 0) << "a person's path ends in the teleporter";
  EXPECT_EQ(PathTo(beyond, 1500, SEARCH_MODE_PLANNING).steps, 0) << "a guard no fight passes closes every exit";
  ValueFights();
  // Entrance 100, the jump 0 with 2 x 100 for the uncertain exit, one step on.
  EXPECT_EQ(PathTo(beyond, 1500, SEARCH_MODE_PLANNING), (PathResult{3, 200, 400}));
  EXPECT_EQ(ScoreAt(beyond), -1000) << "the worst guarded exit is charged to every exit";
  EXPECT_EQ(PathTo(beyond, 1500, SEARCH_MODE_THREAT), (PathResult{3, 200, 400}));
  EXPECT_EQ(ScoreAt(beyond), 0) << "threats don't weigh fights";
  EXPECT_EQ(PathTo(beyond, 1500, SEARCH_MODE_REACH).steps, 0) << "reach tests stop at teleporters";
}

TEST_F(PlanningSearch, WhirlpoolsChargeEachExitMore) {
  const std::vector<std::string> picture = {"~W#W~", "###~~", "#####", "~W~~~", "~~~~~"};
  Draw(picture);
  type_hero& hero = PlaceAt(0, 0);
  hero.flags |= HERO_IN_BOAT;
  EXPECT_EQ(PathTo(At(4, 0), 1500, SEARCH_MODE_THREAT), (PathResult{3, 200, 232}));
  EXPECT_EQ(ScoreAt(At(4, 0)), -500) << "the first exit offered";
  EXPECT_EQ(PathTo(At(4, 4), 1500, SEARCH_MODE_THREAT).steps, 5);
  EXPECT_EQ(ScoreAt(At(4, 4)), -1000) << "the second exit offered";
}

TEST_F(PlanningSearch, TownGates) {
  struct Row {
    const char* name;
    std::vector<std::string> picture;
    int mode;
    int steps;
  } rows[] = {
      {"a town gate carries the threat on", {".t#t.", "###..", "#####", "#####", "#####"}, SEARCH_MODE_THREAT, 3},
      {"a monster beside the town bars its gate", {".t#t.", "#M#..", "#####", "#####", "#####"},
       SEARCH_MODE_THREAT, 0},
      {"no gate in the town entered", {".T#t.", "###..", "#####", "#####", "#####"}, SEARCH_MODE_THREAT, 0},
      {"no gate in the target town", {".t#T.", "###..", "#####", "#####", "#####"}, SEARCH_MODE_THREAT, 0},
      {"reach tests end in the town", {".t#t.", "###..", "#####", "#####", "#####"}, SEARCH_MODE_REACH, 0},
      {"planning, no gate to build without leave", {".T#t.", "###..", "#####", "#####", "#####"},
       SEARCH_MODE_PLANNING, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(row.picture);
    PlaceAt(0, 0);
    PathResult result = PathTo(At(3, 1), 1500, row.mode);
    EXPECT_EQ(result.steps, row.steps);
    if (row.steps) {
      EXPECT_EQ(result.cost, 200);
    }
    Dismiss(Hero());
  }
}

TEST_F(PlanningSearch, TownPortalGoesToTheNearestFreeTownBelowLevelTwo) {
  const std::vector<std::string> picture = {"H.x....", "..x.T..", "xxx....", "xxxxxxx",
                                            ".......", "......T", "......."};
  struct Row {
    const char* name;
    int earth;
    bool nearOccupied;
    int nearSteps;
    int farSteps;
  } rows[] = {
      {"level 1, the nearest town free", 1, false, 1, 0},
      {"level 1, the nearest town occupied: nothing", 1, true, 0, 0},
      {"level 2, every free town", 2, true, 0, 1},
      {"level 2, both free", 2, false, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(picture);
    Teach(kSpellTownPortal, row.earth);
    if (row.nearOccupied) {
      type_hero& visitor = game->heroes[5];
      visitor.id = 5;
      ASSERT_TRUE(visitor.AddToMap(0, map_.At('T', 0), true));
    }
    EXPECT_EQ(PathTo(map_.At('T', 0), 1500, SEARCH_MODE_PLANNING).steps, row.nearSteps);
    PathResult far = PathTo(map_.At('T', 1), 1500, SEARCH_MODE_PLANNING);
    EXPECT_EQ(far.steps, row.farSteps);
    // 300 points; 50 x (|dy| + |dx| + 4) of weight for the distance.
    if (far.steps) {
      EXPECT_EQ(far, (PathResult{1, 300, 300 + (5 + 6 + 4) * 50}));
    }
    // "Without new spells" clears the four spell bytes (boat, door, flight, water); the portal is no byte.
    EXPECT_EQ(PathTo(map_.At('T', 1), 1500, SEARCH_MODE_PLANNING_NO_SPELLS).steps, row.farSteps);
    Dismiss(Hero());
    if (row.nearOccupied) Dismiss(game->heroes[5]);
  }
}

TEST_F(PlanningSearch, DimensionDoorJumpsStayNearAndNeverLandOnAnEntry) {
  struct Row {
    const char* name;
    int wall;  // columns 1..wall blocked on every row
    int targetX;
    int steps;
  } rows[] = {
      {"over a wall of nine columns", 9, 10, 1},
      {"not beyond ten columns", 10, 11, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> picture = FilledPicture(16, '.');
    for (std::string& line : picture) line.replace(1, static_cast<size_t>(row.wall), static_cast<size_t>(row.wall), 'x');
    Draw(picture);
    PlaceAt(0, 0);
    Teach(kSpellDimensionDoor, 0);
    PathResult result = PathTo(At(row.targetX, 0), 1500, SEARCH_MODE_PLANNING);
    EXPECT_EQ(result.steps, row.steps);
    if (row.steps) {
      EXPECT_EQ(result.cost, 300);
    }
    EXPECT_EQ(PathTo(At(row.targetX, 0), 1500, SEARCH_MODE_PLANNING_NO_SPELLS).steps, 0);
    Dismiss(Hero());
  }
  // Eight rows down, not nine.
  std::vector<std::string> picture = FilledPicture(20, '.');
  for (int y = 1; y <= 8; ++y) picture[static_cast<size_t>(y)] = std::string(20, 'x');
  Draw(picture);
  PlaceAt(5, 0);
  Teach(kSpellDimensionDoor, 0);
  EXPECT_EQ(PathTo(At(5, 9), 1500, SEARCH_MODE_PLANNING).steps, 0);
  Dismiss(Hero());
  for (int y = 1; y <= 8; ++y) picture[static_cast<size_t>(y)] = std::string(20, y < 8 ? 'x' : '.');
  Draw(picture);
  PlaceAt(5, 0);
  Teach(kSpellDimensionDoor, 3);
  EXPECT_EQ(PathTo(At(5, 8), 1500, SEARCH_MODE_PLANNING), (PathResult{1, 200, 200 + 500 + 7 * 100}));
  Dismiss(Hero());
  // A resource pile beyond the wall is walked onto after the landing, never jumped onto.
  Draw({".xR", ".x.", "xxx"});
  PlaceAt(0, 0);
  Teach(kSpellDimensionDoor, 0);
  EXPECT_EQ(PathTo(At(2, 0), 1500, SEARCH_MODE_PLANNING), (PathResult{2, 400, 300 + 500 + 100 + 100}));
}

TEST_F(PlanningSearch, BoardingAndLandingTakeTheDay) {
  // 1500 points; a new day gives 2000 on land and 1500 at sea. Boarding at 1400 left costs those 1400,
  // landing at 1400 left again; the boarding raises the cost alone, the landing is a step and weighs too.
  Draw({"HB~K.", "#####", "#####", "#####", "#####"});
  EXPECT_EQ(PathTo(At(4, 0), 1500, SEARCH_MODE_PLANNING), (PathResult{4, 100 + 1400 + 100 + 1400 + 100, 100 + 100 + 1400 + 100}));
  EXPECT_EQ(search_->GetCellAt(At(1, 0), 0)->pointsLeft, 1500) << "a day at sea";
  EXPECT_EQ(search_->GetCellAt(At(3, 0), 0)->pointsLeft, 2000) << "a day on land";
  EXPECT_FALSE(search_->GetCellAt(At(3, 0), 0)->Has(SEARCH_ON_BOAT));
  EXPECT_EQ(PathTo(At(1, 0), 1500, SEARCH_MODE_PATH), (PathResult{1, 100, 100})) << "a person's path ends at the boat";
  EXPECT_EQ(PathTo(At(4, 0), 1500, SEARCH_MODE_PATH).steps, 0);
  EXPECT_EQ(PathTo(At(4, 0), 1500, SEARCH_MODE_THREAT).steps, 0) << "threats don't sail";
}
