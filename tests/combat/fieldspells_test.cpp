// The damage spells and the spells that change the field, cast through CastSpell as the battle casts
// them: spell areas, chain lightning, the fire storm's log, traps and their triggers, the fire wall,
// the earthquake through the siege's hooks, raising, sacrifice, clones and summoned elementals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adventure/searcharray.h"
#include "combat/battleattack.h"
#include "combat/combatwindow.h"
#include "combat/spellcast.h"
#include "game/hero.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "support/battle_screen_fixture.h"
#include "support/combat_fixture.h"
#include "support/general_texts.h"
#include "support/sample_screen.h"
#include "support/spell_battle_fixture.h"
#include "support/virtual_clock.h"

namespace {

// Index into the hero's skillLevel array. The resurrection test makes its spell an air spell and
// then sets this entry, so the entry decides the level at which the hero casts.
constexpr int kAirSkill = 15;

// One call of the spellStruck hook. The damage is the amount handed to the hook, so a test can
// check it without working back from the stack's losses.
struct Strike {
  int spell;
  int side;
  int slot;
  int damage;
};

// The hook lambdas capture nothing, so they reach the record through this function's static. It
// outlives a single test and serves both fixtures, which is why each SetUp clears it.
std::vector<Strike>* Strikes() {
  static std::vector<Strike> strikes;
  return &strikes;
}

// Filled only when a test installs addLogText itself; SetUp clears the lines but does not install
// that hook.
std::vector<std::string>* LogLines() {
  static std::vector<std::string> lines;
  return &lines;
}

int Hex(int row, int column) {
  return row * COMBAT_COLUMNS + column;
}

class FieldSpells : public SpellBattleTest {
 protected:
  // The base SetUp runs first because everything after it works on the manager, the heroes and the
  // stacks it provides. Tests may then lower hit points or change table entries for their own
  // numbers.
  void SetUp() override {
    SpellBattleTest::SetUp();
    manager->sideToAct = 0;
    Strikes()->clear();
    LogLines()->clear();
    gSpellCastHooks.spellStruck = [](int spell, const type_battle_stack& s, int damage, int) {
      Strikes()->push_back({spell, s.side, s.slot, damage});
    };
    // Sturdy creatures: no stack dies of the strikes unless a test wants it.
    for (int kind : {0, 3, 14, 16, 113}) Creature(kind, CREATURE_LIVING).hitPoints = 100;
    // A stack reads its hit points from its own creature member, so the two opening stacks are set
    // here besides the table entries above. Stacks added later by a test take the table values.
    for (int side = 0; side < 2; ++side) {
      Stack(side, 0).creature.hitPoints = 100;
      Hero(side).worn[17].id = 0;
      Hero(side).spellPoints = 50;
    }
    // The obstacles drawn for the field would make the tests depend on the seed.
    for (int i = 0; i < static_cast<int>(manager->obstacles.size()); ++i) manager->RemoveObstacle(i);
    // The marks are cleared on the hexes as well, so that MarkedHexes later finds only what the
    // test's own casts put down.
    for (type_combat_hex& cell : manager->hexes) cell.flags &= ~HEX_OBSTACLE_BITS;
  }
  // The hooks are globals and would outlive the fixture, so later tests would still record into
  // these lists. They are put back before the base class takes the battle down.
  void TearDown() override {
    gSpellCastHooks = SpellCastHooks{};
    gSiegeHooks = SiegeHooks{};
    gCombatHooks.addLogText = nullptr;
    SpellBattleTest::TearDown();
  }
  // Keeps the order of the strikes, so comparing with a list checks the sequence as well as the
  // amounts.
  std::vector<int> Damages() const {
    std::vector<int> out;
    for (const Strike& s : *Strikes()) out.push_back(s.damage);
    return out;
  }
  // The obstacles whose hexes carry a mark.
  std::vector<int> MarkedHexes(int32_t mark) const {
    std::vector<int> out;
    // The scan runs upward, so the result is in ascending hex order. The fire wall and force field
    // tests compare it with lists written in that order, where a cell in a higher row comes before
    // the aimed hex.
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      if (manager->hexes[h].flags & mark) out.push_back(h);
    }
    return out;
  }
};

// Needs no battle, since only hex geometry is involved. The expected area is built by brute force
// from GetHexDistance over the whole field and compared with what GetHexesInRadius returns.
TEST(SpellAreas, TheAreaIsEveryFieldHexWithinTheRadiusOutsideTheEdgeColumns) {
  for (int centre = 0; centre < COMBAT_HEXES; ++centre) {
    if (IsEdgeColumnHex(centre)) continue;
    for (int radius : {1, 2}) {
      for (bool withCentre : {true, false}) {
        std::vector<int> area;
        GetHexesInRadius(centre, radius, withCentre, area);
        std::set<int> expected;
        for (int h = 0; h < COMBAT_HEXES; ++h) {
          if (IsEdgeColumnHex(h) || GetHexDistance(centre, h) > radius) continue;
          if (h == centre && !withCentre) continue;
          expected.insert(h);
        }
        // A set hides duplicates, so its size is compared with the vector's before the contents
        // are.
        const std::set<int> got(area.begin(), area.end());
        ASSERT_EQ(got.size(), area.size()) << "no hex twice, centre " << centre;
        ASSERT_EQ(got, expected) << "centre " << centre << " radius " << radius;
      }
    }
  }
  std::vector<int> inner;
  GetHexesInRadius(Hex(5, 8), 1, true, inner);
  // The centre and its 6 neighbours make 7; the next ring adds 12, which makes 19. Hex(5, 8) lies
  // far enough inside the field for neither area to be cut off by an edge.
  EXPECT_EQ(inner.size(), 7u);
  inner.clear();
  GetHexesInRadius(Hex(5, 8), 2, true, inner);
  EXPECT_EQ(inner.size(), 19u);
  inner.clear();
  GetHexesInSkillRadius(Hex(5, 8), 1, inner);
  EXPECT_EQ(inner, std::vector<int>{Hex(5, 8)}) << "below advanced skill the area is its centre";
}

