// The path search over the adventure map: for one hero, the cheapest way to every cell it can reach,
// and the chain of steps to a chosen destination. One object, gpSearchArray, is created at start-up and
// destroyed at the orderly exit; the computer player may build more for private searches. The
// battlefield search reuses the same object's cell array and its obstacle map.
//
// The search is a best-first flood over the eight-connected cells with a queue of at most 500
// entries. Each map cell has two search cells per level: the standing layer (the hero may end a day's
// move there) and the passing layer (flown or jumped over). Mode 0 is the selected human hero's path;
// modes 1 to 4 serve the computer player's plans (searchplan.cpp holds the extra rules of modes 3 and 4:
// teleporters, gates, town gates, fights, boats and adventure spells).
//
// Game thread only. The search reads the running game (gpGame) and lifts the hero off its cell while
// it runs, putting it back however the search ends.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/movement.h"
#include "game/position.h"

struct type_map_cell;
struct type_battle_stack;
class type_hero;
class type_town;

// A cell the computer player marks as a water cell where its kingdom can buy a boat.
constexpr uint16_t CELL_BOAT_SPOT = 0x0800;

// The search's own "no position": x 255, y 255, level 15 (-1 when unpacked).
constexpr uint32_t SEARCH_NO_POSITION = PackPosition(255, 255, 15);

// Flags of a search cell.
constexpr uint32_t SEARCH_REACHED = 1u << 0;
constexpr uint32_t SEARCH_ENTRY = 1u << 1;
constexpr uint32_t SEARCH_ON_BOAT = 1u << 2;
constexpr uint32_t SEARCH_NO_SPELL = 1u << 3;
constexpr uint32_t SEARCH_FLYING = 1u << 4;
constexpr uint32_t SEARCH_WATER_WALKING = 1u << 5;
constexpr uint32_t SEARCH_TOWN_PORTAL = 1u << 6;
constexpr uint32_t SEARCH_IN_JUMP = 1u << 7;
constexpr uint32_t SEARCH_TOWN_GATE = 1u << 8;
constexpr uint32_t SEARCH_STANDABLE = 1u << 9;
constexpr uint32_t SEARCH_FROM_STANDABLE = 1u << 10;
constexpr uint32_t SEARCH_DIRECTION_SHIFT = 11;
constexpr uint32_t SEARCH_DIRECTION_BITS = 0xFu << SEARCH_DIRECTION_SHIFT;
constexpr uint32_t SEARCH_JUMP_DX_SHIFT = 15;
constexpr uint32_t SEARCH_JUMP_DY_SHIFT = 20;
constexpr uint32_t SEARCH_JUMP_BITS = 0x3FFu << SEARCH_JUMP_DX_SHIFT;

// The search modes.
constexpr int SEARCH_MODE_PATH = 0;      // the selected human hero's path
constexpr int SEARCH_MODE_REACH = 1;     // 1 and 2: the computer player's reach tests
constexpr int SEARCH_MODE_REACH_2 = 2;
constexpr int SEARCH_MODE_THREAT = 3;    // the computer player's threat to its towns
constexpr int SEARCH_MODE_PLANNING = 4;  // the computer player's turn planning
// Asked for by the computer player as "planning without new spells": mode 4 with the spell bytes clear.
constexpr int SEARCH_MODE_PLANNING_NO_SPELLS = 5;

// Scores at or below this are impassable; sums of charges saturate here.
constexpr int32_t SEARCH_IMPASSABLE = -500000000;
// The queue's capacity; a full queue drops its last entry for a new one.
constexpr size_t SEARCH_QUEUE_LIMIT = 500;
// The highest cost and weighted cost a cell can hold; a sum above it is refused.
constexpr int32_t SEARCH_COST_CEILING = 65535;
// The search limits of the adventure screen and of the computer player.
constexpr int32_t SEARCH_LIMIT_SCREEN = 59999;
constexpr int32_t SEARCH_LIMIT_COMPUTER = 99999;
// Bytes of the battlefield obstacle map: 11 rows of 17 hexes.
constexpr int SEARCH_OBSTACLE_BYTES = 187;
// A battlefield cell's pass-over count: steps in a row over hexes where the stack cannot stand.
constexpr uint32_t SEARCH_PASS_OVER_SHIFT = 25;
constexpr uint32_t SEARCH_PASS_OVER_BITS = 0x3Fu << SEARCH_PASS_OVER_SHIFT;
constexpr int SEARCH_PASS_OVER_MAX = 63;
// What TurnsToReachHex answers for a hex the stack never reaches.
constexpr int SEARCH_TURNS_NEVER = 0x7FFF;

