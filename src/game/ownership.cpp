// Changes of owner of the flaggable map objects: towns, mines (and the other records of the mine list),
// creature dwellings, map garrisons and the structures known only by their cell.
#include <algorithm>

#include "base/log.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/victory.h"

namespace {

// The sight constants are radii passed to RevealCircle when an object gains a player as owner.
constexpr int kTownSight = 5;
constexpr int kTownSightBuilding21 = 20;
constexpr int kStructureSight = 3;

// The change is told to the other machines by the machine that plays the turn only: the receiving machine
// applies it with these same operations and must not send it back.
void SendOwnerChange(int32_t id, int32_t object, int newOwner) {
  if (!gLocalTurn) return;
  std::vector<uint8_t> message = BuildOwnerChangeMsg(id, object, newOwner);
  SendNetMsgToAllPeers(message);
}

// An owner of -1 has no entry in the header's team table, so it gets team -1 without a lookup.
// SetTownOwner passes that -1 on to TeamHasHuman when a player's town becomes ownerless.
int TeamOf(const type_game& game, int player) {
  return IsPlayerIndex(player) ? game.header.TeamOf(player) : -1;
}

// Every dwelling of either owner stops (or starts again) breeding for its owner's towns.
void ChangeDwellingBonuses(type_game& game, int first, int second, bool add) {
  // Dwellings are matched by their own owner, not by the town's. When either argument is -1, the
  // unowned dwellings take part as well.
  for (type_dwelling& dwelling : game.dwellings) {
    if (dwelling.owner != first && dwelling.owner != second) continue;
    if (add) {
      dwelling.AddGrowthBonus();
    } else {
      dwelling.RemoveGrowthBonus();
    }
  }
}

}  // namespace

// A quiet change takes the town off its old owner's books and stores the new owner, then stops.
// The record, the growth bonuses, the garrison, the new owner's town list, the victory check and
// the revealed map are left alone.
void type_game::SetTownOwner(int townId, int newOwner, bool quiet, bool checkVictory) {
  type_town* town = GetTown(townId);
  VORLIX_ASSERT(town && newOwner >= -1 && newOwner < MAX_PLAYERS);
  const int oldOwner = town->owner;
  // Setting the owner a town already has must stay without effect, since the steps below would
  // empty its garrison and list it a second time.
  if (oldOwner == newOwner) return;
  if (!gStartingNewGame && !quiet) RecordClaimTown(townId, newOwner);
  town->byteAfterPools = 0;
  // The bonuses come off while the towns still belong to their old owners and go back on at the
  // end, when the new ownership stands. Both calls are skipped for a quiet change, so they stay
  // paired.
  if (!quiet) ChangeDwellingBonuses(*this, oldOwner, newOwner, false);
  if (IsPlayerIndex(oldOwner)) {
    // The build wait is dropped when a town passes from a team without a human to one with a
    // human; this has to be decided while the old owner is still known.
    if (!TeamHasHuman(TeamOf(*this, oldOwner)) && TeamHasHuman(TeamOf(*this, newOwner))) town->buildWait = 0;
    town->RemoveFromOwner();
  }
  town->owner = static_cast<int8_t>(newOwner);
  if (quiet) return;

  town->GetGarrisonArmy().Clear();
  if (IsPlayerIndex(newOwner)) {
    type_player& player = players[newOwner];
    // townCount is also the index of the next free slot, and the check keeps the write inside the
    // PLAYER_MAX_TOWNS entries.
    if (player.townCount >= 0 && player.townCount < PLAYER_MAX_TOWNS) {
      player.towns[player.townCount++] = static_cast<int8_t>(townId);
    }
    // The town is already in the new owner's list here, so the victory check sees the finished
    // capture. It runs only if the town standing at the victory position is this one.
    if (checkVictory && victory.kind == VICTORY_CAPTURE_TOWN &&
        FindTownAt(victory.townX, victory.townY, victory.townLevel) == townId && victory.CheckCaptureTown()) {
      CheckVictoryAndLoss(FORCE_NOTHING);
    }
    RevealCircle(town->x, town->y, town->level, newOwner, kTownSight, false);
    if (town->faction == 2) {
      if (town->Built(BUILDING_21))
        RevealCircle(town->x, town->y, town->level, newOwner, kTownSightBuilding21, false);
      if (town->Built(BUILDING_GRAIL)) RevealWholeMap(*this, newOwner);
    }
  }
  ChangeDwellingBonuses(*this, oldOwner, newOwner, true);
}

// The mode decides what goes with the change: MINE_OWNER_CAPTURE also records it for the replay,
// and MINE_OWNER_QUIET leaves out the victory check. A player as new owner sees the surroundings
// in every mode.
void type_game::SetMineOwner(int mineIndex, int newOwner, int mode) {
  VORLIX_ASSERT(mineIndex >= 0 && static_cast<size_t>(mineIndex) < mines.size());
  VORLIX_ASSERT(newOwner >= -1 && newOwner < MAX_PLAYERS);
  // Recorded before the assignment below, while the mine still holds its old owner.
  if (mode == MINE_OWNER_CAPTURE) RecordClaimMine(mineIndex, newOwner);
  type_mine& mine = mines[static_cast<size_t>(mineIndex)];
  mine.owner = static_cast<int8_t>(newOwner);
  if (IsPlayerIndex(newOwner)) RevealCircle(mine.x, mine.y, mine.level, newOwner, kStructureSight, false);
  if (mode != MINE_OWNER_QUIET && victory.CheckFlagMines()) CheckVictoryAndLoss(FORCE_NOTHING);
}

