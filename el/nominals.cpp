/*
 * Runs the work that nominals need after the shared saturation. classes_needing_assumption seeds a
 * backward walk from active, element-less, non-⊥ contexts that hold a nominal or the filler of an
 * ∃U.A ⊑ B whose B is not yet everywhere, and keeps the classes it reaches.
 * complete_nominal_classes saturates each such class again into one scratch graph under the
 * assumption that it has an element, then marks it ⊥ or copies the subsumers found back.
 * negative_link_holds tests the negative assertions, reading unactivated contexts from an optional
 * base graph.
 */
#include "el/nominals.h"

#include <algorithm>

#include "core/cancel.h"
#include "el/engine.h"

namespace trelvanic_el {

std::vector<uint32_t> classes_needing_assumption(const NormalForm& nf, const CompletionGraph& graph) {
  std::vector<uint32_t> out;
  // Without element tracking nothing needs an assumption, so the result is empty.
  if (!nf.tracks_elements()) return out;
  const uint32_t n = graph.concept_count();
  std::vector<uint8_t> seen(n, 0);
  std::vector<uint32_t> stack;
  // ∃U.A ⊑ B with B not yet everywhere: a context holding A that has no
  // element of its own gives B everywhere only when it has one.
  auto holds_universal_filler = [&](const Context& x) {
    for (const UniversalLeft& u : nf.universal_left) {
      const auto every = graph.everywhere();
      if (x.subsumers.contains(u.filler) && std::find(every.begin(), every.end(), u.super) == every.end()) return true;
    }
    return false;
  };
  for (uint32_t c = 0; c < n; ++c) {
    const Context& x = graph.context(c);
    if (x.active && !x.nonempty && !x.bottom && (!x.nominals().empty() || holds_universal_filler(x))) {
      seen[c] = 1;
      stack.push_back(c);
    }
  }
  // Backwards over incoming links: whatever reaches such a holder.
  while (!stack.empty()) {
    const uint32_t c = stack.back();
    stack.pop_back();
    graph.for_each_pred(c, [&](const Edge& e) {
      if (!seen[e.node]) {
        seen[e.node] = 1;
        stack.push_back(e.node);
      }
    });
  }
  // Scanning ascending gives the sorted result; nominals and non-class concepts are reached but
  // dropped.
  for (uint32_t c = kFirstClass; c < n; ++c) {
    if (seen[c] && nf.is_class(c) && !nf.is_nominal(c)) out.push_back(c);
  }
  return out;
}

bool negative_link_holds(const NormalForm& nf, const CompletionGraph& graph, const CompletionGraph* base) {
  auto graph_of = [&](uint32_t c) -> const CompletionGraph& {
    return base != nullptr && !graph.context(c).active ? *base : graph;
  };
  auto context = [&](uint32_t c) -> const Context& { return graph_of(c).context(c); };
  for (const NegativeLink& neg : nf.negative_links) {
    const Context& a = context(neg.subject);
    // Over a reflexive role a is r-related to itself, so a ⊑ {b}, or a being b, already
    // contradicts ¬r(a, b).
    if (nf.roles.is_reflexive(neg.role) && (neg.subject == neg.object || a.subsumers.contains(neg.object))) return true;
    bool holds = false;
    graph_of(neg.subject).for_each_link(neg.subject, [&](uint32_t r, uint32_t f) {
      // for_each_link cannot stop early, so the flag makes the remaining callbacks do nothing once
      // a match is found.
      if (holds) return;
      holds = nf.roles.is_sub(r, neg.role) && (f == neg.object || context(f).subsumers.contains(neg.object));
    });
    if (holds) return true;
  }
  return false;
}

namespace {

// Whether the assumption that gave `world` contradicts itself.
bool assumption_fails(const NormalForm& nf, const CompletionGraph& world, const CompletionGraph& base,
                      uint32_t root) {
  if (world.context(root).bottom) return true;
  for (uint32_t c : nf.nominals) {
    if (world.context(c).bottom) return true;
  }
  return negative_link_holds(nf, world, &base);
}

}  // namespace

NominalCompletion complete_nominal_classes(const NormalForm& nf, const RuleIndex& index, CompletionGraph& graph) {
  NominalCompletion out;
  const std::vector<uint32_t> roots = classes_needing_assumption(nf, graph);
  // One graph serves every root in turn.
  CompletionGraph world;
  for (uint32_t root : roots) {
    if (trelvanic_core::cancel_requested()) {
      out.cancelled = true;
      return out;
    }
    if (graph.context(root).bottom) continue;
    if (saturate_assuming(nf, index, graph, world, root).cancelled) {
      out.cancelled = true;
      return out;
    }
    // Counts every assumed saturation, including those that then fail.
    ++out.assumed;
    Context& x = graph.context(root);
    if (assumption_fails(nf, world, graph, root)) {
      // Both the ⊥ subsumer and the bottom flag are set.
      x.subsumers.insert(kBottom);
      x.bottom = true;
      continue;
    }
    // IdSet insert skips ids already present, and later roots read the context updated here.
    world.context(root).subsumers.for_each([&](uint32_t a) { x.subsumers.insert(a); });
  }
  return out;
}

}  // namespace trelvanic_el
