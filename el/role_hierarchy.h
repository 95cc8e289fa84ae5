// EL engine: RoleHierarchy: the reflexive-transitive closure of the role
// inclusions of a normalised ontology, together with the roles that are
// reflexive.
//
// Inclusions come from SubObjectPropertyOf and from binary chains whose one
// side is reflexive (t1 ∘ t2 ⊑ s with t1 reflexive gives t2 ⊑ s, since every
// element is its own t1-successor). Reflexivity travels upward (r ⊑ s) and
// through chains of two reflexive roles. The two feed each other, so they
// are computed together to a fixpoint: each round hands every inclusion,
// derived ones included, to the shared role closure (core/role_closure.h)
// and closes again.
//
// `is_sub(r, s)` answers r ⊑* s from the closure's bit matrix; `supers(r)` lists every s
// with r ⊑* s (r included). `derivations` records, for each pair the closure
// adds beyond r ⊑ r, the step that gave it, so traces can replay them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/role_closure.h"

namespace trelvanic_el {

struct RoleInclusion {
  uint32_t sub;
  uint32_t super;
  uint32_t source;  // input axiom
  // True when the inclusion was derived from a chain with a reflexive side.
  bool from_reflexive_chain = false;
};

struct RoleChain {
  uint32_t first;
  uint32_t second;
  uint32_t super;
  uint32_t source;
};

// r ⊑* s was reached from r ⊑* via (or via = r) over the inclusion `edge`,
// an index into RoleHierarchy::inclusions.
using RoleDerivation = trelvanic_core::DenseRoleClosure::Step;

class RoleHierarchy {
 public:
  RoleHierarchy() = default;
  // `inclusions` are the told ones; derived ones are appended.
  RoleHierarchy(uint32_t role_count, std::vector<RoleInclusion> inclusions,
                const std::vector<RoleChain>& chains,
                const std::vector<uint32_t>& reflexive_roles);

  uint32_t role_count() const { return role_count_; }
  bool is_sub(uint32_t r, uint32_t s) const { return closure_.is_sub(r, s); }
  std::span<const uint32_t> supers(uint32_t r) const { return closure_.up(r); }
  bool is_reflexive(uint32_t r) const { return reflexive_[r] != 0; }
  const std::vector<RoleInclusion>& inclusions() const { return inclusions_; }
  std::span<const RoleDerivation> derivations() const { return closure_.steps(); }

 private:
  void close();

  uint32_t role_count_ = 0;
  std::vector<RoleInclusion> inclusions_;
  std::vector<uint8_t> reflexive_;
  trelvanic_core::DenseRoleClosure closure_;
};

}  // namespace trelvanic_el
