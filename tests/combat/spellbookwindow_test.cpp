// The spellbook window on the sample data set's art: the widgets it shows for a page (slots, level
// frames, school picture, corners, the disabled text of a spell the hero cannot pay for), the page-turns
// with and without the animation, the status line, the boxes it asks for, the screen restored when it
// goes, and the modal run's answers.
#include "combat/spellbookwindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/spell.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "shell/iconwidget.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "support/general_texts.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/spellbook_demo.h"
#include "support/widget_demo.h"

namespace {

class SpellbookWindowTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    // After the screen's set-up, which resets the shell's hooks.
    texts = std::make_unique<ScopedGeneralText>(
        std::map<int, std::string>{{173, "Level 1"}, {207, "Short of points: %d"}, {388, "Cost"}});
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) saved_[s] = gSpellTable[s];
    savedMemory_ = gSpellbookMemory;
    savedAnimation_ = gPrefs.spellbookAnimation;
    gSpellbookMemory = SpellbookMemory{};
    for (type_spell& spell : gSpellTable) spell = type_spell{};
    RestoreSpellFixedHalf();
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) {
      type_spell& spell = gSpellTable[s];
      spell.name.Set(("Spell " + std::to_string(100 + s)).c_str());
      spell.level = 1;
      spell.schools = SCHOOL_AIR;
      for (int k = 0; k < 4; ++k) spell.cost[k] = 5;
      spell.descriptions[0].Set(("About " + std::to_string(s) + "\nmore").c_str());
    }
    gSpellTable[12].cost[0] = 50;  // beyond the hero's points
    hero.id = 7;
    hero.owner = 2;
    hero.spellPoints = 20;
    for (int s = 10; s < 23; ++s) hero.learnedSpells[s] = 1;  // 13 combat spells of air
    hero.learnedSpells[3] = 1;
    hero.UpdateAvailableSpells();
  }
  void TearDown() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = saved_[s];
    gSpellbookMemory = savedMemory_;
    gPrefs.spellbookAnimation = savedAnimation_;
    texts.reset();
    SampleScreenTest::TearDown();
  }
  static bool Drawn(TSpellbookWindow& w, int id) {
    widget* found = w.GetWidget(id);
    return found && (found->flags & WIDGET_DRAWN);
  }

  std::unique_ptr<ScopedGeneralText> texts;
  type_hero hero;

 private:
  type_spell saved_[SPELL_TABLE_SIZE];
  SpellbookMemory savedMemory_;
  int32_t savedAnimation_ = 0;
};

