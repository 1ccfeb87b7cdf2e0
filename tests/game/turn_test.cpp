#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "ai/aimove.h"
#include "base/files.h"
#include "game/buildings.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/map.h"
#include "game/savegame.h"
#include "game/standin_turns.h"
#include "game/turn.h"
#include "game/victory.h"
#include "net/turntimer.h"
#include "support/file_faults.h"
#include "support/temp_home.h"
#include "support/turn_fixture.h"

namespace turn_test {

namespace {

constexpr int kGold = RESOURCE_GOLD;

class TurnOrderTest : public TurnTest {
 protected:
  // Seats 0 and 2 computers, 1 and 3 humans, the others out of the game; player 1 plays.
  void SetUp() override {
    TurnTest::SetUp();
    Seat(1, true);
    Seat(3, true);
    for (int p = 4; p < MAX_PLAYERS; ++p) game->eliminated[p] = 1;
    game->day = game->week = game->month = 1;
    SetCurrentPlayer(1);
  }
};

// Within a day the human seats play in index order, then the computer players, and only then does the
// day change; the screen follows the humans' turns.
TEST_F(TurnOrderTest, HumansInIndexOrderThenComputersThenTheNewDay) {
  struct Step {
    int player;
    int day;
    bool human;
  } steps[] = {{3, 1, true}, {0, 1, false}, {2, 1, false}, {1, 2, true}, {3, 2, true}, {0, 2, false}};
  for (const Step& step : steps) {
    presenter.shown.clear();
    game->NextPlayer();
    EXPECT_EQ(gCurrentPlayerIndex, step.player);
    EXPECT_EQ(gpCurrentPlayer, &game->players[step.player]);
    EXPECT_EQ(gCurrentPlayerBit, 1u << step.player);
    EXPECT_EQ(game->day, step.day) << "player " << step.player;
    EXPECT_EQ(gCurrentTurnIsHuman, step.human ? 1 : 0);
    EXPECT_EQ(presenter.Named("local turn").size(), step.human ? 1u : 0u);
    EXPECT_EQ(presenter.Named("other turn").size(), step.human ? 0u : 1u);
    EXPECT_EQ(presenter.Named("mouse over").size(), step.human ? 1u : 0u);
    if (step.human) {
      EXPECT_EQ(gViewingPlayerIndex, step.player);
    }
  }
  EXPECT_EQ(gViewingPlayerIndex, 3) << "a computer's turn leaves the view with the last human";
}

// An eliminated player is passed over, a human seat or a computer, within the day and across its end.
TEST_F(TurnOrderTest, EliminatedPlayersArePassedOver) {
  game->eliminated[0] = 1;
  game->eliminated[3] = 1;
  struct Step {
    int player;
    int day;
  } steps[] = {{2, 1}, {1, 2}, {2, 2}};
  for (const Step& step : steps) {
    game->NextPlayer();
    EXPECT_EQ(gCurrentPlayerIndex, step.player);
    EXPECT_EQ(game->day, step.day) << "player " << step.player;
  }
}

// With everyone out of the game the search ends the game after a log line, without a new day.
TEST_F(TurnOrderTest, NobodyLeftToPlayEndsTheGame) {
  for (uint8_t& out : game->eliminated) out = 1;
  game->NextPlayer();
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(game->day, 1);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
}

TEST_F(TurnOrderTest, TheEndOfATurnPutsThePlayersThingsAway) {
  type_player& player = game->players[1];
  type_hero& tavern = game->heroes[40];
  tavern.flags = HERO_KEPT_IN_TAVERN | HERO_STABLES;
  player.tavernHeroes[0] = 40;
  player.townLossCountdown = 3;
  player.selectedTown = 0;
  player.selectedHero = 7;
  gTurnTimer = TurnTimer{0, 100, 200, 300};
  gAITurnCounter = 9;
  game->NextPlayer();
  EXPECT_EQ(tavern.flags, HERO_STABLES);
  EXPECT_EQ(player.townLossCountdown, 2);
  EXPECT_EQ(player.selectedTown, -1);
  EXPECT_EQ(player.selectedHero, -1);
  EXPECT_EQ(gRecorder.Named("putSelectedHeroOnMap").at(0).args, std::vector<int64_t>{0});
  EXPECT_EQ(gTurnTimer.start, 0);
  EXPECT_EQ(gTurnTimer.lastTick, 0);
  EXPECT_EQ(gTurnTimer.warning, 0);
  EXPECT_EQ(gAITurnCounter, 0);

  // A countdown at 0 stays there: the elimination acts on it.
  SetCurrentPlayer(1);
  player.townLossCountdown = 0;
  game->NextPlayer();
  EXPECT_EQ(player.townLossCountdown, 0);
}

// The new player's heroes, tavern heroes and garrison heroes start with their full movement; the
// garrison hero wakes up.
TEST_F(TurnOrderTest, TheNewPlayersHeroesGetTheirMovement) {
  type_hero& onMap = Hero(10, 3, 4, 4);
  type_hero& garrison = game->heroes[11];
  garrison.id = 11;
  garrison.asleep = 1;
  int town = AddTown(8, 8, 0, 0, 3);
  game->towns[static_cast<size_t>(town)].garrisonHero = 11;
  type_hero& tavern = game->heroes[12];
  tavern.id = 12;
  game->players[3].tavernHeroes[1] = 12;
  type_hero& other = Hero(13, 0, 6, 6);
  for (type_hero* hero : {&onMap, &garrison, &tavern, &other}) hero->movementLeft = hero->movementOfDay = 0;
  game->NextPlayer();
  ASSERT_EQ(gCurrentPlayerIndex, 3);
  for (type_hero* hero : {&onMap, &garrison, &tavern}) {
    EXPECT_GT(hero->movementOfDay, 0) << "hero " << hero->id;
    EXPECT_EQ(hero->movementLeft, hero->movementOfDay) << "hero " << hero->id;
    EXPECT_EQ(hero->movementOfDay, hero->GetMaxMovementPoints(false));
  }
  EXPECT_EQ(garrison.asleep, 0);
  EXPECT_EQ(other.movementLeft, 0) << "another player's hero waits for its own turn";
}

// "gosolo" gave player 1's seat to the computer: when the turn passes to a lower seat (a new cycle of
// turns) the player is asked, with the network flag forced on and the hand-back flag down while the box
// shows; No gives the seat back.
TEST_F(TurnOrderTest, AHandedOverSeatIsOfferedBackAtTheStartOfACycle) {
  for (int answer : {DIALOG_RESULT_NO, DIALOG_RESULT_YES}) {
    Seat(1, false);
    gSeatHandBack = 1;
    gSeatHandBackPlayer = 1;
    presenter.answer = answer;
    presenter.shown.clear();
    SetCurrentPlayer(0);
    for (int next : {1, 2, 3}) {
      game->NextPlayer();
      EXPECT_EQ(gCurrentPlayerIndex, next);
      EXPECT_TRUE(presenter.Named("ask").empty()) << "no lower seat before " << next;
    }
    game->NextPlayer();
    ASSERT_EQ(presenter.Named("ask").size(), 1u) << "from 3 down to 0";
    EXPECT_EQ(presenter.Named("ask")[0].text, "<663>");
    EXPECT_EQ(presenter.networkWhileAsked, 1);
    EXPECT_EQ(presenter.handBackWhileAsked, 0);
    EXPECT_EQ(gNetworkGame, 0);
    const bool given = answer == DIALOG_RESULT_NO;
    EXPECT_EQ(gSeatHandBack, given ? 0 : 1);
    EXPECT_EQ(game->players[1].humanSeat, given ? 1 : 0);
    EXPECT_EQ(game->players[1].humanControlled, given ? 1 : 0);
    EXPECT_EQ(gCurrentPlayerIndex, 0);
    if (given) {
      EXPECT_EQ(gViewingPlayerBit, 2u);
    }
  }
}

TEST_F(TurnOrderTest, AComputerTurnOfANetworkGameIsAnnounced) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalPlayerIndex = 3;
  SetCurrentPlayer(3);
  game->NextPlayer();
  ASSERT_EQ(gCurrentPlayerIndex, 0);
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, std::vector<int64_t>{-1});
  EXPECT_EQ(sent[0].bytes, ByteList({3, 0, 0, 0, 0, 0, 0, 0, 0xF8, 3, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TurnOrderTest, TheHotSeatAnnouncesEachHumanTurn) {
  gRecorder.texts[TURN_TEXT_HOT_SEAT] = "Your turn, %s";
  gHotSeatAnnounce = 1;
  gHumanPlayerCount = 2;
  game->NextPlayer();
  std::vector<ShownItem> shown = presenter.Named("hot seat");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, std::string("Your turn, ") + game->players[3].name);
  EXPECT_EQ(shown[0].numbers, std::vector<int>{3});

  for (int32_t* off : {&gHotSeatAnnounce, &gHumanPlayerCount}) {
    int32_t kept = *off;
    *off = off == &gHumanPlayerCount ? 1 : 0;
    presenter.shown.clear();
    SetCurrentPlayer(1);
    game->NextPlayer();
    EXPECT_TRUE(presenter.Named("hot seat").empty());
    *off = kept;
  }
}

TEST_F(TurnOrderTest, TheTurnTimerStartsWithAHumansTurn) {
  struct Case {
    int32_t limit;
    int32_t campaign;
    int32_t warning;
  } cases[] = {{40000, 0, 20000}, {60000, 0, 30000}, {120000, 0, 30000}, {40000, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    gTurnTimer = TurnTimer{c.limit, 0, 0, 0};
    gInCampaign = c.campaign;
    SetCurrentPlayer(1);
    game->NextPlayer();
    EXPECT_EQ(gTurnTimer.warning, c.warning) << "limit " << c.limit;
  }
}

// The autosave at the end of a human's turn: written under general text 77 with the status line saying
// so; a save that fails leaves the previous one and the turn goes on.
TEST_F(TurnOrderTest, AHumansTurnEndsWithAnAutosave) {
  TempHome home;
  ASSERT_TRUE(MakeDirectories(PrefFilePath("games")));
  gPrefs.autosave = 1;
  gRecorder.texts[TURN_TEXT_AUTOSAVE_NAME] = "AUTOSAVE";
  game->header.mapSize = 20;
  game->header.twoLevels = 1;
  game->NextPlayer();
  std::vector<ShownItem> status = presenter.Named("status");
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0].text, "<108>");
  EXPECT_EQ(status[1].text, "");
  const std::string path = PrefFilePath(JoinPath("games", SaveFileName("AUTOSAVE", false, false, gHumanPlayerCount)));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(path, before)) << path;
  EXPECT_EQ(gCurrentPlayerIndex, 3);

