// The hero screen and the level-up window on the sample data set, driven as a player does (scripted
// presses, keys and clicks) or through the screen's rules on an open window: the dismiss button's cases,
// artifacts carried between worn slots and the backpack, army stacks merged, swapped and split, another
// player's turn, the level-up window's choices and deadlines, and the map's Return opening the screen
// through the hooks the program installs at its start.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of a hero with a full doll and six backpack items, of
// an artifact held with the fitting slots marked, and of the level-up window with two offers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "net/turntimer.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/heroscreens.h"
#include "screens/levelup.h"
#include "screens/splitdialog.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/adventure_screen_fixture.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/virtual_clock.h"

namespace heroscreen_screen_test {

namespace {

// What RecordBox keeps of one message box: its text, its mode and its first picture. Tests index
// into gBoxes only after asserting its size.
struct Box {
  std::string text;
  int32_t mode, type1, subtype1;
};
std::vector<Box> gBoxes;
// RecordBox writes this into the window manager's result, where the code that asked reads it as
// the button the player pressed. SetUp puts it back to No, so a test that wants a Yes must ask for
// it.
int32_t gAnswer = DIALOG_RESULT_NO;
// Installed as gScreensMessageBox by SetUp. It returns at once without running a dialog, so a
// scripted test needs no input for the box itself. A null text is kept as an empty string.
void RecordBox(const char* text, int32_t mode, int32_t, int32_t, int32_t type1, int32_t subtype1, int32_t,
               int32_t) {
  gBoxes.push_back({text ? text : "", mode, type1, subtype1});
  if (gpWindowManager) gpWindowManager->result = gAnswer;
}
// Counted up by the openSpellbook service that SetUp installs, so a test can tell that the book's
// slot was acted on without a spell book window opening.
int gSpellbooks = 0;

// What the idle ticks saw on the top of the window stack.
struct Seen {
  // These latch: WatchIdle sets them and does not clear them. A test that runs several windows
  // assigns a fresh Seen before each run, or an earlier window would satisfy the check.
  bool heroScreen = false, levelUp = false, split = false;
  std::string name;
  int32_t okFlags = 0;
};
Seen gSeen;
// The tick WatchIdle runs before looking at the window stack. SetUp points it at the tick in use,
// and the deadline test swaps in one that also moves its virtual clock.
void (*gIdleBefore)() = nullptr;
std::string gShotName;
// Runs from the idle hook inside a modal loop. OpenHeroScreen and RunLevelUpWindowModal return
// after their window has gone, so what it showed has to be noted here while it is still on top.
void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (auto* screen = dynamic_cast<THeroScreenWindow*>(top)) {
    gSeen.heroScreen = true;
    if (auto* name = dynamic_cast<textWidget*>(screen->GetWidget(HERO_SCREEN_ID_NAME)))
      gSeen.name = name->text;
  }
  if (dynamic_cast<TLevelUpWindow*>(top)) gSeen.levelUp = true;
  if (dynamic_cast<TSplitWindow*>(top)) gSeen.split = true;
  if (!gShotName.empty() && top &&
      (dynamic_cast<TLevelUpWindow*>(top) || dynamic_cast<THeroScreenWindow*>(top))) {
    SaveScreenShotWhenAsked(gShotName.c_str());
    gShotName.clear();
  }
}

// The merge, swap and split checks need two different creature kinds: equal kinds merge on a plain
// press, unequal ones swap under Shift.
constexpr int kPikes = 4;
constexpr int kArchers = 2;

// Tests work in one of two ways. Open() builds the window without a loop and the test calls rule
// functions such as PressArmySlot directly, or Script() queues input and OpenHeroScreen runs the
// real modal loop. Both share the screen's globals, so SetUp and TearDown save, replace and reset
// them around each test.
class HeroScreenTest : public AdventureScreenTest {
 protected:
  // The sample set's own texts are loaded: the fixture names none of its own.
  HeroScreenTest() : AdventureScreenTest({}) {}
  void SetUp() override {
    AdventureScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    ResetToGrassMap(game, 16);
    // Both seats belong to human players, which leaves the hero screen editable on player 0's
    // turn. The read-only test clears humanSeat to get the opposite.
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    savedBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordBox;
    // The whole service table is copied before one entry is replaced, so TearDown can put back the
    // rest unchanged as well.
    savedServices_ = gHeroScreenServices;
    gHeroScreenServices.openSpellbook = [](type_hero&) { ++gSpellbooks; };
    gBoxes.clear();
    gAnswer = DIALOG_RESULT_NO;
    gSpellbooks = 0;
    gSeen = Seen{};
    gShotName.clear();
    // The current hook is read before WatchIdle is installed; the other way round WatchIdle would
    // call itself without end. A null hook falls back to IdleTick here, while savedIdle_ keeps the
    // null so TearDown restores exactly what was there.
    gIdleBefore = gShellHooks.idleTick ? gShellHooks.idleTick : IdleTick;
    savedIdle_ = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
  }
  // The script and window go before the globals are cleared, because destroying a hero window can
  // hand gHeldArtifact back to the hero and needs that state intact. The base fixture is torn down
  // last, in reverse of SetUp.
  void TearDown() override {
    script_.reset();
    window_.reset();
    gpHeroScreen = nullptr;
    gpHeroScreenHero = nullptr;
    gHeldArtifact = type_artifact_slot{};
    gSelectedArmySlot = -1;
    gSplitPending = 0;
    gHeroScreenDismissLocked = 0;
    gShellHooks.idleTick = savedIdle_;
    gHeroScreenServices = savedServices_;
    gScreensMessageBox = savedBox_;
    gNetworkGame = 0;
    gTurnTimer = TurnTimer{};
    gDialogCloseDeadline = 0;
    ForgetTextTablesForTests();
    AdventureScreenTest::TearDown();
  }

