// The hero trade screen on the sample data set: the army moves between the two heroes (and the ones that
// are refused), the creature window of a selected stack, artifacts carried between worn slots and
// backpacks, the backpack's scroll buttons, the artifact held on leaving, hero 1's skills in the middle
// column, and the map's meeting opening the screen through the hooks the program installs at its start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "base/byte_reader.h"
#include "base/port_config.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/texttables.h"
#include "net/loopback.h"
#include "net/netcompress.h"
#include "net/netsession.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/herotexts.h"
#include "screens/herotrade.h"
#include "screens/splitdialog.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/adventure_screen_fixture.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"

namespace {

// Keeps only what the tests compare of a message box: its text, its mode, its height on the screen
// and its first picture.
struct Box {
  std::string text;
  int32_t mode, y, type1, subtype1;
};
std::vector<Box> gBoxes;
// Takes the place of the real message box, so a refusal or description is recorded and returns at
// once instead of waiting for a press. A null text is stored as an empty string.
void RecordBox(const char* text, int32_t mode, int32_t, int32_t y, int32_t type1, int32_t subtype1, int32_t,
               int32_t) {
  gBoxes.push_back({text ? text : "", mode, y, type1, subtype1});
}

// What the idle ticks saw on the top of the window stack.
struct Seen {
  // The flags are only ever raised by the watcher, so a test that looks for a second window has to
  // assign a fresh Seen first.
  bool trade = false, creature = false, dismiss = false, split = false;
  std::string names;
};
Seen gSeen;
void (*gIdleBefore)() = nullptr;
// Windows that open and close inside one call can be observed only while their loop idles. This
// tick looks at the top window then and leaves its findings in gSeen for the test to read
// afterwards.
void WatchIdle() {
  // The tick that was installed before runs first, so its work goes on while the watcher is in
  // place.
  if (gIdleBefore) gIdleBefore();
  // Without a window manager top is null. A dynamic_cast of null gives null, so the checks below
  // are simply passed over.
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (auto* trade = dynamic_cast<TSwapWindow*>(top)) {
    gSeen.trade = true;
    // The names are gathered once, from the first trade window seen with texts in them, and joined
    // as "Orrin|Vessa|".
    if (gSeen.names.empty())
      for (int32_t id : {int32_t{TRADE_ID_NAME}, int32_t{TRADE_ID_NAME + 1}})
        if (auto* name = dynamic_cast<textWidget*>(trade->GetWidget(id))) gSeen.names += name->text + "|";
  }
  if (auto* view = dynamic_cast<TViewArmyWindow*>(top)) {
    gSeen.creature = true;
    // Whether the creature window has its dismiss button tells whether the stack may be dismissed.
    gSeen.dismiss = view->GetWidget(CREATURE_ID_DISMISS) != nullptr;
  }
  if (dynamic_cast<TSplitWindow*>(top)) gSeen.split = true;
}

constexpr int kPikes = 4;
constexpr int kArchers = 2;
constexpr int kGriffins = 6;

using Slots = std::vector<std::pair<int, int>>;

class HeroTradeTest : public AdventureScreenTest {
 protected:
  HeroTradeTest() : AdventureScreenTest({}) {}
  void SetUp() override {
    AdventureScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    ResetToGrassMap(game, 16);
    // Both players count as human. The network tests depend on that, as a hero with a computer
    // owner makes no network trade.
    for (int p : {0, 1}) game.players[p].humanSeat = game.players[p].humanControlled = 1;
    for (type_player& player : game.players) player.selectedHero = player.selectedTown = -1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    // The hooks and services are saved before anything replaces them; InstallProgramHooks in the
    // meeting tests changes the services again, and TearDown puts the saved ones back.
    savedBox_ = gScreensMessageBox;
    gScreensMessageBox = RecordBox;
    savedServices_ = gMapBattleServices;
    gBoxes.clear();
    gSeen = Seen{};
    // The watcher needs a tick to pass on to, so IdleTick stands in when no hook is set.
    // savedIdle_ keeps the true old value, even null, so TearDown restores exactly what was there.
    gIdleBefore = gShellHooks.idleTick ? gShellHooks.idleTick : IdleTick;
    savedIdle_ = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    gpManagerChain = &chain_;
  }
  void TearDown() override {
    // The script and the trade go first, while the manager chain, the hooks and the game they were
    // made with are still in place.
    script_.reset();
    trade_.reset();
    gpManagerChain = nullptr;
    // The held artifact and the pending split are globals and would otherwise reach the next test.
    gHeldArtifact = type_artifact_slot{};
    gSplitPending = 0;
    gShellHooks.idleTick = savedIdle_;
    gMapBattleServices = savedServices_;
    gScreensMessageBox = savedBox_;
    gNetworkGame = 0;
    ForgetTextTablesForTests();
    AdventureScreenTest::TearDown();
  }

