// The replay records' construction, their saved forms and the factory the list reader uses.
#include "game/replay.h"

#include <cstdio>

#include "base/gz_stream.h"
#include "base/log.h"
#include "game/game.h"
#include "game/record_io.h"

namespace {

const char* const kRecord = "replay record";

// With noneAllowed, a word whose level field is -1 passes and its x and y are not looked at.
// Otherwise the position must lie inside the map of the given bounds.
bool CheckPosition(ByteReader& reader, const char* what, uint32_t position, const type_record_bounds& bounds,
                   bool noneAllowed) {
  if (reader.Failed()) return false;
  if (bounds.Contains(position) || (noneAllowed && PositionLevel(position) == -1)) return true;
  char text[160];
  snprintf(text, sizeof text, "%s: %s (%d, %d, %d) lies outside the map", kRecord, what, PositionX(position),
           PositionY(position), PositionLevel(position));
  return reader.Fail(text);
}

// An id of -1 passes as no hero, which the boat records need for a boat that carries nobody.
bool CheckHero(ByteReader& reader, int32_t hero) {
  return CheckRange(reader, kRecord, "hero id", hero, -1, HERO_COUNT - 1);
}

bool CheckOwner(ByteReader& reader, const char* what, int32_t owner) {
  return CheckRange(reader, kRecord, what, owner, -1, MAX_PLAYERS - 1);
}

bool CheckFlag(ByteReader& reader, const char* what, uint8_t flag) {
  return CheckRange(reader, kRecord, what, flag, 0, 1);
}

// The erased cell's object index (-1: an object placed during the game, not from the map) and subtype fit
// the cell's 16 bits: one rule for the writer and the reader.
bool EraseFieldsValid(int32_t objectIndex, int32_t subtype) {
  return objectIndex >= -1 && objectIndex <= INT16_MAX && subtype >= INT16_MIN && subtype <= INT16_MAX;
}

// Adds n bytes behind the first offset bytes, which are kept. The resize may move the storage, so
// a pointer taken into bytes before the call must not be used after it.
bool ReadExactly(GzReader& in, std::string& bytes, size_t offset, size_t n) {
  bytes.resize(offset + n);
  return in.ReadBytes(bytes.data() + offset, n, kRecord);
}

}  // namespace

// --- the base ---

type_event_record::type_event_record() : player(static_cast<uint8_t>(gCurrentPlayerIndex)) {}

// Derived records call this first, so the player byte leads each saved record and is counted in
// every HeadSize.
bool type_event_record::Serialize(std::string& out) const {
  PutU8(out, player);
  return true;
}

// The player is stored after its check passes, so a failure here changes nothing. Once this has
// succeeded, a derived reader that fails later has to undo the change, either by reading into a
// copy or by restoring the old player.
bool type_event_record::Deserialize(ByteReader& reader, int, const type_record_bounds&) {
  uint8_t read;
  if (!reader.ReadU8(read, "player") || !CheckRange(reader, kRecord, "player", read, 0, MAX_PLAYERS - 1)) {
    return false;
  }
  player = read;
  return true;
}

// The base record has nothing to replay or take back; these empty bodies serve records that do not
// supply their own.
void type_event_record::Redo(bool) {}

void type_event_record::Undo() {}

// The head is the part whose length is known from the save version alone. A derived record returns
// its full fixed length, this byte included.
size_t type_event_record::HeadSize(int) const {
  return 1;
}

bool type_event_record::TailSize(const uint8_t*, size_t& tail) const {
  tail = 0;
  return true;
}

// When Serialize refuses the record, nothing is written to the stream.
bool type_event_record::Write(gzFile stream) const {
  std::string bytes;
  return Serialize(bytes) && GzWriteAll(stream, bytes);
}

