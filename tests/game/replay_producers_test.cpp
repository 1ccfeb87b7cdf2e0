// The replay list's producers, its purge at a turn's start, and the replay driver that undoes and redoes
// an opponent's turn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/replay.h"
#include "net/netmsg.h"
#include "shell/inputmgr.h"
#include "shell/preferences.h"
#include "support/game_fixture.h"

namespace {

class ReplayProducersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
  }
  std::vector<int> Players() const {
    std::vector<int> players;
    for (const auto& record : game->replayRecords) players.push_back(record->player);
    return players;
  }
};

TEST_F(ReplayProducersTest, EachProducerAppendsItsRecordWithTheOldValues) {
  SetCurrentPlayer(3);
  type_hero& hero = PlaceHero(7, 3, 4, 5, 0);
  hero.facing = 6;
  game->ClearReplayRecords();

  RecordTeleport(hero, PackPosition(9, 9, 0));
  const auto* jump = LastReplayRecord<type_record_teleport>();
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->hero, 7);
  EXPECT_EQ(jump->start, PackPosition(4, 5, 0));
  EXPECT_EQ(jump->direction, 6) << "the hero's facing";
  EXPECT_EQ(jump->destination, PackPosition(9, 9, 0));
  EXPECT_EQ(jump->player, 3);

  game->boats.resize(2);
  game->boats[1].heroAboardFlag = 0;
  game->boats[1].heroAboard = 12;
  RecordHideBoat(1, 7);
  const auto* boarded = LastReplayRecord<type_record_hide_boat>();
  ASSERT_TRUE(boarded);
  EXPECT_EQ(boarded->boat, 1);
  EXPECT_EQ(boarded->oldState, 0);
  EXPECT_EQ(boarded->newState, 1);
  EXPECT_EQ(boarded->oldHero, 12);
  EXPECT_EQ(boarded->newHero, 7);

  type_map_cell& cell = *game->map.GetCell(3, 3, 0);
  cell.objectIndex = -2;
  cell.objectData = static_cast<int32_t>(0x80001234u);
  cell.subtype = -5;
  RecordErase(cell, PackPosition(3, 3, 0));
  const auto* erased = LastReplayRecord<type_record_erase>();
  ASSERT_TRUE(erased);
  EXPECT_EQ(erased->position, PackPosition(3, 3, 0));
  EXPECT_EQ(erased->objectIndex, -2) << "sign-extended";
  EXPECT_EQ(erased->objectData, 0x80001234u);
  EXPECT_EQ(erased->subtype, -5);

  RecordHideHero(hero, 5, true);
  EXPECT_EQ(HideHeroFields(LastReplayRecord<type_record_hide_hero>()), (std::vector<int64_t>{7, 5, 3, 1, 3}));

  hero.flags |= HERO_IN_BOAT;
  RecordShowHero(hero, 2, PackPosition(1, 2, 0), false);
  const auto* shown = LastReplayRecord<type_record_show_hero>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->oldOwner, 3);
  EXPECT_EQ(shown->newOwner, 2);
  EXPECT_EQ(shown->oldPosition, PackPosition(4, 5, 0));
  EXPECT_EQ(shown->newPosition, PackPosition(1, 2, 0));
  EXPECT_EQ(shown->oldInBoat, 1);
  EXPECT_EQ(shown->newInBoat, 0);
  EXPECT_EQ(game->replayRecords.size(), 5u);
}

