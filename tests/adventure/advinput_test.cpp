// The adventure screen's input on the sample data set: keys taken from the input ring on local human,
// remote and computer turns, the widget commands (end turn, list arrows, the panel's cycle, the radar),
// the wheel, the view's scrolling by keys, edges and the middle-button drag on the virtual clock, and the
// bottom status panels with their timings. The pure rules (origin limits, step sizes, edge zones, radar
// scales, the panels' numbers) are tested without a screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advcommands.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/bottomview.h"
#include "adventure/heromove.h"
#include "adventure/quest.h"
#include "adventure/visitobject.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "net/turntimer.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/adventure_screen_fixture.h"
#include "support/general_texts.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

// --- The rules ------------------------------------------------------------------------------------------

TEST(AdventureScrollRules, TheOriginStaysWhereTheViewsCentreIsOnTheMap) {
  // With a half width of 9 the origin's column runs from -9 to size - 10 and its row from -8 to
  // size - 9. On a map of 36 that is -9..26 and -8..27, so a request for (40, 40) comes back as
  // (26, 27).
  const int half = 9;
  struct Case {
    int x, y, size, wantX, wantY;
  };
  // The cases cover a request far beyond each corner, one exactly on each limit (which must not
  // move), one a single cell past the lower right limit, and one well inside a larger map that has
  // to pass through unchanged.
  for (const Case c : {Case{-20, -20, 36, -9, -8}, Case{-9, -8, 36, -9, -8}, Case{40, 40, 36, 26, 27},
                       Case{26, 27, 36, 26, 27}, Case{27, 28, 36, 26, 27}, Case{5, 5, 72, 5, 5}}) {
    int x = c.x, y = c.y;
    ClampViewOrigin(x, y, c.size, half);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y << " on " << c.size;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y << " on " << c.size;
  }
  // On a map of 36 the centre cell (origin + (H, 8)) reaches every cell and no further.
  for (int want = -3; want < 40; ++want) {
    // Works back from a wished centre cell to an origin: wishing for column -3 gives origin -12,
    // which is clamped to -9 and so centres column 0. Wishes above 35 end on 35 in the same way.
    int x = want - half, y = want - 8;
    ClampViewOrigin(x, y, 36, half);
    EXPECT_EQ(x + half, std::clamp(want, 0, 35));
    EXPECT_EQ(y + 8, std::clamp(want, 0, 35));
  }
}

TEST(AdventureScrollRules, StepsZonesAndRadarScales) {
  // The step is the speed plus one, with the speed first held to 0..2. So -4 counts as 0 and gives
  // one cell, and 7 counts as 2 and gives three.
  for (const auto& [speed, cells] : std::vector<std::pair<int, int>>{{-4, 1}, {0, 1}, {1, 2}, {2, 3}, {7, 3}})
    EXPECT_EQ(ScrollStepCells(speed), cells) << "speed " << speed;
  const int w = 1066;
  struct Zone {
    int x, y, direction;
  };
  // Directions count clockwise from north as 0, so the corners get the odd numbers. The zones are
  // not symmetric: the left and top ones take pixels 0 to 15, while the right and bottom ones
  // start 15 pixels before the end, at w - 15 and 585. A corner wins over the plain edges that
  // meet there.
  for (const Zone z : {Zone{0, 300, 6}, Zone{15, 300, 6}, Zone{16, 300, -1}, Zone{w - 16, 300, -1},
                       Zone{w - 15, 300, 2}, Zone{0, 0, 7}, Zone{0, 599, 5}, Zone{w - 1, 0, 1}, Zone{w - 1, 585, 3},
                       Zone{400, 15, 0}, Zone{400, 16, -1}, Zone{400, 584, -1}, Zone{400, 585, 4}})
    EXPECT_EQ(EdgeScrollDirection(z.x, z.y, w), z.direction) << z.x << "," << z.y;
  EXPECT_DOUBLE_EQ(RadarDragScale(36), 4.0);
  EXPECT_DOUBLE_EQ(RadarDragScale(72), 2.0);
  // EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so the scale has to be the
  // four-decimal 1.3333. Computing 144 / 108 instead would fail here.
  EXPECT_DOUBLE_EQ(RadarDragScale(108), 1.3333);
  EXPECT_DOUBLE_EQ(RadarDragScale(144), 1.0);
  // A size that is not one of the four standard ones falls back to 1.0. It is not worked out as
  // 144 / 50.
  EXPECT_DOUBLE_EQ(RadarDragScale(50), 1.0);
}

TEST(BottomPanelRules, NumbersDatesAndTheHourglass) {
  struct Skill {
    int index, value, shown;
  };
  // Skills 0 and 1 are shown from 0 upwards, skills 2 and 3 from 1 upwards, and all four stop at
  // 99. So a value of 0 reads "0" for skill 0 but "1" for skill 3.
  for (const Skill s : {Skill{0, 120, 99}, Skill{3, 0, 1}, Skill{0, 0, 0}, Skill{1, -5, 0}, Skill{2, -1, 1},
                        Skill{2, 99, 99}, Skill{1, 7, 7}})
    EXPECT_EQ(BottomPanelSkillValue(s.index, s.value), s.shown) << s.index << ": " << s.value;
  // From 10000 on the count is cut down to whole thousands, not rounded, so 12345 loses its 345.
  // 9999 is the largest number written out in full.
  EXPECT_EQ(BottomPanelCountText(12345), "12k");
  EXPECT_EQ(BottomPanelCountText(10000), "10k");
  EXPECT_EQ(BottomPanelCountText(9999), "9999");
  // The arguments are the icon's place and the number of icons. A single icon sits at 81, and a
  // pair sits 6 pixels above and below that, at 75 and 87.
  EXPECT_EQ(SiloIconY(0, 1), 81);
  EXPECT_EQ(SiloIconY(0, 2), 75);
  EXPECT_EQ(SiloIconY(1, 2), 87);
  EXPECT_EQ(NewTurnSpriteName(1, 1, 1), "NewDay.def") << "the game's first day";
  // The arguments are month, week and day. Day 1 picks the sprite of its week, except on the very
  // first day of the game, and any other day gets the plain day sprite.
  EXPECT_EQ(NewTurnSpriteName(1, 2, 1), "NewWeek2.def");
  EXPECT_EQ(NewTurnSpriteName(3, 1, 1), "NewWeek1.def") << "a later month's first week";
  EXPECT_EQ(NewTurnSpriteName(1, 2, 4), "NewDay.def");
  // The glass: the share of the heroes' movement spent (the effort is 1000 + their movement).
  EXPECT_EQ(HourglassTargetFrame(10, 1000 + 1500, 1500), 0) << "nothing spent";
  EXPECT_EQ(HourglassTargetFrame(10, 1000 + 1500, 0), 9) << "everything spent";
  // Half of the 1500 points are spent, and half of the last frame index 9 is 4.5, which is
  // expected as frame 4.
  EXPECT_EQ(HourglassTargetFrame(10, 1000 + 1500, 750), 4);
  // An effort of exactly 1000 means there is no movement to take a share of. That case has to be
  // settled before any division, and it counts as everything spent.
  EXPECT_EQ(HourglassTargetFrame(10, 1000, 0), 9) << "no heroes";
  EXPECT_EQ(HourglassTargetFrame(0, 2000, 0), 0) << "a glass without frames";
  // Expiries compare by signed difference: a request made just before the counter wraps still runs.
  EXPECT_FALSE(BottomRequestExpired(0xFFFFFF00u, 0xFFFFFF00u + 5000));
  EXPECT_TRUE(BottomRequestExpired(0xFFFFFF00u + 5000, 0xFFFFFF00u + 5000));
  EXPECT_FALSE(BottomRequestExpired(4999, 5000));
}

