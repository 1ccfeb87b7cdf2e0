// The computer player's planning modes of the path search: fights and guards charged or refused,
// teleporter and whirlpool exits, town gates, the town portal and dimension-door jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adventure/search_fixture.h"
#include "adventure/searcharray.h"
#include "ai/aisearch.h"
#include "game/game.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/town.h"
#include "combat/spell.h"

namespace {

constexpr int kSpellSummonBoat = 0;
constexpr int kSpellFly = 6;
constexpr int kSpellWaterWalk = 7;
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
    gAISearchHooks.mapObjectValue = [](const type_hero&, int32_t&, uint32_t) { return gMonsterValue; };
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

TEST_F(PlanningSearch, AVoyageOfTwoDaysStartsItsSecondWithTheSeaPoints) {
  // Boarding at 1400 left gives the day at sea's 1500: fifteen sea steps spend it, the sixteenth starts
  // a new day at sea with 1500 again (no day on land, the step's cost not taken off), and the landing
  // then takes all 1500 of that day before a day on land of 2000.
  std::vector<std::string> map(20, std::string(20, '#'));
  map[0] = "HB~~~~~~~~~~~~~~~~K.";
  Draw(map);
  const PathResult path = PathTo(At(19, 0), 1500, SEARCH_MODE_PLANNING);
  EXPECT_EQ(path.steps, 19);
  EXPECT_EQ(path.cost, 100 + 1400 + 16 * 100 + 1500 + 100);
  struct Row {
    int x;
    int pointsLeft;
  } rows[] = {{1, 1500}, {16, 0}, {17, 1500}, {18, 2000}, {19, 1900}};
  for (const Row& r : rows)
    EXPECT_EQ(search_->GetCellAt(At(r.x, 0), 0)->pointsLeft, r.pointsLeft) << "x " << r.x;
}

TEST_F(PlanningSearch, FlightAndWaterWalkingBeginWhereTheWalkStops) {
  // Two lake cells, then a wall of blocked ground; the target lies beyond either. A spell begins where
  // the feet stop, on a cell the hero stands on, at +500 unless an artifact carries the hero.
  const std::vector<std::string> lake = {"H~~.", "####", "####", "####"};
  const std::vector<std::string> wall = {"Hx.", "###", "###"};
  struct Row {
    const char* name;
    const std::vector<std::string>* picture;
    int spell;  // -1: none
    int earth;
    int artifact;  // -1: none
    int mode;
    PathResult expected;
    uint32_t passage;  // the flag of the first cell passed, 0 for none
  } rows[] = {
      {"no spell: the lake stops the plan", &lake, -1, 0, -1, SEARCH_MODE_PLANNING, {0, -1, -1}, 0},
      {"flying at level 0 over the lake", &lake, kSpellFly, 0, -1, SEARCH_MODE_PLANNING, {3, 380, 880},
       SEARCH_FLYING},
      {"flying at level 3 costs 100 a step", &lake, kSpellFly, 3, -1, SEARCH_MODE_PLANNING, {3, 300, 800},
       SEARCH_FLYING},
      {"water walking at level 0", &lake, kSpellWaterWalk, 0, -1, SEARCH_MODE_PLANNING, {3, 380, 880},
       SEARCH_WATER_WALKING},
      {"a person's path casts nothing", &lake, kSpellFly, 3, -1, SEARCH_MODE_PATH, {0, -1, -1}, 0},
      {"the flying artifact: no spell, no charge", &lake, -1, 0, 72, SEARCH_MODE_PLANNING, {3, 300, 300},
       SEARCH_FLYING},
      {"the water-walking artifact likewise", &lake, -1, 0, 90, SEARCH_MODE_PLANNING, {3, 300, 300},
       SEARCH_WATER_WALKING},
      {"flying over blocked ground", &wall, kSpellFly, 0, -1, SEARCH_MODE_PLANNING, {2, 240, 740}, SEARCH_FLYING},
      {"water walking does not pass blocked ground", &wall, kSpellWaterWalk, 3, -1, SEARCH_MODE_PLANNING,
       {0, -1, -1}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(*row.picture);
    type_hero& hero = Hero();
    if (row.spell >= 0) Teach(row.spell, row.earth);
    if (row.artifact >= 0) {
      ASSERT_TRUE(hero.EquipArtifact({row.artifact, -1}, -1));
    }
    const uint32_t target = At(static_cast<int>(row.picture->size()) - 1, 0);
    EXPECT_EQ(PathTo(target, 1500, row.mode), row.expected);
    if (row.passage) {
      const type_search_cell* passed = search_->GetCellAt(At(1, 0), 1);
      EXPECT_TRUE(passed->Has(SEARCH_REACHED));
      EXPECT_TRUE(passed->Has(row.passage)) << "flags " << passed->flags;
      EXPECT_FALSE(search_->GetCellAt(At(1, 0), 0)->Has(SEARCH_REACHED)) << "passed over, never stood on";
      if (row.artifact < 0) {
        // The spell is cast at the start of a day: a whole day's points less the first step.
        EXPECT_EQ(passed->pointsLeft, hero.GetMaxMovementPoints(false) - 100);
      }
    }
    if (row.artifact >= 0) {
      EXPECT_TRUE(hero.RemoveArtifact(row.artifact));
    }
    if (row.spell >= 0) hero.learnedSpells[row.spell] = 0;
    hero.UpdateAvailableSpells();
    Dismiss(hero);
  }
}

TEST_F(PlanningSearch, NoSpellIsPlannedWithoutItsPointsOrOnCursedGround) {
  Draw({"H~~.", "####", "####", "####"});
  Teach(kSpellFly, 0);
  type_hero& hero = Hero();
  const int32_t price = hero.GetSpellCost(kSpellFly, nullptr, false);
  hero.spellPoints = static_cast<int16_t>(price + 19);
  EXPECT_EQ(PathTo(At(3, 0), 1500, SEARCH_MODE_PLANNING).steps, 0) << "20 points must be left over";
  hero.spellPoints = static_cast<int16_t>(price + 20);
  EXPECT_EQ(PathTo(At(3, 0), 1500, SEARCH_MODE_PLANNING).steps, 3);
  Dismiss(hero);
  // The same lake from cursed ground: no spell works there.
  Draw({"%~~.", "####", "####", "####"});
  PlaceAt(0, 0);
  Teach(kSpellFly, 0);
  EXPECT_EQ(PathTo(At(3, 0), 1500, SEARCH_MODE_PLANNING).steps, 0);
}

TEST_F(PlanningSearch, BoatsBoughtOrSummonedAtTheWatersEdge) {
  // Boarding takes the day's 1500 points and gives a day at sea (1500); two sea steps of 100 and the
  // landing takes the 1400 left, one more step on land: 1500 + 100 + 1400 + 100; +500 for the boat.
  const PathResult across{4, 1500 + 100 + 1400 + 100, 1500 + 100 + 1400 + 100 + 500};
  struct Row {
    const char* name;
    std::vector<std::string> picture;
    bool summon;
    int32_t boatPrice;  // what the computer player's hook answers for a bought boat
    PathResult expected;
    int32_t score;
  } rows[] = {
      {"no boat to be had", {"H~~K.", "#####", "#####", "#####", "#####"}, false, 0, {0, -1, -1}, 0},
      {"bought at a boat spot, at the default price", {"HS~K.", "#####", "#####", "#####", "#####"}, false, 1,
       across, AI_BOAT_UNSERVED},
      {"bought at the computer player's price", {"HS~K.", "#####", "#####", "#####", "#####"}, false, -700,
       across, -700},
      {"summoned: no price", {"H~~K.", "#####", "#####", "#####", "#####"}, true, -700, across, 0},
      {"no summoning with a boat beside the hero", {"H~~K.", "B####", "#####", "#####", "#####"}, true, -700,
       {0, -1, -1}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(row.picture);
    if (row.summon) Teach(kSpellSummonBoat, 2);
    static int32_t price = 0;
    price = row.boatPrice;
    gAISearchHooks.boatCostAt = nullptr;
    if (row.boatPrice <= 0) gAISearchHooks.boatCostAt = [](const type_hero&, uint32_t) { return price; };
    EXPECT_EQ(PathTo(At(4, 0), 1500, SEARCH_MODE_PLANNING), row.expected);
    if (row.expected.steps) {
      EXPECT_EQ(ScoreAt(At(4, 0)), row.score);
      const type_search_cell* boarded = search_->GetCellAt(At(1, 0), 0);
      EXPECT_TRUE(boarded->Has(SEARCH_ON_BOAT));
      EXPECT_EQ(boarded->pointsLeft, 1500) << "a day at sea";
    }
    Dismiss(Hero());
  }
}

TEST_F(PlanningSearch, KeyGatesOpenOnlyToThePlanOfAKeyHolder) {
  struct Row {
    const char* name;
    int mode;
    uint8_t keyMarks;
    int target;  // x of the target
    int steps;
  } rows[] = {
      {"the planning hero holds the key", SEARCH_MODE_PLANNING, 1, 3, 3},
      {"without the key", SEARCH_MODE_PLANNING, 0, 3, 0},
      {"another player's key", SEARCH_MODE_PLANNING, 2, 3, 0},
      {"a person's path ends at the gate", SEARCH_MODE_PATH, 1, 3, 0},
      {"the gate itself", SEARCH_MODE_PATH, 0, 1, 1},
      {"threats stop at the gate", SEARCH_MODE_THREAT, 1, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw({"xxxx", "Hk..", "xxxx", "xxxx"});
    game->keyMarks[0] = row.keyMarks;
    EXPECT_EQ(PathTo(At(row.target, 1), 1500, row.mode).steps, row.steps);
    Dismiss(Hero());
  }
  game->keyMarks[0] = 0;
}

TEST_F(PlanningSearch, TownGatesBuiltOnThePlanWithLeaveAndMeans) {
  // Two gate towns without the gate, apart; the plan may build a gate in each when the computer player
  // gives leave and the kingdom can pay for as many gates as it needs.
  struct Row {
    const char* name;
    std::vector<std::string> picture;
    bool leave;
    int gatesPaid;  // resources for this many gates
    int steps;
    int32_t score;  // at the target: -1000 a gate built
  } rows[] = {
      {"both gates built", {".T#T.", "###..", "#####", "#####", "#####"}, true, 2, 3, -2000},
      {"means for one gate only", {".T#T.", "###..", "#####", "#####", "#####"}, true, 1, 0, 0},
      {"one gate stands, one built", {".t#T.", "###..", "#####", "#####", "#####"}, true, 1, 3, -1000},
      {"no leave", {".t#T.", "###..", "#####", "#####", "#####"}, false, 2, 0, 0},
      {"no means", {".t#T.", "###..", "#####", "#####", "#####"}, true, 0, 0, 0},
  };
  gAISearchHooks.valueOfResources = [](int, const int32_t*) { return 1000; };
  // The gate's price: 1000 gold and 5 of resource 2.
  int32_t* price = gBuildingCosts[3][BUILDING_22];
  int32_t saved[7];
  std::copy(price, price + 7, saved);
  std::fill(price, price + 7, 0);
  price[RESOURCE_GOLD] = 1000;
  price[2] = 5;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(row.picture);
    PlaceAt(0, 0);
    static bool leave = false;
    leave = row.leave;
    gAISearchHooks.townMayBuildGate = [](const type_town&) { return leave; };
    for (type_town& town : game->towns) {
      town.allowed = ~0ull;
      town.usable |= gBuildingRequirements[town.faction][BUILDING_22];
    }
    ASSERT_EQ(game->towns[0].GetBuildingCost(BUILDING_22), price);
    for (int r = 0; r < 7; ++r) game->players[0].resources[r] = price[r] * row.gatesPaid;
    PathResult result = PathTo(At(3, 1), 1500, SEARCH_MODE_PLANNING);
    EXPECT_EQ(result.steps, row.steps);
    if (row.steps) {
      EXPECT_EQ(result.cost, 200);
      EXPECT_EQ(ScoreAt(At(3, 1)), row.score);
    }
    EXPECT_EQ(PathTo(At(3, 1), 1500, SEARCH_MODE_THREAT).steps, 0) << "threats never build";
    Dismiss(Hero());
  }
  std::copy(saved, saved + 7, price);
}

// The flood takes a walker's plain steps from its step bytes, also in the planning mode while no spell
// opens a way past a wall and no guard is charged on the ground entered; fullRules weighs every step by
// the whole list. On maps of two levels joined by a gate, open, a maze and mixed ground with guards,
// objects and unexplored cells, in the threat and planning modes with and without spells and for both
// seats, both must leave every cell, the limit flag and the newly reached cells the same.
TEST_F(PlanningSearch, PlainStepsLeaveWhatTheFullRulesLeaveOnBothLevels) {
  enum Kind { kOpen, kMaze, kMixed };
  auto picture = [](Kind kind, int size, unsigned salt) {
    std::vector<std::string> rows = FilledPicture(size, '.');
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        char& c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        const unsigned h =
            (static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) + salt;
        if (kind == kMaze) {
          if (y % 2 == 1 && (x + 6 * (y / 2)) % 12 != 0) c = 'x';
        } else if (kind == kMixed) {
          c = "..wsrnd."[(x / 6 + y / 5) % 8];
          if (y % 9 == 3) c = '-';
          const unsigned roll = (h >> 4) % 100;
          if (roll < 10)
            c = 'x';
          else if (roll < 12)
            c = '#';
          else if (roll < 14)
            c = 'M';
          else if (roll < 16)
            c = '?';
          else if (roll < 17)
            c = 'R';
        }
      }
    // The gate stands in a clearing at the middle of each level.
    for (int y = size / 2 - 1; y <= size / 2 + 1; ++y)
      for (int x = size / 2 - 1; x <= size / 2 + 1; ++x)
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = x == size / 2 && y == size / 2 ? 'U' : '.';
    // And the hero's corner, so that no guard confines its first step.
    for (int y = 0; y < 3; ++y) rows[static_cast<size_t>(y)].replace(0, 3, "...");
    return rows;
  };
  struct Row {
    const char* name;
    Kind kind;
    int mode;
    int spell;  // taught at the earth school's level 2, or -1
    bool humanSeat;
  } rows[] = {
      {"open, threat", kOpen, SEARCH_MODE_THREAT, -1, false},
      {"open, planning", kOpen, SEARCH_MODE_PLANNING, -1, false},
      {"maze, planning", kMaze, SEARCH_MODE_PLANNING, -1, false},
      {"mixed, threat", kMixed, SEARCH_MODE_THREAT, -1, false},
      {"mixed, planning", kMixed, SEARCH_MODE_PLANNING, -1, false},
      {"mixed, planning at a person's seat", kMixed, SEARCH_MODE_PLANNING, -1, true},
      {"mixed, planning with flight", kMixed, SEARCH_MODE_PLANNING, kSpellFly, false},
      {"maze, planning with the door", kMaze, SEARCH_MODE_PLANNING, kSpellDimensionDoor, false},
      {"mixed, planning without new spells", kMixed, SEARCH_MODE_PLANNING_NO_SPELLS, kSpellDimensionDoor,
       true},
      {"mixed, a person's path", kMixed, SEARCH_MODE_PATH, -1, true},
  };
  ValueFights();
  gMonsterValue = -700;
  const int size = 40;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(picture(row.kind, size, 0), picture(row.kind, size, 977));
    type_hero& hero = PlaceAt(0, 0);
    hero.learnedSpells[kSpellFly] = hero.learnedSpells[kSpellDimensionDoor] = 0;
    hero.UpdateAvailableSpells();
    if (row.spell >= 0) Teach(row.spell, 2);
    game->players[0].humanSeat = row.humanSeat ? 1 : 0;
    searchArray shortcut, full;
    full.fullRules = true;
    for (searchArray* search : {&shortcut, &full}) {
      ASSERT_TRUE(search->AllocateCells());
      search->SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_COMPUTER, false, row.mode, 1500,
                             false);
    }
    EXPECT_EQ(shortcut.limitReached, full.limitReached);
    ASSERT_EQ(shortcut.newlyReached.size(), full.newlyReached.size());
    for (size_t n = 0; n < full.newlyReached.size(); ++n)
      ASSERT_EQ(shortcut.newlyReached[n] - shortcut.GetCell(0), full.newlyReached[n] - full.GetCell(0));
    size_t reached = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectSameCells(shortcut, full, reached));
    // Enough of each level that the plain steps carry most of the flood.
    size_t lower = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) lower += shortcut.GetCellAt(At(x, y, 1), 0)->Has(SEARCH_REACHED);
    EXPECT_GT(reached - lower, 600u);
    if (row.mode >= SEARCH_MODE_THREAT) {
      EXPECT_GT(lower, 600u);
    }
    Dismiss(Hero());
  }
  game->players[0].humanSeat = 1;
}
