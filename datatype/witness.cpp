/*
 * Looks for one data value inside a data range by building a bounded list of candidate values and
 * asking `satisfies` about each in turn. `find_witness` walks the range's nodes breadth first from
 * `at`. For each restriction node, `Candidates` collects values in that node's base datatype: its
 * bounds and their neighbours, a text of the shortest allowed length, one example per pattern, and
 * some fixed literals. Value-list nodes give their values directly. Candidates keep insertion
 * order and stop growing at `kMaxCandidates`, so the values from the range come before the generic
 * ones added at the end, and they are tested first.
 */
#include "datatype/witness.h"

#include "datatype/pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace trelvanic_datatype {

namespace {

// The caps on work are: queue positions inspected, candidates kept, and a length above which no
// text is built. A length of 4096 octets would already give 8192 hex digits.
constexpr size_t kMaxWitnessNodes = 64;
constexpr size_t kMaxCandidates = 256;
constexpr uint64_t kMaxLength = 4096;

// Digits are written least significant first and reversed at the end, which is why the sign is
// appended last. For -105 the loop builds "501", adds '-', and reverses to "-105". The magnitude
// is negated in unsigned arithmetic so the most negative value still prints.
std::string int128_text(__int128 x) {
  if (x == 0) return "0";
  const bool neg = x < 0;
  unsigned __int128 m = neg ? -static_cast<unsigned __int128>(x) : static_cast<unsigned __int128>(x);
  std::string out;
  while (m) {
    out += static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  }
  if (neg) out += '-';
  std::reverse(out.begin(), out.end());
  return out;
}

// Nine significant digits for a float and seventeen for a double let the text parse back to the
// same binary value. That way a neighbour found by `nextafter` stays that neighbour after
// `parse_value`.
std::string float_text(double x, bool single) {
  char buf[64];
  std::snprintf(buf, sizeof buf, single ? "%.9g" : "%.17g", x);
  return buf;
}

// Fraction digits of a bound past which no half step is made next to it.
constexpr size_t kMaxStepDigits = 64;

// The two decimals half a last place away from a terminating real number
// (0.1 gives 0.15 and 0.05, 1 gives 1.5 and 0.5, 0 gives 0.5 and -0.5), for
// ranges between bounds that hold no integer.
std::vector<std::string> half_steps(const DataValue& v) {
  const std::string sign = v.negative ? "-" : "";
  const std::string& whole = v.integer_digits;
  const std::string& frac = v.fraction_digits;
  std::vector<std::string> out;
  out.push_back(sign + whole + "." + frac + "5");  // away from zero
  std::string digits = whole + frac;  // the magnitude in last places
  // A zero magnitude has no smaller neighbour of the same sign, so the second step crosses zero:
  // 0.0 gives 0.05 and -0.05.
  if (digits.find_first_not_of('0') == std::string::npos) {
    out.push_back("-0." + frac + "5");
    return out;
  }
  // Subtracts one in the last place with borrow, keeping any leading zero. Bound 10 (digits "10")
  // becomes "09", giving 09.5. Bound 0.10 (digits "010") becomes "009", giving 0.095.
  size_t i = digits.size();
  while (i-- > 0) {
    if (digits[i] != '0') {
      --digits[i];
      break;
    }
    digits[i] = '9';
  }
  const size_t k = frac.size();
  // The decremented digits are split back at the bound's own fraction length `k`, so the decimal
  // point stays where the bound had it.
  out.push_back(sign + digits.substr(0, digits.size() - k) + "." + digits.substr(digits.size() - k) + "5");
  return out;
}

// Parsed candidate values in insertion order, capped at `kMaxCandidates`. A text that does not
// parse as Ok with a value in the given datatype is dropped without notice.
class Candidates {
 public:
  void add(std::string_view lexical, Dt dt) {
    // The cap is checked before parsing, so once the list is full no further parsing work is done.
    if (out_.size() >= kMaxCandidates) return;
    Parsed p = parse_value(lexical, dt);
    if (p.status == Parsed::Status::Ok && p.value) out_.push_back(std::move(*p.value));
  }
  void add(const DataValue& v) {
    if (out_.size() < kMaxCandidates) out_.push_back(v);
  }