// --- On the screen --------------------------------------------------------------------------------------

struct AskedBox {
  std::string text;
  int mode;
};
// Every box that the replaced dialog hooks were asked to show, in order. The hook lambdas capture
// nothing, so what they record and what they answer has to live outside the fixture object. SetUp
// resets these values for each test.
std::vector<AskedBox> gAsked;
int32_t gAnswer = DIALOG_RESULT_YES;
// The place the mouse hook reports. The default lies in none of the edge zones, so a test that
// sends ordinary messages does not scroll the view by accident.
int32_t gMouseX = 400, gMouseY = 300;

// The adventure manager's sentences, so that a test sees which was asked.
class AdventureInputTest : public AdventureScreenTest {
 protected:
  // The rows are general text ids with the sentence each one holds in these tests. A test compares
  // what was asked with GeneralText(id), so sentences that are checked must differ from one
  // another for the comparison to tell them apart.
  AdventureInputTest()
      : AdventureScreenTest({{55, "The radar."},
                             {56, "Heroes can still move. End the turn?"},
                             {64, "Week"},
                             {65, "Day"},
                             {68, "Start a new game?"},
                             {69, "Load a game?"},
                             {70, "Are you sure you want to quit?"},
                             {110, "The status window."},
                             {391, "Towns"},
                             {392, "Allies"},
                             {631, "Player's turn"}}) {}
  void SetUp() override {
    // The base fixture goes first, so the hooks and preferences set below are the ones that stay
    // in force during the test.
    AdventureScreenTest::SetUp();
    gAsked.clear();
    gAnswer = DIALOG_RESULT_YES;
    // Answers at once instead of running a modal loop, so a key that raises a question is finished
    // when the handler returns. The text is copied into a string, because the caller's buffer may
    // be reused afterwards. A null text is recorded as empty.
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gAsked.push_back({text ? text : "", mode});
      gpWindowManager->result = gAnswer;
    };
    gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
      *x = gMouseX;
      *y = gMouseY;
    };
    gMouseX = 400, gMouseY = 300;
    gPendingMenuChoice = MENU_CHOICE_NONE;
    // Speed 0 is one cell a step, which the expected distances in the tests rely on. With the
    // reminder off, ending a turn asks nothing unless a test turns it on.
    gPrefs.mapScroll = 0;
    gPrefs.warnEndOfTurn = 0;
  }
  void TearDown() override {
    // The drag state is global and outlives the fixture, so an anchor set by one test would
    // otherwise still be there for the next.
    gInputDrag.anchorX = -1;
    gInputDrag.anchorY = -1;
    gPendingMenuChoice = MENU_CHOICE_NONE;
    AdventureScreenTest::TearDown();
  }

  // A new game on a passable grass map, players 0 and 1 humans at this seat, player 0 in turn and
  // viewing, every cell explored; the manager opened.
  void NewGame(int size) {
    ResetToGrassMap(game, size);
    // The two flags are set apart because they mean different things: clearing humanControlled
    // alone makes the turn a remote one in these tests, and clearing humanSeat alone makes it a
    // computer's.
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    // -1 stands for no selection. A test that needs a selected hero or town sets it after this
    // call and, as a rule, before opening the manager.
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 0xFF;
    // The manager is created but not opened, so that a test can still place heroes and choose the
    // selection first. The fixture owns it, and the global pointer only refers to it.
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
  }
  type_hero& Hero(int id, int player, int x, int y) {
    type_hero& hero = game.heroes[id];
    hero.id = static_cast<uint8_t>(id);
    hero.owner = static_cast<int8_t>(player);
    hero.facing = 3;
    // The owner and facing are filled in before the hero is put on the map, and a refused
    // placement fails the test. The cell must therefore lie on the map and be free.
    EXPECT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), true));
    // Set after the placement, so every hero starts with the same 1500 points, enough for the
    // single steps that the tests take.
    hero.movementLeft = 1500;
    return hero;
  }
  int Town(int player, int x, int y, int faction) {
    // The new town's index is the current length of the list, so the id, the list position and the
    // entry in the owner's own list all agree. An index is returned because a reference would not
    // survive a later push_back that moves the vector.
    const int index = static_cast<int>(game.towns.size());
    type_town town;
    town.id = static_cast<uint8_t>(index);
    town.owner = static_cast<int8_t>(player);
    town.faction = static_cast<int8_t>(faction);
    town.x = static_cast<uint8_t>(x);
    town.y = static_cast<uint8_t>(y);
    game.towns.push_back(town);
    type_player& owner = game.players[player];
    // Appends at townCount and raises it. A test that clears the town list must also reset this
    // count, or the player would keep indices of towns that are gone.
    owner.towns[owner.townCount++] = static_cast<int8_t>(index);
    return index;
  }
  // A key down and up through the input ring; the down message taken from the ring.
  EventMessage TakeKey(int32_t key, int32_t flags) {
    // The key passes through the ring and is read back, so the handler gets the message in the
    // form the input manager delivers it.
    EventMessage down{INPUT_KEY_DOWN, key, 0, flags, 0, 0, 0, nullptr};
    EXPECT_TRUE(input->InjectMessage(down));
    EventMessage taken{};
    input->GetInputMessage(taken);
    // Empties the ring, so nothing left over from this key can be taken for the next one.
    input->FlushInputMessages();
    return taken;
  }
  // A widget's notification as the manager receives it: the subtype says what happened and the id
  // says to which widget.
  static EventMessage Command(int32_t subtype, int32_t id, int32_t flags = 0, int32_t x = 0, int32_t y = 0) {
    return EventMessage{INPUT_COMMAND, subtype, id, flags, x, y, 0, nullptr};
  }
  // Opens the manager and lets the first message start the human turn on screen (its view placed).
  void OpenAndStartTurn() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(manager->Open(1), 0);
    // An empty message is enough: the turn's start is work the manager does on its next message,
    // not on opening.
    EventMessage idle{};
    manager->ProcessMessage(idle);
  }
  // The origin is an atomic value with column, row and level packed together. Loading it once and
  // unpacking that copy keeps the column and row from the same moment.
  uint32_t Origin() const { return manager->viewOrigin.load(); }
  // The number of columns depends on the screen's width, so expected limits are built from this
  // value and not from a fixed 9.
  static int Half() { return vorlix_getMapViewHalfColumns(); }
};

