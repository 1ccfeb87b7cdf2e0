// The saved-game stream: its head, its sections in order with their sizes and the values at their
// places, a game read back and written again byte for byte, the versions read, and streams cut short.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "support/saved_game_test.h"

namespace {

uint32_t U32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                               static_cast<uint8_t>(bytes[at + 2]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
}
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint8_t U8(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]);
}

const std::vector<std::string> kSectionOrder = {
    "head",         "scenario header", "set-up",         "campaign flag", "save name",     "kept fields",
    "human seats",  "current player",  "rumours",        "black markets", "map",           "signs",
    "mines",        "dwellings",       "map garrisons",  "boats",         "obelisks",      "players",
    "towns",        "heroes",          "fixed fields",   "visibility map", "teleporters",  "universities",
    "creature-bank sites", "replay records"};

std::vector<std::string> Names(const std::vector<type_save_section>& sections) {
  std::vector<std::string> names;
  for (const type_save_section& section : sections) names.push_back(section.name);
  return names;
}

}  // namespace

TEST_F(SavedGameTest, SectionsFollowEachOtherWithTheirSizes) {
  Build();
  const std::string bytes = Saved();
  ASSERT_GT(bytes.size(), SAVE_HEAD_SIZE);
  EXPECT_EQ(bytes.substr(0, 8), std::string("Z8SVG\0\0\0", 8));
  EXPECT_EQ(U32(bytes, 8), SAVE_VERSION);
  EXPECT_EQ(bytes.substr(12, 32), std::string(32, '\0'));

  const std::vector<type_save_section> sections = Sections(bytes);
  ASSERT_EQ(Names(sections), kSectionOrder);
  uint64_t at = 0;
  for (const type_save_section& section : sections) {
    EXPECT_EQ(section.offset, at) << section.name;
    at = section.offset + section.length;
  }
  EXPECT_EQ(at, bytes.size()) << "the replay records end the stream";

  struct Size {
    const char* name;
    uint64_t bytes;
  } sizes[] = {
      {"head", 44},
      {"set-up", 436},
      {"campaign flag", 2},
      {"save name", 351},
      {"kept fields", 2 + 1 + 8},
      {"human seats", 32},
      {"current player", 4},
      {"black markets", 1 + 2 * 28},
      {"mines", 1 + 5 * 8},
      {"dwellings", 2 + 5 * 75},
      {"map garrisons", 1 + 3 * (1 + 56 + 3)},
      {"boats", 1 + 6 * 28},
      {"obelisks", 49},
      {"players", 8 * 143},
      {"towns", 1 + 6 * 417},
      {"heroes", 128 * 1065},
      {"fixed fields", 266},
      {"visibility map", 2 * 36 * 36 * 2},
      {"universities", 2 + 3 * 16},
  };
  for (const Size& size : sizes) EXPECT_EQ(Section(sections, size.name).length, size.bytes) << size.name;

  // Values at their places.
  const uint64_t seats = Section(sections, "human seats").offset;
  for (int p = 0; p < 8; ++p) EXPECT_EQ(U32(bytes, seats + 4 * p), p == 0 || p == 2 ? 1u : 0u) << p;
  EXPECT_EQ(U32(bytes, Section(sections, "current player").offset), 1u);
  const uint64_t fixed = Section(sections, "fixed fields").offset;
  EXPECT_EQ(U32(bytes, fixed), 120u);
  EXPECT_EQ(U8(bytes, fixed + 8 + 120), HERO_IN_TAVERN);
  EXPECT_EQ(U8(bytes, fixed + 8 + 122), HERO_IMPRISONED);
  EXPECT_EQ(U8(bytes, fixed + 136), 7) << "kept byte";
  EXPECT_EQ(U16(bytes, fixed + 138), 20) << "grail x";
  EXPECT_EQ(U16(bytes, fixed + 140), 21) << "grail y";
  EXPECT_EQ(U8(bytes, fixed + 142), 1) << "grail level";
  EXPECT_EQ(U8(bytes, fixed + 143), 4) << "grail radius";
  EXPECT_EQ(U16(bytes, fixed + 147), 3) << "day";
  EXPECT_EQ(U16(bytes, fixed + 151), 4) << "month";
  EXPECT_EQ(U32(bytes, fixed + 185), 40u) << "first merchant artifact";
  EXPECT_EQ(U16(bytes, fixed + 253), 0x0100) << "first cartographer mask";
  EXPECT_EQ(U32(bytes, fixed + 262), 0u) << "reserved word";
  const uint64_t obelisks = Section(sections, "obelisks").offset;
  EXPECT_EQ(U8(bytes, obelisks), 5);
  EXPECT_EQ(U8(bytes, obelisks + 1 + 4), 0x10);
  // Player 3: colour, hero count, selected hero, eight heroes, two tavern heroes, kept byte and word,
  // bonus pieces, puzzle centre, countdown, town count and selection, 72 towns, resources, visits, flag.
  const uint64_t player3 = Section(sections, "players").offset + 3 * 143;
  EXPECT_EQ(U8(bytes, player3), 3);
  EXPECT_EQ(U8(bytes, player3 + 1), 8);
  EXPECT_EQ(U8(bytes, player3 + 2), 24);
  EXPECT_EQ(U8(bytes, player3 + 3), 24) << "the first hero";
  EXPECT_EQ(U8(bytes, player3 + 11), 103) << "the first tavern hero";
  EXPECT_EQ(U8(bytes, player3 + 18), 2) << "bonus puzzle pieces";
  EXPECT_EQ(U8(bytes, player3 + 23), 5) << "town-loss countdown";
  EXPECT_EQ(U32(bytes, player3 + 98 + 24), 4000u) << "gold";
  EXPECT_EQ(U8(bytes, player3 + 142), 1) << "flag byte";
  // A boat without a hero writes 0xFFFF for it; the last boat carries hero 71.
  const uint64_t boats = Section(sections, "boats").offset;
  EXPECT_EQ(U8(bytes, boats), 6);
  EXPECT_EQ(U16(bytes, boats + 1 + 5), 0xFFFF);
  EXPECT_EQ(U16(bytes, boats + 1 + 5 * 28 + 5), 71);
  EXPECT_EQ(U8(bytes, boats + 1 + 5 * 28 + 7), 1) << "the hero is aboard";
}

