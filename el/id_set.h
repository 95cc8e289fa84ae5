// EL engine: IdSet: a set of 32- or 64-bit ids, an open-addressing hash
// table with linear probing, or for 32-bit ids a bitmap once that is
// smaller.
//
// The completion graph keeps one per context for its subsumers and one for
// its outgoing links, so the set is small when empty (no allocation), grows
// at 3/4 load, doubling up to 32 slots and by half beyond (so the large
// tables, the bulk of the graph, are between half and three quarters full,
// and a small one reaches its size in few steps, each a new block and a
// rehash; the slot of an id is its hash scaled to the table, which need
// not be a power of two), and can be iterated by walking its slots. The all-ones value is reserved as the empty slot; ids never
// take it.
//
// A set of 32-bit ids whose table would take more bytes than a bitmap up to
// its largest id turns into that bitmap (a long subclass chain gives every
// class most of the other classes as subsumers: a bit each instead of eight
// bytes or more); a bitmap that an id far above the others would make
// larger than the table turns back into a table. The bitmap iterates in
// ascending order, the table in slot order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace trelvanic_el {

template <typename T>
class IdSet {
  static constexpr bool kMayBeBitmap = sizeof(T) == 4;

 public:
  static constexpr T kEmpty = ~T{0};

  IdSet() = default;
  IdSet(IdSet&& other) noexcept { swap(other); }
  IdSet& operator=(IdSet&& other) noexcept {
    swap(other);
    return *this;
  }
  IdSet(const IdSet&) = delete;
  IdSet& operator=(const IdSet&) = delete;
  ~IdSet() { std::free(slots_); }

  uint32_t size() const { return size_; }
  bool is_bitmap() const {
    if constexpr (kMayBeBitmap) return (capacity_ & kBitmapFlag) != 0;
    return false;
  }
  bool empty() const { return size_ == 0; }

  bool contains(T id) const {
    if constexpr (kMayBeBitmap) {
      if (is_bitmap()) return (id >> 6) < word_count() && ((words()[id >> 6] >> (id & 63)) & 1) != 0;
    }
    if (capacity_ == 0) return false;
    for (uint32_t i = slot(id);; i = next(i)) {
      if (slots_[i] == id) return true;
      if (slots_[i] == kEmpty) return false;
    }
  }

  // True when id was not yet present.
  bool insert(T id) {
    if constexpr (kMayBeBitmap) {
      if (is_bitmap()) {
        if ((id >> 6) >= word_count() && !widen_bitmap(id)) return insert_slot(id);
        uint64_t& w = words()[id >> 6];
        const uint64_t bit = uint64_t{1} << (id & 63);
        if ((w & bit) != 0) return false;
        w |= bit;
        ++size_;
        return true;
      }
    }
    return insert_slot(id);
  }

  // Calls f(id) for every member: ascending for a bitmap, else in slot order.
  template <typename F>
  void for_each(F&& f) const {
    if constexpr (kMayBeBitmap) {
      if (is_bitmap()) {
        for (uint32_t k = 0; k < word_count(); ++k) {
          for (uint64_t w = words()[k]; w != 0; w &= w - 1) {
            f(static_cast<T>(uint64_t{k} * 64 + static_cast<uint32_t>(std::countr_zero(w))));
          }
        }
        return;
      }
    }
    for (uint32_t i = 0; i < capacity_; ++i) {
      if (slots_[i] != kEmpty) f(slots_[i]);
    }
  }

  size_t memory_bytes() const {
    return is_bitmap() ? size_t{word_count()} * sizeof(uint64_t) : size_t{capacity_} * sizeof(T);
  }

 private:
  // In a bitmap, capacity_ holds this flag and the number of 64-bit words,
  // and slots_ points at the words.
  static constexpr uint32_t kBitmapFlag = uint32_t{1} << 31;
  uint32_t word_count() const { return capacity_ & ~kBitmapFlag; }
  uint64_t* words() const { return reinterpret_cast<uint64_t*>(slots_); }

  static uint32_t words_for(uint64_t largest) { return static_cast<uint32_t>(largest / 64 + 1); }

