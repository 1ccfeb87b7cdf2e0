/*
 * Checks the game object's start values, resets and queries, the rules computed from it, and the
 * global variables beside it. Tests act on the fixture's game: they write fields directly, or
 * build a small map with MakeMap before PlaceHero and AddTown put pieces on it, then compare
 * answers with numbers worked out by hand. Calls that leave the game logic land in gRecorder and
 * are read back by name. Current player, game type, language and random generator are globals, so
 * a test sets them before the call that reads them, and random results are checked by repeating
 * the same seed and draws.
 */
#include "game/game.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "game/buildings.h"
#include "game/texttables.h"
#include "net/netmsg.h"
#include "net/turntimer.h"
#include "shell/vorlix.h"
#include "support/game_fixture.h"

namespace {

uint64_t Bits(std::initializer_list<int> buildings) {
  uint64_t mask = 0;
  for (int b : buildings) mask |= BuildingBit(b);
  return mask;
}

}  // namespace

TEST_F(GameTest, ConstructionSetsEveryDocumentedStartValue) {
  for (int i = 0; i < MAX_PLAYERS; ++i) EXPECT_EQ(game->players[i].number, i);
  for (int8_t owner : game->heroOwners) EXPECT_EQ(owner, -1);
  EXPECT_EQ(game->grailX, -1);
  EXPECT_EQ(game->grailY, -1);
  // The level is signed and holds -1, as the reset test below reads it; the cast to uint8_t turns
  // that -1 into 255.
  EXPECT_EQ(static_cast<uint8_t>(game->grailLevel), 255);
  EXPECT_EQ(game->grailRadius, 127);
  EXPECT_EQ(game->victory.kind, 255);
  EXPECT_EQ(game->victory.winner, 255);
  EXPECT_EQ(game->loss.kind, 255);
  EXPECT_EQ(game->loss.loser, 255);
  EXPECT_EQ(game->cartographerMasks[0], 0x0100);
  EXPECT_EQ(game->cartographerMasks[1], 0x00BF);
  EXPECT_EQ(game->cartographerMasks[2], 0x0040);
  EXPECT_EQ(game->day + game->week + game->month, 0);
  EXPECT_EQ(game->setup.townChoice[3], 0) << "the set-up block is zeroed";
  EXPECT_TRUE(game->towns.empty());
  EXPECT_EQ(game->heroes[5].id, -1) << "heroes are default-constructed until a new game";
  EXPECT_EQ(game->heroes[5].level, -1);
}

// The include and prerequisite masks come out transitive, and each faction's building set is the list of
// its prerequisite table.
TEST_F(GameTest, ConstructionBuildsTheBuildingMasks) {
  // Each mask holds the whole chain below a building but not the building itself: in faction 0,
  // building 4 gives 0 to 3. Building 26 of faction 5 implies nothing, so its mask is 0.
  struct Case {
    int faction;
    int building;
    uint64_t implied;
  } cases[] = {
      {0, 4, Bits({0, 1, 2, 3})},  {0, 19, Bits({18, 39, 32})},
      {1, 25, Bits({41, 24, 34})}, {1, 21, Bits({17})},
      {3, 19, Bits({18, 37, 30})}, {7, 43, Bits({36})},
      {2, 13, Bits({10, 11, 12})}, {5, 26, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "faction " << c.faction << " building " << c.building);
    EXPECT_EQ(gBuildingImplied[c.faction][c.building], c.implied);
  }
  // Faction 0: 13 needs 12 and 9, 12 needs 11, 16, 0 and 14, 11 needs 5, 9 needs 8 needs 7.
  EXPECT_EQ(gBuildingRequirements[0][13], Bits({12, 9, 11, 16, 0, 14, 5, 8, 7}));
  // Implied and required buildings are separate tables: 18 is in the implied mask of building 19
  // above, yet it is absent from the requirements here.
  EXPECT_EQ(gBuildingRequirements[0][19], Bits({39, 32, 33, 30, 16, 7}));
  EXPECT_EQ(gBuildingRequirements[7][41], Bits({34, 15, 32, 31, 30, 7, 14}));
  EXPECT_EQ(gBuildingRequirements[4][0], 0u);
  // Faction 6 has no guild levels 4 and 5, no shipyard, no 24 or 25; faction 0 has 6 but no 4.
  EXPECT_EQ(gFactionBuildings[6] & Bits({3, 4, 6, 24, 25}), 0u);
  EXPECT_EQ(gFactionBuildings[0] & Bits({4, 6}), Bits({6}));
  for (int f = 0; f < TOWN_FACTIONS; ++f) {
    EXPECT_TRUE(gFactionBuildings[f] & BuildingBit(26)) << f;
    EXPECT_FALSE(gFactionBuildings[f] & BuildingBit(10)) << "the village hall is in no list, faction " << f;
  }
}