  // Fills the hero's record, puts it on the map for its player and only then sets the army. A test
  // that names no army gets one stack of ten pikes.
  type_hero& Hero(int id, int player, int x, int y, Slots army = {{kPikes, 10}}) {
    type_hero& hero = game.heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(player);
    hero.portrait = static_cast<uint8_t>(id);
    hero.heroLevel = 3;
    EXPECT_TRUE(hero.AddToMap(player, PackPosition(x, y, 0), true));
    SetArmy(hero, army);
    return hero;
  }
  static void Drop(type_hero& hero) {
    // The hero leaves the game while its record still holds its id and owner. Blanking the record
    // afterwards lets the next case set up the same id again.
    hero.RemoveFromGame(true);
    hero = type_hero{};
  }
  // Entry n goes to slot n and the slots after the last entry stay empty. A list may hold at most
  // ARMY_SLOTS entries, as the loop has no bound of its own.
  static void SetArmy(type_hero& hero, const Slots& slots) {
    hero.army = type_army{};
    int s = 0;
    for (auto [kind, count] : slots) {
      hero.army.kind[s] = kind;
      hero.army.count[s++] = count;
    }
  }
  // Drops the empty slots after the last stack but keeps the gaps before it: stacks in slots 0 and
  // 3 give four entries, the middle two {ARMY_EMPTY, 0}.
  static Slots ArmyOf(const type_hero& hero) {
    Slots slots;
    int last = -1;
    for (int s = 0; s < ARMY_SLOTS; ++s)
      if (hero.army.kind[s] != ARMY_EMPTY) last = s;
    // An empty slot reports a count of 0 whatever number its record still holds, so a leftover
    // count cannot upset a comparison.
    for (int s = 0; s <= last; ++s)
      slots.push_back({hero.army.kind[s], hero.army.kind[s] == ARMY_EMPTY ? 0 : hero.army.count[s]});
    return slots;
  }
  // The trade of the pair, open on the screen (not run).
  swapManager& Open(type_hero& hero0, type_hero& hero1) {
    // The old trade is destroyed before the new one is made; assigning straight over it would have
    // both alive for a moment.
    trade_.reset();
    trade_ = std::make_unique<swapManager>(hero0, hero1);
    EXPECT_EQ(trade_->Open(5), 0);
    return *trade_;
  }
  // Looks a widget up in the open trade window. A missing one fails the test but still yields a
  // usable dummy, so a caller can read its flags without a null check.
  widget& W(int32_t id) {
    widget* w = trade_ && trade_->window ? trade_->window->GetWidget(id) : nullptr;
    EXPECT_NE(w, nullptr) << id;
    static textWidget none(0, 0, 0, 0, "", nullptr, 0, -9, 0, 0, 0);
    return w ? *w : none;
  }
  bool Shown(int32_t id) { return (W(id).flags & WIDGET_DRAWN) != 0; }
  bool Disabled(int32_t id) { return (W(id).flags & WIDGET_DISABLED) != 0; }
  // The map's redraws after the trade take idle ticks of their own: room for them past the script's end.
  ScriptedInput& Script(int emptyTicks = 500) {
    // The old script must be gone before the new one is built, or both would exist at once.
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(emptyTicks);
    return *script_;
  }
  // Queues the release along with the press, so the key is not left down when the window closes.
  static void Tap(ScriptedInput& s, int32_t key) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  // The first artifact after the war machines that fits worn slot w.
  static int ArtifactFor(int w) {
    // Gives -1 when no artifact fits, which the tests that depend on the result check for before
    // using it.
    for (int a = 7; a < ARTIFACT_COUNT; ++a)
      if (ArtifactFitsSlot(a, w)) return a;
    return -1;
  }

