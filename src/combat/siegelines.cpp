// The moat hexes and the lines a shot takes over the walls of a siege. Without a fort (fort level 0)
// there is no moat and no standing wall, so these answer as for an open field.
#include <algorithm>
#include <cstdlib>

#include "combat/combatmgr.h"
#include "game/hero.h"

namespace {

constexpr int kArtifactNoRangePenalty = 91;
constexpr int kGateHex = 96;
// The wall hex of each row.
constexpr int kWallHexes[COMBAT_ROWS] = {12, 29, 45, 62, 78, 96, 112, 130, 147, 165, 182};
constexpr int kMoatHexes[COMBAT_ROWS] = {11, 28, 44, 61, 77, 95, 111, 129, 146, 164, 181};
constexpr int kSecondMoatHexes[COMBAT_ROWS] = {10, 27, 43, 60, 76, 94, 110, 128, 145, 163, 180};

bool IsWallHex(int hex) {
  return IsHexOnField(hex) && kWallHexes[HexRow(hex)] == hex;
}

}  // namespace

bool combatManager::IsMoatHex(int hex) const {
  if (!moat || !IsHexOnField(hex)) return false;
  const int row = HexRow(hex);
  if (kMoatHexes[row] == hex) return hex != 95 || gateState == GATE_CLOSED;
  if (secondMoatLine && kSecondMoatHexes[row] == hex) return hex != 94 || gateState == GATE_CLOSED;
  return false;
}

bool combatManager::LineCrossesNoWall(int fromHex, int toHex) const {
  if (fortLevel <= FORT_NONE || fromHex == toHex || !IsHexOnField(fromHex) || !IsHexOnField(toHex)) return true;
  const int ra = HexRow(fromHex), ca = HexColumn(fromHex);
  const int rb = HexRow(toHex), cb = HexColumn(toHex);
  const int n = std::max(std::abs(rb - ra), std::abs(cb - ca));
  const int steps = 17 * n;
  const float stepRow = static_cast<float>(rb - ra) / static_cast<float>(steps);
  const float stepColumn = static_cast<float>(cb - ca) / static_cast<float>(steps);
  float row = static_cast<float>(ra), column = static_cast<float>(ca);
  for (int i = 0; i < steps; ++i) {
    row += stepRow;
    column += stepColumn;
    const int hex = static_cast<int>(row) * COMBAT_COLUMNS + static_cast<int>(column);
    if (!IsHexOnField(hex)) continue;
    // The gate's hex keeps the wall's blocked flag (walkers pass by the gate's own rule): a shot is
    // stopped there by the closed gate only.
    if (hex == kGateHex) {
      if (gateState == GATE_CLOSED) return false;
      continue;
    }
    if (IsWallHex(hex) && (hexes[hex].flags & HEX_BLOCKED)) return false;
  }
  return true;
}

bool combatManager::HasWallShotPenalty(int side, int fromHex, int toHex) const {
  if (fortLevel <= FORT_NONE || !IsHexOnField(fromHex) || !IsHexOnField(toHex)) return false;
  if (HexColumn(fromHex) >= HexColumn(kWallHexes[HexRow(fromHex)])) return false;
  if (HexColumn(toHex) < HexColumn(kWallHexes[HexRow(toHex)])) return false;
  const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
  if (hero && hero->IsWearing(kArtifactNoRangePenalty)) return false;
  return !LineCrossesNoWall(fromHex, toHex);
}
