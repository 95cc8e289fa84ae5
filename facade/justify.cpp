#include "facade/justify.h"

#include <algorithm>
#include <span>
#include <type_traits>
#include <utility>

#include "core/serialize_axiom.h"
#include "el/derivation.h"
#include "explain/justify.h"
#include "facade/axiom_text.h"
#include "facade/lookup.h"
#include "json/writer.h"
#include "profile/analysis.h"
#include "profile/compact_part.h"
#include "profile/locality.h"
#include "profile/routing.h"

namespace trelvanic_facade {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::Reasoner;
using trelvanic_profile::LocalityIndex;

namespace {

using Set = trelvanic_explain::AxiomSet;

// The signature the module is grown from.
Result<std::vector<EntityId>> question_signature(const Ontology& o, const EntailmentCheck& check) {
  return std::visit(
      [&](const auto& c) -> Result<std::vector<EntityId>> {
        using T = std::decay_t<decltype(c)>;
        std::vector<EntityId> out;
        auto add = [&](Result<EntityId> id) -> Result<void> {
          if (!id) return std::unexpected(std::move(id.error()));
          out.push_back(*id);
          return {};
        };
        if constexpr (std::is_same_v<T, SubClassOfCheck>) {
          TRELVANIC_TRY(add(lookup_class(o, c.sub)));
          TRELVANIC_TRY(add(lookup_class(o, c.sup)));
        } else if constexpr (std::is_same_v<T, ClassAssertionCheck>) {
          TRELVANIC_TRY(add(lookup_individual(o, c.individual)));
          TRELVANIC_TRY(add(lookup_class(o, c.cls)));
        } else {
          TRELVANIC_TRY(add(lookup_individual(o, c.subject)));
          TRELVANIC_TRY(add(lookup_object_property(o, c.property)));
          TRELVANIC_TRY(add(lookup_individual(o, c.object)));
        }
        return out;
      },
      check);
}

// The tests of one call: the question asked of fresh ontologies made of
// axiom sets of the whole.
class Tester {
 public:
  Tester(const Reasoner& whole, trelvanic_core::Profile profile, const LocalityIndex& index,
         const EntailmentCheck& check, std::span<const EntityId> signature, size_t budget)
      : whole_(whole), profile_(profile), index_(index), check_(check), signature_(signature), budget_(budget) {}

  // Whether `axioms` alone entail the question; an undecided test is its
  // error, as is running past the budget of tests.
  Result<bool> entails(const Set& axioms) {
    if (tests_ >= budget_) {
      return std::unexpected(
          Error::dl_incomplete("the justification search reached its limit of " + std::to_string(budget_) + " tests"));
    }
    ++tests_;
    auto part = trelvanic_profile::compact_ontology_with(whole_.ontology(), index_, axioms, signature_);
    if (!part) return std::unexpected(Error::el_message("justification: a part of the ontology could not be built"));
    trelvanic_core::ReasonerBuilder settings{.budget_secs = whole_.budget_secs(), .parallelism = 1,
                                             .incremental = false, .trace_enabled = false,
                                             .profile = profile_};
    auto reasoner = settings.build(std::move(*part));
    if (!reasoner) return std::unexpected(Error::core(std::move(reasoner.error())));
    return is_entailed_axiom(*reasoner, check_);
  }

  // The test the search asks (explain/justify.h): an undecided one keeps
  // its error, which `stopped` gives.
  [[nodiscard]] trelvanic_explain::AxiomSearch::Test test() {
    return [this](const Set& axioms) -> std::optional<bool> {
      auto holds = entails(axioms);
      if (!holds) {
        stopped_ = std::move(holds.error());
        return std::nullopt;
      }
      return *holds;
    };
  }
  [[nodiscard]] Error stopped() { return std::move(*stopped_); }

  [[nodiscard]] size_t tests() const { return tests_; }