  game->players[3].resources[kGold] = 777;
  {
    ScopedPermissionChecks checks;
    ASSERT_EQ(chmod(PrefFilePath("games").c_str(), 0500), 0);
    game->NextPlayer();
    chmod(PrefFilePath("games").c_str(), 0700);
  }
  EXPECT_EQ(gCurrentPlayerIndex, 0) << "the turn went on";
  std::string after;
  ASSERT_TRUE(ReadWholeFile(path, after));
  EXPECT_EQ(after, before) << "the earlier autosave is kept";

  presenter.shown.clear();
  game->NextPlayer();
  EXPECT_TRUE(presenter.Named("status").empty()) << "a computer's turn is not saved";
}

// --- the date ---

TEST_F(TurnTest, DaysRollIntoWeeksAndMonths) {
  Quiet();
  game->day = game->week = game->month = 1;
  struct Date {
    int days;
    int day, week, month;
  } dates[] = {{6, 7, 1, 1}, {7, 1, 2, 1}, {27, 7, 4, 1}, {28, 1, 1, 2}, {29, 2, 1, 2}};
  int passed = 0;
  for (const Date& date : dates) {
    for (; passed < date.days; ++passed) game->NewDay();
    EXPECT_EQ(game->day, date.day) << date.days << " days";
    EXPECT_EQ(game->week, date.week) << date.days << " days";
    EXPECT_EQ(game->month, date.month) << date.days << " days";
    EXPECT_EQ(game->GetDayCount(), date.days + 1);
  }
}

