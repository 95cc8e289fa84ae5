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
//   every               the same tree, breadth first, with Reiter's
//                       prunings: a node whose path holds a path already
//                       closed (its rest entails nothing) or already seen is
//                       not expanded, and a found set that misses the path
//                       is reused without a test; each new set goes to the
//                       caller as it is found, and the caller may stop the
//                       search there (enough sets, a deadline). The rest of
//                       a node is handed to an expansion the caller may
//                       give (the EL route shrinks a derivation found in
//                       the rest instead of the rest itself); the default
//                       tests the rest and shrinks it. Every set not yet
//                       found is disjoint from some open path, so when the
//                       tree runs out every justification within the
//                       module was found.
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

// What an expansion found in the rest of a node: a justification within it,
// that the rest entails nothing (the node is closed), or that a test could
// not decide (the search stops).
struct Expansion {
  enum class Kind : unsigned char { Found, Closed, Stopped };
  Kind kind = Kind::Stopped;
  AxiomSet set;
};

// How a run of `every` ended.
enum class TreeEnd : unsigned char {
  Exhausted,  // the tree ran out: every justification within the module was found
  Enough,     // the caller stopped it (its `on_found` answered false)
  Stopped,    // a test was undecided, or the caller's `stop` said so between nodes
};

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

  // The justification within `rest` or the news that it entails nothing:
  // one test of `rest`, then the shrink.
  [[nodiscard]] Expansion expand(const AxiomSet& rest);

  using Expand = std::function<Expansion(const AxiomSet& rest)>;
  // Every justification within `module` after `first` (which the caller
  // has), each handed to `on_found` as it is found (false: stop there);
  // `stop` is asked before each node (true: stop). `expand_rest` null: the
  // default `expand`.
  [[nodiscard]] TreeEnd every(const AxiomSet& module, const AxiomSet& first,
                              const std::function<bool(const AxiomSet&)>& on_found,
                              const std::function<bool()>& stop, const Expand& expand_rest = nullptr);
  // Nodes of the last `every` whose rest was expanded, and found sets reused.
  [[nodiscard]] size_t nodes_expanded() const { return expanded_; }

 private:
  std::optional<AxiomSet> quick_xplain(const AxiomSet& kept, bool added, const AxiomSet& candidates);

  const trelvanic_profile::LocalityIndex& index_;
  Test test_;
  size_t expanded_ = 0;
};

// The locality number of a told axiom (`in_dl_store` false) or of a
// DL-store axiom; none when `index` does not number it.
[[nodiscard]] std::optional<uint32_t> locality_number(const trelvanic_profile::LocalityIndex& index, bool in_dl_store,
                                                      uint32_t id);

// The locality numbers of the axioms `derivation` rests on, ascending;
// nullopt when one of them is not in `index` (the derivation is not used).
[[nodiscard]] std::optional<AxiomSet> derivation_axioms(const trelvanic_profile::LocalityIndex& index,
                                                        const trelvanic_el::Derivation& derivation);

}  // namespace trelvanic_explain