struct type_search_cell {
  uint32_t position = 0;
  uint32_t flags = 0;
  uint32_t predecessor = 0;
  uint32_t guardPosition = 0;
  int32_t score = 0;          // higher is better; charges are negative
  int32_t danger = 0;         // the value-map entry counted for the cell
  uint16_t cost = 0;          // movement points spent from the start
  uint16_t weightedCost = 0;  // the cost plus penalties: what the search minimises among equal scores
  uint16_t pointsLeft = 0;    // points left on arrival, in the day of arrival
  // The map search's call that expanded the cell's contents as they are (0: none since they were stored).
  uint8_t expandedIn = 0;

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
  int Layer() const { return Has(SEARCH_STANDABLE) ? 0 : 1; }
  int Direction() const { return static_cast<int>((flags & SEARCH_DIRECTION_BITS) >> SEARCH_DIRECTION_SHIFT); }
};

// The search's queue: a sorted run of entries in one block with room at both ends. The map's search
// takes its next entry from the back and inserts new ones mostly near the front; the battlefield's
// appends at the back and takes from a head index. An insertion moves only the entries between its place
// and the nearer end, and every entry is found by plain indexing.
template <class Entry>
class SortedRun {
 public:
  using value_type = Entry;
  using iterator = Entry*;
  using const_iterator = const Entry*;

  bool empty() const { return first_ == last_; }
  size_t size() const { return last_ - first_; }
  iterator begin() { return store_.data() + first_; }
  iterator end() { return store_.data() + last_; }
  const_iterator begin() const { return store_.data() + first_; }
  const_iterator end() const { return store_.data() + last_; }
  Entry& operator[](size_t i) { return store_[first_ + i]; }
  const Entry& operator[](size_t i) const { return store_[first_ + i]; }
  Entry& front() { return store_[first_]; }
  Entry& back() { return store_[last_ - 1]; }
  const Entry& front() const { return store_[first_]; }
  const Entry& back() const { return store_[last_ - 1]; }

  void clear() { first_ = last_ = store_.size() / 2; }
  void pop_back() { --last_; }
  void push_back(const Entry& entry) {
    if (last_ == store_.size()) Recentre();
    store_[last_++] = entry;
  }
  // Inserts before at; answers the new entry's place.
  iterator insert(iterator at, const Entry& entry) {
    const size_t index = static_cast<size_t>(at - begin());
    if (index < size() / 2) {
      // Nearer the front: the entries before the place move one toward it.
      if (first_ == 0) Recentre();
      Entry* base = store_.data() + first_;
      std::copy(base, base + index, base - 1);
      --first_;
    } else {
      if (last_ == store_.size()) Recentre();
      Entry* base = store_.data() + first_;
      std::copy_backward(base + index, base + size(), base + size() + 1);
      ++last_;
    }
    store_[first_ + index] = entry;
    return begin() + index;
  }
  // As std::partition_point over the entries: the first for which before(entry) is false, for entries
  // where it holds for a first run only. Each halving step moves by a computed amount rather than a
  // branch: where a new entry sorts is a coin toss to the processor's branch prediction.
  template <class Before>
  iterator PartitionPoint(Before before) {
    iterator first = begin();
    size_t length = size();
    while (length > 0) {
      const size_t half = length / 2;
      first += (length - half) * static_cast<size_t>(before(first[half]));
      length = half;
    }
    return first;
  }
  // Removes the entries [from, to).
  void erase(iterator from, iterator to) {
    const size_t a = static_cast<size_t>(from - begin()), b = static_cast<size_t>(to - begin());
    if (a >= b) return;
    if (a == 0) {
      first_ += b;
      return;
    }
    std::copy(begin() + b, end(), begin() + a);
    last_ -= b - a;
  }

 private:
  // Moves the entries to the middle of a block with room on both sides, growing it when they fill half.
  void Recentre() {
    const size_t count = size();
    // Wide room: the map's search drifts toward the front (it inserts there and takes from the back) and
    // comes back to the middle only after many entries.
    const size_t capacity = std::max<size_t>(1024, 8 * count);
    if (store_.size() >= capacity) {
      // Room enough: the entries move within the block.
      const size_t first = (store_.size() - count) / 2;
      Entry* base = store_.data();
      if (first < first_)
        std::copy(base + first_, base + last_, base + first);
      else
        std::copy_backward(base + first_, base + last_, base + first + count);
      first_ = first;
      last_ = first + count;
      return;
    }
    std::vector<Entry> moved(capacity);
    const size_t first = (capacity - count) / 2;
    std::copy(begin(), end(), moved.begin() + static_cast<std::ptrdiff_t>(first));
    store_.swap(moved);
    first_ = first;
    last_ = first + count;
  }