  // Fills in game.heroes[id] and puts the hero on the map at level 0 for the given player. The
  // reference points into the game itself, so later changes through it are what the screen sees.
  // Fields not set here keep their earlier values; a test that reuses an id clears the hero first.
  type_hero& Hero(int id, int player, int x, int y) {
    type_hero& hero = game.heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(player);
    hero.portrait = static_cast<uint8_t>(id);
    hero.heroLevel = 3;
    EXPECT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), true));
    return hero;
  }
  // The screen of the hero, built and filled as OpenHeroScreen does, not run.
  THeroScreenWindow& Open(type_hero& hero) {
    // The old window is destroyed first, since closing it may still give an artifact back. The
    // constructor takes no hero, so gpHeroScreenHero has to be set before the new window is built.
    window_.reset();
    gpHeroScreen = nullptr;
    gpHeroScreenHero = &hero;
    window_ = std::make_unique<THeroScreenWindow>();
    gpHeroScreen = window_.get();
    gpHeroScreen->Update();
    return *window_;
  }
  // Destroys the window, which also triggers the return of a held artifact. gpHeroScreenHero is
  // left set.
  void Close() {
    window_.reset();
    gpHeroScreen = nullptr;
  }
  // A missing widget fails the test but yields a static text widget instead of a null reference,
  // so the remaining checks can run. The accessors below all go through here.
  widget& W(int32_t id) {
    widget* w = window_ ? window_->GetWidget(id) : nullptr;
    EXPECT_NE(w, nullptr) << id;
    static textWidget none(0, 0, 0, 0, "", nullptr, 0, -9, 0, 0, 0);
    return w ? *w : none;
  }
  bool Disabled(int32_t id) { return (W(id).flags & WIDGET_DISABLED) != 0; }
  bool Ignores(int32_t id) { return (W(id).flags & WIDGET_INPUT_IGNORED) != 0; }
  bool Shown(int32_t id) { return (W(id).flags & WIDGET_DRAWN) != 0; }
  // Gives -1 both for a widget that is not an icon and for one that is missing, so a comparison
  // with a real frame fails in either case.
  int32_t Frame(int32_t id) {
    auto* icon = dynamic_cast<iconWidget*>(&W(id));
    return icon ? icon->frame : -1;
  }
  // The old script is destroyed before the new one is made. Assigning make_unique directly would
  // construct the second while the first was still alive, and two would overlap. Call this before
  // the code that runs a modal loop, since that call does not return until the window closes.
  ScriptedInput& Script() {
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    return *script_;
  }
  // Queues the press and its release, so one tap is two input events.
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  // A left click at a point of a window laid out on the 800-pixel base screen.
  static void Click(ScriptedInput& s, int32_t x, int32_t y) { s.Move(x, y).LeftDown(x, y).LeftUp(x, y); }
  // The first artifact after the war machines whose slot set holds some worn slots but not slot
  // `outside`.
  static int FittingArtifact(int outside) {
    // The answer depends on the loaded sample data, so callers assert that it is not -1. Slots
    // from the catapult's number upward do not count as a fit, which keeps out an artifact that
    // fits only there.
    for (int a = 7; a < ARTIFACT_COUNT; ++a) {
      if (ArtifactFitsSlot(a, outside)) continue;
      for (int w = 0; w < HERO_WORN_CATAPULT; ++w)
        if (ArtifactFitsSlot(a, w)) return a;
    }
    return -1;
  }

  // Declared first, so it is built before the window and script pointers and destroyed after them.
  ScopedRuleTables rules_;
  std::unique_ptr<THeroScreenWindow> window_;
  std::unique_ptr<ScriptedInput> script_;
  ScreensMessageBox savedBox_ = nullptr;
  HeroScreenServices savedServices_{};
  void (*savedIdle_)() = nullptr;
};

// Click points in the tests are this origin plus a widget's offset plus roughly half its size, as
// in 454 + 26 for the dismiss button.
constexpr int32_t kScreenX = HERO_SCREEN_X, kScreenY = HERO_SCREEN_Y;

