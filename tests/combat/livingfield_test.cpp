// The living battlefield's rules, without a screen: idle fidgets of standing stacks (never under the
// effects that freeze a stack, never moving a stack whose idle value is 0, only from the cosmetic
// stream), hero gestures and the two portrait requests of a round, the placement of effect frames,
// the beam's path (straight shots, wander by direction, overshoot, the field's edge, a beam of no
// length) and the shading map of where a stack can go, the grid's redraw rules and the highlight's
// key and size; and on the sample screen: the grid's edge columns, the shading and a highlight given
// back exactly, an effect kept until the next draw, beams left on the screen until the field is
// redrawn, and a hero's cast in its order (turn highlight off, the hero raising its staff, the spell
// over the stacks it reached, the cast's end, the highlight back). Pictures are saved when ARDENT_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battlebeam.h"
#include "combat/battleattack.h"
#include "combat/battledraw.h"
#include "combat/battleheroes.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/obstacles.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/hero.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "support/battle_screen_fixture.h"
#include "support/combat_fixture.h"
#include "support/sample_screen.h"
#include "support/spell_battle_fixture.h"
#include "support/virtual_clock.h"

namespace {

// A sprite of the type with the given frame counts by group and no pictures: enough for the rules,
// which only count frames.
std::unique_ptr<CSprite> CountedSprite(int type, std::vector<std::pair<int, int>> groups) {
  auto sprite = std::make_unique<CSprite>("COUNTED", type, 100, 100, 0, 0);
  for (auto [group, frames] : groups) {
    sprite->s[static_cast<size_t>(group)] = new CSpriteSequence(frames);
    sprite->s[static_cast<size_t>(group)]->numFrames = frames;
    sprite->present[static_cast<size_t>(group)] = 1;
  }
  return sprite;
}

class LivingField : public SpellBattleTest {
 protected:
  void SetUp() override {
    SpellBattleTest::SetUp();
    // Shown, but with no screen: the rules run and nothing is drawn.
    gPrefs.quickCombat = 0;
    manager->shown = true;
    savedSearch_ = gpSearchArray;
    gpSearchArray = &search_;
  }
  void TearDown() override {
    for (auto& side : manager->stacks)
      for (type_battle_stack& stack : side)
        if (stack.sprite == creature_.get()) stack.sprite = nullptr;
    manager->heroSprites[0] = manager->heroSprites[1] = nullptr;
    gCosmeticRandom.ScriptForTests({});
    gpSearchArray = savedSearch_;
    SpellBattleTest::TearDown();
  }
  // The stack stands with a three-frame idle group, its idle value v, its clock at the given tick.
  type_battle_stack& Standing(int side, int slot, int idleValue, uint32_t clock) {
    type_battle_stack& stack = Stack(side, slot);
    if (!creature_) creature_ = CountedSprite(66, {{1, 3}, {2, 1}});
    stack.sprite = creature_.get();
    stack.anim.idleTime = idleValue;
    stack.group = 2;
    stack.frame = 0;
    stack.animationClock = clock;
    return stack;
  }

