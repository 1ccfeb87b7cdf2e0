/*
 * Pins down the rules of type_town: default values, picture frames, setup from a map definition,
 * garrisons, heroes moving in and out, the mage guild, visit bonuses, timed events and the town
 * screen. Each test builds a town, alone or through the fixture's MakeMap and AddTown, calls one
 * or two methods and compares the fields left behind. What a town asks of the outside is read back
 * from gRecorder, whose calls pile up until cleared. Chance is checked by seeding the game's
 * generator with SRand and replaying the same seed in a separate RandomSource, so the number and
 * order of draws are part of the tested behaviour.
 */
#include "game/town.h"

#include <gtest/gtest.h>

#include <set>

#include "adventure/advhooks.h"
#include "base/random.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapdefs.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "support/game_fixture.h"
#include "town/townhooks.h"

namespace {

// ORs the bits together, so a repeated number changes nothing and an empty list gives 0.
uint64_t Bits(std::initializer_list<int> buildings) {
  uint64_t mask = 0;
  for (int b : buildings) mask |= BuildingBit(b);
  return mask;
}

// Reads the building number from the second argument of each recorded call, in call order, so
// comparisons with this list also fix the order of adding. It sees everything since
// gRecorder.calls was last cleared, hence the clearing in loops that use it.
std::vector<int64_t> BuildingsAdded() {
  std::vector<int64_t> added;
  for (const RecordedCall& call : gRecorder.Named("townAddBuilding")) added.push_back(call.args[1]);
  return added;
}

// Collects like BuildingsAdded, but from the calls that build in play rather than at setup. It
// also checks the other two arguments of every call, so merely asking for the list is a test in
// itself.
std::vector<int64_t> BuildingsBuilt() {
  std::vector<int64_t> built;
  for (const RecordedCall& call : gRecorder.Named("townBuildBuilding")) {
    EXPECT_EQ(call.args[2], 0) << "no build wait";
    EXPECT_EQ(call.args[3], 1) << "with the visit bonuses";
    built.push_back(call.args[1]);
  }
  return built;
}

}  // namespace

TEST(TownRecord, Construction) {
  type_town town;
  EXPECT_TRUE(town.excludedSpells.none());
  EXPECT_FALSE(town.garrison.HasCreatures());
  EXPECT_STREQ(town.name, "");
  EXPECT_EQ(town.faction + town.x + town.y + town.level + town.id, 0);
  EXPECT_EQ(town.smallValue, 0);
  EXPECT_EQ(town.signedSmallValue, -1);
  EXPECT_EQ(town.visitingHero, -1);
  EXPECT_EQ(town.garrisonHero, -1);
  EXPECT_EQ(town.owner, -1);
  EXPECT_EQ(town.buildWait, 0);
  // Building 10 is there from the start, in the built and the usable set alike. Tests that assign
  // built = Bits(...) replace it, so they name 10 again where they want it.
  EXPECT_EQ(town.built, Bits({10}));
  EXPECT_EQ(town.usable, Bits({10}));
  EXPECT_EQ(town.guildLevel, 0);
  EXPECT_EQ(town.spellBonusReady, 1);
  EXPECT_EQ(town.outsideCreature, -1);
}

// The town pictures' frames, read by the town screen, the bottom panel, the quick view, the overview
// and the lists alike. A town keeps every level it built on the way up, so a castle town also holds the
// fort and the citadel: the frame is the highest level's.
TEST(TownRecord, PictureFramesNameTheHighestLevelBuilt) {
  struct Case {
    std::initializer_list<int> built;
    // Hall frames run from 0 to 3 by level, and a town with no hall bit also reads as 0. Fort
    // frames are 0 for a fort, 1 for a citadel, 2 for a castle and 3 for none of them.
    int hall, fort;
  };
  // Some rows leave out the lower levels on purpose: a castle bit alone must still give fort frame
  // 2, and hall level 3 alone gives hall frame 2.
  const Case cases[] = {
      {{BUILDING_TOWN_HALL_LEVEL_1}, 0, 3},
      {{BUILDING_TOWN_HALL_LEVEL_1, BUILDING_TOWN_HALL_LEVEL_2}, 1, 3},
      {{BUILDING_TOWN_HALL_LEVEL_1, BUILDING_TOWN_HALL_LEVEL_2, BUILDING_TOWN_HALL_LEVEL_3, BUILDING_CAPITOL,
        BUILDING_FORT},
       3,
       0},
      {{BUILDING_TOWN_HALL_LEVEL_3, BUILDING_FORT, BUILDING_CITADEL}, 2, 1},
      {{BUILDING_FORT, BUILDING_CITADEL, BUILDING_CASTLE}, 0, 2},
      {{BUILDING_CASTLE}, 0, 2},
  };
  for (const Case& c : cases) {
    type_town town;
    // Only built is assigned and the usable set is left alone, so both frames must come from
    // built.
    town.built = Bits(c.built);
    EXPECT_EQ(town.HallFrame(), c.hall) << town.built;
    EXPECT_EQ(town.FortFrame(), c.fort) << town.built;
  }

  // Two frames a faction, the second once the town has built today, sixteen on without a usable fort.
  type_town town;
  // Faction 3 starts at frame 2 x 3 = 6. Without a fort that becomes 22, and a build wait makes it
  // 23.
  town.faction = 3;
  EXPECT_EQ(town.PortraitFrame(), 6 + 16);
  town.buildWait = 1;
  EXPECT_EQ(town.PortraitFrame(), 7 + 16);
  town.built |= Bits({BUILDING_FORT});
  // The portrait goes by the usable set, so the new fort bit in built has to be carried over
  // before the 16 drops away.
  town.UpdateUsableBuildings();
  EXPECT_EQ(town.PortraitFrame(), 7);
  town.faction = 99;  // a faction outside the table reads as the first's pictures
  // The build wait and the fort still hold here, so faction 0 gives 0 + 1 and no 16.
  EXPECT_EQ(town.PortraitFrame(), 1);
}