TEST_F(HeroScreenTest, TheDismissButtonFollowsTheHeroesPlaceAndItsPlayer) {
  struct Case {
    const char* what;
    bool secondHero, town, onEntrance, lossHero;
    int lock;
    bool disabled;
  };
  // The first three rows give the player a second hero, so the rule about an only hero cannot be
  // what disables the button; each row is left with one reason. The last two rows show the cases
  // where it stays enabled.
  const Case cases[] = {
      {"a hero on a town's entrance", true, false, true, false, 0, true},
      {"the hero whose loss loses the game", true, false, false, true, 0, true},
      {"a hero the tavern shows", true, false, false, false, 1, true},
      {"a player's only hero without a town", false, false, false, false, 0, true},
      {"a player's only hero with a town", false, true, false, false, 0, false},
      {"one of two heroes", true, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty map and an empty hero list. A hero left over from the row
    // before would make the "only hero" rows count two.
    ResetToGrassMap(game, 16);
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    game.players[0].heroCount = 0;
    game.players[0].townCount = 0;
    for (int32_t& listed : game.players[0].heroes) listed = -1;
    game.heroes[1] = type_hero{};
    game.heroes[2] = type_hero{};
    type_hero& hero = Hero(1, 0, 4, 4);
    if (c.secondHero) Hero(2, 0, 8, 8);
    // The count alone is raised and no town is created; that is enough for the button to treat the
    // player as having one.
    if (c.town) game.players[0].townCount = 1;
    if (c.onEntrance) {
      hero.coveredKind = OBJECT_KIND_TOWN;
      hero.coveredEntry = 1;
    }
    game.loss.kind = c.lossHero ? uint8_t{LOSS_LOSE_HERO} : uint8_t{CONDITION_NONE};
    // Set in every row, but it matters only when loss.kind is LOSS_LOSE_HERO, so the other rows
    // also check that a target without the condition does not lock the button.
    game.loss.targetHero = 1;
    gHeroScreenDismissLocked = c.lock;
    Open(hero);
    EXPECT_EQ(Disabled(HERO_SCREEN_ID_DISMISS), c.disabled);
    hero.coveredKind = 0;
    hero.coveredEntry = 0;
    Close();
  }
  gHeroScreenDismissLocked = 0;
  game.loss.kind = CONDITION_NONE;
}

TEST_F(HeroScreenTest, DismissalAskedYesRemovesTheHeroAndNoKeepsIt) {
  type_hero& hero = Hero(1, 0, 4, 4);
  std::strcpy(hero.name, "Brannoc");
  Hero(2, 0, 8, 8);
  const int32_t dismissX = kScreenX + 454 + 26, dismissY = kScreenY + 430 + 18;
  // No comes first because the hero must survive that round to be asked about again; Yes removes
  // it.
  for (int32_t answer : {DIALOG_RESULT_NO, DIALOG_RESULT_YES}) {
    SCOPED_TRACE(answer);
    gAnswer = answer;
    gBoxes.clear();
    ScriptedInput& s = Script();
    Click(s, dismissX, dismissY);
    // After a No the screen stays open and needs Return to leave. After a Yes it closes by itself,
    // so no key is queued.
    if (answer == DIALOG_RESULT_NO) Tap(s, 13);
    // Runs the whole screen on the queued input and returns 1 when the hero was dismissed, 0
    // otherwise.
    const int dismissed = OpenHeroScreen(1, 0, 1, 0);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, GeneralText(23));
    EXPECT_EQ(gBoxes[0].mode, DIALOG_MODE_YES_NO);
    EXPECT_EQ(dismissed, answer == DIALOG_RESULT_YES ? 1 : 0);
    EXPECT_EQ(game.players[0].FindHero(1) >= 0, answer == DIALOG_RESULT_NO);
    EXPECT_EQ(gpHeroScreen, nullptr);
    EXPECT_TRUE(gSeen.heroScreen);
    EXPECT_EQ(gSeen.name, "Brannoc");
  }
}