TEST_F(FieldSpells, AStackHalfInTheLastColumnIsCollectedOnceThroughItsOtherHex) {
  // The two-hex flag goes into the table before the stack is added, so that the new stack is wide
  // from the start and GetSecondHex gives the hex in column 16.
  Creature(3, CREATURE_TWO_HEX | CREATURE_LIVING).hitPoints = 100;
  type_battle_stack& big = Add(0, 3, 5, Hex(2, 15));
  ASSERT_EQ(big.GetSecondHex(), Hex(2, 16));
  std::vector<type_battle_stack*> hit;
  // Columns 15 and 16 are 1 and 2 hexes from the centre, so both halves lie within the radius by
  // distance alone. The count must still be 1: column 16 is not part of an area, and the stack
  // must not be listed twice.
  manager->CollectStacksInRadius(Hex(2, 14), 2, true, hit);
  EXPECT_EQ(std::count(hit.begin(), hit.end(), &big), 1);
}

TEST_F(FieldSpells, TheRingSparesTheCentresStackAndStrikesItsNeighbours) {
  const int centre = Hex(5, 8);
  type_battle_stack& middle = Add(1, 14, 5, centre);
  type_battle_stack& left = Add(1, 14, 5, GetHexNeighbour(centre, 4));
  type_battle_stack& upper = Add(0, 0, 5, GetHexNeighbour(centre, 0));
  type_battle_stack& far = Add(1, 14, 5, Hex(5, 11));
  // Level 0 and power 0 leave only the spell's base value, which is why each strike below is 10.
  CastSpell(20, centre, true, -1, 0, 0);
  // A set, because the order of the strikes is not the subject here. The damage list at the end
  // has two entries, which also rules out a second strike on the same stack that the set would
  // hide.
  std::set<std::pair<int, int>> struck;
  for (const Strike& s : *Strikes()) struck.insert({s.side, s.slot});
  EXPECT_EQ(struck, (std::set<std::pair<int, int>>{{left.side, left.slot}, {upper.side, upper.slot}}))
      << "the caster's own stack too, but neither the centre's nor a stack three hexes away";
  EXPECT_EQ(middle.damage, 0);
  EXPECT_EQ(far.damage, 0);
  EXPECT_EQ(Damages(), (std::vector<int>{10, 10}));
}

TEST_F(FieldSpells, AreaDamageRollsOncePerCollectedStackInReverseOrder) {
  const int centre = Hex(5, 8);
  Creature(16, CREATURE_LIVING).hitPoints = 100;  // resists 20 percent of the spells
  type_battle_stack& a = Add(1, 16, 5, GetHexNeighbour(centre, 1));
  type_battle_stack& b = Add(1, 16, 5, GetHexNeighbour(centre, 4));
  // Collected from the area's last hex back, so a (right) before b (left); rolled in reverse: b first.
  gRandom.ScriptForTests({99, 0});
  // A scripted draw of n counts as a roll of n + 1. Stack b gets 99, a roll of 100 against its 80
  // percent, and is spared; stack a gets 0, a roll of 1, and is struck. Swapping the order would
  // strike b instead.
  const std::vector<int> draws = Draws([&] { CastSpell(21, centre, true, -1, 0, 0); });
  // One draw for each stack and none for the damage, so a change in the number of draws would
  // shift the random stream for everything after the spell.
  EXPECT_EQ(draws.size(), 2u);
  ASSERT_EQ(Strikes()->size(), 1u) << "the roll of 100 fails against 80";
  EXPECT_EQ(Strikes()->front().slot, a.slot);
  EXPECT_EQ(b.damage, 0);
}

TEST_F(FieldSpells, ChainLightningHalvesFromItsFirstStrikeAndNeverStrikesTwice) {
  // Factor and value are chosen for the level 3, power 10 cast below: 10 x 25 + 200 = 450. Halving
  // with whole numbers then gives 225, 112, 56 and 28, where 112 and 28 show the rounding that 450
  // alone would not.
  gSpellTable[19].powerFactor = 25;
  gSpellTable[19].values[3] = 200;
  // With the two opening stacks there are seven on the field, so the chain stops after five
  // strikes because of its length and not for want of targets.
  Add(1, 14, 5, Hex(3, 12));
  Add(1, 14, 5, Hex(7, 12));
  Add(0, 0, 5, Hex(5, 10));
  Add(0, 0, 5, Hex(1, 5));
  Add(1, 14, 5, Hex(9, 3));
  CastSpell(19, Stack(1, 0).hex, true, -1, 3, 10);
  EXPECT_EQ(Damages(), (std::vector<int>{450, 225, 112, 56, 28}));
  std::set<std::pair<int, int>> distinct;
  bool own = false;
  for (const Strike& s : *Strikes()) {
    distinct.insert({s.side, s.slot});
    own = own || s.side == 0;
  }
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_TRUE(own) << "the chain jumps to the caster's side as well";
  EXPECT_EQ(Strikes()->front().side, 1);
  EXPECT_EQ(Strikes()->front().slot, 0);
}

