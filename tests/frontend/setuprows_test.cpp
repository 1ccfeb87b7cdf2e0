// The rules of the options page's player rows, from tables and small rosters with no screen: the hero
// choice's walk, the resolution of two people on one hero, the slot rotation of the host's flag clicks,
// the town and bonus arrows, who may change a row, and the rows copied into the game state.
#include "frontend/setuprows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "frontend/lobby.h"
#include "frontend/optionspage.h"
#include "game/game.h"

namespace {

// A roster, a header and a set-up the rules read, with colours 0..3 playable by person or computer.
struct RowsFixture {
  type_lobby_roster roster;
  type_map_header header;
  type_game_setup setup;
  SetupRows rows;

  RowsFixture() {
    roster.Reset();
    for (int c = 0; c < MAX_PLAYERS; ++c) {
      type_map_player_slot& slot = header.slots[c];
      const bool playable = c < 4;
      slot.humanMayPlay = slot.computerMayPlay = playable ? 1 : 0;
      slot.allowedTowns = playable ? 0xFF : 0;
      slot.hasMainTown = playable ? 1 : 0;
      setup.humanSeat[c] = playable ? 10 : 255;
    }
    rows.roster = &roster;
    rows.header = &header;
    rows.setup = &setup;
    rows.localNetworkId = 1;
  }
  // Person `index` with network id index + 1 in the slot, its list the heroes given.
  type_lobby_player& Person(int index, int slot, std::initializer_list<int32_t> heroes, int32_t choice = -1) {
    type_lobby_player& p = roster.players[index];
    p.networkId = index + 1;
    p.slot = slot;
    p.heroChoiceCount = 0;
    for (int32_t h : heroes) p.heroChoices[p.heroChoiceCount++] = h;
    p.heroChoice = choice;
    return p;
  }
};

TEST(SetupRows, TheHeroChoiceWalksThroughRandomAndPassesTakenHeroes) {
  struct Case {
    int32_t heroes, steps;
    bool backward;
    int32_t taken;
    const char* walk;
  };
  const Case cases[] = {
      {3, 4, false, -1, "-1 0 1 2 -1"},
      {3, 4, true, -1, "-1 2 1 0 -1"},
      {3, 2, false, 1, "-1 0 2"},        // hero 1 taken: 0 goes to 2
      {3, 3, true, 1, "-1 2 0 -1"},      // and back from 2 to 0
      {1, 3, false, 0, "-1 -1 -1 -1"},   // the only hero taken: random stays
      {0, 2, false, -1, "-1 -1 -1"},     // no list: nothing moves
      {16, 1, true, -1, "-1 15"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeroCycleWalk(c.heroes, c.steps, c.backward, c.taken), c.walk)
        << c.heroes << " heroes, " << c.steps << (c.backward ? " back" : " on") << ", taken " << c.taken;
}

TEST(SetupRows, AComputerRowsHeroIsNeverTakenFromAPerson) {
  RowsFixture f;
  type_lobby_player& own = f.Person(0, 0, {4, 5});
  f.roster.computerSlots[1].heroChoiceCount = 1;
  f.roster.computerSlots[1].heroChoices[0] = 4;
  f.roster.computerSlots[1].heroChoice = 0;
  f.rows.CycleHeroChoice(+1, own);
  EXPECT_EQ(own.heroChoice, 0) << "only people hold heroes";
}

// Two people on one hero: slots 7 down to 0, the one on the higher slot (found first) moves on to its next
// free hero; the other keeps its choice.
TEST(SetupRows, TwoPeopleOnOneHeroTheHigherSlotMovesOn) {
  RowsFixture f;
  type_lobby_player& low = f.Person(0, 1, {7, 8, 9}, 1);
  type_lobby_player& high = f.Person(1, 3, {7, 8, 9}, 1);
  f.rows.ResolveHeroConflicts();
  EXPECT_EQ(low.heroChoice, 1);
  EXPECT_EQ(high.heroChoice, 2);
  EXPECT_TRUE(f.rows.IsHeroTaken(9, 1)) << "slot 3 holds it now";
  EXPECT_TRUE(f.rows.IsHeroTaken(8, 3)) << "slot 1 kept hero 8";
  EXPECT_FALSE(f.rows.IsHeroTaken(8, 1)) << "the own slot never counts";
}

// Two clicks on a slot at the host: the next person takes it (its old slot remembered), then gets its
// old slot back and the person after it takes the slot.
TEST(SetupRows, TwoClicksOnASlotRotateItsOccupantAndGiveTheOldSlotBack) {
  RowsFixture f;
  type_lobby_player& ann = f.Person(0, 0, {});
  type_lobby_player& bryn = f.Person(1, 1, {4}, 0);
  type_lobby_player& cai = f.Person(2, 2, {});
  bryn.town = 3;
  f.rows.RotateSlotOccupant(0);
  EXPECT_EQ(ann.slot, -1);
  EXPECT_EQ(bryn.slot, 0);
  EXPECT_EQ(bryn.heroChoice, -1) << "a new slot starts from random";
  EXPECT_EQ(bryn.town, -1);
  EXPECT_EQ(f.roster.displacedSlot, 1);
  f.rows.RotateSlotOccupant(0);
  EXPECT_EQ(bryn.slot, 1) << "the old slot back";
  EXPECT_EQ(cai.slot, 0);
  EXPECT_EQ(f.roster.displacedSlot, 2);
  EXPECT_EQ(ann.slot, -1);
  // The last person's click finds nobody after it: the slot stays free.
  f.rows.RotateSlotOccupant(0);
  EXPECT_EQ(cai.slot, 2);
  EXPECT_EQ(f.rows.FindPlayerBySlot(0), nullptr);
  EXPECT_EQ(f.rows.GetPlayerSlot(3), 2);
  EXPECT_EQ(f.rows.GetPlayerSlot(9), -1);
}

TEST(SetupRows, TheTownArrowsStepThroughTheAllowedTypesAndRandom) {
  struct Case {
    int32_t from, direction;
    uint8_t allowed;
    bool freeTown;
    int32_t to;
  };
  const Case cases[] = {
      {0, -1, 0x01, false, -1},  // only type 0: left gives random
      {-1, +1, 0x01, false, 0},  // right from random: the lowest allowed
      {-1, +1, 0x14, false, 2},
      {0, -1, 0x14, false, 4},   // wrapping downwards
      {4, +1, 0x14, false, 2},   // wrapping upwards
      {7, +1, 0x80, false, -1},  // the last type, alone: random
      {0, -1, 0xFF, true, -1},   // a free town goes random at either end
      {7, +1, 0xFF, true, -1},
      {3, +1, 0xFF, true, 4},
      {-1, -1, 0x06, false, 2},  // left from random: the highest allowed
      {2, +1, 0x00, false, -1},  // nothing allowed
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepTownChoice(c.from, c.direction, c.allowed, c.freeTown), c.to)
        << "from " << c.from << " by " << c.direction << " in " << int(c.allowed);
}

TEST(SetupRows, TheBonusArrowsPassOverWhatTheRowCannotHave) {
  EXPECT_EQ(StepBonusChoice(1, +1, false, true), 3) << "from 1 with a random town";
  EXPECT_EQ(StepBonusChoice(3, -1, false, true), 1);
  EXPECT_EQ(StepBonusChoice(1, -1, true, false), 3) << "no starting hero: no artifact";
  EXPECT_EQ(StepBonusChoice(3, +1, true, false), 1);
  EXPECT_EQ(StepBonusChoice(3, +1, false, false), 0);
  EXPECT_EQ(StepBonusChoice(0, -1, false, false), 3);
  // Whatever the walk, a row without a starting hero never shows 0, a random town never 2.
  for (bool noHero : {false, true})
    for (bool randomTown : {false, true})
      for (int32_t start = 0; start < 4; ++start)
        for (int32_t direction : {-1, +1}) {
          int32_t b = start;
          for (int k = 0; k < 8; ++k) {
            b = StepBonusChoice(b, direction, noHero, randomTown);
            EXPECT_TRUE(b >= 0 && b <= 3);
            EXPECT_FALSE(noHero && b == 0) << start << " by " << direction;
            EXPECT_FALSE(randomTown && b == 2) << start << " by " << direction;
          }
        }
}

TEST(SetupRows, WhoMayChangeARowAndWhatItShows) {
  RowsFixture f;
  f.Person(0, 0, {20, 21}, 1);  // this machine's person
  f.Person(1, 1, {22});         // another machine's
  f.header.slots[0].allowedTowns = 0x12;
  f.header.slots[1].allowedTowns = 0x01;
  f.header.slots[2].allowedTowns = 0x01;
  f.header.slots[2].townChoiceFree = 1;
  f.header.slots[3].hasMainTown = 0;
  f.header.slots[3].mainHero = 40;
  f.rows.network = true;
  EXPECT_TRUE(f.rows.CanChangeTown(0));
  EXPECT_FALSE(f.rows.CanChangeTown(1)) << "another machine's person";
  EXPECT_TRUE(f.rows.CanChangeTown(2)) << "a computer's free town, at the host";
  f.rows.guest = true;
  EXPECT_FALSE(f.rows.CanChangeTown(2)) << "a guest leaves the computers to the host";
  f.rows.guest = false;
  f.rows.hotSeat = true;
  EXPECT_FALSE(f.rows.CanChangeTown(1)) << "one allowed type and no free town";
  EXPECT_TRUE(f.rows.CanChangeHero(1)) << "at one machine every person's row";
  f.rows.hotSeat = false;
  EXPECT_TRUE(f.rows.CanChangeHero(0));
  EXPECT_FALSE(f.rows.CanChangeHero(2)) << "a computer's hero and a random town";
  // What the rows show.
  EXPECT_EQ(f.rows.GetRowTown(0), 1) << "several allowed, none chosen: the lowest";
  f.roster.players[0].town = 4;
  EXPECT_EQ(f.rows.GetRowTown(0), 4);
  EXPECT_EQ(f.rows.GetRowTown(2), -1) << "a free town not chosen is random";
  EXPECT_EQ(f.rows.GetRowHero(0), 21);
  EXPECT_EQ(f.rows.GetRowHero(1), -1);
  EXPECT_EQ(f.rows.GetRowHero(3), 40) << "the map's own hero";
  // The places on the page: the playable colours in order.
  f.setup.humanSeat[1] = 255;
  EXPECT_EQ(f.rows.GetRowPosition(0), 0);
  EXPECT_EQ(f.rows.GetRowPosition(2), 1);
  EXPECT_EQ(f.rows.GetRowPosition(3), 2);
}

// Hot seat: the people take their colours with their names and both flags; the computers' colours get the
// computer's name; a town chosen stays, a person's unchosen town is the set-up's, a computer's random
// town is drawn from the generator given, so the same seed gives the same towns.
TEST(SetupRows, TheRowsGoIntoTheGameStateAndRandomTownsFollowTheSeed) {
  auto build = [](uint32_t seed, type_game& game) {
    RowsFixture f;
    f.Person(0, 0, {});
    f.Person(1, 2, {});
    snprintf(f.roster.players[0].displayName, sizeof f.roster.players[0].displayName, "%s", "Ada");
    snprintf(f.roster.players[1].displayName, sizeof f.roster.players[1].displayName, "%s", "Brom");
    f.roster.players[0].town = 5;
    f.roster.players[1].bonus = 1;
    f.roster.computerSlots[3].handicap = 2;
    game.header = f.header;
    game.setup = f.setup;
    for (int c = 0; c < 4; ++c) game.setup.townChoice[c] = 6;
    // The computers' towns not drawn yet: the build draws them from its generator.
    game.setup.townChoice[1] = game.setup.townChoice[3] = -1;
    PlayersToGame how;
    how.hotSeat = true;
    RandomSource random(seed);
    return ApplyPlayersToGame(game, f.roster, how, random);
  };
  type_game first, again, other;
  EXPECT_EQ(build(7, first), 2);
  build(7, again);
  build(8, other);
  EXPECT_STREQ(first.players[0].name, "Ada");
  EXPECT_STREQ(first.players[2].name, "Brom");
  EXPECT_TRUE(first.players[0].IsHuman() && first.players[2].IsHuman());
  EXPECT_FALSE(first.players[1].humanSeat || first.players[3].humanSeat);
  EXPECT_EQ(first.setup.humanSeat[0], 0);
  EXPECT_EQ(first.setup.humanSeat[2], 1);
  EXPECT_EQ(first.setup.humanSeat[1], 10);
  EXPECT_EQ(first.setup.humanSeat[5], 255) << "a colour not in the game stays out";
  EXPECT_EQ(gHumanPlayerCount, 2);
  EXPECT_EQ(gLocalPlayerIndex, 0);
  EXPECT_EQ(first.setup.townChoice[0], 5) << "chosen";
  EXPECT_EQ(first.setup.townChoice[2], 6) << "a person's own default";
  EXPECT_EQ(first.setup.startingBonus[2], 1);
  EXPECT_EQ(gStartingBonusChoice[2], 1);
  EXPECT_EQ(first.setup.startingHero[0], 255);
  EXPECT_EQ(first.setup.handicap[3], 2);
  EXPECT_EQ(first.setup.handicap[6], 255);
  for (int c : {1, 3}) {
    EXPECT_GE(first.setup.townChoice[c], 0) << "a computer's random town is drawn at the build";
    EXPECT_EQ(first.setup.townChoice[c], again.setup.townChoice[c]) << "the same seed";
  }
  EXPECT_TRUE(first.setup.townChoice[1] != other.setup.townChoice[1] ||
              first.setup.townChoice[3] != other.setup.townChoice[3])
      << "another seed draws other towns";
  gHumanPlayerCount = 1;
  gLocalPlayerIndex = 0;
  for (int32_t& b : gStartingBonusChoice) b = 3;
}

// The seats each machine marks: in a network game a person's seat is a person's on every machine, played
// (human-controlled) only on that person's own machine; at one machine in hot seat every person's is
// played here; a computer's colour is neither. Ada (id 1, the host) on red, Brom (id 2) on tan.
TEST(SetupRows, EachMachineMarksEveryPersonsSeatAndPlaysOnlyItsOwn) {
  struct Case {
    const char* machine;
    bool hotSeat;
    int32_t localNetworkId;
    int32_t seat;
    uint8_t humanSeat, humanControlled;
  };
  const Case cases[] = {
      {"host", false, 1, 0, 1, 1},     // its own person
      {"host", false, 1, 2, 1, 0},     // the guest's person
      {"host", false, 1, 1, 0, 0},     // a computer
      {"guest", false, 2, 2, 1, 1},    // its own person
      {"guest", false, 2, 0, 1, 0},    // the host's person
      {"guest", false, 2, 3, 0, 0},    // a computer
      {"hot seat", true, 0, 0, 1, 1},  // every person at one machine
      {"hot seat", true, 0, 2, 1, 1}, {"hot seat", true, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    RowsFixture f;
    f.Person(0, 0, {});
    f.Person(1, 2, {});
    auto game = std::make_unique<type_game>();
    game->header = f.header;
    game->setup = f.setup;
    PlayersToGame how;
    how.network = !c.hotSeat;
    how.hotSeat = c.hotSeat;
    how.host = c.localNetworkId == 1;
    how.localNetworkId = c.localNetworkId;
    RandomSource random(1);
    EXPECT_EQ(ApplyPlayersToGame(*game, f.roster, how, random), 2) << c.machine;
    const type_player& player = game->players[c.seat];
    EXPECT_EQ(player.humanSeat, c.humanSeat) << c.machine << ", seat " << c.seat;
    EXPECT_EQ(player.humanControlled, c.humanControlled) << c.machine << ", seat " << c.seat;
    if (!c.hotSeat) {
      EXPECT_EQ(gLocalPlayerIndex, c.localNetworkId == 1 ? 0 : 2) << c.machine;
    }
  }
  gHumanPlayerCount = 1;
  gLocalPlayerIndex = 0;
  for (int32_t& b : gStartingBonusChoice) b = 3;
}

}  // namespace
