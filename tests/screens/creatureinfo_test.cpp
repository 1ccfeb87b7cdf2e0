// The creature window's rules without a screen: what each form shows of a battle stack, an army slot and
// a creature kind, how a row's numbers are written, the help index of each widget, the upgrade's price,
// the morale and luck boxes' texts, and the split dialog's counting rules.
#include "screens/creatureinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/battlestack.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "game/town.h"
#include "screens/armyboxes.h"
#include "screens/splitdialog.h"
#include "shell/normaldialog.h"
#include "support/combat_fixture.h"
#include "support/table_rows.h"

namespace {

constexpr int kPikes = 10;
constexpr int kArchers = 12;
// The hex in row 5, column 4 of the field. Stack() adds 6 for side 1, so the two sides' stacks
// never share a hex.
constexpr int kStackHex = 5 * COMBAT_COLUMNS + 4;

// Supplies a small world for the rules: one walker (pikes), one shooter (archers), one war machine
// (ballista), and text tables whose lines are either labelled by index or set to short known
// words. The expected numbers in the tests are worked out from the figures set here, so a changed
// figure changes many expectations.
class CreatureWindowRules : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    // The 2 passed here is the kind's level counted from 0. The specialty test divides the hero's
    // level by it plus one.
    type_creature& pikes = Creature(kPikes, 0, 2, 0);
    pikes.singularName.Set("Pikeman");
    pikes.pluralName.Set("Pikemen");
    pikes.attack = 4;
    pikes.defence = 5;
    pikes.hitPoints = 10;
    pikes.speed = 4;
    pikes.damageLow = 1;
    pikes.damageHigh = 3;
    type_creature& archers = Creature(kArchers, CREATURE_SHOOTS, 1, 0);
    archers.singularName.Set("Archer");
    archers.pluralName.Set("Archers");
    archers.attack = 6;
    archers.defence = 3;
    archers.shots = 12;
    // Equal low and high damage gives a kind whose damage row is a single number instead of a
    // range.
    archers.damageLow = archers.damageHigh = 2;
    type_creature& ballista = gCreatureTable[CREATURE_BALLISTA];
    ballista.flags = CREATURE_WAR_MACHINE | CREATURE_SHOOTS;
    ballista.damageLow = 2;
    ballista.damageHigh = 3;
    ballista.shots = 24;
    // Every line starts with a label, and the lines the boxes read are then overwritten. This must
    // happen before lines() is handed to FillLineTable below.
    arrayLines_ = LinesFixture::Labelled(ARRAY_TEXT_LINES);
    std::vector<std::string>& a = arrayLines_.texts();
    a[59] = "Good";
    a[60] = "Normal";
    a[61] = "Bad";
    a[62] = "%s luck.";
    a[77] = " Luck untouched.";
    a[84] = "Good";
    a[85] = "Normal";
    a[86] = "Bad";
    a[87] = "%s morale.";
    a[107] = " Morale untouched.";
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against half-filled
    // tables.
    ASSERT_TRUE(FillLineTable(LineTable::ArrayText, arrayLines_.lines()));
    // Each help row gets two cells that name their own row, such as "hint4" and "right4", so a
    // text taken from the wrong row or cell can be recognised.
    help_ = SheetFixture::Labelled(HELP_TEXT_ROWS, 2, [](size_t row, size_t cell) {
      return std::string(cell ? "right" : "hint") + std::to_string(row);
    });
    ASSERT_TRUE(FillHelpText(help_.rows()));
  }
  void TearDown() override {
    // The tables are emptied while arrayLines_ and help_ still exist, since both members are
    // destroyed only with the fixture object, after TearDown.
    ClearTextArraysForTests();
    BattleFieldTest::TearDown();
  }
  // Uses slot 0 of the side each time, so a second call for the same side reuses the same object:
  // an earlier reference then sees the new stack. Tests that need two stacks at once put them on
  // different sides.
  type_battle_stack& Stack(int kind, int count, int side = 0) {
    type_battle_stack& stack = manager->stacks[side][0];
    stack.PlaceOnField(kind, count, nullptr, side, 0, kStackHex + 6 * side, 0);
    manager->stackCount[side] = 1;
    return stack;
  }
  // Records a spell the way the window reads it: its duration by spell number, its place in the
  // list, and the count, which have to agree. Strengths such as bloodlust or slowFactor are not
  // touched here, so each test sets them itself. The order of calls is the order of the icons.
  static void Effect(type_battle_stack& stack, int spell, int rounds) {
    stack.effectDuration[spell] = rounds;
    stack.effectList.push_back(spell);
    ++stack.effectCount;
  }

  // Kept as members so that the texts passed to the tables in SetUp last for the whole test.
  LinesFixture arrayLines_;
  SheetFixture help_;
};

}  // namespace

