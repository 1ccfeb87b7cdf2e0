// The front end's windows that open over a running game (the system options, the scenario information), on
// the sample data set's art: every plate, button and sprite they load, the localized ones among them, is
// the sample set's own, so a window runs and draws as it does in the program. The sample set's text tables
// loaded (the rule tables put back afterwards), a fresh game in gpGame with player 0 current, and the
// user's pref folder made as the program's start makes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"

class FrontEndSampleTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    savedDialogs_ = gDialogHooks;
    gpGame = &game;
    SetCurrentPlayer(0);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(PreferencesPath()).parent_path(), ec);
  }
  void TearDown() override {
    gDialogHooks = savedDialogs_;
    gNetworkGame = 0;
    gGameType = 0;
    gInCampaign = 0;
    ResetGameGlobalsForTests();
    ForgetTextTablesForTests();
    SampleScreenTest::TearDown();
  }

  // The loaded tables go when the test does.
  ScopedRuleTables rules_;
  type_game game;

 private:
  DialogHooks savedDialogs_{};
};