// Each draw of the week's and the month's events, scripted: the week's name, its creature chance (never
// asked in the fourth week) and creature, the rumour; the month's kind and its name or creature.
TEST_F(TurnTest, TheWeeksAndMonthsEventsDrawWhatTheyNeed) {
  Quiet();
  struct Case {
    int week;
    std::vector<int> draws;
    int weekKind, weekIndex;
    int monthKind, monthIndex;
  } cases[] = {
      {1, {18, 1, 0}, WEEK_NORMAL, 3, -1, -1},
      {2, {18, 4, 57, 0}, WEEK_CREATURE, 57, -1, -1},
      {4, {4, 0, 2, 7}, WEEK_NORMAL, 4, MONTH_NORMAL, 7},
      {4, {4, 0, 6, 3}, WEEK_NORMAL, 4, MONTH_CREATURE, 92},
      {4, {4, 0, 9}, WEEK_NORMAL, 4, MONTH_PLAGUE, -1},
  };
  for (const Case& c : cases) {
    Quiet();
    game->day = 7;
    game->week = static_cast<uint16_t>(c.week);
    game->month = 1;
    gMonthEventKind = gMonthEventIndex = -1;
    Script(c.draws);
    game->NewDay();
    EXPECT_TRUE(ScriptDone()) << "week " << c.week << ", first draw " << c.draws[0];
    EXPECT_EQ(gWeekEventKind, c.weekKind);
    EXPECT_EQ(gWeekEventIndex, c.weekIndex);
    EXPECT_EQ(gMonthEventKind, c.monthKind);
    if (c.monthKind != MONTH_PLAGUE) {
      EXPECT_EQ(gMonthEventIndex, c.monthIndex);
    }
    EXPECT_EQ(game->week, c.week == 4 ? 1 : c.week + 1);
    EXPECT_EQ(game->month, c.week == 4 ? 2 : 1);
  }
}

