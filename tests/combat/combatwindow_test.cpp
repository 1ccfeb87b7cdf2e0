// The battle screen on the sample art: a field of stacks, corpses and obstacles drawn in layers, the
// command bars in a player's colour, the status line's log with the real medium font, hovering and
// right-clicking the bar, the automatic-combat button between two people, a walking stack's frames and
// a partial frame that changes nothing outside its rectangle. Pictures are saved when ARDENT_SHOT_DIR
// is set.
#include "combat/combatwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "combat/battleattack.h"
#include "combat/battledraw.h"
#include "combat/battleheroes.h"
#include "combat/battleinput.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/creature.h"
#include "game/buildings.h"
#include "game/hero.h"
#include "game/town.h"
#include "net/chatlog.h"
#include "net/netsession.h"
#include "render/bitmap16.h"
#include "render/coloureffect.h"
#include "render/sdlgraph.h"
#include "shell/animdeadline.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/combat_fixture.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

class BattleScreen : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    savedManager_ = gpCombatManager;
    savedPrefs_ = gPrefs;
    std::copy(gCreatureTable, gCreatureTable + CREATURE_KIND_COUNT, savedCreatures_);
    gPrefs.quickCombat = 0;
    gPrefs.battleSpeed = 2;
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].hitPoints = 10;
      gCreatureTable[kind].speed = 5;
    }
    gCreatureTable[12].flags |= CREATURE_TWO_HEX;  // a big one
    manager = MakeShownCombatManager();
  }
  void TearDown() override {
    CloseWindow();
    manager.reset();
    gpCombatManager = savedManager_;
    gPrefs = savedPrefs_;
    std::copy(savedCreatures_, savedCreatures_ + CREATURE_KIND_COUNT, gCreatureTable);
    SampleScreenTest::TearDown();
  }
  type_battle_stack& Place(int side, int slot, int kind, int hex, int count) {
    return PlaceShownStack(*manager, side, slot, kind, hex, count);
  }
  void CloseWindow() {
    if (!window) return;
    windows->RemoveWindow(window.get());
    window.reset();
  }
  void OpenWindow(bool tactics) {
    window = std::make_unique<TCombatWindow>(tactics);
    windows->AddWindow(window.get(), 0);
    manager->backgroundPrepared = 0;
    manager->DrawBattlefield(true, false, false, 0, true, false);
    window->DrawWidgets(true, COMBAT_ID_BAR, WIDGET_ID_HIGHEST);
  }
  // The SD pixel at a battlefield point.
  static uint16_t FieldPixel(int x, int y) {
    return gpWindowManager->screenBitmap->Pixel((vorlix_getEnlargedWidth() - 800) / 2 + x, y);
  }
  std::string StatusText() {
    auto* status = dynamic_cast<textWidget*>(window->GetWidget(COMBAT_ID_STATUS));
    return status ? status->text : "<none>";
  }

  std::unique_ptr<combatManager> manager;
  std::unique_ptr<TCombatWindow> window;

 private:
  combatManager* savedManager_ = nullptr;
  Preferences savedPrefs_{};
  type_creature savedCreatures_[CREATURE_KIND_COUNT];
};