  // Guards the rule tables for the length of a test, since the fixture loads texts into shared
  // tables.
  ScopedRuleTables rules_;
  ManagerChain chain_;
  std::unique_ptr<swapManager> trade_;
  std::unique_ptr<ScriptedInput> script_;
  ScreensMessageBox savedBox_ = nullptr;
  MapBattleServices savedServices_{};
  void (*savedIdle_)() = nullptr;
};

TEST_F(HeroTradeTest, StacksMoveMergeAndSwapButAHeroNeverGivesItsLastStack) {
  struct Case {
    const char* name;
    Slots army0, army1;
    int fromHero, fromSlot, toHero, toSlot;
    Slots after0, after1;
  };
  // Each case is two presses, one to pick a stack and one to place it. The only stack of a hero is
  // refused an empty slot or a merge, but may be swapped, since both heroes then still have one.
  // With two stacks the merge goes through as 10 + 7 = 17.
  const Case cases[] = {
      {"one stack into an empty slot of the other",
       {{kPikes, 10}},
       {{kArchers, 7}},
       0,
       0,
       1,
       1,
       {{kPikes, 10}},
       {{kArchers, 7}}},
      {"one stack onto the other's stack of its kind",
       {{kPikes, 10}},
       {{kPikes, 7}},
       0,
       0,
       1,
       0,
       {{kPikes, 10}},
       {{kPikes, 7}}},
      {"one of two stacks into an empty slot",
       {{kPikes, 10}, {kGriffins, 2}},
       {{kArchers, 7}},
       0,
       0,
       1,
       2,
       {{ARMY_EMPTY, 0}, {kGriffins, 2}},
       {{kArchers, 7}, {ARMY_EMPTY, 0}, {kPikes, 10}}},
      {"one of two stacks merged",
       {{kPikes, 10}, {kGriffins, 2}},
       {{kPikes, 7}},
       0,
       0,
       1,
       0,
       {{ARMY_EMPTY, 0}, {kGriffins, 2}},
       {{kPikes, 17}}},
      {"two kinds swap kinds and counts",
       {{kPikes, 10}},
       {{kArchers, 7}},
       0,
       0,
       1,
       0,
       {{kArchers, 7}},
       {{kPikes, 10}}},
      {"taken from the other hero into an empty slot",
       {{kPikes, 10}},
       {{kArchers, 7}, {kGriffins, 3}},
       1,
       1,
       0,
       3,
       {{kPikes, 10}, {ARMY_EMPTY, 0}, {ARMY_EMPTY, 0}, {kGriffins, 3}},
       {{kArchers, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& a = Hero(1, 0, 4, 4, c.army0);
    type_hero& b = Hero(2, 0, 5, 4, c.army1);
    swapManager& trade = Open(a, b);
    trade.ClickArmySlot(c.fromHero, c.fromSlot, false, false);
    // The value 0 marks a stack as picked, and -1 means nothing is selected.
    EXPECT_EQ(trade.selectionKind, 0);
    trade.ClickArmySlot(c.toHero, c.toSlot, false, false);
    EXPECT_EQ(ArmyOf(a), c.after0);
    EXPECT_EQ(ArmyOf(b), c.after1);
    EXPECT_EQ(trade.selectionKind, -1) << "the selection is over after the second press";
    // The trade was built on these two heroes, so it goes before Drop blanks their records.
    trade_.reset();
    Drop(a);
    Drop(b);
  }
}

TEST_F(HeroTradeTest, AnAlliedPlayersHeroGivesNothingAndTakesOnlyIntoEmptySlots) {
  type_hero& mine = Hero(1, 0, 4, 4, {{kPikes, 10}, {kGriffins, 2}});
  // Owned by player 1 while player 0 is at the screen. That is what denies the right to change
  // this hero.
  type_hero& ally = Hero(2, 1, 5, 4, {{kArchers, 7}});
  swapManager& trade = Open(mine, ally);
  EXPECT_FALSE(trade.CanModifyHero(1));
  trade.ClickArmySlot(1, 0, false, false);
  EXPECT_EQ(trade.selectionKind, -1) << "the ally's stack cannot be picked";
  // Onto his occupied slot: no swap; into his empty slot: given.
  trade.ClickArmySlot(0, 0, false, false);
  trade.ClickArmySlot(1, 0, false, false);
  EXPECT_EQ(ArmyOf(ally), (Slots{{kArchers, 7}}));
  // Picking the pikes again works only because the refused swap ended the selection. Had it
  // lasted, this press would count as the second on the same stack and open the creature window.
  trade.ClickArmySlot(0, 0, false, false);
  trade.ClickArmySlot(1, 1, false, false);
  EXPECT_EQ(ArmyOf(ally), (Slots{{kArchers, 7}, {kPikes, 10}}));
  EXPECT_EQ(ArmyOf(mine), (Slots{{ARMY_EMPTY, 0}, {kGriffins, 2}}));
}

TEST_F(HeroTradeTest, TheSelectedStackPressedAgainOpensTheCreatureWindowDismissalOnlyWithTwoStacks) {
  for (bool two : {false, true}) {
    SCOPED_TRACE(two ? "two stacks" : "one stack");
    type_hero& a = Hero(1, 0, 4, 4, two ? Slots{{kPikes, 10}, {kGriffins, 2}} : Slots{{kPikes, 10}});
    type_hero& b = Hero(2, 0, 5, 4);
    swapManager& trade = Open(a, b);
    // The previous round has already raised the creature flag; without a fresh record the check
    // below would pass on its own.
    gSeen = Seen{};
    ScriptedInput& s = Script();
    // Escape is queued before the presses, because the second press does not return until the
    // creature window has closed.
    Tap(s, 27);
    trade.ClickArmySlot(0, 0, false, false);
    trade.ClickArmySlot(0, 0, false, false);
    EXPECT_TRUE(gSeen.creature);
    // With a single stack the dismiss button is absent, in keeping with the rule that a hero is
    // never left without an army.
    EXPECT_EQ(gSeen.dismiss, two);
    EXPECT_EQ(trade.selectionKind, -1);
    EXPECT_EQ(a.army.count[0], 10);
    trade_.reset();
    Drop(a);
    Drop(b);
  }
  // Shift onto an empty slot of the other hero asks for the split (left with Escape: nothing changes).
  type_hero& a = Hero(1, 0, 4, 4, {{kPikes, 10}});
  type_hero& b = Hero(2, 0, 5, 4, {{kArchers, 3}});
  swapManager& trade = Open(a, b);
  gSeen = Seen{};
  ScriptedInput& s = Script();
  Tap(s, 27);
  trade.ClickArmySlot(0, 0, false, false);
  // The last argument stands for the Shift key. The split window opens and closes within this
  // call, on the Escape queued above.
  trade.ClickArmySlot(1, 1, false, true);
  EXPECT_TRUE(gSeen.split);
  EXPECT_EQ(ArmyOf(a), (Slots{{kPikes, 10}}));
}

TEST_F(HeroTradeTest, ArtifactsMoveBetweenTheHeroesAndTheBookAndCatapultStay) {
  type_hero& a = Hero(1, 0, 4, 4);
  type_hero& b = Hero(2, 1, 5, 4);
  // An artifact that fits worn slot 0, looked up in the artifact rules so that the test fixes no
  // number of its own.
  const int helm = ArtifactFor(0);
  ASSERT_GE(helm, 0);
  a.worn[0] = {helm, -1};
  a.worn[WORN_SLOT_SPELL_BOOK] = {ARTIFACT_SPELL_BOOK, -1};
  a.worn[WORN_SLOT_16] = {3, -1};
  swapManager& trade = Open(a, b);
  // The book and the catapult's slot: general text 22, as an OK box and as the book's right-click pop-up.
  for (int slot : {WORN_SLOT_16, WORN_SLOT_SPELL_BOOK}) {
    trade.ClickWornSlot(0, slot, false);
    // Stops the test if no box came, since back() on an empty vector is undefined.
    ASSERT_FALSE(gBoxes.empty());
    EXPECT_EQ(gBoxes.back().text, GeneralText(22));
    EXPECT_EQ(gBoxes.back().mode, DIALOG_MODE_OK);
    EXPECT_EQ(gHeldArtifact.id, -1);
  }
  trade.ClickWornSlot(0, WORN_SLOT_SPELL_BOOK, true);
  EXPECT_EQ(gBoxes.back().text, GeneralText(22));
  EXPECT_EQ(gBoxes.back().mode, DIALOG_MODE_POPUP);
  EXPECT_EQ(gBoxes.back().y, 28);
  // Taken from hero 0 onto the cursor; every slot it fits is marked on both dolls.
  trade.ClickWornSlot(0, 0, false);
  // Taking an artifact moves it: the slot is emptied in the same step as gHeldArtifact is filled,
  // so it never exists twice.
  EXPECT_EQ(gHeldArtifact.id, helm);
  EXPECT_EQ(a.worn[0].id, -1);
  // The worn widgets of hero 0 come first and those of hero 1 follow, so adding HERO_WORN_SLOTS
  // reaches slot 0 of hero 1.
  auto* mark = dynamic_cast<iconWidget*>(&W(TRADE_ID_FIRST_WORN + HERO_WORN_SLOTS + 0));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->frame, HERO_SCREEN_SLOT_HIGHLIGHT_FRAME);
  // Onto the ally's empty slot: given without asking.
  trade.ClickWornSlot(1, 0, false);
  EXPECT_EQ(b.worn[0].id, helm);
  EXPECT_EQ(gHeldArtifact.id, -1);
  // The ally's worn artifact cannot be taken, nor exchanged for a held one.
  trade.ClickWornSlot(1, 0, false);
  EXPECT_EQ(gHeldArtifact.id, -1);
  // The first helm now belongs to the ally, so a second one with the same id is put in the
  // backpack to be picked up for the exchange.
  a.AddToBackpack({helm, -1}, -1);
  trade.ClickBackpackSlot(0, 0, false);
  ASSERT_EQ(gHeldArtifact.id, helm);
  trade.ClickWornSlot(1, 0, false);
  EXPECT_EQ(gHeldArtifact.id, helm) << "an exchange with the ally needs the right to change him";
  EXPECT_EQ(b.worn[0].id, helm);
  // Into the ally's backpack.
  trade.ClickBackpackSlot(1, 0, false);
  // Giving needs no right over the other hero, so the same artifact that could not be exchanged is
  // accepted by his backpack.
  EXPECT_EQ(gHeldArtifact.id, -1);
  EXPECT_EQ(b.backpack[0].id, helm);
  // A war machine is refused with the backpack's text and stays held.
  gHeldArtifact = {4, -1};
  // The artifact was put on the cursor by hand and not by a press, so the hero it came from has to
  // be set by hand as well.
  trade.heldFrom = 0;
  trade.ClickBackpackSlot(1, 1, false);
  EXPECT_EQ(gHeldArtifact.id, 4);
  EXPECT_EQ(gBoxes.back().text, b.GetBackpackAddText(4));
  // Cleared before the test ends, because a trade that closes with something held passes it on to
  // one of the heroes.
  gHeldArtifact = type_artifact_slot{};
}

// The hero screen leaves gaps where things were put down: set on the taken place after one, the held
// artifact goes in and the one that was there moves up, none lost.
TEST_F(HeroTradeTest, AnArtifactSetBehindTheHeroScreensGapLosesNone) {
  type_hero& a = Hero(1, 0, 4, 4);
  type_hero& b = Hero(2, 0, 5, 4);
  for (type_artifact_slot& place : a.backpack) place = type_artifact_slot{};
  // Places 0, 1, 2 and 4 receive ids 7, 8, 9 and 11, which leaves place 3 as the gap.
  for (int p : {0, 1, 2, 4}) a.backpack[p] = {7 + p, -1};
  // Writing the places directly goes around AddToBackpack, so the count has to be kept in step
  // here.
  a.backpackCount = 4;
  swapManager& trade = Open(a, b);
  gHeldArtifact = {20, -1};
  trade.heldFrom = 1;
  trade.ClickBackpackSlot(0, 4, false);
  EXPECT_EQ(gHeldArtifact.id, -1);
  // Collects the ids in order without their places, so the check covers which artifacts remain and
  // their sequence, not where the gap went.
  std::vector<int> ids;
  for (const type_artifact_slot& place : a.backpack)
    if (place.id != -1) ids.push_back(place.id);
  // Artifact 20 was set on the place of 11 and now stands before it. None is missing, and the
  // count rises from 4 to 5.
  EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 20, 11}));
  EXPECT_EQ(a.backpackCount, 5);
  gHeldArtifact = type_artifact_slot{};
}

