// The marketplace's windows on the sample data set's art, run by scripted clicks through the market loop:
// resource deals and gifts (with the gift message to a human on another machine), buying and selling
// artifacts with the backpack's view, selling creatures, the loop's moves between the windows and what
// each opener allows; and the map's trading post and black market with the hooks the program installs
// at its start.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of the five windows at 800 and 1066 wide.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/advnet.h"
#include "adventure/visitobject.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/message_boxes.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "support/widget_snapshot.h"
#include "town/buildingname.h"
#include "town/market.h"
#include "town/marketframe.h"
#include "town/marketwindows.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

// Declared at global scope, ahead of the namespace. Inside market_screen_test the same line would
// declare a different function, and the map test's call would not reach the program's own.
void InstallProgramHooks();

namespace market_screen_test {

namespace {

// A market window as it stood at its first idle tick and at its last.
struct WindowSeen {
  const heroWindow* window;  // compared, never followed
  int mode;
  std::vector<WidgetSeen> first, last;
  // The value -2 is neither a place nor the -1 of an empty selection, so a selection that was
  // never recorded can't pass for a cleared one.
  int32_t leftAtFirst = -2, rightAtFirst = -2;
};
std::vector<WindowSeen> gSeen;
// Set by a test to look at or change the open window while the market loop runs. It often captures
// the test's locals by reference, so it must not be called once they are gone.
std::function<void()> gAtIdle;
void (*gIdleBefore)() = nullptr;

// Tells the market windows apart by their dynamic type. A null pointer fails every cast and gives
// -1, as does any other window, so the caller needs no null test of its own.
int ModeOf(heroWindow* top) {
  return dynamic_cast<TTradeResourceWindow*>(top)  ? MARKET_TRADE_RESOURCES
         : dynamic_cast<TGiveResourceWindow*>(top) ? MARKET_GIVE_RESOURCES
         : dynamic_cast<TBuyArtifactWindow*>(top)  ? MARKET_BUY_ARTIFACTS
         : dynamic_cast<TSellArtifactWindow*>(top) ? MARKET_SELL_ARTIFACTS
         : dynamic_cast<TSellCreatureWindow*>(top) ? MARKET_SELL_CREATURES
                                                   : -1;
}

// Stands in for the idle hook during a test. It first runs the hook that was there before, then
// records the market window on top. The opener blocks until its loop ends, so this is how the
// tests see the widgets while a window is up.
void WatchIdle() {
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  const int mode = ModeOf(top);
  if (mode < 0) return;
  // A change of top window starts a new entry, so gSeen lists the windows in the order they were
  // shown. Later ticks of the same window touch only `last`, which therefore ends as the window's
  // final look.
  if (gSeen.empty() || gSeen.back().window != top) {
    gSeen.push_back({top, mode, WidgetsOf(*top), {}, gMarketLeft, gMarketRight});
  }
  gSeen.back().last = WidgetsOf(*top);
  // This runs after the snapshot, so whatever it changes shows up in `last` only from the next
  // tick. It is reached only with a market window on top, so a test's function may use topWindow
  // without checking it.
  if (gAtIdle) gAtIdle();
}

// The result refers into the given list, so with a temporary list it must be used within the same
// statement. An unknown id gives a static entry whose text names the problem in the failure
// message.
const WidgetSeen& Find(const std::vector<WidgetSeen>& widgets, int32_t id) {
  static const WidgetSeen kNone{-99, 0, 0, 0, -1, "(no such widget)"};
  for (const WidgetSeen& s : widgets)
    if (s.id == id) return s;
  return kNone;
}
bool Drawn(const std::vector<WidgetSeen>& widgets, int32_t id) {
  return Find(widgets, id).flags & WIDGET_DRAWN;
}
bool Disabled(const std::vector<WidgetSeen>& widgets, int32_t id) {
  return Find(widgets, id).flags & WIDGET_DISABLED;
}

std::vector<std::vector<uint8_t>> gSent;
// Together with CaptureSend this plays a working connection: the session reports ready and each
// send reports success, while the bytes just collect in gSent.
bool SessionReady() {
  return true;
}
bool CaptureSend(const std::vector<uint8_t>& message, int32_t) {
  gSent.push_back(message);
  return true;
}

// Runs the real market loop without a player. Clicks are queued in a script, an opener is called
// and returns once the script has closed the window, and the test then checks the game state, the
// windows in gSeen and the recorded boxes.
class MarketScreenTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    // Players 0, 1 and 2 are in the game and the rest are out; the gift test changes this for its
    // own recipients.
    for (int p = 0; p < MAX_PLAYERS; ++p) game.eliminated[p] = p >= 3 ? 1 : 0;
    savedDialogs_ = gDialogHooks;
    ClearRecordedBoxes();
    // Message boxes are recorded instead of shown, so they take no clicks from the script.
    gDialogHooks.showNormalDialog = RecordBoxText;
    gSeen.clear();
    gSent.clear();
    gAtIdle = nullptr;
    // The old hook must be saved before it is replaced, since WatchIdle calls it on every tick and
    // TearDown puts it back.
    gIdleBefore = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    // An offer of -1 is an empty place, so the merchants have nothing for sale unless a test adds
    // it.
    for (int i = 0; i < 7; ++i) game.merchantArtifacts[i] = -1;
  }
  void TearDown() override {
    // The script was made after the idle hook was set, so it goes first, before the hook it ran
    // under is replaced.
    script_.reset();
    gShellHooks.idleTick = gIdleBefore;
    gAtIdle = nullptr;
    gNetworkGame = 0;
    gNetHooks = NetHooks{};
    gLocalNetworkId = 0;
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    // These pointers can lead to the fixture's own hero and offer list, so they are cleared before
    // the base class takes the game down.
    gMarketHero = nullptr;
    gMarketOffer = nullptr;
    gDialogHooks = savedDialogs_;
    TownScreenFixture::TearDown();
  }