TEST(TownRecord, MapBuildingNumbersTranslateByFaction) {
  // A short name keeps the faction table below in readable columns.
  const int N = BUILDING_NONE;
  // Numbers common to every faction.
  const int common[][2] = {{0, 11},  {1, 12},  {2, 13},  {3, 7},   {4, 8},   {5, 9},   {6, 5},   {7, 16},
                           {8, 14},  {9, 15},  {11, 0},  {12, 1},  {13, 2},  {14, 3},  {15, 4},  {16, 6},
                           {17, 26}, {22, 30}, {23, 37}, {25, 31}, {26, 38}, {28, 32}, {29, 39}, {31, 33},
                           {32, 40}, {34, 34}, {35, 41}, {37, 35}, {38, 42}, {39, 36}, {40, 43}};
  for (int faction = 0; faction < 8; ++faction) {
    // The first number of a pair is the map's, the second the building id. The message names only
    // the map number, since the pairs do not depend on the faction.
    for (const auto& pair : common) EXPECT_EQ(TranslateMapBuilding(faction, pair[0]), pair[1]) << pair[0];
  }
  // The numbers 10, 18, 19, 20, 21, 24, 27, 30, 33 and 36 by faction.
  const int numbers[10] = {10, 18, 19, 20, 21, 24, 27, 30, 33, 36};
  // One row per faction, with columns in the order of numbers above; N marks a number that means
  // nothing to that faction. Number 24 is the sixth column, so faction 3 reads it as building 18
  // while faction 0 has no use for it.
  const int byFaction[8][10] = {
      {N, 17, 22, 21, N, N, N, 18, N, N},  {N, 17, 21, 22, N, N, 18, N, N, 24},
      {17, 22, 23, 21, N, N, 18, N, N, N}, {N, 21, 22, 23, N, 18, N, 24, N, N},
      {N, 17, 21, 22, N, 18, N, N, N, N},  {17, 21, 22, 23, N, 18, N, N, N, N},
      {N, 17, 21, 22, 23, 18, N, N, N, N}, {N, 17, 21, 22, N, 18, N, N, N, N},
  };
  for (int faction = 0; faction < 8; ++faction) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(TranslateMapBuilding(faction, numbers[i]), byFaction[faction][i])
          << "faction " << faction << " number " << numbers[i];
    }
  }
  // Map numbers end at 40 and factions at 7. Anything outside gives BUILDING_NONE, so callers can
  // pass on what a map holds and test the result.
  EXPECT_EQ(TranslateMapBuilding(0, 41), N);
  EXPECT_EQ(TranslateMapBuilding(0, -1), N);
  EXPECT_EQ(TranslateMapBuilding(8, 0), N);
}

// The set-up of a town from its map definition: the allowed set is the faction's set less what the map
// and the conditions rule out; the built set comes from the map's list or from the owner rules.
TEST_F(GameTest, BuildingsFromTheMap) {
  MakeMap(20, false);
  // With no custom list, a neutral town gets dwellings 30 and 31 whether or not it has a fort, and
  // an owned one gets building 5. A fort puts 7 straight after 10. The expected lists are in the
  // order of adding.
  struct Case {
    const char* name;
    int faction;
    int owner;
    bool fort;
    std::vector<int64_t> added;
  } cases[] = {
      {"neutral", 0, -1, false, {10, 30, 31}},
      {"neutral with fort", 0, -1, true, {10, 7, 30, 31}},
      {"owned without fort", 1, 3, false, {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorder.calls.clear();
    int t = AddTown(5, 5, 0, c.faction, c.owner);
    type_map_town m;
    m.hasFort = c.fort;
    game->towns[t].SetupBuildingsFromMap(m);
    EXPECT_EQ(BuildingsAdded(), c.added);
    EXPECT_EQ(game->towns[t].allowed, gFactionBuildings[c.faction] & ~Bits({6})) << "no water for a shipyard";
    // 255 stands for no boat spot, and goes together with the missing shipyard bit.
    EXPECT_EQ(game->towns[t].boatX, 255);
  }

  // An owned town with a fort: dwelling 30, and 31 with a draw of 30 in 100.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    gRecorder.calls.clear();
    int t = AddTown(5, 5, 0, 1, 3);
    type_map_town m;
    m.hasFort = 1;
    // Seeded after AddTown, so that nothing done while adding the town can shift the sequence that
    // SetupBuildingsFromMap draws from.
    SRand(seed);
    RandomSource draw(seed);
    // Turns the draw into a roll from 1 to 100, of which 1 to 30 grant the second dwelling. The
    // forecast holds only while this roll is the first draw that the setup makes.
    bool second = draw.Next() % 100 + 1 <= 30;
    game->towns[t].SetupBuildingsFromMap(m);
    std::vector<int64_t> expected = {10, 7, 5, 30};
    if (second) expected.push_back(31);
    EXPECT_EQ(BuildingsAdded(), expected) << seed;
  }
}

TEST_F(GameTest, CustomBuildingsFromTheMap) {
  MakeMap(20, false);
  int t = AddTown(5, 5, 0, 3, 2);
  type_map_town m;
  m.customBuildings = 1;
  m.hasFort = 1;  // not read with custom buildings
  // Map numbers: 2 capitol, 13 guild level 3, 24 faction 3's building 18 (which includes dwelling 30);
  // number 22 (dwelling 30) is barred.
  m.builtBuildings = (1ull << 2) | (1ull << 13) | (1ull << 24);
  m.forbiddenBuildings = 1ull << 22;
  game->towns[t].SetupBuildingsFromMap(m);
  // Everything each built one includes, in id order, less what is not allowed (the village hall and the
  // barred dwelling); nothing else.
  EXPECT_EQ(BuildingsAdded(), (std::vector<int64_t>{10, 0, 1, 2, 11, 12, 13, 18}));
  // Barring a building takes it out of the allowed set for good, not just out of the starting
  // buildings.
  EXPECT_EQ(game->towns[t].allowed, gFactionBuildings[3] & ~Bits({30}));
}

TEST_F(GameTest, ShipyardNeedsAWaterCellBelowTheTown) {
  MakeMap(20, true);
  struct Case {
    const char* name;
    int waterX;  // relative to the town, row y + 2
    uint16_t flags;
    int32_t kind;
    bool accepted;
  } cases[] = {
      {"left", -1, 0, 0, true},
      {"right", 1, 0, 0, true},
      {"blocked", -1, CELL_BLOCKED, 0, false},
      {"another object's entry", 1, CELL_ENTRY, 54, false},
      {"a boat's entry", 1, CELL_ENTRY, OBJECT_KIND_BOAT, true},
  };
  // Cases share one map and sit three columns apart, so the cells left and right of one town never
  // touch those of the next: the town at 2 looks at 1 and 3, the town at 5 at 4 and 6.
  int x = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWater(x + c.waterX, 7, 1);
    type_map_cell* cell = game->map.GetCell(x + c.waterX, 7, 1);
    // Adds to the cell's flags instead of replacing them, so whatever MakeWater has set stays in
    // place.
    cell->flags |= c.flags;
    cell->objectKind = c.kind;
    int t = AddTown(x, 5, 1, 0, 1);
    game->towns[t].SetupBuildingsFromMap(type_map_town{});
    // The shipyard bit and the boat spot must agree. In the case "right" the town stands at x = 5,
    // so the spot is (6, 7); a refused cell clears bit 6 and leaves both coordinates at 255. An
    // entry cell is refused unless the object there is a boat.
    EXPECT_EQ((game->towns[t].allowed & Bits({6})) != 0, c.accepted);
    EXPECT_EQ(game->towns[t].boatX, c.accepted ? x + c.waterX : 255);
    EXPECT_EQ(game->towns[t].boatY, c.accepted ? 7 : 255);
    x += 3;
  }
  // Water on the other level does not count; a faction without a shipyard takes no spot.
  MakeWater(16, 7, 0);
  MakeWater(18, 7, 0);
  int t = AddTown(17, 5, 1, 0, 1);
  game->towns[t].SetupBuildingsFromMap(type_map_town{});
  EXPECT_EQ(game->towns[t].boatX, 255);
  // This cell lies left of and two rows below the town at (17, 10), so the place itself would do.
  // What is missing is building 6 in faction 2's set.
  MakeWater(16, 12, 1);
  t = AddTown(17, 10, 1, 2, 1);
  game->towns[t].SetupBuildingsFromMap(type_map_town{});
  EXPECT_EQ(game->towns[t].boatX, 255);
  EXPECT_FALSE(game->towns[t].allowed & Bits({6}));
}