  // Fibonacci hashing: the high bits of the product, scaled to the table.
  uint32_t slot(T id) const {
    uint64_t h;
    if constexpr (sizeof(T) == 4) {
      h = static_cast<uint32_t>(id * 0x9E3779B9u);
    } else {
      h = (static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 32;
    }
    return static_cast<uint32_t>((h * capacity_) >> 32);
  }
  uint32_t next(uint32_t i) const { return i + 1 == capacity_ ? 0 : i + 1; }
  static uint32_t grown(uint32_t capacity) {
    return capacity == 0 ? 8 : capacity < 32 ? capacity * 2 : capacity + capacity / 2;
  }

  // An id already present costs one probe sequence; only a new one is
  // weighed against the load.
  bool insert_slot(T id) {
    uint32_t i = 0;
    if (capacity_ != 0) {
      for (i = slot(id); slots_[i] != kEmpty; i = next(i)) {
        if (slots_[i] == id) return false;
      }
    }
    if (uint64_t{size_ + 1} * 4 > uint64_t{capacity_} * 3) {
      if constexpr (kMayBeBitmap) {
        if (capacity_ > 0 && to_bitmap(id)) return insert(id);
      }
      grow();
      place(id);
    } else {
      slots_[i] = id;
    }
    ++size_;
    return true;
  }

  // A new empty table of `capacity` slots.
  void new_table(uint32_t capacity) {
    capacity_ = capacity;
    slots_ = static_cast<T*>(std::malloc(sizeof(T) * capacity_));
    if (slots_ == nullptr) throw std::bad_alloc();
    std::fill(slots_, slots_ + capacity_, kEmpty);
  }

  // Puts an id that is not yet present into a table with room for it.
  void place(T id) {
    uint32_t i = slot(id);
    while (slots_[i] != kEmpty) i = next(i);
    slots_[i] = id;
  }

  void grow() {
    uint32_t old_capacity = capacity_;
    T* old = slots_;
    if constexpr (kMayBeBitmap) {
      if (capacity_ >= kBitmapFlag / 3 * 2) throw std::bad_alloc();  // the flag bit stays free
    } else {
      if (capacity_ >= ~uint32_t{0} / 3 * 2) throw std::bad_alloc();
    }
    new_table(grown(capacity_));
    for (uint32_t i = 0; i < old_capacity; ++i) {
      if (old[i] != kEmpty) place(old[i]);
    }
    std::free(old);
  }

  // The table is full and would grow: becomes a bitmap instead when that
  // is no larger than the grown table. True when it did. The walk stops at
  // the first id the bitmap could not hold: most tables meet one at once.
  bool to_bitmap(T incoming) {
    const uint64_t limit = uint64_t{grown(capacity_)} * sizeof(T) / sizeof(uint64_t) * 64;  // ids below fit
    if (incoming >= limit) return false;
    T largest = incoming;
    for (uint32_t i = 0; i < capacity_; ++i) {
      if (slots_[i] == kEmpty) continue;
      if (slots_[i] >= limit) return false;
      largest = std::max(largest, slots_[i]);
    }
    const uint32_t words = words_for(largest);
    auto* bits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    if (bits == nullptr) throw std::bad_alloc();
    for (uint32_t i = 0; i < capacity_; ++i) {
      if (slots_[i] != kEmpty) bits[slots_[i] >> 6] |= uint64_t{1} << (slots_[i] & 63);
    }
    std::free(slots_);
    slots_ = reinterpret_cast<T*>(bits);
    capacity_ = words | kBitmapFlag;
    return true;
  }

  // Makes room for id in the bitmap (at least doubling it), unless the
  // bitmap would then outgrow a table of its members: then the set turns
  // back into a table and the answer is false.
  bool widen_bitmap(T id) {
    const uint32_t old_words = word_count();
    uint64_t* old = words();
    const uint32_t words = std::max(words_for(id), old_words * 2);
    if (uint64_t{words} * sizeof(uint64_t) > uint64_t{size_ + 1} * 4 * sizeof(T)) {
      uint32_t capacity = grown(0);
      while (uint64_t{size_ + 1} * 4 > uint64_t{capacity} * 3) capacity = grown(capacity);
      new_table(capacity);
      for (uint32_t k = 0; k < old_words; ++k) {
        for (uint64_t w = old[k]; w != 0; w &= w - 1) {
          place(static_cast<T>(uint64_t{k} * 64 + static_cast<uint32_t>(std::countr_zero(w))));
        }
      }
      std::free(old);
      return false;
    }
    auto* bits = static_cast<uint64_t*>(std::realloc(old, words * sizeof(uint64_t)));
    if (bits == nullptr) throw std::bad_alloc();
    std::fill(bits + old_words, bits + words, uint64_t{0});
    slots_ = reinterpret_cast<T*>(bits);
    capacity_ = words | kBitmapFlag;
    return true;
  }

  void swap(IdSet& o) noexcept {
    std::swap(slots_, o.slots_);
    std::swap(capacity_, o.capacity_);
    std::swap(size_, o.size_);
  }

  T* slots_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t size_ = 0;
};

}  // namespace trelvanic_el