 private:
  const Reasoner& whole_;
  trelvanic_core::Profile profile_;
  const LocalityIndex& index_;
  const EntailmentCheck& check_;
  std::span<const EntityId> signature_;  // the question's entities, in every part
  size_t budget_;
  size_t tests_ = 0;
  std::optional<Error> stopped_;
};

// The profile the tests ask under: the engine the whole ontology is routed
// to, asked directly (the parts of a hybrid ontology go to the tableau,
// which decides every part whole or says it cannot).
Result<trelvanic_core::Profile> test_profile(const Reasoner& reasoner) {
  using trelvanic_core::Profile;
  using trelvanic_profile::RouteEngine;
  auto route = trelvanic_profile::resolve_route(reasoner.profile(), reasoner.ontology());
  if (!route) return std::unexpected(Error::el_profile(route.error()));
  switch (route->engine) {
    case RouteEngine::El:
      return Profile::El;
    case RouteEngine::Rdfs:
      return Profile::Rdfs;
    case RouteEngine::Rl:
      return Profile::Rl;
    case RouteEngine::Dl:
    case RouteEngine::Hybrid:
      return Profile::Dl;
    case RouteEngine::Swrl:
      break;
  }
  return std::unexpected(Error::swrl("justifications do not cover SWRL rules"));
}

// The axioms of `set` written out, in the order the functional writer sorts
// them.
Result<Justification> written(const Ontology& o, const LocalityIndex& index, const Set& set) {
  Justification out;
  for (uint32_t n : set) {
    auto functional = axiom_functional(o, index, n);
    if (!functional) return std::unexpected(Error::el_message("justification: " + functional.error().message()));
    JustifiedAxiom axiom{std::move(*functional), std::nullopt};
    const auto& local = index.axiom(n);
    if (!local.in_dl_store) {
      if (auto view = o.axiom(trelvanic_core::AxiomId(local.id))) {
        if (auto snapshot = trelvanic_core::axiom_to_snapshot(*view, o)) {
          std::vector<std::string_view> iris(snapshot->iris.begin(), snapshot->iris.end());
          std::string text;
          trelvanic_json::Writer w(text, trelvanic_json::Layout::Compact);
          trelvanic_core::write_snapshot_axiom(
              w, trelvanic_core::SnapshotAxiomView{snapshot->kind, iris,
                                                   {snapshot->value.lexical, snapshot->value.datatype}});
          axiom.json = std::move(text);
        }
      }
    }
    out.push_back(std::move(axiom));
  }
  return out;
}


// On the EL route: the told axioms of one derivation the engine finds from
// the question's subject, shrunk to a justification when they entail the
// question alone (they do unless the derivation leaned on what its record
// leaves out); none then, and the caller searches the module.
Result<std::optional<Set>> from_derivation(Tester& tester, trelvanic_explain::AxiomSearch& search, const Ontology& o,
                                           const LocalityIndex& index, const EntailmentCheck& check,
                                           std::span<const EntityId> signature,
                                           const trelvanic_el::DerivationBase* base, JustifyStats& stats) {
  if (std::holds_alternative<ObjectPropertyAssertionCheck>(check)) return std::nullopt;
  auto derivation = base ? base->derive(signature[0], signature[1])
                         : trelvanic_el::derive_from(o, signature[0], signature[1]);
  if (!derivation) return std::unexpected(Error::el(std::move(derivation.error())));
  if (!derivation->derived) return std::nullopt;
  auto candidates = trelvanic_explain::derivation_axioms(index, *derivation);
  if (!candidates) return std::nullopt;
  stats.derivation_axioms = candidates->size();
  auto enough = tester.entails(*candidates);
  if (!enough) return std::unexpected(std::move(enough.error()));
  if (!*enough) return std::nullopt;
  auto shrunk = search.shrink(*candidates);
  if (!shrunk) return std::unexpected(tester.stopped());
  return std::optional<Set>(std::move(*shrunk));
}

}  // namespace

Result<JustifyOutcome> justify(Reasoner& reasoner, const EntailmentCheck& check, const JustifyOptions& options,
                               JustifyStats* stats, EntailmentAnswers* answers) {
  if (!reasoner.ontology().swrl_rules().empty()) {
    return std::unexpected(Error::swrl("justifications do not cover SWRL rules"));
  }
  auto signature = question_signature(reasoner.ontology(), check);
  if (!signature) return std::unexpected(std::move(signature.error()));
  auto holds = is_entailed_axiom(reasoner, check, answers);
  if (!holds) return std::unexpected(std::move(holds.error()));
  JustifyOutcome outcome;
  if (!*holds) return outcome;
  outcome.entailed = true;

  const Ontology& o = reasoner.ontology();
  const trelvanic_profile::Analysis analysis(o);
  const LocalityIndex& index = analysis.locality();
  auto profile = test_profile(reasoner);
  if (!profile) return std::unexpected(std::move(profile.error()));
  Tester tester(reasoner, *profile, index, check, *signature, options.max_tests);
  trelvanic_explain::AxiomSearch search(index, tester.test());
  JustifyStats seen;
  std::optional<Set> first;
  if (*profile == trelvanic_core::Profile::El) {
    const trelvanic_el::DerivationBase* base = answers ? answers->el_derivations(reasoner.profile(), o) : nullptr;
    auto found = from_derivation(tester, search, o, index, check, *signature, base, seen);
    if (!found) return std::unexpected(std::move(found.error()));
    first = std::move(*found);
  }
  std::optional<Set> module;
  auto module_of = [&]() -> const Set& {
    if (!module) module = index.module_of(*signature);
    seen.module_axioms = module->size();
    return *module;
  };
  if (!first) {
    auto shrunk = search.shrink_from_around(module_of(), *signature);
    if (!shrunk) return std::unexpected(tester.stopped());
    first = std::move(*shrunk);
  }
  std::vector<Set> sets{std::move(*first)};
  if (options.max_sets > 1 && !sets.front().empty()) {
    auto more = search.several(module_of(), std::move(sets.front()), options.max_sets);
    if (!more) return std::unexpected(tester.stopped());
    sets = std::move(*more);
  }
  seen.tests = tester.tests();
  if (stats) *stats = seen;
  for (const Set& set : sets) {
    auto text = written(o, index, set);
    if (!text) return std::unexpected(std::move(text.error()));
    outcome.sets.push_back(std::move(*text));
  }
  return outcome;
}

}  // namespace trelvanic_facade