TEST_F(GameTest, GrailStructureIsBarredWhenTheGrailVictoryNamesAnotherTown) {
  MakeMap(20, false);
  // Each town stands at (5, 5, 0). A victory position of -1 names no town and bars nothing, and
  // the last row shows that the level is compared too, not just x and y.
  struct Case {
    int x, y, level;
    bool allowed;
  } cases[] = {{9, 9, 0, false}, {-1, -1, -1, true}, {5, 5, 0, true}, {5, 5, 1, false}};
  for (const Case& c : cases) {
    game->victory.kind = VICTORY_BUILD_GRAIL;
    game->victory.townX = c.x;
    game->victory.townY = c.y;
    game->victory.townLevel = c.level;
    int t = AddTown(5, 5, 0, 4, -1);
    game->towns[t].SetupBuildingsFromMap(type_map_town{});
    EXPECT_EQ((game->towns[t].allowed & Bits({26})) != 0, c.allowed) << c.x << ", " << c.y << ", " << c.level;
  }
}

TEST_F(GameTest, GarrisonFromTheMap) {
  MakeMap(20, false);
  int t = AddTown(5, 5, 0, 4, -1);
  type_map_town m;
  m.hasGarrison = 1;
  m.garrisonKinds[0] = 5;
  m.garrisonCounts[0] = 10;
  m.garrisonKinds[1] = 7;
  m.garrisonCounts[1] = 0;
  // Slots keep their position: stack 4 lands in army slot 4, and the empty ones before it are not
  // closed up.
  m.garrisonKinds[4] = 9;
  m.garrisonCounts[4] = 2;
  game->towns[t].InitGarrison(m);
  const type_army& army = game->towns[t].garrison;
  EXPECT_EQ(army.kind[0], 5);
  EXPECT_EQ(army.count[0], 10);
  EXPECT_EQ(army.kind[1], -1) << "a stack below 1 stays empty";
  EXPECT_EQ(army.kind[4], 9);
  EXPECT_EQ(army.CountStacks(), 2);

  // An owned town without a garrison gets none and draws nothing.
  int owned = AddTown(8, 5, 0, 4, 2);
  SRand(11);
  game->towns[owned].InitGarrison(type_map_town{});
  EXPECT_FALSE(game->towns[owned].garrison.HasCreatures());
  // The state still equals the seed, which shows that not one number was drawn. An extra draw here
  // would change every random result after it.
  EXPECT_EQ(gRandom.State(), 11u);
}

// A neutral town's own garrison: per dwelling level 0..3 a chance of 33, 33, 20 and 13 in 100 of a stack
// of its plain creature, never anything above level 3.
TEST_F(GameTest, NeutralTownGarrisonIsDrawnFromTheLowFourLevels) {
  MakeMap(20, false);
  const int chance[4] = {33, 33, 20, 13};
  // The smallest and largest stack for each level, both ends included.
  const int low[4] = {8, 5, 3, 1};
  const int high[4] = {15, 7, 5, 3};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // A neutral town with an empty map definition is the case that draws its own garrison.
    int t = AddTown(5, 5, 0, 4, -1);
    SRand(seed);
    game->towns[t].InitGarrison(type_map_town{});
    type_army expected;
    RandomSource draw(seed);
    for (int level = 0; level < 4; ++level) {
      // A roll of 1 to 33 passes at level 0. A level that fails uses up one draw and one that
      // passes uses two, so the count may only be drawn after a pass or all later levels go out of
      // step.
      if (draw.Next() % 100 + 1 > chance[level]) continue;
      // Gives creatures 56, 58, 60 and 62 for faction 4. At level 0 the count is 8 plus a
      // remainder of 0 to 7, so 8 to 15.
      expected.Add(56 + 2 * level, low[level] + draw.Next() % (high[level] - low[level] + 1));
    }
    const type_army& army = game->towns[t].garrison;
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      ASSERT_EQ(army.kind[i], expected.kind[i]) << "seed " << seed;
      ASSERT_EQ(army.count[i], expected.count[i]) << "seed " << seed;
      if (army.kind[i] != -1) {
        ASSERT_LE(gCreatureTable[army.kind[i]].level, 3);
      }
    }
    // Takes the town off again so the list does not grow with each seed. The town is neutral, so
    // no player's town list is left pointing at it.
    game->towns.pop_back();
  }
}

