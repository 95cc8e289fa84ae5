#include "bridge/join_plan_export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "bridge/data_triples.h"
#include "bridge/triples.h"
#include "rdf/graph.h"
#include "rdf/reader.h"

namespace trelvanic_bridge {

namespace {

using trelvanic_materializer::Materializer;

// The ontology's triples, then the text's, in one engine that has reasoned.
Result<std::size_t> fill(Materializer& m, const trelvanic_core::Ontology& ontology, std::string_view ntriples) {
  trelvanic_rdf::Graph graph;
  if (!ntriples.empty()) {
    auto read = trelvanic_rdf::read_rdf(ntriples, trelvanic_rdf::RdfSyntax::NTriples, graph);
    if (!read) return std::unexpected(Error::message_text(read.error().text()));
  }
  const trelvanic_rdf::TermTable& terms = graph.terms();
  // The data's blank nodes keep their labels; the schema's nodes keep clear of them.
  absl::flat_hash_set<std::string> data_blanks;
  for (std::uint32_t i = 1; i < terms.size(); ++i)
    if (terms.is_blank(trelvanic_rdf::TermId{i})) data_blanks.emplace(terms.text(trelvanic_rdf::TermId{i}));
  std::vector<Triple> triples;
  ExportSummary summary = TRELVANIC_BRIDGE_TRY(export_ontology(ontology, m.dictionary(), triples, &data_blanks));
  if (graph.size() != 0) {
    ReaderTermIds id(terms, m.dictionary());
    triples.reserve(triples.size() + graph.size());
    for (const trelvanic_rdf::TripleIds& t : graph.triples()) triples.push_back(Triple{id(t.subject), id(t.predicate), id(t.object)});
  }
  if (auto loaded = m.load(triples); !loaded) return std::unexpected(Error::materializer(loaded.error()));
  if (auto reasoned = m.reason(); !reasoned) return std::unexpected(Error::materializer(reasoned.error()));
  return summary.outside_rl;
}

}  // namespace

Result<trelvanic_materializer::JoinPlan> schema_join_plan(const trelvanic_core::Ontology& ontology,
                                                          std::string_view extra_ntriples) {
  Materializer m;
  const std::size_t outside_rl = TRELVANIC_BRIDGE_TRY(fill(m, ontology, extra_ntriples));
  trelvanic_materializer::JoinPlan plan = trelvanic_materializer::join_plan_of(m);
  if (outside_rl != 0)
    plan.reasons.push_back(std::to_string(outside_rl) +
                           " axioms of the schema have no OWL 2 RL form: the rules do not decide them");
  return plan;
}

Result<SchemaDataClosure> schema_data_closure(const trelvanic_core::Ontology& ontology, std::string_view data_ntriples) {
  Materializer m;
  TRELVANIC_BRIDGE_TRY(fill(m, ontology, data_ntriples));
  SchemaDataClosure out;
  const Dictionary& d = m.dictionary();
  for (const Triple& t : m.triples()) {
    out.ntriples += d.display(t.subject);
    out.ntriples += ' ';
    out.ntriples += d.display(t.predicate);
    out.ntriples += ' ';
    out.ntriples += d.display(t.object);
    out.ntriples += " .\n";
  }
  for (const trelvanic_materializer::Problem& p : m.problems()) out.problems.push_back(p.rule + ": " + p.message);
  return out;
}

}  // namespace trelvanic_bridge
