// A hero's movement points, morale and luck with their explanations, experience and level-ups.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "adventure/searcharray.h"
#include "ai/aihooks.h"
#include "base/random.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/hero_armyinfo.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "screens/heroscreens.h"
#include "screens/levelup.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "support/rules_fixture.h"
#include "support/virtual_clock.h"

namespace {

using HeroMovement = RulesTest;
using HeroMorale = RulesTest;
using HeroExperience = RulesTest;

}  // namespace

// Each row builds hero 30 afresh, reads the land allowance and dismisses the hero again, so
// nothing worn or learned carries over. The slowest stack decides: speeds 9, 4 and 6 give 1000 +
// 50 x 4 = 1200. An empty army gets 2000, the same as any speed above 20.
TEST_F(HeroMovement, LandMovementFromTheSlowestCreature) {
  // gMovementBySpeed[s] = 1000 + 50 s; artifact 70 +600, 98 +300, stables +400.
  struct Case {
    const char* name;
    std::vector<int> speeds;  // one stack of kind 10 + i per speed
    // The skill works as a percentage on the base: level 2 on speed 4 gives 1200 x 1.2 = 1440, and
    // level 3 on speed 3 gives 1150 x 1.3 = 1495. Level 0 leaves the skill unlearned.
    int logistics;
    // The specialty is worth one point of speed, so 4 becomes 5 and the result is 1250. Kinds 10
    // and 11 are a plain creature and its upgrade: a specialty in 10 covers both, while one in 11
    // does nothing for a slowest stack of kind 10.
    int specialtyKind;  // a creature specialty, -1 none
    std::vector<int> worn;
    // The flat bonuses add up on top of the base: 2000 + 600 + 300 + 400 = 3300 in the last row.
    bool stables;
    int32_t movement;
  } cases[] = {
      {"no creatures", {}, 0, -1, {}, false, 2000},
      {"slowest of three", {9, 4, 6}, 0, -1, {}, false, 1200},
      {"logistics 2", {4}, 2, -1, {}, false, 1440},
      {"logistics 3 truncates", {3}, 3, -1, {}, false, 1495},
      {"faster than the table", {25, 30}, 0, -1, {}, false, 2000},
      {"a negative speed reads as 0", {-4}, 0, -1, {}, false, 1000},
      {"specialty of the slowest kind", {4, 6}, 0, 10, {}, false, 1250},
      {"specialty of the plain kind speeds its upgrade", {6, 4}, 0, 10, {}, false, 1250},
      {"specialty of the upgrade leaves the plain kind", {4, 6}, 0, 11, {}, false, 1200},
      {"artifacts and stables", {}, 0, -1, {70, 98}, true, 3300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(30);
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      int kind = 10 + static_cast<int>(i);
      // The speed is written into the shared creature table before the stack joins, so a row
      // depends only on the speeds it lists and not on the values the fixture gives these kinds.
      gCreatureTable[kind].speed = c.speeds[i];
      hero.army.Add(kind, 1);
    }
    if (c.logistics) hero.AddSecondarySkill(SKILL_LOGISTICS, c.logistics);
    if (c.specialtyKind >= 0) Specialty(hero, SPECIALTY_CREATURE, c.specialtyKind, 5);
    // A refused artifact would show up only as a wrong sum further down, so the test stops here
    // instead.
    for (int artifact : c.worn) ASSERT_TRUE(hero.EquipArtifact({artifact, -1}, -1));
    if (c.stables) hero.flags |= HERO_STABLES;
    EXPECT_EQ(hero.GetMaxMovementPoints(false), c.movement);
    // This call takes no land or sea argument and reads the hero's own state. The hero is not in a
    // boat, so it has to agree with the land figure above.
    EXPECT_EQ(hero.GetCurrentMaxMovement(), c.movement);
    Dismiss(hero);
  }
  // A war machine's own specialty speeds it; another's does not.
  type_hero& hero = Hero(30);
  // Speed 2 gives 1000 + 100 = 1100, and the specialty in 119 leaves that alone. Once the subject
  // is 120 itself, speed counts as 3 and the result is 1150.
  gCreatureTable[120].speed = 2;
  hero.army.Add(120, 1);
  Specialty(hero, SPECIALTY_CREATURE, 119, 1);
  EXPECT_EQ(hero.GetMaxMovementPoints(false), 1100);
  // Changes only the subject of hero 30's table entry and keeps the specialty's kind, so the
  // difference between the two results comes from the match alone.
  gHeroSpecialtyTable[30].subject = 120;
  EXPECT_EQ(hero.GetMaxMovementPoints(false), 1150);
}

