/*
 * Checks type_army through its public operations: filling, adding, swapping, merging and arranging
 * stacks, its 56-byte saved form, and the morale and luck figures with the texts that explain
 * them. Make builds an army from a short slot list and Of reads it back as a list, so most checks
 * compare whole armies and also catch changes in slots that should have stayed alone. The fixtures
 * replace data shared by the whole program, the creature table in ArmyTest and the text arrays and
 * two artifact names in MoraleTest, and undo this after each test. Case tables carry the expected
 * results as plain numbers, so a changed rule shows up as a failed row.
 */
#include "game/army.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/creature.h"
#include "game/texttables.h"
#include "support/table_rows.h"
#include "support/temp_home.h"

namespace {

using Slots = std::vector<std::pair<int, int>>;  // (kind, count) per slot, (-1, 0) for empty

// Slots left out of the list keep the state of a new army, kind -1 and count 0. The list must not
// be longer than ARMY_SLOTS, since the index is not checked. Kinds and counts go in unchecked too,
// which lets tests build odd stacks such as {-1, 99} or {2, -5}.
type_army Make(const Slots& slots) {
  type_army army;
  for (size_t i = 0; i < slots.size(); ++i) {
    army.kind[i] = slots[i].first;
    army.count[i] = slots[i].second;
  }
  return army;
}

// Always returns ARMY_SLOTS entries, so a shorter literal has to go through Make before it can be
// compared with the result.
Slots Of(const type_army& army) {
  Slots slots;
  for (int i = 0; i < ARMY_SLOTS; ++i) slots.push_back({army.kind[i], army.count[i]});
  return slots;
}

// Stands for an empty slot in the case tables; it equals what a cleared slot holds.
constexpr std::pair<int, int> E{-1, 0};

// The creature table is shared by the whole program: each test puts back what it changed.
class ArmyTest : public testing::Test {
 protected:
  void SetUp() override {
    // The whole table is copied before the first change, so TearDown can restore every field and
    // not just those levelled here.
    for (int k = 0; k < CREATURE_KIND_COUNT; ++k) saved_[k] = gCreatureTable[k];
    for (int k = 0; k < CREATURE_KIND_COUNT; ++k) {
      // With value 0 and speed 5 everywhere, a test sets only the figures it depends on through
      // Value and Speed. The plural names carry the kind number, so a text such as "Plural13"
      // tells which creature was named.
      gCreatureTable[k].armyValue = 0;
      gCreatureTable[k].speed = 5;
      gCreatureTable[k].pluralName.Set(("Plural" + std::to_string(k)).c_str());
      // Only the fixed flags: shooters 2 and 64, undead 56 and 64, no morale 56 and 112, war machines.
      if (!HasFixedCreatureFlags(k)) gCreatureTable[k].flags = 0;
    }
  }
  void TearDown() override {
    for (int k = 0; k < CREATURE_KIND_COUNT; ++k) gCreatureTable[k] = saved_[k];
  }
  void Value(int kind, int16_t value) { gCreatureTable[kind].armyValue = value; }
  void Speed(int kind, int32_t speed) { gCreatureTable[kind].speed = speed; }

 private:
  // The table as it was before the test, indexed by kind.
  type_creature saved_[CREATURE_KIND_COUNT];
};

}  // namespace

TEST_F(ArmyTest, ANewOrClearedArmyIsEmpty) {
  type_army army = Make({{3, 5}, {4, 6}});
  army.Clear();
  // Compares with a freshly built army, so Clear and the constructor have to agree on what empty
  // means.
  EXPECT_EQ(Of(army), Of(type_army()));
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    EXPECT_EQ(army.kind[i], -1);
    EXPECT_EQ(army.count[i], 0);
  }
  EXPECT_FALSE(army.HasCreatures());
  EXPECT_EQ(army.GetNativeTerrain(), -1);
}

TEST_F(ArmyTest, FillEvenlyPutsTheRemainderIntoTheLastSlots) {
  struct Case {
    int32_t total;
    std::vector<int> counts;  // -1: empty slot
  };
  // Each slot gets total / 7 and the remainder goes one by one to the last slots: 10 gives 1 each
  // with 3 over, so slots 4 to 6 hold 2. A total of 3 still puts the kind into all seven slots,
  // four of them with count 0, while a total of 0 or less leaves every slot empty. The largest
  // total is 7 * 306783378 + 1.
  const Case cases[] = {{10, {1, 1, 1, 1, 2, 2, 2}},
                        {20, {2, 3, 3, 3, 3, 3, 3}},
                        {3, {0, 0, 0, 0, 1, 1, 1}},
                        {7, {1, 1, 1, 1, 1, 1, 1}},
                        {1, {0, 0, 0, 0, 0, 0, 1}},
                        {0, {-1, -1, -1, -1, -1, -1, -1}},
                        {-4, {-1, -1, -1, -1, -1, -1, -1}},
                        {std::numeric_limits<int32_t>::max(),
                         {306783378, 306783378, 306783378, 306783378, 306783378, 306783378, 306783379}}};
  for (const Case& c : cases) {
    // The army starts with another stack, so the rows that end empty also prove that old contents
    // are removed.
    type_army army = Make({{9, 9}});
    army.FillEvenly(40, c.total);
    int64_t sum = 0;
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      if (c.counts[i] == -1) {
        EXPECT_EQ(army.kind[i], -1) << c.total << " slot " << i;
      } else {
        EXPECT_EQ(army.kind[i], 40) << c.total << " slot " << i;
        EXPECT_EQ(army.count[i], c.counts[i]) << c.total << " slot " << i;
        sum += army.count[i];
      }
    }
    EXPECT_EQ(sum, std::max(c.total, 0));
  }
}

