// The general message box: each picture type's sprite, frame, size and caption (the indexes from map
// data checked), caption sizes; the layout by mode and number of pictures, long texts and positions; the
// answers by scripted clicks and keys in every mode, the picture choice, the time limits on a virtual
// clock, nested boxes from a right click, the default answers, and the box as the program installs it.
#include "shell/normaldialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "shell/dialogbox.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/scripted_input.h"
#include "support/virtual_clock.h"
#include "support/widget_art.h"
#include "support/widget_messages.h"

namespace {

// Lines of the general text table by number. A number not listed here gives nullptr, and one test
// needs that: luck has no help line, so a right click on its picture opens no box. Adding a line
// can therefore change what other tests see.
const std::map<int, const char*> kGeneralTexts = {
    {4, "costs %d"}, {5, "or"}, {70, "Quit the game?"}, {150, "Experience help"}, {242, "Spell points help"},
    {243, "Resource help"}, {388, "experience"}, {443, "all"}};

// Plain function, so it can be set as the generalText hook. The strings are literals and outlive
// any box that shows them.
const char* GeneralTextOf(int line) {
  auto it = kGeneralTexts.find(line);
  return it == kGeneralTexts.end() ? nullptr : it->second;
}

// The art sprites' sizes plus 2.
constexpr int kResourceW = 22, kResourceH = 18;

// Replaces a few entries of the global game tables with short known texts and puts them back
// afterwards. The tables are shared by the whole test program, so a test that changes an entry not
// saved here must save and restore it itself.
class NormalDialogTest : public WidgetArtTest {
 protected:
  // The text hook goes in after the shell is reset, or the reset would take it out again. Tests
  // that only set pictures or lay out a box need no managers and rely on the hook from here.
  void SetUp() override {
    WidgetArtTest::SetUp();
    ResetShellForTests();
    gShellHooks.generalText = GeneralTextOf;
    // Slot 0 holds table entry 1 (the scroll) and slot 1 holds entry 5 (the sword). TearDown has
    // to use the same pairing.
    savedArtifacts_[0] = gArtifactTable[1];
    savedArtifacts_[1] = gArtifactTable[5];
    savedSpell_ = gSpellTable[3];
    savedSkill_ = gSecondarySkillTable[2];
    savedCreature_ = gCreatureTable[7];
    savedColour_ = gPlayerColorNames[2];
    savedLevel_ = gSkillLevelNames[1];
    savedPrimary_ = gPrimarySkillNames[0];
    savedPrimary1_ = gPrimarySkillNames[1];
    savedBuilding_ = gNeutralBuildingNames[5];
    // The bracketed part is a placeholder: the description code puts the name of the scroll's
    // spell there, giving "A scroll of Haste to read." for spell 3.
    gArtifactTable[1].description.Set("A scroll of [the spell] to read.");
    gArtifactTable[5].name.Set("Sword");
    gArtifactTable[5].description.Set("A sharp sword.");
    gSpellTable[3].name.Set("Haste");
    gSpellTable[3].descriptions[0].Set("Makes a stack fast.");
    gSecondarySkillTable[2].name.Set("Archery");
    // Skill 2 at level index 1 is packed as 3 * (2 + 1) + 1 = 10 in a picture's subtype, which is
    // the value the picture and description cases use.
    gSecondarySkillTable[2].levelDescriptions[1].Set("Archery at its second level.");
    gCreatureTable[7].singularName.Set("Imp");
    gCreatureTable[7].pluralName.Set("Imps");
    gPlayerColorNames[2] = "Green";
    gSkillLevelNames[1] = "Advanced";
    gPrimarySkillNames[0] = "Attack";
    gPrimarySkillNames[1] = "Defence";
    gNeutralBuildingNames[5] = "Tavern";
    // The time limit test overwrites these four for each of its cases, so they are kept here
    // rather than in that test.
    savedNetwork_ = gNetworkGame;
    savedGameOver_ = gGameOver;
    savedTimer_ = gTurnTimer;
    savedCampaign_ = gInCampaign;
  }
  // Puts the tables and globals back before the base class closes its part. Tests may rename the
  // saved entries in mid-run and leave them so, because this undoes it even after a failed ASSERT.
  void TearDown() override {
    gArtifactTable[1] = savedArtifacts_[0];
    gArtifactTable[5] = savedArtifacts_[1];
    gSpellTable[3] = savedSpell_;
    gSecondarySkillTable[2] = savedSkill_;
    gCreatureTable[7] = savedCreature_;
    gPlayerColorNames[2] = savedColour_;
    gSkillLevelNames[1] = savedLevel_;
    gPrimarySkillNames[0] = savedPrimary_;
    gPrimarySkillNames[1] = savedPrimary1_;
    gNeutralBuildingNames[5] = savedBuilding_;
    gNetworkGame = savedNetwork_;
    gGameOver = savedGameOver_;
    gTurnTimer = savedTimer_;
    gInCampaign = savedCampaign_;
    ResetShellForTests();
    WidgetArtTest::TearDown();
  }
  // The managers open, with the general texts (opening resets the shell's hooks).
  void Open() {
    OpenManagers();
    gShellHooks.generalText = GeneralTextOf;
  }