TEST_F(SavedGameTest, ACampaignCarriesItsRecordAfterTheFlag) {
  Build({36, true, true});
  const std::string bytes = Saved();
  EXPECT_EQ(bytes.substr(0, 8), std::string("Z8SVC\0\0\0", 8));
  const std::vector<type_save_section> sections = Sections(bytes);
  std::vector<std::string> names = kSectionOrder;
  names.insert(names.begin() + 4, "campaign record");
  ASSERT_EQ(Names(sections), names);
  const type_save_section flag = Section(sections, "campaign flag");
  EXPECT_EQ(U16(bytes, flag.offset), 1);
  const type_save_section record = Section(sections, "campaign record");
  EXPECT_EQ(record.offset, flag.offset + 2);
  EXPECT_EQ(record.length, CAMPAIGN_SAVED_SIZE);
  EXPECT_EQ(U8(bytes, record.offset + 1), 4) << "the current campaign";
}

TEST_F(SavedGameTest, TheVisibilityMapTakesTwoBytesPerCellAndLevel) {
  Build({72, true});
  const std::vector<type_save_section> sections = Sections(Saved());
  EXPECT_EQ(Section(sections, "visibility map").length, 20736u);
}

// A game with nothing in its lists writes only the counts and reads back empty lists.
TEST_F(SavedGameTest, EmptyListsAreTheirCountsAlone) {
  game->ResetForNewGame();
  game->header.mapSize = 36;
  game->map.Allocate(36, false);
  const std::string bytes = Saved();
  const std::vector<type_save_section> sections = Sections(bytes);
  ASSERT_FALSE(sections.empty());
  struct Size {
    const char* name;
    uint64_t bytes;
  } sizes[] = {{"rumours", 2 + 256 + 4}, {"black markets", 1}, {"signs", 1}, {"mines", 1}, {"dwellings", 2},
               {"map garrisons", 1},     {"boats", 1},          {"towns", 1}, {"teleporters", 9 * 2},
               {"universities", 2},      {"creature-bank sites", 2},        {"replay records", 4}};
  for (const Size& size : sizes) EXPECT_EQ(Section(sections, size.name).length, size.bytes) << size.name;
  game->mines.resize(3);
  game->universities.resize(2);
  std::string error;
  ASSERT_EQ(Load(bytes, &error), 0) << error;
  EXPECT_TRUE(game->mines.empty());
  EXPECT_TRUE(game->universities.empty());
}