TEST_F(CreatureWindowRules, RowsWriteOneNumberWhenBaseAndCurrentAgree) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  // Speeds are held to 0 .. 20 before the two numbers are compared. So 21 and 30 both become 20
  // and are written once, while 7 and 25 become 7 and 20 and give "7(20)".
  const Case cases[] = {
      {"equal", CreatureRowText(5, 5), "5"},
      {"raised", CreatureRowText(5, 9), "5(9)"},
      {"lowered below zero", CreatureRowText(3, -2), "3(-2)"},
      {"damage of one value", CreatureDamageText(2, 2), "2"},
      {"damage range", CreatureDamageText(1, 3), "1 - 3"},
      {"speed 25 shows 20", CreatureSpeedText(25, 25), "20"},
      {"speed -1 shows 0", CreatureSpeedText(-1, -1), "0"},
      {"both held before comparing", CreatureSpeedText(21, 30), "20"},
      {"speed raised past the ceiling", CreatureSpeedText(7, 25), "7(20)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
  // The frame is the value held to -3 .. 3, plus 3: -9 becomes -3 and gives frame 0, -1 gives 2,
  // and 40 becomes 3 and gives 6.
  const int frames[][2] = {{-9, 0}, {-3, 0}, {-1, 2}, {0, 3}, {2, 5}, {3, 6}, {40, 6}};
  for (const auto& [value, frame] : frames) EXPECT_EQ(CreatureOutlookFrame(value), frame) << value;
}

TEST_F(CreatureWindowRules, TheBattleFormNamesOneCreatureInTheSingular) {
  const int counts[][2] = {{1, 0}, {2, 1}, {15, 1}};
  for (const auto& [count, plural] : counts) {
    const CreatureWindowFigures f = BattleStackFigures(Stack(kPikes, count));
    EXPECT_EQ(f.title, plural ? "Pikemen" : "Pikeman") << count;
    EXPECT_EQ(f.count, count);
  }
  // The army-slot and kind forms always name the plural, and the kind form counts nothing.
  type_army army;
  army.kind[2] = kPikes;
  // A single creature is the telling case here, because the battle form would write "Pikeman" for
  // the same count.
  army.count[2] = 1;
  EXPECT_EQ(ArmySlotFigures(army, 2, nullptr, nullptr).title, "Pikemen");
  const CreatureWindowFigures kind = CreatureKindFigures(kPikes);
  EXPECT_EQ(kind.title, "Pikemen");
  EXPECT_EQ(kind.count, 0);
  EXPECT_FALSE(kind.hasMoraleAndLuck);
  EXPECT_FALSE(kind.hasEffects);
  EXPECT_FALSE(kind.hasHealthLeft);
  // With no hero or stack to change a figure, current and base are equal, so the rows show one
  // number each.
  EXPECT_EQ(kind.attackBase, kind.attack);
  EXPECT_EQ(kind.speedBase, kind.speed);
}

TEST_F(CreatureWindowRules, TheBattleFormShowsTheStacksFiguresAgainstTheKinds) {
  type_battle_stack& stack = Stack(kPikes, 10);
  // The stack carries its own copy of the creature's figures. Changing it raises the current
  // attack to 7, while the base still comes from the kind's table entry and stays 4.
  stack.creature.attack = 7;
  stack.damage = 4;
  CreatureWindowFigures f = BattleStackFigures(stack);
  EXPECT_EQ(f.attackBase, 4);
  EXPECT_EQ(f.attack, 7);
  EXPECT_EQ(f.healthBase, 10);
  EXPECT_TRUE(f.hasHealthLeft);
  EXPECT_EQ(f.healthLeft, 6) << "the top creature's hit points less its damage";
  EXPECT_FALSE(f.shooter);

  // Bloodlust on a stack that cannot shoot; frenzy adds its defence by the factor and shows no defence.
  Effect(stack, kSpellBloodlust, 2);
  stack.bloodlust = 3;
  // The stack's own attack of 7 plus bloodlust's 3.
  EXPECT_EQ(BattleStackFigures(stack).attack, 10);
  Effect(stack, kSpellFrenzy, 1);
  stack.frenzyFactor = 1.5f;
  f = BattleStackFigures(stack);
  // Frenzy is added on top of bloodlust: 5 x 1.5 = 7.5 is cut to 7, giving 10 + 7 = 17.
  EXPECT_EQ(f.attack, 10 + 7) << "5 defence x 1.5, truncated";
  EXPECT_EQ(f.defence, 0);

  // A shooter shows the better of its shot (precision) and its blow (bloodlust).
  type_battle_stack& archers = Stack(kArchers, 5, 1);
  Effect(archers, kSpellPrecision, 2);
  archers.precision = 2;
  Effect(archers, kSpellBloodlust, 2);
  archers.bloodlust = 5;
  f = BattleStackFigures(archers);
  EXPECT_TRUE(f.shooter);
  // The shot is worth 6 + 2 = 8 and the blow 6 + 5 = 11, and the larger is shown. The two bonuses
  // are never added together. With bloodlust down to 1 the blow falls to 7, so the shot's 8 is
  // shown instead.
  EXPECT_EQ(f.attack, 6 + 5);
  archers.bloodlust = 1;
  EXPECT_EQ(BattleStackFigures(archers).attack, 6 + 2);
  archers.creature.shots = 0;  // it cannot shoot: the blow's sum alone
  EXPECT_EQ(BattleStackFigures(archers).attack, 6 + 1);
  EXPECT_EQ(BattleStackFigures(archers).shots, 0);
  // The current shots come from the stack's copy, which is now 0, but the base is still the 12 of
  // the kind's table entry.
  EXPECT_EQ(BattleStackFigures(archers).shotsBase, 12);
}

TEST_F(CreatureWindowRules, SlowedStacksAndWarMachinesSpeed) {
  type_battle_stack& pikes = Stack(kPikes, 10);
  Effect(pikes, kSpellMuckmire, 2);
  pikes.slowFactor = 0.25f;
  EXPECT_EQ(BattleStackFigures(pikes).speed, 1) << "4 x 0.25, at least 1";
  pikes.creature.speed = 9;
  pikes.slowFactor = 0.5f;
  // The factor works on the stack's current speed of 9, not the kind's 4, and 9 x 0.5 = 4.5 is
  // truncated to 4.
  EXPECT_EQ(BattleStackFigures(pikes).speed, 4);
  type_battle_stack& ballista = Stack(CREATURE_BALLISTA, 1, 1);
  Effect(ballista, kSpellMuckmire, 2);
  // The minimum of 1 for slowed stacks does not apply to a war machine.
  EXPECT_EQ(BattleStackFigures(ballista).speed, 0);
}

TEST_F(CreatureWindowRules, TheBallistaDamageGrowsWithItsHerosAttack) {
  type_hero hero;
  hero.id = 3;
  hero.owner = 1;
  hero.primarySkill[0] = 5;
  manager->heroes[0] = &hero;
  const CreatureWindowFigures battle = BattleStackFigures(Stack(CREATURE_BALLISTA, 1));
  // The multiplier is the hero's attack plus 1, so an attack of 5 turns 2 - 3 into 12 - 18.
  EXPECT_EQ(battle.damageLow, 2 * 6);
  EXPECT_EQ(battle.damageHigh, 3 * 6);
  EXPECT_EQ(battle.colour, 1) << "the background in its hero's colour";
  type_army army;
  army.kind[0] = CREATURE_BALLISTA;
  army.count[0] = 1;
  // The slot form takes its hero as an argument, while the battle form above finds it through the
  // manager by the stack's side.
  const CreatureWindowFigures slot = ArmySlotFigures(army, 0, &hero, nullptr);
  EXPECT_EQ(slot.damageLow, 12);
  EXPECT_EQ(slot.damageHigh, 18);
  // The cap comes before the plus 1: 99 + 1 = 100, and 3 x 100 = 300.
  hero.primarySkill[0] = 120;  // counts as 99
  EXPECT_EQ(ArmySlotFigures(army, 0, &hero, nullptr).damageHigh, 300);
  EXPECT_EQ(ArmySlotFigures(army, 0, nullptr, nullptr).damageHigh, 3) << "no hero, no multiplier";
  // Any other kind keeps its damage.
  army.kind[0] = kPikes;
  EXPECT_EQ(ArmySlotFigures(army, 0, &hero, nullptr).damageHigh, 3);
}

TEST_F(CreatureWindowRules, AHypnotisedStackTakesTheOtherSidesColour) {
  type_hero attacker, defender;
  attacker.owner = 2;
  defender.owner = 5;
  manager->heroes[0] = &attacker;
  manager->heroes[1] = &defender;
  type_battle_stack& stack = Stack(kPikes, 3);
  EXPECT_EQ(BattleStackFigures(stack).colour, 2);
  // The stack itself stays on side 0. Only the effect makes the form take its colour from the hero
  // of side 1, so 2 becomes 5.
  Effect(stack, kSpellHypnotise, 2);
  EXPECT_EQ(BattleStackFigures(stack).colour, 5);
}

TEST_F(CreatureWindowRules, EffectIconsShowTheLastThreeFilledFromTheRight) {
  struct Case {
    std::vector<int> effects;
    int ids[3];
  };
  // An unused icon holds -1. With fewer than three effects the gaps are on the left, and with five
  // the two oldest are dropped while the rest keep their order.
  const Case cases[] = {
      {{}, {-1, -1, -1}},
      {{kSpellBless}, {-1, -1, kSpellBless}},
      {{kSpellBless, kSpellCurse}, {-1, kSpellBless, kSpellCurse}},
      {{kSpellBless, kSpellCurse, kSpellBloodlust, kSpellPrecision, kSpellWeakness},
       {kSpellBloodlust, kSpellPrecision, kSpellWeakness}},
  };
  for (const Case& c : cases) {
    // Each case reuses the same slot and expects only its own effects, so it depends on
    // PlaceOnField clearing those of the case before.
    type_battle_stack& stack = Stack(kPikes, 4);
    int rounds = 1;
    // Every spell gets a different duration, so an icon paired with another spell's duration would
    // fail the check below.
    for (int spell : c.effects) Effect(stack, spell, rounds++);
    const CreatureWindowFigures f = BattleStackFigures(stack);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(f.spellIds[p], c.ids[p]) << c.effects.size() << " effects, icon " << p;
      // An empty icon's -1 must not be used as an index into effectDuration.
      if (c.ids[p] >= 0) {
        EXPECT_EQ(f.spellDurations[p], stack.effectDuration[c.ids[p]]);
      }
    }
  }
}

