#include "facade/class_hierarchy.h"

#include <algorithm>
#include <utility>

#include "core/vocabulary.h"
#include "facade/route_taxonomy.h"

namespace trelvanic_facade {

using trelvanic_core::EntityId;

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// Compressed adjacency of the (from, to) pairs over `nodes` nodes, each
// node's links ascending and without repeats.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> compress(std::vector<std::pair<uint32_t, uint32_t>> pairs,
                                                                 size_t nodes) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<uint32_t> starts(nodes + 1, 0);
  for (const auto& [from, to] : pairs) ++starts[from + 1];
  for (size_t i = 0; i < nodes; ++i) starts[i + 1] += starts[i];
  std::vector<uint32_t> links;
  links.reserve(pairs.size());
  for (const auto& [from, to] : pairs) links.push_back(to);
  return {std::move(starts), std::move(links)};
}

}  // namespace

std::optional<uint32_t> ClassHierarchy::node_of(std::string_view iri) const {
  auto it = node_by_iri_.find(iri);
  if (it == node_by_iri_.end()) return std::nullopt;
  return it->second;
}

std::span<const uint32_t> ClassHierarchy::parents(uint32_t node) const { return up_.of(node); }
std::span<const uint32_t> ClassHierarchy::children(uint32_t node) const { return down_.of(node); }

std::vector<uint32_t> ClassHierarchy::reach(uint32_t node, const Links& by) const {
  std::vector<uint32_t> out;
  std::vector<bool> seen(members_.size(), false);
  seen[node] = true;
  // Breadth first over an explicit queue (the output itself).
  for (uint32_t n : by.of(node)) {
    if (!seen[n]) {
      seen[n] = true;
      out.push_back(n);
    }
  }
  for (size_t at = 0; at < out.size(); ++at) {
    for (uint32_t n : by.of(out[at])) {
      if (!seen[n]) {
        seen[n] = true;
        out.push_back(n);
      }
    }
  }
  return out;
}

ClassHierarchy class_hierarchy(const trelvanic_core::Ontology& ontology, const trelvanic_core::Taxonomy& taxonomy) {
  ClassHierarchy out;
  out.members_.resize(2);
  out.members_[ClassHierarchy::kThing].emplace_back(trelvanic_core::kOwlThing);
  out.members_[ClassHierarchy::kNothing].emplace_back(trelvanic_core::kOwlNothing);
  // The node of each entity id (kNone: not a class here).
  std::vector<uint32_t> node(ontology.entity_count(), kNone);
  auto iri_of = [&](EntityId id) -> std::string_view {
    auto iri = ontology.entity_iri(id);
    return iri ? *iri : std::string_view();
  };
  auto place = [&](EntityId id, uint32_t at) {
    if (id.value >= node.size() || node[id.value] != kNone) return;
    const std::string_view iri = iri_of(id);
    if (iri.empty()) return;
    node[id.value] = at;
    if (iri == trelvanic_core::kOwlThing || iri == trelvanic_core::kOwlNothing) return;
    out.members_[at].emplace_back(iri);
  };
  auto thing_or_nothing = [&](EntityId id) -> std::optional<uint32_t> {
    const std::string_view iri = iri_of(id);
    if (iri == trelvanic_core::kOwlThing) return ClassHierarchy::kThing;
    if (iri == trelvanic_core::kOwlNothing) return ClassHierarchy::kNothing;
    return std::nullopt;
  };
  for (EntityId id : taxonomy.unsatisfiable()) place(id, ClassHierarchy::kNothing);
  for (const auto& cluster : taxonomy.clusters()) {
    // A cluster with owl:Thing or owl:Nothing joins its node; one with an
    // unsatisfiable member is owl:Nothing's.
    std::optional<uint32_t> at;
    for (EntityId id : cluster) {
      if (!at) at = thing_or_nothing(id);
      if (!at && id.value < node.size() && node[id.value] == ClassHierarchy::kNothing) at = ClassHierarchy::kNothing;
    }
    if (!at) {
      at = static_cast<uint32_t>(out.members_.size());
      out.members_.emplace_back();
    }
    for (EntityId id : cluster) place(id, *at);
  }
  auto node_for = [&](EntityId id) -> uint32_t {
    if (id.value >= node.size()) return kNone;
    if (node[id.value] == kNone) {
      if (auto fixed = thing_or_nothing(id)) {
        node[id.value] = *fixed;
      } else {
        const uint32_t at = static_cast<uint32_t>(out.members_.size());
        out.members_.emplace_back();
        place(id, at);
      }
    }
    return node[id.value];
  };
  std::vector<std::pair<uint32_t, uint32_t>> up;
  up.reserve(taxonomy.edges().size());
  for (const auto& edge : taxonomy.edges()) {
    const uint32_t sub = node_for(edge.first);
    const uint32_t sup = node_for(edge.second);
    if (sub == kNone || sup == kNone || sub == sup) continue;
    if (sub == ClassHierarchy::kNothing || sup == ClassHierarchy::kNothing || sub == ClassHierarchy::kThing) continue;
    up.emplace_back(sub, sup);
  }
  for (EntityId id : named_classes(ontology)) (void)node_for(id);
  if (taxonomy.inconsistent()) {
    // No model: every class is unsatisfiable, owl:Thing with them.
    for (auto& members : out.members_) {
      if (&members == &out.members_[ClassHierarchy::kNothing]) continue;
      for (auto& iri : members) out.members_[ClassHierarchy::kNothing].push_back(std::move(iri));
      members.clear();
    }
    up.clear();
  }
  const size_t nodes = out.members_.size();
  // A satisfiable node without a parent sits under owl:Thing.
  std::vector<bool> has_parent(nodes, false);
  for (const auto& [sub, sup] : up) has_parent[sub] = true;
  for (uint32_t n = 2; n < nodes; ++n) {
    if (!has_parent[n] && !out.members_[n].empty()) up.emplace_back(n, ClassHierarchy::kThing);
  }
  std::vector<std::pair<uint32_t, uint32_t>> down;
  down.reserve(up.size());
  for (const auto& [sub, sup] : up) down.emplace_back(sup, sub);
  std::tie(out.up_.starts, out.up_.links) = compress(std::move(up), nodes);
  std::tie(out.down_.starts, out.down_.links) = compress(std::move(down), nodes);
  for (uint32_t n = 0; n < nodes; ++n) {
    auto& members = out.members_[n];
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
  }
  // The index last: the member strings no longer move.
  for (uint32_t n = 0; n < nodes; ++n) {
    for (const std::string& iri : out.members_[n]) {
      out.node_by_iri_.emplace(iri, n);
      out.classes_.push_back(iri);
    }
  }
  std::sort(out.classes_.begin(), out.classes_.end());
  return out;
}

}  // namespace trelvanic_facade