  // A town of player 0 with the buildings, the town screen's town; `markets` more towns with a
  // marketplace.
  type_town& AddTown(int faction, uint64_t built, int markets = 0) {
    // Room is taken in advance because manager->town and the tests' references point into this
    // vector, and a push_back that had to grow it would leave them dangling.
    game.towns.reserve(16);
    for (int k = 0; k <= markets; ++k) {
      type_town town;
      town.id = static_cast<uint8_t>(game.towns.size());
      town.faction = static_cast<int8_t>(faction);
      town.owner = 0;
      town.allowed = gFactionBuildings[faction];
      // Only the first town gets the requested buildings. The others have just a hall and a
      // marketplace (14), so they do nothing but raise the number of marketplaces the player owns.
      town.built = k == 0 ? built : BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(14);
      town.UpdateUsableBuildings();
      snprintf(town.name, sizeof town.name, "Brightmarket");
      game.towns.push_back(town);
      game.players[0].towns[game.players[0].townCount++] = static_cast<int8_t>(town.id);
    }
    // Picks the first of the towns just added, not the last. With four extra markets on an empty
    // list there are five towns, and 5 - 1 - 4 gives index 0.
    manager->town = &game.towns[game.towns.size() - 1 - static_cast<size_t>(markets)];
    return *manager->town;
  }
  uint64_t WithMarket(int extra = -1) {
    uint64_t built = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(14);
    if (extra >= 0) built |= BuildingBit(extra);
    return built;
  }
  type_hero& Hero(int h) {
    type_hero& hero = game.heroes[h];
    // Resetting the whole hero drops the army and artifacts of an earlier use, which matters where
    // a test loops over cases with the same hero.
    hero = type_hero();
    hero.id = h;
    hero.owner = 0;
    snprintf(hero.name, sizeof hero.name, "Arven");
    return hero;
  }
  ScriptedInput& Script() {
    // The old script is destroyed before the new one is built. A plain assignment would construct
    // the new one first, and for a moment two would exist.
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(300);
    return *script_;
  }
  // The window keeps its place relative to a centred 800-wide area: at 800 its left edge is 100,
  // at 1066 it is 133 + 100 = 233. Its top is 3 at both widths.
  int32_t WindowLeft() const { return (vorlix_getEnlargedWidth() - 800) / 2 + 100; }
  // A click on a point of the window.
  ScriptedInput& Click(ScriptedInput& s, int32_t x, int32_t y) {
    return s.Move(WindowLeft() + x, 3 + y).LeftDown(WindowLeft() + x, 3 + y).LeftUp(WindowLeft() + x, 3 + y);
  }
  ScriptedInput& Left(ScriptedInput& s, int i) {
    const MarketPlace p = MarketLeftPlace(i);
    return Click(s, p.frameX + 37, p.frameY + 35);
  }
  ScriptedInput& Right(ScriptedInput& s, int i) {
    const MarketPlace p = MarketRightPlace(i);
    return Click(s, p.frameX + 37, p.frameY + 35);
  }
  ScriptedInput& Army(ScriptedInput& s, int i) {
    const MarketPlace p = MarketArmyPlace(i);
    return Click(s, p.frameX + 36, p.frameY + 45);
  }
  ScriptedInput& Recipient(ScriptedInput& s, int i) {
    const MarketPlace p = MarketRecipientPlace(i);
    return Click(s, p.frameX + 36, p.frameY + 45);
  }
  ScriptedInput& Deal(ScriptedInput& s, bool artifacts = false) {
    // The deal button stands further left, at 268, in the two artifact windows, so their tests
    // must pass true or the click lands in the wrong place.
    return Click(s, (artifacts ? 268 : 306) + 32, 536);
  }
  ScriptedInput& Most(ScriptedInput& s) { return Click(s, 228 + 32, 536); }
  ScriptedInput& Ok(ScriptedInput& s) { return Click(s, 515 + 32, 536); }
  ScriptedInput& Mode(ScriptedInput& s, int32_t x, int32_t y) { return Click(s, x + 32, y + 16); }

