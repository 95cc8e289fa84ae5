// Facade: the automatic route's answers over a load whose data stays
// triples, where the schema is Horn: the Horn engine's saturation of the
// schema with the data materialised over it (horn/data.h), the data read
// from the split's triples, never made into axioms.
//
//   auto split = trelvanic_parser::load_schema_and_data(path, limits);
//   auto store = HornStore::open(std::move(*split), env);   // nullopt: not decided here
//   store->consistency();                                   // ConsistencyResult, complete
//   store->class_assertion(individual_iri, class_iri);      // optional<bool>
//
// The road decides consistency and the classes of every named individual,
// soundly and completely (horn/data.h), so its answers are the ones the
// whole file's core model gives on any route that decides them. It takes
// the split only where that holds: the schema passes the Horn data gate
// (profile/horn_capability.h: horn_data_refusal, with its normal form
// free of at-most restrictions and ∃U on the left), its load left nothing
// out, it imports nothing, its data values are of the datatype map, and
// the data holds no owl:sameAs. The data's own values are simple literals
// (parser/schema_data.h), of the map, and the gate admits no data range
// they could fall outside. Anything else is nullopt: the whole file
// decides.
//
// A class assertion is answered for a named class of the document's own
// vocabulary and an individual the schema holds as an individual alone or
// only the data names; any other name is nullopt (the core lookup gives its
// answer or its error).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/env.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "core/session.h"
#include "parser/schema_data.h"
#include "rdf/graph.h"

namespace trelvanic_facade {

class HornStore {
 public:
  // The road over `split`, or nullopt where it does not decide it (or was
  // cancelled: the caller's runner tells).
  [[nodiscard]] static std::optional<HornStore> open(trelvanic_parser::SchemaAndData split,
                                                     const trelvanic_core::Environment& env);

  [[nodiscard]] trelvanic_core::ConsistencyResult consistency() const { return {!inconsistent_, true}; }
  // ClassAssertion(cls, individual) follows from the whole file; nullopt
  // for names the store does not answer for.
  [[nodiscard]] std::optional<bool> class_assertion(std::string_view individual, std::string_view cls) const;

 private:
  HornStore(trelvanic_core::Ontology schema, trelvanic_rdf::Graph graph) : schema_(std::move(schema)), graph_(std::move(graph)) {}

  // The index of a named individual, or nullopt.
  [[nodiscard]] std::optional<uint32_t> individual(std::string_view iri) const;

  trelvanic_core::Ontology schema_;
  trelvanic_rdf::Graph graph_;  // its terms name the data's individuals
  bool inconsistent_ = false;
  // By graph term: the individual's index, UINT32_MAX for other terms.
  std::vector<uint32_t> individual_of_term_;
  // By individual index: its named classes (entities of the schema), ascending.
  std::vector<std::vector<trelvanic_core::EntityId>> types_;
};

// Whether a store of the data split (this one, the RL route's) answers for
// `iri`: a name of the document's own vocabulary, as the core lookup reads
// it; reserved names and names with an escaped '#' go to the whole file.
[[nodiscard]] bool store_own_name(std::string_view iri);

}  // namespace trelvanic_facade