  std::vector<Entry> store_;
  size_t first_ = 0;
  size_t last_ = 0;
};

// The battlefield search's queue holds whole cells.
using SearchQueue = SortedRun<type_search_cell>;

// The map search's key of a cell: its score and, beyond the first day, its danger. The higher key is
// taken first, then the lower weighted cost.
inline int64_t SearchKey(int32_t score, int32_t danger, int32_t cost, int32_t pointsToday) {
  return static_cast<int64_t>(score) + (cost > pointsToday ? danger : 0);
}

// The map search's waiting cells. The next to take has the highest key and, among those, the lowest
// weighted cost; among equals the one queued first: the order of a run sorted by key and then by
// weighted cost the other way, where a new entry goes before its equals and the last entry is taken.
// While every waiting cell has one key (no charges, no value map: a hero's walk) the cells wait in
// buckets by weighted cost, a list each in the order they came, and taking or adding one is a few
// steps. A cell of another key, weighted costs spread wider than the buckets, or a new day's points
// while cells wait turn the buckets into that sorted run, kept until the queue runs empty.
//
// An entry is what a cell was when it was queued: its place, its layer, its key's parts and its weighted
// cost. The cell may be stored better while the entry waits; the search reads the cell as it stands when
// it takes the entry.
struct MapSearchEntry {
  static constexpr uint32_t kStanding = 1u << 31;  // a bit a packed position leaves unused
  uint32_t place = 0;  // the position's fields, with kStanding for the standing layer
  int32_t score = 0;
  int32_t danger = 0;
  uint16_t cost = 0;
  uint16_t weightedCost = 0;

  uint32_t Position() const { return place & POSITION_FIELD_BITS; }
  int Layer() const { return (place & kStanding) ? 0 : 1; }
  static MapSearchEntry Of(const type_search_cell& cell) {
    return {(cell.position & POSITION_FIELD_BITS) | (cell.Has(SEARCH_STANDABLE) ? kStanding : 0), cell.score,
            cell.danger, cell.cost, cell.weightedCost};
  }
};
// Half a cell: the queue copies an entry as it comes and goes, and the buckets' slots stay in the cache.
static_assert(sizeof(MapSearchEntry) == 16);

class MapSearchQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void clear();
  // With sortedOnly the cells always wait in the sorted run: the reference the buckets are checked
  // against.
  void SetSortedOnly(bool sortedOnly);
  // The points of the first day, which decide whether a cell's danger counts in its key.
  void SetPointsToday(int32_t points);
  // Push, Next and Take are inline: a wide flood queues and takes a cell for nearly every cell it
  // reaches, and the buckets' steps are fewer than a call's.
  void Push(const MapSearchEntry& entry);
  [[gnu::always_inline]] void Push(const type_search_cell& cell) { Push(MapSearchEntry::Of(cell)); }
  // The next to take; the queue must not be empty.
  const MapSearchEntry& Next();
  // Takes the next out of the queue (not empty).
  MapSearchEntry Take();

 private:
  static constexpr uint32_t kBuckets = 4096;  // weighted costs a bucket each, modulo this
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  // The bucket of the lowest waiting cost: from low_'s on, round the end (not empty).
  uint32_t FirstBucket() const {
    const uint32_t start = low_ & (kBuckets - 1);
    const uint32_t word = start >> 6;
    const uint64_t here = bits_[word] & (~uint64_t{0} << (start & 63));
    if (here) return (word << 6) | static_cast<uint32_t>(std::countr_zero(here));
    const uint64_t later = word == kBuckets / 64 - 1 ? 0 : words_ & (~uint64_t{0} << (word + 1));
    const uint32_t next = static_cast<uint32_t>(std::countr_zero(later ? later : words_));
    return (next << 6) | static_cast<uint32_t>(std::countr_zero(bits_[next]));
  }
  void EmptyBuckets();
  void ToSortedRun();
  void PushSorted(const MapSearchEntry& entry);
  // Push's rarer ways: into an empty queue, and a cell the buckets can't hold.
  void PushFirst(const MapSearchEntry& entry, int64_t key);
  void PushUnbucketed(const MapSearchEntry& entry);
  MapSearchEntry TakeSorted();
  void PutInBucket(const MapSearchEntry& entry);

  size_t count_ = 0;
  bool sortedOnly_ = false;
  bool sorted_ = false;  // the cells wait in run_, not in the buckets
  int32_t pointsToday_ = 0;
  SortedRun<MapSearchEntry> run_;
  // The buckets: every waiting cell has key_, and low_ <= its weighted cost <= high_ < low_ + kBuckets.
  int64_t key_ = 0;
  uint32_t low_ = 0;
  uint32_t high_ = 0;
  // The bucket of the lowest waiting cost once known (its cost is then low_), else kNoSlot.
  uint32_t first_ = kNoSlot;
  std::vector<MapSearchEntry> slots_;
  std::vector<uint32_t> links_;  // the next slot of a bucket's list, or of the free list
  uint32_t free_ = kNoSlot;
  // The first and last slot of each bucket, valid where its bit is set; the rest are read (never used)
  // by a push, so all start as 0.
  std::unique_ptr<uint32_t[]> ends_;
  std::array<uint64_t, kBuckets / 64> bits_{};
  uint64_t words_ = 0;  // a bit for each non-zero word of bits_
};