// --- the start of a turn ---

TEST_F(TurnTest, TimedEventsFireOnTheirFirstDayAndEveryIntervalAfter) {
  struct Case {
    int first, interval, day;
    bool fires;
  } cases[] = {{3, 7, 3, true},  {3, 7, 10, true}, {3, 7, 17, true}, {3, 7, 2, false},
               {3, 7, 4, false}, {3, 7, 9, false}, {3, 0, 3, true},  {3, 0, 10, false},
               // Before its first day an event waits, even a whole interval before it.
               {10, 7, 3, false}};
  for (const Case& c : cases) {
    type_timed_event event;
    event.firstDay = static_cast<uint16_t>(c.first);
    event.repeatInterval = static_cast<uint16_t>(c.interval);
    EXPECT_EQ(TimedEventFiresOn(event, c.day), c.fires) << c.first << " every " << c.interval << " on " << c.day;
  }
}

// An event concerns a player of its mask; a computer only when the event says so.
TEST_F(TurnTest, TimedEventsApplyToThePlayersTheyName) {
  struct Case {
    bool human;
    int players;
    bool computers;
    bool applies;
  } cases[] = {{true, 0x2, false, true},  {true, 0x1, false, false}, {false, 0x2, false, false},
               {false, 0x2, true, true},  {false, 0xFD, true, false}};
  game->day = game->week = game->month = 1;
  for (const Case& c : cases) {
    Seat(1, c.human);
    SetCurrentPlayer(1);
    game->players[1].resources[kGold] = 0;
    game->map.timedEvents.assign(1, type_timed_event{});
    type_timed_event& event = game->map.timedEvents[0];
    event.players = static_cast<uint8_t>(c.players);
    event.appliesToComputer = c.computers;
    event.firstDay = 1;
    event.resources[kGold] = 100;
    game->TriggerTimedEvents();
    EXPECT_EQ(game->players[1].resources[kGold], c.applies ? 100 : 0) << "mask " << c.players;
  }
}

// A loss takes at most what the player holds and shows what it took; amounts held within the int32 range.
TEST_F(TurnTest, EventResourcesAreHeldWithinTheirRange) {
  Seat(0, true);
  type_player& player = game->players[0];
  player.resources[0] = 3;
  player.resources[3] = 0;
  player.resources[4] = INT32_MAX - 10;
  player.resources[kGold] = 200;
  type_timed_event event;
  event.message = "Bandits";
  event.resources[0] = 5;
  event.resources[3] = -7;
  event.resources[4] = 100;
  event.resources[kGold] = -500;
  ApplyEventResources(event);
  EXPECT_EQ(player.resources[0], 8);
  EXPECT_EQ(player.resources[3], 0);
  EXPECT_EQ(player.resources[4], INT32_MAX);
  EXPECT_EQ(player.resources[kGold], 0);
  std::vector<ShownItem> messages = presenter.Named("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Bandits");
  EXPECT_EQ(messages[0].numbers, (std::vector<int>{0, 5, 4, 10, kGold, -100200}));
  EXPECT_EQ(presenter.Named("resource bar").size(), 1u);

  presenter.shown.clear();
  Seat(0, false);
  ApplyEventResources(event);
  EXPECT_EQ(player.resources[0], 13) << "a computer player gets it too";
  EXPECT_TRUE(presenter.shown.empty()) << "but sees nothing";
}

// A town event fires only for the town's owner, on its first day and when it repeats: the resources,
// then the town's creatures.
TEST_F(TurnTest, TownEventsFireForTheTownsOwner) {
  Seat(0, true);
  type_town& town = Town(0, 0);
  town.built |= BuildingBit(BUILDING_DWELLING_1);
  town.UpdateUsableBuildings();
  type_town_event event;
  event.town = town.id;
  event.players = 0x3;
  event.firstDay = 2;
  event.repeatInterval = 7;
  event.resources[kGold] = 50;
  event.creatures[0] = 4;
  game->map.townEvents.push_back(event);
  struct Case {
    int dayCount;
    int owner;
    int players;
    bool fires;
  } cases[] = {{2, 0, 0x3, true},  {9, 0, 0x3, true},  {3, 0, 0x3, false}, {2, 1, 0x3, false},
               {9, 1, 0x3, false}, {2, 0, 0x2, false}, {9, 0, 0xFE, false}};
  for (const Case& c : cases) {
    town.owner = static_cast<int8_t>(c.owner);
    game->map.townEvents[0].players = static_cast<uint8_t>(c.players);
    town.recruitPool[0] = 0;
    game->players[0].resources[kGold] = 0;
    game->month = 1;
    game->week = static_cast<uint16_t>((c.dayCount - 1) / 7 + 1);
    game->day = static_cast<uint16_t>((c.dayCount - 1) % 7 + 1);
    game->TriggerTownEvents();
    EXPECT_EQ(game->players[0].resources[kGold], c.fires ? 50 : 0)
        << "day " << c.dayCount << ", owner " << c.owner << ", players " << c.players;
    EXPECT_EQ(town.recruitPool[0], c.fires ? 4 : 0);
  }
}