// Checks the sea allowance the same way, with the world's mines and towns rebuilt for each row.
// Two owned lighthouses give 1500 + 2 x 250 = 2000. Navigation 1 with its specialty at level 9
// gives 2000 + 675 = 2675.
TEST_F(HeroMovement, SeaMovementFromNavigationLighthousesAndArtifacts) {
  // Sea base by navigation level 1500, 2000, 2500, 3000; artifact 71 +500; a lighthouse +250.
  struct Case {
    const char* name;
    int navigation;
    int specialtyLevel;
    std::vector<int> worn;
    int ownedLighthouses;
    int foreignLighthouses;
    // These count by faction and building alone. The first such town belongs to player 3 and the
    // next to nobody, yet each adds 250 for player 0's hero.
    int faction0Towns;  // towns of faction 0 with building 17, any owner
    int32_t movement;
  } cases[] = {
      {"no skill", 0, 0, {}, 0, 0, 0, 1500},
      {"navigation 2", 2, 0, {}, 0, 0, 0, 2500},
      {"specialty at level 9 adds 9 x 1500 / 20", 1, 9, {}, 0, 0, 0, 2675},
      {"artifact 71", 0, 0, {71}, 0, 0, 0, 2000},
      {"artifact 123 counts as a lighthouse", 0, 0, {123}, 0, 0, 0, 1750},
      {"lighthouses of the owner only", 0, 0, {}, 2, 1, 0, 2000},
      {"towns of faction 0 with building 17", 0, 0, {}, 0, 0, 2, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(31);
    // The flag is what makes GetCurrentMaxMovement below answer with the sea figure.
    hero.flags |= HERO_IN_BOAT;
    if (c.navigation) hero.AddSecondarySkill(SKILL_NAVIGATION, c.navigation);
    if (c.specialtyLevel) Specialty(hero, SPECIALTY_SKILL, SKILL_NAVIGATION, c.specialtyLevel);
    for (int artifact : c.worn) ASSERT_TRUE(hero.EquipArtifact({artifact, -1}, -1));
    // Mines live in the game and not in the hero, so dismissing the hero would leave the
    // lighthouses of one row standing for the next.
    game->mines.clear();
    for (int i = 0; i < c.ownedLighthouses; ++i) game->mines.push_back(type_mine{0, 100});
    for (int i = 0; i < c.foreignLighthouses; ++i) game->mines.push_back(type_mine{1, 100});
    // An owned mine of another type is present in every row. If the count looked only at the
    // owner, even the plain row would come out above 1500.
    game->mines.push_back(type_mine{0, 6});
    game->towns.clear();
    // The players' own counts are reset together with the town list, or they would go on counting
    // towns that no longer exist.
    for (type_player& player : game->players) player.townCount = 0;
    for (int i = 0; i < c.faction0Towns; ++i) Town(0, i == 0 ? 3 : -1, 2 + 4 * i, 15).built |= BuildingBit(17);
    // A decoy for the town rule: player 0 owns it and it has building 17, but it is of faction 1.
    // It must add nothing in any row.
    Town(1, 0, 18, 15).built |= BuildingBit(17);
    EXPECT_EQ(hero.GetMaxMovementPoints(true), c.movement);
    EXPECT_EQ(hero.GetCurrentMaxMovement(), c.movement);
    Dismiss(hero);
  }
}

// The unlimited flag replaces the whole calculation by one million on land and at sea. The
// computer's bonus is a flat amount added to either base, here 2000 for an empty army on land and
// 1500 at sea.
TEST_F(HeroMovement, UnlimitedMovementAndTheComputersBonus) {
  type_hero& hero = Hero(32, 2);
  hero.flags |= HERO_UNLIMITED_MOVEMENT;
  EXPECT_EQ(hero.GetMaxMovementPoints(false), 1000000);
  EXPECT_EQ(hero.GetMaxMovementPoints(true), 1000000);
  // The flag has to go before the bonus rows, since it would hide any bonus behind the fixed
  // million.
  hero.flags &= ~HERO_UNLIMITED_MOVEMENT;
  // Difficulty 3 gives 75 and difficulty 4 gives 125, while difficulty 2 or a human seat gives
  // nothing. Owner matters as well: player 6 at difficulty 4 gets 0 with the same personality that
  // earns player 2 the 125.
  struct Case {
    int owner;
    int difficulty;
    bool humanSeat;
    int personality;
    int32_t bonus;
  } cases[] = {
      {2, 2, false, 2, 0},   {2, 3, false, 0, 75}, {2, 4, false, 2, 125}, {2, 4, true, 2, 0},
      {5, 3, false, 1, 75},  {6, 4, false, 2, 0},  {7, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    hero.owner = static_cast<int8_t>(c.owner);
    game->setup.difficulty = static_cast<uint8_t>(c.difficulty);
    game->players[c.owner].humanSeat = c.humanSeat;
    game->players[c.owner].personality = c.personality;
    EXPECT_EQ(hero.GetMaxMovementPoints(false), 2000 + c.bonus) << c.owner << " at " << c.difficulty;
    EXPECT_EQ(hero.GetMaxMovementPoints(true), 1500 + c.bonus) << c.owner << " at " << c.difficulty;
  }
}

// HasMovementLeft answers yes or no, so each row pins the cost from both sides: exactly the cost
// must be enough for a step and one point less must not.
TEST_F(HeroMovement, CanStillStepByTerrainRoadAndSpells) {
  struct Case {
    const char* name;
    int terrain;
    // 0 is no road. A road replaces the terrain's cost, so swamp falls from 175 to 75, 65 or 50
    // for the types 1 to 3.
    int road;
    // The skill takes 25 points off the extra cost per level and stops at 100: swamp goes from 175
    // to 125 at level 2 and to 100 at level 3, while snow at level 1 costs 125.
    int pathfinding;
    // -1 means no spell is active, so 0 is already a working level. Flight replaces a dearer
    // terrain cost but never raises a cheaper one: swamp at 175 becomes 140, and grass stays at
    // 100.
    int flight;
    int waterWalk;
    bool inBoat;
    // Cursed ground cancels the boat's flat 100, and the cell's own terrain is charged instead,
    // 175 for swamp.
    int ground;
    int32_t cost;
  } cases[] = {
      {"grass", 2, 0, 0, -1, -1, false, 0, 100},
      {"sand", 1, 0, 0, -1, -1, false, 0, 150},
      {"snow, pathfinding 1", 3, 0, 1, -1, -1, false, 0, 125},
      {"swamp", 4, 0, 0, -1, -1, false, 0, 175},
      {"swamp, pathfinding 2", 4, 0, 2, -1, -1, false, 0, 125},
      {"swamp, pathfinding 3", 4, 0, 3, -1, -1, false, 0, 100},
      {"rough", 5, 0, 0, -1, -1, false, 0, 125},
      {"rock", 9, 0, 0, -1, -1, false, 0, 0},
      {"swamp with a dirt road", 4, 1, 0, -1, -1, false, 0, 75},
      {"swamp with a gravel road", 4, 2, 0, -1, -1, false, 0, 65},
      {"swamp with a cobblestone road", 4, 3, 0, -1, -1, false, 0, 50},
      {"flying over swamp", 4, 0, 0, 1, -1, false, 0, 140},
      {"flying over grass costs no more", 2, 0, 0, 0, -1, false, 0, 100},
      {"expert flying", 4, 0, 0, 3, -1, false, 0, 100},
      {"walking on water", 8, 0, 0, -1, 2, false, 0, 120},
      {"boat", 8, 0, 0, -1, -1, true, 0, 100},
      {"boat on cursed ground", 4, 0, 0, -1, -1, true, GROUND_CURSED, 175},
      {"boat at a road", 8, 2, 0, -1, -1, true, 0, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(33, 0, 7, 7);
    // The cell under the hero is the one edited, because the cost of a step is taken from the cell
    // being left.
    type_map_cell* cell = game->map.GetCell(7, 7, 0);
    cell->terrainType = c.terrain;
    cell->roadType = static_cast<uint8_t>(c.road);
    if (c.pathfinding) hero.AddSecondarySkill(SKILL_PATHFINDING, c.pathfinding);
    hero.flightEffect = c.flight;
    hero.waterWalkEffect = c.waterWalk;
    if (c.inBoat) hero.flags |= HERO_IN_BOAT;
    // Set in every row, also to 0, so that the cursed ground of one row does not reach the next.
    SetSpecialGround(c.ground);
    // For rock the cost is 0, so this checks that a hero with no points left still passes, and the
    // check below uses -1.
    hero.movementLeft = c.cost;
    EXPECT_TRUE(hero.HasMovementLeft());
    hero.movementLeft = c.cost - 1;
    EXPECT_FALSE(hero.HasMovementLeft());
    hero.flags &= ~HERO_IN_BOAT;
    hero.RemoveFromGame(true);
    *cell = type_map_cell{};
    // All rows share cell (7, 7). It goes back to passable grass so that roads and terrain of one
    // row do not leak into the next or into the hero's placement.
    cell->terrainType = 2;
    cell->flags = CELL_PASSABLE;
  }
}

// Cursed ground takes away the native terrain's bonus, and only where the map's objects make it.
TEST_F(HeroMovement, CursedGroundCostsTheTerrainOnNativeGround) {
  type_map_cell* swamp = game->map.GetCell(3, 3, 0);
  swamp->terrainType = 4;
  // The last argument is the native terrain. It equals the cell's terrain 4 here, so the swamp
  // costs 100 instead of 175. The two -1 before it mean neither flight nor water walking.
  EXPECT_EQ(GetTileMoveCost(*swamp, 0, 500, 0, 0, -1, -1, 4), 100);
  SetSpecialGround(GROUND_CURSED);
  EXPECT_EQ(GetTileMoveCost(*swamp, 0, 500, 0, 0, -1, -1, 4), 175);
  // Shows that it is the cursed kind that matters and not just any special ground: magic plains
  // leave the native bonus in place.
  SetSpecialGround(GROUND_MAGIC_PLAINS);
  EXPECT_EQ(GetTileMoveCost(*swamp, 0, 500, 0, 0, -1, -1, 4), 100);
}

// Calls the cost function directly, without a game or a hero. Odd directions are diagonals and
// cost the straight price times 1.4142135, cut to a whole number: 175 becomes 247.
TEST(TileMoveCost, TheCellLeftDecidesAndDiagonalsCostMore) {
  type_map_cell swamp;
  swamp.terrainType = 4;
  swamp.flags = CELL_PASSABLE;
  type_map_cell water;
  water.terrainType = TERRAIN_WATER;
  // Grass without the passable flag. A flier leaving it pays the flight rate, 140 at level 1,
  // although open grass would cost only 100, so the cheaper terrain price does not apply to a cell
  // that cannot be walked.
  type_map_cell blocked;
  blocked.terrainType = 2;
  struct Case {
    const char* name;
    const type_map_cell* from;
    int direction;
    // The points left can change the price of a diagonal. With 200, enough for the straight 175
    // but not for 247, the step costs 175, so a hero can spend the last points on it. With 174
    // even the straight step is out of reach and the full 247 is returned.
    int32_t points;
    int pathLevel;
    // The road type of the next cell. Only its presence counts: the price comes from the road of
    // the cell being left, and with 0 here the terrain cost returns.
    int roadAhead;
    int fly;
    int water;
    int native;
    int32_t cost;
  } cases[] = {
      {"swamp", &swamp, 0, 500, 0, 0, -1, -1, -1, 175},
      {"native swamp", &swamp, 0, 500, 0, 0, -1, -1, 4, 100},
      {"diagonal", &swamp, 1, 500, 0, 0, -1, -1, -1, 247},
      {"diagonal inside the straight window", &swamp, 3, 200, 0, 0, -1, -1, -1, 175},
      {"diagonal just past the window", &swamp, 7, 248, 0, 0, -1, -1, -1, 247},
      {"diagonal below the straight cost", &swamp, 5, 174, 0, 0, -1, -1, -1, 247},
      {"water walking on water", &water, 0, 500, 0, 0, -1, 3, -1, 100},
      {"water walking on land", &swamp, 0, 500, 0, 0, -1, 3, -1, 175},
      {"flying from a blocked cell", &blocked, 0, 500, 0, 0, 3, -1, -1, 100},
      {"flying from a blocked cell, basic", &blocked, 0, 500, 0, 0, 1, -1, -1, 140},
      {"flying from water", &water, 0, 500, 0, 0, 0, -1, -1, 140},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTileMoveCost(*c.from, c.direction, c.points, c.pathLevel, c.roadAhead, c.fly, c.water, c.native),
              c.cost)
        << c.name;
  }
  // A copy of the swamp with a cobblestone road, so that losing the road's benefit is plain to
  // see: 50 with a road ahead, 175 without.
  type_map_cell road = swamp;
  road.roadType = 3;
  EXPECT_EQ(GetTileMoveCost(road, 0, 500, 0, 2, -1, -1, -1), 50) << "a road both ways";
  EXPECT_EQ(GetTileMoveCost(road, 0, 500, 0, 0, -1, -1, -1), 175) << "leaving the road";
  // With exactly 70 points the full diagonal is affordable and is charged. The discount to the
  // straight cost applies only below that, from 50 to 69 points here.
  EXPECT_EQ(GetTileMoveCost(road, 3, 70, 0, 1, -1, -1, -1), 70) << "the road's diagonal: 50 x 1.4142135";
}

// Runs one source at a time and reads both values, so that a source of morale that wrongly touches
// luck, or the reverse, fails its row.
TEST_F(HeroMorale, MoraleAndLuckFromEverySource) {
  struct Case {
    const char* name;
    // Receives the fixture besides the hero, since towns and specialties are set up through the
    // fixture's helpers.
    std::function<void(RulesTest&, type_hero&)> set;
    int32_t morale;  // unclamped
    int32_t luck;    // unclamped, no opposing hero
  } cases[] = {
      {"nothing", [](RulesTest&, type_hero&) {}, 0, 0},
      {"leadership and luck 2",
       [](RulesTest&, type_hero& h) {
         h.AddSecondarySkill(SKILL_LEADERSHIP, 2);
         h.AddSecondarySkill(SKILL_LUCK, 3);
       },
       2, 3},
      {"leadership specialty at 10: 2 x 1.5",
       [](RulesTest& t, type_hero& h) {
         h.AddSecondarySkill(SKILL_LEADERSHIP, 2);
         // A specialty adds 5 percent of the skill's value per hero level: 2 x (1 + 10 x 0.05) =
         // 3. For luck at level 4 it is 1 x 1.2 = 1.2, which is cut to 1.
         t.Specialty(h, SPECIALTY_SKILL, SKILL_LEADERSHIP, 10);
       },
       3, 0},
      {"luck specialty at 4: 1 x 1.2",
       [](RulesTest& t, type_hero& h) {
         h.AddSecondarySkill(SKILL_LUCK, 1);
         t.Specialty(h, SPECIALTY_SKILL, SKILL_LUCK, 4);
       },
       0, 1},
      {"artifact 108", [](RulesTest&, type_hero& h) { h.EquipArtifact({108, -1}, -1); }, 3, 3},
      {"artifacts 45 to 51",
       [](RulesTest&, type_hero& h) {
         for (int a = 45; a <= 51; ++a) h.EquipArtifact({a, -1}, -1);
       },
       4, 4},
      {"grail towns of the owner, once each",
       [](RulesTest& t, type_hero&) {
         // Two grail towns of faction 0 still give 2 morale and not 4. The two towns of faction 1
         // give 2 luck because of the first one, and the second belongs to player 2 and adds
         // nothing.
         t.Town(0, 0, 2, 2).usable = BuildingBit(BUILDING_GRAIL);
         t.Town(0, 0, 6, 2).usable = BuildingBit(BUILDING_GRAIL);
         t.Town(1, 0, 10, 2).usable = BuildingBit(BUILDING_GRAIL);
         t.Town(1, 2, 14, 2).usable = BuildingBit(BUILDING_GRAIL);
       },
       2, 2},
      {"a grail town of faction 0: morale only",
       [](RulesTest& t, type_hero&) { t.Town(0, 0, 2, 2).usable = BuildingBit(BUILDING_GRAIL); }, 2, 0},
      {"a grail town of faction 1: luck only",
       [](RulesTest& t, type_hero&) { t.Town(1, 0, 2, 2).usable = BuildingBit(BUILDING_GRAIL); }, 0, 2},
      {"temporary bonuses",
       [](RulesTest&, type_hero& h) {
         h.tempMorale = -2;
         h.tempLuck = 1;
       },
       -2, 1},
      {"forced", [](RulesTest&, type_hero& h) { h.flags |= HERO_MAX_MORALE | HERO_MAX_LUCK; }, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(34);
    c.set(*this, hero);
    EXPECT_EQ(hero.GetMorale(false), c.morale);
    // The expected value is clamped by the test itself, so the table needs only the raw sum. The
    // artifact row of 4 is where the upper bound shows apart from the forced one.
    EXPECT_EQ(hero.GetMorale(true), std::clamp(c.morale, -3, 3));
    EXPECT_EQ(hero.GetLuck(nullptr, false, false), c.luck);
    EXPECT_EQ(hero.GetLuck(nullptr, false, true), std::clamp(c.luck, -3, 3));
    // The next row needs a world without this row's towns and specialty: right after the four
    // grail towns comes a row that expects luck 0.
    Dismiss(hero);
  }
}

// Follows one hero through the things that suppress luck. Each of them gives exactly 0 rather than
// subtracting, and only the forced flag gets past them.
TEST_F(HeroMorale, NoLuckUnlessForced) {
  type_hero& hero = Hero(35);
  type_hero& opponent = Hero(36, 1);
  hero.AddSecondarySkill(SKILL_LUCK, 2);
  EXPECT_EQ(hero.GetLuck(&opponent, false, false), 2);
  EXPECT_EQ(hero.GetLuck(&opponent, true, false), 0) << "no-luck flag";
  ASSERT_TRUE(opponent.EquipArtifact({85, -1}, -1));
  EXPECT_EQ(hero.GetLuck(&opponent, false, false), 0) << "the opponent's artifact 85";
  EXPECT_EQ(hero.GetLuck(nullptr, false, false), 2);
  hero.flags |= HERO_MAX_LUCK;
  // Both suppressors are in force here, the argument and the opponent's artifact. The forced 500
  // still counts, together with the skill's 2.
  EXPECT_EQ(hero.GetLuck(&opponent, true, false), 502);
  EXPECT_EQ(hero.GetLuck(&opponent, true, true), 3);
  // With the forced flag still up, the hero's own artifact 85 could not be seen to work.
  hero.flags &= ~HERO_MAX_LUCK;
  ASSERT_TRUE(hero.EquipArtifact({85, -1}, -1));
  EXPECT_EQ(hero.GetLuck(nullptr, false, false), 0) << "its own artifact 85";
}

// Separates the two readings of luck. The battle value takes town, opponent and army into account
// and stays unclamped. The displayed value knows only hero and town and is held within -3 to 3.
TEST_F(HeroMorale, BattleAndDisplayedLuck) {
  type_hero& hero = Hero(37);
  type_hero& opponent = Hero(38, 1);
  hero.AddSecondarySkill(SKILL_LUCK, 2);
  hero.tempLuck = 2;
  type_town& faction1 = Town(1, 0);
  // Building 21 matters only in a town of faction 1, where it is worth 2 luck. The same bit in the
  // faction 2 town below adds nothing.
  faction1.usable = BuildingBit(21);
  type_town& faction2 = Town(2, 0, 14, 10);
  faction2.usable = BuildingBit(21);
  type_army drainers;
  // Together these two stacks take a single point of luck from the other side.
  drainers.Add(55, 1);
  drainers.Add(54, 1);
  EXPECT_EQ(type_hero::GetBattleLuck(&hero, nullptr, nullptr, nullptr, false), 4);
  // Hero 2 + 2 = 4, the opposing army takes 1 and the town adds 2, which makes 5. That is above
  // the usual limit of 3, so no clamping has happened yet.
  EXPECT_EQ(type_hero::GetBattleLuck(&hero, &faction1, &opponent, &drainers, false), 4 - 1 + 2);
  EXPECT_EQ(type_hero::GetBattleLuck(&hero, &faction2, nullptr, nullptr, false), 4);
  // A town may be defended without a hero. The hero's part is then 0 and only the town's 2 and the
  // army's -1 remain.
  EXPECT_EQ(type_hero::GetBattleLuck(nullptr, &faction1, nullptr, &drainers, false), 1);
  EXPECT_EQ(type_hero::GetBattleLuck(&hero, nullptr, nullptr, nullptr, true), 0);
  // From here on the opponent cancels luck, so a sum that was 5 with the same arguments becomes 0.
  ASSERT_TRUE(opponent.EquipArtifact({85, -1}, -1));
  EXPECT_EQ(type_hero::GetBattleLuck(&hero, &faction1, &opponent, &drainers, false), 0);

  EXPECT_EQ(GetDisplayedLuck(&hero, nullptr), 3) << "4, clamped";
  // Turns the hero's own sum into 2 - 3 = -1, so that the town's 2 shows as a change to 1 and is
  // not swallowed by the upper limit.
  hero.tempLuck = -3;
  EXPECT_EQ(GetDisplayedLuck(&hero, &faction1), 1);
  EXPECT_EQ(GetDisplayedLuck(&hero, &faction2), -1);
  EXPECT_EQ(GetDisplayedLuck(nullptr, &faction1), 2);
  ASSERT_TRUE(hero.EquipArtifact({85, -1}, -1));
  EXPECT_EQ(GetDisplayedLuck(&hero, &faction1), 0);
}

// The texts must account for the whole value. Each known source writes its own line, and whatever
// the lines do not cover is written as a remainder at the end.
TEST_F(HeroMorale, ExplanationsListEachSourceAndTheRemainder) {
  // The line used when morale or luck is forced, the same for both.
  gRecorder.texts[438] = "[forced]";
  struct Case {
    const char* name;
    std::function<void(RulesTest&, type_hero&)> set;
    std::string morale;
    std::string luck;
  } cases[] = {
      {"nothing", [](RulesTest&, type_hero&) {}, "", ""},
      {"sources in order",
       [](RulesTest& t, type_hero& h) {
         h.EquipArtifact({46, -1}, -1);
         h.EquipArtifact({45, -1}, -1);
         h.EquipArtifact({108, -1}, -1);
         h.AddSecondarySkill(SKILL_LEADERSHIP, 2);
         h.AddSecondarySkill(SKILL_LUCK, 1);
         // Each flag only names a source. The amounts are in the temporary fields below, where the
         // sums are spelled out term by term so that they match the flags and leave no remainder.
         h.flags |= 0x200000 | 0x4 | 0x2000000 | 0x20 | 0x8 | 0x8000000;
         h.tempMorale = 1 + 1 - 3;
         h.tempLuck = 2 - 1 + 1;
         t.Town(0, 0, 2, 2).usable = BuildingBit(BUILDING_GRAIL);
         t.Town(1, 0, 6, 2).usable = BuildingBit(BUILDING_GRAIL);
       },
       "[A110][A88][A92][A93][A103][A105]\nSpecial0/26 +2",
       "[A80][A63][A64][A67][A69 -1][A69 +1][A74]\nSpecial1/26 +2"},
      {"the specialty's part is a remainder",
       [](RulesTest& t, type_hero& h) {
         h.AddSecondarySkill(SKILL_LEADERSHIP, 2);
         // The total is 3 but the skill's line explains only 2, so a remainder line with 1
         // follows.
         t.Specialty(h, SPECIALTY_SKILL, SKILL_LEADERSHIP, 10);
       },
       "[A105][A109 1]", ""},
      {"temporary values without their flags",
       [](RulesTest&, type_hero& h) {
         // Without a flag to name the source the whole amount is a remainder. A negative one has
         // its own line and is written without its sign, so -2 reads as 2.
         h.tempMorale = -2;
         h.tempLuck = 3;
       },
       "[A108 2]", "[A79 3]"},
      {"forced shows no remainder for the forced part",
       [](RulesTest&, type_hero& h) {
         h.flags |= HERO_MAX_MORALE | HERO_MAX_LUCK | 0x10000;
         // The one point is explained by flag 0x10000, which has a line in both texts. The added
         // 500 is covered by the forced line and must not come back as a remainder.
         h.tempMorale = 1;
         h.tempLuck = 1;
       },
       "[forced][A101]", "[forced][A73]"},
      {"every luck flag",
       [](RulesTest&, type_hero& h) {
         h.flags |= 0x10 | 0x10000000 | 0x20000000 | 0x1000 | 0x2000 | 0x8000 | 0x4000;
         h.tempLuck = 1 + 2 + 3 - 2 + 1 + 1;
         // One of the flags above is a source of morale as well, which explains the single morale
         // line. Without this point that line would have nothing behind it and a remainder would
         // appear.
         h.tempMorale = 1;
       },
       "[A102]", "[A68][A69 +2][A69 +3][A70][A71][A72]"},
      {"every morale flag",
       [](RulesTest&, type_hero& h) {
         h.flags |= 0x80 | 0x100 | 0x4000000 | 0x400 | 0x200 | 0x40 | 0x800;
         h.tempMorale = 1 + 1 + 2 - 1 - 1 + 1 - 1;
       },
       "[A94][A95][A96][A97][A98][A99][A100]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(39);
    c.set(*this, hero);
    EXPECT_EQ(hero.BuildMoraleText(), c.morale);
    EXPECT_EQ(hero.BuildLuckText(), c.luck);
    // The record handed to the army must carry the same texts as the two builders, and its morale
    // is the unclamped one.
    ArmyHeroInfo info = hero.GetArmyHeroInfo(nullptr, false);
    EXPECT_EQ(info.moraleText, c.morale);
    EXPECT_EQ(info.luckText, c.luck);
    EXPECT_EQ(info.morale, hero.GetMorale(false));
    Dismiss(hero);
  }
}

// Follows the values from the hero's and the town's records into the army's own morale, where the
// unit types and the artifacts worn come in.
TEST_F(HeroMorale, TheArmyReadsTheHeroAndTheTown) {
  type_hero& hero = Hero(40);
  type_hero& opponent = Hero(41, 1);
  hero.AddSecondarySkill(SKILL_LEADERSHIP, 1);
  hero.AddSecondarySkill(SKILL_LUCK, 2);
  ASSERT_TRUE(hero.EquipArtifact({84, -1}, -1));
  // Empties the book's slot, so the set of worn artifacts holds two: the 84 just equipped and the
  // ARTIFACT_3 that the hero has from the start.
  hero.worn[WORN_SLOT_SPELL_BOOK].id = -1;
  // The record is a snapshot. It is taken before the opponent puts on artifact 85 and is used
  // again for the army below, while the later calls show the luck gone.
  ArmyHeroInfo info = hero.GetArmyHeroInfo(&opponent, false);
  EXPECT_EQ(info.morale, 1);
  EXPECT_EQ(info.luck, 2);
  EXPECT_TRUE(info.Wears(84));
  EXPECT_TRUE(info.Wears(ARTIFACT_3));
  EXPECT_FALSE(info.Wears(ARTIFACT_SPELL_BOOK));
  EXPECT_EQ(info.worn.count(), 2u);
  ASSERT_TRUE(opponent.EquipArtifact({85, -1}, -1));
  EXPECT_EQ(hero.GetArmyHeroInfo(&opponent, false).luck, 0);
  EXPECT_EQ(hero.GetArmyHeroInfo(nullptr, true).luck, 0);

  type_town& town = Town(0, 0);
  town.built = BuildingBit(5) | BuildingBit(10);
  // Must follow the assignment to built, since the usable set is worked out from it and would
  // otherwise still describe the town before the change.
  town.UpdateUsableBuildings();
  ArmyTownInfo townInfo = town.GetArmyTownInfo();
  EXPECT_EQ(townInfo.faction, 0);
  EXPECT_EQ(townInfo.built, town.built);
  EXPECT_EQ(townInfo.usable, town.usable);
  // Makes the stack a creature of the town's own faction, so that the army counts as being of one
  // faction.
  gCreatureTable[1].faction = 0;
  type_army army;
  army.Add(1, 10);
  // Hero 1 + one faction 1 + building 5; artifact 84 takes a positive morale to 0 for a stack.
  EXPECT_EQ(army.GetMorale(&info, &townInfo, nullptr, false), 3);
  EXPECT_EQ(army.GetStackMorale(0, &info, &townInfo, true), 0);
}

// The battle reads the hero's numbers alone after every action: they must be the creature window's,
// without its texts, whatever the opponent and the luck switch.
TEST_F(HeroMorale, TheBattlesNumbersAreTheWindowsWithoutItsTexts) {
  type_hero& hero = Hero(43);
  type_hero& opponent = Hero(44, 1);
  hero.AddSecondarySkill(SKILL_LEADERSHIP, 2);
  hero.AddSecondarySkill(SKILL_LUCK, 1);
  hero.tempLuck = 1;
  hero.tempMorale = -1;
  ASSERT_TRUE(hero.EquipArtifact({84, -1}, -1));
  // Makes the opponent matter: luck is 1 + 1 = 2 without one and 0 against this one, so the loop
  // compares numbers that really differ.
  ASSERT_TRUE(opponent.EquipArtifact({85, -1}, -1));
  for (bool bookWorn : {true, false}) {
    // The slot is not refilled afterwards, so the pass with the book has to come first.
    if (!bookWorn) hero.worn[WORN_SLOT_SPELL_BOOK].id = -1;
    for (const type_hero* against :
         {static_cast<const type_hero*>(nullptr), static_cast<const type_hero*>(&opponent)}) {
      for (bool noLuck : {false, true}) {
        SCOPED_TRACE(std::string(bookWorn ? "book" : "no book") + (against ? ", opponent" : ", none") +
                     (noLuck ? ", no luck" : ""));
        const ArmyHeroInfo window = hero.GetArmyHeroInfo(against, noLuck);
        const ArmyHeroInfo numbers = GetArmyHeroNumbers(hero, against, noLuck);
        EXPECT_EQ(numbers.morale, window.morale);
        EXPECT_EQ(numbers.luck, window.luck);
        EXPECT_EQ(numbers.worn, window.worn);
        EXPECT_TRUE(numbers.moraleText.empty());
        EXPECT_TRUE(numbers.luckText.empty());
        // Guards the two checks above: there is a text to build in each combination, so its
        // absence from the numbers means it was left out and not that there was nothing to say.
        EXPECT_FALSE(window.moraleText.empty());
      }
    }
  }
}

// Starts from all bits set, which makes any flag cleared too many or too few visible in one
// comparison. The bits that stay are the ones listed below, and none of them is a source flag from
// the explanation rows above.
TEST_F(HeroMorale, ClearingTheBattleBonuses) {
  type_hero& hero = Hero(42);
  hero.flags = 0xFFFFFFFFu;
  hero.tempMorale = 3;
  hero.tempLuck = -2;
  hero.ClearBattleBonuses();
  EXPECT_EQ(hero.flags, 0x1u | 0x2u | 0x20000u | 0x40000u | 0x80000u | 0x400000u | 0x800000u | 0x1000000u |
                            0x40000000u | 0x80000000u);
  EXPECT_EQ(hero.tempMorale, 0);
  EXPECT_EQ(hero.tempLuck, 0);
}

// The thresholds are checked in both directions. From level 13 on each step is the last one times
// 1.2, cut to a whole number: 3100, 3720, 4464, 5356.
TEST(ExperienceTable, LevelsAtTheirThresholds) {
  const int64_t thresholds[] = {0,     1000,  2000,  3200,  4600,  6200,  8000,  10000, 12200, 14700,
                                17500, 20600, 24320, 28784, 34140, 40567, 48279, 57533, 68637, 81961};
  for (int level = 1; level <= 20; ++level) {
    int64_t t = thresholds[level - 1];
    EXPECT_EQ(GetExperienceForLevel(level), t) << level;
    EXPECT_EQ(GetLevelForExperience(static_cast<uint32_t>(t)), level) << t;
    // Level 1 starts at 0 and has nothing below it. Without this check the subtraction would give
    // -1, which becomes the largest unsigned value in the cast.
    if (t > 0) {
      EXPECT_EQ(GetLevelForExperience(static_cast<uint32_t>(t - 1)), level - 1) << t - 1;
    }
  }
  // Far levels pass the 32-bit range and are held at the largest value; every experience has a level.
  int top = GetLevelForExperience(UINT32_MAX);
  // These two lines bracket the highest level a 32-bit experience can reach: its threshold still
  // fits and the next one does not. This holds without writing the level down as a number.
  EXPECT_LE(GetExperienceForLevel(top), int64_t{UINT32_MAX});
  EXPECT_GT(GetExperienceForLevel(top + 1), int64_t{UINT32_MAX});
  EXPECT_GT(GetExperienceForLevel(top + 1), GetExperienceForLevel(top));
  // Growth by a fifth per level would overflow 64 bits long before level 30000, so the result is
  // held at the maximum. Levels below 1 give 0.
  EXPECT_EQ(GetExperienceForLevel(30000), INT64_MAX);
  EXPECT_EQ(GetExperienceForLevel(0), 0);
  EXPECT_EQ(GetExperienceForLevel(-5), 0);
}

// The return value is the level for the new experience less the level the hero holds. 2500 lies
// between 2000 and 3200, which is level 3, so a hero of level 1 gets 2. The second argument
// decides whether the level-ups are carried out.
TEST_F(HeroExperience, GainingExperienceCountsTheLevels) {
  type_hero& hero = Hero(43, 1);
  EXPECT_EQ(hero.GetExperienceStep(), 1000);
  EXPECT_EQ(hero.GainExperience(2500, false, false), 2);
  EXPECT_EQ(hero.experience, 2500);
  EXPECT_EQ(hero.heroLevel, 1) << "no level-up asked";
  EXPECT_EQ(hero.GainExperience(-5000, false, false), 0) << "experience never drops below 0";
  EXPECT_EQ(hero.experience, 0);
  int gained = hero.GainExperience(INT32_MAX, true, false);
  EXPECT_EQ(gained, hero.heroLevel - 1);
  EXPECT_EQ(hero.experience, INT32_MAX);
  EXPECT_EQ(hero.heroLevel, GetLevelForExperience(INT32_MAX));
  // A plain addition would overflow the signed 32-bit field here, so the sum has to be limited
  // before it is stored.
  EXPECT_EQ(hero.GainExperience(10, true, false), 0) << "held at the largest value";
  EXPECT_EQ(hero.experience, INT32_MAX);
  // The step is read from the level field alone: 24320 - 20600 = 3720, whatever the experience is.
  hero.heroLevel = 12;
  EXPECT_EQ(hero.GetExperienceStep(), 3720);
}

// The limit belongs to the current scenario and binds heroes of a human at this seat. A gain that
// would pass it stops exactly at the limit and returns 0, though the level-ups up to there still
// happen.
TEST_F(HeroExperience, ACampaignHoldsItsLocalHumansAtTheLimit) {
  gRecorder.texts[2] = "%s has reached the limit.";
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  gInCampaign = 1;
  game->campaign.currentCampaign = 2;
  game->campaign.currentScenario = 1;
  game->campaign.CurrentScenario()->experienceLimit = 5000;
  type_hero& hero = Hero(44);
  hero.experience = 4000;
  // 4000 + 2000 would be 6000, so the hero is set to 5000 and raised to level 5, which starts at
  // 4600. The third argument asks for the message.
  EXPECT_EQ(hero.GainExperience(2000, true, true), 0);
  EXPECT_EQ(hero.experience, 5000);
  EXPECT_EQ(hero.heroLevel, GetLevelForExperience(5000)) << "raised to the limit with its level-ups";
  auto shown = gRecorder.Named("showNormalDialog");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Hero44 has reached the limit.");
  EXPECT_EQ(shown[0].args, (std::vector<int64_t>{DIALOG_MODE_OK, 17, 0}));

  // A hero may already be above the limit when it gains. The next gain then brings it down to 5000
  // instead of leaving it where it is.
  hero.experience = 7000;
  EXPECT_EQ(hero.GainExperience(1, false, false), 0);
  EXPECT_EQ(hero.experience, 5000) << "lowered to the limit";
  EXPECT_EQ(gRecorder.Named("showNormalDialog").size(), 1u) << "no message asked";
  EXPECT_EQ(hero.GainExperience(-1000, false, false), -1) << "the level of 4000 less the level held, 5";
  EXPECT_EQ(hero.experience, 4000) << "below the limit it goes as usual";
  EXPECT_EQ(hero.heroLevel, 5) << "a level once reached stays";

  type_hero& computers = Hero(45, 1);
  computers.experience = 4000;
  computers.GainExperience(2000, false, false);
  EXPECT_EQ(computers.experience, 6000) << "a computer's hero has no limit";
  gInCampaign = 0;
  hero.GainExperience(2000, false, false);
  EXPECT_EQ(hero.experience, 6000) << "outside a campaign";
}

// Primary skills come from a generator seeded anew for each level, so the result cannot depend on
// how many levels are gained at once or on what used the shared generator before.
TEST_F(HeroExperience, ALevelUpDependsOnlyOnTheLevelAndTheSeedByte) {
  // Equal quarters up to level 9 make every draw matter. From level 10 on the high-level chances
  // leave only the last skill, which also shows where the switch happens.
  gHeroClassTable[1].lowLevelChances[0] = 25;
  gHeroClassTable[1].lowLevelChances[1] = 25;
  gHeroClassTable[1].lowLevelChances[2] = 25;
  gHeroClassTable[1].lowLevelChances[3] = 25;
  gHeroClassTable[1].highLevelChances[0] = 0;
  gHeroClassTable[1].highLevelChances[1] = 0;
  gHeroClassTable[1].highLevelChances[2] = 0;
  gHeroClassTable[1].highLevelChances[3] = 100;
  // The primary skill each level draws with this seed byte: the rule's seed, one draw, the chances.
  auto expected = [](int level, uint8_t seedByte) {
    RandomSource draw(static_cast<uint32_t>(level) * 214013u + seedByte * 156823u + 154079u);
    // Brings the draw into 1 to 100. With quarters, 1 to 25 picks skill 0, 26 to 50 skill 1, and
    // so on.
    int r = draw.Next() % 100 + 1;
    return level > 9 ? 3 : (r - 1) / 25;
  };
  for (uint8_t seedByte : {1, 77, 255}) {
    type_hero& hero = Hero(8, 1);
    hero.levelUpSeed = seedByte;
    int8_t before[4];
    memcpy(before, hero.primarySkill, 4);
    int gains[4] = {};
    // Sets the shared generator to an arbitrary state. If a level-up drew from it, the gains would
    // no longer match the expected ones.
    SRand(seedByte * 7 + 3);
    // Enough for ten levels in a single call, from 2 up to 11.
    hero.experience = static_cast<int32_t>(GetExperienceForLevel(11));
    hero.LevelUp();
    EXPECT_EQ(hero.heroLevel, 11);
    for (int level = 2; level <= 11; ++level) ++gains[expected(level, seedByte)];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hero.primarySkill[i] - before[i], gains[i]) << i;

    // One level at a time gives the same as two at once, whatever the generator held before.
    type_hero& again = Hero(9, 1);
    again.levelUpSeed = seedByte;
    memcpy(before, again.primarySkill, 4);
    for (int level = 2; level <= 11; ++level) {
      SRand(static_cast<uint32_t>(level * 1000 + seedByte));
      again.experience = static_cast<int32_t>(GetExperienceForLevel(level));
      again.LevelUp();
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again.primarySkill[i] - before[i], gains[i]) << i;
    // Both heroes are used again for the next seed byte and have to start from level 1 once more.
    hero.RemoveFromGame(true);
    again.RemoveFromGame(true);
  }
}

// Wisdom and the magic schools come up on a schedule, even though their chances are 0 here. Skill
// 3 is what the ordinary draw gives when nothing is due, and -1 means there is nothing to offer.
TEST_F(HeroExperience, OffersFollowEachClassRhythm) {
  // Every class: skill 3 is the only skill with a chance, and the hero knows air magic (15) at level 1.
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    for (int8_t& chance : gHeroClassTable[c].skillChances) chance = 0;
    gHeroClassTable[c].skillChances[3] = 1;
  }
  struct Case {
    int level;
    // The level at which wisdom was last offered. It is due once enough levels have passed: at
    // level 3 with 0 here an odd class gets it, while an even class has to wait until level 6.
    int lastWisdom;
    int lastSchool;
    // Only skills the hero holds at this level or above, and below the limit, qualify. 0 to 3 is
    // any skill not yet expert, 1 to 3 only known ones, 0 to 1 only new ones, and 2 to 2 is empty
    // and gives -1.
    int lowest;
    int limit;
    // The skill that must not be offered again, -1 for none. Excluding one school rules out the
    // others too: with fire magic here the due air magic is passed over and the draw gives 3.
    int excluded;
    int odd;  // the offer of the odd classes (wisdom and schools every 3 levels)
    int even;  // of the even ones (wisdom every 6, schools every 4)
  } cases[] = {
      {3, 0, 0, 0, 3, -1, SKILL_WISDOM, 3},
      {3, 3, 0, 0, 3, -1, SKILL_AIR_MAGIC, 3},
      {4, 4, 0, 0, 3, -1, SKILL_AIR_MAGIC, SKILL_AIR_MAGIC},
      {5, 0, 5, 0, 3, -1, SKILL_WISDOM, 3},
      {6, 0, 6, 0, 3, -1, SKILL_WISDOM, SKILL_WISDOM},
      {6, 0, 6, 0, 3, SKILL_WISDOM, 3, 3},
      {4, 4, 0, 0, 3, SKILL_FIRE_MAGIC, 3, 3},
      {4, 4, 0, 1, 3, -1, SKILL_AIR_MAGIC, SKILL_AIR_MAGIC},
      {4, 4, 4, 1, 3, -1, -1, -1},
      {3, 0, 0, 0, 1, 3, SKILL_WISDOM, -1},
      {3, 0, 0, 2, 2, -1, -1, -1},
  };
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    // Heroes come in blocks of eight per class, so 8 x c is the first hero of class c.
    type_hero& hero = Hero(8 * c, 1);
    hero.AddSecondarySkill(SKILL_AIR_MAGIC, 1);
    for (const Case& k : cases) {
      // The level and both offer levels are written before each pick, so the rows do not depend on
      // each other or on their order.
      hero.heroLevel = static_cast<int16_t>(k.level);
      hero.lastWisdomOfferLevel = static_cast<uint8_t>(k.lastWisdom);
      hero.lastSchoolOfferLevel = static_cast<int16_t>(k.lastSchool);
      EXPECT_EQ(hero.PickLevelUpSkill(k.lowest, k.limit, k.excluded), c % 2 ? k.odd : k.even)
          << "class " << c << " level " << k.level << " (" << k.lowest << ", " << k.limit << ", " << k.excluded
          << ")";
    }
    hero.RemoveFromGame(true);
  }
}

// Takes every class through one level-up to 3 with the window answering "second offer". Odd
// classes have both wisdom and a school due at that level. Even classes have neither and get the
// ordinary draw alone.
TEST_F(HeroExperience, TheWindowShowsEachClassItsOffers) {
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    for (int8_t& chance : gHeroClassTable[c].skillChances) chance = 0;
    gHeroClassTable[c].skillChances[3] = 1;
    // Fixes the primary skill to 2, which the window receives as its second argument.
    gHeroClassTable[c].lowLevelChances[2] = 100;
  }
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  gRecorder.texts[445] = "%s is now stronger.";
  gRecorder.texts[205] = " %s %s or %s %s?";
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    SCOPED_TRACE(c);
    type_hero& hero = Hero(8 * c + 1);
    hero.AddSecondarySkill(SKILL_AIR_MAGIC, 1);
    hero.heroLevel = 2;
    hero.experience = static_cast<int32_t>(GetExperienceForLevel(3));
    // Keeps only this class's calls, so that exactly one window can be expected.
    gRecorder.calls.clear();
    levelUpResult = LEVEL_UP_SECOND_OFFER;
    hero.LevelUp();
    auto window = gRecorder.Named("runLevelUpWindow");
    ASSERT_EQ(window.size(), 1u);
    if (c % 2) {
      // Air magic raised (code 3 x 16 + 1), wisdom new (3 x 8 + 0); the window took the second.
      EXPECT_EQ(window[0].args, (std::vector<int64_t>{8 * c + 1, 2, 49, 24}));
      EXPECT_EQ(hero.GetSkillLevel(SKILL_WISDOM), 1);
      EXPECT_EQ(hero.GetSkillLevel(SKILL_AIR_MAGIC), 1);
      // Both levels are noted because the offers were made. Air magic was not chosen, yet its
      // school counts as offered at level 3.
      EXPECT_EQ(hero.lastWisdomOfferLevel, 3);
      EXPECT_EQ(hero.lastSchoolOfferLevel, 3);
      EXPECT_STREQ(gTextBuffer, ("Hero" + std::to_string(8 * c + 1) +
                           " is now stronger.\nPower +1 Advanced Skill15 or Basic Skill7?")
                              .c_str());
    } else {
      // One offer, skill 3, taken whatever the window answers.
      EXPECT_EQ(window[0].args, (std::vector<int64_t>{8 * c + 1, 2, 12, -1}));
      // An offer's code is 3 x (skill + 1) + new level - 1, so a basic skill 3 is 12. The second
      // is -1 because air magic, the only known skill, has no chance and no school is due.
      EXPECT_EQ(hero.GetSkillLevel(3), 1);
      EXPECT_EQ(hero.lastWisdomOfferLevel, 0);
      EXPECT_EQ(hero.lastSchoolOfferLevel, 0);
    }
    EXPECT_EQ(hero.heroLevel, 3);
    hero.RemoveFromGame(true);
  }
}

