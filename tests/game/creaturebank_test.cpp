/*
 * Checks how the creature bank table is read from its sheet and how a single bank site is drawn
 * from it. BankRows makes a full sheet, SetBank overwrites the four rows of one bank,
 * FillCreatureBanks moves the sheet into gCreatureBankTable, and GenerateCreatureBank then fills a
 * site from that table. Generation draws from the shared gRandom, so the tests seed it first and
 * foretell draws on a copy. The table has to be filled before a site is generated, and edits to
 * the sheet count only if made before the fill.
 */
#include "game/creaturebank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "support/rule_tables_guard.h"
#include "support/table_rows.h"

namespace {

// The loader fills the program's own bank table: each test puts it back for the tests run after it in
// the same process.
class CreatureBankTable : public testing::Test {
  ScopedRuleTables kept_;
};

// crbanks.txt: every cell holds a small number naming its row and cell, guard counts nonzero.
SheetFixture BankRows() {
  // The numbers run from 1 to 100, so no guard stack or reward count is zero unless a test writes
  // a zero itself. Row 2, cell 3 holds (6 + 3) % 100 + 1 = 10.
  return SheetFixture::Labelled(CREATURE_BANK_TABLE_MIN_ROWS, 26, [](size_t r, size_t c) -> std::string {
    if (c == 0) return "bank row " + std::to_string(r);
    return std::to_string((r * 3 + c) % 100 + 1);
  });
}

// Repeats the formula of BankRows for the expected values; the two must be changed together.
int Cell(size_t r, size_t c) {
  return static_cast<int>((r * 3 + c) % 100 + 1);
}

// Sets bank b's four variants: chances, guard counts of stacks 0..3, upgrade chance, artifacts.
void SetBank(SheetFixture& rows, int bank, const int chances[4], const int guards[4], int upgrade,
             const int artifacts[4] = nullptr) {
  // A bank owns four rows in succession after the two at the top: bank 9 has rows 38 to 41. The
  // variants differ only in their chance; guards, upgrade chance and artifacts are the same in all
  // four.
  for (int v = 0; v < 4; ++v) {
    auto& row = rows.cells()[2 + 4 * bank + v];
    row[2] = std::to_string(chances[v]);
    row[3] = std::to_string(guards[0]);
    row[6] = std::to_string(guards[1]);
    row[8] = std::to_string(guards[2]);
    row[10] = std::to_string(guards[3]);
    row[5] = std::to_string(upgrade);
    // Without a list the artifact cells are set to 0 instead of keeping the nonzero numbers of
    // BankRows, so the bank asks for no artifacts.
    for (int c = 0; c < 4; ++c) row[22 + c] = std::to_string(artifacts ? artifacts[c] : 0);
  }
}

// The draw the bank will take next: rand() % 100 + 1.
int NextPercent() {
  // Drawing from a copy leaves gRandom where it was, so the bank still gets this same number.
  RandomSource copy = gRandom;
  return copy.Next() % 100 + 1;
}

// Picker for the tests whose banks have all artifact counts set to 0 by SetBank.
int NoArtifact(int) {
  return -1;
}

}  // namespace