TEST_F(GameTest, HeroesInTown) {
  MakeMap(20, false);
  int t = AddTown(6, 6, 0, 2, 2);
  type_town& town = game->towns[t];
  EXPECT_FALSE(town.IsGuarded());
  town.garrison.Add(30, 4);
  EXPECT_TRUE(town.IsGuarded());
  // The addresses are compared because GetGarrisonArmy hands out the army itself, not a copy: the
  // town's own garrison here, the garrison hero's army once there is one.
  EXPECT_EQ(&town.GetGarrisonArmy(), &town.garrison);
  town.garrison.Clear();

  type_hero& inside = game->heroes[12];
  inside.id = 12;
  inside.owner = 2;
  town.garrisonHero = 12;
  EXPECT_EQ(&town.GetGarrisonArmy(), &inside.army);
  // A garrison hero with an empty army does not guard the town; creatures decide, not the hero's
  // presence.
  EXPECT_FALSE(town.IsGuarded());
  inside.army.Add(31, 1);
  EXPECT_TRUE(town.IsGuarded());

  // Out of the garrison: the hero enters play for the town's owner, standing in the town.
  inside.flags = HERO_IN_BOAT;
  town.MoveGarrisonHeroOut();
  EXPECT_EQ(town.garrisonHero, -1);
  EXPECT_EQ(town.visitingHero, 12);
  EXPECT_EQ(inside.onMap, 1);
  EXPECT_EQ(inside.x, 6);
  EXPECT_EQ(game->players[2].heroes[0], 12);
  EXPECT_EQ(inside.flags, HERO_IN_BOAT) << "the boat state is not cleared";
  // The map cell under the town now carries the hero's id, in step with the hero's own position
  // and the owner's list.
  EXPECT_EQ(game->map.GetCell(6, 6, 0)->objectData, 12);
  town.MoveGarrisonHeroOut();
  EXPECT_EQ(town.visitingHero, 12) << "no garrison hero: nothing happens";

  // Swapping on the owner's turn: the visiting hero goes in, the garrison hero comes out.
  type_hero& second = game->heroes[13];
  second.id = 13;
  second.owner = 2;
  second.flags = HERO_IN_BOAT | HERO_KEPT_IN_TAVERN;
  town.garrisonHero = 13;
  SetCurrentPlayer(2);
  // The visiting hero is selected, so the swap has to drop the selection when that hero leaves the
  // map.
  game->players[2].selectedHero = 12;
  // The network game, the local turn and the ready session are set up together so that the swap is
  // also sent out, which the messages at the end check.
  gNetworkGame = 1;
  gLocalTurn = 1;  // this machine plays the turn
  gRecorder.sessionReady = true;
  gRecorder.calls.clear();
  town.SwapHeroes();
  EXPECT_EQ(town.garrisonHero, 12);
  EXPECT_EQ(town.visitingHero, 13);
  EXPECT_EQ(inside.onMap, 0);
  EXPECT_EQ(second.onMap, 1);
  EXPECT_EQ(second.flags, HERO_IN_BOAT | HERO_KEPT_IN_TAVERN) << "the hero coming out keeps its boat state";
  // One hero left the list and one joined it, so the count is unchanged and hero 13 has the only
  // place.
  EXPECT_EQ(game->players[2].heroCount, 1);
  EXPECT_EQ(game->players[2].heroes[0], 13);
  EXPECT_EQ(game->players[2].selectedHero, -1);
  EXPECT_EQ(game->map.GetCell(6, 6, 0)->objectData, 13);
  // Stops the test here if records are missing; size() is unsigned, so subtracting 2 from less
  // would wrap to a huge index. The hide record comes before the show record, just as the messages
  // below do.
  ASSERT_GE(game->replayRecords.size(), 2u);
  EXPECT_EQ(HideHeroFields(ReplayRecordAt<type_record_hide_hero>(game->replayRecords.size() - 2)),
            (std::vector<int64_t>{12, 2, 2, 0, 2}));
  EXPECT_EQ(LastReplayRecord<type_record_show_hero>()->hero, 13) << "the hero coming out enters the map";
  EXPECT_EQ(gRecorder.Named("forgetHeldHero").size(), 1u);
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 2u) << "1062 for the hero going in, 1060 for the one coming out";
  EXPECT_EQ(sent[0].bytes.size(), 24u);
  // The message number is stored low byte first: 0x0426 is 1062. Byte 20 further on holds the
  // hero's id.
  EXPECT_EQ(sent[0].bytes[8], 0x26);
  EXPECT_EQ(sent[0].bytes[9], 0x04);
  EXPECT_EQ(sent[0].bytes[20], 12);
  EXPECT_EQ(sent[1].bytes.size(), 32u);
}

TEST_F(GameTest, RecruitingATavernHeroAtATown) {
  MakeMap(20, false);
  int t = AddTown(6, 6, 0, 2, 2);
  type_town& town = game->towns[t];
  town.built = town.usable = Bits({0, 10});
  town.guildLevel = 1;
  town.guildSpells[0][0] = 17;
  town.guildSpellCount[0] = 1;
  type_player& player = game->players[2];
  player.resources[RESOURCE_GOLD] = 5000;
  player.tavernHeroes[0] = 40;
  player.tavernHeroes[1] = 41;
  game->heroes[40].id = 40;
  // Item 0 in worn slot 17 is what lets a hero learn from a guild. Without it hero 40 would be
  // recruited but learn nothing.
  game->heroes[40].worn[17].id = 0;
  game->heroes[41].heroClass = 6;
  game->heroes[90].primarySkill[3] = 2;
  game->setup.townChoice[2] = 2;
  gHeroTraitsTable[90].startCreatures[0] = 4;
  // Free are hero 90 (class 11) and hero 50 (class 6, the other offered hero's): faction 2's taverns
  // offer both classes, but the replacement never repeats the other place's class.
  for (int h = 0; h < HERO_COUNT; ++h) {
    // Marks the other heroes as taken, which leaves exactly two candidates to refill the tavern
    // place.
    if (h != 90 && h != 50) game->heroOwners[h] = HERO_IN_TAVERN;
    // Eight heroes to a class puts hero 90 in class 11. Hero 41 is skipped because it was given
    // class 6 above and h / 8 would make it 5.
    if (h != 41) game->heroes[h].heroClass = h / 8;
  }
  game->heroes[50].heroClass = 6;
  // Both classes get the same chance, so only the rule against repeating the other place's class
  // can make hero 90 certain.
  gHeroClassTable[11].tavernChances[2] = 3;
  gHeroClassTable[6].tavernChances[2] = 3;

  // Hero 39 is in neither of the player's two tavern places, so no gold may be taken.
  town.RecruitHero(39, 2);
  EXPECT_EQ(player.resources[RESOURCE_GOLD], 5000) << "not a tavern hero of the player";

  town.RecruitHero(40, 2);
  EXPECT_EQ(player.resources[RESOURCE_GOLD], 2500);
  EXPECT_EQ(town.visitingHero, 40);
  EXPECT_EQ(game->heroes[40].owner, 2);
  EXPECT_EQ(game->heroes[40].learnedSpells[17], 1) << "learns the guild's spells";
  // The place that hero 40 left is refilled at once, and the replacement is marked as in a tavern
  // so that it is no longer free.
  EXPECT_EQ(player.tavernHeroes[0], 90);
  EXPECT_EQ(game->heroOwners[90], HERO_IN_TAVERN);
  // Ten points for each of the 2 in primary skill 3, so the new tavern hero starts with full spell
  // points.
  EXPECT_EQ(game->heroes[90].spellPoints, 20);
  EXPECT_EQ(game->heroes[90].army.kind[0], 4) << "one creature of its first starting kind";
  EXPECT_EQ(game->heroes[90].army.count[0], 1);
  EXPECT_EQ(game->heroes[90].army.CountStacks(), 1);
}

