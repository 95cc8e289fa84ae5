/*
 * Turns an inference trace into a proof graph. Told axioms and told facts become asserted nodes
 * first. Each trace step then becomes a node whose premises are indices of earlier nodes, found
 * through maps from each conclusion to the node that concluded it. add_told_used_by adds only the
 * told nodes the trace cites, while add_told_axioms adds all of them; steps_added then appends the
 * steps and checks that the graph has no cycle. restrict_to_goal cuts a finished graph down to the
 * nodes one node rests on.
 */
#include "explain/build.h"

#include <fmt/format.h>


namespace trelvanic_explain::build {

using trelvanic_core::AxiomId;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::TraceConclusion;
using trelvanic_core::TraceKind;

namespace {

// Wraps a message as a core error; used for every lookup that finds no node.
Error missing(std::string text) { return Error::core(trelvanic_core::Error::message_text(std::move(text))); }

EntityId entity(uint32_t id) { return EntityId(id); }

}  // namespace

uint32_t ProofGraphBuilder::push(ProofNode node) {
  nodes_.push_back(std::move(node));
  // Returns the index of the node just appended.
  return static_cast<uint32_t>(nodes_.size() - 1);
}

// Assignment overwrites, so a fact concluded twice maps to the node that concluded it last.
void ProofGraphBuilder::map_conclusion(const TraceConclusion& c, uint32_t index) {
  switch (c.kind) {
    case TraceKind::Axiom:
      by_axiom_[c.ids[0]] = index;
      return;
    case TraceKind::Sub:
      by_sub_[{c.ids[0], c.ids[1]}] = index;
      return;
    case TraceKind::Existential:
      by_existential_[{c.ids[0], c.ids[1], c.ids[2]}] = index;
      return;
    case TraceKind::SubProperty:
      by_subproperty_[{c.ids[0], c.ids[1]}] = index;
      return;
  }
}

void ProofGraphBuilder::add_told_used_by(const trelvanic_core::InferenceTrace& trace) {
  using Key = std::array<uint32_t, 4>;
  auto key = [](const TraceConclusion& c) { return Key{static_cast<uint32_t>(c.kind), c.ids[0], c.ids[1], c.ids[2]}; };
  absl::flat_hash_set<uint32_t> axioms;
  absl::flat_hash_set<Key> facts, concluded;
  // A non-axiom premise counts as told only when no earlier step concluded it. The conclusion is
  // recorded after the premises, so a step that cites its own conclusion still asks for a told
  // node.
  for (size_t i = 0; i < trace.size(); ++i) {
    const auto step = trace.step(i);
    for (const TraceConclusion& p : step.premises) {
      if (p.kind == TraceKind::Axiom) {
        axioms.insert(p.ids[0]);
      } else if (!concluded.contains(key(p))) {
        facts.insert(key(p));
      }
    }
    concluded.insert(key(step.conclusion));
  }
  add_told_where([&](uint32_t id) { return axioms.contains(id); },
                 [&](const TraceConclusion& c) { return facts.contains(key(c)); });
}

template <class AxiomWanted, class FactWanted>
void ProofGraphBuilder::add_told_where(AxiomWanted&& axiom_wanted, FactWanted&& fact_wanted) {
  const auto& store = ontology_.axioms();
  auto told = [&](TraceConclusion c, ProofNode node) {
    if (!fact_wanted(c)) return;
    // Skips a fact that some node already concludes, so several told axioms with the same form
    // give only one node.
    const bool known = c.kind == TraceKind::Sub            ? by_sub_.contains({c.ids[0], c.ids[1]})
                       : c.kind == TraceKind::SubProperty  ? by_subproperty_.contains({c.ids[0], c.ids[1]})
                                                           : by_existential_.contains({c.ids[0], c.ids[1], c.ids[2]});
    if (!known) map_conclusion(c, push(std::move(node)));
  };
  store.for_each_live([&](AxiomId id, const AxiomView& axiom) {
    if (store.is_inferred(id)) return;  // materialised, not told
    if (axiom_wanted(id.value) && !by_axiom_.contains(id.value)) {
      map_conclusion(TraceConclusion::axiom(id.value), push(ProofNode{kAsserted, {}, id, {}, {}, {}}));
    }
    const EntityId a = axiom.id(0), b = axiom.id(1), c = axiom.id(2);
    // The told forms a trace names as conclusions; no other kind is one.
    if (axiom.kind() == AxiomKind::SubClassOf) {
      told(TraceConclusion::sub(a.value, b.value), ProofNode{kAsserted, {}, {}, {}, EntityPair{a, b}, {}});
    } else if (axiom.kind() == AxiomKind::SubObjectPropertyOf) {
      told(TraceConclusion::sub_property(a.value, b.value), ProofNode{kAsserted, {}, {}, {}, {}, EntityPair{a, b}});
    } else if (axiom.kind() == AxiomKind::SubClassOfExistential) {
      told(TraceConclusion::existential(a.value, b.value, c.value),
           ProofNode{kAsserted, {}, {}, EntityTriple{a, b, c}, {}, {}});
    }
  });
}

void ProofGraphBuilder::add_told_axioms() {
  add_told_where([](uint32_t) { return true; }, [](const TraceConclusion&) { return true; });
}

Result<uint32_t> ProofGraphBuilder::resolve_premise(const TraceConclusion& p) const {
  switch (p.kind) {
    case TraceKind::Axiom: {
      // The axiom must still exist in the ontology; its error is passed on before the node map is
      // consulted.
      if (auto found = ontology_.axiom(AxiomId(p.ids[0])); !found) return std::unexpected(Error::core(found.error()));
      if (auto it = by_axiom_.find(p.ids[0]); it != by_axiom_.end()) return it->second;
      return std::unexpected(missing(fmt::format("missing justification for axiom {}", p.ids[0])));
    }
    case TraceKind::Sub:
      if (auto it = by_sub_.find({p.ids[0], p.ids[1]}); it != by_sub_.end()) return it->second;
      return std::unexpected(
          missing(fmt::format("missing justification for subsumption {} \u2291 {}", p.ids[0], p.ids[1])));
    case TraceKind::Existential:
      if (auto it = by_existential_.find({p.ids[0], p.ids[1], p.ids[2]}); it != by_existential_.end()) {
        return it->second;
      }
      return std::unexpected(missing(
          fmt::format("missing justification for existential ({}, {}, {})", p.ids[0], p.ids[1], p.ids[2])));
    case TraceKind::SubProperty:
      if (auto it = by_subproperty_.find({p.ids[0], p.ids[1]}); it != by_subproperty_.end()) return it->second;
      return std::unexpected(
          missing(fmt::format("missing justification for subproperty {} \u2291 {}", p.ids[0], p.ids[1])));
  }
  // Reached only for a kind value outside the four enumerators.
  return std::unexpected(missing("unknown premise kind"));
}

Result<void> ProofGraphBuilder::add_step(const trelvanic_core::TraceStepView& step) {
  ProofNode node;
  node.rule = step.rule;
  node.premises.reserve(step.premises.size());
  // Premises are resolved before this node is pushed, so every premise index is below the node's
  // own and a step cannot cite itself. The first premise that fails to resolve returns, and
  // nothing is added for this step.
  for (const TraceConclusion& p : step.premises) {
    auto index = resolve_premise(p);
    if (!index) return std::unexpected(std::move(index.error()));
    node.premises.push_back(*index);
  }
  const TraceConclusion& c = step.conclusion;
  switch (c.kind) {
    case TraceKind::Axiom:
      // An axiom conclusion is checked against the ontology, the same way an axiom premise is.
      if (auto found = ontology_.axiom(AxiomId(c.ids[0])); !found) return std::unexpected(Error::core(found.error()));
      node.conclusion_axiom = AxiomId(c.ids[0]);
      break;
    case TraceKind::Sub:
      node.conclusion_sub = EntityPair{entity(c.ids[0]), entity(c.ids[1])};
      break;
    case TraceKind::Existential:
      node.conclusion_existential = EntityTriple{entity(c.ids[0]), entity(c.ids[1]), entity(c.ids[2])};
      break;
    case TraceKind::SubProperty:
      node.conclusion_subproperty = EntityPair{entity(c.ids[0]), entity(c.ids[1])};
      break;
  }
  // Later premises refer to the newest node that concluded a fact.
  map_conclusion(c, push(std::move(node)));
  return {};
}

Result<ProofGraph> build_proof_graph_of_steps(const trelvanic_core::Ontology& ontology,
                                              const trelvanic_core::InferenceTrace& trace) {
  ProofGraphBuilder builder(ontology);
  // Only the told axioms and facts the trace cites become nodes.
  builder.add_told_used_by(trace);
  return std::move(builder).steps_added(trace);
}

// Steps are added in trace order, so each premise must come from an earlier step or a told node.
// The first failing step's error is returned.
Result<ProofGraph> ProofGraphBuilder::steps_added(const trelvanic_core::InferenceTrace& trace) && {
  for (size_t i = 0; i < trace.size(); ++i) {
    if (auto added = add_step(trace.step(i)); !added) return std::unexpected(std::move(added.error()));
  }
  if (auto acyclic = validate_proof_acyclic(nodes_); !acyclic) return std::unexpected(std::move(acyclic.error()));
  return std::move(*this).finish();
}

Result<ProofGraph> build_proof_graph(const trelvanic_core::Ontology& ontology,
                                     const trelvanic_core::InferenceTrace& trace) {
  ProofGraphBuilder builder(ontology);
  builder.add_told_axioms();
  return std::move(builder).steps_added(trace);
}

ProofGraph restrict_to_goal(const ProofGraph& graph, uint32_t goal) {
  constexpr uint32_t kOut = ~uint32_t{0};
  // place holds kOut for nodes not reached and 0 for reached ones during the walk; afterwards it
  // holds each kept node's new index.
  std::vector<uint32_t> place(graph.nodes.size(), kOut);
  std::vector<uint32_t> stack{goal};
  place[goal] = 0;
  // An iterative depth-first walk over premises, starting from goal; goal must be a valid index,
  // and premise indices past the end are not followed.
  while (!stack.empty()) {
    const uint32_t n = stack.back();
    stack.pop_back();
    for (uint32_t p : graph.nodes[n].premises) {
      if (p < place.size() && place[p] == kOut) {
        place[p] = 0;
        stack.push_back(p);
      }
    }
  }
  ProofGraph out;
  // Kept nodes are copied in their old order, so the renumbering keeps relative order. For
  // example, keeping nodes 0, 1 and 3 maps them to 0, 1 and 2, and node 3's premise 1 stays 1.
  for (uint32_t n = 0; n < graph.nodes.size(); ++n) {
    if (place[n] == kOut) continue;
    place[n] = static_cast<uint32_t>(out.nodes.size());
    out.nodes.push_back(graph.nodes[n]);
    // Relies on each premise having a lower index than its node, as the builder makes them, so
    // place[p] already holds the premise's new index.
    for (uint32_t& p : out.nodes.back().premises) p = place[p];
  }
  return out;
}

namespace {

// Unseen means not yet visited; OnPath means on the current walk's stack; Finished means all of
// its premises were walked with no cycle found.
enum class Mark : uint8_t { Unseen, OnPath, Finished };

// The depth-first walk from `start`: true when it meets a node already on
// its path. Frames are (node, next premise position).
bool dfs_acyclic(const std::vector<ProofNode>& nodes, uint32_t start, std::vector<Mark>& marks) {
  std::vector<std::pair<uint32_t, uint32_t>> stack{{start, 0}};
  marks[start] = Mark::OnPath;
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const auto& premises = nodes[node].premises;
    // With all premises done, the node leaves the path and is never walked again.
    if (next == premises.size()) {
      marks[node] = Mark::Finished;
      stack.pop_back();
      continue;
    }
    const uint32_t p = premises[next++];
    if (p >= nodes.size()) continue;  // no node to walk into
    if (marks[p] == Mark::OnPath) return true;
    // A Finished node is not entered again, since its premises were already walked without finding
    // a cycle.
    if (marks[p] == Mark::Unseen) {
      marks[p] = Mark::OnPath;
      stack.emplace_back(p, 0);
    }
  }
  return false;
}

}  // namespace

Result<void> validate_proof_acyclic(const std::vector<ProofNode>& nodes) {
  std::vector<Mark> marks(nodes.size(), Mark::Unseen);
  // marks persist across starts, so each node is walked at most once over all starts.
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    if (marks[i] == Mark::Finished) continue;
    if (dfs_acyclic(nodes, i, marks)) return std::unexpected(missing("proof graph contains a cycle"));
  }
  return {};
}

}  // namespace trelvanic_explain::build