TEST_F(HeroTradeTest, TheBackpackShowsItsScrollButtonsFromTheSixthArtifact) {
  type_hero& a = Hero(1, 0, 4, 4);
  type_hero& b = Hero(2, 0, 5, 4);
  // Five artifacts, ids 7 to 11, fill the places in view exactly, so there is nothing to scroll to
  // yet.
  for (int n = 0; n < 5; ++n) ASSERT_TRUE(a.AddToBackpack({7 + n, -1}, -1));
  swapManager& trade = Open(a, b);
  for (int32_t id : {TRADE_ID_BACKPACK_BACK, TRADE_ID_BACKPACK_FORWARD}) {
    EXPECT_FALSE(Shown(id)) << id;
    EXPECT_TRUE(Disabled(id)) << id;
  }
  ASSERT_TRUE(a.AddToBackpack({12, -1}, -1));
  // The sixth artifact went straight into the hero's record. The window learns of it only through
  // this refresh.
  trade.RefreshBackpack(0);
  for (int32_t id : {TRADE_ID_BACKPACK_BACK, TRADE_ID_BACKPACK_FORWARD}) {
    EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Disabled(id)) << id;
  }
  EXPECT_FALSE(Shown(TRADE_ID_BACKPACK_BACK + 1)) << "hero 1's own stay hidden";
  // Forward: the first to the end.
  EXPECT_FALSE(trade.HandleCommand(TRADE_ID_BACKPACK_FORWARD));
  // One step forward turns the row round: 7, 8, 9, 10, 11, 12 becomes 8, 9, 10, 11, 12, 7. The
  // hero's own backpack is reordered, not just the view.
  EXPECT_EQ(a.backpack[0].id, 8);
  EXPECT_EQ(a.backpack[5].id, 7);
}