// Each case breaks a single condition: 2499 is one short of the price of 2500, while 9000 gold is
// plenty and only the full list of eight stands in the way. A refusal must leave gold, hero list,
// tavern and town as they were.
TEST_F(GameTest, RecruitingAtATownRefusesWhatCannotBe) {
  struct Case {
    const char* what;
    int32_t gold;
    int heroes;
  } cases[] = {{"2499 gold", 2499, 0}, {"eight heroes already", 9000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeMap(20, false);
    int t = AddTown(6, 6, 0, 2, 2);
    type_town& town = game->towns[t];
    type_player& player = game->players[2];
    player.resources[RESOURCE_GOLD] = c.gold;
    player.heroCount = c.heroes;
    for (int i = 0; i < c.heroes; ++i) player.heroes[i] = static_cast<int8_t>(i);
    player.tavernHeroes[0] = 40;
    game->heroes[40].id = 40;
    game->heroOwners[40] = HERO_IN_TAVERN;
    gRecorder.calls.clear();
    EXPECT_FALSE(town.RecruitHero(40, 2));
    EXPECT_EQ(player.resources[RESOURCE_GOLD], c.gold);
    EXPECT_EQ(player.heroCount, c.heroes);
    EXPECT_EQ(player.tavernHeroes[0], 40);
    EXPECT_EQ(town.visitingHero, -1);
  }
}

TEST_F(GameTest, AGarrisonHeroStaysWhenItsOwnersListIsFull) {
  MakeMap(20, false);
  int t = AddTown(6, 6, 0, 2, 2);
  type_town& town = game->towns[t];
  town.garrisonHero = 45;
  game->heroes[45].id = 45;
  type_player& player = game->players[2];
  player.heroCount = 8;
  for (int i = 0; i < 8; ++i) player.heroes[i] = static_cast<int8_t>(i);
  // The return value tells the caller whether the hero came out. On false the hero must still be
  // in the garrison, or it would belong to no list and no town.
  EXPECT_FALSE(town.MoveGarrisonHeroOut());
  EXPECT_EQ(town.garrisonHero, 45);
  EXPECT_EQ(town.visitingHero, -1);
  EXPECT_EQ(player.heroCount, 8);
  // Seven heroes leave one place free, and the same call now goes through.
  player.heroCount = 7;
  EXPECT_TRUE(town.MoveGarrisonHeroOut());
  EXPECT_EQ(town.garrisonHero, -1);
  EXPECT_EQ(town.visitingHero, 45);
}

// The guild draws distinct spells of each level for its places (six on level 1 down to two on level 5),
// weighted by the faction's chance; a place with nothing left to draw stays empty.
TEST_F(GameTest, MageGuild) {
  // Empties the table first, so that only the spells set up below can be drawn.
  for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = type_spell{};
  for (int s = 0; s <= 20; ++s) {
    // Makes ten spells of level 1, five of level 2, three of level 3, two of level 4 and one of
    // level 5. With spell 3 given no chance and spell 5 excluded, level 1 has eight candidates.
    gSpellTable[s].level = s < 10 ? 1 : s < 15 ? 2 : s < 18 ? 3 : s < 20 ? 4 : 5;
    gSpellTable[s].factionChance[2] = 1;
  }
  gSpellTable[3].factionChance[2] = 0;
  type_town town;
  town.faction = 2;
  town.excludedSpells.set(5);
  // Building 2 stands for guild level 3. FillMageGuild still fills all five levels; the building
  // only limits how many spells are offered.
  town.built = Bits({2});
  town.UpdateUsableBuildings();
  SRand(8);
  town.FillMageGuild();
  // Draws: level 1 from 8, 7, 6, 5, 4 and 3 candidates, level 2 from 5, 4, 3 and 2 (the last alone),
  // level 3 from 3 and 2, level 4 from 2.
  RandomSource expected(8);
  // 6 + 4 + 2 + 1 = 13 draws. A last remaining candidate is taken without a draw, so level 5 with
  // its single spell uses none.
  for (int i = 0; i < 13; ++i) expected.Next();
  EXPECT_EQ(gRandom.State(), expected.State());
  std::set<int> seen;
  // Either the places or the candidates run out first: level 1 has 6 places for 8 spells, level 3
  // has 4 places for 3 spells.
  const int filled[5] = {6, 5, 3, 2, 1};
  for (int level = 0; level < 5; ++level) {
    for (int place = 0; place < 6; ++place) {
      int spell = town.guildSpells[level][place];
      if (place < filled[level]) {
        ASSERT_GE(spell, 0) << level << "/" << place;
        EXPECT_EQ(gSpellTable[spell].level, level + 1);
        EXPECT_TRUE(seen.insert(spell).second) << "drawn twice: " << spell;
      } else {
        EXPECT_EQ(spell, -1) << level << "/" << place;
      }
    }
  }
  EXPECT_EQ(seen.count(3), 0u) << "no chance for the faction";
  EXPECT_EQ(seen.count(5), 0u) << "excluded";
  EXPECT_EQ(town.guildLevel, 3);
  // One less than the places on each level, 5 of 6 and 4 of 5 and 3 of 4. The levels above the
  // guild's own offer 0, although their places hold spells.
  const uint8_t counts[5] = {5, 4, 3, 0, 0};
  for (int level = 0; level < 5; ++level) EXPECT_EQ(town.guildSpellCount[level], counts[level]) << level;

  // Faction 2's building 22 adds a place to every level, down to the last place that holds a spell.
  town.built |= Bits({22});
  // The usable set is refreshed first, so that the count update can see the new building.
  town.UpdateUsableBuildings();
  town.UpdateMageGuildSpellCounts();
  // Levels 1 and 2 gain a spell. Level 3 would go to 4, but only 3 of its places are filled, so it
  // stays at 3.
  const uint8_t more[5] = {6, 5, 3, 0, 0};
  for (int level = 0; level < 5; ++level) EXPECT_EQ(town.guildSpellCount[level], more[level]) << level;

  // The weights count, not only whether a spell has one: of two level-1 spells weighted 1 and 999, the
  // heavy one takes the first place for nearly every seed (equal chances would give about half).
  for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = type_spell{};
  gSpellTable[0].level = gSpellTable[1].level = 1;
  gSpellTable[0].factionChance[2] = 1;
  gSpellTable[1].factionChance[2] = 999;
  int heavyFirst = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    type_town weighted;
    weighted.faction = 2;
    SRand(seed);
    weighted.FillMageGuild();
    heavyFirst += weighted.guildSpells[0][0] == 1;
  }
  // Even chances would reach 18 of 20 in only 211 of 1,048,576 cases, while weights of 999 to 1
  // miss it hardly ever, so the bound separates the two clearly.
  EXPECT_GE(heavyFirst, 18);
}

