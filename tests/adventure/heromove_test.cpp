// Hero movement on maps drawn as text: what a step costs and when the walk ends, flights, boarding and
// landing with their records, guards and map events, the move records and message 1050, remote steps
// checked before they touch a cell; and the path display's overlay words. Steps here are not shown: the
// viewing player (7) has explored nothing, so no step draws or waits.
#include "adventure/heromove.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/pathdisplay.h"
#include "adventure/search_fixture.h"
#include "game/fogofwar.h"
#include "game/mapobjects.h"
#include "game/replay.h"
#include "net/netmsg.h"
#include "shell/preferences.h"
#include "support/game_fixture.h"

namespace {

// Builds an expected call for comparison with the recorder. The last two fields stay empty, as in
// the records pushed by the hooks below, so equality comes down to the name and the arguments.
RecordedCall Call(const char* what, std::vector<int64_t> args) {
  return {what, std::move(args), {}, {}};
}

// Gathers what MoveSelectedHero returns and what it writes through its reference parameters. The
// defaults are set anew for each step, so no value carries over from an earlier one.
struct StepResult {
  type_map_cell* visit = nullptr;
  uint32_t next = NO_POSITION;
  bool stopped = false;
  bool fought = false;
};

// Fixture that swaps the calls made at a step's end for entries in gRecorder. No visit, monster
// fight or map event really runs; the tests look at which call was made, for which hero and for
// which position.
class HeroMoveTest : public PathSearch {
 protected:
  void SetUp() override {
    PathSearch::SetUp();
    ResetHeroMoveForTests();
    // The preferences are a global, so the copy taken here goes back in TearDown and later tests
    // find them as they were.
    savedPrefs_ = gPrefs;
    manager_ = std::make_unique<advManager>();
    gpAdvManager = manager_.get();
    // The ask flag is stored as an integer, which is why the expected argument lists end in 1
    // where the player is to be asked.
    gHeroMoveHooks.arriveAtObject = [](type_hero& hero, type_map_cell&, uint32_t position, bool ask) {
      gRecorder.calls.push_back({"arriveAtObject", {hero.id, position, ask}, {}, {}});
    };
    gHeroMoveHooks.visitMonster = [](type_hero& hero, uint32_t monster) {
      gRecorder.calls.push_back({"visitMonster", {hero.id, monster}, {}, {}});
    };
    gHeroMoveHooks.triggerMapEvent = [](type_hero& hero, type_map_cell&, uint32_t position, bool ask) {
      gRecorder.calls.push_back({"triggerMapEvent", {hero.id, position, ask}, {}, {}});
    };
    gHeroMoveHooks.playPickupFade = [](int boat) {
      gRecorder.calls.push_back({"playPickupFade", {boat}, {}, {}});
    };
  }
  void TearDown() override {
    // The global only borrows the manager that manager_ owns, so it is cleared before the manager
    // is destroyed and never dangles.
    gpAdvManager = nullptr;
    manager_.reset();
    ResetHeroMoveForTests();
    gPrefs = savedPrefs_;
    PathSearch::TearDown();
  }

  // Draws the map and makes hero 0 the selected hero of player 0, whose human turn it is; the viewer
  // (player 7) has seen nothing.
  void Map(const std::vector<std::string>& level0) {
    Draw(level0);
    // A drawing without a hero letter leaves hero 0 off the map; such tests start from the top
    // left cell.
    if (!Hero().onMap) PlaceAt(0, 0);
    game->players[0].selectedHero = 0;
    SetViewingPlayer(7);
    // The mask 0x80 is bit 7, the bit of viewing player 7. The other players' bits in the word are
    // kept.
    for (uint16_t& word : gVisibilityMap) word = static_cast<uint16_t>(word & ~0x80);
    // The hero's placement is not what the tests look at.
    game->ClearReplayRecords();
  }

