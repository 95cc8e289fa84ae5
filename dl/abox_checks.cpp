/*
 * Implements quick clash tests over an AboxFacts: links widened over the role hierarchy,
 * difference groups, and each individual's walked types. Some tests also read the ontology's
 * logical axioms. Most checks either iterate the complex conjuncts of every individual through
 * `any_expr_type`, or make one pass over the axioms with `LogicalAxioms::for_each` to gather
 * properties or class implications and then query links. Each check returns at its first
 * contradiction. The `Bound` helpers reduce cardinality, existential and has-value expressions to
 * a role, a count and an optional filler, so the cardinality checks can compare them.
 */
#include "dl/abox_checks.h"

#include <algorithm>
#include <limits>

#include "core/axiom.h"
#include "core/characteristic.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/logical_axioms.h"

namespace trelvanic_dl {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::ClassExprView;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlStore;
using trelvanic_core::EntityId;
using trelvanic_core::LogicalAxioms;
using trelvanic_core::LogicalSource;
using trelvanic_core::Ontology;

namespace {


// Keeps the inverse flag so that an expression on R⁻ is matched against the reversed links.
DirectedRole role_of(const ClassExprView& e) { return {e.role().property, e.role().is_inverse()}; }

// Calls f(individual, expression view) for every complex type; stops when f
// answers true and answers whether it did.
template <class F>
bool any_expr_type(const Ontology& ontology, const AboxFacts& facts, F&& f) {
  const DlStore& dl = ontology.dl();
  // Only the complex conjuncts in `types.exprs` are passed on; named types sit in `types.named`
  // and are not visited.
  for (const auto& [a, types] : facts.types())
    for (CeId x : types.exprs)
      if (f(EntityId(a), dl.ce(x))) return true;
  return false;
}

// An at-most bound stated by a type: ≤n R.D, or =n R.D.
struct Bound {
  DirectedRole role;
  uint32_t n = 0;
  // The qualifying class, or none when the expression gives none (as for has-value). The
  // cardinality checks test it with `is_top_filler`.
  std::optional<CeId> filler;
};

std::optional<Bound> upper_bound(const ClassExprView& e) {
  // =n R.D yields both an upper and a lower bound, so it is accepted here and in `lower_bound`.
  if (e.kind != CeKind::MaxCardinality && e.kind != CeKind::ExactCardinality) return std::nullopt;
  return Bound{role_of(e), e.n(), e.filler()};
}

// At least n R-successors in a filler: ≥n R.E, =n R.E, ∃R.E (n = 1).
std::optional<Bound> lower_bound(const ClassExprView& e) {
  if (e.kind == CeKind::Some) return Bound{role_of(e), 1, e.filler()};
  if (e.kind == CeKind::HasValue) return Bound{role_of(e), 1, std::nullopt};  // counted without filler
  if (e.kind != CeKind::MinCardinality && e.kind != CeKind::ExactCardinality) return std::nullopt;
  return Bound{role_of(e), e.n(), e.filler()};
}

// ∃R.⊤ or ≥1 R.⊤ (what one R-link proves): the role R, or none.
std::optional<DirectedRole> has_successor_role(const LogicalAxioms& view, const AboxFacts& facts, CeId x) {
  // `has_ce` is checked first because the id may name no stored expression. Anything other than ∃R
  // or ≥1 R, or with a filler other than ⊤, gives none.
  if (!view.has_ce(x)) return std::nullopt;
  auto e = view.ce(x);
  const bool some = e.kind == CeKind::Some || (e.kind == CeKind::MinCardinality && e.n() == 1);
  if (!some || !is_top_filler(view, facts.standard().thing, e.filler())) return std::nullopt;
  return role_of(e);
}


}  // namespace

// Irreflexive and asymmetric properties are gathered in one axiom pass, then only their forward
// links are examined.
bool abox_property_characteristic_clash(const Ontology& ontology, const AboxFacts& facts) {
  std::vector<EntityId> irreflexive, asymmetric;
  using trelvanic_core::characteristic_of;
  using trelvanic_core::PropertyCharacteristic;
  LogicalAxioms(ontology).for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES {
        const auto c = characteristic_of(axiom.kind);
        if (c == PropertyCharacteristic::Irreflexive) irreflexive.push_back(axiom.property());
        if (c == PropertyCharacteristic::Asymmetric) asymmetric.push_back(axiom.property());
        break;
      }
      TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES
      TRELVANIC_DL_CLASS_AXIOM_CASES
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    // Answering true keeps the axiom walk going over every axiom.
    return true;
  });

  for (EntityId p : irreflexive) {
    const DirectedRole r{p, false};
    for (EntityId a : facts.subjects(r)) {
      auto next = facts.successors(a, r);
      // p(a, a) shows up as `a` among its own p-successors.
      if (std::find(next.begin(), next.end(), a) != next.end()) return true;
    }
  }
  // Asymmetric: no pair both ways, and so no loop either.
  for (EntityId p : asymmetric) {
    const DirectedRole r{p, false};
    for (EntityId a : facts.subjects(r)) {
      auto forward = facts.successors(a, r);
      // `backward` holds the individuals with a p-link to `a`, read from the flipped role that
      // `add_edge` records for each link. A shared `b` therefore means both p(a, b) and p(b, a).
      auto backward = facts.successors(a, r.flipped());
      for (EntityId b : forward)
        if (std::find(backward.begin(), backward.end(), b) != backward.end()) return true;
    }
  }
  return false;
}

