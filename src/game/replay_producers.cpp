// The producers of the replay list: each visible change appends its record, the claims of mines and towns
// also telling the other machines. And the purge at the start of a player's turn.
#include <algorithm>
#include <memory>

#include "base/log.h"
#include "game/advhooks.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/replay.h"

bool gReplayRunning = false;

namespace {

void Append(std::unique_ptr<type_event_record> record) {
  VORLIX_ASSERT(gpGame);
  gpGame->replayRecords.push_back(std::move(record));
}

// Only the machine that plays the turn tells the others; the record is kept whether or not it was sent.
void SendClaim(int32_t id, int index, int newOwner) {
  if (!gLocalTurn) return;
  // The index travels as a signed byte: a list this long cannot be told, and a wrong index must never go.
  if (index < 0 || index > 127) {
    vorlix_logMessage(3, "Network: message %d not sent: index %d does not fit its signed byte\n", id, index);
    return;
  }
  std::vector<uint8_t> message = BuildOwnerChangeMsg(id, index, newOwner);
  SendGameMessageIfNetwork(message);
}

}  // namespace

void type_game::RecordClaimMine(int mine, int newOwner) {
  VORLIX_ASSERT(mine >= 0 && static_cast<size_t>(mine) < mines.size());
  SendClaim(NET_MSG_CLAIM_MINE, mine, newOwner);
  replayRecords.push_back(
      std::make_unique<type_record_claim_mine>(mine, newOwner, mines[static_cast<size_t>(mine)].owner));
}

void type_game::RecordClaimTown(int town, int newOwner) {
  VORLIX_ASSERT(town >= 0 && static_cast<size_t>(town) < towns.size());
  SendClaim(NET_MSG_CLAIM_TOWN, town, newOwner);
  replayRecords.push_back(
      std::make_unique<type_record_claim_town>(town, newOwner, towns[static_cast<size_t>(town)].owner));
}

void RecordErase(const type_map_cell& cell, uint32_t position) {
  Append(std::make_unique<type_record_erase>(position, cell.objectIndex,
                                             static_cast<uint32_t>(cell.objectData), cell.subtype));
}

void RecordHideBoat(int boat, int32_t hero) {
  VORLIX_ASSERT(gpGame && boat >= 0 && static_cast<size_t>(boat) < gpGame->boats.size());
  Append(std::make_unique<type_record_hide_boat>(boat, 1, hero));
}

void RecordShowBoat(int boat, uint32_t position) {
  VORLIX_ASSERT(gpGame && boat >= 0 && static_cast<size_t>(boat) < gpGame->boats.size());
  Append(std::make_unique<type_record_show_boat>(boat, position));
}

void RecordHideHero(const type_hero& hero, int newOwner, bool offMap) {
  Append(std::make_unique<type_record_hide_hero>(hero, newOwner, offMap));
}

void RecordShowHero(const type_hero& hero, int newOwner, uint32_t position, bool inBoat) {
  Append(std::make_unique<type_record_show_hero>(hero, newOwner, position, inBoat));
}

void RecordTeleport(const type_hero& hero, uint32_t destination) {
  Append(std::make_unique<type_record_teleport>(hero, hero.facing, destination));
}

void PurgeReplayRecords(int player) {
  VORLIX_ASSERT(gpGame);
  auto& records = gpGame->replayRecords;
  auto ofPlayer = [player](const std::unique_ptr<type_event_record>& record) {
    return record->player == player;
  };
  auto first = std::find_if(records.begin(), records.end(), ofPlayer);
  if (first == records.end()) return;
  auto end = std::find_if_not(first, records.end(), ofPlayer);
  records.erase(records.begin(), end);
}