// A computer's day runs its events without the human's screen; a remote human's turn runs nothing here.
TEST_F(TurnTest, EveryPlayersTurnRunsItsEventsButOnlyAHumanSeesTheStart) {
  type_timed_event event;
  event.players = 0xFF;
  event.appliesToComputer = 1;
  event.firstDay = 1;
  event.resources[kGold] = 10;
  game->map.timedEvents.push_back(event);
  game->day = game->week = game->month = 1;
  struct Case {
    uint8_t seat, controlled;
    int gold;
    bool start;
  } cases[] = {{0, 0, 10, false}, {1, 0, 0, false}, {1, 1, 10, true}};
  for (const Case& c : cases) {
    game->players[0].humanSeat = c.seat;
    game->players[0].humanControlled = c.controlled;
    game->players[0].resources[kGold] = 0;
    presenter.shown.clear();
    game->StartHumanTurn();
    EXPECT_EQ(game->players[0].resources[kGold], c.gold);
    EXPECT_EQ(presenter.Named("turn start").size(), c.start ? 1u : 0u);
  }
}

// The week's announcement on its first day (never on the game's first): the month's on a new month's
// normal week.
TEST_F(TurnTest, TheFirstDayOfAWeekIsAnnounced) {
  Seat(0, true);
  struct Case {
    int day, week, month;
    int weekKind, weekIndex, monthKind, monthIndex;
    std::string text;
  } cases[] = {
      {1, 2, 1, WEEK_NORMAL, 3, MONTH_NORMAL, 0, "[A123 [A46]]"},
      {1, 3, 1, WEEK_CREATURE, 20, MONTH_NORMAL, 0, "[A124 creature20]"},
      {1, 2, 1, WEEK_SPECIAL_CREATURE, 42, MONTH_NORMAL, 0, "[A125 creature42]"},
      {1, 1, 2, WEEK_NORMAL, 3, MONTH_NORMAL, 9, "[A126 [A41]]"},
      {1, 1, 2, WEEK_NORMAL, 3, MONTH_CREATURE, 16, "[A127 Creature16]"},
      {1, 1, 2, WEEK_NORMAL, 3, MONTH_PLAGUE, 0, "[A128]"},
      {1, 1, 2, WEEK_CREATURE, 20, MONTH_NORMAL, 9, "[A124 creature20]"},
      {1, 1, 1, WEEK_NORMAL, 3, MONTH_NORMAL, 0, ""},
      {2, 2, 1, WEEK_NORMAL, 3, MONTH_NORMAL, 0, ""},
      {1, 2, 1, -1, 3, MONTH_NORMAL, 0, ""},
  };
  for (const Case& c : cases) {
    game->day = static_cast<uint16_t>(c.day);
    game->week = static_cast<uint16_t>(c.week);
    game->month = static_cast<uint16_t>(c.month);
    gWeekEventKind = c.weekKind;
    gWeekEventIndex = c.weekIndex;
    gMonthEventKind = c.monthKind;
    gMonthEventIndex = c.monthIndex;
    presenter.shown.clear();
    game->StartHumanTurn();
    std::vector<ShownItem> announced = presenter.Named("announce");
    if (c.text.empty()) {
      EXPECT_TRUE(announced.empty()) << "day " << c.day << " week " << c.week << " month " << c.month;
      continue;
    }
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].text, c.text);
    EXPECT_EQ(announced[0].numbers, std::vector<int>{c.week == 1});
  }
}

