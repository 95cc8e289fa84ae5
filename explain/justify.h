// Explanations: the search for justifications, minimal sets of an
// ontology's axioms that entail a question (Kalyanpur, Parsia, Horridge,
// Sirin, "Finding all justifications of OWL DL entailments", ISWC 2007),
// over a test that a caller supplies: whether a set of axioms alone entails
// the question. The sets are of locality axiom numbers (profile/locality.h),
// ascending; the caller builds the part a set stands for and asks its
// engine (the facade asks the routed engine: facade/justify.h).
//
//   AxiomSearch search(index, test);
//   auto one = search.shrink_from_around(module, signature);   // nullopt: a test stopped
//   auto more = search.several(module, *one, max_sets);
//
// The test answers nullopt when it could not decide (an undecided engine,
// or its own limit of tests); the search then stops at once with nullopt,
// and the caller reads why from its test. Entailment is monotone, so a set
// that comes out entails and no proper subset does, provided every test
// was decided.
//   shrink              Junker's QuickXplain: halves of the candidates are
//                       dropped while the rest still entails
//   shrink_from_around  Kalyanpur et al.'s expansion within the module: the
//                       axioms that mention a symbol of the question, then
//                       those that mention a symbol of these, ..., each ring
//                       tested, and the first that entails shrunk (the
//                       whole module is the last ring)
//   several             Reiter's hitting-set tree: each found set's axioms
//                       are taken out of the module one at a time and the
//                       rest shrunk again
//   derivation_axioms   the locality numbers of the told and DL-store axioms
//                       of an EL derivation (el/derivation.h)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/ids.h"
#include "el/derivation.h"
#include "profile/locality.h"

namespace trelvanic_explain {

using AxiomSet = std::vector<uint32_t>;  // locality axiom numbers, ascending

class AxiomSearch {
 public:
  // Whether the axioms alone entail the question; nullopt: not decided.
  using Test = std::function<std::optional<bool>(const AxiomSet&)>;

  AxiomSearch(const trelvanic_profile::LocalityIndex& index, Test test) : index_(index), test_(std::move(test)) {}

  // One justification within `axioms` (which entail), or an empty set when
  // the question holds of no axioms at all.
  [[nodiscard]] std::optional<AxiomSet> shrink(const AxiomSet& axioms);
  // One justification within `module` (which entails), shrunk from the
  // first ring around `signature` that entails.
  [[nodiscard]] std::optional<AxiomSet> shrink_from_around(const AxiomSet& module,
                                                           std::span<const trelvanic_core::EntityId> signature);
  // `first` and further justifications within `module`, at most `max_sets`.
  [[nodiscard]] std::optional<std::vector<AxiomSet>> several(const AxiomSet& module, AxiomSet first,
                                                             size_t max_sets);

 private:
  std::optional<AxiomSet> quick_xplain(const AxiomSet& kept, bool added, const AxiomSet& candidates);

  const trelvanic_profile::LocalityIndex& index_;
  Test test_;
};

// The locality numbers of the axioms `derivation` rests on, ascending;
// nullopt when one of them is not in `index` (the derivation is not used).
[[nodiscard]] std::optional<AxiomSet> derivation_axioms(const trelvanic_profile::LocalityIndex& index,
                                                        const trelvanic_el::Derivation& derivation);

}  // namespace trelvanic_explain
