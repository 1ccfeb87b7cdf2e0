// The placed objects covering one map cell, in drawing order: a small list with the vector operations
// the map code uses (iteration, indexing, push_back, insert, erase, clear, reserve).
//
// Nearly every cell is covered by at most three objects, so up to three entries live inside the cell
// itself and only a longer list takes memory of its own. A map holds up to 130,050 cells: with a vector
// per cell, reading a map or a saved game made an allocation for every covered cell, stamping wrote each
// entry into freshly allocated memory far from its cell, and replacing the map freed them all again. A
// cell is also 8 bytes smaller than with a vector, which counts in every walk over the whole map.
// Game thread only, like the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

// A placed object whose footprint covers a cell: its index among the placed objects, the position of the
// cell in its template (row << 4 | column from the anchor) and its drawing depth.
struct type_covering_entry {
  uint16_t objectIndex = 0;
  uint8_t templatePosition = 0;
  int8_t depth = 0;
};
static_assert(sizeof(type_covering_entry) == 4);

class type_covering_list {
 public:
  using value_type = type_covering_entry;
  using iterator = type_covering_entry*;
  using const_iterator = const type_covering_entry*;

  // The entries kept inside the list; a longer list keeps them on the heap.
  static constexpr size_t INLINE_CAPACITY = 3;
  // The most entries one cell's list holds (more than one per placed object the map can have).
  static constexpr size_t MAX_SIZE = UINT16_MAX;

  type_covering_list() = default;
  type_covering_list(const type_covering_list& other) { CopyFrom(other); }
  type_covering_list(type_covering_list&& other) noexcept { TakeFrom(other); }
  type_covering_list& operator=(const type_covering_list& other) {
    if (this != &other) {
      clear();
      CopyFrom(other);
    }
    return *this;
  }
  type_covering_list& operator=(type_covering_list&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  ~type_covering_list() { Release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }

  type_covering_entry* data() { return OnHeap() ? Heap() : Inline(); }
  const type_covering_entry* data() const {
    return OnHeap() ? Heap() : const_cast<type_covering_list*>(this)->Inline();
  }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  type_covering_entry& operator[](size_t i) { return data()[i]; }
  const type_covering_entry& operator[](size_t i) const { return data()[i]; }
  type_covering_entry& front() { return data()[0]; }
  type_covering_entry& back() { return data()[size_ - 1]; }

  void reserve(size_t n) {
    if (n > capacity_) Grow(n);
  }
  // The entry is taken by value: it may be one of the list's own, which growing would move.
  void push_back(type_covering_entry entry) {
    if (size_ == capacity_) Grow(size_ + 1u);
    data()[size_] = entry;
    ++size_;
  }
  iterator insert(const_iterator at, type_covering_entry entry) {
    const size_t index = static_cast<size_t>(at - begin());
    if (size_ == capacity_) Grow(size_ + 1u);
    type_covering_entry* list = data();
    std::copy_backward(list + index, list + size_, list + size_ + 1);
    list[index] = entry;
    ++size_;
    return list + index;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    type_covering_entry* list = data();
    const size_t from = static_cast<size_t>(first - list);
    const size_t to = static_cast<size_t>(last - list);
    std::copy(list + to, list + size_, list + from);
    size_ = static_cast<uint16_t>(size_ - (to - from));
    return list + from;
  }
  // Empties the list; a list on the heap keeps its memory, as a vector does.
  void clear() { size_ = 0; }

 private:
  bool OnHeap() const { return capacity_ > INLINE_CAPACITY; }
  // The inline entries and the heap pointer share the same bytes, so the list stays 16 bytes with no
  // 8-byte alignment forced on the cell.
  type_covering_entry* Inline() { return std::launder(reinterpret_cast<type_covering_entry*>(bytes_)); }
  type_covering_entry* Heap() const {
    type_covering_entry* p;
    memcpy(&p, bytes_, sizeof p);
    return p;
  }
  void SetHeap(type_covering_entry* p) { memcpy(bytes_, &p, sizeof p); }

  void Grow(size_t wanted) {
    if (wanted > MAX_SIZE) throw std::length_error("a map cell's covering list is full");
    size_t grown = size_t{capacity_} * 2;
    if (grown < wanted) grown = wanted;
    if (grown > MAX_SIZE) grown = MAX_SIZE;
    type_covering_entry* fresh = new type_covering_entry[grown];
    std::copy(begin(), end(), fresh);
    Release();
    SetHeap(fresh);
    capacity_ = static_cast<uint16_t>(grown);
  }
  void Release() {
    if (OnHeap()) delete[] Heap();
    capacity_ = INLINE_CAPACITY;
  }
  // Into an empty inline list.
  void CopyFrom(const type_covering_list& other) {
    reserve(other.size_);
    std::copy(other.begin(), other.end(), data());
    size_ = other.size_;
  }
  // Into a released list: the heap block changes hands, inline entries are copied.
  void TakeFrom(type_covering_list& other) {
    memcpy(bytes_, other.bytes_, sizeof bytes_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = INLINE_CAPACITY;
  }

  alignas(type_covering_entry) unsigned char bytes_[sizeof(type_covering_entry) * INLINE_CAPACITY] = {};
  uint16_t size_ = 0;
  uint16_t capacity_ = INLINE_CAPACITY;
};
static_assert(sizeof(type_covering_list) == 16);
static_assert(sizeof(type_covering_entry*) <= sizeof(type_covering_entry) * type_covering_list::INLINE_CAPACITY);