 private:
  // Whole entries are copied, not just the changed texts, so any field of them may be altered by a
  // test.
  type_artifact savedArtifacts_[2];
  type_spell savedSpell_;
  type_secondary_skill savedSkill_;
  type_creature savedCreature_;
  const char* savedColour_;
  const char* savedLevel_;
  const char* savedPrimary_;
  const char* savedPrimary1_;
  const char* savedBuilding_;
  int32_t savedNetwork_ = 0;
  int32_t savedGameOver_ = 0;
  TurnTimer savedTimer_;
  int32_t savedCampaign_ = 0;
};

// Set turns a type and a packed subtype into sprite, frame, size and caption without opening a
// box. An index with no name still gets its frame number and size, but an empty caption.
TEST_F(NormalDialogTest, PicturesByType) {
  struct Case {
    int32_t type;
    int32_t subtype;
    const char* sprite;
    int32_t frame;
    int w, h;
    const char* caption;
  };
  // Packed subtypes, by example: artifact 5 | (3 << 16) keeps the artifact in the low half and a
  // spell in the high half; creature 7 | (5 << 16) is five of creature 7, at frame 7 + 2 = 9. A
  // resource amount from -1 to -100000 is a price ("costs 250"); below that, 100000 is added back
  // and the number shown plain, so -100250 gives "-250". Skill subtype 10 is 10 / 3 - 1 = skill 2,
  // level 10 % 3 = 1.
  const Case cases[] = {
      {0, 500, "resour82.def", 0, kResourceW, kResourceH, "500"},
      {3, 0, "resour82.def", 3, kResourceW, kResourceH, ""},
      {6, -250, "resour82.def", 6, kResourceW, kResourceH, "costs 250"},
      {6, -100000, "resour82.def", 6, kResourceW, kResourceH, "costs 100000"},
      {6, -100001, "resour82.def", 6, kResourceW, kResourceH, "-1"},
      {6, -100250, "resour82.def", 6, kResourceW, kResourceH, "-250"},
      {7, 9, "resour82.def", 7, kResourceW, kResourceH, ""},
      {19, 9, "resour82.def", 19, kResourceW, kResourceH, ""},
      {8, 5 | (3 << 16), "artifact.def", 5, 82, 72, "Sword"},
      {8, 127, "artifact.def", 127, 82, 72, ""},
      {9, 3, "spellScr.def", 3, 32, 42, "Haste"},
      {9, 70, "spellScr.def", 70, 32, 42, ""},
      {9, -1, "spellScr.def", -1, 32, 42, ""},
      {10, 2, "crest58.def", 2, 28, 28, "Green"},
      {10, 8, "crest58.def", 8, 28, 28, ""},
      {11, 0, "ilck82.def", 4, 22, 20, ""},
      {12, 0, "ilck82.def", 3, 22, 20, ""},
      {13, 0, "ilck82.def", 2, 22, 20, ""},
      {14, 0, "imrl82.def", 4, 22, 20, ""},
      {16, 0, "imrl82.def", 2, 22, 20, ""},
      {17, -1, "pskill.def", 4, 26, 22, "all"},
      {17, 0, "pskill.def", 4, 26, 22, ""},
      {17, 12, "pskill.def", 4, 26, 22, "12"},
      {20, 3 * (2 + 1) + 1, "secsk82.def", 10, 24, 20, "Advanced Archery"},
      {20, 2, "secsk82.def", 2, 24, 20, ""},
      {20, 3 * 29, "secsk82.def", 87, 24, 20, ""},
      {20, -3, "secsk82.def", -3, 24, 20, ""},
      {21, 7, "twcrport.def", 9, 30, 34, "Imp"},
      {21, 7 | (1 << 16), "twcrport.def", 9, 30, 34, "1 Imp"},
      {21, 7 | (5 << 16), "twcrport.def", 9, 30, 34, "5 Imps"},
      {21, 122, "twcrport.def", 124, 30, 34, ""},
      {22, 5, "HALLCSTL.def", 5, 42, 22, "Tavern"},
      {22, 27, "HALLCSTL.def", 27, 42, 22, ""},
      {30, 3, "pskill.def", 0, 26, 22, "+3 Attack"},
      {31, (1 << 16) | 7, "pskill.def", 1, 26, 22, "7 Defence"},
      {30, 0, "pskill.def", 0, 26, 22, ""},
      {34, 1500, "pskill.def", 5, 26, 22, "1500 experience"},
      {35, 1000, "resource.def", 6, 32, 26, "1000"},
  };
  // A new component for each case, so nothing left by the case before can make an expectation
  // hold.
  for (const Case& c : cases) {
    NormalDialogComponent pic;
    pic.Set(c.type, c.subtype);
    const std::string name = std::to_string(c.type) + "/" + std::to_string(c.subtype);
    EXPECT_EQ(pic.type, c.type) << name;
    EXPECT_EQ(pic.spriteName, c.sprite) << name;
    EXPECT_EQ(pic.frame, c.frame) << name;
    EXPECT_EQ(pic.width, c.w) << name;
    EXPECT_EQ(pic.height, c.h) << name;
    EXPECT_EQ(pic.caption, c.caption) << name;
    // The caption width is 0 exactly when there is no caption, whatever the reason for its
    // absence.
    EXPECT_EQ(pic.captionWidth == 0, pic.caption.empty()) << name;
  }
  // The component is filled with a real picture first. Only then does setting a negative type show
  // that the old sprite and size are cleared, not merely that a new component is empty.
  for (int32_t type : {-1, -7}) {
    NormalDialogComponent pic;
    pic.Set(5, 10);
    pic.Set(type, 10);
    EXPECT_TRUE(pic.Empty()) << type;
    EXPECT_EQ(pic.spriteName, "") << type;
    EXPECT_EQ(pic.width, 0) << type;
  }
}

// A picture the art lacks keeps its place in the box, and the log says which one is missing.
TEST_F(NormalDialogTest, AMissingPictureIsLogged) {
  // Pairs a frame the art has with one it lacks. An empty string means that nothing at all is
  // printed.
  struct Case {
    int32_t type, subtype;
    const char* logged;
  };
  const Case cases[] = {
      {PICTURE_TOWN_HALL, 2, ""},
      {PICTURE_TOWN_HALL, 20,
       "The message box's picture (type 22, 20) is missing: HALLCSTL.def has no frame 20\n"},
      {3, 0, ""},
  };
  for (const Case& c : cases) {
    NormalDialogComponent component;
    // The message is printed inside Set, so the capture has to start before it. Reading the
    // capture also ends it, hence one start and one read for each case.
    testing::internal::CaptureStdout();
    component.Set(c.type, c.subtype);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged) << c.type << " " << c.subtype;
    EXPECT_GT(component.width, 0) << "the place is kept";
  }
}

// Checks the three rules of a caption's size: a minimum of 50, a maximum of 110, and widening when
// the wrapped text gets too tall. The height is the number of lines times 5 pixels.
TEST_F(NormalDialogTest, CaptionSizes) {
  struct Case {
    const char* name;
    int capW, capH;
  };
  // Fourteen words of five letters with single spaces between them and none in front, so that the
  // line count can be worked out by hand.
  std::string tall;
  for (int i = 0; i < 14; ++i) tall += i ? " abcde" : "abcde";
  const Case cases[] = {
      {"ab", 50, 5},                            // at least 50
      {"ab ab ab ab ab ab ab ab ab", 50, 10},   // two lines: not tall enough to widen
      {"abcdefghijklmnopqrstuvwxyz0123", 110, 10},  // one word of 122 pixels: at most 110
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    // The caption text is read when Set is called, so the name must be in the table first.
    gArtifactTable[5].name.Set(c.name);
    NormalDialogComponent pic;
    pic.Set(PICTURE_ARTIFACT, 5);
    // The artifact picture is 82 wide: its caption is at least as wide, up to 110.
    EXPECT_EQ(pic.captionWidth, c.capW == 50 ? 82 : c.capW) << c.name;
    EXPECT_EQ(pic.captionHeight, c.capH) << c.name;
  }
  // Fourteen words of 20 pixels make seven lines at 50: widened by half to 75, five lines.
  gArtifactTable[5].name.Set(tall.c_str());
  // The creature picture is only 30 wide, narrower than any caption, so the widened 75 can be
  // seen. Under the artifact picture the minimum of 82 would hide it.
  gCreatureTable[7].singularName.Set(tall.c_str());
  NormalDialogComponent creature;
  creature.Set(PICTURE_CREATURE, 7);
  EXPECT_EQ(creature.captionWidth, 75);
  // Three words fit a line of 75 pixels, and fourteen words then need five lines: 5 * 5 = 25.
  EXPECT_EQ(creature.captionHeight, 25);
}

