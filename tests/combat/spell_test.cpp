// The spell table read from sptraits.txt.
#include "combat/spell.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/tablerows.h"
#include "render/textresource.h"
#include "support/general_texts.h"
#include "support/sample_rule_tables.h"
#include "support/table_rows.h"

namespace {

// The table as it was before the test.
class SpellTable : public testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) saved_[s] = gSpellTable[s];
  }
  void TearDown() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = saved_[s];
  }

 private:
  type_spell saved_[SPELL_TABLE_SIZE];
};

}  // namespace

TEST_F(SpellTable, RowsAndColumnsOfEachSpell) {
  SheetFixture sheet = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  // Schools: a cell with text marks it, a lone blank or an empty cell does not.
  for (auto& row : sheet.cells()) {
    row[3] = "";
    row[4] = " ";
    row[5] = "x";
    row[6] = " y";
  }
  sheet.cells()[5][3] = "Earth";
  sheet.cells()[77][4] = "w";
  sheet.cells()[77][5] = "";
  sheet.cells()[90][6] = "a";
  ASSERT_TRUE(FillSpellTraits(sheet.rows()));
  struct Case {
    int spell;
    int row;
    uint32_t schools;
  } cases[] = {{0, 5, SCHOOL_EARTH | SCHOOL_FIRE},
               {9, 14, SCHOOL_FIRE},
               {10, 18, SCHOOL_FIRE},
               {45, 53, SCHOOL_FIRE},
               {69, 77, SCHOOL_WATER},
               {70, 81, SCHOOL_FIRE},
               {79, 90, SCHOOL_FIRE | SCHOOL_AIR}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpellTraitsRow(c.spell), c.row) << c.spell;
    const type_spell& spell = gSpellTable[c.spell];
    int base = c.row * 100;
    EXPECT_EQ(spell.level, base + 2) << c.spell;
    EXPECT_EQ(spell.schools, c.schools) << c.spell;
    for (int level = 0; level < 4; ++level) {
      EXPECT_EQ(spell.cost[level], base + 7 + level) << c.spell;
      EXPECT_EQ(spell.values[level], base + 12 + level) << c.spell;
      EXPECT_EQ(spell.computerValue[level], base + 24 + level) << c.spell;
    }
    EXPECT_EQ(spell.powerFactor, base + 11) << c.spell;
    EXPECT_STREQ(spell.name.c_str(), std::to_string(base).c_str()) << c.spell;
    EXPECT_STREQ(spell.shortName.c_str(), std::to_string(base + 1).c_str()) << c.spell;
    for (int level = 0; level < 4; ++level)
      EXPECT_STREQ(spell.descriptions[level].c_str(), std::to_string(base + 28 + level).c_str()) << c.spell;
    for (int faction = 0; faction < 8; ++faction) EXPECT_EQ(spell.factionChance[faction], base + 16 + faction);
  }
}

TEST_F(SpellTable, NinetyOneRowsLoadNinetyFailAndChangeNothing) {
  SheetFixture good = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  ASSERT_TRUE(FillSpellTraits(good.rows()));
  SheetFixture shortTable = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS - 1, 32);
  EXPECT_FALSE(FillSpellTraits(shortTable.rows()));
  EXPECT_NE(LastTableError().find("sptraits.txt"), std::string::npos) << LastTableError();
  EXPECT_EQ(gSpellTable[0].level, 502) << "the good table stays";
  EXPECT_EQ(gSpellTable[79].level, 9002);
}

TEST_F(SpellTable, MissingEmptyAndNonNumericCellsReadAsNothing) {
  SheetFixture sheet = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  sheet.cells()[5].resize(2);  // spell 0: a name and a short name only
  sheet.cells()[18][2] = "";
  sheet.cells()[18][7] = "many";
  sheet.cells()[18][8] = "12 points";
  sheet.cells()[18][9] = "-3";
  sheet.cells()[18].resize(29);  // spell 10: one description
  ASSERT_TRUE(FillSpellTraits(sheet.rows()));
  const type_spell& bare = gSpellTable[0];
  EXPECT_STREQ(bare.shortName.c_str(), "501");
  EXPECT_EQ(bare.level, 0);
  EXPECT_EQ(bare.schools, 0u);
  EXPECT_EQ(bare.cost[3], 0);
  EXPECT_EQ(bare.factionChance[7], 0);
  EXPECT_STREQ(bare.descriptions[0].c_str(), "");
  const type_spell& odd = gSpellTable[10];
  EXPECT_EQ(odd.level, 0);
  EXPECT_EQ(odd.cost[0], 0);
  EXPECT_EQ(odd.cost[1], 12);
  EXPECT_EQ(odd.cost[2], -3);
  EXPECT_STREQ(odd.descriptions[0].c_str(), "1828");
  EXPECT_STREQ(odd.descriptions[1].c_str(), "");
  // Loading keeps the half fixed in the program.
  EXPECT_EQ(bare.flags, 0x80002u);
  EXPECT_STREQ(bare.castSound, "SummBoat.wav");
  EXPECT_EQ(odd.animation, 55);
}