TEST_F(CreatureWindowRules, TheSlotFormAddsTheHerosSkillsAndSpecialty) {
  type_army army;
  army.kind[1] = kPikes;
  army.count[1] = 20;
  type_hero hero;
  // The id picks the hero's row in gHeroSpecialtyTable, which is why row 7 is the one filled in
  // below.
  hero.id = 7;
  hero.primarySkill[0] = 5;
  hero.primarySkill[1] = -2;  // counts as 0
  CreatureWindowFigures f = ArmySlotFigures(army, 1, &hero, nullptr);
  // Skill 0 goes to attack and skill 1 to defence: 4 + 5 = 9, and 5 + 0 = 5 because the negative
  // skill is raised to 0 first.
  EXPECT_EQ(f.attack, 9);
  EXPECT_EQ(f.defence, 5);
  EXPECT_EQ(f.speed, 4);
  EXPECT_EQ(f.count, 20);
  EXPECT_FALSE(f.hasHealthLeft);
  EXPECT_FALSE(f.hasEffects);
  // A specialty in the kind (level 2): factor (8 / 3) x 0.05 = 0.1; ceil(4 x 0.1) = 1, ceil(5 x 0.1) = 1.
  gHeroSpecialtyTable[7].kind = SPECIALTY_CREATURE;
  gHeroSpecialtyTable[7].subject = kPikes;
  hero.heroLevel = 8;
  f = ArmySlotFigures(army, 1, &hero, nullptr);
  // The specialty's rounded-up bonus comes on top of the skill: 4 + 5 + 1 = 10 for attack and 5 +
  // 0 + 1 = 6 for defence. Speed gains a flat 1.
  EXPECT_EQ(f.attack, 10);
  EXPECT_EQ(f.defence, 6);
  EXPECT_EQ(f.speed, 5);
  // The specialty's upgrade counts too; another kind does not.
  gHeroSpecialtyTable[7].subject = kPikes - 2;
  EXPECT_EQ(ArmySlotFigures(army, 1, &hero, nullptr).attack, 9);
}