// Weeks have 7 days and months 4 weeks, and all three parts count from 1, so the count is day + 7
// x (week - 1) + 28 x (month - 1). Day 3 of week 2 in month 5 gives 3 + 7 + 112 = 122.
TEST_F(GameTest, DayCountIsOneOnTheFirstDay) {
  struct Case {
    uint16_t day, week, month;
    int32_t count;
  } cases[] = {{1, 1, 1, 1}, {7, 1, 1, 7}, {1, 2, 1, 8}, {7, 4, 1, 28}, {1, 1, 2, 29}, {3, 2, 5, 122}};
  for (const Case& c : cases) {
    game->day = c.day;
    game->week = c.week;
    game->month = c.month;
    EXPECT_EQ(game->GetDayCount(), c.count) << c.day << "/" << c.week << "/" << c.month;
  }
}

TEST_F(GameTest, ResetForNewGameSetsUpEveryHeroFromItsTraits) {
  vorlix_config.language = 0;
  // Every field set from here on gets a value that differs from its new-game value, so the checks
  // below can tell a cleared field from one left alone. The low byte of this word, 0x78, comes
  // first in little-endian memory; clearing it alone leaves 0x12345600.
  game->perPlayerWords[2] = 0x12345678;
  game->heroOwners[9] = 3;
  game->obeliskVisits[4] = 0xFF;
  game->mapHeroes[17].experience = 500;
  game->eliminated[5] = 1;
  game->grailX = 4;
  game->grailY = 5;
  game->grailLevel = 1;
  game->grailRadius = 9;
  game->grailPlaced = 1;
  SRand(99);
  game->ResetForNewGame();
  EXPECT_EQ(game->eliminated[5], 0) << "nobody is out of a new game";
  EXPECT_EQ(game->grailX, -1);
  EXPECT_EQ(game->grailY, -1);
  EXPECT_EQ(game->grailLevel, -1);
  EXPECT_EQ(game->grailRadius, 127);
  EXPECT_EQ(game->grailPlaced, 0);
  EXPECT_STREQ(game->saveName, "<12>");
  EXPECT_EQ(game->keptValue, 1);
  EXPECT_EQ(game->GetDayCount(), 1);
  EXPECT_EQ(game->perPlayerWords[2], 0x12345600u) << "only the first byte is cleared";
  EXPECT_EQ(game->heroOwners[9], -1);
  EXPECT_EQ(game->obeliskVisits[4], 0);
  EXPECT_EQ(game->mapHeroes[17].experience, 0);
  for (int h = 0; h < HERO_COUNT; ++h) {
    EXPECT_EQ(game->heroes[h].id, h);
    // Integer division puts eight heroes with neighbouring ids in each class: heroes 0 to 7 are
    // class 0, and hero 100 is class 12.
    EXPECT_EQ(game->heroes[h].heroClass, h / 8);
  }
  EXPECT_STREQ(game->heroes[100].name, "Hero100");
  // Two draws per hero, in hero order.
  RandomSource expected(99);
  // The second generator starts from the same seed, 99, and is advanced by the expected number of
  // draws. Equal states then show that the reset took exactly two per hero; one draw more or less
  // would shift every random result that follows.
  for (int i = 0; i < 2 * HERO_COUNT; ++i) expected.Next();
  EXPECT_EQ(gRandom.State(), expected.State());

  // The save name depends on the language: 0 gave "<12>" above, 6 gives a fixed English name. The
  // language is a global, so it goes back to 0 at the end for the tests that run later.
  vorlix_config.language = 6;
  game->ResetForNewGame();
  EXPECT_STREQ(game->saveName, "NEW GAME");
  vorlix_config.language = 0;
}