TEST_F(FieldSpells, ChainLightningEndsWhenNoCandidatePassesItsRollAndSkipsTheImmune) {
  Add(1, 16, 5, Hex(5, 12));   // D1: 80 percent
  Add(1, 113, 5, Hex(4, 14));  // D2: immune to lightning
  type_battle_stack& fallen = Add(1, 14, 5, Hex(8, 12));  // D3: fallen, a candidate that cannot pass
  // Far more than the stack's 5 x 100 hit points, so nobody is left. Kill then completes the
  // death, and the stack stays in its slot as a fallen one.
  fallen.TakeDamage(100000);
  fallen.Kill();
  ASSERT_TRUE(fallen.IsGone());
  // After D0: A0 passes (1 of 100), D1 fails (100), D2 and D3 cannot pass; after A0: D1 fails, D2 and
  // D3 again.
  gRandom.ScriptForTests({0, 99, 0, 0, 99, 0, 0});
  // The first strike on D0 takes no draw. The first jump rolls for A0, D1, D2 and D3, the second
  // for D1, D2 and D3, which makes 4 + 3 = 7. D2 and D3 are given the best roll, 1, and still
  // fail, so their chance must be 0.
  const std::vector<int> draws = Draws([&] { CastSpell(19, Stack(1, 0).hex, true, -1, 3, 1); });
  EXPECT_EQ(draws.size(), 7u) << "one roll per unmarked candidate per jump, the fallen included";
  // Level 3 allows a chain of five, as the test above shows, so ending at two means that the
  // failed rolls stopped it.
  ASSERT_EQ(Strikes()->size(), 2u);
  EXPECT_EQ((*Strikes())[1].side, 0);
  for (const Strike& s : *Strikes()) EXPECT_NE(manager->stacks[s.side][s.slot].kind, 113);
}

TEST_F(FieldSpells, TheFireStormLogsItsDamageWithoutTheHerosBonus) {
  // The school is narrowed to fire so that the orb's bonus applies to the spell.
  gSpellTable[26].schools = SCHOOL_FIRE;
  gSpellTable[26].powerFactor = 10;
  Hero(0).AddSecondarySkill(kAirSkill, 0);
  Hero(0).worn[0].id = 81;  // the fire orb: half again as much fire damage
  // The cast below has false as its third argument, so it is the hero's own: the power comes from
  // sidePower and the two zeros at the end of the call do not count.
  manager->sidePower[0] = 4;
  // The battle counts as shown only around the cast, because the log line is wanted from it; the
  // rest of the test and the teardown run hidden.
  manager->shown = true;
  gCombatHooks.addLogText = [](const char* text) { LogLines()->push_back(text); };
  CastSpell(26, -1, false, -1, 0, 0);
  manager->shown = false;
  const int base = 4 * 10 + 10;
  ASSERT_FALSE(Strikes()->empty());
  // The base is 4 x 10 + 10 = 50 and the orb raises the strike to 75. The log is then searched for
  // the text with 50, so the two figures are meant to differ.
  EXPECT_EQ(Strikes()->front().damage, base * 3 / 2);
  EXPECT_NE(std::find(LogLines()->begin(), LogLines()->end(), FormatGeneralText(89, {base})), LogLines()->end());
}

// Every stack of the sides rolls, the fallen too: their chance is 0, so the roll never strikes them, but
// it is drawn, and the rule stream moves the same on every machine however many have fallen.
TEST_F(FieldSpells, TheRippleAndTheStormRollForEveryStackAndLeaveTheDeadAlone) {
  type_battle_stack& fallen = Add(1, 14, 5, Hex(2, 10));
  fallen.TakeDamage(100000);
  fallen.Kill();
  ASSERT_TRUE(fallen.IsGone());
  // Both spells meet the same three stacks. The record is cleared and the draws are scripted anew
  // for each, so the second pass does not depend on what the first consumed.
  for (int spell : {24, 26}) {
    SCOPED_TRACE(spell);
    Strikes()->clear();
    // The fallen stack's roll of 1 would pass any chance above 0.
    gRandom.ScriptForTests({50, 50, 0});
    const std::vector<int> draws = Draws([&] { CastSpell(spell, -1, true, -1, 0, 1); });
    EXPECT_EQ(draws.size(), 3u) << "A0, D0 and the fallen D1, side 0 first";
    ASSERT_EQ(Strikes()->size(), 2u);
    EXPECT_EQ((*Strikes())[0].side, 0);
    EXPECT_EQ((*Strikes())[1].side, 1);
    EXPECT_EQ((*Strikes())[1].slot, Stack(1, 0).slot);
  }
}

TEST_F(FieldSpells, TrapsAreScatteredByLevelOnFreeHexesUntilNoneIsLeft) {
  const int counts[4] = {4, 4, 6, 8};
  // The traps of earlier levels stay on the field, so each cast is judged by how many marks it
  // adds. After the four casts there are 4 + 4 + 6 + 8 = 22.
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    const std::vector<int> before = MarkedHexes(HEX_TRAP);
    CastSpell(10, -1, true, -1, level, 1);
    const std::vector<int> after = MarkedHexes(HEX_TRAP);
    EXPECT_EQ(after.size() - before.size(), static_cast<size_t>(counts[level]));
  }
  // Cast until the field is full: the last cast places what room is left, and no trap ever lands on
  // an edge column, a stack or another obstacle.
  size_t placed = 0;
  // The loop normally ends at the first cast that adds nothing. The limit of 40 only keeps a cast
  // that never stops adding marks from hanging the test.
  for (int cast = 0; cast < 40; ++cast) {
    CastSpell(10, -1, true, -1, 3, 1);
    const size_t now = MarkedHexes(HEX_TRAP).size();
    if (now == placed) break;
    placed = now;
  }
  for (int h : MarkedHexes(HEX_TRAP)) {
    EXPECT_FALSE(IsEdgeColumnHex(h)) << h;
    EXPECT_EQ(manager->hexes[h].occupantSide, -1) << h;
  }
  // SetUp removed the obstacles, so an inner hex without a stack is free. Equal counts, together
  // with the checks above, mean that the traps cover exactly those hexes.
  size_t free = 0;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (!IsEdgeColumnHex(h) && manager->hexes[h].occupantSide == -1) ++free;
  }
  EXPECT_EQ(placed, free) << "every free hex took a trap";
}

