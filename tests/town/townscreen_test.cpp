// The town screen on the sample data set's art: opening and closing it, the buildings it grants, the
// hit map under the mouse, the idle animation on a virtual clock, the network handler it puts in front
// of the session's and the resource bar a gift refreshes. ARDENT_SHOT_DIR, when set, receives a picture
// of a town of each faction with a visiting hero at 800 and at 1066 wide, and of faction 5's town with
// its outer dwelling.
#include "town/townscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advchat.h"
#include "adventure/advhooks.h"
#include "adventure/advnet.h"
#include "adventure/resourcedisplay.h"
#include "base/byte_reader.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "render/bitmap816.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "shell/border.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/town_screen_fixture.h"
#include "support/virtual_clock.h"
#include "town/armystrip.h"
#include "town/townmgr.h"

namespace {

// Runs the town manager on the fixture's sample game. Each test gives player 0 one or more towns
// through AddTown, opens the manager on one of them and checks what it shows, what it changes in
// the game and what it hands back on closing. Dialogs asked for meanwhile end up as texts in
// gBoxes, so nothing waits for an answer. AddTown returns references into game.towns, so a test
// that adds several towns reserves room first. TearDown closes a manager that is still open before
// it puts the dialog hooks back.
std::vector<std::string> gBoxes;

class TownScreenTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    // A fatal assertion inside the fixture's SetUp only returns from that function. Without this
    // check the set-up would go on with a half-made fixture.
    if (HasFatalFailure()) return;
    savedDialogs_ = gDialogHooks;
    gBoxes.clear();
    // The replacement only records the text and returns at once, so the town screen carries on as
    // if the dialog had been answered.
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gBoxes.push_back(text);
    };
    gDialogHooks.showTimedDialog = [](const char* text, int, const DialogPicture*, int, int32_t) {
      gBoxes.push_back(text);
    };
  }
  void TearDown() override {
    // The null test covers a set-up that stopped before the manager existed, and the state test
    // keeps a manager the test already closed from being closed twice.
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    // Both are globals that outlive the test. A build-everything flag or a hot-seat type left set
    // would change which buildings the next test's town is granted.
    gTownBuildAllFlag = 0;
    gGameType = 0;
    gDialogHooks = savedDialogs_;
    ResetAdventureHooksForTests();
    TownScreenFixture::TearDown();
  }

  // A town of the faction owned by player 0 (its dwellings of levels 1 and 2 built), with a hero of the
  // player visiting it.
  type_town& AddTown(int faction, bool visitor = true) {
    // The index serves as town id, as position in game.towns and as hero number, so town 2 is
    // visited by hero 2. The returned reference points into the vector, and a later call that
    // makes the vector grow would leave it dangling.
    const int index = static_cast<int>(game.towns.size());
    type_town town;
    town.id = static_cast<uint8_t>(index);
    town.faction = static_cast<int8_t>(faction);
    town.owner = 0;
    // Towns 0, 1 and 2 stand at x 4, 7 and 10 on row 6, so no two of them share a cell.
    town.x = static_cast<uint8_t>(4 + 3 * index);
    town.y = 6;
    // The name table may hold a null entry for the faction, and null must not reach %s, so a plain
    // "Town" stands in.
    snprintf(town.name, sizeof town.name, "%s", gTownNames[faction][0] ? gTownNames[faction][0] : "Town");
    town.allowed = gFactionBuildings[faction];
    // The tavern (5) and the marketplace (14) are in the set and the blacksmith (16) is left out.
    // The hit map test relies on all three, so a change here has to be checked against it.
    town.built = BuildingBit(10) | BuildingBit(7) | BuildingBit(30) | BuildingBit(31) | BuildingBit(0) |
                 BuildingBit(5) | BuildingBit(14);
    // Called after built is written, as everywhere in these tests that sets built directly, so
    // that the usable set agrees with it.
    town.UpdateUsableBuildings();
    town.garrison.kind[0] = GetFactionCreature(faction, 0);
    town.garrison.count[0] = 14;
    if (visitor) {
      type_hero& hero = game.heroes[index];
      hero.id = index;
      hero.owner = 0;
      // Heroes 0 to 7 get portraits 0, 16 and so on up to 112; hero 8 gives 128, which wraps to 0
      // again.
      hero.portrait = static_cast<uint8_t>(index * 16 % 128);
      snprintf(hero.name, sizeof hero.name, "Aldra");
      hero.army.kind[0] = GetFactionCreature(faction, 1);
      hero.army.count[0] = 6;
      hero.army.kind[1] = GetFactionCreature(faction, 8);
      hero.army.count[1] = 2;
      town.visitingHero = static_cast<int8_t>(index);
    }
    // The vector stores a copy, so every field of the local town has to be set before this line.
    // Later changes go through the returned reference.
    game.towns.push_back(town);
    type_player& player = game.players[0];
    player.towns[player.townCount++] = static_cast<int8_t>(index);
    return game.towns.back();
  }

  void Open(type_town& town) {
    // The town goes in first because Open shows the one it finds in manager->town. The assertion
    // below leaves only this helper, not the test that called it.
    manager->town = &town;
    ASSERT_EQ(manager->Open(3), 0);
  }

  // The loaded tables go when the test does.
  ScopedRuleTables rules_;

 private:
  DialogHooks savedDialogs_{};
};