TEST_F(SpellTable, TheSampleDataSetsSpells) {
  for (const SampleTextTable& table : SampleRuleTables()) {
    if (table.name != "sptraits.txt") continue;
    TSpreadsheetResource sheet("sptraits.txt", static_cast<int32_t>(table.bytes.size()), table.bytes.data());
    ASSERT_EQ(sheet.rows.size(), static_cast<size_t>(SPELL_TRAITS_MIN_ROWS));
    ASSERT_TRUE(FillSpellTraits(sheet.rows));
    for (const type_spell& spell : gSpellTable) {
      EXPECT_GE(spell.level, 1);
      EXPECT_LE(spell.level, 5);
      EXPECT_EQ(__builtin_popcount(spell.schools), 1);
      for (int cost : spell.cost) EXPECT_GT(cost, 0);
    }
    // Skill makes each spell stronger as the battle reads its value: a share of damage, speed or answer
    // that the stack keeps falls and stays a percentage; every other value rises or stays.
    const std::set<int> kept = {kSpellShield,
                                kSpellAirShield,
                                kSpellProtectionFromAir,
                                kSpellProtectionFromFire,
                                kSpellProtectionFromWater,
                                kSpellProtectionFromEarth,
                                kSpellMuckmire,
                                kSpellBlind};
    for (int id = 0; id < SPELL_TABLE_SIZE; ++id) {
      const int32_t* v = gSpellTable[id].values;
      for (int skill = 1; skill < 4; ++skill) {
        if (kept.count(id))
          EXPECT_LE(v[skill], v[skill - 1]) << "spell " << id << " at skill " << skill;
        else
          EXPECT_GE(v[skill], v[skill - 1]) << "spell " << id << " at skill " << skill;
      }
      if (kept.count(id)) {
        EXPECT_LE(v[0], 100) << id;
        EXPECT_GE(v[3], 0) << id;
      }
    }
    // The computer's readings stay in their range: the square root of 1 - v / 20 for weakness and the
    // disruptor, 100 - 2v percent for backlash.
    for (int id : {kSpellWeakness, kSpellDisruptor}) EXPECT_LT(gSpellTable[id].values[3], 20) << id;
    EXPECT_LE(gSpellTable[kSpellBacklash].values[3], 50);
  }
}

// The fixed half against the spell lists that the flag bits stand for: each list written as the rules
// name it, so that a wrong word in the table shows up as a spell in the wrong list.
TEST(SpellFixedHalf, TheFlagClassesHoldTheirSpells) {
  RestoreSpellFixedHalf();
  auto range = [](int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct ClassCase {
    uint32_t bit;
    std::vector<int> spells;
  };
  const ClassCase classes[] = {
      {SPELL_CLASS_DAMAGE_ONE, {15, 16, 17, 18, 20, 21, 23}},
      {SPELL_CLASS_DAMAGE_SPREAD, {19, 22}},
      {SPELL_CLASS_DAMAGE_ALL, {24, 25, 26}},
      {SPELL_CLASS_EFFECT, join(join(range(27, 37), range(41, 59)), {62, 63, 65})},
      {SPELL_CLASS_RAISE, {38, 39, 60, 66, 67, 68, 69}},
      {SPELL_CLASS_TRAVEL, {0, 6, 7, 8, 9, 14}},
      {0, join(join(join(range(1, 5), range(10, 13)), {40, 61, 64}), range(70, 79))},
  };
  int classified = 0;
  for (const ClassCase& c : classes) {
    for (int spell : c.spells) {
      EXPECT_EQ(gSpellTable[spell].flags & SPELL_CLASS_MASK, c.bit) << "spell " << spell;
      ++classified;
    }
  }
  EXPECT_EQ(classified, SPELL_TABLE_SIZE) << "every spell in exactly one list";
  for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) {
    const type_spell& s = gSpellTable[spell];
    // The lists of the book: adventure spells 0..9, combat spells 10..69, neither for the abilities.
    EXPECT_EQ((s.flags & SPELL_FLAG_ADVENTURE) != 0, spell < 10) << spell;
    EXPECT_EQ((s.flags & SPELL_FLAG_COMBAT) != 0, spell >= 10 && spell < SPELL_HERO_SPELLS) << spell;
    EXPECT_EQ((s.flags & SPELL_FLAG_ABILITY) != 0, spell >= SPELL_HERO_SPELLS) << spell;
    // The damage spells 15..26 deal damage; among the rest only the lightning ability 77 does.
    EXPECT_EQ((s.flags & SPELL_FLAG_DAMAGE) != 0, (spell >= 15 && spell <= 26) || spell == 77) << spell;
    EXPECT_EQ(s.randomChoice != 0, spell < SPELL_HERO_SPELLS) << spell;
    EXPECT_GE(s.animation, -1) << spell;
    EXPECT_LT(s.animation, SPELL_ANIM_COUNT) << spell;
    EXPECT_GE(s.targetSide, -1) << spell;
    EXPECT_LE(s.targetSide, 1) << spell;
  }
  // The protections of the schools are spells 30..33, all friendly.
  for (int spell = 30; spell <= 33; ++spell) EXPECT_EQ(gSpellTable[spell].targetSide, 1);
  EXPECT_STREQ(gSpellTable[42].castSound, "Curse");
  EXPECT_EQ(gSpellTable[10].castSound, nullptr);
  EXPECT_EQ(gSpellTable[11].castSound, nullptr);
  // Animation fields name the animation of their own sprite.
  EXPECT_STREQ(gSpellAnimTable[gSpellTable[19].animation].sprite, "C03spA1.def");
  EXPECT_STREQ(gSpellAnimTable[gSpellTable[79].animation].sprite, "c07spe0.def");
  EXPECT_STREQ(gSpellAnimTable[81].sprite, "poof.def");
  EXPECT_EQ(gSpellAnimTable[72].mode, 0x10fu);
}