TEST_F(FieldSpells, AMineSparesItsOwnerAndGoesOffOnceForTheOtherSide) {
  gSpellTable[11].powerFactor = 5;
  CastSpell(11, -1, true, -1, 0, 2);
  const std::vector<int> mines = MarkedHexes(HEX_HIDDEN_MINE);
  ASSERT_EQ(mines.size(), 4u);
  type_battle_stack& own = Stack(0, 0);
  type_battle_stack& enemy = Stack(1, 0);
  // The mine is triggered directly by its hex number; the stack need not stand there. The owner's
  // visit must also leave the mine in place, or the next call could not return true.
  EXPECT_FALSE(manager->TriggerLandMine(mines[0], own, false));
  EXPECT_TRUE(manager->TriggerLandMine(mines[0], enemy, false));
  // Power 2 times factor 5 plus the base value 10 gives 20, in a single strike: the owner's visit
  // recorded nothing.
  EXPECT_EQ(Damages(), std::vector<int>{2 * 5 + 10});
  EXPECT_FALSE(manager->hexes[mines[0]].flags & HEX_HIDDEN_MINE) << "the mine is gone";
  EXPECT_FALSE(manager->TriggerLandMine(mines[0], enemy, false));
}

TEST_F(FieldSpells, AMineTheOtherSideCanSeeNeverGoesOff) {
  // Set before the cast, so side 1 already knows the ground when the mines are laid. The hexes
  // still carry HEX_HIDDEN_MINE, as the next check shows, so the mark alone does not decide
  // whether a mine goes off.
  manager->nativeTerrainMarks[1] = 1;
  CastSpell(11, -1, true, -1, 0, 2);
  const std::vector<int> mines = MarkedHexes(HEX_HIDDEN_MINE);
  ASSERT_FALSE(mines.empty());
  EXPECT_FALSE(manager->TriggerLandMine(mines[0], Stack(1, 0), false));
  EXPECT_TRUE(Strikes()->empty());
}

TEST_F(FieldSpells, AStackStandingOnAMineSetsItOffThroughItsHexEffects) {
  CastSpell(11, -1, true, -1, 0, 2);
  const int mine = MarkedHexes(HEX_HIDDEN_MINE).front();
  // Placing the stack on the mine sets nothing off by itself; the single strike counted below has
  // to come from TriggerHexEffects.
  type_battle_stack& walker = Add(1, 14, 5, mine);
  EXPECT_TRUE(walker.TriggerHexEffects(false));
  ASSERT_EQ(Strikes()->size(), 1u);
  EXPECT_EQ(Strikes()->front().slot, walker.slot);
}

TEST_F(FieldSpells, TheFireWallBurnsBothSidesAndStays) {
  const int aimed = Hex(5, 8);
  gSpellTable[13].powerFactor = 3;
  CastSpell(13, aimed, true, -1, 0, 2);
  // At level 0 the wall covers two hexes. The second cell lies in the row above, so its number is
  // lower and it comes first in the list.
  EXPECT_EQ(MarkedHexes(0x10), (std::vector<int>{WallHex(aimed, 1, 0), aimed}));
  type_battle_stack& own = Add(0, 0, 5, Hex(1, 1));
  // Unlike a mine, the wall burns the caster's own stack, and neither visit uses it up. Both
  // stacks take 2 x 3 + 10 = 16, whichever value the last argument has.
  EXPECT_TRUE(manager->TriggerFireWall(aimed, own, true));
  EXPECT_TRUE(manager->TriggerFireWall(aimed, Stack(1, 0), false));
  EXPECT_EQ(Damages(), (std::vector<int>{16, 16}));
  EXPECT_EQ(MarkedHexes(0x10).size(), 2u);
}

TEST_F(FieldSpells, TheForceFieldStandsOnTheAimedHexAndTheCellsAboveIt) {
  struct Case {
    int aimed, level;
    std::vector<int> cells;
  } cases[] = {
      {Hex(5, 8), 0, {Hex(4, 8), Hex(5, 8)}},             // an odd row: the even row's cell moves left
      {Hex(6, 8), 1, {Hex(5, 9), Hex(6, 8)}},             // an even row: straight up the offsets
      {Hex(5, 8), 2, {Hex(3, 8), Hex(4, 8), Hex(5, 8)}},  // three hexes from advanced skill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aimed * 10 + c.level);
    CastSpell(12, c.aimed, true, -1, c.level, 1);
    EXPECT_EQ(MarkedHexes(0x20), c.cells);
    for (int h : c.cells) EXPECT_TRUE(manager->IsHexBlocked(h)) << h;
    // The obstacle is looked up through the aimed hex, and removing it must clear the marks of its
    // other cells too. The first and third case share two hexes, so a leftover would spoil the
    // later one.
    manager->RemoveObstacle(manager->hexes[c.aimed].obstacle);
    EXPECT_TRUE(MarkedHexes(0x20).empty());
  }
}

// Read by the wall hook, with the target number as index; 0 means that the piece no longer stands.
// These are globals because the hook lambdas capture nothing.
int gWallHitPoints[WALL_TARGETS];
// Target and hits, one pair per call of the damage hook, in the order of the calls.
std::vector<std::pair<int, int>> gWallHits;

TEST_F(FieldSpells, TheEarthquakeSpreadsItsHitsOverTheStandingWallsByDraw) {
  gSiegeHooks.wallTargetHitPoints = [](int t) { return gWallHitPoints[t]; };
  // The hook only records and leaves gWallHitPoints unchanged. The cast must therefore keep its
  // own count of what each piece has left, and it reports the sum per target: the two hits on
  // target 1 arrive as one call with 2.
  gSiegeHooks.damageWall = [](int t, int hits) { gWallHits.emplace_back(t, hits); };
  std::fill(std::begin(gWallHitPoints), std::end(gWallHitPoints), 0);
  gWallHitPoints[1] = 2;
  gWallHitPoints[7] = 1;
  gWallHits.clear();
  // Two standing: the first draw picks target 1, the second target 7; then only 1 stands (no draw),
  // then none: the remaining hits are lost.
  gRandom.ScriptForTests({0, 1});
  const std::vector<int> draws = Draws([&] { CastSpell(14, -1, true, -1, 0, 1); });
  EXPECT_EQ(draws.size(), 2u);
  EXPECT_EQ(gWallHits, (std::vector<std::pair<int, int>>{{1, 2}, {7, 1}}));

  std::fill(std::begin(gWallHitPoints), std::end(gWallHitPoints), 0);
  gWallHits.clear();
  // With no piece standing there is nothing to choose between, so not even a draw may be taken.
  EXPECT_TRUE(Draws([&] { CastSpell(14, -1, true, -1, 3, 1); }).empty());
  EXPECT_TRUE(gWallHits.empty()) << "no wall stands: nothing after the shake";
}

