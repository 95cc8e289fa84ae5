// RDF: the vocabulary ids of the property characteristics
// (core/characteristic.h): the OWL class whose rdf:type triple states each,
// as a fixed `TermId` of every term table (rdf/vocab.h), and the structural
// model's axiom kind (owl/kinds.h) that states each.
//
//   characteristic_type(PropertyCharacteristic::Transitive)  // kOwlTransitiveProperty
//   characteristic_of_type(vocab::kOwlSymmetricProperty)     // Symmetric
//   characteristic_form(PropertyCharacteristic::Reflexive)   // Kind::ReflexiveObjectProperty
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/characteristic.h"
#include "owl/kinds.h"
#include "rdf/term_id.h"
#include "rdf/vocab.h"

#define TRELVANIC_CHARACTERISTIC_FORM_CASE(name, local) case ::trelvanic_owl::Kind::name##ObjectProperty:
// The seven structural kinds as `case` labels (the last one without a body).
#define TRELVANIC_CHARACTERISTIC_FORM_CASES TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_CHARACTERISTIC_FORM_CASE)

namespace trelvanic_rdf {

inline constexpr std::array<TermId, trelvanic_core::kCharacteristicCount> kCharacteristicTypes = [] {
  std::array<TermId, trelvanic_core::kCharacteristicCount> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = vocab::id_of(trelvanic_core::kCharacteristics[i].rdf_type);
  return ids;
}();
static_assert(
    [] {
      for (TermId id : kCharacteristicTypes)
        if (!id) return false;
      return true;
    }(),
    "every characteristic class is a vocabulary term");

// The structural model's axiom kind that states each characteristic.
inline constexpr std::array<trelvanic_owl::Kind, trelvanic_core::kCharacteristicCount> kCharacteristicForms = {
#define TRELVANIC_X(name, local) trelvanic_owl::Kind::name##ObjectProperty,
    TRELVANIC_PROPERTY_CHARACTERISTICS(TRELVANIC_X)
#undef TRELVANIC_X
};

[[nodiscard]] constexpr trelvanic_owl::Kind characteristic_form(trelvanic_core::PropertyCharacteristic c) {
  return kCharacteristicForms[static_cast<std::size_t>(c)];
}

// The characteristic a structural axiom kind states; none for the other kinds.
[[nodiscard]] constexpr std::optional<trelvanic_core::PropertyCharacteristic> characteristic_of_form(
    trelvanic_owl::Kind kind) {
  for (std::size_t i = 0; i < kCharacteristicForms.size(); ++i)
    if (kCharacteristicForms[i] == kind) return static_cast<trelvanic_core::PropertyCharacteristic>(i);
  return std::nullopt;
}

[[nodiscard]] constexpr TermId characteristic_type(trelvanic_core::PropertyCharacteristic c) {
  return kCharacteristicTypes[static_cast<std::size_t>(c)];
}

// The characteristic an rdf:type object states; none for any other term.
[[nodiscard]] constexpr std::optional<trelvanic_core::PropertyCharacteristic> characteristic_of_type(TermId type) {
  for (std::size_t i = 0; i < kCharacteristicTypes.size(); ++i)
    if (kCharacteristicTypes[i] == type) return static_cast<trelvanic_core::PropertyCharacteristic>(i);
  return std::nullopt;
}

}  // namespace trelvanic_rdf