// Follows one artifact from the backpack into the hand, over a slot that refuses it and into one
// that takes it, then checks the two worn slots that do not give up what they hold.
TEST_F(HeroScreenTest, AHeldArtifactMarksTheSlotsItFitsAndGoesOnlyThere) {
  type_hero& hero = Hero(1, 0, 4, 4);
  Hero(2, 0, 8, 8);
  const int outside = 0;
  const int ring = FittingArtifact(outside);
  ASSERT_GE(ring, 0) << "the sample artifacts have one that some slots take and slot 0 does not";
  hero.worn[HERO_WORN_CATAPULT] = {3, -1};
  hero.worn[HERO_WORN_SPELL_BOOK] = {0, -1};
  hero.backpack[0] = {ring, -1};
  hero.backpackCount = 1;
  Open(hero);
  ClickBackpackSlot(HERO_SCREEN_ID_FIRST_BACKPACK, false);
  ASSERT_EQ(gHeldArtifact.id, ring);
  // Picking up empties the place at once; the artifact lives in gHeldArtifact until it is put
  // down.
  EXPECT_EQ(hero.backpack[0].id, -1);
  int fitting = 0;
  // Each worn slot has an upper and a lower widget. While something is held the upper one carries
  // the highlight frame on fitting slots, so an artifact already worn there has to be drawn by the
  // lower one.
  for (int w = 0; w < HERO_WORN_SLOTS; ++w) {
    SCOPED_TRACE(w);
    const bool fits = ArtifactFitsSlot(ring, w);
    // Counted so the loop cannot pass merely because no slot fitted.
    fitting += fits;
    const bool marked = Shown(HERO_SCREEN_ID_FIRST_WORN + w) &&
                        Frame(HERO_SCREEN_ID_FIRST_WORN + w) == HERO_SCREEN_SLOT_HIGHLIGHT_FRAME;
    EXPECT_EQ(marked, fits);
    // The catapult and the book stay visible under the mark, or in place where it does not fit.
    if (w == HERO_WORN_CATAPULT) {
      EXPECT_TRUE(Shown(fits ? HERO_SCREEN_ID_FIRST_LOWER_WORN + w : HERO_SCREEN_ID_FIRST_WORN + w));
    }
  }
  EXPECT_GT(fitting, 0);
  // A slot it does not fit takes nothing; a fitting one wears it.
  ClickWornSlot(HERO_SCREEN_ID_FIRST_WORN + outside, false);
  EXPECT_EQ(gHeldArtifact.id, ring);
  EXPECT_EQ(hero.worn[outside].id, -1);
  // The first fitting slot that is also empty, searched for at run time because it depends on
  // which artifact the sample data offered.
  int target = -1;
  for (int w = 0; w < HERO_WORN_SLOTS && target < 0; ++w)
    if (ArtifactFitsSlot(ring, w) && hero.worn[w].id == -1) target = w;
  ASSERT_GE(target, 0);
  ClickWornSlot(HERO_SCREEN_ID_FIRST_WORN + target, false);
  EXPECT_EQ(hero.worn[target].id, ring);
  EXPECT_EQ(gHeldArtifact.id, -1);
  EXPECT_EQ(Frame(HERO_SCREEN_ID_FIRST_WORN + target), ring);

  // The catapult stays and says so; the book's slot opens the book; neither gives its artifact up.
  ClickWornSlot(HERO_SCREEN_ID_FIRST_WORN + HERO_WORN_CATAPULT, false);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, GeneralText(313));
  EXPECT_EQ(gBoxes[0].type1, PICTURE_ARTIFACT);
  EXPECT_EQ(gBoxes[0].subtype1, 3);
  ClickWornSlot(HERO_SCREEN_ID_FIRST_WORN + HERO_WORN_SPELL_BOOK, false);
  EXPECT_EQ(gSpellbooks, 1);
  EXPECT_EQ(gHeldArtifact.id, -1);
  EXPECT_EQ(hero.worn[HERO_WORN_CATAPULT].id, 3);
  EXPECT_EQ(hero.worn[HERO_WORN_SPELL_BOOK].id, 0);
  // Bad ids from outside do nothing.
  ClickWornSlot(HERO_SCREEN_ID_FIRST_WORN + HERO_WORN_SLOTS, false);
  // Five places are visible, numbered 0 to 4, so this is the first id past the row.
  ClickBackpackSlot(HERO_SCREEN_ID_FIRST_BACKPACK + 5, false);
  PressArmySlot(7, false, false);
  EXPECT_EQ(gHeldArtifact.id, -1);
}

TEST_F(HeroScreenTest, TheBackpackScrollsPastFivePlacesAndKeepsGapsWherePutDown) {
  type_hero& hero = Hero(1, 0, 4, 4);
  struct Case {
    const char* what;
    std::vector<int> places;
    bool scrolls;
  };
  // The second row shows that scrolling depends on the place of the last item, not on how many
  // there are: two items at 0 and 5 scroll, while five items at 0 to 4 do not.
  const Case cases[] = {{"five items at 0 to 4", {0, 1, 2, 3, 4}, false},
                        {"the last item at 5", {0, 5}, true},
                        {"six items", {0, 1, 2, 3, 4, 5}, true},
                        {"empty", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (type_artifact_slot& place : hero.backpack) place = type_artifact_slot{};
    for (int p : c.places) hero.backpack[p] = {10 + p, -1};
    hero.backpackCount = static_cast<uint8_t>(c.places.size());
    Open(hero);
    for (int32_t id : {HERO_SCREEN_ID_BACKPACK_BACK, HERO_SCREEN_ID_BACKPACK_FORWARD}) {
      EXPECT_EQ(Disabled(id), !c.scrolls);
      // The arrows must stop reacting to the mouse when they are disabled, so the two flags are
      // checked as opposites.
      EXPECT_EQ((W(id).flags & WIDGET_MOUSE_SENSITIVE) != 0, c.scrolls);
    }
    Close();
  }

  // Two items at 0 and 1: one put down at place 4 stays there with 2 and 3 empty; one put down on 1
  // goes in there and moves the item at 1 up.
  for (type_artifact_slot& place : hero.backpack) place = type_artifact_slot{};
  hero.backpack[0] = {10, -1};
  hero.backpack[1] = {11, -1};
  hero.backpackCount = 2;
  Open(hero);
  // Put straight into the hand, without a pick-up, so the backpack holds exactly what was laid out
  // above.
  gHeldArtifact = {20, -1};
  ClickBackpackSlot(HERO_SCREEN_ID_FIRST_BACKPACK + 4, false);
  EXPECT_EQ(gHeldArtifact.id, -1);
  const int afterGap[5] = {10, 11, -1, -1, 20};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(hero.backpack[p].id, afterGap[p]) << p;
  gHeldArtifact = {21, -1};
  ClickBackpackSlot(HERO_SCREEN_ID_FIRST_BACKPACK + 1, false);
  // Inserting at 1 shifts everything from there up by one, gaps included: 11 goes from 1 to 2, the
  // two empty places from 2 and 3 to 3 and 4, and 20 from 4 to 5. The gap is not used up to make
  // room.
  const int afterInsert[6] = {10, 21, 11, -1, -1, 20};
  for (int p = 0; p < 6; ++p) EXPECT_EQ(hero.backpack[p].id, afterInsert[p]) << p;
  EXPECT_EQ(Frame(HERO_SCREEN_ID_FIRST_BACKPACK + 1), 21);
  EXPECT_FALSE(Shown(HERO_SCREEN_ID_FIRST_BACKPACK + 3));
  EXPECT_FALSE(Disabled(HERO_SCREEN_ID_BACKPACK_FORWARD)) << "the last item is at 5 now";
  // A war machine is refused with the hero's text and stays held.
  gHeldArtifact = {4, -1};
  ClickBackpackSlot(HERO_SCREEN_ID_FIRST_BACKPACK + 3, false);
  EXPECT_EQ(gHeldArtifact.id, 4);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, hero.GetBackpackAddText(4));
  // Emptied by hand so that closing the window has nothing to give back to the hero.
  gHeldArtifact = type_artifact_slot{};
}