TEST_F(CreatureBankTable, EveryVariantFieldComesFromItsCell) {
  SheetFixture rows = BankRows();
  ASSERT_TRUE(FillCreatureBanks(rows.rows())) << LastTableError();
  // The kinds of the guards are fixed for each bank and do not come from the sheet, which supplies
  // only their counts.
  const int guardKinds[11][4] = {{94, 94, 94, 94},     {16, 16, 16, 16}, {4, 4, 4, 4},
                                 {42, 42, 42, 42},     {76, 76, 76, 76}, {38, 38, 38, 38},
                                 {105, 105, 105, 105}, {60, 60, 60, 60}, {115, 115, 115, 115},
                                 {56, 58, 60, 62},     {26, 82, 27, 83}};
  for (int bank = 0; bank < CREATURE_BANK_COUNT; ++bank) {
    // The name is taken from the first of the bank's four rows, so bank 1 is named by row 6.
    EXPECT_EQ(gCreatureBankTable[bank].name.c_str(), "bank row " + std::to_string(2 + 4 * bank));
    for (int v = 0; v < 4; ++v) {
      size_t r = 2 + 4 * bank + v;
      const type_creature_bank_variant& variant = gCreatureBankTable[bank].variants[v];
      SCOPED_TRACE(std::to_string(bank) + "/" + std::to_string(v));
      EXPECT_EQ(variant.chance, Cell(r, 2));
      EXPECT_EQ(variant.upgradeChance, Cell(r, 5));
      const int guardCells[4] = {3, 6, 8, 10};
      for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(variant.guards.kind[s], guardKinds[bank][s]);
        EXPECT_EQ(variant.guards.count[s], Cell(r, guardCells[s]));
      }
      // The table fills four stacks at most; the other slots stay empty until a site is generated
      // and the stacks are split.
      for (int s = 4; s < 7; ++s) EXPECT_EQ(variant.guards.kind[s], -1);
      for (int res = 0; res < 7; ++res) EXPECT_EQ(variant.rewardResources[res], Cell(r, 13 + res));
      EXPECT_EQ(variant.rewardCreatureCount, Cell(r, 20));
      // Only banks 2 and 6 give creatures. The others have kind -1 even though their count cell is
      // nonzero here.
      EXPECT_EQ(variant.rewardCreature, bank == 2 ? 12 : bank == 6 ? 108 : -1);
      for (int c = 0; c < 4; ++c) EXPECT_EQ(variant.rewardArtifacts[c], Cell(r, 22 + c));
    }
  }
}

TEST_F(CreatureBankTable, EmptyGuardStacksAndShortTables) {
  SheetFixture rows = BankRows();
  // Row 39: bank 9 starts at row 38, and variant 1 is the next one.
  auto& row = rows.cells()[2 + 4 * 9 + 1];
  row[8] = "0";   // stack 2 of bank 9, variant 1
  row[3] = "0";   // stack 0 keeps its kind
  row[20] = "0";  // no reward creature
  // Row 10, variant 0 of bank 2. A count of 0 must turn its reward kind 12 into -1, while variant
  // 1 keeps it.
  rows.cells()[2 + 4 * 2][20] = "0";
  ASSERT_TRUE(FillCreatureBanks(rows.rows()));
  const type_army& guards = gCreatureBankTable[9].variants[1].guards;
  EXPECT_EQ(guards.kind[2], -1);
  EXPECT_EQ(guards.count[2], 0);
  // Stack 0 keeps kind 56 with a count of 0, unlike stack 2 above, which loses its kind.
  EXPECT_EQ(guards.kind[0], 56);
  EXPECT_EQ(guards.count[0], 0);
  EXPECT_EQ(guards.kind[3], 62);
  EXPECT_EQ(gCreatureBankTable[2].variants[0].rewardCreature, -1) << "the variant gives none";
  EXPECT_EQ(gCreatureBankTable[2].variants[1].rewardCreature, 12);

  // The table needs the rows of all eleven banks, more than the thirteen it was once said to need.
  SheetFixture shortRows = SheetFixture::Labelled(45, 26, [](size_t, size_t) { return "7"; });
  // Eleven banks of four rows after the top two need 2 + 44 = 46 rows.
  EXPECT_FALSE(FillCreatureBanks(shortRows.rows()));
  EXPECT_NE(LastTableError().find("crbanks.txt: 45 rows, at least 46"), std::string::npos);
  SheetFixture shortCells = SheetFixture::Labelled(46, 26, [](size_t, size_t) { return "7"; });
  // Cuts cell 25, the last artifact count, from the last row, the furthest cell that the loader
  // needs.
  shortCells.cells()[45].resize(25);
  EXPECT_FALSE(FillCreatureBanks(shortCells.rows()));
  EXPECT_NE(LastTableError().find("crbanks.txt: row 45 has 25 cells, at least 26"), std::string::npos);
  // Every cell of the two refused sheets is "7", so a partial fill would have given this stack its
  // kind 60 again.
  EXPECT_EQ(gCreatureBankTable[9].variants[1].guards.kind[2], -1) << "unchanged";
}

