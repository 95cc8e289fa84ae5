// The RDF predicates of the told axiom kinds (core/axiom.h) as fixed
// `TermId`s of every term table (rdf/vocab.h): the predicate of each
// `Triple` and `Pairs` form, the null id for the other shapes.
//
//   axiom_kind_predicate(AxiomKind::SubClassOf)  // vocab::kRdfsSubClassOf
#pragma once

#include <array>
#include <cstddef>

#include "core/axiom.h"
#include "rdf/term_id.h"
#include "rdf/vocab.h"

namespace trelvanic_rdf {

inline constexpr std::array<TermId, trelvanic_core::kAxiomKindCount> kAxiomKindPredicates = [] {
  std::array<TermId, trelvanic_core::kAxiomKindCount> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = vocab::id_of(trelvanic_core::kAxiomKindRdf[i].predicate);
  return ids;
}();
static_assert(
    [] {
      for (std::size_t i = 0; i < kAxiomKindPredicates.size(); ++i)
        if (kAxiomKindPredicates[i].value == 0 && !trelvanic_core::kAxiomKindRdf[i].predicate.empty()) return false;
      return true;
    }(),
    "every axiom predicate is a vocabulary term");

[[nodiscard]] constexpr TermId axiom_kind_predicate(trelvanic_core::AxiomKind k) {
  return kAxiomKindPredicates[static_cast<std::size_t>(k)];
}

}  // namespace trelvanic_rdf
