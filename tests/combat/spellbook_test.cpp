// The spellbook's rules: which spells a tab and list show and in what order, how they fall on the
// pages, the slot texts, where the book reopens, and its answers to keys and presses.
#include "combat/spellbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "combat/spell.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "support/general_texts.h"
#include "support/spells_setup.h"

namespace {

class SpellbookRules : public testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) saved_[s] = gSpellTable[s];
    for (int l = 0; l < 3; ++l) savedLevels_[l] = gSkillLevelNames[l];
    savedMemory_ = gSpellbookMemory;
    gSpellbookMemory = SpellbookMemory{};
    // Nothing of a table an earlier test loaded: the fixed half alone.
    for (type_spell& spell : gSpellTable) spell = type_spell{};
    RestoreSpellFixedHalf();
    gSkillLevelNames[0] = "Basic";
    gSkillLevelNames[1] = "Advanced";
    gSkillLevelNames[2] = "Expert";
    hero.id = 5;
    hero.spellPoints = 20;
  }
  void TearDown() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = saved_[s];
    for (int l = 0; l < 3; ++l) gSkillLevelNames[l] = savedLevels_[l];
    gSpellbookMemory = savedMemory_;
  }

  // A spell of the table: its name, level, schools and a cost of base - skill level.
  static void Spell(int id, const char* name, int level, uint32_t schools, int cost = 10) {
    type_spell& spell = gSpellTable[id];
    spell.name.Set(name);
    spell.level = level;
    spell.schools = schools;
    for (int k = 0; k < 4; ++k) spell.cost[k] = cost - k;
  }
  // The hero learns the spells.
  void Learn(const std::vector<int>& spells) {
    for (int spell : spells) hero.learnedSpells[spell] = 1;
    hero.UpdateAvailableSpells();
  }
  // count combat spells from id 10 on, all of level 1 and of the school, each learnt.
  void LearnCombatSpells(int count, uint32_t school) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
      std::string name = "S" + std::to_string(100 + i);
      Spell(10 + i, name.c_str(), 1, school);
      ids.push_back(10 + i);
    }
    Learn(ids);
  }
  static std::vector<int> Slots(const SpellbookPage& page) {
    std::vector<int> ids;
    for (const SpellbookEntry& e : page.slots) ids.push_back(e.spell);
    return ids;
  }

  ScopedGeneralText texts{{{173, "Level 1"}, {174, "Level 2"}, {175, "Level 3"}, {176, "Level 4"},
                           {177, "Level 5"}, {207, "You need %d points"}, {344, " Damage %d."}, {388, "Cost"}}};
  type_hero hero;

 private:
  type_spell saved_[SPELL_TABLE_SIZE];
  const char* savedLevels_[3];
  SpellbookMemory savedMemory_;
};

}  // namespace

