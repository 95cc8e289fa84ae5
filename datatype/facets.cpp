/*
 * Decides whether a data value lies in a data range built from restrictions, enumerations,
 * intersections, unions and complements, with answers of true, false or none. `satisfies` starts a
 * recursive walk, `satisfies_at`, over the node arena with a depth cap and one step counter shared
 * by the whole walk. A restriction node goes to `satisfies_restriction`, which tests the base's
 * value space first and then each facet through `satisfies_facet`. Facet texts are read when
 * needed: bounds as values of the base, lengths and digit counts as 64-bit counts. The
 * `DataRange::add*` builders append a node and return its index, which later nodes name as
 * members.
 */
#include "datatype/facets.h"

#include <utility>

#include "core/vocabulary.h"
#include "datatype/pattern.h"

namespace trelvanic_datatype {

namespace {

// Nesting deeper than this makes `satisfies_at` answer none instead of recursing further.
constexpr int kMaxFacetDepth = 256;
// Shared members make a range a graph; its walks are counted, not only deep.
constexpr size_t kMaxFacetSteps = 100000;

// Unicode characters of a UTF-8 text.
uint64_t code_points(std::string_view s) {
  uint64_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
  // once: "é" is C3 A9, which gives 1.
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Trims '0' from the front when `leading` is set, otherwise from the back: "0120" gives "120" or
// "012", and "000" gives an empty view either way.
std::string_view strip_zeros(std::string_view d, bool leading) {
  if (leading) {
    while (!d.empty() && d.front() == '0') d.remove_prefix(1);
  } else {
    while (!d.empty() && d.back() == '0') d.remove_suffix(1);
  }
  return d;
}

// The length of a value as the length facets measure it; none where they
// do not apply or the value carries a language tag.
std::optional<uint64_t> value_length(const DataValue& v) {
  switch (v.family) {
    case Family::String:
      if (!v.language.empty()) return std::nullopt;
      return code_points(v.text);
    case Family::AnyUri: return code_points(v.key);
    case Family::HexBinary: return v.key.size() / 2;  // two hex digits an octet
    case Family::Base64Binary: return v.key.size();   // the octets themselves
    default: return std::nullopt;
  }
}

// None when the facet does not apply to `base`, when its text cannot be read, or when the value
// has no measure for it; false comes only from a check that actually ran.
std::optional<bool> satisfies_facet(const DataValue& v, Dt base, const FacetValue& f) {
  if (!facet_applies(f.facet, base)) return std::nullopt;
  switch (f.facet) {
    case Facet::MinInclusive:
    case Facet::MaxInclusive:
    case Facet::MinExclusive:
    case Facet::MaxExclusive: {
      // For a real base the bound may be any number, so "10.5" bounds xsd:integer values.
      auto bound = facet_bound_value(f, base);
      if (!bound) return std::nullopt;
      auto c = compare_values(v, *bound);
      // Real numbers are ordered even where the comparison is not worked
      // out (non-terminating fractions); other pairs without an order (time
      // instants with and without a zone) fail every bound.
      if (!c) {
        if (v.family == Family::Real) return std::nullopt;
        return false;
      }
      // `c` is the sign of v against the bound: with v = 15, MinInclusive "10" gives c > 0 and so
      // true, and MaxExclusive "20" gives c < 0 and so true.
      switch (f.facet) {
        case Facet::MinInclusive: return *c >= 0;
        case Facet::MaxInclusive: return *c <= 0;
        case Facet::MinExclusive: return *c > 0;
        default: return *c < 0;
      }
    }
    case Facet::Length:
    case Facet::MinLength:
    case Facet::MaxLength: {
      auto n = facet_count_value(f);
      auto len = value_length(v);
      // The count and the value's length must both be known; a language-tagged string or a
      // non-length family gives none.
      if (!n || !len) return std::nullopt;
      if (f.facet == Facet::Length) return *len == *n;
      if (f.facet == Facet::MinLength) return *len >= *n;
      return *len <= *n;
    }
    case Facet::TotalDigits:
    case Facet::FractionDigits: {
      auto n = facet_count_value(f);
      // Only real values with a terminating expansion are measured; float, double and
      // non-terminating values give none.
      if (!n || v.family != Family::Real || v.non_terminating) return std::nullopt;
      // v = i * 10^-k with k the fraction digits less trailing zeros
      const std::string_view frac = strip_zeros(v.fraction_digits, false);
      // Only significant fraction digits count: 12.340 gives frac "34", so fractionDigits 2 holds.
      if (f.facet == Facet::FractionDigits) return frac.size() <= *n;
      if (*n == 0) return std::nullopt;  // not a valid facet value
      // The integer digits without leading zeros are joined to the fraction, and leading zeros are
      // stripped again for values below one. For example, 012.340 gives "1234", which is 4 digits,
      // and 0.05 gives "05", then "5", which is 1 digit, while frac "05" still has size 2.
      const std::string whole = std::string(strip_zeros(v.integer_digits, true)) + std::string(frac);
      const size_t digits = strip_zeros(whole, true).size();
      return frac.size() <= *n && digits <= *n;
    }
    case Facet::Pattern: {
      // Strings are matched on their text only when they have no language tag; anyURI values are
      // matched on their key.
      if (v.family == Family::String) {
        if (!v.language.empty()) return std::nullopt;
        return pattern_matches(f.lexical, v.text);
      }
      if (v.family == Family::AnyUri) return pattern_matches(f.lexical, v.key);
      return std::nullopt;
    }
    case Facet::Unknown: return std::nullopt;
  }
  return std::nullopt;
}

// Three-valued conjunction over a sequence: a definite false decides.
struct AllOf {
  bool unknown = false;
  // Returns true when the conjunction is already false.
  bool add(std::optional<bool> t) {
    // An undecided member marks the result unknown but scanning goes on, since a later definite
    // false still decides. `result` is only reached when no member was false.
    if (!t) unknown = true;
    return t && !*t;
  }
  std::optional<bool> result() const {
    if (unknown) return std::nullopt;
    return true;
  }
};

std::optional<bool> satisfies_at(const DataValue& v, const DataRange& r, uint32_t at, int depth, size_t& steps) {
  // `steps` is passed by reference, so a member shared by several parents is counted on each
  // visit.
  if (at >= r.nodes.size() || depth > kMaxFacetDepth || ++steps > kMaxFacetSteps) return std::nullopt;
  const DataRangeNode& n = r.nodes[at];
  switch (n.kind) {
    case DataRangeNode::Kind::Top: return true;
    case DataRangeNode::Kind::Restriction: return satisfies_restriction(v, n.base, n.facets);
    // `same_value` compares values, not spellings, so "01" and "1" as xsd:integer match.
    case DataRangeNode::Kind::OneOf:
      for (const DataValue& x : n.values)
        if (same_value(v, x)) return true;
      return false;
    case DataRangeNode::Kind::And: {
      AllOf all;
      for (uint32_t m : n.members)
        if (all.add(satisfies_at(v, r, m, depth + 1, steps))) return false;
      return all.result();
    }
    case DataRangeNode::Kind::Or: {
      // A definite true decides the union. Otherwise an undecided member gives none: members
      // (none, false) give none, and (none, true) give true.
      bool unknown = false;
      for (uint32_t m : n.members) {
        auto t = satisfies_at(v, r, m, depth + 1, steps);
        if (t && *t) return true;
        if (!t) unknown = true;
      }
      if (unknown) return std::nullopt;
      return false;
    }
    case DataRangeNode::Kind::Not: {
      // A Not node needs exactly one member; the complement of an undecided member stays
      // undecided.
      if (n.members.size() != 1) return std::nullopt;
      auto t = satisfies_at(v, r, n.members.front(), depth + 1, steps);
      if (!t) return std::nullopt;
      return !*t;
    }
  }
  return std::nullopt;
}

}  // namespace

// Index i of kXsdFacetLocalNames is taken as Facet value i, so the table must follow the enum's
// order. The static_assert checks only that the counts agree.
Facet facet_of_iri(std::string_view iri) {
  constexpr std::string_view kXsd = trelvanic_core::kXsdNamespaceIri;
  if (!iri.starts_with(kXsd)) return Facet::Unknown;
  const std::string_view name = iri.substr(kXsd.size());
  static_assert(trelvanic_core::kXsdFacetLocalNames.size() == static_cast<std::size_t>(Facet::Unknown));
  for (std::size_t i = 0; i < trelvanic_core::kXsdFacetLocalNames.size(); ++i)
    if (trelvanic_core::kXsdFacetLocalNames[i] == name) return static_cast<Facet>(i);
  return Facet::Unknown;
}

bool facet_applies(Facet f, Dt base) {
  const Family fam = family(base);
  switch (f) {
    case Facet::MinInclusive:
    case Facet::MaxInclusive:
    case Facet::MinExclusive:
    case Facet::MaxExclusive:
      // Bounds need an ordered family: the numeric families and DateTime.
      return fam == Family::Real || fam == Family::Float || fam == Family::Double || fam == Family::DateTime;
    case Facet::Length:
    case Facet::MinLength:
    case Facet::MaxLength:
      return fam == Family::String || fam == Family::AnyUri || fam == Family::HexBinary ||
             fam == Family::Base64Binary;
    case Facet::TotalDigits:
    case Facet::FractionDigits:
      // Digit facets are chosen by subtyping xsd:decimal, not by family, so float and double are
      // left out.
      return subtype_of(base, Dt::Decimal);
    case Facet::Pattern:
      return fam == Family::String || fam == Family::AnyUri;
    case Facet::Unknown:
      return false;
  }
  return false;
}

// Stricter than `facet_applies`: the facet's text must also read, matching the checks
// `satisfies_facet` makes.
bool facet_understood(const FacetValue& f, Dt base) {
  if (!facet_applies(f.facet, base)) return false;
  switch (f.facet) {
    case Facet::MinInclusive:
    case Facet::MaxInclusive:
    case Facet::MinExclusive:
    case Facet::MaxExclusive: return facet_bound_value(f, base).has_value();
    case Facet::Length:
    case Facet::MinLength:
    case Facet::MaxLength:
    case Facet::FractionDigits: return facet_count_value(f).has_value();
    case Facet::TotalDigits: {
      const auto n = facet_count_value(f);
      // A totalDigits of zero is refused here, as `satisfies_facet` refuses it.
      return n && *n > 0;
    }
    case Facet::Pattern: return compile_pattern(f.lexical) != nullptr;
    case Facet::Unknown: return false;
  }
  return false;
}

std::optional<DataValue> facet_bound_value(const FacetValue& f, Dt base) {
  Parsed p = parse_value(f.lexical, base);
  // A bound of a numeric type may be any number (10.5 bounds the integers).
  if (p.status != Parsed::Status::Ok && family(base) == Family::Real) p = parse_value(f.lexical, Dt::Rational);
  if (p.status != Parsed::Status::Ok || !p.value) return std::nullopt;
  return std::move(p.value);
}

std::optional<uint64_t> facet_count_value(const FacetValue& f) {
  // Leading zeros are stripped, so "0007" gives 7 and "0" gives an empty digit string, which is 0.
  Parsed p = parse_value(f.lexical, Dt::NonNegativeInteger);
  if (p.status != Parsed::Status::Ok || !p.value) return std::nullopt;
  const std::string_view d = strip_zeros(p.value->integer_digits, true);
  // Nineteen decimal digits always fit in uint64_t, so the loop below cannot overflow.
  if (d.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : d) n = n * 10 + static_cast<uint64_t>(c - '0');
  return n;
}

std::optional<bool> satisfies_restriction(const DataValue& v, Dt base, const std::vector<FacetValue>& facets) {
  auto in = in_value_space(v, base);
  // A value outside the base's value space, or one whose membership is unknown, is returned before
  // any facet is read.
  if (!in || !*in) return in;
  AllOf all;
  for (const FacetValue& f : facets)
    if (all.add(satisfies_facet(v, base, f))) return false;
  return all.result();
}

std::optional<bool> satisfies(const DataValue& v, const DataRange& range, uint32_t at) {
  // Each top-level question starts a fresh step budget.
  size_t steps = 0;
  return satisfies_at(v, range, at, 0, steps);
}

uint32_t DataRange::add(DataRangeNode n) {
  nodes.push_back(std::move(n));
  // The index stays valid until a `DataRangeScratch` truncates the arena below it.
  return static_cast<uint32_t>(nodes.size() - 1);
}

// A default-constructed node is Top.
uint32_t DataRange::add_top() { return add(DataRangeNode{}); }

uint32_t DataRange::add_restriction(Dt base, std::vector<FacetValue> facets) {
  DataRangeNode n;
  n.kind = DataRangeNode::Kind::Restriction;
  n.base = base;
  n.facets = std::move(facets);
  return add(std::move(n));
}

uint32_t DataRange::add_one_of(std::vector<DataValue> values) {
  DataRangeNode n;
  n.kind = DataRangeNode::Kind::OneOf;
  n.values = std::move(values);
  return add(std::move(n));
}

uint32_t DataRange::add_and(std::vector<uint32_t> members) {
  // The aggregate fields are, in order: kind, base, facets, values and members.
  return add(DataRangeNode{DataRangeNode::Kind::And, Dt::Unknown, {}, {}, std::move(members)});
}

uint32_t DataRange::add_or(std::vector<uint32_t> members) {
  return add(DataRangeNode{DataRangeNode::Kind::Or, Dt::Unknown, {}, {}, std::move(members)});
}

uint32_t DataRange::add_not(uint32_t member) {
  return add(DataRangeNode{DataRangeNode::Kind::Not, Dt::Unknown, {}, {}, {member}});
}

}  // namespace trelvanic_datatype