// Each case sends one key to HandleKey and checks everything it could have changed: the hero's
// cell, the view's origin, the question asked, the leaving flag and the pending menu choice. One
// manager and one hero serve all the cases, so the loop restores whatever an earlier case may have
// altered.
TEST_F(AdventureInputTest, KeysOnLocalRemoteAndComputerTurns) {
  NewGame(24);
  type_hero& hero = Hero(3, 0, 12, 12);
  game.players[0].selectedHero = 3;
  ASSERT_EQ(manager->Open(1), 0);
  enum Turn { kLocal, kRemote, kComputer };
  struct Case {
    const char* what;
    int32_t key;
    int32_t flags;
    Turn turn;
    int heroDx, heroDy;      // where the hero went
    int viewDx, viewDy;      // how the view scrolled (speed 0: one cell)
    std::string asked;       // the question asked, empty for none
    int32_t choice;          // the pending choice after a Yes
  };
  const std::string leave = GeneralText(70);
  const std::string newGame = GeneralText(68);
  const std::string load = GeneralText(69);
  // North is a smaller y, so stepping north expects -1. The flag values 4 and 8 both count as
  // Ctrl, which turns a direction key from a step into a scroll. Scrolling and the menu keys work
  // on any player's turn, while steps need a local human in turn.
  const Case cases[] = {
      {"up steps north", SDLK_UP, 0, kLocal, 0, -1, 0, 0, "", MENU_CHOICE_NONE},
      {"keypad 9 steps north-east", SDLK_KP_9, 0, kLocal, 1, -1, 0, 0, "", MENU_CHOICE_NONE},
      {"keypad 1 steps south-west", SDLK_KP_1, 0, kLocal, -1, 1, 0, 0, "", MENU_CHOICE_NONE},
      {"the top row's 8 is no step", '8', 0, kLocal, 0, 0, 0, 0, "", MENU_CHOICE_NONE},
      {"ctrl+right scrolls east", SDLK_RIGHT, 4, kLocal, 0, 0, 1, 0, "", MENU_CHOICE_NONE},
      {"ctrl (bit 8)+keypad 7 scrolls north-west", SDLK_KP_7, 8, kLocal, 0, 0, -1, -1, "", MENU_CHOICE_NONE},
      {"a remote turn's arrow does nothing", SDLK_DOWN, 0, kRemote, 0, 0, 0, 0, "", MENU_CHOICE_NONE},
      {"a computer turn's arrow does nothing", SDLK_LEFT, 0, kComputer, 0, 0, 0, 0, "", MENU_CHOICE_NONE},
      {"a computer turn's ctrl+down scrolls", SDLK_DOWN, 4, kComputer, 0, 0, 0, 1, "", MENU_CHOICE_NONE},
      {"escape asks and leaves", 27, 0, kLocal, 0, 0, 0, 0, leave, MENU_CHOICE_MAIN_MENU},
      {"escape on a remote turn", 27, 4, kRemote, 0, 0, 0, 0, leave, MENU_CHOICE_MAIN_MENU},
      {"n asks for a new game", 'n', 0, kLocal, 0, 0, 0, 0, newGame, MENU_CHOICE_NEW_GAME},
      {"l asks to load", 'l', 4, kComputer, 0, 0, 0, 0, load, MENU_CHOICE_LOAD_GAME},
      {"an unused key", 'z', 0, kLocal, 0, 0, 0, 0, "", MENU_CHOICE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero.movementLeft = 1500;
    // A remote turn lacks only humanControlled and a computer turn lacks only humanSeat. A local
    // turn has both.
    game.players[0].humanControlled = c.turn != kRemote;
    game.players[0].humanSeat = c.turn != kComputer;
    manager->SetSelectedHero(3, 0, 0, 0);
    // Placed after the selection, so that any move of the view caused by selecting the hero is
    // overwritten and the scroll is measured from (5, 5).
    manager->viewOrigin = PackPosition(5, 5, 0);
    gAsked.clear();
    gPendingMenuChoice = MENU_CHOICE_NONE;
    // The hero is not put back between cases, so its steps are measured from where the last case
    // left it: (12, 12), then (12, 11), then (13, 10) and back to (12, 11).
    const int x = hero.x, y = hero.y;
    EventMessage msg = TakeKey(c.key, c.flags);
    bool leaving = false;
    uint32_t position = 0;
    type_map_cell* object = nullptr;
    EXPECT_EQ(manager->HandleKey(msg, leaving, position, object), MSG_HANDLED);
    EXPECT_EQ(hero.x - x, c.heroDx);
    EXPECT_EQ(hero.y - y, c.heroDy);
    const uint32_t origin = Origin();
    // The view is compared only when no step was expected. For a case with a step nothing is
    // claimed about the view.
    if (c.heroDx == 0 && c.heroDy == 0) {
      EXPECT_EQ(PositionX(origin) - 5, c.viewDx);
      EXPECT_EQ(PositionY(origin) - 5, c.viewDy);
    }
    // An ASSERT, because the next check reads the first entry and must not do so on an empty list.
    ASSERT_EQ(gAsked.size(), c.asked.empty() ? 0u : 1u);
    if (!c.asked.empty()) {
      EXPECT_EQ(gAsked[0].text, c.asked);
    }
    // The answer is Yes throughout this test, so leaving is expected exactly for the keys that
    // have a menu choice.
    EXPECT_EQ(leaving, c.choice != MENU_CHOICE_NONE);
    EXPECT_EQ(gPendingMenuChoice, c.choice);
  }
}

TEST_F(AdventureInputTest, SeveralHumansAndTheChatLineTakeKeysAway) {
  NewGame(24);
  ASSERT_EQ(manager->Open(1), 0);
  // With several humans in the game, whether at one seat or over a network, one player may not
  // start or load another game for all of them. The keys must not even raise the question.
  for (const bool network : {false, true}) {
    gGameType = network ? 0 : GAME_TYPE_HOT_SEAT;
    gNetworkGame = network;
    for (const int32_t key : {'n', 'l'}) {
      gAsked.clear();
      EventMessage msg = TakeKey(key, 0);
      bool leaving = false;
      uint32_t position = 0;
      type_map_cell* object = nullptr;
      manager->HandleKey(msg, leaving, position, object);
      EXPECT_TRUE(gAsked.empty()) << static_cast<char>(key) << (network ? " in a network game" : " in hot seat");
      EXPECT_FALSE(leaving);
    }
  }
  // Back to a single-player game, so that the keys ignored below are ignored because of the chat
  // line and not because of the game type.
  gGameType = 0;
  gNetworkGame = 0;
  // While the chat line has the focus, Escape and the arrows are its own.
  manager->window->focusId = ADV_WIDGET_CHAT;
  const uint32_t origin = Origin();
  for (const auto& [key, flags] : std::vector<std::pair<int32_t, int32_t>>{{27, 0}, {SDLK_LEFT, 4}}) {
    gAsked.clear();
    EventMessage msg = TakeKey(key, flags);
    bool leaving = false;
    uint32_t position = 0;
    type_map_cell* object = nullptr;
    // The answer has to be "not handled" and not merely "nothing done", so that the key can still
    // go on to the chat line. The second key is an arrow with Ctrl, which would otherwise scroll
    // the view.
    EXPECT_EQ(manager->HandleKey(msg, leaving, position, object), MSG_NOT_HANDLED);
    EXPECT_TRUE(gAsked.empty());
    EXPECT_EQ(Origin(), origin);
  }
}

TEST_F(AdventureInputTest, EscapeAnsweredYesLeavesAndEndTurnPassesTheSeat) {
  NewGame(24);
  OpenAndStartTurn();
  gAnswer = DIALOG_RESULT_NO;
  // Goes through ProcessMessage and not HandleKey, because this test is about what the whole
  // manager hands back to its caller.
  EventMessage no = TakeKey(27, 0);
  EXPECT_EQ(manager->ProcessMessage(no), MSG_HANDLED) << "No stays";
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE);
  gAnswer = DIALOG_RESULT_YES;
  EventMessage yes = TakeKey(27, 0);
  EXPECT_EQ(manager->ProcessMessage(yes), MSG_HANDLED_WITH_RESULT);
  // The manager rewrites the message it was given: the Escape key comes back as a system command
  // to leave, which is why the test keeps the message in a variable and looks at it afterwards.
  EXPECT_EQ(yes.type, INPUT_SYSTEM_COMMAND);
  EXPECT_EQ(yes.subtype, SYSCMD_LEAVE);
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_MAIN_MENU);

  // The end-turn button: with the reminder on and a hero that can move, No keeps the turn.
  Hero(2, 0, 4, 4);
  // The rule hooks are global, so the whole set is kept and put back once the reminder has been
  // tested.
  const GameRuleHooks savedRules = gGameRuleHooks;
  // The reminder appears only if some hero can still move. This rule looks at nothing but the
  // remaining points, and the hero above has 1500.
  gGameRuleHooks.heroHasMovementLeft = [](const type_hero& h) { return h.movementLeft > 0; };
  gPrefs.warnEndOfTurn = 1;
  gAnswer = DIALOG_RESULT_NO;
  gAsked.clear();
  EventMessage end = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN);
  manager->ProcessMessage(end);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].text, GeneralText(56));
  EXPECT_EQ(gCurrentPlayerIndex, 0);
  gAnswer = DIALOG_RESULT_YES;
  EventMessage again = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN);
  manager->ProcessMessage(again);
  EXPECT_EQ(gCurrentPlayerIndex, 1) << "the next seat plays";
  gGameRuleHooks = savedRules;
  // A right-button click is no end of turn.
  EventMessage right = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN, FLAG_RIGHT_BUTTON_COMMAND);
  manager->ProcessMessage(right);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
}

