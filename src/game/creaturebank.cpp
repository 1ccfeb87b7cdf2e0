/*
 * Turns the rows of crbanks.txt into a table of bank variants, and uses that table to fill the
 * record of a single bank. FillCreatureBanks parses into a local table and moves it into
 * gCreatureBankTable only when all rows are good. GenerateCreatureBank then picks a variant by
 * chance, copies its guards and rewards into the site, asks the caller's picker for artifacts, and
 * finally splits the guards and may upgrade one stack. The table must therefore be filled before
 * the first site is generated.
 */
#include "game/creaturebank.h"

#include <array>
#include <utility>

#include "base/log.h"
#include "base/random.h"
#include "game/artifact.h"

type_creature_bank gCreatureBankTable[CREATURE_BANK_COUNT];

namespace {

// The guard kinds of the four stacks of each bank; a bank with one kind guards with it in every stack.
const int32_t kGuardKinds[CREATURE_BANK_COUNT][4] = {
    {94, 94, 94, 94},     {16, 16, 16, 16}, {4, 4, 4, 4},         {42, 42, 42, 42},
    {76, 76, 76, 76},     {38, 38, 38, 38}, {105, 105, 105, 105}, {60, 60, 60, 60},
    {115, 115, 115, 115}, {56, 58, 60, 62}, {26, 82, 27, 83},
};

// Only banks 2 and 6 have a creature to give. For the others the kind stays -1 even if the row
// holds a count.
int32_t RewardCreatureOfBank(int bank) {
  switch (bank) {
    case 2:
      return 12;
    case 6:
      return 108;
    default:
      return -1;
  }
}

}  // namespace

// GenerateCreatureBank overwrites the other fields but appends to rewardArtifacts, so a site that
// is used again needs this call first.
void type_creature_bank_site::Clear() {
  guards.Clear();
  for (int32_t& amount : rewardResources) amount = 0;
  rewardCreature = -1;
  rewardCreatureCount = 0;
  rewardArtifacts.clear();
}

bool ParseCreatureBankRow(type_creature_bank_variant& variant, int bank, const TableRow& row) {
  if (!row.Need(26)) return false;
  variant.chance = static_cast<uint8_t>(row.Int(2));
  variant.upgradeChance = static_cast<uint8_t>(row.Int(5));
  // The cells are not evenly spaced: the upgrade chance in cell 5 lies between the counts of
  // stacks 0 and 1.
  static const int kGuardCells[4] = {3, 6, 8, 10};
  variant.guards.Clear();
  for (int stack = 0; stack < 4; ++stack) {
    int32_t n = row.Int(kGuardCells[stack]);
    // Stack 0 gets its kind even with a count of 0, while an empty later stack is left as Clear
    // made it.
    if (stack > 0 && n == 0) continue;
    variant.guards.kind[stack] = kGuardKinds[bank][stack];
    variant.guards.count[stack] = n;
  }
  for (int r = 0; r < RESOURCE_COUNT; ++r) variant.rewardResources[r] = row.Int(13 + r);
  variant.rewardCreatureCount = static_cast<uint8_t>(row.Int(20));
  variant.rewardCreature = variant.rewardCreatureCount > 0 ? RewardCreatureOfBank(bank) : -1;
  // The order runs from treasure in cell 22 to relic in cell 25, which the indexes in kClassOrder
  // rely on.
  for (int c = 0; c < 4; ++c) variant.rewardArtifacts[c] = static_cast<uint8_t>(row.Int(22 + c));
  return true;
}

