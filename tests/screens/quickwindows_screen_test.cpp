// The quick views, the quest log and the hero screen's status line as windows on the sample data set's
// art: which widgets each pop-up has at each information level, where they stand and what they say;
// the quest log's rows and slider; and the map run with the program's own hooks, where a right click
// on a hero shows its pop-up and the quest-log button opens the log. General text n reads "<n>" unless
// set below. ARDENT_SHOT_DIR, when set, receives pictures of each pop-up and of the log.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/quest.h"
#include "adventure/quickviews.h"
#include "adventure/rollovertext.h"
#include "adventure/searcharray.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/textresource.h"
#include "screens/herotexts.h"
#include "screens/questlog.h"
#include "screens/quickwindows.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/table_rows.h"
#include "support/window_widgets.h"

namespace quickwindows_screen_test {

namespace {

// Row numbers in gCreatureTable. A creature's icon frame is its kind plus 2, so pikes are expected
// at frame 7, archers at 9 and dragons at 28.
constexpr int kPikes = 5;
constexpr int kArchers = 7;
constexpr int kDragons = 26;

// Holds the general text by entry number. Map nodes don't move when others are added, so a pointer
// handed out by GeneralLine stays good until its own entry is reassigned or the map is cleared.
std::map<int, std::string> gGeneralLines;

// Stands in for the general text hook. emplace adds "<n>" only when the entry is absent, so a line
// a test has set beforehand wins over the default.
const char* GeneralLine(int entry) {
  auto [it, fresh] = gGeneralLines.emplace(entry, "<" + std::to_string(entry) + ">");
  return it->second.c_str();
}

// Gives the ids in the order of the window's list, so comparisons check the order of the widgets
// as well as their presence. A null entry becomes -99999 and shows up as a mismatch instead of a
// crash.
std::vector<int32_t> Ids(heroWindow& window) {
  std::vector<int32_t> ids;
  for (widget* w : window.widgets) ids.push_back(w ? w->id : -99999);
  return ids;
}

// Returns -1 both when no widget has the id and when the one found is not an icon, so a wrong type
// fails the frame check too.
int32_t FrameOf(heroWindow& window, int32_t id) {
  auto* icon = dynamic_cast<iconWidget*>(FindWidget(window, id));
  return icon ? icon->frame : -1;
}

// Puts fixed names, values and texts in the global tables so that each expected string can be
// worked out by hand. It changes globals and a shell hook, so SetUp and TearDown must stay in
// step.
class QuickWindowsScreenTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    gpGame = &game;
    // Every player gets a team of its own, so no two of them are allies.
    for (int p = 0; p < MAX_PLAYERS; ++p) game.header.team[p] = static_cast<int8_t>(p);
    // Saved before the hook is replaced; TearDown puts it back so later tests don't read from this
    // map.
    savedGeneralText_ = gShellHooks.generalText;
    gShellHooks.generalText = GeneralLine;
    // Tests write their own lines into this map, and one left from an earlier test would hide the
    // "<n>" default.
    gGeneralLines.clear();
    const char* const names[3][2] = {{"Pikeman", "Pikemen"}, {"Archer", "Archers"}, {"Dragon", "Dragons"}};
    const int kinds[3] = {kPikes, kArchers, kDragons};
    for (int k = 0; k < 3; ++k) {
      gCreatureTable[kinds[k]].singularName.Set(names[k][0]);
      gCreatureTable[kinds[k]].pluralName.Set(names[k][1]);
    }
    // Dragons are the strongest, archers stronger than pikes.
    gCreatureTable[kPikes].armyValue = 100;
    gCreatureTable[kArchers].armyValue = 150;
    gCreatureTable[kDragons].armyValue = 5000;
    std::vector<std::string> words(ARRAY_TEXT_LINES);
    for (int band = 0; band < 9; ++band)
      for (int form = 0; form < 3; ++form)
        words[static_cast<size_t>(169 + 3 * band + form)] =
            "Q" + std::to_string(band) + "f" + std::to_string(form);
    arrayLines_ = LinesFixture(words);
    ASSERT_TRUE(FillLineTable(LineTable::ArrayText, arrayLines_.lines()));
    std::vector<std::string> objects(OBJECT_NAME_COUNT, "An object");
    objects[QUICK_GARRISON_TITLE] = "Border post";
    objectLines_ = LinesFixture(objects);
    ASSERT_TRUE(FillLineTable(LineTable::ObjectNames, objectLines_.lines()));
  }
  void TearDown() override {
    // The hook and the tables are put back before the base class takes down the screen, the
    // reverse of the order in SetUp.
    gShellHooks.generalText = savedGeneralText_;
    ClearTextArraysForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // Hero 3 of player 1: pikes in slots 0 and 4, archers in slot 2.
  type_hero& Hero() {
    // Returns a reference into game, so tests can change the hero after this call and before they
    // build a window.
    type_hero& hero = game.heroes[3];
    hero.id = 3;
    hero.owner = 1;
    hero.portrait = 3;
    gHeroTraitsTable[3].largePortrait.Set("HPL003AA.PCX");
    std::strcpy(hero.name, "Brannoc");
    // Cleared first, so a slot filled earlier can't add to the three stacks below. The counts
    // cover a shortened number (12345), a four-digit one shown in full (1500) and a small one (4).
    hero.army.Clear();
    hero.army.Add(kPikes, 12345, 0);
    hero.army.Add(kArchers, 1500, 2);
    hero.army.Add(kPikes, 4, 4);
    return hero;
  }

  // Shows a window as the map's opener does and saves its picture under the name.
  void Picture(heroWindow& window, const char* name) {
    windows->AddWindow(&window, -1);
    SaveScreenShotWhenAsked(name);
    // The caller owns the window, often on the stack, so it has to leave the window manager before
    // it is destroyed.
    windows->RemoveWindow(&window);
  }

  ScopedRuleTables tables_;
  type_game game;
  LinesFixture arrayLines_;
  LinesFixture objectLines_;
  const char* (*savedGeneralText_)(int) = nullptr;
};

// Level 0 and below give only the common widgets, level 1 adds the army, and level 2 and above add
// the hero's numbers and pictures between the two.
TEST_F(QuickWindowsScreenTest, AHeroPopUpShowsWhatItsLevelAllows) {
  type_hero& hero = Hero();
  // The 800-column layout is centred in the enlarged screen. At a width of 1000 the left margin is
  // (1000 - 800) / 2 = 100, and the pop-up stands at 300.
  const int32_t x = (vorlix_getEnlargedWidth() - 800) / 2 + 200;
  const std::vector<int32_t> common = {2000, 2001, 2002};
  // Two ids for each filled stack, icon then count. They run on without gaps: the stack in slot 4
  // is the third one and has 2015 and 2016.
  const std::vector<int32_t> army = {2011, 2012, 2013, 2014, 2015, 2016};
  struct Row {
    int level;
    std::vector<int32_t> ids;
  };
  std::vector<int32_t> full = common;
  // The order is that of the window's list, where 2010 comes before 2008 and 2009; sorting these
  // ids would break the comparison.
  for (int32_t id : {2003, 2004, 2005, 2006, 2010, 2008, 2009}) full.push_back(id);
  full.insert(full.end(), army.begin(), army.end());
  std::vector<int32_t> words = common;
  words.insert(words.end(), army.begin(), army.end());
  const Row rows[] = {{0, common}, {-3, common}, {1, words}, {2, full}, {7, full}};
  for (const Row& r : rows) {
    TQuickHeroWindow window(hero, r.level);
    EXPECT_EQ(Ids(window), r.ids) << "level " << r.level;
    EXPECT_EQ(window.x, x);
    EXPECT_EQ(window.y, 200);
    EXPECT_EQ(window.width, 194);
    EXPECT_EQ(window.height, 186);
    EXPECT_EQ(window.flags, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW);
    EXPECT_EQ(WidgetText(window, 2002), "Brannoc");
  }
  // An empty army shows none of the army's widgets at any level.
  hero.army.Clear();
  for (int level = 0; level <= 2; ++level) {
    TQuickHeroWindow window(hero, level);
    EXPECT_EQ(FindWidget(window, 2011), nullptr) << level;
  }
}

TEST_F(QuickWindowsScreenTest, AHeroPopUpsNumbersAndPictures) {
  type_hero& hero = Hero();
  // Values past the limits on purpose: -2 is raised to 0 and 120 cut to 99, while a power of 0
  // shows as 1, since its lower limit is one higher than that of attack.
  hero.primarySkill[0] = -2;
  hero.primarySkill[1] = 120;
  hero.primarySkill[2] = 0;
  hero.primarySkill[3] = 7;
  hero.spellPoints = 35;
  TQuickHeroWindow full(hero, 2);
  EXPECT_EQ(WidgetText(full, 2003), "0") << "attack -2";
  EXPECT_EQ(WidgetText(full, 2004), "99") << "defence 120";
  EXPECT_EQ(WidgetText(full, 2005), "1") << "power 0";
  EXPECT_EQ(WidgetText(full, 2006), "7");
  EXPECT_EQ(WidgetText(full, 2010), "35");
  // Morale and luck can be negative, so 3 is added to reach a frame: a value of 0 gives frame 3,
  // and -3 gives frame 0.
  EXPECT_EQ(FrameOf(full, 2008), hero.GetMorale(true) + 3);
  EXPECT_EQ(FrameOf(full, 2009), hero.GetLuck(nullptr, false, true) + 3);
  // Slots in order: icon, count; pikes (slot 0), archers (slot 2), pikes (slot 4).
  EXPECT_EQ(FrameOf(full, 2011), kPikes + 2);
  // The thousands are cut, not rounded: 12345 / 1000 gives 12. The 1500 archers below stay in full
  // here, though a creature's own pop-up writes the same number as "1k".
  EXPECT_EQ(WidgetText(full, 2012), "12k");
  EXPECT_EQ(FrameOf(full, 2013), kArchers + 2);
  EXPECT_EQ(WidgetText(full, 2014), "1500");
  EXPECT_EQ(WidgetText(full, 2016), "4");
  widget* archers = FindWidget(full, 2013);
  ASSERT_NE(archers, nullptr);
  EXPECT_EQ(archers->x, 117);
  EXPECT_EQ(archers->y, 84);
  widget* count = FindWidget(full, 2016);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->x, 63) << "slot 4";
  EXPECT_EQ(count->y, 132 + 34);
  Picture(full, "quick_hero");

