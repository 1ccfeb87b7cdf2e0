// The battle's windows on the sample art: the results window (losses, labels, commanders, the outcome it
// chose), the options window run modally by scripted clicks (its boxes, defaults, the speed buttons and
// the preferences file it writes or not), the side panels over the field, and the chat line over the
// status line with the battle's codes. Pictures are saved when ARDENT_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advchat.h"
#include "combat/battleresult.h"
#include "combat/combatchat.h"
#include "combat/combatmgr.h"
#include "combat/combatoptions.h"
#include "combat/combatpanels.h"
#include "combat/combatresults.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/chatedit.h"
#include "net/netsession.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "shell/iconwidget.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "support/combat_fixture.h"
#include "support/general_texts.h"
#include "support/picture_checks.h"
#include "support/sample_media.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/test_watchdog.h"
#include "support/virtual_clock.h"

namespace {

// Chat lines the battle would have shown, each with the number passed beside it. It is a global
// because the hook is a plain function pointer, so the lambda that fills it can't capture the
// fixture.
std::vector<std::pair<std::string, int>> gChat;

// Gives each test its own manager, fixed texts and an even creature table, and puts back the
// globals it replaced. The battle window is not opened here: tests that need the field or the side
// panels call OpenWindow themselves.
class BattleWindows : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    texts_ = std::make_unique<ScopedGeneralText>(std::map<int, std::string>{
        {32, "No losses"},
        {261, "Cheater!"},
        {305, "Victory."},
        {306, "%s gains %d experience."},
        {307, "%s surrenders."},
        {309, "%s is defeated."},
        {310, "The garrison surrenders."},
        {312, "Your forces are defeated."},
        {381, "Attack"},
        {382, "Defense"},
        {383, "Power"},
        {384, "Knowledge"},
        {385, "Morale"},
        {386, "Luck"},
        {387, "Damage"},
        {388, "Spell Points"},
        {390, "Health"},
        {393, "Combat Options"},
        {408, "Battlefield Casualties"},
        {409, "Attacker"},
        {410, "Defender"},
        {411, "Victorious"},
        {412, "Defeated"},
        {675, "No spells"}});
    // These are saved before anything below changes them. TearDown restores from these copies, so
    // a new global that SetUp touches needs a copy here as well.
    savedManager_ = gpCombatManager;
    savedPrefs_ = gPrefs;
    savedChat_ = gNetSessionHooks.showChatMessage;
    gChat.clear();
    gNetSessionHooks.showChatMessage = [](const char* text, int from) { gChat.emplace_back(text, from); };
    std::copy(gCreatureTable, gCreatureTable + CREATURE_KIND_COUNT, savedCreatures_);
    // Every kind gets the same figures so that the tests can count by hand. With 10 hit points,
    // TakeDamage(40) on a full stack fells exactly 4 creatures, and attack 6 with defence 4 are
    // the base figures the panel tests expect.
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].hitPoints = 10;
      gCreatureTable[kind].speed = 5;
      gCreatureTable[kind].attack = 6;
      gCreatureTable[kind].defence = 4;
      gCreatureTable[kind].damageLow = 2;
      gCreatureTable[kind].damageHigh = 3;
    }
    gCreatureTable[4].singularName.Set("Pikeman");
    gCreatureTable[4].pluralName.Set("Pikemen");
    gCreatureTable[8].armyValue = 50;
    gCreatureTable[8].singularName.Set("Griffin");
    gCreatureTable[8].pluralName.Set("Griffins");
    gPrefs.battleSpeed = 2;
    manager = MakeShownCombatManager();
    gBattleSurrendered = gBattleRetreated = 0;
  }
  // The order matters. The script goes first, the window leaves the screen while its manager still
  // lives, and the old global manager returns only after the test's one is destroyed. The base
  // class comes last because CloseWindow still needs its window list.
  void TearDown() override {
    script_.reset();
    CloseWindow();
    manager.reset();
    gpCombatManager = savedManager_;
    gPrefs = savedPrefs_;
    gNetSessionHooks.showChatMessage = savedChat_;
    std::copy(savedCreatures_, savedCreatures_ + CREATURE_KIND_COUNT, gCreatureTable);
    gBattleSurrendered = gBattleRetreated = 0;
    gNetworkGame = 0;
    gGameType = 0;
    ResetAchievementsForTests();
    texts_.reset();
    SampleScreenTest::TearDown();
  }
  // Puts a stack straight into its slot, replacing what stood there. The side's count only grows,
  // to slot + 1, so slots may be filled in any order: slot 9 makes the count 10, and a later slot
  // 0 leaves it at 10.
  type_battle_stack& Place(int side, int slot, int kind, int hex, int count) {
    type_battle_stack& stack = manager->stacks[side][slot];
    stack.PlaceOnField(kind, count, nullptr, side, slot, hex, slot);
    manager->stackCount[side] = std::max(manager->stackCount[side], slot + 1);
    return stack;
  }
  // Shows the battle window over a freshly drawn field. Clearing backgroundPrepared makes the draw
  // start from a new background, and the widgets are drawn after the field so that it doesn't
  // cover them.
  void OpenWindow() {
    window = std::make_unique<TCombatWindow>(false);
    windows->AddWindow(window.get(), 0);
    manager->backgroundPrepared = 0;
    manager->DrawBattlefield(true, false, false, 0, true, false);
    window->DrawWidgets(true, COMBAT_ID_BAR, WIDGET_ID_HIGHEST);
  }
  // Does nothing when no window is open, so TearDown can call it after every test. The window is
  // taken off the list before it is destroyed, since the list was given a raw pointer.
  void CloseWindow() {
    if (!window) return;
    windows->RemoveWindow(window.get());
    window.reset();
  }
  ScriptedInput& Script() {
    // The old script is destroyed before the new one is made. Assigning the new one directly would
    // build it first, and two scripts would be alive at once.
    script_.reset();
    script_ = std::make_unique<ScriptedInput>();
    return *script_;
  }
  static std::string TextAt(heroWindow& w, int16_t x, int16_t y) {
    for (widget* each : w.widgets)
      if (auto* t = dynamic_cast<textWidget*>(each); t && t->x == x && t->y == y) return t->text;
    return "<none>";
  }
  static std::string TextOf(heroWindow& w, int32_t id) {
    auto* t = dynamic_cast<textWidget*>(w.GetWidget(id));
    return t ? t->text : "<none>";
  }

  std::unique_ptr<combatManager> manager;
  std::unique_ptr<TCombatWindow> window;
  std::unique_ptr<ScriptedInput> script_;
  std::unique_ptr<ScopedGeneralText> texts_;

 private:
  combatManager* savedManager_ = nullptr;
  Preferences savedPrefs_{};
  void (*savedChat_)(const char*, int) = nullptr;
  type_creature savedCreatures_[CREATURE_KIND_COUNT];
};