  VirtualClock clock_{100000};
  std::unique_ptr<CSprite> creature_;
  searchArray search_;
  searchArray* savedSearch_ = nullptr;
};

TEST_F(LivingField, AFrozenStackNeverFidgetsAndResumesWhenTheEffectEnds) {
  for (int effect : {62, 70, 74}) {
    SCOPED_TRACE(effect);
    type_battle_stack& stack = Standing(0, 0, 500, clock_.Now() - 1000);
    stack.ApplySpellEffect(effect, 2, 0, nullptr);
    ASSERT_TRUE(stack.HasEffect(effect));
    for (int i = 0; i < 5; ++i) manager->AnimateIdle();
    EXPECT_EQ(stack.group, 2);
    stack.RemoveSpellEffect(effect);
    manager->AnimateIdle();
    EXPECT_EQ(stack.group, 1);
    EXPECT_EQ(stack.frame, 0);
  }
}

TEST_F(LivingField, AStackFidgetsOnlyAfterItsIdleTimeAndComesBackWithAFreshClock) {
  type_battle_stack& stack = Standing(0, 0, 800, clock_.Now());
  clock_.Advance(800);
  manager->AnimateIdle();
  EXPECT_EQ(stack.group, 2) << "exactly the idle value has passed";
  clock_.Advance(1);
  manager->AnimateIdle();
  ASSERT_EQ(stack.group, 1);
  // Draws above 7 advance the frame; 7 holds it; the last frame returns to standing.
  gCosmeticRandom.ScriptForTests({50, 7, 50, 50, 400});
  manager->AnimateIdle();
  EXPECT_EQ(stack.frame, 1);
  manager->AnimateIdle();
  EXPECT_EQ(stack.frame, 1);
  manager->AnimateIdle();
  EXPECT_EQ(stack.frame, 2);
  manager->AnimateIdle();
  EXPECT_EQ(stack.group, 2);
  EXPECT_EQ(stack.frame, 0);
  // m = 400: the clock moves 400 / 2 - 800 / 4 = 0 from now.
  EXPECT_EQ(stack.animationClock, clock_.Now());
  EXPECT_EQ(gCosmeticRandom.ScriptLeftForTests(), 0u);
}

TEST_F(LivingField, IdleValueZeroStaysOnTheFirstIdleFrame) {
  type_battle_stack& stack = Standing(0, 0, 0, clock_.Now() - 10);
  stack.group = 1;
  gCosmeticRandom.ScriptForTests(std::vector<int>(20, 100));
  for (int i = 0; i < 10; ++i) manager->AnimateIdle();
  EXPECT_EQ(stack.group, 1);
  EXPECT_EQ(stack.frame, 0);
}

TEST_F(LivingField, AClockInTheFutureWaitsAcrossTheCounterWrap) {
  clock_.Set(0xFFFFFF00u);
  type_battle_stack& stack = Standing(0, 0, 100, 0xFFFFFF00u + 300);  // set by the turn's fresh timers
  manager->AnimateIdle();
  EXPECT_EQ(stack.group, 2);
  clock_.Advance(401);  // past the wrap: 0x91
  manager->AnimateIdle();
  EXPECT_EQ(stack.group, 1);
}

TEST_F(LivingField, IdleTicksNeverMoveTheRuleStream) {
  Standing(0, 0, 10, clock_.Now() - 100).group = 1;
  Standing(1, 0, 10, clock_.Now() - 100);
  const uint32_t rules = gRandom.State();
  const uint32_t cosmetic = gCosmeticRandom.State();
  for (int i = 0; i < 30; ++i) {
    clock_.Advance(100);
    manager->AnimateIdle();
  }
  EXPECT_EQ(gRandom.State(), rules);
  EXPECT_NE(gCosmeticRandom.State(), cosmetic);
}

TEST_F(LivingField, TheIdleTickRunsWhenItsClockIsDueAndEveryHundredMilliseconds) {
  type_battle_stack& stack = Standing(0, 0, 10, clock_.Now() - 100);
  manager->presented = true;
  manager->idleAnimationClock = clock_.Now() + 50;
  manager->TickBattlefieldAnimation();
  EXPECT_EQ(stack.group, 2) << "not due yet";
  clock_.Advance(50);
  manager->TickBattlefieldAnimation();
  EXPECT_EQ(stack.group, 1);
  EXPECT_EQ(manager->idleAnimationClock, clock_.Now() + 100);
  // Late: the clock takes now, not a burst of ticks to catch up.
  clock_.Advance(1000);
  manager->TickBattlefieldAnimation();
  EXPECT_EQ(manager->idleAnimationClock, clock_.Now());
  manager->presented = false;
}

TEST_F(LivingField, HeroesGestureAfterStandingAndPlayEachRequestOnce) {
  auto hero = CountedSprite(73, {{0, 1}, {1, 2}, {2, 2}, {3, 2}});
  manager->heroSprites[1] = hero.get();
  manager->heroStandingSince[1] = clock_.Now();
  manager->sideToAct = 1;
  gpGame->players[manager->owners[1] >= 0 ? manager->owners[1] : 0].humanControlled = 1;
  gpGame->players[manager->owners[1] >= 0 ? manager->owners[1] : 0].humanSeat = 1;
  if (manager->owners[1] < 0) manager->owners[1] = 0;
  clock_.Advance(4500);
  manager->AnimateIdle();
  EXPECT_EQ(manager->heroGroup[1], 0) << "4.5 s exactly is not yet more";
  // Two portrait requests in one round: a stack of side 1 dies (A for its own hero), then one of
  // side 0 (B for the hero across).
  gRandom.ScriptForTests({0, 99, 0});
  Stack(1, 0).Kill();
  Stack(0, 0).Kill();
  ASSERT_TRUE(manager->heroAnimation[4 + HERO_ANIM_REQUEST_A]);
  ASSERT_TRUE(manager->heroAnimation[4 + HERO_ANIM_REQUEST_B]);
  std::vector<int> groups;
  for (int i = 0; i < 12; ++i) {
    manager->AnimateIdle();
    if (groups.empty() || groups.back() != manager->heroGroup[1]) groups.push_back(manager->heroGroup[1]);
  }
  // Group 2 for A; both requests were cleared with it, so B is not played in this round.
  EXPECT_EQ(groups, (std::vector<int>{2, 0}));
  EXPECT_TRUE(manager->heroAnimation[4 + HERO_ANIM_PLAYED_A]);
  // The same request again in the round is not played twice.
  manager->heroAnimation[4 + HERO_ANIM_REQUEST_A] = 1;
  manager->AnimateIdle();
  EXPECT_EQ(manager->heroGroup[1], 0);
  // After a standing pose of more than 4.5 s the hero gestures.
  clock_.Advance(4501);
  manager->AnimateIdle();
  EXPECT_EQ(manager->heroGroup[1], 1);
}

TEST_F(LivingField, TheSpellOverMarkedStacksWincesTheLivingAndLaysTheFallenDown) {
  const SpellCastHooks savedCastHooks = gSpellCastHooks;
  const CombatHooks savedCombatHooks = gCombatHooks;
  InstallBattleEffectHooks();
  manager->presented = true;
  auto body = CountedSprite(66, {{2, 1}, {3, 3}, {5, 2}});
  type_battle_stack& living = Stack(1, 0);  // on hex 100
  type_battle_stack& fallen = Add(1, 3, 5, 99);
  type_battle_stack& apart = Stack(0, 0);   // on hex 86, outside the area
  for (type_battle_stack* s : {&living, &fallen, &apart}) {
    s->sprite = body.get();
    s->group = 2;
    s->frame = 0;
  }
  // As a damage spell does: the area's stacks are marked, then one of them loses every creature.
  std::vector<type_battle_stack*> area;
  manager->CollectStacksInRadius(100, 1, true, area);
  EXPECT_EQ(area.size(), 2u);
  fallen.TakeDamage(1000);
  EXPECT_EQ(fallen.count, 0);
  manager->PlaySpellOnMarked(20, true);
  EXPECT_EQ(living.group, 2) << "the wince ran to its end and the stack stands again";
  EXPECT_EQ(living.frame, 0);
  EXPECT_FALSE(living.IsGone());
  EXPECT_TRUE(fallen.IsGone()) << "a marked stack with no creatures left dies";
  EXPECT_EQ(fallen.frame, 1) << "on the last frame of its death";
  EXPECT_EQ(apart.group, 2);
  EXPECT_FALSE(apart.IsGone());
  EXPECT_EQ(living.hitMarker, 0);
  for (type_battle_stack* s : {&living, &fallen, &apart}) s->sprite = nullptr;
  manager->presented = false;
  gSpellCastHooks = savedCastHooks;
  gCombatHooks = savedCombatHooks;
}

TEST(EffectPlacement, ByTheAnimationsPlacementKind) {
  struct Case {
    int kind;
    bool keep;
    int x, y;
  };
  // A frame of 60 x 80 at a hex whose centre is (300, 200) and whose cell corner is (278, 160).
  const Case cases[] = {
      {0, false, 270, 132},  // standing on the hex's bottom edge
      {1, false, 270, 123},  // centred 37 above the centre
      {4, false, 278, 132},  // from the cell's left edge
      {2, false, 0, 0},      // over the whole field
      {15, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    int x = -1, y = -1;
    EffectPlacementAtHex(c.kind, c.keep, 60, 80, 300, 200, 278, 160, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// --- the beam ---------------------------------------------------------------------------------------

int Manhattan(const type_beam& beam) {
  return std::abs(beam.targetX - beam.headX) + std::abs(beam.targetY - beam.headY);
}

// Runs a beam frame by frame as the effect does: advance, then steer unless near. Answers the frames.
int RunBeam(type_beam& beam) {
  int frames = 0;
  while (!beam.done && frames < 10000) {
    beam.Advance(beam.stepsPerFrame, nullptr, 0);
    ++frames;
    if (!beam.done && !beam.near) beam.Steer();
  }
  return frames;
}

TEST(Beam, AShotWithoutWanderEndsAtItsAim) {
  const int aims[][4] = {{100, 300, 600, 300}, {700, 200, 120, 420}, {400, 50, 410, 500}, {30, 500, 770, 20}};
  for (const auto& a : aims) {
    SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << " -> " << a[2] << "," << a[3]);
    type_beam beam;
    beam.Init(a[0], a[1], a[2], a[3], 5, 4, BEAM_WHITE, 0, 0, BeamShotSteps(a[0], a[1], a[2], a[3]), false);
    RunBeam(beam);
    EXPECT_TRUE(beam.done);
    EXPECT_LE(Manhattan(beam), 2);
    EXPECT_EQ(beam.width, 4) << "narrowed to the end width";
  }
}

TEST(Beam, WanderTurnsTheOtherWayFromRightToLeft) {
  // The same jump both ways, with the same wander draws: the first heading leans to opposite sides of
  // the straight line.
  auto firstTurn = [](int fromX, int toX) {
    gCosmeticRandom.ScriptForTests({40, 40});
    type_beam beam;
    int low = 10, high = 80;
    BeamWanderForDirection(fromX, toX, low, high);
    beam.Init(fromX, 300, toX, 300, 9, 2, BEAM_LIGHTNING, low, high, 12, false);
    const double straight = std::atan2(toX - fromX, 0.0);
    return beam.heading - straight;
  };
  const double rightward = firstTurn(100, 600), leftward = firstTurn(600, 100);
  EXPECT_GT(std::abs(rightward), 0.1);
  EXPECT_LT(rightward * leftward, 0.0);
  gCosmeticRandom.ScriptForTests({});
}

TEST(Beam, AnOvershootEndsOnceTheDistancePassesTheClosestByMoreThanOne) {
  // A wander that pushes every steer keeps the head off its line when it comes near and stops steering.
  type_beam beam;
  beam.Init(100, 300, 400, 300, 9, 2, BEAM_LIGHTNING, 80, 80, 30, true);
  int previousClosest = 1 << 30;
  while (!beam.done) {
    beam.Advance(1, nullptr, 0);
    if (beam.done) break;
    if (beam.near) {
      EXPECT_LE(Manhattan(beam), beam.closest + 1);
      previousClosest = beam.closest;
    }
    if (!beam.near && beam.stepsTaken % 30 == 0) beam.Steer();
  }
  const int m = Manhattan(beam);
  EXPECT_TRUE(m <= 2 || m > previousClosest + 1);
  EXPECT_GT(m, 2) << "this beam passes beside its aim";
}

TEST(Beam, ATargetBeyondTheEdgeEndsOnTheClampedPoint) {
  type_beam beam;
  beam.Init(200, 200, 1200, 900, 5, 4, BEAM_GREEN, 0, 0, 40, false);
  EXPECT_EQ(beam.targetX, BATTLEFIELD_WIDTH - 1);
  EXPECT_EQ(beam.targetY, BATTLEFIELD_HEIGHT - 1);
  RunBeam(beam);
  EXPECT_TRUE(beam.done);
  EXPECT_LE(Manhattan(beam), 2);
}

TEST(Beam, ABeamOfNoLengthEndsWithoutDividingByZero) {
  type_beam beam;
  beam.Init(300, 300, 300, 300, 9, 2, BEAM_LIGHTNING, 0, 0, 8, false);
  EXPECT_EQ(beam.totalDistance, 0);
  EXPECT_FLOAT_EQ(beam.progress, 1.0f);
  EXPECT_TRUE(std::isfinite(beam.heading));
  EXPECT_EQ(beam.width, 1) << "all progress: the narrowing rule's last width";
  const int frames = RunBeam(beam);
  EXPECT_TRUE(beam.done);
  EXPECT_LE(frames * beam.stepsPerFrame, BeamStepCap(0) + beam.stepsPerFrame);
}

TEST(Beam, ColoursStayInsideTheirTables) {
  EXPECT_EQ(BeamColour(BEAM_GREEN, 9), BeamColour(BEAM_GREEN, 4));
  EXPECT_EQ(BeamColour(BEAM_WHITE, -3), BeamColour(BEAM_WHITE, 0));
  EXPECT_EQ(BeamColour(BEAM_WHITE, 4), 0xFFFF);
  EXPECT_EQ(BeamColour(BEAM_LIGHTNING, 5), 0xC61F);
  EXPECT_EQ(BeamColour(BEAM_LIGHTNING, 40), 0xC61F);
  EXPECT_EQ(BeamColour(BEAM_GREEN, 0), ((152 & 0xF8) << 8) | ((188 & 0xFC) << 3) | (24 >> 3));
}

TEST_F(LivingField, AHiddenBattlePlaysNoBeamAndSpendsNoTime) {
  gPrefs.quickCombat = 1;
  const uint32_t before = clock_.Now();
  manager->PlayBeamEffect(true, 100, 100, 600, 400, 5, 4, BEAM_GREEN, 0, 0, 20, 10);
  PlayBeamShotAt(Stack(0, 0), Stack(1, 0));
  EXPECT_EQ(clock_.Now(), before);
  EXPECT_EQ(clock_.SleepCount(), 0u);
}

// --- the grid, the shading and the highlight ---------------------------------------------------------

TEST_F(LivingField, ATwoHexStackFacingLeftShadesItsHexAndTheOneToItsLeft) {
  gPrefs.battleDisplay[2] = 1;
  Creature(12, CREATURE_TWO_HEX).speed = 3;
  type_battle_stack& big = Add(1, 12, 5, 72);
  ASSERT_EQ(big.facing, 0);
  manager->ComputeMovementShade(big);
  EXPECT_EQ(manager->shadeMaps[0][72], 1);
  EXPECT_EQ(manager->shadeMaps[0][71], 1);
  EXPECT_EQ(manager->shadeMaps[0][70], 3) << "free and in reach";
  EXPECT_EQ(manager->shadeMaps[0][Stack(0, 0).hex], 1) << "the enemy in reach";
  EXPECT_EQ(manager->shadeMaps[0][16], 0) << "the far edge is out of reach";
  // With the option off nothing is computed outside a tactics phase.
  gPrefs.battleDisplay[2] = 0;
  std::fill(std::begin(manager->shadeMaps[0]), std::end(manager->shadeMaps[0]), 0);
  manager->ComputeMovementShade(big);
  EXPECT_EQ(manager->shadeMaps[0][72], 0);
}

TEST_F(LivingField, ShadingMarksStacksInReachByTheirSideNotByWhoControlsThem) {
  gPrefs.battleDisplay[2] = 1;
  Creature(6).speed = 4;
  type_battle_stack& walker = Add(0, 6, 5, 57);
  walker.creature.speed = 4;
  type_battle_stack& enemy = Add(1, 8, 5, 59);
  enemy.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(0));
  type_battle_stack& own = Add(0, 8, 5, 55);
  own.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(1));
  ASSERT_TRUE(walker.IsHostile(&enemy));
  manager->ComputeMovementShade(walker);
  EXPECT_EQ(manager->shadeMaps[0][59], 1) << "a hypnotised enemy is still one to strike";
  EXPECT_EQ(manager->shadeMaps[0][55], 0) << "an own stack under the enemy's control is not";
}

TEST_F(LivingField, WithTheGridOnAndShadingOffATurnChangeRedrawsNothing) {
  gPrefs.battleDisplay[0] = 1;
  gPrefs.battleDisplay[2] = 0;
  EXPECT_TRUE(manager->DrawGridAndShade(true, false));
  EXPECT_FALSE(manager->DrawGridAndShade(false, true));
  gPrefs.battleDisplay[0] = 0;
  EXPECT_FALSE(manager->DrawGridAndShade(true, true)) << "nothing switched on";
}

TEST_F(LivingField, AShadingChangeRepairsTheUnionOfOldAndNewShadedCells) {
  gPrefs.battleDisplay[0] = 0;
  gPrefs.battleDisplay[2] = 1;
  type_battle_stack& a = Add(0, 6, 5, 45);
  type_battle_stack& b = Add(1, 8, 5, 130);
  Creature(6).speed = 1;
  Creature(8).speed = 1;
  a.creature.speed = b.creature.speed = 1;
  manager->ComputeMovementShade(a);
  std::vector<uint8_t> before(std::begin(manager->shadeMaps[0]), std::end(manager->shadeMaps[0]));
  manager->DrawGridAndShade(false, false);
  manager->ComputeMovementShade(b);
  std::vector<uint8_t> after(std::begin(manager->shadeMaps[0]), std::end(manager->shadeMaps[0]));
  ASSERT_TRUE(manager->DrawGridAndShade(false, false));
  BattleRect expected = BattleRect::EmptyFor(1024);
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (!before[static_cast<size_t>(h)] && !after[static_cast<size_t>(h)]) continue;
    const type_combat_hex& cell = manager->hexes[h];
    expected.Extend({cell.left, cell.top, cell.left + 44, cell.top + 51});
  }
  expected.left = std::max(expected.left, 58);
  expected.top = std::max(expected.top, 86);
  EXPECT_EQ(manager->lastShadeRepair[0], expected.left);
  EXPECT_EQ(manager->lastShadeRepair[1], expected.top);
  EXPECT_EQ(manager->lastShadeRepair[2], expected.right);
  EXPECT_EQ(manager->lastShadeRepair[3], expected.bottom);
  // Nothing changed: nothing is repaired or drawn.
  EXPECT_FALSE(manager->DrawGridAndShade(false, false));
}

TEST_F(LivingField, TheHighlightKeepsItsKeyAndAtMostNineteenHexes) {
  gPrefs.battleDisplay[1] = 1;
  manager->HighlightHexes(7, {20, 21, 22});
  EXPECT_EQ(manager->highlightList, (std::vector<int>{20, 21, 22}));
  manager->HighlightHexes(7, {40, 41});
  EXPECT_EQ(manager->highlightList, (std::vector<int>{20, 21, 22})) << "the same key changes nothing";
  std::vector<int> many;
  for (int h = 30; h < 60; ++h) many.push_back(h);
  manager->HighlightHexes(8, many);
  ASSERT_EQ(manager->highlightList.size(), 19u);
  EXPECT_EQ(manager->highlightList.back(), 48);
  EXPECT_EQ(manager->highlightSlot[20], 255) << "the old hexes gave their slots back";
  EXPECT_EQ(manager->highlightSlot[48], 18);
  gPrefs.battleDisplay[1] = 0;
  manager->HighlightHexes(9, {});
  EXPECT_EQ(manager->highlightKey, 8) << "with the option off nothing is taken";
}

TEST(HighlightSave, CellsNearTheBottomSaveOnlyTheRowsAboveIt) {
  const int cases[][2] = {{86, 52}, {504, 52}, {505, 51}, {520, 36}, {556, 0}};
  for (const auto& c : cases) EXPECT_EQ(HighlightSaveRows(c[0]), c[1]) << c[0];
}

}  // namespace