TEST_F(GameTest, TeachingSpellsStopsAtWisdomPlusTwo) {
  MakeMap(20, false);
  int t = AddTown(6, 6, 0, 0, 1);
  type_town& town = game->towns[t];
  town.built = Bits({2});
  town.UpdateUsableBuildings();
  town.guildLevel = 3;
  for (int level = 0; level < 3; ++level) {
    town.guildSpellCount[level] = 2;
    // Gives spells 1 to 3, 11 to 13 and 21 to 23, so the tens digit shows which guild level a
    // spell came from.
    town.guildSpells[level][0] = 10 * level + 1;
    town.guildSpells[level][1] = 10 * level + 2;
    town.guildSpells[level][2] = 10 * level + 3;  // beyond the count
  }
  type_hero& visitor = game->heroes[3];
  visitor.worn[17].id = 0;
  type_hero& guard = game->heroes[4];
  guard.worn[17].id = 0;
  // A hero learns up to level wisdom + 2: level 3 for the guard with wisdom 1, level 2 for the
  // visitor with none.
  guard.skillLevel[SKILL_WISDOM] = 1;
  type_hero& bookless = game->heroes[5];
  town.visitingHero = 3;
  town.garrisonHero = 4;
  // One call teaches the visiting and the garrison hero, each by its own wisdom.
  town.TeachSpells();
  const int visitorKnows[] = {1, 2, 11, 12};
  for (int spell : visitorKnows) EXPECT_EQ(visitor.learnedSpells[spell], 1) << spell;
  EXPECT_EQ(visitor.learnedSpells[21], 0) << "level 3 needs wisdom 1";
  EXPECT_EQ(visitor.learnedSpells[3], 0) << "beyond the guild's count";
  EXPECT_EQ(guard.learnedSpells[21], 1);
  // A learned spell is also marked available, so it can be used without further steps.
  EXPECT_EQ(guard.availableSpells[22], 1);

  town.visitingHero = 5;
  town.TeachSpells();
  EXPECT_EQ(bookless.learnedSpells[1], 0) << "no spell book";
  // The guild's level, counts and spells are left as they were; the missing guild building alone
  // must stop the teaching.
  town.built = town.usable = Bits({10});
  town.visitingHero = 4;
  // Forgets a spell the guard already knows, since otherwise the check below could not tell
  // whether it was taught again.
  guard.learnedSpells[1] = 0;
  town.TeachSpells();
  EXPECT_EQ(guard.learnedSpells[1], 0) << "no mage guild";
}

// The one-time and visit bonuses of the faction buildings, with their messages for a local human owner.
TEST_F(GameTest, BuildingBonusesOfVisitingHeroes) {
  MakeMap(20, false);
  gMovementConstants.stablesLand = 400;
  game->players[1].humanSeat = game->players[1].humanControlled = 1;
  struct Case {
    const char* name;
    int faction;
    int building;
    int skill;  // primary skill raised, -1 none
    int line;
    int picture;
  } cases[] = {
      {"faction 2 knowledge", 2, 23, 3, 582, 33},
      {"faction 3 power", 3, 23, 2, 583, 32},
      {"faction 6 attack", 6, 23, 0, 585, 30},
      {"faction 7 defence", 7, 17, 1, 586, 31},
      {"faction 1 has no bonus from 23", 1, 23, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorder.calls.clear();
    int t = AddTown(6, 6, 0, c.faction, 1);
    type_town& town = game->towns[t];
    town.built = Bits({10, c.building});
    type_hero hero;
    hero.id = 2;
    hero.owner = 1;
    town.ApplyBuildingBonuses(hero);
    // The second visit must change nothing and show nothing, which the single raise and the single
    // message below confirm.
    town.ApplyBuildingBonuses(hero);
    std::vector<RecordedCall> shown = gRecorder.Named("showNormalDialog");
    if (c.skill < 0) {
      EXPECT_TRUE(shown.empty());
      // A town without a bonus is not recorded as visited, so a bonus building put up later can
      // still reward this hero.
      EXPECT_FALSE(hero.townsVisited.test(static_cast<size_t>(t)));
      continue;
    }
    EXPECT_EQ(hero.primarySkill[c.skill], 1) << "once per hero";
    EXPECT_TRUE(hero.townsVisited.test(static_cast<size_t>(t)));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "<" + std::to_string(c.line) + ">");
    // After the leading 1 come pairs of picture and value; here the value is the one point gained.
    EXPECT_EQ(shown[0].args, (std::vector<int64_t>{1, c.picture, 1}));
  }

  // Faction 5, building 21: spell points to twice the maximum, once for the town.
  int t = AddTown(9, 6, 0, 5, 1);
  type_town& tower = game->towns[t];
  tower.built = Bits({10, 21});
  type_hero mage;
  mage.id = 3;
  mage.owner = 1;
  mage.primarySkill[3] = 2;
  // Primary skill 3 is 2, so the maximum is 20 and the bonus fills up to 40. A hero with 45 is not
  // brought down to 40 and does not use up the town's bonus.
  mage.spellPoints = 45;
  tower.ApplyBuildingBonuses(mage);
  EXPECT_EQ(mage.spellPoints, 45) << "already above twice the maximum of 20";
  EXPECT_EQ(tower.spellBonusReady, 1);
  mage.spellPoints = 5;
  tower.ApplyBuildingBonuses(mage);
  EXPECT_EQ(mage.spellPoints, 40);
  EXPECT_EQ(tower.spellBonusReady, 0);
  mage.spellPoints = 5;
  tower.ApplyBuildingBonuses(mage);
  EXPECT_EQ(mage.spellPoints, 5) << "the bonus is taken";

  // Faction 0, building 21: the stables bonus while the hero lacks the flag.
  t = AddTown(12, 6, 0, 0, 1);
  game->towns[t].built = Bits({10, 21});
  type_hero rider;
  rider.owner = 1;
  rider.movementOfDay = 1500;
  rider.movementLeft = 300;
  game->towns[t].ApplyBuildingBonuses(rider);
  // The first visit adds 400 to the day's movement and to what is left of it. It also sets
  // HERO_STABLES, which makes this second visit do nothing.
  game->towns[t].ApplyBuildingBonuses(rider);
  EXPECT_EQ(rider.movementOfDay, 1900);
  EXPECT_EQ(rider.movementLeft, 700);
  EXPECT_TRUE(rider.flags & HERO_STABLES);

  // Faction 5, building 23: experience 1000 x (1 + learning factor with the specialty), with its message.
  t = AddTown(15, 6, 0, 5, 1);
  game->towns[t].built = Bits({10, 23});
  type_hero scholar;
  scholar.id = 9;
  scholar.owner = 1;
  scholar.heroLevel = 10;
  scholar.skillLevel[SKILL_LEARNING] = 2;
  gHeroSpecialtyTable[9].kind = SPECIALTY_SKILL;
  gHeroSpecialtyTable[9].subject = SKILL_LEARNING;
  gRecorder.calls.clear();
  game->towns[t].ApplyBuildingBonuses(scholar);
  game->towns[t].ApplyBuildingBonuses(scholar);
  // The learning factor, specialty included, comes to 0.15 here, so 1000 becomes 1150.
  const int32_t expected = 1150;
  EXPECT_EQ(gRecorder.Named("heroGainExperience").size(), 1u);
  EXPECT_EQ(gRecorder.Named("heroGainExperience").at(0).args, (std::vector<int64_t>{9, expected, 1, 1}));
  EXPECT_EQ(gRecorder.Named("showNormalDialog").at(0).args, (std::vector<int64_t>{1, 17, expected}));

  // A computer owner gets the bonus without a message; a town beyond the 48-town set gives none.
  game->players[1].humanControlled = 0;
  gRecorder.calls.clear();
  t = AddTown(18, 6, 0, 2, 1);
  game->towns[t].built = Bits({23});
  type_hero quiet;
  quiet.owner = 1;
  game->towns[t].ApplyBuildingBonuses(quiet);
  EXPECT_EQ(quiet.primarySkill[3], 1);
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());
  // The visited set has no place for town 50. Since the visit could not be recorded, the hero gets
  // no bonus, or it could be collected again on every visit.
  game->towns[t].id = 50;
  type_hero late;
  late.owner = 1;
  game->towns[t].ApplyBuildingBonuses(late);
  EXPECT_EQ(late.primarySkill[3], 0);
}

