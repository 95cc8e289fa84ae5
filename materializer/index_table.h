// RL engine: open-addressing table from a key to a triple index: the store's
// duplicate check and the heads of its (predicate, subject) and (predicate,
// object) lists.
//
// A slot holds 31 bits of the key's hash (the tag, its low bit set so that
// a zero tag marks an empty slot) and a triple index; the key itself is not
// kept but read back from the triple the index names, so a slot is 8 bytes,
// a probe for an absent key touches one cache line, and a table of millions
// of keys is half the size of a map that stores them. Linear probing, at
// most 4/5 full (a probe still reads one or two cache lines: the slots are
// small and the tags rarely match by chance). The capacity is any number
// of slots, not a power of two: a table made room for a count of keys
// holds that count at 4/5, and a full one grows by a quarter, so a table
// of millions of keys is between 64% and 80% full, never half empty for
// want of the next power of two. A key's home is its tag scaled to the
// capacity (a multiply and a shift); growing re-reads the slots in order.
//
// An empty table is all zero bytes, so a new table comes from zero-filled
// memory (large ones straight from fresh pages) and is never written before
// use; and a slot's home is read from its tag, so growing moves the slots
// without reading a key or a triple again.
//
//   IndexTable t;
//   auto& slot = t.slot(h, same);                 // same(index): the key matches
//   if (IndexTable::vacant(slot)) t.fill(slot, h, i);
//   t.find(h, same);                              // an index or kEmpty
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "memory/huge_pages.h"
#include "memory/populate.h"

namespace trelvanic_materializer {

class IndexTable {
 public:
  static constexpr std::uint32_t kEmpty = 0xffffffffu;  // `find`: no such key
  struct Slot {
    std::uint32_t tag;  // 0: empty
    std::uint32_t index;
  };

  IndexTable() = default;
  IndexTable(const IndexTable&) = delete;
  IndexTable& operator=(const IndexTable&) = delete;
  IndexTable(IndexTable&& other) noexcept { swap(other); }
  IndexTable& operator=(IndexTable&& other) noexcept {
    IndexTable gone;
    gone.swap(other);
    swap(gone);
    return *this;
  }
  ~IndexTable() { trelvanic_memory::huge_free(slots_, capacity_ * sizeof(Slot)); }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] static bool vacant(const Slot& s) { return s.tag == 0; }

  template <typename Same>
  [[nodiscard]] std::uint32_t find(std::uint64_t h, Same&& same) const {
    if (capacity_ == 0) return kEmpty;
    const std::uint32_t tag = tag_of(h);
    for (std::size_t pos = home(tag, capacity_);; pos = next(pos, capacity_)) {
      const Slot& s = slots_[pos];
      if (s.tag == 0) return kEmpty;
      if (s.tag == tag && same(s.index)) return s.index;
    }
  }

  // The slot holding the key, or the empty slot where it goes (fill it
  // with `fill` before the next call). Grows first when the table is full.
  template <typename Same>
  Slot& slot(std::uint64_t h, Same&& same) {
    if (size_ >= limit_) [[unlikely]]
      grow(capacity_ < 16 ? 16 : capacity_ + capacity_ / 4);
    const std::uint32_t tag = tag_of(h);
    for (std::size_t pos = home(tag, capacity_);; pos = next(pos, capacity_)) {
      Slot& s = slots_[pos];
      if (s.tag == 0 || (s.tag == tag && same(s.index))) return s;
    }
  }
  // A slot's place, and the slot at a place: valid until the table grows
  // (`reserve` first for what will be added in the meantime).
  [[nodiscard]] std::size_t position(const Slot& s) const { return static_cast<std::size_t>(&s - slots_); }
  [[nodiscard]] Slot& at(std::size_t position) { return slots_[position]; }
  void fill(Slot& s, std::uint64_t h, std::uint32_t index) {
    s.tag = tag_of(h);
    s.index = index;
    ++size_;
  }

  // Makes room for `entries` keys without growing again.
  void reserve(std::size_t entries) {
    const std::size_t capacity = std::max<std::size_t>(16, (entries * 5 + 3) / 4);
    if (capacity > capacity_) grow(capacity);
  }

 private:
  static std::uint32_t tag_of(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32) | 1u; }
  // The tag's 31 high bits scaled to [0, capacity).
  static std::size_t home(std::uint32_t tag, std::size_t capacity) {
    return static_cast<std::size_t>((std::uint64_t{tag >> 1} * capacity) >> 31);
  }
  static std::size_t next(std::size_t pos, std::size_t capacity) { return pos + 1 == capacity ? 0 : pos + 1; }

  void swap(IndexTable& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(capacity_, other.capacity_);
    std::swap(size_, other.size_);
    std::swap(limit_, other.limit_);
  }

  [[gnu::noinline]] void grow(std::size_t capacity) {
    auto* fresh = static_cast<Slot*>(trelvanic_memory::huge_allocate_zeroed(capacity * sizeof(Slot)));
    // Keys land all over the table, so every page of a table this size is
    // used; each is probed (read) before it is first written, and a page of
    // fresh memory then traps twice. Mapping them all for writing up front
    // takes one call.
    trelvanic_memory::populate_for_write(reinterpret_cast<char*>(fresh), capacity * sizeof(Slot), kPopulateBytes);
    for (std::size_t k = 0; k < capacity_; ++k) {
      const Slot& s = slots_[k];
      if (s.tag == 0) continue;
      std::size_t pos = home(s.tag, capacity);
      while (fresh[pos].tag != 0) pos = next(pos, capacity);
      fresh[pos] = s;
    }
    trelvanic_memory::huge_free(slots_, capacity_ * sizeof(Slot));
    slots_ = fresh;
    capacity_ = capacity;
    limit_ = capacity * 4 / 5;
  }

  // Tables from this size on are mapped whole when made (see `grow`).
  static constexpr std::size_t kPopulateBytes = std::size_t{64} << 10;

  Slot* slots_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t limit_ = 0;  // the size that makes the next insert grow the table (4/5 of the slots)
};

}  // namespace trelvanic_materializer
