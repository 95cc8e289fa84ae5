// DL engine (tableau): the data oracle of the tableau: whether the data
// concepts of one world can be given values.
//
// Every DlOntology answers through it (`DlOntology::data_oracle`), and the
// DL pipeline's data checks of named individuals through
// `decide_individual_values`.
//
// The world needs one value for each ∃p.R and n pairwise distinct values
// for each ≥n p.R (the successors); a value of p is a value of every
// property above p, lies in the ∀ ranges and told ranges of those
// properties, and differs from every value of a property disjoint with one
// of them. ≤n q.F bounds the values of q in F; a functional property is
// ≤1. Successors that are not required distinct may share a value, which
// is how maxima are met.
//
// Satisfiable is answered only when every value is proven to exist (a count
// of the range that is large enough, or a witness value), Unsatisfiable only
// when every way of sharing values meets a proven empty range, a proven
// short count or a broken maximum. Anything else (an unknown count, too
// many successors to share out) is Unknown.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "alc/datatype_oracle.h"
#include "core/ontology.h"
#include "datatype/literal.h"
#include "datatype/literal_index.h"

namespace trelvanic_alc {

[[nodiscard]] DataAnswer decide_world_values(const trelvanic_core::Ontology& ontology,
                                                            const DataTables& tables,
                                                            std::span<const DataConstraint> world);

// Whether two literals of the ontology's DL store denote the same data
// value, for keys over data properties (`DlOntology::data_value_equality`).
[[nodiscard]] std::optional<bool> same_literal_value(const trelvanic_core::Ontology& ontology, trelvanic_core::DeId a,
                                                     trelvanic_core::DeId b);

// Values known by their literals only (told data property assertions):
// the individual has, or does not have, this value of the property.
struct LiteralFacts {
  std::vector<std::pair<trelvanic_core::EntityId, trelvanic_datatype::LiteralValue>> values;
  std::vector<std::pair<trelvanic_core::EntityId, trelvanic_datatype::LiteralValue>> excluded;
};

// The same decision for one named individual, with its told values beside
// its data concepts.
[[nodiscard]] DataAnswer decide_individual_values(const trelvanic_core::Ontology& ontology,
                                                                 const trelvanic_datatype::StoreRanges& stored,
                                                                 const DataTables& tables,
                                                                 std::span<const DataConstraint> world,
                                                                 const LiteralFacts& facts);

}  // namespace trelvanic_alc