TEST_F(FieldSpells, ResurrectionNeverPassesTheStartAndOnlyTheLowLevelsLeaveAfterTheBattle) {
  gSpellTable[38].schools = SCHOOL_AIR;
  // With power 10 this gives 500 hit points plus the value of the skill level: 520 at basic and
  // 530 at advanced. A stack of 20 that lost 550 has 1450 left, so it ends at 1970 or 1980, with
  // 30 or 20 damage on its top creature.
  gSpellTable[38].powerFactor = 50;
  struct Case {
    int skill;
    int damageTaken;
    int count, topDamage, temporary;
  } cases[] = {
      {1, 550, 20, 30, 5},   // basic: 520 back into 1450, the five raised leave after the battle
      {2, 550, 20, 20, 0},   // advanced: they stay
      {3, 150, 20, 0, 0},    // more than was lost: the surplus is lost
  };
  // The skill is added once; the loop then overwrites its level directly for each case.
  Hero(0).AddSecondarySkill(kAirSkill, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    type_battle_stack& a = Add(0, 0, 20, Hex(3, 3));
    a.TakeDamage(c.damageTaken);
    Hero(0).skillLevel[kAirSkill] = static_cast<int8_t>(c.skill);
    manager->sidePower[0] = 10;
    // These are the hero's own casts, so the mark is cleared each time to keep one case's cast
    // from counting against the next.
    manager->heroHasCast[0] = 0;
    CastSpell(38, a.hex, false, -1, 0, 0);
    EXPECT_EQ(a.count, 20);
    EXPECT_EQ(a.damage, c.topDamage);
    EXPECT_EQ(a.temporarilyRaised, c.temporary);
    // The hexes are released before Reset, while the stack still holds its position. The next case
    // puts a new stack on the same hex.
    manager->ClearStackHexes(a);
    a.Reset();
  }
}

TEST_F(FieldSpells, SacrificeGivesTheVictimsHitPointsPlusValueAndPowerEach) {
  // The victim's 40 hit points replace the fixture's 100 before the stack is added, so that victim
  // and target differ and the sum below shows whose hit points are used.
  Creature(3, CREATURE_LIVING).hitPoints = 40;
  gSpellTable[40].values[0] = 3;
  type_battle_stack& victim = Add(0, 3, 10, Hex(2, 4));
  type_battle_stack& target = Add(0, 0, 20, Hex(8, 4));
  // Takes 1000 of 2000 hit points, which leaves ten creatures and ten to bring back. The 480 that
  // come in stay below the starting count, so no limit cuts the result.
  target.TakeDamage(1000);
  ASSERT_EQ(target.count, 10);
  manager->Sacrifice(&target, victim.hex, 5, 0, true);
  // (40 + 3 + 5) x 10 = 480 hit points: 1000 + 480 = 14.8 creatures of 100.
  EXPECT_EQ(target.count, 15);
  EXPECT_EQ(target.damage, 20);
  EXPECT_TRUE(victim.IsGone());
  EXPECT_EQ(manager->hexes[Hex(2, 4)].deadStacks, 0) << "the victim leaves no corpse";
}

