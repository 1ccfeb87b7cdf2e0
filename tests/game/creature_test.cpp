/*
 * Checks the creature table from three sides: the columns present before a sheet is read, the
 * lookups from a kind to its terrain, upgrade and sheet row, and the filling from two sheets. The
 * filling tests build a CreatureTables, sometimes edit or damage its cells, call Fill and then
 * compare gCreatureTable with numbers worked out from row and cell. Failed fills must leave the
 * earlier contents in place, with the reason in LastTableError. Since gCreatureTable is shared by
 * the whole process, every test runs on the CreatureTable fixture.
 */
#include "game/creature.h"

#include <gtest/gtest.h>

#include <string>

#include "support/rule_tables_guard.h"
#include "support/table_rows.h"

namespace {

// crtraits.txt with row x 100 + cell in every cell, and crflags.txt with 1000 + kind as the flags.
struct CreatureTables {
  // 23 cells stay below the factor of 100, so a number names exactly one cell: 215 is row 2, cell
  // 15.
  SheetFixture traits = SheetFixture::Numbered(CREATURE_TABLE_MIN_ROWS, 23);
  // The first two rows hold no kind. Row 2 gives 1000 for kind 0 and row 123 gives 1121 for kind
  // 121.
  SheetFixture flags = SheetFixture::Labelled(CREATURE_FLAGS_MIN_ROWS, 2, [](size_t r, size_t c) {
    return c == 1 && r >= 2 ? std::to_string(1000 + r - 2) : "x";
  });
  bool Fill() { return FillCreatureTable(traits.rows(), flags.rows()); }
};

// The loaders fill the program's own tables: each test puts them back for the tests run after it in the
// same process.
class CreatureTable : public testing::Test {
  // gtest builds a new fixture object for each test, so the tables are put back even when an
  // ASSERT ends the test early.
  ScopedRuleTables kept_;
};

}  // namespace

TEST_F(CreatureTable, FixedColumnsAreThereFromTheStart) {
  struct Case {
    int kind, faction, level;
    const char* sprite;
    const char* sound;
  };
  // Fill is not called here: these values must stand in the table before a sheet is read. Kinds
  // below 112 belong to faction kind / 14, so 95 gives 6; the later ones have -1.
  const Case cases[] = {
      {0, 0, 0, "cpkman.def", "pike"},    {13, 0, 6, "crangl.def", "aagl"},
      {14, 1, 0, "ccentr.def", "cntr"},   {95, 6, 5, "ccycllor.def", "cycl"},
      {101, 7, 1, "caliza.def", "aliz"},  {102, 7, 4, "ccgorg.def", "cgor"},
      {103, 7, 4, "cbgog.def", "bgor"},   {104, 7, 2, "cdrfly.def", "dfly"},
      {105, 7, 2, "cdrfir.def", "fdfl"},  {106, 7, 3, "cbasil.def", "basl"},
      {107, 7, 3, "cgbasi.def", "gbas"},  {111, 7, 6, "cchydr.def", "chyd"},
      {112, -1, 3, "caelem.def", "aelm"}, {117, -1, 5, "cdgole.def", "dglm"},
      {118, -1, 0, "smcata.def", "cata"}, {119, -1, 4, "smbal.def", "ball"},
      {121, -1, 0, "smcart.def", "cart"},
  };
  for (const Case& c : cases) {
    const type_creature& creature = gCreatureTable[c.kind];
    EXPECT_EQ(creature.faction, c.faction) << c.kind;
    EXPECT_EQ(creature.level, c.level) << c.kind;
    EXPECT_STREQ(creature.spriteName, c.sprite) << c.kind;
    EXPECT_STREQ(creature.soundPrefix, c.sound) << c.kind;
  }
  const std::pair<int, uint32_t> flags[] = {{0, 0x10},      {2, 0x14},      {4, 0x13},      {12, 0x112},
                                            {26, 0x9b},     {56, 0x60400},  {64, 0x160404}, {112, 0x20000},
                                            {118, 0x20465}, {119, 0x31445}, {120, 0x20441}, {121, 0x20440}};
  for (const auto& [kind, value] : flags) EXPECT_EQ(gCreatureTable[kind].flags, value) << kind;
}