// Reads in two stages because a record's length may depend on its contents: first the fixed head,
// then the tail whose size TailSize works out from that head. Deserialize then parses both as one
// block. HeadSize must agree with what Deserialize consumes, or the next record in the stream
// starts at the wrong byte.
bool type_event_record::Read(GzReader& in, int version, const type_record_bounds& bounds) {
  std::string bytes;
  size_t head = HeadSize(version);
  size_t tail = 0;
  if (!ReadExactly(in, bytes, 0, head)) return false;
  // TailSize is done with its pointer into the bytes before the next read resizes them.
  if (!TailSize(reinterpret_cast<const uint8_t*>(bytes.data()), tail)) {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s of type %d: bad entry count\n", kRecord,
                      GetType());
    return false;
  }
  if (!ReadExactly(in, bytes, head, tail)) return false;
  ByteReader reader(bytes.data(), bytes.size());
  if (Deserialize(reader, version, bounds)) return true;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Saved game: %s\n", reader.Error().c_str());
  return false;
}

// --- hero steps and jumps ---

type_record_move_hero::type_record_move_hero(const type_hero& h, int dir, uint32_t dest)
    : hero(h.id),
      start(h.Position()),
      previousFacing(h.facing),
      direction(static_cast<uint8_t>(dir)),
      destination(dest) {}

// Player 1, hero 4, direction 1, start 4 and destination 4 make 14 bytes.
size_t type_record_move_hero::HeadSize(int) const {
  return 14;
}

bool type_record_move_hero::Serialize(std::string& out) const {
  type_event_record::Serialize(out);
  PutI32(out, hero);
  PutU8(out, direction);
  PutU32(out, start);
  PutU32(out, destination);
  return true;
}

// Everything is read into a copy, which replaces the record after the last check. A failure at any
// field leaves this record, its player included, as it was.
bool type_record_move_hero::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_move_hero read(*this);
  if (!read.type_event_record::Deserialize(reader, version, bounds)) return false;
  bool complete = reader.ReadI32(read.hero, "hero id") && reader.ReadU8(read.direction, "direction") &&
                  reader.ReadU32(read.start, "start position") &&
                  reader.ReadU32(read.destination, "destination");
  // The checks run in order and stop at the first failure, so the reader's text names the first
  // bad field.
  if (!complete || !CheckHero(reader, read.hero) ||
      !CheckRange(reader, kRecord, "direction", read.direction, 0, 7) ||
      !CheckPosition(reader, "start position", read.start, bounds, false) ||
      !CheckPosition(reader, "destination", read.destination, bounds, false)) {
    return false;
  }
  // The facing before the step is not part of the saved form, so a loaded record takes the step's
  // own direction for it.
  read.previousFacing = read.direction;
  *this = read;
  return true;
}

// --- changes of owner ---

type_record_claim_mine::type_record_claim_mine(int i, int newer, int older)
    : index(i), newOwner(static_cast<int8_t>(newer)), oldOwner(static_cast<int8_t>(older)) {}

// Player 1, index 4 and one byte for each of the two owners make 7 bytes.
size_t type_record_claim_mine::HeadSize(int) const {
  return 7;
}

// The old owner goes out before the new one, the reverse of the constructor's arguments. The
// reader relies on this order.
bool type_record_claim_mine::Serialize(std::string& out) const {
  type_event_record::Serialize(out);
  PutI32(out, index);
  PutI8(out, oldOwner);
  PutI8(out, newOwner);
  return true;
}

bool type_record_claim_mine::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  int32_t readIndex;
  int8_t readOld;
  int8_t readNew;
  // The base reader writes the player straight into this record, so the former value is kept for
  // the failure path below.
  uint8_t before = player;
  if (!type_event_record::Deserialize(reader, version, bounds)) return false;
  bool complete = reader.ReadI32(readIndex, "index") && ReadI8(reader, readOld, "old owner") &&
                  ReadI8(reader, readNew, "new owner");
  // The upper limit comes from ListSize: with 4 entries the indices 0 to 3 pass, and with an empty
  // list none does. An owner may be -1 for nobody.
  if (!complete || !CheckRange(reader, kRecord, "index", readIndex, 0, ListSize(bounds) - 1) ||
      !CheckOwner(reader, "old owner", readOld) || !CheckOwner(reader, "new owner", readNew)) {
    player = before;
    return false;
  }
  index = readIndex;
  oldOwner = readOld;
  newOwner = readNew;
  return true;
}