TEST_F(FieldSpells, ACloneStandsByItsFacingInDirectionOrderSkippingTheBodysSides) {
  // Directions 1 and 4 are the hexes to the right and left of the original. No case blocks them,
  // so they are always open to a clone that wrongly chose them: with 0, 2 and 3 taken, side 0 must
  // still go on to 5.
  struct Case {
    int side;
    std::vector<int> blocked;  // directions taken before the cast
    int direction;             // where the clone lands
  } cases[] = {
      {0, {}, 0}, {0, {0}, 2}, {0, {0, 2, 3}, 5}, {1, {}, 5}, {1, {5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "side " << c.side << " blocked " << c.blocked.size());
    manager->sideToAct = c.side;
    const int centre = Hex(5, 8);
    type_battle_stack& original = Add(c.side, 0, 4, centre);
    std::vector<type_battle_stack*> added;
    for (int d : c.blocked) added.push_back(&Add(1 - c.side, 14, 1, GetHexNeighbour(centre, d)));
    CastSpell(65, centre, true, -1, 0, 0);
    // Must hold before the next line, which uses the value as a slot index on the original's own
    // side; -1 stands for no clone.
    ASSERT_GE(original.clone, 0);
    type_battle_stack& clone = manager->stacks[c.side][original.clone];
    EXPECT_EQ(clone.hex, GetHexNeighbour(centre, c.direction));
    EXPECT_EQ(clone.cloneSource, original.slot);
    EXPECT_TRUE(clone.IsClone());
    EXPECT_EQ(clone.count, 4);
    // The blockers, the clone and the original are all taken off again, because the next case uses
    // the same centre and needs only its own blockers around it.
    for (type_battle_stack* s : added) {
      manager->ClearStackHexes(*s);
      s->Reset();
    }
    manager->ClearStackHexes(clone);
    clone.Reset();
    manager->ClearStackHexes(original);
    original.Reset();
  }
}

TEST_F(FieldSpells, ACloneWhoseRoundsRunOutLeavesItsHexFree) {
  manager->sideToAct = 0;
  manager->sidePower[0] = 2;
  const int centre = Hex(5, 8);
  type_battle_stack& original = Add(0, 0, 4, centre);
  CastSpell(65, centre, true, -1, 0, 0);
  ASSERT_GE(original.clone, 0);
  type_battle_stack& clone = manager->stacks[0][original.clone];
  const int cloneHex = clone.hex;
  ASSERT_EQ(manager->hexes[cloneHex].GetStack(), &clone);
  // Stops as soon as the clone is gone. The limit of four rounds makes a clone that never expires
  // fail the check below instead of looping forever.
  for (int round = 0; round < 4 && !clone.IsGone(); ++round) manager->NewRound();
  ASSERT_TRUE(clone.IsGone()) << "its rounds ran out";
  EXPECT_EQ(manager->hexes[cloneHex].GetStack(), nullptr);
  EXPECT_EQ(manager->hexes[cloneHex].deadStacks, 0) << "a clone leaves no corpse";
  // The link back to the clone must go as well; otherwise the original would point at a slot that
  // no longer holds its clone.
  EXPECT_EQ(original.clone, -1);
  // The hex takes a stack again.
  EXPECT_GE(manager->AddStack(1, 14, 1, cloneHex, 0, false), 0);
}

TEST_F(FieldSpells, TeleportMovesTheStackAndEndsItsBinding) {
  type_battle_stack& traveller = Add(0, 0, 5, Hex(2, 3));
  type_battle_stack& binder = Add(1, 14, 5, GetHexNeighbour(Hex(2, 3), 1));
  traveller.ApplySpellEffect(72, 3, 0, nullptr);
  ASSERT_TRUE(traveller.HasEffect(72));
  // The binding is built by hand and has two ends: the bound stack lists its binder and the binder
  // lists whom it holds. The move must clear both lists, or one stack would keep a link to a bond
  // that is over.
  traveller.boundBy.push_back(binder.Link());
  binder.binds.push_back(traveller.Link());
  // The old hex is saved now, because traveller is a reference and its hex changes with the move.
  const int from = traveller.hex, to = Hex(8, 10);
  manager->TeleportStack(traveller, to);
  EXPECT_EQ(traveller.hex, to);
  EXPECT_EQ(manager->hexes[to].GetStack(), &traveller);
  EXPECT_EQ(manager->hexes[from].GetStack(), nullptr);
  EXPECT_FALSE(traveller.HasEffect(72));
  EXPECT_TRUE(traveller.boundBy.empty());
  EXPECT_TRUE(binder.binds.empty());
}

TEST_F(FieldSpells, AnElementalComesInFromTheOwnEdgeAndTheSideKeepsToOneSchool) {
  const int kind = GetElementalForSpell(66);
  ASSERT_TRUE(IsCreatureKind(kind));
  Creature(kind, CREATURE_LIVING).hitPoints = 30;
  CastSpell(66, -1, true, -1, 1, 3);
  type_battle_stack* summoned = nullptr;
  for (type_battle_stack& s : manager->stacks[0]) {
    if (s.kind == kind) summoned = &s;
  }
  ASSERT_NE(summoned, nullptr);
  EXPECT_EQ(HexColumn(summoned->hex), 1);
  EXPECT_EQ(summoned->count, 3 * 20) << "power times the value; the power factor is not used";
  // The table entry above was given only CREATURE_LIVING, so this flag must have been set by the
  // summoning.
  EXPECT_TRUE(summoned->creature.flags & CREATURE_SUMMONED);
  // The limit is on the school and not on the number of casts: the same spell may be used again,
  // and the other side is not bound by this side's choice.
  EXPECT_TRUE(CanSummonElemental(66, 0));
  EXPECT_FALSE(CanSummonElemental(67, 0)) << "another school's elemental is refused";
  EXPECT_TRUE(CanSummonElemental(67, 1));
  manager->sideToAct = 1;
  CastSpell(67, -1, true, -1, 0, 1);
  // Stays false if no such stack is found, so the final check covers the arrival as well as column
  // 15, the inner column at side 1's edge.
  bool fromRight = false;
  for (type_battle_stack& s : manager->stacks[1]) {
    if (s.kind == GetElementalForSpell(67)) fromRight = HexColumn(s.hex) == 15;
  }
  EXPECT_TRUE(fromRight);
}

// Every hex of columns 1..15 but those listed is walled off, as a field crowded with stacks and
// obstacles would be.
void WallOffFieldBut(combatManager& m, const std::vector<int>& open) {
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (IsEdgeColumnHex(h) || std::find(open.begin(), open.end(), h) != open.end()) continue;
    // Hexes under stacks are left alone. The mark is set without an obstacle behind it, so
    // RemoveObstacle cannot lift it and a test that needs the field open again must clear the flag
    // itself.
    if (m.hexes[h].occupantSide == -1) m.hexes[h].flags |= HEX_BLOCKED;
  }
}