TEST_F(CreatureTable, NativeTerrainAndUpgrades) {
  // Indexed by faction + 1 so that faction -1 has an entry too: faction 0 expects 2 and faction 7
  // expects 4.
  const int terrains[] = {-1, 2, 2, 3, 7, 0, 6, 5, 4};
  for (int faction = -1; faction < 8; ++faction)
    EXPECT_EQ(GetFactionNativeTerrain(faction), terrains[faction + 1]);
  // One step outside the range on either side must answer -1.
  EXPECT_EQ(GetFactionNativeTerrain(8), -1);
  EXPECT_EQ(GetFactionNativeTerrain(-2), -1);
  struct Case {
    int kind;
    bool base;
    int upgrade;
  };
  // Even kinds below 112 are bases and upgrade to kind + 1. The cases cover the last such pair,
  // 110 and 111, the kinds after it, and numbers beyond both ends.
  const Case cases[] = {{0, true, 1},     {1, false, -1},   {110, true, 111}, {111, false, -1},
                        {112, false, -1}, {114, false, -1}, {121, false, -1}, {-1, false, -1},
                        {122, false, -1}, {-2, false, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsBaseTownCreature(c.kind), c.base) << c.kind;
    EXPECT_EQ(GetUpgradedCreature(c.kind), c.upgrade) << c.kind;
  }
  // The count and the loop below work together: 8 factions with 7 bases each make 56, so once
  // those 56 kinds pass, no other kind can be a base.
  int bases = 0;
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) bases += IsBaseTownCreature(kind);
  EXPECT_EQ(bases, 56);
  for (int f = 0; f < 8; ++f) {
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(IsBaseTownCreature(14 * f + 2 * d));
  }
}

TEST_F(CreatureTable, KindsComeFromTheirBlockRows) {
  // Each block of kinds is preceded by three more rows, after the two at the top: kind 14 is at 14
  // + 2 + 3 = 19 and kind 98 at 98 + 2 + 7 * 3 = 121. The pairs sit mostly at the first and last
  // kind of a block, where a wrong offset shows.
  const std::pair<int, int> rows[] = {{0, 2},    {13, 15},   {14, 19},   {27, 32},   {28, 36},   {97, 117},
                                      {98, 121}, {111, 134}, {112, 138}, {117, 143}, {118, 147}, {121, 150}};
  for (const auto& [kind, row] : rows) EXPECT_EQ(GetCreatureRow(kind), row) << kind;
}

TEST_F(CreatureTable, EveryFieldComesFromItsCell) {
  CreatureTables tables;
  ASSERT_TRUE(tables.Fill()) << LastTableError();
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    const type_creature& c = gCreatureTable[kind];
    // Kind 14 is in row 19, so its base is 1900 and its attack, cell 15, must be 1915.
    const int base = GetCreatureRow(kind) * 100;
    SCOPED_TRACE(kind);
    EXPECT_STREQ(c.singularName.get(), std::to_string(base + 0).c_str());
    EXPECT_STREQ(c.pluralName.get(), std::to_string(base + 1).c_str());
    EXPECT_STREQ(c.abilityText.get(), std::to_string(base + 22).c_str());
    for (int r = 0; r < RESOURCE_COUNT; ++r) EXPECT_EQ(c.cost[r], base + 2 + r);
    EXPECT_EQ(c.combatValue, base + 9);
    EXPECT_EQ(c.armyValue, base + 10);
    EXPECT_EQ(c.growth, base + 11);
    EXPECT_EQ(c.hordeGrowth, base + 12);
    EXPECT_EQ(c.hitPoints, base + 13);
    EXPECT_EQ(c.speed, base + 14);
    EXPECT_EQ(c.attack, base + 15);
    EXPECT_EQ(c.defence, base + 16);
    EXPECT_EQ(c.damageLow, base + 17);
    EXPECT_EQ(c.damageHigh, base + 18);
    EXPECT_EQ(c.shots, base + 19);
    EXPECT_EQ(c.mapGroupLow, base + 20);
    EXPECT_EQ(c.mapGroupHigh, base + 21);
    // The fixed part survives the reading; data flags only where the rules fix none.
    EXPECT_EQ(c.faction, kind < 112 ? kind / 14 : -1);
    // The sheet offers 1000 + kind for every kind, so a fixed kind that took its flags from the
    // sheet would be caught here.
    if (HasFixedCreatureFlags(kind)) {
      EXPECT_NE(c.flags, 1000u + kind);
    } else {
      EXPECT_EQ(c.flags, 1000u + kind);
    }
  }
  EXPECT_EQ(gCreatureTable[56].flags, 0x60400u);
}

