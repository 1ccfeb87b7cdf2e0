// A town's fortifications in battle: the walls' hit points and breaches, the drawbridge gate that only
// the defender passes, the moat mines of the town kind that mines its moat, the arrow towers that shoot
// at the attacker every round, the automatic catapult's choice of a wall target and the towers'
// information. The rules run the same shown and hidden; only the gate's movement, the towers' damage
// line and the information box are seen. Game thread only.
#include <algorithm>
#include <cstdio>
#include <string>

#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/battlerandom.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/siegehexes.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "render/resourcemanager.h"
#include "render/soundmgr_linux.h"
#include "shell/normaldialog.h"

namespace {

// The wall sections a castle thickens and the catapult prefers: pieces 6, 8, 10, 12 (targets 1, 2, 4, 5).
constexpr int kSectionPieces[4] = {6, 8, 10, 12};
constexpr int kSectionTargets[4] = {1, 2, 4, 5};
constexpr int kTownKindMinedMoat = 2;
constexpr int kLineTowerDamage = 376;
constexpr int kLineTowerDestroyed = 155;
constexpr int kLineTowerInfo = 156;
constexpr int kDialogModeOk = 1;
constexpr int kDialogModePopup = 4;

// The arrow towers' shooter of each town kind.
struct TowerShooter {
  int kind;
  const char* missile;
};
// Indexed by town kind, so the order of the entries is the order of the town kinds. SetupTowers
// copies an entry's kind and missile into each tower the town has, and LoadSiegeArt later turns
// both into sprites.
constexpr TowerShooter kTowerShooters[SIEGE_TOWN_KINDS] = {
    {2, "plcbowx.def"}, {18, "pelfx.def"},   {34, "pmagex.def"}, {44, "cprgogx.def"},
    {64, "PLICH.def"},  {76, "pmedusx.def"}, {88, "porchx.def"}, {100, "pplizax.def"},
};
// Where the keep's, tower 1's and tower 2's shooters stand. One wall layout serves every town kind (the
// pieces of siegedraw.cpp), so one set of places stands its shooters on its towers, behind their covers.
constexpr int kTowerPlaces[3][2] = {{780, 238}, {648, 566}, {596, 80}};
// The wall piece that carries each tower: the keep, tower 1, tower 2.
constexpr int kTowerPieces[3] = {SIEGE_PIECE_KEEP, SIEGE_PIECE_TOWER_1, SIEGE_PIECE_TOWER_2};

// True when a stack stands on the hex or dead stacks lie on it. CloseGateIfFree uses it to keep
// the bridge down while either is so. The hex is used as an index unchecked, so the caller must
// pass one on the field.
bool TakenOrStrewn(const combatManager& m, int hex) {
  return m.hexes[hex].occupantSide != -1 || m.hexes[hex].deadStacks > 0;
}

// The siege's rules as the rest of the battle reaches them.
void SetupSiegeRule() {
  // The order matters: LoadSiegeArt reads the shooter kind and missile name that SetupTowers
  // stores, and loads wall pictures by the same fort level and town kind that SetupSiegeWalls
  // tests.
  if (!gpCombatManager) return;
  gpCombatManager->SetupSiegeWalls();
  gpCombatManager->SetupTowers();
  gpCombatManager->LoadSiegeArt();
}
void ShootTowersRule() {
  if (gpCombatManager) gpCombatManager->ShootTowers();
}
bool CatapultChoiceRule() {
  return gpCombatManager && gpCombatManager->CatapultChoice();
}
bool IsWallTargetUsableRule(int target) {
  return gpCombatManager && gpCombatManager->IsWallTargetUsable(target);
}
void DamageWallRule(int target, int damage) {
  if (gpCombatManager) gpCombatManager->DamageWall(target, damage);
}
// The target is range-checked here because it indexes gWallSections directly. The two rules above
// can pass it on unchecked, since IsWallTargetUsable and DamageWall test the range themselves.
int WallTargetHitPointsRule(int target) {
  if (!gpCombatManager || target < 0 || target >= WALL_TARGETS) return 0;
  return gpCombatManager->wallHitPoints[gWallSections[target].piece];
}
void ShowTowerInfoRule(bool rightClick) {
  if (gpCombatManager) gpCombatManager->ShowTowerInfo(rightClick);
}

}  // namespace