  // Steps the hero selected by Map, so Map has to run first. Directions count clockwise from 0 for
  // up: 2 is right, 4 down, 6 left and 7 up-left.
  StepResult Step(int direction, bool last = false, bool automatic = false, bool remote = false) {
    StepResult r;
    r.visit = manager_->MoveSelectedHero(direction, last, r.next, r.stopped, automatic, r.fought, remote);
    return r;
  }

  // Searches to the target (setting the hero's destination) and walks the path.
  WalkResult WalkTo(uint32_t target, int32_t points) {
    // The hero's points and the search budget are the same number, so the path found and the walk
    // along it agree on how far today reaches.
    Hero().movementLeft = points;
    PathTo(target, points);
    return WalkSelectedHeroPath(false);
  }

  std::vector<int> RecordTypes() const {
    std::vector<int> types;
    for (const auto& record : game->replayRecords) types.push_back(record->GetType());
    return types;
  }

  std::unique_ptr<advManager> manager_;
  Preferences savedPrefs_{};
};

TEST_F(HeroMoveTest, AStepThePointsDoNotCoverIsRefusedAndTakesThemAll) {
  Map({"s...", "....", "....", "...."});
  // The cell being left makes the difference here: a step off plain grass costs 100 and 120 points
  // would pay for it, but the hero stands on the "s" cell. The refusal also takes the points, so
  // the hero cannot try again with the same 120.
  Hero().movementLeft = 120;
  const StepResult r = Step(2);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.visit, nullptr);
  EXPECT_EQ(Hero().movementLeft, 0);
  EXPECT_EQ(Hero().Position(), At(0, 0)) << "the hero stays";
  EXPECT_TRUE(game->replayRecords.empty());
}

// The points left after a step must cover the cheapest straight step out of the new cell: 100 off a
// road, the road's own cost on one; else they drop to 0 and the walk ends there.
struct ContinuationCase {
  const char* name;
  char ground;
  int32_t points;
  int steps;
  int32_t left;
  WalkEnd end;
};
class ContinuationTest : public HeroMoveTest, public testing::WithParamInterface<ContinuationCase> {};

TEST_P(ContinuationTest, TheWalkEndsWhenThePointsLeftCannotPayTheNextStraightStep) {
  const ContinuationCase& c = GetParam();
  // Only the top row has the ground under test; the rest is plain. The target is four cells to the
  // right, so a walk with fewer than four steps was cut short.
  const std::string row(6, c.ground);
  Map({row, "......", "......", "......", "......", "......"});
  const WalkResult walked = WalkTo(At(4, 0), c.points);
  EXPECT_EQ(walked.end, c.end);
  EXPECT_EQ(walked.steps, c.steps);
  // The walk starts in column 0 and runs straight along the row, so the hero's column equals the
  // number of steps.
  EXPECT_EQ(Hero().x, c.steps);
  EXPECT_EQ(Hero().movementLeft, c.left);
}

// Test names may hold only letters, digits and underscores, so the cases are named by index and
// the readable descriptions stay in the table.
INSTANTIATE_TEST_SUITE_P(
    Walks, ContinuationTest,
    testing::Values(
        ContinuationCase{"grass 250: two steps, then 0", '.', 250, 2, 0, WalkEnd::Stopped},
        ContinuationCase{"grass 300: three steps, the last points spent", '.', 300, 3, 0, WalkEnd::Stopped},
        ContinuationCase{"grass 190: one step, then 0", '.', 190, 1, 0, WalkEnd::Stopped},
        ContinuationCase{"cobblestone 190: three steps of 50, the 40 left drop to 0", '=', 190, 3, 0, WalkEnd::Stopped},
        ContinuationCase{"cobblestone 250: arrives with 50", '=', 250, 4, 50, WalkEnd::Arrived}),
    [](const testing::TestParamInfo<ContinuationCase>& info) { return "Case" + std::to_string(info.index); });

// Kept at namespace scope so that the step callback, a lambda without captures, can append to it.
// A test must clear it before walking.
std::vector<uint32_t> gStepsTaken;