TEST_F(AdventureInputTest, TheTimeOutBoxEndsTheTurnWithoutRunningTheMapAgain) {
  VirtualClock clock(40000);
  NewGame(24);
  OpenAndStartTurn();
  gTurnTimer.limit = 60000;
  // The turn starts at 40000 with a limit of 60000, and the clock is then moved to 100001, one
  // millisecond past the limit.
  gTurnTimer.start = static_cast<int32_t>(clock.Now());
  clock.Advance(60001);
  // Static, because the dialog hook captures nothing and still has to reach the manager and report
  // the answer it got.
  static advManager* inner;
  static int innerAnswer;
  inner = manager.get();
  innerAnswer = -1;
  gAsked.clear();
  // The box runs a modal loop; a message that reaches the map meanwhile must find it answering nothing.
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture*, int, int32_t delay) {
    gAsked.push_back({std::string(text ? text : "") + " " + std::to_string(delay), mode});
    // Escape is chosen because its effect would be easy to see: with the answer set to Yes it
    // would leave a pending main menu choice behind.
    EventMessage key = {INPUT_KEY_DOWN, 27, 0, 0, 0, 0, 0, nullptr};
    innerAnswer = inner->ProcessMessage(key);
  };
  // The empty message carries no command, so the end of the turn can only come from the timer
  // check.
  EventMessage idle{};
  EXPECT_EQ(manager->ProcessMessage(idle), MSG_NOT_HANDLED);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].text, std::string(GeneralText(202)) + " 15000");
  EXPECT_EQ(innerAnswer, MSG_NOT_HANDLED);
  EXPECT_EQ(gPendingMenuChoice, MENU_CHOICE_NONE) << "the Escape inside was not taken";
  EXPECT_EQ(gCurrentPlayerIndex, 1) << "the turn ended";
  // The timer is global. Left running, it would end turns in later tests as well.
  gTurnTimer = TurnTimer{};
}

