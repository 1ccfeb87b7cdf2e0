// The battle's input rules: cursor modes by hex, the attack cursor's sectors and directions, clicks as
// actions, the status texts and their numbers, and that pointing never draws from the rule source.
#include "combat/battleinput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battlenet.h"
#include "combat/combatstatus.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "combat/spellbook.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "support/combat_fixture.h"
#include "support/draw_counter.h"
#include "support/general_texts.h"

namespace {

constexpr int kTarget = 5 * COMBAT_COLUMNS + 8;  // row 5, column 8: every neighbour on the field
// These are rows of the creature table. Tests that need names, costs or a two-hex body set them on
// these rows.
constexpr int kWalker = 3;
constexpr int kEnemy = 4;
constexpr int kBig = 12;

// What the faked message box saw, and what it will reply. The row is -1 until a box opens;
// `answer` is set by the test beforehand.
struct BoxSeen {
  int row = -1;
  int count = 0;
  bool answer = false;
};
BoxSeen gBox;
// Keeps only the last row, so when one click opens two boxes the test sees the second.
bool RecordBox(int row, const char*, bool, int) {
  gBox.row = row;
  ++gBox.count;
  return gBox.answer;
}
int gWindows = 0;
void CountWindow(const type_battle_stack&, bool, int32_t, int32_t) {
  ++gWindows;
}

// A shown battle that a person at this machine plays as the attacker (side 0), with the input's boxes
// and windows recorded instead of shown.
class BattleInput : public BattleFieldTest {
 protected:
  // The base SetUp runs first because the lines after it write to its manager. The hooks are saved
  // before InstallBattleInput, and the recorders go in after it so that the installation cannot
  // replace them.
  void SetUp() override {
    BattleFieldTest::SetUp();
    manager->shown = true;
    manager->owners[0] = 0;
    manager->owners[1] = 1;
    manager->humanSeat[0] = manager->humanPlayer[0] = 1;
    manager->localControl = 1;
    manager->sideToAct = 0;
    manager->activeSide = 0;
    manager->activeSlot = 0;
    savedHooks_ = gBattleInputHooks;
    savedSiegeHooks_ = gSiegeHooks;
    savedCombatHooks_ = gCombatHooks;
    savedPrefs_ = gPrefs;
    gBattleInputHooks = BattleInputHooks{};
    InstallBattleInput();
    gBattleInputScripted = true;
    gBattleInputHooks.messageBox = RecordBox;
    gBattleInputHooks.showStackWindow = CountWindow;
    gBox = BoxSeen{};
    gWindows = 0;
    gDraws = 0;
  }
  // Everything saved in SetUp goes back before the base class takes its own part down, so no
  // recorder stays installed for a later test.
  void TearDown() override {
    gBattleInputHooks = savedHooks_;
    gCombatHooks = savedCombatHooks_;
    gBattleInputScripted = false;
    gPrefs = savedPrefs_;
    gSiegeHooks = savedSiegeHooks_;
    BattleFieldTest::TearDown();
  }
  // Places a stack in side 0, slot 0 and makes that slot the active one, the stack whose turn the
  // cursor and the clicks are about.
  type_battle_stack& Active(int kind, int hex, int speed, uint32_t flags) {
    type_battle_stack& stack = PlaceStack(0, 0, kind, hex, speed, flags);
    manager->activeSide = 0;
    manager->activeSlot = 0;
    return stack;
  }
  // The cursor mode as the mouse sees it: hovered hex and mode.
  int Hover(int hex) {
    // The melee directions are computed only when the mode is melee, so a test must hover over the
    // enemy before it chooses a sector or clicks to strike.
    manager->hoveredHex = hex;
    manager->cursorMode = manager->GetCursorMode(hex);
    if (manager->cursorMode == CURSOR_MELEE) manager->ComputeAttackDirections(hex);
    return manager->cursorMode;
  }
  // The event a battle button sends when clicked: a command whose id is that of the button.
  EventMessage Button(int32_t id) { return EventMessage{INPUT_COMMAND, WIDGET_NOTE_CLICKED, id, 0, 0, 0, 0, nullptr}; }