  TQuickHeroWindow words(hero, 1);
  EXPECT_EQ(WidgetText(words, 2012), "Q8f0") << "the quantity word of 12345, form 0";
  EXPECT_EQ(WidgetText(words, 2016), "Q0f0") << "4: band 0";
}

// Archers, at value 150 against 100, are the strongest of this army. Disguise 3 takes its kind
// from the owner's faction and is covered in quickwindows_test.cpp.
TEST_F(QuickWindowsScreenTest, ADisguisedHeroShowsItsStrongestCreature) {
  type_hero& hero = Hero();
  struct Row {
    // The value put in spell4Effect; -1 means the spell is not in force.
    int disguise;
    int level;
    int kind;
    const char* firstCount;
  };
  const Row rows[] = {
      {-1, 2, kPikes, "12k"},                           // no disguise
      {1, 2, kArchers, "12k"},                          // the strongest of the army, real counts
      {1, 1, kArchers, "Q8f0"}, {2, 2, kArchers, "0"},  // the counts hidden
      {2, 1, kArchers, "Q0f0"}, {5, 2, kPikes, "0"},    // above 3: own kinds, counts hidden
  };
  for (const Row& r : rows) {
    // The same hero serves every row. Building a window leaves its army as it was, which is why
    // the real kinds are back in the last row after the disguised ones.
    hero.spell4Effect = r.disguise;
    TQuickHeroWindow window(hero, r.level);
    EXPECT_EQ(FrameOf(window, 2011), r.kind + 2) << "disguise " << r.disguise;
    // 2015 is the icon of the third stack, pikes in truth. It follows the disguise for levels 1
    // and 2 and shows pikes in the rows where the hero's own kinds are kept.
    EXPECT_EQ(FrameOf(window, 2015), (r.disguise == -1 || r.disguise > 3 ? kPikes : r.kind) + 2);
    // A hidden count is zero, not a missing widget: it reads "0" at level 2 and falls in the
    // lowest band, "Q0f0", at level 1.
    EXPECT_EQ(WidgetText(window, 2012), r.firstCount) << "disguise " << r.disguise << " level " << r.level;
  }
}

