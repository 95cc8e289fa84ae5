#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>

namespace trelvanic_text {

namespace {

// What the first byte of a sequence says: its length (0 for a byte that
// begins none) and the bounds of its second byte (tighter than 0x80-0xBF
// where they exclude overlong forms, surrogates and code points above
// U+10FFFF).
struct Lead {
  size_t length;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
};

Lead lead_of(unsigned char b) {
  if (b < 0x80) return {1};
  if (b >= 0xC2 && b <= 0xDF) return {2};
  if (b >= 0xE0 && b <= 0xEF) return {3, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                                      static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
  if (b >= 0xF0 && b <= 0xF4) return {4, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                                      static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
  return {0};
}

// How many bytes from `p` begin the sequence its first byte announces
// (all of it when it is well formed).
size_t good_bytes(const unsigned char* p, const unsigned char* end, const Lead& lead) {
  if (lead.length == 0) return 0;
  size_t k = 1;
  for (; k < lead.length && p + k < end; ++k) {
    const unsigned char lo = k == 1 ? lead.lo : 0x80;
    const unsigned char hi = k == 1 ? lead.hi : 0xBF;
    if (p[k] < lo || p[k] > hi) break;
  }
  return k;
}

}  // namespace

size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const Lead lead = lead_of(p[0]);
  if (lead.length <= 1) return lead.length;
  return good_bytes(p, end, lead) == lead.length ? lead.length : 0;
}

Utf8Fault utf8_fault(const unsigned char* p, const unsigned char* end) {
  const Lead lead = lead_of(p[0]);
  const size_t good = good_bytes(p, end, lead);
  return {.good = good, .cut_short = good > 0 && good < lead.length && p + good == end};
}

namespace {

// The first byte of [p, end) that is not ASCII or, where `StopAtNul`, is
// NUL; `end` when there is none. Sixty-four, then thirty-two bytes a step
// with SSE2, then eight.
template <bool StopAtNul>
const unsigned char* skip_ascii(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  while (end - p >= 64) {
    const auto* v = reinterpret_cast<const __m128i*>(p);
    const __m128i a = _mm_loadu_si128(v);
    const __m128i b = _mm_loadu_si128(v + 1);
    const __m128i c = _mm_loadu_si128(v + 2);
    const __m128i d = _mm_loadu_si128(v + 3);
    __m128i stops = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if constexpr (StopAtNul) {
      const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
      // A zero byte anywhere shows as 0xFF, whose high bit the test reads.
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(least, _mm_setzero_si128()));
    }
    if (_mm_movemask_epi8(stops) != 0) break;
    p += 64;
  }
  while (end - p >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    int stops = _mm_movemask_epi8(_mm_or_si128(a, b));
    if constexpr (StopAtNul) {
      stops |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(a, b), _mm_setzero_si128()));
    }
    if (stops != 0) break;
    p += 32;
  }
#endif
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    uint64_t stops = w & 0x8080808080808080ULL;
    if constexpr (StopAtNul) stops |= (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL;
    if (stops != 0) break;
    p += 8;
  }
  if constexpr (StopAtNul) {
    while (p != end && *p != 0 && *p < 0x80) ++p;
  } else {
    while (p != end && *p < 0x80) ++p;
  }
  return p;
}

template <bool StopAtNul>
std::optional<size_t> find_invalid(std::string_view text) {
  const auto* base = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = base + text.size();
  const auto* p = base;
  for (;;) {
    p = skip_ascii<StopAtNul>(p, end);
    if (p == end) return std::nullopt;
    const size_t n = *p == 0 ? 0 : utf8_sequence_length(p, end);
    if (n == 0) return static_cast<size_t>(p - base);
    p += n;
  }
}

}  // namespace

std::optional<size_t> find_invalid_utf8(std::string_view text) { return find_invalid<false>(text); }

std::optional<size_t> find_nul_or_invalid_utf8(std::string_view text) { return find_invalid<true>(text); }

std::optional<std::u32string> decode_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::u32string out;
  while (p != end) {
    const size_t n = utf8_sequence_length(p, end);
    if (n == 0) return std::nullopt;
    // The lead byte keeps 7, 5, 4 or 3 bits of the code point.
    char32_t code = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) code = (code << 6) | (p[k] & 0x3F);
    out += code;
    p += n;
  }
  return out;
}

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string_view utf8_prefix(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t cut = max_bytes;
  // back over continuation bytes to the start of the character that the cut splits
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::string utf8_excerpt(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  return fmt::format("{}... ({} bytes)", utf8_prefix(text, max_bytes), text.size());
}

}  // namespace trelvanic_text