TEST(SpellRules, NeedsTargetByFlagAndSkillLevel) {
  RestoreSpellFixedHalf();
  struct Case {
    int spell;         // its flags
    bool needs[4];     // at skill levels 0..3
  } cases[] = {
      {15, {true, true, true, true}},     // 0x10: always one stack
      {27, {true, true, true, false}},    // 0x40: all stacks at expert
      {61, {true, true, false, false}},   // 0x20: all stacks from advanced
      {24, {false, false, false, false}}, // the whole field
      {10, {false, false, false, false}}, // a hex
      {0, {false, false, false, false}},  // an adventure spell
      {-1, {false, false, false, false}}, // ids outside the table
      {80, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    for (int level = 0; level < 4; ++level) {
      EXPECT_EQ(SpellNeedsTarget(c.spell, level), c.needs[level]) << c.spell << " at " << level;
    }
  }
}

TEST(SpellRules, SchoolIndexAndElementals) {
  const std::pair<uint32_t, int> schools[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {8, 3}, {10, 1}, {12, 2}, {15, 0}};
  for (const auto& [mask, index] : schools) EXPECT_EQ(GetSchoolIndex(mask), index) << mask;
  const std::pair<int, int> elementals[] = {{66, 114}, {67, 113}, {68, 115}, {69, 112}, {65, -1}, {70, -1}, {-1, -1}};
  for (const auto& [spell, kind] : elementals) EXPECT_EQ(GetElementalForSpell(spell), kind) << spell;
}

TEST_F(SpellTable, LevelNamesAreGeneralTextLines) {
  ScopedGeneralText texts({{173, "1st level"}, {177, "5th level"}});
  const std::pair<int, const char*> cases[] = {{1, "1st level"}, {5, "5th level"}, {0, ""}, {6, ""}, {-4, ""}};
  for (const auto& [level, name] : cases) {
    gSpellTable[20].level = level;
    EXPECT_STREQ(GetSpellLevelName(20), name) << level;
  }
  EXPECT_STREQ(GetSpellLevelName(SPELL_TABLE_SIZE), "");
}

TEST(SpellAnimation, KeepsTheSameIndexAndGivesBackTheOneReplaced) {
  std::vector<std::string> got;
  std::vector<CSprite*> released;
  int next = 1;
  {
    SpellAnimationSlot slot(
        [&](const char* name) {
          got.push_back(name);
          return reinterpret_cast<CSprite*>(static_cast<intptr_t>(next++));
        },
        [&](CSprite* s) { released.push_back(s); });
    CSprite* first = slot.Load(49);
    EXPECT_EQ(slot.Load(49), first) << "the same index keeps its sprite";
    CSprite* second = slot.Load(81);
    EXPECT_NE(second, first);
    EXPECT_EQ(released, std::vector<CSprite*>{first});
    EXPECT_EQ(slot.Load(-1), nullptr);
    EXPECT_EQ(slot.Load(SPELL_ANIM_COUNT), nullptr);
    EXPECT_EQ(released, (std::vector<CSprite*>{first, second}));
    slot.Load(0);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"C11spA1.def", "poof.def", "C10spW.def"}));
  EXPECT_EQ(released.size(), 3u) << "the slot gives its sprite back when it goes";
}