// --- on the sample screen ------------------------------------------------------------------------------

namespace {

class LivingScreen : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    gPrefs.quickCombat = 0;
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].hitPoints = 10;
      gCreatureTable[kind].speed = 4;
    }
  }
  // The background's pixels over a cell.
  std::vector<uint16_t> Cell(int hex) const {
    const type_combat_hex& cell = manager->hexes[hex];
    Bitmap16Bit* post = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
    std::vector<uint16_t> pixels;
    for (int y = cell.top; y < std::min(cell.top + 52, 556); ++y)
      for (int x = cell.left; x < cell.left + 45; ++x) pixels.push_back(post->Pixel(x, y));
    return pixels;
  }
  // The background's pixels down one column of a cell, along its straight sides' rows.
  std::vector<uint16_t> Side(int hex, int dx) const {
    const type_combat_hex& cell = manager->hexes[hex];
    Bitmap16Bit* post = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
    std::vector<uint16_t> pixels;
    for (int y = cell.top + 14; y < cell.top + 38; ++y) pixels.push_back(post->Pixel(cell.left + dx, y));
    return pixels;
  }
};

// The sample data set draws what its playable maps put on the field: the escorts and garrisons of both
// kingdoms, and every obstacle with a frame to show (a sprite type without groups keeps none).
TEST_F(LivingScreen, ThePlayableMapsArmiesAndEveryObstacleHaveTheirArt) {
  for (int kind : {0, 28, 30}) {
    const type_battle_stack& stack = Place(0, 0, kind, 57, 5);
    ASSERT_NE(stack.sprite, nullptr) << "kind " << kind;
    EXPECT_NE(stack.sprite->GetFrame(STACK_GROUP_STANDING, 0), nullptr) << "kind " << kind;
  }
  for (int kind = 0; kind < OBSTACLE_KIND_COUNT; ++kind) {
    CSprite* sprite = ResourceManager::GetSprite(gObstacleKinds[kind].sprite);
    ASSERT_NE(sprite, nullptr) << gObstacleKinds[kind].sprite;
    EXPECT_NE(sprite->GetFrame(0, 0), nullptr) << gObstacleKinds[kind].sprite;
    ResourceManager::ReleaseSprite(sprite);
  }
}