TEST_F(HeroTradeTest, AnArtifactHeldOnLeavingGoesToHeroZeroOrBackWhereItCameFrom) {
  const int helm = ArtifactFor(0);
  struct Case {
    const char* name;
    bool hero0SlotFree, hero0BackpackFull;
    int wornBy0, packedBy0, packedBy1;
  };
  // The three cases follow the order of preference on closing: a free worn slot of hero 0 that
  // fits, then his backpack, then hero 1.
  const Case cases[] = {
      {"worn by hero 0 where it fits", true, false, helm, -1, -1},
      {"into hero 0's backpack", false, false, -1, helm, -1},
      {"back to hero 1 when hero 0 has no room", false, true, -1, -1, helm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& a = Hero(1, 0, 4, 4);
    type_hero& b = Hero(2, 0, 5, 4);
    for (int w = 0; w < HERO_WORN_SLOTS; ++w)
      if (!c.hero0SlotFree && ArtifactFitsSlot(helm, w)) a.worn[w] = {helm, -1};
    if (c.hero0BackpackFull)
      for (int n = 0; n < HERO_BACKPACK_SIZE; ++n) a.backpack[n] = {7, -1};
    // The places were filled directly, so the count that marks the backpack as full is set by
    // hand.
    if (c.hero0BackpackFull) a.backpackCount = HERO_BACKPACK_SIZE;
    b.worn[0] = {helm, -1};
    swapManager& trade = Open(a, b);
    trade.ClickWornSlot(1, 0, false);
    ASSERT_EQ(gHeldArtifact.id, helm);
    // Closing is the step that finds a place for the held artifact, so the checks have to come
    // after it and before the trade is destroyed.
    trade.Close();
    EXPECT_EQ(gHeldArtifact.id, -1) << "never lost";
    // Checks the worn slot only where the case expects the helm there. In the other cases both
    // sides are false, because the setup itself may have put a helm in that slot.
    EXPECT_EQ(a.worn[0].id == helm && c.wornBy0 == helm, c.wornBy0 == helm);
    EXPECT_EQ(a.backpack[0].id == helm, c.packedBy0 == helm);
    // Coming back to hero 1 counts whether the helm ends up worn or in the backpack.
    EXPECT_EQ(b.backpack[0].id == helm || b.worn[0].id == helm, c.packedBy1 == helm);
    trade_.reset();
    Drop(a);
    Drop(b);
  }
}

TEST_F(HeroTradeTest, TheMiddlePicturesShowHeroOnesSkillsAndTheSlotsSayTheirCreature) {
  type_hero& a = Hero(1, 0, 4, 4);
  type_hero& b = Hero(2, 0, 5, 4, {{kArchers, 7}});
  for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n) {
    // Hero 0 gets 1 to 4 and hero 1 gets 11 to 14, so the value in the box tells whose skill was
    // read.
    a.primarySkill[n] = static_cast<int8_t>(1 + n);
    b.primarySkill[n] = static_cast<int8_t>(11 + n);
  }
  swapManager& trade = Open(a, b);
  for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n) {
    EventMessage press{INPUT_COMMAND,
                       WIDGET_NOTE_RIGHT_PRESSED,
                       TRADE_ID_FIRST_MIDDLE_PRIMARY + n,
                       FLAG_RIGHT_BUTTON_COMMAND,
                       0,
                       0,
                       0,
                       nullptr};
    trade.ProcessMessage(press);
    ASSERT_FALSE(gBoxes.empty());
    // The lower 16 bits of the picture's subtype hold the skill's value; the mask removes the
    // number packed above them.
    EXPECT_EQ(gBoxes.back().subtype1 & 0xFFFF, 11 + n) << n;
    EXPECT_EQ(gBoxes.back().mode, DIALOG_MODE_POPUP);
  }
  // The army widgets of hero 1 start ARMY_SLOTS after those of hero 0, so this is his first slot,
  // the one with the archers.
  trade.UpdateStatusText(TRADE_ID_FIRST_ARMY + ARMY_SLOTS);
  const std::string said = dynamic_cast<textWidget&>(W(TRADE_ID_STATUS)).text;
  EXPECT_NE(said.find(GetCreatureName(kArchers, 2)), std::string::npos) << said;
}

TEST_F(HeroTradeTest, TheMapsMeetingOpensTheTradeThroughTheProgramsHooks) {
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  type_hero& a = Hero(3, 0, 6, 6);
  std::strcpy(a.name, "Orrin");
  type_hero& b = Hero(4, 0, 7, 6);
  std::strcpy(b.name, "Vessa");
  ASSERT_EQ(manager->Open(1), 0);
  // Runs after the fixture saved the services, which is what lets TearDown undo it.
  InstallProgramHooks();
  EXPECT_EQ(gMapBattleServices.runTradeScreen, RunTradeScreen);
  // The whole meeting runs inside one call, map redraws included, so the script is allowed far
  // more empty ticks than the default of 500.
  ScriptedInput& s = Script(100000);
  Tap(s, 13);  // the leave button's key
  // Returns only when the trade screen has been left, so the key is queued beforehand and the
  // window is known only from what the idle watcher recorded.
  manager->MeetHero(a, b);
  EXPECT_TRUE(gSeen.trade);
  EXPECT_NE(gSeen.names.find("Orrin"), std::string::npos) << gSeen.names;
  EXPECT_NE(gSeen.names.find("Vessa"), std::string::npos) << gSeen.names;
  EXPECT_EQ(g_swap_manager, nullptr) << "the trade ended and went";
}