TEST_F(GameTest, ResetGameStateResetsPlayersAndAsksForTheScenarioSetup) {
  game->players[3].heroCount = 2;
  game->players[3].humanSeat = 1;
  game->players[3].resources[6] = 5000;
  game->players[3].townCount = 1;
  game->players[3].towns[0] = 4;
  game->players[3].ownedObjects = {PackPosition(1, 2, 0)};
  game->players[3].peerId = 0x0102;
  game->keyMarks[2] = 0x0F;
  gGameOver = 1;
  gLocalTurn = 1;
  // The first value is the limit, which the reset must keep. The other three are nonzero so that
  // their sum of 0 below shows they were cleared.
  gTurnTimer = {60000, 11, 12, 13};
  ResetGameState();
  EXPECT_EQ(game->players[3].heroCount, 0);
  EXPECT_EQ(game->players[3].humanSeat, 0);
  EXPECT_EQ(game->players[3].resources[6], 0);
  EXPECT_EQ(game->players[3].townCount, 0);
  EXPECT_EQ(game->players[3].towns[0], -1) << "the town list is emptied, not only counted out";
  EXPECT_TRUE(game->players[3].ownedObjects.empty());
  EXPECT_EQ(game->players[3].peerId, 0u);
  EXPECT_EQ(game->players[3].number, 3);
  EXPECT_STREQ(game->players[3].name, "<469>");
  EXPECT_EQ(game->players[3].selectedHero, 0);
  EXPECT_EQ(game->players[3].townLossCountdown, -1);
  EXPECT_EQ(game->players[3].puzzleCentre, NO_POSITION);
  EXPECT_EQ(game->keyMarks[2], 0);
  EXPECT_EQ(gGameOver, 0);
  EXPECT_EQ(gLocalTurn, 0);
  EXPECT_EQ(gTurnTimer.limit, 60000) << "the limit stays; the running times are cleared";
  EXPECT_EQ(gTurnTimer.start + gTurnTimer.lastTick + gTurnTimer.warning, 0);
  EXPECT_EQ(gRecorder.Named("prepareScenarioSetup").size(), 1u);
  // Heroes have id -1 after construction, so an id of 0 shows that this reset sets up the heroes
  // too, and not just the players and globals.
  EXPECT_EQ(game->heroes[0].id, 0);
}

// Teams from the scenario header: the queries with negative, own and out-of-range players.
TEST_F(GameTest, TeamQueries) {
  const int8_t teams[8] = {0, 1, 0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 8; ++i) game->header.team[i] = teams[i];
  game->players[5].humanSeat = 1;
  // The range check comes before the comparison: player 3 is its own ally, but -1 with -1 and 8
  // with 8 are not. Two "nobody" values, such as the owners of two unowned things, therefore do
  // not count as allied.
  struct Case {
    int a, b;
    bool allies;
  } allies[] = {{0, 2, true},    {0, 7, true},   {0, 1, false}, {4, 5, true}, {3, 3, true},
                {-1, -1, false}, {-1, 0, false}, {0, 8, false}, {8, 8, false}};
  for (const Case& c : allies) EXPECT_EQ(game->AreAllies(c.a, c.b), c.allies) << c.a << ", " << c.b;
  // The mask has one bit for each member, the asked player included: players 0, 2 and 7 share team
  // 0, so it is 0x01 + 0x04 + 0x80 = 0x85. Player 6 is alone and gets just its own bit.
  EXPECT_EQ(game->GetTeamMask(0), 0x85u);
  EXPECT_EQ(game->GetTeamMask(6), 0x40u);
  EXPECT_EQ(game->GetTeamMask(8), 0u);
  EXPECT_EQ(game->GetTeamMask(-1), 0u);
  // The argument here is a team number, whereas GetTeamMask takes a player. Team 2 is players 4
  // and 5, and 5 has the human seat; player 2's own team, 0, has none.
  EXPECT_TRUE(game->TeamHasHuman(2));
  EXPECT_FALSE(game->TeamHasHuman(0));
  EXPECT_FALSE(game->TeamHasHuman(-1));
}