// The window's destruction tries the worn slots first, then the backpack, and leaves the artifact
// in gHeldArtifact when neither has room, so it is not lost.
TEST_F(HeroScreenTest, AHeldArtifactGoesBackToTheHeroOnCloseAndAFullBackpackKeepsItHeld) {
  type_hero& hero = Hero(1, 0, 4, 4);
  const int ring = FittingArtifact(0);
  ASSERT_GE(ring, 0);
  struct Case {
    const char* what;
    bool slotsTaken, backpackFull;
    bool worn, packed, held;
  };
  const Case cases[] = {{"a free slot it fits", false, false, true, false, false},
                        {"every fitting slot taken", true, false, false, true, false},
                        {"no slot and a full backpack", true, true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (type_artifact_slot& place : hero.worn) place = type_artifact_slot{};
    for (type_artifact_slot& place : hero.backpack) place = type_artifact_slot{};
    hero.backpackCount = 0;
    if (c.slotsTaken)
      for (int w = 0; w < HERO_WORN_SLOTS; ++w) hero.worn[w] = {ring, -1};
    if (c.backpackFull) {
      for (type_artifact_slot& place : hero.backpack) place = {10, -1};
      hero.backpackCount = HERO_BACKPACK_SIZE;
    }
    Open(hero);
    // Set after the window is open and followed directly by Close(), so the return is the only
    // thing that can move it.
    gHeldArtifact = {ring, -1};
    Close();
    int wornCopies = 0;
    for (const type_artifact_slot& place : hero.worn) wornCopies += place.id == ring;
    // With the slots taken, every worn slot already holds a copy of the same artifact and the
    // count must stay at HERO_WORN_SLOTS. Otherwise exactly one copy appears, which also rules out
    // its being worn twice.
    EXPECT_EQ(wornCopies, c.slotsTaken ? HERO_WORN_SLOTS : c.worn ? 1 : 0);
    EXPECT_EQ(hero.backpack[0].id == ring, c.packed);
    EXPECT_EQ(gHeldArtifact.id == ring, c.held);
    gHeldArtifact = type_artifact_slot{};
  }
}

TEST_F(HeroScreenTest, StacksMergeIntoThePressedSlotSwapAndSplitWithShift) {
  type_hero& hero = Hero(1, 0, 4, 4);
  Hero(2, 0, 8, 8);
  // Replaces the whole army, so slots beyond the listed ones are empty. It writes to the hero
  // while the window stays open; the presses that follow work on the new stacks.
  auto army = [&hero](std::initializer_list<std::pair<int, int>> slots) {
    hero.army = type_army{};
    int s = 0;
    for (auto [kind, count] : slots) {
      hero.army.kind[s] = kind;
      hero.army.count[s++] = count;
    }
  };
  Open(hero);
  // The same kind pressed onto: merged into the pressed slot, the first emptied.
  army({{kPikes, 10}, {ARMY_EMPTY, 0}, {kPikes, 5}});
  // The first press only selects; the second one, on another slot, carries out the merge, swap or
  // split and clears the selection.
  PressArmySlot(0, false, false);
  EXPECT_EQ(gSelectedArmySlot, 0);
  EXPECT_TRUE(Shown(HERO_SCREEN_ID_FIRST_ARMY));
  EXPECT_FALSE(Disabled(HERO_SCREEN_ID_SPLIT));
  PressArmySlot(2, false, false);
  EXPECT_EQ(hero.army.kind[0], ARMY_EMPTY);
  // 10 from slot 0 and 5 already in slot 2 make 15.
  EXPECT_EQ(hero.army.count[2], 15);
  EXPECT_EQ(gSelectedArmySlot, -1);
  EXPECT_TRUE(Disabled(HERO_SCREEN_ID_SPLIT));
  // Shift onto another kind swaps the stacks.
  army({{kPikes, 10}, {kArchers, 7}});
  PressArmySlot(0, false, false);
  // The last argument is the Shift key.
  PressArmySlot(1, false, true);
  EXPECT_EQ(hero.army.kind[0], kArchers);
  EXPECT_EQ(hero.army.count[1], 10);
  EXPECT_FALSE(gSeen.split);
  // Shift onto an empty slot and onto the same kind opens the split dialog (left with Escape).
  for (int target : {2, 3}) {
    SCOPED_TRACE(target);
    army({{kPikes, 10}, {kArchers, 7}, {ARMY_EMPTY, 0}, {kPikes, 3}});
    gSeen = Seen{};
    // The split dialog runs inside PressArmySlot, so the Escape that closes it must be queued
    // before the second press.
    ScriptedInput& s = Script();
    Tap(s, 27);
    PressArmySlot(0, false, false);
    PressArmySlot(target, false, true);
    EXPECT_TRUE(gSeen.split);
    EXPECT_EQ(hero.army.count[0], 10) << "Escape changes nothing";
    EXPECT_EQ(gSelectedArmySlot, -1);
  }
  // The split button asks the same of the next press; the frames mark the places it may go.
  army({{kPikes, 10}, {kArchers, 7}, {ARMY_EMPTY, 0}, {kPikes, 3}});
  PressArmySlot(0, false, false);
  // Sets the state the split button leaves behind, then redraws. With slot 0 as the source, slot 1
  // holds another kind and gets no frame; slot 2 is empty and slot 3 holds the same kind, so both
  // are marked.
  gSplitPending = 1;
  RefreshArmySlots(hero);
  const bool marked[4] = {false, false, true, true};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Shown(HERO_SCREEN_ID_FIRST_ARMY + s), marked[s]) << s;
  gSeen = Seen{};
  ScriptedInput& s = Script();
  Tap(s, 27);
  // Pressed without Shift: gSplitPending alone turns this press into a split, and it is used up by
  // it.
  PressArmySlot(2, false, false);
  EXPECT_TRUE(gSeen.split);
  EXPECT_EQ(gSplitPending, 0);
}

