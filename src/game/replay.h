// Turn-replay records: every change of the adventure map that another player could see (a hero's step or
// jump, a mine or town changing owner, a boat boarded or left, an object erased, a hero leaving or entering
// the map, a player's death, cells revealed or covered) is kept as a small record in the game state's
// replay list, so that a player can watch the other players' moves since their own last turn. Each record
// can take its change back (Undo) and perform it again (Redo, animated on the adventure map when asked).
//
// Records name heroes by id, and boats, mines and towns by their index in the game's lists, never by
// pointer: the lists may grow while records live. Their saved forms (after a type byte written by the
// list) are part of the saved game and read back checked: every id, index, owner and position must name
// something of the game being read. Redo and Undo act on gpGame and do nothing for a record whose hero,
// boat, mine or town the game does not have. Game thread only.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/placement.h"

class GzReader;
class type_game;

class type_hero;
struct type_map_cell;
struct type_boat;

// The record kinds' type ids, as written before each record in the saved game.
enum : int {
  REPLAY_MOVE_HERO = 1,
  REPLAY_TELEPORT = 2,
  REPLAY_CLAIM_MINE = 3,
  REPLAY_CLAIM_TOWN = 4,
  REPLAY_HIDE_BOAT = 5,
  REPLAY_SHOW_BOAT = 6,
  REPLAY_ERASE = 7,
  REPLAY_HIDE_HERO = 8,
  REPLAY_SHOW_HERO = 9,
  REPLAY_PLAYER_DEATH = 10,
  REPLAY_SHROUD = 11,
  REPLAY_FIRST_TYPE = REPLAY_MOVE_HERO,
  REPLAY_LAST_TYPE = REPLAY_SHROUD,
};

// Saved games from this version on carry the boat states and carried heroes of boat records.
constexpr int SAVE_VERSION_BOAT_STATES = 18;
// A shroud record's entry count is read back as a signed 16-bit number.
constexpr size_t REPLAY_MAX_SHROUD_ENTRIES = 32767;
// The replay list keeps one round of turns; these ceilings lie far above what a round on the largest map
// makes, and bound what a saved game can make the reader allocate.
constexpr uint32_t REPLAY_MAX_RECORDS = 1u << 18;
constexpr size_t REPLAY_MAX_TOTAL_SHROUD_ENTRIES = size_t{1} << 22;

class type_event_record {
 public:
  // The record's player is the current player.
  type_event_record();
  virtual ~type_event_record() = default;

  virtual int GetType() const = 0;
  // Appends the saved form after the type byte; false when the record cannot be saved.
  virtual bool Serialize(std::string& out) const;
  // Reads the saved form of the version given; a record that fails (short or naming what the bounds do
  // not hold) keeps its fields as they were.
  virtual bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds);
  // Performs the change again; animate asks for the map to be redrawn and the step shown.
  virtual void Redo(bool animate);
  // Takes the change back.
  virtual void Undo();

  // The saved form over the saved-game stream: false on a short write, or a short or bad read.
  bool Write(gzFile stream) const;
  bool Read(GzReader& in, int version, const type_record_bounds& bounds);

  uint8_t player = 0;  // the current player when the record was made

 protected:
  type_event_record(const type_event_record&) = default;
  type_event_record& operator=(const type_event_record&) = default;

  // The bytes of the saved form known before any is read (the whole form but for the shroud record).
  virtual size_t HeadSize(int version) const;
  // The bytes that follow the head, known from it; false for a head that cannot be right.
  virtual bool TailSize(const uint8_t* head, size_t& tail) const;
};

// A hero steps to a neighbouring cell.
class type_record_move_hero : public type_event_record {
 public:
  type_record_move_hero() = default;
  // The hero steps in the direction to the destination: its facing and position now are kept.
  type_record_move_hero(const type_hero& hero, int direction, uint32_t destination);

