#include "dl/consistency.h"

#include <cstdio>
#include <cstdlib>

#include "alc/limits.h"
#include "alc/tableau.h"
#include "core/bottom_chain.h"
#include "core/cancel.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/settings.h"
#include "core/logical_axioms.h"
#include "core/iri.h"
#include "dl/abox_checks.h"
#include "dl/abox_facts.h"
#include "dl/assertion_stages.h"
#include "dl/data_values/consistency.h"
#include "dl/union_csp.h"
#include "el/engine.h"
#include "cb/classify.h"
#include "horn/classify.h"
#include "dl/horn_data.h"
#include "profile/analysis.h"

namespace trelvanic_dl {

using trelvanic_core::CeKind;
using trelvanic_core::ConsistencyResult;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

namespace {

// Not constexpr: the result holds a std::string, which clang with libstdc++
// does not take in a constant expression.
const ConsistencyResult kReject{false, true};
const ConsistencyResult kAccept{true, true};


struct Trace {
  bool on = false;
  void line(std::string_view text) const {
    if (on) std::fprintf(stderr, "is_consistent: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  void reject_at(std::string_view stage) const {
    if (on) std::fprintf(stderr, "is_consistent: reject at %.*s\n", static_cast<int>(stage.size()), stage.data());
  }
};

// owl:Thing ≡ owl:Nothing stated in either store: no interpretation has an
// empty domain, so the ontology has no model.
bool thing_equivalent_nothing(const Ontology& ontology, const trelvanic_core::StandardIds& standard) {
  auto thing = standard.thing;
  auto nothing = standard.nothing;
  if (!thing || !nothing) return false;
  trelvanic_core::LogicalAxioms view(ontology);
  bool found = false;
  view.for_each([&](trelvanic_core::LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::EquivalentClasses: {
        bool has_thing = false, has_nothing = false;
        for (auto ce : axiom.classes()) {
          const auto named = view.named_class(ce);
          has_thing |= named == thing;
          has_nothing |= named == nothing;
        }
        found = has_thing && has_nothing;
        break;
      }
      case DlAxiomKind::SubClassOf:
      case DlAxiomKind::DisjointClasses:
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return !found;
  });
  return found;
}

// The clash checks over the assertions, in cascade order, with the stage
// word each reports. (Contradicting data values are the datatype stage's.)
using AboxCheck = bool (*)(const Ontology&, const AboxFacts&);
constexpr std::pair<std::string_view, AboxCheck> kAboxStages[] = {
    {"property_characteristic_clash", abox_property_characteristic_clash},
    {"bottom_property_restriction", abox_bottom_property_clash},
    {"max_cardinality_zero", abox_max_cardinality_zero_clash},
    {"max_cardinality_exceeded", abox_max_cardinality_exceeded_clash},
    {"positive_negative_property", abox_positive_negative_property_clash},
    {"property_self_disjoint", abox_property_self_disjoint_clash},
    {"self_disjoint_restriction", abox_self_disjoint_restriction_clash},
    {"complement_typing", abox_complement_typing_clash},
    {"complement_existential_property", abox_complement_existential_property_clash},
    {"min_vs_individual_max_card", abox_min_card_exceeds_individual_max_card_clash},
};

Result<ConsistencyResult> run_cascade(const Ontology& ontology, const trelvanic_core::StandardIds& standard,
                                      const trelvanic_core::RoleClosure& told_roles, const Trace& trace,
                                      const trelvanic_core::Settings& settings) {
  if (trelvanic_core::cancel_requested()) return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));

  // A DifferentIndividuals axiom names one individual twice.
  if (ontology.dl().has_individual_different_from_itself()) {
    trace.reject_at("trivial_abox_inconsistent");
    return kReject;
  }
  if (thing_equivalent_nothing(ontology, standard)) {
    trace.reject_at("thing_equivalent_nothing");
    return kReject;
  }
  if (!data_values::is_datatype_consistent(ontology, standard)) {
    trace.reject_at("datatype");
    return kReject;
  }
  if (trelvanic_core::has_bottom_chain_violation(ontology)) {
    trace.reject_at("bottom_chain");
    return kReject;
  }