TEST_F(GameTest, HumanSeatsAndTheLocalPlayer) {
  game->players[2].humanSeat = 1;
  game->players[5].humanSeat = 1;
  game->players[5].humanControlled = 1;
  EXPECT_EQ(game->IsHumanSeat(2), 1);
  EXPECT_EQ(game->IsHumanSeat(9), game->IsHumanSeat(0)) << "outside 0..7 reads player 0";
  EXPECT_FALSE(IsHumanPlayer(2)) << "a seat without the controlled flag is a remote human";
  EXPECT_TRUE(IsHumanPlayer(5));
  EXPECT_FALSE(IsHumanPlayer(8));
  EXPECT_FALSE(IsHumanPlayer(-1));
  EXPECT_FALSE(IsLastHumanSeat(2));
  EXPECT_TRUE(IsLastHumanSeat(5));

  gLocalPlayerIndex = 4;
  EXPECT_EQ(game->GetLocalPlayer(), 4) << "outside hot seat";
  // In hot seat gLocalPlayerIndex, still 4, is ignored. The answer is the current player if that
  // is a human seat, else the highest human seat, else 0. With seats 2 and 5, current player 2
  // gives 2 and current player 3 gives 5.
  gGameType = GAME_TYPE_HOT_SEAT;
  SetCurrentPlayer(2);
  EXPECT_EQ(game->GetLocalPlayer(), 2) << "the current player is a human seat";
  SetCurrentPlayer(3);
  EXPECT_EQ(game->GetLocalPlayer(), 5) << "the highest human seat";
  EXPECT_EQ(GetLocalPlayerRecord(), &game->players[5]);
  game->players[2].humanSeat = game->players[5].humanSeat = 0;
  EXPECT_EQ(game->GetLocalPlayer(), 0) << "no human seat at all";
}

// When two seats carry the same peer id the lower player number wins, so 77 finds 3 and not 6. An
// unknown id gives -1, which must be checked before it is used as an index.
TEST_F(GameTest, FindPlayerByPeer) {
  game->players[3].peerId = 77;
  game->players[6].peerId = 77;
  EXPECT_EQ(game->FindPlayerByPeer(77), 3);
  EXPECT_EQ(game->FindPlayerByPeer(78), -1);
}

TEST_F(GameTest, DisplayNameReplacesDefaultNamesByTheColourName) {
  const char* colours[8] = {"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"};
  for (int i = 0; i < 8; ++i) gPlayerColorNames[i] = colours[i];
  // Which name counts as the default depends on the seat: "player" in any letter case for a human,
  // "<469>" for a computer. The other way round the name is kept, with its first letter made a
  // capital, so a computer called "player" shows as "Player".
  struct Case {
    int player;
    uint8_t humanSeat;
    const char* name;
    const char* shown;
  } cases[] = {
      {1, 1, "player", "Blue"},
      {2, 1, "PLAYER", "Tan"},
      {3, 0, "<469>", "Green"},
      {4, 0, "player", "Player"},
      {5, 1, "<469>", "<469>"},
      {6, 1, "alice", "Alice"},
      {7, 0, "bob the bold", "Bob the bold"},
  };
  for (const Case& c : cases) {
    type_player& player = game->players[c.player];
    player.humanSeat = c.humanSeat;
    strcpy(player.name, c.name);
    EXPECT_STREQ(game->GetPlayerName(c.player), c.shown) << c.name;
    EXPECT_STREQ(player.name, c.shown) << "the record keeps the shown name";
  }
  EXPECT_STREQ(game->GetPlayerName(12), game->players[0].GetName());
  // The loop variable is a reference, so this clears the global array itself and no colour name
  // set here reaches a later test.
  for (const char*& name : gPlayerColorNames) name = nullptr;
}

// The name set here is the computer default, which GetPlayerName replaces by the colour name once
// the human seat is cleared.
TEST_F(GameTest, MakeComputerClearsTheSeat) {
  type_player& player = game->players[4];
  player.humanSeat = player.humanControlled = 1;
  player.peerId = 9;
  strcpy(player.name, "Ann");
  player.MakeComputer();
  EXPECT_FALSE(player.IsHuman());
  EXPECT_EQ(player.humanSeat, 0);
  EXPECT_EQ(player.peerId, 0u);
  EXPECT_STREQ(player.name, "<469>");
}