TEST_F(CreatureWindowRules, KindsOutsideTheTableShowNothingOfTheTable) {
  type_army army;
  army.kind[0] = CREATURE_KIND_COUNT + 5;
  army.count[0] = 3;
  const CreatureWindowFigures f = ArmySlotFigures(army, 0, nullptr, nullptr);
  EXPECT_EQ(f.title, "");
  EXPECT_EQ(f.attackBase, 0);
  EXPECT_EQ(f.healthBase, 0);
  EXPECT_EQ(CreatureKindFigures(-7).title, "");
  // An index outside the table on either side falls back to the same background name instead of
  // reading past it.
  EXPECT_EQ(std::string(CreatureBackgroundName(12)), "CrBkgNeu.pcx");
  EXPECT_EQ(std::string(CreatureBackgroundName(-1)), "CrBkgNeu.pcx");
  EXPECT_EQ(std::string(CreatureBackgroundName(0)), "CrBkgCas.pcx");
  EXPECT_EQ(std::string(CreatureBackgroundName(7)), "CrBkgFor.pcx");
}

TEST_F(CreatureWindowRules, HelpIndexOfEachWidget) {
  // Several widgets may share one help row, as 205 and 206 do, and 221 to 223 all use row 11. A
  // result of -1 means the widget has no help row.
  const int pairs[][2] = {{203, 0},    {204, 1},  {205, 2},    {206, 2},  {207, 3},  {208, 3},  {209, 4},
                          {210, 4},    {211, 5},  {212, 5},    {213, 6},  {214, 6},  {215, 7},  {216, 7},
                          {217, 8},    {218, 8},  {219, 9},    {220, 10}, {221, 11}, {222, 11}, {223, 11},
                          {30723, 12}, {300, 13}, {30722, 14}, {200, -1}, {201, -1}, {202, -1}, {224, -1},
                          {225, -1},   {-1, -1},  {30721, -1}};
  for (const auto& [id, index] : pairs) EXPECT_EQ(TViewArmyWindow::GetHelpIndex(id), index) << id;
}