TEST_F(SpellbookRules, PagesOfASchoolTabAndOfTheAllTab) {
  const int _ = -1;
  struct Case {
    int spells;
    uint32_t mask;
    int page;
    std::vector<int> slots;
    bool schoolPicture, previous, next;
  } cases[] = {
      {10, SCHOOL_FIRE, 0, {_, _, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true, false, false},
      {11, SCHOOL_FIRE, 0, {_, _, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true, false, true},
      {11, SCHOOL_FIRE, 1, {20, _, _, _, _, _, _, _, _, _, _, _}, false, true, false},
      {12, SCHOOL_ALL, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, false, false, false},
      {13, SCHOOL_ALL, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, false, false, true},
      {13, SCHOOL_ALL, 1, {22, _, _, _, _, _, _, _, _, _, _, _}, false, true, false},
      // A page past the spells (a remembered page after spells were lost): empty, only the back corner.
      {13, SCHOOL_ALL, 3, {_, _, _, _, _, _, _, _, _, _, _, _}, false, true, false},
      // No spells: a school tab shows its picture alone.
      {0, SCHOOL_FIRE, 0, {_, _, _, _, _, _, _, _, _, _, _, _}, true, false, false},
      {0, SCHOOL_ALL, 0, {_, _, _, _, _, _, _, _, _, _, _, _}, false, false, false},
  };
  for (const Case& c : cases) {
    hero = type_hero{};
    LearnCombatSpells(c.spells, SCHOOL_FIRE);
    std::vector<SpellbookEntry> entries = CollectSpellbookEntries(hero, c.mask, SPELL_FLAG_COMBAT, false);
    SpellbookPage page = LayOutSpellbookPage(entries, c.mask, c.page);
    const std::string label = std::to_string(c.spells) + " spells, mask " + std::to_string(c.mask) + ", page " +
                              std::to_string(c.page);
    EXPECT_EQ(Slots(page), c.slots) << label;
    EXPECT_EQ(page.schoolPicture, c.schoolPicture) << label;
    EXPECT_EQ(page.previousCorner, c.previous) << label;
    EXPECT_EQ(page.nextCorner, c.next) << label;
  }
}

TEST_F(SpellbookRules, OrderByLevelThenBestSchoolThenNameWithoutCase) {
  hero.AddSecondarySkill(SKILL_WATER_MAGIC, 2);
  hero.AddSecondarySkill(SKILL_EARTH_MAGIC, 3);
  hero.AddSecondarySkill(SKILL_FIRE_MAGIC, 1);
  Spell(10, "zephyr", 2, SCHOOL_AIR);
  Spell(11, "Blaze", 1, SCHOOL_FIRE);
  Spell(12, "ash", 1, SCHOOL_FIRE);
  Spell(13, "Mist", 1, SCHOOL_WATER | SCHOOL_AIR);     // water is the hero's better school
  Spell(14, "Quake", 1, SCHOOL_EARTH | SCHOOL_WATER);  // earth is better still
  Spell(15, "Gust", 1, SCHOOL_AIR);
  Spell(16, "Twin", 1, SCHOOL_AIR | SCHOOL_FIRE);      // fire 1 beats air 0
  Spell(17, "Even", 1, SCHOOL_FIRE | SCHOOL_EARTH);    // earth 3 beats fire 1
  Spell(0, "Boat", 1, SCHOOL_WATER);                   // another list
  Learn({0, 10, 11, 12, 13, 14, 15, 16, 17});
  std::vector<SpellbookEntry> all = CollectSpellbookEntries(hero, SCHOOL_ALL, SPELL_FLAG_COMBAT, false);
  std::vector<int> order;
  std::vector<uint32_t> schools;
  std::vector<int> levels;
  for (const SpellbookEntry& e : all) {
    order.push_back(e.spell);
    schools.push_back(e.school);
    levels.push_back(e.skillLevel);
  }
  EXPECT_EQ(order, (std::vector<int>{15, 12, 11, 16, 13, 17, 14, 10}));
  EXPECT_EQ(schools, (std::vector<uint32_t>{1, 2, 2, 2, 4, 8, 8, 1}));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 1, 2, 3, 3, 0}));
  // On a school tab every spell shows in the tab's school and at the hero's level in it.
  std::vector<SpellbookEntry> water = CollectSpellbookEntries(hero, SCHOOL_WATER, SPELL_FLAG_COMBAT, true);
  ASSERT_EQ(water.size(), 2u);
  EXPECT_EQ(water[0].spell, 13);
  EXPECT_EQ(water[1].spell, 14);
  for (const SpellbookEntry& e : water) {
    EXPECT_EQ(e.school, SCHOOL_WATER);
    EXPECT_EQ(e.skillLevel, 3) << "forced expert";
  }
}

TEST_F(SpellbookRules, SlotTextsAndSpellTexts) {
  hero.AddSecondarySkill(SKILL_FIRE_MAGIC, 2);
  hero.primarySkill[2] = 4;
  Spell(15, "Bolt", 2, SCHOOL_FIRE, 9);
  Spell(16, "Calm", 3, SCHOOL_AIR, 9);
  gSpellTable[15].powerFactor = 10;
  gSpellTable[15].values[2] = 7;
  gSpellTable[15].descriptions[2].Set("Hurts one stack.\nMore at expert.");
  gSpellTable[15].descriptions[3].Set("Hurts a lot.");
  Learn({15, 16});
  EXPECT_EQ(SpellbookSlotText(hero, {15, SCHOOL_FIRE, 2}, nullptr, false), "{Bolt}\nLevel 2/Advanced\nCost: 7");
  EXPECT_EQ(SpellbookSlotText(hero, {16, SCHOOL_AIR, 0}, nullptr, false), "{Calm}\nLevel 3\nCost: 9");
  EXPECT_EQ(SpellbookSlotText(hero, {16, SCHOOL_AIR, 3}, nullptr, true), "{Calm}\nLevel 3/Expert\nCost: 6");
  EXPECT_EQ(SpellbookSpellText(15, &hero, false, true), "Hurts one stack. (Level 2)");
  // 4 x 10 + 7 = 47, no sorcery or orb.
  EXPECT_EQ(SpellbookSpellText(15, &hero, false, false), "Hurts one stack.\nMore at expert. Damage 47.");
  EXPECT_EQ(SpellbookSpellText(15, &hero, true, true), "Hurts a lot. (Level 2)");
  EXPECT_EQ(SpellbookSpellText(16, nullptr, false, false), "") << "no description at level 0, no damage line";
  gSpellTable[16].level = 9;
  EXPECT_EQ(SpellbookSlotText(hero, {16, SCHOOL_AIR, 0}, nullptr, false), "{Calm}\n\nCost: 9")
      << "a level outside 1..5 has no name";
}

