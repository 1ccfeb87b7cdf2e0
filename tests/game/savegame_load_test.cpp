// Loading refuses what a saved game must not hold, and streams cut short, with the reason; a refused
// load leaves the running game and its globals as they were. Also the repairs after a load: the owned
// structures, the cells under heroes and boats, the cells guarded by monsters, the computer player's map
// statistics, and the head read for the load dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "ai/aimapstats.h"
#include "base/files.h"
#include "base/gz_stream.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/savegame.h"
#include "game/turn.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/saved_game_test.h"
#include "support/temp_home.h"

namespace {

void Put16(std::string& bytes, size_t at, uint32_t v) {
  bytes[at] = static_cast<char>(v);
  bytes[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// Where cell i of the map section starts: each cell is a 22-byte head and 4 bytes per covering object.
size_t CellOffset(const std::string& bytes, size_t map, size_t cell) {
  size_t at = map;
  for (size_t i = 0; i < cell; ++i) {
    uint32_t covering = static_cast<uint8_t>(bytes[at + 18]) | static_cast<uint8_t>(bytes[at + 19]) << 8;
    at += 22 + 4 * covering;
  }
  return at;
}

// What a refused load must leave alone.
struct RunningState {
  std::string saved;
  int32_t currentPlayer;
  type_player* currentRecord;
  int32_t viewingPlayer;
  int32_t inCampaign;
  int32_t mapWidth;
  std::vector<uint16_t> visibility;
  uint32_t version;
  std::vector<std::vector<uint32_t>> owned;
  bool operator==(const RunningState&) const = default;
};

}  // namespace

class SavedGameLoadTest : public SavedGameTest {
 protected:
  RunningState State() {
    RunningState state;
    state.currentPlayer = gCurrentPlayerIndex;
    state.currentRecord = gpCurrentPlayer;
    state.viewingPlayer = gViewingPlayerIndex;
    state.inCampaign = gInCampaign;
    state.mapWidth = gMapWidth;
    state.visibility = gVisibilityMap;
    state.version = gSaveHeader.version;
    for (const type_player& player : game->players) state.owned.push_back(player.ownedObjects);
    state.saved = Saved();
    return state;
  }
};

// Every value that names a record, indexes a table or places something on the map is checked; the
// reason names it, and the game is as it was.
TEST_F(SavedGameLoadTest, ARefusedValueLeavesTheGameAsItWas) {
  Build();
  const std::string good = Saved();
  const std::vector<type_save_section> sections = Sections(good);
  ASSERT_FALSE(sections.empty());
  auto at = [&](const char* name) { return static_cast<size_t>(Section(sections, name).offset); };
  const size_t map = at("map");
  // The cells under hero 71 (in its boat), under hero 9 (on a shipyard) and under the first boat.
  const type_hero& sailor = game->heroes[71];
  const size_t sailorCell = CellOffset(good, map, (sailor.level * 36u + sailor.y) * 36u + sailor.x);
  size_t shipyardIndex = 0;
  while (game->map.cells[shipyardIndex].objectKind != OBJECT_KIND_SHIPYARD) ++shipyardIndex;
  const size_t shipyardCell = CellOffset(good, map, shipyardIndex);
  const type_boat& boat = game->boats[0];
  const size_t boatCell = CellOffset(good, map, (boat.level * 36u + boat.y) * 36u + boat.x);
  const size_t rumourCount = at("rumours") + 2 + strlen(game->currentRumour) + 256;

  const std::string garrisonArmy = "garrison army 0 at offset " + std::to_string(at("map garrisons") + 2) + ", its byte 56: ";
  // A hero's army follows its placement, 19 single bytes, 6 words, 5 half-words, its visited sets and flags.
  const size_t heroArmy = PLACEMENT_SAVED_SIZE + 19 + 4 * 6 + 2 * 5 + 4 * HERO_VISITED_SETS + 4;
  const std::string heroRecord = "hero 3 at offset " + std::to_string(at("heroes") + 3 * 1065) + ", its byte " +
                                 std::to_string(heroArmy + ARMY_SAVED_SIZE) + ": army slot 2 holds creature kind 250";
  const std::string mapFile = BuildMapFile(MapFileSpec{});
  struct Case {
    const char* name;
    std::function<void(std::string&)> corrupt;
    std::string reason;
  } cases[] = {
      {"signature", [&](std::string& b) { b[4] = 'X'; }, "not a saved game"},
      {"a campaign's signature with bytes after it", [&](std::string& b) { b[4] = 'C', b[6] = 1; }, "not a saved game"},
      {"a map", [&](std::string& b) { b = mapFile; }, "not a saved game"},
      {"map size", [&](std::string& b) { Put32(b, at("scenario header") + 5, 256); }, "map size 256"},
      {"town choice", [&](std::string& b) { Put32(b, at("set-up") + 16, 9); }, "town choice 9"},
      {"handicap", [&](std::string& b) { b[at("set-up") + 8] = 3; }, "handicap 3"},
      {"starting hero", [&](std::string& b) { b[at("set-up") + 420] = static_cast<char>(200); }, "starting hero 200"},
      {"map file name", [&](std::string& b) { b.replace(at("set-up") + 57, 351, 351, 'm'); },
       "map file name has no terminator"},
      {"save name", [&](std::string& b) { b.replace(at("save name"), 351, 351, 's'); }, "save name has no terminator"},
      {"current player", [&](std::string& b) { Put32(b, at("current player"), 8); }, "current player 8"},
      {"current rumour", [&](std::string& b) { Put16(b, at("rumours"), 301); }, "current rumour of 301 characters"},
      {"rumour count", [&](std::string& b) { Put32(b, rumourCount, 70000); }, "rumour count 70000"},
      {"black markets", [&](std::string& b) { b[at("black markets")] = static_cast<char>(200); }, "black market count 200"},
      {"black market artifact", [&](std::string& b) { Put32(b, at("black markets") + 1, 127); },
       "black market artifact 127"},
      {"cell object kind", [&](std::string& b) { Put16(b, map + 8, 200); }, "cell object kind 200"},
      {"a hero's cell", [&](std::string& b) { Put32(b, sailorCell + 14, 72); }, "does not stand there"},
      {"a boat's cell", [&](std::string& b) { Put32(b, boatCell + 14, 6); }, "the boat of a cell 6"},
      {"a shipyard's owner", [&](std::string& b) { Put32(b, shipyardCell + 14, 9); },
       "the owner of a flagged structure 9"},
      {"mine owner", [&](std::string& b) { b[at("mines") + 1] = 8; }, "mine owner 8"},
      {"mine kind", [&](std::string& b) { b[at("mines") + 2] = 7; }, "mine kind 7"},
      {"mine position", [&](std::string& b) { b[at("mines") + 6] = 40; }, "a mine lies outside the map"},
      {"dwelling count", [&](std::string& b) { Put16(b, at("dwellings"), 0xFFFF); }, "dwelling count -1"},
      {"garrison army", [&](std::string& b) { Put32(b, at("map garrisons") + 2, 500); },
       garrisonArmy + "army slot 0 holds creature kind 500"},
      {"a hero's army", [&](std::string& b) { Put32(b, at("heroes") + 3 * 1065 + heroArmy + 8, 250); }, heroRecord},
      {"boat count", [&](std::string& b) { b[at("boats")] = 65; }, "boat count 65"},
      {"boat slot", [&](std::string& b) { b[at("boats") + 2] = 6; }, "boat slot 6"},
      {"boat facing", [&](std::string& b) { b[at("boats") + 4] = 8; }, "boat facing 8"},
      {"boat hero", [&](std::string& b) { Put16(b, at("boats") + 6, 128); }, "boat hero 128"},
      {"obelisks", [&](std::string& b) { b[at("obelisks")] = 49; }, "obelisk count 49"},
      {"hero count", [&](std::string& b) { b[at("players") + 1] = 9; }, "hero count 9"},
      {"a listed hero", [&](std::string& b) { b[at("players") + 3] = static_cast<char>(200); }, "player: hero -56"},
      {"a listed town", [&](std::string& b) { b[at("players") + 26] = 100; }, "a player's town 100"},
      {"town count", [&](std::string& b) { b[at("towns")] = SAVE_MAX_TOWNS + 1; }, "town count 49"},
      {"town id", [&](std::string& b) { b[at("towns") + 1 + 417] = 5; }, "town id 5"},
      {"hero id", [&](std::string& b) { b[at("heroes") + 3 * 1065 + 30] = 9; }, "hero id 9"},
      {"hero owner", [&](std::string& b) { b[at("fixed fields") + 8 + 5] = 9; }, "hero owner 9"},
      {"extra tavern hero", [&](std::string& b) { Put32(b, at("fixed fields"), 200); }, "extra tavern hero 200"},
      {"grail", [&](std::string& b) { Put16(b, at("fixed fields") + 138, 300); }, "the grail lies outside the map"},
      {"teleporter", [&](std::string& b) { Put32(b, at("teleporters") + 2, PackPosition(40, 2, 0)); },
       "two-way teleporter lies outside the map"},
      {"university skill", [&](std::string& b) { Put32(b, at("universities") + 2, 28); }, "university skill 28"},
      {"bank creature", [&](std::string& b) { Put32(b, at("creature-bank sites") + 2 + 56 + 28, 122); },
       "bank reward creature 122"},
      {"bank count", [&](std::string& b) { Put16(b, at("creature-bank sites"), 4097); }, "creature-bank count 4097"},
      {"bank artifact count", [&](std::string& b) { Put16(b, at("creature-bank sites") + 2 + 56 + 28 + 5, 1021); },
       "bank artifact count 1021"},
      {"replay count", [&](std::string& b) { Put32(b, at("replay records"), 1u << 19); },
       "more than the list can hold"},
      {"replay type", [&](std::string& b) { b[at("replay records") + 4] = 12; }, "unknown type 12"},
      {"a byte after the end", [&](std::string& b) { b += 'x'; }, "goes on after its last record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.corrupt(bytes);
    const RunningState before = State();
    std::string error;
    EXPECT_EQ(Load(bytes, &error), -1);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(State() == before) << "the running game changed";
  }
  std::string error;
  EXPECT_EQ(Load(good, &error), 0) << error;
}

// A stream cut anywhere fails, whether the gzip file or what it holds is cut; the game stays as it was.
// Every mine kind the map reader and the rules make is saved and loads; any other kind is not written, so
// a save that reports success always loads.
TEST_F(SavedGameLoadTest, EveryMineKindThatSavesLoads) {
  Build();
  ASSERT_FALSE(game->mines.empty());
  for (int kind = -1; kind <= 127; ++kind) {
    SCOPED_TRACE(kind);
    game->mines[0].kind = static_cast<int8_t>(kind);
    std::string bytes;
    const bool saved = SaveGameBytes(*game, bytes);
    EXPECT_EQ(saved, ValidMineKind(kind));
    if (!saved) continue;
    std::string error;
    EXPECT_FALSE(Sections(bytes, &error).empty()) << error;
  }
}

TEST_F(SavedGameLoadTest, EveryTruncationFailsCleanly) {
  Build();
  const std::string whole = Saved();
  const std::string gz = GzipBytes(whole, 9);
  ASSERT_FALSE(gz.empty());
  const std::vector<type_save_section> sections = Sections(whole);
  // Every cut of the fields before the map, every section's edges, and cuts all through the rest.
  const size_t map = static_cast<size_t>(Section(sections, "map").offset);
  std::vector<size_t> cuts;
  for (size_t n = 0; n < map; ++n) cuts.push_back(n);
  for (const type_save_section& section : sections) {
    for (size_t edge : {section.offset, section.offset + section.length}) {
      for (size_t n = edge > 0 ? edge - 1 : 0; n <= edge + 1; ++n) {
        if (n < whole.size()) cuts.push_back(n);
      }
    }
  }
  for (size_t n = map; n < whole.size(); n += 251) cuts.push_back(n);
  const RunningState before = State();
  for (size_t n : cuts) {
    std::string error;
    ASSERT_EQ(Load(whole.substr(0, n), &error), -1) << "cut at " << n;
    ASSERT_FALSE(error.empty()) << "cut at " << n;
  }
  std::vector<size_t> gzCuts;
  for (size_t n = 0; n < gz.size(); n += n < 512 ? 1 : 37) gzCuts.push_back(n);
  // Cut inside the trailer, or just before it: every record may have come in whole.
  for (size_t n = gz.size() - 16; n < gz.size(); ++n) gzCuts.push_back(n);
  for (size_t n : gzCuts) {
    std::string error;
    ASSERT_EQ(Load(gz.substr(0, n), &error), -1) << "gzip cut at " << n;
  }
  std::string damaged = gz;
  damaged[gz.size() - 8] = static_cast<char>(damaged[gz.size() - 8] ^ 1);
  std::string why;
  EXPECT_EQ(Load(damaged, &why), -1) << "a wrong check sum";
  EXPECT_NE(why.find("the gzip CRC-32 check failed (incorrect data check)"), std::string::npos) << why;
  EXPECT_EQ(why.find("signature"), std::string::npos) << "the check, not the field being read: " << why;
  EXPECT_TRUE(State() == before);
  std::string error;
  EXPECT_EQ(Load(gz, &error), 0) << error;
}

// After a load the owned structures come from the map (the lists are not saved): a shipyard under a
// hero is still its owner's; heroes and boats stand on their cells again.
TEST_F(SavedGameLoadTest, TheLoadRebuildsTheOwnedStructuresFromTheMap) {
  Build();
  const type_hero& shipwright = game->heroes[9];
  const uint32_t shipyard = shipwright.Position();
  ASSERT_EQ(shipwright.coveredKind, OBJECT_KIND_SHIPYARD);
  const int owner = shipwright.coveredData & 0xFF;
  ASSERT_EQ(owner, 0);
  for (type_player& player : game->players) player.ownedObjects = {PackPosition(1, 1, 0)};
  const std::string saved = Saved();
  std::string error;
  ASSERT_EQ(Load(saved, &error), 0) << error;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const std::vector<uint32_t>& owned = game->players[p].ownedObjects;
    EXPECT_EQ(std::count(owned.begin(), owned.end(), PackPosition(1, 1, 0)), 0) << p;
    EXPECT_EQ(std::count(owned.begin(), owned.end(), shipyard), p == owner ? 1 : 0) << p;
  }
  const type_map_cell* cell = game->GetMapCell(shipyard);
  EXPECT_EQ(cell->objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(cell->objectData, 9);
  EXPECT_EQ(game->heroes[9].coveredKind, OBJECT_KIND_SHIPYARD);
  const type_boat& boat = game->boats[0];
  EXPECT_EQ(game->map.GetCell(boat.x, boat.y, boat.level)->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(game->map.GetCell(boat.x, boat.y, boat.level)->objectData, 0);
}

// The seats come with the session, not the file: after a load the turn is a human's when a person here
// plays the current player.
TEST_F(SavedGameLoadTest, TheTurnIsAHumansWhenAPersonHerePlaysTheCurrentPlayer) {
  Build();
  const std::string saved = Saved();
  for (uint8_t human : {1, 0}) {
    game->players[1].humanSeat = game->players[1].humanControlled = human;
    gCurrentTurnIsHuman = !human;
    std::string error;
    ASSERT_EQ(Load(saved, &error), 0) << error;
    ASSERT_EQ(gCurrentPlayerIndex, 1);
    EXPECT_EQ(gCurrentTurnIsHuman, human);
  }
}

// Bit 8 of a cell's visibility word says a wandering monster's entry cell lies in the 3 x 3 square
// around it, on its level; the other bits are kept.
TEST_F(SavedGameLoadTest, MonstersGuardTheCellsAroundTheirEntry) {
  game->map.Allocate(8, true);
  auto monster = [&](int x, int y, int level, bool entry) {
    type_map_cell* cell = game->map.GetCell(x, y, level);
    cell->objectKind = OBJECT_KIND_MONSTER;
    if (entry) cell->flags |= CELL_ENTRY;
  };
  monster(0, 0, 0, true);
  monster(5, 4, 1, true);
  monster(6, 6, 0, false);  // not an entry cell: guards nothing
  for (uint16_t& word : gVisibilityMap) word = 0x1A5;  // bit 8 set everywhere, explored by some
  game->MarkMonsterGuardedCells();
  auto guarded = [&](int x, int y, int level) {
    return (gVisibilityMap[(static_cast<size_t>(level) * 8 + y) * 8 + x] & 0x100) != 0;
  };
  struct Case {
    int x, y, level;
    bool guarded;
  } cases[] = {{0, 0, 0, true},  {1, 1, 0, true},  {2, 1, 0, false}, {1, 2, 0, false}, {0, 0, 1, false},
               {4, 3, 1, true},  {6, 5, 1, true},  {7, 4, 1, false}, {5, 4, 0, false}, {6, 6, 0, false},
               {5, 5, 0, false}, {7, 7, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(guarded(c.x, c.y, c.level), c.guarded) << c.x << "," << c.y << "," << c.level;
  // Every cell as the adventure map's search for a monster next to it finds.
  for (int level = 0; level < 2; ++level) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        uint32_t monster;
        EXPECT_EQ(guarded(x, y, level),
                  advManager::FindAdjacentMonster(game->map, PackPosition(x, y, level), monster, NO_POSITION))
            << x << "," << y << "," << level;
      }
    }
  }
  for (uint16_t word : gVisibilityMap) EXPECT_EQ(word & 0xFF, 0xA5);

  uint32_t found = 0;
  EXPECT_TRUE(advManager::FindAdjacentMonster(game->map, PackPosition(1, 0, 0), found, NO_POSITION));
  EXPECT_EQ(found, PackPosition(0, 0, 0));
  EXPECT_FALSE(advManager::FindAdjacentMonster(game->map, PackPosition(1, 0, 0), found, PackPosition(0, 0, 0)))
      << "the excluded monster";

  // The repairs after a load mark the same cells in their own walk over the map.
  const std::vector<uint16_t> marked = gVisibilityMap;
  for (uint16_t& word : gVisibilityMap) word = 0x1A5;
  game->RebuildAfterLoad();
  EXPECT_EQ(gVisibilityMap, marked);
}

// Water over the walkable cells, and land slow for each pathfinding level: a swamp (175, 150, 125) is
// slow for all three, rough ground (150, 125, 100) for two.
TEST_F(SavedGameLoadTest, TheComputerPlayersMapStatistics) {
  game->map.Allocate(2, true);
  const int32_t terrains[8] = {TERRAIN_WATER, 4, 1, 2, TERRAIN_ROCK, 4, 0, 2};
  for (int i = 0; i < 8; ++i) {
    game->map.cells[static_cast<size_t>(i)].terrainType = terrains[i];
    game->map.cells[static_cast<size_t>(i)].flags = i == 7 ? 0 : CELL_PASSABLE;
  }
  AIComputeMapStatistics();
  // Walkable and not rock: cells 0, 1, 2, 3, 5, 6.
  EXPECT_DOUBLE_EQ(gAIMapStatistics.water, 1.0 / 6);
  EXPECT_DOUBLE_EQ(gAIMapStatistics.slow[0], 3.0 / 6);
  EXPECT_DOUBLE_EQ(gAIMapStatistics.slow[1], 3.0 / 6);
  EXPECT_DOUBLE_EQ(gAIMapStatistics.slow[2], 2.0 / 6);
  for (type_map_cell& cell : game->map.cells) cell.flags = 0;
  AIComputeMapStatistics();
  EXPECT_EQ(gAIMapStatistics.water, 0.0) << "no walkable cell";
}

// The head alone for the load dialog: the scenario, save name, seats and current player come in; the
// set-up keeps the name of the file that was opened; a file that does not read changes nothing.
TEST_F(SavedGameLoadTest, TheHeadAloneForTheLoadDialog) {
  TempHome home;
  ASSERT_TRUE(MakeDirectories(PrefFilePath("games")));
  Build({36, true, true});
  ASSERT_TRUE(game->SaveGame("Head", true, true, true, false));
  FreshGame();
  strcpy(game->setup.mapFileName, "Head.cgm");
  ASSERT_EQ(game->ReadSaveHeader(nullptr), 0);
  EXPECT_EQ(game->header.name, "Every list");
  EXPECT_STREQ(game->saveName, "Head");
  EXPECT_STREQ(game->setup.mapFileName, "Head.cgm");
  EXPECT_EQ(game->setup.difficulty, 3);
  EXPECT_EQ(gInCampaign, 1);
  EXPECT_EQ(game->campaign.currentCampaign, 4);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
  EXPECT_EQ(gpCurrentPlayer, &game->players[1]);
  EXPECT_EQ(gSavedHumanSeats[0], 1u);
  EXPECT_EQ(gSavedHumanSeats[1], 0u);
  EXPECT_TRUE(game->map.cells.empty()) << "the map is not read";

  for (const char* name : {"Missing.gm1", "../Head.cgm", ""}) {
    SCOPED_TRACE(name);
    FreshGame();
    strcpy(game->setup.mapFileName, name);
    std::string error;
    EXPECT_EQ(game->ReadSaveHeader(nullptr, &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(game->header.name, "");
    EXPECT_EQ(gCurrentPlayerIndex, 0);
  }
}