  int32_t& Stock(int r) { return game.players[0].resources[r]; }
  void TakePictures();

  // Tests write prices straight into the global creature and artifact tables and don't put them
  // back themselves; this guard lives as long as the test.
  ScopedRuleTables rules_;

 private:
  DialogHooks savedDialogs_{};
  std::unique_ptr<ScriptedInput> script_;
};

// --- Resources ------------------------------------------------------------------------------------

TEST_F(MarketScreenTest, ResourceDealsMoveTheStockAtTheRateOnScreen) {
  // The label is either what one offered unit brings or, as 1/n, how many units buy one. At 1/20,
  // 41 wood buy 2 units for 40 and leave 1; with five marketplaces the price is 7, so 15 wood buy
  // 2 and leave 1. At 1/2500, 2499 gold buy nothing.
  struct Case {
    const char* what;
    int markets;  // marketplace towns besides the open one
    int offered, wanted;
    int32_t offeredStock, wantedStock;
    int32_t offeredAfter, wantedAfter;
    const char* wantedLabel;
  } const cases[] = {
      {"3 wood for gold, one marketplace", 0, 0, 6, 3, 0, 0, 75, "25"},
      {"20 wood buy one unit of mercury", 0, 0, 1, 41, 0, 1, 2, "1/20"},
      {"gold below one unit's price", 0, 6, 0, 2499, 5, 2499, 5, "1/2500"},
      {"five marketplaces", 4, 0, 1, 15, 0, 1, 2, "1/7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The town list and the player's count are emptied together, so the marketplaces of one case
    // don't improve the rate of the next.
    game.towns.clear();
    game.players[0].townCount = 0;
    AddTown(0, WithMarket(), c.markets);
    for (int r = 0; r < 7; ++r) Stock(r) = 0;
    Stock(c.offered) = c.offeredStock;
    Stock(c.wanted) = c.wantedStock;
    gSeen.clear();
    ScriptedInput& s = Script();
    // The clicks are queued before the opener is called, because it does not return until the last
    // of them has closed the window.
    Left(s, c.offered);
    Right(s, c.wanted);
    Most(s);
    Deal(s);
    Ok(s);
    std::string labelAfterPair;
    // The label has to be read while the pair is selected, since the deal clears both selections
    // and the window then no longer shows a rate.
    gAtIdle = [&] {
      if (gMarketLeft == c.offered && gMarketRight == c.wanted)
        labelAfterPair = Find(WidgetsOf(*gpWindowManager->topWindow), MARKET_ID_RIGHT_LABEL + c.wanted).text;
    };
    OpenTownMarketplace();
    // The function refers to a string that ends with this round of the loop, so it is dropped
    // here.
    gAtIdle = nullptr;
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(labelAfterPair, c.wantedLabel);
    EXPECT_EQ(Stock(c.offered), c.offeredAfter);
    EXPECT_EQ(Stock(c.wanted), c.wantedAfter);
    // The deal clears the selections; the info text says a deal was made (or still asks for a choice when
    // nothing could be traded).
    const std::vector<WidgetSeen>& last = gSeen[0].last;
    if (c.offeredAfter != c.offeredStock) {
      EXPECT_EQ(Find(last, MARKET_ID_INFO).text, GeneralText(163));
      EXPECT_EQ(gMarketLeft, -1);
      EXPECT_EQ(gMarketRight, -1);
    } else {
      EXPECT_EQ(gMarketMaxUnits, 0) << "the slider had only the value 0";
    }
    EXPECT_EQ(gMarketMode, MARKET_MODE_END);
  }
}

TEST_F(MarketScreenTest, TheSameResourceOnBothSidesOffersNoDeal) {
  AddTown(0, WithMarket());
  Stock(0) = 50;
  std::vector<WidgetSeen> paired;
  gAtIdle = [&] {
    if (gMarketLeft == 0 && gMarketRight == 0) paired = WidgetsOf(*gpWindowManager->topWindow);
  };
  ScriptedInput& s = Script();
  Left(s, 0);
  Right(s, 0);
  Deal(s);
  Ok(s);
  OpenTownMarketplace();
  ASSERT_FALSE(paired.empty());
  // With wood chosen on the left, its own place on the right shows text 165 instead of a rate,
  // while gold still shows 25. The disabled button makes the queued Deal click do nothing.
  EXPECT_EQ(Find(paired, MARKET_ID_RIGHT_LABEL + 0).text, GeneralText(165));
  EXPECT_EQ(Find(paired, MARKET_ID_RIGHT_LABEL + 6).text, "25");
  EXPECT_TRUE(Disabled(paired, MARKET_ID_DEAL));
  EXPECT_FALSE(Drawn(paired, MARKET_ID_LEFT_ICON));
  EXPECT_FALSE(Drawn(paired, MARKET_ID_RIGHT_AMOUNT));
  EXPECT_EQ(Find(paired, MARKET_ID_INFO).text, GeneralText(164));
  EXPECT_EQ(Stock(0), 50);
}

TEST_F(MarketScreenTest, AGiftGoesToTheChosenPlayerAndTellsAHumanOnAnotherMachine) {
  AddTown(0, WithMarket());
  // With player 1 out and 4 in, the recipient list closes up: place 0 is player 2 and place 1 is
  // player 4. The giver is not listed, so a place number is not a player number.
  game.eliminated[1] = 1;  // out of the game: not offered
  game.eliminated[4] = 0;
  game.players[4].humanSeat = game.players[4].humanControlled = 1;
  // The id differs from this machine's 12, which makes player 4 a human on another machine.
  game.players[4].peerId = 77;
  gNetworkGame = 1;
  gLocalNetworkId = 12;
  gNetHooks.sessionReady = SessionReady;
  gNetHooks.sendMsg = CaptureSend;
  Stock(2) = 40;
  // Recipients: players 2 (a computer) and 4 (a human elsewhere).
  ScriptedInput& s = Script();
  Mode(s, 18, 521);  // to the gifts
  Left(s, 2);
  Recipient(s, 0);
  Most(s);
  Deal(s);
  Left(s, 2);
  Recipient(s, 1);
  Click(s, 228 + 32, 536);
  Deal(s);
  Ok(s);
  // 15 of the 40 to the computer: the slider's maximum is the stock, then 15 by its value.
  gAtIdle = [&] {
    // The amount is changed between the Most and Deal clicks of the first gift. The second can't
    // match, as its recipient is 1 and only 25 are left, so Most there gives away the whole
    // remainder.
    if (gpGiveResourceWindow && gMarketLeft == 2 && gMarketRight == 0 && gMarketUnits == 40 &&
        gpGiveResourceWindow->unitsSlider) {
      // The slider is moved and the window's handler is then called with the same number, so the
      // amount on screen and the amount to give both become 15.
      gpGiveResourceWindow->unitsSlider->SetValue(15);
      gpGiveResourceWindow->OnSliderChanged(15);
    }
  };
  OpenTownMarketplace();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[1].mode, MARKET_GIVE_RESOURCES);
  const std::vector<WidgetSeen>& gift = gSeen[1].first;
  EXPECT_EQ(Find(gift, MARKET_ID_RIGHT_LABEL + 0).text, MarketColourName(2));
  EXPECT_EQ(Find(gift, MARKET_ID_RIGHT_LABEL + 1).text, MarketColourName(4));
  // With two recipients the third place is neither drawn nor open to the mouse.
  EXPECT_FALSE(Drawn(gift, MARKET_ID_RIGHT_LABEL + 2));
  EXPECT_FALSE(Find(gift, MARKET_ID_RECIPIENT_FRAME + 2).flags & WIDGET_MOUSE_SENSITIVE);
  EXPECT_EQ(game.players[2].resources[2], 15);
  EXPECT_EQ(game.players[4].resources[2], 25);
  EXPECT_EQ(Stock(2), 0);
  // One message, to player 4 only: its golden bytes.
  ASSERT_EQ(gSent.size(), 1u);
  const uint8_t golden[32] = {0, 0, 0, 0, 12, 0, 0, 0, 0x32, 0x04, 0, 0, 32, 0, 0, 0,
                              0, 0, 0, 0, 0,  0, 0, 0, 2,    0,    0, 0, 25, 0, 0, 0};
  // The size is asserted first, so the comparison of 32 bytes can't read past a shorter message.
  ASSERT_EQ(gSent[0].size(), 32u);
  EXPECT_EQ(0, memcmp(gSent[0].data(), golden, 32));
}

