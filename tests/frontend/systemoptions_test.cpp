// The system options window: what each option click changes in the preferences (the fastest speed of the
// other players and the hidden moves with it), the values shown at opening, and scripted runs: Return
// without a change writes no preferences; a changed option writes them once; quick battle toggled twice in
// a network game shares nothing but still writes them, toggled once shares the new value; a refused Load,
// Quit or Main menu keeps the window, an accepted one resets the turn timer and closes with its id.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "adventure/advnet.h"
#include "frontend/frontend_sample_fixture.h"
#include "frontend/systemoptions.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/preferences.h"
#include "support/general_texts.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

TEST(SystemOptionClicks, EachControlSetsItsPreference) {
  Preferences p{};
  p.otherMoveSpeed = 3;
  ASSERT_TRUE(ApplySystemOptionClick(p, SYSTEM_OPTION_FASTEST_OTHER_SPEED));
  EXPECT_EQ(p.otherMoveSpeed, 5);
  EXPECT_EQ(p.hideOtherMoves, 1);
  for (int32_t id = SYSTEM_OPTION_OTHER_SPEED_FIRST; id < SYSTEM_OPTION_FASTEST_OTHER_SPEED; ++id) {
    p.hideOtherMoves = 1;
    ASSERT_TRUE(ApplySystemOptionClick(p, id));
    EXPECT_EQ(p.otherMoveSpeed, id - 226);
    EXPECT_EQ(p.hideOtherMoves, 0) << id;
  }
  ASSERT_TRUE(ApplySystemOptionClick(p, 226));
  EXPECT_EQ(p.ownMoveSpeed, 3);
  ASSERT_TRUE(ApplySystemOptionClick(p, 207));
  EXPECT_EQ(p.musicVolume, 6);
  ASSERT_TRUE(ApplySystemOptionClick(p, 220));
  EXPECT_EQ(p.soundVolume, 9);
  EXPECT_EQ(p.savedSoundVolume, 9);
  ASSERT_TRUE(ApplySystemOptionClick(p, 234));
  EXPECT_EQ(p.mapScroll, 2);
  ASSERT_TRUE(ApplySystemOptionClick(p, SYSTEM_OPTION_HD));
  EXPECT_EQ(p.hdDisplay, 1);
  const struct {
    int32_t id;
    int32_t Preferences::*field;
  } checks[] = {{235, &Preferences::showPathBeforeWalk}, {236, &Preferences::warnEndOfTurn},
                {237, &Preferences::quickCombat},        {238, &Preferences::campaignNarration},
                {241, &Preferences::townScreenFlag},     {242, &Preferences::spellbookAnimation}};
  for (const auto& c : checks) {
    const int32_t before = p.*c.field;
    ASSERT_TRUE(ApplySystemOptionClick(p, c.id));
    EXPECT_EQ(p.*c.field, before ? 0 : 1) << c.id;
  }
  const Preferences kept = p;
  for (int32_t id : {int32_t{SYSTEM_OPTION_LOAD}, int32_t{SYSTEM_OPTION_RETURN}, 200, 221, 243})
    EXPECT_FALSE(ApplySystemOptionClick(p, id)) << id;
  EXPECT_EQ(memcmp(&kept, &p, sizeof p), 0);
}

TEST(SystemOptionClicks, HelpEntriesFollowTheWidgetIds) {
  const std::pair<int32_t, int> cases[] = {{108, 0}, {102, 1}, {106, 2}, {107, 3}, {105, 4}, {30722, 5},
                                           {201, 6}, {238, 43}, {241, 46}, {242, 47}, {239, -1}, {240, -1},
                                           {200, -1}};
  for (const auto& [id, entry] : cases) EXPECT_EQ(SystemOptionsHelpEntry(id), entry) << id;
}

int gShares = 0;
int32_t gShared = -1;
int gResets = 0;