TEST_F(AdventureInputTest, TheMapEndsAComputerPlayersTurn) {
  NewGame(24);
  game.players[1].humanSeat = game.players[1].humanControlled = 0;
  // With only players 0 and 1 still in the game, the turn has to come straight back to player 0
  // after the computer's.
  for (int p = 2; p < MAX_PLAYERS; ++p) game.eliminated[p] = 1;
  OpenAndStartTurn();
  static int turns;
  turns = 0;
  // Takes the place of the computer's play and only counts the calls, so the test sees that the
  // turn was run exactly once.
  gAdvManagerServices.aiPlayerTurn = [] { ++turns; };
  EventMessage end = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_END_TURN);
  // Ending the human turn only passes the turn on. The computer's turn is played, and ended, by
  // the next message the manager processes.
  manager->ProcessMessage(end);
  ASSERT_EQ(gCurrentPlayerIndex, 1);
  EventMessage idle{};
  EXPECT_EQ(manager->ProcessMessage(idle), MSG_HANDLED);
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(gCurrentPlayerIndex, 0) << "back to the human seat";
}

TEST_F(AdventureInputTest, ScrollingClampsAndAScrollThatMovesNothingDrawsNothing) {
  NewGame(36);
  OpenAndStartTurn();
  gPrefs.mapScroll = 2;
  // One column short of the western limit, while speed 2 asks for three cells. The scroll counts
  // as a move although most of it is cut off.
  manager->viewOrigin = PackPosition(-Half() + 1, 4, 0);
  EXPECT_TRUE(manager->ScrollView(6, false));
  EXPECT_EQ(PositionX(Origin()), -Half()) << "three cells asked, one given";
  const uint32_t draws = manager->mapDraws;
  // Already at the limit, so the clamped origin equals the old one. The result is false and the
  // draw counter stays as it was.
  EXPECT_FALSE(manager->ScrollView(6, false));
  EXPECT_EQ(manager->mapDraws, draws) << "nothing drawn";
  // The bottom-right limits.
  manager->viewOrigin = PackPosition(36 - Half() - 2, 36 - 10, 0);
  manager->ScrollView(3, false);
  EXPECT_EQ(PositionX(Origin()), 36 - Half() - 1);
  EXPECT_EQ(PositionY(Origin()), 36 - 9);
  // A stored speed outside 0..2 is clamped.
  gPrefs.mapScroll = 9;
  manager->viewOrigin = PackPosition(5, 10, 0);
  manager->ScrollView(4, false);
  EXPECT_EQ(PositionY(Origin()), 13);
  // The wheel: a positive amount north, any other south.
  gPrefs.mapScroll = 0;
  // Only the sign counts, not the size: 120 moves the view one cell just like 1. Zero is not
  // positive and therefore goes south.
  for (const auto& [amount, dy] : std::vector<std::pair<int32_t, int>>{{1, -1}, {120, -1}, {0, 1}, {-1, 1}}) {
    manager->viewOrigin = PackPosition(5, 10, 0);
    EventMessage wheel{INPUT_WHEEL, amount, 0, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(manager->ProcessMessage(wheel), MSG_HANDLED);
    EXPECT_EQ(PositionY(Origin()), 10 + dy) << "amount " << amount;
  }
}

TEST_F(AdventureInputTest, EdgeScrollingStepsOncePer70Ms) {
  VirtualClock clock(10000);
  NewGame(72);
  ASSERT_EQ(manager->Open(1), 0);
  const int w = vorlix_getEnlargedWidth();
  struct Case {
    int x, y, dx;
  };
  // The same zone borders as in the pure rule, now on the real screen width: w - 16 is still
  // outside the right zone and w - 15 is its first column.
  for (const Case c : {Case{0, 300, -1}, Case{w - 16, 300, 0}, Case{w - 15, 300, 1}}) {
    manager->viewOrigin = PackPosition(20, 20, 0);
    // The last scroll is set to the present and the clock moved on by exactly 70 ms, the shortest
    // wait that allows a step.
    manager->lastScrollTime = clock.Now();
    clock.Advance(70);
    manager->ScrollViewAtEdge(c.x, c.y);
    EXPECT_EQ(PositionX(Origin()) - 20, c.dx) << c.x << "," << c.y;
  }
  // At most one step per 70 ms, and a stall of a second gives one step.
  manager->viewOrigin = PackPosition(20, 20, 0);
  manager->lastScrollTime = clock.Now();
  clock.Advance(69);
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 20) << "69 ms";
  clock.Advance(1);
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 19) << "70 ms";
  // The step just made set the timer to the present, so a second call at the same moment has
  // waited 0 ms and does nothing.
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 19) << "the same moment";
  // 1000 ms would hold fourteen intervals of 70, yet only one step follows. The timer is set to
  // the present and not moved on by 70, so no unused time is left for the call 1 ms later.
  clock.Advance(1000);
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 18) << "after a stall";
  clock.Advance(1);
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 18) << "no burst after it";
  // A point off the screen resets the timer.
  clock.Advance(500);
  // Half a second has passed, which would be enough for a step, but the point off the screen sets
  // the timer to the present. The edge call right after it has waited 0 ms and the view stays at
  // 18.
  manager->ScrollViewAtEdge(-1, 300);
  manager->ScrollViewAtEdge(0, 300);
  EXPECT_EQ(PositionX(Origin()), 18);
}