void type_game::SetDwellingOwner(int dwellingIndex, int newOwner) {
  VORLIX_ASSERT(dwellingIndex >= 0 && static_cast<size_t>(dwellingIndex) < dwellings.size());
  VORLIX_ASSERT(newOwner >= -1 && newOwner < MAX_PLAYERS);
  type_dwelling& dwelling = dwellings[static_cast<size_t>(dwellingIndex)];
  const int32_t first = dwelling.creatures[0];
  // The first creature slot decides whether the dwelling can be owned. With no valid creature or a
  // neutral one there, it ends up with owner -1 whatever newOwner says, and no message, reveal or
  // victory check follows. The kind is tested first because it indexes the creature table.
  if (!IsCreatureKind(first) || gCreatureTable[first].faction == FACTION_NEUTRAL) {
    if (dwelling.owner >= 0) {
      dwelling.RemoveGrowthBonus();
      dwelling.owner = -1;
      dwelling.AddGrowthBonus();
    }
    return;
  }
  SendOwnerChange(NET_MSG_DWELLING_OWNER, dwellingIndex, newOwner);
  if (newOwner != dwelling.owner) {
    // The bonus is tied to the owner, so it is removed under the old one and added under the new
    // one; swapping the order would take it from the wrong side.
    dwelling.RemoveGrowthBonus();
    dwelling.owner = static_cast<int8_t>(newOwner);
    dwelling.AddGrowthBonus();
  }
  if (IsPlayerIndex(newOwner))
    RevealCircle(dwelling.x, dwelling.y, dwelling.level, newOwner, kStructureSight, false);
  if (victory.CheckFlagDwellings()) CheckVictoryAndLoss(FORCE_NOTHING);
}

void type_game::SetGarrisonOwner(int garrisonIndex, int newOwner) {
  VORLIX_ASSERT(garrisonIndex >= 0 && static_cast<size_t>(garrisonIndex) < garrisons.size());
  VORLIX_ASSERT(newOwner >= -1 && newOwner < MAX_PLAYERS);
  SendOwnerChange(NET_MSG_GARRISON_OWNER, garrisonIndex, newOwner);
  type_map_garrison& garrison = garrisons[static_cast<size_t>(garrisonIndex)];
  garrison.owner = static_cast<int8_t>(newOwner);
  if (IsPlayerIndex(newOwner))
    RevealCircle(garrison.x, garrison.y, garrison.level, newOwner, kStructureSight, false);
}

void type_game::SetObjectOwner(uint32_t position, int newOwner) {
  VORLIX_ASSERT(newOwner >= -1 && newOwner < MAX_PLAYERS);
  type_map_cell* cell = GetMapCell(position);
  if (!cell) return;
  const int x = PositionX(position);
  const int y = PositionY(position);
  const int level = PositionLevel(position);
  // While a hero stands on the cell, the data word is the hero's. Lifting the hero brings back the
  // structure's own word, and putting the hero on again at the end makes the placement remember
  // the changed one.
  type_hero* hero = cell->objectKind == OBJECT_KIND_HERO ? GetHero(cell->objectData) : nullptr;
  if (hero) hero->LiftFromMap();

  // The low byte of the data word is the owner as a signed number: 0x03 is player 3 and 0xFF is
  // -1, nobody.
  const int oldOwner = static_cast<int8_t>(cell->objectData & 0xFF);
  if (oldOwner != newOwner) {
    if (IsPlayerIndex(oldOwner)) {
      std::vector<uint32_t>& owned = players[oldOwner].ownedObjects;
      // Entries are compared by their x, y and level fields, so stray bits in the caller's
      // position do not hide a match.
      auto at = std::find_if(owned.begin(), owned.end(),
                             [position](uint32_t entry) { return PositionsEqual(entry, position); });
      if (at != owned.end()) owned.erase(at);
    }
    if (IsPlayerIndex(newOwner)) {
      RevealCircle(x, y, level, newOwner, kStructureSight, false);
      players[newOwner].ownedObjects.push_back(PackPosition(x, y, level));
    }
    // The upper 24 bits belong to the structure and are kept. Narrowing the owner to a byte stops
    // -1 from spreading into them: 0x1202 given to nobody becomes 0x12FF.
    cell->objectData = static_cast<int32_t>((static_cast<uint32_t>(cell->objectData) & ~0xFFu) |
                                            static_cast<uint8_t>(newOwner));
    SendOwnerChange(NET_MSG_OBJECT_OWNER, static_cast<int32_t>(position), newOwner);
  }
  if (hero) hero->PutOnMap(OBJECT_KIND_HERO, hero->id);
}