TEST_F(GameTest, TimedEventGrantsBuildingsAndCreatures) {
  MakeMap(20, false);
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  gRecorder.texts[587] = "%s gains %s.";
  gRecorder.texts[142] = " and ";
  gCreatureTable[0].singularName.Set("Peasant");
  gCreatureTable[0].pluralName.Set("Peasants");
  gNeutralBuildingNames[1] = "<1>";
  gSpecialBuildingNames[0][0] = "<17>";
  gDwellingNames[0][0] = "<30>";
  int t = AddTown(6, 6, 0, 0, 0);
  type_town& town = game->towns[t];
  strcpy(town.name, "Ford");
  // Building 5 is usable beforehand, so the event must pass over it without building or reporting
  // it.
  town.built = town.usable = Bits({10, 5});
  type_town_event event;
  // Guild levels 1 and 2 (only 2 is built), the shipyard (no boat spot), dwelling 1, faction 0's 17, the
  // already usable 5, and number 10, which means nothing for faction 0.
  event.buildings =
      (1ull << 11) | (1ull << 12) | (1ull << 16) | (1ull << 22) | (1ull << 18) | (1ull << 6) | (1ull << 10);
  event.creatures[0] = 5;
  event.creatures[1] = 3;
  town.recruitPool[0] = 2;
  town.ApplyTimedEvent(event);
  // Sorted by building id, not by map number. Numbers 11 and 12 become guild levels 0 and 1, of
  // which only the higher is built; 18 becomes 17 and 22 becomes 30.
  EXPECT_EQ(BuildingsBuilt(), (std::vector<int64_t>{1, 17, 30}));
  // The pool goes from 2 to 7. Dwelling 30 comes from the same event, so the buildings have to be
  // granted before the creatures are handed out.
  EXPECT_EQ(town.recruitPool[0], 7) << "dwelling 1 is usable now";
  EXPECT_EQ(town.recruitPool[1], 0) << "no dwelling 2: the creatures go nowhere";
  std::vector<RecordedCall> shown = gRecorder.Named("showNormalDialog");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Ford gains <1>, <17> and <30>.") << "names come from the text arrays";
  // Each building adds a pair of picture 22 and its id to the leading 1.
  EXPECT_EQ(shown[0].args, (std::vector<int64_t>{1, 22, 1, 22, 17, 22, 30}));
  EXPECT_EQ(shown[1].text, "Ford gains Peasants.");
  // The creature pair packs two values into one: the count of 5 in the upper 16 bits and creature
  // 0 in the lower.
  EXPECT_EQ(shown[1].args, (std::vector<int64_t>{1, 21, (5 << 16) | 0}));

  // An upgraded dwelling takes the creatures; a computer owner or another player's turn shows nothing.
  gRecorder.calls.clear();
  // Building 37 is the upgrade of dwelling 30, and its creatures have a pool of their own, seven
  // places further on.
  town.built |= Bits({37});
  town.UpdateUsableBuildings();
  type_town_event creatures;
  creatures.creatures[0] = 4;
  // The town belongs to player 0, so on player 1's turn the creatures arrive without a message.
  SetCurrentPlayer(1);
  town.ApplyTimedEvent(creatures);
  EXPECT_EQ(town.recruitPool[7], 4);
  EXPECT_EQ(town.recruitPool[0], 7);
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());
}

TEST_F(GameTest, TimedEventGuildLevelsStopAtTheFactionsHighest) {
  MakeMap(20, false);
  struct Case {
    int faction;
    int64_t built;  // the highest guild level the faction has, which stands for the ones below
  } cases[] = {{0, 3}, {6, 2}, {1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faction);
    gRecorder.calls.clear();
    int t = AddTown(6, 6, 0, c.faction, 1);
    type_town& town = game->towns[t];
    town.built = town.usable = Bits({10});
    type_town_event event;
    event.buildings = (1ull << 11) | (1ull << 12) | (1ull << 13) | (1ull << 14) | (1ull << 15);  // levels 1-5
    town.ApplyTimedEvent(event);
    // The five map numbers become guild levels 0 to 4. One call is expected, for the highest the
    // faction allows: building 3 for faction 0, 2 for faction 6 and 4 for faction 1.
    EXPECT_EQ(BuildingsBuilt(), (std::vector<int64_t>{c.built}));
  }
}

