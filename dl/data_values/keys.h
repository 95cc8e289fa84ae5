// DL engine: the keys of the data values an individual surely has for a data
// property, for telling values apart by hashing.
//
//   auto keys = definite_literal_keys(o, stored, tables, values, concepts, p);
//
// A key is a literal's `distinct_literal_key` (datatype/literal.h): two
// literals share a key exactly when they denote one data value under the
// OWL 2 datatype map. A literal without a known value (an unknown
// datatype, a text that is not one of its datatype's lexical forms) has no
// key, so it is never counted as a value of its own nor as equal to
// another.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

#include <absl/container/flat_hash_set.h>

#include "alc/datatype_oracle.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "datatype/literal.h"
#include "datatype/literal_index.h"

namespace trelvanic_dl::data_values::consistency {

// The keys of the values an individual surely has for `property`: its told
// values (property, literal) and the data concepts it holds that ask for a
// value of a range with one data value only (DataHasValue, or
// DataSomeValuesFrom and minimum cardinalities over an enumeration of one
// value), each on `property` or on a property below it
// (`tables.supers_of`). Nothing else counts: a value that some range merely
// admits, a ∀ range or a maximum says nothing about the values the
// individual has.
[[nodiscard]] absl::flat_hash_set<std::string> definite_literal_keys(
    const trelvanic_core::Ontology& ontology, const trelvanic_datatype::StoreRanges& stored,
    const trelvanic_alc::DataTables& tables,
    std::span<const std::pair<trelvanic_core::EntityId, trelvanic_datatype::LiteralValue>> values,
    std::span<const trelvanic_alc::DataConstraint> concepts, trelvanic_core::EntityId property);

}  // namespace trelvanic_dl::data_values::consistency
