// Core model: the seven object property characteristics, listed once.
//
// Each row of `kCharacteristics` names what one characteristic is called in
// every layer: the told axiom kind that states it of a named property, the
// expression axiom kind the logical-axiom view presents it in (every one has
// one; core/logical_axioms.h), which is also the kind the expression store
// keeps it in where the kind table lets that store hold it (`held` in
// core/dl_expr.h: transitivity and symmetry of an inverse property), the
// construct the profile checks record for it, and the OWL class whose
// rdf:type triple states it in RDF. The axiom index keeps one set of
// properties per characteristic, in this order.
//
//   characteristic_of(AxiomKind::SymmetricObjectProperty)  // Symmetric
//   characteristic_row(PropertyCharacteristic::Reflexive).rdf_type
//
// A `switch` over `AxiomKind` that treats the seven alike lists them with
// `TRELVANIC_CHARACTERISTIC_AXIOM_CASES`, so it stays exhaustive without a
// `default`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/axiom.h"
#include "core/dl_expr.h"
#include "core/parse_meta.h"
#include "core/vocabulary.h"

// X(name, OWL class local name); the told axiom kind and the construct are
// `name##ObjectProperty`.
#define TRELVANIC_PROPERTY_CHARACTERISTICS(X)       \
  X(Functional, "FunctionalProperty")               \
  X(InverseFunctional, "InverseFunctionalProperty") \
  X(Reflexive, "ReflexiveProperty")                 \
  X(Irreflexive, "IrreflexiveProperty")             \
  X(Symmetric, "SymmetricProperty")                 \
  X(Asymmetric, "AsymmetricProperty")               \
  X(Transitive, "TransitiveProperty")

#define TRELVANIC_CHARACTERISTIC_AXIOM_CASE(name, local) case ::trelvanic_core::AxiomKind::name##ObjectProperty:
// The seven told kinds as `case` labels (the last one without a body).
#define TRELVANIC_CHARACTERISTIC_AXIOM_CASES TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_CHARACTERISTIC_AXIOM_CASE)
// The same in two halves, each listed once as X(name): the
// characteristics that add edges to a model (transitive, symmetric and
// reflexive properties), and those that only forbid edges or merge their
// ends (functional, inverse functional, irreflexive and asymmetric
// properties). Each characteristic is in one half (axiom.cpp checks it).
#define TRELVANIC_CHARACTERISTIC_EDGES(X) X(Transitive) X(Symmetric) X(Reflexive)
#define TRELVANIC_CHARACTERISTIC_CONSTRAINTS(X) X(Functional) X(InverseFunctional) X(Irreflexive) X(Asymmetric)
#define TRELVANIC_CHARACTERISTIC_HALF_CASE(name) case ::trelvanic_core::AxiomKind::name##ObjectProperty:
#define TRELVANIC_CHARACTERISTIC_EDGE_AXIOM_CASES TRELVANIC_CHARACTERISTIC_EDGES(TRELVANIC_CHARACTERISTIC_HALF_CASE)
#define TRELVANIC_CHARACTERISTIC_CONSTRAINT_AXIOM_CASES \
  TRELVANIC_CHARACTERISTIC_CONSTRAINTS(TRELVANIC_CHARACTERISTIC_HALF_CASE)

namespace trelvanic_core {

enum class PropertyCharacteristic : uint8_t {
#define TRELVANIC_X(name, local) name,
  TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_X)
#undef TRELVANIC_X
};

inline constexpr size_t kCharacteristicCount = 0
#define TRELVANIC_X(name, local) +1
    TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_X)
#undef TRELVANIC_X
    ;

struct CharacteristicRow {
  PropertyCharacteristic characteristic;
  AxiomKind told;
  DlAxiomKind form;  // its form in the logical-axiom view and in the expression store
  OwlConstruct construct;
  std::string_view rdf_type;  // full IRI of the OWL class
};

inline constexpr std::array<CharacteristicRow, kCharacteristicCount> kCharacteristics = {{
#define TRELVANIC_X(name, local)                                                                              \
  {PropertyCharacteristic::name, AxiomKind::name##ObjectProperty, DlAxiomKind::name##ObjectProperty, \
   OwlConstruct::name##ObjectProperty, TRELVANIC_OWL_NS local},
    TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_X)
#undef TRELVANIC_X
}};

static_assert(
    [] {
      for (const CharacteristicRow& row : kCharacteristics)
        if (axiom_kind_construct(row.told) != row.construct) return false;
      return true;
    }(),
    "a characteristic's construct is its told kind's");
static_assert(
    [] {
      for (const CharacteristicRow& row : kCharacteristics) {
        const DlAxiomHeld held = dl_axiom_kind_held(row.form);
        if (held != DlAxiomHeld::Shape && held != DlAxiomHeld::Told) return false;
      }
      return true;
    }(),
    "a characteristic is told of a named property; only one held by shape is kept of an inverse in the "
    "expression store");

[[nodiscard]] constexpr const CharacteristicRow& characteristic_row(PropertyCharacteristic c) {
  return kCharacteristics[static_cast<size_t>(c)];
}

// The characteristic a told axiom kind states; none for the other kinds.
[[nodiscard]] constexpr std::optional<PropertyCharacteristic> characteristic_of(AxiomKind k) {
  for (const CharacteristicRow& row : kCharacteristics)
    if (row.told == k) return row.characteristic;
  return std::nullopt;
}

// The characteristic an expression axiom kind states; none for the other kinds.
[[nodiscard]] constexpr std::optional<PropertyCharacteristic> characteristic_of(DlAxiomKind k) {
  for (const CharacteristicRow& row : kCharacteristics)
    if (row.form == k) return row.characteristic;
  return std::nullopt;
}

}  // namespace trelvanic_core