  BattleInputHooks savedHooks_;
  SiegeHooks savedSiegeHooks_;
  CombatHooks savedCombatHooks_;
  Preferences savedPrefs_;
};

TEST_F(BattleInput, CursorModesByWhatIsUnderTheHex) {
  type_hero attackerHero, defenderHero;
  struct Case {
    const char* what;
    int activeKind;
    uint32_t activeFlags;
    int activeHex;
    int hovered;
    int expected;
  };
  // Row 5, column 15. From column 1 it is 14 hexes away, past both a walk of speed 4 and the ten
  // hexes of a full-strength shot.
  const int far = 5 * COMBAT_COLUMNS + 15;
  // The acting stack has speed 4 in every case. From kTarget - 2 only one free hex lies between it
  // and the enemy; from column 1 the enemy at `far` cannot be reached, so a walker gets no cursor
  // there while a shooter still gets the halved one.
  const Case cases[] = {
      {"own hero", kWalker, 0, kTarget - 2, HEX_ATTACKER_HERO, CURSOR_OWN_HERO},
      {"enemy hero", kWalker, 0, kTarget - 2, HEX_DEFENDER_HERO, CURSOR_ENEMY_HERO},
      {"edge column", kWalker, 0, kTarget - 2, 5 * COMBAT_COLUMNS, CURSOR_NONE},
      {"off the field", kWalker, 0, kTarget - 2, -1, CURSOR_NONE},
      {"reachable, walking", kWalker, 0, kTarget - 2, kTarget - 3, CURSOR_WALK},
      {"reachable, flying", kWalker, CREATURE_FLIES, kTarget - 2, kTarget - 3, CURSOR_FLY},
      {"out of reach", kWalker, 0, 5 * COMBAT_COLUMNS + 1, 9 * COMBAT_COLUMNS + 13, CURSOR_NONE},
      {"enemy within reach", kWalker, 0, kTarget - 2, kTarget, CURSOR_MELEE},
      {"enemy out of reach", kWalker, 0, 5 * COMBAT_COLUMNS + 1, far, CURSOR_NONE},
      {"shooter, near", kWalker, CREATURE_SHOOTS, kTarget - 4, kTarget, CURSOR_SHOOT},
      {"shooter, beyond ten hexes", kWalker, CREATURE_SHOOTS, 5 * COMBAT_COLUMNS + 1, far, CURSOR_SHOOT_HALF},
      {"ballista", CREATURE_BALLISTA, CREATURE_WAR_MACHINE, kTarget - 4, kTarget, CURSOR_SHOOT},
      {"ballista, beyond ten hexes", CREATURE_BALLISTA, CREATURE_WAR_MACHINE, 5 * COMBAT_COLUMNS + 1, far, CURSOR_SHOOT_HALF},
      {"itself", kWalker, 0, kTarget - 2, kTarget - 2, CURSOR_LOOK},
      {"a friend", kWalker, 0, kTarget - 2, kTarget + COMBAT_COLUMNS, CURSOR_LOOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->heroes[0] = &attackerHero;
    manager->heroes[1] = &defenderHero;
    // One fixture serves all the cases, so the stacks of the case before must go. A kind of -1
    // marks the slot as empty.
    for (auto& side : manager->stacks)
      for (type_battle_stack& s : side) s.Reset(), s.kind = -1;
    for (type_combat_hex& h : manager->hexes) h.Clear();
    // The geometry is set up again after Clear and before any stack is placed on the hexes.
    manager->SetupHexGeometry();
    type_battle_stack& a = Active(c.activeKind, c.activeHex, 4, c.activeFlags);
    // A shooter needs ammunition for the shooting cursors, so it gets ten shots.
    a.creature.shots = a.IsShooter() ? 10 : 0;
    // The enemy stands at `far` only in the cases that point there, and on kTarget in all the
    // others.
    PlaceStack(1, 0, kEnemy, c.hovered == far ? far : kTarget, 4, 0);
    PlaceStack(0, 1, 5, kTarget + COMBAT_COLUMNS, 4, 0);
    EXPECT_EQ(Hover(c.hovered), c.expected);
  }
  // The same hex that gave the enemy-hero cursor gives none once that side has no hero.
  manager->heroes[1] = nullptr;
  EXPECT_EQ(Hover(HEX_DEFENDER_HERO), CURSOR_NONE) << "no hero there";
}

TEST_F(BattleInput, KeepTowersTentAndThePeersTurn) {
  type_battle_stack& tent = Active(CREATURE_FIRST_AID_TENT, kTarget - 6, 0, CREATURE_WAR_MACHINE);
  type_battle_stack& friendStack = PlaceStack(0, 1, kWalker, kTarget, 4, 0);
  PlaceStack(1, 0, kEnemy, kTarget + 4, 4, 0);
  EXPECT_EQ(Hover(kTarget), CURSOR_LOOK) << "nothing to heal";
  // The tent offers healing only on a friend that has lost health: with no damage the hex is
  // merely looked at, with 3 points it can be healed.
  friendStack.damage = 3;
  EXPECT_EQ(Hover(kTarget), CURSOR_HEAL);
  (void)tent;
  // The keep can be pointed at from a citadel on, while the upper tower needs a castle.
  manager->fortLevel = FORT_CITADEL;
  EXPECT_EQ(Hover(HEX_KEEP), CURSOR_TOWER);
  EXPECT_EQ(Hover(HEX_UPPER_TOWER), CURSOR_NONE) << "the upper tower stands only in a castle";
  manager->fortLevel = FORT_CASTLE;
  EXPECT_EQ(Hover(HEX_UPPER_TOWER), CURSOR_TOWER);
  // The fort goes away again before the tactics check, which leaves the enemy stack as the thing
  // under the cursor.
  manager->fortLevel = FORT_NONE;
  manager->tacticsPhase = 1;
  EXPECT_EQ(Hover(kTarget + 4), CURSOR_LOOK) << "no attacks while placing";
}

// A network session that is open and carries nothing.
class OpenSession final : public BattleNetLink {
 public:
  // The session counts as open, yet no message ever arrives and every send succeeds, so the test
  // sets by hand who is in control.
  bool SessionOpen() const override { return true; }
  bool PopBattleMsg(std::vector<uint8_t>&) override { return false; }
  bool SendToPlayer(std::vector<uint8_t>&, int) override { return true; }
  void HandleDefault(const std::vector<uint8_t>&) override {}
  void HandlePlayerDrop(int32_t) override {}
  uint32_t NewSeed() override { return 1; }
};

TEST_F(BattleInput, WhileThePeerActsOnlyLookingIsOffered) {
  OpenSession session;
  // The global link points at a local object and must be cleared before the test returns. The
  // checks in between are EXPECTs, which do not leave early.
  SetBattleNetLink(&session);
  // Side 1 is a person as well, and with localControl at 0 this machine only watches.
  manager->humanSeat[1] = manager->humanPlayer[1] = 1;
  Active(kWalker, kTarget - 2, 4, 0);
  PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
  manager->localControl = 0;
  EXPECT_EQ(Hover(kTarget), CURSOR_LOOK);
  EXPECT_EQ(Hover(kTarget - 3), CURSOR_PEER_ACTS);
  EXPECT_EQ(Hover(HEX_DEFENDER_HERO), CURSOR_PEER_ACTS);
  // A left click on the field does nothing; a right click still shows the stack.
  manager->hoveredHex = kTarget;
  EventMessage click{INPUT_COMMAND, WIDGET_NOTE_CLICKED, COMBAT_ID_FIELD, 0, 0, 0, 0, nullptr};
  manager->HandleInput(click);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  // The right button arrives as its own note together with a flag. It opens the stack window
  // although this machine has no control.
  EventMessage right{INPUT_COMMAND, WIDGET_NOTE_RIGHT_PRESSED, COMBAT_ID_FIELD, FLAG_RIGHT_BUTTON_COMMAND, 0, 0, 0,
                     nullptr};
  manager->HandleInput(right);
  EXPECT_EQ(gWindows, 1);
  SetBattleNetLink(nullptr);
}

TEST_F(BattleInput, AttackSectorsAroundAHex) {
  struct Case {
    int dx, dy, sector;
  };
  // The sectors run clockwise from straight up in steps of 30 degrees, with y growing downwards.
  // (5, -10) is about 27 degrees from the vertical and falls in sector 0, (6, -10) about 31 and
  // falls in 1. The axes go up to 0, right to 3, down to 5 and left to 8, so (0, 10) is 5 while
  // (-1, 10) is already 6.
  const Case cases[] = {
      {0, -10, 0},    {5, -10, 0},   {6, -10, 1},   {17, -10, 1},  {18, -10, 2},
      {10, 0, 3},     {18, 10, 3},   {17, 10, 4},   {6, 10, 4},    {5, 10, 5},    {0, 10, 5},    {-1, 10, 6},
      {-6, 10, 7},    {-18, 10, 8},  {-10, 0, 8},   {-18, -10, 9}, {-6, -10, 10}, {-5, -10, 11},
      {-1, -100, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(AttackSectorOf(c.dx, c.dy), c.sector) << c.dx << "," << c.dy;
}

TEST_F(BattleInput, FillInTakesTheNearestSectorTheLowerOnATie) {
  // A frame of 0 marks a sector without a direction, and its hex is then -1. Only sectors 3 and 9
  // start with one.
  int32_t frames[12] = {}, hexes[12];
  std::fill(std::begin(hexes), std::end(hexes), -1);
  frames[3] = 11;
  hexes[3] = 40;
  frames[9] = 8;
  hexes[9] = 50;
  FillAttackDirections(frames, hexes);
  // Filled entries are candidates for later ones: 6 takes 5's, 7 and 8 follow, 11 ties 0 and 10.
  const int32_t expectedFrames[12] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 8, 8, 11};
  // The sectors are filled upwards from 0, which decides the result: 8 has 7 and 9 one step away
  // and takes the lower, already filled from 3. Looking only at the two original entries would
  // give it 9's frame 8.
  for (int j = 0; j < 12; ++j) EXPECT_EQ(frames[j], expectedFrames[j]) << j;
  EXPECT_EQ(hexes[0], 40) << "0 is as far from 3 as from 9: the lower wins";
  // Sector 10 has 9 beside it, and 11 is still empty at that moment.
  EXPECT_EQ(hexes[10], 50);
  // With no direction at all there is nothing to copy, and every frame must stay 0.
  int32_t none[12] = {}, noHexes[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  FillAttackDirections(none, noHexes);
  for (int j = 0; j < 12; ++j) EXPECT_EQ(none[j], 0);
}

TEST_F(BattleInput, ATwoHexAttackerChoosesVerticalOrOuterBySector) {
  Creature(kBig, CREATURE_TWO_HEX);
  type_battle_stack& a = Active(kBig, kTarget - 3 * COMBAT_COLUMNS, 8, CREATURE_TWO_HEX);
  ASSERT_EQ(a.facing, 1);
  PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
  ASSERT_EQ(Hover(kTarget), CURSOR_MELEE);
  // Neighbour 0 is the hex up and to the right of the target, so n - 1 is the one up and to the
  // left.
  const int n = GetHexNeighbour(kTarget, 0);
  const type_combat_hex& hex = manager->hexes[kTarget];
  const int rowY = 112 + 42 * HexRow(kTarget);
  // The point lies 2 pixels right and 30 above the reference point of the target's row, almost
  // straight up. The attacker faces right and its body extends to hex + 1, so standing on n - 1 it
  // covers n - 1 and n.
  manager->ChooseAttackSector(hex.x + 2, rowY - 30, kTarget);
  EXPECT_EQ(manager->lastSectorFrame, 14);
  EXPECT_EQ(manager->attackFromHex, n - 1) << "the body covers both hexes above the target";
  // At 20 right and 20 above, the point is 45 degrees off the vertical. The attacker now stands on
  // n and covers n and n + 1, touching the target with its rear half only.
  manager->ChooseAttackSector(hex.x + 20, rowY - 20, kTarget);
  EXPECT_EQ(manager->lastSectorFrame, 10);
  EXPECT_EQ(manager->attackFromHex, n) << "the body reaches away to the right";
}

TEST_F(BattleInput, WithOneReachableSideEverySectorOffersIt) {
  // With speed 1 the walker can reach just one hex beside the enemy, kTarget + 1. That single
  // direction must spread to all twelve sectors, so any point on the enemy offers the same strike.
  Active(kWalker, kTarget + 2, 1, 0);
  PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
  ASSERT_EQ(Hover(kTarget), CURSOR_MELEE);
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(manager->attackFrames[j], 11) << j;
    EXPECT_EQ(manager->attackHexes[j], kTarget + 1) << j;
  }
}

TEST_F(BattleInput, ClicksBecomeActionsOnlyWhileTheyAreValid) {
  // A melee click strikes from the sector's hex.
  Active(kWalker, kTarget + 2, 1, 0);
  type_battle_stack& enemy = PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
  ASSERT_EQ(Hover(kTarget), CURSOR_MELEE);
  // The point is straight above the target, though the only hex to strike from lies to its right.
  // The parameters below show that the filled-in sector was used: first the hex to strike from,
  // then the target.
  manager->ChooseAttackSector(manager->hexes[kTarget].x, 112 + 42 * HexRow(kTarget) - 30, kTarget);
  manager->ClickAction(manager->cursorMode);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_MELEE);
  EXPECT_EQ(manager->actionParameters[0], kTarget + 1);
  EXPECT_EQ(manager->actionParameters[1], kTarget);
  // The hovered target died meanwhile: nothing.
  manager->pendingAction = BATTLE_ACTION_NONE;
  enemy.count = 0;
  enemy.creature.flags |= CREATURE_GONE;
  // The mode is still the one from the hover. The click must look at the target again and not
  // trust the cursor.
  manager->ClickAction(CURSOR_MELEE);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
}

TEST_F(BattleInput, ATwoHexMoveByTheFrontHalfTargetsTheRearHex) {
  Creature(kBig, CREATURE_TWO_HEX);
  // The body covers columns 5 and 6 at first. With speed 1 it can move to 6 and 7, which makes
  // column 7 the front.
  const int rear = kTarget - 3;
  type_battle_stack& a = Active(kBig, rear, 1, CREATURE_TWO_HEX);
  const int front = rear + 2;  // one step right puts the front half here
  ASSERT_EQ(Hover(front), CURSOR_WALK);
  manager->ClickAction(CURSOR_WALK);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_MOVE);
  // The click fell on the front half, but the action carries the stack's reference hex, one behind
  // it: column 6 for a click on column 7.
  EXPECT_EQ(manager->actionParameters[1], front - 1);
  // Facing left the body extends to the left: the rear hex is h + 1.
  manager->pendingAction = BATTLE_ACTION_NONE;
  // The first click only set a pending action, so the stack still stands where it was placed.
  // Turning moves its reference hex to the other end of the body, which is why a.hex is read only
  // after the turn.
  a.TurnAround(false);
  const int leftFront = a.hex - 2;
  ASSERT_EQ(Hover(leftFront), CURSOR_WALK);
  manager->ClickAction(CURSOR_WALK);
  EXPECT_EQ(manager->actionParameters[1], leftFront + 1);
  // The field changed after the hover: no move onto a hex the body cannot take.
  manager->pendingAction = BATTLE_ACTION_NONE;
  ASSERT_EQ(Hover(leftFront), CURSOR_WALK);
  // The hover has already offered the walk; blocking the hex afterwards makes that cursor out of
  // date, and the click must test the destination anew.
  manager->hexes[leftFront].flags |= HEX_BLOCKED;
  manager->ClickAction(CURSOR_WALK);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
}

TEST_F(BattleInput, ButtonsAndKeys) {
  type_hero attackerHero, defenderHero;
  manager->heroes[0] = &attackerHero;
  manager->heroes[1] = &defenderHero;
  // The price gives the army a surrender cost above zero, without which an empty purse would not
  // matter.
  gCreatureTable[kWalker].cost[RESOURCE_GOLD] = 100;
  Active(kWalker, kTarget - 2, 4, 0);
  PlaceStack(1, 0, kEnemy, kTarget + 4, 4, 0);
  gpGame->players[0].resources[RESOURCE_GOLD] = 0;
  ASSERT_GT(manager->GetSurrenderCost(), 0);
  // Surrender accepted but not paid for: row 30 and the turn goes on.
  gBox.answer = true;
  EventMessage msg = Button(COMBAT_ID_SURRENDER);
  manager->HandleInput(msg);
  EXPECT_EQ(gBox.row, BATTLE_ROW_NO_SURRENDER_GOLD);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  // With the gold the surrender is the action, its cost the parameter.
  const int64_t cost = manager->GetSurrenderCost();
  gpGame->players[0].resources[RESOURCE_GOLD] = static_cast<int32_t>(cost);
  msg = Button(COMBAT_ID_SURRENDER);
  manager->HandleInput(msg);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_SURRENDER);
  EXPECT_EQ(manager->actionParameters[0], cost);
  struct Case {
    int32_t id;
    bool answer;
    int action;
  };
  // Retreat takes a yes: refused, it leaves no action. Waiting and defending become actions even
  // though the box would answer no, so they do not depend on a confirmation.
  const Case buttons[] = {{COMBAT_ID_RETREAT, false, BATTLE_ACTION_NONE},
                          {COMBAT_ID_RETREAT, true, BATTLE_ACTION_RETREAT},
                          {COMBAT_ID_WAIT, false, BATTLE_ACTION_WAIT},
                          {COMBAT_ID_DEFEND, false, BATTLE_ACTION_DEFEND}};
  for (const Case& c : buttons) {
    manager->pendingAction = BATTLE_ACTION_NONE;
    gBox.answer = c.answer;
    msg = Button(c.id);
    manager->HandleInput(msg);
    EXPECT_EQ(manager->pendingAction, c.action) << c.id;
  }
  // A button while the peer decides does nothing.
  manager->pendingAction = BATTLE_ACTION_NONE;
  manager->localControl = 0;
  msg = Button(COMBAT_ID_DEFEND);
  manager->HandleInput(msg);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  manager->localControl = 1;
  // "t" shows the active stack's window, but not while placing.
  EventMessage key{INPUT_KEY_DOWN, BATTLE_KEY_INFO, 0, 0, 0, 0, 0, nullptr};
  // The same key event is sent twice, so the phase is the only thing that differs between no
  // window and one window.
  manager->tacticsPhase = 1;
  manager->HandleInput(key);
  EXPECT_EQ(gWindows, 0);
  manager->tacticsPhase = 0;
  manager->HandleInput(key);
  EXPECT_EQ(gWindows, 1);
  // The spellbook without a hero is row 128.
  manager->heroes[0] = nullptr;
  msg = Button(COMBAT_ID_SPELLBOOK);
  manager->HandleInput(msg);
  EXPECT_EQ(gBox.row, BATTLE_ROW_NO_HERO_TO_CAST);
}

