#include "owl/xml_text.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trelvanic_owl {

std::size_t find_any(std::string_view text, std::size_t pos, char a, char b, char c) {
  const char* const d = text.data();
  const std::size_t n = text.size();
  std::size_t i = pos;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  const auto block = [&](std::size_t at, std::size_t from) -> std::size_t {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) & (~0U << (from - at));
    return mask != 0 ? at + static_cast<std::size_t>(__builtin_ctz(mask)) : std::string_view::npos;
  };
  for (; i + 16 <= n; i += 16) {
    if (const std::size_t at = block(i, i); at != std::string_view::npos) return at;
  }
  // The rest as one block that overlaps the last one searched.
  if (i < n && n >= 16) return block(n - 16, i);
#endif
  for (; i < n; ++i) {
    if (d[i] == a || d[i] == b || d[i] == c) return i;
  }
  return std::string_view::npos;
}

std::size_t xml_tag_end(std::string_view text, std::size_t from) {
  for (std::size_t i = std::min(from, text.size());;) {
    i = find_any(text, i, '>', '"', '\'');
    if (i == std::string_view::npos) return i;
    if (text[i] == '>') return i + 1;
    const auto* close = static_cast<const char*>(std::memchr(text.data() + i + 1, text[i], text.size() - i - 1));
    if (close == nullptr) return std::string_view::npos;
    i = static_cast<std::size_t>(close - text.data()) + 1;
  }
}

}  // namespace trelvanic_owl