bool abox_bottom_property_clash(const Ontology& ontology, const AboxFacts& facts) {
  const auto& ids = facts.standard();
  auto bottom_object = ids.bottom_object_property;
  auto bottom_data = ids.bottom_data_property;
  // With neither bottom property id known, no expression can name one.
  if (!bottom_object && !bottom_data) return false;
  return any_expr_type(ontology, facts, [&](EntityId, const ClassExprView& e) {
    // The switch lists every kind, so a new kind must be placed explicitly. ≥0 and =0 are left out
    // because they ask for no successor.
    switch (e.kind) {
      case CeKind::Some:
      case CeKind::HasValue:
        return bottom_object && e.role().property == *bottom_object;
      case CeKind::MinCardinality:
      case CeKind::ExactCardinality:
        return bottom_object && e.n() >= 1 && e.role().property == *bottom_object;
      case CeKind::DataSome:
      case CeKind::DataHasValue:
        return bottom_data && e.property() == *bottom_data;
      case CeKind::DataMinCardinality:
      case CeKind::DataExactCardinality:
        return bottom_data && e.n() >= 1 && e.property() == *bottom_data;
      case CeKind::Top:
      case CeKind::Bottom:
      case CeKind::Atomic:
      case CeKind::Not:
      case CeKind::And:
      case CeKind::Or:
      case CeKind::All:
      case CeKind::OneOf:
      case CeKind::HasSelf:
      case CeKind::MaxCardinality:
      case CeKind::DataAll:
      case CeKind::DataMaxCardinality:
        return false;
    }
    return false;
  });
}

bool abox_max_cardinality_zero_clash(const Ontology& ontology, const AboxFacts& facts) {
  return any_expr_type(ontology, facts, [&](EntityId a, const ClassExprView& e) {
    auto bound = upper_bound(e);
    // Only a ⊤-filled bound is used, because a successor may lie outside a narrower filler. Any
    // single successor breaks ≤0.
    return bound && bound->n == 0 && is_top_filler(ontology, facts.standard().thing, bound->filler) &&
           !facts.successors(a, bound->role).empty();
  });
}

bool abox_max_cardinality_exceeded_clash(const Ontology& ontology, const AboxFacts& facts) {
  return any_expr_type(ontology, facts, [&](EntityId a, const ClassExprView& e) {
    auto bound = upper_bound(e);
    // No count of successors exceeds the largest bound (n + 1 would wrap to 0).
    return bound && bound->n != std::numeric_limits<uint32_t>::max() &&
           is_top_filler(ontology, facts.standard().thing, bound->filler) &&
           facts.has_different(facts.successors(a, bound->role), bound->n + 1);
  });
}

bool abox_positive_negative_property_clash(const Ontology& ontology, const AboxFacts& facts) {
  auto linked = [&](EntityId s, EntityId p, EntityId o) {
    // Links are stored over the role hierarchy, so a p-link found here may come from an assertion
    // on another property.
    auto next = facts.successors(s, {p, false});
    return std::find(next.begin(), next.end(), o) != next.end();
  };
  bool clash = false;
  LogicalAxioms(ontology).for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::NegativeObjectPropertyAssertion:
        // `clash` is reassigned at each negative assertion. The `!clash` answer below is what ends
        // the walk at the first true value, before a later assertion can reset it.
        clash = linked(axiom.subject(), axiom.property(), axiom.object());
        break;
      case DlAxiomKind::NegativeDataPropertyAssertion:
      TRELVANIC_DL_CLASS_AXIOM_CASES
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return !clash;
  });
  return clash;
}