// When set, it is told of each tower shot after the damage is taken and before it is logged, in
// hidden battles too. The side passed is 0, as towers shoot only at the stacks of side 0.
void (*gTowerShotObserver)(int tower, int side, int slot, int strength, int damage, int kills) = nullptr;

// Connects the rest of the battle to the rules above. Each rule tests gpCombatManager, so a call
// through a hook while there is no battle does nothing or answers false or 0.
void InstallSiegeHooks() {
  gCombatHooks.setupSiege = SetupSiegeRule;
  gCombatHooks.towersShoot = ShootTowersRule;
  gCombatHooks.catapultChoice = CatapultChoiceRule;
  gSiegeHooks.isWallTargetUsable = IsWallTargetUsableRule;
  gSiegeHooks.damageWall = DamageWallRule;
  gSiegeHooks.wallTargetHitPoints = WallTargetHitPointsRule;
  gBattleInputHooks.showTowerInfo = ShowTowerInfoRule;
}

// --- walls --------------------------------------------------------------------------------------

void combatManager::SetupSiegeWalls() {
  // Cleared before the early return, so a battle without a fort or with an unknown town kind keeps
  // no walls from an earlier siege.
  std::fill(std::begin(wallHitPoints), std::end(wallHitPoints), 0);
  std::fill(std::begin(wallStartHitPoints), std::end(wallStartHitPoints), 0);
  std::fill(std::begin(wallPresent), std::end(wallPresent), 0);
  if (fortLevel <= FORT_NONE || townKind < 0 || townKind >= SIEGE_TOWN_KINDS) return;
  for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
    // The covers are pieces of their own with a single hit point. They are not targets of their
    // own in DamageWall, which fells each one together with the keep or tower it belongs to.
    const bool cover = piece == SIEGE_PIECE_KEEP_COVER || piece == SIEGE_PIECE_TOWER_1_COVER ||
                       piece == SIEGE_PIECE_TOWER_2_COVER;
    wallHitPoints[piece] = cover ? 1 : gSiegePieces[townKind][piece].hitPoints;
    wallPresent[piece] = wallHitPoints[piece];
  }
  // A castle's walls are thicker; its towers and keep are not.
  if (fortLevel == FORT_CASTLE) {
    for (int piece : kSectionPieces) ++wallHitPoints[piece];
  }
  // Copied after the castle's extra point, so the starting values include it: a section with 2 in
  // the table starts at 3 in a castle.
  std::copy(std::begin(wallHitPoints), std::end(wallHitPoints), std::begin(wallStartHitPoints));
  // A wall hex stays blocked until DamageWall brings down the section on it and clears this flag.
  for (int hex : SIEGE_WALL_HEXES) hexes[hex].flags |= HEX_BLOCKED;

  if (townKind != kTownKindMinedMoat || fortLevel < FORT_CITADEL) return;
  // The mined moat: hidden mines of the defender on every moat hex but the bridge's.
  const type_spell& spell = gSpellTable[kSpellLandMine];
  // With a defending hero the strength is his side's power times the spell's factor plus the value
  // for his casting level, clamped to 0..3 to stay within the values. Without a hero it is
  // reckoned as power 3 at level 0: a factor of 10 and a base value of 25 would give 25 + 3 * 10 =
  // 55.
  int strength;
  if (heroes[1]) {
    const int level = std::clamp(GetCastingLevel(1, kSpellLandMine), 0, 3);
    strength = sidePower[1] * spell.powerFactor + spell.values[level];
  } else {
    strength = spell.values[0] + 3 * spell.powerFactor;
  }
  for (int hex : SIEGE_MOAT_HEXES) {
    if (hex == SIEGE_GATE_MOAT_HEX) continue;
    type_obstacle mine;
    mine.kind = &gObstacleKinds[OBSTACLE_LAND_MINE];
    mine.baseHex = static_cast<uint8_t>(hex);
    mine.ownerSide = 1;
    mine.visible = 0;
    mine.strength = strength;
    mine.roundsLeft = 0;
    // The mine must be in the list before its hex is marked, because the marking is given its
    // index, the last one in the list.
    obstacles.push_back(mine);
    MarkObstacleHexes(mine, static_cast<int>(obstacles.size()) - 1, hex, HEX_HIDDEN_MINE);
  }
}