TEST_F(TurnTest, APlayerWithoutATownIsWarnedEveryTurn) {
  Seat(0, true);
  game->day = 2;
  struct Case {
    int countdown;
    std::string text;
  } cases[] = {{1, "[A129 Red]"}, {3, "[A130 Red 3]"}, {0, "[A130 Red 0]"}, {-1, ""}};
  strcpy(game->players[0].name, "Red");
  for (const Case& c : cases) {
    game->players[0].townLossCountdown = static_cast<int8_t>(c.countdown);
    presenter.shown.clear();
    game->StartHumanTurn();
    std::vector<ShownItem> messages = presenter.Named("message");
    if (c.text.empty()) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.text);
    EXPECT_EQ(messages[0].numbers, (std::vector<int>{10, 0})) << "the player's crest";
  }
}

// The turn starts with the next hero that can still move selected, else the first town.
TEST_F(TurnTest, ATurnStartsWithAHeroOrATownSelected) {
  Seat(0, true);
  game->day = 2;
  type_hero& tired = Hero(20, 0, 3, 3);
  type_hero& fresh = Hero(21, 0, 4, 4);
  tired.movementLeft = 0;
  fresh.movementLeft = 500;
  Town(0, 0, 10, 10);
  game->StartHumanTurn();
  EXPECT_EQ(game->players[0].selectedHero, 21);
  EXPECT_EQ(gRecorder.Named("setSelectedHero").at(0).args[0], 21);
  EXPECT_EQ(presenter.Named("next hero button").size(), 1u);

  fresh.movementLeft = 0;
  gRecorder.calls.clear();
  game->StartHumanTurn();
  EXPECT_EQ(game->players[0].selectedHero, -1);
  EXPECT_EQ(game->players[0].selectedTown, game->players[0].towns[0]);
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty());
}

// --- the new day ---

TEST_F(TurnTest, ANewDayClearsTheDailyState) {
  Quiet();
  game->day = 2;
  for (type_hero& hero : game->heroes) {
    hero.flags = HERO_SPELL_POINTS_REFILLED | HERO_KEPT_IN_TAVERN | HERO_STABLES;
    hero.spell4Effect = hero.flightEffect = hero.waterWalkEffect = hero.spell2Effect = 3;
    hero.dimensionDoorCasts = 2;
  }
  game->dailyByte = 5;
  game->NewDay();
  for (const type_hero& hero : game->heroes) {
    EXPECT_EQ(hero.flags, HERO_STABLES) << "the stables last the week";
    EXPECT_EQ(hero.spell4Effect, -1);
    EXPECT_EQ(hero.flightEffect, -1);
    EXPECT_EQ(hero.waterWalkEffect, -1);
    EXPECT_EQ(hero.spell2Effect, -1);
    EXPECT_EQ(hero.dimensionDoorCasts, 0);
  }
  EXPECT_EQ(game->dailyByte, 0);
}

// At difficulty 0 and 1 a town of a team without a human seat waits out its build mark; any other builds
// again the next day.
TEST_F(TurnTest, BuildMarksWaitOnlyForComputerTownsAtEasyDifficulties) {
  Quiet();
  Seat(0, true);
  game->header.team[0] = 0;
  game->header.team[1] = 1;
  struct Case {
    int difficulty, owner, mark, after;
  } cases[] = {{0, 1, 3, 2}, {1, 1, 1, 0}, {1, -1, 2, 1}, {0, 1, 0, 0},
               {2, 1, 3, 0}, {0, 0, 3, 0}, {4, -1, 2, 0}};
  type_town& town = Town(0, -1);
  for (const Case& c : cases) {
    game->setup.difficulty = static_cast<uint8_t>(c.difficulty);
    town.owner = static_cast<int8_t>(c.owner);
    town.buildWait = static_cast<uint8_t>(c.mark);
    game->day = 2;
    game->NewDay();
    EXPECT_EQ(town.buildWait, c.after) << "difficulty " << c.difficulty << ", owner " << c.owner;
  }
}

