// RL engine: the RL join plan of an ontology taken as a schema, and the
// in-process closure of that schema with data, for evaluators that run the
// plan elsewhere (trelvanic.spark) and for checking them.
//
//   auto plan = schema_join_plan(ontology, extra_ntriples);   // join_plan.h
//   auto text = schema_data_closure(ontology, data_ntriples);  // N-Triples lines
//
// Both export the ontology as triples (triples.h) into a fresh rule engine
// and add the triples of an N-Triples text (for the plan: the schema
// triples found among the data). The plan is read from the engine after it
// has reasoned; an ontology with axioms that have no OWL 2 RL form adds a
// reason (the plan is then not complete). The closure is the engine's
// output, one N-Triples line per triple, in its order.
#pragma once

#include <string>
#include <string_view>

#include "bridge/error.h"
#include "core/ontology.h"
#include "materializer/join_plan.h"

namespace trelvanic_bridge {

[[nodiscard]] Result<trelvanic_materializer::JoinPlan> schema_join_plan(const trelvanic_core::Ontology& ontology,
                                                                        std::string_view extra_ntriples);

struct SchemaDataClosure {
  std::string ntriples;
  std::vector<std::string> problems;  // "rule: message", as the engine found them
};

[[nodiscard]] Result<SchemaDataClosure> schema_data_closure(const trelvanic_core::Ontology& ontology,
                                                            std::string_view data_ntriples);

}  // namespace trelvanic_bridge