  // An ontology the Horn engine decides whole has no individuals: it has a
  // model exactly when ⊤ is satisfiable in that engine's saturation.
  if (trelvanic_profile::Analysis(ontology).horn_engine_accepts()) {
    auto horn = trelvanic_horn::horn_consistent(ontology, trelvanic_el::told_threads(settings), trelvanic_alc::memory_limit(settings));
    if (!horn && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    if (horn) {
      trace.line(*horn ? "horn => true" : "horn => false");
      return *horn ? kAccept : kReject;
    }
  }

  // So does one the clause engine decides whole (ALCHI without individuals).
  if (trelvanic_profile::Analysis(ontology).cb_engine_accepts()) {
    auto cb = trelvanic_cb::cb_consistent(ontology, trelvanic_alc::clause_memory_limit(settings));
    if (!cb && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    if (cb) {
      trace.line(*cb ? "cb => true" : "cb => false");
      return *cb ? kAccept : kReject;
    }
  }

  // The assertions' own contradictions first: one pass over the facts names
  // the stage that rejects, before any saturation runs.
  const AboxFacts facts = AboxFacts::collect(ontology, standard, told_roles);
  for (const auto& [stage, check] : kAboxStages) {
    if (check(ontology, facts)) {
      trace.reject_at(stage);
      return kReject;
    }
  }

  // Data under a Horn schema: the schema's saturation with the data
  // materialised over it (horn/data.h) decides it, where it applies.
  {
    auto data = horn_data(ontology, false, settings);
    if (!data && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    if (data) {
      trace.line(data->inconsistent ? "horn_data => false" : "horn_data => true");
      return data->inconsistent ? kReject : kAccept;
    }
  }
  if (union_csp::nominal_grid_consistency(ontology) == union_csp::kInconsistent) {
    trace.line("union_csp => false");
    return kReject;
  }

  // The clause form, built from a copy that also holds the intersections
  // the exists/forall stage asks about.
  const auto pairs = exists_forall_candidates(ontology, facts);
  std::optional<Ontology> with_intersections;
  std::vector<trelvanic_core::CeId> intersections;
  if (!pairs.empty()) {
    with_intersections = ontology.clone();
    intersections = intern_intersections(*with_intersections, pairs);
  }
  // The copy only interns expressions: the built-in ids stay.
  auto dl = trelvanic_alc::DlOntology::from_ontology(with_intersections ? *with_intersections : ontology, standard);
  if (!dl) return std::unexpected(Error::alc(std::move(dl.error())));
  trelvanic_alc::Tableau tableau(*dl, settings);
  // What the tableau does not decide: a clash still proves inconsistency,
  // an open branch proves nothing.
  if (!dl->complete()) trace.line("not decided in full: " + dl->incomplete_reason());
  // A value asked of a range the datatype library does not understand
  // leaves every branch that reaches it undecided: no search can prove a
  // model, and one that never reaches it spends its whole limit first.
  if (auto why = trelvanic_alc::range_not_understood_reason(*dl)) {
    // The reason closes the trace as every other undecided answer's does.
    trace.line("data range not understood");
    trace.line("=> undecided: " + *why);
    return trelvanic_core::incomplete_consistency(std::move(*why));
  }

  auto exists_forall = abox_exists_forall_role_clash(tableau, intersections);
  if (!exists_forall) return std::unexpected(std::move(exists_forall.error()));
  if (*exists_forall == 2) {
    trace.line("exists_forall_role_clash => undecided: " + tableau.undecided_reason());
    return trelvanic_core::incomplete_consistency(tableau.undecided_reason());
  }
  if (*exists_forall != 0) {
    trace.reject_at("exists_forall_role_clash");
    return kReject;
  }

  auto atomic = abox_atomic_class_unsatisfiable(ontology, tableau);
  if (!atomic) return std::unexpected(std::move(atomic.error()));
  if (*atomic) {
    trace.reject_at("abox_atomic_class");
    return kReject;
  }
  if (abox_functional_different_individuals_clash(ontology, facts)) {
    trace.reject_at("functional_different_individuals");
    return kReject;
  }

  // The whole-ontology tableau, asked once: first for a class-assertion-only
  // ABox (accept only), then as the last stage.
  std::optional<trelvanic_alc::Result<bool>> whole;
  auto run_whole = [&]() -> const trelvanic_alc::Result<bool>& {
    if (!whole) whole = tableau.is_consistent();
    return *whole;
  };
  if (trelvanic_core::has_class_assertion(ontology) && !abox_has_interacting_assertions(ontology)) {
    const auto& kb = run_whole();
    if (!kb) return std::unexpected(Error::alc(kb.error()));
    if (*kb) {
      trace.line("class_assertion_kb empty_seed => true");
      return kAccept;
    }
  }
  auto only = class_assertion_only_consistency(ontology, tableau);
  if (!only) return std::unexpected(std::move(only.error()));
  if (*only == 0) {
    trace.line("class_assertion_only => false");
    return kReject;
  }

  const auto& consistent = run_whole();
  if (!consistent) {
    trace.line("tableau => undecided: " + tableau.undecided_reason());
    return std::unexpected(Error::alc(consistent.error()));
  }
  trace.line(*consistent ? "tableau => true" : "tableau => false");
  return *consistent ? kAccept : kReject;
}

}  // namespace

Result<ConsistencyResult> check_consistency_inner(const Ontology& ontology, const trelvanic_core::Settings& settings) {
  const trelvanic_profile::Analysis analysis(ontology);
  return check_consistency_inner(ontology, analysis.standard(), analysis.told_roles(), settings);
}

Result<ConsistencyResult> check_consistency_inner(const Ontology& ontology, const trelvanic_core::StandardIds& standard,
                                                  const trelvanic_core::RoleClosure& told_roles,
                                                  const trelvanic_core::Settings& settings) {
  Trace trace;
  trace.on = settings.consistency_trace;
  auto result = run_cascade(ontology, standard, told_roles, trace, settings);
  if (result) return result;
  // An undecided stage, a cancellation and an exhausted tableau are the
  // incomplete answer; other errors are the caller's.
  if (result.error().kind() == ErrorKind::Incomplete || result.error().is_budget_exhausted()) {
    // The message, and why the tableau stopped: the limit and the variable
    // that raises it, or what the calculus left open.
    const Error& e = result.error();
    const std::string& why = e.is_budget_exhausted() ? e.alc_error()->reason : e.undecided_reason();
    trace.line("=> undecided: " + e.message() + (why.empty() ? "" : ": " + why));
    return trelvanic_core::incomplete_consistency(!why.empty() ? why : e.kind() == ErrorKind::Incomplete ? e.detail() : e.message());
  }
  return result;
}

}  // namespace trelvanic_dl