TEST_F(AdventureInputTest, AMiddleDragAcrossTheScreenMovesOneMapWidth) {
  NewGame(72);
  ASSERT_EQ(manager->Open(1), 0);
  const int w = vorlix_getEnlargedWidth();
  manager->viewOrigin = PackPosition(40, 30, 0);
  // A drag is measured from the origin it began with and not from the view's current place, so
  // repeated calls with the same mouse position give the same origin.
  gInputDrag.startOrigin = Origin();
  gInputDrag.anchorX = w / 2;
  gInputDrag.anchorY = 300;
  // A quarter of the screen corresponds to a quarter of the 72 columns, which is 18. The map
  // follows the mouse, so pulling it left moves the origin right, from 40 to 58.
  gMouseX = w / 2 - w / 4;  // a quarter of the screen to the left: a quarter of the map to the right
  gMouseY = 300;
  DragScrollView();
  EXPECT_EQ(PositionX(Origin()), 40 + 18);
  EXPECT_EQ(PositionY(Origin()), 30);
  // The mouse is now a whole screen to the right of the anchor, which asks for 72 columns to the
  // west: 40 - 72 = -32, cut off at the western limit.
  gInputDrag.anchorX = 0;
  gMouseX = w;
  DragScrollView();
  EXPECT_EQ(PositionX(Origin()), -Half()) << "one map width, clamped";
  const uint32_t draws = manager->mapDraws;
  DragScrollView();
  EXPECT_EQ(manager->mapDraws, draws) << "no change, no drawing";
}

TEST_F(AdventureInputTest, ListArrowsStayWithinTheListAndThePanelCycles) {
  NewGame(24);
  // Seven heroes are two more than the five the list shows, so the first slot can go from 0 to 2.
  // Four clicks each way run past both ends on purpose.
  for (int id = 0; id < 7; ++id) Hero(id, 0, 2 + 2 * id, 3);
  game.players[0].selectedHero = 0;
  ASSERT_EQ(manager->Open(1), 0);
  for (int i = 0; i < 4; ++i) {
    EventMessage down = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_HERO_DOWN);
    manager->ProcessMessage(down);
  }
  EXPECT_EQ(manager->window->firstHeroSlot, 2) << "count - 5";
  for (int i = 0; i < 4; ++i) {
    EventMessage up = Command(WIDGET_NOTE_CLICKED, ADV_WIDGET_HERO_UP);
    manager->ProcessMessage(up);
  }
  EXPECT_EQ(manager->window->firstHeroSlot, 0);

  // Three clicks on the panel: kingdom, new turn, the panel chosen by state (the hero's).
  const int32_t shown[3] = {BOTTOM_PANEL_KINGDOM, BOTTOM_PANEL_NEW_TURN, BOTTOM_PANEL_HERO};
  for (const int32_t kind : shown) {
    EventMessage click = Command(WIDGET_NOTE_CLICKED, BOTTOM_PANEL_ID_BACKGROUND);
    manager->ProcessMessage(click);
    EXPECT_EQ(manager->bottomPanelShown, kind);
  }
  // Its right press shows its help.
  gAsked.clear();
  EventMessage right = Command(WIDGET_NOTE_RIGHT_PRESSED, BOTTOM_PANEL_ID_BACKGROUND, FLAG_RIGHT_BUTTON_COMMAND);
  bool leaving = false;
  uint32_t position = 0;
  type_map_cell* object = nullptr;
  // The press is given directly to its handler, with the values that the manager would otherwise
  // supply.
  manager->HandlePressedCommand(right, leaving, position, object);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].text, GeneralText(110));
  EXPECT_EQ(gAsked[0].mode, DIALOG_MODE_POPUP);
}

TEST_F(AdventureInputTest, ARadarPressJumpsTheViewAndTheDragEndsOnButtonUp) {
  NewGame(36);
  ASSERT_EQ(manager->Open(1), 0);
  widget* radar = manager->window->GetWidget(ADV_WIDGET_RADAR);
  ASSERT_NE(radar, nullptr);
  // The radar's place on the screen is read from the widget, so the points below are offsets
  // inside it, whatever the window's layout is.
  const int left = radar->ScreenX(), top = radar->ScreenY();
  // Cell (10, 20) at 4 pixels a cell; then a move to cell (30, 2); then the button goes up.
  EventMessage move{INPUT_MOUSE_MOVE, 0, 0, 0, left + 30 * 4 + 1, top + 2 * 4 + 3, 0, nullptr};
  EventMessage up{INPUT_LEFT_UP, 0, 0, 0, left, top, 0, nullptr};
  // RadarDrag runs its own loop and reads the input ring until the button goes up. The messages
  // must therefore be in the ring before the call, because nothing can add them while it runs.
  ASSERT_TRUE(input->InjectMessage(move));
  ASSERT_TRUE(input->InjectMessage(up));
  // The press at offset (42, 81) is cell (10, 20), and the move to offset (121, 11) is cell (30,
  // 2). Only the end of the drag is checked, where the view is centred on the cell of the last
  // move.
  manager->RadarDrag(left + 10 * 4 + 2, top + 20 * 4 + 1);
  EXPECT_EQ(PositionX(Origin()), 30 - Half());
  EXPECT_EQ(PositionY(Origin()), 2 - 8);
  // A point beyond the radar follows its edge.
  EventMessage far{INPUT_MOUSE_MOVE, 0, 0, 0, left + 400, top + 400, 0, nullptr};
  ASSERT_TRUE(input->InjectMessage(far));
  ASSERT_TRUE(input->InjectMessage(up));
  manager->RadarDrag(left, top);
  EXPECT_EQ(PositionX(Origin()), 35 - Half());
  EXPECT_EQ(PositionY(Origin()), 35 - 8);
}

// --- The bottom panels ----------------------------------------------------------------------------------

