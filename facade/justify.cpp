#include "facade/justify.h"

#include <algorithm>
#include <deque>
#include <set>
#include <span>
#include <type_traits>
#include <utility>

#include <absl/container/flat_hash_set.h>

#include "core/serialize_axiom.h"
#include "el/derivation.h"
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

using Set = std::vector<uint32_t>;  // locality axiom numbers, ascending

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

  [[nodiscard]] size_t tests() const { return tests_; }

 private:
  const Reasoner& whole_;
  trelvanic_core::Profile profile_;
  const LocalityIndex& index_;
  const EntailmentCheck& check_;
  std::span<const EntityId> signature_;  // the question's entities, in every part
  size_t budget_;
  size_t tests_ = 0;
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
    case RouteEngine::Alc:
      return Profile::Alc;
    case RouteEngine::Dl:
    case RouteEngine::Hybrid:
      return Profile::Dl;
    case RouteEngine::Swrl:
      break;
  }
  return std::unexpected(Error::swrl("justifications do not cover SWRL rules"));
}

Set joined(const Set& a, const Set& b) {
  Set out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// QuickXplain over `candidates`, with `kept` in every test: a minimal
// subset of `candidates` that entails together with `kept`, given that
// `kept` ∪ `candidates` entails. `added`: whether the last step added
// axioms to `kept` (only then can `kept` alone entail). The recursion is as
// deep as log2 of the module's size.
Result<Set> quick_xplain(Tester& tester, const Set& kept, bool added, const Set& candidates) {
  if (added) {
    auto alone = tester.entails(kept);
    if (!alone) return std::unexpected(std::move(alone.error()));
    if (*alone) return Set{};
  }
  if (candidates.size() == 1) return candidates;
  const auto half = static_cast<std::ptrdiff_t>(candidates.size() / 2);
  const Set first(candidates.begin(), candidates.begin() + half);
  const Set second(candidates.begin() + half, candidates.end());
  auto from_second = quick_xplain(tester, joined(kept, first), !first.empty(), second);
  if (!from_second) return from_second;
  auto from_first = quick_xplain(tester, joined(kept, *from_second), !from_second->empty(), first);
  if (!from_first) return from_first;
  return joined(*from_first, *from_second);
}

// One justification within `axioms` (which entail), or an empty set when
// the question holds of no axioms at all.
Result<Set> shrink(Tester& tester, const Set& axioms) {
  auto none = tester.entails({});
  if (!none) return std::unexpected(std::move(none.error()));
  if (*none || axioms.empty()) return Set{};
  return quick_xplain(tester, {}, false, axioms);
}

// Reiter's hitting-set tree: paths of axioms taken out of the module; a
// node whose rest still entails yields a justification (found or new).
Result<std::vector<Set>> several(Tester& tester, const Set& module, Set first, size_t max_sets) {
  std::vector<Set> found{std::move(first)};
  if (max_sets <= 1 || found.front().empty()) return found;
  std::deque<Set> paths;
  for (uint32_t a : found.front()) paths.push_back({a});
  std::set<Set> seen_paths;
  while (!paths.empty() && found.size() < max_sets) {
    Set path = std::move(paths.front());
    paths.pop_front();
    std::sort(path.begin(), path.end());
    if (!seen_paths.insert(path).second) continue;
    // A found set that misses the path's axioms is this node's answer.
    const Set* reused = nullptr;
    for (const Set& j : found) {
      if (std::none_of(j.begin(), j.end(), [&](uint32_t a) { return std::binary_search(path.begin(), path.end(), a); })) {
        reused = &j;
        break;
      }
    }
    Set next;
    if (reused) {
      next = *reused;
    } else {
      Set rest;
      std::set_difference(module.begin(), module.end(), path.begin(), path.end(), std::back_inserter(rest));
      auto holds = tester.entails(rest);
      if (!holds) return std::unexpected(std::move(holds.error()));
      if (!*holds) continue;  // the path hits every justification
      auto j = quick_xplain(tester, {}, false, rest);
      if (!j) return std::unexpected(std::move(j.error()));
      next = std::move(*j);
      found.push_back(next);
    }
    for (uint32_t a : next) {
      Set child = path;
      child.push_back(a);
      paths.push_back(std::move(child));
    }
  }
  return found;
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


// The locality number of a told axiom or of a DL-store axiom: the index
// numbers the live told axioms first, then the store's, each ascending.
std::optional<uint32_t> number_of(const LocalityIndex& index, bool in_dl_store, uint32_t id) {
  uint32_t lo = 0, hi = static_cast<uint32_t>(index.axiom_count());
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const auto& a = index.axiom(mid);
    if (std::pair(a.in_dl_store, a.id) < std::pair(in_dl_store, id)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == index.axiom_count() || index.axiom(lo).in_dl_store != in_dl_store || index.axiom(lo).id != id) {
    return std::nullopt;
  }
  return lo;
}

// On the EL route: the told axioms of one derivation the engine finds from
// the question's subject, shrunk to a justification when they entail the
// question alone (they do unless the derivation leaned on what its record
// leaves out); none then, and the caller searches the module.
Result<std::optional<Set>> from_derivation(Tester& tester, const Ontology& o, const LocalityIndex& index,
                                           const EntailmentCheck& check, std::span<const EntityId> signature,
                                           const trelvanic_el::DerivationBase* base, JustifyStats& stats) {
  if (std::holds_alternative<ObjectPropertyAssertionCheck>(check)) return std::nullopt;
  auto derivation = base ? base->derive(signature[0], signature[1])
                         : trelvanic_el::derive_from(o, signature[0], signature[1]);
  if (!derivation) return std::unexpected(Error::el(std::move(derivation.error())));
  if (!derivation->derived) return std::nullopt;
  Set candidates;
  for (trelvanic_core::AxiomId id : derivation->told) {
    auto n = number_of(index, false, id.value);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  for (uint32_t i : derivation->dl) {
    auto n = number_of(index, true, i);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  std::sort(candidates.begin(), candidates.end());
  stats.derivation_axioms = candidates.size();
  auto enough = tester.entails(candidates);
  if (!enough) return std::unexpected(std::move(enough.error()));
  if (!*enough) return std::nullopt;
  auto shrunk = shrink(tester, candidates);
  if (!shrunk) return std::unexpected(std::move(shrunk.error()));
  return std::optional<Set>(std::move(*shrunk));
}


// Expand from the question outwards before shrinking (Kalyanpur et al.'s
// expansion, within the module): the module's axioms that mention a symbol
// of the question, then those that mention a symbol of these, and so on,
// each ring tested; the first that entails is shrunk, being smaller than
// the module and so cheaper to test in. Rings that do not entail cost a
// test each; the whole module is the last ring.
Result<Set> shrink_from_around(Tester& tester, const LocalityIndex& index, const Set& module,
                               std::span<const EntityId> signature) {
  absl::flat_hash_set<uint32_t> symbols;
  for (EntityId e : signature) symbols.insert(e.value);
  Set ring;
  while (true) {
    Set next;
    for (uint32_t n : module) {
      const auto sig = index.signature(n);
      if (std::any_of(sig.begin(), sig.end(), [&](uint32_t e) { return symbols.contains(e); })) next.push_back(n);
    }
    if (next.size() == module.size() || next.size() == ring.size()) break;
    ring = std::move(next);
    auto holds = tester.entails(ring);
    if (!holds) return std::unexpected(std::move(holds.error()));
    if (*holds) return shrink(tester, ring);
    for (uint32_t n : ring) {
      for (uint32_t e : index.signature(n)) symbols.insert(e);
    }
  }
  return shrink(tester, module);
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
  JustifyStats seen;
  std::optional<Set> first;
  if (*profile == trelvanic_core::Profile::El) {
    const trelvanic_el::DerivationBase* base = answers ? answers->el_derivations(reasoner.profile(), o) : nullptr;
    auto found = from_derivation(tester, o, index, check, *signature, base, seen);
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
    auto shrunk = shrink_from_around(tester, index, module_of(), *signature);
    if (!shrunk) return std::unexpected(std::move(shrunk.error()));
    first = std::move(*shrunk);
  }
  std::vector<Set> sets{std::move(*first)};
  if (options.max_sets > 1 && !sets.front().empty()) {
    auto more = several(tester, module_of(), std::move(sets.front()), options.max_sets);
    if (!more) return std::unexpected(std::move(more.error()));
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