// SetupSiegeWalls gives hit points to every piece whatever the fort level, so hit points alone
// don't show that a tower exists. Targets 0 and 6, towers 2 and 1, therefore need a castle, and
// target 7, the keep, at least a citadel.
bool combatManager::IsWallTargetUsable(int target) const {
  if (fortLevel <= FORT_NONE || target < 0 || target >= WALL_TARGETS) return false;
  if ((target == 0 || target == 6) && fortLevel < FORT_CASTLE) return false;
  if (target == 7 && fortLevel < FORT_CITADEL) return false;
  return wallHitPoints[gWallSections[target].piece] > 0;
}

void combatManager::DamageWall(int target, int damage) {
  if (damage <= 0 || target < 0 || target >= WALL_TARGETS) return;
  const int piece = gWallSections[target].piece;
  // Damage beyond what is left is lost: 3 damage on 2 hit points leaves 0, and the piece falls.
  // With 1 damage it keeps 1 and still counts as present, and nothing below happens.
  const int left = std::max(0, wallHitPoints[piece] - damage);
  if (left > 0) {
    wallHitPoints[piece] = left;
    wallPresent[piece] = 1;
    return;
  }
  // Both values must go together: the hit points decide whether a piece can be aimed at or can
  // shoot, while wallPresent picks the standing or the fallen picture in DrawSiegeWallPieces.
  auto fall = [this](int p) {
    wallHitPoints[p] = 0;
    wallPresent[p] = 0;
  };
  switch (target) {
    case 0:
      fall(SIEGE_PIECE_TOWER_2_COVER);
      break;
    case 6:
      fall(SIEGE_PIECE_TOWER_1_COVER);
      break;
    case 7:
      fall(SIEGE_PIECE_KEEP_COVER);
      break;
    case 3:
      // From here on the bridge neither opens nor closes: NeedsGateOpened asks for a closed gate
      // and CloseGateIfFree for an open one.
      gateState = GATE_DESTROYED;
      break;
    default: {
      // The targets on the wall line open a breach in their row.
      const int hex = gWallSections[target].GetHex();
      if (IsHexOnField(hex)) hexes[hex].flags &= ~HEX_BLOCKED;
      break;
    }
  }
  fall(piece);
}

// --- the gate -----------------------------------------------------------------------------------

bool combatManager::NeedsGateOpened(const type_battle_stack& stack, int hex) const {
  // Control counts, not ownership: the gate answers to whichever stack side 1 controls at the
  // moment.
  if (fortLevel <= FORT_NONE || gateState != GATE_CLOSED || stack.GetControllingSide() != 1) return false;
  auto gateHex = [](int h) {
    return h == SIEGE_SECOND_GATE_MOAT_HEX || h == SIEGE_GATE_MOAT_HEX || h == SIEGE_GATE_HEX;
  };
  if (gateHex(hex)) return true;
  if (!stack.IsTwoHex()) return false;
  // The stack's second hex lies one to the right when it faces 1, otherwise one to the left. Hexes
  // are numbered on from row to row, so the row test below keeps a stack at a row's end from
  // reaching into the neighbouring row.
  const int other = stack.facing == 1 ? hex + 1 : hex - 1;
  return IsHexOnField(other) && HexRow(other) == HexRow(hex) && gateHex(other);
}

namespace {

// The drawbridge moves through the states given, a frame each, with its sound.
void MoveDrawbridge(combatManager& m, const int32_t (&states)[3]) {
  // A hidden battle takes the last state at once, so the rules see the same gate as in a shown
  // one.
  if (!m.IsScreenShown()) {
    m.gateState = states[2];
    return;
  }
  int channel = -1;
  sample* sound = PlaySampleNamed("drawbrg.82m", &channel);
  for (int32_t state : states) {
    // Set before the frame is drawn, since DrawDrawbridge picks its picture by this state. The
    // last pass leaves the gate in its final state.
    m.gateState = state;
    m.DrawBattlefield(true, false, false, 100, true, true);
  }
  if (sound) StopSample(sound, channel);
}

}  // namespace

void combatManager::OpenGate() {
  MoveDrawbridge(*this, {GATE_CLOSED, GATE_MOVING, GATE_OPEN});
}

void combatManager::CloseGate() {
  MoveDrawbridge(*this, {GATE_OPEN, GATE_MOVING, GATE_CLOSED});
}

