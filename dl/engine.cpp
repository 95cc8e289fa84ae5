#include "dl/engine.h"

#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/entity_kind.h"
#include "dl/bounded.h"
#include "dl/classify.h"
#include "dl/consistency.h"
#include "profile/analysis.h"

namespace trelvanic_dl {

using trelvanic_core::ClassExpr;
using trelvanic_core::ConsistencyResult;
using trelvanic_core::Ontology;

namespace {

Error incomplete_answer(std::string reason) {
  return Error::core(trelvanic_core::Error::consistency_incomplete(std::move(reason)));
}

}  // namespace

Result<ConsistencyResult> check_consistency(const Ontology& ontology, std::optional<double> budget_secs,
                                            const trelvanic_core::Environment& env) {
  const trelvanic_profile::Analysis analysis(ontology);
  return check_consistency(ontology, budget_secs, analysis.standard(), analysis.told_roles_held(), env);
}

Result<ConsistencyResult> check_consistency(const Ontology& ontology, std::optional<double> budget_secs,
                                            const trelvanic_core::StandardIds& standard,
                                            std::shared_ptr<const trelvanic_core::RoleClosure> told_roles,
                                            const trelvanic_core::Environment& env) {
  auto budget = bounded::resolve_budget_secs(budget_secs, env);
  if (!budget) return std::unexpected(std::move(budget.error()));
  if (!told_roles) told_roles = trelvanic_profile::Analysis(ontology).told_roles_held();
  if (!*budget) return check_consistency_inner(ontology, standard, *told_roles, env);
  return bounded::run_bounded(*budget, bounded::dl_max_workers(env),
                              [work = ontology.clone(), standard, roles = std::move(told_roles), env] {
                                return check_consistency_inner(work, standard, *roles, env);
                              });
}

Result<bool> is_consistent(const Ontology& ontology, const trelvanic_core::Environment& env) {
  auto result = check_consistency(ontology, std::nullopt, env);
  if (!result) return std::unexpected(std::move(result.error()));
  if (!result->complete) return std::unexpected(incomplete_answer(std::move(result->reason)));
  return result->consistent;
}

Result<bool> entails_class_assertion(const Ontology& ontology, trelvanic_core::EntityId individual,
                                     trelvanic_core::CeId cls, const trelvanic_core::Environment& env) {
  Ontology probe = ontology.clone();
  trelvanic_core::DlStore& dl = probe.dl_mut();
  if (!dl.has_ce(cls)) return false;
  auto expr = dl.ce(cls);
  const trelvanic_core::CeId complement =
      expr.kind == trelvanic_core::CeKind::Not ? expr.operand() : dl.intern_ce(ClassExpr::complement_of(cls));
  dl.push_axiom(trelvanic_core::DlAxiom::class_assertion(individual, complement));
  auto result = check_consistency(probe, std::nullopt, env);
  if (!result) return std::unexpected(std::move(result.error()));
  if (!result->complete) return std::unexpected(incomplete_answer(std::move(result->reason)));
  return !result->consistent;
}

Result<bool> entails_property_assertion(const Ontology& ontology, trelvanic_core::EntityId subject,
                                        trelvanic_core::EntityId property, trelvanic_core::EntityId object,
                                        const trelvanic_core::Environment& env) {
  Ontology probe = ontology.clone();
  probe.dl_mut().push_axiom(trelvanic_core::DlAxiom::negative_object_property_assertion(subject, property, object));
  auto consistent = is_consistent(probe, env);
  if (!consistent) return std::unexpected(std::move(consistent.error()));
  return !*consistent;
}

Result<std::vector<trelvanic_core::EntityId>> instances_of(const Ontology& ontology, trelvanic_core::EntityId cls,
                                                           const trelvanic_core::Environment& env) {
  Ontology named = ontology.clone();
  const trelvanic_core::CeId ce = named.dl_mut().intern_ce(ClassExpr::atomic(cls));
  std::vector<trelvanic_core::EntityId> members;
  const auto records = named.entities().records();
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (!trelvanic_core::kind_satisfies(records[i].kind, trelvanic_core::EntityKind::Individual)) continue;
    auto yes = entails_class_assertion(named, trelvanic_core::EntityId(i), ce, env);
    if (!yes) return std::unexpected(std::move(yes.error()));
    if (*yes) members.push_back(trelvanic_core::EntityId(i));
  }
  return members;
}

Result<trelvanic_core::Taxonomy> classify(const Ontology& ontology, const trelvanic_core::Environment& env) {
  return DlClassifier{.preview = false, .env = env}.classify(ontology);
}

}  // namespace trelvanic_dl
