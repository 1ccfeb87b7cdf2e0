// A test of the shown adventure screen on the sample data set: the test's own game made current, the
// adventure manager it opens, and the general text lines it names. The message box and mouse position
// hooks the test replaces are put back afterwards (the shell fixture keeps the preferences), the manager
// is closed, and the adventure manager's, the adventure hooks' and the game's globals are reset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "adventure/advmgr.h"
#include "game/game.h"
#include "shell/dialoghooks.h"
#include "support/general_texts.h"
#include "support/sample_screen.h"

class AdventureScreenTest : public SampleScreenTest {
 protected:
  explicit AdventureScreenTest(std::map<int, std::string> texts) : textLines_(std::move(texts)) {}
  void SetUp() override;
  void TearDown() override;

  type_game game;
  std::unique_ptr<advManager> manager;

 private:
  std::map<int, std::string> textLines_;
  std::unique_ptr<ScopedGeneralText> texts_;
  DialogHooks savedDialogs_{};
  void (*savedMouse_)(int32_t*, int32_t*) = nullptr;
};