TEST_F(SpellbookRules, WhereTheBookOpens) {
  struct Step {
    int32_t hero, mode;
    uint32_t listBit, mask;
    int32_t page;
  };
  auto run = [](std::vector<std::pair<Step, std::function<void(SpellbookMemory&)>>> steps) {
    SpellbookMemory memory;
    int n = 0;
    for (auto& [s, afterwards] : steps) {
      SpellbookOpening o = OpenSpellbook(memory, s.hero, s.mode);
      EXPECT_EQ(o.listBit, s.listBit) << "step " << n;
      EXPECT_EQ(o.schoolMask, s.mask) << "step " << n;
      EXPECT_EQ(o.page, s.page) << "step " << n;
      if (afterwards) afterwards(memory);
      ++n;
    }
  };
  auto turnTo = [](uint32_t mask, int page) {
    return [mask, page](SpellbookMemory& m) {
      m.schoolMask = mask;
      m.page = page;
    };
  };
  auto fillFirst = [](SpellbookMemory& m) { m.page = 0; };
  // The same hero and mode return to the place; the other mode starts on the all tab; so does another
  // hero, and the first hero after it.
  run({{{1, SPELLBOOK_BATTLE, SPELL_FLAG_COMBAT, SCHOOL_ALL, 0}, turnTo(SCHOOL_WATER, 2)},
       {{1, SPELLBOOK_BATTLE, SPELL_FLAG_COMBAT, SCHOOL_WATER, 2}, nullptr},
       {{1, SPELLBOOK_MAP, SPELL_FLAG_ADVENTURE, SCHOOL_ALL, 0}, turnTo(SCHOOL_AIR, 1)},
       {{1, SPELLBOOK_MAP, SPELL_FLAG_ADVENTURE, SCHOOL_AIR, 1}, nullptr},
       {{1, SPELLBOOK_VIEW, SPELL_FLAG_ADVENTURE, SCHOOL_AIR, 1}, nullptr},
       {{2, SPELLBOOK_MAP, SPELL_FLAG_ADVENTURE, SCHOOL_ALL, 0}, turnTo(SCHOOL_EARTH, 1)},
       {{1, SPELLBOOK_MAP, SPELL_FLAG_ADVENTURE, SCHOOL_ALL, 0}, nullptr}});
  // The view of a hero seen first shows the adventure list; after a battle, the combat list where it was.
  run({{{3, SPELLBOOK_VIEW, SPELL_FLAG_ADVENTURE, SCHOOL_ALL, 0}, fillFirst},
       {{3, SPELLBOOK_BATTLE, SPELL_FLAG_COMBAT, SCHOOL_ALL, 0}, turnTo(SCHOOL_FIRE, 1)},
       {{3, SPELLBOOK_VIEW, SPELL_FLAG_COMBAT, SCHOOL_FIRE, 1}, nullptr}});
}

