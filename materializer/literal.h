// RL engine: literal checks for the datatype rule dt-not-type.
//
// `literal_well_typed` tells whether a literal's lexical form belongs to
// the lexical space of its own datatype; `literal_in_datatype` tells
// whether the literal's value lies in the value space of a datatype D (as
// in a derived triple "literal rdf:type D"). Both answer through the OWL 2
// datatype map of datatype/value.h; for any datatype it does not know they
// answer "unknown", so that no inconsistency is ever claimed about a
// datatype the engine does not understand.
#pragma once

#include <optional>

#include "materializer/dictionary.h"
#include "materializer/term_id.h"

namespace trelvanic_materializer {

enum class Membership { kIn, kOut, kUnknown };

// Is `id` (a literal) in the lexical space of its datatype? Unknown
// datatypes count as well typed.
[[nodiscard]] bool literal_well_typed(const Dictionary& dict, TermId id);

// Does the value of literal `id` lie in the value space of `datatype`?
[[nodiscard]] Membership literal_in_datatype(const Dictionary& dict, TermId id, TermId datatype);

// Do two literals surely denote different data values? False when they
// may be equal or when a datatype is not known.
[[nodiscard]] bool literals_differ(const Dictionary& dict, TermId a, TermId b);

// Do two literals surely denote the same data value ("1" and "01" as
// integers, "1"^^xsd:integer and "1.0"^^xsd:decimal)? False when they may
// differ or when a datatype is not known; true for one term.
[[nodiscard]] bool literals_equal(const Dictionary& dict, TermId a, TermId b);

// Whether two literals denote the same data value: none when the checks do
// not decide it (a literal ill-typed or of an unknown datatype).
[[nodiscard]] std::optional<bool> same_data_value(const Dictionary& dict, TermId a, TermId b);

}  // namespace trelvanic_materializer
