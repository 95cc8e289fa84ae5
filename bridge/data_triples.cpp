#include "bridge/data_triples.h"

#include <array>
#include <chrono>
#include <span>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "bridge/perf.h"
#include "bridge/triples.h"
#include "core/cancel.h"
#include "materializer/vocabulary.h"

namespace trelvanic_bridge {

namespace v = trelvanic_materializer::vocab;

TermId ReaderTermIds::intern(trelvanic_rdf::TermId t) {
  switch (terms_.kind(t)) {
    case trelvanic_rdf::TermKind::Iri: return dict_.iri(terms_.text(t));
    case trelvanic_rdf::TermKind::Blank: return dict_.blank(terms_.text(t));
    case trelvanic_rdf::TermKind::Literal: {
      if (!terms_.lang(t).empty()) return dict_.lang_literal(terms_.text(t), terms_.lang(t));
      const trelvanic_rdf::TermId datatype = terms_.datatype(t);
      return dict_.literal(terms_.text(t), datatype ? dict_.iri(terms_.text(datatype)) : TermId{});
    }
  }
  return TermId{};
}

namespace {

// Counts the distinct data triples whose object is an IRI among those
// loaded (the data triples as loaded, with the individuals' typings, which
// the data never holds: owl:NamedIndividual is no class of the data), told
// and not yet reasoned over: each is found where the store keeps it, so a
// duplicate finds the same index.
class DistinctCount {
 public:
  explicit DistinctCount(const trelvanic_materializer::Materializer& m) : m_(m) {}
  void add(std::span<const Triple> loaded) {
    const Dictionary& dict = m_.dictionary();
    counted_.resize(m_.stored_count(), false);
    for (const Triple& t : loaded) {
      if (t.predicate == v::rdf_type && t.object == v::owl_NamedIndividual) continue;
      if (dict.kind(t.object) != trelvanic_rdf::TermKind::Iri) continue;
      const std::uint32_t at = m_.stored_index(t);
      if (at == trelvanic_materializer::kNoTriple) {
        distinct_ += unstored_.insert({t.subject.value, t.predicate.value, t.object.value}).second;
      } else if (!counted_[at]) {
        counted_[at] = true;
        ++distinct_;
      }
    }
  }
  [[nodiscard]] std::size_t total() const { return distinct_; }

 private:
  const trelvanic_materializer::Materializer& m_;
  std::vector<bool> counted_;
  absl::flat_hash_set<std::array<std::uint32_t, 3>> unstored_;
  std::size_t distinct_ = 0;
};

}  // namespace

Result<DataMaterialization> materialize_schema_and_data(const trelvanic_core::Ontology& schema,
                                                        trelvanic_rdf::Graph graph,
                                                        std::vector<trelvanic_rdf::TripleIds> data,
                                                        uint32_t threads, std::optional<uint64_t> memory_limit,
                                                        bool perf) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = perf ? Clock::now() : Clock::time_point{};
  // The reader's term table becomes the rule engine's dictionary, so the
  // data triples keep their ids. The schema's export interns its terms
  // into it too: its names are the reader's, and a blank node it labels
  // as one of the document's names that node of the export only (the
  // data triples name no blank node).
  const std::size_t read_terms = graph.terms().size();
  DataMaterialization out{.materializer = trelvanic_materializer::Materializer(
                              trelvanic_materializer::Options{.threads = threads, .memory_limit = memory_limit},
                              std::move(graph.terms()))};
  {
    const trelvanic_rdf::Graph dropped_graph = std::move(graph);
  }
  Dictionary& dict = out.materializer.dictionary();
  std::vector<Triple> triples;
  const ExportSummary summary = TRELVANIC_BRIDGE_TRY(export_ontology(schema, dict, triples));
  out.outside_rl = summary.outside_rl;

  const std::size_t exported = triples.size();
  // An individual's typing once, at its first appearance.
  std::vector<bool> typed(read_terms, false);
  auto individual = [&](TermId x, auto&& first) {
    if (!typed[x.value]) {
      typed[x.value] = true;
      first(x);
    }
    return x;
  };
  auto to_individual = [&](const trelvanic_rdf::TripleIds& t) {
    return t.predicate != trelvanic_rdf::vocab::kRdfType && dict.kind(t.object) == trelvanic_rdf::TermKind::Iri;
  };
  // The typings counted first, so the store is sized once for everything
  // told, as for a single batch.
  std::size_t typings = 0;
  {
    auto count = [&](TermId) { ++typings; };
    for (const trelvanic_rdf::TripleIds& t : data) {
      individual(t.subject, count);
      if (to_individual(t)) individual(t.object, count);
    }
    typed.assign(read_terms, false);
  }
  out.told_triples = exported + data.size() + typings;
  out.data_triples = data.size();
  out.materializer.reserve_for_load(out.told_triples);
  // The data goes in piece by piece, in the order of one batch: only a
  // piece's triples (and the batch insertion's lists for them) are held
  // beside the split's data while the store fills. Each piece's distinct
  // told triples are counted where the store keeps them once it is in.
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  DistinctCount distinct(out.materializer);
  std::size_t next = 0;
  auto typing = [&](TermId x) { triples.push_back(Triple{x, v::rdf_type, v::owl_NamedIndividual}); };
  do {
    const std::size_t end = std::min(data.size(), next + kPiece);
    triples.reserve(triples.size() + (end - next) + (end - next) / 4);
    const std::size_t from = next == 0 ? exported : 0;
    for (; next < end; ++next) {
      const trelvanic_rdf::TripleIds& t = data[next];
      const TermId s = individual(t.subject, typing);
      triples.push_back(Triple{s, t.predicate, to_individual(t) ? individual(t.object, typing) : t.object});
    }
    if (auto loaded = out.materializer.load(triples); !loaded) return std::unexpected(Error::materializer(loaded.error()));
    distinct.add(std::span(triples).subspan(from));
    triples.clear();
  } while (next < data.size());
  out.data_iri_triples = distinct.total();
  out.told_stored = out.materializer.stored_count();
  {
    const std::vector<trelvanic_rdf::TripleIds> dropped_data = std::move(data);
    const std::vector<bool> dropped_typed = std::move(typed);
    std::vector<Triple>().swap(triples);
  }
  const Clock::time_point loaded = perf ? Clock::now() : Clock::time_point{};
  out.materializer.set_cancel(trelvanic_core::current_cancel_flag());
  auto reasoned = out.materializer.reason();
  out.materializer.set_cancel(nullptr);
  if (!reasoned) return std::unexpected(Error::materializer(reasoned.error()));
  if (perf) {
    const Clock::time_point done = Clock::now();
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    BridgePerfTimings{.core_to_triples_s = seconds(loaded - start),
                      .rl_fixpoint_s = seconds(done - loaded),
                      .total_s = seconds(done - start)}
        .write();
  }
  return out;
}

}  // namespace trelvanic_bridge
