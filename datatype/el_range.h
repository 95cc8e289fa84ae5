// Datatype map: the data ranges of the OWL 2 EL profile, read to one of
// three forms, and their intersection and inclusion.
//
//   auto r = el_range_of(ontology, de);          // none: not an EL range
//   el_range_meet(*r, el_type_range(Dt::Integer)); // r ∩ xsd:integer
//   el_range_within(a, b);                         // a ⊆ b
//
// OWL 2 EL allows a datatype of its list (rdfs:Literal included), a
// DataOneOf of one literal and DataIntersectionOf of these. The datatypes of
// the list are infinite and, within one family of value spaces, nested (a
// string datatype's values are those of its parent; an xsd:Name is also an
// xsd:NMTOKEN), so every such range is empty, one data value, or the value
// space of one datatype: the smallest of the datatypes it meets. Two
// spellings of one value ("01" and "1" as xsd:integer) are one value; its
// key (`distinct_value_key`) names it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ids.h"
#include "core/ontology.h"
#include "datatype/value.h"
#include "datatype/vocabulary.h"

namespace trelvanic_datatype {

struct ElRange {
  enum class Kind : uint8_t { Empty, Value, Type };
  Kind kind = Kind::Type;
  Dt type = Dt::Literal;  // Type
  DataValue value;        // Value
  std::string key;        // Value: distinct_value_key(value)
};

// A datatype of the OWL 2 EL list, or rdfs:Literal.
[[nodiscard]] bool is_el_datatype(Dt dt);

[[nodiscard]] ElRange el_empty_range();
// The value space of an EL datatype.
[[nodiscard]] ElRange el_type_range(Dt dt);
// The one value of a literal; none when its value is not known (an unknown
// datatype, or a lexical form its datatype does not have).
[[nodiscard]] std::optional<ElRange> el_literal_range(std::string_view lexical, Dt dt);
// The range of a data range that is one literal, as `ElRanges::of` gives it
// (its value within rdfs:Literal's), for a literal read by its text.
[[nodiscard]] std::optional<ElRange> el_literal_as_range(std::string_view lexical, Dt dt);

// The ranges of the data expressions of an ontology's DL store, with its
// datatype definitions read once: a defined datatype stands for its
// definition's range. `of` is none when a range is not an EL data range (a
// facet, a union, a complement, a datatype off the list and undefined, a
// datatype defined twice or through itself) or holds a literal without a
// known value.
class ElRanges {
 public:
  explicit ElRanges(const trelvanic_core::Ontology& ontology);
  [[nodiscard]] std::optional<ElRange> of(trelvanic_core::DeId range) const;
  // Whether a DatatypeDefinition of `dt` is one the EL reading takes: its
  // only definition, not through itself, over an EL data range.
  [[nodiscard]] bool takes_definition(trelvanic_core::EntityId dt) const;

 private:
  // Whether the definition of `dt` reaches `dt` again.
  [[nodiscard]] bool defined_through_itself(trelvanic_core::EntityId dt) const;

  const trelvanic_core::Ontology& ontology_;
  absl::flat_hash_map<trelvanic_core::EntityId, trelvanic_core::DeId> definitions_;
  absl::flat_hash_set<trelvanic_core::EntityId> refused_;  // defined twice
};

// One range, the definitions read for this call alone.
[[nodiscard]] std::optional<ElRange> el_range_of(const trelvanic_core::Ontology& ontology,
                                                 trelvanic_core::DeId range);

// sub's value space lies inside super's (both EL datatypes).
[[nodiscard]] bool el_type_within(Dt sub, Dt super);

[[nodiscard]] ElRange el_range_meet(const ElRange& a, const ElRange& b);
[[nodiscard]] bool el_range_within(const ElRange& sub, const ElRange& super);

}  // namespace trelvanic_datatype