TEST_F(BattleScreen, TheFieldInLayersWithBothBars) {
  VirtualClock clock;
  manager->terrain = 2;
  for (int i = 0; i < 12 && manager->obstacles.size() < 4; ++i) manager->PlaceObstacle(i * 5 + 1);
  manager->LoadBattleArt();
  Place(0, 0, 0, 35, 12);
  Place(0, 1, 12, 86, 3);  // two hexes: 86 and 87
  Place(0, 2, 4, 137, 30);
  Place(1, 0, 14, 49, 9);
  Place(1, 1, 16, 50, 1);  // stands in front of 49's stack: its box moves aside
  type_battle_stack& dead = Place(1, 2, 18, 101, 5);
  dead.TakeDamage(1000);
  dead.Kill();
  OpenWindow(false);
  SaveScreenShotWhenAsked("battle_field_fight_bar");
  // The backdrop came up and a creature stands at its hex.
  EXPECT_NE(FieldPixel(400, 20), 0u);
  const type_combat_hex& hex = manager->hexes[35];
  EXPECT_NE(FieldPixel(hex.x + 22, hex.y - 30), manager->screenBuffers[COMBAT_BUFFER_POST_GRID]->Pixel(hex.x + 22, hex.y - 30));
  // The bar came up in the colour of the side to act's owner.
  EXPECT_NE(Shown(10, 557), Shown(10, 590));
  // Tactics: the placement bar, the fight's command buttons disabled, no status line.
  CloseWindow();
  manager->sideToAct = 0;
  OpenWindow(true);
  SaveScreenShotWhenAsked("battle_field_placement_bar");
  ASSERT_NE(window->GetWidget(COMBAT_ID_END_TACTICS), nullptr);
  EXPECT_EQ(window->GetWidget(COMBAT_ID_STATUS), nullptr);
  EXPECT_TRUE(window->GetWidget(COMBAT_ID_WAIT)->flags & WIDGET_DISABLED);
  window->AddLogText("no log while placing", true, false);
  EXPECT_EQ(window->log.Size(), 0);
  window->InstallControlBar();
  EXPECT_EQ(window->GetWidget(COMBAT_ID_END_TACTICS), nullptr);
  ASSERT_NE(window->GetWidget(COMBAT_ID_STATUS), nullptr);
  EXPECT_FALSE(window->GetWidget(COMBAT_ID_WAIT)->flags & WIDGET_DISABLED);
}

TEST_F(BattleScreen, ATacticsPhaseTheComputerEndsAtARoundStartBringsUpTheFightingBar) {
  Place(0, 0, 0, 35, 12);
  Place(1, 0, 14, 49, 9);
  manager->humanSeat[0] = manager->humanSeat[1] = 0;
  manager->tacticsPhase = 1;
  manager->tacticsDifference = 1;
  manager->activeSide = 0;
  manager->activeSlot = 0;
  manager->sideToAct = 0;
  OpenWindow(true);
  ASSERT_NE(window->GetWidget(COMBAT_ID_END_TACTICS), nullptr);
  ASSERT_TRUE(manager->IsComputerControlled());
  manager->NewRound();
  EXPECT_EQ(manager->tacticsPhase, 0);
  EXPECT_EQ(window->GetWidget(COMBAT_ID_END_TACTICS), nullptr) << "the placement bar went with the phase";
  ASSERT_NE(window->GetWidget(COMBAT_ID_STATUS), nullptr);
  EXPECT_FALSE(window->GetWidget(COMBAT_ID_WAIT)->flags & WIDGET_DISABLED);
}

