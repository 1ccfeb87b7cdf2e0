/*
 * Packs a change of owner into a fixed-size network message, and on the receiving side checks such
 * a message and carries it out on the running game. Applying goes through the full read first,
 * which goes through the shared header check, so the game's setters run only after every test has
 * passed. Each refusal travels back as false with a reason. The list sizes and map cells come from
 * gpGame, which must be set before a message is read or applied.
 */
#include "game/ownermsg.h"

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/peerrights.h"

namespace {

constexpr size_t kObjectOffset = NET_MSG_HEADER_SIZE;
constexpr size_t kOwnerOffset = NET_MSG_HEADER_SIZE + 4;

// Returns false in every case, so a check can refuse and leave in one statement; a null error just
// drops the reason.
bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool IsClaim(int32_t id) {
  return id == NET_MSG_CLAIM_MINE || id == NET_MSG_CLAIM_TOWN;
}

// The range test relies on the five ids being consecutive, with the mine claim lowest and the
// object owner highest.
bool IsOwnerChange(int32_t id) {
  return id >= NET_MSG_CLAIM_MINE && id <= NET_MSG_OBJECT_OWNER;
}

// How many records the message's index may name.
size_t ListSize(const type_game& game, int32_t id) {
  switch (id) {
    case NET_MSG_CLAIM_MINE:
      return game.mines.size();
    case NET_MSG_CLAIM_TOWN:
      return game.towns.size();
    case NET_MSG_DWELLING_OWNER:
      return game.dwellings.size();
    case NET_MSG_GARRISON_OWNER:
      return game.garrisons.size();
    default:
      return 0;
  }
}

}  // namespace

std::vector<uint8_t> BuildOwnerChangeMsg(int32_t id, int32_t object, int32_t newOwner) {
  std::vector<uint8_t> message =
      BuildNetMsg(id, std::vector<uint8_t>(OWNER_MSG_SIZE - NET_MSG_HEADER_SIZE, 0));
  // A claim carries only indexes 0 to 255; the cast clears the upper three bytes.
  const uint32_t naming = IsClaim(id) ? static_cast<uint8_t>(object) : static_cast<uint32_t>(object);
  PutU32At(message, kObjectOffset, naming);
  PutU32At(message, kOwnerOffset, static_cast<uint32_t>(newOwner));
  return message;
}

bool ReadPeerMsgHeader(const std::vector<uint8_t>& message, int32_t id, size_t size, NetMsgHeader& header,
                       std::string* error) {
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why)) return Refuse(error, why);
  const std::string name = "message " + std::to_string(header.id);
  if (header.id != id) return Refuse(error, name + " is not message " + std::to_string(id));
  if (message.size() != size) {
    return Refuse(error,
                  name + " has " + std::to_string(message.size()) + " bytes, not " + std::to_string(size));
  }
  // Only the success of the identification matters here; the sender found is not passed on.
  PeerSender sender;
  if (!IdentifyPeer(message, sender, &why)) return Refuse(error, name + ": " + why);
  return true;
}

bool ReadOwnerChangeMsg(const std::vector<uint8_t>& message, OwnerChangeMsg& out, std::string* error) {
  NetMsgHeader header;
  std::string why;
  // The header is read once here just to learn the id, since the stricter check below has to be
  // told which id to expect.
  if (!ReadNetMsgHeader(message, header, &why)) return Refuse(error, why);
  const int32_t id = header.id;
  if (!IsOwnerChange(id)) return Refuse(error, "message " + std::to_string(id) + " is no change of owner");
  if (!ReadPeerMsgHeader(message, id, OWNER_MSG_SIZE, header, error)) return false;

  // The exact size has been checked, so 8 bytes remain: the two words read here.
  ByteReader reader(message.data() + kObjectOffset, OWNER_MSG_SIZE - kObjectOffset);
  uint32_t naming = 0;
  int32_t owner = 0;
  reader.ReadU32(naming, "object");
  reader.ReadI32(owner, "new owner");
  const std::string name = "message " + std::to_string(id);
  if (owner < -1 || owner >= MAX_PLAYERS)
    return Refuse(error, name + " gives the owner " + std::to_string(owner));

  OwnerChangeMsg read;
  read.id = id;
  read.newOwner = owner;
  if (id == NET_MSG_OBJECT_OWNER) {
    type_map_cell* cell = gpGame->GetMapCell(naming);
    if (!cell) return Refuse(error, name + " names a cell off the map");
    if (cell->GetBaseObjectType() != OBJECT_KIND_SHIPYARD || !cell->IsBaseEntryCell()) {
      return Refuse(error, name + " names a cell that holds no flaggable structure");
    }
    // Bits outside the position fields are dropped, so the stored value is the bare packed
    // position.
    read.object = static_cast<int32_t>(naming & POSITION_FIELD_BITS);
  } else {
    read.object = static_cast<int32_t>(IsClaim(id) ? naming & 0xFFu : naming);
    // A naming word of 0x80000000 or more turns negative in the cast, so the sign is tested before
    // the comparison as size_t.
    if (read.object < 0 || static_cast<size_t>(read.object) >= ListSize(*gpGame, id)) {
      return Refuse(error, name + " names the record " + std::to_string(read.object) + " of " +
                               std::to_string(ListSize(*gpGame, id)));
    }
  }
  // The caller's struct is written only here, so a refused message leaves it as it was.
  out = read;
  return true;
}

bool ApplyOwnerChangeMsg(const std::vector<uint8_t>& message, std::string* error) {
  OwnerChangeMsg read;
  if (!ReadOwnerChangeMsg(message, read, error)) return false;
  switch (read.id) {
    case NET_MSG_CLAIM_MINE:
      gpGame->SetMineOwner(read.object, read.newOwner, MINE_OWNER_RECEIVED);
      break;
    case NET_MSG_CLAIM_TOWN:
      gpGame->SetTownOwner(read.object, read.newOwner, true, true);
      break;
    case NET_MSG_DWELLING_OWNER:
      gpGame->SetDwellingOwner(read.object, read.newOwner);
      break;
    case NET_MSG_GARRISON_OWNER:
      gpGame->SetGarrisonOwner(read.object, read.newOwner);
      break;
    // Only the object owner id gets this far, as the read has refused ids outside the range.
    default:
      gpGame->SetObjectOwner(static_cast<uint32_t>(read.object), read.newOwner);
      break;
  }
  return true;
}