// A level past the last falls back to the least detail here, whereas the hero's pop-up treats a
// high level as full detail.
TEST_F(QuickWindowsScreenTest, ATownPopUpByLevelAndBuildings) {
  type_town town;
  town.id = 0;
  town.owner = 1;
  town.faction = 0;
  std::strcpy(town.name, "Westmarch");
  town.garrison.Add(kPikes, 30, 0);
  town.garrison.Add(kDragons, 12345, 6);
  struct Row {
    int level;
    std::vector<int32_t> ids;
  };
  // The ids of the army depend on the level. At level 2 icon and count take turns, so the second
  // stack's icon is 2011; at level 3 the counts carry -1 and that icon is 2010.
  const Row rows[] = {
      {0, {2000, 2001, 2002, 2004}},
      {1, {2000, 2001, 2002, 2004, 2009, 2010}},
      {2, {2000, 2001, 2002, 2004, 2009, 2010, 2011, 2012}},
      {3, {2000, 2001, 2002, 2003, 2006, 2004, 2009, -1, 2010, -1}},
      {4, {2000, 2001, 2002, 2004}},  // beyond the levels: the lowest
  };
  for (const Row& r : rows) {
    TQuickTownWindow window(town, r.level);
    EXPECT_EQ(Ids(window), r.ids) << "level " << r.level;
  }
  TQuickTownWindow words(town, 2);
  EXPECT_EQ(WidgetText(words, 2010), "Q3f0") << "30 pikes";
  EXPECT_EQ(FrameOf(words, 2011), kDragons + 2);
  TQuickTownWindow exact(town, 3);
  // The exact counts share the id -1, so a search by id can't tell them apart; they are gathered
  // in list order, which is slot order.
  std::vector<std::string> counts;
  for (widget* w : exact.widgets)
    if (w->id == -1) counts.push_back(static_cast<textWidget*>(w)->text);
  EXPECT_EQ(counts, (std::vector<std::string>{"30", "12k"}));
  EXPECT_EQ(WidgetText(exact, 2006), std::to_string(town.GetDailyGold(true)));
  EXPECT_EQ(FrameOf(exact, 2003), 0) << "no hall built";
  EXPECT_EQ(FrameOf(exact, 2004), 3) << "no fort";
  EXPECT_EQ(FrameOf(exact, 2001), 16) << "faction 0 without a fort";
}