[[gnu::always_inline]] inline void MapSearchQueue::PutInBucket(const MapSearchEntry& entry) {
  uint32_t slot = free_;
  if (slot != kNoSlot) {
    free_ = links_[slot];
    // Field by field: the entry is mostly made just before in separate stores, and a copy of it whole
    // would wait for them to leave the processor's store buffer before it could read them back.
    MapSearchEntry& into = slots_[slot];
    into.place = entry.place;
    into.score = entry.score;
    into.danger = entry.danger;
    into.cost = entry.cost;
    into.weightedCost = entry.weightedCost;
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(entry);
    links_.push_back(kNoSlot);
  }
  const uint32_t bucket = entry.weightedCost & (kBuckets - 1);
  uint64_t& word = bits_[bucket >> 6];
  const uint64_t bit = uint64_t{1} << (bucket & 63);
  // Whether the bucket holds cells already is a coin toss in a wide flood: both ways are taken without
  // a branch. Into a bucket in use the slot goes behind its last; into an empty one the link written
  // is the slot's own, which the end of its list then overwrites, and the slot is the bucket's first.
  // The choices are made by masks: the compiler turns a plain choice back into a branch.
  const uint32_t inUse = 0u - static_cast<uint32_t>((word & bit) != 0);
  const uint32_t head = ends_[2 * bucket], tail = ends_[2 * bucket + 1];
  links_[(tail & inUse) | (slot & ~inUse)] = slot;
  links_[slot] = kNoSlot;
  ends_[2 * bucket] = (head & inUse) | (slot & ~inUse);
  ends_[2 * bucket + 1] = slot;
  word |= bit;
  words_ |= uint64_t{1} << (bucket >> 6);
  ++count_;
}

[[gnu::always_inline]] inline void MapSearchQueue::Push(const MapSearchEntry& entry) {
  if (sorted_) return PushSorted(entry);
  const int64_t key = SearchKey(entry.score, entry.danger, entry.cost, pointsToday_);
  if (count_ == 0) return PushFirst(entry, key);
  const uint32_t weighted = entry.weightedCost;
  const bool spreadFits = weighted < low_ ? high_ - weighted < kBuckets : weighted - low_ < kBuckets;
  if (key != key_ || !spreadFits) return PushUnbucketed(entry);
  if (weighted < low_) {
    low_ = weighted;
    first_ = weighted & (kBuckets - 1);
  }
  high_ = std::max(high_, weighted);
  PutInBucket(entry);
}

inline const MapSearchEntry& MapSearchQueue::Next() {
  if (sorted_) return run_.back();
  if (first_ == kNoSlot) {
    first_ = FirstBucket();
    low_ += (first_ - low_) & (kBuckets - 1);
  }
  return slots_[ends_[2 * first_]];
}

inline MapSearchEntry MapSearchQueue::Take() {
  if (sorted_) return TakeSorted();
  const uint32_t bucket = first_ != kNoSlot ? first_ : FirstBucket();
  low_ += (bucket - low_) & (kBuckets - 1);
  const uint32_t slot = ends_[2 * bucket];
  // Whether this was the bucket's last cell is as hard to guess as whether a push found it in use: the
  // bucket's bits and first slot change without a branch (a bucket's ends mean nothing once its bit is
  // clear), and the next bucket is found at once, where the cost of the search is a test of count_.
  const bool emptied = slot == ends_[2 * bucket + 1];
  ends_[2 * bucket] = links_[slot];
  uint64_t& word = bits_[bucket >> 6];
  word &= ~(uint64_t{emptied} << (bucket & 63));
  words_ &= ~(uint64_t{word == 0} << (bucket >> 6));
  links_[slot] = free_;
  free_ = slot;
  first_ = kNoSlot;
  if (--count_ != 0) {
    first_ = FirstBucket();
    low_ += (first_ - low_) & (kBuckets - 1);
  }
  return slots_[slot];
}