TEST_F(HeroScreenTest, AnotherPlayersTurnShowsTheHeroReadOnlyAndLeaveStillWorks) {
  type_hero& hero = Hero(1, 0, 4, 4);
  Hero(2, 0, 8, 8);
  hero.army.kind[0] = kPikes;
  hero.army.count[0] = 4;
  game.players[0].humanSeat = 0;  // the computer plays this seat now
  Open(hero);
  for (int s = 0; s < ARMY_SLOTS; ++s) EXPECT_TRUE(Ignores(HERO_SCREEN_ID_FIRST_ARMY + s)) << s;
  for (int32_t id : {HERO_SCREEN_ID_SPLIT, HERO_SCREEN_ID_DISMISS, HERO_SCREEN_ID_SPREAD,
                     HERO_SCREEN_ID_GROUPED, HERO_SCREEN_ID_TACTICS})
    EXPECT_TRUE(Ignores(id)) << id;
  EXPECT_FALSE(Ignores(HERO_SCREEN_ID_LEAVE));
  Close();
  // Run as the player sees it: a click on the army slot and on the dismiss button do nothing; Return
  // leaves.
  ScriptedInput& s = Script();
  Click(s, kScreenX + 15 + 29, kScreenY + 485 + 32);
  Click(s, kScreenX + 454 + 26, kScreenY + 430 + 18);
  Tap(s, 13);
  EXPECT_EQ(OpenHeroScreen(1, 0, 1, 0), 0);
  EXPECT_TRUE(gSeen.heroScreen);
  EXPECT_TRUE(gBoxes.empty()) << "no dismissal question";
  EXPECT_EQ(game.players[0].FindHero(1), 0);
}

TEST_F(HeroScreenTest, FormationAndTacticsButtonsSetTheArrangementByte) {
  type_hero& hero = Hero(1, 0, 4, 4);
  Hero(2, 0, 8, 8);
  // The byte holds the arrangement bits. It starts at zero so the final check sees only what the
  // buttons set.
  hero.spareByte = 0;
  Open(hero);
  EXPECT_TRUE(Disabled(HERO_SCREEN_ID_TACTICS)) << "without the tactics skill";
  EXPECT_TRUE(W(HERO_SCREEN_ID_SPREAD).flags & WIDGET_HIGHLIGHTED);
  EXPECT_FALSE(W(HERO_SCREEN_ID_GROUPED).flags & WIDGET_HIGHLIGHTED);
  // Gives the hero the skill the tactics button needs, before the screen is opened again for the
  // scripted run.
  hero.AddSecondarySkill(19, 1);
  Close();
  const int32_t buttonsY = kScreenY + 483 + 16, lowerY = kScreenY + 519 + 16;
  ScriptedInput& s = Script();
  Click(s, kScreenX + 481 + 27, lowerY);    // grouped
  Click(s, kScreenX + 539 + 27, buttonsY);  // tactics on
  Tap(s, 13);
  OpenHeroScreen(1, 0, 1, 0);
  // Both bits are set, so switching tactics on leaves the grouped formation in place.
  EXPECT_EQ(hero.spareByte, HERO_ARRANGEMENT_GROUPED | HERO_ARRANGEMENT_TACTICS);
}

// --- the level-up window ----------------------------------------------------------------------------

