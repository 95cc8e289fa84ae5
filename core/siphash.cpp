#include "core/siphash.h"

#include <bit>
#include <cstring>

namespace trelvanic_core {
namespace {

inline uint64_t load_le64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline uint64_t load_le32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

// The first `n` (below eight) bytes at `p` as a little-endian word, read
// with at most three loads instead of a loop: two overlapping four-byte
// loads for four to seven bytes (an overlapping byte lands where it is
// anyway), the first, middle and last byte for one to three.
inline uint64_t load_le_short(const unsigned char* p, size_t n) {
  if (n >= 4) return load_le32(p) | (load_le32(p + n - 4) << (8 * (n - 4)));
  if (n == 0) return 0;
  return uint64_t{p[0]} | (uint64_t{p[n / 2]} << (8 * (n / 2))) | (uint64_t{p[n - 1]} << (8 * (n - 1)));
}

}  // namespace

void SipHasher13::write(const void* data, size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  length_ += len;
  // Fill the pending word first, its missing bytes read as one word.
  if (ntail_ != 0) {
    const size_t need = 8 - ntail_;
    if (len < need) {
      tail_ |= load_le_short(p, len) << (8 * ntail_);
      ntail_ += static_cast<uint32_t>(len);
      return;
    }
    compress(tail_ | (load_le_short(p, need) << (8 * ntail_)));
    p += need;
    len -= need;
    tail_ = 0;
    ntail_ = 0;
  }
  for (; len >= 8; p += 8, len -= 8) compress(load_le64(p));
  // No bytes are pending here, so the pending word is zero.
  tail_ = load_le_short(p, len);
  ntail_ = static_cast<uint32_t>(len);
}

uint64_t SipHasher13::finish() const {
  uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  const uint64_t b = (length_ << 56) | tail_;
  v3 ^= b;
  round(v0, v1, v2, v3);
  v0 ^= b;
  v2 ^= 0xff;
  round(v0, v1, v2, v3);  // three finalisation rounds
  round(v0, v1, v2, v3);
  round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

uint64_t siphash13_text(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  SipHasher13 h;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) h.compress(load_le64(p + i));
  // The last 0..7 bytes with the 0xFF after them: one more word when they
  // are seven, else the pending word of `finish`. A text of eight bytes or
  // more reads them with one load ending at its last byte.
  const size_t left = n - i;
  uint64_t tail = 0;
  if (left != 0) tail = n >= 8 ? load_le64(p + n - 8) >> (8 * (8 - left)) : load_le_short(p + i, left);
  tail |= uint64_t{0xFF} << (8 * left);
  if (left == 7) {
    h.compress(tail);
    tail = 0;
  }
  h.tail_ = tail;
  h.ntail_ = static_cast<uint32_t>((left + 1) % 8);
  h.length_ = n + 1;
  return h.finish();
}

uint64_t siphash13(std::string_view bytes) {
  SipHasher13 h;
  h.write(bytes);
  return h.finish();
}

}  // namespace trelvanic_core