class WideTownScreenTest : public TownScreenTest {
 protected:
  void SetUp() override {
    // The size is set before the base SetUp builds the screen from it. With 1280 x 720 the
    // enlarged width is 1066, in line with 1280 * 600 / 720 = 1066.6 cut down, which leaves a
    // margin of (1066 - 800) / 2 = 133 on each side of the town.
    windowWidth = 1280;
    windowHeight = 720;
    TownScreenTest::SetUp();
  }
};

// The result is also the place in the drawing order, so a higher index is drawn later and lies on
// top. A building that has no sprite on this screen gives -1.
int SpriteIndexOf(const townManager& m, int building) {
  for (int i = 0; i < m.buildingSpriteCount; ++i)
    if (m.buildingSprites[i]->building == building) return i;
  return -1;
}

}  // namespace

TEST_F(TownScreenTest, OpensTheScreenAndGivesEverythingBackOnClose) {
  game.towns.reserve(4);
  type_town& town = AddTown(0);
  // A first stay: what the screen leaves loaded for the run (the map's cursor, palettes) is loaded now.
  Open(town);
  manager->Close();
  // Counted while the screen is closed, so what the second stay takes and what it gives back must
  // cancel out exactly.
  const int64_t referencesBefore = ResourceManager::TotalReferences();
  Open(town);
  EXPECT_EQ(std::string(manager->name), "townManager");
  EXPECT_EQ(manager->type, MANAGER_TYPE_TOWN);
  EXPECT_EQ(manager->open, MANAGER_OPEN);
  ASSERT_NE(manager->window, nullptr);
  EXPECT_NE(manager->window->GetWidget(TOWN_ID_AREA), nullptr);
  // The count comes from the faction's drawing table and not from what is built: an unbuilt
  // building has its sprite too, only with shown at 0.
  EXPECT_EQ(manager->buildingSpriteCount, gTownBuildingDrawOrder[0].count);
  EXPECT_EQ(manager->loadedFaction, 0);
  EXPECT_EQ(gCurrentTownIndex, 0);
  EXPECT_EQ(manager->visitingStrip->hero, &game.heroes[0]);
  // The town has a visitor but no hero in its garrison, so that strip shows the crest where the
  // other one shows a hero.
  EXPECT_EQ(manager->garrisonStrip->pictureKind, STRIP_PICTURE_CREST);
  EXPECT_EQ(manager->statusText, std::string(GeneralText(51)));
  // Only the built buildings answer the mouse; every one keeps its widget.
  for (int i = 0; i < manager->buildingSpriteCount; ++i) {
    const type_town_building_sprite& s = *manager->buildingSprites[i];
    EXPECT_EQ(s.shown, town.Built(s.building) ? 1 : 0) << s.building;
    // The building's number is its widget's id, which is how a widget is found here without a
    // separate table.
    EXPECT_EQ(manager->window->GetWidget(static_cast<int32_t>(s.building)),
              static_cast<widget*>(s.hitWidget));
  }
  manager->Close();
  EXPECT_EQ(manager->open, MANAGER_CLOSED);
  EXPECT_EQ(manager->window, nullptr);
  EXPECT_EQ(manager->town, &town) << "the town stays for the garrison windows";
  EXPECT_TRUE(windows->screenHeld) << "the screen stays black for the next one";
  EXPECT_EQ(ResourceManager::TotalReferences(), referencesBefore) << "a second stay gives back all it took";
}

