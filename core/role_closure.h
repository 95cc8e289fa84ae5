// Core model: the closure of an object property hierarchy: the one place
// that closes role inclusions, for every engine that reads them.
//
// `DenseRoleClosure` closes inclusions between roles numbered 0..n-1, the
// numbering each engine keeps for itself (the tableau's `2 × property +
// inverse` after its normal form, the EL engine's roles with the fresh ones
// of its normal form), and answers r ⊑* s from a bit matrix:
//
//   DenseRoleClosure c(n, inclusions, DenseRoleClosure::Order::Ascending);
//   c.is_sub(r, s);                 // r ⊑* s
//   for (uint32_t s : c.up(r)) ...  // r and every role above it
//
// It adds no inclusion of its own (an engine that draws r⁻ ⊑ s⁻ from r ⊑ s
// lists both), and with `keep_steps` it records which inclusion first
// reached each pair, for traces that replay the closure.
//
// `RoleClosure` is the same closure over directed roles (p read forwards or
// backwards), shared by the engines that read role inclusions outside the
// tableau: the ABox facts of the DL cascade, the SWRL pre-pass, the
// saturation before the tableau and the RL engine's property values.
//
//   auto roles = RoleClosure::told(ontology);   // the told inclusions, closed
//   for (DirectedRole s : roles.up(r)) ...      // r and every role above it
//
// Every inclusion r ⊑ s is kept with its inverse r⁻ ⊑ s⁻ (a caller that adds
// only inclusions between forward roles never meets an inverse through
// them). `told` reads the inclusions the axioms state between properties:
// SubObjectPropertyOf (told, and DL-store between role expressions),
// EquivalentObjectProperties (both ways between every two operands),
// InverseObjectProperties (p ⊑ q⁻ and q⁻ ⊑ p), SymmetricObjectProperty
// (p ⊑ p⁻) and a chain of one role; a caller that reads other inclusions
// adds them one by one and closes.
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

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_core {

// The closure of inclusions between roles numbered 0..role_count-1.
class DenseRoleClosure {
 public:
  struct Inclusion {
    uint32_t sub;
    uint32_t super;
  };
  // sub ⊑* super was first reached from sub ⊑* via over the inclusion
  // via ⊑ super that `edge` indexes in the inclusions given.
  struct Step {
    uint32_t sub;
    uint32_t super;
    uint32_t via;
    uint32_t edge;
  };
  // How `up` lists the roles above r: nearest first (r itself, then the
  // roles one inclusion away, ...), or ascending.
  enum class Order : uint8_t { Nearest, Ascending };

  DenseRoleClosure() = default;
  // Reaches out from every role in turn, over each role's inclusions in the
  // order given.
  DenseRoleClosure(uint32_t role_count, std::span<const Inclusion> inclusions, Order order, bool keep_steps = false);

  [[nodiscard]] uint32_t role_count() const { return role_count_; }
  // r itself and every role above it.
  [[nodiscard]] std::span<const uint32_t> up(uint32_t r) const {
    return std::span<const uint32_t>(up_).subspan(offsets_[r], offsets_[r + 1] - offsets_[r]);
  }
  [[nodiscard]] bool is_sub(uint32_t r, uint32_t s) const {
    if (r == s) return true;
    if (words_ != 0) return (bits_[size_t{r} * words_ + s / 64] >> (s % 64)) & 1u;
    return search(r, s);
  }
  // Per pair r ⊑* s with s ≠ r, the inclusion that first reached it, in the
  // order reached (empty unless asked for).
  [[nodiscard]] std::span<const Step> steps() const { return steps_; }

 private:
  // The matrix holds role_count² bits up to this size; past it, is_sub
  // searches up(r).
  static constexpr uint64_t kMaxMatrixBits = uint64_t{1} << 26;  // 8 MiB

  [[nodiscard]] bool search(uint32_t r, uint32_t s) const;

  uint32_t role_count_ = 0;
  Order order_ = Order::Nearest;
  std::vector<uint32_t> offsets_{0};
  std::vector<uint32_t> up_;
  uint32_t words_ = 0;  // per row of the matrix; 0 without one
  std::vector<uint64_t> bits_;
  std::vector<Step> steps_;
};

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

  // The closure of a hierarchy between properties read forwards only (data
  // properties; object properties where no inverse is drawn): `supers` maps
  // a property to its direct super-properties, each list in order.
  [[nodiscard]] static RoleClosure forward(const absl::flat_hash_map<EntityId, std::vector<EntityId>>& supers);
  // p itself and then every property above it read forwards, nearest first.
  [[nodiscard]] std::vector<EntityId> up_forward(EntityId p) const;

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
  // The dense number of r, given on first sight.
  uint32_t number(DirectedRole r);

  absl::flat_hash_map<DirectedRole, uint32_t> numbers_;
  std::vector<DirectedRole> roles_;                // by number
  std::vector<std::vector<DirectedRole>> direct_;  // by number
  std::vector<DenseRoleClosure::Inclusion> inclusions_;
  DenseRoleClosure closure_;
  std::vector<DirectedRole> up_;  // closure_.up of every number, as roles, in one array
  std::vector<uint32_t> up_offsets_{0};
  std::vector<Chain> chains_;
  std::vector<EntityId> built_in_;  // the universal and the empty property, when named
  absl::flat_hash_set<EntityId> transitive_;
  absl::flat_hash_set<DirectedRole> non_simple_;
};

}  // namespace trelvanic_core
