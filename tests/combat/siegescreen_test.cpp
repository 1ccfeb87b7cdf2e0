// The siege on the battle screen with the sample art, set up as the battle opens it: every wall piece
// drawn whole (each slice of a piece cut around its anchor shows at its place) at each fort level, the
// tower shooters the fort level gives, the drawbridge by the gate's state, a breach, and a stack standing
// in the moat with the moat's edge over its feet. Pictures are saved when ARDENT_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "combat/battleattack.h"
#include "combat/battledraw.h"
#include "combat/battlestack.h"
#include "render/csprite.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/siegewalls.h"
#include "game/creature.h"
#include "game/game.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/sdlgraph.h"
#include "shell/preferences.h"
#include "support/battle_screen_fixture.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

// The shown battle's fixture with a game installed for the siege's town; the siege replaces the
// fixture's plain manager with one the canned set-up fills.
class SiegeScreen : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    savedGame_ = gpGame;
    // No grid or shading in the background: a pixel of the field is the backdrop's or a picture's.
    gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 0;
    // The sample data set's walls: every piece stands with a few hit points.
    ASSERT_TRUE(LoadSiegeWalls());
  }
  void TearDown() override {
    ShownBattleTest::TearDown();
    game.reset();
    gpGame = savedGame_;
  }
  // The canned siege presented on the battle screen: armies placed, walls, towers and their art.
  void Besiege(const char* setup) {
    if (window) windows->RemoveWindow(window.get());
    window.reset();
    if (manager) manager->ReleaseBattleArt();
    manager.reset();
    game = std::make_unique<type_game>();
    gpGame = game.get();
    manager = std::make_unique<combatManager>();
    gpCombatManager = manager.get();
    ASSERT_NE(PrepareBattleSetup(setup, BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr) << setup;
    manager->shown = manager->presented = true;
    manager->battleRunning = 1;
    manager->ResetBattleState();
    manager->PlaceObstacles();
    manager->LoadBattleArt();
    Open();
  }
  void Redraw() { manager->DrawBattlefield(true, false, false, 0, true, false); }

  uint16_t Background(int x, int y) const { return manager->screenBuffers[COMBAT_BUFFER_POST_GRID]->Pixel(x, y); }
  static uint16_t PictureColour(Bitmap816* picture, int x, int y) {
    uint16_t colour = 0;
    picture->DrawTo16Bit(x, y, 1, 1, &colour, 0, 0, 1, 1, 2, false);
    return colour;
  }
  // The 3 x 3 pixels around a field point show the piece's picture of that state, at the piece's place.
  ::testing::AssertionResult ShowsPiece(int piece, int state, int x, int y) const {
    Bitmap816* picture = manager->siegeArt[piece][state];
    int px = 0, py = 0, anchor = 0;
    if (!picture || !combatManager::GetSiegePiecePlace(piece, &px, &py, &anchor))
      return ::testing::AssertionFailure() << "no picture of piece " << piece;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint16_t want = PictureColour(picture, x + dx - px, y + dy - py);
        const uint16_t got = FieldPixel(x + dx, y + dy);
        if (want != got)
          return ::testing::AssertionFailure() << "piece " << piece << " at (" << x + dx << ", " << y + dy
                                               << "): " << got << " instead of " << want;
      }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<type_game> game;

 private:
  type_game* savedGame_ = nullptr;
};

// A point of each piece that only it covers once the field is drawn; a sliced piece has one in its part
// left of its anchor's cell, one over the cell and one right of it (none where the piece ends there). The
// top wall, the background piece, is drawn whole before everything that stands.
struct Probe {
  int piece, x, y;
  const char* part;
};
constexpr Probe kProbes[] = {
    {4, 535, 12, "left of tower 2"}, {4, 540, 60, "left of tower 2"}, {4, 660, 40, "along the top edge"},
    {5, 612, 12, "whole"},   {6, 534, 100, "left"},
    {6, 546, 100, "middle"}, {6, 590, 100, "right"},  {7, 512, 142, "left"},   {7, 542, 142, "middle"},
    {7, 568, 142, "right"},  {8, 490, 184, "left"},   {8, 520, 184, "middle"}, {8, 546, 184, "right"},
    {9, 520, 262, "whole"},  {10, 490, 352, "left"},  {10, 502, 352, "middle"}, {10, 546, 352, "right"},
    {11, 512, 394, "left"},  {11, 524, 394, "middle"}, {11, 568, 394, "right"}, {12, 532, 444, "left"},
    {12, 568, 444, "middle"}, {13, 612, 480, "whole"}, {14, 745, 150, "whole"}, {15, 730, 250, "whole"},
    {16, 608, 536, "whole"}, {17, 554, 78, "whole"},
};

