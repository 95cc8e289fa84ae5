// Profile analysis: a part of an ontology made of some of its axioms and
// only the entities those axioms mention: what a question about a few axioms
// of a large ontology is asked of (a justification's tests, one axiom
// written out).
//
//   auto part = compact_ontology_with(ontology, index, keep, question_entities);
//
// Unlike `ontology_with` (profile/locality.h), which registers every entity
// of the source under its own id, the part registers the entities of the
// kept axioms' signatures and `extra` (in ascending order of their source
// ids) and any other entity the axioms mention (when met), each with its
// IRI, its kind and its anonymity, and nothing else: the part costs
// about the size of the kept axioms, not of the source. Entity ids differ
// from the source's; IRIs are the same, so questions are asked by IRI. The
// kept told axioms are added in order and the kept DL-store axioms imported
// with the expressions they reach. Entities the axioms do not mention make
// no difference to what the part entails, under the Direct Semantics.
// The part carries the source's limits but no parse metadata and no rules;
// its analysis starts with the construct mask of the kept axioms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/ids.h"
#include "core/ontology.h"
#include "profile/locality.h"

namespace trelvanic_profile {

// None when an entity or axiom cannot be added to the part as it was.
[[nodiscard]] std::optional<trelvanic_core::Ontology> compact_ontology_with(
    const trelvanic_core::Ontology& o, const LocalityIndex& index, std::span<const uint32_t> keep,
    std::span<const trelvanic_core::EntityId> extra = {});

}  // namespace trelvanic_profile
