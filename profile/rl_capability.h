// Profile analysis: what the RL engine decides: the axioms that reach the
// OWL 2 RL rules in a form they reason with soundly and completely. The
// export to triples (bridge/triples.h) counts every other axiom as outside
// RL, and the routing asks `rl_engine_decides` without exporting anything,
// so both read the same rules and a route never sends the RL engine an
// ontology its export would call incomplete.
//
// A told axiom is decided unless it is an existential on the right or a
// reflexive property (the rules have neither), has owl:Thing on the left, or
// says of the universal or the empty property what does not hold of it
// anyway. A DL-store axiom is decided when it has an RDF form (every entity
// registered, every inverse property named by a property told inverse to
// it, data ranges that are a datatype or every literal) and every class
// expression stands where OWL 2 RL allows it: subclass expressions (named
// classes, intersections and unions of them, one-of, existentials whose
// filler is one, has-value), superclass expressions (named classes,
// owl:Nothing, intersections, complements of subclass expressions,
// universals, has-value, max 0/1 cardinalities) and equivalence expressions
// (both at once). An axiom of a kind neither test names is not decided.
//
//   RlCapability rl(ontology);
//   if (!rl.told_axiom_decided(view)) ...
//   if (!rl.dl_axiom_decided(i)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/axiom.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_profile {

class RlCapability {
 public:
  explicit RlCapability(const trelvanic_core::Ontology& ontology);

  [[nodiscard]] bool told_axiom_decided(const trelvanic_core::AxiomView& axiom) const;
  // The DL-store axiom at `index`.
  [[nodiscard]] bool dl_axiom_decided(size_t index);

 private:
  enum class Position : uint8_t { Sub, Super };
  // The universal and empty properties, when the ontology names them.
  enum class Special : uint8_t { None, TopObject, BottomObject, TopData, BottomData };
  // EntityId -> whether it is owl:Thing (kThing), another entity with an IRI
  // (kOther) or one without (kNoIri); kUnknown = not yet looked up.
  enum : uint8_t { kUnknown, kOther, kThing, kNoIri };

  [[nodiscard]] Special special(trelvanic_core::EntityId e) const;
  [[nodiscard]] bool special_property(trelvanic_core::EntityId e) const { return special(e) != Special::None; }
  [[nodiscard]] uint8_t thing_kind(trelvanic_core::EntityId e) const;
  [[nodiscard]] bool is_thing_expression(trelvanic_core::CeId c) const;
  [[nodiscard]] bool known(trelvanic_core::EntityId e) const;
  // A role the RDF form can name: its property, or for an inverse a
  // property told inverse to it.
  [[nodiscard]] bool nameable(trelvanic_core::RoleExpr role) const;
  [[nodiscard]] bool nameable_range(trelvanic_core::DeId id) const;
  [[nodiscard]] bool nameable_literal(trelvanic_core::DeId id) const;
  // Whether the expression has an RDF form and may stand at `pos`.
  [[nodiscard]] bool rl_class(trelvanic_core::CeId id, Position pos, int depth) const;
  // `rl_class` of a whole expression, worked out once per expression and
  // position.
  [[nodiscard]] bool rl_top(trelvanic_core::CeId id, Position pos);
  // The DL-store axiom's RDF form, with its class expressions in place.
  [[nodiscard]] bool dl_form(const trelvanic_core::DlAxiomView& a);
  // Whether the rules decide what the axiom says of the universal and empty
  // properties.
  [[nodiscard]] bool dl_properties_decided(const trelvanic_core::DlAxiomView& a) const;

  const trelvanic_core::Ontology& ontology_;
  std::array<std::optional<trelvanic_core::EntityId>, 4> specials_;
  std::optional<trelvanic_core::EntityId> thing_id_, literal_id_;
  bool any_special_ = false;
  mutable std::vector<uint8_t> thing_;
  // CeId -> bit `pos` set when `rl_top` knows the answer at `pos`, bit
  // `pos + 4` when that answer is yes.
  std::vector<uint8_t> rl_known_;
};

// Whether every axiom of the ontology is decided: the RL engine then
// decides the whole ontology.
[[nodiscard]] bool rl_engine_decides(const trelvanic_core::Ontology& ontology);

}  // namespace trelvanic_profile