TEST_F(AdventureInputTest, AMessageStaysFiveSecondsAndTheFrozenRequestHolds) {
  VirtualClock clock(50000);
  NewGame(24);
  Hero(1, 0, 5, 5);
  game.players[0].selectedHero = 1;
  ASSERT_EQ(manager->Open(1), 0);
  // No panel is requested, so the update picks one by state, which is the selected hero's.
  manager->bottomPanelRequested = 0;
  manager->UpdateBottomView(true, true, true);
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_HERO);
  const uint32_t t = clock.Now();
  // The message's text is passed in the shared text buffer and not as an argument, so it has to be
  // written before the call.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", "Found 5 gems");
  manager->PostResourceMessage(5, 5);
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_RESOURCE_MESSAGE);
  auto* text = dynamic_cast<textWidget*>(manager->window->bottomView->Find(BOTTOM_PANEL_ID_MESSAGE));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Found 5 gems");
  auto* amount = dynamic_cast<textWidget*>(manager->window->bottomView->Find(2102));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text, "5");
  // The last millisecond of the five seconds. Without force nothing is rebuilt, and even with
  // force the request that is still running wins over the panel chosen by state.
  clock.Set(t + 4999);
  EXPECT_FALSE(manager->UpdateBottomView(false, true, true)) << "not rebuilt without force";
  EXPECT_TRUE(manager->UpdateBottomView(true, true, true));
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_RESOURCE_MESSAGE) << "the same message again";
  // Once the request has expired, the update changes the panel without force and reports it. The
  // hero's panel returns by itself.
  clock.Set(t + 5000);
  EXPECT_TRUE(manager->UpdateBottomView(false, true, true));
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_HERO);

  // The hand-over's texts stay as long.
  ShowAdventureMessage("Receiving the game");
  clock.Advance(4999);
  manager->UpdateBottomView(false, true, true);
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_MESSAGE);

  manager->bottomPanelRequested = BOTTOM_PANEL_FROZEN;
  // An expiry far in the past, which would end any other request. Force does not help either: the
  // frozen request makes the update return at once with the shown panel untouched.
  manager->requestExpiry = clock.Now() - 100000;
  EXPECT_FALSE(manager->UpdateBottomView(true, true, true));
  EXPECT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_MESSAGE) << "frozen whatever the expiry";
}

TEST_F(AdventureInputTest, TheHeroAndTownPanelsShowTheirNumbers) {
  NewGame(24);
  type_hero& hero = Hero(1, 0, 5, 5);
  // The four values test the display rule on the real panel: 120 is cut to 99, the second skill
  // may show 0, and the fourth shows 1 although it is stored as 0.
  hero.primarySkill[0] = 120;
  hero.primarySkill[1] = 0;
  hero.primarySkill[2] = 4;
  hero.primarySkill[3] = 0;
  // -1 marks an empty slot. The two stacks are then put into the first and sixth slots, to show
  // that the strip leaves no gap for the empty ones between them.
  for (int s = 0; s < ARMY_SLOTS; ++s) hero.army.kind[s] = -1;
  hero.army.kind[0] = 4, hero.army.count[0] = 12345;
  hero.army.kind[5] = 7, hero.army.count[5] = 9999;
  game.players[0].selectedHero = 1;
  ASSERT_EQ(manager->Open(1), 0);
  manager->ShowHeroView(true);
  type_bottom_view_window* panel = manager->window->bottomView;
  ASSERT_NE(panel, nullptr);
  // Looks the widget up again on each call, and a missing one gives "(none)", which cannot be
  // mistaken for a widget with an empty text.
  auto textOf = [&](int32_t id) {
    auto* t = dynamic_cast<textWidget*>(manager->window->bottomView->Find(id));
    return t ? t->text : std::string("(none)");
  };
  EXPECT_EQ(textOf(2003), "99");
  EXPECT_EQ(textOf(2004), "0");
  EXPECT_EQ(textOf(2005), "4");
  EXPECT_EQ(textOf(2006), "1");
  // The strip in slot order: the first stack's picture and count, then the sixth's.
  EXPECT_EQ(textOf(2012), "12k");
  EXPECT_EQ(textOf(2014), "9999");
  auto* creature = dynamic_cast<iconWidget*>(panel->Find(2013));
  ASSERT_NE(creature, nullptr);
  EXPECT_EQ(creature->x, panel->x + 90);
  EXPECT_EQ(creature->y, panel->y + 121);

  // The silo's resources: faction 0's two at 75 and 87, faction 1's one at 81.
  struct Case {
    int faction;
    std::vector<int> ys;
  };
  for (const Case& c : {Case{0, {75, 87}}, Case{1, {81}}}) {
    // Both the town list and the player's count are emptied, so that each faction is tested with a
    // single town at index 0.
    game.towns.clear();
    game.players[0].townCount = 0;
    const int town = Town(0, 8, 8, c.faction);
    game.towns[static_cast<size_t>(town)].built = game.towns[static_cast<size_t>(town)].usable =
        (1ull << BUILDING_RESOURCE_SILO) | (1ull << 10);
    // The hero is deselected, so the town is the only selection when its panel is built.
    game.players[0].selectedHero = -1;
    game.players[0].selectedTown = static_cast<int8_t>(town);
    manager->ShowTownView(true);
    // Several icons share the id 2007, so Find would give only one of them. Gathering all of them
    // relative to the panel's top checks their number and order along with their places.
    std::vector<int> ys;
    for (widget* w : manager->window->bottomView->widgets)
      if (w->id == 2007) ys.push_back(w->y - manager->window->bottomView->y);
    EXPECT_EQ(ys, c.ys) << "faction " << c.faction;
  }
}

TEST_F(AdventureInputTest, TheComputersHourglassFillsAsItsHeroesMove) {
  VirtualClock clock(20000);
  NewGame(24);
  // Player 0 is turned into a computer player, because this panel is the one shown during a
  // computer's turn.
  game.players[0].humanSeat = game.players[0].humanControlled = 0;
  type_hero& hero = Hero(1, 0, 5, 5);
  hero.flags |= HERO_UNLIMITED_MOVEMENT;
  const int32_t full = hero.GetMaxMovementPoints(false);
  // The glass shows a share of this number. With 0 the "nothing spent" case would mean the same as
  // "all spent".
  ASSERT_GT(full, 0);
  ASSERT_EQ(manager->Open(1), 0);
  struct Case {
    const char* what;
    int32_t left;
    bool last;
  };
  for (const Case c : {Case{"nothing spent", full, false}, Case{"all spent", 0, true}}) {
    SCOPED_TRACE(c.what);
    hero.movementLeft = c.left;
    manager->ShowEnemyTurnView(true);
    // Fetched again for each case, because the forced call builds a new panel and a pointer to the
    // old one would be stale.
    auto* panel = dynamic_cast<TBottomViewEnemyTurn*>(manager->window->bottomView);
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->glass->FramesOf(0), 1);
    // The glass is moved by its timed step and does not jump to its target. Thirty ticks of 50 ms
    // give it 1.5 seconds to arrive, and show that it stays at 0 when nothing was spent.
    for (int tick = 0; tick < 30; ++tick) {
      clock.Advance(50);
      panel->TimedUpdate();
    }
    EXPECT_EQ(panel->glass->frame, c.last ? panel->glass->FramesOf(0) - 1 : 0);
  }
}