int32_t type_record_claim_mine::ListSize(const type_record_bounds& bounds) const {
  return bounds.mineCount;
}

// For a town claim the limit is the number of towns in the game being read.
int32_t type_record_claim_town::ListSize(const type_record_bounds& bounds) const {
  return bounds.townCount;
}

// --- boats ---

type_record_hide_boat::type_record_hide_boat(int b, uint8_t newer, int32_t newerHero)
    : boat(static_cast<uint8_t>(b)), newState(newer), newHero(newerHero) {
  // The boat's present state and carried hero are copied as the old values, so the record has to
  // be built before the boat is changed. The index is asserted before it is used on the list.
  VORLIX_ASSERT(gpGame && b >= 0 && static_cast<size_t>(b) < gpGame->boats.size());
  const type_boat& record = gpGame->boats[static_cast<size_t>(b)];
  oldState = record.heroAboardFlag;
  oldHero = record.heroAboard;
}

// Since SAVE_VERSION_BOAT_STATES the record holds player 1, boat 1, two states of 1 and two hero
// ids of 2 bytes, 8 in all. Earlier saves hold just the player and the boat.
size_t type_record_hide_boat::HeadSize(int version) const {
  return version >= SAVE_VERSION_BOAT_STATES ? 8 : 2;
}

// Writing has no version choice: the 8-byte form goes out, with the hero ids narrowed to 16 bits.
bool type_record_hide_boat::Serialize(std::string& out) const {
  type_event_record::Serialize(out);
  PutU8(out, boat);
  PutU8(out, oldState);
  PutU8(out, newState);
  PutI16(out, oldHero);
  PutI16(out, newHero);
  return true;
}

bool type_record_hide_boat::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_hide_boat read(*this);
  if (!read.type_event_record::Deserialize(reader, version, bounds)) return false;
  if (!reader.ReadU8(read.boat, "boat") ||
      !CheckRange(reader, kRecord, "boat", read.boat, 0, bounds.boatCount - 1)) {
    return false;
  }
  // The short form carries no states, so they are filled in as a change from 0 to 1 with no hero
  // before or after.
  if (version < SAVE_VERSION_BOAT_STATES) {
    read.oldState = 0;
    read.newState = 1;
    read.oldHero = read.newHero = -1;
  } else {
    int16_t older;
    int16_t newer;
    bool complete = reader.ReadU8(read.oldState, "old state") && reader.ReadU8(read.newState, "new state") &&
                    reader.ReadI16(older, "old carried hero") && reader.ReadI16(newer, "new carried hero");
    if (!complete || !CheckHero(reader, older) || !CheckHero(reader, newer)) return false;
    // Any nonzero state byte counts as set: a saved 5 becomes 1.
    read.oldState = read.oldState ? 1 : 0;
    read.newState = read.newState ? 1 : 0;
    read.oldHero = older;
    read.newHero = newer;
  }
  *this = read;
  return true;
}

// The index is tested at each call, because the boat list of the current game may be shorter than
// the one the record was made with. Callers must be ready for a null pointer. The index is
// unsigned, so the upper limit is enough.
type_boat* type_record_hide_boat::Boat() const {
  if (!gpGame || boat >= gpGame->boats.size()) return nullptr;
  return &gpGame->boats[boat];
}

type_record_show_boat::type_record_show_boat(int b, uint32_t newer)
    : type_record_hide_boat(b, 0, -1), newPosition(newer) {
  // The base constructor has already run and asserted gpGame and the index, so the lookup needs no
  // test of its own.
  const type_boat& record = gpGame->boats[boat];
  // The base was given -1 as the new hero; the boat's present one replaces it, so the old and new
  // carried heroes are equal.
  newHero = record.heroAboard;
  // Taken from the boat as it stands, so the record must be made before the boat is moved.
  oldPosition = PackPosition(record.x, record.y, record.level);
}