// The window on the sample set's art (its plate and command buttons come from the language folder).
class SystemOptionsRun : public FrontEndSampleTest {
 protected:
  void SetUp() override {
    FrontEndSampleTest::SetUp();
    savedPrefs_ = gPrefs;
    savedHooks_ = gSystemOptionsNetHooks;
    SetDefaultPreferences();
    gSystemOptionsNetHooks.resetTurnTimer = [] { ++gResets; };
    gSystemOptionsNetHooks.shareQuickBattle = [](int32_t value) {
      ++gShares;
      gShared = value;
    };
    gShares = gResets = 0;
    gShared = -1;
    texts_ = std::make_unique<ScopedGeneralText>(std::map<int, std::string>{{579, "Leave the game?"}});
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      asked_.push_back(text ? text : "");
      if (gpWindowManager) gpWindowManager->result = answer_;
    };
    asked_.clear();
    fs::remove(PreferencesPath());
  }
  void TearDown() override {
    texts_.reset();
    fs::remove(PreferencesPath());
    gPrefs = savedPrefs_;
    gSystemOptionsNetHooks = savedHooks_;
    gNetworkGame = 0;
    game.tutorial = 0;
    FrontEndSampleTest::TearDown();
  }
  // The window run over the scripted clicks on widgets by id (each a press and a release at its centre);
  // its result.
  int32_t RunWith(const std::vector<int32_t>& clicks) {
    TSystemOptionsWindow window;
    ScriptedInput script;
    for (int32_t id : clicks) {
      widget* w = window.GetWidget(id);
      EXPECT_NE(w, nullptr) << id;
      if (!w) continue;
      const int32_t x = window.x + w->x + w->width / 2, y = window.y + w->y + w->height / 2;
      script.LeftDown(x, y).LeftUp(x, y);
    }
    const int32_t result = window.Run();
    EXPECT_EQ(script.Remaining(), 0u);
    return result;
  }

  static inline std::vector<std::string> asked_;
  static inline int32_t answer_ = DIALOG_RESULT_NO;
  // The program's own hooks, as the test found them.
  SystemOptionsNetHooks savedHooks_{};

 private:
  Preferences savedPrefs_{};
  std::unique_ptr<ScopedGeneralText> texts_;
};

TEST_F(SystemOptionsRun, ReturnWithoutAChangeWritesNoPreferences) {
  EXPECT_EQ(RunWith({SYSTEM_OPTION_RETURN}), SYSTEM_OPTION_RETURN);
  EXPECT_FALSE(fs::exists(PreferencesPath()));
}

TEST_F(SystemOptionsRun, AChangeIsWrittenWhenTheWindowCloses) {
  EXPECT_EQ(RunWith({SYSTEM_OPTION_FASTEST_OTHER_SPEED, SYSTEM_OPTION_RETURN}), SYSTEM_OPTION_RETURN);
  EXPECT_EQ(gPrefs.hideOtherMoves, 1);
  ASSERT_TRUE(fs::exists(PreferencesPath()));
  EXPECT_EQ(fs::file_size(PreferencesPath()), PREFERENCES_SIZE);
  EXPECT_EQ(gShares, 0);
}

TEST_F(SystemOptionsRun, QuickBattleIsSharedInANetworkGameOnlyWhenItChanged) {
  gNetworkGame = 1;
  const int32_t before = gPrefs.quickCombat;
  RunWith({SYSTEM_OPTION_QUICK_BATTLE, SYSTEM_OPTION_QUICK_BATTLE, SYSTEM_OPTION_RETURN});
  EXPECT_EQ(gPrefs.quickCombat, before);
  EXPECT_EQ(gShares, 0);
  EXPECT_TRUE(fs::exists(PreferencesPath()));
  RunWith({SYSTEM_OPTION_QUICK_BATTLE, SYSTEM_OPTION_RETURN});
  EXPECT_EQ(gShares, 1);
  EXPECT_EQ(gShared, before ? 0 : 1);
  // Outside a network game nothing is shared.
  gNetworkGame = 0;
  RunWith({SYSTEM_OPTION_QUICK_BATTLE, SYSTEM_OPTION_RETURN});
  EXPECT_EQ(gShares, 1);
}

// The program's own share, as the window calls it: the new choice goes out as message 1009 and is kept in
// the local player's record.
std::vector<std::vector<uint8_t>> gSent;