TEST_F(AdventureInputTest, TheNewTurnPanelPlaysOnceAndStaysOnItsLastFrame) {
  VirtualClock clock(30000);
  NewGame(24);
  ASSERT_EQ(manager->Open(1), 0);
  // The first day of a later week in the first month, which picks a week sprite and not the plain
  // day one.
  game.month = 1, game.week = 2, game.day = 1;
  manager->ShowNewTurnView(true);
  auto* panel = dynamic_cast<TBottomViewNewTurn*>(manager->window->bottomView);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->icon->sprite, nullptr) << "NewWeek2.def";
  const int frames = panel->icon->FramesOf(0);
  ASSERT_GT(frames, 1);
  // A frame lasts 100 ms, so after 99 the first one must still be shown.
  clock.Advance(99);
  panel->TimedUpdate();
  EXPECT_EQ(panel->icon->frame, 0) << "99 ms";
  // Five more ticks than there are frames. An animation that started over would by then be back
  // among its first frames, while this one must rest on the last.
  for (int i = 0; i < frames + 5; ++i) {
    clock.Advance(100);
    panel->TimedUpdate();
  }
  EXPECT_EQ(panel->icon->frame, frames - 1);
  // Without force the panel already shown runs its timed step and is not rebuilt.
  EXPECT_FALSE(manager->ShowNewTurnView(false));
  // The same pointer shows that the panel was kept. A rebuilt one would start its animation again.
  EXPECT_EQ(manager->window->bottomView, panel);
}

// A visit changes what the window shows, and the window is brought up to date with it: a step onto a
// morale bonus shows the higher morale in the hero panel at once, and accepting a quest at a seer's hut
// enables the quest log.
TEST_F(AdventureInputTest, AVisitBringsTheHeroPanelAndTheQuestLogUpToDate) {
  VirtualClock clock;
  NewGame(24);
  type_hero& hero = Hero(3, 0, 12, 12);
  game.players[0].selectedHero = 3;
  // The army is cut down to a single stack, so the hero's morale starts from a known and simple
  // army.
  for (int s = 0; s < ARMY_SLOTS; ++s) hero.army.kind[s] = -1;
  hero.army.kind[0] = 4, hero.army.count[0] = 10;
  type_map_cell& bonus = *game.map.GetCell(13, 12, 0);
  bonus.objectKind = 11;
  bonus.flags |= CELL_ENTRY;
  // The seer's hut west of the hero asks for an artifact the hero lacks, for gold.
  std::string seerText;
  // The text file is built in memory with as many lines as the loader expects. Every line holds a
  // %s and a number of its own.
  for (int line = 0; line < SEER_HUT_TEXT_LINES; ++line)
    seerText += "Seer " + std::to_string(line) + " %s\r\n";
  TTextResource seer("seerhut.txt", static_cast<int32_t>(seerText.size()), seerText.data());
  ASSERT_TRUE(KeepSeerHutTexts(seer));
  type_quest quest;
  quest.wantedArtifact = 7;
  quest.rewardKind = QUEST_REWARD_RESOURCE;
  quest.rewardValue = 6;
  quest.rewardAmount = 1000;
  game.map.quests.push_back(quest);
  type_map_cell& hut = *game.map.GetCell(11, 12, 0);
  hut.objectKind = OBJECT_KIND_QUEST;
  // The hut refers to its quest by index, so 0 is the quest just added to the map's list.
  hut.objectData = 0;
  hut.flags |= CELL_ENTRY;
  ResetObjectVisitsForTests();
  InstallObjectVisitHooks();
  // A guard object, because a failed ASSERT returns from the test early. Its destructor takes the
  // visit hooks and the texts away on every way out, before the fixture's TearDown runs.
  struct VisitsBack {
    ~VisitsBack() {
      ClearSeerHutTextsForTests();
      ResetObjectVisitsForTests();
      ResetHeroMoveForTests();
    }
  } back;
  OpenAndStartTurn();
  manager->SetSelectedHero(3, 0, 0, 0);
  ASSERT_EQ(manager->bottomPanelShown, BOTTOM_PANEL_HERO);
  // The morale icon's frame, and the frame a morale shows (the icon wraps round its frames).
  auto moraleFrame = [&] {
    auto* icon = dynamic_cast<iconWidget*>(manager->window->bottomView->Find(2008));
    // -99 here and -98 in the next helper differ on purpose: if the icon were missing, the two
    // results would not match and the test would fail instead of passing on nothing.
    return icon ? icon->frame : -99;
  };
  auto frameOf = [&](int m) {
    auto* icon = dynamic_cast<iconWidget*>(manager->window->bottomView->Find(2008));
    const int frames = icon ? icon->FramesOf(icon->group) : 0;
    // Morale -3 is frame 0, so a morale of 1 is frame 4, taken modulo the number of frames in the
    // icon's group.
    return frames > 0 ? (m + 3) % frames : -98;
  };
  const int morale = hero.GetMorale(true);
  // Morale is shown up to 3. At that limit the bonus could not raise it and the checks below would
  // prove nothing.
  ASSERT_LT(morale, 3) << "room for the bonus";
  EXPECT_EQ(moraleFrame(), frameOf(morale));
  EXPECT_NE(manager->window->GetWidget(ADV_WIDGET_QUEST_LOG)->flags & WIDGET_DISABLED, 0);

  // The bonus is visited from beside: the hero stays where it stood.
  EventMessage east = TakeKey(SDLK_RIGHT, 0);
  manager->ProcessMessage(east);
  ASSERT_EQ(hero.GetMorale(true), morale + 1) << "the bonus was taken";
  // Because the frames wrap round, two morale values could share one. This makes sure they differ,
  // so that the next check can really tell an updated panel from a stale one.
  ASSERT_NE(frameOf(morale + 1), frameOf(morale));
  EXPECT_EQ(moraleFrame(), frameOf(morale + 1)) << "the panel shows the morale the visit gave";

  EventMessage west = TakeKey(SDLK_LEFT, 0);
  manager->ProcessMessage(west);
  ASSERT_EQ(game.map.quests[0].acceptedPlayers, 1) << "the quest was accepted";
  EXPECT_EQ(manager->window->GetWidget(ADV_WIDGET_QUEST_LOG)->flags & WIDGET_DISABLED, 0)
      << "the quest log has a quest to show";
}

}  // namespace