// --- results ------------------------------------------------------------------------------------------

TEST_F(BattleWindows, ResultsShowTheFirstSevenLossesAndBothSidesDefeated) {
  VirtualClock clock;
  // Nine kinds of the attacker's fell (a tenth stack repeats a kind: its losses join the kind's).
  for (int i = 0; i < 9; ++i) Place(0, i, 2 * i, 18 + 17 * (i % 9), 10).TakeDamage(10 * (i + 1));
  // The first stack of kind 0 lost 1 creature and this one loses 3, which gives the 4 losses
  // expected for that kind below.
  Place(0, 9, 0, 1, 10).TakeDamage(30);
  Place(1, 0, 4, 50, 7);
  // The third argument is the viewer's side and the fourth the winner's. Here side 0 looks on and
  // -1 means that nobody won.
  TCombatResultsWindow results(nullptr, nullptr, 0, -1, false, 0);
  ASSERT_EQ(results.shownLosses[0].size(), 7u);
  EXPECT_EQ(results.shownLosses[0][0], (std::pair<int, int32_t>{0, 4}));
  // Stack i is of kind 2 * i and took 10 * (i + 1) damage. For i = 3 that is kind 6 with 4 lost.
  // Kinds 14 and 16 also had losses but fall outside the seven places.
  for (int i = 1; i < 7; ++i) EXPECT_EQ(results.shownLosses[0][i], (std::pair<int, int32_t>{2 * i, i + 1}));
  // The defender's stack stands on the field but took no damage, so it must not appear in the list
  // with a zero.
  EXPECT_TRUE(results.shownLosses[1].empty());
  EXPECT_EQ(TextAt(results, 42, 450), "No losses") << "the defender's row";
  // No winner: both sides are labelled defeated, and the viewer reads a loss.
  EXPECT_EQ(TextAt(results, 17, 116), "Defeated");
  EXPECT_EQ(TextAt(results, 367, 116), "Defeated");
  EXPECT_EQ(results.message, "Your forces are defeated.");
  EXPECT_EQ(gCombatOutcomeMusic, OUTCOME_MUSIC_LOSE);
  windows->AddWindow(&results, -1);
  SaveScreenShotWhenAsked("battle_results_lost");
  // A point inside the centred window, at (185, 319) when the screen is 800 wide. A pixel other
  // than zero shows that something was drawn there.
  EXPECT_NE(Shown((vorlix_getEnlargedWidth() - 800) / 2 + 165 + 20, 19 + 300), 0u);
  // The list holds a pointer to a window on the test's own stack, so it must be removed before the
  // test returns.
  windows->RemoveWindow(&results);
}

TEST_F(BattleWindows, ResultsNameAMonsterArmyByItsStrongestKind) {
  // One stack: the singular name, whatever its number of creatures.
  Place(1, 0, 8, 50, 12);
  {
    TCombatResultsWindow results(nullptr, nullptr, 0, 0, false, 0);
    EXPECT_EQ(TextOf(results, 204), "Griffin");
  }
  // Several stacks: the plural of the kind of the largest army value, whichever slot it stands in.
  Place(1, 0, 4, 50, 1);
  // The griffin stands in the second slot behind a pikeman, so taking simply the first stack would
  // give the wrong name.
  Place(1, 1, 8, 67, 1);
  TCombatResultsWindow results(nullptr, nullptr, 0, 0, false, 0);
  EXPECT_EQ(TextOf(results, 204), "Griffins");
  // The function returns the slot of the chosen stack, not its kind: 1 here, where the kind is 8.
  EXPECT_EQ(ChooseArmyRepresentative(*manager, 1), 1);
}