int gBooksOpened = 0;
int32_t gBookChoice = -1;
// Takes the place of the spellbook window: it counts each opening and answers at once with the
// spell the test has chosen, or with no choice.
int32_t CountedBook(type_hero&, const type_army*, bool) {
  ++gBooksOpened;
  return gBookChoice;
}

TEST_F(BattleInput, TheHerosBookOpensFirstAndTheRoundsOneCastIsAskedOfTheChosenSpell) {
  type_hero attackerHero;
  manager->heroes[0] = &attackerHero;
  Active(kWalker, kTarget - 2, 4, 0);
  // The fixture does not save the spellcast hooks, so this test keeps its own copy and puts it
  // back at the end.
  const SpellCastHooks saved = gSpellCastHooks;
  gSpellCastHooks.runSpellbook = CountedBook;
  struct Case {
    const char* what;
    bool cast;       // the hero has cast this round
    int32_t choice;  // what the book answers
    int box;         // the box shown, -1 none
    bool armed;
  } cases[] = {
      {"a spell chosen", false, kSpellQuicksand, -1, true},
      {"a spell chosen after this round's cast", true, kSpellQuicksand, BATTLE_ROW_HERO_HAS_CAST, false},
      {"the book closed after this round's cast", true, SPELLBOOK_NO_CHOICE, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is set for each case and for side 0, the side of the acting hero. It must not stop
    // the book from opening; it counts only once a spell has been chosen.
    manager->heroHasCast[0] = c.cast ? 1 : 0;
    manager->pendingAction = BATTLE_ACTION_NONE;
    gBooksOpened = 0;
    gBookChoice = c.choice;
    // The own hero's click and the spell button take the same way.
    for (bool button : {false, true}) {
      // The record is cleared for each way in, so a box from the hero's click cannot stand in for
      // one from the button.
      gBox = BoxSeen{};
      if (button) {
        EventMessage msg = Button(COMBAT_ID_SPELLBOOK);
        manager->HandleInput(msg);
      } else {
        manager->ClickAction(CURSOR_OWN_HERO);
      }
      // The count is zeroed per case, not per way, so it is 1 after the hero's click and 2 after
      // the button.
      EXPECT_EQ(gBooksOpened, button ? 2 : 1) << "the book opens first";
      EXPECT_EQ(gBox.row, c.box);
      // Armed means both that a cast is pending and that it carries the chosen spell; a cast of
      // some other spell would not count.
      EXPECT_EQ(
          manager->pendingAction == BATTLE_ACTION_CAST && manager->actionParameters[0] == kSpellQuicksand,
          c.armed);
      manager->pendingAction = BATTLE_ACTION_NONE;
    }
  }
  // Placing stacks in the tactics phase, the hero's click opens nothing.
  manager->tacticsPhase = 1;
  gBooksOpened = 0;
  // The count was zeroed just before, so one opening would show. The mode is passed straight to
  // ClickAction, which must refuse it by the phase.
  manager->ClickAction(CURSOR_OWN_HERO);
  EXPECT_EQ(gBooksOpened, 0);
  manager->tacticsPhase = 0;
  gSpellCastHooks = saved;
}

TEST_F(BattleInput, TheStackWindowStaysOnTheScreen) {
  struct Case {
    int hexX, hexY, x, y;
  };
  // The window goes 149 pixels left of the hex and 140 above it, held between 0 and 502 across and
  // 0 and 275 down. A hex at (150, 141) gives (1, 1); at (652, 416) the result would be (503, 276)
  // and is held at (502, 275).
  const Case cases[] = {{148, 139, 0, 0},     {149, 140, 0, 0},     {150, 141, 1, 1},
                        {651, 415, 502, 275}, {652, 416, 502, 275}, {800, 600, 502, 275}};
  for (const Case& c : cases) {
    int32_t x = -1, y = -1;
    StackInfoWindowPlace(c.hexX, c.hexY, x, y);
    EXPECT_EQ(x, c.x) << c.hexX;
    EXPECT_EQ(y, c.y) << c.hexY;
  }
}

TEST(StatusNumbers, AbbreviatedByTheReference) {
  struct Case {
    int value, reference;
    const char* text;
  };
  // The reference decides whether thousands are used, so both ends of a range look alike: 999
  // stays "999" by itself but is "1k" beside 1000, and 400 is "0.4k" beside 1200. Below ten
  // thousand one decimal is kept unless it rounds to zero, as 1951 does to "2k"; from there on
  // only whole thousands, with 12500 rounding up to "13k".
  const Case cases[] = {{995, 1049, "1k"},     {1049, 1049, "1k"},  {400, 1200, "0.4k"}, {1200, 1200, "1.2k"},
                        {12345, 12345, "12k"}, {12500, 12500, "13k"}, {1234, 1234, "1.2k"}, {1951, 1951, "2k"},
                        {999, 999, "999"},     {999, 1000, "1k"},   {9999, 9999, "10k"},  {10000, 10000, "10k"}};
  for (const Case& c : cases) EXPECT_EQ(FormatStackNumber(c.value, c.reference), c.text) << c.value;
}

TEST_F(BattleInput, StatusTextsSayWhatAClickDoes) {
  // Short texts with a letter in front show which row was chosen and in what order its values were
  // filled in.
  ScopedGeneralText texts({{STATUS_LINE_NAME_ONLY, "N %s"},
                           {STATUS_LINE_MELEE, "M %s %s"},
                           {STATUS_LINE_SHOOT, "S %s %d %s"},
                           {STATUS_LINE_SHOOT_ONE, "S1 %s %s"},
                           {STATUS_LINE_WALK, "W %s"},
                           {STATUS_LINE_LOOK, "L %s"}});
  Creature(kEnemy).singularName.Set("Ogre");
  Creature(kEnemy).pluralName.Set("Ogres");
  Creature(kWalker).pluralName.Set("Elves");
  // The damage expected below, 400 to 1200, is ten times this range. Its upper end is the
  // reference, so the lower end is shortened too.
  gCreatureTable[kWalker].damageLow = 40;
  gCreatureTable[kWalker].damageHigh = 120;
  Active(kWalker, kTarget + 2, 4, 0);
  PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
  gPrefs.sidePanelMode = 1;
  std::string text;
  ASSERT_EQ(Hover(kTarget), CURSOR_MELEE);
  // The hex to strike from is set directly, since no mouse position chooses a sector here.
  manager->attackFromHex = kTarget + 1;
  // The result tells whether the text may replace a held message: true for an attack, false for
  // walking and looking.
  EXPECT_TRUE(manager->BuildActionStatus(CURSOR_MELEE, text)) << "attack texts are forced";
  EXPECT_EQ(text, "M Ogres 0.4k-1.2k");
  gPrefs.sidePanelMode = 0;
  EXPECT_TRUE(manager->BuildActionStatus(CURSOR_MELEE, text));
  EXPECT_EQ(text, "N Ogres") << "no numbers with the damage display off";
  // The walk text names the acting stack, so it needs a free hex under the cursor and not the
  // enemy.
  manager->hoveredHex = kTarget - 1;
  EXPECT_FALSE(manager->BuildActionStatus(CURSOR_WALK, text)) << "other texts wait for held messages";
  EXPECT_EQ(text, "W Elves");
  manager->hoveredHex = kTarget;
  EXPECT_FALSE(manager->BuildActionStatus(CURSOR_LOOK, text));
  EXPECT_EQ(text, "L Ogre");
  // The kind is one past the last row of the creature table. The text must come out with an empty
  // name and no read beyond the table.
  manager->stacks[1][0].kind = CREATURE_KIND_COUNT;  // a kind outside the table has no name
  EXPECT_FALSE(manager->BuildActionStatus(CURSOR_LOOK, text));
  EXPECT_EQ(text, "L ");
}

TEST_F(BattleInput, PointingAtEveryHexDrawsNothing) {
  ScopedGeneralText texts({{STATUS_LINE_MELEE, "M %s %s"}, {STATUS_LINE_SHOOT, "S %s %d %s"}});
  gPrefs.sidePanelMode = 1;
  type_hero hero;
  manager->heroes[0] = &hero;
  for (int kind : {kWalker, static_cast<int>(CREATURE_BALLISTA), 67}) {
    SCOPED_TRACE(kind);
    for (auto& side : manager->stacks)
      for (type_battle_stack& s : side) s.Reset(), s.kind = -1;
    for (type_combat_hex& h : manager->hexes) h.Clear();
    manager->SetupHexGeometry();
    type_battle_stack& a = Active(kind, kTarget - 2, 4, kind == CREATURE_BALLISTA ? CREATURE_WAR_MACHINE : 0);
    // The ends of the damage range differ, so working out the numbers by a roll would need a draw
    // and be counted.
    a.creature.damageLow = 1;
    a.creature.damageHigh = 9;
    if (kind == kWalker) a.ApplySpellEffect(41, 2, 1, nullptr);
    PlaceStack(1, 0, kEnemy, kTarget, 4, 0);
    PlaceStack(1, 1, kEnemy, kTarget + 3 * COMBAT_COLUMNS, 4, 0);
    // The count starts after the stacks and the effect are in place, so only pointing and building
    // texts are measured.
    gDraws = 0;
    gRandom.SetDrawObserver(CountDraw);
    std::string text;
    // The range starts off the field at -1. Each value goes the whole way of a mouse movement:
    // mode, attack directions, sector and status text.
    for (int h = -1; h < 256; ++h) {
      const int mode = Hover(h);
      // The hex array is indexed only in melee mode, when h is the hex of an enemy stack; -1 never
      // gets this far.
      if (mode == CURSOR_MELEE) manager->ChooseAttackSector(manager->hexes[h].x, 100, h);
      manager->BuildActionStatus(mode, text);
    }
    // The observer comes off before the check, so it does not outlast the loop and count draws
    // made elsewhere.
    gRandom.SetDrawObserver(nullptr);
    EXPECT_EQ(gDraws, 0);
  }
}

}  // namespace
