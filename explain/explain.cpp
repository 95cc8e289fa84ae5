/*
 * Explains classifications of reasoners routed to the EL engine as proof graphs.
 * explain_subsumption checks the route and the EL profile, then builds a small graph from a
 * derivation saturated from sub. If that fails, it falls back to the whole traced classification,
 * and it cuts the graph to the goal with restrict_to_goal. explain_with_profile returns the whole
 * traced classification's graph. Failures return as Errors of the matching kind.
 */
#include "explain/explain.h"

#include "core/standard_ids.h"
#include "el/derivation.h"
#include "el/reasoner.h"
#include "profile/routing.h"

namespace trelvanic_explain {

namespace {

// A route that cannot be resolved becomes a Profile error, and any engine but El an
// UnsupportedRoute error.
Result<void> el_route(const trelvanic_core::Reasoner& reasoner) {
  auto route = trelvanic_profile::resolve_route(reasoner.profile(), reasoner.ontology());
  if (!route) return std::unexpected(Error::profile(route.error()));
  if (route->engine != trelvanic_profile::RouteEngine::El) {
    return std::unexpected(Error::unsupported_route(route->engine));
  }
  return {};
}

// The newest node concluding sub ⊑ sup, else sub ⊑ owl:Nothing.
std::optional<uint32_t> goal_node(const ProofGraph& graph, trelvanic_core::EntityId sub, trelvanic_core::EntityId sup,
                                  std::optional<trelvanic_core::EntityId> nothing) {
  // sup is tried over all nodes before owl:Nothing, so a direct proof wins over one through
  // unsatisfiability; the Nothing pass is skipped when owl:Nothing has no entity.
  for (auto want : {std::optional(sup), nothing}) {
    if (!want) continue;
    // Scanning downward picks the newest node when several conclude the same pair.
    for (size_t i = graph.nodes.size(); i-- > 0;) {
      if (graph.nodes[i].conclusion_sub == EntityPair{sub, *want}) return static_cast<uint32_t>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

Result<ProofGraph> explain_subsumption(const trelvanic_core::Reasoner& reasoner, trelvanic_core::EntityId sub,
                                       trelvanic_core::EntityId sup, const trelvanic_el::DerivationBase* base) {
  if (auto route = el_route(reasoner); !route) return std::unexpected(std::move(route.error()));
  const trelvanic_core::Ontology& o = reasoner.ontology();
  if (auto gate = trelvanic_el::validate_el_profile(o); !gate) return std::unexpected(Error::el(std::move(gate.error())));
  auto derivation = base ? base->derive(sub, sup) : trelvanic_el::derive_from(o, sub, sup);
  if (!derivation) return std::unexpected(Error::el(std::move(derivation.error())));
  const auto nothing = trelvanic_core::StandardIds::of(o).nothing;
  // A derived subsumption with no steps, such as sub ⊑ sub, has nothing to prove.
  if (derivation->derived && derivation->steps.empty()) return ProofGraph{};
  // Uses every told node when whole is true, else only those the steps use; nullopt means no node
  // concludes the goal, so a wider trace is tried.
  auto proof_in = [&](const trelvanic_core::InferenceTrace& steps, bool whole) -> Result<std::optional<ProofGraph>> {
    auto graph = whole ? build::build_proof_graph(o, steps) : build::build_proof_graph_of_steps(o, steps);
    if (!graph) return std::unexpected(std::move(graph.error()));
    auto goal = goal_node(*graph, sub, sup, nothing);
    if (!goal) return std::nullopt;
    return build::restrict_to_goal(*graph, *goal);
  };
  if (derivation->derived) {
    auto proof = proof_in(derivation->steps, false);
    if (!proof) return std::unexpected(std::move(proof.error()));
    if (*proof) return std::move(**proof);
  }
  // Not reached from sub alone, or only as sub ⊑ owl:Nothing where that
  // class has no entity to show it by: the whole classification's trace.
  auto report = trelvanic_el::ElClassifier::classify_with_options(o, /*trace=*/true);
  if (!report) return std::unexpected(Error::el(std::move(report.error())));
  auto proof = proof_in(report->trace, true);
  if (!proof) return std::unexpected(std::move(proof.error()));
  if (*proof) return std::move(**proof);
  auto iri = [&](trelvanic_core::EntityId e) { return std::string(o.entity_iri(e).value_or("?")); };
  return std::unexpected(Error::no_proof(iri(sub), iri(sup)));
}

Result<ProofGraph> explain_with_profile(const trelvanic_core::Reasoner& reasoner) {
  if (auto route = el_route(reasoner); !route) return std::unexpected(std::move(route.error()));
  auto report = trelvanic_el::ElClassifier::classify_with_options(reasoner.ontology(), /*trace=*/true);
  if (!report) return std::unexpected(Error::el(std::move(report.error())));
  return build::build_proof_graph(reasoner.ontology(), report->trace);
}

}  // namespace trelvanic_explain