bool abox_property_self_disjoint_clash(const Ontology& ontology, const AboxFacts& facts) {
  bool clash = false;
  LogicalAxioms(ontology).for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::DisjointObjectProperties: {
        auto props = axiom.entities();
        for (size_t j = 0; j < props.size() && !clash; ++j)
          for (size_t k = j + 1; k < props.size() && !clash; ++k)
            clash = props[j] == props[k] && facts.has_link({props[j], false});
        break;
      }
      case DlAxiomKind::SubObjectPropertyChain:
      case DlAxiomKind::SubObjectPropertyOf:
      case DlAxiomKind::DisjointRoles:
      TRELVANIC_DL_CLASS_AXIOM_CASES
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return !clash;
  });
  return clash;
}

bool abox_self_disjoint_restriction_clash(const Ontology& ontology, const AboxFacts& facts) {
  LogicalAxioms view(ontology);
  auto nothing = facts.standard().nothing;
  // True for ⊥ itself and for the named class whose id is `nothing`.
  auto is_bottom = [&](CeId x) {
    if (!view.has_ce(x)) return false;
    auto e = view.ce(x);
    return e.kind == CeKind::Bottom || (e.kind == CeKind::Atomic && nothing && e.entity() == *nothing);
  };
  // X has a member when it is ∃R.⊤ or ≥1 R.⊤ and some R-link exists. Otherwise X needs an
  // individual carrying it as a named type or as the same expression id among its conjuncts.
  auto instantiated = [&](CeId x) {
    if (!view.has_ce(x)) return false;
    if (auto role = has_successor_role(view, facts, x)) return facts.has_link(*role);
    auto e = view.ce(x);
    for (const auto& [a, types] : facts.types()) {
      if (e.kind == CeKind::Atomic ? types.named.contains(e.entity().value)
                                   : std::find(types.exprs.begin(), types.exprs.end(), x) != types.exprs.end())
        return true;
    }
    return false;
  };
  // An individual whose types reach ⊥ (through X ⊑ ⊥ of a named X).
  for (const auto& [a, types] : facts.types()) {
    // The type walk follows named superclasses and keeps ⊥ among the conjuncts, so A(a) with A ⊑ ⊥
    // is caught here.
    if (nothing && types.named.contains(nothing->value)) return true;
    if (std::any_of(types.exprs.begin(), types.exprs.end(), is_bottom)) return true;
  }
  // X is empty when stated disjoint with itself (DisjointClasses(X X),
  // which the loader may store as X ⊑ ⊥).
  bool clash = false;
  view.for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      // `clash` is reassigned for each SubClassOf, so this again depends on the walk ending once
      // `clash` turns true.
      case DlAxiomKind::SubClassOf: clash = is_bottom(axiom.sup()) && instantiated(axiom.sub()); break;
      case DlAxiomKind::DisjointClasses: {
        auto ops = axiom.classes();
        for (size_t j = 0; j < ops.size() && !clash; ++j)
          for (size_t k = j + 1; k < ops.size() && !clash; ++k) clash = ops[j] == ops[k] && instantiated(ops[j]);
        break;
      }
      case DlAxiomKind::EquivalentClasses:
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return !clash;
  });
  return clash;
}

bool abox_complement_typing_clash(const Ontology& ontology, const AboxFacts& facts) {
  const DlStore& dl = ontology.dl();
  for (const auto& [a, types] : facts.types()) {
    for (CeId x : types.exprs) {
      auto e = dl.ce(x);
      // A ¬X whose operand names no stored expression is skipped.
      if (e.kind != CeKind::Not || !dl.has_ce(e.operand())) continue;
      auto inner = dl.ce(e.operand());
      // An atomic X is looked up among the named types; any other X is looked up by its expression
      // id. For example, ¬(A ⊓ B) is not matched by separate A and B types, because the walk
      // splits conjunctions.
      if (inner.kind == CeKind::Atomic ? types.named.contains(inner.entity().value)
                                       : std::find(types.exprs.begin(), types.exprs.end(), e.operand()) !=
                                             types.exprs.end())
        return true;
    }
  }
  return false;
}

