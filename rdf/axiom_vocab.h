// RDF: the RDF predicates of the told axiom kinds (core/axiom.h) as fixed
// `TermId`s of every term table (rdf/vocab.h): the predicate of each
// `Triple` and `Pairs` form, the null id for the other shapes.
//
//   axiom_kind_predicate(AxiomKind::SubClassOf)  // vocab::kRdfsSubClassOf
//   axiom_kind_of_predicate(vocab::kOwlSameAs)    // AxiomKind::SameIndividual
#pragma once

#include <array>
#include <cstddef>
#include <optional>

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

namespace detail {
// The kind each vocabulary term is the predicate of, by term id (-1: none).
inline constexpr std::array<signed char, vocab::kLast.value + 1> kPredicateKinds = [] {
  std::array<signed char, vocab::kLast.value + 1> kinds{};
  kinds.fill(-1);
  for (std::size_t i = 0; i < kAxiomKindPredicates.size(); ++i) {
    if (kAxiomKindPredicates[i].value != 0) kinds[kAxiomKindPredicates[i].value] = static_cast<signed char>(i);
  }
  return kinds;
}();
static_assert(
    [] {
      for (std::size_t i = 0; i < kAxiomKindPredicates.size(); ++i)
        if (kAxiomKindPredicates[i].value != 0 && kPredicateKinds[kAxiomKindPredicates[i].value] != static_cast<signed char>(i))
          return false;
      return true;
    }(),
    "no two axiom kinds share a predicate");
}  // namespace detail

// The told kind whose one triple (Triple shape) or whose pairs (Pairs
// shape) a predicate writes; nothing for any other term.
[[nodiscard]] constexpr std::optional<trelvanic_core::AxiomKind> axiom_kind_of_predicate(TermId p) {
  if (p.value == 0 || p.value > vocab::kLast.value || detail::kPredicateKinds[p.value] < 0) return std::nullopt;
  return static_cast<trelvanic_core::AxiomKind>(detail::kPredicateKinds[p.value]);
}

}  // namespace trelvanic_rdf