// A battle on water: with one hero in a boat the field is a ship's deck; with both, two decks with the
// sea between them, where the field blocks its hexes.
TEST_F(BattleScreen, BattlesOnWaterAreFoughtOnDecks) {
  ASSERT_TRUE(LoadBattleHeroArt());
  type_hero sailor, other;
  sailor.id = 0;
  sailor.heroClass = 0;
  sailor.flags |= HERO_IN_BOAT;
  other.id = 1;
  other.heroClass = 1;
  manager->heroes[0] = &sailor;
  manager->heroes[1] = &other;
  manager->terrain = BATTLE_TERRAIN_SHIP;
  manager->shipDeck = 1;
  manager->background = manager->ChooseBackground();
  EXPECT_STREQ(manager->background, "CmBkDeck.pcx");
  manager->LoadBattleArt();
  Place(0, 0, 0, 35, 12);
  Place(0, 1, 4, 103, 20);
  Place(1, 0, 14, 49, 9);
  Place(1, 1, 16, 117, 6);
  manager->sideToAct = 0;
  OpenWindow(false);
  SaveScreenShotWhenAsked("battle_ship_deck");
  const uint16_t firstBar = Shown(10, 557);
  auto rgb = [](uint16_t p) { return std::array<int, 3>{(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31}; };
  auto middle = [&](int hex) { return rgb(FieldPixel(manager->hexes[hex].x, manager->hexes[hex].y - 20)); };
  constexpr int kMidDeck = 5 * COMBAT_COLUMNS + 8;
  const std::array<int, 3> planks = middle(kMidDeck);
  EXPECT_GT(planks[0], planks[2] + 20) << "the middle of the field is the deck's brown planks";

  CloseWindow();
  manager->ReleaseBattleArt();
  other.flags |= HERO_IN_BOAT;
  manager->background = manager->ChooseBackground();
  EXPECT_STREQ(manager->background, "CmBkBoat.pcx");
  manager->PlaceObstacles();
  ASSERT_TRUE(manager->hexes[kMidDeck - 1].flags & HEX_BLOCKED);
  manager->LoadBattleArt();
  manager->sideToAct = 1;
  OpenWindow(false);
  SaveScreenShotWhenAsked("battle_ship_to_ship");
  EXPECT_NE(Shown(10, 557), firstBar) << "the bar takes the colour of the other side's owner";
  const std::array<int, 3> sea = middle(kMidDeck - 1);
  EXPECT_GT(sea[2], sea[0] + 20) << "the blocked hexes between the decks are the sea";
  const std::array<int, 3> deck = middle(5 * COMBAT_COLUMNS + 3);
  EXPECT_GT(deck[0], deck[2] + 20) << "either side of it a deck";
  manager->heroes[0] = manager->heroes[1] = nullptr;
}

// In HD a tinted stack goes through the renderer's colour effect, as its palette is tinted for the SD
// picture: grey under stone, blue as a clone, red at the height of a spell's glow, faded by a low
// saturation shift; the effect ends with the stack's drawing.
TEST_F(BattleScreen, TintedStacksAreTintedInTheHdPictureToo) {
  manager->LoadBattleArt();
  type_battle_stack& stack = Place(0, 0, 0, 57, 12);
  Place(1, 0, 14, 60, 9);
  OpenWindow(false);
  const type_combat_hex& hex = manager->hexes[57];
  const int x = (vorlix_getEnlargedWidth() - 800) / 2 + hex.x + 22, y = hex.y - 30;
  struct Rgb {
    int r, g, b;
    int Max() const { return std::max({r, g, b}); }
    int Spread() const { return Max() - std::min({r, g, b}); }
  };
  auto hd = [&] {
    manager->DrawBattlefield(true, false, false, 0, true, false);
    const uint32_t argb = Hd(x, y);
    return Rgb{static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255)};
  };
  const Rgb plain = hd();
  ASSERT_GT(plain.Spread(), 40) << "the probe lies on the creature's coloured body";
  SaveHdScreenShotWhenAsked("battle_tint_plain_hd");

  stack.ApplySpellEffect(EFFECT_STONE, 2, 1, nullptr);
  const Rgb stone = hd();
  SaveHdScreenShotWhenAsked("battle_tint_stone_hd");
  EXPECT_LE(stone.Spread(), 6) << "stone is grey";
  stack.effectDuration[EFFECT_STONE] = 0;

  stack.creature.flags |= CREATURE_CLONE;
  const Rgb clone = hd();
  SaveHdScreenShotWhenAsked("battle_tint_clone_hd");
  EXPECT_EQ(clone.Max(), clone.b) << "a clone turns blue";
  EXPECT_GT(clone.b - std::max(clone.r, clone.g), 40);
  stack.creature.flags &= ~CREATURE_CLONE;

  stack.creature.flags |= STACK_FLAG_HUE_SHIFT;
  stack.colourShift = 1.0f;
  const Rgb glow = hd();
  SaveHdScreenShotWhenAsked("battle_tint_glow_hd");
  EXPECT_EQ(glow.Max(), glow.r) << "the glow's height is red";
  EXPECT_GT(glow.r - std::max(glow.g, glow.b), 40);
  stack.creature.flags &= ~STACK_FLAG_HUE_SHIFT;

  stack.creature.flags |= STACK_FLAG_SATURATION;
  stack.colourShift = 0.1f;
  const Rgb faded = hd();
  SaveHdScreenShotWhenAsked("battle_tint_faded_hd");
  EXPECT_LT(faded.Spread(), plain.Spread() / 4) << "a low saturation shift fades the colour";
  stack.creature.flags &= ~STACK_FLAG_SATURATION;
  stack.colourShift = 0.0f;

  const Rgb again = hd();
  EXPECT_EQ(again.r, plain.r);
  EXPECT_EQ(again.g, plain.g);
  EXPECT_EQ(again.b, plain.b);
  EXPECT_EQ(GetSpriteColourEffect().mode, SpriteColourMode::None) << "the effect ends with the stack";
}