TEST_F(LivingScreen, GridShadingAndHighlightInTheBackground) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 0;
  manager->LoadBattleArt();
  type_battle_stack& walker = Place(0, 0, 6, 57, 12);
  Place(1, 0, 14, 60, 9);
  Open();
  const int edgeLeft = 4 * COMBAT_COLUMNS, edgeRight = 4 * COMBAT_COLUMNS + 16,
            inside = 4 * COMBAT_COLUMNS + 8;
  // The outer straight side of an edge hex belongs to that hex alone.
  const std::vector<uint16_t> bare[3] = {Side(edgeLeft, 0), Side(edgeRight, 44), Side(inside, 0)};
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 1;
  manager->backgroundPrepared = 0;
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(Side(edgeLeft, 0), bare[0]) << "column 0 gets no outline";
  EXPECT_EQ(Side(edgeRight, 44), bare[1]) << "column 16 gets no outline";
  EXPECT_NE(Side(inside, 0), bare[2]);
  // The walker's reach is shaded; the highlight shades a bottom-row area and gives it back exactly.
  manager->ComputeMovementShade(walker);
  ASSERT_TRUE(manager->DrawGridAndShade(false, false));
  const int bottom = 10 * COMBAT_COLUMNS + 9;
  ASSERT_GE(manager->hexes[bottom].top, 505);
  const std::vector<uint16_t> beforeHighlight = Cell(bottom);
  manager->HighlightHexes(1, {bottom, bottom - 1, bottom - COMBAT_COLUMNS});
  EXPECT_NE(Cell(bottom), beforeHighlight);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  SaveScreenShotWhenAsked("battle_grid_shade_highlight");
  manager->HighlightHexes(2, {});
  EXPECT_EQ(Cell(bottom), beforeHighlight);
}