TEST(GenerateCreatureBank, VariantByRunningChance) {
  // These tests use no fixture, so the guard is a local object. It has to come before the fill to
  // keep the earlier table.
  const ScopedRuleTables kept;
  SheetFixture rows = BankRows();
  const int chances[4] = {30, 30, 30, 10};
  const int guards[4] = {10, 0, 0, 0};
  SetBank(rows, 0, chances, guards, 0);
  ASSERT_TRUE(FillCreatureBanks(rows.rows()));
  // Tell the variants apart by their first reward resource.
  for (int v = 0; v < 4; ++v) gCreatureBankTable[0].variants[v].rewardResources[0] = v;
  int counts[4] = {};
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    SRand(seed);
    // Must stand between SRand and the generation, which moves gRandom on.
    int r = NextPercent();
    type_creature_bank_site site;
    GenerateCreatureBank(site, 0, NoArtifact);
    int variant = site.rewardResources[0];
    ++counts[variant];
    // The chances add up to 30, 60, 90 and 100, and each limit belongs to the lower variant: 30
    // picks variant 0, 31 picks variant 1 and 91 picks variant 3.
    int expected = r <= 30 ? 0 : r <= 60 ? 1 : r <= 90 ? 2 : 3;
    ASSERT_EQ(variant, expected) << "r = " << r;
  }
  // About a tenth of the banks get the fourth variant.
  EXPECT_GT(counts[3], 150);
  // 2000 seeds with a chance of 10 in 100 should give about 200, with 50 allowed either way.
  EXPECT_LT(counts[3], 250);
}

