// The combat manager's save-under buffers: made once, by the first battle prepared while the graphics
// run, with their sizes and HD textures, and deleted with the manager.
#include <gtest/gtest.h>

#include <memory>

#include "combat/combatmgr.h"
#include "game/game.h"
#include "render/bitmap16.h"
#include "support/battle_setups.h"
#include "support/graphics_fixture.h"

namespace {

class CombatScreenBuffers : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    StartGraphics(800, 600, 2);
  }
};

TEST_F(CombatScreenBuffers, MadeOnceWithTheirSizesAndTextures) {
  combatManager* saved = gpCombatManager;
  auto manager = std::make_unique<combatManager>();
  gpCombatManager = manager.get();
  CreateCombatScreenBuffers();
  struct Expected {
    int index;
    const char* name;  // as the resource keeps it: the first 12 characters
    int width, height;
  };
  const Expected expected[] = {{COMBAT_BUFFER_PRE_GRID, "SaveScreenPr", 683, 472},
                               {COMBAT_BUFFER_POST_GRID, "SaveScreenPo", 800, 600},
                               {COMBAT_BUFFER_MOUSE, "combatMouseB", 855, 52}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const Bitmap16Bit* buffer = manager->screenBuffers[e.index];
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer->name, e.name);
    EXPECT_EQ(buffer->Width, e.width);
    EXPECT_EQ(buffer->Height, e.height);
    EXPECT_NE(buffer->texture, nullptr);
  }
  Bitmap16Bit* first = manager->screenBuffers[0];
  CreateCombatScreenBuffers();
  EXPECT_EQ(manager->screenBuffers[0], first) << "made once";
  // The manager deletes them while the graphics still run (the sanitizer sees a leak otherwise).
  manager.reset();
  gpCombatManager = saved;
}

// The start-up leaves them to the first battle; preparing one makes them, and the next keeps them.
TEST_F(CombatScreenBuffers, TheFirstBattleMakesThemAndTheNextKeepsThem) {
  combatManager* savedManager = gpCombatManager;
  type_game* savedGame = gpGame;
  auto game = std::make_unique<type_game>();
  auto manager = std::make_unique<combatManager>();
  gpGame = game.get();
  gpCombatManager = manager.get();
  for (const Bitmap16Bit* buffer : manager->screenBuffers) EXPECT_EQ(buffer, nullptr);
  ASSERT_NE(PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
  for (const Bitmap16Bit* buffer : manager->screenBuffers) {
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer->texture, nullptr);
  }
  Bitmap16Bit* first = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
  ASSERT_NE(PrepareBattleSetup("seven", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
  EXPECT_EQ(manager->screenBuffers[COMBAT_BUFFER_POST_GRID], first);
  manager.reset();
  gpCombatManager = savedManager;
  gpGame = savedGame;
}

}  // namespace