bool FillCreatureBanks(const SpreadsheetRows& rows) {
  if (!NeedRows("crbanks.txt", rows, CREATURE_BANK_TABLE_MIN_ROWS)) return false;
  std::array<type_creature_bank, CREATURE_BANK_COUNT> table;
  for (int bank = 0; bank < CREATURE_BANK_COUNT; ++bank) {
    for (int v = 0; v < CREATURE_BANK_VARIANTS; ++v) {
      // Bank 10 with variant 3 gives row 2 + 40 + 3 = 45, the last of the 46 rows required.
      size_t index = static_cast<size_t>(2 + CREATURE_BANK_VARIANTS * bank + v);
      TableRow row{rows[index], "crbanks.txt", index};
      if (!ParseCreatureBankRow(table[bank].variants[v], bank, row)) return false;
      if (v == 0) table[bank].name.Set(row.Text(0));
    }
  }
  for (int bank = 0; bank < CREATURE_BANK_COUNT; ++bank) gCreatureBankTable[bank] = std::move(table[bank]);
  return true;
}

void GenerateCreatureBank(type_creature_bank_site& site, int bank, const ArtifactPicker& pickArtifact) {
  VORLIX_ASSERT(bank >= 0 && bank < CREATURE_BANK_COUNT);
  const type_creature_bank& table = gCreatureBankTable[bank];
  int r = Rand() % 100 + 1;
  // The last variant takes whatever the first three leave over, so its own chance is not
  // consulted. With chances of 30, 30 and 30, a draw of 61 passes the sums 30 and 60 and stops at
  // 90, choosing variant 2.
  int chosen = CREATURE_BANK_VARIANTS - 1;
  int sum = 0;
  for (int v = 0; v < CREATURE_BANK_VARIANTS - 1; ++v) {
    sum += table.variants[v].chance;
    if (sum >= r) {
      chosen = v;
      break;
    }
  }
  const type_creature_bank_variant& variant = table.variants[chosen];
  site.guards = variant.guards;
  for (int i = 0; i < RESOURCE_COUNT; ++i) site.rewardResources[i] = variant.rewardResources[i];
  site.rewardCreature = variant.rewardCreature;
  site.rewardCreatureCount = variant.rewardCreatureCount;

  // Relics first, then major, minor and treasure artifacts.
  static const int kClassOrder[4][2] = {{3, ARTIFACT_CLASS_RELIC},
                                        {2, ARTIFACT_CLASS_MAJOR},
                                        {1, ARTIFACT_CLASS_MINOR},
                                        {0, ARTIFACT_CLASS_TREASURE}};
  // The picker is called once per artifact, between the two draws made here, so moving this loop
  // would change which random numbers each step receives.
  for (const auto& [index, artifactClass] : kClassOrder) {
    for (int n = 0; n < variant.rewardArtifacts[index]; ++n) {
      int id = pickArtifact(artifactClass);
      // With the pool empty there is no artifact to give.
      if (IsArtifactId(id)) site.rewardArtifacts.push_back(id);
    }
  }

  // The slot to upgrade depends on the number of stacks before splitting: 2 for one stack, 3 for
  // two, and 0 otherwise.
  int upgradeSlot = 0;
  switch (site.guards.CountStacks()) {
    case 1:
      SplitArmyStack(site.guards, 0, 5);
      upgradeSlot = 2;
      break;
    case 2:
      SplitArmyStack(site.guards, 1, 2);
      SplitArmyStack(site.guards, 0, 3);
      upgradeSlot = 3;
      break;
    case 3:
      SplitArmyStack(site.guards, 1, 2);
      SplitArmyStack(site.guards, 0, 2);
      break;
    default:
      break;
  }
  // Drawn even when the guard cannot be upgraded, so the number of draws stays the same for each
  // bank.
  r = Rand() % 100 + 1;
  int upgraded = site.guards.kind[upgradeSlot];
  // A draw is at least 1, so a chance of 0 never upgrades and 100 always passes. Guards of kind
  // 105 or 115 stay as they are, the first being an upgrade already and the second neutral.
  if (r <= variant.upgradeChance && IsBaseTownCreature(upgraded)) {
    site.guards.kind[upgradeSlot] = GetUpgradedCreature(upgraded);
  }
}
