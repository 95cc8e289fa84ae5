// OWL model: a fast hash of the texts the readers intern by the ten thousand:
// IRIs and blank-node labels, mostly 30 to 100 bytes long, many of them
// sharing a long prefix. Eight bytes a step, each step a multiply, and a
// final mix that spreads every byte over all 64 bits (hash maps read the low
// bits, the id tables the high ones); a general-purpose string hash spends
// several times as long on such texts.
//
// The hash is seeded per process (by where a variable of this library is
// loaded, as abseil's hash is), so no input can be built in advance to make
// many texts collide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trelvanic_owl {

namespace detail {
extern const char text_hash_anchor;  // model.cpp; its address seeds the hash
}  // namespace detail

[[nodiscard]] inline uint64_t text_hash(std::string_view text) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = (n * 0xC2B2AE3D27D4EB4Full) ^ reinterpret_cast<uintptr_t>(&detail::text_hash_anchor);
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 31;
  }
  if (n > 0) {
    // The last one to seven bytes: two overlapping four-byte loads, or the
    // first, middle and last byte when fewer than four.
    uint64_t w;
    if (n >= 4) {
      uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      w = (uint64_t{hi} << 32) | lo;
    } else {
      w = (uint64_t{static_cast<unsigned char>(p[0])} << 16) | (uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
          static_cast<unsigned char>(p[n - 1]);
    }
    h = (h ^ w) * kMul;
  }
  h ^= h >> 32;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 29;
  return h;
}

}  // namespace trelvanic_owl