// A level-up in a network or hot-seat turn whose time has run out gives the window 15 seconds; in a game
// of one person, or with time left, the window waits for the choice.
TEST_F(HeroExperience, ALevelUpInASharedTurnThatRanOutClosesAfterFifteenSeconds) {
  VirtualClock clock(40000);
  // Static because the lambdas below capture nothing and still have to reach these two.
  static uint32_t seenDeadline = 0;
  static bool expired = false;
  gHeroScreenHooks.runLevelUpWindow = [](type_hero&, int, int, int) {
    // The deadline is read while the window would be open, then cleared so that it does not carry
    // over into the next case.
    seenDeadline = gDialogCloseDeadline;
    gDialogCloseDeadline = 0;
    return static_cast<int>(LEVEL_UP_TIMED_OUT);
  };
  // The hooks and the two game-type globals outlive this test, so they are put back at the end.
  const GameRuleHooks kept = gGameRuleHooks;
  gGameRuleHooks.turnTimeExpired = [] { return expired; };
  struct Case {
    int32_t networkGame, gameType;
    bool timeUp;
    uint32_t deadline;
  };
  const Case cases[] = {
      {1, 0, true, 40000 + LEVEL_UP_WAIT_MS},
      {0, GAME_TYPE_HOT_SEAT, true, 40000 + LEVEL_UP_WAIT_MS},
      {0, 0, true, 0},
      {1, 0, false, 0},
  };
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  for (const Case& c : cases) {
    gNetworkGame = c.networkGame;
    gGameType = c.gameType;
    expired = c.timeUp;
    // A value no case expects. If the window never opened, the hook would leave it in place and
    // the check would fail instead of matching an old result.
    seenDeadline = 1;
    type_hero& hero = Hero(17);
    hero.experience = 1000;
    hero.LevelUp();
    hero.RemoveFromGame(true);
    EXPECT_EQ(seenDeadline, c.deadline) << "network " << c.networkGame << " type " << c.gameType << " up " << c.timeUp;
  }
  gNetworkGame = 0;
  gGameType = 0;
  gGameRuleHooks = kept;
}