TEST_F(FieldSpells, AnElementalWithNoRoomComesNotAndItsCostStaysSpent) {
  const int kind = GetElementalForSpell(66);
  ASSERT_TRUE(IsCreatureKind(kind));
  Creature(kind, CREATURE_LIVING).hitPoints = 30;
  gSpellTable[66].cost[0] = 7;
  WallOffFieldBut(*manager, {});
  const int stacksBefore = manager->stackCount[0];
  const int pointsBefore = Hero(0).spellPoints;
  // The capture covers just the cast, and reading it back ends it, so other output is not
  // swallowed.
  testing::internal::CaptureStderr();
  // The third argument is false, so the hero pays for the spell. That is what lets the check below
  // see the 7 points go.
  CastSpell(66, -1, false, -1, 0, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(manager->stackCount[0], stacksBefore);
  for (type_battle_stack& s : manager->stacks[0]) EXPECT_NE(s.kind, kind);
  EXPECT_EQ(Hero(0).spellPoints, pointsBefore - 7) << "the spell is spent though nothing comes";
  EXPECT_EQ(manager->summonedKind[0], -1) << "the side may still call another school's elemental";
  EXPECT_NE(said.find("No free hex for the elemental of spell 66"), std::string::npos) << said;
}

TEST_F(FieldSpells, ACloneWithNoHexOrNoFreeSlotShowsTheNoticeAndChangesNothing) {
  const ScopedGeneralText texts({{189, "No room for the clone."}});
  static std::vector<std::string> shownTexts;
  // The dialog hooks are saved and put back by hand, since this fixture's TearDown does not reset
  // them. The checks in between are all EXPECT, which do not leave the test early and so cannot
  // skip the restore.
  const DialogHooks savedDialogs = gDialogHooks;
  gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
    shownTexts.push_back(text);
  };
  type_battle_stack& original = Add(0, 0, 4, Hex(5, 8));
  for (bool noSlot : {false, true}) {
    SCOPED_TRACE(noSlot ? "every slot taken" : "no hex");
    shownTexts.clear();
    std::vector<type_battle_stack*> added;
    if (noSlot) {
      // Fills the army column by column: i = 0 gives Hex(0, 2), i = 10 gives Hex(10, 2) and i = 11
      // gives Hex(0, 3). The fillers thus start well away from the original in column 8, and the
      // missing slot is what stops the clone.
      for (int i = 0; manager->stackCount[0] < BATTLE_ARMY_SLOTS; ++i) added.push_back(&Add(0, 0, 1, Hex(i % 11, 2 + i / 11)));
    } else {
      WallOffFieldBut(*manager, {});
    }
    const int stacksBefore = manager->stackCount[0];
    manager->shown = true;
    CastSpell(65, original.hex, true, -1, 0, 0);
    manager->shown = false;
    EXPECT_EQ(shownTexts, std::vector<std::string>{"No room for the clone."});
    EXPECT_EQ(manager->stackCount[0], stacksBefore);
    EXPECT_EQ(original.clone, -1);
    // Opens the field again after the first pass, so that the second pass fails for want of a slot
    // and not of a hex.
    for (type_combat_hex& cell : manager->hexes) cell.flags &= ~HEX_BLOCKED;
    for (type_battle_stack* s : added) {
      manager->ClearStackHexes(*s);
      s->Reset();
    }
  }
  gDialogHooks = savedDialogs;
}

TEST_F(FieldSpells, TheRaisingAbilityBringsACorpseBackAsKind48InItsArmySlot) {
  Creature(48, CREATURE_LIVING).hitPoints = 20;
  Creature(51, 0).hitPoints = 30;
  type_battle_stack& corpse = Add(0, 14, 10, Hex(4, 6));
  // Given to the stack before it dies, so that the raised stack can be checked for taking over the
  // corpse's army slot.
  corpse.armySlot = 3;
  corpse.TakeDamage(100000);
  corpse.Kill();
  ASSERT_TRUE(corpse.IsGone());
  type_battle_stack& raiser = Add(0, 51, 4, Hex(4, 4));
  // UseAbility reaches the manager through these two hooks: the first finds the corpse on the
  // chosen hex, the second raises it. They go through the global manager pointer because they
  // capture nothing.
  gSpellEffectHooks.findLivingCorpseAt = [](int side, int hex) { return gpCombatManager->FindLivingCorpseAt(side, hex); };
  gSpellEffectHooks.raiseCorpseAbility = [](type_battle_stack& r, type_battle_stack& c) {
    gpCombatManager->RaiseCorpseAbility(r, c);
  };
  raiser.UseAbility(Hex(4, 6));
  // Looked up by hex, so the test does not depend on which battle slot the raised stack received.
  type_battle_stack* raised = manager->hexes[Hex(4, 6)].GetStack();
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(raised->kind, 48);
  EXPECT_EQ(raised->side, 0);
  // min(10 x 100, 4 x 50) / 20 = 10 creatures, at most the corpse's starting count.
  EXPECT_EQ(raised->count, 10);
  EXPECT_EQ(raised->armySlot, 3);
  EXPECT_EQ(manager->hexes[Hex(4, 6)].deadStacks, 0);
}

// The same spells on the battle screen with the sample art: what they leave on the field shows, and
// the rules come out as in a hidden battle.
class FieldSpellScreen : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    // All kinds get 100 hit points before any stack is placed, so the stacks outlast the strikes
    // and the numbers can be compared with those of the hidden tests.
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind].hitPoints = 100;
    manager->LoadBattleArt();
    manager->sideToAct = 0;
    Strikes()->clear();
    // The same record as in the hidden fixture, so both can be held against the same expected
    // damages.
    gSpellCastHooks.spellStruck = [](int spell, const type_battle_stack& st, int damage, int) {
      Strikes()->push_back({spell, st.side, st.slot, damage});
    };
  }
  void TearDown() override {
    gSpellCastHooks = SpellCastHooks{};
    gSiegeHooks = SiegeHooks{};
    ShownBattleTest::TearDown();
  }
  static std::vector<int> Damages() {
    std::vector<int> out;
    for (const Strike& st : *Strikes()) out.push_back(st.damage);
    return out;
  }
};

TEST_F(FieldSpellScreen, AForceFieldStandsOnTheFieldUntilItIsRemoved) {
  PlaceShownStack(*manager, 0, 0, 0, 57, 10);
  Open();
  const int aimed = Hex(5, 8);
  const type_combat_hex& cell = manager->hexes[aimed];
  // Read once the battle is open and drawn. The point lies 20 pixels above the hex's own position,
  // where the force field's picture is expected to show.
  const uint16_t bare = FieldPixel(cell.x, cell.y - 20);
  manager->CastFieldSpell(12, aimed, true, -1, 0, 1, nullptr);
  // A full redraw, so the pixel shows what stands on the field and not a remnant of the casting
  // animation.
  manager->DrawBattlefield(true, false, false, 0, true, false);
  SaveScreenShotWhenAsked("battle_force_field");
  EXPECT_NE(FieldPixel(cell.x, cell.y - 20), bare);
  EXPECT_TRUE(manager->IsHexBlocked(aimed));
  // Aimed at the same hex, this spell takes the force field away, so both the picture and the
  // block must be gone.
  manager->CastFieldSpell(64, aimed, true, -1, 0, 1, nullptr);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(FieldPixel(cell.x, cell.y - 20), bare);
  EXPECT_FALSE(manager->IsHexBlocked(aimed));
}