TEST_F(GameTest, HeroListQueries) {
  MakeMap(16, false);
  type_player& player = game->players[0];
  for (int h : {10, 11, 12, 13}) PlaceHero(h, 0, h, 2, 0);
  // FindHero answers the place in the player's hero list, not a hero number: 12 is third in 10,
  // 11, 12, 13, so the result is 2. FindNextActiveHero below answers a hero number.
  EXPECT_EQ(player.FindHero(12), 2);
  EXPECT_EQ(player.FindHero(-1), -1);
  EXPECT_EQ(player.FindHero(14), -1);

  // Heroes with movement left and awake are active; the search starts after the selected hero and wraps
  // round to it.
  game->heroes[10].movementLeft = 100;
  game->heroes[11].movementLeft = 0;
  game->heroes[12].movementLeft = 100;
  game->heroes[12].asleep = 1;
  game->heroes[13].movementLeft = 0;
  // From 11 the search passes 12, which has movement but is asleep, then 13, which has none left,
  // and wraps round to 10.
  player.selectedHero = 11;
  EXPECT_EQ(player.FindNextActiveHero(), 10);
  player.selectedHero = 10;
  EXPECT_EQ(player.FindNextActiveHero(), 10) << "the selected hero itself comes last";
  player.selectedHero = -1;
  EXPECT_EQ(player.FindNextActiveHero(), 10);
  EXPECT_EQ(GetSelectedHero(), nullptr);
  game->heroes[10].movementLeft = 0;
  EXPECT_EQ(player.FindNextActiveHero(), -1);
  EXPECT_FALSE(CurrentPlayerHasActiveHero());
  game->heroes[13].movementLeft = 1;
  EXPECT_TRUE(CurrentPlayerHasActiveHero());
  player.selectedHero = 13;
  EXPECT_EQ(GetSelectedHero(), &game->heroes[13]);
  EXPECT_EQ(game->GetHero(-1), nullptr);
  EXPECT_EQ(game->GetTown(-1), nullptr);
}

TEST_F(GameTest, NextTownWrapsAndAnswersNoneForAnUnknownSelection) {
  type_player& player = game->players[0];
  EXPECT_EQ(player.GetNextTown(), -1) << "no towns";
  player.townCount = 1;
  player.towns[0] = 4;
  player.selectedTown = -1;
  EXPECT_EQ(player.GetNextTown(), 4);
  player.selectedTown = 4;
  EXPECT_EQ(player.GetNextTown(), 4) << "a single town, selected";
  player.townCount = 3;
  player.towns[1] = 7;
  player.towns[2] = 2;
  EXPECT_EQ(player.GetNextTown(), 7);
  player.selectedTown = 2;
  EXPECT_EQ(player.GetNextTown(), 4);
  // A selection of -1 means no town and starts at the head of the list, as above. A number that is
  // set but missing from the list gives -1 instead of starting over.
  player.selectedTown = 9;
  EXPECT_EQ(player.GetNextTown(), -1);
}

TEST_F(GameTest, EquippedArtifactsCountHeroesAndGarrisonHeroes) {
  MakeMap(16, false);
  PlaceHero(1, 2, 3, 3, 0);
  PlaceHero(2, 2, 4, 4, 0);
  game->heroes[1].worn[0] = {77, -1};
  game->heroes[1].worn[5] = {77, -1};
  game->heroes[1].backpack[0] = {77, -1};
  game->heroes[2].worn[9] = {77, -1};
  int town = AddTown(8, 8, 0, 0, 2);
  // Hero 3 is not in the player's hero list; it can be reached only through the town's garrison,
  // so the count has to look there as well.
  game->towns[town].garrisonHero = 3;
  game->heroes[3].worn[1] = {77, -1};
  game->heroes[4].worn[1] = {77, -1};  // not the player's
  // The four are two on hero 1, one on hero 2 and one on garrison hero 3. Worn places count
  // separately even on one hero, and the backpack does not count.
  EXPECT_EQ(game->players[2].CountEquippedArtifact(77), 4);
  EXPECT_EQ(game->players[2].CountEquippedArtifact(78), 0);
}

TEST_F(GameTest, TownCountsAndCapitol) {
  MakeMap(16, false);
  int a = AddTown(1, 1, 0, 0, 1);
  int b = AddTown(3, 1, 0, 3, 1);
  int c = AddTown(5, 1, 0, 0, 1);
  AddTown(7, 1, 0, 2, 2);
  game->towns[a].built = Bits({5});
  game->towns[b].built = Bits({22});
  game->towns[c].built = Bits({22});
  // Town a counts by building 5 and town c by 22. Town b has 22 as well, but belongs to faction 3,
  // where that number is a different building.
  EXPECT_EQ(CountThievesGuildTowns(1), 2) << "building 5, or 22 in a faction-0 town";
  EXPECT_FALSE(PlayerHasCapitol(game->players[1]));
  game->towns[b].built |= Bits({13});
  EXPECT_TRUE(PlayerHasCapitol(game->players[1]));
  EXPECT_TRUE(game->towns[b].HasCapitol());
  EXPECT_FALSE(game->towns[a].HasFort());
  game->towns[a].built |= Bits({8});
  EXPECT_TRUE(game->towns[a].HasFort());
}

