// Facade: Justifications: for an entailment that holds, a minimal set of the
// ontology's own axioms that entails it (Kalyanpur, Parsia, Horridge, Sirin,
// "Finding all justifications of OWL DL entailments", ISWC 2007).
//
//   auto found = justify(reasoner, check, {.max_sets = 1});
//   for (const Justification& j : *found) for (const JustifiedAxiom& a : j) use(a.functional);
//
// The black-box method over the routed engine; the search is explain's
// (explain/justify.h), the facade gives it the test that asks the engine:
//   1. The question is asked of the whole ontology; "no" gives no sets
//      (`entailed` false), an undecided answer the engine's own error.
//   2. Expand: on the EL route, the told axioms of the derivation the EL
//      engine finds by saturating from the question's subject toward it
//      (el/derivation.h), when they entail the question on their own (a
//      test); else, and on every other route, the ⊥-locality module of the
//      question's signature (profile/locality.h), which entails every
//      axiom over that signature the ontology entails, taken in rings: its
//      axioms that mention a symbol of the question, then those that
//      mention a symbol of these, ..., the first ring that entails (a test
//      each) going on to the shrink.
//   3. Shrink by divide and conquer (Junker's QuickXplain): halves of the
//      candidate set are dropped while the rest still entails. Each test
//      is the same question asked of a fresh ontology holding the
//      candidate axioms alone (and only their entities:
//      profile/compact_part.h), under the reasoner's profile.
// A derivation's axioms are a few where a module may hold thousands, so
// the EL route's tests are few and small; the set is proven the same way.
// Entailment is monotone, so the set that comes out entails and no proper
// subset does, provided every test was decided: an undecided test ends
// the call with that test's error (an incomplete answer), never with a set
// that was not proven minimal. More sets (`max_sets` > 1) come from
// Reiter's hitting-set tree: each found set's axioms are taken out of the
// module one at a time and the rest shrunk again, within `max_tests`
// (the first set may come from the derivation).
//
// `max_sets` 0 asks for every justification: the tree is run to its end
// (explain/justify.h: `every`), which proves no other set exists. Each set
// goes to `on_found` as it is found; a time limit (`time_limit_secs`) or
// `on_found` answering false stops the search with the sets found so far
// (`complete` false, `stopped` saying why). On the EL route each node of
// the tree asks the EL engine for a derivation within its rest (a part of
// the module) and shrinks that derivation's axioms, instead of the rest.
//
// A question about owl:Thing or owl:Nothing is asked whether the ontology
// names them or not (C ⊑ owl:Nothing: why C is unsatisfiable).
// `justify_inconsistency` gives the sets of axioms, assertions included,
// that make the ontology inconsistent: its question is ⊤ ⊑ ⊥, asked of the
// ⊥-module of the empty signature (every assertion and what it reaches),
// each part tested by the route's consistency check.
//
// Each axiom of a set is written in functional syntax and, when it is a
// told axiom with a JSON form (what `add_axiom_json` reads), as that JSON
// text. SWRL rules are outside the module: an ontology with rules is
// refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/reasoner.h"
#include "explain/render.h"
#include "facade/answers.h"
#include "facade/entailment.h"
#include "facade/error.h"

namespace trelvanic_facade {

struct JustifiedAxiom {
  std::string functional;
  std::optional<std::string> json;
  // The functional text as the options ask a person to read it
  // (explain/render.h); none when they ask for no rendering.
  std::optional<std::string> text;
};
using Justification = std::vector<JustifiedAxiom>;

struct JustifyOptions {
  size_t max_sets = 1;  // 0: every justification
  // Entailment tests after the first question, over all sets.
  size_t max_tests = 100'000;
  // Seconds the search may take after the first question; 0: no limit.
  double time_limit_secs = 0;
  // Each set as it is found (false: stop the search there). Called on the
  // searching thread.
  std::function<bool(const Justification&)> on_found;
  // How `text` names entities and writes axioms; neither given: no `text`.
  std::optional<trelvanic_explain::NameStyle> names;
  std::optional<trelvanic_explain::AxiomSyntax> syntax;
};

struct JustifyStats {
  size_t module_axioms = 0;      // 0 when no module was needed
  size_t derivation_axioms = 0;  // the EL route's candidates, 0 elsewhere
  size_t tests = 0;
  size_t nodes = 0;  // nodes of the hitting-set tree whose rest was expanded
};

struct JustifyOutcome {
  bool entailed = false;
  std::vector<Justification> sets;  // empty when not entailed
  // The sets asked for were all found: `max_sets` of them, or (`max_sets`
  // 0, or fewer exist) every one there is. False when the time limit, the
  // limit of tests or `on_found` stopped the search; `stopped` says which.
  bool complete = true;
  std::string stopped;
};

// With `answers`, what they keep for the ontology serves the first question
// and the EL route's derivations (answers.h: `el_derivations`), with the
// same results as without.
[[nodiscard]] Result<JustifyOutcome> justify(trelvanic_core::Reasoner& reasoner,
                                                         const EntailmentCheck& check,
                                                         const JustifyOptions& options = {},
                                                         JustifyStats* stats = nullptr,
                                                         EntailmentAnswers* answers = nullptr);

// The reasoner's ontology with owl:Thing and owl:Nothing registered as
// classes (every other entity keeps its id), under the same settings; and
// whether `iri` names one of them that `ontology` does not register.
[[nodiscard]] Result<trelvanic_core::Reasoner> with_standard_classes(const trelvanic_core::Reasoner& reasoner);
[[nodiscard]] bool names_missing_standard_class(const trelvanic_core::Ontology& ontology, std::string_view iri);

// The sets of axioms that make the ontology inconsistent; `entailed` false
// when it is consistent. An undecided consistency check of the whole or of
// a part is that check's error.
[[nodiscard]] Result<JustifyOutcome> justify_inconsistency(trelvanic_core::Reasoner& reasoner,
                                                           const JustifyOptions& options = {},
                                                           JustifyStats* stats = nullptr);

}  // namespace trelvanic_facade