TEST_F(HeroMoveTest, AFlyingHeroCrossesObjectsAndBlockedCellsAndVisitsOnlyItsDestination) {
  // The lower row is blocked: the way runs over the pile and two blocked cells, past the monster.
  Map({"HRxM.R", "xxxxxx", "......", "......", "......", "......"});
  // An effect of -1 means the hero has none; a value from 0 up, such as this 3, lets him fly.
  Hero().flightEffect = 3;
  Hero().movementLeft = 1500;
  PathTo(At(5, 0), 1500);
  gStepsTaken.clear();
  const WalkResult walked =
      WalkSelectedHeroPath(false, [](int, const type_hero& hero) { gStepsTaken.push_back(hero.Position()); });
  EXPECT_EQ(walked.end, WalkEnd::Visit);
  // The monster at (3, 0) is passed by way of the blocked cell (3, 1). The destination (5, 0) is
  // missing from the list because the hero visits it without stepping onto it.
  EXPECT_EQ(gStepsTaken, (std::vector<uint32_t>{At(1, 0), At(2, 0), At(3, 1), At(4, 0)}))
      << "the last pile is visited from beside, standing on grass";
  // One call only: the pile at (1, 0) was flown over without a visit.
  EXPECT_EQ(gRecorder.Named("arriveAtObject"),
            (std::vector<RecordedCall>{Call("arriveAtObject", {0, At(5, 0), 1})}));
  EXPECT_TRUE(gRecorder.Named("visitMonster").empty()) << "a flier is attacked only at its destination";
}

TEST_F(HeroMoveTest, BoardingABoatRecordsItAndHandsBackTheBoatsCellWithoutAFight) {
  // The monster guards the boat's cell; a boat's visit is never a guard's fight.
  Map({"H~~~", ".M~~", "~~~~", "~~~~"});
  const int boat = CreateBoat(1, 0, 0, 0, true, 1);
  ASSERT_GE(boat, 0);
  Hero().movementLeft = 1000;
  const StepResult r = Step(2, true);
  EXPECT_FALSE(r.fought);
  ASSERT_NE(r.visit, nullptr);
  EXPECT_EQ(r.visit, game->map.GetCell(1, 0, 0));
  EXPECT_EQ(r.visit->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(Hero().Position(), At(1, 0));
  // The hero vanishes from the shore, the boat vanishes from the water and the hero appears
  // aboard. These three records replace the usual move record, and their order is what a replay
  // would play back.
  EXPECT_EQ(RecordTypes(), (std::vector<int>{REPLAY_HIDE_HERO, REPLAY_HIDE_BOAT, REPLAY_SHOW_HERO}))
      << "no move record of its own";
  const auto* shown = ReplayRecordAt<type_record_show_hero>(2);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->newPosition, At(1, 0));
  EXPECT_EQ(shown->newInBoat, 1);
  EXPECT_EQ(gRecorder.Named("playPickupFade"), (std::vector<RecordedCall>{Call("playPickupFade", {1})}));
}