TEST_F(GameTest, TeamVisitMarksAndObelisks) {
  game->teamVisitMarks[3] = 0x24;
  // 0x24 has bits 2 and 5 set, one bit per player number. Player 8 and object 32 are past the ends
  // and answer false.
  EXPECT_TRUE(IsVisitedByPlayer(3, 2));
  EXPECT_FALSE(IsVisitedByPlayer(3, 3));
  EXPECT_FALSE(IsVisitedByPlayer(3, 8));
  EXPECT_FALSE(IsVisitedByPlayer(32, 2));
  game->obeliskVisits[0] = 0x01;
  game->obeliskVisits[17] = 0x03;
  game->obeliskVisits[47] = 0x02;
  // Each obelisk has a byte of player bits. Player 0 is in slots 0 and 17, player 1 in 17 and 47,
  // so both have two.
  EXPECT_EQ(CountObelisksVisited(0), 2);
  EXPECT_EQ(CountObelisksVisited(1), 2);
  EXPECT_EQ(CountObelisksVisited(2), 0);
}

// Pieces earned: 48 with every obelisk visited, else (f x f + f) x 0.5 x (48 - obelisks) + visited, plus
// the bonus pieces, at most 48; a map without obelisks gives none whatever the bonus.
TEST_F(GameTest, PuzzlePieces) {
  // Here f is visited / obelisks, and the result is cut to a whole number before the bonus is
  // added. With 1 of 4, f is 0.25: 0.3125 x 0.5 x 44 + 1 = 7.875, so 7, and a bonus of 3 makes 10.
  // With 2 of 4 and a bonus of 40, 18 + 40 is capped at 48.
  struct Case {
    int obelisks;
    int visited;
    int bonus;
    int pieces;
  } cases[] = {{0, 0, 5, 0},  {4, 4, 0, 48},  {4, 1, 0, 7}, {4, 1, 3, 10},
               {8, 4, 0, 19}, {4, 2, 40, 48}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.visited << " of " << c.obelisks << " + " << c.bonus);
    game->obeliskCount = static_cast<uint8_t>(c.obelisks);
    for (int i = 0; i < OBELISK_SLOTS; ++i) game->obeliskVisits[i] = i < c.visited ? 0x10 : 0;
    game->players[4].bonusPuzzlePieces = static_cast<uint8_t>(c.bonus);
    EXPECT_EQ(ComputePuzzlePieces(4, true), c.pieces);
    EXPECT_EQ(ComputePuzzlePieces(4, false), c.pieces);
    EXPECT_EQ(static_cast<int>(gPuzzlePieces.count()), c.pieces) << "each piece uncovered once";
  }
  // Which pieces: from the player's seed, each piece walks from 0 in random steps of 1 to 5 over the
  // uncovered ones and takes the first covered piece it lands on; a walk that passes the last place takes
  // a covered piece drawn from those left instead. Few pieces land within the first steps (a fixed step
  // would uncover them in a row from 0); many need the second way. Piece 0 is the last character.
  struct Walk {
    int player;
    int bonus;
    const char* uncovered;
  } walks[] = {{4, 0, "000000000000000000000000000000000000001101110011"},
               {0, 5, "000000000000000000000000000000001000111111110111"},
               {7, 20, "000000000000000000010011111111111111111111111111"},
               {2, 38, "001111011111111111111111111111111111111111111111"}};
  game->obeliskCount = 4;
  // 0xFF marks the first obelisk as visited for all eight players, so each walk starts from the 7
  // pieces of 1 in 4, whichever player it is for. The bonus alone makes the counts differ.
  for (int i = 0; i < OBELISK_SLOTS; ++i) game->obeliskVisits[i] = i < 1 ? 0xFF : 0;
  for (const Walk& w : walks) {
    game->players[w.player].bonusPuzzlePieces = static_cast<uint8_t>(w.bonus);
    EXPECT_EQ(ComputePuzzlePieces(w.player, false), 7 + w.bonus);
    EXPECT_EQ(gPuzzlePieces, std::bitset<PUZZLE_PIECES>(w.uncovered)) << "player " << w.player;
  }

  // The uncovered set depends only on the player's seed.
  game->obeliskCount = 4;
  game->players[4].bonusPuzzlePieces = 3;
  ComputePuzzlePieces(4, false);
  std::bitset<PUZZLE_PIECES> first = gPuzzlePieces;
  EXPECT_EQ(gLastSeed, 4u * 424909u + 423869u);
  // A different seed in between disturbs the generator; the same pieces come out because the
  // function seeds it again from the player number.
  SRand(5);
  ComputePuzzlePieces(4, false);
  EXPECT_EQ(gPuzzlePieces, first);
}