TEST_F(SiegeScreen, EveryWallPieceDrawsWholeAndTheFortLevelGivesTheShooters) {
  struct Case {
    const char* setup;
    const char* shot;
    int fortLevel;
    bool shooters[3];  // keep, tower 1, tower 2
    bool moat;
  } cases[] = {
      {"siege0", "siege_castle", FORT_CASTLE, {true, true, true}, true},
      {"citadel0", "siege_citadel", FORT_CITADEL, {true, false, false}, true},
      {"fort0", "siege_fort", FORT_FORT, {false, false, false}, false},
  };
  // The shooters' bodies above their covers (the keep's, tower 1's and tower 2's) and the piece that
  // shows there without a shooter: tower 2's shooter stands over tower 2, which stands before the top wall.
  const int shooterPoints[3][2] = {{780, 210}, {648, 518}, {596, 55}};
  const int shooterPieces[3] = {SIEGE_PIECE_KEEP, SIEGE_PIECE_TOWER_1, SIEGE_PIECE_TOWER_2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    Besiege(c.setup);
    ASSERT_EQ(manager->fortLevel, c.fortLevel);
    SaveScreenShotWhenAsked(c.shot);
    // The walls' table decides which pieces stand: at every fort level all of them, whole.
    for (const Probe& p : kProbes) EXPECT_TRUE(ShowsPiece(p.piece, 0, p.x, p.y)) << p.part;
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(manager->towers[t].sprite != nullptr, c.shooters[t]);
      const bool bare = ShowsPiece(shooterPieces[t], 0, shooterPoints[t][0], shooterPoints[t][1]);
      EXPECT_EQ(bare, !c.shooters[t]) << "the shooter stands over its tower";
    }
    // The moat lies in the background from a citadel on.
    const type_combat_hex& moat = manager->hexes[61];
    EXPECT_EQ(PictureColour(manager->siegeArt[2][0], moat.x - 400, moat.y - 86) == Background(moat.x, moat.y), c.moat);
  }
}

// A siege of every town kind (the sample maps' towns are of kind 2) finds its art in the sample data set:
// the field, every piece in each of its states, the towers' shooters with their missiles' frames and the
// catapult's missile.
TEST_F(SiegeScreen, ASiegeOfEveryTownKindFindsItsPictures) {
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    SCOPED_TRACE(kind);
    Besiege(("siege" + std::to_string(kind)).c_str());
    ASSERT_EQ(manager->townKind, kind);
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      for (int state = 0; state < SIEGE_PIECE_PICTURES; ++state) {
        const char* name = gSiegePieces[kind][piece].pictures[state];
        if (*name) {
          EXPECT_NE(manager->siegeArt[piece][state], nullptr) << name;
        }
      }
    }
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE(t);
      EXPECT_NE(manager->towers[t].sprite, nullptr);
      ASSERT_NE(manager->towers[t].missile, nullptr);
      EXPECT_GT(manager->towers[t].missile->GetFrameCount(0), 0) << manager->towers[t].missileName;
    }
    bool catapult = false;
    for (const type_battle_stack& stack : manager->stacks[0]) {
      if (stack.kind != CREATURE_CATAPULT) continue;
      catapult = true;
      ASSERT_NE(stack.missileSprite, nullptr);
      EXPECT_GT(stack.missileSprite->GetFrameCount(0), 0);
    }
    EXPECT_TRUE(catapult);
  }
}

TEST_F(SiegeScreen, TheDrawbridgeFollowsTheGateAndABreachShowsTheRubble) {
  Besiege("siege0");
  // Over the gate's moat hex: the lowered bridge's planks, the broken bridge's posts.
  constexpr int kPlanksX = 440, kPlanksY = 324, kPostX = 412, kPostY = 340;
  ASSERT_EQ(manager->gateState, GATE_CLOSED);
  SaveScreenShotWhenAsked("siege_gate3");
  EXPECT_EQ(FieldPixel(kPlanksX, kPlanksY), Background(kPlanksX, kPlanksY)) << "raised: no bridge";
  manager->OpenGate();
  ASSERT_EQ(manager->gateState, GATE_OPEN);
  SaveScreenShotWhenAsked("siege_gate1");
  EXPECT_TRUE(ShowsPiece(SIEGE_PIECE_DRAWBRIDGE, 2, kPlanksX, kPlanksY)) << "lowered";
  EXPECT_TRUE(ShowsPiece(1, 0, 494, 320)) << "the chains at the gate's edge";
  manager->CloseGate();
  ASSERT_EQ(manager->gateState, GATE_CLOSED);
  EXPECT_EQ(FieldPixel(kPlanksX, kPlanksY), Background(kPlanksX, kPlanksY)) << "raised again";
  EXPECT_NE(FieldPixel(494, 320), PictureColour(manager->siegeArt[1][0], 2, 28)) << "the chains go with it";

  // The gate arch falls: the broken bridge, and nothing of the arch stands.
  manager->DamageWall(3, 1000);
  ASSERT_EQ(manager->gateState, GATE_DESTROYED);
  Redraw();
  SaveScreenShotWhenAsked("siege_gate0");
  EXPECT_TRUE(ShowsPiece(SIEGE_PIECE_DRAWBRIDGE, 0, kPostX, kPostY)) << "broken";
  EXPECT_FALSE(ShowsPiece(SIEGE_PIECE_GATE_ARCH, 0, 520, 262));

  // A section falls: its rubble at its foot, the wall behind it showing over the rubble.
  manager->DamageWall(2, 1000);
  Redraw();
  SaveScreenShotWhenAsked("siege_breach");
  EXPECT_FALSE(ShowsPiece(8, 0, 520, 184)) << "the standing section is gone";
  EXPECT_TRUE(ShowsPiece(8, 1, 520, 244)) << "its rubble";
  EXPECT_TRUE(ShowsPiece(7, 0, 542, 184)) << "the wall behind it";
}