// --- Creatures ------------------------------------------------------------------------------------

TEST_F(MarketScreenTest, TheHeroKeepsHisLastCreatureAndASoldStackEmptiesItsSlot) {
  gCreatureTable[5].cost[RESOURCE_GOLD] = 100;
  gCreatureTable[7].cost[RESOURCE_GOLD] = 1500;
  // A creature fetches 30 gold at a cost of 100 and 450 at 1500. A lone stack of 10 sells 9 for
  // 270, while a second stack of 3 goes entirely for 1350 and leaves kind -1. At 8 creatures a
  // unit, 20 give 2 units and 4 stay behind.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> army;  // kind, count per slot
    int slot, resource;
    int32_t countAfter, kindAfter, gained;
  } const cases[] = {
      {"a single stack of 10 for gold", {{5, 10}}, 0, 6, 1, 5, 9 * 30},
      {"five of a single stack for gold", {{7, 5}}, 0, 6, 1, 7, 4 * 450},
      {"the whole of a second stack", {{5, 10}, {7, 3}}, 1, 6, 0, -1, 3 * 450},
      {"20 creatures for ore: 8 each", {{5, 20}, {7, 1}}, 0, 0, 4, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.towns.clear();
    game.players[0].townCount = 0;
    type_town& town = AddTown(6, WithMarket(21));
    type_hero& hero = Hero(3);
    for (const auto& [kind, count] : c.army) hero.army.Add(kind, count);
    // The visiting hero is named by his number, and the market sells from that hero's army.
    town.visitingHero = 3;
    for (int r = 0; r < 7; ++r) Stock(r) = 0;
    gSeen.clear();
    ScriptedInput& s = Script();
    Army(s, c.slot);
    Right(s, c.resource);
    Most(s);
    Deal(s);
    Ok(s);
    OpenTownCreatureMarket();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].mode, MARKET_SELL_CREATURES);
    EXPECT_EQ(hero.army.count[c.slot], c.countAfter);
    EXPECT_EQ(hero.army.kind[c.slot], c.kindAfter);
    EXPECT_EQ(Stock(c.resource), c.gained);
    // The slot's portrait must vanish with the last creature and stay while any are left.
    EXPECT_EQ(Drawn(gSeen[0].last, MARKET_ID_ARMY_PORTRAIT + c.slot), c.countAfter > 0);
  }
}