// A list longer than the reader takes is not written: the save fails rather than leave a file that
// cannot be loaded. A game of as many towns as a hero's visited set can name reads back.
TEST_F(SavedGameTest, ListsLongerThanTheReaderTakesAreNotWritten) {
  struct Case {
    const char* name;
    std::function<void(type_game&)> grow;
  } cases[] = {
      {"towns", [](type_game& g) { g.towns.resize(SAVE_MAX_TOWNS + 1); }},
      {"boats", [](type_game& g) { g.boats.resize(MAX_BOATS + 1); }},
      {"black markets", [](type_game& g) { g.blackMarkets.resize(128); }},
      {"signs", [](type_game& g) { g.signs.resize(256); }},
      {"mines", [](type_game& g) { g.mines.resize(256); }},
      {"map garrisons", [](type_game& g) { g.garrisons.resize(256); }},
      {"dwellings", [](type_game& g) { g.dwellings.resize(32768); }},
      {"universities", [](type_game& g) { g.universities.resize(32768); }},
      {"sea teleporters", [](type_game& g) { g.seaTeleporters.resize(32768); }},
      {"creature-bank sites", [](type_game& g) { g.bankSites.resize(CREATURE_BANK_MAX_SITES + 1); }},
      {"a bank's artifacts",
       [](type_game& g) {
         g.bankSites.resize(1);
         g.bankSites[0].rewardArtifacts.assign(CREATURE_BANK_MAX_REWARD_ARTIFACTS + 1, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGame();
    Build({36, false});
    c.grow(*game);
    std::string bytes;
    EXPECT_FALSE(SaveGameBytes(*game, bytes));
  }

  FreshGame();
  Build({36, false});
  const type_town model = game->towns[0];
  while (game->towns.size() < static_cast<size_t>(SAVE_MAX_TOWNS)) {
    type_town town = model;
    town.id = static_cast<uint8_t>(game->towns.size());
    town.owner = -1;
    town.garrisonHero = town.visitingHero = -1;
    game->towns.push_back(town);
  }
  const std::string bytes = Saved();
  FreshGame();
  std::string error;
  ASSERT_EQ(Load(bytes, &error), 0) << error;
  EXPECT_EQ(game->towns.size(), static_cast<size_t>(SAVE_MAX_TOWNS));
  EXPECT_EQ(game->towns.back().id, SAVE_MAX_TOWNS - 1);

  // The most artifacts a bank can give, at the last site a map can number.
  FreshGame();
  Build({36, false});
  game->bankSites.resize(CREATURE_BANK_MAX_SITES);
  game->bankSites.back().rewardArtifacts.assign(CREATURE_BANK_MAX_REWARD_ARTIFACTS, 5);
  const std::string banks = Saved();
  FreshGame();
  ASSERT_EQ(Load(banks, &error), 0) << error;
  ASSERT_EQ(game->bankSites.size(), static_cast<size_t>(CREATURE_BANK_MAX_SITES));
  EXPECT_EQ(game->bankSites.back().rewardArtifacts,
            std::vector<int32_t>(CREATURE_BANK_MAX_REWARD_ARTIFACTS, 5));
}

// The current rumour fills its field: the longest one a game can hold reads back whole.
TEST_F(SavedGameTest, TheLongestCurrentRumourIsRead) {
  Build({36, false});
  const std::string longest(SAVE_RUMOUR_LIMIT, 'r');
  strcpy(game->currentRumour, longest.c_str());
  const std::string bytes = Saved();
  FreshGame();
  std::string error;
  ASSERT_EQ(Load(bytes, &error), 0) << error;
  EXPECT_EQ(std::string(game->currentRumour), longest);
}

// A game read back is written again byte for byte, in a single scenario and in a campaign, into a fresh
// game and over the game that wrote it; the load puts every hero and boat back on its cell, rebuilds
// the owned structures and marks the guarded cells.
TEST_F(SavedGameTest, ReadThenWrittenAgainByteForByte) {
  for (bool campaign : {false, true}) {
    SCOPED_TRACE(campaign ? "campaign" : "single scenario");
    FreshGame();
    Build({36, true, campaign});
    const std::string first = Saved();
    const std::vector<uint16_t> visibility = gVisibilityMap;
    std::vector<std::vector<uint32_t>> owned;
    for (const type_player& player : game->players) owned.push_back(player.ownedObjects);

    std::string error;
    ASSERT_EQ(Load(first, &error), 0) << error;
    ExpectSameBytes(Saved(), first, "over the game that wrote it");

    FreshGame();
    ASSERT_EQ(Load(first, &error), 0) << error;
    // The seats are the session's: the saved ones are only shown until it sets them.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->players[p].humanSeat = gSavedHumanSeats[p] ? 1 : 0;
    ExpectSameBytes(Saved(), first, "into a fresh game");
    EXPECT_EQ(gCurrentPlayerIndex, 1);
    EXPECT_EQ(gpCurrentPlayer, &game->players[1]);
    EXPECT_EQ(gCurrentPlayerBit, 2u);
    EXPECT_EQ(gViewingPlayerIndex, 1);
    EXPECT_EQ(gInCampaign, campaign ? 1 : 0);
    EXPECT_EQ(gSaveHeader.version, SAVE_VERSION);
    EXPECT_EQ(gSavedHumanSeats[2], 1u);
    EXPECT_EQ(gMapWidth, 36);
    EXPECT_EQ(gVisibilityMap, visibility);
    for (int p = 0; p < MAX_PLAYERS; ++p) EXPECT_EQ(game->players[p].ownedObjects, owned[p]) << p;
    EXPECT_FALSE(owned[1].empty()) << "the shipyard under hero 9 is its owner's";
    const type_hero& sailor = game->heroes[71];
    const type_map_cell* cell = game->map.GetCell(sailor.x, sailor.y, sailor.level);
    EXPECT_EQ(cell->objectKind, OBJECT_KIND_HERO);
    EXPECT_EQ(cell->objectData, 71);
    EXPECT_EQ(game->towns[2].visitingHero, 16) << "player 2's first hero stands on its town";
    EXPECT_EQ(game->replayRecords.size(), static_cast<size_t>(REPLAY_LAST_TYPE));
  }
}

// Versions 16 and 17 are read; any other fails right after the version, before the scenario header.
TEST_F(SavedGameTest, VersionsSixteenToEighteenAreRead) {
  Build({36, false});  // no replay records: their form depends on the version
  const std::string saved = Saved();
  for (uint32_t version : {15u, 16u, 17u, 18u, 19u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(version);
    std::string bytes = saved;
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(version >> (8 * i));
    std::string error;
    bool accepted = version >= 16 && version <= 18;
    EXPECT_EQ(Load(bytes, &error), accepted ? 0 : -1) << error;
    if (!accepted) {
      EXPECT_NE(error.find("saved-game version"), std::string::npos) << error;
      EXPECT_NE(error.find("(offset 12)"), std::string::npos) << "fails at the version: " << error;
    } else {
      EXPECT_EQ(gSaveHeader.version, version);
    }
  }
}

namespace {

// Where cell i of the map section starts: each cell is a 22-byte head and 4 bytes per covering object.
size_t CellAt(const std::string& bytes, size_t map, size_t cell) {
  size_t at = map;
  for (size_t i = 0; i < cell; ++i) at += 22 + 4 * U32(bytes, at + 18);
  return at;
}

}  // namespace

// Every field of the fixed blocks sits at its own offset: a table pins each to its place in the stream the
// writer makes, with a value unlike its neighbours', and the same value comes back from the reader. Two
// fields swapped in writer and reader together would still read back, but not from their places.
TEST_F(SavedGameTest, TheFixedBlocksKeepEveryFieldAtItsOffset) {
  Build();
  type_game& g = *game;
  g.setup.humanSeat[0] = 3;
  g.setup.furtherBytes[0] = 0x77;
  g.setup.difficulty = 4;
  g.setup.turnDuration = 9;
  g.setup.startingBonus[0] = 2;
  g.setup.startingHero[0] = 17;
  g.grailRefusalShown = 0x5A;
  g.cheatUsed = 1;
  g.grailRadius = 6;
  type_player& player = g.players[1];
  ASSERT_GT(player.townCount, 0);
  player.selectedTown = -1;
  player.townLossCountdown = 5;
  const auto mine = std::find_if(g.mines.begin(), g.mines.end(), [](const type_mine& m) { return m.x != m.y; });
  ASSERT_NE(mine, g.mines.end()) << "the full game has a mine off the diagonal";
  const size_t mineIndex = static_cast<size_t>(mine - g.mines.begin());
  const auto cell = std::find_if(g.map.cells.begin(), g.map.cells.end(), [](const type_map_cell& c) {
    return c.objectIndex >= 0 && (c.subtype & 0xFF) != (c.objectIndex & 0xFF);
  });
  ASSERT_NE(cell, g.map.cells.end());
  const size_t cellIndex = static_cast<size_t>(cell - g.map.cells.begin());

  const std::string bytes = Saved();
  const std::vector<type_save_section> sections = Sections(bytes);
  const size_t setup = Section(sections, "set-up").offset;
  const size_t players = Section(sections, "players").offset + SAVE_PLAYER_SIZE;
  const size_t fixed = Section(sections, "fixed fields").offset;
  const size_t mines = Section(sections, "mines").offset + 1 + SAVE_MINE_SIZE * mineIndex;
  const size_t cellAt = CellAt(bytes, Section(sections, "map").offset, cellIndex);
  struct Pin {
    const char* field;
    size_t at;
    uint8_t value;
  } pins[] = {
      {"set-up human seat 0", setup + 48, 3},
      {"set-up difficulty", setup + 56, 4},
      {"set-up further byte 0", setup + 408, 0x77},
      {"set-up turn duration", setup + 419, 9},
      {"set-up starting hero 0", setup + 420, 17},
      {"set-up starting bonus 0", setup + 428, 2},
      {"player 1 town-loss countdown", players + 23, 5},
      {"player 1 town count", players + 24, static_cast<uint8_t>(player.townCount)},
      {"player 1 selected town", players + 25, 0xFF},
      {"grail radius", fixed + 143, 6},
      {"kept byte 20", fixed + 145, 0x5A},
      {"cheat flag", fixed + 146, 1},
      {"mine x", mines + 5, mine->x},
      {"mine y", mines + 6, mine->y},
      {"mine level", mines + 7, mine->level},
      {"cell subtype", cellAt + 10, static_cast<uint8_t>(cell->subtype)},
      {"cell object index", cellAt + 12, static_cast<uint8_t>(cell->objectIndex)},
  };
  for (const Pin& pin : pins) EXPECT_EQ(U8(bytes, pin.at), pin.value) << pin.field;

  const type_mine savedMine = *mine;
  const int16_t subtype = cell->subtype;
  const int16_t objectIndex = cell->objectIndex;
  const int8_t townCount = player.townCount;
  FreshGame();
  std::string error;
  ASSERT_EQ(Load(bytes, &error), 0) << error;
  EXPECT_EQ(game->setup.humanSeat[0], 3);
  EXPECT_EQ(game->setup.furtherBytes[0], 0x77);
  EXPECT_EQ(game->setup.turnDuration, 9);
  EXPECT_EQ(game->setup.startingBonus[0], 2);
  EXPECT_EQ(game->players[1].townCount, townCount);
  EXPECT_EQ(game->players[1].selectedTown, -1);
  EXPECT_EQ(game->players[1].townLossCountdown, 5);
  EXPECT_EQ(game->grailRefusalShown, 0x5A);
  EXPECT_EQ(game->cheatUsed, 1);
  EXPECT_EQ(game->mines[mineIndex].x, savedMine.x);
  EXPECT_EQ(game->mines[mineIndex].y, savedMine.y);
  EXPECT_EQ(game->map.cells[cellIndex].subtype, subtype);
  EXPECT_EQ(game->map.cells[cellIndex].objectIndex, objectIndex);
}

// The bytes a known game saves as are fixed: how the running game keeps its state (the map's cells and
// the objects covering them) may change, a saved file may not. Loaded and saved again, the same bytes.
TEST_F(SavedGameTest, AKnownGameSavesAsTheSameBytesBeforeAndAfterALoad) {
  struct Case {
    bool campaign;
    size_t size;
    uint32_t crc;
  };
  for (const Case& c : {Case{false, 206728, 0xf5acf85bu}, Case{true, 233009, 0x7603c09eu}}) {
    SCOPED_TRACE(c.campaign ? "campaign" : "single scenario");
    FreshGame();
    Build({36, true, c.campaign});
    const std::string first = Saved();
    EXPECT_EQ(first.size(), c.size);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(first.data()), static_cast<uInt>(first.size())), c.crc);
    FreshGame();
    std::string error;
    ASSERT_EQ(Load(first, &error), 0) << error;
    for (int p = 0; p < MAX_PLAYERS; ++p) game->players[p].humanSeat = gSavedHumanSeats[p] ? 1 : 0;
    ExpectSameBytes(Saved(), first, "loaded into a fresh game and saved again");
  }
}
