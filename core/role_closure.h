// The closure of an object property hierarchy over directed roles (p read
// forwards or backwards), shared by the engines that read role inclusions
// outside the tableau: the ABox facts of the DL cascade, the SWRL pre-pass
// and the saturation before the tableau.
//
//   auto roles = RoleClosure::told(ontology);   // the told inclusions, closed
//   for (DirectedRole s : roles.up(r)) ...      // r and every role above it
//
// Every inclusion r ⊑ s is kept with its inverse r⁻ ⊑ s⁻. `told` reads the
// inclusions the axioms state between properties: SubObjectPropertyOf (told,
// and DL-store between role expressions), EquivalentObjectProperties (both
// ways between every two operands), InverseObjectProperties (p ⊑ q⁻ and
// q⁻ ⊑ p), SymmetricObjectProperty (p ⊑ p⁻) and a chain of one role; a
// caller that reads other inclusions adds them one by one and closes.
//
// `told` also keeps what is no inclusion between two roles: the roles told
// transitive (TransitiveObjectProperty, both directions), the chains of two
// or more roles with their super-roles, and which roles are simple (what
// OWL 2 DL asks of roles in cardinalities, self restrictions, disjointness
// and the like): a role is composite when it is owl:topObjectProperty or
// owl:bottomObjectProperty, or the super-role of a chain of two or more
// roles, or transitive (each of these read in both directions), and simple
// when no composite role is below it (itself included).
//
//   if (!roles.is_simple(r)) ...                 // r in a cardinality: outside OWL 2 DL
//   for (const RoleClosure::Chain& c : roles.chains()) ...
#pragma once

#include <span>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/reach.h"

namespace trelvanic_core {

// A property read forwards (p) or backwards (p⁻).
struct DirectedRole {
  EntityId property;
  bool inverse = false;

  [[nodiscard]] DirectedRole flipped() const { return {property, !inverse}; }
  friend bool operator==(const DirectedRole&, const DirectedRole&) = default;
  template <class H>
  friend H AbslHashValue(H h, const DirectedRole& r) {
    return H::combine(std::move(h), r.property.value, r.inverse);
  }
};

class RoleClosure {
 public:
  // The inclusions of the ontology's axioms (see above), closed; `built_in`
  // holds the ids of the universal and the empty property the ontology
  // names (composite roles).
  [[nodiscard]] static RoleClosure told(const Ontology& ontology, std::span<const EntityId> built_in = {});

  // sub ⊑ sup and sub⁻ ⊑ sup⁻; `close` again after adding.
  void add(DirectedRole sub, DirectedRole sup);
  void close();

  // The roles right above r, in the order their inclusions were added.
  [[nodiscard]] std::span<const DirectedRole> direct(DirectedRole r) const;
  // r itself and every role above it, nearest first; empty for a role no
  // inclusion names.
  [[nodiscard]] std::span<const DirectedRole> up(DirectedRole r) const;
  [[nodiscard]] bool is_sub(DirectedRole sub, DirectedRole sup) const;

  // A chain r1 ∘ … ∘ rn ⊑ super of n ≥ 2 roles.
  struct Chain {
    std::vector<DirectedRole> links;
    DirectedRole super;
  };
  [[nodiscard]] std::span<const Chain> chains() const { return chains_; }
  // Told transitive (p or p⁻, alike).
  [[nodiscard]] bool is_transitive(DirectedRole r) const { return transitive_.contains(r.property); }
  [[nodiscard]] bool is_simple(DirectedRole r) const { return !non_simple_.contains(r); }

 private:
  // The non-simple roles, from the composite ones and the closed inclusions.
  void mark_non_simple();

  absl::flat_hash_map<DirectedRole, std::vector<DirectedRole>> direct_;
  absl::flat_hash_map<DirectedRole, std::vector<DirectedRole>> up_;
  std::vector<Chain> chains_;
  std::vector<EntityId> built_in_;  // the universal and the empty property, when named
  absl::flat_hash_set<EntityId> transitive_;
  absl::flat_hash_set<DirectedRole> non_simple_;
};

}  // namespace trelvanic_core