TEST_F(HeroMoveTest, LandingLeavesTheBoatBehindFacingTheHerosWay) {
  Map({"~~K.", "~~..", "~~~~", "~~~~"});
  type_hero& hero = Hero();
  // The hero must leave the map while his coordinates still name the cell he stands on; only then
  // may they change.
  hero.LiftFromMap();
  hero.x = 1, hero.y = 0;
  const int boatIndex = CreateBoat(1, 0, 0, 0, true, 2);
  ASSERT_GE(boatIndex, 0);
  type_boat& boat = game->boats[static_cast<size_t>(boatIndex)];
  // The boat gives up its cell, since while a hero is aboard it is the hero who occupies the map
  // there. Both sides of the link are set: the boat names its hero, and the hero carries the
  // in-boat flag.
  boat.LiftFromMap();
  boat.heroAboard = hero.id;
  boat.heroAboardFlag = 1;
  hero.LiftFromMap();
  hero.flags |= HERO_IN_BOAT;
  hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  hero.movementLeft = 1000;
  const StepResult r = Step(2, true);  // right, onto the coast
  EXPECT_EQ(hero.Position(), At(2, 0));
  ASSERT_NE(r.visit, nullptr) << "the coast cell finishes the landing";
  EXPECT_EQ(r.visit->objectKind, OBJECT_KIND_COAST);
  // Boarding in reverse: the boat is shown again between hiding and showing the hero.
  EXPECT_EQ(RecordTypes(), (std::vector<int>{REPLAY_HIDE_HERO, REPLAY_SHOW_BOAT, REPLAY_SHOW_HERO}));
  EXPECT_EQ(PackPosition(boat.x, boat.y, boat.level), At(1, 0));
  EXPECT_EQ(boat.facing, 2);
  // The link is undone with -1, meaning nobody aboard, and the cell left behind holds the boat's
  // index so that it can be boarded again.
  EXPECT_EQ(boat.heroAboard, -1);
  EXPECT_TRUE(boat.onMap);
  const type_map_cell* left = game->map.GetCell(1, 0, 0);
  EXPECT_EQ(left->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(left->objectData, boatIndex);
}

TEST_F(HeroMoveTest, AStepIntoAGuardedCellIsFoughtThroughTheGuard) {
  // The monster at (2, 1) touches the cell (1, 0) diagonally, which is enough to guard it.
  Map({"H...", "..M.", "....", "...."});
  Hero().movementLeft = 1000;
  // Set to a real column beforehand so that the -1 checked below can only come from the fight.
  Hero().destinationX = 3;
  const StepResult r = Step(2);
  EXPECT_TRUE(r.fought);
  // No cell is handed back for a visit, as the fight took its place. The hook gets the monster's
  // own position, not that of the cell stepped into.
  EXPECT_EQ(r.visit, nullptr);
  EXPECT_EQ(gRecorder.Named("visitMonster"),
            (std::vector<RecordedCall>{Call("visitMonster", {0, At(2, 1)})}));
  EXPECT_EQ(Hero().destinationX, -1) << "the fight clears the destination";
}

TEST_F(HeroMoveTest, AMapEventEndsAHumanWalk) {
  Map({"H.....", "......", "......", "......", "......", "......"});
  Hero().movementLeft = 1500;
  PathTo(At(4, 0), 1500);
  // The event appears on the path after it was searched.
  type_map_cell& cell = *game->map.GetCell(2, 0, 0);
  cell.objectKind = OBJECT_KIND_EVENT;
  cell.objectData = 1 << 10;  // for player 0
  const WalkResult walked = WalkSelectedHeroPath(false);
  // The walk stops two cells short of its target although plenty of points are left.
  EXPECT_EQ(walked.end, WalkEnd::Event);
  EXPECT_EQ(Hero().Position(), At(2, 0));
  EXPECT_TRUE(gHeroEventMet);
  EXPECT_EQ(gRecorder.Named("triggerMapEvent"),
            (std::vector<RecordedCall>{Call("triggerMapEvent", {0, At(2, 0), 1})}));
  EXPECT_TRUE(gRecorder.Named("arriveAtObject").empty()) << "the event was the visit";
}

TEST_F(HeroMoveTest, StepsAreRecordedInOrderAndToldToTheOtherMachines) {
  Map({"H....", ".....", ".....", ".....", "....."});
  // Together with the ready session and the local turn below, this puts the test on the machine
  // that plays the turn and reports its steps to the others.
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalTurn = 1;  // this machine plays the turn
  const WalkResult walked = WalkTo(At(2, 2), 1500);
  EXPECT_EQ(walked.end, WalkEnd::Arrived);
  ASSERT_EQ(RecordTypes(), (std::vector<int>{REPLAY_MOVE_HERO, REPLAY_MOVE_HERO}));
  const auto* first = ReplayRecordAt<type_record_move_hero>(0);
  const auto* second = ReplayRecordAt<type_record_move_hero>(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->direction, 3);
  EXPECT_EQ(first->destination, At(1, 1));
  EXPECT_EQ(second->destination, At(2, 2));

  std::vector<std::vector<uint8_t>> moves;
  // Picks out the hero moves by the message type at offset 8, low byte first: 1050 is 0x041A, so
  // the bytes are 0x1A and 0x04. The size test comes first so that shorter messages are not read
  // past their end.
  for (const RecordedCall& call : gRecorder.Named("sendMsg"))
    if (call.bytes.size() >= 12 && call.bytes[8] == (NET_MSG_HERO_MOVE & 0xFF) &&
        call.bytes[9] == (NET_MSG_HERO_MOVE >> 8))
      moves.push_back(call.bytes);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].size(), HERO_MOVE_MSG_SIZE);
  // The 20 header bytes are skipped. The message carries the cell the step starts from, (1, 1),
  // whereas the replay record of the same step holds the cell it ends on, (2, 2).
  EXPECT_EQ(std::vector<uint8_t>(moves[1].begin() + 20, moves[1].end()), ByteList({0, 3, 1, 1, 0, 1, 0, 0}))
      << "hero 0, down-right, the last step, from (1, 1)";
}