// --- Artifacts ------------------------------------------------------------------------------------

TEST_F(MarketScreenTest, AnArtifactIsBoughtAtItsPriceAndAFreeOneWithoutPaying) {
  // At one marketplace a cost of 2000 comes to 80 wood, so the stock of 100 falls to 20. The free
  // artifact is then taken with wood still chosen as payment, and the stock stays at 20.
  gArtifactTable[40].cost = 2000;
  gArtifactTable[41].cost = 0;
  type_town& town = AddTown(2, WithMarket(17));
  type_hero& hero = Hero(3);
  hero.army.Add(1, 1);
  town.visitingHero = 3;
  game.merchantArtifacts[0] = 40;
  game.merchantArtifacts[4] = 41;
  game.merchantArtifacts[5] = 999;  // from a damaged save: shown as sold
  Stock(0) = 100;
  std::vector<WidgetSeen> paired;
  gAtIdle = [&] {
    // Only the first tick with this pair is kept, which shows the window before the deal has
    // cleared the selection.
    if (gMarketLeft == 0 && gMarketRight == 0 && paired.empty())
      paired = WidgetsOf(*gpWindowManager->topWindow);
  };
  ScriptedInput& s = Script();
  Left(s, 0);
  Right(s, 0);
  Deal(s, true);
  Left(s, 0);
  Right(s, 4);
  Deal(s, true);
  Ok(s);
  OpenTownArtifactMarket();
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].mode, MARKET_BUY_ARTIFACTS);
  ASSERT_FALSE(paired.empty());
  EXPECT_EQ(Find(paired, MARKET_ID_RIGHT_LABEL + 0).text, "1/80");
  EXPECT_EQ(Find(paired, MARKET_ID_LEFT_AMOUNT).text, "80");
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_OFFER_ICON + 5));
  EXPECT_EQ(Stock(0), 20);
  EXPECT_TRUE(hero.HasArtifact(40));
  EXPECT_TRUE(hero.HasArtifact(41));
  EXPECT_EQ(game.merchantArtifacts[0], -1);
  EXPECT_EQ(game.merchantArtifacts[4], -1);
}