  // Values next to a bound: the integers around it, the bound itself, and
  // the floating-point values either side of it.
  void around(const DataValue& bound, const FacetValue& f, Dt base) {
    // The bound's own text comes first, so an inclusive bound is tried before its neighbours.
    add(f.lexical, base);
    // Only terminating reals with at most 30 integer digits qualify. These fit in `__int128` with
    // room for the small steps below.
    if (bound.family == Family::Real && !bound.non_terminating && bound.integer_digits.size() <= 30) {
      __int128 i = 0;
      for (char c : bound.integer_digits) i = i * 10 + (c - '0');
      if (bound.negative) i = -i;
      // The integer part is truncated toward zero and stepped from -1 to +2. Bound 10.5 gives 9,
      // 10, 11, 12; bound -10.5 gives -11, -10, -9, -8. This covers the nearest integers on both
      // sides for either sign.
      for (int d = -1; d <= 2; ++d) add(int128_text(i + d), base);
      if (bound.fraction_digits.size() <= kMaxStepDigits)
        for (const std::string& t : half_steps(bound)) add(t, base);
    }
    if (bound.family == Family::Float || bound.family == Family::Double) {
      const bool single = bound.family == Family::Float;
      // For a float bound the step is taken in single precision, so the neighbour is the next
      // float rather than the next double. For an exclusive bound this is the closest value that
      // can pass.
      for (double to : {-INFINITY, INFINITY}) {
        const double next = single ? std::nextafter(static_cast<float>(bound.fp), static_cast<float>(to))
                                   : std::nextafter(bound.fp, to);
        add(float_text(next, single), base);
      }
    }
  }

  // Texts and octet strings of the shortest length the facets allow.
  void of_length(Dt base, const std::vector<FacetValue>& facets) {
    // The largest of the Length and MinLength counts is used: length 5 with minLength 3 asks for
    // five. A count above `kMaxLength` builds nothing.
    uint64_t len = 0;
    for (const FacetValue& f : facets)
      if (f.facet == Facet::Length || f.facet == Facet::MinLength)
        if (auto n = facet_count_value(f)) len = std::max(len, *n);
    if (len > kMaxLength) return;
    switch (family(base)) {
      case Family::String:
      case Family::AnyUri: add(std::string(len, 'a'), base); break;
      // Each octet is two hex digits.
      case Family::HexBinary: add(std::string(2 * len, '0'), base); break;
      case Family::Base64Binary: {
        // Each full group of three octets is four 'A's. One leftover octet adds "AA==" and two add
        // "AAA=". Length 4 therefore gives "AAAAAA==", which is four zero octets.
        std::string text(4 * (len / 3), 'A');
        if (len % 3 == 1) text += "AA==";
        if (len % 3 == 2) text += "AAA=";
        add(text, base);
        break;
      }
      default: break;
    }
  }

  void restriction(Dt base, const std::vector<FacetValue>& facets) {
    // Bounds come first, then lengths, then pattern examples, then fixed literals. This order
    // decides which candidates survive the cap and which are tried first.
    for (const FacetValue& f : facets) {
      if (f.facet != Facet::MinInclusive && f.facet != Facet::MaxInclusive && f.facet != Facet::MinExclusive &&
          f.facet != Facet::MaxExclusive)
        continue;
      if (auto b = facet_bound_value(f, base)) around(*b, f, base);
    }
    of_length(base, facets);
    for (const FacetValue& f : facets) {
      if (f.facet != Facet::Pattern) continue;
      if (auto p = compile_pattern(f.lexical))
        if (auto text = pattern_example(*p)) add(*text, base);
    }
    // These literals cover ranges whose facets yield nothing usable. Each is parsed in the base
    // datatype, and those that do not parse are dropped.
    for (const char* s : {"0", "1", "-1", "true", "false", "a", "", "00", "AAAA"}) add(s, base);
  }

  const std::vector<DataValue>& values() const { return out_; }

 private:
  std::vector<DataValue> out_;
};

}  // namespace

// Returns the first candidate that `satisfies` reports as inside the range at `at`, in the order
// the candidates were added.
std::optional<DataValue> find_witness(const DataRange& range, uint32_t at) {
  Candidates c;
  // The nodes under `at`, breadth first, at most kMaxWitnessNodes of them.
  std::vector<uint32_t> queue{at};
  std::vector<uint8_t> seen(range.nodes.size(), 0);
  // The loop counts queue positions, skipped ones included, so at most `kMaxWitnessNodes` entries
  // are inspected; the queue itself holds at most four times that. Out-of-range ids and nodes
  // already seen are skipped, so cycles among members do no repeated work.
  for (size_t i = 0; i < queue.size() && i < kMaxWitnessNodes; ++i) {
    const uint32_t n = queue[i];
    if (n >= range.nodes.size() || seen[n]) continue;
    seen[n] = 1;
    const DataRangeNode& node = range.nodes[n];
    switch (node.kind) {
      case DataRangeNode::Kind::Restriction: c.restriction(node.base, node.facets); break;
      case DataRangeNode::Kind::OneOf:
        for (const DataValue& v : node.values) c.add(v);
        break;
      default: break;
    }
    for (uint32_t m : node.members)
      if (queue.size() < 4 * kMaxWitnessNodes) queue.push_back(m);
  }
  // Something of a few families, for complements and the top range.
  c.add("0", Dt::Integer);
  c.add("a", Dt::String);
  c.add("true", Dt::Boolean);
  c.add("0", Dt::Double);
  for (const DataValue& v : c.values())
    if (satisfies(v, range, at) == std::optional<bool>(true)) return v;
  return std::nullopt;
}

}  // namespace trelvanic_datatype