TEST(GenerateCreatureBank, GuardsAreSplitByTheNumberOfStacks) {
  const ScopedRuleTables kept;
  struct Case {
    int guards[4];
    std::vector<int> counts;  // per slot after the split, -1 for empty
    int upgradeSlot;
  };
  // One to three stacks are spread over five slots and four stacks stay as they are. The total is
  // kept: 30 + 20 + 10 = 60 becomes 15 + 10 + 10 + 10 + 15. The slot that may be upgraded depends
  // on the number of stacks as well.
  const Case cases[] = {
      {{50, 0, 0, 0}, {10, 10, 10, 10, 10, -1, -1}, 2},
      {{30, 20, 0, 0}, {10, 10, 10, 10, 10, -1, -1}, 3},
      {{30, 20, 10, 0}, {15, 10, 10, 10, 15, -1, -1}, 0},
      {{30, 20, 10, 5}, {30, 20, 10, 5, -1, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    // A draw lies between 1 and 100, so a chance of 0 never upgrades and 100 always does; the seed
    // does not matter.
    for (bool upgraded : {false, true}) {
      SheetFixture rows = BankRows();
      const int chances[4] = {100, 0, 0, 0};
      SetBank(rows, 9, chances, c.guards, upgraded ? 100 : 0);
      ASSERT_TRUE(FillCreatureBanks(rows.rows()));
      SRand(7);
      type_creature_bank_site site;
      GenerateCreatureBank(site, 9, NoArtifact);
      for (int s = 0; s < 7; ++s) {
        if (c.counts[s] == -1) {
          EXPECT_EQ(site.guards.kind[s], -1) << s;
        } else {
          EXPECT_EQ(site.guards.count[s], c.counts[s]) << c.guards[0] << " slot " << s;
        }
      }
      // Bank 9 guards with kinds 56, 58, 60, 62: all upgradable.
      int kind = site.guards.kind[c.upgradeSlot];
      // An upgrade is the base kind + 1 and the bases here are even, so an odd kind has been
      // upgraded.
      bool upgradedSlot = kind % 2 == 1;
      EXPECT_EQ(upgradedSlot, upgraded) << "slot " << c.upgradeSlot;
      // At most one slot is upgraded; the remaining stacks keep their base kinds.
      for (int s = 0; s < 7; ++s) {
        if (s != c.upgradeSlot && site.guards.kind[s] != -1) {
          EXPECT_EQ(site.guards.kind[s] % 2, 0) << s;
        }
      }
    }
  }
}

TEST(GenerateCreatureBank, UpgradeDrawAndItsLimits) {
  const ScopedRuleTables kept;
  SheetFixture rows = BankRows();
  const int chances[4] = {100, 0, 0, 0};
  const int guards[4] = {20, 10, 0, 0};
  SetBank(rows, 6, chances, guards, 40);  // bank 6 guards with kind 105, already upgraded
  SetBank(rows, 1, chances, guards, 40);  // bank 1 with kind 16
  ASSERT_TRUE(FillCreatureBanks(rows.rows()));
  for (uint32_t seed = 1; seed < 200; ++seed) {
    SRand(seed);
    RandomSource copy = gRandom;
    // The first draw chooses the variant, so it is skipped to reach the second, which decides the
    // upgrade.
    copy.Next();
    int r = copy.Next() % 100 + 1;
    type_creature_bank_site site;
    GenerateCreatureBank(site, 1, NoArtifact);
    // Two stacks put the upgrade in slot 3. A draw of 40 still upgrades kind 16 to 17, and 41 does
    // not.
    ASSERT_EQ(site.guards.kind[3], r <= 40 ? 17 : 16) << "r = " << r;
    // The same seed gives bank 6 the same draws, including those that upgraded bank 1.
    SRand(seed);
    type_creature_bank_site other;
    GenerateCreatureBank(other, 6, NoArtifact);
    ASSERT_EQ(other.guards.kind[3], 105) << "an upgraded kind has no upgrade";
  }
  // Two draws, whatever the variant.
  SRand(11);
  RandomSource expected = gRandom;
  expected.Next();
  expected.Next();
  type_creature_bank_site site;
  GenerateCreatureBank(site, 1, NoArtifact);
  // The third number must come next. A draw more or less would shift all later random numbers of
  // the same seed.
  EXPECT_EQ(Rand(), expected.Next());
}

TEST(GenerateCreatureBank, RewardsAndArtifactsInClassOrder) {
  const ScopedRuleTables kept;
  SheetFixture rows = BankRows();
  const int chances[4] = {100, 0, 0, 0};
  const int guards[4] = {5, 5, 5, 5};
  // The classes are asked for from the last to the first: three times 16, once 4, nothing for 8,
  // then twice 2.
  const int artifacts[4] = {2, 1, 0, 3};  // classes 2, 4, 8, 16
  SetBank(rows, 2, chances, guards, 0, artifacts);
  ASSERT_TRUE(FillCreatureBanks(rows.rows()));
  std::vector<int> asked;
  int next = 0;
  auto pick = [&](int mask) {
    asked.push_back(mask);
    // The third relic finds the pool empty.
    if (asked.size() == 3) return 127;
    return next++;
  };
  type_creature_bank_site site;
  // An artifact already in the site shows that generation adds to the list and does not replace
  // it.
  site.rewardArtifacts = {99};
  SRand(3);
  GenerateCreatureBank(site, 2, pick);
  EXPECT_EQ(asked, (std::vector<int>{16, 16, 16, 4, 2, 2}));
  EXPECT_EQ(site.rewardArtifacts, (std::vector<int32_t>{99, 0, 1, 2, 3, 4}))
      << "appended; none for an empty pool";
  const type_creature_bank_variant& v = gCreatureBankTable[2].variants[0];
  EXPECT_EQ(site.rewardCreature, 12);
  EXPECT_EQ(site.rewardCreatureCount, v.rewardCreatureCount);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(site.rewardResources[r], v.rewardResources[r]);
  // Because generation appends artifacts, a site must be cleared before it is used again.
  site.Clear();
  EXPECT_FALSE(site.guards.HasCreatures());
  EXPECT_EQ(site.rewardCreature, -1);
  EXPECT_TRUE(site.rewardArtifacts.empty());
}
