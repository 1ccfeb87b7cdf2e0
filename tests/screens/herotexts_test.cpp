// The hero screen's texts as rules: the status line by widget (the army slots by selection, split and
// the town screen's flag), the information boxes of its presses (biographies in and out of campaigns),
// the artifact hints and descriptions with the spell scroll's rule, the primary skills' boxes, and the
// shared text buffer's bound. Hero screen line n reads "H<n>" (with its conversions), biography n
// "Bio<n>", general text n "<n>" unless set below. The status line shown on a window is in
// herotexts_screen_test.cpp.
#include "screens/herotexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "support/rules_fixture.h"
#include "support/table_rows.h"

namespace herotexts_test {

namespace {

// The army rows spell this id out: "Plural5" is the plural name of creature 5, so a new value here
// needs new wanted texts there.
constexpr int kPikes = 5;
constexpr int kArchers = 7;
constexpr int kHaste = 53;

class HeroTextsTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    std::vector<std::string> lines;
    // Each line carries its own number, so a status text built from the wrong line shows at once
    // in the failure message. The conversions are added only to the lines that take names.
    for (int n = 0; n < HERO_SCREEN_TEXT_COUNT; ++n) lines.push_back("H" + std::to_string(n));
    for (int n : {1, 10, 12, 15, 19, 20}) lines[static_cast<size_t>(n)] += " %s";
    for (int n : {16, 21}) lines[static_cast<size_t>(n)] += " %s %s";
    // The ">" between the two names makes their order visible: "Pike>Archer" has the selected
    // stack first and the pressed one second.
    lines[13] = "H13 %s>%s";
    screenLines_ = LinesFixture(lines);
    ASSERT_TRUE(FillLineTable(LineTable::HeroScreen, screenLines_.lines()));
    std::vector<std::string> bios;
    for (int n = 0; n < HERO_BIOGRAPHY_COUNT; ++n) bios.push_back("Bio" + std::to_string(n));
    bios_ = LinesFixture(bios);
    ASSERT_TRUE(FillLineTable(LineTable::HeroBiographies, bios_.lines()));
    // Cell 0 of a row reads "S" and the row number, cell 1 "R" and the row number. The wanted text
    // "R234" therefore proves both the row and the cell that were read.
    help_ = SheetFixture::Labelled(HELP_TEXT_ROWS, 2, [](size_t row, size_t cell) {
      return (cell == 0 ? "S" : "R") + std::to_string(row);
    });
    ASSERT_TRUE(FillHelpText(help_.rows()));
    gRecorder.texts[16] = "%s the %s";
    // The three numbers are the level, the experience the next level needs and the experience the
    // hero has, in that order.
    gRecorder.texts[3] = "Level %d, next at %d, has %d";
    gRecorder.texts[206] = "%s has %d of %d";
    gRecorder.texts[44] = "split";
    gCreatureTable[kPikes].singularName.Set("Pike");
    gCreatureTable[kArchers].singularName.Set("Archer");
    gHeroClassTable[0].name.Set("Knight");
    // The same name as Ada() gives the hero record. The portrait compares the two, and only while
    // they agree does it show "Bio0" instead of the name.
    gHeroTraitsTable[0].name.Set("Ada");
    gSpellTable[kHaste].name.Set("Haste");
    // The status text reads the selection and the pending split from these globals, so they start
    // from "nothing selected" whatever an earlier test left.
    gSelectedArmySlot = -1;
    gSplitPending = 0;
    gHeldArtifact = type_artifact_slot{};
  }
  void TearDown() override {
    gSelectedArmySlot = -1;
    gSplitPending = 0;
    // The biography rows switch the campaign flag on and off; it is cleared here even if an
    // assertion ends that test halfway.
    gInCampaign = 0;
    RulesTest::TearDown();
  }

  // Hero 0 of player 0, "Ada" of class 0: pikes in slots 0 and 1, archers in slot 2, slot 3 empty.
  type_hero& Ada() {
    type_hero& hero = Hero(0);
    std::strcpy(hero.name, "Ada");
    hero.heroClass = 0;
    hero.skillCount = 0;
    // With all skills cleared, the first skill a test adds takes skill slot 0 and the second slot
    // 1, which the widget numbers in the rows rely on.
    for (int skill = 0; skill < SECONDARY_SKILL_COUNT; ++skill)
      hero.skillLevel[skill] = hero.skillSlot[skill] = 0;
    hero.army.Clear();
    // Two stacks of one kind, one of another and a free slot behind them are the smallest army
    // that offers a merge, a swap and a move.
    hero.army.Add(kPikes, 10, 0);
    hero.army.Add(kPikes, 4, 1);
    hero.army.Add(kArchers, 6, 2);
    return hero;
  }