// The step directions and the move-cost tables are game/movement.h's.

// Per object kind 0..164: visited from the neighbouring cell without stepping onto it.
extern const std::array<uint8_t, 165> gObjectVisitedFromBeside;
// Per object kind 0..164: the entry cell may be entered from above as well.
extern const std::array<uint8_t, 165> gObjectEnterableFromAnySide;

class searchArray {
 public:
  // No cells, no obstacle map, no value map, empty vectors, zero limits; no flying or water walking.
  searchArray();
  ~searchArray();
  searchArray(const searchArray&) = delete;
  searchArray& operator=(const searchArray&) = delete;

  // Frees any old buffers, sets the rectangle to the whole map and allocates the cells for the current
  // map size and level count, and the obstacle map. False (and no cells) when the map size is not valid
  // or the memory can't be had.
  bool AllocateCells();
  // Drops the cells and the obstacle map; the next search allocates them again. The map size changed.
  void FreeCells();
  // Empties the queue, the path and the newly reached list and clears the cells of the search
  // rectangle in the standing layer (and, with layers 1, the passing layer) of levels 0..levels - 1.
  void ResetCells(int layers, int levels);
  // Cell number n, or null while no cells exist (or n lies outside them).
  type_search_cell* GetCell(size_t n);
  // The cell of a position in a layer (0 standing, 1 passing), or null outside the map or without cells.
  // Inline: the search asks for a cell at every step it weighs.
  type_search_cell* GetCellAt(uint32_t position, int layer) {
    const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
    if (!cells || x < 0 || y < 0 || level < 0 || x >= width || y >= height || level >= levels || layer < 0 ||
        layer > 1)
      return nullptr;
    return &cells[static_cast<size_t>(x) +
                  static_cast<size_t>(width) *
                      (static_cast<size_t>(y) +
                       static_cast<size_t>(height) * static_cast<size_t>(layer + 2 * level))];
  }
  // The number of cells held (0 without cells).
  size_t CellCount() const { return cellCount; }
  // The stored cell a queued entry names (cells exist and the entry's place is on the map).
  const type_search_cell* StoredCellOf(const MapSearchEntry& entry) const {
    const uint32_t position = entry.Position();
    return &cells[static_cast<size_t>(PositionX(position)) +
                  static_cast<size_t>(width) *
                      (static_cast<size_t>(PositionY(position)) +
                       static_cast<size_t>(height) *
                           static_cast<size_t>(entry.Layer() + 2 * PositionLevel(position)))];
  }

  // Runs the search for the hero from the start; the results stay in the cells. The limit is the
  // highest cost accepted; the search stops as soon as the target (a position on the map, or any
  // position off it for none) is reached in the standing layer, and resume continues a search that
  // stopped so. Mode 0..4 (5: 4 without new spells).
  void SearchFromHero(type_hero& hero, uint32_t start, uint32_t target, int32_t limit, bool onBoat, int mode,
                      int32_t pointsToday, bool resume);

  // The computer player's value map: one int per map cell and level, in the map's cell order, added to
  // the score of cells reached beyond the first day. False (and none) for a map of the wrong size.
  bool SetValueMap(std::vector<int32_t> values);
  void ClearValueMap() { valueMap.clear(); }

  // The planning extensions (searchplan.cpp).
  void RelaxTeleporterExits(const type_hero& hero, const std::vector<uint32_t>& positions, int exitKind,
                            int32_t excluded, const type_search_cell& cell, int32_t limit, int mode);
  void RelaxGateExit(const type_search_cell& cell, const type_map_cell& mapCell, int32_t limit);
  void RelaxTownGateTargets(const type_hero& hero, const type_town& town, const type_search_cell& cell,
                            int32_t limit, int mode);
  void RelaxTownPortalTargets(const type_hero& hero, const type_search_cell& start, int32_t limit);
  void MarkBoarded(type_search_cell& cell);
  // True when the cell is blocked by a guard; charges an unblocking guard to the cell's score.
  bool ChargeGuardOfCell(const type_hero& hero, type_search_cell& cell, int mode);
  // True when the object on the cell may be fought; charges the fight to the cell's score.
  bool ChargeEntryBattle(const type_hero& hero, type_search_cell& cell);