TEST_F(MarketScreenTest, TheBackpackViewScrollsWrapsAndReturnsAfterASale) {
  for (int a = 40; a < 46; ++a) gArtifactTable[a].cost = 1000;
  type_town& town = AddTown(2, WithMarket(17));
  type_hero& hero = Hero(3);
  hero.army.Add(1, 1);
  for (int a = 40; a < 46; ++a) ASSERT_TRUE(hero.AddToBackpack(type_artifact_slot{a, -1}, -1));
  town.visitingHero = 3;
  // Lists what the five places of the backpack view show, by icon frame, which here equals the
  // artifact's number; a hidden place gives -1.
  auto view = [](const std::vector<WidgetSeen>& w) {
    std::vector<int32_t> frames;
    for (int j = 0; j < 5; ++j)
      frames.push_back(Drawn(w, MARKET_ID_BACKPACK_ICON + j) ? Find(w, MARKET_ID_BACKPACK_ICON + j).frame
                                                             : -1);
    return frames;
  };
  std::vector<std::vector<int32_t>> views;
  std::vector<bool> scrollDead;
  int32_t lastScroll = -1;
  gAtIdle = [&] {
    if (!dynamic_cast<TSellArtifactWindow*>(gpWindowManager->topWindow)) return;
    // Many ticks pass between clicks, so a view is recorded only when the scroll position has
    // changed. The test for an empty list lets the first view in whatever its position.
    if (gMarketBackpackScroll == lastScroll && !views.empty()) return;
    lastScroll = gMarketBackpackScroll;
    const std::vector<WidgetSeen> w = WidgetsOf(*gpWindowManager->topWindow);
    views.push_back(view(w));
    scrollDead.push_back(Disabled(w, MARKET_ID_SCROLL_RIGHT));
  };
  ScriptedInput& s = Script();
  Mode(s, 18, 451);  // to selling artifacts
  Click(s, 271 + 11, 410 + 23);
  Click(s, 271 + 11, 410 + 23);
  // With the view scrolled by two, its first place holds artifact 42, so the sale also checks that
  // the scroll is counted in when a click is turned into a backpack item.
  Click(s, 42 + 22, 411 + 22);  // the first place of the view
  Right(s, 6);
  Deal(s, true);
  Ok(s);
  OpenTownArtifactMarket();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[1].mode, MARKET_SELL_ARTIFACTS);
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[0], (std::vector<int32_t>{40, 41, 42, 43, 44}));
  EXPECT_EQ(views[1], (std::vector<int32_t>{41, 42, 43, 44, 45}));
  EXPECT_EQ(views[2], (std::vector<int32_t>{42, 43, 44, 45, 40}));
  // Artifact 42 sold for 200 gold: five left, the view back at the start, scrolling off.
  EXPECT_EQ(views[3], (std::vector<int32_t>{40, 41, 43, 44, 45}));
  // Six artifacts in five places leave something to scroll to; after the sale the five fit
  // exactly.
  EXPECT_FALSE(scrollDead[0]);
  EXPECT_TRUE(scrollDead[3]);
  EXPECT_FALSE(hero.HasArtifact(42));
  EXPECT_EQ(Stock(RESOURCE_GOLD), 200);
}

TEST_F(MarketScreenTest, AWornArtifactSellsAndTheKeptSlotsOnlySaySo) {
  gArtifactTable[40].cost = 2000;
  type_town& town = AddTown(5, WithMarket(17));
  type_hero& hero = Hero(3);
  hero.army.Add(1, 1);
  hero.worn[0].id = 40;
  hero.worn[13].id = 4;
  town.visitingHero = 3;
  ScriptedInput& s = Script();
  Mode(s, 18, 451);
  // Slot 13 answers with a box and selects nothing, so the next click can still choose slot 0.
  // That artifact cost 2000 and brings 400 gold, a fifth.
  Click(s, 203 + 22, 76 + 22);  // worn slot 13
  Click(s, 148 + 22, 76 + 22);  // worn slot 0
  Right(s, 6);
  Deal(s, true);
  Ok(s);
  OpenTownArtifactMarket();
  ASSERT_EQ(gSeen.size(), 2u);
  ASSERT_EQ(gBoxTexts.size(), 1u);
  EXPECT_EQ(gBoxTexts[0], GeneralText(22));
  EXPECT_EQ(hero.worn[0].id, -1);
  EXPECT_EQ(hero.worn[13].id, 4);
  EXPECT_EQ(Stock(RESOURCE_GOLD), 400);
}

// --- The loop and the openers ---------------------------------------------------------------------

TEST_F(MarketScreenTest, EveryWindowOpensWithoutTheLastOnesSelection) {
  type_town& town = AddTown(6, WithMarket(21));
  type_hero& hero = Hero(3);
  hero.army.Add(1, 4);
  town.visitingHero = 3;
  Stock(0) = 30;
  // Each window is left with something selected, so a selection carried over would show in the
  // next one. The mode button at 515, 451 leads to the creatures from the trade window but to the
  // resources from the gifts.
  ScriptedInput& s = Script();
  Left(s, 0);
  Right(s, 6);
  Mode(s, 515, 451);  // to the creatures
  Army(s, 0);
  Mode(s, 18, 521);  // to the gifts
  Left(s, 0);
  Mode(s, 515, 451);  // back to the resources
  Ok(s);
  OpenTownMarketplace();
  ASSERT_EQ(gSeen.size(), 4u);
  const int modes[4] = {MARKET_TRADE_RESOURCES, MARKET_SELL_CREATURES, MARKET_GIVE_RESOURCES,
                        MARKET_TRADE_RESOURCES};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(gSeen[static_cast<size_t>(k)].mode, modes[k]);
    EXPECT_EQ(gSeen[static_cast<size_t>(k)].leftAtFirst, -1);
    EXPECT_EQ(gSeen[static_cast<size_t>(k)].rightAtFirst, -1);
    // The opening info text asks for a choice, and the gift window has its own wording.
    EXPECT_EQ(Find(gSeen[static_cast<size_t>(k)].first, MARKET_ID_INFO).text,
              GeneralText(modes[k] == MARKET_GIVE_RESOURCES ? 168 : 164));
  }
  // Faction 6 with its creature market: the creature button, no artifact button.
  EXPECT_TRUE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_SELL_CREATURES));
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_BUY_ARTIFACTS));
}