// First learns which offers the draw makes, then replays the same level with different answers and
// values. The expected skills are taken from those offers, so the test does not fix the order of 3
// and 5.
TEST_F(HeroExperience, ChoicesOfTheWindowAndOfTheComputer) {
  // Class 2 chances: skills 3 and 5 alike, so the draw picks the order of the two new offers.
  for (int8_t& chance : gHeroClassTable[2].skillChances) chance = 0;
  gHeroClassTable[2].skillChances[3] = 1;
  gHeroClassTable[2].skillChances[5] = 1;
  static std::map<int, int> values;
  static bool amongBest = false;
  gAIHooks.secondarySkillValue = [](const type_hero&, int skill, bool withArmy) {
    EXPECT_TRUE(withArmy);
    return values[skill];
  };
  // Used when one offer is known and the other new: the question is asked of the new one, and a no
  // gives the level to the known skill.
  gAIHooks.isSkillAmongBest = [](const type_hero&, int skill, bool) {
    EXPECT_NE(skill, 4) << "asked of the new skill";
    return amongBest;
  };
  // Answers for a window that ran out of time. It picks the second offer, so the result cannot be
  // mistaken for a default to the first.
  gAIHooks.chooseLevelUpSkill = [](const type_hero&, int, int second, bool) { return second; };
  // Level 2 of a hero with seed byte 9, with or without skill 4 known; the skill that gains a level.
  auto levelUp = [&](bool human, int result, bool knows4) {
    game->players[0].humanSeat = game->players[0].humanControlled = human;
    levelUpResult = result;
    // Skill 4 gets a chance only in the runs where the hero knows it. Otherwise it could turn up
    // as a third new skill and change the draw.
    gHeroClassTable[2].skillChances[4] = knows4;
    type_hero& hero = Hero(17);
    if (knows4) hero.AddSecondarySkill(4, 1);
    // The same seed byte in each run is what keeps the offers the same.
    hero.levelUpSeed = 9;
    hero.experience = 1000;
    hero.LevelUp();
    int gained = -1;
    for (int skill : {3, 4, 5}) {
      // Skill 4 starts at 1 when it is known, so it counts as gained only at 2. The others start
      // at 0.
      if (hero.GetSkillLevel(skill) > (skill == 4 && knows4 ? 1 : 0)) gained = skill;
    }
    hero.RemoveFromGame(true);
    return gained;
  };
  // The window shows the two offers; the draws of a level depend only on the level and the seed byte,
  // so every run below is offered the same.
  levelUp(true, LEVEL_UP_FIRST_OFFER, false);
  auto window = gRecorder.Named("runLevelUpWindow");
  ASSERT_EQ(window.size(), 1u);
  // Turns the window's code back into a skill. Integer division drops the level part: 12 / 3 - 1 =
  // 3 and 18 / 3 - 1 = 5.
  int first = static_cast<int>(window[0].args[2] / 3 - 1);
  int second = static_cast<int>(window[0].args[3] / 3 - 1);
  ASSERT_EQ(std::set<int>({first, second}), std::set<int>({3, 5}));
  levelUp(true, LEVEL_UP_FIRST_OFFER, true);
  window = gRecorder.Named("runLevelUpWindow");
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[1].args[2], 3 * 5 + 1) << "the known skill comes first";
  int newOffer = static_cast<int>(window[1].args[3] / 3 - 1);

  struct Case {
    const char* name;
    bool human;
    int result;
    bool knows4;
    // The first offer is worth 10, so 20 makes the second win and 10 is a tie.
    int valueOfSecond;
    bool amongBest;
    int gained;
  } cases[] = {
      {"window: first", true, LEVEL_UP_FIRST_OFFER, false, 0, false, first},
      {"window: second", true, LEVEL_UP_SECOND_OFFER, false, 0, false, second},
      {"window timed out: the computer's choice", true, LEVEL_UP_TIMED_OUT, false, 0, false, second},
      {"both new: the higher value", false, 0, false, 20, false, second},
      {"both new: a tie takes the first", false, 0, false, 10, false, first},
      {"the new one among the best", false, 0, true, 0, true, newOffer},
      {"the known one otherwise", false, 0, true, 0, false, 4},
  };
  for (const Case& c : cases) {
    values = {{first, 10}, {second, c.valueOfSecond}};
    amongBest = c.amongBest;
    EXPECT_EQ(levelUp(c.human, c.result, c.knows4), c.gained) << c.name;
  }
}