const char* BadResourceText(int line) {
  return line == 4 ? "%s costs" : GeneralTextOf(line);
}

// A format from the data files is checked against its arguments before use. On a mismatch the
// picture goes without a caption and the line number is logged, instead of the number being read
// as a pointer.
TEST_F(NormalDialogTest, ADataTextThatDoesNotFitItsArgumentsGivesNoCaption) {
  // The logs have to be open before Set runs, or there is nothing for Log() to find afterwards.
  ArchiveTest::OpenLogs();
  gShellHooks.generalText = BadResourceText;
  NormalDialogComponent pic;
  pic.Set(3, -40);
  EXPECT_EQ(pic.caption, "");
  EXPECT_EQ(pic.captionWidth, 0);
  EXPECT_NE(Log().find("genrltxt.txt line 4"), std::string::npos);
  pic.Set(3, 40);
  EXPECT_EQ(pic.caption, "40") << "the program's own formats are not the data's";
}

// --- Layout -----------------------------------------------------------------------------------------

NormalDialogSpec Spec(const char* text, int32_t mode, int pictures, int32_t x = -1, int32_t y = -1) {
  NormalDialogSpec spec;
  spec.text = text;
  spec.mode = mode;
  spec.x = x;
  spec.y = y;
  // The types run through resources 0 to 6 and start again, so an eighth picture is resource 0.
  // The amount 500 is positive, which gives each picture the one-line caption "500" of 50 x 5.
  for (int k = 0; k < pictures; ++k) spec.components[k].Set(k % 7, 500);
  // Layout comes last because it works from the text, mode, place and pictures set above. A place
  // of -1 asks for the box to be centred.
  spec.Layout();
  return spec;
}

// The height needed is 30 above and 30 below, 50 for the buttons unless it is a popup, the text,
// and 20 plus picture and caption for each row. One picture: 110 + 5 + 43 = 158, in a box of 192.
// The text starts at 30 plus half the spare height: 30 + 34 / 2 = 47.
TEST_F(NormalDialogTest, LayoutByModeAndPictures) {
  // The expected places are worked out for a screen 800 wide; another width would make them wrong
  // rather than show a fault in the layout.
  ASSERT_EQ(vorlix_getEnlargedWidth(), 800);
  struct Case {
    const char* name;
    int32_t mode;
    int pictures;
    int w, h, textY;
    // Rows are fixed from the bottom: with buttons the last caption ends 80 above the lower edge,
    // so y = 192 - 80 - 5 - 18 = 89, and a row above it ends 20 higher than the next begins. With
    // an even number the two middle pictures stand 68 apart; with an odd number one is centred, as
    // in (256 - 22) / 2 = 117.
    std::vector<std::pair<int, int>> places;  // each picture's x and y
  };
  // "Hello" is one line of 5 pixels; a resource picture 22 x 18 with a caption 50 x 5.
  const std::vector<Case> cases = {
      {"text alone", DIALOG_MODE_OK, 0, 256, 128, 30 + (128 - 115) / 2, {}},
      {"popup", DIALOG_MODE_POPUP, 0, 128, 128, 30 + (128 - 65) / 2, {}},
      {"one picture", DIALOG_MODE_OK, 1, 256, 192, 30 + (192 - 158) / 2, {{117, 89}}},
      {"two pictures", DIALOG_MODE_YES_NO, 2, 256, 192, 47, {{(256 - 68) / 2 - 22, 89}, {(256 + 68) / 2, 89}}},
      {"three pictures in one row", DIALOG_MODE_OK, 3, 384, 192, 47, {{119, 89}, {181, 89}, {243, 89}}},
      {"four pictures in one row", DIALOG_MODE_OK, 4, 448, 192, 47, {{106, 89}, {168, 89}, {258, 89}, {320, 89}}},
      {"five pictures: three and two", DIALOG_MODE_OK, 5, 384, 256, 30 + (256 - 201) / 2,
       {{119, 110}, {181, 110}, {243, 110}, {136, 153}, {226, 153}}},
      {"eight pictures: four and four", DIALOG_MODE_OK, 8, 448, 256, 57,
       {{106, 110}, {168, 110}, {258, 110}, {320, 110}, {106, 153}, {168, 153}, {258, 153}, {320, 153}}},
      {"popup with a picture", DIALOG_MODE_POPUP, 1, 128, 128, 30 + (128 - 108) / 2, {{53, 128 - 5 - 30 - 18}}},
  };
  for (const Case& c : cases) {
    const NormalDialogSpec spec = Spec("Hello", c.mode, c.pictures);
    EXPECT_EQ(spec.width, c.w) << c.name;
    EXPECT_EQ(spec.height, c.h) << c.name;
    EXPECT_EQ(spec.textX, 20) << c.name;
    EXPECT_EQ(spec.textY, c.textY) << c.name;
    EXPECT_EQ(spec.textWidth, c.w - 40) << c.name;
    EXPECT_EQ(spec.textHeight, 5) << c.name;
    EXPECT_EQ(spec.x, (800 - c.w) / 2) << c.name;
    EXPECT_EQ(spec.y, (600 - c.h) / 2) << c.name;
    // Only the places listed are compared, so the case with text alone passes through without a
    // check here.
    for (size_t k = 0; k < c.places.size(); ++k) {
      const NormalDialogComponent& pic = spec.components[k];
      EXPECT_EQ(std::make_pair(pic.x, pic.y), c.places[k]) << c.name << " picture " << k;
      EXPECT_EQ(pic.captionY, pic.y + kResourceH) << c.name << " picture " << k;
      // A caption wider than its picture sticks out evenly: (22 - 50) / 2 puts it 14 pixels to the
      // left. Pictures 62 apart thus leave 12 pixels between their captions.
      EXPECT_EQ(pic.captionX, pic.x + (kResourceW - 50) / 2) << c.name << " picture " << k;
    }
  }
  int32_t w = 0, h = 0;
  // The measured size is that of a popup without pictures, 128 x 128, not the 256 wide box that a
  // button mode gives the same text.
  MeasureNormalDialog("Hello", w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(128, 128));
}

TEST_F(NormalDialogTest, TheSecondRowStandsBelowTheFirstRowsCaptions) {
  // Row 1: four resources with one-line captions and an artifact whose caption takes three lines; row 2:
  // three resources without captions.
  gArtifactTable[5].name.Set("ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab");
  // Seven pictures split into four and three: the artifact with components 1 to 3 in the first
  // row, components 4 to 6 in the second.
  NormalDialogSpec spec;
  spec.text = "Hello";
  spec.components[0].Set(PICTURE_ARTIFACT, 5);
  for (int k = 1; k < 4; ++k) spec.components[k].Set(k, 10);
  // An amount of 0 gives no caption, so the second row is only as high as its pictures.
  for (int k = 4; k < 7; ++k) spec.components[k].Set(k, 0);
  spec.Layout();
  const NormalDialogComponent& tall = spec.components[0];
  ASSERT_EQ(tall.captionHeight, 15);
  for (int k = 4; k < 7; ++k) {
    // The second row is placed by the tallest caption of the first. Placed by the one-line
    // captions beside it, the row would run into the artifact's three lines.
    EXPECT_EQ(spec.components[k].y, tall.captionY + tall.captionHeight + 20) << k;
    // The pictures must still end above the 50 pixels for the buttons and the margin of 30, which
    // shows that the box grew with the caption.
    EXPECT_LE(spec.components[k].y + spec.components[k].height, spec.height - 30 - 50) << k;
  }
}

