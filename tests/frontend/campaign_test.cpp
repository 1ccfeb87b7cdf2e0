// Campaign files (the reader's layouts, masks and refusals, the maps it writes and the copy it leaves
// nowhere), the campaign choice (which campaigns open, what a choice clears, Back), the briefing (the
// blink, the regions by state, Begin after a bonus, the region texts, view mode over a running game) and
// the narration (its scroll rate, the text's slide and scroll, the keys that end it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/files.h"
#include "base/text_compare.h"
#include "frontend/campaignbrief.h"
#include "frontend/campaignfile.h"
#include "frontend/campaignshows.h"
#include "frontend/campaignwindow.h"
#include "frontend/creditsshow.h"
#include "frontend/frontend_fixture.h"
#include "frontend/frontmenus.h"
#include "frontend/gametype.h"
#include "frontend/herodlg.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "shell/border.h"
#include "shell/button.h"
#include "support/bitmap8_writer.h"
#include "support/campaign_writer.h"
#include "support/def_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sample_campaigns.h"
#include "support/scripted_input.h"
#include "support/sheet_writer.h"
#include "support/widget_art.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kEscape = 27;

CampaignFileSpec ThreeScenarios() {
  CampaignFileSpec spec;
  spec.layout = 1;
  spec.name = "The Green March";
  spec.description = "Three valleys stand between the river lords and the sea.";
  spec.scenarios = {{"The Ford", "FORD-MAP", {}}, {"", "", {}}, {"The Tower", "TOWER", {0}}};
  return spec;
}

bool Parse(const std::string& bytes, CampaignFileContents& out, std::string& error) {
  return ParseCampaignFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, out, error);
}

TEST(CampaignFile, LayoutsGiveTheirRegionAndMaskCounts) {
  struct Case {
    int8_t layout;
    int32_t regions, maskBytes;
  };
  for (const Case c : {Case{0, 31, 4}, Case{1, 3, 1}, Case{4, 7, 1}, Case{7, 3, 1}}) {
    CampaignFileSpec spec;
    spec.layout = c.layout;
    spec.scenarios.push_back({"First", "AB", {}});
    spec.scenarios.resize(static_cast<size_t>(c.regions), CampaignScenarioSpec{"Later", "", {0}});
    spec.scenarios.back().prerequisites = {0, c.regions - 2};
    CampaignFileContents read;
    std::string error;
    ASSERT_TRUE(Parse(BuildCampaignFile(spec), read, error)) << int(c.layout) << ": " << error;
    EXPECT_EQ(read.header.scenarioCount, c.regions);
    EXPECT_EQ(read.maskBytes, c.maskBytes);
    const auto& last = read.records.back().mask;
    ASSERT_EQ(last.size(), static_cast<size_t>(c.maskBytes));
    // Bit j of byte k names scenario 8k + j.
    const int p = c.regions - 2;
    EXPECT_EQ(last[static_cast<size_t>(p / 8)] >> (p % 8) & 1, 1) << int(c.layout);
  }
}

TEST(CampaignFile, AnEmptyScenarioKeepsItsSizeAndMaskAndMapsFollowInOrder) {
  CampaignFileSpec spec = ThreeScenarios();
  spec.scenarios[1] = {"", "", {2}, 0};
  const std::string bytes = BuildCampaignFile(spec);
  CampaignFileContents read;
  std::string error;
  ASSERT_TRUE(Parse(bytes, read, error)) << error;
  EXPECT_EQ(read.header.name, "The Green March");
  EXPECT_EQ(read.records[1].name, "");
  EXPECT_EQ(read.records[1].mapSize, 0u);
  EXPECT_EQ(read.records[1].mask, std::vector<uint8_t>{4});
  EXPECT_EQ(bytes.substr(read.mapOffsets[0], 8), "FORD-MAP");
  EXPECT_EQ(bytes.substr(read.mapOffsets[2], 5), "TOWER");
}