TEST_F(MarketScreenTest, MerchantsWithoutAVisitorOnlySaySoAndTheMarketplaceHidesTheirButtons) {
  AddTown(2, WithMarket(17));
  // Both openers refuse before any window exists, so no script is needed. The second names
  // building 21 although this town has not built it.
  for (void (*open)() : {OpenTownArtifactMarket, OpenTownCreatureMarket}) open();
  EXPECT_TRUE(gSeen.empty());
  ASSERT_EQ(gBoxTexts.size(), 2u);
  EXPECT_EQ(gBoxTexts[0], FormatGeneralText(274, {GetBuildingName(2, 17)}));
  EXPECT_EQ(gBoxTexts[1], FormatGeneralText(274, {GetBuildingName(2, 21)}));
  // Building 17 stands, but without a visiting hero its button stays hidden; the gift button needs
  // no hero.
  Ok(Script());
  OpenTownMarketplace();
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_BUY_ARTIFACTS));
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_SELL_CREATURES));
  EXPECT_TRUE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_GIVE_RESOURCES));
}

TEST_F(MarketScreenTest, TheMapsTradingPostAndBlackMarketOpenTheirWindows) {
  InstallProgramHooks();
  InstallObjectVisitHooks();
  gArtifactTable[40].cost = 2000;
  gArtifactTable[50].cost = 1000;
  advManager adventure;
  adventure.map = &game.map;
  // The global pointer leads to a local manager for the length of the test, so the old one is kept
  // and put back before the local ends.
  advManager* keptAdventure = gpAdvManager;
  gpAdvManager = &adventure;
  type_hero& visitor = Hero(1);
  visitor.army.Add(1, 1);
  visitor.AddToMap(0, PackPosition(8, 8, 0), true);
  Stock(RESOURCE_GOLD) = 20000;
  // The trading post: five markets' rates, only the gift button leads away, and there button 18 is hidden.
  type_map_cell& post = *game.map.GetCell(9, 8, 0);
  post.objectKind = 99;
  post.flags |= CELL_ENTRY;
  ScriptedInput& s = Script();
  Left(s, 0);
  Mode(s, 18, 521);
  Ok(s);
  std::string goldLabel;
  gAtIdle = [&] {
    if (gpTradeResourceWindow && gMarketLeft == 0)
      goldLabel = Find(WidgetsOf(*gpWindowManager->topWindow), MARKET_ID_RIGHT_LABEL + 6).text;
  };
  adventure.VisitObject(&visitor, &post, PackPosition(9, 8, 0), true);
  gAtIdle = nullptr;
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(Find(gSeen[0].first, MARKET_ID_TITLE).text, GeneralText(160));
  // One wood brings 75 gold here, three times the 25 of a single marketplace, though the player
  // owns no town in this test.
  EXPECT_EQ(goldLabel, "75");
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_BUY_ARTIFACTS));
  EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + MARKET_SELL_CREATURES));
  EXPECT_EQ(gSeen[1].mode, MARKET_GIVE_RESOURCES);
  EXPECT_FALSE(Drawn(gSeen[1].first, MARKET_ID_MODE_FIRST + MARKET_BUY_ARTIFACTS));
  // The black market: no mode buttons; the bought artifact stays gone on the next visit.
  game.blackMarkets.resize(1);
  // The reference is taken after the resize, which may move the elements.
  type_black_market& market = game.blackMarkets[0];
  market = type_black_market{};
  market.artifacts[0] = 40;
  market.artifacts[1] = 50;
  type_map_cell& black = *game.map.GetCell(10, 8, 0);
  black.objectKind = 7;
  black.objectData = 0;
  black.flags |= CELL_ENTRY;
  // The first visit buys the artifact in place 0 and the second only looks. The sold place must
  // stay empty while the other offer remains, which shows that the purchase was written to the
  // market itself.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    gSeen.clear();
    ScriptedInput& b = Script();
    if (visit == 0) {
      Left(b, 6);
      Right(b, 0);
      Deal(b, true);
    }
    Ok(b);
    adventure.VisitObject(&visitor, &black, PackPosition(10, 8, 0), true);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].mode, MARKET_BUY_ARTIFACTS);
    EXPECT_EQ(Find(gSeen[0].first, MARKET_ID_TITLE).text, GeneralText(350));
    for (int m : {MARKET_TRADE_RESOURCES, MARKET_GIVE_RESOURCES, MARKET_SELL_ARTIFACTS})
      EXPECT_FALSE(Drawn(gSeen[0].first, MARKET_ID_MODE_FIRST + m)) << m;
    EXPECT_EQ(Drawn(gSeen[0].first, MARKET_ID_OFFER_ICON + 0), visit == 0);
    EXPECT_TRUE(Drawn(gSeen[0].first, MARKET_ID_OFFER_ICON + 1));
  }
  EXPECT_EQ(market.artifacts[0], -1);
  EXPECT_TRUE(visitor.HasArtifact(40));
  // 2000 at five markets: 5000 gold.
  EXPECT_EQ(Stock(RESOURCE_GOLD), 15000);
  gpAdvManager = keptAdventure;
}