TEST_F(CreatureWindowRules, TheUpgradePriceIsTheNextKindsLessThisKindsTimesTheCount) {
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    // The two kinds differ by 3 x r for resource r, so each resource has its own price and a
    // mix-up between them would show.
    gCreatureTable[20].cost[r] = static_cast<int16_t>(10 * r);
    gCreatureTable[21].cost[r] = static_cast<int16_t>(13 * r);
  }
  gCreatureTable[21].cost[0] = -4;  // cheaper in wood: the price goes below 0
  int32_t cost[RESOURCE_COUNT];
  GetCreatureUpgradeCost(20, 7, cost);
  // The difference is -4 - 0, times 7 creatures. A negative price is passed on as it is, not
  // raised to 0.
  EXPECT_EQ(cost[0], -28);
  for (int r = 1; r < RESOURCE_COUNT; ++r) EXPECT_EQ(cost[r], 3 * r * 7) << r;
  GetCreatureUpgradeCost(20, 0, cost);
  for (int32_t c : cost) EXPECT_EQ(c, 0);
  // No kind after the last: no price, and no read past the table.
  for (int kind : {CREATURE_KIND_COUNT - 1, -1, -2}) {
    GetCreatureUpgradeCost(kind, 5, cost);
    for (int32_t c : cost) EXPECT_EQ(c, 0) << kind;
  }
  // A count beyond what the price can hold is held at the int32 ceiling.
  gCreatureTable[21].cost[RESOURCE_GOLD] = 30000;
  gCreatureTable[20].cost[RESOURCE_GOLD] = -30000;
  GetCreatureUpgradeCost(20, 1000000, cost);
  EXPECT_EQ(cost[RESOURCE_GOLD], INT32_MAX);
}

