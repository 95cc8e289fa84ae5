// RDF: small direct-mapped caches in front of a term table's IRIs and
// blank-node labels, for the Turtle and N-Triples readers. Not part of the
// library's surface.
//
// Most IRIs in a document are a few predicates and vocabulary terms
// repeated on every line, and most blank nodes are met two to four times:
// a cache answers those from hot memory, keyed by the length and the last
// eight bytes, and asks the table for the rest. A hit compares the text
// with the term's whole text, inline rather than through memcmp (the texts
// are mostly 30 to 100 bytes long and equal).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rdf/term.h"

namespace trelvanic_rdf::detail {

// Whether the n bytes at a and at b are the same. With SSE2, sixteen bytes
// a step and the last sixteen (overlapping the step before) at once.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const auto same16 = [](const char* x, const char* y) {
      const __m128i eq = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
      return _mm_movemask_epi8(eq) == 0xFFFF;
    };
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      if (!same16(a + i, b + i)) return false;
    }
    return same16(a + n - 16, b + n - 16);
  }
#endif
  return n == 0 || std::memcmp(a, b, n) == 0;
}

// `Intern` is the table's interning function for the kind of term cached
// (`TermTable::iri` or `TermTable::blank`, or the like of another table with
// a `text(id)`).
template <class Table, TermId (Table::*Intern)(std::string_view)>
class TermCache {
 public:
  explicit TermCache(Table& terms) : terms_(terms) {}

  // The id of `text`, interned through the table unless the cache holds it.
  TermId intern(std::string_view text) {
    TermId& slot = slots_[slot_of(text)];
    if (holds(slot, text)) return slot;
    slot = (terms_.*Intern)(text);
    return slot;
  }

  // The id of `text` when the cache holds it (a text interned through
  // `intern` before), else 0.
  [[nodiscard]] TermId find(std::string_view text) const {
    const TermId slot = slots_[slot_of(text)];
    return holds(slot, text) ? slot : TermId{};
  }

 private:
  bool holds(TermId slot, std::string_view text) const {
    if (!slot) return false;
    const std::string_view cached = terms_.text(slot);
    return cached.size() == text.size() && same_bytes(cached.data(), text.data(), text.size());
  }

  static std::size_t slot_of(std::string_view text) {
    std::uint64_t key = text.size();
    if (text.size() >= 8) {
      std::uint64_t tail;
      std::memcpy(&tail, text.data() + text.size() - 8, 8);
      key ^= tail;
    } else {
      for (char c : text) key = (key << 8) | static_cast<unsigned char>(c);
    }
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }

  static constexpr int kSlotBits = 13;
  Table& terms_;
  std::array<TermId, std::size_t{1} << kSlotBits> slots_{};
};

using IriCache = TermCache<TermTable, &TermTable::iri>;
using BlankCache = TermCache<TermTable, &TermTable::blank>;

}  // namespace trelvanic_rdf::detail