TEST_F(SpellbookRules, TheBookReopensWhereItWasAndSwitchingListsMovesTheMemory) {
  LearnCombatSpells(14, SCHOOL_FIRE);
  {
    SpellbookBook book(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
    EXPECT_EQ(book.schoolMask, SCHOOL_ALL);
    EXPECT_TRUE(book.Press(SPELLBOOK_ID_TAB + 1).redraw);  // fire
    EXPECT_TRUE(book.Press(SPELLBOOK_ID_NEXT).redraw);
    EXPECT_EQ(book.shown.slots[0].spell, 20);
  }
  {
    SpellbookBook book(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
    EXPECT_EQ(book.schoolMask, SCHOOL_FIRE);
    EXPECT_EQ(book.page, 1);
    EXPECT_EQ(book.shown.slots[0].spell, 20);
    // To the adventure list and closed: the next battle opens on the all tab.
    SpellbookAction a = book.Key(SPELLBOOK_KEY_ADVENTURE);
    EXPECT_EQ(a.turn, SpellbookAction::RIGHT_TURN);
    EXPECT_EQ(book.listBit, SPELL_FLAG_ADVENTURE);
  }
  SpellbookBook book(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
  EXPECT_EQ(book.schoolMask, SCHOOL_ALL);
  EXPECT_EQ(book.page, 0);
  EXPECT_EQ(book.shown.slots[0].spell, 10);
}

TEST_F(SpellbookRules, KeysAndPresses) {
  LearnCombatSpells(13, SCHOOL_AIR);
  Spell(1, "Scout", 1, SCHOOL_AIR, 3);
  Spell(12, "S102", 1, SCHOOL_AIR, 40);  // more than the hero's 20 points
  Learn({1});
  SpellbookBook book(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
  // A castable, affordable spell ends the book with its id.
  SpellbookAction cast = book.Press(SPELLBOOK_ID_PICTURE + 0);
  EXPECT_TRUE(cast.close);
  EXPECT_EQ(cast.result, 10);
  EXPECT_TRUE(SpellbookAnswerValid(cast.result));
  // An unaffordable slot: drawn disabled, its press shows entry 207 and the book stays.
  EXPECT_FALSE(book.SlotAffordable(2));
  EXPECT_TRUE(book.SlotAffordable(1));
  SpellbookAction poor = book.Press(SPELLBOOK_ID_PICTURE + 2);
  EXPECT_FALSE(poor.close);
  EXPECT_EQ(poor.box, "You need 40 points");
  EXPECT_EQ(poor.boxSpell, -1);
  // An empty slot does nothing.
  book.FillPage(1);
  SpellbookAction empty = book.Press(SPELLBOOK_ID_PICTURE + 5);
  EXPECT_FALSE(empty.close);
  EXPECT_TRUE(empty.box.empty());
  // The corners by arrow key: only where they show.
  EXPECT_FALSE(book.Key(SPELLBOOK_KEY_RIGHT).handled) << "no next page";
  EXPECT_EQ(book.Key(SPELLBOOK_KEY_LEFT).turn, SpellbookAction::LEFT_TURN);
  EXPECT_EQ(book.page, 0);
  EXPECT_FALSE(book.Key(SPELLBOOK_KEY_LEFT).handled) << "no previous page";
  EXPECT_EQ(book.Key(SPELLBOOK_KEY_RIGHT).turn, SpellbookAction::RIGHT_TURN);
  EXPECT_EQ(book.page, 1);
  // The tab shown, pressed again: nothing, no turn, the page stays.
  SpellbookAction same = book.Press(SPELLBOOK_ID_TAB + SPELLBOOK_TAB_ALL);
  EXPECT_EQ(same.turn, SpellbookAction::NO_TURN);
  EXPECT_FALSE(same.redraw);
  EXPECT_EQ(book.page, 1);
  // "c" on the combat list does nothing; "a" turns right to the adventure list, a second "a" nothing.
  EXPECT_EQ(book.Key(SPELLBOOK_KEY_COMBAT).turn, SpellbookAction::NO_TURN);
  EXPECT_EQ(book.Key(SPELLBOOK_KEY_ADVENTURE).turn, SpellbookAction::RIGHT_TURN);
  EXPECT_EQ(book.page, 0);
  SpellbookAction again = book.Key(SPELLBOOK_KEY_ADVENTURE);
  EXPECT_EQ(again.turn, SpellbookAction::NO_TURN);
  EXPECT_FALSE(again.redraw);
  // In battle an adventure spell shows its description with its picture instead of a choice.
  ASSERT_EQ(book.shown.slots[0].spell, 1);
  SpellbookAction look = book.Press(SPELLBOOK_ID_PICTURE + 0);
  EXPECT_FALSE(look.close);
  EXPECT_EQ(look.boxSpell, 1);
  // Back to the combat list by its border: a left turn.
  EXPECT_EQ(book.Press(SPELLBOOK_ID_COMBAT_LIST).turn, SpellbookAction::LEFT_TURN);
  // Enter, Escape and the close border end the book without a choice.
  for (SpellbookAction end : {book.Key(SPELLBOOK_KEY_ENTER), book.Key(SPELLBOOK_KEY_ESCAPE), book.Press(30721)}) {
    EXPECT_TRUE(end.close);
    EXPECT_EQ(end.result, SPELLBOOK_NO_CHOICE);
  }
  EXPECT_FALSE(book.Key('x').handled);
  EXPECT_FALSE(book.Press(200).handled);
}

TEST_F(SpellbookRules, ArrowKeysWalkTheTabStrip) {
  // The strip from the top: air, earth, fire, water, all.
  const int down[] = {3, 2, 4, 1, 0};  // below air (0) is earth (3), below fire (1) water (2) ...
  for (int tab = 0; tab < SPELLBOOK_TABS; ++tab) {
    EXPECT_EQ(SpellbookTabBelow(tab), down[tab]) << tab;
    EXPECT_EQ(SpellbookTabAbove(SpellbookTabBelow(tab)), tab) << tab;
  }
  LearnCombatSpells(3, SCHOOL_EARTH);
  SpellbookBook book(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
  EXPECT_EQ(book.Key(SPELLBOOK_KEY_DOWN).turn, SpellbookAction::RIGHT_TURN);
  EXPECT_EQ(book.schoolMask, SCHOOL_AIR) << "below all is air again";
  book.Key(SPELLBOOK_KEY_DOWN);
  EXPECT_EQ(book.schoolMask, SCHOOL_EARTH);
  EXPECT_EQ(gSpellbookMemory.schoolMask, SCHOOL_EARTH);
  book.Key(SPELLBOOK_KEY_UP);
  book.Key(SPELLBOOK_KEY_UP);
  EXPECT_EQ(book.schoolMask, SCHOOL_ALL) << "above air is all";
}

TEST_F(SpellbookRules, ForcedExpertShowsExpertNamesAndCosts) {
  Spell(20, "Frost", 2, SCHOOL_WATER, 12);
  Learn({20});
  SpellbookBook plain(hero, nullptr, SPELLBOOK_BATTLE, false, gSpellbookMemory);
  EXPECT_EQ(plain.SlotText(0), "{Frost}\nLevel 2\nCost: 12");
  SpellbookBook forced(hero, nullptr, SPELLBOOK_BATTLE, true, gSpellbookMemory);
  EXPECT_EQ(forced.SlotText(0), "{Frost}\nLevel 2/Expert\nCost: 9");
  EXPECT_EQ(forced.shown.slots[0].skillLevel, 3);
}

TEST_F(SpellbookRules, HelpRowsOfTheWidgets) {
  const std::pair<int, int> cases[] = {{234, 0}, {235, 1}, {232, 2}, {231, 3}, {226, 4}, {230, 8},
                                       {233, 9}, {30721, 10}, {213, -1}, {249, -1}};
  for (const auto& [id, index] : cases) EXPECT_EQ(SpellbookHelpIndex(id), index) << id;
  EXPECT_TRUE(SpellbookAnswerValid(0));
  EXPECT_TRUE(SpellbookAnswerValid(69));
  EXPECT_TRUE(SpellbookAnswerValid(30721));
  EXPECT_FALSE(SpellbookAnswerValid(70));
  EXPECT_FALSE(SpellbookAnswerValid(-1));
}

TEST_F(SpellbookRules, TheSpellsSetUpShowsEverySpellAtExpert) {
  SpellsSetup setup;
  MakeSpellsSetup(setup);
  for (int i = 0; i < SPELL_HERO_SPELLS; ++i) Spell(i, ("Spell" + std::to_string(i)).c_str(), 1 + i % 5,
                                                    1u << (i % 4), 5);
  for (const type_hero& h : setup.heroes) {
    EXPECT_EQ(CollectSpellbookEntries(h, SCHOOL_ALL, SPELL_FLAG_COMBAT, false).size(), 60u);
    EXPECT_EQ(CollectSpellbookEntries(h, SCHOOL_ALL, SPELL_FLAG_ADVENTURE, false).size(), 10u);
    for (const SpellbookEntry& e : CollectSpellbookEntries(h, SCHOOL_ALL, SPELL_FLAG_COMBAT, false))
      EXPECT_EQ(e.skillLevel, 3);
    EXPECT_EQ(h.GetPrimarySkill(2), 10);
  }
}