TEST(HeroMoveMsg, GoldenBytesAndRefusedIds) {
  std::vector<uint8_t> bytes;
  // 127 is the largest hero id accepted. Both coordinates exceed 255, so a lost high byte or
  // swapped byte order would show.
  ASSERT_TRUE(BuildHeroMoveMsg(127, 6, false, PackPosition(513, 700, 1), bytes));
  const std::vector<uint8_t> expected = ByteList({-1,   -1,   -1, -1,  // from no player until sent
                                                  0,    0,    0,  0,   // sender id
                                                  0x1A, 0x04, 0,  0,   // 1050
                                                  28,   0,    0,  0,   // total length
                                                  0,    0,    0,  0,   // not compressed
                                                  127,  6,    0,       // hero, direction, not the last step
                                                  0x01, 0x02,          // x 513
                                                  0xBC, 0x06,          // y 700 | level 1 << 10
                                                  0});
  EXPECT_EQ(bytes, expected);
  // Filled beforehand to show that a refused build leaves the caller's buffer alone.
  std::vector<uint8_t> untouched{7};
  EXPECT_FALSE(BuildHeroMoveMsg(128, 0, false, 0, untouched)) << "the id travels in one byte";
  EXPECT_FALSE(BuildHeroMoveMsg(-1, 0, false, 0, untouched));
  EXPECT_FALSE(BuildHeroMoveMsg(3, 8, false, 0, untouched));
  EXPECT_EQ(untouched, std::vector<uint8_t>{7});
}

TEST_F(HeroMoveTest, ARemoteStepIsCheckedBeforeItTouchesACell) {
  Map({"H...", "....", "....", "...."});
  Hero().movementLeft = 0;
  struct Case {
    const char* name;
    int direction;
  } refused[] = {{"direction 8", 8}, {"direction -1", -1}, {"off the map's top", 0}, {"off its left", 6}};
  // The directions 8 and -1 are out of range, while 0 and 6 are valid but lead off the map from
  // the corner. A refused step changes nothing, so all the cases share one map.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const StepResult r = Step(c.direction, true, true, true);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(Hero().Position(), At(0, 0));
    EXPECT_TRUE(game->replayRecords.empty());
    EXPECT_TRUE(Hero().onMap) << "the hero was not lifted";
  }
  // A remote step pays no points: it happened on the other machine.
  const StepResult r = Step(4, true, true, true);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(Hero().Position(), At(0, 1));
}