  // --- the battlefield search (combat/battlesearch.cpp) ---
  // The first 187 cells are the battlefield's hexes. Runs the search for the stack of a side toward a
  // target hex (-1 none) and builds the path to it; true when a path was built.
  bool FindCombatPath(type_battle_stack* stack, int side, int target, bool tactics, int limit, int speed);
  // Marks in the combat manager's hex records every hex the stack reaches and every stack it can attack
  // or shoot.
  void MarkReachableHexes(type_battle_stack* stack, int side, int limit, bool tactics, int speed);
  // Turns to reach a searched hex: at least 1; SEARCH_TURNS_NEVER for a hex the search did not reach
  // and, at speed 0, for any hex but the stack's own.
  int TurnsToReachHex(const type_battle_stack& stack, int hex);
  void BuildStopMap(const type_battle_stack& stack);
  // Queues a hex reached by a step; false when it was refused (off the field, over the limit, no
  // cheaper than before, or the queue full).
  bool QueueHex(int hex, int direction, int cost, int passOver, int limit);
  bool MarkStackHexes(int hex, int cost, int side, int target);
  void SetHexCost(int hex, int cost);
  // Fills the path from the end hex back to the start: at most 187 steps, false on an unreached cell.
  bool BuildCombatPath(const type_battle_stack& stack, int start, int end, int target);
  // Makes sure the 187 battlefield cells and the obstacle map exist; false when they can't be had.
  bool PrepareCombatCells();
  // The battlefield search keeps its waiting entries in the queue from this index on, cheapest first.
  size_t combatQueueHead = 0;
  // The battlefield flood's working tables (combat/battlesearch.cpp), made at the first flood and kept:
  // a flood sets every entry it reads before reading it, so nothing of one flood reaches the next.
  struct CombatFloodTables;
  struct CombatFloodTablesDeleter {
    void operator()(CombatFloodTables* tables) const;
  };
  std::unique_ptr<CombatFloodTables, CombatFloodTablesDeleter> combatFloodTables;

  uint32_t spare = 0;
  bool planning = false;
  int32_t pointsToday = 0;
  int32_t landPointsPerDay = 0;
  int32_t seaPointsPerDay = 0;
  bool canSummonBoat = false;
  bool canDimensionDoor = false;
  bool canFly = false;
  bool canWaterWalk = false;
  int32_t waterWalkLevel = -1;
  int32_t flyLevel = -1;
  bool limitReached = false;
  std::unique_ptr<type_search_cell[]> cells;
  int32_t rectX0 = 0;
  int32_t rectY0 = 0;
  int32_t rectX1 = 0;
  int32_t rectY1 = 0;
  // The battlefield search's waiting hexes.
  SearchQueue queue;
  // The map search's waiting cells.
  MapSearchQueue mapQueue;
  std::vector<type_search_cell*> path;
  std::vector<type_search_cell*> newlyReached;
  std::unique_ptr<uint8_t[]> obstacleMap;
  std::vector<int32_t> valueMap;
  // Weighs every step by the whole list of rules, with none of the flood's shortcuts for plain steps and
  // for neighbours already reached as well: the reference the shortcuts are checked against.
  bool fullRules = false;

 private:
  // A candidate cell on its way to a relaxation: the cell as it will be stored, with its penalties and
  // points left in full width until the relaxation checks them.
  struct Candidate {
    type_search_cell cell;
    int32_t penalty = 0;     // weighted cost added on top of the step
    int32_t pointsLeft = 0;  // may pass 65535 for a hero without a movement limit
  };
  // What one search is run for.
  struct Run {
    const type_hero* hero = nullptr;
    int mode = 0;
    int32_t limit = 0;
    int pathLevel = 0;
    int nativeTerrain = -1;
    uint32_t start = 0;
    bool humanSeat = false;  // the player whose turn it is sits at this machine
    // A walker's expansion may take ExpandOpenGround: no reference run, no value map, and in the
    // planning mode no spell that opens a way past a wall.
    bool openWalk = false;
    uint8_t openStep = 0;  // the step bits of open ground a walker steps on as on plain ground
    // The step bits read to tell such ground: openStep's, and in the planning mode the guard's, whose
    // fight the planning charges to the cell.
    uint8_t openMask = 0;
    bool unexploredStops = false;  // an unexplored cell stops a walker
    // A wall, an unexplored cell that stops a walker, or a shut side of an entry ends a walker's step
    // with nothing offered: false only while the planning mode may fly or jump past them.
    bool wallsStop = true;
    // A spell the hero may cast on the way: a newly reached cell's ground is read for one that stops it.
    bool spellGround = false;
  };

