// Where a teleporter or an underground gate lets a hero out.
#include "base/random.h"
#include "game/game.h"
#include "game/mapobjects.h"

// Gathers the eligible exits first, then draws one at random; with none it answers false and out
// keeps its old value.
bool type_game::PickTeleportExit(const std::vector<uint32_t>& positions, uint32_t& out, int kind,
                                 int entrance) {
  std::vector<uint32_t> candidates;
  for (uint32_t position : positions) {
    type_map_cell* cell = map.GetCell(position);
    if (!cell || !cell->IsEntry()) continue;
    // A cell with a hero on it shows the hero's kind, not the teleporter's, so it is judged here
    // before the kind test below.
    if (cell->objectKind == OBJECT_KIND_HERO) {
      // A hero of no team or of another team is met or fought on the way out; an ally blocks the exit.
      const type_hero* hero = GetHero(cell->objectData);
      if (hero && (hero->owner < 0 || !AreAllies(hero->owner, gCurrentPlayerIndex)))
        candidates.push_back(position);
      continue;
    }
    if (cell->objectKind == kind && cell->objectData != entrance) candidates.push_back(position);
  }
  if (candidates.empty()) return false;
  int n = static_cast<int>(candidates.size());
  // A lone candidate uses up no random number. With three, a Rand() of 7 gives 7 % 3 + 1 = 2, the
  // candidate at index 1.
  int r = n == 1 ? 1 : Rand() % n + 1;
  out = candidates[static_cast<size_t>(r - 1)];
  return true;
}

// Goes from the cell to its gate number, the partner's number and the partner's position. A broken
// link leaves NO_POSITION in out, which is also the return value.
uint32_t FindGateExit(uint32_t& out, const type_map_cell& cell) {
  out = NO_POSITION;
  if (!gpGame) return out;
  type_game& game = *gpGame;
  int32_t gate = cell.GetBaseObjectData();
  if (gate < 0 || static_cast<size_t>(gate) >= game.gatePartners.size()) return out;
  int32_t partner = game.gatePartners[static_cast<size_t>(gate)];
  if (partner < 0 || static_cast<size_t>(partner) >= game.gatePositions.size()) return out;
  uint32_t position = game.gatePositions[static_cast<size_t>(partner)];
  const type_map_cell* exit = game.map.GetCell(position);
  if (!exit) return out;
  // A hero standing on the gate hides it, so the base object beneath is checked as well.
  bool gateThere = exit->objectKind == OBJECT_KIND_GATE ||
                   (exit->objectKind == OBJECT_KIND_HERO && exit->GetBaseObjectType() == OBJECT_KIND_GATE &&
                    exit->IsBaseEntryCell());
  if (gateThere) out = position;
  return out;
}