TEST_F(GameTest, VisitBonusesStopAtTheFieldsMaximum) {
  MakeMap(20, false);
  struct Case {
    int faction, building, skill;
  } cases[] = {{2, 23, 3}, {7, 17, 1}};
  for (const Case& c : cases) {
    int t = AddTown(6, 6, 0, c.faction, 1);
    game->towns[t].built = Bits({10, c.building});
    type_hero hero;
    hero.id = 2;
    hero.owner = 1;
    // 127 is the most a signed byte can hold, so one more point would wrap to -128. The raise has
    // to be dropped instead.
    hero.primarySkill[c.skill] = 127;
    game->towns[t].ApplyBuildingBonuses(hero);
    EXPECT_EQ(hero.primarySkill[c.skill], 127) << c.faction;
    EXPECT_TRUE(hero.townsVisited.test(static_cast<size_t>(t))) << "the visit still counts";
  }
}

TEST_F(GameTest, GrantedBuildingsAreReportedEightToAMessage) {
  gRecorder.texts[587] = "%s: %s";
  gRecorder.texts[142] = " & ";
  gNeutralBuildingNames[9] = "<9>";
  gNeutralBuildingNames[11] = "<11>";
  type_town town;
  town.faction = 1;
  strcpy(town.name, "T");
  const int buildings[10] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11};
  // The town has no owner, yet the messages appear: this method does not ask who is watching, so
  // the choice for a local human owner is made before it is called.
  town.ReportGrantedBuildings(buildings, 10);
  std::vector<RecordedCall> shown = gRecorder.Named("showNormalDialog");
  ASSERT_EQ(shown.size(), 2u);
  // The leading 1 and eight pairs make 17 arguments. The remaining two buildings, 9 and 11, go
  // into the second message.
  EXPECT_EQ(shown[0].args.size(), 1u + 2 * 8);
  EXPECT_EQ(shown[1].text, "T: <9> & <11>");

  // A format that does not fit its arguments shows nothing rather than running.
  gRecorder.texts[587] = "%d %s";
  gRecorder.calls.clear();
  town.ReportGrantedBuildings(buildings, 1);
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());
}

TEST_F(GameTest, OutsideDwellingCreatureIsDrawnAmongTheOwnersDwellings) {
  gCreatureTable[20].growth = 6;
  gCreatureTable[50].growth = 2;
  game->dwellings.resize(3);
  game->dwellings[0].owner = 3;
  game->dwellings[0].creatures[0] = 20;
  game->dwellings[1].owner = 2;
  game->dwellings[1].creatures[0] = 60;
  game->dwellings[2].owner = 3;
  game->dwellings[2].creatures[0] = 50;
  type_town town;
  town.owner = 3;
  SRand(21);
  RandomSource draw(21);
  // Player 3 owns dwellings 0 and 2, so the draw is between two, in list order; player 2's
  // dwelling in the middle must not count.
  int expected = draw.Next() % 2 == 0 ? 20 : 50;
  town.PickExternalDwellingCreature();
  EXPECT_EQ(town.outsideCreature, expected);
  EXPECT_EQ(town.outsideGrowth, expected == 20 ? 6 : 2);
  // Player 5 owns no dwelling, so the earlier pick has to be cleared rather than kept.
  town.owner = 5;
  town.PickExternalDwellingCreature();
  EXPECT_EQ(town.outsideCreature, -1);
}

TEST_F(GameTest, LeavingItsOwner) {
  MakeMap(20, false);
  AddTown(1, 1, 0, 0, 1);
  int t = AddTown(3, 1, 0, 0, 1);
  AddTown(5, 1, 0, 0, 1);
  type_player& player = game->players[1];
  player.selectedTown = static_cast<int8_t>(t);
  // Makes the owner the player at this machine, whose town list on screen then has to be reset.
  player.humanSeat = 1;
  gLocalPlayerIndex = 1;
  game->towns[t].RemoveFromOwner();
  EXPECT_EQ(game->towns[t].owner, -1);
  EXPECT_EQ(player.townCount, 2);
  EXPECT_EQ(player.towns[0], 0);
  // The later towns move up to close the gap and the freed last place becomes -1, so the first
  // townCount entries stay valid.
  EXPECT_EQ(player.towns[1], 2);
  EXPECT_EQ(player.towns[2], -1);
  EXPECT_EQ(player.selectedTown, -1);
  EXPECT_EQ(gRecorder.Named("resetTownList").size(), 1u);
}

TEST_F(GameTest, OpeningTheTownScreenKeepsMapSpritesByTheBudget) {
  MakeMap(20, false);
  int t = AddTown(6, 6, 0, 0, 0);
  // Static, so that the lambda below can write to it without capturing anything.
  static int32_t levelDuringRun;
  gTownScreenHooks.runTownScreen = [](type_town&) { levelDuringRun = gAdvKeepSpritesLevel; };
  struct Case {
    int32_t budget;
    int32_t level;
  } cases[] = {{5, 1}, {1600, 1}, {1601, 2}, {-501, 0}, {-500, 0}, {-499, 1}};
  // The level steps up just above -500 and again just above 1600, so each limit is tried from both
  // sides.
  for (const Case& c : cases) {
    gSpriteBudget = c.budget;
    // -7 is no possible level, so a screen that never ran would show up in the comparison.
    levelDuringRun = -7;
    game->towns[t].OpenTownScreen();
    EXPECT_EQ(levelDuringRun, c.level) << c.budget;
    // The level holds only while the screen runs. Both globals must be back at 0 afterwards, or
    // the map would go on as if the town were open.
    EXPECT_EQ(gAdvKeepSpritesLevel, 0);
    EXPECT_EQ(gTownScreenActive, 0);
  }
  PlaceHero(8, 0, 6, 6, 0);
  gRecorder.calls.clear();
  game->towns[t].OpenTownScreen();
  EXPECT_EQ(gRecorder.Named("setSelectedHero").size(), 1u) << "the viewing player's visiting hero";
  // Hero 8 belongs to player 0, so with player 3 viewing it must not be selected.
  SetViewingPlayer(3);
  gRecorder.calls.clear();
  game->towns[t].OpenTownScreen();
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty());
}