TEST_F(LivingScreen, AKeptEffectStaysUntilTheNextBattlefieldDraw) {
  manager->LoadBattleArt();
  Place(0, 0, 6, 57, 12);
  Open();
  const type_combat_hex& hex = manager->hexes[57];
  // Animation 20 is placed centred 37 pixels above the hex's centre; its ring passes 27 pixels left of it.
  const int x = hex.x - 27, y = hex.y - 37;
  const uint16_t plain = FieldPixel(x, y);
  manager->PlayEffectAtHex(20, 57, true);
  SaveScreenShotWhenAsked("battle_effect_over_stack");
  EXPECT_NE(FieldPixel(x, y), plain);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(FieldPixel(x, y), plain);
  manager->PlayEffectAtHex(20, 57, false);
  EXPECT_EQ(FieldPixel(x, y), plain) << "without keep the last frame takes it away";
}

TEST_F(LivingScreen, ABeamStaysDrawnUntilTheFieldIsRedrawn) {
  manager->LoadBattleArt();
  Place(0, 0, 6, 57, 12);
  Place(1, 0, 14, 60, 9);
  Open();
  const uint16_t plain = FieldPixel(300, 200);
  const uint32_t before = clock_.Now();
  manager->PlayBeamEffect(false, 150, 200, 650, 200, 5, 4, BEAM_WHITE, 0, 0,
                          BeamShotSteps(150, 200, 650, 200), 10);
  EXPECT_GT(clock_.Now(), before) << "a shown beam takes its frames' time";
  manager->PlayBeamEffect(false, 650, 400, 150, 500, 9, 2, BEAM_LIGHTNING, 10, 80, 30, 0);
  SaveScreenShotWhenAsked("battle_beam_shot");
  EXPECT_NE(FieldPixel(300, 200), plain);
  EXPECT_EQ(FieldPixel(300, 200), BeamColour(BEAM_WHITE, 2))
      << "the middle of the 5-pixel start of a white beam";
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(FieldPixel(300, 200), plain);
}

// How many of two pictures' pixels differ, and where the first lies (x, y of a picture width wide).
template <class Pixel>
std::string Differences(const std::vector<Pixel>& a, const std::vector<Pixel>& b, int width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  size_t count = 0, first = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && count++ == 0) first = i;
  if (count == 0) return "none";
  return std::to_string(count) + " pixels, the first at " +
         std::to_string(first % static_cast<size_t>(width)) + "," +
         std::to_string(first / static_cast<size_t>(width));
}

// An idle tick redraws apart what moved: two fidgeting stacks far apart (the first with a still stack in
// front of it whose body reaches into its rectangle, and a third in front of that one, outside the
// rectangle, which the second must not be drawn over; another still stack across the edge of what one
// rectangle around both would be) and the cycled pond. Each rectangle restored and redrawn clipped to it
// leaves both pictures, as presented, as a whole frame of the same battle leaves them.
TEST_F(LivingScreen, AnIdleTicksRectanglesLeaveBothPicturesAsAWholeFrame) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 0;
  manager->LoadBattleArt();
  type_battle_stack* fidgeting[] = {&Place(0, 0, 6, 2 * COMBAT_COLUMNS + 3, 12),
                                    &Place(1, 0, 14, 8 * COMBAT_COLUMNS + 13, 9)};
  type_battle_stack* still[] = {&Place(0, 1, 0, 3 * COMBAT_COLUMNS + 3, 20),
                                &Place(0, 2, 4, 4 * COMBAT_COLUMNS + 3, 15),
                                &Place(1, 1, 2, 5 * COMBAT_COLUMNS + 1, 7)};
  constexpr int kIdleGroup = 1;
  for (type_battle_stack* s : fidgeting) {
    ASSERT_EQ(s->sprite->GetFrameCount(kIdleGroup), 1) << "the fidget ends at the tick";
    s->anim.idleTime = 1000;
    s->group = kIdleGroup;
    s->frame = 0;
  }
  for (type_battle_stack* s : still) s->anim.idleTime = -1;
  Open();
  const std::vector<uint16_t> before = BackBuffer();
  // Both fidgets end: each stands again, its clock put back by a draw of its own.
  gCosmeticRandom.ScriptForTests({50, 50, 50, 50});
  clock_.Advance(100);
  manager->TickBattlefieldAnimation();
  gCosmeticRandom.ScriptForTests({});
  for (type_battle_stack* s : fidgeting) ASSERT_EQ(s->group, STACK_GROUP_STANDING);
  ASSERT_GE(manager->PartialFrameRects().size(), 2u) << "the stacks' rectangles lie apart";
  const std::vector<uint16_t> tick = BackBuffer();
  const std::vector<uint32_t> tickHd = PresentedHdPicture();
  SaveScreenShotWhenAsked("battle_idle_tick_rectangles");
  ASSERT_NE(tick, before);
  manager->DrawBattlefield(true, false, false, 0, true, false);
  EXPECT_EQ(Differences(tick, BackBuffer(), 800), "none") << "the SD picture";
  EXPECT_EQ(Differences(tickHd, PresentedHdPicture(), vorlix_getEnlargedWidth() * vorlix_hdFactor), "none")
      << "the HD picture";
}

