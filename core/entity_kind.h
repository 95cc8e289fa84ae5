// Core model: `EntityKind`: the nine kinds an entity can have, the three puns
// among them, and the rules that combine and test kinds.
//
// Codes are the declared order (0 `Class` .. 8 `ObjectPropertyIndividual`);
// `entity_kind_name` gives the text used in messages and snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvanic_core {

enum class EntityKind : uint8_t {
  Class = 0,
  Individual = 1,
  ObjectProperty = 2,
  DataProperty = 3,
  AnnotationProperty = 4,
  Datatype = 5,
  ClassIndividual = 6,
  ClassObjectProperty = 7,
  ObjectPropertyIndividual = 8,
};

inline constexpr int kEntityKindCount = 9;

[[nodiscard]] std::string_view entity_kind_name(EntityKind kind);

// The kind with that exact name, or none.
[[nodiscard]] std::optional<EntityKind> entity_kind_from_name(std::string_view name);

// The kind an IRI stored with `stored` takes when it is used as `fresh`:
// equal kinds stay, two of Class/Individual/ObjectProperty give their pun, a
// pun absorbs its own parts; every other pair has no merge.
[[nodiscard]] std::optional<EntityKind> merge_punning(EntityKind stored, EntityKind fresh);

namespace detail {
// Bit s of entry e is set when an entity stored with kind s may stand where
// kind e is required. Every kind satisfies itself; a pun also satisfies its
// two parts (Class 0, Individual 1, ObjectProperty 2).
inline constexpr std::array<uint16_t, kEntityKindCount> kKindSatisfiers = {
    1u << 0 | 1u << 6 | 1u << 7,  // Class: ClassIndividual, ClassObjectProperty
    1u << 1 | 1u << 6 | 1u << 8,  // Individual: ClassIndividual, ObjectPropertyIndividual
    1u << 2 | 1u << 7 | 1u << 8,  // ObjectProperty: ClassObjectProperty, ObjectPropertyIndividual
    1u << 3, 1u << 4, 1u << 5, 1u << 6, 1u << 7, 1u << 8,
};
}  // namespace detail

// Whether an entity stored with `stored` may stand where `expected` is
// required: a pun satisfies exactly its two parts; DataProperty only itself.
// Inline: every stored axiom checks each of its fields with it.
[[nodiscard]] constexpr bool kind_satisfies(EntityKind stored, EntityKind expected) {
  const auto s = static_cast<unsigned>(stored);
  const auto e = static_cast<unsigned>(expected);
  if (s >= kEntityKindCount || e >= kEntityKindCount) return s == e;
  return ((detail::kKindSatisfiers[e] >> s) & 1u) != 0;
}

}  // namespace trelvanic_core