  // Returns a copy as a std::string, because the built text can lie in the shared gTextBuffer,
  // where the next call would overwrite it.
  static std::string Status(const type_hero& hero, int32_t id, bool townDialog = false) {
    return BuildHeroScreenStatusText(hero, id, townDialog);
  }

  LinesFixture screenLines_;
  LinesFixture bios_;
  SheetFixture help_;
};

TEST_F(HeroTextsTest, TheStatusLineOfEachWidget) {
  type_hero& hero = Ada();
  hero.worn[0] = {12, -1};
  hero.worn[WORN_SLOT_SPELL_BOOK] = {ARTIFACT_SPELL_BOOK, -1};
  // Place 0 is left empty on purpose: widget 38 has to report an empty slot while widget 39 names
  // artifact 9, so the backpack is read by place and not packed together.
  hero.backpack[1] = {9, -1};
  // Level 1 reads "Basic" and level 3 "Expert" in the wanted texts.
  hero.AddSecondarySkill(5, 1);
  hero.AddSecondarySkill(8, 3);
  struct Row {
    int32_t id;
    const char* want;
  };
  // The ids are plain numbers, so the rows also pin the widget numbering. Worn slots count from 2,
  // for example, and backpack places from 38.
  const Row rows[] = {
      {30720, "H17"},
      {2, "H15 Artifact12"},   // worn slot 0
      {3, "H11"},              // an empty worn slot
      {19, "H14"},             // the spell book's slot
      {38, "H11"},             // backpack place 0, empty
      {39, "H15 Artifact9"},   // backpack place 1
      {43, "Ada the Knight"},  // general text 16 with name and class
      {48, "H1 Attack"},
      {51, "H1 Knowledge"},
      {105, "H27"},
      {116, "H27"},
      {137, "H27"},
      {106, "H9"},
      {110, "H9"},
      {117, "H9"},
      {107, "H22"},
      {111, "H22"},
      {118, "H22"},
      {120, "H23"},
      {122, "H24"},
      {125, "H20 split"},
      {126, "H0"},
      {127, "H16 Ada Knight"},
      {77, "H21 Basic Skill5"},  // skill slot 0: its icon, name and level widgets
      {85, "H21 Basic Skill5"},
      {94, "H21 Expert Skill8"},  // slot 1's level
      {79, ""},                   // slot 2, beyond the two skills known
      {100, ""},
      {108, ""},  // a caption without a text of its own
      {0, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(Status(hero, r.id), r.want) << "widget " << r.id;
}

TEST_F(HeroTextsTest, MoraleLuckAndTacticsPickTheirLineBySign) {
  type_hero& hero = Ada();
  // The temporary bonuses move the hero's morale and luck from what the army and skills give.
  hero.tempMorale = hero.tempLuck = 0;
  // The bases are taken with no temporary bonus, so wanted minus base is the bonus to set. With a
  // base of 1 and a wanted morale of -1, the bonus would be -2.
  const int baseMorale = hero.GetMorale(false);
  const int baseLuck = hero.GetLuck(nullptr, false, false);
  struct Row {
    int morale, luck;
    const char* moraleLine;
    const char* luckLine;
  };
  // Luck uses 2 and -3 besides 0, which shows that the sign picks the line and the size does not
  // matter.
  const Row rows[] = {{1, 2, "H3", "H6"}, {0, 0, "H4", "H7"}, {-1, -3, "H5", "H8"}};
  for (const Row& r : rows) {
    hero.tempMorale = static_cast<int8_t>(r.morale - baseMorale);
    hero.tempLuck = static_cast<int8_t>(r.luck - baseLuck);
    // Checks the setup before the text: if the bonus did not bring morale to the wanted value, the
    // test stops here instead of blaming the status line.
    ASSERT_EQ(hero.GetMorale(true), r.morale) << "the fixture's morale";
    ASSERT_EQ(hero.GetLuck(nullptr, false, true), r.luck) << "the fixture's luck";
    EXPECT_EQ(Status(hero, HERO_SCREEN_ID_MORALE), r.moraleLine) << r.morale;
    EXPECT_EQ(Status(hero, HERO_SCREEN_ID_LUCK), r.luckLine) << r.luck;
  }
  // The grouped flag stays set in both checks, so the change from H25 to H26 comes from the
  // tactics bit alone.
  hero.spareByte = HERO_ARRANGEMENT_TACTICS | HERO_ARRANGEMENT_GROUPED;
  EXPECT_EQ(Status(hero, HERO_SCREEN_ID_TACTICS), "H25");
  hero.spareByte = HERO_ARRANGEMENT_GROUPED;
  EXPECT_EQ(Status(hero, HERO_SCREEN_ID_TACTICS), "H26");
}

TEST_F(HeroTextsTest, TheArmySlotsSayWhatAPressWouldDo) {
  const type_hero& hero = Ada();
  struct Row {
    const char* what;
    int selected;
    int split;
    bool townDialog;
    int slot;
    const char* want;
  };
  // With slot 0 selected, the pressed slot decides: its own stack or the town view gives the plain
  // name, another kind H13, the same kind H19, an empty slot H12, or H20 with a split pending.
  // Slot 9 lies outside the army and is treated like -1.
  const Row rows[] = {
      {"nothing selected, an empty slot", -1, 0, false, 3, "H11"},
      {"nothing selected, a stack", -1, 0, false, 0, "H10 Pike"},
      {"the selected slot itself", 0, 0, false, 0, "H10 Pike"},
      {"another kind: the swap", 0, 0, false, 2, "H13 Pike>Archer"},
      {"the same kind: the merge", 0, 0, false, 1, "H19 Plural5"},
      {"an empty slot: the move", 0, 0, false, 3, "H12 Plural5"},
      {"an empty slot with a split pending", 0, 1, false, 3, "H20 Plural5"},
      {"a split pending over another kind is still the swap", 0, 1, false, 2, "H13 Pike>Archer"},
      {"the town screen's view: an empty slot", 0, 0, true, 3, "H11"},
      {"the town screen's view: another stack", 0, 1, true, 2, "H10 Archer"},
      {"a selection outside the army counts as none", 9, 0, false, 2, "H10 Archer"},
  };
  for (const Row& r : rows) {
    // Both globals are set for each row, so no row depends on the one before it.
    gSelectedArmySlot = r.selected;
    gSplitPending = r.split;
    EXPECT_EQ(Status(hero, HERO_SCREEN_ID_FIRST_ARMY + r.slot, r.townDialog), r.want) << r.what;
  }
}

TEST_F(HeroTextsTest, TheInformationBoxesOfThePresses) {
  type_hero& hero = Ada();
  hero.heroLevel = 3;
  hero.experience = 1234;
  hero.spellPoints = 7;
  // The panel text differs from the description in texts[2], so a box that read the wrong entry
  // would fail.
  gHeroSpecialtyTable[0].texts[0] = "Panel";
  gHeroSpecialtyTable[0].texts[2] = "Leads pikes well.";
  // Level descriptions are indexed from zero: level 2, added in the next step, reads entry 1.
  gSecondarySkillTable[8].levelDescriptions[1].Set("Advanced mysticism.");
  hero.AddSecondarySkill(8, 2);
  // A level 3 hero is shown the threshold of level 4, taken from the rule function and not written
  // as a number. The string must outlive the rows, which keep only its c_str().
  const std::string experience =
      "Level 3, next at " + std::to_string(GetExperienceForLevel(4)) + ", has 1234";
  const std::string points = "Ada has 7 of " + std::to_string(hero.GetMaxSpellPoints());
  struct Row {
    int32_t id;
    bool right;
    const char* want;
    int32_t pictureType, pictureSubtype;
  };
  // The skill picture's subtype steps by three for each skill and by one for each level: skill 8
  // at level 2 gives 3 * 8 + 2 + 2 = 28, its level 3 gives 29, and skill 9 at level 1 gives 30.
  const Row rows[] = {
      {43, false, "Bio0", -1, 0},
      {105, true, "Leads pikes well.", -1, 0},
      {137, false, "Leads pikes well.", -1, 0},
      {110, false, experience.c_str(), -1, 0},
      {117, true, experience.c_str(), -1, 0},
      {107, false, points.c_str(), -1, 0},
      {118, false, points.c_str(), -1, 0},
      {77, true, "Advanced mysticism.", PICTURE_SECONDARY_SKILL, 3 * 8 + 2 + 2},
      {93, false, "Advanced mysticism.", PICTURE_SECONDARY_SKILL, 3 * 8 + 2 + 2},
      {126, true, "R234", -1, 0},
      {127, true, "H28", -1, 0},
      {120, true, "H29", -1, 0},
      {122, true, "H30", -1, 0},
      {124, true, "H31", -1, 0},
      {125, true, "H32", -1, 0},
  };
  for (const Row& r : rows) {
    HeroScreenBox box;
    ASSERT_TRUE(HeroScreenInfoBox(hero, r.id, r.right, box)) << r.id;
    EXPECT_EQ(box.text, r.want) << r.id;
    EXPECT_EQ(box.mode, r.right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK) << r.id;
    EXPECT_EQ(box.y, -1) << "centred: " << r.id;
    EXPECT_EQ(box.picture.type, r.pictureType) << r.id;
    // Rows without a picture skip the subtype, so the 0 written in them is only a filler.
    if (r.pictureType >= 0) {
      EXPECT_EQ(box.picture.subtype, r.pictureSubtype) << r.id;
    }
  }
  // The buttons' texts come with the right button only; a skill slot beyond the count and any other
  // widget open nothing.
  for (int32_t id : {126, 127, 120, 122, 124, 125, 78, 30720, 66}) {
    HeroScreenBox box;
    EXPECT_FALSE(HeroScreenInfoBox(hero, id, false, box)) << id;
  }
  HeroScreenBox beyond;
  EXPECT_FALSE(HeroScreenInfoBox(hero, 78, true, beyond)) << "skill slot 1 of one skill";
}

TEST_F(HeroTextsTest, APortraitShowsTheBiographyUntilTheHeroIsRenamed) {
  struct Row {
    const char* what;
    int hero;
    const char* name;  // null: the traits record's own
    int campaign, campaignNumber, scenario;
    const char* want;
  };
  const Row rows[] = {
      {"the default name", 4, nullptr, 0, 0, 0, "Bio4"},
      {"renamed", 4, "Brannoc", 0, 0, 0, "Brannoc"},
      {"the first campaign case", 4, nullptr, 1, 1, 0, "Bio129"},
      {"the campaign case even renamed", 4, "Brannoc", 1, 1, 0, "Bio129"},
      {"the second campaign case", 5, nullptr, 1, 3, 2, "Bio128"},
      {"another hero in that scenario", 6, nullptr, 1, 3, 2, "Bio6"},
      {"that campaign at another scenario", 5, nullptr, 1, 3, 1, "Bio5"},
      {"the same numbers outside a campaign", 5, nullptr, 0, 3, 2, "Bio5"},
  };
  for (const Row& r : rows) {
    // Each row writes the traits name afresh, "Hero of 4" for hero 4, which gives the null rows a
    // known default name to copy and the "Brannoc" rows one to differ from.
    gHeroTraitsTable[r.hero].name.Set(("Hero of " + std::to_string(r.hero)).c_str());
    type_hero& hero = Hero(r.hero);
    std::strcpy(hero.name, r.name ? r.name : gHeroTraitsTable[r.hero].name.c_str());
    // The campaign flag and both numbers are set in each row. The last row repeats 3 and 2 with
    // the flag off and must fall back to the hero's own biography.
    gInCampaign = r.campaign;
    game->campaign.currentCampaign = static_cast<int8_t>(r.campaignNumber);
    game->campaign.currentScenario = static_cast<int8_t>(r.scenario);
    HeroScreenBox box;
    ASSERT_TRUE(HeroScreenInfoBox(hero, HERO_SCREEN_ID_PORTRAIT, false, box));
    EXPECT_EQ(box.text, r.want) << r.what;
    // Heroes 4 and 5 come up in several rows, so each is released before a later row asks for it
    // again.
    Dismiss(hero);
  }
}

TEST_F(HeroTextsTest, ArtifactHintsAndTheSpellScrollsDescription) {
  char hint[TEXT_BUFFER_SIZE];
  GetArtifactSlotHint({-1, -1}, hint, sizeof hint);
  EXPECT_STREQ(hint, "H11");
  GetArtifactSlotHint({ARTIFACT_SPELL_BOOK, -1}, hint, sizeof hint);
  EXPECT_STREQ(hint, "H14");
  GetArtifactSlotHint({40, -1}, hint, sizeof hint);
  EXPECT_STREQ(hint, "H15 Artifact40");
  GetArtifactSlotHint({500, -1}, hint, sizeof hint);
  EXPECT_STREQ(hint, "H15 ") << "an id outside the table has no name";
  // Six bytes hold "H15 A" and the terminator, so the hint is cut inside the artifact's name.
  char small[6];
  GetArtifactSlotHint({40, -1}, small, sizeof small);
  EXPECT_STREQ(small, "H15 A") << "bounded by the buffer";

  struct Row {
    const char* what;
    int artifact;
    int spell;
    const char* description;
    const char* want;
  };
  // The first "[" up to the first "]" after it, brackets included, gives way to the spell's name.
  // With no closing bracket the rest of the text is dropped, and an unknown spell leaves nothing,
  // hence the two spaces in "Of  power.".
  const Row rows[] = {
      {"the spell in brackets", ARTIFACT_SPELL_SCROLL, kHaste, "A scroll of [the spell] magic.",
       "A scroll of Haste magic."},
      {"no bracket: unchanged", ARTIFACT_SPELL_SCROLL, kHaste, "A scroll.", "A scroll."},
      {"an open bracket never closed ends after the name", ARTIFACT_SPELL_SCROLL, kHaste,
       "Holds [the spell. Read it.", "Holds Haste"},
      {"only the first pair counts", ARTIFACT_SPELL_SCROLL, kHaste, "[a] and [b]", "Haste and [b]"},
      {"a spell outside the table: no name", ARTIFACT_SPELL_SCROLL, 200, "Of [x] power.", "Of  power."},
      {"another artifact keeps its brackets", 40, kHaste, "A [strange] ring.", "A [strange] ring."},
  };
  for (const Row& r : rows) {
    gArtifactTable[r.artifact].description.Set(r.description);
    EXPECT_EQ(GetArtifactDescription({r.artifact, r.spell}), r.want) << r.what;
  }
  EXPECT_EQ(GetArtifactDescription({300, -1}), "") << "an id outside the table";

  gArtifactTable[ARTIFACT_SPELL_SCROLL].description.Set("Casts [spell].");
  const HeroScreenBox scroll = ArtifactDescriptionBox({ARTIFACT_SPELL_SCROLL, kHaste}, true);
  EXPECT_EQ(scroll.text, "Casts Haste.");
  EXPECT_EQ(scroll.mode, DIALOG_MODE_POPUP);
  EXPECT_EQ(scroll.y, HERO_SCREEN_BOX_Y);
  EXPECT_EQ(scroll.picture.type, PICTURE_SPELL);
  EXPECT_EQ(scroll.picture.subtype, kHaste);
  const HeroScreenBox ring = ArtifactDescriptionBox({40, -1}, false);
  EXPECT_EQ(ring.mode, DIALOG_MODE_OK);
  EXPECT_EQ(ring.picture.type, PICTURE_NONE) << "only the scroll carries a picture";
}

TEST_F(HeroTextsTest, APrimarySkillsBoxCarriesItsValueClamped) {
  type_hero& hero = Ada();
  struct Row {
    int skill;
    int8_t value;
    int shown;
  };
  // Skills 0 and 1 may show 0, skills 2 and 3 show at least 1, and the row with 120 shows the
  // upper limit of 99.
  const Row rows[] = {{0, 120, 99}, {0, -2, 0}, {1, 0, 0}, {2, 0, 1}, {3, -5, 1}, {3, 42, 42}};
  for (const Row& r : rows) {
    hero.primarySkill[r.skill] = r.value;
    // Even skills are asked for with the right button and odd ones without, so both dialog modes
    // come up in one run.
    const HeroScreenBox box = PrimarySkillBox(hero, r.skill, r.skill % 2 == 0);
    EXPECT_EQ(box.text, "[A" + std::to_string(2 + r.skill) + "]");
    EXPECT_EQ(box.mode, r.skill % 2 == 0 ? DIALOG_MODE_POPUP : DIALOG_MODE_OK);
    EXPECT_EQ(box.y, HERO_SCREEN_BOX_Y);
    EXPECT_EQ(box.picture.type, PICTURE_PRIMARY_SKILL + r.skill);
    // The picture's subtype packs two numbers: 1 in the upper 16 bits and the shown value in the
    // lower, so 99 becomes 65536 + 99 = 65635.
    EXPECT_EQ(box.picture.subtype, (1 << 16) | r.shown) << "skill " << r.skill << " at " << int{r.value};
  }
}

TEST_F(HeroTextsTest, AnOverlongNameIsCutAtTheBuffersEnd) {
  type_hero& hero = Ada();
  // Longer than the shared buffer, so the line "H15 %s" cannot fit whole.
  const std::string longName(2000, 'n');
  gArtifactTable[40].name.Set(longName.c_str());
  hero.worn[3] = {40, -1};
  const char* text = BuildHeroScreenStatusText(hero, HERO_SCREEN_ID_FIRST_WORN + 3, false);
  // Compares addresses, not characters: the function hands back the shared buffer itself.
  EXPECT_EQ(text, gTextBuffer);
  // The text fills all but the last byte, which holds the terminator. The next check shows that
  // the start is kept and the end is lost.
  EXPECT_EQ(std::strlen(gTextBuffer), static_cast<size_t>(TEXT_BUFFER_SIZE - 1));
  EXPECT_EQ(std::string(gTextBuffer, 5), "H15 n");
}

}  // namespace

}  // namespace herotexts_test
