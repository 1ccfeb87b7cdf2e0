#include <algorithm>
#include <bit>
#include <new>

#include "adventure/searcharray.h"

void MapSearchQueue::clear() {
  count_ = 0;
  sorted_ = sortedOnly_;
  run_.clear();
  EmptyBuckets();
}

void MapSearchQueue::EmptyBuckets() {
  slots_.clear();
  links_.clear();
  free_ = kNoSlot;
  bits_.fill(0);
  words_ = 0;
  first_ = kNoSlot;
}

void MapSearchQueue::SetSortedOnly(bool sortedOnly) {
  sortedOnly_ = sortedOnly;
  if (sortedOnly && !sorted_) ToSortedRun();
}

void MapSearchQueue::SetPointsToday(int32_t points) {
  // The buckets hold keys weighed with the old points; the sorted run weighs each comparison anew.
  if (points != pointsToday_ && !sorted_ && count_ > 0) ToSortedRun();
  pointsToday_ = points;
}

void MapSearchQueue::PushSorted(const MapSearchEntry& entry) {
  // Key, then weighted cost the other way, as one number: the key is a sum of two 32-bit values and the
  // weighted cost fits 16 bits, so the order is exact.
  auto order = [this](const MapSearchEntry& e) {
    return SearchKey(e.score, e.danger, e.cost, pointsToday_) * 65536 + (SEARCH_COST_CEILING - e.weightedCost);
  };
  const int64_t mine = order(entry);
  run_.insert(run_.PartitionPoint([&](const MapSearchEntry& e) { return order(e) < mine; }), entry);
  ++count_;
}

void MapSearchQueue::PushFirst(const MapSearchEntry& entry, int64_t key) {
  if (!ends_) {
    ends_.reset(new (std::nothrow) uint32_t[2 * kBuckets]());
    if (!ends_) {
      sorted_ = true;
      return PushSorted(entry);
    }
  }
  key_ = key;
  low_ = high_ = entry.weightedCost;
  first_ = entry.weightedCost & (kBuckets - 1);
  PutInBucket(entry);
}

void MapSearchQueue::PushUnbucketed(const MapSearchEntry& entry) {
  ToSortedRun();
  PushSorted(entry);
}

MapSearchEntry MapSearchQueue::TakeSorted() {
  const MapSearchEntry entry = run_.back();
  run_.pop_back();
  if (--count_ == 0 && !sortedOnly_) sorted_ = false;
  return entry;
}

void MapSearchQueue::ToSortedRun() {
  sorted_ = true;
  run_.clear();
  // The run's front holds the highest weighted cost and, among equal ones, the latest queued: each
  // bucket's list, oldest first, goes in backwards from the dearest bucket down.
  std::vector<uint32_t> bucketSlots;
  for (uint32_t offset = kBuckets; offset-- > 0;) {
    const uint32_t bucket = (low_ + offset) & (kBuckets - 1);
    if (!(bits_[bucket >> 6] & (uint64_t{1} << (bucket & 63)))) continue;
    bucketSlots.clear();
    for (uint32_t slot = ends_[2 * bucket];; slot = links_[slot]) {
      bucketSlots.push_back(slot);
      if (slot == ends_[2 * bucket + 1]) break;
    }
    for (auto it = bucketSlots.rbegin(); it != bucketSlots.rend(); ++it) run_.push_back(slots_[*it]);
  }
  EmptyBuckets();
}
