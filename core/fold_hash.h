// Core model: fingerprints of our own ids: one 128-bit multiply a word.
//
//   FoldHasher h;
//   h.write_u64(kind);
//   h.write_u32(id.value);
//   h.write_text(facet);   // texts, which the input chooses, are SipHashed first
//   uint64_t fp = h.finish();
//
// For tables keyed by dense ids the store hands out (axioms, expressions),
// whose values the input does not choose; equal sequences of writes give
// equal fingerprints. Not stable across versions.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/siphash.h"

namespace trelvanic_core {

// The odd constants keep words that are zero or small (ids are dense from 0)
// away from the product's fixed points.
inline constexpr uint64_t kFoldMixA = 0xa0761d6478bd642fULL;
inline constexpr uint64_t kFoldMixB = 0xe7037ed1a0b428dbULL;
inline constexpr uint64_t kFoldMixC = 0x8ebc6af09c88c6e3ULL;

// The 128-bit product of two words folded to 64 bits.
constexpr uint64_t fold_multiply(uint64_t x, uint64_t y) {
  const unsigned __int128 p = static_cast<unsigned __int128>(x) * y;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

constexpr uint64_t fold_pack(uint32_t hi, uint32_t lo) { return uint64_t{hi} << 32 | lo; }

class FoldHasher {
 public:
  void write_u32(uint32_t v) { mix(v); }
  void write_u64(uint64_t v) { mix(v); }
  // The text's SipHash (its bytes then 0xFF, `siphash13_text`) as one word:
  // the key the text pools store a text under (`TextPool::hash`), so a
  // caller that needs both computes it once.
  void write_text(std::string_view text) { mix(siphash13_text(text)); }
  // The same from the text's `siphash13_text`, computed by the caller.
  void write_text_hash(uint64_t text_hash) { mix(text_hash); }
  [[nodiscard]] uint64_t finish() const { return h_; }

 private:
  void mix(uint64_t v) { h_ = fold_multiply(v ^ kFoldMixA, h_ ^ kFoldMixB); }
  uint64_t h_ = kFoldMixC;
};

}  // namespace trelvanic_core