TEST_F(BattleWindows, ResultsOfAWinAndOfATownLostAfterASurrender) {
  type_hero hero;
  snprintf(hero.name, sizeof hero.name, "%s", "Orrin");
  hero.owner = 0;
  Place(0, 0, 4, 35, 10);
  Place(1, 0, 8, 50, 10).TakeDamage(40);
  {
    TCombatResultsWindow won(&hero, nullptr, 0, 0, false, 420);
    // The message joins two general texts with a space: 305 as it is, then 306 with the hero's
    // name and the 420 points filled in.
    EXPECT_EQ(won.message, "Victory. Orrin gains 420 experience.");
    EXPECT_EQ(TextAt(won, 17, 116), "Victorious");
    EXPECT_EQ(TextAt(won, 367, 116), "Defeated");
    EXPECT_EQ(gCombatOutcomeMusic, OUTCOME_MUSIC_WIN);
    windows->AddWindow(&won, -1);
    SaveScreenShotWhenAsked("battle_results_won");
    windows->RemoveWindow(&won);
  }
  // The town's garrison without a hero surrendered: the castle's loss, not the surrender's music.
  gBattleSurrendered = 1;
  type_town town;
  // The manager outlives this local town, so the pointer is cleared at the end of the test, before
  // TearDown destroys the manager.
  manager->town = &town;
  // The viewer is now side 1 and the winner side 0. The surrender flag and the town had to be set
  // earlier, because the constructor already chooses the message, music and video.
  TCombatResultsWindow lost(&hero, nullptr, 1, 0, true, 0);
  EXPECT_EQ(lost.message, "The garrison surrenders.");
  EXPECT_STREQ(OutcomeMusicName(gCombatOutcomeMusic), "LoseCastle");
  EXPECT_EQ(gCombatOutcomeVideo, 1);
  windows->AddWindow(&lost, -1);
  SaveScreenShotWhenAsked("battle_results_siege_lost_surrendered");
  windows->RemoveWindow(&lost);
  manager->town = nullptr;
}

TEST_F(BattleWindows, ResultsPlayTheOutcomeVideoInItsBox) {
  // The test waits for video frames to become ready, so the watchdog guards against a wait that
  // doesn't end.
  TestWatchdog watchdog{90};
  VirtualClock clock;
  type_hero hero;
  snprintf(hero.name, sizeof hero.name, "%s", "Orrin");
  Place(0, 0, 4, 35, 10);
  Place(1, 0, 8, 50, 10).TakeDamage(100);
  TCombatResultsWindow won(&hero, nullptr, 0, 0, false, 100);
  ASSERT_EQ(gCombatOutcomeVideo, 0);
  ASSERT_NE(GetCurrentVideo(), nullptr) << "the data set's win video plays";
  windows->AddWindow(&won, -1);
  // The box's corner and centre, in the window's place on the 800-wide screen.
  const int left = 272 + 2, top = 89 + 2, centreX = 272 + 32, centreY = 89 + 24;
  // Read after the window is shown but before the first UpdateVideoFrame, so this is what the
  // window itself drew under the video.
  const uint32_t before = Hd(centreX, centreY);
  ASSERT_TRUE(WaitForCondition(IsVideoFrameReady));
  UpdateVideoFrame(true);
  SaveHdScreenShotWhenAsked("battle_results_video");
  // The sample colour comes without alpha while the screen's pixels are opaque, so full alpha is
  // added before comparing. Colours may differ by up to 24.
  const uint32_t first = 0xFF000000u | SampleVideoFrameRgb(0);
  EXPECT_COLOUR(Hd(left, top), first, 24);
  EXPECT_COLOUR(Hd(centreX, centreY), first, 24);
  EXPECT_NE(before, Hd(centreX, centreY)) << "the frame replaced what the window drew there";
  // Time moves only when the test moves it. Without this step the second frame would not fall due
  // and the wait below would fail.
  clock.Advance(125);
  ASSERT_TRUE(WaitForCondition(IsVideoFrameReady));
  UpdateVideoFrame(true);
  EXPECT_COLOUR(Hd(centreX, centreY), 0xFF000000u | SampleVideoFrameRgb(1), 24) << "the video plays on";
  windows->RemoveWindow(&won);
  EXPECT_EQ(GetCurrentVideo(), nullptr) << "hiding the window closes the video";
}

// --- options ------------------------------------------------------------------------------------------

