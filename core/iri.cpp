#include "core/iri.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>


namespace trelvanic_core {
namespace {

bool is_scheme_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// Control characters are below 0x20 or 0x7F. In UTF-8 every such code point
// is one byte, and no byte of a multi-byte sequence is in that range, so a
// byte test is exact for well-formed text (and never misses for ill-formed).
bool has_control(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Whether any byte is a control character or the space (below 0x21, or
// 0x7F): the one scan an ordinary IRI needs. Sixteen bytes a step where
// SSE2 is there (a text of 16 bytes or more ends with one overlapping step),
// else eight: per word, a byte below n (n <= 128) leaves its high bit in
// (x - n * ones) & ~x, and one equal to 0x7F leaves it after an xor with
// 0x7F in every byte.
bool has_control_or_space(std::string_view s) {
  size_t i = 0;
#if defined(__SSE2__)
  if (s.size() >= 16) {
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    auto flagged = [&](size_t at) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
      // min(x, 0x20) == x exactly for the bytes up to 0x20 (unsigned).
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, space), x);
      return _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(x, del))) != 0;
    };
    for (; i + 16 <= s.size(); i += 16)
      if (flagged(i)) return true;
    return i < s.size() && flagged(s.size() - 16);
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    const uint64_t del = x ^ (kOnes * 0x7F);
    if ((((x - kOnes * 0x21) & ~x) | ((del - kOnes) & ~del)) & kHigh) return true;
  }
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x21 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

Result<void> validate_iri_syntax(std::string_view iri, size_t max_len) {
  if (iri.empty()) return std::unexpected(Error::invalid_iri("IRI must not be empty"));
  if (iri.size() > max_len)
    return std::unexpected(
        Error::invalid_iri(fmt::format("IRI exceeds maximum length of {} bytes", max_len)));
  if (has_control_or_space(iri)) {
    if (has_control(iri))
      return std::unexpected(Error::invalid_iri(fmt::format("IRI contains control characters: {}", iri)));
    return std::unexpected(Error::invalid_iri(fmt::format("IRI contains whitespace: {}", iri)));
  }
  const size_t colon = iri.find(':');
  if (colon == std::string_view::npos)
    return std::unexpected(
        Error::invalid_iri(fmt::format("IRI must be absolute (scheme:...): {}", iri)));
  if (colon == 0 || colon + 1 == iri.size())
    return std::unexpected(Error::invalid_iri(fmt::format("invalid IRI scheme: {}", iri)));
  const std::string_view scheme = iri.substr(0, colon);
  for (unsigned char c : scheme)
    if (!is_scheme_char(c))
      return std::unexpected(Error::invalid_iri(fmt::format("invalid IRI scheme: {}", iri)));
  return {};
}

Result<void> validate_iri_schemes(std::string_view iri, size_t max_len,
                                  std::span<const std::string_view> allowed) {
  TRELVANIC_TRY(validate_iri_syntax(iri, max_len));
  const std::string_view scheme = iri.substr(0, iri.find(':'));
  for (std::string_view a : allowed)
    if (a == scheme) return {};
  return std::unexpected(Error::invalid_iri(
      fmt::format("IRI scheme '{}' is not allowed (allowed: {})", scheme, fmt::join(allowed, ", "))));
}

Result<void> validate_iri(std::string_view iri) {
  return validate_iri_schemes(iri, kDefaultMaxIriLen, kFullSchemes);
}

std::string_view normalize_iri_fragment_encoding(std::string_view iri, std::string& storage) {
  size_t at = iri.find("%23");
  if (at == std::string_view::npos) return iri;
  storage.clear();
  storage.reserve(iri.size());
  size_t from = 0;
  while (at != std::string_view::npos) {
    storage.append(iri.substr(from, at - from));
    storage.push_back('#');
    from = at + 3;
    at = iri.find("%23", from);
  }
  storage.append(iri.substr(from));
  return storage;
}

std::string normalize_iri_fragment_encoding(std::string_view iri) {
  std::string storage;
  std::string_view out = normalize_iri_fragment_encoding(iri, storage);
  if (out.data() == storage.data() && !storage.empty()) return storage;
  return std::string(out);
}

uint64_t hash_iri(std::string_view iri) { return TextPool::hash(iri); }

std::optional<uint32_t> InternPool::lookup(std::string_view iri) const { return texts_.find(iri); }

Result<IriId> InternPool::intern_with_limit(std::string_view iri, size_t max_len) {
  const uint64_t h = hash_iri(iri);
  return intern_looked_up(iri, h, texts_.find_hashed(iri, h), max_len);
}

Result<IriId> InternPool::intern_looked_up(std::string_view iri, uint64_t hash, std::optional<uint32_t> position,
                                           size_t max_len) {
  TRELVANIC_TRY(validate_iri_schemes(iri, max_len, kFullSchemes));
  if (position) return IriId(*position + 1);
  if (texts_.size() >= kMaxId32) return std::unexpected(Error::invalid_iri("IRI pool capacity exceeded"));
  return IriId(texts_.append_hashed(iri, hash) + 1);
}

Result<std::string_view> InternPool::resolve(IriId id) const {
  if (id.value == 0 || id.value > texts_.size())
    return std::unexpected(Error::invalid_iri(fmt::format("unknown IriId: {}", id.value)));
  return text(id);
}

size_t InternPool::memory_bytes() const { return texts_.memory_bytes(); }

}  // namespace trelvanic_core