// A claim is told to the other machines only by the machine that plays the turn; its record is kept
// either way. The message: header, the index in the low byte, the new owner.
TEST_F(ReplayProducersTest, ClaimsSendTheirMessageOnlyOnTheLocalTurn) {
  game->mines.resize(3);
  game->mines[2].owner = 5;
  AddTown(8, 8, 0, 0, 1);
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalPlayerIndex = 4;
  gLocalNetworkId = 0x0A0B0C0D;
  SetCurrentPlayer(4);

  gLocalTurn = 0;
  game->RecordClaimMine(2, 4);
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty());
  ASSERT_EQ(game->replayRecords.size(), 1u);

  gLocalTurn = 1;
  game->RecordClaimMine(2, 4);
  game->RecordClaimTown(0, -1);
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].args, (std::vector<int64_t>{-1})) << "to every peer";
  EXPECT_EQ(sent[0].bytes, ByteList({4, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0x1C, 0x04, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0,
                                  2, 0, 0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(sent[1].bytes, ByteList({4, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0x1D, 0x04, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  const auto* mine = ReplayRecordAt<type_record_claim_mine>(1);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->index, 2);
  EXPECT_EQ(mine->newOwner, 4);
  EXPECT_EQ(mine->oldOwner, 5);
  const auto* town = ReplayRecordAt<type_record_claim_town>(2);
  ASSERT_TRUE(town);
  EXPECT_EQ(town->newOwner, -1);
  EXPECT_EQ(town->oldOwner, 1);
  EXPECT_EQ(game->mines[2].owner, 5) << "the producer changes no owner";
}

// At the start of a player's turn the list loses everything up to the end of the player's first run.
TEST_F(ReplayProducersTest, PurgeKeepsWhatHappenedSinceThePlayersLastTurn) {
  struct Case {
    std::vector<int> players;
    int purged;
    std::vector<int> left;
  } cases[] = {
      {{1, 1, 2, 1, 3}, 1, {2, 1, 3}},
      {{1, 1, 2, 1, 3}, 2, {1, 3}},
      {{1, 1, 2, 1, 3}, 3, {}},
      {{1, 1, 2, 1, 3}, 4, {1, 1, 2, 1, 3}},
      {{2, 1, 1}, 1, {}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "purge " << c.purged);
    game->ClearReplayRecords();
    for (int player : c.players) {
      SetCurrentPlayer(player);
      game->replayRecords.push_back(std::make_unique<type_record_player_death>(player));
    }
    PurgeReplayRecords(c.purged);
    EXPECT_EQ(Players(), c.left);
  }
}

// --- the replay driver ---

class ReplayDriverTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    input_ = std::make_unique<inputManager>();
    gpInputManager = input_.get();
    ASSERT_EQ(input_->Open(7), 0);
    savedPrefs_ = gPrefs;
    gPrefs.otherMoveSpeed = 5;
    gPrefs.hideOtherMoves = 1;

    MakeMap(16, false);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    PlaceHero(3, 0, 2, 2, 0);
    PlaceHero(5, 1, 5, 5, 0);
    game->mines.resize(1);
    game->mines[0].x = game->mines[0].y = 7;
    game->ClearReplayRecords();
    undoneState_ = State();

    // Player 1's turn: a reveal, a step of its hero, the capture of the mine; then player 0's own reveal.
    SetCurrentPlayer(1);
    game->RevealCircle(5, 5, 0, 1, 1, false);
    type_hero& walker = game->heroes[5];
    game->replayRecords.push_back(std::make_unique<type_record_move_hero>(walker, 3, PackPosition(6, 6, 0)));
    walker.LiftFromMap();
    walker.x = walker.y = 6;
    walker.facing = 3;
    walker.PutOnMap(OBJECT_KIND_HERO, 5);
    game->SetMineOwner(0, 1, MINE_OWNER_CAPTURE);
    SetCurrentPlayer(0);
    game->RevealCircle(2, 2, 0, 0, 1, false);
    game->players[0].selectedHero = 3;
    game->players[0].selectedTown = -1;
    gRecorder.calls.clear();
  }
  void TearDown() override {
    gPrefs = savedPrefs_;
    gpInputManager = nullptr;
    input_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    GameTest::TearDown();
  }


 public:
  // What the replay may change: the heroes on the map, the mine's owner, the cells and what is seen.
  std::string State() const {
    std::string state;
    for (int hero : {3, 5}) {
      const type_hero& record = game->heroes[hero];
      PutU32(state, record.Position());
      PutU8(state, record.onMap);
      PutU8(state, record.facing);
    }
    PutU8(state, static_cast<uint8_t>(game->mines[0].owner));
    for (const type_map_cell& cell : game->map.cells) {
      PutU32(state, static_cast<uint32_t>(cell.objectKind));
      PutU32(state, static_cast<uint32_t>(cell.objectData));
    }
    for (uint16_t word : gVisibilityMap) PutU16(state, word);
    return state;
  }

 protected:
  std::unique_ptr<inputManager> input_;
  Preferences savedPrefs_{};
  std::string undoneState_;
};

ReplayDriverTest* gDriverTest = nullptr;
std::string gStateAtFirstDraw;
struct StepSeen {
  int32_t speed;
  int32_t hidden;
  bool replaying;
};
std::vector<StepSeen> gSteps;

// Watching the opponent's turn: everything is taken back first, then redone in order, the opponent's
// records shown and the viewer's own not; afterwards the game stands where it stood, the viewer plays
// with its selection again, and the move preferences are the player's.
TEST_F(ReplayDriverTest, ReplayOfAnOpponentsTurnIsUndoneAndRedone) {
  const std::string before = State();
  const size_t records = game->replayRecords.size();
  ASSERT_EQ(records, 5u);
  gDriverTest = this;
  gStateAtFirstDraw.clear();
  gSteps.clear();
  gAdventureHooks.drawMapView = [] {
    gRecorder.calls.push_back({"drawMapView", {}, {}, {}});
    if (gStateAtFirstDraw.empty()) gStateAtFirstDraw = gDriverTest->State();
  };
  gAdventureHooks.animateHeroStep = [](type_hero& hero, int direction, int dx, int dy) {
    gRecorder.calls.push_back({"animateHeroStep", {hero.id, direction, dx, dy, gShowThisStep}, {}, {}});
    gSteps.push_back({gPrefs.otherMoveSpeed, gPrefs.hideOtherMoves, gReplayRunning});
    hero.LiftFromMap();
    hero.x = static_cast<int16_t>(hero.x + dx);
    hero.y = static_cast<int16_t>(hero.y + dy);
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  };

  ReplayOpponentMoves();

  // Undone first: at the first redraw the game stood as before player 1's turn.
  EXPECT_EQ(gStateAtFirstDraw, undoneState_);

  EXPECT_EQ(State(), before);
  EXPECT_EQ(game->replayRecords.size(), records) << "a replay records nothing";
  EXPECT_EQ(gCurrentPlayerIndex, 0);
  EXPECT_FALSE(gReplayRunning);
  EXPECT_EQ(gShowThisStep, 1);
  EXPECT_EQ(gPrefs.otherMoveSpeed, 5);
  EXPECT_EQ(gPrefs.hideOtherMoves, 1);
  ASSERT_EQ(gSteps.size(), 1u);
  EXPECT_EQ(gSteps[0].speed, 4) << "at most speed 4 while replaying";
  EXPECT_EQ(gSteps[0].hidden, 0) << "every move shown";
  EXPECT_TRUE(gSteps[0].replaying);
  EXPECT_EQ(gRecorder.Named("isHeroMoveVisible").size(), 1u) << "the opponent's step is animated";
  EXPECT_TRUE(gRecorder.Named("refreshMapView").empty())
      << "the viewer's own reveal, the one change it sees, is redone without animation";
  EXPECT_EQ(gRecorder.Named("drawMapView").size(), 2u) << "after the undo and at the end";
  std::vector<RecordedCall> selected = gRecorder.Named("setSelectedHero");
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back().args, (std::vector<int64_t>{3, 0, 0, 1}));
  EXPECT_TRUE(gRecorder.Named("setSelectedTown").empty());
}

// Records that change the same things are taken back from the last: the mine claimed by player 1 and
// then by player 2, and cells player 2 sees revealed twice, stand as before the first of them.
TEST_F(ReplayDriverTest, OverlappingRecordsAreUndoneFromTheLast) {
  SetCurrentPlayer(2);
  game->RevealCircle(6, 6, 0, 2, 1, false);
  game->RevealCircle(6, 7, 0, 2, 1, false);
  game->SetMineOwner(0, 2, MINE_OWNER_CAPTURE);
  SetCurrentPlayer(0);
  ASSERT_EQ(game->replayRecords.size(), 9u) << "the five of the set-up, two reveals, the claim and its sight";
  gRecorder.calls.clear();
  gDriverTest = this;
  gStateAtFirstDraw.clear();
  gAdventureHooks.drawMapView = [] {
    if (gStateAtFirstDraw.empty()) gStateAtFirstDraw = gDriverTest->State();
  };
  const std::string before = State();

  ReplayOpponentMoves();

  EXPECT_TRUE(gStateAtFirstDraw == undoneState_) << "undone: the mine unowned and the cells unseen";
  EXPECT_TRUE(State() == before) << "redone: as the turns left it";
  EXPECT_EQ(game->mines[0].owner, 2);
}

// A key pressed while the first record plays makes every later record jump without animation.
TEST_F(ReplayDriverTest, AKeyPressSkipsTheAnimationOfTheRest) {
  EventMessage key{};
  key.type = INPUT_KEY_DOWN;
  key.subtype = 'a';
  ASSERT_TRUE(input_->InjectMessage(key));
  const std::string before = State();
  ReplayOpponentMoves();
  EXPECT_TRUE(gRecorder.Named("isHeroMoveVisible").empty()) << "the step (second record) is not animated";
  EXPECT_EQ(gRecorder.Named("animateHeroStep").size(), 1u) << "but still made";
  EXPECT_EQ(State(), before);
}

// With nothing recorded the replay only redraws and gives the selection back; a player with no selection
// gets its first hero, else its first town.
TEST_F(ReplayDriverTest, EmptyListAndTheSelectionRestored) {
  game->ClearReplayRecords();
  gAdventureHooks.setSelectedTown = [](int town, int flag, int animate) {
    gRecorder.calls.push_back({"setSelectedTown", {town, flag, animate}, {}, {}});
  };
  game->players[0].selectedHero = -1;
  ReplayOpponentMoves();
  EXPECT_EQ(gRecorder.Named("setSelectedHero"), (std::vector<RecordedCall>{{"setSelectedHero", {3, 0, 0, 1}, {}, {}}}));
  EXPECT_TRUE(gRecorder.Named("setSelectedTown").empty());

  gRecorder.calls.clear();
  game->heroes[3].RemoveFromGame(true);
  AddTown(10, 10, 0, 0, 0);
  AddTown(12, 10, 0, 0, 0);
  game->players[0].selectedTown = -1;
  gRecorder.calls.clear();
  ReplayOpponentMoves();
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty());
  EXPECT_EQ(gRecorder.Named("setSelectedTown"), (std::vector<RecordedCall>{{"setSelectedTown", {0, 0, 1}, {}, {}}}));

  gRecorder.calls.clear();
  game->players[0].selectedTown = 1;
  ReplayOpponentMoves();
  EXPECT_EQ(gRecorder.Named("setSelectedTown"), (std::vector<RecordedCall>{{"setSelectedTown", {1, 0, 1}, {}, {}}}));
  EXPECT_EQ(gPrefs.otherMoveSpeed, 5);
}

}  // namespace