TEST_F(TownScreenTest, GrantsItsBuildingsOnEveryOpen) {
  game.towns.reserve(4);
  type_town& castle = AddTown(0);
  type_town& tusk = AddTown(6, false);
  Open(castle);
  manager->Close();
  // AddTown does not build this one, so finding it usable shows that opening the screen granted
  // it.
  EXPECT_TRUE(castle.Usable(BUILDING_23));
  const uint64_t built = castle.built, usable = castle.usable;
  Open(castle);
  manager->Close();
  EXPECT_EQ(castle.built, built) << "nothing more the second time";
  EXPECT_EQ(castle.usable, usable);
  Open(tusk);
  manager->Close();
  // The grant depends on the faction: this town gains 27 where the first one gained BUILDING_23.
  EXPECT_TRUE(tusk.Usable(27));
  EXPECT_FALSE(tusk.Usable(BUILDING_23));

  // The build-everything flag, in a game of one machine and one seat: every building of the faction.
  gTownBuildAllFlag = 1;
  gGameType = GAME_TYPE_HOT_SEAT;
  type_town& hotSeat = AddTown(2, false);
  Open(hotSeat);
  manager->Close();
  // Masking with the faction's set ignores buildings outside it. Unequal means at least one of the
  // faction's own is missing; equal, as checked below for a game of type 0, means all of them are
  // there.
  EXPECT_NE(hotSeat.usable & gFactionBuildings[2], gFactionBuildings[2]) << "not in a hot-seat game";
  gGameType = 0;
  Open(hotSeat);
  manager->Close();
  EXPECT_EQ(hotSeat.usable & gFactionBuildings[2], gFactionBuildings[2]);
}

TEST_F(TownScreenTest, SwitchingReloadsOnlyAnotherFactionsPictures) {
  game.towns.reserve(4);
  type_town& first = AddTown(3);
  type_town& second = AddTown(3, false);
  type_town& other = AddTown(4, false);
  Open(first);
  type_town_building_sprite* kept = manager->buildingSprites[0];
  // Puts every animation at a frame a restart cannot leave behind. After a restart at 0 the
  // refresh may have moved on by one, hence the check for at most 1 further down.
  for (int i = 0; i < manager->buildingSpriteCount; ++i) manager->buildingSprites[i]->frame = 3;
  const uint64_t loads = ResourceManager::LoadCount();
  // SwitchTown works on the town it finds here, so the pointer moves first.
  manager->town = &second;
  manager->SwitchTown();
  EXPECT_EQ(ResourceManager::LoadCount(), loads) << "same faction: nothing loaded";
  EXPECT_EQ(manager->buildingSprites[0], kept);
  // The animations start again (the refresh after the set-up has drawn their first frame).
  for (int i = 0; i < manager->buildingSpriteCount; ++i) EXPECT_LE(manager->buildingSprites[i]->frame, 1);
  manager->town = &other;
  manager->SwitchTown();
  EXPECT_GT(ResourceManager::LoadCount(), loads) << "another faction: its pictures";
  EXPECT_EQ(manager->loadedFaction, 4);
  EXPECT_EQ(manager->buildingSpriteCount, gTownBuildingDrawOrder[4].count);
}