TEST_F(NormalDialogTest, LongTextsAreWidenedByHalves) {
  std::string hundred, thousand;
  // The first hundred words go to one string and the other nine hundred to the second; the next
  // line joins them to make the full thousand.
  for (int i = 0; i < 1000; ++i) (i < 100 ? hundred : thousand) += "abcd ";
  thousand = hundred + thousand;
  // 100 words of 16 pixels: 14 to a line of 256, eight lines of 40 pixels: the widest line, 250.
  NormalDialogSpec spec = Spec(hundred.c_str(), DIALOG_MODE_OK, 0);
  EXPECT_EQ(spec.textHeight, 40);
  // The widest line of 250 and 20 pixels on either side make 290, rounded up to the next multiple
  // of 64: 320.
  EXPECT_EQ(spec.width, 320);
  // 1000 words are too tall at 256 and 384; at 576 they make 32 lines (160 pixels) of 574.
  spec = Spec(thousand.c_str(), DIALOG_MODE_OK, 0);
  EXPECT_EQ(spec.textHeight, 160);
  // 574 + 40 = 614 rounds up to 640. In height, 110 for margins and buttons plus 160 of text make
  // 270, which rounds up to 320.
  EXPECT_EQ(spec.width, 640);
  EXPECT_EQ(spec.height, 320);
  // Lines ended by the text stay as they are.
  spec = Spec("ab\ncd\nef", DIALOG_MODE_OK, 0);
  EXPECT_EQ(spec.textHeight, 15);
  EXPECT_EQ(spec.width, 256);
}

TEST_F(NormalDialogTest, AGivenPlaceIsKeptWhileTheBoxFits) {
  // The box is 256 x 128 here, and each axis is judged by itself: a bad x is centred while a good
  // y stays. The far edge may reach 798 across and 598 down, so 542 + 256 = 798 is kept and 543 is
  // not.
  struct Case {
    int32_t x, y;
    int32_t placedX, placedY;
  } cases[] = {{10, 20, 10, 20},
               {700, 20, (800 - 256) / 2, 20},  // 700 + 256 passes the screen
               {542, 20, 542, 20},
               {543, 20, (800 - 256) / 2, 20},  // reaches enlarged width - 1
               {10, 470, 10, 470},
               {10, 471, 10, (600 - 128) / 2},  // reaches 599
               {-1, 20, (800 - 256) / 2, 20}};
  for (const Case& c : cases) {
    const NormalDialogSpec spec = Spec("Hello", DIALOG_MODE_OK, 0, c.x, c.y);
    EXPECT_EQ(spec.x, c.placedX) << c.x << "," << c.y;
    EXPECT_EQ(spec.y, c.placedY) << c.x << "," << c.y;
  }
}

// --- Running boxes ----------------------------------------------------------------------------------

// Where to click a box's button and pictures, from the layout the box will have.
struct BoxPlan {
  // The layout is worked out by the same code as the real box. Clicks land only if the text, mode
  // and pictures given here match those passed to ShowNormalDialog, with the place left at -1.
  NormalDialogSpec spec;
  // Screen x of a point 20 pixels inside a button 66 wide. In a box of 256 a lone button starts at
  // (256 - 66) / 2 = 95, a left one at 128 - 74 = 54 and a right one at 128 + 8 = 136. The limits
  // of 1 and w - 66 keep the pair inside a narrow box.
  int32_t ButtonX(bool left, bool right) const {
    const int32_t w = spec.width;
    int32_t bx = (w - 66) / 2;
    if (left) bx = std::max(1, w / 2 - 74);
    if (right) bx = std::min(w / 2 + 8, w - 66);
    return spec.x + bx + 20;
  }
  int32_t ButtonY() const { return spec.y + spec.height - 50; }
  // Pictures are placed relative to the box, so the box's own corner is added; 4 pixels in is well
  // inside even the smallest picture.
  int32_t PictureX(int k) const { return spec.x + spec.components[k].x + 4; }
  int32_t PictureY(int k) const { return spec.y + spec.components[k].y + 4; }
};

BoxPlan Plan(const char* text, int32_t mode, int32_t type1 = -1, int32_t subtype1 = 0, int32_t type2 = -1,
             int32_t subtype2 = 0) {
  // A type of -1 leaves its component empty, so the same call serves boxes with no picture, one or
  // two.
  BoxPlan plan;
  plan.spec.text = text;
  plan.spec.mode = mode;
  plan.spec.components[0].Set(type1, subtype1);
  plan.spec.components[1].Set(type2, subtype2);
  plan.spec.Layout();
  return plan;
}

// The move comes first, so that the press and the release find the mouse already over the target.
void Click(ScriptedInput& script, int32_t x, int32_t y) {
  script.Move(x, y).LeftDown(x, y).LeftUp(x, y);
}

// Adds the release after the press, so a box is given the whole keystroke and not a press alone.
void Tap(ScriptedInput& script, int32_t key) {
  script.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
}