// The sample field's pond: positions of the backdrop whose index lies in a cycled range, below the
// stacks the tests place in row 3.
struct WaterSpot {
  int x, y;
  uint8_t index;
};

class CycledWater {
 public:
  CycledWater() {
    Bitmap816* backdrop = ResourceManager::GetBitmap8("CmBkGrTr.pcx");
    if (!backdrop) return;
    std::copy(std::begin(backdrop->palette16.colors), std::end(backdrop->palette16.colors), original_);
    for (int y = 300; y < backdrop->Height; ++y)
      for (int x = 0; x < backdrop->Width; ++x) {
        const uint8_t index = backdrop->Index(x, y);
        if ((index >= 110 && index <= 117) || (index >= 126 && index <= 133)) spots.push_back({x, y, index});
      }
    ResourceManager::Release(backdrop);
  }
  // The colour the backdrop's entry shows after that many steps: each step moves every colour of a range
  // one entry up and its last to its first.
  uint16_t After(uint8_t index, int steps) const {
    const int first = index <= 117 ? 110 : 126;
    return original_[first + ((index - first - steps) % 8 + 8) % 8];
  }
  // The first spot of each range that the test's rule picks.
  template <class Pick>
  std::vector<WaterSpot> OnePerRange(Pick pick) const {
    std::vector<WaterSpot> chosen;
    for (int first : {110, 126})
      for (const WaterSpot& s : spots)
        if (s.index >= first && s.index < first + 8 && pick(s)) {
          chosen.push_back(s);
          break;
        }
    return chosen;
  }

  std::vector<WaterSpot> spots;

 private:
  uint16_t original_[PALETTE_COLOURS] = {};
};

TEST_F(LivingScreen, TheBackdropsWaterMovesOnAtEveryIdleTickInBothBuffersAndOnBothPictures) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 0;
  manager->LoadBattleArt();
  Place(0, 0, 6, 57, 12);
  Place(1, 0, 14, 60, 9);
  Open();
  const CycledWater water;
  Bitmap16Bit* post = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
  Bitmap16Bit* pre = manager->screenBuffers[COMBAT_BUFFER_PRE_GRID];
  const int offset = (vorlix_getEnlargedWidth() - 800) / 2;
  const std::vector<WaterSpot> spots =
      water.OnePerRange([&](const WaterSpot& s) { return FieldPixel(s.x, s.y) == water.After(s.index, 0); });
  ASSERT_EQ(spots.size(), 2u) << "the sample field has water in both cycled ranges, in sight";
  for (int step = 1; step <= 8; ++step) {
    clock_.Advance(100);
    manager->TickBattlefieldAnimation();
    if (step == 1) SaveScreenShotWhenAsked("battle_water_cycled");
    for (const WaterSpot& s : spots) {
      const uint16_t expected = water.After(s.index, step);
      SCOPED_TRACE(testing::Message() << "entry " << int{s.index} << " at " << s.x << "," << s.y << ", step "
                                      << step);
      if (step < 8) {
        EXPECT_NE(expected, water.After(s.index, 0)) << "the step shows a colour of its own";
      }
      EXPECT_EQ(post->Pixel(s.x, s.y), expected);
      EXPECT_EQ(pre->Pixel(s.x - 58, s.y - 86), expected) << "the bare terrain under the grid moves along";
      EXPECT_EQ(Shown(offset + s.x, s.y), expected) << "presented";
      EXPECT_COLOUR(Hd(offset + s.x, s.y), vorlix_colour16ToArgb(expected, 255), 2);
    }
  }
}

// The water's step is drawn straight onto the screen, and only what stands over it is restored and drawn
// again: a stack standing in the pond and one fidgeting at its edge, with the highlight darkening a cell
// of water beside them. After every step, both pictures as presented are what a whole frame of the same
// battle leaves: a thing drawn over by the water, a shadow darkened twice or a stale colour left under a
// stack would differ.
TEST_F(LivingScreen, TheWatersStepOnTheScreenLeavesBothPicturesAsAWholeFrameWithStacksOverIt) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = 1;
  gPrefs.battleDisplay[2] = 0;
  manager->LoadBattleArt();
  const CycledWater water;
  // The cells whose middle lies on the water, in the field's order.
  std::vector<int> wet;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_combat_hex& cell = manager->hexes[h];
    const int column = h % COMBAT_COLUMNS;
    if (column < 1 || column > COMBAT_COLUMNS - 2) continue;
    for (const WaterSpot& s : water.spots)
      if (std::abs(s.x - cell.x) < 6 && std::abs(s.y - (cell.top + 26)) < 6) {
        wet.push_back(h);
        break;
      }
  }
  ASSERT_GE(wet.size(), 3u) << "the pond lies under cells of the field";
  Place(0, 0, 6, wet[0], 12).anim.idleTime = -1;
  type_battle_stack& fidgeting = Place(1, 0, 14, wet.back(), 9);
  constexpr int kIdleGroup = 1;
  fidgeting.anim.idleTime = 100;
  fidgeting.group = kIdleGroup;
  fidgeting.frame = 0;
  Open();
  manager->HighlightHexes(1, {wet[1]});
  manager->DrawBattlefield(true, false, false, 0, true, false);
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    clock_.Advance(100);
    manager->TickBattlefieldAnimation();
    const std::vector<uint16_t> tick = BackBuffer();
    const std::vector<uint32_t> tickHd = PresentedHdPicture();
    if (step == 1) SaveScreenShotWhenAsked("battle_water_under_stacks");
    manager->DrawBattlefield(true, false, false, 0, true, false);
    EXPECT_EQ(Differences(tick, BackBuffer(), 800), "none") << "the SD picture";
    EXPECT_EQ(Differences(tickHd, PresentedHdPicture(), vorlix_getEnlargedWidth() * vorlix_hdFactor), "none")
        << "the HD picture";
  }
}