TEST_F(CreatureWindowRules, MoraleAndLuckBoxesTakeTheWordByTheSign) {
  struct Case {
    bool luck;
    int32_t value;
    const char* explanation;
    const char* text;
    int32_t picture;
  };
  // The word follows the sign of the value, but the closing sentence follows the explanation: the
  // last case is -1 with an empty explanation and still gets "untouched". Explanations bring their
  // own leading space because they are appended directly. The pictures run good, normal, bad from
  // the first one.
  const Case cases[] = {
      {false, 0, "", "Normal morale. Morale untouched.", PICTURE_MORALE_GOOD + 1},
      {false, 2, " Leadership +2.", "Good morale. Leadership +2.", PICTURE_MORALE_GOOD},
      {false, -5, " Undead -1.", "Bad morale. Undead -1.", PICTURE_MORALE_GOOD + 2},
      {true, 0, "", "Normal luck. Luck untouched.", PICTURE_LUCK_GOOD + 1},
      {true, 1, " Clover +1.", "Good luck. Clover +1.", PICTURE_LUCK_GOOD},
      {true, -1, "", "Bad luck. Luck untouched.", PICTURE_LUCK_GOOD + 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutlookBoxText(c.luck, c.value, c.explanation), c.text);
    EXPECT_EQ(OutlookPicture(c.luck, c.value), c.picture) << c.text;
  }
  // A hero without modifiers: the zero word, line 107 and picture 15.
  type_hero hero;
  hero.owner = 0;
  EXPECT_EQ(hero.GetMorale(true), 0);
  EXPECT_EQ(OutlookBoxText(false, hero.GetMorale(true), hero.BuildMoraleText()),
            "Normal morale. Morale untouched.");
  EXPECT_EQ(OutlookPicture(false, hero.GetMorale(true)), 15);
}

TEST_F(CreatureWindowRules, ATownUpgradesTheKindsOfItsUpgradedDwellings) {
  type_town town;
  town.faction = 0;
  // Dwelling 2 of faction 0 houses kind 4; building 32 + 7 upgrades it.
  EXPECT_EQ(ArmySlotUpgradeTarget(4, &town), -1) << "no upgraded dwelling";
  // The building number is a bit position in usable. Bit 39 lies beyond a 32-bit int, so the 1
  // must be 64 bits wide before the shift.
  town.usable |= uint64_t{1} << 39;
  EXPECT_EQ(ArmySlotUpgradeTarget(4, &town), 5);
  EXPECT_EQ(ArmySlotUpgradeTarget(5, &town), -1) << "already upgraded";
  EXPECT_EQ(ArmySlotUpgradeTarget(6, &town), -1) << "its dwelling's upgrade is not there";
  EXPECT_EQ(ArmySlotUpgradeTarget(4, nullptr), -1) << "no town";
  town.faction = 1;
  EXPECT_EQ(ArmySlotUpgradeTarget(4, &town), -1) << "another faction's creature";
  EXPECT_EQ(ArmySlotUpgradeTarget(200, &town), -1);
}