// With each slot at expert there is nothing to raise and no room for a new skill, whatever the
// chances say. The window still opens for the primary skill, with -1 in place of both offers.
TEST_F(HeroExperience, NoOffersForAHeroWithEightSkillsAtExpert) {
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  type_hero& hero = Hero(18);
  for (int skill = 0; skill < 8; ++skill) hero.AddSecondarySkill(skill, 3);
  for (int8_t& chance : gHeroClassTable[2].skillChances) chance = 5;
  hero.experience = 1000;
  hero.LevelUp();
  auto window = gRecorder.Named("runLevelUpWindow");
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0].args[2], -1);
  EXPECT_EQ(window[0].args[3], -1);
  EXPECT_EQ(hero.skillCount, 8);
}

// Covers the amount and the redraw separately. The display is refreshed only while the adventure
// screen is active and the hero belongs to the current player.
TEST_F(HeroExperience, ResourceGains) {
  type_hero& hero = Hero(19, 0);
  game->players[0].resources[RESOURCE_GOLD] = 100;
  hero.AddResource(RESOURCE_GOLD, 50);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 150);
  hero.AddResource(RESOURCE_GOLD, -500);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 0) << "never below 0";
  EXPECT_TRUE(gRecorder.Named("updateResourceDisplay").empty());
  adventureActive = true;
  // 7 lies outside the resources a player holds, so nothing is stored, but the redraw is still
  // asked for.
  hero.AddResource(7, 50);
  EXPECT_EQ(gRecorder.Named("updateResourceDisplay").size(), 1u) << "an unknown resource still redraws";
  SetCurrentPlayer(1);
  // The amount goes to the hero's owner, player 0, although player 1 has the turn.
  hero.AddResource(0, 5);
  EXPECT_EQ(game->players[0].resources[0], 5);
  EXPECT_EQ(gRecorder.Named("updateResourceDisplay").size(), 1u) << "not the current player's hero";
}
