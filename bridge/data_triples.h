// RL engine: materialising a schema and data that stays triples.
//
//   auto split = trelvanic_parser::load_schema_and_data(path, limits);
//   auto run = materialize_schema_and_data(split->schema, std::move(split->graph), std::move(split->data), threads);
//   run->materializer.triples();   // the closure, told triples included
//
// The schema (a core ontology) is exported to the rule engine's dictionary
// as every materialisation exports an ontology (triples.h) into a
// dictionary that is the reader's own term table, taken whole; the data
// triples go in as they are, ids and all, with `a rdf:type
// owl:NamedIndividual` for every individual they name (what the export
// writes of a declared individual).
// Over a split made by `trelvanic_parser::split_schema_and_data`, the
// closure is the one a materialisation of the whole document's core model
// gives (materializer_session.h), without an axiom per data triple.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bridge/error.h"
#include "bridge/triples.h"
#include "core/ontology.h"
#include "materializer/materializer.h"
#include "rdf/graph.h"

namespace trelvanic_bridge {

// The rule engine's ids of a reader's terms: each term interned into the
// dictionary at its first use, then remembered by its reader id.
class ReaderTermIds {
 public:
  ReaderTermIds(const trelvanic_rdf::TermTable& terms, Dictionary& dict)
      : terms_(terms), dict_(dict), ids_(terms.size()) {}
  [[nodiscard]] TermId operator()(trelvanic_rdf::TermId t) {
    TermId& known = ids_[t.value];
    if (!known) known = intern(t);
    return known;
  }

 private:
  TermId intern(trelvanic_rdf::TermId t);
  const trelvanic_rdf::TermTable& terms_;
  Dictionary& dict_;
  std::vector<TermId> ids_;
};

struct DataMaterialization {
  trelvanic_materializer::Materializer materializer;
  size_t told_triples = 0;  // the schema's export and the data, as loaded
  size_t data_triples = 0;  // of those, the data triples given
  // Distinct data triples whose object is an IRI (duplicates in the data
  // counted once).
  size_t data_iri_triples = 0;
  // The store's triples once the told ones were in, before the rules ran:
  // a closure triple stored at an index below is told (Materializer::
  // stored_index), one of the schema's export or of the data.
  size_t told_stored = 0;
  // The schema's axioms without an OWL 2 RL form (triples.h): the closure
  // is complete only when this is 0 and the engine left no values undecided.
  size_t outside_rl = 0;
};

// `threads`, `memory_limit`: the rule engine's (materializer/engine.h: 0
// threads the usable cores; no limit the engine's own). With `perf` a
// finished run writes its timing line (perf.h: the load as
// core_to_triples_s, the fixpoint as rl_fixpoint_s, nothing merged).
// The graph's terms become the engine's dictionary; its triples are let go
// at once, the data list once the data is in the store, before the rules
// run.
[[nodiscard]] Result<DataMaterialization> materialize_schema_and_data(const trelvanic_core::Ontology& schema,
                                                                      trelvanic_rdf::Graph graph,
                                                                      std::vector<trelvanic_rdf::TripleIds> data,
                                                                      uint32_t threads,
                                                                      std::optional<uint64_t> memory_limit = {},
                                                                      bool perf = false);

}  // namespace trelvanic_bridge