TEST_F(HeroScreenTest, TheLevelUpWindowAnswersTheChoiceAndAppliesNothing) {
  type_hero& hero = Hero(1, 0, 4, 4);
  std::strcpy(hero.name, "Wenna");
  const int32_t okX = LEVEL_UP_X + 296 + 32, okY = LEVEL_UP_Y + 413 + 15;
  const int32_t firstX = LEVEL_UP_X + 124 + 22, offerY = LEVEL_UP_Y + 326 + 22;
  struct Step {
    // For kKey, a is the key code and b is unused; for kClick, a and b are the point.
    enum Kind { kKey, kClick } kind;
    int32_t a, b;
  };
  struct Case {
    const char* what;
    int32_t first, second;
    std::vector<Step> steps;
    int32_t result;
  };
  // Offer codes: skill 1 at basic (6) and skill 4 at advanced (16).
  const Case cases[] = {
      {"two offers: OK waits, then 2 and Return",
       6,
       16,
       {{Step::kClick, okX, okY}, {Step::kKey, 50, 0}, {Step::kKey, 13, 0}},
       LEVEL_UP_SECOND_OFFER},
      {"two offers: Return waits, a click on the first, Escape",
       6,
       16,
       {{Step::kKey, 13, 0}, {Step::kClick, firstX, offerY}, {Step::kKey, 27, 0}},
       LEVEL_UP_FIRST_OFFER},
      {"two offers: 2 then 1 then OK",
       6,
       16,
       {{Step::kKey, 50, 0}, {Step::kKey, 49, 0}, {Step::kClick, okX, okY}},
       LEVEL_UP_FIRST_OFFER},
      {"one offer: OK", 6, -1, {{Step::kClick, okX, okY}}, LEVEL_UP_FIRST_OFFER},
      {"no offer: OK", -1, -1, {{Step::kClick, okX, okY}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen = Seen{};
    ScriptedInput& s = Script();
    for (const Step& step : c.steps) {
      if (step.kind == Step::kKey)
        Tap(s, step.a);
      else
        Click(s, step.a, step.b);
    }
    const int skillsBefore = hero.skillCount;
    EXPECT_EQ(RunLevelUpWindowModal(hero, 2, c.first, c.second), c.result);
    // Had an early OK or Return closed the window before a choice, the later steps would still be
    // in the queue.
    EXPECT_EQ(s.Remaining(), 0u) << "the window stayed up for every step";
    EXPECT_TRUE(gSeen.levelUp);
    // The window only reports the answer; adding the skill is left to its caller.
    EXPECT_EQ(hero.skillCount, skillsBefore);
    EXPECT_EQ(gpLevelUpWindow, nullptr);
  }
}

TEST_F(HeroScreenTest, TheLevelUpWindowShowsTheHeroTheSkillAndTheOffers) {
  type_hero& hero = Hero(1, 0, 4, 4);
  std::strcpy(hero.name, "Wenna");
  hero.heroLevel = 5;
  // Built directly without a modal loop, so its widgets can be read between calls. The 3 picks the
  // primary skill named in the gain line.
  TLevelUpWindow two(hero, 3, 6, 16);
  auto text = [&two](int32_t id) {
    auto* t = dynamic_cast<textWidget*>(two.GetWidget(id));
    return t ? t->text : std::string("<none>");
  };
  EXPECT_EQ(text(LEVEL_UP_ID_TITLE), FormatGeneralText(445, {"Wenna"}));
  EXPECT_EQ(text(LEVEL_UP_ID_LEVEL_LINE),
            FormatGeneralText(446, {"Wenna", 5, gHeroClassTable[hero.heroClass].name.get()}));
  EXPECT_EQ(text(LEVEL_UP_ID_PRIMARY_LINE), std::string(gPrimarySkillNames[3]) + " +1");
  EXPECT_EQ(text(LEVEL_UP_ID_OR), GeneralText(5));
  // Both captions fit a code of 3 * skill + level index + 3: 6 gives skill 1 with level name 0,
  // and 16 gives skill 4 with level name 1. The same code is the offer's icon frame.
  EXPECT_EQ(text(LEVEL_UP_ID_FIRST_CAPTION),
            std::string(gSkillLevelNames[0]) + "\n" + gSecondarySkillTable[1].name.get());
  EXPECT_EQ(text(LEVEL_UP_ID_SECOND_CAPTION),
            std::string(gSkillLevelNames[1]) + "\n" + gSecondarySkillTable[4].name.get());
  auto* first = dynamic_cast<iconWidget*>(two.GetWidget(LEVEL_UP_ID_FIRST_OFFER));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frame, 6);
  EXPECT_FALSE(two.GetWidget(LEVEL_UP_ID_FIRST_FRAME)->flags & WIDGET_DRAWN);
  EXPECT_EQ(two.chosen, 0) << "two offers start unchosen";
  EXPECT_TRUE(two.GetWidget(LEVEL_UP_ID_OK)->flags & WIDGET_INPUT_IGNORED);
  two.Choose(2);
  EXPECT_EQ(two.chosen, LEVEL_UP_SECOND_OFFER);
  EXPECT_TRUE(two.GetWidget(LEVEL_UP_ID_SECOND_FRAME)->flags & WIDGET_DRAWN);
  EXPECT_FALSE(two.GetWidget(LEVEL_UP_ID_OK)->flags & WIDGET_INPUT_IGNORED);

  // Codes outside the skills count as no offer; a lone second offer is the first.
  struct Case {
    int32_t first, second;
    int32_t chosen;
    bool secondIcon;
  };
  // In the first row 9 moves into the first place, so it is chosen at once and no second icon is
  // made. In the second, 2 lies below the first skill code and nothing is left to choose. In the
  // third, 999 is dropped and 6 stands alone.
  const Case cases[] = {
      {-1, 9, LEVEL_UP_FIRST_OFFER, false}, {2, -1, 0, false}, {6, 999, LEVEL_UP_FIRST_OFFER, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 1000 + c.second);
    TLevelUpWindow w(hero, 0, c.first, c.second);
    EXPECT_EQ(w.chosen, c.chosen);
    EXPECT_EQ(w.GetWidget(LEVEL_UP_ID_SECOND_OFFER) != nullptr, c.secondIcon);
  }
}

TEST_F(HeroScreenTest, TheLevelUpWindowClosesItselfOnItsDeadlines) {
  type_hero& hero = Hero(1, 0, 4, 4);
  VirtualClock clock(100000);
  // Statics, because the idle hook is a plain function pointer and a lambda that converts to one
  // cannot capture the clock or the times.
  static VirtualClock* sClock = nullptr;
  static uint32_t sLastUp = 0, sReturnAt = 0;
  sClock = &clock;
  // Each idle tick is a quarter second of the player doing nothing, until Return at sReturnAt.
  gIdleBefore = [] {
    IdleTick();
    // Ends up holding the last virtual time at which the window was still open, from which the
    // checks below work out how long it lasted.
    if (gpLevelUpWindow) sLastUp = sClock->Now();
    if (gpLevelUpWindow && sReturnAt && sClock->Now() >= sReturnAt && gpInputManager) {
      gpInputManager->InjectMessage(EventMessage{INPUT_KEY_DOWN, 13, 0, 0, 0, 0, 0, nullptr});
      gpInputManager->InjectMessage(EventMessage{INPUT_KEY_UP, 13, 0, 0, 0, 0, 0, nullptr});
      sReturnAt = 0;
    }
    sClock->Advance(250);
    // Ends a modal loop that would otherwise run forever if the window failed to close.
    if (sClock->Now() > 400000) throw ScriptExhausted();
  };
  struct Case {
    const char* what;
    bool network, otherTurn;
    int32_t turnLeftMs;  // 0: no timed turn
    uint32_t closesAfter;
    int32_t result;
  };
  // The player presses Return after 30 s: only a window without a deadline is still there to take it.
  const Case cases[] = {
      {"another player's network turn", true, true, 0, LEVEL_UP_WAIT_MS, LEVEL_UP_TIMED_OUT},
      {"ten seconds of turn time left", false, false, 10000, LEVEL_UP_WAIT_MS, LEVEL_UP_TIMED_OUT},
      {"a minute of turn time left", false, false, 60000, 30000, LEVEL_UP_FIRST_OFFER},
      {"the player's own network turn", true, false, 0, 30000, LEVEL_UP_FIRST_OFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gNetworkGame = c.network;
    SetCurrentPlayer(c.otherTurn ? 1 : 0);
    if (c.otherTurn) game.players[1].humanSeat = 0;
    gTurnTimer = TurnTimer{};
    if (c.turnLeftMs) {
      gTurnTimer.limit = 120000;
      // Places the start so that turnLeftMs of the 120 seconds remain: with 10000 left the turn
      // began 110000 ms ago. The arithmetic is signed because that moment can lie before the
      // clock's zero.
      gTurnTimer.start = static_cast<int32_t>(clock.Now()) - 120000 + c.turnLeftMs;
    }
    const uint32_t start = clock.Now();
    sReturnAt = start + 30000;
    EXPECT_EQ(RunLevelUpWindowModal(hero, 0, 6, -1), c.result);
    // sLastUp is taken before the clock moves on, so it may fall one 250 ms tick short of the
    // closing time.
    EXPECT_GE(sLastUp - start, c.closesAfter - 250);
    // A key takes a few ticks to pass through the OK button; a deadline closes within a tick or two.
    EXPECT_LE(sLastUp - start, c.closesAfter + (c.result == LEVEL_UP_TIMED_OUT ? 1000u : 3000u));
    game.players[1].humanSeat = 1;
    gTurnTimer = TurnTimer{};
    gNetworkGame = 0;
  }
  SetCurrentPlayer(0);
  // The lambda must not run again once the clock is gone, so the plain tick is put back before the
  // pointer is cleared.
  gIdleBefore = IdleTick;
  sClock = nullptr;
}

// --- the program's hooks on the map -------------------------------------------------------------------

TEST_F(HeroScreenTest, TheMapsReturnOpensTheScreenThroughTheProgramsHooks) {
  // The manager is owned by the fixture, and gpAdvManager points at it for the code that reaches
  // the map through the global.
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  type_hero& hero = Hero(3, 0, 6, 6);
  std::strcpy(hero.name, "Orrin");
  Hero(4, 0, 9, 9);
  game.players[0].selectedHero = 3;
  ASSERT_EQ(manager->Open(1), 0);
  InstallHeroScreenHooks();
  manager->SetSelectedHero(3, 0, 0, 0);
  // The key that leaves the screen is queued before HandleKey, which does not return until the
  // hero screen has closed. The Return that opens it is passed to the map directly and is not part
  // of the script.
  ScriptedInput& s = Script();
  Tap(s, 13);  // the screen's leave key
  EventMessage down{INPUT_KEY_DOWN, 13, 0, 0, 0, 0, 0, nullptr};
  bool leaving = false;
  uint32_t position = 0;
  type_map_cell* object = nullptr;
  manager->HandleKey(down, leaving, position, object);
  EXPECT_TRUE(gSeen.heroScreen);
  EXPECT_EQ(gSeen.name, "Orrin");
  EXPECT_EQ(gpHeroScreen, nullptr);
  // The same install call also registers the level-up window's runner, checked here without
  // opening that window.
  EXPECT_EQ(gHeroScreenHooks.runLevelUpWindow, RunLevelUpWindowModal);
}

}  // namespace

}  // namespace heroscreen_screen_test
