// Profile analysis: what the Horn engine (horn/) decides: the one table of
// the constructs it reasons with soundly and completely, and where in an
// axiom each class expression may stand. The engine's translation and the
// routing both ask it, so no route hands the engine an ontology it would
// refuse.
//
// The language is Horn-SHIQ without individuals: conjunctions everywhere;
// existentials on both sides; unions on the left; universals, complements
// of left-hand expressions and at-most restrictions of zero or one on the
// right (one only over a simple role, with a filler that may stand on both
// sides); role hierarchies with inverses, symmetric, transitive, functional
// and inverse-functional properties, property chains, domains and ranges.
// Not: nominals, individuals and assertions, unions or universals on the
// left, at-most restrictions above one, at-least restrictions above one,
// self restrictions, keys, reflexive, irreflexive, asymmetric and disjoint
// properties, the universal property (but in existentials) and the empty
// property, data.
//
// One refusal is left to the engine: chains are read through the automata
// of a regular hierarchy (the tableau's, alc/role_hierarchy.h), which an
// irregular hierarchy (outside OWL 2 DL) or one whose automata grow too
// large does not have; the engine then refuses the ontology, and the DL
// classifier goes on to the tableau.
//
//   if (horn_engine_accepts(ontology)) ...      // the engine decides it whole
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/dl_expr.h"
#include "core/ontology.h"
#include "core/axiom.h"
#include "core/parse_meta.h"
#include "profile/el_capability.h"