TEST_F(SystemOptionsRun, TheProgramSendsAChangedQuickBattleAsMessage1009) {
  gSystemOptionsNetHooks.shareQuickBattle = savedHooks_.shareQuickBattle;
  gSent.clear();
  void (*keptTap)(const std::vector<uint8_t>&) = gNetSendTap;
  gNetSendTap = [](const std::vector<uint8_t>& message) { gSent.push_back(message); };
  gNetworkGame = 1;
  gLocalPlayerIndex = 2;
  const int32_t value = gPrefs.quickCombat ? 0 : 1;
  RunWith({SYSTEM_OPTION_QUICK_BATTLE, SYSTEM_OPTION_RETURN});
  gNetSendTap = keptTap;
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0], BuildQuickCombatMsg(value));
  EXPECT_EQ(game.players[2].word, value);
  gLocalPlayerIndex = 0;
}

TEST_F(SystemOptionsRun, ARefusedLeaveKeepsTheWindowAndAnAcceptedOneResetsTheTimer) {
  for (int32_t id : {SYSTEM_OPTION_LOAD, SYSTEM_OPTION_QUIT, SYSTEM_OPTION_MAIN_MENU}) {
    asked_.clear();
    gResets = 0;
    answer_ = DIALOG_RESULT_NO;
    EXPECT_EQ(RunWith({id, SYSTEM_OPTION_RETURN}), SYSTEM_OPTION_RETURN) << id;
    EXPECT_EQ(asked_, std::vector<std::string>{"Leave the game?"});
    EXPECT_EQ(gResets, 0);
    answer_ = DIALOG_RESULT_YES;
    EXPECT_EQ(RunWith({id}), id);
    EXPECT_EQ(gResets, 1) << id;
  }
  answer_ = DIALOG_RESULT_NO;
  asked_.clear();
  EXPECT_EQ(RunWith({SYSTEM_OPTION_SAVE}), SYSTEM_OPTION_SAVE);
  EXPECT_EQ(RunWith({SYSTEM_OPTION_RESTART}), SYSTEM_OPTION_RESTART);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(SystemOptionsRun, TheOpeningShowsTheValuesAndTheRestrictions) {
  gPrefs.musicVolume = 4;
  gPrefs.quickCombat = 1;
  gPrefs.otherMoveSpeed = 5;
  gNetworkGame = 1;
  game.tutorial = 1;
  TSystemOptionsWindow window;
  for (int i = 0; i < SYSTEM_OPTION_VOLUME_LEVELS; ++i)
    EXPECT_EQ((window.GetWidget(SYSTEM_OPTION_MUSIC_FIRST + i)->flags & WIDGET_DRAWN) != 0, i == 4) << i;
  EXPECT_EQ(static_cast<iconWidget*>(window.GetWidget(SYSTEM_OPTION_MUSIC_FIRST + 4))->frame, 4);
  for (int32_t id = SYSTEM_OPTION_OTHER_SPEED_FIRST; id <= SYSTEM_OPTION_FASTEST_OTHER_SPEED; ++id)
    EXPECT_EQ((window.GetWidget(id)->flags & WIDGET_PRESSED) != 0, id == SYSTEM_OPTION_FASTEST_OTHER_SPEED) << id;
  // The tutorial fixes quick battle at 0 on screen, not clickable; the preference itself stays.
  widget* quick = window.GetWidget(SYSTEM_OPTION_QUICK_BATTLE);
  EXPECT_EQ(static_cast<iconWidget*>(quick)->frame, 0);
  EXPECT_EQ(quick->flags & WIDGET_MOUSE_SENSITIVE, 0);
  EXPECT_EQ(gPrefs.quickCombat, 1);
  EXPECT_NE(window.GetWidget(SYSTEM_OPTION_RESTART)->flags & WIDGET_DISABLED, 0);
  EXPECT_NE(window.GetWidget(SYSTEM_OPTION_LOAD)->flags & WIDGET_PRESSED, 0);
  EXPECT_NE(window.WidgetIdAt(window.x + 296, window.y + 322), SYSTEM_OPTION_LOAD);  // Load takes no click
}

}  // namespace