// Two positions of 4 bytes follow the base part, giving 16 bytes, or 10 in the saves with the
// short boat form.
size_t type_record_show_boat::HeadSize(int version) const {
  return type_record_hide_boat::HeadSize(version) + 8;
}

bool type_record_show_boat::Serialize(std::string& out) const {
  type_record_hide_boat::Serialize(out);
  PutU32(out, newPosition);
  PutU32(out, oldPosition);
  return true;
}

bool type_record_show_boat::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_show_boat read(*this);
  // The base reader works on the base part of the copy, so even its success does not touch this
  // record until the positions have passed too.
  if (!read.type_record_hide_boat::Deserialize(reader, version, bounds)) return false;
  bool complete = reader.ReadU32(read.newPosition, "new position") &&
                  reader.ReadU32(read.oldPosition, "old position");
  // A boat may have had no position before it was shown, so level -1 is accepted for the old one;
  // the new one must lie on the map.
  if (!complete || !CheckPosition(reader, "new position", read.newPosition, bounds, false) ||
      !CheckPosition(reader, "old position", read.oldPosition, bounds, true)) {
    return false;
  }
  *this = read;
  return true;
}

// --- erased objects ---

type_record_erase::type_record_erase(uint32_t at, int32_t index, uint32_t data, int32_t sub)
    : position(at), objectIndex(index), objectData(data), subtype(sub) {}

// The player byte and four 4-byte fields make 17 bytes.
size_t type_record_erase::HeadSize(int) const {
  return 17;
}

bool type_record_erase::Serialize(std::string& out) const {
  // Tested before anything is appended, so a refused record leaves out unchanged and Write reports
  // failure.
  if (!EraseFieldsValid(objectIndex, subtype)) return false;
  type_event_record::Serialize(out);
  PutU32(out, position);
  PutI32(out, objectIndex);
  PutU32(out, objectData);
  PutI32(out, subtype);
  return true;
}

bool type_record_erase::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_erase read(*this);
  if (!read.type_event_record::Deserialize(reader, version, bounds)) return false;
  bool complete = reader.ReadU32(read.position, "position") &&
                  reader.ReadI32(read.objectIndex, "object index") &&
                  reader.ReadU32(read.objectData, "object data") && reader.ReadI32(read.subtype, "subtype");
  if (!complete || !CheckPosition(reader, "position", read.position, bounds, false)) return false;
  // At least one field is out of range here, so one of the two CheckRange calls fails and gives
  // the reader a text naming it. An object index of 40000, for example, exceeds INT16_MAX (32767)
  // and is reported as such.
  if (!EraseFieldsValid(read.objectIndex, read.subtype)) {
    return CheckRange(reader, kRecord, "object index", read.objectIndex, -1, INT16_MAX) &&
           CheckRange(reader, kRecord, "subtype", read.subtype, INT16_MIN, INT16_MAX);
  }
  *this = read;
  return true;
}

// --- heroes leaving and entering the map ---

type_record_hide_hero::type_record_hide_hero(const type_hero& h, int newer, bool off)
    : hero(h.id), newOwner(static_cast<int8_t>(newer)), oldOwner(h.owner), offMap(off ? 1 : 0) {}

size_t type_record_hide_hero::HeadSize(int) const {
  return 7;
}

bool type_record_hide_hero::Serialize(std::string& out) const {
  type_event_record::Serialize(out);
  PutI32(out, hero);
  PutI8(out, newOwner);
  // The old owner in bits 0..5 and the off-map flag in bit 6; an old owner of -1 fills the byte.
  PutU8(out, static_cast<uint8_t>(static_cast<uint8_t>(oldOwner) | (offMap ? 0x40 : 0)));
  return true;
}