TEST(CampaignFile, DamagedFilesAreRefusedWithTheFieldNamed) {
  const std::string good = BuildCampaignFile(ThreeScenarios());
  CampaignFileSpec badLayout = ThreeScenarios();
  badLayout.layout = 8;
  CampaignFileSpec negativeLayout = ThreeScenarios();
  negativeLayout.layout = -1;
  CampaignFileSpec longMap = ThreeScenarios();
  longMap.scenarios[2].mapSizeOverride = 6;
  CampaignFileSpec hugeMap = ThreeScenarios();
  hugeMap.scenarios[0].mapSizeOverride = 0xFFFFFFFFll;
  std::string longName = good;
  longName[8] = '\x7F';  // the name length's high byte
  struct Case {
    const char* what;
    std::string bytes;
    const char* named;
  };
  const Case cases[] = {
      {"empty", "", "campaign number"},
      {"layout 8", BuildCampaignFile(badLayout), "layout 8"},
      {"layout -1", BuildCampaignFile(negativeLayout), "layout -1"},
      {"name past the end", longName, "name"},
      {"map past the end", BuildCampaignFile(longMap), "map of scenario 2"},
      {"huge map size", BuildCampaignFile(hugeMap), "map of scenario 0"},
      {"cut in a record", good.substr(0, good.size() - 14), "scenario 2's mask"},
  };
  for (const Case& c : cases) {
    CampaignFileContents read;
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, read, error)) << c.what;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
  }
  // The head alone reads without the maps: a file cut in its maps still gives its name.
  CampaignFileContents head;
  std::string error;
  const std::string cut = BuildCampaignFile(longMap);
  EXPECT_TRUE(
      ParseCampaignFile(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), false, head, error));
}

TEST(CampaignFile, PrerequisitesNameUncompletedScenarios) {
  uint8_t completed[CAMPAIGN_SCENARIOS] = {};
  const std::vector<uint8_t> needsZeroAndNine = {1, 2};
  EXPECT_TRUE(CampaignPrerequisitesMissing(needsZeroAndNine, completed));
  completed[0] = 1;
  EXPECT_TRUE(CampaignPrerequisitesMissing(needsZeroAndNine, completed));
  completed[9] = 1;
  EXPECT_FALSE(CampaignPrerequisitesMissing(needsZeroAndNine, completed));
  EXPECT_FALSE(CampaignPrerequisitesMissing({}, completed));
}

// The sample data set's campaigns read whole, each under the file name the catalogue gives its number,
// every region of its layout a scenario with a map, each after the one before; the campaign texts hold
// the lines the text loader walks (titles, then per layout a heading and a line per region).
TEST(CampaignFile, TheSampleCampaignsReadAsTheCatalogueNamesThem) {
  std::vector<LodFixtureEntry> entries;
  AddSampleCampaignFiles(entries);
  int files = 0;
  for (const LodFixtureEntry& e : entries) {
    if (e.name.size() < 4 || e.name.compare(e.name.size() - 4, 4, ".z8c") != 0) continue;
    ++files;
    SCOPED_TRACE(e.name);
    CampaignFileContents c;
    std::string error;
    ASSERT_TRUE(
        ParseCampaignFile(reinterpret_cast<const uint8_t*>(e.bytes.data()), e.bytes.size(), true, c, error))
        << error;
    ASSERT_LT(c.header.number, static_cast<uint32_t>(CAMPAIGN_CATALOGUE_COUNT));
    EXPECT_EQ(e.name, gCampaignCatalogue[c.header.number].fileName);
    EXPECT_EQ(c.header.scenarioCount, CampaignFixtureRegions(c.header.layout));
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(c.records[static_cast<size_t>(i)].name.empty());
      EXPECT_GT(c.records[static_cast<size_t>(i)].mapSize, 0u);
      uint8_t completed[CAMPAIGN_SCENARIOS] = {};
      if (i > 0) completed[i - 1] = 1;
      EXPECT_FALSE(CampaignPrerequisitesMissing(c.records[static_cast<size_t>(i)].mask, completed)) << i;
      const uint8_t none[CAMPAIGN_SCENARIOS] = {};
      if (i > 0) {
        EXPECT_TRUE(CampaignPrerequisitesMissing(c.records[static_cast<size_t>(i)].mask, none)) << i;
      }
    }
  }
  EXPECT_EQ(files, CAMPAIGN_CATALOGUE_COUNT) << "one file for each campaign of the catalogue";
  const std::vector<std::string> lines = SampleCampaignTextLines();
  size_t next = 9;
  for (int layout = 0; layout < CAMPAIGN_LAYOUT_COUNT; ++layout) {
    while (next < lines.size() && lines[next].empty()) ++next;
    next += 1 + static_cast<size_t>(CampaignFixtureRegions(layout));
  }
  EXPECT_EQ(next, lines.size()) << "camptext.txt ends with the last layout's regions";
}