bool abox_complement_existential_property_clash(const Ontology& ontology, const AboxFacts& facts) {
  // Named classes A with ∃R.⊤ ⊑ A, with their roles R.
  absl::flat_hash_map<uint32_t, std::vector<DirectedRole>> implied_by_successor;
  LogicalAxioms view(ontology);
  auto atomic = [&](CeId x) { return view.named_class(x); };
  view.for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::EquivalentClasses:
        // Each named member of a definition receives the role of every ∃R.⊤ member. The named
        // member itself yields none, because `has_successor_role` accepts only ∃ and ≥1
        // expressions.
        for (CeId named : axiom.classes())
          if (auto a = atomic(named))
            for (CeId other : axiom.classes())
              if (auto r = has_successor_role(view, facts, other)) implied_by_successor[a->value].push_back(*r);
        break;
      case DlAxiomKind::SubClassOf:
        if (auto a = atomic(axiom.sup()))
          if (auto r = has_successor_role(view, facts, axiom.sub())) implied_by_successor[a->value].push_back(*r);
        break;
      case DlAxiomKind::ObjectPropertyDomain:
        // A domain of p makes every p-subject an A, so the forward role is recorded. A range of p
        // makes every p-object an A, so the inverse role is recorded; those links are the flipped
        // ones stored by `add_edge`.
        if (auto a = atomic(axiom.domain())) implied_by_successor[a->value].push_back({axiom.property(), false});
        break;
      case DlAxiomKind::ObjectPropertyRange:
        if (auto a = atomic(axiom.range())) implied_by_successor[a->value].push_back({axiom.property(), true});
        break;
      case DlAxiomKind::DisjointClasses:
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return true;
  });
  // A ¬X clashes in two cases: X is itself ∃R.⊤ and the individual has an R-successor, or X is a
  // named A directly implied by a role along which the individual has a successor. Chains such as
  // A ⊑ B are not followed.
  return any_expr_type(ontology, facts, [&](EntityId x, const ClassExprView& e) {
    if (e.kind != CeKind::Not) return false;
    if (auto r = has_successor_role(view, facts, e.operand())) return !facts.successors(x, *r).empty();
    auto a = atomic(e.operand());
    if (!a) return false;
    auto it = implied_by_successor.find(a->value);
    if (it == implied_by_successor.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](DirectedRole r) { return !facts.successors(x, r).empty(); });
  });
}

bool abox_min_card_exceeds_individual_max_card_clash(const Ontology& ontology, const AboxFacts& facts) {
  const DlStore& dl = ontology.dl();
  for (const auto& [a, types] : facts.types()) {
    // Bounds are gathered per individual, so only the conjuncts of one individual are paired.
    std::vector<Bound> uppers, lowers;
    for (CeId x : types.exprs) {
      auto e = dl.ce(x);
      if (auto b = upper_bound(e)) uppers.push_back(*b);
      if (auto b = lower_bound(e)) lowers.push_back(*b);
    }
    if (uppers.empty() || lowers.empty()) continue;
    for (const Bound& max : uppers)
      for (const Bound& min : lowers) {
        // Only a lower count above the upper count can clash. Since =n gives an upper and a lower
        // bound of n, it never clashes with itself.
        if (min.n <= max.n) continue;
        // The upper bound constrains the lower's successors when its filler is ⊤, or when both
        // bounds name the same filler id. A has-value lower bound has no filler, so it fits only a
        // ⊤-filled upper bound.
        const bool filler_fits = is_top_filler(ontology, facts.standard().thing, max.filler) ||
                                 (min.filler && *min.filler == *max.filler);
        if (!filler_fits) continue;
        auto above = facts.up(min.role);
        // The lower bound's role must equal the upper's or be among the roles `up` gives above it.
        // For example, ≤1 R.⊤ with ≥2 S.C and S ⊑ R clashes, because two S-successors are also two
        // R-successors.
        if (min.role == max.role || std::find(above.begin(), above.end(), max.role) != above.end()) return true;
      }
  }
  return false;
}

bool abox_functional_different_individuals_clash(const Ontology& ontology, const AboxFacts& facts) {
  // A functional p bounds the forward role. An inverse-functional p bounds p⁻, where two
  // declared-different subjects of one object clash.
  std::vector<DirectedRole> at_most_one;
  using trelvanic_core::PropertyCharacteristic;
  LogicalAxioms(ontology).for_each([&](LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES {
        const auto c = trelvanic_core::characteristic_of(axiom.kind);
        if (c == PropertyCharacteristic::Functional) at_most_one.push_back({axiom.property(), false});
        if (c == PropertyCharacteristic::InverseFunctional) at_most_one.push_back({axiom.property(), true});
        break;
      }
      TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES
      TRELVANIC_DL_CLASS_AXIOM_CASES
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return true;
  });
  for (DirectedRole r : at_most_one)
    for (EntityId a : facts.subjects(r))
      if (facts.has_different(facts.successors(a, r), 2)) return true;
  return false;
}

}  // namespace trelvanic_dl
