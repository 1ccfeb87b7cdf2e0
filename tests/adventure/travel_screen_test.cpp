// The target pop-ups of dimension door and scuttle boat over the open adventure map on the sample data
// set's art, driven by the mouse moves, presses and keys a player makes. ARDENT_SHOT_DIR, when set,
// receives the picture of the dimension door's pop-up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/travel.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/soundmgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/mousemgr.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"

namespace {

class TravelScreenTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ResetAdvManagerGlobalsForTests();
    ResetHeroMoveForTests();
    gpGame = &game;
    ResetToGrassMap(game, 24, {.variedPictures = true});
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 1;
    // Water to the east with a boat; a blocked object cell to the west.
    for (int y = 0; y < 24; ++y)
      for (int x = 16; x < 24; ++x) game.map.GetCell(x, y, 0)->terrainType = TERRAIN_WATER;
    ASSERT_GE(CreateBoat(17, 10, 0, 1, true, 0), 0);
    type_map_cell* rock = game.map.GetCell(8, 10, 0);
    rock->flags |= CELL_BLOCKED;
    type_hero& hero = game.heroes[0];
    hero.id = 0;
    hero.heroClass = 2;
    std::strcpy(hero.name, "Ada");
    ASSERT_TRUE(hero.AddToMap(0, PackPosition(12, 10, 0), true));
    game.players[0].selectedHero = 0;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    ASSERT_EQ(manager->Open(1), 0);
    gAdvManagerServices.redrawAdventureScreen = nullptr;
    manager->SetSelectedHero(0, 0, 0, 1);
    manager->RedrawMap(true);
    manager->UpdateMapArea();
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    ClearTextArraysForTests();
    ResetHeroMoveForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // The mouse moved to the middle of a map cell as the view shows it now.
  EventMessage MoveTo(int x, int y) const {
    const uint32_t origin = manager->viewOrigin.load();
    EventMessage msg{};
    msg.type = INPUT_MOUSE_MOVE;
    msg.x = 8 + 32 * (x - PositionX(origin)) + 16;
    msg.y = 8 + 32 * (y - PositionY(origin)) + 16;
    msg.subtype = msg.x;
    msg.item = msg.y;
    return msg;
  }
  static EventMessage PressMap() {
    EventMessage msg{};
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_PRESSED;
    msg.item = 1;
    return msg;
  }

  type_game game;
  std::unique_ptr<advManager> manager;
};

TEST_F(TravelScreenTest, PopupsShowTheirCursorAndCloseOnlyOnATarget) {
  struct Case {
    int spell;
    int x, y;
    int32_t frame;  // the plain set's frame shown
    bool target;
  };
  const std::vector<Case> cases = {
      {ADV_SPELL_DIMENSION_DOOR, 13, 12, 41, true},   // open grass
      {ADV_SPELL_DIMENSION_DOOR, 8, 10, 0, false},    // blocked
      {ADV_SPELL_DIMENSION_DOOR, 17, 10, 0, false},   // a boat's entry cell
      {ADV_SPELL_SCUTTLE_BOAT, 17, 10, 42, true},     // the boat
      {ADV_SPELL_SCUTTLE_BOAT, 18, 11, 0, false},     // open water
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spell " << c.spell << " at " << c.x << "," << c.y);
    manager->mouseColumn = manager->mouseRow = -1;
    std::unique_ptr<CAdvPopup> popup = MakeTargetPopup(c.spell);
    EventMessage move = MoveTo(c.x, c.y);
    popup->WindowHandler(move);
    EXPECT_EQ(manager->cellUnderMouse, PackPosition(c.x, c.y, 0));
    EXPECT_EQ(gpMouseManager->cursorSet, 0);
    EXPECT_EQ(gpMouseManager->cursorFrame, c.frame);
    if (c.spell == ADV_SPELL_DIMENSION_DOOR && c.target) SaveScreenShotWhenAsked("dimension_door_popup");
    windows->result = DIALOG_RESULT_CANCEL;
    EventMessage press = PressMap();
    EXPECT_EQ(popup->WindowHandler(press) == MSG_HANDLED_WITH_RESULT, c.target);
    if (c.target) {
      EXPECT_EQ(windows->result, 1);
      EXPECT_EQ(press.subtype, WIDGET_NOTE_CLOSE);
    }
  }
}

TEST_F(TravelScreenTest, EscapeARightClickOrLeavingTheMapCancels) {
  // Outside the map view the result falls back to 0: a press there closes nothing.
  std::unique_ptr<CAdvPopup> popup = MakeTargetPopup(ADV_SPELL_DIMENSION_DOOR);
  EventMessage onTarget = MoveTo(13, 12);
  popup->WindowHandler(onTarget);
  EventMessage outside{};
  outside.type = INPUT_MOUSE_MOVE;
  outside.x = outside.subtype = 700;
  outside.y = outside.item = 300;
  popup->WindowHandler(outside);
  EXPECT_EQ(gpMouseManager->cursorFrame, 0);
  EventMessage press = PressMap();
  EXPECT_NE(popup->WindowHandler(press), MSG_HANDLED_WITH_RESULT);

  EventMessage escape{};
  escape.type = INPUT_KEY_DOWN;
  escape.subtype = SDLK_ESCAPE;
  EventMessage rightUp{};
  rightUp.type = INPUT_RIGHT_UP;
  EventMessage cancel{};
  cancel.type = INPUT_COMMAND;
  cancel.subtype = WIDGET_NOTE_CLICKED;
  cancel.value = DIALOG_RESULT_CANCEL;
  for (EventMessage msg : {escape, rightUp, cancel}) {
    std::unique_ptr<CAdvPopup> door = MakeTargetPopup(ADV_SPELL_DIMENSION_DOOR);
    EventMessage target = MoveTo(13, 12);
    door->WindowHandler(target);
    windows->result = DIALOG_RESULT_CANCEL;
    EXPECT_EQ(door->WindowHandler(msg), MSG_HANDLED_WITH_RESULT);
    EXPECT_EQ(windows->result, 0);
    EXPECT_EQ(msg.subtype, WIDGET_NOTE_CLOSE);
  }
  // The cancel command is the dimension door's alone.
  std::unique_ptr<CAdvPopup> scuttle = MakeTargetPopup(ADV_SPELL_SCUTTLE_BOAT);
  EXPECT_NE(scuttle->WindowHandler(cancel), MSG_HANDLED_WITH_RESULT);
}

}  // namespace