// Spell points rise each day by the mysticism up to the maximum of knowledge and intelligence, and never
// fall; a mage guild fills its heroes up.
TEST_F(TurnTest, HeroesRegainSpellPoints) {
  Quiet();
  struct Case {
    int knowledge, intelligence, specialtyLevel, mysticism, points, after;
  } cases[] = {
      {0, 0, 0, 0, 3, 4},      {0, 0, 0, 0, 9, 10},     {0, 0, 0, 0, 10, 10},   {0, 0, 0, 0, 15, 15},
      {5, 3, 0, 0, 99, 100},   {5, 3, 10, 0, 120, 121}, {5, 3, 10, 0, 125, 125}, {5, 1, 0, 3, 50, 54},
      {150, 0, 0, 0, 989, 990},
  };
  type_hero& hero = Hero(30, 0);
  for (const Case& c : cases) {
    hero.primarySkill[3] = static_cast<int8_t>(std::min(c.knowledge, 127));
    hero.skillLevel[SKILL_INTELLIGENCE] = static_cast<int8_t>(c.intelligence);
    hero.skillLevel[SKILL_MYSTICISM] = static_cast<int8_t>(c.mysticism);
    Specialty(hero, c.specialtyLevel ? SPECIALTY_SKILL : SPECIALTY_CREATURE, c.specialtyLevel ? SKILL_INTELLIGENCE : 0,
              c.specialtyLevel);
    hero.spellPoints = static_cast<int16_t>(c.points);
    game->day = 2;
    game->NewDay();
    EXPECT_EQ(hero.spellPoints, c.after) << "knowledge " << c.knowledge << ", points " << c.points;
  }

  type_town& town = Town(0, 0, 8, 8);
  town.built |= BuildingBit(BUILDING_MAGE_GUILD_1);
  town.UpdateUsableBuildings();
  town.visitingHero = 30;
  hero.primarySkill[3] = 4;
  hero.skillLevel[SKILL_INTELLIGENCE] = 0;
  hero.skillLevel[SKILL_MYSTICISM] = 0;
  Specialty(hero, SPECIALTY_CREATURE, 0, 1);
  hero.spellPoints = 2;
  game->NewDay();
  EXPECT_EQ(hero.spellPoints, 40) << "the guild fills a visiting hero up";
}

// A guild of any level fills its visiting and garrison heroes each day: a raised guild replaces level 1 in
// the town's built set but still counts; a town with no guild fills nobody.
TEST_F(TurnTest, AGuildOfAnyLevelFillsItsHeroes) {
  Quiet();
  type_hero& hero = Hero(30, 0);
  hero.primarySkill[3] = 4;
  hero.skillLevel[SKILL_INTELLIGENCE] = 0;
  hero.skillLevel[SKILL_MYSTICISM] = 0;
  Specialty(hero, SPECIALTY_CREATURE, 0, 1);
  for (int level = 0; level <= 3; ++level) {
    type_town& town = Town(0, 0, 8, 8);
    for (int b = BUILDING_MAGE_GUILD_1; b < BUILDING_MAGE_GUILD_1 + level; ++b) town.BuildBuilding(b, false, false);
    town.garrisonHero = 30;
    hero.spellPoints = 2;
    game->day = 2;
    game->NewDay();
    EXPECT_EQ(hero.spellPoints, level == 0 ? 3 : 40) << "guild level " << level;
    game->towns.clear();
  }
}

// The day's end of the cover buildings: a faction-4 town with building 17 covers the map around it for the
// other teams (the guard marks stay); then everything a player owns shows it its surroundings again.
TEST_F(TurnTest, CoverBuildingsHideTheMapAndOwnedThingsShowItAgain) {
  Quiet();
  game->day = 2;
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  auto seen = [this](int x, int y, int level = 0) { return *VisibilityWordAt(game->map, x, y, level); };
  for (uint16_t& word : gVisibilityMap) word = 0x3;
  *VisibilityWordAt(game->map, 15, 9, 0) = 0x103;
  Town(4, 1, 10, 10).built |= BuildingBit(BUILDING_17);
  PlaceHero(2, 0, 2, 2, 0);
  type_town& town = Town(0, 0, 10, 17);
  type_mine mine;
  mine.owner = 0;
  mine.x = 17, mine.y = 2;
  game->mines.push_back(mine);
  mine.owner = -1;
  mine.x = 4, mine.y = 10;
  game->mines.push_back(mine);
  type_dwelling dwelling;
  dwelling.owner = 0;
  dwelling.x = 17, dwelling.y = 17, dwelling.level = 0;
  game->dwellings.push_back(dwelling);
  type_map_garrison garrison;
  garrison.owner = 0;
  garrison.x = 2, garrison.y = 17;
  game->garrisons.push_back(garrison);
  for (int x : {7, 13}) {
    type_map_cell& shipyard = *game->map.GetCell(x, 2, 0);
    shipyard.objectKind = OBJECT_KIND_SHIPYARD;
    shipyard.flags |= CELL_ENTRY;
    shipyard.objectData = x == 7 ? 0x00221200 : 0x002212FF;
  }

  game->NewDay();
  EXPECT_EQ(seen(15, 9), 0x102) << "player 0 lost it, the owner's team and the guard mark stay";
  struct Cell {
    int x, y;
    bool shown;
  } cells[] = {{2, 7, true},   {2, 8, false},  {17, 5, true},  {17, 6, false}, {10, 12, true}, {10, 11, false},
               {17, 14, true}, {17, 13, false}, {2, 14, true},  {2, 13, false}, {7, 5, true},   {13, 5, false},
               {4, 10, false}};
  for (const Cell& c : cells) EXPECT_EQ(seen(c.x, c.y) & 1, c.shown ? 1 : 0) << c.x << ", " << c.y;
  EXPECT_EQ(seen(12, 12, 1), 0x3) << "the other level keeps its fog";

  // A faction-2 town with building 21 sees 20 cells; with the grail building, on the game's first day,
  // the whole map on both levels.
  for (uint16_t& word : gVisibilityMap) word = 0;
  town.faction = 2;
  town.built |= BuildingBit(BUILDING_21) | BuildingBit(BUILDING_GRAIL);
  game->RevealAroundOwnedObjects();
  EXPECT_EQ(seen(10, 0) & 1, 1);
  EXPECT_EQ(seen(10, 0, 1) & 1, 0) << "not after the first day";
  game->day = game->week = game->month = 1;
  game->RevealAroundOwnedObjects();
  EXPECT_EQ(seen(19, 19, 1) & 1, 1);
}

