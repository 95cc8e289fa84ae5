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
// q⁻ ⊑ p) and SymmetricObjectProperty (p ⊑ p⁻); a caller that reads other
// inclusions adds them one by one and closes. Chains and transitivity are
// not inclusions between two roles and are left to the caller.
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
  // The inclusions of the ontology's axioms (see above), closed.
  [[nodiscard]] static RoleClosure told(const Ontology& ontology);

  // sub ⊑ sup and sub⁻ ⊑ sup⁻; `close` again after adding.
  void add(DirectedRole sub, DirectedRole sup);
  void close();

  // The roles right above r, in the order their inclusions were added.
  [[nodiscard]] std::span<const DirectedRole> direct(DirectedRole r) const;
  // r itself and every role above it, nearest first; empty for a role no
  // inclusion names.
  [[nodiscard]] std::span<const DirectedRole> up(DirectedRole r) const;
  [[nodiscard]] bool is_sub(DirectedRole sub, DirectedRole sup) const;

 private:
  absl::flat_hash_map<DirectedRole, std::vector<DirectedRole>> direct_;
  absl::flat_hash_map<DirectedRole, std::vector<DirectedRole>> up_;
};

}  // namespace trelvanic_core