TEST_F(TownScreenTest, TheHitMapTellsTheTopmostBuilding) {
  game.towns.reserve(4);
  type_town& town = AddTown(0, false);
  Open(town);
  // Two pictures of the screen's own kind, placed to overlap: the marketplace below, the tavern drawn
  // later over it; and the blacksmith, not built, beside them.
  const int market = SpriteIndexOf(*manager, 14), tavern = SpriteIndexOf(*manager, 5),
            smith = SpriteIndexOf(*manager, 16);
  // SpriteIndexOf gives -1 for a missing building. With market at 0 or more and below tavern, the
  // next assertion proves that the tavern was found as well.
  ASSERT_GE(market, 0);
  ASSERT_LT(market, tavern) << "the tavern is drawn after the marketplace";
  type_town_building_sprite& below = *manager->buildingSprites[market];
  type_town_building_sprite& above = *manager->buildingSprites[tavern];
  type_town_building_sprite& unbuilt = *manager->buildingSprites[smith];
  ASSERT_TRUE(below.shown && above.shown && !unbuilt.shown);
  const int32_t offset = TownScreenOffset();
  // Masks of the test's own: 20 x 20 solid, the upper one with a clear pixel at (5, 5).
  std::vector<uint8_t> solid(400, 1), holed(400, 1);
  // The upper mask will stand at (110, 110), so this pixel falls on (115, 115), where the lower
  // one is solid and should answer. The next one, (15, 15), falls on (125, 125), beyond the lower
  // mask's last pixel at 119, where nothing should.
  holed[5 * 20 + 5] = 0;
  holed[15 * 20 + 15] = 0;
  const uint16_t colours[256] = {};
  const TPalette16 palette(colours);
  Bitmap816 lower("testlow", 20, 20, solid.data(), palette, 0),
      upper("testup", 20, 20, holed.data(), palette, 0);
  Bitmap816 side("testside", 20, 20, solid.data(), palette, 0);
  // The real masks are kept and put back at the end, because the sprites would otherwise still
  // point at this function's local bitmaps when TearDown closes the screen. No fatal assertion may
  // be placed between the swap and the restore, since it would skip the latter.
  Bitmap816* kept[3] = {below.mask, above.mask, unbuilt.mask};
  below.mask = &lower;
  above.mask = &upper;
  unbuilt.mask = &side;
  below.x = offset + 100, below.y = 100;
  above.x = offset + 110, above.y = 110;
  unbuilt.x = offset + 560, unbuilt.y = 300;
  // Builds the hit map again from the swapped masks and places; until then it still describes the
  // pictures that Open drew.
  manager->DrawBuildings(false, true);
  const std::vector<uint16_t>& map = manager->window->hitMap;
  struct Case {
    const char* what;
    int x, y, building;
  } cases[] = {
      {"the lower alone", 102, 102, 14},
      {"the overlap", 112, 112, 5},
      {"a clear pixel of the upper over the lower", 115, 115, 14},
      {"a clear pixel of the upper over nothing", 125, 125, -1},
      {"the upper alone", 128, 128, 5},
      {"an unbuilt building", 565, 305, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBuildingHitMap(map, 0, offset + c.x, c.y), c.building) << c.what;
  EXPECT_EQ(manager->window->GetWidget(16), static_cast<widget*>(unbuilt.hitWidget))
      << "the unbuilt building keeps its widget";
  EXPECT_EQ(ReadBuildingHitMap(map, TOWN_ID_AREA, offset + 112, 112), -1) << "not over a building widget";
  EXPECT_EQ(ReadBuildingHitMap(map, 5, offset - 1, 112), -1) << "left of the band";
  EXPECT_EQ(ReadBuildingHitMap(map, 5, offset + 10, 600), -1) << "past the map's end: no building, no halt";
  below.mask = kept[0];
  above.mask = kept[1];
  unbuilt.mask = kept[2];
}

// A building's picture covers the background only where it is drawn: its clear pixels (none on its mask
// and no other building there) show the background in the SD picture as in the HD one.
TEST_F(TownScreenTest, ABuildingsClearPixelsShowTheBackground) {
  type_town& town = AddTown(0, false);
  Open(town);
  manager->DrawBuildings(false, true);
  const Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  ASSERT_TRUE(screen && manager->backgroundBorder && manager->backgroundBorder->bitmap);
  const Bitmap16Bit& background = *manager->backgroundBorder->bitmap;
  const int32_t offset = TownScreenOffset();
  int clear = 0, wrong = 0;
  for (int n = 0; n < manager->buildingSpriteCount; ++n) {
    const type_town_building_sprite& s = *manager->buildingSprites[n];
    if (!s.shown || !s.mask || !s.mask->pixels) continue;
    for (int32_t j = 0; j < s.mask->Height; ++j)
      for (int32_t i = 0; i < s.mask->Width; ++i) {
        const int32_t x = s.x + i, y = s.y + j;
        // Leaves out pixels this building does draw, pixels outside the town's band or below its
        // area, and pixels the hit map gives to another building. At what remains the background
        // should be seen.
        if (s.mask->pixels[j * s.mask->pitch + i] || x < offset || x >= offset + TOWN_SCREEN_WIDTH ||
            y >= TOWN_AREA_HEIGHT || ReadBuildingHitMap(manager->window->hitMap, 0, x, y) >= 0)
          continue;
        const int32_t bx = x - manager->backgroundBorder->x, by = y - manager->backgroundBorder->y;
        if (bx < 0 || by < 0 || bx >= background.Width || by >= background.Height) continue;
        ++clear;
        // The pitch counts bytes and a pixel takes two, so half of it is the step from row to row:
        // 1600 bytes make 800 pixels.
        const uint16_t shown = screen->pixels[y * (screen->pitch / 2) + x],
                       behind = background.pixels[by * (background.pitch / 2) + bx];
        // Every mismatch is counted, but only the first three are reported one by one, so a wholly
        // wrong picture does not flood the output.
        if (shown != behind && ++wrong <= 3)
          ADD_FAILURE() << "building " << s.building << " covers the background at (" << x << ", " << y
                        << ")";
      }
  }
  // Without this, pictures that have no clear pixels at all would pass the test with nothing
  // compared.
  EXPECT_GT(clear, 0) << "the sample pictures have clear pixels inside their rectangles";
  EXPECT_EQ(wrong, 0);
}

TEST_F(TownScreenTest, IdleAnimationKeepsItsPace) {
  // The clock is in place before Open, so the screen starts on virtual time and no real
  // milliseconds slip in between the steps below.
  VirtualClock clock(5000);
  game.towns.reserve(4);
  type_town& town = AddTown(0, false);
  town.built = (town.built & ~BuildingBit(0)) | BuildingBit(2);  // the guild's third level: eleven frames
  town.UpdateUsableBuildings();
  Open(town);
  const int guild = SpriteIndexOf(*manager, 2);
  ASSERT_GE(guild, 0);
  const int frame = manager->buildingSprites[guild]->frame;
  const uint32_t due = gTownAnimationTick;
  manager->StepIdleAnimation(due - 1);
  EXPECT_EQ(gTownAnimationTick, due) << "not yet";
  EXPECT_EQ(manager->buildingSprites[guild]->frame, frame);
  manager->StepIdleAnimation(due + 20);
  EXPECT_EQ(gTownAnimationTick, due + 150) << "a little late: the plain step";
  EXPECT_EQ(manager->buildingSprites[guild]->frame, (frame + 1) % 11);
  // The step was due at due + 150 and comes 400 late, more than one step of 150. The next tick
  // becomes due + 550, the moment of this call; adding a plain step would give due + 300, which
  // has already passed.
  manager->StepIdleAnimation(due + 150 + 400);
  EXPECT_EQ(gTownAnimationTick, due + 150 + 400)
      << "overdue by more than a step: old tick + the time overdue";
}

TEST_F(TownScreenTest, NetworkHandlerStandsInFrontAndHandsBack) {
  RemoteSession session;
  gpRemoteSession = &session;
  CNetMsgHandler* before = &session.Current();
  // Held on the session's own handler before the town opens, so the test can follow it to the
  // town's handler and back.
  session.Current().Hold(BuildResourceGiftMsg(1, 2, 30));
  game.towns.reserve(4);
  type_town& town = AddTown(1, false);
  Open(town);
  EXPECT_EQ(&session.Current(), manager->netHandler);
  EXPECT_EQ(manager->previousNetHandler, before);
  EXPECT_NE(session.Current().GetHeldMsg(), nullptr) << "the town's handler holds it meanwhile";
  // Close puts the old handler back into the session, so it has to run while gpRemoteSession still
  // points at the local session object.
  manager->Close();
  EXPECT_EQ(&session.Current(), before);
  ASSERT_NE(session.Current().GetHeldMsg(), nullptr) << "the held message survives the town screen";
  EXPECT_EQ(*session.Current().GetHeldMsg(), BuildResourceGiftMsg(1, 2, 30));
  gpRemoteSession = nullptr;
}

// The turn's time stands still while its player is in the town, and runs again when he leaves.
TEST_F(TownScreenTest, TheTownHoldsTheTurnTimerWhileItIsOpen) {
  gTurnTimer = TurnTimer{};
  gTurnTimer.limit = 60000;
  gTurnTimer.start = 5;
  game.towns.reserve(4);
  type_town& town = AddTown(1, false);
  Open(town);
  EXPECT_EQ(gTurnTimer.pauseCount, 1u);
  EXPECT_FALSE(TurnTimerRunning());
  manager->Close();
  // Pauses are counted, so Close must take back exactly the one that Open added; one left over
  // would keep the turn's time standing still.
  EXPECT_EQ(gTurnTimer.pauseCount, 0u);
  EXPECT_TRUE(TurnTimerRunning());
  gTurnTimer = TurnTimer{};
}

TEST_F(TownScreenTest, AGiftRefreshesTheBarThatIsVisible) {
  RemoteSession session;
  gpRemoteSession = &session;
  game.towns.reserve(4);
  type_town& town = AddTown(5, false);
  Open(town);
  // The build menu's stand-in: a window of its own with its bar, which the handler points at meanwhile.
  heroWindow menu(TownScreenOffset(), 0, 800, 600, WINDOW_BASE);
  auto menuBar = std::make_unique<TResourceDisplay>(&menu, true, false);
  manager->popupResourceBar = menuBar.get();
  // The handler has a bar pointer of its own, separate from the manager's. It is the one a gift
  // refreshes, so it must be moved here and moved back before menuBar is destroyed.
  manager->netHandler->resourceBar = menuBar.get();
  // Starting from 5, the first gift of 40 makes 45 and the second gift of 5 makes 50. Player 1's
  // 100 covers both.
  game.players[0].resources[3] = 5;
  // Player 1 gives of its own stock, as the handler checks.
  game.players[1].resources[3] = 100;
  const auto giftOf = [](int32_t amount) {
    std::vector<uint8_t> gift = BuildResourceGiftMsg(1, 3, amount);
    PutU32At(gift, 0, 1);
    return gift;
  };
  manager->netHandler->ReceiveResourceGift(giftOf(40));
  EXPECT_EQ(game.players[0].resources[3], 45);
  EXPECT_EQ(menuBar->AmountText(3), "45") << "the menu's bar shows the gift";
  EXPECT_EQ(gBoxes.size(), 1u);
  manager->netHandler->resourceBar = manager->resourceBar;
  manager->popupResourceBar = nullptr;
  menuBar.reset();
  manager->netHandler->ReceiveResourceGift(giftOf(5));
  EXPECT_EQ(manager->resourceBar->AmountText(3), "50") << "back on the town screen's bar";
  manager->Close();
  gpRemoteSession = nullptr;
}

TEST_F(TownScreenTest, FactionFiveShowsItsOuterDwellingInTheEighthSlot) {
  game.towns.reserve(4);
  type_town& town = AddTown(5);
  for (int level = 0; level < 7; ++level) town.built |= BuildingBit(30 + level);
  town.built |= BuildingBit(BUILDING_22);
  town.UpdateUsableBuildings();
  // A creature of faction 0, so the eighth slot cannot pass by showing one of faction 5's own
  // seven.
  town.outsideCreature = GetFactionCreature(0, 2);
  Open(town);
  TTownScreenWindow& window = *manager->window;
  for (int slot = 0; slot < 7; ++slot)
    EXPECT_EQ(window.panelKinds[slot], GetFactionCreature(5, slot)) << slot;
  EXPECT_EQ(window.panelKinds[7], town.outsideCreature);
  EXPECT_EQ(window.panelTexts[7]->text, "+0");
  EXPECT_TRUE(window.panelTexts[7]->flags & WIDGET_DRAWN);
  SaveHdScreenShotWhenAsked("town_faction5_outer_dwelling");
}

TEST_F(TownScreenTest, EveryFactionWithAVisitingHero) {
  // One town is added per faction while manager->town keeps pointing at the last one, even after
  // Close. The room reserved here keeps the vector from moving under that pointer.
  game.towns.reserve(TOWN_FACTIONS + 1);
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    type_town& town = AddTown(faction);
    Open(town);
    EXPECT_EQ(manager->loadedFaction, faction);
    EXPECT_TRUE(manager->window->GetWidget(STRIP_ID_LOWER_PORTRAIT)->flags & WIDGET_DRAWN) << faction;
    SaveHdScreenShotWhenAsked(("town_faction" + std::to_string(faction) + "_800").c_str());
    manager->Close();
  }
}

TEST_F(WideTownScreenTest, EveryFactionOnAWideScreen) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  game.towns.reserve(TOWN_FACTIONS + 1);
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    type_town& town = AddTown(faction);
    Open(town);
    EXPECT_EQ(manager->window->x, 133);
    EXPECT_EQ(manager->backgroundBorder->x, 133);
    // The placement table counts x from the town's left edge, so the 133 pixel margin of the wide
    // screen is added to it.
    EXPECT_EQ(manager->buildingSprites[0]->x,
              133 + gTownBuildingPlacement[faction][manager->buildingSprites[0]->building][1]);
    SaveHdScreenShotWhenAsked(("town_faction" + std::to_string(faction) + "_1066").c_str());
    manager->Close();
  }
}