TEST_F(CreatureTable, CellsAreReadAsLeadingNumbersAndEmptyTextsAreNull) {
  CreatureTables tables;
  // A reference, so the edits change the sheet that Fill reads. Kind 5 is in row 7.
  auto& row = tables.traits.cells()[GetCreatureRow(5)];
  row[0] = "";
  row[10] = "abc";
  // Leading blanks are skipped and reading stops at the first character that is no digit, which
  // leaves 42; a cell without a number, such as "abc", reads as 0.
  row[11] = "  42 per week";
  row[14] = "-3";
  row[13] = "70000";  // wider than the 16-bit fields, whole in the 32-bit ones
  row[2] = "70000";
  ASSERT_TRUE(tables.Fill());
  const type_creature& c = gCreatureTable[5];
  // An empty text is stored as a null pointer, so get() answers null while c_str() still gives an
  // empty string.
  EXPECT_EQ(c.singularName.get(), nullptr);
  EXPECT_STREQ(c.singularName.c_str(), "");
  EXPECT_EQ(c.armyValue, 0);
  EXPECT_EQ(c.growth, 42);
  EXPECT_EQ(c.speed, -3);
  EXPECT_EQ(c.hitPoints, 70000);
  // The cost keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(c.cost[0], static_cast<int16_t>(70000));
}

TEST_F(CreatureTable, ShortTablesFailAndLeaveTheTableAsItWas) {
  CreatureTables good;
  // Puts known contents in the table first, so that the failed fills below have something to leave
  // unchanged.
  ASSERT_TRUE(good.Fill());
  struct Case {
    const char* name;
    std::function<void(CreatureTables&)> damage;
    const char* error;
  };
  // The minimum sizes follow from the last kind, 121: row 150 of the traits needs 151 rows, and
  // row 123 of the flags needs 124.
  const Case cases[] = {
      {"one row short", [](CreatureTables& t) { t.traits.cells().pop_back(); },
       "crtraits.txt: 150 rows, at least 151"},
      {"last kind's row short", [](CreatureTables& t) { t.traits.cells()[150].pop_back(); },
       "crtraits.txt: row 150 has 22 cells, at least 23"},
      {"empty", [](CreatureTables& t) { t.traits.cells().clear(); }, "crtraits.txt: 0 rows"},
      {"flags table short", [](CreatureTables& t) { t.flags.cells().pop_back(); },
       "crflags.txt: 123 rows, at least 124"},
      {"flags row short", [](CreatureTables& t) { t.flags.cells()[2 + 117].resize(1); },
       "crflags.txt: row 119 has 1 cells"},
  };
  for (const Case& c : cases) {
    CreatureTables bad;
    // Marks every plural name before the damage is done. A loader that copied rows until it met
    // the bad one would leave "changed" in the table.
    for (auto& row : bad.traits.cells()) row[1] = "changed";
    c.damage(bad);
    EXPECT_FALSE(bad.Fill()) << c.name;
    EXPECT_NE(LastTableError().find(c.error), std::string::npos) << c.name << ": " << LastTableError();
    // Row 2, cell 1 of the good sheet gives 201, and row 150, cell 1 gives 15001: the first and
    // last kinds stand for the whole table.
    EXPECT_STREQ(gCreatureTable[0].pluralName.get(), "201") << c.name << ": nothing of the table is set";
    EXPECT_STREQ(gCreatureTable[121].pluralName.get(), "15001") << c.name;
  }
}