  void ExpandCell(const type_search_cell& cell, int32_t pointsLeftToday, bool confined, uint32_t monster);
  bool ReachedAsWell(const type_search_cell& from, const type_search_cell* stored, int32_t cost, int32_t penalty,
                     int32_t score) const;
  // A walker's step onto open ground, as the whole rule list weighs it: the cost and the points left.
  void RelaxOpenStep(const type_search_cell& cell, int direction, int32_t cost, int nx, int ny,
                     type_search_cell* stored);
  // A key and a weighted cost as one word, greater for a higher key or the same key at a lower weighted
  // cost: the key is a sum of two 32-bit values, so the product stays far inside 64 bits, and the
  // weighted cost fits 16.
  static constexpr int64_t KeyWord(int64_t key, int32_t weightedCost) {
    return key * 65536 + (SEARCH_COST_CEILING - weightedCost);
  }
  // A standing cell as the flood's neighbour test weighs it (standingKeys_).
  int64_t StandingKey(const type_search_cell& cell) const;
  // The relaxation's rules that every step shares, each written once for the whole list and for the
  // open-ground expansion's steps:
  // 7. A step over the limit is refused unless it raises the cell's key; true (and the limit marked
  // reached) when refused.
  bool RefusedForLimit(int64_t newCost, bool better);
  // 8. Ground where no adventure spell works, read for a newly reached cell while the hero may cast one:
  // SEARCH_NO_SPELL or 0.
  uint32_t NoSpellGroundAt(uint32_t position) const;
  // 9 and 10. The new contents queued (a full queue gives up its next entry), a newly reached standing
  // cell listed, and the contents stored.
  void StoreReached(type_search_cell* stored, const type_search_cell& contents, bool newlyStanding);
  // Keeps standingKeys_ with a cell the search stored (either layer; the passing layer has none).
  void NoteStored(const type_search_cell* stored);
  // The expansion of a walker's cell (standing, on foot, not flying nor walking on water) at x, y of a
  // level, off the map's edge, in a run that allows it (Run::openWalk), when every neighbour is open
  // ground or shut to a walker by its step byte: each open step weighed as the whole list would weigh
  // it, in the same order, the cell's town portal and town gate marks not passed on. The step rows
  // around the cell are filled (FillStepRowsAround). False, with nothing done, when a neighbour needs
  // the whole list, and for a cell whose steps the relaxation's first tests could refuse (near the cost
  // ceiling, at the search rectangle's edge, an impassable score).
  bool ExpandOpenGround(const type_search_cell& cell, int x, int y, int level, int32_t pointsLeftToday);
  // Fills the step bytes of a row of a level from the map.
  void FillStepRow(int level, int y);
  // Fills the rows y - 1 to y + 1 of a level (y off the map's edge) that are not filled yet.
  void FillStepRowsAround(int level, int y) {
    const uint8_t* const filled =
        stepRowFilled_.get() + static_cast<size_t>(level) * static_cast<size_t>(height);
    if (filled[y - 1] & filled[y] & filled[y + 1]) return;
    for (int row = y - 1; row <= y + 1; ++row)
      if (!filled[row]) FillStepRow(level, row);
  }
  bool ContinueFromEntry(type_search_cell& cell);
  // Offers the candidate to its cell: true when it was stored and queued.
  bool RelaxNeighbour(const type_search_cell& from, Candidate& candidate, int direction, int32_t stepCost,
                      bool entry);
  // The same with the candidate's map column and row and its cell (null: none) found by the caller.
  bool RelaxInto(const type_search_cell& from, Candidate& candidate, int direction, int32_t stepCost,
                 bool entry, int x, int y, type_search_cell* stored);
  // A candidate that copies a cell, moved to a position.
  static Candidate CandidateAt(const type_search_cell& from, uint32_t position);
  int64_t KeyOf(int32_t score, int32_t danger, int32_t cost) const;
  void SetSpellBytes(const type_hero& hero);
  bool CanSummonBoatHere(const type_hero& hero) const;
  // Mode 4 passages past a candidate the hero can't walk into; true when one was offered.
  bool TryJump(const type_search_cell& from, Candidate candidate, int direction);
  bool TrySpellPassage(const type_search_cell& from, Candidate candidate, int direction, bool waterEntry);
  void OfferBoat(const type_search_cell& from, Candidate candidate, int direction, int32_t pointsLeftToday);
  int32_t PointsAfter(const type_search_cell& from, int32_t cost, bool atSea) const;