TEST_F(CreatureWindowRules, TheChosenUpgradeIsPaidByThePayerAndKeepsTheCount) {
  // The upgrade from 4 to 5 costs 30 gold and 1 of resource 3 per creature, so both a difference
  // of two prices and a resource needed only by the upgrade are covered.
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    gCreatureTable[4].cost[r] = static_cast<int16_t>(r == RESOURCE_GOLD ? 60 : 0);
    gCreatureTable[5].cost[r] = static_cast<int16_t>(r == RESOURCE_GOLD ? 90 : r == 3 ? 1 : 0);
  }
  type_player payer;
  for (int32_t& amount : payer.resources) amount = 1000;
  type_army army;
  army.kind[3] = 4;
  army.count[3] = 12;
  ApplyArmySlotChoice(DIALOG_RESULT_OK, army, 3, 5, &payer);
  EXPECT_EQ(army.kind[3], 4) << "closed: nothing";
  ApplyArmySlotChoice(CREATURE_ID_UPGRADE, army, 3, 5, &payer);
  EXPECT_EQ(army.kind[3], 5);
  EXPECT_EQ(army.count[3], 12);
  // Twelve creatures cost 360 gold and 12 of resource 3, leaving 640 and 988. Resources with no
  // price difference stay at 1000.
  EXPECT_EQ(payer.resources[RESOURCE_GOLD], 1000 - 30 * 12);
  EXPECT_EQ(payer.resources[3], 1000 - 12);
  EXPECT_EQ(payer.resources[0], 1000);
  ApplyArmySlotChoice(CREATURE_ID_DISMISS, army, 3, -1, &payer);
  EXPECT_EQ(army.kind[3], ARMY_EMPTY);
  EXPECT_EQ(army.count[3], 0);
  ApplyArmySlotChoice(CREATURE_ID_DISMISS, army, 9, -1, &payer);  // no such slot: nothing
}

// --- the split rule ---------------------------------------------------------------------------------

namespace {

struct SplitCase {
  const char* what;
  int32_t left, right;
  bool sourceOnly, destinationOnly;  // that side is a hero's army of this one stack
  const char* typed;                 // a right count typed; null: OK as the dialog opened
  int32_t expectLeft, expectRight;
};

// The source in slot 0 of its army, the destination in slot 0 of another (empty when right is 0); the
// side named "only" is a hero's army with one stack, the other has a second stack elsewhere.
std::pair<int32_t, int32_t> Split(const SplitCase& c, SplitCounts* begun = nullptr) {
  type_army source, destination;
  source.kind[0] = kPikes;
  source.count[0] = c.left;
  // The second stack sits in another slot, so it takes no part in the split and only keeps the
  // army from consisting of this one stack.
  if (!c.sourceOnly) {
    source.kind[4] = kArchers;
    source.count[4] = 1;
  }
  if (c.right > 0) {
    destination.kind[0] = kPikes;
    destination.count[0] = c.right;
  }
  if (!c.destinationOnly) {
    destination.kind[5] = kArchers;
    destination.count[5] = 1;
  }
  SplitCounts counts = BeginSplit(source, 0, destination, 0, c.sourceOnly, c.destinationOnly);
  // Copied before anything is typed, so the caller sees the counts and minimums as the dialog
  // opened.
  if (begun) *begun = counts;
  if (c.typed) TypeSplitCount(counts, true, c.typed);
  FinishSplit(counts, kPikes, source, 0, destination, 0);
  EXPECT_EQ(source.kind[0], source.count[0] > 0 ? kPikes : ARMY_EMPTY) << c.what;
  EXPECT_EQ(destination.kind[0], destination.count[0] > 0 ? kPikes : ARMY_EMPTY) << c.what;
  return {source.count[0], destination.count[0]};
}

}  // namespace

