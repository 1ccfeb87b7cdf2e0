// The battlefield flood's queue of waiting hexes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "adventure/searcharray.h"

// The flood's own queue of waiting hexes: each entry packs its cost, pass-over count and hex into one
// word, so that an append or a shift of the sorted run moves 4 bytes where a whole search cell would
// move 32. It keeps the object's queue's rules: at most SEARCH_QUEUE_LIMIT entries wait, a new entry
// when they are full is dropped, and entries of one cost are taken in the order they came.
class HexQueue {
 public:
  static uint32_t Pack(int hex, int cost, int passOver) {
    return static_cast<uint32_t>(cost) << 16 | static_cast<uint32_t>(passOver) << 8 | static_cast<uint32_t>(hex);
  }
  static int HexOf(uint32_t entry) { return static_cast<int>(entry & 0xFF); }
  static int PassOverOf(uint32_t entry) { return static_cast<int>((entry >> 8) & 0xFF); }
  static int CostOf(uint32_t entry) { return static_cast<int>(entry >> 16); }

  // Empties the queue for a new flood.
  void Clear() {
    head_ = 0;
    tail_ = 0;
  }
  bool HasWaiting() const { return head_ < tail_; }
  bool Full() const { return tail_ - head_ >= SEARCH_QUEUE_LIMIT; }
  uint32_t Take() { return entries_[head_++]; }
  // Adds an entry behind those of its own cost; the caller has asked Full().
  void Add(uint32_t entry) {
    if (tail_ == entries_.size()) {
      // The taken entries before the head are dropped to make room; at most the limit are waiting.
      std::memmove(entries_.data(), entries_.data() + head_, (tail_ - head_) * sizeof(uint32_t));
      tail_ -= head_;
      head_ = 0;
    }
    // Below the next cost up: the new entry goes after every entry of its own cost.
    const uint32_t bound = entry | 0xFFFFu;
    if (head_ == tail_ || entries_[tail_ - 1] <= bound) {
      entries_[tail_++] = entry;
      return;
    }
    uint32_t* const first = entries_.data() + head_;
    uint32_t* const last = entries_.data() + tail_;
    uint32_t* const at = std::upper_bound(first, last, bound);
    std::memmove(at + 1, at, static_cast<size_t>(last - at) * sizeof(uint32_t));
    *at = entry;
    ++tail_;
  }

 private:
  std::array<uint32_t, 2 * SEARCH_QUEUE_LIMIT + 24> entries_;
  size_t head_ = 0;
  size_t tail_ = 0;
};
