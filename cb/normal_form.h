// Clause engine: CbNormalForm: a SHI ontology (what
// profile/cb_capability.h admits) as the clauses the calculus resolves
// with, and `normalize_cb`, which builds it.
//
// Concepts are dense ids numbered as in the EL and Horn engines: kTop,
// kBottom, the named classes (class i is concept kFirstClass + i), then
// fresh names for complex sub-expressions. Roles are directed: property i
// read forwards is role 2i, backwards 2i + 1 (inverse(r) = r ^ 1).
//
// Forms (A, B, C concepts, R, S directed roles):
//   Clause      A1 ⊓ ... ⊓ An ⊑ L1 ⊔ ... ⊔ Lm, each L a concept B or an
//               existential ∃R.B (the existential with index e is the
//               literal kExistential | e); n ≥ 1 (⊤ ⊑ ... has body {⊤}),
//               m ≥ 0 (an empty head is ⊥). No ⊤ in a head, no ⊥ in a
//               body, no concept on both sides.
//   Universal   A ⊑ ∀S.C (C may be ⊥; A may be ⊤). ∃S.A ⊑ C is read as
//               A ⊑ ∀S⁻.C, so one form carries both directions.
//   role inclusions R ⊑ S, closed (with R⁻ ⊑ S⁻), in `roles`.
// Transitive properties are gone: a universal A ⊑ ∀S.C over a role with a
// transitive T ⊑* S below it carries A ⊑ ∀T.Q, Q ⊑ ∀T.Q and Q ⊑ C beside
// it (Q fresh, one per T and C), so the calculus needs no rule for them;
// only the greatest such T are walked, and none where C carries itself
// along T already (normal_form.cpp, encode_transitivity).
// A fresh name N made for an expression C on the right stands below C
// (N ⊑ C), one made on the left above it (C ⊑ N).
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/role_closure.h"

namespace trelvanic_cb {

inline constexpr uint32_t kTop = 0;
inline constexpr uint32_t kBottom = 1;
inline constexpr uint32_t kFirstClass = 2;
inline constexpr uint32_t kExistential = 1u << 31;

struct Existential {
  uint32_t role, filler;
  bool operator==(const Existential&) const = default;
};

struct OntologyClause {
  std::vector<uint32_t> body;  // concepts, ascending
  std::vector<uint32_t> head;  // concepts and kExistential | e, ascending
};

struct Universal {
  uint32_t sub, role, filler;
};

struct CbNormalForm {
  uint32_t class_count = 0;
  uint32_t concept_count = kFirstClass;
  uint32_t role_count = 0;  // directed: twice the properties

  std::vector<OntologyClause> clauses;
  std::vector<Universal> universals;
  std::vector<Existential> existentials;  // by literal index
  std::vector<trelvanic_core::DenseRoleClosure::Inclusion> role_inclusions;  // told, both directions
  trelvanic_core::DenseRoleClosure roles;                                    // closed

  std::vector<trelvanic_core::EntityId> class_entity;
  std::vector<trelvanic_core::EntityId> property_entity;

  static constexpr uint32_t inverse(uint32_t role) { return role ^ 1u; }
  static uint32_t class_concept(uint32_t class_index) { return kFirstClass + class_index; }
  bool is_class(uint32_t c) const { return c >= kFirstClass && c < kFirstClass + class_count; }
};

// Builds the forms of an ontology the gate admits
// (trelvanic_profile::cb_engine_accepts); anything else is refused with
// its name.
[[nodiscard]] std::expected<CbNormalForm, std::string> normalize_cb(const trelvanic_core::Ontology& ontology);

}  // namespace trelvanic_cb