namespace trelvanic_profile {

// The constructs an ontology may hold at all (where each class expression
// may stand is kHornForms' business).
inline constexpr uint64_t kHornEngineConstructs = detail::el_construct_mask_of({
    trelvanic_core::OwlConstruct::SubClassOfNamed,
    trelvanic_core::OwlConstruct::SubClassOfExistential,
    trelvanic_core::OwlConstruct::SubClassOfIntersection,
    trelvanic_core::OwlConstruct::ObjectIntersectionOf,
    trelvanic_core::OwlConstruct::ObjectUnionOf,
    trelvanic_core::OwlConstruct::ObjectComplementOf,
    trelvanic_core::OwlConstruct::ObjectAllValuesFrom,
    trelvanic_core::OwlConstruct::ObjectSomeValuesFrom,
    trelvanic_core::OwlConstruct::ObjectCardinality,
    trelvanic_core::OwlConstruct::EquivalentClasses,
    trelvanic_core::OwlConstruct::DisjointClasses,
    trelvanic_core::OwlConstruct::SubObjectPropertyOf,
    trelvanic_core::OwlConstruct::SubObjectPropertyChain,
    trelvanic_core::OwlConstruct::EquivalentObjectProperties,
    trelvanic_core::OwlConstruct::InverseObjectProperties,
    trelvanic_core::OwlConstruct::TransitiveObjectProperty,
    trelvanic_core::OwlConstruct::SymmetricObjectProperty,
    trelvanic_core::OwlConstruct::FunctionalObjectProperty,
    trelvanic_core::OwlConstruct::InverseFunctionalObjectProperty,
    trelvanic_core::OwlConstruct::ObjectPropertyDomain,
    trelvanic_core::OwlConstruct::ObjectPropertyRange,
    trelvanic_core::OwlConstruct::Annotation,
    trelvanic_core::OwlConstruct::Import,
});

[[nodiscard]] constexpr bool horn_engine_takes_constructs(uint64_t mask) { return (mask & ~kHornEngineConstructs) == 0; }

// Where a class expression of one form may stand: on the left of an
// inclusion (below), on the right (above); for the cardinalities, up to
// which number on each side. The fillers and operands stand on the same
// side, except: the operand of a complement on the left side of it; the
// filler of an at-most restriction on the left (at most zero) or on both
// sides (at most one); the filler of an at-least restriction of zero
// nowhere (it is ⊤).
struct HornForm {
  trelvanic_core::CeKind kind;
  bool left;
  bool right;
  uint32_t max_left = 0;   // cardinalities: the largest number on the left
  uint32_t max_right = 0;  // ... and on the right
};

inline constexpr std::array<HornForm, trelvanic_core::kCeKindCount> kHornForms = {{
    {trelvanic_core::CeKind::Top, true, true},
    {trelvanic_core::CeKind::Bottom, true, true},
    {trelvanic_core::CeKind::Atomic, true, true},
    {trelvanic_core::CeKind::Not, false, true},
    {trelvanic_core::CeKind::And, true, true},
    {trelvanic_core::CeKind::Or, true, false},
    {trelvanic_core::CeKind::Some, true, true},
    {trelvanic_core::CeKind::All, false, true},
    {trelvanic_core::CeKind::OneOf, false, false},
    {trelvanic_core::CeKind::HasValue, false, false},
    {trelvanic_core::CeKind::HasSelf, false, false},
    {trelvanic_core::CeKind::MinCardinality, true, true, 1, 1},
    {trelvanic_core::CeKind::MaxCardinality, false, true, 0, 1},
    {trelvanic_core::CeKind::ExactCardinality, false, true, 0, 1},
    {trelvanic_core::CeKind::DataAll, false, false},
    {trelvanic_core::CeKind::DataSome, false, false},
    {trelvanic_core::CeKind::DataHasValue, false, false},
    {trelvanic_core::CeKind::DataMinCardinality, false, false},
    {trelvanic_core::CeKind::DataMaxCardinality, false, false},
    {trelvanic_core::CeKind::DataExactCardinality, false, false},
}};

static_assert(
    [] {
      for (size_t i = 0; i < kHornForms.size(); ++i)
        if (static_cast<size_t>(kHornForms[i].kind) != i) return false;
      return true;
    }(),
    "kHornForms is indexed by CeKind");

// The expression axiom forms the engine reads: those of the DL store, and
// those the logical-axiom view presents told axioms in (functionality,
// inverse pairs, property equivalences); the told forms are the constructs
// above.
[[nodiscard]] constexpr bool horn_engine_takes_axiom(trelvanic_core::DlAxiomKind k) {
  using K = trelvanic_core::DlAxiomKind;
  return k == K::SubClassOf || k == K::EquivalentClasses || k == K::DisjointClasses ||
         k == K::ObjectPropertyDomain || k == K::ObjectPropertyRange || k == K::SubObjectPropertyOf ||
         k == K::TransitiveObjectProperty || k == K::SymmetricObjectProperty ||
         k == K::InverseFunctionalObjectProperty || k == K::SubObjectPropertyChain ||
         k == K::FunctionalObjectProperty || k == K::InverseObjectProperties || k == K::EquivalentObjectProperties;
}

// The told axiom forms the engine reads (the role axioms with the role
// closure).
[[nodiscard]] constexpr bool horn_engine_takes_told(trelvanic_core::AxiomKind k) {
  using K = trelvanic_core::AxiomKind;
  return k == K::SubClassOf || k == K::EquivalentClasses || k == K::DisjointClasses ||
         k == K::ObjectPropertyDomain || k == K::ObjectPropertyRange || k == K::SubObjectPropertyOf ||
         k == K::InverseObjectProperties || k == K::TransitiveObjectProperty || k == K::SubClassOfExistential ||
         k == K::SymmetricObjectProperty || k == K::FunctionalObjectProperty ||
         k == K::InverseFunctionalObjectProperty || k == K::EquivalentObjectProperties;
}

// Why the engine does not decide the whole ontology (the first thing met
// outside the table), or none when it does. Reads the ontology's analysis
// (its constructs and told role closure).
[[nodiscard]] std::optional<std::string> horn_engine_refusal(const trelvanic_core::Ontology& ontology);

[[nodiscard]] inline bool horn_engine_accepts(const trelvanic_core::Ontology& ontology) {
  return !horn_engine_refusal(ontology).has_value();
}

// Data under a Horn schema (dl/horn_data.h): the schema within the table
// above, and individuals: class assertions of any class the right side
// takes, object property assertions, different individuals, and data
// property assertions whose properties' only axioms are inclusions and
// domains the right side takes. Not: owl:sameAs, negative assertions,
// data property ranges, functional, equivalent or disjoint data properties,
// keys.
inline constexpr uint64_t kHornAssertionConstructs = detail::el_construct_mask_of({
    trelvanic_core::OwlConstruct::ClassAssertion,
    trelvanic_core::OwlConstruct::ObjectPropertyAssertion,
    trelvanic_core::OwlConstruct::DataPropertyAssertion,
    trelvanic_core::OwlConstruct::DataPropertyAxiom,
    trelvanic_core::OwlConstruct::IndividualEquality,
    // The literals' datatypes; every data range an axiom holds is refused
    // with its axiom or expression.
    trelvanic_core::OwlConstruct::Datatype,
});

[[nodiscard]] constexpr bool horn_data_takes_told(trelvanic_core::AxiomKind k) {
  using K = trelvanic_core::AxiomKind;
  return k == K::ClassAssertion || k == K::ObjectPropertyAssertion || k == K::DataPropertyAssertion ||
         k == K::DifferentIndividuals;
}

[[nodiscard]] constexpr bool horn_data_takes_axiom(trelvanic_core::DlAxiomKind k) {
  using K = trelvanic_core::DlAxiomKind;
  return k == K::ClassAssertion || k == K::ObjectPropertyAssertion || k == K::DataPropertyAssertion ||
         k == K::DifferentIndividuals || k == K::DataPropertyDomain || k == K::SubDataPropertyOf;
}

// Why the data road does not decide an ontology with individuals (the
// first thing met outside the table and the forms above), or none.
[[nodiscard]] std::optional<std::string> horn_data_refusal(const trelvanic_core::Ontology& ontology);

}  // namespace trelvanic_profile