TEST_F(GameTest, PuzzleCentreIsSeededByTheGrail) {
  game->grailX = 40;
  game->grailY = 30;
  game->grailLevel = 1;
  uint32_t seed = 40u * 67843u + 30u * 81901u + 79451u;
  RandomSource expected(seed);
  // The column is drawn before the row, and swapping the two would move the centre. Each draw
  // shifts it by -2 to 2 cells, so x falls between 29 and 33 here and y between 20 and 24.
  int dx = expected.Next() % 5 - 2;
  int dy = expected.Next() % 5 - 2;
  uint32_t centre = PuzzleMapCentre();
  EXPECT_EQ(gLastSeed, seed);
  EXPECT_EQ(PositionX(centre), 31 + dx);
  EXPECT_EQ(PositionY(centre), 22 + dy);
  EXPECT_EQ(PositionLevel(centre), 1);

  // The stored centre is the answer of the recorded getPuzzleMapCenter call, which receives the
  // player number. The position computed above lies on level 1, the stored one on level 0.
  UpdatePlayerPuzzleCentre(3);
  EXPECT_EQ(game->players[3].puzzleCentre, PackPosition(7, 8, 0));
  EXPECT_EQ(gRecorder.Named("getPuzzleMapCenter").at(0).args, std::vector<int64_t>{3});
}

TEST_F(GameTest, CampaignScenarioResultAppliesTheDifficultyFactor) {
  struct Case {
    uint8_t difficulty;
    int16_t score;
  } cases[] = {{0, 80}, {1, 100}, {2, 130}, {3, 160}, {4, 200}};
  game->campaign.currentCampaign = 2;
  game->campaign.currentScenario = 1;
  game->day = 3;
  game->week = 2;
  game->month = 1;
  // All five rounds write the same campaign slot, so each score must replace the one before and
  // not add to it. Days taken are 3 + 7 = 10, the day count of the date set above.
  for (const Case& c : cases) {
    game->setup.difficulty = c.difficulty;
    RecordCampaignScenarioResult();
    EXPECT_EQ(game->campaign.scores[2][1], c.score) << int{c.difficulty};
  }
  EXPECT_EQ(game->campaign.daysTaken[2][1], 10);
  EXPECT_EQ(game->campaign.completed[2][1], 1);
}