void combatManager::CloseGateIfFree() {
  if (!town || fortLevel <= FORT_NONE || gateState != GATE_OPEN) return;
  if (TakenOrStrewn(*this, SIEGE_GATE_MOAT_HEX) || TakenOrStrewn(*this, SIEGE_GATE_HEX)) return;
  // Town kind 7 has one more hex that must be free before the bridge can rise.
  if (townKind == 7 && TakenOrStrewn(*this, SIEGE_SECOND_GATE_MOAT_HEX)) return;
  CloseGate();
}

// --- the towers ---------------------------------------------------------------------------------

void combatManager::SetupTowers() {
  // The sprites held from an earlier setup are released before the reset clears their pointers;
  // the other way round they could no longer be given back.
  for (SiegeTower& tower : towers) {
    if (tower.sprite) ResourceManager::ReleaseSprite(tower.sprite);
    if (tower.missile) ResourceManager::ReleaseSprite(tower.missile);
    tower = SiegeTower{};
  }
  if (fortLevel < FORT_CITADEL || townKind < 0 || townKind >= SIEGE_TOWN_KINDS) return;
  const TowerShooter& shooter = kTowerShooters[townKind];
  // A citadel has only the keep's shooter, index 0; a castle adds towers 1 and 2.
  const int count = fortLevel == FORT_CASTLE ? 3 : 1;
  for (int t = 0; t < count; ++t) {
    SiegeTower& tower = towers[t];
    tower.kind = shooter.kind;
    tower.missileName = shooter.missile;
    tower.x = kTowerPlaces[t][0];
    tower.y = kTowerPlaces[t][1];
    tower.state = 0;
    tower.group = 2;
    tower.frame = 0;
  }
}

// The keep shoots with the town's full strength, the other towers with half of it rounded up: 5
// gives 5 and 3. Without a town the strength is 0.
int combatManager::GetTowerShotStrength(int tower) const {
  int32_t n = 0, shown = 0;
  if (town) town->GetTowerStrength(&n, &shown);
  return tower == 0 ? n : (n + 1) / 2;
}

// Each shot is finished, losses included, before the next tower chooses, so a later tower aims at
// what the earlier ones left. A tower without hit points no longer shoots.
void combatManager::ShootTowers() {
  if (fortLevel < FORT_CITADEL) return;
  if (wallHitPoints[SIEGE_PIECE_KEEP] > 0) TowerShot(0);
  if (fortLevel < FORT_CASTLE) return;
  if (wallHitPoints[SIEGE_PIECE_TOWER_1] > 0) TowerShot(1);
  if (wallHitPoints[SIEGE_PIECE_TOWER_2] > 0) TowerShot(2);
}

void combatManager::TowerShot(int tower) {
  if (tower < 0 || tower > 2) return;
  const int n = GetTowerShotStrength(tower);
  // The target is chosen by the average damage: each point of strength deals 2, 3 or 4, so 3 on
  // average. A negative slot means there is no target, and the shot ends before any damage draw.
  const int slot = AIChooseTowerTarget(3 * n);
  if (slot < 0) return;
  type_battle_stack& target = stacks[0][slot];
  towers[tower].facing = IsHexOnField(target.hex) && hexes[target.hex].x > towers[tower].x ? 1 : 0;
  const bool shown = IsScreenShown();
  if (shown && gBattleAnimationHooks.towerShoots) gBattleAnimationHooks.towerShoots(tower, target);
  int damage = 0;
  // One draw for each point of strength, so a strength of 4 deals 8 to 16. With strength 0 nothing
  // is drawn and the minimum below makes it 1.
  for (int i = 0; i < n; ++i) {
    const int roll = BattleRand("tower damage") % 3;
    damage += roll + 2;
  }
  damage = std::max(1, damage);
  target.hitMarker = 1;
  const int kills = target.TakeDamage(damage);
  if (gTowerShotObserver) gTowerShotObserver(tower, 0, slot, n, damage, kills);
  LogDamage(GeneralText(kLineTowerDamage), 1, damage, &target, kills);
  PlayReactions(-1, true);
  if (shown && gBattleAnimationHooks.towerShotEnds) gBattleAnimationHooks.towerShotEnds(tower);
}

// --- the catapult -------------------------------------------------------------------------------