TEST_F(FieldSpellScreen, ShownSpellsStrikeAsHiddenOnes) {
  gSpellTable[19].powerFactor = 25;
  gSpellTable[19].values[3] = 200;
  type_battle_stack& d0 = PlaceShownStack(*manager, 1, 0, 14, Hex(5, 14), 10);
  PlaceShownStack(*manager, 1, 1, 14, Hex(3, 12), 10);
  PlaceShownStack(*manager, 1, 2, 14, Hex(7, 12), 10);
  PlaceShownStack(*manager, 0, 0, 0, Hex(5, 3), 10);
  PlaceShownStack(*manager, 0, 1, 0, Hex(2, 5), 10);
  Open();
  // Five stacks are on the field and the chain has five strikes, so each is struck once with the
  // amounts of the hidden test: 450, then half each time.
  manager->CastFieldSpell(19, d0.hex, true, -1, 3, 10, &d0);
  EXPECT_EQ(Damages(), (std::vector<int>{450, 225, 112, 56, 28}));
  // The bolt, the ring, the storm and the clone's slide play through with the sample art.
  Strikes()->clear();
  // The stacks began with 10 x 100 hit points and have lost at most 450, so all five still stand
  // and the storm can be expected to strike every one of them.
  manager->CastFieldSpell(15, d0.hex, true, -1, 0, 1, &d0);
  manager->CastFieldSpell(20, Hex(4, 12), true, -1, 0, 1, nullptr);
  manager->CastFieldSpell(26, -1, true, -1, 0, 1, nullptr);
  EXPECT_EQ(Strikes()->size(), 1u + 1u + 5u) << "the bolt, the ring round D1, the storm on all five";
  manager->CastFieldSpell(65, Hex(5, 3), true, -1, 0, 1, nullptr);
  EXPECT_GE(manager->stacks[0][0].clone, 0);
  SaveScreenShotWhenAsked("battle_after_field_spells");
}

// Holds the cursor's hide count at the moment of a strike; -1 means that no strike was seen. The
// pixel below is taken in the same way, from inside the wall hook.
int gHideCountAtStrike = -1;
uint16_t gPixelAtBlast = 0;

TEST_F(FieldSpellScreen, TheChainAndTheQuakeKeepTheCursorHiddenWhileTheyPlayAndTheBlastShowsOnTheWall) {
  type_battle_stack& d0 = PlaceShownStack(*manager, 1, 0, 14, Hex(5, 14), 10);
  PlaceShownStack(*manager, 0, 0, 0, Hex(5, 3), 10);
  Open();
  ASSERT_NE(gpMouseManager, nullptr);
  // Brings the cursor into view first, so that the count read next is the level to which both
  // spells must return.
  gpMouseManager->ShowMouseCursor(true);
  const int shownCount = gpMouseManager->hideCount;
  gHideCountAtStrike = -1;
  // Replaces the fixture's recording hook for this test: the count has to be read while the chain
  // is still playing.
  gSpellCastHooks.spellStruck = [](int, const type_battle_stack&, int, int) {
    gHideCountAtStrike = gpMouseManager->hideCount;
  };
  manager->CastFieldSpell(19, d0.hex, true, -1, 0, 1, &d0);
  EXPECT_GT(gHideCountAtStrike, shownCount) << "hidden while the chain strikes";
  EXPECT_EQ(gpMouseManager->hideCount, shownCount) << "and back afterwards";

  // The quake hits the wall piece of target 1 once; its blast is on the screen when the piece takes it.
  const type_wall_section& wall = gWallSections[1];
  const uint16_t bare = FieldPixel(wall.screenX, wall.screenY);
  gHideCountAtStrike = -1;
  // Starts at the bare value, so if the wall hook never gets past its check, the comparison after
  // the quake fails.
  gPixelAtBlast = bare;
  gSpellTable[14].values[0] = 2;
  // Only target 1 stands, with a single hit point, so one hit lands there and any further hit has
  // nowhere to go.
  gSiegeHooks.wallTargetHitPoints = [](int t) { return t == 1 ? 1 : 0; };
  gSiegeHooks.damageWall = [](int t, int hits) {
    if (t != 1 || hits != 1) return;
    gHideCountAtStrike = gpMouseManager->hideCount;
    gPixelAtBlast = FieldPixel(gWallSections[1].screenX, gWallSections[1].screenY);
    SaveScreenShotWhenAsked("battle_earthquake_blast");
  };
  manager->CastFieldSpell(14, -1, true, -1, 0, 1, nullptr);
  EXPECT_GT(gHideCountAtStrike, shownCount) << "the wall is struck once, the cursor hidden";
  EXPECT_NE(gPixelAtBlast, bare) << "the blast covers the struck piece";
  EXPECT_EQ(gpMouseManager->hideCount, shownCount);
  EXPECT_EQ(FieldPixel(wall.screenX, wall.screenY), bare) << "and is gone after the quake";
}

TEST_F(FieldSpellScreen, AFireStormWhoseFramesHaveNoSizeStillStrikes) {
  // The storm's picture as a data set might give it: a frame of no width, nothing to tile the field with.
  CSprite* storm = ResourceManager::GetSprite(gSpellAnimTable[gSpellTable[26].animation].sprite);
  ASSERT_NE(storm, nullptr);
  CSpriteFrame* frame = storm->GetFrame(0, 0);
  ASSERT_NE(frame, nullptr);
  const int32_t width = frame->Width;
  // The sprite is fetched from the resource manager before the cast, so that the change reaches
  // the picture the storm plays. The old width is kept, because it must be put back before the
  // sprite is released for others to use.
  frame->Width = 0;
  PlaceShownStack(*manager, 1, 0, 14, Hex(5, 14), 10);
  PlaceShownStack(*manager, 0, 0, 0, Hex(5, 3), 10);
  Open();
  manager->CastFieldSpell(26, -1, true, -1, 0, 1, nullptr);
  frame->Width = width;
  ResourceManager::ReleaseSprite(storm);
  EXPECT_EQ(Strikes()->size(), 2u);
}

}  // namespace