TEST_F(BattleScreen, TheStatusLineHoldsFreshLinesAndShowsHelp) {
  VirtualClock clock;
  OpenWindow(false);
  // Halves that fit one 400-pixel line of the medium font are one line; a long message is two.
  window->AddLogText("Five archers\nfall.", true, false);
  ASSERT_EQ(window->log.Size(), 1);
  EXPECT_EQ(window->log.lines[0], "Five archers fall.");
  const std::string longHalf(60, 'w');
  window->AddLogText((longHalf + "\n" + longHalf).c_str(), true, false);
  ASSERT_EQ(window->log.Size(), 3);
  EXPECT_EQ(window->log.held, 2);
  EXPECT_EQ(StatusText(), longHalf + "\n" + longHalf);
  // While lines are held a widget without a status text and the log arrows leave them.
  window->OnWidgetHover(window->GetWidget(COMBAT_ID_FIELD));
  window->OnWidgetHover(window->GetWidget(COMBAT_ID_LOG_UP));
  EXPECT_EQ(StatusText(), longHalf + "\n" + longHalf);
  window->AddLogText("a pointed action", false, false);
  EXPECT_EQ(StatusText(), longHalf + "\n" + longHalf);
  // A command button shows its text at once.
  widget* wait = window->GetWidget(COMBAT_ID_WAIT);
  wait->SetHelpTexts("Wait for now", "Waits", true);
  window->OnWidgetHover(wait);
  EXPECT_EQ(StatusText(), "Wait for now");
  // Three seconds on, the held lines end.
  clock.Advance(COMBAT_LOG_HOLD_MS);
  window->UpdateLogTimer();
  EXPECT_EQ(window->log.held, 0);
  EXPECT_EQ(StatusText(), "");
  window->ScrollLog(-5);
  EXPECT_EQ(window->log.top, 0);
  window->ScrollLog(5);
  EXPECT_EQ(window->log.top, 1);
  // Right-click help: the arrows' entry, nothing for the bar's background.
  EXPECT_FALSE(window->ShowBarHelp(COMBAT_ID_BAR));
}

TEST_F(BattleScreen, AutomaticCombatIsNoChoiceBetweenTwoPeople) {
  manager->humanSeat[0] = manager->humanSeat[1] = 1;
  OpenWindow(false);
  auto notHittable = [&](int32_t id) {
    widget* w = window->GetWidget(id);
    return w && (w->flags & WIDGET_NO_HIT_TEST) != 0;
  };
  ASSERT_NE(window->GetWidget(COMBAT_ID_AUTO), nullptr);
  EXPECT_TRUE(notHittable(COMBAT_ID_AUTO));
  window->bar->EnableButtons(true);
  EXPECT_TRUE(notHittable(COMBAT_ID_AUTO));
  EXPECT_FALSE(notHittable(COMBAT_ID_WAIT));
  // Against the computer it answers once enabled; a turn no local human plays takes every command away.
  CloseWindow();
  manager->humanSeat[1] = 0;
  OpenWindow(false);
  EXPECT_FALSE(notHittable(COMBAT_ID_AUTO));
  window->bar->DisableButtons();
  for (int32_t id : {COMBAT_ID_SURRENDER, COMBAT_ID_AUTO, COMBAT_ID_DEFEND}) EXPECT_TRUE(notHittable(id)) << id;
  window->bar->EnableButtons(true);
  EXPECT_FALSE(notHittable(COMBAT_ID_AUTO));
}

