// Horn engine: HornNormalForm: a Horn-SHIQ ontology (what
// profile/horn_capability.h admits) in the forms the Horn calculus works on,
// and `normalize_horn`, which builds it.
//
// Concepts are dense ids numbered as in the EL engine (el/normal_form.h):
// kTop, kBottom, the named classes (class i is concept kFirstClass + i),
// then fresh names for complex sub-expressions. Roles are directed:
// property i read forwards is role 2i, backwards 2i + 1 (inverse(r) =
// r ^ 1).
//
// Normal forms (A, B concepts, R, S directed roles):
//   Inclusion     A ⊑ B
//   Conjunction   A1 ⊓ A2 ⊑ B
//   Existential   A ⊑ ∃R.B
//   Universal     A ⊑ ∀R.B   (∃R.A ⊑ B is read as A ⊑ ∀R⁻.B)
//   AtMostOne     A ⊑ ≤1 R.B
//   UniversalLeft ∃U.A ⊑ B over the universal property U (if anything is
//                 an A, everything is a B); not for the saturation: the
//                 classification runs it (horn/classify.h). Its `reach` is
//                 a fresh concept R with A ⊑ R and R ⊑ ∀S.R for every role
//                 S, so an element is an R when it reaches an A.
//   role inclusions R ⊑ S, closed (with R⁻ ⊑ S⁻), in `roles`.
// On the right, ∃U.A is an existential over U's own role, which has no
// super-roles, universals or at-most restrictions: X ⊑ ∃U.A says only that
// A has an element when X has, as over a fresh role.
// Transitivity and property chains are gone: a universal over a role with
// chains at or below it is the walk of that role's automaton (the
// tableau's, alc/role_hierarchy.h, with its like states merged and the
// transitions a transition over a role above matches dropped), with a
// fresh concept per state
// (at-most restrictions are over simple roles only, which the gate
// ensures). An irregular hierarchy is refused.
//
// A fresh name N made for an expression C on the right stands below C
// (N ⊑ C), one made on the left above it (C ⊑ N); the filler of an at-most
// restriction of one gets both.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/role_closure.h"

namespace trelvanic_horn {

inline constexpr uint32_t kTop = 0;
inline constexpr uint32_t kBottom = 1;
inline constexpr uint32_t kFirstClass = 2;

struct Inclusion {
  uint32_t sub, super;
};
struct Conjunction {
  uint32_t left, right, super;
};
// A ⊑ ∃R.B, A ⊑ ∀R.B, A ⊑ ≤1 R.B alike.
struct RoleForm {
  uint32_t sub, role, filler;
};
struct UniversalLeft {
  uint32_t filler, super, reach;
};

struct HornNormalForm {
  uint32_t class_count = 0;
  uint32_t concept_count = kFirstClass;
  uint32_t role_count = 0;  // directed: twice the properties

  std::vector<Inclusion> inclusions;
  std::vector<Conjunction> conjunctions;
  std::vector<RoleForm> existentials;
  std::vector<RoleForm> universals;
  std::vector<RoleForm> at_most_one;
  std::vector<UniversalLeft> universal_left;
  std::vector<trelvanic_core::DenseRoleClosure::Inclusion> role_inclusions;  // told, both directions
  trelvanic_core::DenseRoleClosure roles;                                    // closed

  // The named class of each class index, and the property of each
  // property index (role / 2).
  std::vector<trelvanic_core::EntityId> class_entity;
  std::vector<trelvanic_core::EntityId> property_entity;

  static constexpr uint32_t inverse(uint32_t role) { return role ^ 1u; }
  static uint32_t class_concept(uint32_t class_index) { return kFirstClass + class_index; }
  bool is_class(uint32_t c) const { return c >= kFirstClass && c < kFirstClass + class_count; }
};

// What data under a Horn schema says of its individuals (individual i is
// `individuals[i]`), in the concepts and directed roles of the schema's
// normal forms: a ⊑ C as the concept C's right-hand name stands for,
// R(a, b) over the directed role R, and the data property values of each
// individual (only their presence matters: a value of P makes a an
// instance of P's domains and of those of the data properties above P).
struct HornData {
  struct Edge {
    uint32_t subject, role, object;
  };
  std::vector<trelvanic_core::EntityId> individuals;
  std::vector<std::pair<uint32_t, uint32_t>> types;  // (individual, concept)
  std::vector<Edge> edges;
  // (individual, data property index) of every data property assertion.
  std::vector<std::pair<uint32_t, uint32_t>> data_values;
  std::vector<trelvanic_core::EntityId> data_properties;  // by index
  std::vector<std::pair<uint32_t, uint32_t>> data_inclusions;  // (sub, super) indexes
  std::vector<std::pair<uint32_t, uint32_t>> data_domains;     // (index, concept)
  bool different_from_itself = false;  // DifferentIndividuals naming one individual twice
};

// Builds the normal forms of an ontology the gate admits
// (trelvanic_profile::horn_engine_accepts); an unexpected form is refused
// with its name.
[[nodiscard]] std::expected<HornNormalForm, std::string> normalize_horn(const trelvanic_core::Ontology& ontology);

// The same for an ontology trelvanic_profile::horn_data_refusal admits:
// the schema's normal forms, and its data in `data`.
[[nodiscard]] std::expected<HornNormalForm, std::string> normalize_horn(const trelvanic_core::Ontology& ontology,
                                                                      HornData& data);

}  // namespace trelvanic_horn