// The cartographers: every cell of the terrains of the mask, on both levels, for the player's team.
TEST_F(TurnTest, TerrainRevealedForATeam) {
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p == 3 ? 0 : p);
  MakeWater(4, 4, 0);
  MakeWater(5, 5, 1);
  RevealTerrainForPlayer(0, 1u << TERRAIN_WATER);
  EXPECT_EQ(*VisibilityWordAt(game->map, 4, 4, 0), 0x9);
  EXPECT_EQ(*VisibilityWordAt(game->map, 5, 5, 1), 0x9);
  EXPECT_EQ(*VisibilityWordAt(game->map, 6, 6, 0), 0);
}

// The conditions of the day and of the turn's start decide before anything else happens.
TEST_F(TurnTest, ConditionsEndTheGameAtTheDayAndAtTheTurnsStart) {
  Quiet();
  Seat(0, true);
  game->header.team[1] = 1;
  Town(0, 0, 3, 3);
  Town(0, 1, 12, 12);
  gLocalTurn = 1;
  game->victory.kind = VICTORY_ACCUMULATE_RESOURCE;
  game->victory.resource = RESOURCE_GOLD;
  game->victory.resourceAmount = 5000;
  game->players[0].resources[RESOURCE_GOLD] = 4400;
  game->month = game->week = 1;
  game->day = 2;
  game->NewDay();
  EXPECT_EQ(gGameOver, 0) << "4900 gold";
  game->NewDay();
  EXPECT_EQ(gGameOver, 1) << "the day's 500 gold reach 5000";
  EXPECT_EQ(gGameResult, 1);

  gGameOver = 0;
  game->victory.kind = CONDITION_NONE;
  game->loss.kind = LOSS_TIME_LIMIT;
  game->loss.dayLimit = 3;
  type_timed_event event;
  event.players = 0xFF;
  event.firstDay = 4;
  event.resources[0] = 10;
  game->map.timedEvents.push_back(event);
  game->day = 4;
  presenter.shown.clear();
  game->StartHumanTurn();
  EXPECT_EQ(gGameOver, 1) << "day 4 is past the limit";
  EXPECT_EQ(gGameResult, 0);
  EXPECT_EQ(game->players[0].resources[0], 0) << "the day's events do not run";
  EXPECT_TRUE(presenter.Named("turn start").empty());
}

// The stand-in ends every seat's turn: two weeks of days pass with their events.
TEST_F(TurnOrderTest, TheStandInEndsEveryTurnUntilTheDay) {
  Quiet();
  // A town each and teams apart: nobody is out of the game, nobody has won.
  for (int p = 0; p < 4; ++p) {
    game->header.team[p] = static_cast<int8_t>(p);
    Town(0, p, 2 + 3 * p, 2);
  }
  type_timed_event event;
  event.players = 0xFF;
  event.appliesToComputer = 1;
  event.firstDay = 2;
  event.repeatInterval = 3;
  event.resources[0] = 1;
  game->map.timedEvents.push_back(event);
  int turns = EndTurnsWithStandIn(*game, 15);
  EXPECT_EQ(game->GetDayCount(), 15);
  EXPECT_EQ(game->week, 3);
  EXPECT_EQ(turns, 14 * 4);
  EXPECT_EQ(gCurrentPlayerIndex, 1) << "the day's first seat";
  EXPECT_EQ(gLocalTurn, 1);
  // The event fired on days 2, 5, 8, 11 and 14 for every seat.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(game->players[p].resources[0], 5) << "player " << p;
  EXPECT_EQ(gGameOver, 0);
}

}  // namespace

}  // namespace turn_test
