// Fuzz target for explanations and justifications: any byte string is read
// as an ontology in functional syntax (leniently); its EL proof graph is
// built, it is classified, and one subsumption of the taxonomy (the first
// edge not into owl:Thing) is justified, with small tableau limits and few
// justification tests.
//
// Checked on every input, besides the absence of crashes and sanitizer
// reports:
//  - a proof graph's premises are earlier nodes, and every subsumption
//    between named classes it concludes is in the classification;
//  - a justification is not empty, and its axioms, read alone as an
//    ontology, entail the subsumption (where that ontology is classified
//    completely);
//  - every failure is an error with a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/reasoner.h"
#include "core/vocabulary.h"
#include "explain/explain.h"
#include "facade/classify.h"
#include "facade/justify.h"
#include "profile/analysis.h"
#include "tests/fuzz/engine/engine_fuzz.h"

namespace {

using trelvanic_core::EntityId;
using trelvanic_core::Taxonomy;

bool unsatisfiable(const Taxonomy& t, EntityId c) {
  const auto unsat = t.unsatisfiable();
  return t.inconsistent() || std::find(unsat.begin(), unsat.end(), c) != unsat.end();
}

bool entails_subsumption(const Taxonomy& t, EntityId sub, EntityId sup) {
  return unsatisfiable(t, sub) || t.is_subsumed(sub, sup);
}

// The reasoner's classification, when it gives a taxonomy.
std::optional<Taxonomy> taxonomy_of(trelvanic_core::Reasoner& reasoner) {
  auto outcome = trelvanic_facade::classify(reasoner);
  if (!outcome) return std::nullopt;
  auto* t = std::get_if<Taxonomy>(&*outcome);
  if (!t) return std::nullopt;
  return std::move(*t);
}

void check_proof_graph(const trelvanic_core::Reasoner& reasoner, const std::optional<Taxonomy>& taxonomy) {
  auto graph = trelvanic_explain::explain_with_profile(reasoner);
  if (!graph) {
    if (graph.error().message().empty()) trelvanic_fuzz::broken("explain", "explanation error without a message");
    return;
  }
  const trelvanic_core::Ontology& o = reasoner.ontology();
  const auto named = trelvanic_facade::named_classes(o);
  const auto is_named = [&](EntityId c) { return std::binary_search(named.begin(), named.end(), c); };
  const auto nothing = trelvanic_profile::standard_ids(o).nothing;
  for (size_t i = 0; i < graph->nodes.size(); ++i) {
    const auto& node = graph->nodes[i];
    for (uint32_t p : node.premises) {
      if (p >= i) trelvanic_fuzz::broken("explain", "a proof step with a premise that is not an earlier node");
    }
    if (!taxonomy || !node.conclusion_sub) continue;
    const auto [sub, sup] = *node.conclusion_sub;
    if (!is_named(sub)) continue;
    bool holds = true;
    if (is_named(sup)) holds = entails_subsumption(*taxonomy, sub, sup);
    if (nothing && sup == *nothing) holds = unsatisfiable(*taxonomy, sub);
    if (!holds) {
      trelvanic_fuzz::broken("explain", "a proof concludes what the classification does not:",
                             trelvanic_fuzz::iri_text(o, sub) + " below " + trelvanic_fuzz::iri_text(o, sup) +
                                 " by " + std::string(node.rule));
    }
  }
}

// The first edge of the taxonomy that is not into owl:Thing, between named
// classes.
std::optional<std::pair<EntityId, EntityId>> question(const trelvanic_core::Ontology& o, const Taxonomy& t) {
  const auto thing = trelvanic_profile::standard_ids(o).thing;
  const auto named = trelvanic_facade::named_classes(o);
  for (const auto& edge : t.edges()) {
    if (thing && edge.second == *thing) continue;
    if (std::binary_search(named.begin(), named.end(), edge.first) &&
        std::binary_search(named.begin(), named.end(), edge.second)) {
      return std::pair{edge.first, edge.second};
    }
  }
  return std::nullopt;
}

void check_justification(trelvanic_core::Reasoner& reasoner, const Taxonomy& taxonomy) {
  const trelvanic_core::Ontology& o = reasoner.ontology();
  const auto asked = question(o, taxonomy);
  if (!asked) return;
  const std::string sub = trelvanic_fuzz::iri_text(o, asked->first);
  const std::string sup = trelvanic_fuzz::iri_text(o, asked->second);
  trelvanic_facade::JustifyOptions options;
  options.max_sets = 2;
  options.max_tests = 64;
  auto found = trelvanic_facade::justify(reasoner, trelvanic_facade::SubClassOfCheck{sub, sup}, options);
  if (!found) {
    if (found.error().message().empty()) trelvanic_fuzz::broken("explain", "justification error without a message");
    return;
  }
  if (!found->entailed) return;
  for (const auto& set : found->sets) {
    if (set.empty()) trelvanic_fuzz::broken("explain", "an empty justification of", sub + " below " + sup);
    std::string text = "Ontology(\n";
    for (const auto& axiom : set) text += axiom.functional + "\n";
    text += ")\n";
    auto alone = trelvanic_fuzz::load_engine_input(text);
    if (!alone) trelvanic_fuzz::broken("explain", "a justification does not read back:", text);
    const auto a = alone->lookup_entity(sub);
    const auto b = alone->lookup_entity(sup);
    auto r = trelvanic_fuzz::engine_reasoner(std::move(*alone));
    if (!r) return;
    const auto t = taxonomy_of(*r);
    if (!t) continue;  // not decided alone: nothing to compare
    if (t->inconsistent()) continue;
    if (!a || !b || !entails_subsumption(*t, *a, *b)) {
      trelvanic_fuzz::broken("explain", "a justification does not entail its subsumption:",
                             sub + " below " + sup + " from\n" + text);
    }
  }
}

void run(std::string_view text) {
  auto o = trelvanic_fuzz::load_engine_input(text);
  if (!o) return;
  auto reasoner = trelvanic_fuzz::engine_reasoner(std::move(*o));
  if (!reasoner) return;
  const std::optional<Taxonomy> taxonomy = taxonomy_of(*reasoner);
  check_proof_graph(*reasoner, taxonomy);
  if (taxonomy) check_justification(*reasoner, *taxonomy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