// Going down the rows, the hall and fort bits each rise by one and the expected frames rise with
// them. Bit 15 is the silo, and the last row, without it, expects no resource icons.
TEST_F(QuickWindowsScreenTest, ATownsHallFortGarrisonHeroAndSilo) {
  struct Row {
    const char* what;
    int faction;
    std::vector<int> buildings;
    bool builtToday;
    bool garrisonHero;
    // With a fort the picture is twice the faction, plus 1 if something was built today: faction 1
    // with a building gives 2 + 1 = 3, and faction 2 without one gives 4.
    int hall, fort, picture;
    std::vector<int> resources;  // the silo's icons' frames
  };
  const Row rows[] = {
      {"faction 0's silo: wood and ore", 0, {7, 11, 15}, false, false, 1, 0, 0, {0, 2}},
      {"faction 1's silo: crystal", 1, {8, 12, 15}, true, true, 2, 1, 3, {4}},
      {"no silo", 2, {9, 13}, false, false, 3, 2, 4, {}},
  };
  for (const Row& r : rows) {
    type_town town;
    town.owner = 0;
    std::strcpy(town.name, "Harrowgate");
    town.faction = static_cast<int8_t>(r.faction);
    for (int b : r.buildings) town.built |= uint64_t{1} << b;
    // Has to follow the loop, as a call made earlier would work from a town with none of these
    // bits set.
    town.UpdateUsableBuildings();
    town.buildWait = r.builtToday ? 1 : 0;
    // -1 means no hero in the garrison; with any hero number the window gains widget 2008.
    town.garrisonHero = static_cast<int8_t>(r.garrisonHero ? 9 : -1);
    TQuickTownWindow window(town, 3);
    EXPECT_EQ(FrameOf(window, 2003), r.hall) << r.what;
    EXPECT_EQ(FrameOf(window, 2004), r.fort) << r.what;
    EXPECT_EQ(FrameOf(window, 2001), r.picture) << r.what;
    EXPECT_EQ(FindWidget(window, 2008) != nullptr, r.garrisonHero) << r.what;
    // Both icons of a two-resource silo have the id 2007, so the whole list is walked; a search by
    // id would not return the pair.
    std::vector<int> frames;
    std::vector<std::vector<int>> places;
    for (widget* w : window.widgets)
      if (w->id == 2007) {
        frames.push_back(static_cast<iconWidget*>(w)->frame);
        places.push_back({w->x, w->y, w->width, w->height});
      }
    EXPECT_EQ(frames, r.resources) << r.what;
    if (r.resources.size() == 1) {
      // A single icon stands at 92, halfway between the 86 and 98 used when there are two.
      EXPECT_EQ(places[0], (std::vector<int>{15, 92, 22, 18}));
    } else if (r.resources.size() == 2) {
      EXPECT_EQ(places, (std::vector<std::vector<int>>{{15, 86, 20, 18}, {15, 98, 20, 18}}));
    }
    if (r.faction == 0) Picture(window, "quick_town");
  }
}

