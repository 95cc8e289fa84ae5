#include "owl/text_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <numeric>

namespace trelvanic_owl {

namespace {

// The eight bytes of `text` from `at` as a number whose order is theirs
// (the first byte highest), bytes past the end as zero.
uint64_t chunk_at(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const size_t n = std::min<size_t>(8, text.size() - at);
  uint64_t word = 0;
  std::memcpy(&word, text.data() + at, n);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  else word <<= 8 * (8 - n);
  return word;
}

// One text's place at one level: its eight bytes there; then how many of
// them it has (0 to 8, 9 when more follow), so that a text ending within
// them comes before a longer one with the same bytes padded by zeros; then
// where it stood in its run, which keeps equal texts in their order.
struct Key {
  uint64_t chunk;
  uint64_t rest;  // length class << 32 | position in the run
  friend bool operator<(const Key& a, const Key& b) {
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.rest < b.rest;
  }
};

constexpr uint64_t kMore = 9;
// Runs this short are sorted by comparing their texts.
constexpr size_t kFew = 16;

// The texts lie anywhere in memory once a level has sorted them: each is
// asked for this many texts before it is read.
constexpr size_t kAhead = 8;
inline void prefetch(std::string_view text, size_t at) {
  if (at < text.size()) __builtin_prefetch(text.data() + at);
}

// Sorts keys by (chunk, length class), equal ones in the order given
// (their positions, in order already): a least-significant-digit radix sort
// on the nine bytes, a byte every key shares passed over; a few keys by
// comparison.
void sort_keys(std::vector<Key>& keys, std::vector<Key>& spare) {
  const size_t n = keys.size();
  if (n <= 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  // Digit 0 the length class, digits 1..8 the chunk's bytes from the last.
  const auto digit = [](const Key& k, int d) -> unsigned {
    return d == 0 ? static_cast<unsigned>(k.rest >> 32) : static_cast<unsigned>(k.chunk >> (8 * (d - 1))) & 0xFF;
  };
  std::array<std::array<uint32_t, 256>, 9> counts{};
  for (const Key& k : keys) {
    for (int d = 0; d < 9; ++d) ++counts[d][digit(k, d)];
  }
  spare.resize(n);
  for (int d = 0; d < 9; ++d) {
    auto& count = counts[d];
    if (count[digit(keys[0], d)] == n) continue;  // one value: nothing to order
    uint32_t at = 0;
    for (uint32_t& c : count) {
      const uint32_t here = c;
      c = at;
      at += here;
    }
    for (const Key& k : keys) spare[count[digit(k, d)]++] = k;
    keys.swap(spare);
  }
}

struct Run {
  size_t begin, end, depth;
};

}  // namespace

void sort_by_text(std::span<const std::string_view> texts, std::span<uint32_t> order) {
  std::vector<Key> keys, spare;
  std::vector<uint32_t> held;
  std::vector<Run> todo;
  todo.push_back(Run{0, order.size(), 0});
  while (!todo.empty()) {
    const Run run = todo.back();
    todo.pop_back();
    const size_t n = run.end - run.begin;
    if (n < 2) continue;
    // The bytes every text of the run shares are passed over at once.
    size_t depth = run.depth;
    {
      const std::string_view first = texts[order[run.begin]];
      size_t common = first.size() > depth ? first.size() - depth : 0;
      for (size_t i = 1; i < n && common > 0; ++i) {
        if (i + kAhead < n) prefetch(texts[order[run.begin + i + kAhead]], depth);
        const std::string_view text = texts[order[run.begin + i]];
        const size_t left = text.size() > depth ? text.size() - depth : 0;
        common = std::min(common, left);
        size_t k = 0;
        while (k < common && first[depth + k] == text[depth + k]) ++k;
        common = k;
      }
      depth += common;
    }
    if (n <= kFew) {  // a few texts: compared where they lie, from `depth` on
      const auto rest = [&](uint32_t i) {
        const std::string_view text = texts[i];
        return text.size() > depth ? text.substr(depth) : std::string_view();
      };
      std::stable_sort(order.begin() + run.begin, order.begin() + run.end,
                       [&](uint32_t a, uint32_t b) { return rest(a) < rest(b); });
      continue;
    }
    keys.resize(n);
    bool all_same = true;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) prefetch(texts[order[run.begin + i + kAhead]], depth);
      const std::string_view text = texts[order[run.begin + i]];
      const size_t left = text.size() > depth ? text.size() - depth : 0;
      const uint64_t length = left > 8 ? kMore : left;
      keys[i] = Key{chunk_at(text, depth), (length << 32) | i};
      all_same = all_same && length == kMore && keys[i].chunk == keys[0].chunk;
    }
    if (all_same) {  // nothing told apart here: the next eight bytes
      todo.push_back(Run{run.begin, run.end, depth + 8});
      continue;
    }
    sort_keys(keys, spare);
    held.assign(order.begin() + run.begin, order.begin() + run.end);
    for (size_t i = 0; i < n; ++i) order[run.begin + i] = held[keys[i].rest & 0xFFFFFFFFu];
    // Runs of texts equal so far and longer: told apart further on.
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      while (j < n && keys[j].chunk == keys[i].chunk && (keys[j].rest >> 32) == (keys[i].rest >> 32)) ++j;
      if (j - i > 1 && (keys[i].rest >> 32) == kMore) todo.push_back(Run{run.begin + i, run.begin + j, depth + 8});
      i = j;
    }
  }
}

std::vector<uint32_t> text_order(std::span<const std::string_view> texts) {
  std::vector<uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  sort_by_text(texts, order);
  return order;
}

}  // namespace trelvanic_owl