bool type_record_hide_hero::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_hide_hero read(*this);
  if (!read.type_event_record::Deserialize(reader, version, bounds)) return false;
  uint8_t packed;
  bool complete = reader.ReadI32(read.hero, "hero id") && ReadI8(reader, read.newOwner, "new owner") &&
                  reader.ReadU8(packed, "old owner");
  if (!complete) return false;
  // Bit 7 marks a negative owner, and the whole byte is then the signed value: 0xFF gives -1 with
  // the flag cleared. Without it the byte splits, so 0x43 gives owner 3 and the flag set. Other
  // negative values, such as 0x80 for -128, are refused by the owner check below.
  if (packed & 0x80) {
    read.oldOwner = static_cast<int8_t>(packed);
    read.offMap = 0;
  } else {
    read.oldOwner = static_cast<int8_t>(packed & 0x3F);
    read.offMap = (packed >> 6) & 1;
  }
  if (!CheckHero(reader, read.hero) || !CheckOwner(reader, "new owner", read.newOwner) ||
      !CheckOwner(reader, "old owner", read.oldOwner)) {
    return false;
  }
  *this = read;
  return true;
}

// The old position and boat state are read from the hero here, so the record must be made before
// the hero is moved or changes between land and boat. The off-map flag of the base stays 0.
type_record_show_hero::type_record_show_hero(const type_hero& h, int newer, uint32_t position, bool inBoat)
    : type_record_hide_hero(h, newer, false),
      newPosition(position),
      oldPosition(h.Position()),
      newInBoat(inBoat ? 1 : 0),
      oldInBoat((h.flags & HERO_IN_BOAT) ? 1 : 0) {}

// The base's 7 bytes plus two positions of 4 and two flags of 1 make 17.
size_t type_record_show_hero::HeadSize(int version) const {
  return type_record_hide_hero::HeadSize(version) + 10;
}

bool type_record_show_hero::Serialize(std::string& out) const {
  type_record_hide_hero::Serialize(out);
  PutU32(out, newPosition);
  PutU32(out, oldPosition);
  PutU8(out, newInBoat);
  PutU8(out, oldInBoat);
  return true;
}

bool type_record_show_hero::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  type_record_show_hero read(*this);
  if (!read.type_record_hide_hero::Deserialize(reader, version, bounds)) return false;
  bool complete = reader.ReadU32(read.newPosition, "new position") &&
                  reader.ReadU32(read.oldPosition, "old position") &&
                  reader.ReadU8(read.newInBoat, "new boat state") && reader.ReadU8(read.oldInBoat, "old boat state");
  // The hero may come from no position at all, so the old one may have level -1. The boat flags
  // must be exactly 0 or 1; they are not normalised as the boat records' states are.
  if (!complete || !CheckPosition(reader, "new position", read.newPosition, bounds, false) ||
      !CheckPosition(reader, "old position", read.oldPosition, bounds, true) ||
      !CheckFlag(reader, "new boat state", read.newInBoat) || !CheckFlag(reader, "old boat state", read.oldInBoat)) {
    return false;
  }
  *this = read;
  return true;
}

// --- a player's death ---

size_t type_record_player_death::HeadSize(int) const {
  return 2;
}

bool type_record_player_death::Serialize(std::string& out) const {
  type_event_record::Serialize(out);
  PutU8(out, deadPlayer);
  return true;
}

bool type_record_player_death::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  uint8_t before = player;
  uint8_t dead;
  if (!type_event_record::Deserialize(reader, version, bounds)) return false;
  if (!reader.ReadU8(dead, "dead player")) {
    // The base reader has already stored the new player, so a missing second byte means putting
    // the former one back.
    player = before;
    return false;
  }
  deadPlayer = dead;
  return true;
}

// --- the visibility map ---

size_t type_record_shroud::HeadSize(int) const {
  return 3;
}