// The garrison is shown by the town's window class, but without the town picture (2001) and the
// fort icon (2004). Its one stack takes 2009 and 2010 although it stands in slot 1.
TEST_F(QuickWindowsScreenTest, AGarrisonsPopUp) {
  type_map_garrison garrison;
  garrison.owner = 2;
  garrison.army.Add(kArchers, 40, 1);
  // The function returns a window the caller must delete, hence the unique_ptr.
  std::unique_ptr<TQuickTownWindow> window(TQuickTownWindow::ConstructForGarrison(garrison, 2));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->width, 188);
  EXPECT_EQ(window->height, 182);
  EXPECT_EQ(Ids(*window), (std::vector<int32_t>{2000, 2002, 2009, 2010}));
  EXPECT_EQ(WidgetText(*window, 2002), "Border post");
  EXPECT_EQ(WidgetText(*window, 2010), "Q3f0");
  // Centred on 790 the window would start at 790 - 94 = 696 and end at 884, so it is pushed left
  // until its right edge is at 799, which puts x at 611.
  window->CenterAt(790, 300);
  EXPECT_EQ(window->x + window->width, 799) << "kept in the first 800 columns";
  Picture(*window, "quick_garrison");
}

// An exact pop-up has a number and a line on the creatures' mood; an inexact one has a quantity
// word, in form 1 rather than the hero's form 0, and no second line whatever the disposition.
TEST_F(QuickWindowsScreenTest, ACreaturePopUpExactOrNot) {
  // Only disposition 3 uses this entry, and the %d takes the gold passed as the window's last
  // argument.
  gGeneralLines[245] = "They would join for %d gold.";
  struct Row {
    bool exact;
    int kind;
    int32_t count;
    int disposition;
    std::vector<std::string> lines;
  };
  // Dispositions 0 to 3 pick entries 246, 247, 244 and 245, which is not in numeric order. 999 is
  // still written in full, 1500 becomes "1k", and only a count of 1 takes the singular name.
  const Row rows[] = {
      {true, kPikes, 1, 0, {"1 Pikeman", "<246>"}},
      {true, kPikes, 999, 1, {"999 Pikemen", "<247>"}},
      {true, kPikes, 1500, 2, {"1k Pikemen", "<244>"}},
      {true, kPikes, 12345, 3, {"12k Pikemen", "They would join for 600 gold."}},
      {true, kPikes, 20, 4, {"20 Pikemen"}},  // a disposition outside 0..3 says nothing
      {false, kPikes, 20, 2, {"Q3f1 Pikemen"}},
      {false, kPikes, 1000, 0, {"Q8f1 Pikemen"}},
  };
  for (const Row& r : rows) {
    TQuickCreatureWindow window(r.exact, r.kind, r.count, r.disposition, 600);
    // Both lines of text have the id 1001, so they are collected from the list in order.
    std::vector<std::string> lines;
    for (widget* w : window.widgets)
      if (auto* text = dynamic_cast<textWidget*>(w)) {
        EXPECT_EQ(text->id, 1001);
        lines.push_back(text->text);
      }
    EXPECT_EQ(lines, r.lines) << r.count;
    EXPECT_EQ(FrameOf(window, 1000), r.kind + 2);
  }
  // A sentence of real length for entry 244, which disposition 2 picks below, so the saved picture
  // shows how such a text fits.
  gGeneralLines[244] = "The dragons would gladly join you.";
  TQuickCreatureWindow window(true, kDragons, 12, 2, 0);
  EXPECT_EQ(window.x, (vorlix_getEnlargedWidth() - 800) / 2);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, 256);
  EXPECT_EQ(window.height, 256);
  widget* portrait = FindWidget(window, 1000);
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->x, 99);
  EXPECT_EQ(portrait->y, 26);
  Picture(window, "quick_creature");

  // Without a table row there is no name either, so the line ends after the number and its space.
  TQuickCreatureWindow stranger(true, 200, 3, 0, 0);
  EXPECT_EQ(FindWidget(stranger, 1000), nullptr) << "a kind outside the table has no picture";
  EXPECT_EQ(WidgetText(stranger, 1001), "3 ");
}

