#include "bridge/data_triples.h"

#include <utility>
#include <vector>

#include "bridge/triples.h"
#include "core/cancel.h"
#include "materializer/vocabulary.h"

namespace trelvanic_bridge {

namespace v = trelvanic_materializer::vocab;
using trelvanic_rdf::TermKind;

Result<DataMaterialization> materialize_schema_and_data(const trelvanic_core::Ontology& schema,
                                                        trelvanic_rdf::Graph graph,
                                                        std::vector<trelvanic_rdf::TripleIds> data,
                                                        uint32_t threads) {
  DataMaterialization out{.materializer = trelvanic_materializer::Materializer(
                              trelvanic_materializer::Options{.threads = threads})};
  Dictionary& dict = out.materializer.dictionary();
  std::vector<Triple> triples;
  const ExportSummary summary = TRELVANIC_BRIDGE_TRY(export_ontology(schema, dict, triples));
  out.outside_rl = summary.outside_rl;

  // Each reader term's dictionary id, interned at its first use.
  const trelvanic_rdf::TermTable& terms = graph.terms();
  std::vector<TermId> ids(terms.size());
  dict.reserve(dict.size() + terms.size());
  auto id = [&](trelvanic_rdf::TermId t) {
    TermId& known = ids[t.value];
    if (known) return known;
    switch (terms.kind(t)) {
      case TermKind::Iri: known = dict.iri(terms.text(t)); break;
      case TermKind::Blank: known = dict.blank(terms.text(t)); break;
      case TermKind::Literal: {
        const trelvanic_rdf::TermId datatype = terms.datatype(t);
        known = terms.lang(t).empty()
                    ? dict.literal(terms.text(t), datatype ? dict.iri(terms.text(datatype)) : v::xsd_string)
                    : dict.lang_literal(terms.text(t), terms.lang(t));
        break;
      }
    }
    return known;
  };
  // An individual's typing once, at its first appearance.
  std::vector<bool> typed(terms.size(), false);
  auto individual = [&](trelvanic_rdf::TermId t) {
    const TermId x = id(t);
    if (!typed[t.value]) {
      typed[t.value] = true;
      triples.push_back(Triple{x, v::rdf_type, v::owl_NamedIndividual});
    }
    return x;
  };
  triples.reserve(triples.size() + data.size() + data.size() / 4);
  for (const trelvanic_rdf::TripleIds& t : data) {
    const TermId s = individual(t.subject);
    const bool to_individual = t.predicate != trelvanic_rdf::vocab::kRdfType && terms.is_iri(t.object);
    const TermId o = to_individual ? individual(t.object) : id(t.object);
    triples.push_back(Triple{s, id(t.predicate), o});
  }
  out.told_triples = triples.size();
  out.data_triples = data.size();
  {
    const trelvanic_rdf::Graph dropped_graph = std::move(graph);
    const std::vector<trelvanic_rdf::TripleIds> dropped_data = std::move(data);
    const std::vector<TermId> dropped_ids = std::move(ids);
    const std::vector<bool> dropped_typed = std::move(typed);
  }
  if (auto loaded = out.materializer.load(triples); !loaded) return std::unexpected(Error::materializer(loaded.error()));
  std::vector<Triple>().swap(triples);
  out.materializer.set_cancel(trelvanic_core::current_cancel_flag());
  auto reasoned = out.materializer.reason();
  out.materializer.set_cancel(nullptr);
  if (!reasoned) return std::unexpected(Error::materializer(reasoned.error()));
  return out;
}

}  // namespace trelvanic_bridge
