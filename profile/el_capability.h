// Profile analysis: what the EL engine decides: the OWL constructs it reasons
// with soundly and completely, and the axiom forms among them it reads. The
// engine's own gate and the profile routing both ask these, so no route hands
// the engine an ontology it would refuse and the engine refuses nothing a
// route sends it. The translation into the engine's input
// (el/ontology_input.h) still refuses, with the axiom's name, anything it
// cannot express; behind the gate that is only what no construct shows (a
// punned entity used as a class, the universal property).
//
// Construct masks are bit sets over `OwlConstruct` (bit n is the construct
// with code n), as the profile rules use them.
//
//   if (el_engine_takes_constructs(scanned)) ...
//
// Header only, on the core's vocabulary alone: it sits below the engine, so
// the routing asks it without including or linking the engine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/axiom.h"
#include "core/dl_expr.h"
#include "core/parse_meta.h"

namespace trelvanic_profile {

namespace detail {
constexpr uint64_t el_construct_mask_of(std::initializer_list<trelvanic_core::OwlConstruct> cs) {
  uint64_t m = 0;
  for (trelvanic_core::OwlConstruct c : cs) m |= uint64_t{1} << static_cast<unsigned>(c);
  return m;
}

// The name of the first construct of `constructs` outside `admitted`, or
// none: the refusal a gate gives for an ontology's construct mask.
inline std::optional<std::string> construct_outside(uint64_t constructs, uint64_t admitted) {
  const uint64_t outside = constructs & ~admitted;
  for (int c = 0; outside != 0 && c < trelvanic_core::kOwlConstructCount; ++c) {
    if (((outside >> c) & 1) != 0)
      return std::string(trelvanic_core::owl_construct_name(static_cast<trelvanic_core::OwlConstruct>(c)));
  }
  return std::nullopt;
}
}  // namespace detail

// Kept narrow on purpose: a construct joins this list only once the engine
// decides it completely. Named and existential subclass axioms,
// intersections, existentials, nominals (ObjectOneOf of one individual;
// an enumeration of more is outside OWL 2 EL and refused by the scan, see
// `holds_enumeration_of_many` in profile/scanner.h), ObjectHasValue,
// ObjectHasSelf,
// equivalent and disjoint classes, sub-properties, equivalent properties
// and property chains (the one chain the engine cannot carry, a range of
// the chain's super-property that is not a range of its last link, is
// refused after normalisation), transitive and reflexive properties,
// domains, ranges, class and object-property assertions, positive and
// negative, individual (in)equality, keys, the data of OWL 2 EL
// (DataSomeValuesFrom and DataHasValue over EL data ranges, data property
// hierarchies, domains, ranges and functional data properties, data
// assertions positive and negative; the scan refuses the rest of what these
// constructs cover, see `data_beyond_el_engine`: datatype definitions,
// disjoint data properties, data ranges and restrictions outside OWL 2 EL),
// and the
// logic-free Annotation and Import. Not: any inverse, functional,
// symmetric, asymmetric or irreflexive object property, and Unknown.
inline constexpr uint64_t kElEngineConstructs = detail::el_construct_mask_of({
    trelvanic_core::OwlConstruct::SubClassOfNamed,
    trelvanic_core::OwlConstruct::SubClassOfExistential,
    trelvanic_core::OwlConstruct::SubClassOfIntersection,
    trelvanic_core::OwlConstruct::ObjectIntersectionOf,
    trelvanic_core::OwlConstruct::ObjectSomeValuesFrom,
    trelvanic_core::OwlConstruct::ObjectOneOf,
    trelvanic_core::OwlConstruct::ObjectHasValue,
    trelvanic_core::OwlConstruct::ObjectHasSelf,
    trelvanic_core::OwlConstruct::EquivalentClasses,
    trelvanic_core::OwlConstruct::DisjointClasses,
    trelvanic_core::OwlConstruct::SubObjectPropertyOf,
    trelvanic_core::OwlConstruct::SubObjectPropertyChain,
    trelvanic_core::OwlConstruct::EquivalentObjectProperties,
    trelvanic_core::OwlConstruct::TransitiveObjectProperty,
    trelvanic_core::OwlConstruct::ReflexiveObjectProperty,
    trelvanic_core::OwlConstruct::ObjectPropertyDomain,
    trelvanic_core::OwlConstruct::ObjectPropertyRange,
    trelvanic_core::OwlConstruct::ClassAssertion,
    trelvanic_core::OwlConstruct::ObjectPropertyAssertion,
    trelvanic_core::OwlConstruct::IndividualEquality,
    trelvanic_core::OwlConstruct::HasKey,
    trelvanic_core::OwlConstruct::DataPropertyAssertion,
    trelvanic_core::OwlConstruct::DataPropertyAxiom,
    trelvanic_core::OwlConstruct::Datatype,
    trelvanic_core::OwlConstruct::Annotation,
    trelvanic_core::OwlConstruct::Import,
});

// True when every construct of `mask` is one the engine decides.
[[nodiscard]] constexpr bool el_engine_takes_constructs(uint64_t mask) { return (mask & ~kElEngineConstructs) == 0; }

// The constructs that hold data properties, ranges or literals: what the
// scan records of them says less than the engine needs to know, so a
// single axiom with one of them is not judged by its constructs alone.
inline constexpr uint64_t kElDataConstructs = detail::el_construct_mask_of({
    trelvanic_core::OwlConstruct::DataPropertyAssertion,
    trelvanic_core::OwlConstruct::DataPropertyAxiom,
    trelvanic_core::OwlConstruct::Datatype,
});

}  // namespace trelvanic_profile