// The player's clicks on the pictures of the meeting's trade screen, through the program's own input path
// (the input ring, the window manager's widgets, the trade's manager), not calls of the handlers.
TEST_F(HeroTradeTest, ClicksOnTheMeetingsTradeScreenMoveAStackAndAnArtifact) {
  manager = std::make_unique<advManager>();
  gpAdvManager = manager.get();
  type_hero& a = Hero(3, 0, 6, 6, {{kPikes, 10}, {kGriffins, 2}});
  type_hero& b = Hero(4, 0, 7, 6, {{kArchers, 7}});
  const int helm = ArtifactFor(0);
  ASSERT_GE(helm, 0);
  a.worn[0] = {helm, -1};
  ASSERT_EQ(manager->Open(1), 0);
  InstallProgramHooks();
  // The screen layout is centred on wider displays: 200 pixels more than the original width shift
  // each click 100 to the right.
  const int32_t left = (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2;
  auto click = [left](ScriptedInput& s, int32_t x, int32_t y) {
    s.Move(left + x, y).LeftDown(left + x, y).LeftUp(left + x, y);
  };
  ScriptedInput& s = Script(100000);
  // Each position is the corner of a picture plus an offset that lands inside it. The stacks lie
  // 36 pixels apart, so the last slot of hero 1 is clicked at 487 + 6 * 36 + 16 = 719, and the two
  // dolls are 432 apart.
  click(s, 69 + 16, 131 + 16);            // hero 0's first stack
  click(s, 487 + 6 * 36 + 16, 131 + 16);  // hero 1's last slot
  click(s, 174 + 22, 180 + 22);           // hero 0's helmet, onto the cursor
  click(s, 174 + 432 + 22, 180 + 22);     // hero 1's empty helmet slot
  Tap(s, 13);
  manager->MeetHero(a, b);
  EXPECT_TRUE(gSeen.trade);
  EXPECT_EQ(ArmyOf(a), (Slots{{ARMY_EMPTY, 0}, {kGriffins, 2}}));
  // The pikes land in slot 6, the slot that was clicked, and not in the first free one; the five
  // slots between remain empty.
  EXPECT_EQ(ArmyOf(b), (Slots{{kArchers, 7},
                              {ARMY_EMPTY, 0},
                              {ARMY_EMPTY, 0},
                              {ARMY_EMPTY, 0},
                              {ARMY_EMPTY, 0},
                              {ARMY_EMPTY, 0},
                              {kPikes, 10}}));
  EXPECT_EQ(a.worn[0].id, -1);
  EXPECT_EQ(b.worn[0].id, helm);
  EXPECT_EQ(gHeldArtifact.id, -1);
}

// --- Network trade: two machines in one process, joined by the loopback network ---------------------------

constexpr int32_t kIdA = 101, kIdB = 202, kIdC = 303;
// The peers the drop hook was called for, in order. It is global because the hook is a plain
// function without access to the fixture.
std::vector<int32_t> gDropped;

class HeroTradeNetTest : public HeroTradeTest {
 protected:
  void SetUp() override {
    HeroTradeTest::SetUp();
    gDropped.clear();
    // The second machine plays on its own copy of the game, so an update has to travel over the
    // network before the two agree.
    gameB = std::make_unique<type_game>();
    ResetToGrassMap(*gameB, 16);
    for (type_game* g : {&game, gameB.get()}) {
      for (int p : {0, 1}) g->players[p].humanSeat = g->players[p].humanControlled = 1;
      for (type_player& player : g->players) player.selectedHero = player.selectedTown = -1;
    }
    // Place puts its heroes on the map through AddToMap, which is given no game, so gpGame has to
    // point at the game being filled. It ends on the first game, the one the base fixture works
    // with.
    gpGame = gameB.get();
    Place(*gameB);
    gpGame = &game;
    Place(game);
    net = std::make_unique<LoopbackNetwork>();
    gNetSessionHooks.handlePlayerDrop = [](int32_t id) { gDropped.push_back(id); };
    A = &net->AddMachine(game, nullptr, 0, kIdA);
    B = &net->AddMachine(*gameB, nullptr, 1, kIdB);
    // A third player, in neither game's trade, on a machine of his own.
    for (type_game* g : {&game, gameB.get()}) g->players[2].peerId = kIdC;
  }
  void TearDown() override {
    // Both trades go before the network they send through, and gpGame leaves the second game
    // before that game is freed.
    tradeB.reset();
    trade_.reset();
    net.reset();
    gpGame = &game;
    gameB.reset();
    HeroTradeTest::TearDown();
  }
  // Run once for each game with the same numbers, so both machines start from equal hero records:
  // hero 1 of player 0 and hero 2 of player 1.
  void Place(type_game& g) {
    type_hero& h0 = g.heroes[1];
    h0.id = 1;
    h0.owner = 0;
    h0.portrait = 1;
    EXPECT_TRUE(h0.AddToMap(0, PackPosition(4, 4, 0), true));
    SetArmy(h0, {{kPikes, 10}, {kGriffins, 2}});
    type_hero& h1 = g.heroes[2];
    h1.id = 2;
    h1.owner = 1;
    h1.portrait = 2;
    EXPECT_TRUE(h1.AddToMap(1, PackPosition(5, 4, 0), true));
    SetArmy(h1, {{kArchers, 7}});
  }
  swapManager& OpenOn(LoopbackMachine& machine) {
    // The machine is made current first, so the trade opens with that machine's game and session
    // and not the other's.
    net->Activate(machine);
    type_game& g = *machine.game;
    auto& slot = &machine == A ? trade_ : tradeB;
    slot = std::make_unique<swapManager>(g.heroes[1], g.heroes[2]);
    EXPECT_EQ(slot->Open(5), 0);
    return *slot;
  }
  // Goes through ProcessMessage and not the click handlers, so the check for control and the
  // sending of updates are part of what is tested.
  static void Press(swapManager& trade, int32_t id) {
    EventMessage press{INPUT_COMMAND, WIDGET_NOTE_PRESSED, id, 0, 0, 0, 0, nullptr};
    trade.ProcessMessage(press);
  }
  // The message id lies at byte 8. A message shorter than 12 bytes gives -1, which matches no id
  // used here.
  static int32_t IdOf(const std::vector<uint8_t>& m) {
    return m.size() >= 12 ? static_cast<int32_t>(ReadU32At(m, 8)) : -1;
  }
  // Reads four bytes with the lowest first. The top byte is widened to unsigned before the shift,
  // since a value of 128 or more would run into the sign bit of an int.
  static uint32_t ReadU32At(const std::vector<uint8_t>& m, size_t at) {
    return m[at] | m[at + 1] << 8 | m[at + 2] << 16 | static_cast<uint32_t>(m[at + 3]) << 24;
  }
  // Writes the whole hero record out as bytes, so two heroes can be compared in fields no widget
  // shows.
  static std::string Image(const type_hero& hero) {
    std::string image;
    hero.WriteImage(image);
    return image;
  }
  // A trade without a network has no arrows, so a null pointer counts as not shown.
  static bool ArrowShown(bitmapBorder* arrow) { return arrow && (arrow->flags & WIDGET_DRAWN); }

  std::unique_ptr<type_game> gameB;
  std::unique_ptr<LoopbackNetwork> net;
  std::unique_ptr<swapManager> tradeB;
  // These point at machines the network owns and must not be used once net is reset.
  LoopbackMachine* A = nullptr;
  LoopbackMachine* B = nullptr;
};

TEST_F(HeroTradeNetTest, TheTradeMessagesAreBuiltByteForByte) {
  struct Case {
    std::vector<uint8_t> message;
    std::vector<uint8_t> header;
  };
  // The header is five little-endian words: sender, peer, id, total size and uncompressed size.
  // 0x0429 is 1065, 0x042E is 1070 and 0x042A is 1066; a message without contents is 20 bytes
  // long, and 0x08D8 makes the update 2264.
  const Case cases[] = {
      {NetMsg::InitTradeClosed(),
       {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x29, 0x04, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}},
      {NetMsg::InitTradeControlPassed(),
       {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x2E, 0x04, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}},
      {NetMsg::InitTradeUpdate(game.heroes[1], game.heroes[2]),
       {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x2A, 0x04, 0, 0, 0xD8, 0x08, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.message.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(c.message.begin(), c.message.begin() + 20), c.header);
  }
  const std::vector<uint8_t>& update = cases[2].message;
  ASSERT_EQ(update.size(), TRADE_UPDATE_MSG_SIZE);
  // After the 20 header bytes come two hero images of 1122 bytes each: the first ends at 1142 and
  // the second at 2264.
  EXPECT_EQ(std::string(update.begin() + 20, update.begin() + 1142), Image(game.heroes[1]));
  EXPECT_EQ(std::string(update.begin() + 1142, update.end()), Image(game.heroes[2]));
  // The hero's id stands 26 bytes into its image, so it is found at 20 + 26 = 46 for the first
  // hero and at 1142 + 26 = 1168 for the second.
  EXPECT_EQ(ReadU32At(update, 46), 1u);
  EXPECT_EQ(ReadU32At(update, 1168), 2u);
  // Compressed: the header's total is what is sent, its uncompressed length 2264; inflating gives it back.
  std::vector<uint8_t> packed = CompressNetMsg(update);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), update.size());
  EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 12),
            std::vector<uint8_t>(update.begin(), update.begin() + 12));
  EXPECT_EQ(ReadU32At(packed, 12), packed.size());
  EXPECT_EQ(ReadU32At(packed, 16), TRADE_UPDATE_MSG_SIZE);
  // The second argument limits the inflated size, here to one megabyte, well above the 2264 bytes
  // needed.
  ASSERT_TRUE(InflateNetMsg(packed, 1u << 20));
  // Inflated, the uncompressed length equals the total, which marks it plain; the rest is the message.
  ASSERT_EQ(packed.size(), update.size());
  EXPECT_EQ(ReadU32At(packed, 16), TRADE_UPDATE_MSG_SIZE);
  EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 16),
            std::vector<uint8_t>(update.begin(), update.begin() + 16));
  EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 20, packed.end()),
            std::vector<uint8_t>(update.begin() + 20, update.end()));
  // A compressed message that does not inflate, or inflates past the limit, is refused unchanged.
  std::vector<uint8_t> bad = CompressNetMsg(update);
  // Byte 30 lies behind the 20-byte header, so the damage hits the compressed contents and leaves
  // the sizes intact.
  bad[30] ^= 0x5A;
  const std::vector<uint8_t> kept = bad;
  EXPECT_FALSE(InflateNetMsg(bad, 1u << 20));
  EXPECT_EQ(bad, kept);
  std::vector<uint8_t> big = CompressNetMsg(update);
  // The message itself is sound; only the limit of 1000, below its 2264 bytes, makes it refused.
  EXPECT_FALSE(InflateNetMsg(big, 1000));
}