// At each turn of a person's stack the bar offers only the commands that side may give: no surrender to
// wandering monsters or a town's defender, no retreat without a hero or from a town (but a town of kind 6
// with building 17), no spellbook without a book or after this round's cast, no wait in the waiting pass.
// A command not offered takes neither its click nor its hot key.
TEST_F(BattleScreen, TheBarOffersOnlyTheCommandsTheSideMayGive) {
  const CombatHooks keptCombat = gCombatHooks;
  const auto keptInput = gBattleInputHooks;
  InstallCombatScreenHooks();
  type_hero attacker, defender, bookless;
  attacker.worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
  defender.worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
  type_town fort, refuge;
  fort.faction = 0;
  refuge.faction = 6;
  refuge.built = uint64_t{1} << BUILDING_17;
  refuge.UpdateUsableBuildings();
  ASSERT_TRUE(refuge.Usable(BUILDING_17));
  Place(0, 0, 0, 35, 12);
  Place(1, 0, 1, 43, 12);
  OpenWindow(false);
  struct Case {
    const char* name;
    type_hero* heroes[2];
    type_town* town;
    int side;
    bool cast, waitingPass;
    bool surrender, retreat, book, wait;
  };
  const Case cases[] = {
      {"wandering monsters", {&attacker, nullptr}, nullptr, 0, false, false, false, true, true, true},
      {"two heroes in the field", {&attacker, &defender}, nullptr, 0, false, false, true, true, true, true},
      {"the defender in the field", {&attacker, &defender}, nullptr, 1, false, false, true, true, true, true},
      {"a town's attacker", {&attacker, &defender}, &fort, 0, false, false, true, true, true, true},
      {"a town's defender", {&attacker, &defender}, &fort, 1, false, false, false, false, true, true},
      {"the defender of a refuge", {&attacker, &defender}, &refuge, 1, false, false, false, true, true, true},
      {"creatures without a hero", {nullptr, &defender}, nullptr, 0, false, false, false, false, false, true},
      {"a hero without a book", {&bookless, &defender}, nullptr, 0, false, false, true, true, false, true},
      {"the hero has cast", {&attacker, &defender}, nullptr, 0, true, false, true, true, false, true},
      {"the waiting pass", {&attacker, &defender}, nullptr, 0, false, true, true, true, true, false},
  };
  auto offered = [&](int32_t id) {
    widget* w = window->GetWidget(id);
    return w && !(w->flags & (WIDGET_DISABLED | WIDGET_NO_HIT_TEST));
  };
  for (const Case& c : cases) {
    manager->heroes[0] = c.heroes[0];
    manager->heroes[1] = c.heroes[1];
    manager->town = c.town;
    manager->sideToAct = manager->activeSide = c.side;
    manager->activeSlot = 0;
    manager->humanSeat[c.side] = manager->humanPlayer[c.side] = 1;
    manager->humanSeat[1 - c.side] = manager->humanPlayer[1 - c.side] = 0;
    manager->localControl = 1;
    manager->heroHasCast[c.side] = c.cast ? 1 : 0;
    manager->waitingPass = c.waitingPass ? 1 : 0;
    manager->BeginStackTurn();
    EXPECT_EQ(offered(COMBAT_ID_SURRENDER), c.surrender) << c.name;
    EXPECT_EQ(offered(COMBAT_ID_RETREAT), c.retreat) << c.name;
    EXPECT_EQ(offered(COMBAT_ID_SPELLBOOK), c.book) << c.name;
    EXPECT_EQ(offered(COMBAT_ID_WAIT), c.wait) << c.name;
    for (int32_t id : {COMBAT_ID_OPTIONS, COMBAT_ID_AUTO, COMBAT_ID_DEFEND}) EXPECT_TRUE(offered(id)) << c.name << " " << id;
    auto* surrender = dynamic_cast<button*>(window->GetWidget(COMBAT_ID_SURRENDER));
    ASSERT_NE(surrender, nullptr);
    EventMessage key{INPUT_KEY_DOWN, 's', 0, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(surrender->HandleMessage(key) == MSG_HANDLED_WITH_RESULT, c.surrender) << c.name;
    surrender->flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
  }
  manager->heroes[0] = manager->heroes[1] = nullptr;
  manager->town = nullptr;
  gCombatHooks = keptCombat;
  gBattleInputHooks = keptInput;
}

TEST_F(BattleScreen, AWalkingStackIsRedrawnInItsRectangleAlone) {
  VirtualClock clock;
  gCreatureAnimTable[6].walkTime = 400;
  type_battle_stack& walker = Place(0, 0, 6, 86, 10);
  Place(1, 0, 14, 100, 10);
  OpenWindow(false);
  const std::vector<uint16_t> before = BackBuffer();
  walker.stepDirection = 1;
  walker.group = 0;
  walker.frame = 2;  // half a step toward hex 87
  manager->ResetRedrawArea();
  manager->redrawMarks[0][0] = 1;
  manager->DrawBattlefield(true, true, false, 0, true, false);
  SaveScreenShotWhenAsked("battle_stack_mid_walk");
  const BattleRect area{manager->redrawArea[0], manager->redrawArea[1], manager->redrawArea[2], manager->redrawArea[3]};
  ASSERT_GT(area.Width(), 0);
  EXPECT_LT(area.Width() * area.Height(), 800 * 556 / 4);
  // Only pixels inside the rectangle changed.
  const std::vector<uint16_t> after = BackBuffer();
  int outside = 0, inside = 0;
  for (int y = 0; y < 556; ++y)
    for (int x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
      if (before[i] == after[i]) continue;
      const bool in = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // The whole walking group plays on the virtual clock: 4 frames at 400 x 0.4 / 4 = 40 ms, the first
  // at once.
  const uint32_t start = clock.Now();
  ResetAnimationDeadline();
  walker.PlayAnimationGroup(0, -1);
  EXPECT_EQ(walker.frame, 3);
  EXPECT_EQ(clock.Now() - start, 3u * 40u);
  gCreatureAnimTable[6].walkTime = 0;
}

// The attack animations are the screen's: a strike plays its frames and the stacks stand again; a shot's
// missile flies and leaves nothing behind; a hidden battle plays nothing and waits for nothing.
TEST_F(BattleScreen, StrikesAndShotsPlayOnScreenAndLeaveTheFieldAsItWas) {
  VirtualClock clock;
  const BattleAnimationHooks keptHooks = gBattleAnimationHooks;
  InstallBattleAnimationHooks();
  type_battle_stack& striker = Place(0, 0, 0, 35, 12);
  type_battle_stack& struck = Place(1, 0, 14, 36, 9);
  type_battle_stack& shooter = Place(0, 1, 2, 103, 6);
  OpenWindow(false);
  const std::vector<uint16_t> before = BackBuffer();
  // The sample strike group has two frames and the wince group none: two frames, then one to settle.
  striker.strikeMarker = 1;
  striker.strikeGroup = 11;
  struck.wasHit = 1;
  ResetAnimationDeadline();
  uint32_t start = clock.Now();
  manager->PlayReactions(-1, true);
  EXPECT_EQ(clock.Now() - start, 2u * 40u);
  EXPECT_EQ(striker.group, 2);
  EXPECT_EQ(struck.group, 2);
  // A shot: the shooting group, then the missile's steps of 33 x 0.4 ms.
  ASSERT_NE(shooter.missileSprite, nullptr);
  start = clock.Now();
  shooter.FlyMissile(struck);
  EXPECT_GT(clock.Now() - start, 13u);
  manager->PlayReactions(-1, true);
  EXPECT_EQ(shooter.group, 2);
  SaveScreenShotWhenAsked("battle_after_strike_and_shot");
  EXPECT_EQ(ChangedSince(before), 0) << "a pose or a missile was left on the field";
  // Hidden: the same rules, no frames.
  manager->presented = false;
  striker.strikeMarker = 1;
  start = clock.Now();
  manager->PlayReactions(-1, true);
  shooter.FlyMissile(struck);
  EXPECT_EQ(clock.Now(), start);
  manager->presented = true;
  gBattleAnimationHooks = keptHooks;
}

// A flyer is carried across the field from its hex in segments of its flight step, its walking frames
// playing through each, between its start and end groups; it lands on its hex and nothing of the path
// stays on the field.
TEST_F(BattleScreen, AFlyerCrossesTheFieldInSegmentsAndLeavesNoTrail) {
  VirtualClock clock;
  gCreatureTable[6].flags |= CREATURE_FLIES;
  gCreatureAnimTable[6].walkTime = 400;
  gCreatureAnimTable[6].flightStep = 115;
  type_battle_stack& flyer = Place(0, 0, 6, 5 * COMBAT_COLUMNS + 2, 10);
  Place(1, 0, 14, 7 * COMBAT_COLUMNS + 12, 5);
  OpenWindow(false);
  ResetAnimationDeadline();
  const uint32_t start = clock.Now();
  // 7 hexes of 44 pixels in steps of 115: 3 segments of the 4 walking frames at 400 x 0.4 / 4 = 40 ms,
  // with the one-frame start and end groups at 100 x 0.4, the landing's standing frame and the move's
  // standing frame; the first frame shows at once.
  flyer.FlyTo(5 * COMBAT_COLUMNS + 9, false);
  EXPECT_EQ(clock.Now() - start, 15u * 40u);
  EXPECT_EQ(flyer.hex, 5 * COMBAT_COLUMNS + 9);
  EXPECT_EQ(flyer.drawOffsetX, 0);
  SaveScreenShotWhenAsked("battle_after_flight");
  const std::vector<uint16_t> landed = BackBuffer();
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(ChangedSince(landed), 0) << "the flight left something on the field";
  // Back the way it came: it turns first (one frame each of the two turning groups and of standing).
  ASSERT_EQ(flyer.facing, 1);
  ResetAnimationDeadline();
  const uint32_t back = clock.Now();
  flyer.FlyTo(5 * COMBAT_COLUMNS + 2, false);
  EXPECT_EQ(clock.Now() - back, 18u * 40u);
  EXPECT_EQ(flyer.facing, 0);
  EXPECT_EQ(flyer.hex, 5 * COMBAT_COLUMNS + 2);
  gCreatureAnimTable[6].walkTime = 0;
  gCreatureAnimTable[6].flightStep = 0;
}

// A shown battle comes up out of black: the screen beneath fades out with the cursor hidden, the battle
// is drawn unseen and then fades in with the cursor shown, however often the screen beneath had hidden it
// (a hero's walk hides it for the walk, and the battle the walk runs into is played with the mouse);
// closing fades it to black again and leaves the cursor as the screen beneath had it.
TEST_F(BattleScreen, TheBattleFadesInFromBlackAndOutToBlack) {
  VirtualClock clock;
  const CombatHooks keptCombat = gCombatHooks;
  const BattleAnimationHooks keptAnimations = gBattleAnimationHooks;
  const auto keptInput = gBattleInputHooks;
  const auto keptEffects = gSpellEffectHooks;
  InstallCombatScreenHooks();
  Place(0, 0, 0, 35, 12);
  const int32_t shownBefore = mouse->hideCount;
  for (int beneath : {0, 1, 2}) {
    SCOPED_TRACE("hides beneath: " + std::to_string(beneath));
    mouse->ShowMouseCursor(true);
    for (int i = 0; i < beneath; ++i) mouse->HideMouseCursor();
    // The screen beneath, on show.
    screenBitmap->FillRect(0, 0, 800, 600, 0x7BEF);
    windows->UpdateScreenRegion(0, 0, 800, 600);
    ASSERT_EQ(Shown(400, 20), 0x7BEFu);
    const int32_t hides = mouse->hideCount;
    const uint32_t start = clock.Now();
    ASSERT_TRUE(gCombatHooks.openWindow(false));
    EXPECT_GT(clock.Now(), start) << "the fade out takes its steps";
    EXPECT_EQ(Shown(400, 20), 0u) << "drawn, not yet seen";
    EXPECT_NE(FieldPixel(400, 20), 0x7BEFu);
    EXPECT_GT(mouse->hideCount, hides);
    gCombatHooks.showOpenedWindow();
    gCombatHooks.resumeChatLog();
    EXPECT_FALSE(gChatLog.Paused());
    EXPECT_EQ(Shown(400, 20), FieldPixel(400, 20));
    EXPECT_EQ(Shown(10, 590), screenBitmap->Pixel(10, 590)) << "the bar came up with the field";
    EXPECT_EQ(mouse->hideCount, 0) << "the battle's pointer is shown";
    EXPECT_TRUE(gbMouseCursorVisible);
    EXPECT_EQ(mouse->cursorSet, 2) << "the battle's cursor set";
    gCombatHooks.closeWindow();
    EXPECT_EQ(gpCombatWindow, nullptr);
    EXPECT_EQ(Shown(400, 20), 0u) << "the battle faded to black";
    EXPECT_EQ(mouse->hideCount, hides);
  }
  mouse->ShowMouseCursor(true);
  for (int i = 0; i < shownBefore; ++i) mouse->HideMouseCursor();
  gCombatHooks = keptCombat;
  gBattleAnimationHooks = keptAnimations;
  gBattleInputHooks = keptInput;
  gSpellEffectHooks = keptEffects;
}

// A stack put on the field during the battle shows at once, cross-faded in eight steps of 75 ms while
// screen transitions are on and simply presented while they are off; nothing else of the field changes.
TEST_F(BattleScreen, AnAddedStackFadesIntoThePicture) {
  VirtualClock clock;
  const BattleAnimationHooks keptAnimations = gBattleAnimationHooks;
  const int32_t keptTransitions = gbScreenTransitions;
  InstallBattleAnimationHooks();
  Place(0, 0, 0, 35, 12);
  OpenWindow(false);
  for (int transitions : {1, 0}) {
    SCOPED_TRACE(transitions ? "transitions on" : "transitions off");
    gbScreenTransitions = transitions;
    const std::vector<uint16_t> before = BackBuffer();
    const int hex = transitions ? 69 : 137;
    const uint32_t start = clock.Now();
    const int slot = manager->AddStack(0, 14, 5, hex, 0, true);
    ASSERT_GE(slot, 0);
    if (transitions) {
      EXPECT_GE(clock.Now() - start, 8u * 75u);
    } else {
      EXPECT_EQ(clock.Now() - start, 0u);
    }
    const type_combat_hex& at = manager->hexes[hex];
    const int x = at.x + 22, y = at.y - 30;
    EXPECT_NE(FieldPixel(x, y), before[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]) << "the stack is drawn";
    EXPECT_EQ(Shown(x, y), FieldPixel(x, y)) << "and shown";
    // Only the new stack's rectangle changed: a fresh whole frame draws the same picture.
    const std::vector<uint16_t> faded = BackBuffer();
    manager->DrawBattlefield(true, false, false, 0, true, false);
    EXPECT_EQ(ChangedSince(faded), 0);
  }
  gbScreenTransitions = keptTransitions;
  gBattleAnimationHooks = keptAnimations;
}

// A received chat line shows over the field at once, even when only a rectangle was to be redrawn, and
// goes twenty seconds after it first showed, the field coming back whole beneath it.
TEST_F(BattleScreen, ChatLinesShowOverTheFieldUntilTheyExpire) {
  VirtualClock clock;
  const CombatHooks keptCombat = gCombatHooks;
  const NetSessionHooks keptSession = gNetSessionHooks;
  gNetSessionHooks.showChatMessage = nullptr;
  gCombatHooks.chatLogChanged = [] { return gpCombatWindow && gpCombatWindow->TakeChatOverlayChange(); };
  gChatLog.Clear();
  gChatLog.ResumeAfterPause(clock.Now());
  Place(0, 0, 0, 35, 12);
  OpenWindow(false);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  const std::vector<uint16_t> bare = BackBuffer();
  ShowChatMessage("Hold the bridge!", 1);
  // A partial frame of no stack: the changed log sends the whole field up with the overlay.
  manager->ResetRedrawArea();
  manager->DrawBattlefield(true, true, false, 0, true, false);
  SaveScreenShotWhenAsked("battle_chat_overlay");
  const std::string text = window->overlay->text;
  EXPECT_EQ(text.substr(text.size() - 16), "Hold the bridge!");
  const widget& o = *window->overlay;
  const std::vector<uint16_t> withLine = BackBuffer();
  int inside = 0, outside = 0, unshown = 0;
  for (int y = 0; y < 556; ++y)
    for (int x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
      if (bare[i] == withLine[i]) continue;
      const bool in = x >= o.x && x < o.x + o.width && y >= o.y && y < o.y + o.height;
      (in ? inside : outside) += 1;
      if (Shown(x, y) != withLine[i]) ++unshown;
    }
  EXPECT_GT(inside, 0) << "the line is drawn in the overlay";
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(unshown, 0) << "and presented";
  // Still there a second before its twenty seconds are up; gone after, and the field is bare again.
  clock.Advance(19000);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(gChatLog.Count(), 1);
  clock.Advance(1001);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(gChatLog.Count(), 0);
  EXPECT_EQ(window->overlay->text, "");
  EXPECT_EQ(ChangedSince(bare), 0);
  gChatLog.Clear();
  gNetSessionHooks = keptSession;
  gCombatHooks = keptCombat;
}

}  // namespace
