// Datatype map: literals of an ontology: value-space membership, datatype
// subsumption and equality of data values, through the datatype IRIs the
// entity registry holds. Every answer that is not known (an unknown
// datatype, a number too large to reduce) is none, so callers never read
// "not shown" as "false".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ids.h"
#include "core/ontology.h"
#include "datatype/value.h"
#include "datatype/vocabulary.h"

namespace trelvanic_datatype {

// A literal as the DL pipeline sees it; a language tag stays in the
// lexical form behind "@" (for rdf:PlainLiteral and rdf:langString).
struct LiteralValue {
  std::string lexical;
  trelvanic_core::EntityId datatype;
};

// The value lies in the range of an integer type (false for other IRIs).
[[nodiscard]] bool integer_value_space(std::string_view iri, int64_t value);

// The datatype of an entity, Unknown when it is none the reasoner knows.
[[nodiscard]] Dt datatype_of(const trelvanic_core::Ontology& ontology, trelvanic_core::EntityId id);
[[nodiscard]] bool datatype_subsumes(const trelvanic_core::Ontology& ontology, trelvanic_core::EntityId sub,
                                     trelvanic_core::EntityId super);

[[nodiscard]] Parsed literal_value(const trelvanic_core::Ontology& ontology, const LiteralValue& literal);
// The lexical form is none of its known datatype's: an ontology stating the
// literal has no model.
[[nodiscard]] bool literal_is_ill_typed(const trelvanic_core::Ontology& ontology, const LiteralValue& literal);

[[nodiscard]] std::optional<bool> literal_membership(const trelvanic_core::Ontology& ontology,
                                                     const LiteralValue& literal, trelvanic_core::EntityId datatype);
// Proven to lie in the datatype's value space (false also when unknown or
// without an ontology).
[[nodiscard]] bool literal_in_datatype_value_space(const trelvanic_core::Ontology* ontology,
                                                   const LiteralValue& literal, trelvanic_core::EntityId datatype);

// Whether the two literals denote the same data value; none when either
// value is unknown.
[[nodiscard]] std::optional<bool> literal_equality(const trelvanic_core::Ontology& ontology, const LiteralValue& a,
                                                   const LiteralValue& b);

// The key of the literal's data value (`distinct_value_key`, value.h), for
// telling values apart by hashing; none when the value is not known.
//
//   distinct_literal_key(o, {"1.0E3", xsd_double});   // "n:408f400000000000"
//   distinct_literal_key(o, {"1000", xsd_double});     // the same key
//   distinct_literal_key(o, {"1000", xsd_integer});    // "q:1000", another value
[[nodiscard]] std::optional<std::string> distinct_literal_key(const trelvanic_core::Ontology& ontology,
                                                              const LiteralValue& literal);

}  // namespace trelvanic_datatype