// The count follows the player byte with its low byte first: bytes 5 and 1 give 5 + 256 = 261
// entries. Anything from 0x8000 up turns negative and is refused, which caps the tail that Read
// will allocate at 32767 entries.
bool type_record_shroud::TailSize(const uint8_t* head, size_t& tail) const {
  int16_t count = static_cast<int16_t>(head[1] | (head[2] << 8));
  if (count < 0) return false;
  tail = static_cast<size_t>(count) * SHROUD_ENTRY_SAVED_SIZE;
  return true;
}

bool type_record_shroud::Serialize(std::string& out) const {
  // Refused before the first byte is appended, so out stays as it was. This also comes ahead of
  // the cast that narrows the count to 16 bits.
  if (entries.size() > REPLAY_MAX_SHROUD_ENTRIES) return false;
  type_event_record::Serialize(out);
  PutU16(out, static_cast<uint16_t>(entries.size()));
  // Each entry takes 4 + 2 + 2 = 8 bytes. SHROUD_ENTRY_SAVED_SIZE must match this layout, since
  // TailSize and the reader compute lengths from it.
  for (const type_shroud_entry& entry : entries) {
    PutU32(out, entry.position);
    PutU16(out, entry.oldVisibility);
    PutU16(out, entry.newVisibility);
  }
  return true;
}

bool type_record_shroud::Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) {
  uint8_t before = player;
  int16_t count;
  if (!type_event_record::Deserialize(reader, version, bounds)) return false;
  // The remaining bytes are compared with the count before the list is sized, so no memory is
  // taken for entries the data cannot hold.
  bool complete = reader.ReadI16(count, "entry count") &&
                  CheckRange(reader, kRecord, "entry count", count, 0, INT16_MAX) &&
                  reader.Remaining() >= static_cast<size_t>(count) * SHROUD_ENTRY_SAVED_SIZE;
  std::vector<type_shroud_entry> read;
  if (complete) {
    read.resize(static_cast<size_t>(count));
    for (type_shroud_entry& entry : read) {
      complete = reader.ReadU32(entry.position, "entry position") &&
                 reader.ReadU16(entry.oldVisibility, "old visibility") &&
                 reader.ReadU16(entry.newVisibility, "new visibility") &&
                 CheckPosition(reader, "entry position", entry.position, bounds, false);
      if (!complete) break;
    }
  } else if (!reader.Failed()) {
    // Too few bytes for the count is the one case here that has not failed the reader yet, so it
    // gets its text now. A bad count has already left its own.
    reader.Fail("replay record: the shroud entries run past the end");
  }
  if (!complete) {
    player = before;
    return false;
  }
  // The old entries are replaced after every new one has been read and checked; a failure midway
  // drops the partial list.
  entries = std::move(read);
  return true;
}

// --- the factory ---

std::unique_ptr<type_event_record> CreateReplayRecord(int type) {
  // The records come back default-made, to be filled by Read. A new record type needs a case here,
  // or its saved records cannot be created on loading.
  switch (type) {
    case REPLAY_MOVE_HERO:
      return std::make_unique<type_record_move_hero>();
    case REPLAY_TELEPORT:
      return std::make_unique<type_record_teleport>();
    case REPLAY_CLAIM_MINE:
      return std::make_unique<type_record_claim_mine>();
    case REPLAY_CLAIM_TOWN:
      return std::make_unique<type_record_claim_town>();
    case REPLAY_HIDE_BOAT:
      return std::make_unique<type_record_hide_boat>();
    case REPLAY_SHOW_BOAT:
      return std::make_unique<type_record_show_boat>();
    case REPLAY_ERASE:
      return std::make_unique<type_record_erase>();
    case REPLAY_HIDE_HERO:
      return std::make_unique<type_record_hide_hero>();
    case REPLAY_SHOW_HERO:
      return std::make_unique<type_record_show_hero>();
    case REPLAY_PLAYER_DEATH:
      return std::make_unique<type_record_player_death>();
    case REPLAY_SHROUD:
      return std::make_unique<type_record_shroud>();
    default:
      // A type number with no case gives a null pointer, which the caller must test before reading
      // the record's bytes.
      return nullptr;
  }
}