class BattleOptions : public BattleWindows {
 protected:
  // X and Y turn a place in the options window into a place on the screen. The window is centred
  // across the width and has a fixed top, so the tests can use window coordinates whatever the
  // screen's width.
  static int32_t X(int32_t wx) { return (vorlix_getEnlargedWidth() - COMBAT_OPTIONS_WIDTH) / 2 + wx; }
  static int32_t Y(int32_t wy) { return COMBAT_OPTIONS_Y + wy; }
  // Queues a whole click: the pointer moves there first, then the button goes down and up on the
  // same spot. Nothing happens until the window's loop reads the script.
  static void Click(ScriptedInput& s, int32_t wx, int32_t wy) {
    s.Move(X(wx), Y(wy)).LeftDown(X(wx), Y(wy)).LeftUp(X(wx), Y(wy));
  }
  // Enter closes the window, and so does Escape.
  static void Close(ScriptedInput& s, int32_t key = 13) {
    s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  // A file that doesn't exist reads as an empty vector, so the size check in the test reports it.
  static std::vector<uint8_t> PreferenceBytes() {
    std::ifstream in(PreferencesPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Reads a 32-bit little-endian number, so the bytes 7, 0, 0, 0 give 7. The top byte is shifted
  // as unsigned to keep it out of a signed int's sign bit. An offset past the end gives -99, which
  // no test expects.
  static int32_t At(const std::vector<uint8_t>& bytes, size_t offset) {
    if (bytes.size() < offset + 4) return -99;
    return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24);
  }
};

// The window's headings and the lines beside its boxes read against the window's ground, as a player sees
// them in the HD picture: a contrast of at least 4.5:1.
TEST_F(BattleOptions, TheHeadingsAndLinesReadAgainstTheWindow) {
  // These words replace the fixture's texts for this test only, so that every heading measured
  // below has something to read.
  const ScopedGeneralText words({{393, "Battle options"},
                                 {394, "Battle speed"},
                                 {395, "Side panels"},
                                 {396, "Sound volume"},
                                 {397, "Fought for you"},
                                 {399, "Creatures"},
                                 {405, "Hex grid"}});
  OpenWindow();
  TCombatOptionsWindow options;
  windows->AddWindow(&options, -1);
  const int f = vorlix_hdFactor;
  Picture shot;
  shot.pixels = ReadTexture(vorlix_screenTextureHD);
  shot.width = vorlix_getEnlargedWidth() * f;
  shot.height = ORIGINAL_SCREEN_HEIGHT * f;
  // Checked with ASSERT because the contrast check below relies on the picture's width and height
  // matching its pixels.
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(shot.width) * shot.height);
  struct Text {
    const char* what;
    int x, y, w, h;
  };
  const Text texts[] = {{"the title", 26, 19, 432, 28},
                        {"the speed heading", 26, 204, 193, 20},
                        {"the panels heading", 26, 283, 193, 20},
                        {"the sound heading", 26, 349, 193, 20},
                        {"the auto heading", 248, 56, 211, 20},
                        {"the first auto line", 283, 84, 182, 24},
                        {"the first display line", 61, 55, 168, 24}};
  for (const Text& t : texts) {
    // The rectangle goes from window to screen coordinates and is then scaled to HD pixels. At a
    // factor of 2, a heading of 193 by 20 is measured as 386 by 40.
    const PictureRect rect{X(t.x) * f, Y(t.y) * f, t.w * f, t.h * f};
    const CheckResult result = CheckTextContrast(shot, rect);
    EXPECT_TRUE(result.ok) << t.what << ": " << result.message;
  }
  SaveHdScreenShotWhenAsked("battle_options");
  windows->RemoveWindow(&options);
}

TEST_F(BattleOptions, ThePanelBoxesExcludeEachOther) {
  // Both boxes share one number, so they can't be ticked together. From 2, the full box gives 1,
  // the same box again gives 0, and the effects box gives 2.
  gPrefs.sidePanelMode = 2;
  EXPECT_TRUE(ApplyCombatOptionClick(COMBAT_OPT_PANELS_FULL));
  EXPECT_EQ(gPrefs.sidePanelMode, 1);
  EXPECT_TRUE(ApplyCombatOptionClick(COMBAT_OPT_PANELS_FULL));
  EXPECT_EQ(gPrefs.sidePanelMode, 0);
  EXPECT_TRUE(ApplyCombatOptionClick(COMBAT_OPT_PANELS_EFFECTS));
  EXPECT_EQ(gPrefs.sidePanelMode, 2);
  // F5 cycles through the three settings.
  EXPECT_EQ(NextSidePanelSetting(0), 1);
  EXPECT_EQ(NextSidePanelSetting(1), 2);
  EXPECT_EQ(NextSidePanelSetting(2), 0);
  // A value outside the three settings falls back to 0 instead of counting on to 8.
  EXPECT_EQ(NextSidePanelSetting(7), 0);
  // The help table stops at its 39 entries.
  EXPECT_EQ(CombatOptionsHelpEntry(COMBAT_OPT_CLOSE), 0);
  // For these boxes the entry is the id less 200, so 238 gives the last entry, 38. Entry 0 belongs
  // to the close button, and id 200 itself has none.
  EXPECT_EQ(CombatOptionsHelpEntry(238), 38);
  EXPECT_EQ(CombatOptionsHelpEntry(239), -1);
  EXPECT_EQ(CombatOptionsHelpEntry(200), -1);
}

TEST_F(BattleOptions, ClosingUnchangedWritesNothing) {
  OpenWindow();
  // The folder must exist. Without it a wrongly attempted write would fail unseen and the test
  // would pass for the wrong reason.
  std::filesystem::create_directories(std::filesystem::path(PreferencesPath()).parent_path());
  for (int32_t key : {13, 27}) {
    // Removed again for each key, so a file left by the first round can't decide the second.
    std::filesystem::remove(PreferencesPath());
    // The key is queued before the call because RunCombatOptions runs the window until it closes,
    // and nothing could be sent to it from here in the meantime.
    Close(Script(), key);
    RunCombatOptions();
    EXPECT_FALSE(std::filesystem::exists(PreferencesPath())) << "closed with key " << key;
  }
}

TEST_F(BattleOptions, ClicksChangeThePreferencesAndTheFileOnClosing) {
  OpenWindow();
  // The start-up made the preferences' folder; the test's fresh home has none yet.
  std::filesystem::create_directories(std::filesystem::path(PreferencesPath()).parent_path());
  std::filesystem::remove(PreferencesPath());
  // The starting values differ from what the clicks choose, so that each change shows. Speed is
  // the exception: it starts and ends at 2, going through 0.
  gPrefs.sidePanelMode = 2;
  gPrefs.battleSpeed = 2;
  gPrefs.musicVolume = 3;
  gPrefs.soundVolume = gPrefs.savedSoundVolume = 3;
  for (int32_t& v : gPrefs.autoCombat) v = 1;
  for (int32_t& v : gPrefs.battleDisplay) v = 1;
  gPrefs.spellbookAnimation = 1;
  ScriptedInput& s = Script();
  Click(s, 246 + 16, 283 + 12);      // box 233 at setting 2: 1, and 234 cleared
  Click(s, 28 + 30, 225 + 16);       // speed 0
  // Speed 2 was the current one at the start and its button could not be hit. Choosing speed 0
  // just before makes it hittable again, so these two clicks depend on their order.
  Click(s, 156 + 30, 225 + 16);      // speed 2 again
  // The volume levels are 19 pixels apart and the extra 9 aims at the middle of one. Level 7 is
  // therefore hit at 29 + 133 + 9 = 171.
  Click(s, 29 + 19 * 7 + 9, 303 + 18);  // music 7
  Click(s, 29 + 19 * 1 + 9, 369 + 18);  // sound 1
  Click(s, 246 + 16, 114 + 12);      // automatic spells off
  Click(s, 24 + 16, 55 + 12);        // grid off
  Click(s, 24 + 16, 154 + 12);       // spellbook animation off
  // Escape closes as Enter does: what was changed stays changed and is written.
  Close(s, 27);
  RunCombatOptions();
  EXPECT_EQ(gPrefs.sidePanelMode, 1);
  EXPECT_EQ(gPrefs.battleSpeed, 2);
  const std::vector<uint8_t> bytes = PreferenceBytes();
  // The exact size is required before the numbers are read, because every offset below depends on
  // the file's fixed layout.
  ASSERT_EQ(bytes.size(), PREFERENCES_SIZE);
  EXPECT_EQ(At(bytes, 8), 7);
  EXPECT_EQ(At(bytes, 12), 1);
  EXPECT_EQ(At(bytes, 20), 1);
  EXPECT_EQ(At(bytes, 48), 0);
  // The five automatic combat settings lie one after another from offset 60. All began at 1, and
  // only the second, the spells, was clicked off.
  EXPECT_EQ((std::vector<int32_t>{At(bytes, 60), At(bytes, 64), At(bytes, 68), At(bytes, 72), At(bytes, 76)}),
            (std::vector<int32_t>{1, 0, 1, 1, 1}));
  // The three display settings start at offset 104, with the grid first, which is the one clicked
  // off.
  EXPECT_EQ((std::vector<int32_t>{At(bytes, 104), At(bytes, 108), At(bytes, 112)}), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(At(bytes, 116), 1);
  EXPECT_EQ(At(bytes, 152), 2);
}

TEST_F(BattleOptions, DefaultsKeepTheVolumesAndTheCurrentSpeedIsNotHittable) {
  VirtualClock clock;
  OpenWindow();
  // Each value differs from its default, so the checks after the click show which ones were reset
  // (speed, panels, automatic combat) and that volumes 6 and 2 were left alone.
  gPrefs.battleSpeed = 1;
  gPrefs.sidePanelMode = 2;
  gPrefs.musicVolume = 6;
  gPrefs.soundVolume = 2;
  for (int32_t& v : gPrefs.autoCombat) v = 0;
  TCombatOptionsWindow options;
  windows->AddWindow(&options, -1);
  SaveScreenShotWhenAsked("battle_options");
  // The button of speed 1 is not hit; the one of speed 0 is.
  EXPECT_NE(options.WidgetIdAt(X(92 + 30), Y(225 + 16)), COMBAT_OPT_SPEED_FIRST + 1);
  EXPECT_EQ(options.WidgetIdAt(X(28 + 30), Y(225 + 16)), COMBAT_OPT_SPEED_FIRST);
  // Only the current volume level is drawn, in its level's frame.
  auto* level = dynamic_cast<iconWidget*>(options.GetWidget(COMBAT_OPT_MUSIC_FIRST + 6));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->flags & WIDGET_DRAWN);
  EXPECT_EQ(level->frame, 6);
  // All the levels have widgets of their own, so the neighbour must be hidden and not just show
  // another frame.
  EXPECT_FALSE(options.GetWidget(COMBAT_OPT_MUSIC_FIRST + 5)->flags & WIDGET_DRAWN);
  // The click's message is handed straight to the window, so the test needs neither a script nor
  // the modal loop.
  EventMessage defaults{INPUT_COMMAND, WIDGET_NOTE_CLICKED, COMBAT_OPT_DEFAULTS, 0, 0, 0, 0, nullptr};
  options.WindowHandler(defaults);
  EXPECT_EQ(options.dirty, 1);
  EXPECT_EQ(gPrefs.battleSpeed, 0);
  EXPECT_EQ(gPrefs.sidePanelMode, 0);
  EXPECT_EQ(gPrefs.musicVolume, 6);
  EXPECT_EQ(gPrefs.soundVolume, 2);
  for (int32_t v : gPrefs.autoCombat) EXPECT_EQ(v, 1);
  // The box on the screen must follow the setting: frame 1 is the ticked one, and the window has
  // to refresh it without being reopened.
  EXPECT_EQ(dynamic_cast<iconWidget*>(options.GetWidget(COMBAT_OPT_AUTO_FIRST))->frame, 1);
  EXPECT_EQ(options.WidgetIdAt(X(92 + 30), Y(225 + 16)), COMBAT_OPT_SPEED_FIRST + 1) << "speed 1 is hittable again";
  // The result tells whether a click changed anything. The defaults have just set speed 0, so
  // choosing it again gives false.
  EXPECT_FALSE(ApplyCombatOptionClick(COMBAT_OPT_SPEED_FIRST)) << "the speed already set changes nothing";
  windows->RemoveWindow(&options);
}

// --- side panels ----------------------------------------------------------------------------------------

TEST_F(BattleWindows, PanelFiguresFollowTheRules) {
  struct SkillCase {
    int skill, value, shown;
  } skills[] = {{0, 120, 99}, {1, -5, 0}, {2, 0, 1}, {3, 0, 1}, {3, 99, 99}, {0, 0, 0}};
  // Skills 0 and 1 are held between 0 and 99, while 2 and 3 never show less than 1. So 120 shows
  // as 99, and 0 shows as 0 for the first skill but as 1 for the third.
  for (const SkillCase& c : skills) EXPECT_EQ(PanelSkillValue(c.skill, c.value), c.shown) << c.skill << " " << c.value;
  // Values beyond the scale stay within the sprite's frames: of 7 frames, 5 takes the last, number
  // 6, and -9 the first.
  EXPECT_EQ(PanelMoraleFrame(5, 7), 6);
  EXPECT_EQ(PanelMoraleFrame(-9, 7), 0);
  EXPECT_EQ(PanelMoraleFrame(1, 3), 1);
  EXPECT_EQ(PanelMoraleFrame(2, 0), 0) << "a sprite without frames";
  EXPECT_EQ(PanelDamageText(2, 2), "2");
  EXPECT_EQ(PanelDamageText(2, 5), "2-5");
  // Two effects fill the second and third icons; none leaves all three blank.
  const std::vector<int32_t> two = {10, 20};
  // Frame 0 is the blank icon, so an effect's frame is its number plus one: 10 gives 11 and 20
  // gives 21. The list is aligned to the right, which leaves the first icon blank.
  EXPECT_EQ((std::vector<int>{PanelEffectFrame(two, 0, 72), PanelEffectFrame(two, 1, 72), PanelEffectFrame(two, 2, 72)}),
            (std::vector<int>{0, 11, 21}));
  const std::vector<int32_t> four = {1, 2, 3, 4};
  // With four effects the first one is dropped. The first icon then shows effect 2, whose frame is
  // 3.
  EXPECT_EQ(PanelEffectFrame(four, 0, 72), 3) << "the last three";
  EXPECT_EQ(PanelEffectFrame({}, 2, 72), 0);
  EXPECT_EQ(PanelEffectFrame(two, 2, 0), 0) << "a sprite without frames";
}

TEST_F(BattleWindows, PanelAttackAndDefenceOfAStack) {
  // The creature table is put back by TearDown, so these changes need no undoing here.
  gCreatureTable[6].flags |= CREATURE_SHOOTS;
  gCreatureTable[6].shots = 10;
  int32_t savedValues[3][4];
  const int spells[3] = {43, 44, EFFECT_FRENZY};
  // The fixture doesn't save the spell table, so the test keeps the four values of each spell it
  // changes and copies them back at the end.
  for (int i = 0; i < 3; ++i) std::copy(gSpellTable[spells[i]].values, gSpellTable[spells[i]].values + 4, savedValues[i]);
  gSpellTable[43].values[3] = 6;  // bloodlust at expert
  gSpellTable[44].values[0] = 3;  // precision at none
  gSpellTable[EFFECT_FRENZY].values[1] = 100;
  type_battle_stack& archer = Place(0, 0, 6, 35, 10);
  // The third argument is the skill level and picks the entry in the spell's values. Precision at
  // level 0 adds 3, and bloodlust at level 3 adds 6.
  archer.ApplySpellEffect(44, 3, 0, nullptr);
  archer.ApplySpellEffect(43, 3, 3, nullptr);
  ASSERT_TRUE(archer.CanShoot());
  ASSERT_GT(archer.bloodlust, archer.precision);
  // Base attack 6 with bloodlust gives 12. Precision would give only 9, although the stack is able
  // to shoot.
  EXPECT_EQ(PanelShownAttack(archer), 12) << "the better melee figure";
  // In melee reach of an enemy the stack cannot shoot: the melee figure anyway.
  type_battle_stack& walker = Place(1, 0, 4, 36, 10);
  // The walker has no effect on it, so it shows the table's attack of 6.
  EXPECT_EQ(PanelShownAttack(walker), 6);
  // Defence: 3 less on a moat hex of a siege with a moat, 0 under frenzy.
  manager->moat = 1;
  type_battle_stack& wader = Place(1, 1, 4, 28, 10);
  // Hex 28 is one of the moat's, so the wader shows 4 - 3 = 1. The walker on hex 36 keeps its 4.
  EXPECT_EQ(PanelShownDefence(wader), 1);
  EXPECT_EQ(PanelShownDefence(walker), 4);
  wader.ApplySpellEffect(EFFECT_FRENZY, 1, 1, nullptr);
  EXPECT_EQ(PanelShownDefence(wader), 0);
  // Frenzy adds defence to attack. The sum uses the full defence of 4, not the 1 that was left on
  // the moat.
  EXPECT_EQ(PanelShownAttack(wader), static_cast<int>(6 + 4 * wader.frenzyFactor));
  // A stack without a hero takes the local player's colour.
  EXPECT_EQ(PanelColour(nullptr), 0);
  type_hero hero;
  hero.owner = 3;
  EXPECT_EQ(PanelColour(&hero), 3);
  // Restores the spell values, which later tests in the same run would otherwise share.
  for (int i = 0; i < 3; ++i) std::copy(savedValues[i], savedValues[i] + 4, gSpellTable[spells[i]].values);
}

TEST_F(BattleWindows, PanelsShowOverTheFieldAndHideAgain) {
  VirtualClock clock;
  type_hero hero;
  snprintf(hero.name, sizeof hero.name, "%s", "Orrin");
  hero.owner = 1;
  // Both skills lie outside what the panel may show, so the expected texts "99" and "1" prove that
  // it limits them.
  hero.primarySkill[0] = 120;
  hero.primarySkill[3] = 0;
  manager->heroes[0] = &hero;
  type_battle_stack& stack = Place(1, 0, 4, 50, 17);
  stack.ApplySpellEffect(41, 2, 0, nullptr);
  stack.ApplySpellEffect(45, 2, 0, nullptr);
  OpenWindow();
  // The snapshot is taken with the window already drawn, so later differences come from the panels
  // alone.
  const std::vector<uint16_t> before = BackBuffer();
  gPrefs.sidePanelMode = 0;
  ShowHeroSidePanel(0, false);
  EXPECT_EQ(ChangedSince(before), 0) << "no panels at setting 0";
  gPrefs.sidePanelMode = 1;
  ShowHeroSidePanel(0, false);
  ShowStackSidePanel(1, 0);
  CombatSidePanels& panels = *window->panels;
  EXPECT_EQ(panels.heroes[0]->values[0]->text, "99");
  EXPECT_EQ(panels.heroes[0]->values[3]->text, "1");
  EXPECT_EQ(panels.full[1]->countText->text, "17");
  EXPECT_EQ(panels.full[1]->values[0]->text, "6(6)");
  // Two effects are active, so the first icon stays blank and the next is filled. The "no effects"
  // text must then be empty.
  EXPECT_EQ(panels.full[1]->effectIcons[0]->frame, 0);
  EXPECT_NE(panels.full[1]->effectIcons[1]->frame, 0);
  EXPECT_EQ(panels.full[1]->noEffects->text, "");
  SaveScreenShotWhenAsked("battle_side_panels");
  EXPECT_GT(ChangedSince(before), 0);
  HideSidePanels();
  EXPECT_EQ(ChangedSince(before), 0) << "hiding puts the field back";
  // The effects-only form at setting 2.
  gPrefs.sidePanelMode = 2;
  ShowStackSidePanel(1, 0);
  EXPECT_TRUE(panels.effects[1]->shown);
  EXPECT_FALSE(panels.full[1]->shown);
  SaveScreenShotWhenAsked("battle_side_panel_effects");
  HideSidePanels();
  // The hero is local to the test, so the manager must not keep its pointer into TearDown.
  manager->heroes[0] = nullptr;
}

// --- chat -------------------------------------------------------------------------------------------------

TEST_F(BattleWindows, TheClosedChatLineTakesOnlyTab) {
  OpenWindow();
  for (int32_t key : {int32_t{'a'}, 13, 27, int32_t{'d'}, 0x40000052}) {
    EventMessage msg{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr};
    // A closed line has to pass keys on as not handled. If it took them, letters, Enter and Escape
    // would no longer reach the battle.
    EXPECT_EQ(HandleCombatChatKey(msg), MSG_NOT_HANDLED) << key;
  }
  EventMessage tab{INPUT_KEY_DOWN, CHAT_KEY_TAB, 0, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(HandleCombatChatKey(tab), MSG_HANDLED);
  EXPECT_TRUE(window->chatLine->open);
  EXPECT_FALSE(window->GetWidget(COMBAT_ID_STATUS)->flags & WIDGET_DRAWN) << "the status line gives way";
  for (char c : std::string("hello")) {
    EventMessage key{INPUT_KEY_DOWN, c, 0, 0, 0, 0, 0, nullptr};
    // Once open, the line gets its keys through the window list like any other input, so this also
    // checks that typing reaches it.
    windows->ProcessMessage(key);
  }
  SaveScreenShotWhenAsked("battle_chat_open");
  EventMessage enter{INPUT_KEY_DOWN, 13, 0, 0, 0, 0, 0, nullptr};
  windows->ProcessMessage(enter);
  EXPECT_FALSE(window->chatLine->open);
  // Stops the test here if nothing was sent, since back() on an empty vector is undefined.
  ASSERT_FALSE(gChat.empty());
  EXPECT_EQ(gChat.back().first, "hello");
  EXPECT_TRUE(window->GetWidget(COMBAT_ID_STATUS)->flags & WIDGET_DRAWN);
  // Escape closes an open line without sending.
  HandleCombatChatKey(tab);
  EventMessage escape{INPUT_KEY_DOWN, 27, 0, 0, 0, 0, 0, nullptr};
  HandleCombatChatKey(escape);
  EXPECT_FALSE(window->chatLine->open);
  // Still just the "hello" from before, so Escape sent nothing.
  EXPECT_EQ(gChat.size(), 1u);
}

TEST_F(BattleWindows, TheBattleCodesAndWhereTheyAreNotChecked) {
  OpenWindow();
  Place(0, 0, 4, 35, 10);
  Place(1, 0, 4, 50, 10);
  Place(1, 1, 6, 67, 10);
  // The codes look at the side to act. With side 0 acting, its hero is the one that counts and
  // side 1 is the enemy.
  manager->sideToAct = 0;
  // Sends a line without going through the keys and returns what was printed meanwhile, so that
  // the log can be searched for the cheat's entry.
  auto send = [&](const char* text) {
    window->chatLine->SetText(text);
    testing::internal::CaptureStdout();
    window->chatLine->SendText(text, CHAT_TARGET_ALL);
    return testing::internal::GetCapturedStdout();
  };
  // In a network game or in hot seat the text goes out as typed and the battle is untouched.
  for (int hotSeat : {0, 1}) {
    gNetworkGame = hotSeat ? 0 : 1;
    gGameType = hotSeat ? GAME_TYPE_HOT_SEAT : 0;
    send("ArdentRout");
    EXPECT_EQ(gChat.back().first, "ArdentRout");
    EXPECT_EQ(manager->stacks[1][0].count, 10);
  }
  gNetworkGame = 0;
  gGameType = 0;
  // The third code while the side to act has no hero: nothing happens, nothing is logged or marked.
  std::string log = send("ardentarcana");
  EXPECT_EQ(gChat.back().first, "ardentarcana");
  EXPECT_EQ(log.find("vorlix_cheating"), std::string::npos);
  EXPECT_FALSE(IsAchievementUnlocked(CHEAT_ACHIEVEMENT));
  // The second code (any letter case) fells the other side's stacks; the cheat line goes out instead. In
  // a campaign the campaign is marked as well as the game.
  auto game = std::make_unique<type_game>();
  // The global game is swapped only around the sending. It is put back before the local game is
  // destroyed, and the marks are read from the local one.
  type_game* keptGame = gpGame;
  const int32_t keptInCampaign = gInCampaign;
  gpGame = game.get();
  gInCampaign = 1;
  log = send("ArdentRout");
  EXPECT_EQ(game->cheatUsed, 1);
  EXPECT_EQ(game->campaign.cheated, 1);
  gpGame = keptGame;
  gInCampaign = keptInCampaign;
  EXPECT_EQ(gChat.back().first, "Cheater!");
  EXPECT_NE(log.find("vorlix_cheating"), std::string::npos);
  EXPECT_TRUE(IsAchievementUnlocked(CHEAT_ACHIEVEMENT));
  EXPECT_EQ(manager->stacks[1][0].count, 0);
  EXPECT_EQ(manager->stacks[1][1].count, 0);
  // The acting side's own stack must keep its 10 creatures.
  EXPECT_EQ(manager->stacks[0][0].count, 10);
  // The third code with a hero: spell points, the book and every spell.
  type_hero hero;
  manager->heroes[0] = &hero;
  send("ardentarcana");
  EXPECT_EQ(hero.spellPoints, 999);
  // The book is artifact 0 and may be either worn or in the backpack, so both places are searched.
  bool hasBook = hero.IsWearing(0);
  for (const type_artifact_slot& a : hero.backpack) hasBook = hasBook || a.id == 0;
  EXPECT_TRUE(hasBook);
  EXPECT_EQ(hero.learnedSpells[69], 1);
  EXPECT_EQ(hero.availableSpells[0], 1);
  manager->heroes[0] = nullptr;
  // The result is the number of the code, or 0 for none. The whole text must match, so a single
  // space at the end is enough to make it ordinary chat.
  EXPECT_EQ(MatchCombatCheatCode("ardentfall"), 1);
  EXPECT_EQ(MatchCombatCheatCode("ardentfall "), 0);
}

}  // namespace