// The movement shading gives its cells back to the bare terrain under the grid: over the water, after
// any number of steps, they come back in the colours of the step the field stands at, on both pictures of
// the background (the bare terrain's HD picture takes its water only when it is read).
TEST_F(LivingScreen, ShadedWaterGivenBackToTheTerrainShowsTheColoursOfTheStepItStandsAt) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = 0;
  gPrefs.battleDisplay[2] = 1;
  manager->LoadBattleArt();
  Place(0, 0, 6, 57, 12);
  Open();
  const CycledWater water;
  Bitmap16Bit* post = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
  const int f = vorlix_hdFactor;
  // A cell of the field over the pond, and a water position inside it.
  int hex = -1;
  WaterSpot spot{};
  for (const WaterSpot& s : water.spots) {
    for (int h = 0; h < COMBAT_HEXES && hex < 0; ++h) {
      const type_combat_hex& cell = manager->hexes[h];
      const int column = h % COMBAT_COLUMNS;
      if (column < 1 || column > COMBAT_COLUMNS - 2) continue;
      if (s.x >= cell.left + 8 && s.x < cell.left + 37 && s.y >= cell.top + 14 && s.y < cell.top + 38)
        hex = h;
    }
    if (hex >= 0) {
      spot = s;
      break;
    }
  }
  ASSERT_GE(hex, 0) << "the pond lies under a cell of the field";
  int stepsTaken = 0;
  for (int steps : {3, 1, 4}) {
    SCOPED_TRACE(testing::Message() << "after " << steps << " more steps");
    for (int i = 0; i < steps; ++i) {
      clock_.Advance(100);
      manager->TickBattlefieldAnimation();
    }
    stepsTaken += steps;
    // The cell was shaded and is no longer: the shading's repair takes it back from the bare terrain.
    std::fill(std::begin(manager->shadeMaps[0]), std::end(manager->shadeMaps[0]), uint8_t{0});
    std::fill(std::begin(manager->shadeMaps[1]), std::end(manager->shadeMaps[1]), uint8_t{0});
    manager->shadeMaps[1][hex] = 3;
    manager->DrawGridAndShade(false, false);
    const uint16_t expected = water.After(spot.index, stepsTaken);
    EXPECT_EQ(post->Pixel(spot.x, spot.y), expected) << spot.x << "," << spot.y;
    EXPECT_COLOUR(TexturePixel(post->texture, spot.x * f, spot.y * f), vorlix_colour16ToArgb(expected, 255),
                  2)
        << spot.x << "," << spot.y;
  }
}

// What lies over the water in the background: a highlight (the shading's darkening) darkens the new
// colours alike, the grid's outline stays as drawn, and a highlight taken away gives back its cells as
// they were saved, colours of an earlier step that move on with the next.
TEST_F(LivingScreen, DarkenedWaterMovesOnDarkenedTheOutlineStaysAndAHighlightsRestoredCellsMoveOn) {
  gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = 1;
  gPrefs.battleDisplay[2] = 0;
  manager->LoadBattleArt();
  Place(0, 0, 6, 57, 12);
  Open();
  const CycledWater water;
  Bitmap16Bit* post = manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
  const int offset = (vorlix_getEnlargedWidth() - 800) / 2;
  std::vector<WaterSpot> outline;
  for (const WaterSpot& s : water.spots)
    if (post->Pixel(s.x, s.y) != water.After(s.index, 0) && outline.size() < 5) outline.push_back(s);
  ASSERT_FALSE(outline.empty()) << "the grid crosses the pond";
  const int hex = 6 * COMBAT_COLUMNS + 8;
  manager->HighlightHexes(1, {hex});
  const type_combat_hex& cell = manager->hexes[hex];
  const std::vector<WaterSpot> darkened = water.OnePerRange([&](const WaterSpot& s) {
    return s.x >= cell.left && s.x < cell.left + 45 && s.y >= cell.top && s.y < cell.top + 52 &&
           post->Pixel(s.x, s.y) == HalvedColour16(water.After(s.index, 0));
  });
  ASSERT_FALSE(darkened.empty()) << "the highlighted cell lies in the pond";
  std::vector<uint16_t> outlineBefore;
  std::vector<uint32_t> outlineHdBefore;
  for (const WaterSpot& s : outline) {
    outlineBefore.push_back(post->Pixel(s.x, s.y));
    outlineHdBefore.push_back(Hd(offset + s.x, s.y));
  }

  clock_.Advance(100);
  manager->TickBattlefieldAnimation();
  for (const WaterSpot& s : darkened) {
    const uint16_t expected = HalvedColour16(water.After(s.index, 1));
    EXPECT_EQ(post->Pixel(s.x, s.y), expected) << s.x << "," << s.y;
    EXPECT_EQ(Shown(offset + s.x, s.y), expected) << s.x << "," << s.y;
    EXPECT_COLOUR(Hd(offset + s.x, s.y), vorlix_colour16ToArgb(expected, 255), 2);
  }
  for (size_t i = 0; i < outline.size(); ++i) {
    EXPECT_EQ(post->Pixel(outline[i].x, outline[i].y), outlineBefore[i]) << "outline " << i;
    EXPECT_COLOUR(Hd(offset + outline[i].x, outline[i].y), outlineHdBefore[i], 2);
  }

  // The highlight goes: its cell comes back as saved, before the step.
  manager->HighlightHexes(2, {});
  for (const WaterSpot& s : darkened) ASSERT_EQ(post->Pixel(s.x, s.y), water.After(s.index, 0));
  clock_.Advance(100);
  manager->TickBattlefieldAnimation();
  for (const WaterSpot& s : darkened) {
    const uint16_t expected = water.After(s.index, 2);
    EXPECT_EQ(post->Pixel(s.x, s.y), expected) << s.x << "," << s.y;
    EXPECT_EQ(Shown(offset + s.x, s.y), expected) << s.x << "," << s.y;
    EXPECT_COLOUR(Hd(offset + s.x, s.y), vorlix_colour16ToArgb(expected, 255), 2);
  }
}

// What the screen showed at each wait of a cast: the caster's pose, the effect frame over the marked
// stacks and the turn highlight.
struct CastFrame {
  int heroGroup, heroFrame, effectFrame, marker;
};

struct CastRecorder {
  static CastRecorder*& Current() {
    static CastRecorder* current = nullptr;
    return current;
  }
  // Every battlefield drawing runs the idle tick: what it drew is recorded there.
  static void Idle() {
    CastRecorder* r = Current();
    const combatManager& m = *r->manager;
    const CastFrame now{m.heroGroup[0], m.heroFrame[0], m.effectFrame, m.currentHexMarker};
    if (r->frames.empty() || r->frames.back().heroGroup != now.heroGroup ||
        r->frames.back().heroFrame != now.heroFrame || r->frames.back().effectFrame != now.effectFrame ||
        r->frames.back().marker != now.marker)
      r->frames.push_back(now);
    if (r->idleBefore) r->idleBefore();
  }
  // A frame's wait comes once it is drawn: the pictures are taken there.
  static void Sleep(uint32_t milliseconds) {
    CastRecorder* r = Current();
    const combatManager& m = *r->manager;
    if (m.heroGroup[0] == 4 && m.heroFrame[0] == 3 && m.effectFrame < 0 && !r->raisedShot) {
      r->raisedShot = true;
      SaveScreenShotWhenAsked("battle_cast_hero_raises_staff");
    }
    if (m.effectFrame == 1 && !r->effectShot) {
      r->effectShot = true;
      r->overStack = Region(r->probeX, r->probeY);
      SaveScreenShotWhenAsked("battle_cast_spell_over_marked");
    }
    r->clock->Advance(milliseconds);
  }
  // The screen's pixels from 60 left of a point to 60 right of it, 120 above it to the point.
  static std::vector<uint16_t> Region(int x, int y) {
    std::vector<uint16_t> pixels;
    for (int py = std::max(0, y - 120); py <= y; ++py)
      for (int px = x - 60; px <= x + 60; ++px) pixels.push_back(gpWindowManager->screenBitmap->Pixel(px, py));
    return pixels;
  }
  combatManager* manager = nullptr;
  VirtualClock* clock = nullptr;
  void (*idleBefore)() = nullptr;
  std::vector<CastFrame> frames;
  bool raisedShot = false, effectShot = false;
  int probeX = 0, probeY = 0;
  std::vector<uint16_t> overStack;
};