// --- Pictures -------------------------------------------------------------------------------------

class WideMarketScreenTest : public MarketScreenTest {
 protected:
  void SetUp() override {
    // The size must be set before the base SetUp runs, since that is where the screen is prepared.
    windowWidth = 1280;
    windowHeight = 720;
    MarketScreenTest::SetUp();
  }
};

// The five windows for a hero of the artifact merchants' town, each with a pair chosen, shown and
// pictured (with ARDENT_SHOT_DIR set).
void MarketScreenTest::TakePictures() {
  for (int a = 40; a < 47; ++a) gArtifactTable[a].cost = 500 * (a - 38);
  gCreatureTable[5].cost[RESOURCE_GOLD] = 100;
  gCreatureTable[8].cost[RESOURCE_GOLD] = 250;
  type_town& town = AddTown(2, WithMarket(17), 2);
  type_hero& hero = Hero(3);
  hero.army.Add(5, 24);
  hero.army.Add(8, 6);
  hero.EquipArtifact({40, -1}, -1);
  for (int a = 41; a < 44; ++a) hero.AddToBackpack({a, -1}, -1);
  town.visitingHero = 3;
  const int32_t stock[7] = {12, 6, 9, 4, 5, 3, 12500};
  for (int r = 0; r < 7; ++r) Stock(r) = stock[r];
  // Fills the places with 44, 45, 46, none, 45, 46 and 44, so the picture also shows a sold place.
  for (int i = 0; i < 7; ++i) game.merchantArtifacts[i] = i == 3 ? -1 : 44 + i % 3;
  // The windows are built directly, without an opener or the loop, so the state they read is set
  // by hand: the offers, the hero, the source, the position and, once the towns exist, the number
  // of marketplaces.
  gMarketOffer = game.merchantArtifacts;
  CountOwnedMarketplaces();
  gMarketHero = &hero;
  gMarketSource = MARKET_AT_TOWN;
  gMarketWindowX = 100;
  gMarketWindowY = 3;
  // The mouse rests below the headers, with the pointer the market shows.
  ShowPointerAt(470, 330, 1);
  // Sets the amount, refreshes the window and draws it once. The window is a local of the caller,
  // so it is taken off the window manager again before it ends.
  auto shoot = [](TMarketWindow& window, const char* name, int32_t units) {
    if (window.unitsSlider) window.unitsSlider->SetValue(units);
    gMarketUnits = units;
    window.Update(false);
    gpWindowManager->AddWindow(&window, -1);
    window.DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    // The width is part of the name, so the pictures of the 800 and 1066 runs don't overwrite each
    // other.
    SaveHdScreenShotWhenAsked((std::string(name) + "_" + std::to_string(vorlix_getEnlargedWidth())).c_str());
    gpWindowManager->RemoveWindow(&window);
  };
  auto choose = [](int left, int right) {
    gMarketLeft = left;
    gMarketRight = right;
    gMarketDealDone = 0;
  };
  {
    TTradeResourceWindow window;
    // The pair has to be chosen before ComputeRate, which works from the current selection.
    choose(0, 6);
    window.ComputeRate();
    shoot(window, "market_trade", 4);
  }
  {
    TGiveResourceWindow window;
    // The recipients must be listed first, because the 1 chosen next is a place in that list and
    // not a player's number.
    window.FillRecipients();
    choose(6, 1);
    window.ComputeRate();
    shoot(window, "market_gift", 1500);
  }
  {
    TBuyArtifactWindow window;
    choose(6, 1);
    window.ComputeRate();
    shoot(window, "market_buy", gMarketUnits);
  }
  {
    TSellArtifactWindow window;
    choose(MARKET_SELL_SLOTS - 5, 2);
    window.ComputeRate();
    shoot(window, "market_sell", 1);
  }
  {
    TSellCreatureWindow window;
    choose(0, 6);
    window.ComputeRate();
    shoot(window, "market_creatures", 10);
  }
}

TEST_F(MarketScreenTest, Pictures) {
  TakePictures();
}

TEST_F(WideMarketScreenTest, Pictures) {
  // Makes sure the wide layout is really in effect, as the pictures would otherwise repeat the
  // narrow ones.
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  TakePictures();
}

}  // namespace

}  // namespace market_screen_test