// The reader, the choice and the briefing over archives that hold the campaign files.
class CampaignScreens : public FrontEndTest {
 protected:
  void AddArt(ExtraArt& art) override {
    FrontEndTest::AddArt(art);
    CampaignFileSpec good = ThreeScenarios();
    good.scenarios[0].map = HeaderMap("The Ford", 36);
    good.scenarios[2].map = HeaderMap("The Tower", 72);
    art.locBitmaps.push_back({"Good1.z8c", BuildCampaignFile(good)});
    CampaignFileSpec broken = ThreeScenarios();
    broken.scenarios[2].mapSizeOverride = 900;
    art.locBitmaps.push_back({"Evil1.z8c", BuildCampaignFile(broken)});
    std::string bonus = "\r\n";
    for (int i = 0; i < 9; ++i) bonus += "A chest of gold for the road.\r\n";
    art.locBitmaps.push_back({"campbttn.txt", bonus, 2});
    // The briefing's buttons (the map size icon and the flags come with the selection screen's art).
    AddPlainSprites(art, {{"CBBEGIB.DEF", 4}, {"CBCANCB.DEF", 4}, {"CBRESTB.DEF", 4}, {"CBVIDEB.DEF", 4},
                          {"cmpscan.def", 4}});
    // The hero pop-up's specialty pictures, a frame a hero.
    AddPlainSprites(art, {{"un44.def", HERO_COUNT}});
    // The 8-bit pictures the screens show, each with its HD sheet.
    std::vector<std::string> pictures = {"CampChk.pcx", "campbrf.pcx"};
    for (const char* region : {"G1A", "G1B", "G1C"})
      for (const char* kind : {"_en.pcx", "_se.pcx", "_co.pcx"})
        pictures.push_back(std::string(region) + kind);
    for (char scenario : {'a', 'b', 'c'})
      for (int b = 1; b <= 3; ++b)
        pictures.push_back(std::string("cbong1") + scenario + std::to_string(b) + ".pcx");
    AddPlainPictures(art, pictures);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(CampaignMapsPath(""), ec);
    gCampaignHeader = {};
    for (auto& r : gCampaignScenarios) r = {};
    FrontEndTest::TearDown();
  }
  static std::string HeaderMap(const std::string& name, uint32_t size) {
    const std::string path = "campaign_fixture.map";
    MapHeaderSpec h = FourwaysHeader();
    h.name = name;
    h.size = size;
    std::string error, bytes;
    EXPECT_TRUE(WriteHeaderOnlyMap(path, h, error)) << error;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    fs::remove(path);
    return bytes;
  }
  void Choose(const char* file, int campaign = 0) {
    game.campaign.currentCampaign = static_cast<int8_t>(campaign);
    snprintf(CampaignFileName(game.campaign), CAMPAIGN_FILE_NAME_SIZE, "%s", file);
  }
  static std::vector<std::string> MapsFolderFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(CampaignMapsPath(""), ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CampaignScreens, TheReaderWritesTheMapsAndLeavesNoCopy) {
  Choose("Good1.z8c");
  int32_t maskBytes = 0;
  ASSERT_TRUE(ReadCampaignFile(maskBytes, false, true)) << gCampaignFileError;
  EXPECT_EQ(maskBytes, 1);
  EXPECT_EQ(gCampaignHeader.scenarioCount, 3);
  EXPECT_EQ(gCampaignScenarios[2].name, "The Tower");
  // Scenario 1 has no map: no camp01.tmp; and the copy of the campaign file is gone.
  EXPECT_EQ(MapsFolderFiles(), (std::vector<std::string>{"camp00.tmp", "camp02.tmp"}));

  fs::remove_all(CampaignMapsPath(""));
  EXPECT_EQ(GetCampaignName(), "The Green March");
  EXPECT_TRUE(MapsFolderFiles().empty()) << "the name reads the head only";

  // Only the current scenario's map, as campaign.tmp; a current scenario without a map leaves it.
  game.campaign.currentScenario = 2;
  ASSERT_TRUE(ReadCampaignFile(maskBytes, true, true));
  EXPECT_EQ(MapsFolderFiles(), std::vector<std::string>{"campaign.tmp"});
  const uint64_t size = fs::file_size(CampaignMapsPath("campaign.tmp"));
  game.campaign.currentScenario = 1;
  ASSERT_TRUE(ReadCampaignFile(maskBytes, true, true));
  EXPECT_EQ(fs::file_size(CampaignMapsPath("campaign.tmp")), size);
}

TEST_F(CampaignScreens, AMissingOrDamagedFileIsRefusedAndTheHeldCampaignStays) {
  Choose("Good1.z8c");
  ASSERT_EQ(GetCampaignName(), "The Green March");
  for (const char* file : {"Evil1.z8c", "Good2.z8c", "../Good1.z8c"}) {
    Choose(file);
    int32_t maskBytes = 0;
    EXPECT_FALSE(ReadCampaignFile(maskBytes, false, true)) << file;
    EXPECT_FALSE(gCampaignFileError.empty()) << file;
    EXPECT_EQ(gCampaignHeader.name, "The Green March") << file;
    EXPECT_TRUE(MapsFolderFiles().empty()) << file << ": no map and no copy";
  }
}

TEST_F(CampaignScreens, FromTheMainMenuOnlyTheFirstThreeCampaignsOpen) {
  CampaignFinished(game.campaign)[0] = 1;
  TCampaignWindow window(true);
  for (int n = 0; n < 7; ++n) {
    const bool open = n == 0 || n == 2 || n == 4;
    EXPECT_EQ(window.GetWidget(CAMPAIGN_CHOICE_FIRST + n) != nullptr, open) << n;
    EXPECT_EQ(window.GetWidget(115 + n), nullptr) << "the progress starts afresh: no check mark";
  }
  auto* secret = dynamic_cast<bitmapBorder16*>(window.GetWidget(100));
  ASSERT_NE(secret, nullptr);
  int nosecret = 0;
  for (widget* w : window.widgets)
    if (auto* b = dynamic_cast<bitmapBorder16*>(w); b && b->x == 385 && b->y == 401) ++nosecret;
  EXPECT_EQ(nosecret, 1) << "campnosc.pcx in the secret campaign's place";
}

TEST_F(CampaignScreens, FinishedCampaignsOpenTheFurtherOnes) {
  struct Case {
    std::vector<int> finished;
    std::vector<int> open;
  };
  const Case cases[] = {
      {{0, 2}, {}}, {{0, 2, 4}, {1, 5}}, {{0, 2, 4, 1}, {1, 5}}, {{1, 5}, {3}}, {{3}, {6}},
  };
  for (const Case& c : cases) {
    type_campaign_progress progress;
    for (int n : c.finished) CampaignFinished(progress)[n] = 1;
    OpenEarnedCampaigns(progress);
    std::vector<int> open;
    for (int n = 0; n < 7; ++n)
      if (CampaignAvailable(progress)[n]) open.push_back(n);
    EXPECT_EQ(open, c.open);
  }
}

TEST_F(CampaignScreens, AChoiceClearsTheCampaignsScenariosButKeepsItsCheckMark) {
  type_campaign_progress& progress = game.campaign;
  for (int n : {0, 2, 4}) CampaignAvailable(progress)[n] = CampaignFinished(progress)[n] = 1;
  progress.completed[2][0] = progress.completed[2][1] = progress.completed[4][0] = 1;
  TCampaignWindow window(false);
  EXPECT_NE(window.GetWidget(CAMPAIGN_CHOICE_FIRST + 1), nullptr) << "Good2 opened";
  EXPECT_NE(window.GetWidget(115 + 2), nullptr);
  EventMessage click{INPUT_COMMAND, WIDGET_NOTE_CLICKED, CAMPAIGN_CHOICE_FIRST + 2, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CampaignChoiceHandler(click), 2);
  EXPECT_EQ(gpWindowManager->result, CAMPAIGN_CHOICE_FIRST + 2);
  EXPECT_EQ(progress.currentCampaign, 2);
  EXPECT_EQ(progress.completed[2][0] + progress.completed[2][1], 0);
  EXPECT_EQ(progress.completed[4][0], 1) << "another campaign's results stay";
  EXPECT_EQ(CampaignFinished(progress)[2], 1);
  EXPECT_EQ(gCampaignMusicIndex, 2);

  for (EventMessage back :
       {EventMessage{INPUT_KEY_DOWN, kEscape, 0, 0, 0, 0, 0, nullptr},
        EventMessage{INPUT_COMMAND, WIDGET_NOTE_CLICKED, CAMPAIGN_CHOICE_BACK, 0, 0, 0, 0, nullptr}}) {
    gpWindowManager->result = 0;
    EXPECT_EQ(CampaignChoiceHandler(back), 2);
    EXPECT_EQ(gpWindowManager->result, CAMPAIGN_CHOICE_BACK);
  }
  EventMessage key{INPUT_KEY_DOWN, 'x', 0, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CampaignChoiceHandler(key), 1);
}

// The program's own way in: the main menu's New Game, the game type's Campaign, the choice's Back.
TEST_F(CampaignScreens, TheGameTypesCampaignOpensTheChoice) {
  ScriptedInput script;
  script.Key('c').Add(EventMessage{INPUT_KEY_UP, 'c', 0, 0, 0, 0, 0, nullptr});
  script.Key(kEscape).Add(EventMessage{INPUT_KEY_UP, kEscape, 0, 0, 0, 0, 0, nullptr});
  script.Key(kEscape).Add(EventMessage{INPUT_KEY_UP, kEscape, 0, 0, 0, 0, 0, nullptr});
  EXPECT_FALSE(NewGameMenu());
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(gCampaignMode, 0) << "Back from the choice ends the campaign branch";
  EXPECT_EQ(CampaignAvailable(game.campaign)[0], 1) << "the choice opened from the main menu";
}

TEST_F(CampaignScreens, TheBriefingBlinksThenTakesABonusBeforeBegin) {
  Choose("Good1.z8c");
  CampaignCustomFile(game.campaign) = 1;
  TCampaignBrief brief(0, false);
  EXPECT_EQ(game.campaign.scenarioCount, 3);
  // The empty region counts as completed; the Tower waits for the Ford.
  EXPECT_EQ(game.campaign.completed[0][1], 1);
  EXPECT_NE(brief.GetWidget(BRIEF_OPEN_FIRST + 0), nullptr);
  EXPECT_EQ(brief.GetWidget(BRIEF_OPEN_FIRST + 2), nullptr);
  EXPECT_EQ(brief.GetWidget(BRIEF_COMPLETED_FIRST + 2), nullptr);
  EXPECT_EQ(brief.GetWidget(BRIEF_COMPLETED_FIRST + 1), nullptr) << "an empty region shows nothing";
  EXPECT_EQ(gCampaignBriefSelection, 0);
  EXPECT_TRUE(fs::exists(CampaignMapsPath("camp00.tmp")));

  // During the blink every message is refused, a click on Begin's place included.
  EventMessage click{INPUT_COMMAND, WIDGET_NOTE_CLICKED, BRIEF_OPEN_FIRST, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CampaignBriefHandler(click), 0);
  const uint32_t start = vorlix_getTicks();
  while (brief.blinkSteps > 0 && vorlix_getTicks() - start < 5000) {
    EventMessage idle{INPUT_NONE, 0, 0, 0, 0, 0, 0, nullptr};
    CampaignBriefHandler(idle);
  }
  EXPECT_GE(vorlix_getTicks() - start, (BRIEF_BLINK_STEPS - 1) * BRIEF_BLINK_STEP_MS);
  EXPECT_EQ(brief.blinkSteps, 0);

  auto* begin = dynamic_cast<button*>(brief.GetWidget(BRIEF_BEGIN));
  ASSERT_NE(begin, nullptr);
  EventMessage beginClick{INPUT_COMMAND, WIDGET_NOTE_CLICKED, BRIEF_BEGIN, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CampaignBriefHandler(beginClick), 1) << "no bonus yet: Begin does nothing";
  EXPECT_TRUE(begin->flags & WIDGET_INPUT_IGNORED);
  EventMessage bonus{INPUT_COMMAND, WIDGET_NOTE_CLICKED, BRIEF_BONUS_FIRST + 1, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CampaignBriefHandler(bonus), 1);
  EXPECT_EQ(game.campaign.chosenOption, 1);
  EXPECT_FALSE(begin->flags & WIDGET_INPUT_IGNORED);
  EXPECT_EQ(brief.bonusTexts[1], "A chest of gold for the road.");
}

// The narration's rules: its sample and lead time by number and language, its length from the wave
// bytes, and a scroll rate that never falls below a pixel a second.
TEST(CampaignShows, NarrationTimesAndRates) {
  EXPECT_STREQ(NarrationSampleName(0), "g1a");
  EXPECT_STREQ(NarrationSampleName(9), "n1c_d");
  EXPECT_STREQ(NarrationSampleName(NARRATION_INTERLUDE), "e2Ae");
  EXPECT_EQ(NarrationSampleName(NARRATION_COUNT), nullptr);
  EXPECT_EQ(NarrationSampleName(-1), nullptr);
  const struct {
    int language, narration;
    int32_t seconds;
  } leads[] = {{5, 0, 25}, {5, 1, 32}, {5, 7, 50}, {5, 13, 22}, {5, 14, 74}, {5, 16, 125}, {5, 2, 0},
               {0, 0, 0},  {1, 16, 0}, {7, 0, 0},  {-1, 0, 0},  {5, 24, 0},  {5, -1, 0}};
  for (const auto& c : leads)
    EXPECT_EQ(NarrationLeadSeconds(c.language, c.narration), c.seconds) << c.language << " " << c.narration;
  EXPECT_EQ(NarrationDurationMs(11025), 1000);
  EXPECT_EQ(NarrationDurationMs(66194), 6003) << "truncated";
  EXPECT_EQ(NarrationDurationMs(0), 0);
  EXPECT_EQ(NarrationDurationMs(-5), 0);
  const struct {
    int32_t height, duration, lead, rate;
  } rates[] = {
      {300, 30000, 0, 10},  // the text over the whole narration
      {300, 30000, 25, 60}, // a lead time leaves five seconds
      {300, 20000, 25, 1},  // the lead time is longer than the narration
      {300, 25000, 25, 1},  // as long
      {10, 60000, 0, 1},    // a short text: below a pixel a second
      {0, 6000, 0, 1},      // no text
      {300, 0, 0, 1},       // no sample
  };
  for (const auto& c : rates)
    EXPECT_EQ(NarrationScrollRate(c.height, c.duration, c.lead), c.rate) << c.height << " " << c.duration;
}

// The text first slides up into its window by one line's height, then scrolls until its last 76 rows stand
// in the window, and no further.
TEST(CampaignShows, TheNarrationTextSlidesInThenScrollsToItsTail) {
  const int32_t h = 20, height = 140, bitmap = height + h;
  NarrationTextScroll scroll(h, height);
  int32_t from = -1, rows = -1, to = -1;
  scroll.ShownRows(bitmap, from, rows, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, h) << "below the window's top by a line";
  EXPECT_EQ(rows, NARRATION_TEXT_HEIGHT - h);
  for (int i = 0; i < h; ++i) scroll.Step();
  scroll.ShownRows(bitmap, from, rows, to);
  EXPECT_EQ(to, 0);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(rows, NARRATION_TEXT_HEIGHT);
  EXPECT_FALSE(scroll.AtEnd());
  for (int i = 0; i < 1000; ++i) scroll.Step();
  EXPECT_TRUE(scroll.AtEnd());
  EXPECT_EQ(scroll.scroll, height - NARRATION_TEXT_TAIL);
  scroll.ShownRows(bitmap, from, rows, to);
  EXPECT_EQ(from, height - NARRATION_TEXT_TAIL);
  EXPECT_EQ(rows, NARRATION_TEXT_HEIGHT) << "the tail and the empty line beneath it";

  // A text shorter than the window never scrolls; it only slides in.
  NarrationTextScroll small(h, 40);
  for (int i = 0; i < 100; ++i) small.Step();
  EXPECT_EQ(small.scroll, 0);
  EXPECT_TRUE(small.AtEnd());
  small.ShownRows(40 + h, from, rows, to);
  EXPECT_EQ(rows, 40 + h);
}

// F4 and F5 never end the narration or the credits, any other key and either mouse button do; the framed
// intro and the lost game's video end only for Escape or a mouse button.
TEST(CampaignShows, TheKeysThatEndAShow) {
  const struct {
    EventMessage msg;
    bool endsNarration, endsVideo;
  } cases[] = {
      {{INPUT_KEY_DOWN, 0x4000003D, 0, 0, 0, 0, 0, nullptr}, false, false},
      {{INPUT_KEY_DOWN, 0x4000003E, 0, 0, 0, 0, 0, nullptr}, false, false},
      {{INPUT_KEY_DOWN, kEscape, 0, 0, 0, 0, 0, nullptr}, true, true},
      {{INPUT_KEY_DOWN, 'a', 0, 0, 0, 0, 0, nullptr}, true, false},
      {{INPUT_KEY_DOWN, 13, 0, 0, 0, 0, 0, nullptr}, true, false},
      {{INPUT_KEY_UP, 'a', 0, 0, 0, 0, 0, nullptr}, false, false},
      {{INPUT_LEFT_DOWN, 0, 0, 0, 0, 0, 0, nullptr}, true, true},
      {{INPUT_RIGHT_DOWN, 0, 0, 0, 0, 0, 0, nullptr}, true, true},
      {{INPUT_LEFT_UP, 0, 0, 0, 0, 0, 0, nullptr}, false, false},
      {{INPUT_MOUSE_MOVE, 0, 0, 0, 0, 0, 0, nullptr}, false, false},
      {{INPUT_NONE, 0, 0, 0, 0, 0, 0, nullptr}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.msg.type << " key " << c.msg.subtype);
    EXPECT_EQ(EndsFrontEndShow(c.msg), c.endsNarration);
    EXPECT_EQ(SkipsFramedVideo(c.msg), c.endsVideo);
  }
}

// The narration's own loop: F4 and F5 pass by, the next key ends it; the music volume setting is put back.
TEST_F(CampaignScreens, TheNarrationRunsOnThroughF4AndF5) {
  gPrefs.campaignNarration = 1;
  const int32_t music = gPrefs.musicVolume;
  ScriptedInput script;
  script.Key(0x4000003D).Key(0x4000003E).Key('x');
  PlayCampaignNarration(0);
  EXPECT_EQ(script.Remaining(), 0u) << "the third key ended it";
  ASSERT_GE(script.Taken().size(), 3u);
  EXPECT_EQ(script.Taken().back().subtype, 'x');
  EXPECT_EQ(gPrefs.musicVolume, music);
}

// The right-click text of a region: the campaign's text base plus the scenario, a row of "regions.txt".
TEST_F(CampaignScreens, ARegionsTextComesFromItsCampaignsRow) {
  const char* kept[REGION_NAME_COUNT];
  std::copy(std::begin(gRegionNames), std::end(gRegionNames), kept);
  static const char kDelta[] = "The delta, where the two rivers meet.";
  gRegionNames[7 + 2] = kDelta;
  game.campaign.currentCampaign = 2;
  EXPECT_STREQ(CampaignRegionText(2), kDelta);
  EXPECT_EQ(CampaignRegionText(-1), nullptr);
  game.campaign.currentCampaign = 6;
  EXPECT_EQ(CampaignRegionText(3), nullptr) << "past the table's last row";
  std::copy(std::begin(kept), std::end(kept), gRegionNames);
}

// The hero pop-up that a bonus offering a hero opens with the right button: "name - class" under its title,
// the specialty at the hero's frame; only the right button's release closes it (a key or the left button
// leaves it up), and a hero outside the game's shows nothing.
std::vector<std::string> gDrawnTexts;

TEST_F(CampaignScreens, AHeroPopUpShowsItsHeroUntilTheRightButtonIsLetGo) {
  Choose("Good1.z8c");
  CampaignCustomFile(game.campaign) = 1;
  TCampaignBrief brief(0, false);
  snprintf(game.heroes[123].name, sizeof game.heroes[123].name, "%s", "Mirela");
  // Any 8-bit picture of the fixture stands for the hero's portrait.
  const type_owned_text portrait = gHeroTraitsTable[123].smallPortrait;
  gHeroTraitsTable[123].smallPortrait.Set("campbrf.pcx");
  gCampaignBriefBlinkPending = 0;
  brief.blinkSteps = 0;
  // Neutral1's first scenario offers heroes 117 and 123 through its first two bonuses.
  game.campaign.currentCampaign = 2;
  gCampaignBriefSelection = 0;
  gDrawnTexts.clear();
  gTextDrawnObserver = [](const char* text) { gDrawnTexts.emplace_back(text); };
  {
    ScriptedInput script;
    script.Key('x').LeftDown(400, 300).LeftUp(400, 300).RightUp(10, 10).Key('y');
    EventMessage press{
        INPUT_COMMAND, WIDGET_NOTE_RIGHT_PRESSED, BRIEF_BONUS_FIRST + 1, FLAG_RIGHT_BUTTON_COMMAND, 0, 0, 0,
        nullptr};
    EXPECT_EQ(CampaignBriefHandler(press), 1);
    EXPECT_EQ(script.Remaining(), 1u) << "the right button's release closed the pop-up, not a key or a click";
  }
  gTextDrawnObserver = nullptr;
  gHeroTraitsTable[123].smallPortrait = portrait;
  EXPECT_NE(std::find_if(gDrawnTexts.begin(), gDrawnTexts.end(),
                         [](const std::string& t) { return t.rfind("Mirela - ", 0) == 0; }),
            gDrawnTexts.end())
      << "the second bonus's hero is named";
  EXPECT_NE(std::find(gDrawnTexts.begin(), gDrawnTexts.end(), GeneralText(78)), gDrawnTexts.end())
      << "the pop-up's title";

  CHeroDlg dialog;
  ASSERT_TRUE(dialog.Init("campbrf.pcx", "Aldric", "un44.def", 117, "Swordsmen strike harder.", "Knight"));
  EXPECT_EQ(dialog.caption, "Aldric - Knight");

  for (int32_t hero : {-1, int32_t{HERO_COUNT}}) {
    ScriptedInput script;
    script.RightUp(10, 10);
    ShowHeroPopup(hero);
    EXPECT_EQ(script.Remaining(), 1u) << "no pop-up for hero " << hero;
  }
}

// View mode over a running campaign game: Restart and Video stand in Begin's place, nothing can be chosen,
// the chosen bonus is framed, and closing puts the game back as it was; Restart closes with 111.
TEST_F(CampaignScreens, ViewModeChoosesNothingAndLeavesTheGameAsItWas) {
  Choose("Good1.z8c");
  CampaignCustomFile(game.campaign) = 1;
  type_campaign_progress& progress = game.campaign;
  progress.currentScenario = 0;
  progress.chosenOption = 2;
  progress.scenarioCount = 3;
  CampaignSelectable(progress)[0] = 1;
  progress.completed[0][1] = 1;
  game.header.name = "The Ford";
  snprintf(game.setup.mapFileName, sizeof game.setup.mapFileName, "%s", CAMPAIGN_CURRENT_FILE);
  snprintf(game.players[3].name, sizeof game.players[3].name, "%s", "Ivo");
  game.players[3].resources[6] = 12345;
  std::string before;
  progress.Serialize(before);
  const int32_t music = gPrefs.musicVolume = 8;

  for (int32_t closing : {int32_t{BRIEF_CANCEL}, int32_t{BRIEF_RESTART}}) {
    SCOPED_TRACE(closing);
    {
      TCampaignBrief brief(0, true);
      EXPECT_EQ(gCampaignBriefViewMode, 1);
      EXPECT_EQ(brief.GetWidget(BRIEF_BEGIN), nullptr);
      EXPECT_NE(brief.GetWidget(BRIEF_RESTART), nullptr);
      EXPECT_NE(brief.GetWidget(BRIEF_VIDEO), nullptr);
      EXPECT_EQ(gPrefs.musicVolume, music / 2) << "the theme plays at half the volume";
      widget* frame = brief.GetWidget(BRIEF_BONUS_FRAME_FIRST + 2);
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->flags & WIDGET_DRAWN) << "the chosen bonus is framed";
      EXPECT_FALSE(brief.GetWidget(BRIEF_BONUS_FRAME_FIRST)->flags & WIDGET_DRAWN);
      gCampaignBriefBlinkPending = 0;
      brief.blinkSteps = 0;
      EventMessage bonus{INPUT_COMMAND, WIDGET_NOTE_CLICKED, BRIEF_BONUS_FIRST, 0, 0, 0, 0, nullptr};
      EXPECT_EQ(CampaignBriefHandler(bonus), 1);
      EXPECT_EQ(progress.chosenOption, 2) << "no bonus can be chosen";
      game.players[3].resources[6] = 1;  // as a later read of a scenario would
      snprintf(game.setup.mapFileName, sizeof game.setup.mapFileName, "%s", "camp02.tmp");
      EventMessage close{INPUT_COMMAND, WIDGET_NOTE_CLICKED, closing, 0, 0, 0, 0, nullptr};
      EXPECT_EQ(CampaignBriefHandler(close), 2);
      EXPECT_EQ(gpWindowManager->result, closing);
    }
    EXPECT_EQ(gSaveBackup, nullptr);
    EXPECT_EQ(gCampaignBriefViewMode, 0);
    EXPECT_EQ(gPrefs.musicVolume, music);
    std::string after;
    progress.Serialize(after);
    EXPECT_EQ(after, before) << "the campaign record as it was";
    EXPECT_STREQ(game.setup.mapFileName, CAMPAIGN_CURRENT_FILE);
    EXPECT_STREQ(game.players[3].name, "Ivo");
    EXPECT_EQ(game.players[3].resources[6], 12345);
    EXPECT_EQ(game.header.name, "The Ford");
  }
}

}  // namespace