bool combatManager::CatapultChoice() {
  // Returns true when the action is already settled, either a skip or a shot, and false when the
  // player has to pick the target himself. That happens only if the catapult's hero has ballistics
  // and the computer is not in control.
  bool anyUsable = false;
  for (int t = 0; t < WALL_TARGETS; ++t) anyUsable = anyUsable || IsWallTargetUsable(t);
  if (fortLevel <= FORT_NONE || !anyUsable) {
    SetPendingAction(BATTLE_ACTION_SKIP, -1, -1, -1);
    return true;
  }
  const type_battle_stack* catapult = GetActiveStack();
  const type_hero* hero = catapult ? catapult->GetHero() : nullptr;
  const bool ballistics = hero && hero->GetSkillLevel(SKILL_BALLISTICS) > 0;
  if (ballistics && !IsComputerControlled()) return false;
  int standing = 0;
  for (int piece : kSectionPieces) standing += wallHitPoints[piece] > 0 ? 1 : 0;
  int chosen = -1;
  // The keep and towers come first once no section stands, or, with ballistics, as soon as one
  // section is down. If none of the three can be hit, the first usable target in index order is
  // taken, which may be the gate or a section still standing.
  if (standing == 0 || (ballistics && standing < 4)) {
    for (int t : {7, 0, 6}) {
      if (IsWallTargetUsable(t)) {
        chosen = t;
        break;
      }
    }
    for (int t = 0; chosen < 0 && t < WALL_TARGETS; ++t) {
      if (IsWallTargetUsable(t)) chosen = t;
    }
  } else {
    // The weakest standing section; a draw decides among equals only. The search starts at the
    // strongest section when one stands above 100 hit points.
    int lowest = 100;
    for (int t : kSectionTargets) lowest = std::max(lowest, wallHitPoints[gWallSections[t].piece]);
    // A lower value restarts the count and an equal one adds to it. Hit points of 2, 1, 1, 3 end
    // with lowest 1 and two ties; k is then drawn as 1 or 2, and the second pass counts it down to
    // target 2 or target 4.
    int ties = 0;
    for (int t : kSectionTargets) {
      const int hp = wallHitPoints[gWallSections[t].piece];
      if (hp <= 0) continue;
      if (hp < lowest) {
        lowest = hp;
        ties = 1;
      } else if (hp == lowest) {
        ++ties;
      }
    }
    int k = 1;
    if (ties > 1) k = BattleRand("catapult section") % ties + 1;
    for (int t : kSectionTargets) {
      const int hp = wallHitPoints[gWallSections[t].piece];
      if (hp <= 0 || hp != lowest) continue;
      if (--k == 0) {
        chosen = t;
        break;
      }
    }
  }
  if (chosen < 0) {
    SetPendingAction(BATTLE_ACTION_SKIP, -1, -1, -1);
    return true;
  }
  // The action carries the hex to aim at, not the target's number.
  SetPendingAction(BATTLE_ACTION_CATAPULT, -1, gWallSections[chosen].targetHex, -1);
  return true;
}

// --- the towers' information --------------------------------------------------------------------

std::string combatManager::FormatTowerInfo(int piece, int strength) const {
  if (piece < 0 || piece >= SIEGE_PIECES) return {};
  const int kind = townKind >= 0 && townKind < SIEGE_TOWN_KINDS ? townKind : 0;
  const char* name = gSiegePieces[kind][piece].name.get();
  if (!name) name = "";
  if (wallHitPoints[piece] <= 0) return FormatGeneralText(kLineTowerDestroyed, {name});
  // The 10 is the number shown when there is no town to ask; otherwise the town fills it in.
  int32_t n = 0, shown = 10;
  if (town) town->GetTowerStrength(&n, &shown);
  return FormatGeneralText(kLineTowerInfo, {name, shown, 2 * strength, 3 * strength});
}

// Below a citadel the text is empty, which ShowTowerInfo takes as the sign to open no box.
std::string combatManager::BuildTowerInfo() const {
  if (fortLevel < FORT_CITADEL) return {};
  std::string text = FormatTowerInfo(SIEGE_PIECE_KEEP, GetTowerShotStrength(0));
  if (fortLevel == FORT_CASTLE) {
    text += FormatTowerInfo(SIEGE_PIECE_TOWER_2, GetTowerShotStrength(2));
    text += FormatTowerInfo(SIEGE_PIECE_TOWER_1, GetTowerShotStrength(1));
  }
  return text;
}

void combatManager::ShowTowerInfo(bool rightClick) {
  const std::string text = BuildTowerInfo();
  if (text.empty()) return;
  ShowNormalDialog(text.c_str(), rightClick ? kDialogModePopup : kDialogModeOk, -1, -1, -1, 0, -1, 0, 0, 0, -1);
}