// Runs a real box for each mode and answer, and reads the result the window manager is left with:
// 30722 for OK, 30725 for Yes, 30726 for No and 30721 for Cancel.
TEST_F(NormalDialogTest, AnswersByClicksAndKeys) {
  Open();
  // Names what the player does, not what the answer is. The two centre actions press the same
  // spot, since a lone button is centred whether it says OK or Cancel.
  enum Action { OK_CENTRE, LEFT, RIGHT, CANCEL_CENTRE, ENTER, ESCAPE, ANY_CLICK };
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<Action> actions;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"notice: OK", DIALOG_MODE_OK, {OK_CENTRE}, 30722},
      {"notice: Enter", DIALOG_MODE_OK, {ENTER}, 30722},
      {"question: Yes", DIALOG_MODE_YES_NO, {LEFT}, 30725},
      {"question: No", DIALOG_MODE_YES_NO, {RIGHT}, 30726},
      {"question: Enter is Yes", DIALOG_MODE_YES_NO, {ENTER}, 30725},
      {"question: Escape is No", DIALOG_MODE_YES_NO, {ESCAPE}, 30726},
      {"confirmation: OK", DIALOG_MODE_OK_CANCEL, {LEFT}, 30722},
      {"confirmation: Cancel", DIALOG_MODE_OK_CANCEL, {RIGHT}, 30721},
      {"confirmation: Escape", DIALOG_MODE_OK_CANCEL, {ESCAPE}, 30721},
      {"notice popup: OK answers Cancel", DIALOG_MODE_NOTICE_POPUP, {OK_CENTRE}, 30721},
      {"cancel popup", DIALOG_MODE_CANCEL_POPUP, {CANCEL_CENTRE}, 30721},
      {"right-click popup: any press", DIALOG_MODE_POPUP, {ANY_CLICK}, -77},
  };
  for (const Case& c : cases) {
    const BoxPlan plan = Plan("Hello", c.mode);
    ScriptedInput script;
    for (Action a : c.actions) {
      switch (a) {
        case OK_CENTRE:
        case CANCEL_CENTRE:
          Click(script, plan.ButtonX(false, false), plan.ButtonY());
          break;
        case LEFT:
          Click(script, plan.ButtonX(true, false), plan.ButtonY());
          break;
        case RIGHT:
          Click(script, plan.ButtonX(false, true), plan.ButtonY());
          break;
        case ENTER:
          Tap(script, 13);
          break;
        case ESCAPE:
          Tap(script, 27);
          break;
        case ANY_CLICK:
          // The corner of the screen is far outside the centred popup, which shows that a press
          // anywhere closes it.
          script.LeftDown(5, 5);
          break;
      }
    }
    // A value no answer uses. The right-click popup closes without writing a result, and its case
    // expects this -77 to be still there.
    gpWindowManager->result = -77;
    ShowNormalDialog("Hello", c.mode, -1, -1, -1, 0, -1, 0, 0, 0, -1);
    EXPECT_EQ(gpWindowManager->result, c.result) << c.name;
    EXPECT_EQ(gNormalDialog.box, nullptr) << c.name;
    EXPECT_EQ(gpWindowManager->topWindow, nullptr) << c.name << ": the box is gone";
  }
}

// A choice box answers with the picture, 30729 for the first and 30730 for the second, and only
// once one has been picked.
TEST_F(NormalDialogTest, ChoosingOneOfTwoPictures) {
  Open();
  struct Case {
    const char* name;
    int32_t mode;
    int picture;  // clicked first; -1 none
    bool cancel;
    int32_t result;
  } cases[] = {{"second then OK", DIALOG_MODE_CHOOSE, 1, false, 30730},
               {"first then OK", DIALOG_MODE_CHOOSE, 0, false, 30729},
               {"first then OK with Cancel there", DIALOG_MODE_CHOOSE_CANCEL, 0, false, 30729},
               {"Cancel", DIALOG_MODE_CHOOSE_CANCEL, -1, true, 30721}};
  for (const Case& c : cases) {
    const BoxPlan plan = Plan("Pick one", c.mode, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3);
    // With Cancel there, OK moves from the centre to the left, so both clicks on it need to know.
    const bool withCancel = c.mode == DIALOG_MODE_CHOOSE_CANCEL;
    ScriptedInput script;
    // OK does nothing before a picture is chosen: neither Enter nor a click.
    Tap(script, 13);
    Click(script, plan.ButtonX(withCancel, false), plan.ButtonY());
    if (c.picture >= 0) Click(script, plan.PictureX(c.picture), plan.PictureY(c.picture));
    if (c.cancel)
      Click(script, plan.ButtonX(false, true), plan.ButtonY());
    else
      Click(script, plan.ButtonX(withCancel, false), plan.ButtonY());
    ShowNormalDialog("Pick one", c.mode, -1, -1, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3, 1, 0, -1);
    EXPECT_EQ(gpWindowManager->result, c.result) << c.name;
    // Had the early Enter or click closed the box, the rest of the script would be left over. An
    // empty script proves that the box stayed open until the last click.
    EXPECT_EQ(script.Remaining(), 0u) << c.name;
  }
}

// The widgets of the box that runs, looked at from the idle tick.
struct BoxWatch {
  // Tick takes no arguments, so it finds the watch through the static pointer. The pointer must be
  // cleared before the watch, a local of the test, goes out of scope.
  std::function<void(TDialogBox&)> look;
  static BoxWatch* current;
  static void Tick() {
    // The ordinary idle work is done first, so the widgets are looked at after it and a box under
    // watch still gets its tick.
    IdleTick();
    if (current && gNormalDialog.box && current->look) current->look(*gNormalDialog.box);
  }
};
BoxWatch* BoxWatch::current = nullptr;

TEST_F(NormalDialogTest, TheChosenPictureIsFramedAndTheOrTextStandsBetween) {
  Open();
  const BoxPlan plan = Plan("Pick one", DIALOG_MODE_CHOOSE, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3);
  std::vector<std::string> seen;
  BoxWatch watch{[&](TDialogBox& box) {
    widget* first = box.GetWidget(DIALOG_RESULT_FIRST_PICTURE);
    widget* second = box.GetWidget(DIALOG_RESULT_SECOND_PICTURE);
    widget* ok = box.GetWidget(DIALOG_RESULT_OK);
    // A tick may come when these widgets are not all there; it is passed over instead of reading
    // through a null pointer.
    if (!first || !second || !ok) return;
    // Sums up the box in a short text: which picture is framed, then whether OK can be pressed.
    // "-2 on" is the second picture framed with OK enabled.
    std::string state = std::string(first->flags & WIDGET_DRAWN ? "1" : "-") + (second->flags & WIDGET_DRAWN ? "2" : "-") +
                        (ok->flags & WIDGET_DISABLED ? " off" : " on");
    // The tick runs many times between two inputs, so only a change of state is noted. The list
    // then does not depend on the number of ticks.
    if (seen.empty() || seen.back() != state) seen.push_back(state);
    for (widget* w : box.widgets) {
      auto* label = dynamic_cast<textWidget*>(w);
      if (!label || label->text != "or") continue;
      EXPECT_EQ(label->x, (box.width - 8) / 2);
      // The label stands one text line, 5 pixels, above the captions, and is centred by its own
      // width of 8.
      EXPECT_EQ(label->y, plan.spec.components[0].captionY - 5);
      EXPECT_EQ(label->width, 8);
    }
  }};
  BoxWatch::current = &watch;
  // Set after Open, which resets the hooks, and before the script is made, because the script's
  // ticks run the one already in place.
  gShellHooks.idleTick = BoxWatch::Tick;
  {
    ScriptedInput script;
    Click(script, plan.PictureX(1), plan.PictureY(1));
    Click(script, plan.PictureX(0), plan.PictureY(0));
    Tap(script, 13);
    ShowNormalDialog("Pick one", DIALOG_MODE_CHOOSE, -1, -1, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3, 1, 0, -1);
  }
  BoxWatch::current = nullptr;
  EXPECT_EQ(gpWindowManager->result, 30729);
  // Nothing is chosen at first and OK is off. Picking the first picture after the second moves the
  // frame instead of adding one, and OK stays on.
  EXPECT_EQ(seen, (std::vector<std::string>{"-- off", "-2 on", "1- on"}));
}