// --- The quest log ---------------------------------------------------------------------------------

class QuestLogScreenTest : public QuickWindowsScreenTest {
 protected:
  void SetUp() override {
    // Has to come first: the base SetUp empties gGeneralLines and would wipe the row text set on
    // the next line.
    QuickWindowsScreenTest::SetUp();
    gGeneralLines[QUEST_LOG_ROW_TEXT] = "%s for %s";
    std::string text;
    // Lines before SEER_HUT_NAMES are filler; from there on line SEER_HUT_NAMES + n reads
    // "giver<n>", so a wrong offset shows in the name.
    for (int line = 0; line < SEER_HUT_TEXT_LINES; ++line)
      text +=
          (line >= SEER_HUT_NAMES ? "giver" + std::to_string(line - SEER_HUT_NAMES) : std::string("seer")) +
          "\r\n";
    seer_ = std::make_unique<TTextResource>("seerhut.txt", static_cast<int32_t>(text.size()), text.data());
    ASSERT_TRUE(KeepSeerHutTexts(*seer_));
    // Forty names are enough for the artifacts these tests ask for, the highest being 31.
    for (int a = 0; a < 40; ++a) gArtifactTable[a].name.Set(("thing" + std::to_string(a)).c_str());
  }
  void TearDown() override {
    // The kept texts are dropped before the resource they were taken from is destroyed.
    ClearSeerHutTextsForTests();
    seer_.reset();
    QuickWindowsScreenTest::TearDown();
  }

  // A quest wanting an artifact from a giver, accepted by the players of the mask.
  void Quest(int artifact, int giver, uint8_t accepted, uint8_t visited = 0, bool done = false) {
    type_quest quest;
    quest.wantedArtifact = artifact;
    quest.messageNumber = static_cast<uint8_t>(giver);
    quest.acceptedPlayers = accepted;
    // Whoever accepted a quest must have visited its giver, so the accepted bits are added to the
    // visited ones.
    quest.visitedPlayers = static_cast<uint8_t>(visited | accepted);
    quest.done = done ? 1 : 0;
    game.map.quests.push_back(quest);
  }
  static std::string Row(int artifact, int giver) {
    return "thing" + std::to_string(artifact) + " for giver" + std::to_string(giver);
  }

  std::unique_ptr<TTextResource> seer_;
};

// Bit n of a mask stands for player n. A quest is in a player's log if that player accepted it and
// it isn't done; a visit alone is not enough. The results are positions in the map's quest list,
// in rising order.
TEST_F(QuestLogScreenTest, TheOpenQuestsOfAPlayer) {
  Quest(10, 0, 0b001);           // 0: player 0's
  Quest(11, 1, 0b011, 0, true);  // 1: done by somebody: in nobody's log
  Quest(12, 2, 0b000, 0b001);    // 2: only visited
  Quest(13, 3, 0b010);           // 3: player 1's
  Quest(14, 4, 0b011);           // 4: both players'
  EXPECT_EQ(CollectOpenQuests(game.map.quests, 0), (std::vector<int>{0, 4}));
  EXPECT_EQ(CollectOpenQuests(game.map.quests, 1), (std::vector<int>{3, 4}));
  EXPECT_TRUE(CollectOpenQuests(game.map.quests, 2).empty());
  EXPECT_TRUE(CollectOpenQuests(game.map.quests, 8).empty()) << "not a player";
  EXPECT_TRUE(CollectOpenQuests(game.map.quests, -1).empty()) << "not a player";
  EXPECT_STREQ(QuestLogRowText(game.map.quests[4]), Row(14, 4).c_str());
  // The map's status line names a visited giver through the program's hook.
  const auto keptName = gQuestGiverName;
  InstallQuestLogHooks();
  EXPECT_STREQ(gQuestGiverName(3), "giver3");
  EXPECT_STREQ(gQuestGiverName(5), "") << "a record beyond the list";
  gQuestGiverName = keptName;
  ResetAdvCommandServicesForTests();
}

