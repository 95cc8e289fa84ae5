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

}  // namespace

void SipHasher13::write(const void* data, size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  length_ += len;
  // Fill the pending word first.
  while (ntail_ != 0 && len != 0) {
    tail_ |= uint64_t{*p++} << (8 * ntail_);
    --len;
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
  while (len >= 8) {
    compress(load_le64(p));
    p += 8;
    len -= 8;
  }
  while (len != 0) {
    tail_ |= uint64_t{*p++} << (8 * ntail_);
    ++ntail_;
    --len;
  }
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
  if (left != 0) {
    if (n >= 8) {
      tail = load_le64(p + n - 8) >> (8 * (8 - left));
    } else {
      for (size_t k = 0; k < left; ++k) tail |= uint64_t{p[i + k]} << (8 * k);
    }
  }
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