// While a box is up: its border wears the local player's colour, each picture's frame (hidden until
// chosen) lies one pixel around the picture, and the default cursor shows; after it the cursor that was
// set comes back.
TEST_F(NormalDialogTest, TheBorderWearsTheLocalColourFramesSurroundThePicturesAndTheCursorComesBack) {
  Open();
  type_game game;
  gpGame = &game;
  gLocalPlayerIndex = 5;
  // Frame 2 differs from the default 0, so the cursor coming back can be told from the box's own
  // cursor being left behind.
  gpMouseManager->SetCursor(2, 0, false);
  const BoxPlan plan = Plan("Two", DIALOG_MODE_OK, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3);
  int looks = 0;
  BoxWatch watch{[&](TDialogBox& box) {
    // Counted so that the test cannot pass without its checks: if no tick saw the box, the
    // expectations in here would simply not run.
    ++looks;
    int pieces = 0;
    for (int32_t id = box.firstFrameId; id <= box.lastId; ++id) {
      auto* piece = dynamic_cast<iconWidget*>(box.GetWidget(id));
      // An ASSERT in here leaves only this look, not the whole test; the clean-up further down is
      // still reached.
      ASSERT_NE(piece, nullptr) << id;
      ASSERT_NE(piece->sprite, nullptr);
      EXPECT_EQ(piece->sprite->currentPlayerColour, 5) << "border piece " << id;
      ++pieces;
    }
    EXPECT_GE(pieces, 4);
    for (int k = 0; k < 2; ++k) {
      const NormalDialogComponent& c = plan.spec.components[k];
      widget* frame = box.GetWidget(DIALOG_PICTURE_FRAME_ID + k);
      ASSERT_NE(frame, nullptr) << k;
      EXPECT_EQ(frame->x, c.x - 1) << k;
      EXPECT_EQ(frame->y, c.y - 1) << k;
      EXPECT_EQ(frame->width, c.width + 2) << k;
      EXPECT_EQ(frame->height, c.height + 2) << k;
      EXPECT_FALSE(frame->flags & WIDGET_DRAWN) << "hidden outside the choice " << k;
    }
    EXPECT_EQ(gpMouseManager->cursorSet, 0);
    EXPECT_EQ(gpMouseManager->cursorFrame, 0) << "the default cursor while the box is up";
  }};
  BoxWatch::current = &watch;
  gShellHooks.idleTick = BoxWatch::Tick;
  {
    ScriptedInput script;
    Tap(script, 13);
    ShowNormalDialog("Two", DIALOG_MODE_OK, -1, -1, PICTURE_ARTIFACT, 5, PICTURE_SPELL, 3, 0, 0, -1);
  }
  BoxWatch::current = nullptr;
  // The game is a local of this test, so the global pointer must not outlive it.
  gpGame = nullptr;
  gLocalPlayerIndex = 0;
  EXPECT_GT(looks, 0);
  EXPECT_EQ(gpMouseManager->cursorSet, 0);
  EXPECT_EQ(gpMouseManager->cursorFrame, 2) << "the cursor set before the box";
}

// A virtual clock that moves on by a step at every idle tick.
struct TickingClock {
  VirtualClock clock{1000};
  static TickingClock* current;
  // Small enough to place a closing time within a few ticks, while a box held open for 30000 ms
  // takes 3000 ticks.
  static constexpr uint32_t kStep = 10;
  static void Tick() {
    IdleTick();
    if (current) current->clock.Advance(kStep);
  }
};
TickingClock* TickingClock::current = nullptr;

// Globals, because the hooks that read them are lambdas without captures.
uint32_t gHeldFrom = 0;
bool gExpired = false;
bool gComputerPlays = false;
// Enter goes into the script once the clock reaches this: a box that stays open is closed by it.
uint32_t gEnterAt = 0;
ScriptedInput* gEnterScript = nullptr;

void TickAndEnterLate() {
  TickingClock::Tick();
  // The pointer is cleared after the keystroke, so Enter goes in once however many ticks follow.
  // The test also clears it if the box closed earlier.
  if (gEnterScript && vorlix_getTicks() >= gEnterAt) {
    Tap(*gEnterScript, 13);
    gEnterScript = nullptr;
  }
}