TEST_F(HeroTradeNetTest, ControlPassesBetweenTheMachinesAndEachUpdateOverwritesBothRecords) {
  swapManager& a = OpenOn(*A);
  swapManager& b = OpenOn(*B);
  ASSERT_EQ(a.networkTrade, 1);
  ASSERT_EQ(b.networkTrade, 1);
  EXPECT_EQ(a.holdsControl, 1) << "hero 0's owner starts in control";
  EXPECT_EQ(b.holdsControl, 0);
  // Both machines show the same arrow, as it marks which hero's side controls and not whether the
  // local player does.
  for (swapManager* t : {&a, &b}) {
    EXPECT_TRUE(ArrowShown(t->window->rightArrow)) << "hero 0's side controls";
    EXPECT_FALSE(ArrowShown(t->window->leftArrow));
  }
  EXPECT_FALSE(a.window->passControl->flags & WIDGET_DISABLED);
  EXPECT_TRUE(b.window->passControl->flags & WIDGET_DISABLED);

  // B waits: its presses take nothing and send nothing.
  net->Activate(*B);
  Press(b, TRADE_ID_FIRST_ARMY + ARMY_SLOTS);
  EXPECT_EQ(b.selectionKind, -1);
  EXPECT_TRUE(B->sent.empty());

  // A gives its pikes to hero 1; the update goes compressed and B's records become A's, whole.
  net->Activate(*A);
  // Set only on A's side and before the presses, so finding it later in B's game shows that the
  // full record was carried over.
  game.heroes[2].patrolRadius = 5;  // a field the screen never shows
  Press(a, TRADE_ID_FIRST_ARMY + 0);
  Press(a, TRADE_ID_FIRST_ARMY + ARMY_SLOTS + 1);
  EXPECT_EQ(game.heroes[2].army.kind[1], kPikes);
  // Merely selecting a stack sends an update too, so one move made of two presses yields two
  // messages.
  ASSERT_EQ(A->sent.size(), 2u) << "one update for each press";
  const std::vector<uint8_t>& sent = A->sent.back();
  EXPECT_EQ(IdOf(sent), NET_MSG_TRADE_UPDATE);
  EXPECT_EQ(ReadU32At(sent, 16), TRADE_UPDATE_MSG_SIZE) << "sent compressed";
  // The builder leaves the sender as 0xFFFFFFFF and the peer as 0. In the sent message they hold
  // player 0 and A's id.
  EXPECT_EQ(ReadU32At(sent, 0), 0u);
  EXPECT_EQ(ReadU32At(sent, 4), static_cast<uint32_t>(kIdA));
  net->Activate(*B);
  // Messages wait until their receiver is the active machine and drains them; both updates are
  // taken here.
  EXPECT_EQ(net->DrainActive(), 2);
  EXPECT_EQ(Image(gameB->heroes[1]), Image(game.heroes[1]));
  EXPECT_EQ(Image(gameB->heroes[2]), Image(game.heroes[2]));
  EXPECT_EQ(gameB->heroes[2].patrolRadius, 5);

  // A hands control over: 1070 alone, the arrows turn on both machines, and B may act.
  net->Activate(*A);
  EXPECT_FALSE(a.HandleCommand(TRADE_ID_PASS_CONTROL));
  EXPECT_EQ(a.holdsControl, 0);
  ASSERT_EQ(A->sent.size(), 3u);
  EXPECT_EQ(IdOf(A->sent.back()), NET_MSG_TRADE_CONTROL);
  EXPECT_TRUE(ArrowShown(a.window->leftArrow));
  EXPECT_FALSE(ArrowShown(a.window->rightArrow));
  EXPECT_TRUE(a.window->passControl->flags & WIDGET_DISABLED);
  // Repeats on A the press that B was refused earlier: after the handover the roles are exchanged
  // in full.
  Press(a, TRADE_ID_FIRST_ARMY + 1);
  EXPECT_EQ(a.selectionKind, -1) << "A now waits";
  net->Activate(*B);
  EXPECT_EQ(net->DrainActive(), 1);
  EXPECT_EQ(b.holdsControl, 1);
  EXPECT_TRUE(ArrowShown(b.window->leftArrow));
  EXPECT_FALSE(b.window->passControl->flags & WIDGET_DISABLED);
  Press(b, TRADE_ID_FIRST_ARMY + ARMY_SLOTS);
  EXPECT_EQ(b.selectionKind, 0);

  // What the waiting side sends is not taken: A's stale update reaches B, which holds control now.
  std::vector<uint8_t> stale = NetMsg::InitTradeUpdate(game.heroes[1], game.heroes[2]);
  // The message is handed to B directly and not sent, so the sender and peer fields are filled in
  // by hand.
  PutU32At(stale, 0, 0);
  PutU32At(stale, 4, kIdA);
  // A value that A's game does not hold. It survives only if the stale update is left unapplied.
  gameB->heroes[1].experience = 777;
  // Anything printed while the message is handled is captured and thrown away, which keeps the
  // test output readable.
  testing::internal::CaptureStdout();
  b.tradeHandler->HandleMsg(stale);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gameB->heroes[1].experience, 777);
}