// With 18 quests and 16 rows the last top position is 2. The row with id r shows entry top + r -
// 1, so at top 2 row 16 shows entry 17.
TEST_F(QuestLogScreenTest, RowsScrollAndPastTheEndStayEmpty) {
  for (int q = 0; q < 18; ++q) Quest(q, q, 0b1);
  TQuestLogWindow window;
  gpQuestLog = &window;
  window.quests = CollectOpenQuests(game.map.quests, 0);
  window.FillRows();
  EXPECT_EQ(WidgetText(window, 1), Row(0, 0));
  EXPECT_EQ(WidgetText(window, 16), Row(15, 15));
  QuestLogSliderChanged(2, &window);
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(WidgetText(window, 1), Row(2, 2));
  EXPECT_EQ(WidgetText(window, 16), Row(17, 17));
  // A shorter list under the same top row: the rows after its end are emptied, not left as they were.
  window.quests.resize(5);
  window.FillRows();
  EXPECT_EQ(WidgetText(window, 3), Row(4, 4));
  for (int row = 4; row <= 16; ++row) EXPECT_EQ(WidgetText(window, row), "") << row;
  // The window is a local, so the global pointer must be cleared before it goes out of scope.
  gpQuestLog = nullptr;
}

// The log is run with its leave key already waiting; the idle tick looks at it while it is up.
struct SeenLog {
  bool seen = false;
  std::vector<std::string> rows;
  // Stays -1 if no slider is found, which no expected number of positions matches.
  int32_t positions = -1;
  int32_t x = 0, y = 0, width = 0, height = 0, flags = 0;
};
SeenLog gSeenLog;
void (*gKeptIdleTick)() = nullptr;
inputManager* gInput = nullptr;

// Works as the idle tick while OpenQuestLog is running, the one moment the log can be examined. It
// only records; the test compares after the log has closed. The hook takes no arguments, so
// everything passes through globals.
void LookAtTheLog() {
  if (gKeptIdleTick) gKeptIdleTick();
  // Ticks that come before the log is on the screen are passed over, and so are those after the
  // first look, so the rows are recorded and the key sent just once.
  if (!gpQuestLog || gSeenLog.seen || !gpQuestLog->shown) return;
  gSeenLog.seen = true;
  for (int row = 1; row <= QUEST_LOG_ROWS; ++row) gSeenLog.rows.push_back(WidgetText(*gpQuestLog, row));
  if (auto* bar = dynamic_cast<slider*>(FindWidget(*gpQuestLog, QUEST_LOG_ID_SLIDER)))
    gSeenLog.positions = bar->count;
  gSeenLog.x = gpQuestLog->x;
  gSeenLog.y = gpQuestLog->y;
  gSeenLog.width = gpQuestLog->width;
  gSeenLog.height = gpQuestLog->height;
  gSeenLog.flags = gpQuestLog->flags;
  SaveScreenShotWhenAsked("questlog_20");
  // Return, the leave button's key, pressed and let go.
  for (int32_t type : {INPUT_KEY_DOWN, INPUT_KEY_UP}) {
    EventMessage key{};
    key.type = type;
    key.subtype = 13;
    gInput->InjectMessage(key);
  }
}

