// The moat hexes and the lines a shot takes over the walls of a siege. Without a fort (fort level 0)
// there is no moat and no standing wall, so these answer as for an open field.
#include <algorithm>
#include <cstdlib>

#include "combat/combatmgr.h"
#include "combat/siegehexes.h"
#include "game/hero.h"

namespace {


}  // namespace

bool combatManager::IsMoatHex(int hex) const {
  if (!moat || !IsHexOnField(hex)) return false;
  if (!IsSiegeMoatLineHex(hex, secondMoatLine != 0)) return false;
  // The drawbridge's hexes are moat only while the gate is closed.
  return (hex != SIEGE_GATE_MOAT_HEX && hex != SIEGE_SECOND_GATE_MOAT_HEX) || gateState == GATE_CLOSED;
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
    if (hex == SIEGE_GATE_HEX) {
      if (gateState == GATE_CLOSED) return false;
      continue;
    }
    if (IsSiegeWallHex(hex) && (hexes[hex].flags & HEX_BLOCKED)) return false;
  }
  return true;
}

bool combatManager::HasWallShotPenalty(int side, int fromHex, int toHex) const {
  if (fortLevel <= FORT_NONE || !IsHexOnField(fromHex) || !IsHexOnField(toHex)) return false;
  if (HexColumn(fromHex) >= HexColumn(SIEGE_WALL_HEXES[HexRow(fromHex)])) return false;
  if (HexColumn(toHex) < HexColumn(SIEGE_WALL_HEXES[HexRow(toHex)])) return false;
  const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
  if (hero && hero->IsWearing(ARTIFACT_NO_RANGE_PENALTY)) return false;
  return !LineCrossesNoWall(fromHex, toHex);
}