  int GetType() const override { return REPLAY_MOVE_HERO; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  int32_t hero = -1;  // -1 none
  uint32_t start = 0;
  // Not in the saved form: a record read back takes the direction, the facing it leaves the hero with.
  uint8_t previousFacing = 0;
  uint8_t direction = 0;
  uint32_t destination = 0;

 protected:
  size_t HeadSize(int version) const override;
};

// A hero jumps to a cell.
class type_record_teleport : public type_record_move_hero {
 public:
  using type_record_move_hero::type_record_move_hero;

  int GetType() const override { return REPLAY_TELEPORT; }
  void Redo(bool animate) override;
};

// A mine changes owner.
class type_record_claim_mine : public type_event_record {
 public:
  type_record_claim_mine() = default;
  type_record_claim_mine(int index, int newOwner, int oldOwner);

  int GetType() const override { return REPLAY_CLAIM_MINE; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  int32_t index = 0;
  int8_t newOwner = -1;
  int8_t oldOwner = -1;

 protected:
  size_t HeadSize(int version) const override;
  // The number of records the index may name.
  virtual int32_t ListSize(const type_record_bounds& bounds) const;
  // The owner byte the index names now, or null.
  virtual int8_t* OwnerByte() const;
  virtual uint32_t Position() const;
};

// A town changes owner.
class type_record_claim_town : public type_record_claim_mine {
 public:
  using type_record_claim_mine::type_record_claim_mine;

  int GetType() const override { return REPLAY_CLAIM_TOWN; }
  void Redo(bool animate) override;

 protected:
  int32_t ListSize(const type_record_bounds& bounds) const override;
  int8_t* OwnerByte() const override;
  uint32_t Position() const override;
};

// A boat leaves the map: a hero boards it.
class type_record_hide_boat : public type_event_record {
 public:
  type_record_hide_boat() = default;
  // The boat's state byte and carried hero now, and the ones it takes.
  type_record_hide_boat(int boat, uint8_t newState, int32_t newHero);

  int GetType() const override { return REPLAY_HIDE_BOAT; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  uint8_t boat = 0;  // index in the game's boat list
  uint8_t oldState = 0;
  uint8_t newState = 1;
  int32_t oldHero = -1;
  int32_t newHero = -1;

 protected:
  size_t HeadSize(int version) const override;
  type_boat* Boat() const;
};

// A boat comes onto the map or moves on it: a hero leaves it, a boat is built.
class type_record_show_boat : public type_record_hide_boat {
 public:
  type_record_show_boat() = default;
  // The boat's state byte, carried hero and position now; it stands empty at the new position.
  type_record_show_boat(int boat, uint32_t newPosition);

  int GetType() const override { return REPLAY_SHOW_BOAT; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  uint32_t newPosition = 0;
  uint32_t oldPosition = 0;

 protected:
  size_t HeadSize(int version) const override;
};

// An object is erased from the map.
class type_record_erase : public type_event_record {
 public:
  type_record_erase() = default;
  // What the cell at the position stands for now.
  type_record_erase(uint32_t position, int32_t objectIndex, uint32_t objectData, int32_t subtype);

  int GetType() const override { return REPLAY_ERASE; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  uint32_t position = 0;
  int32_t objectIndex = 0;  // a placed object's index
  uint32_t objectData = 0;
  int32_t subtype = -1;

 protected:
  size_t HeadSize(int version) const override;
};

// A hero leaves the map, or changes owner off the map.
class type_record_hide_hero : public type_event_record {
 public:
  type_record_hide_hero() = default;
  // The hero's owner now is the old owner.
  type_record_hide_hero(const type_hero& hero, int newOwner, bool offMap);

  int GetType() const override { return REPLAY_HIDE_HERO; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  int32_t hero = -1;
  int8_t newOwner = -1;
  int8_t oldOwner = -1;
  uint8_t offMap = 0;  // the hero stood on no cell: only its owner changes

 protected:
  size_t HeadSize(int version) const override;
};

// A hero enters the map.
class type_record_show_hero : public type_record_hide_hero {
 public:
  type_record_show_hero() = default;
  // The hero's owner, position and boat flag now are the old ones.
  type_record_show_hero(const type_hero& hero, int newOwner, uint32_t newPosition, bool newInBoat);