TEST_F(HeroMoveTest, TheStepRule) {
  Map({"H~B.", "x...", "~~~~", "...."});
  // The start cell, the direction and the hero's effects, where -1 means no effect. The strict
  // flag makes the rule ignore flight and water walking: the same step with the same effect is
  // allowed without it and refused with it.
  struct Case {
    const char* name;
    int x, y, direction;
    bool strict, allowed;
    int flight = -1, water = -1;
  } cases[] = {
      {"onto the blocked cell", 0, 0, 4, false, false},
      {"onto water on foot", 0, 0, 2, false, false},
      {"water walking, not strict", 0, 0, 2, false, true, -1, 1},
      {"water walking, strict", 0, 0, 2, true, false, -1, 1},
      {"flying over the blocked cell", 0, 0, 4, false, true, 2, -1},
      {"flying, strict", 0, 0, 4, true, false, 2, -1},
      {"the boat's entry cell on water", 1, 1, 1, false, true},
      {"off the map", 0, 0, 0, false, false, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero();
    // Lifting comes before the new coordinates and placing after them; otherwise the hero would
    // stay marked on his former cell and the next case would start from a wrong map.
    hero.LiftFromMap();
    hero.x = static_cast<int16_t>(c.x);
    hero.y = static_cast<int16_t>(c.y);
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
    hero.flightEffect = c.flight;
    hero.waterWalkEffect = c.water;
    EXPECT_EQ(CanStepTo(hero, c.direction, c.strict), c.allowed);
  }
}

// --- The path display ------------------------------------------------------------------------------------

class PathDisplayTest : public HeroMoveTest {
 protected:
  // The overlay holds one word per cell of a single level, row after row.
  uint16_t Word(int x, int y) const {
    return manager_->pathOverlay[static_cast<size_t>(y) * game->map.size + static_cast<size_t>(x)];
  }
  void Show(uint32_t destination, int32_t points) {
    // Emptied on each call, so words from an earlier route cannot pass for the new one.
    manager_->pathOverlay.assign(static_cast<size_t>(game->map.size) * game->map.size, 0);
    Hero().movementLeft = points;
    Hero().destinationX = PositionX(destination);
    Hero().destinationY = PositionY(destination);
    Hero().destinationLevel = static_cast<int16_t>(PositionLevel(destination));
    // Marks no search as started or finished, so the route is worked out for the new destination
    // and points.
    manager_->searchStarted = manager_->searchComplete = 0;
    manager_->ShowPath(false, true);
  }
};

TEST_F(PathDisplayTest, AOneStepRouteShowsOnlyTheDestinationMark) {
  Map({"H...", "....", "....", "...."});
  Show(At(1, 0), 1000);
  EXPECT_EQ(manager_->pathShown, 1);
  EXPECT_EQ(Word(1, 0), 1);
  // The step costs 100 and only 50 points are left, so the destination mark 1 gets the 25 added
  // for cells not reached today.
  Show(At(1, 0), 50);
  EXPECT_EQ(Word(1, 0), 26) << "beyond today's points";
}

TEST_F(PathDisplayTest, AStraightRouteUpwardShowsFrame9ButAtTheEnd) {
  Map({".....", ".....", ".....", ".....", "H...."});
  Show(At(0, 0), 1500);
  // A word is one more than its frame, since 0 stands for an empty cell: frame 9 is stored as 10.
  EXPECT_EQ(Word(0, 3), 10);
  EXPECT_EQ(Word(0, 2), 10);
  EXPECT_EQ(Word(0, 1), 10);
  EXPECT_EQ(Word(0, 0), 1);
  EXPECT_EQ(Word(0, 4), 0) << "not the hero's own cell";
}

TEST_F(PathDisplayTest, ArrowsAfterTheLastPointsAreDrawnAsNotToday) {
  Map({"H.....", "......", "......", "......", "......", "......"});
  Show(At(5, 0), 300);
  // Table index 18 is a step right followed by another step right, which gives the word 12. With
  // 300 points at 100 a step, cells 1 to 3 are paid for; cell 4 then shows 12 + 25 = 37 and the
  // destination 26.
  const uint16_t right = static_cast<uint16_t>(2 + kPathArrowTable[8 * 2 + 2]);
  EXPECT_EQ(Word(1, 0), right);
  EXPECT_EQ(Word(2, 0), right);
  EXPECT_EQ(Word(3, 0), right) << "the third step spends the last points";
  EXPECT_EQ(Word(4, 0), right + 25);
  EXPECT_EQ(Word(5, 0), 1 + 25);
}

TEST_F(PathDisplayTest, AnUnreachableDestinationClearsTheRouteAndTheDestination) {
  Map({"H..x", "..xx", "....", "...."});
  // A reachable destination is shown first, so that the cleared state below is a real change and
  // not the starting one.
  Show(At(2, 0), 1500);
  ASSERT_EQ(manager_->pathShown, 1);
  Show(At(3, 0), 1500);
  EXPECT_EQ(manager_->pathShown, 0);
  EXPECT_EQ(Hero().destinationX, -1);
  EXPECT_EQ(Hero().destinationY, -1);
}

TEST(PathArrows, TurnsTakeTheirFramesFromTheTable) {
  // Word = 2 + table[8 x next + this]; the destination 1; not today 25 more.
  struct Case {
    int direction, next;
    bool destination, today;
    uint16_t word;
  } cases[] = {
      {0, 0, false, true, 10}, {2, 2, false, true, 12}, {0, 2, false, true, 20}, {2, 0, false, true, 2},
      {7, 5, false, true, 7},  {3, 3, true, true, 1},   {3, 3, true, false, 26}, {4, 4, false, false, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " then " + std::to_string(c.next));
    EXPECT_EQ(PathOverlayWord(c.direction, c.next, c.destination, c.today), c.word);
  }
}

TEST(HeldHero, FrameCutAtTheMapsEdgesAndSpeedsOutsideTheTables) {
  // The held hero's frame is 96 by 64 pixels, three cells wide and two high, with the hero's cell
  // in the middle of the bottom row. The cut is the part of it that lies on the map. In column 0
  // the left 32 pixels fall outside; a scroll offset of -22 reduces that to 10 and leaves a width
  // of 86. In row 0 an offset of 12 raises the top cut from 32 to 44, leaving 20 rows.
  struct Case {
    const char* name;
    int x, y, size, offsetX, offsetY;
    HeldHeroCut cut;
  } cases[] = {
      {"inside", 5, 5, 10, 0, 0, {0, 0, 96, 64}},
      {"column 0", 0, 5, 10, 0, 0, {32, 0, 64, 64}},
      {"column 0 while scrolling", 0, 5, 10, -22, 0, {10, 0, 86, 64}},
      {"the last column", 9, 5, 10, 0, 0, {0, 0, 64, 64}},
      {"row 0", 5, 0, 10, 0, 12, {0, 44, 96, 20}},
      {"a one-cell map", 0, 0, 1, 0, 0, {32, 32, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldHeroCut cut = HeldHeroFrameCut(c.x, c.y, c.size, c.offsetX, c.offsetY);
    EXPECT_EQ(cut.left, c.cut.left);
    EXPECT_EQ(cut.top, c.cut.top);
    EXPECT_EQ(cut.width, c.cut.width);
    EXPECT_EQ(cut.height, c.cut.height);
  }
  // Any speed outside 0 to 4 becomes 4, negative ones included, so -1 does not turn into 0.
  for (const int speed : {5, -1, 1000}) EXPECT_EQ(ClampHeroStepSpeed(speed), 4);
  for (const int speed : {0, 2, 4}) EXPECT_EQ(ClampHeroStepSpeed(speed), speed);
  // Directions 0 and 3 give 5 plus the direction. Direction 7 gives 6, which is 5 + (8 - 7), and a
  // direction outside 0 to 7 such as 8 yields -1.
  EXPECT_EQ(HeroMovingGroup(0), 5);
  EXPECT_EQ(HeroMovingGroup(3), 8);
  EXPECT_EQ(HeroMovingGroup(7), 6);
  EXPECT_EQ(HeroMovingGroup(8), -1);
}

}  // namespace