// Each case opens one box on its own clock and notes the answer and the time. The result 9999
// marks a box closed by time; 30722 at 30000 ms means that nothing closed it and the late Enter
// did.
TEST_F(NormalDialogTest, BoxesThatCloseThemselves) {
  Open();
  struct Case {
    const char* name;
    int32_t mode;
    int32_t network;
    int32_t gameOver;
    // 5000 and 19999 are taken as time from the opening, while 20000 and 1 are ticks of the clock
    // itself. With the clock at 1000, the case of 20000 closes after 19000 ms.
    int32_t autoCloseDelay;
    uint32_t heldAfter;  // the network message is held from this long after the box opened
    bool expired;
    bool computerPlays;
    int32_t result;
    uint32_t closedAfter;  // when the box closed, after it opened (give or take a few ticks)
    int32_t turnLimit = 0;  // timed turns: the limit, and how long the turn has left at the opening
    int32_t turnLeft = 0;
    int32_t campaign = 0;
  };
  // Lies well past the Enter at 30000 ms, so no message turns up while the box is open.
  const uint32_t never = 100000;
  const std::vector<Case> cases = {
      {"a held message: 9999 after 15 s", DIALOG_MODE_OK, 1, 0, 0, 1, false, false, 9999, 15000},
      {"held late: the default answer", DIALOG_MODE_OK, 1, 0, 0, 20000, false, false, 30722, 20000},
      {"held late in a question: No", DIALOG_MODE_YES_NO, 1, 0, 0, 20000, false, false, 30726, 20000},
      {"held, but no network game: it stays", DIALOG_MODE_OK, 0, 0, 0, 1, false, false, 30722, 30000},
      {"the caller's time in a network game", DIALOG_MODE_OK, 1, 0, 5000, never, false, false, 9999, 5000},
      {"the caller's time outside one", DIALOG_MODE_OK, 0, 0, 5000, never, false, false, 30722, 30000},
      {"the turn time ran out: 15 s from the opening", DIALOG_MODE_OK, 0, 0, 0, never, true, false, 9999, 15000},
      {"the computer plays the seat: 2 s", DIALOG_MODE_OK, 0, 0, 0, never, false, true, 9999, 2000},
      {"the game is over", DIALOG_MODE_OK, 1, 1, 5000, never, false, false, 30722, 30000},
      {"no time given in a network game", DIALOG_MODE_OK, 1, 0, 0, never, false, false, 30722, 30000},
      {"the caller's 19999 ms count from the opening", DIALOG_MODE_OK, 1, 0, 19999, never, false, false, 9999, 19999},
      // The clock starts at 1000: tick 20000 comes 19000 ms after the opening; tick 1 has passed.
      {"20000 is a tick of the clock", DIALOG_MODE_OK, 1, 0, 20000, never, false, false, 9999, 19000},
      {"1 is a tick long past", DIALOG_MODE_OK, 1, 0, 1, never, false, false, 9999, 0},
      {"timed turns ending within 15 s", DIALOG_MODE_OK, 0, 0, 0, never, false, false, 9999, 15000, 60000, 10000},
      {"timed turns ending later", DIALOG_MODE_OK, 0, 0, 0, never, false, false, 30722, 30000, 60000, 20000},
      {"timed turns in a campaign", DIALOG_MODE_OK, 0, 0, 0, never, false, false, 30722, 30000, 60000, 10000, 1},
      {"the caller's time in timed turns", DIALOG_MODE_OK, 0, 0, 5000, never, false, false, 9999, 5000, 60000, 50000},
  };
  // Set after Open, since opening resets the hooks. Outside a network game no message is reported,
  // however early it is held from.
  gWindowHooks.pollNetworkMessage = [] { return gNetworkGame != 0 && vorlix_getTicks() >= gHeldFrom; };
  gNormalDialogHooks.turnTimeExpired = [] { return gExpired; };
  gNormalDialogHooks.computerPlaysLocalTurn = [] { return gComputerPlays; };
  for (const Case& c : cases) {
    // A new clock for each case starts again at 1000. The cases that give a tick of the clock
    // depend on that.
    TickingClock ticking;
    TickingClock::current = &ticking;
    gNetworkGame = c.network;
    gGameOver = c.gameOver;
    gExpired = c.expired;
    gComputerPlays = c.computerPlays;
    const uint32_t opened = ticking.clock.Now();
    gHeldFrom = opened + c.heldAfter;
    gInCampaign = c.campaign;
    gTurnTimer.limit = c.turnLimit;
    // Chosen so that start plus limit is the moment the turn ends: 1000 + 10000 - 60000 = -49000,
    // and 60000 later it is 11000, which is 10000 ms after the opening. A negative start is
    // therefore expected.
    gTurnTimer.start = static_cast<int32_t>(opened) + c.turnLeft - c.turnLimit;
    gEnterAt = opened + 30000;
    uint32_t closed = 0;
    {
      // The script's ticks run the clock's first.
      gShellHooks.idleTick = TickAndEnterLate;
      ScriptedInput script(10000);
      gEnterScript = &script;
      ShowNormalDialog("Wait", c.mode, -1, -1, -1, 0, -1, 0, 0, c.autoCloseDelay, -1);
      // Read inside the block, before the script and then the clock go away.
      closed = ticking.clock.Now() - opened;
      gEnterScript = nullptr;
    }
    gShellHooks.idleTick = nullptr;
    TickingClock::current = nullptr;
    EXPECT_EQ(gpWindowManager->result, c.result) << c.name;
    EXPECT_GE(closed, c.closedAfter) << c.name;
    // The margin of 500 ms is 50 ticks, for the steps it takes to notice the deadline and close.
    // The lower bound above has no margin: a box must not close early.
    EXPECT_LE(closed, c.closedAfter + 500) << c.name;
    // The deadline is global; one left behind would close the next box before its time.
    EXPECT_EQ(gDialogCloseDeadline, 0u) << c.name;
  }
  gWindowHooks.pollNetworkMessage = nullptr;
  gNormalDialogHooks = NormalDialogHooks{};
}

// Calls the handlers directly with a bare window manager, so no screen or script is needed and
// only the answer and the message are looked at.
TEST_F(NormalDialogTest, TheDefaultAnswers) {
  struct Case {
    int32_t mode;
    int32_t answer;  // -1: one of the two pictures by the rule generator's parity
  } cases[] = {{1, 30722}, {5, 30722}, {2, 30726}, {3, 30721}, {4, 30721}, {6, 30721}, {8, 30721}, {7, -1}, {10, -1}};
  heroWindowManager manager;
  gpWindowManager = &manager;
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      // The copy gets the same seed, so its first number is the one the handler will draw. An even
      // number means 30729 and an odd one 30730.
      SRand(seed);
      RandomSource copy(seed);
      const int32_t expected = c.answer >= 0 ? c.answer : 30729 + (copy.Next() & 1);
      gNormalDialog.mode = c.mode;
      EventMessage msg = KeyMessage(INPUT_KEY_DOWN, 'x');
      EXPECT_EQ(NormalDialogDefaultAnswer(msg), MSG_HANDLED_WITH_RESULT);
      EXPECT_EQ(manager.result, expected) << c.mode << " seed " << seed;
      // The key message passed in is overwritten, and the outcome is the same for all modes: the
      // handler's caller sees the closing message, not the key.
      EXPECT_EQ(MessageText(msg), "512/10/10/0");
      if (c.answer >= 0) {
        // The modes with a fixed answer must leave the generator alone, as an extra draw would
        // shift the numbers that come after it.
        EXPECT_EQ(gRandom.State(), RandomSource(seed).State()) << "no draw in mode " << c.mode;
      }
    }
  }
  // The notice popups' handler: a click on 30720 to 30722 closes with Cancel; nothing else does.
  for (int32_t id : {30719, 30720, 30721, 30722, 30723}) {
    // Reset for each id, so an answer left by the one before cannot pass for a new one.
    manager.result = -1;
    EventMessage msg = CommandMessage(WIDGET_NOTE_CLICKED, id);
    const bool closes = id >= 30720 && id <= 30722;
    EXPECT_EQ(NormalDialogPopupHandler(msg), closes ? MSG_HANDLED_WITH_RESULT : MSG_HANDLED) << id;
    EXPECT_EQ(manager.result, closes ? 30721 : -1) << id;
    // The flag is written on both paths: 30722 turns it off, and 30723 right after it turns it on
    // again.
    EXPECT_EQ(gNormalDialogPopupRunning, !closes) << id;
  }
  gpWindowManager = nullptr;
}