TEST_F(ArmyTest, CountsStacksCreaturesAndUndead) {
  // The two largest counts plus 5 come to 4294967299, which needs a 64-bit total. Slot 4 has a
  // count but no kind and must add neither a stack nor creatures.
  type_army army = Make({E,
                         {10, std::numeric_limits<int32_t>::max()},
                         E,
                         {11, 5},
                         {-1, 99},
                         E,
                         {12, std::numeric_limits<int32_t>::max()}});
  EXPECT_TRUE(army.HasCreatures());
  EXPECT_EQ(army.CountStacks(), 3);
  EXPECT_EQ(army.GetTotalCount(), 2LL * std::numeric_limits<int32_t>::max() + 5)
      << "empty slots' counts ignored";
  EXPECT_FALSE(army.HasUndead());
  // The slot's count is still 0, so HasUndead and HasKind go by the kind alone.
  army.kind[5] = 64;  // an undead kind
  EXPECT_TRUE(army.HasUndead());
  EXPECT_TRUE(army.HasKind(64));
  EXPECT_FALSE(army.HasKind(63));
  // Empty slots hold -1, yet asking for -1 must not find them.
  EXPECT_FALSE(army.HasKind(-1));
}

TEST_F(ArmyTest, CanAcceptAndAdd) {
  // Seven different kinds leave no room: kind 4 is accepted because it is already held, kind 8 is
  // refused.
  type_army full = Make({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
  EXPECT_TRUE(full.CanAccept(4));
  EXPECT_FALSE(full.CanAccept(8));
  type_army before = full;
  EXPECT_FALSE(full.Add(8, 10));
  EXPECT_EQ(Of(full), Of(before)) << "a failed add changes nothing";
  EXPECT_TRUE(full.Add(4, 10));
  EXPECT_EQ(full.count[3], 14);

  // Slots 3 to 6 are empty as well, so there is a choice of free slots for the adds below.
  type_army army = Make({{1, 1}, E, {2, -5}, E});
  EXPECT_TRUE(army.CanAccept(9));
  EXPECT_TRUE(army.Add(9, 3));
  EXPECT_EQ(army.kind[1], 9) << "the first empty slot";
  EXPECT_EQ(army.count[1], 3);
  // Adding to the stored -5 would give -1; the expected 4 shows that the negative count is dropped
  // first.
  EXPECT_TRUE(army.Add(2, 4));
  EXPECT_EQ(army.count[2], 4) << "a negative count starts again at 0";
  // The third argument names the slot to use, here 6, although slots 3 to 5 are free.
  EXPECT_TRUE(army.Add(5, 6, 6));
  EXPECT_EQ(army.kind[6], 5);
  EXPECT_EQ(army.count[6], 6);
  // Without a slot the add goes to the stack of the same kind in slot 6, not to the empty slot 3
  // before it. The sum 6 + 2147483647 would overflow, so it stops at the limit.
  EXPECT_TRUE(army.Add(5, std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(army.count[6], std::numeric_limits<int32_t>::max()) << "held at the largest count";
  // Slot 7 is past the last one, so the add fails even though the army already holds kind 5.
  EXPECT_FALSE(army.Add(5, 1, 7));
}

TEST_F(ArmyTest, SwapSlotKeepsLargeCountsWhole) {
  // 40000 does not fit a signed 16-bit number and 70000 fits no 16-bit number, so passing either
  // through a narrower temporary would change it.
  type_army a = Make({{1, 40000}, {2, 2}});
  type_army b = Make({E, {3, 70000}});
  a.SwapSlot(0, b, 1);
  EXPECT_EQ(Of(a), Of(Make({{3, 70000}, {2, 2}})));
  EXPECT_EQ(Of(b), Of(Make({E, {1, 40000}})));
  // Both slots may belong to the same army.
  a.SwapSlot(0, a, 1);
  EXPECT_EQ(Of(a), Of(Make({{2, 2}, {3, 70000}})));
  // Swapping with an empty slot moves the stack and leaves the empty slot behind in its place.
  a.SwapSlot(0, b, 0);
  EXPECT_EQ(Of(a), Of(Make({E, {3, 70000}})));
  EXPECT_EQ(Of(b), Of(Make({{2, 2}, {1, 40000}})));
}

TEST_F(ArmyTest, FightValueSumsCountTimesArmyValue) {
  Value(1, 100);
  Value(2, -3);
  Value(3, 32767);
  // The last stack alone is worth 100000 * 32767 = 3276700000, more than 32 bits signed can hold.
  // The value -3 takes 12 off the sum, and the slot with kind -1 adds nothing despite its count of
  // 1000.
  type_army army = Make({{1, 5}, {2, 4}, {-1, 1000}, {3, 100000}});
  EXPECT_EQ(army.GetFightValue(), 500 - 12 + 3276700000LL);
  EXPECT_EQ(type_army().GetFightValue(), 0);
}

TEST_F(ArmyTest, CountFactionsAndNativeTerrain) {
  struct Case {
    Slots slots;
    int factions;
    std::vector<int32_t> perFaction;  // index faction + 1
    int32_t terrain;
  };
  // Entry 0 of perFaction is for neutral stacks, which count as one more faction in the result:
  // kinds 0 and 112 give 2. Entries count stacks, not creatures, so {56, 1} and {57, 3} give 2.
  // The terrain is -1 as soon as a neutral stack, a war machine or a faction of another terrain is
  // present.
  const Case cases[] = {
      {{}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {{{0, 1}, {13, 1}}, 1, {0, 2, 0, 0, 0, 0, 0, 0, 0}, 2},
      {{{0, 1}, {112, 1}}, 2, {1, 1, 0, 0, 0, 0, 0, 0, 0}, -1},            // one faction and a neutral stack
      {{{0, 1}, {118, 1}, {121, 1}}, 1, {0, 1, 0, 0, 0, 0, 0, 0, 0}, -1},  // war machines do not count
      {{{14, 1}, {0, 1}}, 2, {0, 1, 1, 0, 0, 0, 0, 0, 0}, 2},              // factions 0 and 1 share a terrain
      {{{28, 1}, E, {42, 1}, {56, 1}, {70, 1}, {84, 1}, {98, 1}}, 6, {0, 0, 0, 1, 1, 1, 1, 1, 1}, -1},
      {{{112, 1}, {117, 1}}, 1, {2, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {{{56, 1}, {57, 3}}, 1, {0, 0, 0, 0, 0, 2, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    type_army army = Make(c.slots);
    // Filled with 7 so that an entry CountFactions fails to reset shows up; it has to write all
    // nine.
    int32_t perFaction[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(army.CountFactions(), c.factions);
    EXPECT_EQ(army.CountFactions(perFaction), c.factions);
    EXPECT_EQ(std::vector<int32_t>(perFaction, perFaction + 9), c.perFaction);
    EXPECT_EQ(army.GetNativeTerrain(), c.terrain);
  }
}

TEST_F(ArmyTest, MergeSameKindsEmptiesLaterSlotsIntoEarlierOnes) {
  // Kind 5 gathers 1 + 3 + 70000 = 70004 in slot 0 and kind 6 gathers 2 + 4 in slot 1. Emptied
  // slots stay where they are, so kind 7 remains in slot 6.
  type_army army = Make({{5, 1}, {6, 2}, {5, 3}, E, {6, 4}, {5, 70000}, {7, 1}});
  army.MergeSameKinds();
  EXPECT_EQ(Of(army), Of(Make({{5, 70004}, {6, 6}, E, E, E, E, {7, 1}})));
}

TEST_F(ArmyTest, MergeWithFitsUpToSevenKinds) {
  struct Case {
    const char* name;
    Slots mine, theirs;
    bool ok;
    Slots mineAfter, theirsAfter;
  };
  // MergeWith moves all stacks or none. In the second row the army's own duplicates of kind 1 come
  // together first, freeing slots 2 and 5 for kinds 6 and 7: kind 1 ends at 1 + 1 + 1 + 2 = 5.
  // When more than seven kinds would remain it returns false and both armies keep their slots as
  // they were, so even those duplicates must not be merged.
  const Case cases[] = {
      {"into empty slots",
       {{1, 1}, E, {2, 2}},
       {{3, 3}, {1, 4}},
       true,
       {{1, 5}, {3, 3}, {2, 2}, E, E, E, E},
       {E, E, E, E, E, E, E}},
      {"both full, seven kinds in all",
       {{1, 1}, {2, 1}, {1, 1}, {3, 1}, {4, 1}, {1, 1}, {5, 1}},
       {{6, 2}, {7, 2}, {2, 2}, {6, 2}, {1, 2}, {5, 2}, {7, 2}},
       true,
       {{1, 5}, {2, 3}, {6, 4}, {3, 1}, {4, 1}, {7, 4}, {5, 3}},
       {E, E, E, E, E, E, E}},
      {"eight kinds",
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
       {{1, 5}, {8, 1}},
       false,
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
       {{1, 5}, {8, 1}, E, E, E, E, E}},
      {"eight kinds after merging duplicates",
       {{1, 1}, {2, 1}, {1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}},
       {{7, 1}, {8, 1}},
       false,
       {{1, 1}, {2, 1}, {1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}},
       {{7, 1}, {8, 1}, E, E, E, E, E}},
      {"stacks of no creatures stay behind",
       {{1, 1}},
       {{2, 0}, {3, -2}, {4, 3}},
       true,
       {{1, 1}, {4, 3}, E, E, E, E, E},
       {{2, 0}, {3, -2}, E, E, E, E, E}},
      {"a slot whose count is 0 is taken",
       {{1, 0}, {2, 2}},
       {{3, 3}},
       true,
       {{3, 3}, {2, 2}, E, E, E, E, E},
       {E, E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    type_army mine = Make(c.mine);
    type_army theirs = Make(c.theirs);
    EXPECT_EQ(mine.MergeWith(theirs), c.ok) << c.name;
    EXPECT_EQ(Of(mine), Of(Make(c.mineAfter))) << c.name;
    EXPECT_EQ(Of(theirs), Of(Make(c.theirsAfter))) << c.name;
  }
  // Merging with itself is reported as a success but does nothing: the two stacks of kind 1 are
  // not even joined.
  type_army self = Make({{1, 3}, {1, 4}});
  EXPECT_TRUE(self.MergeWith(self));
  EXPECT_EQ(Of(self), Of(Make({{1, 3}, {1, 4}}))) << "merging an army into itself loses nothing";
}

TEST_F(ArmyTest, TakeStrongestFromMovesTheMostValuableStacks) {
  // Each creature is worth 10, so a stack's worth in the cases is ten times its count.
  for (int k = 1; k <= 9; ++k) Value(k, 10);
  struct Case {
    const char* name;
    Slots mine, theirs;
    Slots mineAfter, theirsAfter;
  };
  // A stack of a kind already held joins it whatever its worth, as {4, 1} does beside {4, 9}.
  // Other stacks must be worth more than the weakest one held, even with slots free: in the first
  // row {3, 9} at 90 moves, while {2, 3} at 30 stays behind. A full army gives its weakest stack
  // in exchange, which lands in the slot the stronger one came from; after that 20 no longer beats
  // a weakest of 50, so {8, 2} stays.
  const Case cases[] = {
      {"room for everything worth more than the weakest",
       {{1, 5}},
       {{2, 3}, {3, 9}, {1, 1}},
       {{1, 6}, {3, 9}, E, E, E, E, E},
       {{2, 3}, E, E, E, E, E, E}},
      {"an empty army takes the best, then only stacks worth more than its weakest",
       {},
       {{2, 3}, {3, 0}, {4, 1}},
       {{2, 3}, E, E, E, E, E, E},
       {E, {3, 0}, {4, 1}, E, E, E, E}},
      {"a kind it holds is worth its whole value",
       {{4, 9}},
       {{4, 1}, {2, 1}},
       {{4, 10}, E, E, E, E, E, E},
       {E, {2, 1}, E, E, E, E, E}},
      {"full: the weakest is exchanged",
       {{1, 5}, {2, 1}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}},
       {{8, 2}, {9, 9}},
       {{1, 5}, {9, 9}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}},
       {{8, 2}, {2, 1}, E, E, E, E, E}},
      {"full: on equal weakness the later slot goes",
       {{1, 1}, {2, 5}, {3, 1}, {4, 5}, {5, 5}, {6, 5}, {7, 5}},
       {{9, 9}},
       {{1, 1}, {2, 5}, {9, 9}, {4, 5}, {5, 5}, {6, 5}, {7, 5}},
       {{3, 1}, E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    type_army mine = Make(c.mine);
    type_army theirs = Make(c.theirs);
    mine.TakeStrongestFrom(theirs);
    EXPECT_EQ(Of(mine), Of(Make(c.mineAfter))) << c.name;
    EXPECT_EQ(Of(theirs), Of(Make(c.theirsAfter))) << c.name;
  }
  // Taking from itself must leave the army unchanged.
  type_army self = Make({{1, 3}});
  self.TakeStrongestFrom(self);
  EXPECT_EQ(Of(self), Of(Make({{1, 3}})));
}

TEST_F(ArmyTest, ArrangeBySpeedPutsShootersOnAlternateSlots) {
  // Shooters 2 and 64 (fixed flags) and 3 more made shooters here.
  for (int k : {10, 11, 20}) gCreatureTable[k].flags = CREATURE_SHOOTS;
  Speed(2, 4);
  Speed(64, 7);
  Speed(10, 4);
  Speed(11, 9);
  Speed(20, 6);
  Speed(30, 3);
  Speed(31, 8);
  // Each stack has its own count, so the check also proves that counts travel with their kinds.
  type_army army = Make({{30, 1}, {2, 40000}, {64, 3}, {31, 4}, {10, 5}, {11, 6}, {20, 70000}});
  army.ArrangeBySpeed();
  // Shooters fastest first: 11 (9), 64 (7), 20 (6), then 10 and 2 (both 4: the later slot first) to 0, 2, 4,
  // 6, 1; the others slowest first into the free slots: 30 (3) to 3, 31 (8) to 5.
  EXPECT_EQ(Of(army), Of(Make({{11, 6}, {2, 40000}, {64, 3}, {30, 1}, {20, 70000}, {31, 4}, {10, 5}})));

  type_army walkers = Make({E, {31, 1}, E, {30, 2}, {40, 3}});
  // Kind 40 now ties with kind 31 at 8. Among stacks that do not shoot the earlier slot goes first
  // on a tie, the reverse of the rule for shooters above.
  Speed(40, 8);
  walkers.ArrangeBySpeed();
  EXPECT_EQ(Of(walkers), Of(Make({{30, 2}, {31, 1}, {40, 3}, E, E, E, E})))
      << "equal speeds keep their order";
}

TEST_F(ArmyTest, SplitArmyStackUsesTheFreeSlotsAboveIt) {
  struct Case {
    Slots before;
    int slot, parts;
    Slots after;
  };
  // The share is the count divided by the parts, rounded down, and the split slot keeps what is
  // not handed out: 10 in 3 gives 4, 3, 3. Only free slots after the split one are used. In the
  // third row 9 in 4 gives a share of 2, but just slot 6 is free, so 7 stay behind although slots
  // 0 and 1 are empty. With fewer creatures than parts, new stacks of count 0 appear: 2 in 5 gives
  // 1, 0, 0, 0, 1.
  const Case cases[] = {
      {{{5, 10}}, 0, 3, {{5, 4}, {5, 3}, {5, 3}, E, E, E, E}},
      {{{1, 1}, {5, 10}, {2, 2}, E, {3, 3}}, 1, 3, {{1, 1}, {5, 4}, {2, 2}, {5, 3}, {3, 3}, {5, 3}, E}},
      {{E, E, {5, 9}, {1, 1}, {2, 2}, {3, 3}, E}, 2, 4, {E, E, {5, 7}, {1, 1}, {2, 2}, {3, 3}, {5, 2}}},
      {{{5, 10}}, 6, 2, {{5, 10}, E, E, E, E, E, E}},  // an empty slot splits nothing
      {{{5, 10}}, 0, 1, {{5, 10}, E, E, E, E, E, E}},
      {{{5, 2}}, 0, 5, {{5, 1}, {5, 0}, {5, 0}, {5, 0}, {5, 1}, E, E}},
  };
  for (const Case& c : cases) {
    type_army army = Make(c.before);
    SplitArmyStack(army, c.slot, c.parts);
    EXPECT_EQ(Of(army), Of(Make(c.after))) << c.slot << " in " << c.parts;
  }
}

TEST(QuantityText, BandsAndFormsAreLinesOfTheArrayText) {
  // Each line is labelled with its own index, so the text returned shows which line was picked.
  LinesFixture lines = LinesFixture::Labelled(ARRAY_TEXT_LINES);
  ASSERT_TRUE(FillLineTable(LineTable::ArrayText, lines.lines()));
  struct Case {
    int32_t creatures;
    int band;
  };
  // Both ends of each band are listed, so a limit shifted by one fails. Negative counts fall into
  // band 0.
  const Case cases[] = {{-5, 0},
                        {0, 0},
                        {4, 0},
                        {5, 1},
                        {9, 1},
                        {10, 2},
                        {19, 2},
                        {20, 3},
                        {49, 3},
                        {50, 4},
                        {99, 4},
                        {100, 5},
                        {249, 5},
                        {250, 6},
                        {499, 6},
                        {500, 7},
                        {999, 7},
                        {1000, 8},
                        {std::numeric_limits<int32_t>::max(), 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetQuantityBand(c.creatures), c.band) << c.creatures;
    for (int form = 0; form < 3; ++form) {
      // Three lines per band follow each other from 169, one for each form: band 8 with form 2 is
      // 169 + 24 + 2 = 195, the last one used.
      EXPECT_EQ(GetQuantityText(c.creatures, form), "L" + std::to_string(169 + 3 * c.band + form))
          << c.creatures;
    }
  }
  EXPECT_STREQ(GetQuantityText(1, 0), "L169");
  EXPECT_STREQ(GetQuantityText(5000, 2), "L195");
  // A form outside the three takes the nearest.
  for (const auto& [form, expected] : {std::pair{-1, "L169"}, {-1000, "L169"}, {3, "L171"}, {99, "L171"}})
    EXPECT_STREQ(GetQuantityText(1, form), expected) << form;
}

TEST(ArmySavedForm, GoldenLayoutOf56Bytes) {
  static_assert(ARMY_SAVED_SIZE == 56);
  static_assert(ARMY_SAVED_KINDS_OFFSET == 0 && ARMY_SAVED_COUNTS_OFFSET == 28);
  // Seven 32-bit kinds come first, then seven 32-bit counts from byte 28, each lowest byte first:
  // 70000 is 0x11170 and becomes 70 11 01 00. The counts 7 in an empty slot and -1 in a full one
  // check that such values are saved as they stand and not tidied up.
  type_army army = Make({{0, 1}, E, {121, 0x01020304}, {-1, 7}, {5, -1}, {64, 32768}, {100, 70000}});
  uint8_t bytes[ARMY_SAVED_SIZE];
  army.Serialize(bytes);
  const uint8_t golden[ARMY_SAVED_SIZE] = {
      0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x79, 0x00, 0x00, 0x00, 0xFF, 0xFF,
      0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,  // kinds
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x07, 0x00,
      0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x70, 0x11, 0x01, 0x00,  // counts
  };
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 56), std::vector<uint8_t>(golden, golden + 56));
  ByteReader reader(golden, sizeof golden);
  type_army read;
  ASSERT_TRUE(read.Deserialize(reader));
  // Reading has to use up exactly the 56 bytes, or data following an army would be read from the
  // wrong place.
  EXPECT_EQ(reader.Remaining(), 0u);
  uint8_t again[ARMY_SAVED_SIZE];
  read.Serialize(again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + 56), std::vector<uint8_t>(golden, golden + 56));
  EXPECT_EQ(Of(read), Of(army));
}

TEST(ArmySavedForm, RejectsKindsOutsideTheTableAndShortData) {
  const type_army before = Make({{7, 7}});
  // Kinds -1 and 121 are read back in the test above, so -2 and 122 are the nearest values that
  // must fail.
  for (int32_t bad : {122, -2, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    for (int slot : {0, 6}) {
      type_army source = Make({{1, 1}, {2, 2}});
      // Serialize writes kinds without checking them, which makes it possible to produce the bad
      // bytes here; the check belongs to Deserialize.
      source.kind[slot] = bad;
      uint8_t bytes[ARMY_SAVED_SIZE];
      source.Serialize(bytes);
      ByteReader reader(bytes, sizeof bytes);
      // Starts from a known army so that slots written before the bad one is found would be
      // noticed. With slot 6 bad, six good kinds come before it.
      type_army army = before;
      EXPECT_FALSE(army.Deserialize(reader)) << bad;
      EXPECT_NE(
          reader.Error().find("slot " + std::to_string(slot) + " holds creature kind " + std::to_string(bad)),
          std::string::npos)
          << reader.Error();
      EXPECT_EQ(Of(army), Of(before)) << "a failed read changes nothing";
    }
  }
  uint8_t bytes[ARMY_SAVED_SIZE];
  Make({{1, 1}}).Serialize(bytes);
  // Tries each length from 0 to 55; none may succeed or change the army.
  for (size_t size = 0; size < ARMY_SAVED_SIZE; ++size) {
    ByteReader reader(bytes, size);
    type_army army = before;
    EXPECT_FALSE(army.Deserialize(reader)) << size;
    EXPECT_EQ(Of(army), Of(before));
  }
}

TEST(ArmySavedForm, GzipStreamRoundTripAndShortStreams) {
  TempHome home;
  std::string path = home.root() + "/army.gz";
  type_army army = Make({{3, 40000}, E, {120, 1}, {-1, 5}, {4, -7}, E, {111, 2}});
  gzFile out = gzopen(path.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(army.Write(out), 0);
  // A second copy follows the first in the same stream, so the first Read must stop exactly at the
  // end of its own army for the second to succeed.
  EXPECT_EQ(army.Write(out), 0);
  // Closing flushes the compressed data; the file is not complete for reading before that.
  gzclose(out);
  gzFile in = gzopen(path.c_str(), "rb");
  type_army first, second, third;
  EXPECT_EQ(first.Read(in), 0);
  EXPECT_EQ(second.Read(in), 0);
  EXPECT_EQ(third.Read(in), -1) << "nothing left";
  gzclose(in);
  EXPECT_EQ(Of(first), Of(army));
  EXPECT_EQ(Of(second), Of(army));
  // The failed read left the army as it was built, that is empty.
  EXPECT_EQ(Of(third), Of(type_army()));
  // The saved bytes are the 56 of the layout.
  uint8_t bytes[ARMY_SAVED_SIZE];
  army.Serialize(bytes);
  // The streams end before the first byte, one byte short of the full kinds, right after the
  // kinds, and one byte short of the full counts. A Read that stored the kinds before it had the
  // counts would fail at 28 and 55.
  for (size_t cut : {0, 27, 28, 55}) {
    gzFile part = gzopen(path.c_str(), "wb");
    gzwrite(part, bytes, static_cast<unsigned>(cut));
    gzclose(part);
    part = gzopen(path.c_str(), "rb");
    type_army read = Make({{9, 9}});
    EXPECT_EQ(read.Read(part), -1) << cut;
    gzclose(part);
    EXPECT_EQ(Of(read), Of(Make({{9, 9}}))) << cut;
  }
  // A kind out of range read from the stream fails as a short read does.
  bytes[4] = 0xF4;  // slot 1: kind 500
  bytes[5] = 0x01;
  bytes[6] = 0x00;
  bytes[7] = 0x00;
  gzFile bad = gzopen(path.c_str(), "wb");
  gzwrite(bad, bytes, sizeof bytes);
  gzclose(bad);
  bad = gzopen(path.c_str(), "rb");
  type_army read = Make({{9, 9}});
  EXPECT_EQ(read.Read(bad), -1);
  gzclose(bad);
  EXPECT_EQ(Of(read), Of(Make({{9, 9}})));
}

namespace {

// Arraytxt.txt with the explanation lines as small formats that show which line and which arguments.
class MoraleTest : public ArmyTest {
 protected:
  void SetUp() override {
    // Must run first, as it supplies the levelled creature table and the "Plural" names that the
    // explanations use.
    ArmyTest::SetUp();
    auto& t = lines_.texts();
    t[81] = "[no luck]";
    t[82] = "[luck artifact %s]";
    t[111] = "[no morale]";
    t[112] = "[stack without morale]";
    t[113] = "[%d factions %d]";
    t[114] = "[one faction]";
    t[115] = "[undead]";
    t[116] = "[leaders %s]";
    t[117] = "[enemy %s]";
    t[118] = "[morale artifact %s]";
    t[119] = "[steadfast %s]";
    t[120] = "[rest %+d]";
    // The arrays are filled only after the lines have been replaced; a test that edits texts()
    // later has to fill them again.
    ASSERT_TRUE(FillLineTable(LineTable::ArrayText, lines_.lines()));
    SheetFixture* n = &neutral_;
    ASSERT_TRUE(FillNeutralBuildingText(n->rows()));
    ASSERT_TRUE(FillSpecialBuildingText(special_.rows()));
    // ArmyTest saves only the creature table, so these two names are set here and cleared in
    // TearDown.
    gArtifactTable[84].name.Set("Badge");
    gArtifactTable[85].name.Set("LuckCharm");
  }
  void TearDown() override {
    gArtifactTable[84].name.Clear();
    gArtifactTable[85].name.Clear();
    // The arrays point into this test's tables, which go with it.
    ClearTextArraysForTests();
    ArmyTest::TearDown();
  }

  // The filled text arrays point into these fixtures, so they are members that live as long as the
  // test.
  LinesFixture lines_ = LinesFixture::Labelled(ARRAY_TEXT_LINES);
  SheetFixture neutral_ =
      SheetFixture::Labelled(28, 2, [](size_t r, size_t) { return "Neutral" + std::to_string(r); });
  // Nine groups of 11 rows, one per faction, for buildings 17 to 27. Row 5 is labelled
  // "Special0/22" and row 15 "Special1/21".
  SheetFixture special_ = SheetFixture::Labelled(99, 2, [](size_t r, size_t) {
    return "Special" + std::to_string(r / 11) + "/" + std::to_string(17 + r % 11);
  });
};

// The same number serves as morale and luck, so one helper covers both kinds of test. The ids in
// worn are the artifacts the hero wears.
ArmyHeroInfo Hero(int morale, std::initializer_list<int> worn = {}) {
  ArmyHeroInfo hero;
  hero.morale = morale;
  hero.luck = morale;
  for (int a : worn) hero.worn.set(static_cast<size_t>(a));
  hero.moraleText = "<hero morale>";
  hero.luckText = "<hero luck>";
  return hero;
}

// The two masks have one bit per building. The cases below set bit 5 in built for the neutral
// building but bits 21 and 22 in usable for the faction ones, so swapping the masks would lose the
// bonus.
ArmyTownInfo Town(int faction, uint64_t built, uint64_t usable) {
  return {faction, built, usable};
}

}  // namespace

TEST_F(MoraleTest, ArmyMorale) {
  ArmyHeroInfo hero = Hero(2);
  ArmyTownInfo neutralBonus = Town(3, 1ull << 5, 0);
  ArmyTownInfo castle = Town(0, 0, 1ull << 22);
  ArmyTownInfo notCastle = Town(1, 0, 1ull << 22);
  type_army drainers = Make({{68, 1}});
  type_army ghosts = Make({{69, 1}, {68, 1}});
  struct Case {
    const char* name;
    Slots army;
    const ArmyHeroInfo* hero;
    const ArmyTownInfo* town;
    const type_army* enemy;
    bool noMorale;
    int32_t morale;
  };
  // The base is 2 minus the number of factions, which is why an army without stacks gets 2 and
  // three factions give -1. On top come the hero's morale, +1 for leaders, -1 for undead, -1 for
  // enemy drainers, +1 for the neutral building and +2 for the faction 0 building. Leaders 12 and
  // 13 together add just 1, as a pair of drainers takes just 1. The flag for no morale overrides
  // all of it with 0.
  const Case cases[] = {
      {"one faction", {{0, 1}, {2, 1}}, nullptr, nullptr, nullptr, false, 1},
      {"with the hero", {{0, 1}}, &hero, nullptr, nullptr, false, 3},
      {"one faction and a neutral stack", {{0, 1}, {112, 1}}, nullptr, nullptr, nullptr, false, 0},
      {"war machines do not count", {{0, 1}, {118, 1}}, nullptr, nullptr, nullptr, false, 1},
      {"three factions", {{0, 1}, {14, 1}, {28, 1}}, nullptr, nullptr, nullptr, false, -1},
      {"undead of one faction", {{56, 1}}, nullptr, nullptr, nullptr, false, 0},
      {"no stacks", {}, nullptr, nullptr, nullptr, false, 2},
      {"morale leaders", {{12, 1}, {13, 1}}, nullptr, nullptr, nullptr, false, 2},
      {"enemy drainers", {{14, 1}}, nullptr, nullptr, &drainers, false, 0},
      {"both enemy drainers count once", {{14, 1}}, nullptr, nullptr, &ghosts, false, 0},
      {"neutral building", {{14, 1}}, nullptr, &neutralBonus, nullptr, false, 2},
      {"faction 0 building", {{14, 1}}, nullptr, &castle, nullptr, false, 3},
      {"only in a faction 0 town", {{14, 1}}, nullptr, &notCastle, nullptr, false, 1},
      {"no-morale flag", {{0, 1}}, &hero, &castle, nullptr, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.army).GetMorale(c.hero, c.town, c.enemy, c.noMorale), c.morale) << c.name;
  }
}

TEST_F(MoraleTest, StackMorale) {
  ArmyHeroInfo badge = Hero(3, {84});
  ArmyHeroInfo badgeLow = Hero(-5, {84});
  ArmyHeroInfo low = Hero(-9);
  ArmyHeroInfo high = Hero(9);
  struct Case {
    const char* name;
    Slots army;
    int slot;
    const ArmyHeroInfo* hero;
    bool clamp;
    int32_t morale;
  };
  // The special rules act on the full sum. Kind 78 among four factions with the -9 hero stands at
  // -2 - 9 = -11 and is raised to 1. The badge, artifact 84, turns 3 + 1 = 4 into 0 but leaves -5
  // + 1 = -4 alone. Clamping limits the result to -3 to 3, so 10 becomes 3. Creatures without
  // morale and empty slots give 0 even with the hero's 9.
  const Case cases[] = {
      {"plain", {{0, 1}}, 0, nullptr, false, 1},
      {"creature without morale", {{112, 1}, {0, 1}}, 0, &high, false, 0},
      {"undead without morale", {{56, 1}}, 0, &high, true, 0},
      {"steadfast kind at least 1", {{78, 1}, {14, 1}, {28, 1}, {42, 1}}, 0, &low, false, 1},
      {"upgraded steadfast kind at least 1", {{79, 1}}, 0, &low, true, 1},
      {"badge takes good morale", {{0, 1}}, 0, &badge, false, 0},
      {"badge leaves bad morale", {{0, 1}}, 0, &badgeLow, false, -4},
      {"clamped high", {{0, 1}}, 0, &high, true, 3},
      {"unclamped", {{0, 1}}, 0, &high, false, 10},
      {"clamped low", {{0, 1}}, 0, &low, true, -3},
      {"empty slot", {{0, 1}}, 3, &high, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.army).GetStackMorale(c.slot, c.hero, nullptr, c.clamp), c.morale) << c.name;
  }
}

TEST_F(MoraleTest, MoraleExplanation) {
  ArmyHeroInfo hero = Hero(1);
  ArmyHeroInfo badge = Hero(1, {84});
  ArmyTownInfo castle = Town(0, 1ull << 5, 1ull << 22);
  type_army drainers = Make({{68, 1}, {69, 1}});
  type_army bone = Make({{68, 1}});
  struct Case {
    const char* name;
    Slots army;
    int kind;
    int32_t shown;
    const ArmyHeroInfo* hero;
    const ArmyTownInfo* town;
    const type_army* enemy;
    const ArmyHeroInfo* enemyHero;
    bool noMorale;
    const char* text;
  };
  // The rest line gives the shown value minus what the other lines account for, and is left out
  // when they agree. In the long row the hero gives 1, undead -1, leaders 1, drainers -1 and the
  // buildings 1 and 2, in all 3; 5 is shown, hence "[rest +2]". Two factions add 0 and get no
  // line. Where both kinds of a pair are present, only the upgraded one is named. With six
  // factions the line prints -3, yet a shown -4 brings no rest line.
  const Case cases[] = {
      {"no morale", {{0, 1}}, 0, 0, &hero, nullptr, nullptr, nullptr, true, "[no morale]"},
      {"stack without morale",
       {{112, 1}},
       112,
       0,
       &hero,
       nullptr,
       nullptr,
       nullptr,
       false,
       "[stack without morale]"},
      {"one faction", {{0, 1}}, 0, 1, nullptr, nullptr, nullptr, nullptr, false, "[one faction]"},
      {"two factions say nothing", {{0, 1}, {14, 1}}, 0, 0, nullptr, nullptr, nullptr, nullptr, false, ""},
      {"three factions",
       {{0, 1}, {14, 1}, {28, 1}},
       0,
       -1,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       false,
       "[3 factions -1]"},
      {"five factions count -3",
       {{0, 1}, {14, 1}, {28, 1}, {42, 1}, {70, 1}},
       0,
       -3,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       false,
       "[5 factions -3]"},
      {"six factions still count -3 (the army's morale is -4)",
       {{0, 1}, {14, 1}, {28, 1}, {42, 1}, {70, 1}, {84, 1}},
       0,
       -4,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       false,
       "[6 factions -3]"},
      {"the hero's text first, undead, upgraded leaders, enemy upgraded drainers, town buildings",
       {{56, 1}, {12, 1}, {13, 1}},
       12,
       5,
       &hero,
       &castle,
       &drainers,
       nullptr,
       false,
       "<hero morale>[undead][leaders Plural13][enemy Plural69]\nNeutral5 +1\nSpecial0/22 +2[rest +2]"},
      {"leaders and drainers",
       {{12, 1}},
       12,
       1,
       nullptr,
       nullptr,
       &bone,
       nullptr,
       false,
       "[one faction][leaders Plural12][enemy Plural68]"},
      {"steadfast raised to 1",
       {{78, 1}, {0, 1}, {14, 1}, {28, 1}},
       78,
       1,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       false,
       "[4 factions -2][steadfast Plural78]"},
      {"badge of the enemy hero",
       {{0, 1}},
       0,
       0,
       nullptr,
       nullptr,
       nullptr,
       &badge,
       false,
       "[one faction][morale artifact Badge]"},
      {"badge, shown value differs",
       {{0, 1}},
       0,
       3,
       &badge,
       nullptr,
       nullptr,
       nullptr,
       false,
       "<hero morale>[one faction][morale artifact Badge][rest +3]"},
      {"remainder below",
       {{0, 1}},
       0,
       -2,
       &hero,
       nullptr,
       nullptr,
       nullptr,
       false,
       "<hero morale>[one faction][rest -4]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.army).BuildMoraleText(c.kind, c.shown, c.hero, c.town, c.enemy, c.enemyHero, c.noMorale),
              c.text)
        << c.name;
  }
}

TEST_F(MoraleTest, LuckExplanationAndBattleLuck) {
  ArmyHeroInfo hero = Hero(2);
  ArmyHeroInfo luckArtifactHero = Hero(2, {85});
  ArmyTownInfo faction1Town = Town(1, 0, 1ull << 21);
  ArmyTownInfo other = Town(2, 0, 1ull << 21);
  type_army luckDrainers = Make({{54, 1}, {55, 1}});
  type_army plain = Make({{54, 1}});
  type_army army = Make({{0, 1}});
  EXPECT_EQ(GetBattleLuck(&hero, nullptr, nullptr, nullptr), 2);
  // The town of faction 1 adds 2 and the enemy's pair of drainers takes 1 once, giving 1. In the
  // next call the same building bit in a town of faction 2 adds nothing, so the hero's 2 less 1
  // also gives 1.
  EXPECT_EQ(GetBattleLuck(nullptr, &faction1Town, nullptr, &luckDrainers), 1);
  EXPECT_EQ(GetBattleLuck(&hero, &other, nullptr, &plain), 1);
  // Artifact 85 brings luck to 0 whichever side's hero wears it.
  EXPECT_EQ(GetBattleLuck(&hero, &faction1Town, &luckArtifactHero, nullptr), 0);
  EXPECT_EQ(GetBattleLuck(&luckArtifactHero, nullptr, nullptr, nullptr), 0);

  EXPECT_EQ(army.BuildLuckText(0, &hero, nullptr, nullptr, nullptr, true), "[no luck]");
  // BuildLuckText takes the enemy army before the enemy hero, while GetBattleLuck takes them the
  // other way round. The artifact's line replaces all others, including the hero's own text.
  EXPECT_EQ(army.BuildLuckText(0, &hero, nullptr, nullptr, &luckArtifactHero, false), "[luck artifact LuckCharm]");
  EXPECT_EQ(army.BuildLuckText(0, &luckArtifactHero, &faction1Town, &luckDrainers, nullptr, false), "[luck artifact LuckCharm]");
  // The parts add up to the shown value, 2 - 1 + 2 = 3, so no rest line follows. In the next call
  // the drainers account for -1 against a shown 3, which leaves +4.
  EXPECT_EQ(army.BuildLuckText(3, &hero, &faction1Town, &luckDrainers, nullptr, false),
            "<hero luck>[enemy Plural55]\nSpecial1/21 +2");
  EXPECT_EQ(army.BuildLuckText(3, nullptr, nullptr, &plain, nullptr, false), "[enemy Plural54][rest +4]");
  EXPECT_EQ(army.BuildLuckText(0, nullptr, &other, nullptr, nullptr, false), "");
}

TEST_F(MoraleTest, LinesThatDoNotFitTheirArgumentsAreLeftOut) {
  // Both lines would otherwise appear: three factions give -1 against a shown 3, leaving a rest of
  // 4. One format now asks for a string where a number is passed and the other for two numbers
  // where there is one, so each is dropped and the text comes out empty.
  lines_.texts()[113] = "[%s factions]";
  lines_.texts()[120] = "[rest %d %d]";
  ASSERT_TRUE(FillLineTable(LineTable::ArrayText, lines_.lines()));
  EXPECT_EQ(Make({{0, 1}, {14, 1}, {28, 1}}).BuildMoraleText(0, 3, nullptr, nullptr, nullptr, nullptr, false),
            "");
}
