// Aiming a spell on the sample screen, with the screen's hooks as the program installs them: the stack a
// single-target spell would reach is outlined while the pointer is on it, an area spell shows its area
// under the cursor highlight (and loses it off the field), the movement shading is let go while an area
// is aimed and comes back when the aiming ends, and the disruptor's bolt flies to its target. Every look
// is read off the presented picture. Pictures are saved when ARDENT_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "combat/spelleffects.h"
#include "game/creature.h"
#include "game/hero.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/sdlgraph.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/battle_screen_fixture.h"
#include "support/combat_fixture.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

constexpr uint16_t kHighlightOutline = 0xFFE0;

class SpellAimScreen : public ShownBattleTest {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    savedCombatHooks_ = gCombatHooks;
    savedInputHooks_ = gBattleInputHooks;
    savedCastHooks_ = gSpellCastHooks;
    savedEffectHooks_ = gSpellEffectHooks;
    savedAnimationHooks_ = gBattleAnimationHooks;
    gPrefs.quickCombat = 0;
    gPrefs.battleDisplay[0] = gPrefs.battleDisplay[1] = gPrefs.battleDisplay[2] = 1;
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].hitPoints = 10;
      gCreatureTable[kind].speed = 3;
      gCreatureTable[kind].damageHigh = 2;  // bless passes over creatures that deal no damage
      gCreatureTable[kind].defence = 10;
    }
    InstallCombatScreenHooks();
    caster.id = 0;
    caster.heroClass = 0;
    caster.worn[17].id = 0;  // the spell book
    caster.spellPoints = 100;
    enemy.id = 1;
    enemy.heroClass = 1;
    manager->heroes[0] = &caster;
    manager->heroes[1] = &enemy;
    manager->humanSeat[0] = manager->humanPlayer[0] = 1;
    manager->localControl = 1;
  }
  void TearDown() override {
    manager->heroes[0] = manager->heroes[1] = nullptr;
    ShownBattleTest::TearDown();
    gCombatHooks = savedCombatHooks_;
    gBattleInputHooks = savedInputHooks_;
    gSpellCastHooks = savedCastHooks_;
    gSpellEffectHooks = savedEffectHooks_;
    gBattleAnimationHooks = savedAnimationHooks_;
  }
  // The field as a turn of the person's stack shows it: the stack's reach shaded.
  void OpenOnTurnOf(int side, int slot) {
    manager->sideToAct = manager->activeSide = side;
    manager->activeSlot = slot;
    manager->currentHexMarker = manager->stacks[side][slot].hex;
    Open();
    manager->RefreshMovementShading();
  }
  // The presented picture at a cell's middle, where neither the grid nor a stack's count box reaches.
  static uint16_t CellMiddle(const combatManager& m, int hex) {
    return Shown(FieldX(m.hexes[hex].x), m.hexes[hex].y - 20);
  }
  // The bare terrain there (the background before the grid and the shading).
  uint16_t BareMiddle(int hex) const {
    const type_combat_hex& cell = manager->hexes[hex];
    return manager->screenBuffers[COMBAT_BUFFER_PRE_GRID]->Pixel(cell.x - 58, cell.y - 20 - 86);
  }
  // The pixels of the highlight's yellow outline around a stack's body in the presented HD picture (the
  // outline is drawn around the HD frame's edge).
  static int OutlinePixelsAround(const combatManager& m, int hex) {
    const int f = vorlix_hdFactor;
    const int width = vorlix_getEnlargedWidth() * f;
    const std::vector<uint32_t> hd = ReadTexture(vorlix_screenTextureHD);
    const type_combat_hex& cell = m.hexes[hex];
    int n = 0;
    for (int y = std::max(0, cell.y - 120) * f; y < (cell.y + 10) * f; ++y)
      for (int x = FieldX(cell.x - 60) * f; x < FieldX(cell.x + 80) * f; ++x) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (at >= hd.size()) continue;
        const uint32_t p = hd[at];
        const bool yellow = ((p >> 16) & 255) >= 230 && ((p >> 8) & 255) >= 230 && (p & 255) <= 40;
        n += yellow ? 1 : 0;
      }
    return n;
  }

  // What one aiming step saw, taken inside the step as the person's pointer moves: for a single-target
  // spell the outline around the stack aimed at, then off the field; for an area the reached hex's shade,
  // the area's middle before, over it and off the field. The step ends cancelled.
  struct Probe {
    int target = -1;   // the stack aimed at, or the area's centre
    int reached = -1;  // a hex the active stack reaches, shaded on its turn
    bool area = false;
    int outlineOn = -1, outlineOff = -1;
    uint16_t reachedDuring = 0, areaBefore = 0, areaOn = 0, areaOff = 0;
  };
  static Probe*& CurrentProbe() {
    static Probe* probe = nullptr;
    return probe;
  }
  static void AimStep(int (*handler)(int hex, int input)) {
    Probe& p = *CurrentProbe();
    const combatManager& m = *gpCombatManager;
    if (!p.area) {
      handler(p.target, AIM_MOVE);
      p.outlineOn = OutlinePixelsAround(m, p.target);
      SaveHdScreenShotWhenAsked("aim_single_target_outlined_hd");
      handler(-1, AIM_MOVE);
      p.outlineOff = OutlinePixelsAround(m, p.target);
    } else {
      p.reachedDuring = CellMiddle(m, p.reached);
      p.areaBefore = CellMiddle(m, p.target);
      handler(p.target, AIM_MOVE);
      p.areaOn = CellMiddle(m, p.target);
      SaveScreenShotWhenAsked("aim_area_highlighted");
      handler(-1, AIM_MOVE);
      p.areaOff = CellMiddle(m, p.target);
    }
    handler(-1, AIM_CANCEL);
  }

  // Each step of a missile in flight, after it is drawn: whether the presented picture shows the bolt's
  // ring there (the background at that point is the bare field).
  struct Flight {
    void (*draw)(CSprite*, int, int, int, bool) = nullptr;
    int steps = 0, seen = 0;
    bool shot = false;
  };
  static Flight*& CurrentFlight() {
    static Flight* flight = nullptr;
    return flight;
  }
  static void MissileStep(CSprite* sprite, int frame, int x, int y, bool mirrored) {
    Flight& f = *CurrentFlight();
    f.draw(sprite, frame, x, y, mirrored);
    if (frame < 0 || !sprite || sprite->GetFrameCount(0) <= 0) return;
    // The sample bolt is a ring of radius 10, 19 or 28 by frame, five pixels thick.
    const int radius = 10 + 9 * (frame % sprite->GetFrameCount(0)) - 2;
    const int px = x + radius;
    // Near the casting hero the figure itself differs from the field.
    if (x < 200 || px >= 800 || y < 0 || y >= 556) return;
    ++f.steps;
    const uint16_t field = gpCombatManager->screenBuffers[COMBAT_BUFFER_POST_GRID]->Pixel(px, y);
    if (Shown(FieldX(px), y) != field) ++f.seen;
    if (!f.shot && f.steps == 6) {
      f.shot = true;
      SaveScreenShotWhenAsked("cast_disruptor_bolt_in_flight");
    }
  }

  type_hero caster, enemy;

 private:
  CombatHooks savedCombatHooks_;
  BattleInputHooks savedInputHooks_;
  SpellCastHooks savedCastHooks_;
  SpellEffectHooks savedEffectHooks_;
  BattleAnimationHooks savedAnimationHooks_;
};