TEST_F(SiegeScreen, AStackInTheMoatStandsInTheWater) {
  Besiege("siege0");
  // Two stacks of one kind: on the moat hex 61 and on dry land three hexes to its left, in the same row.
  struct Spot {
    int slot, hex;
    bool inWater;
  } spots[] = {{5, 61, true}, {6, 58, false}};
  for (const Spot& s : spots) PlaceShownStack(*manager, 0, s.slot, 4, s.hex, 7);
  Redraw();
  SaveScreenShotWhenAsked("siege_moat61");
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.hex);
    const type_combat_hex& cell = manager->hexes[s.hex];
    // The feet: the cell's rows 36..41 under the figure, left of its count box.
    int covered = 0, drawn = 0;
    for (int y = cell.top + 36; y <= cell.top + 41; ++y)
      for (int x = cell.x - 12; x < cell.x; ++x) {
        ++drawn;
        if (FieldPixel(x, y) == Background(x, y)) ++covered;
      }
    if (s.inWater) {
      EXPECT_EQ(covered, drawn) << "the moat's edge over the feet";
    } else {
      EXPECT_LT(covered, drawn) << "the feet show on dry land";
    }
    // Its body above the water shows either way.
    EXPECT_NE(FieldPixel(cell.x, cell.top + 20), Background(cell.x, cell.top + 20));
  }
}

// Every step of a missile's flight, counted on its way to the screen.
void (*gScreenMissileStep)(CSprite*, int, int, int, bool) = nullptr;
int gMissileSteps = 0;
int gMissileLastX = 0, gMissileLastY = 0;
void CountMissileStep(CSprite* sprite, int frame, int x, int y, bool mirrored) {
  if (frame >= 0) {
    ++gMissileSteps;
    gMissileLastX = x;
    gMissileLastY = y;
  }
  if (gScreenMissileStep) gScreenMissileStep(sprite, frame, x, y, mirrored);
}

TEST_F(SiegeScreen, TheKeepsShooterShootsAndItsRectangleJoinsTheRedrawArea) {
  struct HooksBack {
    BattleAnimationHooks saved = gBattleAnimationHooks;
    ~HooksBack() { gBattleAnimationHooks = saved; }
  } hooksBack;
  InstallBattleAnimationHooks();
  gScreenMissileStep = gBattleAnimationHooks.drawMissileStep;
  gBattleAnimationHooks.drawMissileStep = CountMissileStep;
  gMissileSteps = 0;
  Besiege("siege0");
  ASSERT_NE(manager->towers[0].sprite, nullptr);
  ASSERT_NE(manager->towers[0].missile, nullptr);
  // The changed shooter's rectangle: around its body at the keep.
  manager->ResetRedrawArea();
  manager->otherChanged[4] = 1;
  manager->ComputeRedrawArea();
  const BattleRect area{manager->redrawArea[0], manager->redrawArea[1], manager->redrawArea[2], manager->redrawArea[3]};
  manager->ResetRedrawArea();
  EXPECT_TRUE(area.left <= 780 && 780 <= area.right && area.top <= 210 && 210 <= area.bottom)
      << area.left << " " << area.top << " " << area.right << " " << area.bottom;
  EXPECT_LT(area.Width(), 200);

  // The keep shoots at the attacker the computer player chooses for its shot's damage: the missile flies
  // to it, the shooter stands again.
  const int slot = manager->AIChooseTowerTarget(3 * manager->GetTowerShotStrength(0));
  ASSERT_GE(slot, 0);
  const type_battle_stack& target = manager->stacks[0][slot];
  const int before = target.count * 1000 - target.damage;
  manager->TowerShot(0);
  EXPECT_GT(gMissileSteps, 0);
  EXPECT_NEAR(gMissileLastX, target.GetCentreX(), 45);
  EXPECT_EQ(manager->towers[0].facing, 0) << "the attacker stands to its left";
  EXPECT_EQ(manager->towers[0].group, 2);
  EXPECT_EQ(manager->towers[0].frame, 0);
  EXPECT_LT(target.count * 1000 - target.damage, before) << "it was hit";
}

}  // namespace
