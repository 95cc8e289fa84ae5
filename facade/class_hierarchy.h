// Facade: a classification's taxonomy as a hierarchy to walk: each named
// class's node (its equivalence class), the nodes' direct parents and
// children, and the ancestors and descendants read off them.
//
//   ClassHierarchy h = class_hierarchy(ontology, taxonomy);
//   uint32_t at = *h.node_of("http://ex.org/A");
//   for (uint32_t p : h.parents(at)) use(h.members(p));
//
// Node 0 is owl:Thing's (with every class equivalent to it), node 1
// owl:Nothing's (with every unsatisfiable class); every other node stands
// for one equivalence class of satisfiable named classes. A satisfiable
// node without another parent is a child of owl:Thing; owl:Nothing's node
// has no parents or children here (it lies below every class: front ends
// show it apart). Built once, in time linear in the taxonomy; each query
// reads flat vectors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/ontology.h"
#include "core/taxonomy.h"

namespace trelvanic_facade {

class ClassHierarchy {
 public:
  static constexpr uint32_t kThing = 0;
  static constexpr uint32_t kNothing = 1;

  // The node of a class IRI; none for an IRI that names no class here.
  [[nodiscard]] std::optional<uint32_t> node_of(std::string_view iri) const;
  [[nodiscard]] size_t node_count() const { return members_.size(); }
  // The node's classes, by IRI in ascending order.
  [[nodiscard]] std::span<const std::string> members(uint32_t node) const { return members_[node]; }
  [[nodiscard]] std::span<const uint32_t> parents(uint32_t node) const;
  [[nodiscard]] std::span<const uint32_t> children(uint32_t node) const;
  // Every node above (below) `node` by the parent (child) links, each once,
  // nearest first; `node` itself left out.
  [[nodiscard]] std::vector<uint32_t> ancestors(uint32_t node) const { return reach(node, up_); }
  [[nodiscard]] std::vector<uint32_t> descendants(uint32_t node) const { return reach(node, down_); }
  // Every class IRI, ascending.
  [[nodiscard]] const std::vector<std::string_view>& classes() const { return classes_; }

 private:
  friend ClassHierarchy class_hierarchy(const trelvanic_core::Ontology&, const trelvanic_core::Taxonomy&);
  // Compressed adjacency: node i's links are links[starts[i] .. starts[i+1]).
  struct Links {
    std::vector<uint32_t> starts;
    std::vector<uint32_t> links;
    [[nodiscard]] std::span<const uint32_t> of(uint32_t node) const {
      return std::span<const uint32_t>(links).subspan(starts[node], starts[node + 1] - starts[node]);
    }
  };
  [[nodiscard]] std::vector<uint32_t> reach(uint32_t node, const Links& by) const;

  std::vector<std::vector<std::string>> members_;
  absl::flat_hash_map<std::string_view, uint32_t> node_by_iri_;
  std::vector<std::string_view> classes_;
  Links up_, down_;
};

// The hierarchy of `taxonomy`, a classification of `ontology` (whose ids it
// names). An inconsistent taxonomy puts every class, owl:Thing too, in
// owl:Nothing's node.
[[nodiscard]] ClassHierarchy class_hierarchy(const trelvanic_core::Ontology& ontology,
                                             const trelvanic_core::Taxonomy& taxonomy);

}  // namespace trelvanic_facade