TEST_F(LivingScreen, AHeroCastPlaysTheCasterTheSpellOverTheStacksAndTheTurnHighlightInOrder) {
  const SpellCastHooks savedCastHooks = gSpellCastHooks;
  const CombatHooks savedCombatHooks = gCombatHooks;
  auto savedSpells = std::make_unique<type_spell[]>(SPELL_TABLE_SIZE);
  std::copy(gSpellTable, gSpellTable + SPELL_TABLE_SIZE, savedSpells.get());
  ASSERT_TRUE(LoadBattleHeroArt());
  InstallBattleEffectHooks();
  constexpr int kBless = 41;
  gSpellTable[kBless].level = 1;
  // Bless passes over creatures that deal no damage.
  for (int kind : {2, 6, 14}) gCreatureTable[kind].damageHigh = 2;
  type_hero caster, enemy;
  caster.id = 0;
  caster.heroClass = 0;
  caster.worn[17].id = 0;  // the spell book
  caster.spellPoints = 20;
  enemy.id = 1;
  enemy.heroClass = 1;
  manager->heroes[0] = &caster;
  manager->heroes[1] = &enemy;
  manager->magicPlains = 1;  // expert everywhere: bless reaches every stack of the side
  type_battle_stack& first = Place(0, 0, 6, 57, 12);
  Place(0, 1, 2, 91, 8);
  Place(1, 0, 14, 60, 9);
  manager->LoadBattleArt();
  ASSERT_NE(manager->heroSprites[0], nullptr) << "the sample set has the hero figures";
  ASSERT_GT(manager->heroSprites[0]->GetFrameCount(4), 4) << "and their casting group";
  manager->sideToAct = manager->activeSide = 0;
  manager->activeSlot = 0;
  manager->currentHexMarker = first.hex;
  Open();
  CastRecorder recorder;
  recorder.manager = manager.get();
  recorder.clock = &clock_;
  recorder.probeX = (vorlix_getEnlargedWidth() - 800) / 2 + manager->hexes[57].x;
  recorder.probeY = manager->hexes[57].y;
  recorder.idleBefore = gShellHooks.idleTick;
  CastRecorder::Current() = &recorder;
  vorlix_setSleepFunction(CastRecorder::Sleep);
  gShellHooks.idleTick = CastRecorder::Idle;
  CastSpell(kBless, -1, false, -1, 0, 0);
  gShellHooks.idleTick = recorder.idleBefore;
  vorlix_setSleepFunction(nullptr);
  CastRecorder::Current() = nullptr;
  SaveScreenShotWhenAsked("battle_cast_over");
  const std::vector<uint16_t> after = CastRecorder::Region(recorder.probeX, recorder.probeY);

  EXPECT_EQ(caster.spellPoints, 20 - caster.GetSpellCost(kBless, nullptr, true));
  EXPECT_TRUE(first.HasEffect(kBless));
  // The order: the staff rises over the table's four start frames, the spell plays over the marked
  // stacks while the staff stays up, then the rest of the casting group, the figure standing again.
  std::vector<CastFrame> rising, during, ending;
  for (const CastFrame& f : recorder.frames) {
    if (f.effectFrame >= 0) {
      during.push_back(f);
    } else if (during.empty()) {
      rising.push_back(f);
    } else {
      ending.push_back(f);
    }
  }
  std::string seen;
  for (const CastFrame& f : recorder.frames)
    seen += "(" + std::to_string(f.heroGroup) + " " + std::to_string(f.heroFrame) + " " +
            std::to_string(f.effectFrame) + " " + std::to_string(f.marker) + ")";
  SCOPED_TRACE(seen);
  ASSERT_EQ(rising.size(), 5u) << "the highlight's removal, then four frames of the staff";
  EXPECT_EQ(rising[0].heroGroup, 0);
  rising.erase(rising.begin());
  for (size_t i = 0; i < rising.size(); ++i) {
    EXPECT_EQ(rising[i].heroGroup, 4);
    EXPECT_EQ(rising[i].heroFrame, static_cast<int>(i));
    EXPECT_EQ(rising[i].marker, -1) << "the turn highlight is off while the spell plays";
  }
  const int effectFrames = manager->spellAnimation ? manager->spellAnimation->GetFrameCount(0) : 0;
  ASSERT_EQ(during.size(), static_cast<size_t>(effectFrames));
  for (size_t i = 0; i < during.size(); ++i) {
    EXPECT_EQ(during[i].effectFrame, static_cast<int>(i));
    EXPECT_EQ(during[i].heroFrame, 3);
  }
  ASSERT_GE(ending.size(), 2u);
  EXPECT_EQ(ending[0].heroFrame, 4);
  EXPECT_EQ(ending[1].heroFrame, 5);
  EXPECT_EQ(manager->heroGroup[0], 0);
  EXPECT_EQ(manager->heroFrame[0], 0);
  EXPECT_EQ(manager->currentHexMarker, first.hex) << "the highlight comes back";
  EXPECT_EQ(first.hitMarker, 0);
  ASSERT_EQ(recorder.overStack.size(), after.size());
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += recorder.overStack[i] != after[i] ? 1 : 0;
  EXPECT_GT(changed, 100) << "the spell's ring was drawn over the blessed stack, and went with the cast";

  CastRecorder::Current() = nullptr;
  manager->heroes[0] = manager->heroes[1] = nullptr;
  std::copy(savedSpells.get(), savedSpells.get() + SPELL_TABLE_SIZE, gSpellTable);
  gSpellCastHooks = savedCastHooks;
  gCombatHooks = savedCombatHooks;
}

}  // namespace