  int GetType() const override { return REPLAY_SHOW_HERO; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  uint32_t newPosition = 0;
  uint32_t oldPosition = 0;
  uint8_t newInBoat = 0;
  uint8_t oldInBoat = 0;

 protected:
  size_t HeadSize(int version) const override;
};

// A player is eliminated. Only saved games hold these; no rule makes one.
class type_record_player_death : public type_event_record {
 public:
  type_record_player_death() = default;
  explicit type_record_player_death(int dead) : deadPlayer(static_cast<uint8_t>(dead)) {}

  int GetType() const override { return REPLAY_PLAYER_DEATH; }
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;

  uint8_t deadPlayer = 0;

 protected:
  size_t HeadSize(int version) const override;
};

// One cell of the visibility map changed.
struct type_shroud_entry {
  uint32_t position = 0;
  uint16_t oldVisibility = 0;
  uint16_t newVisibility = 0;
};
constexpr size_t SHROUD_ENTRY_SAVED_SIZE = 8;

// Cells of the visibility map change.
class type_record_shroud : public type_event_record {
 public:
  int GetType() const override { return REPLAY_SHROUD; }
  // A record of more entries than the saved count can say cannot be saved.
  bool Serialize(std::string& out) const override;
  bool Deserialize(ByteReader& reader, int version, const type_record_bounds& bounds) override;
  void Redo(bool animate) override;
  void Undo() override;

  std::vector<type_shroud_entry> entries;

 protected:
  size_t HeadSize(int version) const override;
  bool TailSize(const uint8_t* head, size_t& tail) const override;
};

// The switch of the current player to a record's player: the one leaving drops its selected town and hero
// (a held hero goes back on its cell first). Nothing happens when the player plays already.
void SwitchToReplayPlayer(int player);

// A new record of the kind, the player byte the current player's, the rest for a read to fill; null for a
// type id outside REPLAY_FIRST_TYPE..REPLAY_LAST_TYPE.
std::unique_ptr<type_event_record> CreateReplayRecord(int type);

// --- what happens to the running game's replay list (replay_producers.cpp, replay_driver.cpp) ---
// The claims of mines and towns are type_game::RecordClaimMine and RecordClaimTown, the reveals
// type_game::RevealCircle and the concealing ConcealCircle (fogofwar.h).

// Set while the replay driver runs: a reveal then keeps no record.
extern bool gReplayRunning;

// Producers: each appends one record whose player is the current player.
// What the cell at the position stands for now, before the object is erased.
void RecordErase(const type_map_cell& cell, uint32_t position);
// A hero boards the boat (an index of the boat list): its state byte becomes 1 and it carries the hero.
void RecordHideBoat(int boat, int32_t hero);
// A boat (an index of the boat list) comes onto the map at a packed position, empty.
void RecordShowBoat(int boat, uint32_t position);
// The hero leaves the map for a new owner (-1 none); off the map only its owner changes.
void RecordHideHero(const type_hero& hero, int newOwner, bool offMap);
// The hero enters the map for an owner at a packed position, in a boat or not.
void RecordShowHero(const type_hero& hero, int newOwner, uint32_t position, bool inBoat);
// The hero jumps to a packed position, keeping its facing.
void RecordTeleport(const type_hero& hero, uint32_t destination);

// At the start of the player's turn: the records up to the end of the player's first run of records go,
// so that the list keeps what happened since the player's previous turn. Nothing goes when the player has
// no record.
void PurgeReplayRecords(int player);

// The current player watches what happened since its last turn: every record is undone, then redone in
// order, animated unless it is the player's own; a key or a button pressed makes the rest jump. The
// player's selection, the speed of other players' moves and their hiding are as they were afterwards.
void ReplayOpponentMoves();

// The game's replay list read from a saved game's reader, with type_game::ReadReplayRecords's rules: the
// list is replaced only when all of it was read; with error given, a failed read says why there instead
// of in the log.
bool ReadReplayRecords(type_game& game, GzReader& in, int version, std::string* error);