TEST_F(HeroTradeNetTest, LeavingEndsTheTradeOnBothSidesAndHeroZerosSideAnswers) {
  swapManager& a = OpenOn(*A);
  swapManager& b = OpenOn(*B);
  net->Activate(*B);
  // True means the trade is over; other commands, such as passing control, return false.
  EXPECT_TRUE(b.HandleCommand(TRADE_ID_LEAVE));
  ASSERT_EQ(B->sent.size(), 1u);
  EXPECT_EQ(IdOf(B->sent.back()), NET_MSG_TRADE_CLOSED);
  net->Activate(*A);
  // An empty message stands for an idle turn. In it A's manager picks up what arrived and rewrites
  // the message into the command to leave, which ends the screen's loop.
  EventMessage idle{};
  EXPECT_EQ(a.ProcessMessage(idle), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(idle.type, INPUT_SYSTEM_COMMAND);
  EXPECT_EQ(idle.subtype, SYSCMD_LEAVE_WITH_RESULT);
  ASSERT_EQ(A->sent.size(), 1u) << "hero 0's side answers with its own 1065";
  EXPECT_EQ(IdOf(A->sent.back()), NET_MSG_TRADE_CLOSED);
  // On close the map's handler is current again.
  a.Close();
  // Only one handler is left on the session, so the trade's own was taken off by Close.
  EXPECT_EQ(A->session.HandlerDepth(), 1u);
}

TEST_F(HeroTradeNetTest, APlayerLeavingWhoTradesEndsItAndAnyOtherOnlyRunsTheDropHandling) {
  swapManager& a = OpenOn(*A);
  // Builds the notice that a player left, with the peer id in the four payload bytes and again in
  // the header beside the player's number.
  auto left = [](int player, int32_t id) {
    std::vector<uint8_t> payload(4, 0);
    PutU32At(payload, 0, static_cast<uint32_t>(id));
    std::vector<uint8_t> m = BuildNetMsg(NET_MSG_PLAYER_LEFT, payload);
    PutU32At(m, 0, static_cast<uint32_t>(player));
    PutU32At(m, 4, static_cast<uint32_t>(id));
    return m;
  };
  a.tradeHandler->HandleMsg(left(2, kIdC));
  EXPECT_EQ(gDropped, std::vector<int32_t>{kIdC});
  EXPECT_EQ(a.tradeHandler->tradeEnded, 0) << "player 2 owns neither hero";
  // Player 1 owns hero 2, so the same message that was harmless for player 2 now ends the trade.
  // The drop handling runs in both cases.
  a.tradeHandler->HandleMsg(left(1, kIdB));
  EXPECT_EQ(gDropped, (std::vector<int32_t>{kIdC, kIdB}));
  EXPECT_EQ(a.tradeHandler->tradeEnded, 1);
}

TEST_F(HeroTradeNetTest, OneOwnerOrAComputerOwnerMakesNoNetworkTrade) {
  for (bool computer : {false, true}) {
    SCOPED_TRACE(computer ? "a computer-owned hero" : "one owner");
    net->Activate(*A);
    if (computer) {
      game.players[1].humanControlled = game.players[1].humanSeat = 0;
    } else {
      game.heroes[2].owner = 0;
    }
    // A local trade with its own lifetime, destroyed at the end of each round and before the
    // fixture is torn down.
    swapManager trade(game.heroes[1], game.heroes[2]);
    ASSERT_EQ(trade.Open(5), 0);
    EXPECT_EQ(trade.networkTrade, 0);
    // Control is held from the start although there is nobody to share it with; without it the
    // presses below would be refused.
    EXPECT_EQ(trade.holdsControl, 1);
    EXPECT_EQ(trade.window->leftArrow, nullptr);
    EXPECT_EQ(trade.window->passControl, nullptr);
    EXPECT_EQ(trade.window->GetWidget(TRADE_ID_PASS_CONTROL), nullptr);
    Press(trade, TRADE_ID_FIRST_ARMY + 0);
    Press(trade, TRADE_ID_FIRST_ARMY + ARMY_SLOTS + 2);
    // The stack was moved as in a network trade, yet no update was sent for either press.
    EXPECT_TRUE(A->sent.empty());
    trade.Close();
    // Undoes both changes, whichever this round made, so the next round differs from a valid
    // network trade in one point only.
    game.heroes[2].owner = 1;
    game.players[1].humanControlled = game.players[1].humanSeat = 1;
  }
}

}  // namespace