TEST_F(SpellAimScreen, ASingleTargetOutlinesTheStackUnderThePointerAndDropsItOffTheField) {
  Place(0, 0, 6, 57, 12);
  const type_battle_stack& friendStack = Place(0, 1, 2, 125, 8);
  Place(1, 0, 14, 60, 9);
  manager->LoadBattleArt();
  OpenOnTurnOf(0, 0);
  const int before = OutlinePixelsAround(*manager, friendStack.hex);
  Probe probe;
  probe.target = friendStack.hex;
  CurrentProbe() = &probe;
  gSpellCastHooks.runAimingStep = AimStep;
  manager->ArmSpellTargeting(kSpellBless);
  CurrentProbe() = nullptr;
  EXPECT_EQ(before, 0) << "no stack but the active one is outlined at the turn's start";
  EXPECT_GT(probe.outlineOn, 30) << "the stack bless would reach is outlined";
  EXPECT_EQ(probe.outlineOff, 0) << "and loses the outline when the pointer leaves it";
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  EXPECT_EQ(caster.spellPoints, 100) << "aiming spends nothing";
}

TEST_F(SpellAimScreen, AnAreaIsShadedUnderThePointerWhileTheMovementShadingWaits) {
  type_battle_stack& walker = Place(0, 0, 6, 57, 12);
  Place(1, 0, 14, 60, 9);
  manager->LoadBattleArt();
  OpenOnTurnOf(0, 0);
  // Behind the walker: its count box stands on the side it faces.
  const int reached = walker.hex - 1;
  const int centre = 5 * COMBAT_COLUMNS + 12;
  ASSERT_EQ(manager->hexes[reached].GetStack(), nullptr);
  const uint16_t bareReached = BareMiddle(reached);
  const uint16_t shadedReached = CellMiddle(*manager, reached);
  ASSERT_NE(shadedReached, bareReached) << "the walker's reach is shaded on its turn";
  SaveScreenShotWhenAsked("aim_turn_start_shaded");
  Probe probe;
  probe.area = true;
  probe.target = centre;
  probe.reached = reached;
  CurrentProbe() = &probe;
  gSpellCastHooks.runAimingStep = AimStep;
  manager->ArmSpellTargeting(kSpellCombustion);
  CurrentProbe() = nullptr;
  EXPECT_EQ(probe.reachedDuring, bareReached) << "the movement shading is let go while the area is aimed";
  EXPECT_EQ(probe.areaBefore, BareMiddle(centre));
  EXPECT_NE(probe.areaOn, probe.areaBefore) << "the area's middle is shaded under the pointer";
  EXPECT_EQ(probe.areaOff, probe.areaBefore) << "and given back when the pointer leaves the field";
  EXPECT_EQ(CellMiddle(*manager, reached), shadedReached) << "the cancelled aim brings the shading back";
  EXPECT_EQ(gPrefs.battleDisplay[2], 1) << "the person's setting is kept";
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
}

TEST_F(SpellAimScreen, TheDisruptorsBoltFliesFromTheHeroToItsTarget) {
  Place(0, 0, 6, 57, 12);
  type_battle_stack& target = Place(1, 0, 14, 5 * COMBAT_COLUMNS + 14, 9);
  manager->LoadBattleArt();
  OpenOnTurnOf(0, 0);
  Flight flight;
  flight.draw = gBattleAnimationHooks.drawMissileStep;
  ASSERT_NE(flight.draw, nullptr);
  CurrentFlight() = &flight;
  gBattleAnimationHooks.drawMissileStep = MissileStep;
  const int defence = target.creature.defence;
  CastSpell(kSpellDisruptor, target.hex, false, -1, 0, 0);
  gBattleAnimationHooks.drawMissileStep = flight.draw;
  CurrentFlight() = nullptr;
  EXPECT_TRUE(target.HasEffect(kSpellDisruptor))
      << "the disruptor took hold; points left " << caster.spellPoints;
  EXPECT_LE(target.creature.defence, defence);
  EXPECT_GE(flight.steps, 5) << "the bolt flew in steps across the field";
  EXPECT_GE(flight.seen, flight.steps - 1) << "and each step showed it on the presented picture";
}

}  // namespace
