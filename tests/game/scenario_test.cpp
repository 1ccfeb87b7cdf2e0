/*
 * Builds map headers in memory, reads them into the global game and checks the header, the win and
 * loss conditions and the hero owners that result. The usual path is a MapHeaderSpec, turned into
 * bytes by BuildMapHeader and read by ReadHeader. The reader also depends on state set before the
 * call, such as gInCampaign, the campaign progress and the eliminated flags, so tests arrange
 * these first. Other tests go through map files in a temporary home or a saved-game round trip, or
 * call SettleWinConditions directly on conditions they fill in by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/gz_stream.h"
#include "game/game.h"
#include "shell/vorlix.h"
#include "support/game_fixture.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"
#include "support/temp_home.h"

namespace {

// Adapts the member function to the callable that ReadBytesWith takes. It reads into gpGame's own
// header and not a local one, which is why the tests find the result in game->header.
int ReadHeader(GzReader& in) {
  return gpGame->header.Read(in);
}

// Read returns 0 on success and -1 on failure. The conditions are not part of the header object:
// they land in game->victory and game->loss, so one Read can be checked in several places.
class ScenarioTest : public GameTest {
 protected:
  // Reads the header the description builds; its result, with the reason in error_.
  int Read(const MapHeaderSpec& header) { return ReadBytesWith(BuildMapHeader(header), ReadHeader, &error_); }
  // Builds the whole map description but hands back a copy of its header part only, so a test may
  // change fields of it before reading without touching other tests.
  static MapHeaderSpec Fixture(const char* name) {
    MapFileSpec spec;
    BuildMapFixture(name, spec);
    return spec.header;
  }
  // Overwritten through Read. Tests that expect success print it when they fail; tests that expect
  // a refusal search it for the reason.
  std::string error_;
};

}  // namespace

TEST_F(ScenarioTest, HeaderFieldsTeamsAndHeroAvailability) {
  ASSERT_EQ(Read(Fixture("teams")), 0) << error_;
  const type_map_header& h = game->header;
  EXPECT_EQ(h.formatId, MAP_FORMAT_ID);
  EXPECT_EQ(h.headerFlag, 1);
  EXPECT_EQ(h.mapSize, 36u);
  EXPECT_EQ(h.twoLevels, 0);
  EXPECT_EQ(h.name, "Three alliances");
  // The fixture is built a second time to get the expected text, so the long description need not
  // be repeated here.
  EXPECT_EQ(h.description, Fixture("teams").description) << "a description of several hundred characters, whole";
  EXPECT_GT(h.description.size(), 300u);
  EXPECT_EQ(h.difficulty, 1);
  EXPECT_EQ(h.playerCount, 8) << "every slot may be played";
  // One below playerCount: seven of the eight slots can be taken by a human, the remaining one
  // only by the computer.
  EXPECT_EQ(h.maxHumans, 7);
  EXPECT_EQ(h.minHumans, 1) << "no slot is for humans only, yet at least one human";
  EXPECT_EQ(h.teamCount, 3);
  const int8_t teams[8] = {0, 0, 1, 1, 2, 2, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.team[i], teams[i]) << i;
  EXPECT_EQ(h.slots[2].mainHero, 17);
  EXPECT_EQ(h.slots[2].mainHeroPortrait, 40);
  // "Longer than" is exactly 11 characters counting the space, so the stored name is cut there and
  // still ends with a terminator.
  EXPECT_STREQ(h.slots[2].mainHeroName, "Longer than") << "11 characters of a longer name";
  EXPECT_EQ(h.slots[0].mainHero, -1);
  EXPECT_EQ(h.slots[0].mainHeroPortrait, -1);
  EXPECT_STREQ(h.slots[0].mainHeroName, "");
  EXPECT_EQ(h.slots[0].slotValue, -1);
  // The availability data ends up in heroOwners. Heroes 0 to 7 get HERO_IN_TAVERN and the others
  // HERO_FREE; the campaign tests below rely on the same two values.
  for (int hero = 0; hero < HERO_COUNT; ++hero)
    EXPECT_EQ(game->heroOwners[hero], hero < 8 ? HERO_IN_TAVERN : HERO_FREE) << hero;
  // Both conditions are read as part of the header but stored in the game object.
  EXPECT_EQ(game->victory.kind, VICTORY_FLAG_DWELLINGS);
  EXPECT_EQ(game->victory.standardVictoryAllowed, 1);
  EXPECT_EQ(game->loss.kind, CONDITION_NONE);
}

TEST_F(ScenarioTest, SlotCountsAndTeamsWithoutATeamTable) {
  MapHeaderSpec h;
  h.slots[1].human = 1;  // humans only
  h.slots[3].human = h.slots[3].computer = 1;
  h.slots[5].computer = 1;  // computers only
  h.slots[6].hasMainTown = 1;
  h.slots[6].townX = 7;
  h.slots[6].townY = 9;
  h.slots[6].computer = 1;
  // Slots 1, 3, 5 and 6 are playable, which gives playerCount 4. Slots 1 and 3 accept a human, so
  // maxHumans is 2, and only slot 1 insists on one, so minHumans is 1.
  ASSERT_EQ(Read(h), 0) << error_;
  EXPECT_EQ(game->header.playerCount, 4);
  EXPECT_EQ(game->header.minHumans, 1);
  EXPECT_EQ(game->header.maxHumans, 2);
  EXPECT_TRUE(PositionsEqual(game->header.slots[6].mainTownPosition, PackPosition(7, 9, 0)));
  // Without a team table the reader puts each slot in a team of its own, so slot 5 is in team 5.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game->header.team[i], i);

  // minHumans never drops below 1 here, even with no human slot at all. It can therefore be
  // greater than maxHumans, and code that uses the pair must not assume an ordered range.
  MapHeaderSpec computersOnly;
  computersOnly.slots[0].computer = computersOnly.slots[4].computer = 1;
  ASSERT_EQ(Read(computersOnly), 0) << error_;
  EXPECT_EQ(game->header.minHumans, 1);
  EXPECT_EQ(game->header.maxHumans, 0);
}

TEST_F(ScenarioTest, VictoryAndLossConditionsInTheMapFile) {
  // One condition pair as it stands in the file. The detail bytes follow the kind byte. Victory
  // details start with two flags, first whether the standard victory is allowed and then whether
  // the condition applies to the computer; loss details have no flags. A loss kind of 255 has no
  // detail bytes.
  struct Case {
    const char* name;
    uint8_t victory;
    std::string victoryBytes;
    uint8_t loss;
    std::string lossBytes;
    std::function<void(const type_game&)> check;
  };
  const Case cases[] = {
      {"acquire an artifact", 0, MapBytes().U8(0).U8(1).U8(10), 255, "",
       [](const type_game& g) {
         // Traced from the bytes 0, 1, 10: standard victory off, applies to the computer, artifact
         // 10.
         EXPECT_EQ(g.victory.artifact, 10);
         EXPECT_EQ(g.victory.appliesToComputer, 1);
         // The file says 0, yet 1 is expected: for this kind the flag is decided after reading,
         // from the campaign state and the players left, and the byte in the file does not count.
         EXPECT_EQ(g.victory.standardVictoryAllowed, 1) << "settled outside a campaign";
         EXPECT_EQ(g.artifactExcluded[10], 1) << "no random draw gives it";
       }},
      {"accumulate creatures", 1, MapBytes().U8(0).U8(0).U8(20).U32(500), 255, "",
       [](const type_game& g) {
         EXPECT_EQ(g.victory.creatureKind, 20);
         // The amount is a 32-bit field after the one-byte creature kind. A reader taking fewer
         // bytes would leave the team table out of step.
         EXPECT_EQ(g.victory.creatureCount, 500);
         EXPECT_EQ(g.victory.standardVictoryAllowed, 0) << "kept as read";
       }},
      {"accumulate a resource", 2, MapBytes().U8(1).U8(0).U8(5).U32(999), 255, "",
       [](const type_game& g) {
         EXPECT_EQ(g.victory.resource, 5);
         EXPECT_EQ(g.victory.resourceAmount, 999);
       }},
      {"upgrade a town", 3, MapBytes().U8(1).U8(0).U8(4).U8(5).U8(0).U8(3).U8(2), 255, "",
       [](const type_game& g) {
         // The bytes 1, 0, 4, 5, 0, 3, 2 are the two flags, the town's x, y and level, then the
         // hall level 3 and the castle level 2.
         EXPECT_EQ(g.victory.townX, 4);
         EXPECT_EQ(g.victory.townY, 5);
         EXPECT_EQ(g.victory.hallLevel, 3);
         EXPECT_EQ(g.victory.castleLevel, 2);
       }},
      {"build the grail in any town", 4, MapBytes().U8(0).U8(0).U8(255).U8(255).U8(255), 255, "",
       [](const type_game& g) {
         // A byte of 255 is stored as -1. All three coordinates at -1 mean that no particular town
         // is asked for.
         EXPECT_EQ(g.victory.townX, -1);
         EXPECT_EQ(g.victory.townY, -1);
         EXPECT_EQ(g.victory.townLevel, -1);
       }},
      {"defeat a hero", 5, MapBytes().U8(0).U8(0).U8(8).U8(9).U8(0), 0, MapBytes().U8(1).U8(2).U8(0),
       [](const type_game& g) {
         EXPECT_EQ(g.victory.heroX, 8);
         EXPECT_EQ(g.victory.heroY, 9);
         EXPECT_EQ(g.victory.standardVictoryAllowed, 1) << "always for a hero";
         // Loss kind 0 is a bare position: the bytes 1, 2, 0 are x, y and level, with no flag
         // bytes before them.
         EXPECT_EQ(g.loss.townX, 1);
         EXPECT_EQ(g.loss.townY, 2);
       }},
      {"capture a town", 6, MapBytes().U8(1).U8(1).U8(30).U8(31).U8(0), 1, MapBytes().U8(3).U8(4).U8(0),
       [](const type_game& g) {
         EXPECT_EQ(g.victory.townX, 30);
         EXPECT_EQ(g.loss.heroX, 3);
         EXPECT_EQ(g.loss.heroY, 4);
       }},
      {"defeat a monster", 7, MapBytes().U8(0).U8(0).U8(11).U8(12).U8(0), 2, MapBytes().U16(120),
       [](const type_game& g) {
         EXPECT_EQ(g.victory.monsterX, 11);
         EXPECT_EQ(g.victory.monsterY, 12);
         // The time limit is a 16-bit number of days, unlike the other loss details, which are
         // three single bytes.
         EXPECT_EQ(g.loss.dayLimit, 120);
       }},
      {"flag all mines: only the two flags", 9, MapBytes().U8(1).U8(1), 255, "",
       [](const type_game& g) { EXPECT_EQ(g.victory.kind, VICTORY_FLAG_MINES); }},
      {"transport an artifact", 10, MapBytes().U8(0).U8(0).U8(44).U8(2).U8(3).U8(0), 255, "",
       [](const type_game& g) {
         // The artifact comes first and the destination town after it: 44, then x 2, y 3 and level
         // 0.
         EXPECT_EQ(g.victory.artifact, 44);
         EXPECT_EQ(g.victory.townX, 2);
         // As with the acquire condition, the artifact a victory depends on is also taken out of
         // the random draws.
         EXPECT_EQ(g.artifactExcluded[44], 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers of a game already decided. Reading a header must clear them, or a new scenario
    // would start as won by player 3; 255 stands for nobody.
    game->victory.satisfied = 1;
    game->victory.winner = 3;
    MapHeaderSpec h;
    h.slots[0].human = h.slots[1].computer = 1;
    h.victoryKind = c.victory;
    h.victoryDetails = c.victoryBytes;
    h.lossKind = c.loss;
    h.lossDetails = c.lossBytes;
    // A nonzero teamCount makes the reader take the team table that follows the conditions. The
    // value 6 differs from the default for slot 7, which would be 7, so a skipped table shows.
    h.teamCount = 1;
    for (uint8_t& t : h.teams) t = 6;
    ASSERT_EQ(Read(h), 0) << error_;
    EXPECT_EQ(game->victory.kind, c.victory);
    EXPECT_EQ(game->victory.satisfied, 0);
    EXPECT_EQ(game->victory.winner, 255);
    EXPECT_EQ(game->loss.loser, 255);
    EXPECT_EQ(game->header.team[7], 6) << "the bytes after the conditions are read in step";
    c.check(*game);
  }
}

TEST_F(ScenarioTest, TheStandardVictoryForAnArtifactWhenOnePlayerIsLeft) {
  MapHeaderSpec h;
  h.victoryKind = 0;
  h.victoryDetails = MapBytes().U8(1).U8(0).U8(3);
  // The flags must be in place before Read, because the reader settles the standard victory as
  // part of reading. Here player 2 alone is left.
  for (uint8_t& out : game->eliminated) out = 1;
  game->eliminated[2] = 0;
  ASSERT_EQ(Read(h), 0) << error_;
  // The file's flag is 1, so the 0 comes from the rule about a single remaining player.
  EXPECT_EQ(game->victory.standardVictoryAllowed, 0);
  gInCampaign = 1;
  // With players 2 and 4 left the single-player rule no longer applies, and the result depends
  // only on the campaign and scenario numbers.
  game->eliminated[4] = 0;
  game->campaign.currentCampaign = 2;
  game->campaign.currentScenario = 1;
  ASSERT_EQ(Read(h), 0) << error_;
  EXPECT_EQ(game->victory.standardVictoryAllowed, 0) << "a campaign scenario that forbids it";
  game->campaign.currentScenario = 2;
  ASSERT_EQ(Read(h), 0) << error_;
  EXPECT_EQ(game->victory.standardVictoryAllowed, 1);
}

// An artifact, grail or transport victory also allows the standard victory, except with one player left
// and in the campaign scenarios that forbid it: scenario 0 of campaigns 3 and 5, scenario 1 of campaign 2.
TEST_F(ScenarioTest, TheCampaignScenariosThatForbidTheStandardVictory) {
  // The first three pairs are the ones that forbid it. The others are near misses: the same
  // campaigns with another scenario, and campaign 4 with scenario 0, so a check of only one of the
  // two numbers would fail.
  struct Case {
    int campaign, scenario;
    uint8_t allowed;
  } cases[] = {{5, 0, 0}, {3, 0, 0}, {2, 1, 0}, {5, 1, 1}, {3, 1, 1}, {2, 0, 1}, {4, 0, 1}, {2, 2, 1}};
  // Two players stay in, otherwise the single-player rule would give 0 for each pair and hide the
  // campaign rule.
  for (uint8_t& out : game->eliminated) out = 1;
  game->eliminated[0] = game->eliminated[1] = 0;
  gInCampaign = 1;
  for (int kind : {VICTORY_ACQUIRE_ARTIFACT, VICTORY_BUILD_GRAIL, VICTORY_TRANSPORT_ARTIFACT}) {
    for (const Case& c : cases) {
      game->victory.kind = kind;
      // 7 is neither 0 nor 1, so a call that leaves the field alone cannot pass for one that
      // settled it.
      game->victory.standardVictoryAllowed = 7;
      game->campaign.currentCampaign = c.campaign;
      game->campaign.currentScenario = c.scenario;
      // Passes false, as there is no map in this test; the test that matches conditions against
      // heroes, monsters and towns passes true after MakeMap.
      game->SettleWinConditions(false);
      EXPECT_EQ(game->victory.standardVictoryAllowed, c.allowed)
          << "kind " << kind << ", campaign " << c.campaign << ", scenario " << c.scenario;
    }
  }
  gInCampaign = 0;
  // A kind outside the three must leave the field untouched, which is why 7 is expected to
  // survive.
  game->victory.kind = VICTORY_ACCUMULATE_RESOURCE;
  game->victory.standardVictoryAllowed = 7;
  game->SettleWinConditions(false);
  EXPECT_EQ(game->victory.standardVictoryAllowed, 7) << "other kinds keep what was read";
}

TEST_F(ScenarioTest, ValuesAFileCannotMeanFailTheRead) {
  // Each change is applied to a fresh default header, which reads without error by itself, so the
  // change is the only cause of the failure. The reason is a fragment of the message and includes
  // the offending value or the limit that was broken.
  struct Case {
    const char* name;
    std::function<void(MapHeaderSpec&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"map size 0", [](MapHeaderSpec& h) { h.size = 0; }, "map size 0"},
      {"map size 256", [](MapHeaderSpec& h) { h.size = 256; }, "map size 256"},
      {"a name of 60 characters", [](MapHeaderSpec& h) { h.name = std::string(60, 'n'); },
       "count < MAP_NAME_LENGTH"},
      {"a description of 350 characters", [](MapHeaderSpec& h) { h.description = std::string(350, 'd'); },
       "count < MAP_DESC_LENGTH"},
      {"a main town beyond the map",
       [](MapHeaderSpec& h) {
         // Coordinates run from 0 to the map size minus 1. The position is set together with
         // hasMainTown, which makes it count.
         h.slots[3].hasMainTown = 1;
         h.slots[3].townX = 36;
       },
       "main town position 36"},
      {"a main town underground on one level",
       [](MapHeaderSpec& h) {
         // Level 1 exists only on a map with two levels, so the level is checked against the
         // header and not just against a fixed range.
         h.slots[3].hasMainTown = 1;
         h.slots[3].townLevel = 1;
       },
       "main town position 1"},
      {"a main hero beyond the heroes", [](MapHeaderSpec& h) { h.slots[1].mainHero = 128; }, "main hero 128"},
      {"victory kind 11", [](MapHeaderSpec& h) { h.victoryKind = 11; }, "victory kind 11"},
      {"an artifact beyond the table",
       [](MapHeaderSpec& h) {
         // The two flag bytes come first, so the third byte, 127, is the artifact id.
         h.victoryKind = 0;
         h.victoryDetails = MapBytes().U8(0).U8(0).U8(127);
       },
       "artifact 127"},
      {"a creature beyond the table",
       [](MapHeaderSpec& h) {
         // The count of 1 after the kind is valid and complete, so the failure is due to the kind
         // and not to a short read.
         h.victoryKind = 1;
         h.victoryDetails = MapBytes().U8(0).U8(0).U8(122).U32(1);
       },
       "creature kind 122"},
      {"resource 7",
       [](MapHeaderSpec& h) {
         h.victoryKind = 2;
         h.victoryDetails = MapBytes().U8(0).U8(0).U8(7).U32(1);
       },
       "resource 7"},
      {"a grail town half outside",
       [](MapHeaderSpec& h) {
         // 255 means any town only when the whole position says so. With y at 40 it is taken as a
         // real position and refused.
         h.victoryKind = 4;
         h.victoryDetails = MapBytes().U8(0).U8(0).U8(255).U8(40).U8(0);
       },
       "town position 40"},
      {"loss kind 3", [](MapHeaderSpec& h) { h.lossKind = 3; }, "loss kind 3"},
      {"team 8",
       [](MapHeaderSpec& h) {
         // The team table is read only with a nonzero teamCount, so both fields are needed. Teams
         // are numbered 0 to 7, which makes 8 the first refused value.
         h.teamCount = 2;
         h.teams[5] = 8;
       },
       "team 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapHeaderSpec h;
    c.change(h);
    EXPECT_EQ(Read(h), -1);
    EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
  }
  // The same limits from the accepted side: 59 and 349 characters are the longest texts that fit,
  // one below the refused lengths above, and a town may stand in the last column and row of the
  // largest map.
  MapHeaderSpec longest;
  longest.name = std::string(59, 'n');
  longest.description = std::string(349, 'd');
  longest.size = MAP_MAX_SIZE;
  longest.slots[0].hasMainTown = 1;
  longest.slots[0].townX = longest.slots[0].townY = MAP_MAX_SIZE - 1;
  EXPECT_EQ(Read(longest), 0) << error_;
  EXPECT_EQ(game->header.name.size(), 59u);
}

TEST_F(ScenarioTest, EveryTruncatedHeaderFailsCleanly) {
  MapHeaderSpec h = Fixture("allkinds");
  std::string bytes = BuildMapHeader(h);
  // The complete header must read first; otherwise the failures below would prove nothing about
  // the cut.
  ASSERT_EQ(ReadBytesWith(bytes, ReadHeader), 0);
  // Tries each proper prefix, from no bytes at all to everything but the last byte, so a read
  // whose result goes unchecked shows up as a 0 at that length.
  for (size_t n = 0; n < bytes.size(); ++n)
    ASSERT_EQ(ReadBytesWith(bytes.substr(0, n), ReadHeader, &error_), -1) << n;
  // error_ holds the message of the last and longest prefix, which lacks a single byte. That byte
  // belongs to the reserved block at the end of the header.
  EXPECT_NE(error_.find("short read of reserved bytes"), std::string::npos) << error_;
}

TEST_F(ScenarioTest, CampaignsKeepTheirHeroesFromTheTaverns) {
  gInCampaign = 1;
  // Campaign 4 holds back heroes 4 and 67, while hero 5 stays free; campaign 3 below holds back 5
  // and leaves 67 free.
  game->campaign.currentCampaign = 4;
  ASSERT_EQ(Read(MapHeaderSpec{}), 0);
  EXPECT_EQ(game->heroOwners[4], HERO_IN_TAVERN);
  EXPECT_EQ(game->heroOwners[67], HERO_IN_TAVERN);
  EXPECT_EQ(game->heroOwners[5], HERO_FREE);
  // Set back by hand, so that a mark left by campaign 4 cannot be mistaken for one made by the
  // next read.
  game->heroOwners[4] = game->heroOwners[67] = HERO_FREE;
  game->campaign.currentCampaign = 3;
  ASSERT_EQ(Read(MapHeaderSpec{}), 0);
  EXPECT_EQ(game->heroOwners[5], HERO_IN_TAVERN);
  EXPECT_EQ(game->heroOwners[67], HERO_FREE);
  gInCampaign = 0;
  game->heroOwners[4] = game->heroOwners[5] = HERO_FREE;
  ASSERT_EQ(Read(MapHeaderSpec{}), 0);
  EXPECT_EQ(game->heroOwners[4], HERO_FREE) << "only in a campaign";
}

TEST_F(ScenarioTest, TheHeroesCarriedIntoACampaignScenarioAreNotOfferedByTheMap) {
  gInCampaign = 1;
  type_campaign_progress& campaign = game->campaign;
  campaign.currentCampaign = 1;
  campaign.currentScenario = 1;
  // Records of heroes 10 and 70, as a finished scenario stores them.
  for (int slot : {0, 1}) {
    type_hero hero;
    hero.SetupFromTraits(slot == 0 ? 10 : 70);
    // Both records go to carried block 1, in slots 0 and 1. Whether they matter depends on the
    // block's count and on which block the scenario starts from.
    campaign.SetCarriedHero(1, slot, hero);
  }
  campaign.carriedHeroCount[1] = 1;  // the second slot is not in use
  // startBlock names the block directly, or CARRIED_BLOCK_BY_OPTION takes the block number from
  // the chosen option. Block 1 gives hero 10 to the player, so the map must not offer him; block 0
  // has nobody, so he stays free. offered10 is true in the second case.
  struct Case {
    int32_t startBlock;
    int32_t option;
    bool offered10;
  };
  for (const Case& c : {Case{1, -1, false}, Case{0, -1, true}, Case{CARRIED_BLOCK_BY_OPTION, 1, false},
                        Case{CARRIED_BLOCK_BY_OPTION, 0, true}}) {
    campaign.CurrentScenario()->startBlock = c.startBlock;
    campaign.chosenOption = c.option;
    // Each read must decide afresh, so marks from the case before are removed.
    game->heroOwners[10] = game->heroOwners[70] = HERO_FREE;
    ASSERT_EQ(Read(MapHeaderSpec{}), 0);
    EXPECT_EQ(game->heroOwners[10], c.offered10 ? HERO_FREE : HERO_IN_TAVERN) << c.startBlock << "/" << c.option;
    EXPECT_EQ(game->heroOwners[70], HERO_FREE) << "beyond the block's count";
  }
  gInCampaign = 0;
}

TEST_F(ScenarioTest, MapFilesComeFromTheLanguageFolderBeforeTheUserFolder) {
  TempHome home;
  // Language 3 selects the DE folder.
  vorlix_config.language = 3;
  // Makes a complete gzipped map whose header name tells which file was opened, so the tests see
  // the search order by reading the name.
  auto named = [](const char* name) {
    MapFileSpec spec;
    spec.header.name = name;
    return GzipBytes(BuildMapFile(spec));
  };
  home.WriteFile("data/maps/DE/both.z8m", named("from the language folder"));
  home.WriteFile("data/maps/EN/english.z8m", named("English"));
  // WriteFile takes a path relative to the home's root, while userFolder() is absolute. The root
  // and the slash after it are cut off.
  std::string userMaps = home.userFolder().substr(home.root().size() + 1) + "/pref/maps/";
  home.WriteFile(userMaps + "both.z8m", named("from the user folder"));
  home.WriteFile(userMaps + "mine.z8m", named("mine"));
  type_map_header header;
  ASSERT_EQ(header.LoadFromMapFile("both.z8m"), 0);
  EXPECT_EQ(header.name, "from the language folder");
  ASSERT_EQ(header.LoadFromMapFile("mine.z8m"), 0);
  EXPECT_EQ(header.name, "mine");
  EXPECT_EQ(header.LoadFromMapFile("english.z8m"), -1) << "another language's folder is not searched";
  EXPECT_EQ(header.LoadFromMapFile("../EN/english.z8m"), -1);
  // A name never leads into another folder, and the log says which was refused.
  for (const std::string& name : {std::string("../DE/both.z8m"), std::string(".."), std::string(""),
                                  home.root() + "/data/maps/EN/english.z8m", std::string("..\\EN\\english.z8m")}) {
    // The refusal is logged on standard output. Capture ends with each GetCapturedStdout, so it
    // has to be started again for every name.
    testing::internal::CaptureStdout();
    EXPECT_EQ(FindMapFile(name.c_str()), "") << name;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Map file names '" + name +
                                                          "', not a plain file name: refused"),
              std::string::npos)
        << name;
  }
  EXPECT_EQ(FindMapFile("both.z8m"), "data/maps/DE/both.z8m");
  // A relative path, which depends on the temporary home being the working directory. With the
  // language copy gone, the same name must now reach the user's file.
  std::remove("data/maps/DE/both.z8m");
  ASSERT_EQ(header.LoadFromMapFile("both.z8m"), 0);
  EXPECT_EQ(header.name, "from the user folder");

  // A new game that finds no file says so on standard error.
  strcpy(gNewGameMapName, "nowhere.z8m");
  // LoadMapFile takes its name from the global gNewGameMapName and reports a failed open on
  // standard error, not in the log on standard output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(game->LoadMapFile(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("gzopen"), std::string::npos);
  // The configuration is global, so the language is put back for the tests that follow.
  vorlix_config.language = 0;
}

TEST_F(ScenarioTest, AUserMapWithAnOverLongNameFailsWithTheReasonLogged) {
  TempHome home;
  MapFileSpec spec;
  BuildMapFixture("longname", spec);
  std::string userMaps = home.userFolder().substr(home.root().size() + 1) + "/pref/maps/";
  home.WriteFile(userMaps + "long.z8m", GzipBytes(BuildMapFile(spec)));
  // LoadFromMapFile returns only -1; the file name and the reason are found in the log alone, so
  // the output has to be captured before the call.
  testing::internal::CaptureStdout();
  type_map_header header;
  EXPECT_EQ(header.LoadFromMapFile("long.z8m"), -1);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("long.z8m"), std::string::npos) << log;
  EXPECT_NE(log.find("count < MAP_NAME_LENGTH"), std::string::npos) << log;
}

TEST_F(ScenarioTest, TheHeaderThroughASavedGame) {
  TempHome home;
  MapHeaderSpec spec = Fixture("teams");
  // Replaces the fixture's own conditions with kinds that carry a position, so the round trip
  // covers three bytes of 255 as well as an ordinary position.
  spec.victoryKind = 4;
  spec.victoryDetails = MapBytes().U8(1).U8(1).U8(255).U8(255).U8(255);
  spec.lossKind = 1;
  spec.lossDetails = MapBytes().U8(2).U8(3).U8(0);
  spec.slots[4].heroChoice = 1;
  spec.slots[5].hasMainTown = 1;
  spec.slots[5].townX = 35;
  spec.slots[5].townY = 1;
  ASSERT_EQ(Read(spec), 0) << error_;
  // Set after reading, as the map file gives the hero by position. The saved game stores the id
  // instead.
  game->loss.targetHero = 33;
  // WriteSave and ReadSave handle the header object they are called on, but the conditions they
  // write and fill are those of the global game. The flag is therefore remembered separately
  // before the conditions are cleared.
  type_map_header written = game->header;
  uint8_t standard = game->victory.standardVictoryAllowed;

  std::string path = home.root() + "/header.gz";
  gzFile out = gzopen(path.c_str(), "wb");
  GzWriter writer(out, path);
  ASSERT_EQ(written.WriteSave(writer), 0);
  // Closing flushes the compressed data; the file is incomplete until then and must not be opened
  // for reading earlier.
  gzclose(out);
  // Cleared so that the values checked below can only have come from the file.
  game->victory = type_victory_condition{};
  game->loss = type_loss_condition{};
  type_map_header read;
  // A marker: if the saved form contained this byte, the 1 from the written header would replace
  // the 7.
  read.slots[4].heroChoice = 7;
  gzFile in = gzopen(path.c_str(), "rb");
  GzReader reader(in, path);
  int result = read.ReadSave(reader, 18);
  uint8_t extra;
  // One more byte must not be available. Data left over would mean that reader and writer disagree
  // about the layout, and whatever follows the header in a save would be misread.
  EXPECT_FALSE(reader.ReadU8(extra, "end")) << "the reader took every byte the writer wrote";
  gzclose(in);
  ASSERT_EQ(result, 0) << reader.Error();
  EXPECT_EQ(read.formatId, written.formatId);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.description, written.description);
  EXPECT_EQ(read.mapSize, written.mapSize);
  EXPECT_EQ(read.playerCount, written.playerCount);
  EXPECT_EQ(read.minHumans, written.minHumans);
  EXPECT_EQ(read.maxHumans, written.maxHumans);
  EXPECT_EQ(read.teamCount, 3);
  EXPECT_EQ(read.team[6], 0);
  EXPECT_EQ(read.slots[2].mainHero, 17);
  EXPECT_EQ(read.slots[2].mainHeroPortrait, 40);
  EXPECT_STREQ(read.slots[2].mainHeroName, "Longer than");
  EXPECT_TRUE(PositionsEqual(read.slots[5].mainTownPosition, PackPosition(35, 1, 0)));
  EXPECT_EQ(read.slots[4].heroChoice, 7) << "the hero-choice byte is not saved";
  EXPECT_EQ(game->victory.kind, VICTORY_BUILD_GRAIL);
  EXPECT_EQ(game->victory.townX, -1);
  EXPECT_EQ(game->victory.standardVictoryAllowed, standard);
  EXPECT_EQ(game->victory.winner, 255);
  EXPECT_EQ(game->loss.kind, 1);
  EXPECT_EQ(game->loss.targetHero, 33) << "a saved game keeps the hero's id";
}

TEST_F(ScenarioTest, AnOldSavedGameDropsItsLoseHeroCondition) {
  // Static, so that the lambdas below can use it without capturing it.
  static type_map_header header;
  header.mapSize = 36;
  game->loss.kind = 1;
  std::string error;
  // In version 16 the condition is stored as the position 2, 3, 0. The position is read, so the
  // stream stays in step, but the condition itself is dropped.
  ASSERT_EQ(ReadBytesWith(MapBytes().U8(2).U8(3).U8(0).str(),
                          [](GzReader& in) { return ReadLossConditionSave(1, in, 16, header); }),
            0);
  EXPECT_EQ(game->loss.kind, CONDITION_NONE);
  EXPECT_EQ(game->loss.heroX, 2);
  EXPECT_EQ(game->loss.heroY, 3);
  // Set again because the read before reset it to CONDITION_NONE.
  game->loss.kind = 1;
  // From version 17 on the condition is a 16-bit hero id instead of three position bytes, and it
  // is kept.
  ASSERT_EQ(ReadBytesWith(MapBytes().U16(0x22).str(),
                          [](GzReader& in) { return ReadLossConditionSave(1, in, 17, header); }),
            0);
  EXPECT_EQ(game->loss.kind, 1);
  EXPECT_EQ(game->loss.targetHero, 0x22);
  // An id outside the hero table fails the read and names the value, so it cannot be used as an
  // index later.
  EXPECT_EQ(ReadBytesWith(
                MapBytes().U16(200).str(),
                [](GzReader& in) { return ReadLossConditionSave(1, in, 18, header); }, &error),
            -1);
  EXPECT_NE(error.find("target hero 200"), std::string::npos) << error;
}

TEST_F(ScenarioTest, SettlingTheConditionsForTheGame) {
  MakeMap(20, false);
  // Player 0 is the only human. With each player in a team of his own, hero 10 of player 1 is an
  // enemy and hero 11 of player 0 is not.
  game->players[0].humanSeat = 1;
  game->players[1].humanSeat = 0;
  for (int i = 0; i < 8; ++i) game->header.team[i] = static_cast<int8_t>(i);
  type_hero& enemy = PlaceHero(10, 1, 5, 5, 0);
  type_hero& own = PlaceHero(11, 0, 6, 6, 0);
  (void)enemy;
  (void)own;
  game->victory.kind = VICTORY_DEFEAT_HERO;
  // The condition starts as a position. Settling looks up who stands there and stores hero 10 as
  // the target.
  game->victory.heroX = 5;
  game->victory.heroY = 5;
  game->victory.heroLevel = 0;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->victory.kind, VICTORY_DEFEAT_HERO);
  EXPECT_EQ(game->victory.targetHero, 10);
  // The kind is still the one from the first call, so moving the position to hero 11 is enough. A
  // victory that asks a human to defeat his own side's hero is dropped.
  game->victory.heroX = game->victory.heroY = 6;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->victory.kind, CONDITION_NONE) << "the hero of a human team";

  game->victory.kind = VICTORY_DEFEAT_MONSTER;
  game->victory.monsterX = 2;
  game->victory.monsterY = 2;
  game->victory.monsterLevel = 0;
  // The monster is found through its map cell: the kind of object, the entry flag and the subtype,
  // which becomes the creature kind.
  type_map_cell* cell = game->map.GetCell(2, 2, 0);
  cell->objectKind = OBJECT_KIND_MONSTER;
  cell->subtype = 33;
  cell->flags |= CELL_ENTRY;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->victory.creatureKind, 33);
  // With no monster on the cell, settling again drops the condition and clears the creature kind
  // stored by the call before.
  cell->objectKind = 0;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->victory.kind, CONDITION_NONE);
  EXPECT_EQ(game->victory.creatureKind, -1);

  int town = AddTown(8, 8, 0, 1, 0);
  game->loss.kind = 0;
  game->loss.townX = game->loss.townY = 8;
  game->loss.townLevel = 0;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->loss.kind, 0) << "the human's own town";
  // A loss tied to one side's town is kept while all humans are on one team. A second human on
  // team 1 makes it ambiguous, so it is dropped.
  game->players[1].humanSeat = 1;
  game->SettleWinConditions(true);
  EXPECT_EQ(game->loss.kind, CONDITION_NONE) << "humans on two teams";
  (void)town;
}