// A box opened from within a box shares one global state with it. The outer box's mode must be
// back when the popup closes, and everything cleared when the outer box ends.
TEST_F(NormalDialogTest, ARightClickOnAPictureOpensItsDescription) {
  Open();
  const BoxPlan plan = Plan("Found", DIALOG_MODE_OK, PICTURE_ARTIFACT, 1 | (3 << 16), PICTURE_LUCK_GOOD, 0);
  std::vector<std::string> seen;
  // Notes the mode and the labels together, so the popup (mode 4) and the outer box (mode 1) make
  // different entries and repeated ticks make none.
  BoxWatch watch{[&](TDialogBox& box) {
    std::string texts = std::to_string(gNormalDialog.mode) + ":";
    for (widget* w : box.widgets)
      if (auto* label = dynamic_cast<textWidget*>(w)) texts += "[" + label->text + "]";
    if (seen.empty() || seen.back() != texts) seen.push_back(texts);
  }};
  BoxWatch::current = &watch;
  gShellHooks.idleTick = BoxWatch::Tick;
  {
    ScriptedInput script;
    // The press opens the description and the release closes it, so the steps after these reach
    // the outer box again.
    script.Move(plan.PictureX(0), plan.PictureY(0)).RightDown(plan.PictureX(0), plan.PictureY(0));
    script.RightUp(plan.PictureX(0), plan.PictureY(0));
    // Luck has no text in these tables: no box, the press is the outer box's.
    script.RightDown(plan.PictureX(1), plan.PictureY(1)).RightUp(plan.PictureX(1), plan.PictureY(1));
    Click(script, plan.ButtonX(false, false), plan.ButtonY());
    ShowNormalDialog("Found", DIALOG_MODE_OK, -1, -1, PICTURE_ARTIFACT, 1 | (3 << 16), PICTURE_LUCK_GOOD, 0, 0, 0, -1);
  }
  BoxWatch::current = nullptr;
  EXPECT_EQ(gpWindowManager->result, 30722);
  // The scroll's description names its spell, with the spell's picture and caption; then the outer box
  // again.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "1:[Found]");
  EXPECT_EQ(seen[1], "4:[A scroll of Haste to read.][Haste]");
  EXPECT_EQ(seen.back(), "1:[Found]");
  EXPECT_EQ(gNormalDialog.box, nullptr);
  // With the last box closed the mode goes back to 0, not to that of the popup or of the outer
  // box.
  EXPECT_EQ(gNormalDialog.mode, 0);
}

// Gives the text a right click shows, and the picture to go with it. The result is false when
// there is nothing to show, and then no box opens.
TEST_F(NormalDialogTest, Descriptions) {
  struct Case {
    int32_t type;
    int32_t subtype;
    const char* text;  // nullptr: none
    DialogPicture picture;
  } cases[] = {
      {0, 5, "Resource help", {}},
      {35, 5, "Resource help", {}},
      {17, 5, "Spell points help", {}},
      {34, 5, "Experience help", {}},
      {8, 5, "A sharp sword.", {}},
      {8, 127, nullptr, {}},
      {8, 1 | (3 << 16), "A scroll of Haste to read.", {PICTURE_SPELL, 3}},
      {8, 1 | (70 << 16), "A scroll of  to read.", {}},
      {9, 3, "Makes a stack fast.", {}},
      {9, 70, nullptr, {}},
      {20, 3 * 3 + 1, "Archery at its second level.", {}},
      {20, 3 * 29, nullptr, {}},
      {21, 7, nullptr, {}},
      {22, 5, nullptr, {}},
  };
  for (const auto& c : cases) {
    std::string text;
    // Filled with a picture no case expects, to show that the function resets it even when it
    // finds no text.
    DialogPicture picture{5, 5};
    const bool shown = NormalDialogDescription(c.type, c.subtype, text, picture);
    const std::string name = std::to_string(c.type) + "/" + std::to_string(c.subtype);
    EXPECT_EQ(shown, c.text != nullptr) << name;
    if (c.text) {
      // For a scroll with spell 70, which has no name, the brackets are replaced by nothing and
      // two spaces are left in "of  to".
      EXPECT_EQ(text, c.text) << name;
    }
    EXPECT_EQ(picture.type, c.picture.type) << name;
    EXPECT_EQ(picture.subtype, c.picture.subtype) << name;
  }
  gArtifactTable[1].description.Set("No brackets here.");
  std::string text;
  DialogPicture picture;
  ASSERT_TRUE(NormalDialogDescription(8, 1 | (3 << 16), text, picture));
  EXPECT_EQ(text, "No brackets here.");
  // Without a closing bracket, all from the opening one to the end is replaced; the text is not
  // read past its end.
  gArtifactTable[1].description.Set("Open [bracket");
  ASSERT_TRUE(NormalDialogDescription(8, 1 | (3 << 16), text, picture));
  EXPECT_EQ(text, "Open Haste");
}

TEST_F(NormalDialogTest, TheProgramsBoxForTheRulesAndTheQuitQuestion) {
  Open();
  // Comes after Open, because opening resets the shell's hooks and would drop the ones installed
  // here.
  InstallNormalDialogHooks();
  // Ten pictures from the rules: two OK boxes of eight and two; the text only on the first.
  std::vector<DialogPicture> pictures;
  // Amounts of 100 and up give each picture a caption. Those captions are labels too, which is why
  // the watch below takes only the first label as the box's text.
  for (int k = 0; k < 10; ++k) pictures.push_back({k % 7, 100 + k});
  std::vector<std::string> texts;
  BoxWatch watch{[&](TDialogBox& box) {
    int shown = 0;
    std::string text;
    bool found = false;
    for (widget* w : box.widgets) {
      // Counts the frames by id, one for each picture. The ids leave room for eight, the most a
      // box holds.
      if (w->id >= DIALOG_PICTURE_FRAME_ID && w->id < DIALOG_PICTURE_FRAME_ID + 8) ++shown;
      // The first label is the box's text.
      if (auto* label = dynamic_cast<textWidget*>(w); label && !found) {
        text = label->text;
        found = true;
      }
    }
    const std::string entry = "[" + text + "] " + std::to_string(shown);
    if (texts.empty() || texts.back() != entry) texts.push_back(entry);
  }};
  BoxWatch::current = &watch;
  gShellHooks.idleTick = BoxWatch::Tick;
  {
    ScriptedInput script;
    // One Enter for each of the two boxes. If all ten pictures went into one box, the second would
    // be left in the script.
    Tap(script, 13);
    Tap(script, 13);
    ShowNormalDialog("Spoils", DIALOG_MODE_OK, pictures.data(), static_cast<int>(pictures.size()));
    EXPECT_EQ(script.Remaining(), 0u);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"[Spoils] 8", "[] 2"}));
  texts.clear();
  {
    ScriptedInput script;
    Tap(script, 27);
    // Cleared first, so that the check below proves the installer sets the hook and does not find
    // an old one.
    gShellHooks.confirmQuit = nullptr;
    InstallNormalDialogHooks();
    ASSERT_NE(gShellHooks.confirmQuit, nullptr);
    // The hook runs the question itself and returns the answer: Escape is No.
    EXPECT_EQ(gShellHooks.confirmQuit(), 30726);
  }
  EXPECT_EQ(texts.front(), "[Quit the game?] 0");
  {
    ScriptedInput script;
    Tap(script, 13);
    // No pictures are given as a null pointer with a count of 0. Enter comes long before the 5000
    // given, so the answer is Yes and not the one for time run out.
    ShowNormalDialog("Timed", DIALOG_MODE_YES_NO, nullptr, 0, 5000);
    EXPECT_EQ(gpWindowManager->result, 30725);
  }
  {
    ScriptedInput script;
    Tap(script, 13);
    // The notice waits for its OK and then hands back the text it was given.
    EXPECT_EQ(ShowGeneralTextNotice("a path"), "a path");
    EXPECT_EQ(script.Remaining(), 0u);
  }
  BoxWatch::current = nullptr;
}

}  // namespace