TEST_F(GameTest, MoveHeroIntoGarrison) {
  MakeMap(16, false);
  int t = AddTown(6, 6, 0, 1, 0);
  type_town& town = game->towns[t];
  type_player& player = game->players[0];
  EXPECT_FALSE(player.MoveHeroIntoGarrison(town)) << "no visiting hero";

  type_hero& hero = PlaceHero(20, 0, 6, 6, 0);
  EXPECT_EQ(town.visitingHero, 20);
  hero.army.Add(0, 5);
  town.garrison.Add(2, 7);
  player.selectedHero = 20;
  // The move is sent to the other machines in a network game while this machine plays the turn.
  // The recorder is emptied after the set-up, so the single message found below belongs to the
  // move.
  gNetworkGame = 1;
  gLocalTurn = 1;  // this machine plays the turn
  gRecorder.sessionReady = true;
  gRecorder.calls.clear();
  ASSERT_TRUE(player.MoveHeroIntoGarrison(town));
  EXPECT_EQ(town.garrisonHero, 20);
  EXPECT_EQ(town.visitingHero, -1);
  EXPECT_FALSE(town.garrison.HasCreatures());
  // The garrison's 7 creatures join the hero's 5, and the garrison is left empty: the hero's army
  // now defends the town.
  EXPECT_EQ(hero.army.GetTotalCount(), 12);
  EXPECT_EQ(hero.onMap, 0);
  // The hero stood on the town's cell; once it is lifted off the map, the cell must show the town
  // again.
  EXPECT_EQ(game->map.GetCell(6, 6, 0)->objectKind, OBJECT_KIND_TOWN);
  EXPECT_EQ(player.heroCount, 0);
  EXPECT_EQ(player.heroes[0], -1);
  EXPECT_EQ(player.selectedHero, -1);
  EXPECT_EQ(HideHeroFields(LastReplayRecord<type_record_hide_hero>()), (std::vector<int64_t>{20, 0, 0, 0, 0}));
  EXPECT_EQ(gRecorder.Named("forgetHeldHero").size(), 1u);
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  // Numbers are little-endian: the message id 0x0426 at byte 8, the whole length 24 at byte 12,
  // and after the 20-byte header the hero's number, 20.
  const std::vector<uint8_t> expected = {0,  0, 0, 0, 0, 0, 0, 0, 0x26, 0x04, 0, 0,
                                         24, 0, 0, 0, 0, 0, 0, 0, 20,   0,    0, 0};
  EXPECT_EQ(sent[0].bytes, expected);

  EXPECT_FALSE(player.MoveHeroIntoGarrison(town)) << "a garrison hero is there already";
  type_hero& second = PlaceHero(21, 0, 6, 6, 0);
  town.garrisonHero = -1;
  town.garrison.Clear();
  // Seven different creatures fill the garrison's seven places, so the hero's creature 60 would
  // need an eighth. The refusal comes before anything moves, and hero 21 is still the visitor
  // afterwards.
  for (int k = 0; k < 7; ++k) town.garrison.Add(40 + k, 1);
  second.army.Add(60, 1);
  EXPECT_FALSE(player.MoveHeroIntoGarrison(town)) << "the armies do not fit together";
  EXPECT_EQ(town.visitingHero, 21);
}

// One function puts every global of the game state back.
TEST_F(GameTest, ResetGameGlobalsPutsEveryGlobalBack) {
  SetCurrentPlayer(5);
  SetViewingPlayer(6);
  gLocalPlayerIndex = 3;
  gGameType = 3;
  gNetworkGame = 1;
  gInCampaign = 1;
  gGameOver = 1;
  gLocalTurn = 1;
  gWeekEventKind = 4;
  gLocalNetworkId = 55;
  ResetGameGlobalsForTests();
  EXPECT_EQ(gpGame, nullptr);
  EXPECT_EQ(gCurrentPlayerIndex, 0);
  EXPECT_EQ(gpCurrentPlayer, nullptr);
  // A player bit is 1 shifted by the index, so its reset value for player 0 is 1 and not 0.
  EXPECT_EQ(gCurrentPlayerBit, 1u);
  EXPECT_EQ(gViewingPlayerIndex, 0);
  EXPECT_EQ(gViewingPlayerBit, 1u);
  EXPECT_EQ(gLocalPlayerIndex, 0);
  EXPECT_EQ(gGameType, 0);
  EXPECT_EQ(gNetworkGame, 0);
  EXPECT_EQ(gInCampaign, 0);
  EXPECT_EQ(gGameOver, 0);
  EXPECT_EQ(gLocalTurn, 0);
  EXPECT_EQ(gWeekEventKind, 0);
  EXPECT_EQ(gLocalNetworkId, 0);
  // The reset cleared the global pointer while the fixture still owns the game, so it is put back
  // before the fixture's tear-down.
  gpGame = game.get();
}

TEST_F(GameTest, CurrentPlayerTripleChangesTogether) {
  // Index, pointer and bit describe the same player and are changed through one call so that they
  // cannot disagree: 6 gives bit 0x40. The viewing player is kept apart and may be someone else.
  SetCurrentPlayer(6);
  EXPECT_EQ(gCurrentPlayerIndex, 6);
  EXPECT_EQ(gpCurrentPlayer, &game->players[6]);
  EXPECT_EQ(gCurrentPlayerBit, 0x40u);
  SetViewingPlayer(2);
  EXPECT_EQ(gViewingPlayerBit, 0x04u);
}