  Run run_;
  // This call's mark for cells it expanded (type_search_cell::expandedIn); never 0.
  uint8_t expansionCall_ = 0;
  // An offer was refused for the limit in this call.
  bool limitRefused_ = false;
  // A boarding in the plan raised a stored cell's cost in this call.
  bool boardedInPlan_ = false;
  // What a step needs to know of the cell it enters, one byte a map cell (levels in the map's order):
  // the flood looks at every neighbour of every cell it expands, and a byte array stays in the cache
  // where the map's own cells do not. A row is filled from the map the first time a search expands a
  // cell beside it, so a short search reads only the rows it comes near. The array has kStepPadding
  // bytes more, never filled, so that a row's three neighbours are read as one word at the last cell.
  static constexpr size_t kStepPadding = 4;
  static constexpr uint8_t kStepOpen = 1;      // neither rock, water, blocked nor an entry cell
  static constexpr uint8_t kStepRoad = 2;      // a road of any kind
  static constexpr uint8_t kStepExplored = 4;  // explored by the player whose turn it is
  static constexpr uint8_t kStepWall = 8;      // blocked or rock: no walker steps there
  static constexpr uint8_t kStepGuarded = 16;  // beside a monster that guards its neighbours
  std::unique_ptr<uint8_t[]> stepBytes_;
  std::unique_ptr<uint8_t[]> stepRowFilled_;  // a flag per row and level, cleared as each search starts
  // A walker's steps out of a map cell for the run's pathfinding and native ground: a wide flood weighs a
  // cell's steps without reading the map's cell, and without making the diagonal costs, in single
  // precision, again at every cell it expands.
  struct WalkCosts {
    // A diagonal step keeps its straight cost while the points left today are at least the terrain's
    // straight cost and below windowEnd (InDiagonalWindow in whole numbers).
    uint16_t straight = 0;
    uint16_t windowEnd = 0;
    uint16_t step[2][2] = {};  // [diagonal][road ahead]; a diagonal one as outside the window
    uint16_t dearest[2] = {};  // the dearest step: [0] in the window, [1] outside it
    bool KeepsStraight(int32_t pointsLeft) const { return pointsLeft >= straight && pointsLeft < windowEnd; }
  };
  // The few kinds of walking costs a map holds, made as each search starts for its hero: by the terrain's
  // cost row (one past the table for a terrain off it), native ground that is not cursed, and the road's
  // kind (0 for none of the known kinds).
  static constexpr int kWalkRows = MOVE_COST_ROWS + 1;
  static constexpr int kWalkRoads = 4;
  static constexpr int WalkKind(int row, bool native, int road) {
    return (row * 2 + (native ? 1 : 0)) * kWalkRoads + road;
  }
  std::array<WalkCosts, kWalkRows * 2 * kWalkRoads> walkKinds_{};
  void MakeWalkKinds();
  // Filled with a cell's step byte: the index of its kind in walkKinds_, one byte a map cell.
  std::unique_ptr<uint8_t[]> walkKindOfCell_;
  // The standing layer's cells as the flood's neighbour test reads them, one word a map cell (levels in
  // the map's order): a reached cell's key times 65536 plus 65535 less its weighted cost, kNotReached for
  // one not reached. A neighbour that would come with no higher key and no lower weighted cost is then
  // refused by one comparison of this word, which stays in the cache where the 32-byte cells of three rows
  // do not. Set as every cell is stored in a search. A fresh search of the whole map clears a row's keys
  // with its step bytes (keysByRow_): read soon after, they are still in the cache; any other search
  // makes them all again from the cells as it starts.
  static constexpr int64_t kNotReached = INT64_MIN;
  std::unique_ptr<int64_t[]> standingKeys_;
  bool keysByRow_ = false;
  // The index of each direction's neighbour less the cell's own in a layer of the cells or a level of the
  // byte arrays: for the shape the cells were allocated for.
  std::array<ptrdiff_t, 8> neighbourOffsets_{};
  // The change of a packed position for each direction's step, for a cell whose neighbours all lie on the
  // map: the step moves each field by one at most and leaves it inside its bits.
  std::array<uint32_t, 8> positionSteps_{};
  // The shape the cells were allocated for.
  int32_t width = 0;
  int32_t height = 0;
  int32_t levels = 0;
  size_t cellCount = 0;
};

extern searchArray* gpSearchArray;

// GetTileMoveCost, the cost of one step out of a cell, is game/movement.h's.
// The cost of the hero's step from a position in a direction, as its movement spends it: its
// pathfinding, flying and water walking (none in a boat) and its army's native terrain. 0 when either
// cell lies off the map.
int32_t GetHeroStepCost(const type_hero& hero, int direction, uint32_t position, int32_t pointsLeft);
// Fills the path vector of gpSearchArray from the hero's destination back to the hero: the number of
// steps (the destination first, the first step last; the hero's own cell not in it), 0 without a path.
// Cells costing more than the limit are left out.
int BuildHeroPath(const type_hero& hero, int32_t limit);
// The same over another search object.
int BuildHeroPath(searchArray& search, const type_hero& hero, int32_t limit);