// The slider has one position for each possible top row, open quests - 16 + 1: 20 quests give 5
// and 16 give 1. The done quest and the merely visited one must not count, or 22 would give 7.
TEST_F(QuestLogScreenTest, TwentyQuestsOpenWithFiveSliderPositions) {
  for (int q = 0; q < 20; ++q) Quest(q + 7, q, 0b1);
  Quest(30, 20, 0b1, 0, true);
  Quest(31, 21, 0b0, 0b1);
  struct Case {
    size_t quests;
    int32_t positions;
  };
  for (const Case c : {Case{20, 5}, Case{16, 1}}) {
    // Cuts the open quests down to the case's number and keeps the last two, which aren't in the
    // log. The first pass erases nothing, the second erases entries 16 to 19; the list only
    // shrinks, so the larger case must come first.
    game.map.quests.erase(game.map.quests.begin() + static_cast<long>(c.quests), game.map.quests.end() - 2);
    gSeenLog = SeenLog{};
    gKeptIdleTick = gShellHooks.idleTick;
    gShellHooks.idleTick = LookAtTheLog;
    gInput = input.get();
    // Returns only after the log has closed, so without the key sent from the idle tick the test
    // would hang here.
    OpenQuestLog(0);
    // Put back before the checks, since a failed ASSERT leaves the test at once and the hook would
    // stay in place.
    gShellHooks.idleTick = gKeptIdleTick;
    EXPECT_EQ(gpQuestLog, nullptr) << "gone once it closed";
    EXPECT_EQ(windows->result, QUEST_LOG_ID_LEAVE);
    ASSERT_TRUE(gSeenLog.seen);
    EXPECT_EQ(gSeenLog.positions, c.positions) << c.quests << " quests";
    EXPECT_EQ(gSeenLog.rows[0], Row(7, 0)) << "the top row shows entry 0";
    // Quest q wants artifact q + 7, so entry 15 names artifact 22. It is on the last row in both
    // cases.
    EXPECT_EQ(gSeenLog.rows[15], Row(22, 15));
    EXPECT_EQ(gSeenLog.x, (vorlix_getEnlargedWidth() - 800) / 2 + 205);
    EXPECT_EQ(gSeenLog.y, 32);
    EXPECT_EQ(gSeenLog.width, 389);
    EXPECT_EQ(gSeenLog.height, 535);
    EXPECT_EQ(gSeenLog.flags, WINDOW_SAVE_BACKGROUND);
  }
}

// --- The hero screen's status line -----------------------------------------------------------------

TEST_F(QuickWindowsScreenTest, TheStatusLineKeepsItsTextWhileAnArtifactIsHeld) {
  std::vector<std::string> lines(HERO_SCREEN_TEXT_COUNT, "");
  lines[17] = "Back to the map.";
  lines[11] = "An empty place.";
  LinesFixture screenLines(lines);
  ASSERT_TRUE(FillLineTable(LineTable::HeroScreen, screenLines.lines()));
  type_hero& hero = Hero();
  heroWindow window(100, 20, 672, 586, 0);
  auto* background = new bitmapBorder(8, 559, 656, 19, HERO_SCREEN_ID_STATUS_BACKGROUND, nullptr);
  auto* bar =
      new textWidget(8, 559, 656, 19, "", "smalfont.fnt", 1, HERO_SCREEN_ID_STATUS, FONT_CENTRE, 0, 0);
  window.widgets = {static_cast<widget*>(background), static_cast<widget*>(bar)};
  window.LinkWidgets();
  windows->AddWindow(&window, -1);
  // Copied after the window is up, so any later difference comes from drawing the status text and
  // not from the window appearing.
  const std::vector<uint16_t> before = BackBuffer();
  UpdateHeroScreenStatusText(window, hero, HERO_SCREEN_ID_LEAVE, false);
  EXPECT_EQ(bar->text, "Back to the map.");
  EXPECT_GT(ChangedSince(before), 0) << "the line is drawn";
  // While an artifact is held, pointing at another widget must not change the line. The same call
  // is made again below with nothing held, to show that the held artifact made the difference.
  gHeldArtifact = {12, -1};
  UpdateHeroScreenStatusText(window, hero, HERO_SCREEN_ID_FIRST_WORN, false);
  EXPECT_EQ(bar->text, "Back to the map.") << "an artifact on the cursor keeps the line";
  gHeldArtifact = type_artifact_slot{};
  UpdateHeroScreenStatusText(window, hero, HERO_SCREEN_ID_FIRST_WORN, false);
  EXPECT_EQ(bar->text, "An empty place.");
  windows->RemoveWindow(&window);
  // The test created both widgets and deletes them itself, so they are first taken out of the
  // window, which would otherwise keep pointers to freed memory until its own destruction.
  window.widgets.clear();
  window.RemoveWidget(background);
  window.RemoveWidget(bar);
  delete background;
  delete bar;
}

}  // namespace

}  // namespace quickwindows_screen_test