TEST_F(SpellbookWindowTest, PagesTurnsBoxesAndTheScreen) {
  gPrefs.spellbookAnimation = 0;
  DrawWidgetDemoBackdrop();
  const std::vector<uint16_t> backdrop = BackBuffer();
  {
    SpellbookDemo demo(hero, nullptr, SPELLBOOK_BATTLE, false);
    TSpellbookWindow& w = demo.window();
    EXPECT_EQ(w.x, 90);
    EXPECT_EQ(w.y, 2);
    EXPECT_GT(ChangedSince(backdrop), 200000) << "the book covers most of the screen";
    // The all tab, page 0: twelve slots, the next corner, no school picture.
    EXPECT_EQ(demo.Summary(), "tab=4 page=0 slots=10,11,12,13,14,15,16,17,18,19,20,21");
    for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
      EXPECT_TRUE(Drawn(w, SPELLBOOK_ID_PICTURE + s)) << s;
      EXPECT_TRUE(Drawn(w, SPELLBOOK_ID_FRAME + s)) << s;
      EXPECT_EQ(static_cast<iconWidget*>(w.GetWidget(SPELLBOOK_ID_PICTURE + s))->frame, 10 + s) << s;
    }
    EXPECT_FALSE(Drawn(w, SPELLBOOK_ID_SCHOOL));
    EXPECT_FALSE(Drawn(w, SPELLBOOK_ID_PREVIOUS));
    EXPECT_TRUE(Drawn(w, SPELLBOOK_ID_NEXT));
    auto* poor = static_cast<textWidget*>(w.GetWidget(SPELLBOOK_ID_TEXT + 2));
    EXPECT_EQ(poor->text, "{Spell 112}\nLevel 1\nCost: 50");
    EXPECT_TRUE(poor->flags & WIDGET_DISABLED) << "a spell the hero cannot pay for";
    EXPECT_FALSE(w.GetWidget(SPELLBOOK_ID_TEXT + 1)->flags & WIDGET_DISABLED);
    EXPECT_EQ(static_cast<textWidget*>(w.GetWidget(SPELLBOOK_ID_POINTS))->text, "20");
    // Its press shows entry 207 and the book stays.
    ASSERT_TRUE(demo.Play("press:215"));
    ASSERT_EQ(demo.boxes.size(), 1u);
    EXPECT_EQ(demo.boxes[0].text, "Short of points: 50");
    EXPECT_FALSE(demo.closed);
    // The status line follows the mouse: a spell's short text, nothing over the cover.
    ASSERT_TRUE(demo.Play("move:214"));
    auto* status = static_cast<textWidget*>(w.GetWidget(SPELLBOOK_ID_STATUS));
    EXPECT_EQ(status->text, "About 11 (Level 1)");
    // Next page by key: one spell in slot 0, both corners as they should be.
    ASSERT_TRUE(demo.Play("right"));
    EXPECT_EQ(demo.Summary(), "tab=4 page=1 slots=22,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_TRUE(Drawn(w, SPELLBOOK_ID_PREVIOUS));
    EXPECT_FALSE(Drawn(w, SPELLBOOK_ID_NEXT));
    EXPECT_FALSE(Drawn(w, SPELLBOOK_ID_PICTURE + 1));
    EXPECT_EQ(static_cast<textWidget*>(w.GetWidget(SPELLBOOK_ID_TEXT + 1))->text, "");
    // The air tab: its picture over slots 0 and 1, the strip on the air tab.
    ASSERT_TRUE(demo.Play("press:226"));
    EXPECT_EQ(demo.Summary(), "tab=0 page=0 slots=-1,-1,10,11,12,13,14,15,16,17,18,19");
    EXPECT_TRUE(Drawn(w, SPELLBOOK_ID_SCHOOL));
    EXPECT_EQ(static_cast<iconWidget*>(w.GetWidget(SPELLBOOK_ID_TAB_STRIP))->frame, 0);
    EXPECT_FALSE(Drawn(w, SPELLBOOK_ID_PICTURE + 0));
    // With the animation on, the data set's page-turn video plays over the book, then the page shows.
    gPrefs.spellbookAnimation = 1;
    ASSERT_TRUE(demo.Play("press:235"));
    EXPECT_EQ(demo.Summary(), "tab=0 page=1 slots=20,21,22,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    // A right press on a spell: its full text with its picture in a pop-up.
    ASSERT_TRUE(demo.Play("right:213"));
    ASSERT_EQ(demo.boxes.size(), 2u);
    EXPECT_EQ(demo.boxes[1].text, "About 20\nmore");
    EXPECT_EQ(demo.boxes[1].mode, 4);
    EXPECT_EQ(demo.boxes[1].pictureType, 9);
    EXPECT_EQ(demo.boxes[1].pictureSubtype, 20);
    ASSERT_TRUE(demo.Play("press:213"));
    EXPECT_TRUE(demo.closed);
    EXPECT_EQ(demo.result, 20);
  }
  EXPECT_EQ(ChangedSince(backdrop), 0) << "the screen under the book restored";
}

// The middle of slot 0's picture and of the close mark, on the 800-pixel screen (the book at x 90, y 2).
constexpr int32_t kFirstPictureX = 90 + 117 + 39, kFirstPictureY = 2 + 89 + 32;
constexpr int32_t kCloseX = 90 + 478 + 17, kCloseY = 2 + 407 + 21;

TEST_F(SpellbookWindowTest, TheModalRunAnswersTheChoiceOrNone) {
  gPrefs.spellbookAnimation = 0;
  {
    ScriptedInput script;
    script.Key(SPELLBOOK_KEY_ESCAPE);
    EXPECT_EQ(RunSpellbook(hero, nullptr, SPELLBOOK_MAP, false), SPELLBOOK_NO_CHOICE);
  }
  {
    // The map book of a hero who knows one adventure spell: its slot is the first.
    ScriptedInput script;
    script.LeftDown(kFirstPictureX, kFirstPictureY).LeftUp(kFirstPictureX, kFirstPictureY);
    EXPECT_EQ(RunSpellbook(hero, nullptr, SPELLBOOK_MAP, false), 3);
  }
  {
    // In view mode a press shows the description and the book stays until closed.
    ScriptedInput script;
    script.LeftDown(kFirstPictureX, kFirstPictureY).LeftUp(kFirstPictureX, kFirstPictureY);
    script.LeftDown(kCloseX, kCloseY).LeftUp(kCloseX, kCloseY);
    std::vector<std::string> shown;
    DialogHooks saved = gDialogHooks;
    static std::vector<std::string>* gShown = nullptr;
    gShown = &shown;
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gShown->push_back(text);
    };
    EXPECT_EQ(RunSpellbook(hero, nullptr, SPELLBOOK_VIEW, false), SPELLBOOK_NO_CHOICE);
    gDialogHooks = saved;
    EXPECT_EQ(shown, std::vector<std::string>{"About 3\nmore"});
  }
}

}  // namespace