TEST_F(CreatureWindowRules, SplitKeepsAHerosLastCreature) {
  // A typed right count is held to the total of both slots, and the left gets the rest. Where a
  // hero's only stack is involved, one creature stays on that side: with 5 and 2 the total is 7,
  // and typing 7 ends as 1 and 6. Text that does not start with a number counts as 0, so "many"
  // moves all 10 to the left.
  const SplitCase cases[] = {
      {"all typed over from a hero's only stack", 10, 0, true, false, "10", 1, 9},
      {"all typed over from a plain army", 10, 0, false, false, "10", 0, 10},
      {"a destination hero's only stack keeps one", 4, 3, false, true, "0", 6, 1},
      {"more than the total", 10, 0, false, false, "99", 0, 10},
      {"a number with letters after it", 8, 2, false, false, "5 pikes", 5, 5},
      {"no number at all", 8, 2, false, false, "many", 10, 0},
      {"a number too long for any count", 8, 2, false, false, "99999999999999999999", 0, 10},
      {"OK as opened", 6, 3, false, false, nullptr, 6, 3},
      {"both sides heroes' only stacks", 5, 2, true, true, "7", 1, 6},
  };
  for (const SplitCase& c : cases) {
    const auto [left, right] = Split(c);
    EXPECT_EQ(left, c.expectLeft) << c.what;
    EXPECT_EQ(right, c.expectRight) << c.what;
  }
}

TEST_F(CreatureWindowRules, TheSliderOffersTheShareTheMinimumsAllow) {
  SplitCounts c;
  // Nothing is typed, so c holds the opening state. The last two numbers only complete the case,
  // as Split does not read them.
  Split({"hero's only stack into an empty slot", 10, 0, true, false, nullptr, 10, 0}, &c);
  EXPECT_EQ(c.leftMinimum, 1);
  EXPECT_EQ(c.rightMinimum, 0);
  EXPECT_EQ(SplitSliderValues(c), 10) << "0 .. 9 moved";
  EXPECT_EQ(SplitSliderPosition(c), 0);
  Split({"destination hero's only stack", 4, 3, false, true, nullptr, 4, 3}, &c);
  EXPECT_EQ(c.leftMinimum, 1);
  EXPECT_EQ(c.rightMinimum, 1);
  EXPECT_EQ(SplitSliderValues(c), 7);
  // The position is counted from the right side's minimum: 3 creatures less 1 gives 2.
  EXPECT_EQ(SplitSliderPosition(c), 2);
  // The value is turned back by adding the right minimum, 6 + 1 = 7, which leaves 0 on the left.
  // The left minimum is not applied while sliding, only by FinishSplit below.
  SlideSplit(c, 6);
  EXPECT_EQ(c.right, 7) << "the slider's last value shows the whole total on the right";
  EXPECT_EQ(c.left, 0);
  // OK then leaves one creature on each side.
  type_army source, destination;
  source.kind[0] = destination.kind[0] = kPikes;
  source.count[0] = 4;
  destination.count[0] = 3;
  FinishSplit(c, kPikes, source, 0, destination, 0);
  EXPECT_EQ(source.count[0], 1);
  EXPECT_EQ(destination.count[0], 6);
  Split({"plain armies", 4, 3, false, false, nullptr, 4, 3}, &c);
  // With both minimums at 0 the slider covers every share of the 7 creatures, from 0 to 7, which
  // makes eight values.
  EXPECT_EQ(SplitSliderValues(c), 8);
  SlideSplit(c, 0);
  EXPECT_EQ(c.right, 0);
  EXPECT_EQ(c.left, 7);
}
