#include "facade/instances.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/vocabulary.h"

#include "core/dl.h"
#include "core/dl_expr.h"
#include "el/engine.h"
#include "el/reasoner.h"
#include "facade/engines/calls.h"
#include "facade/engines/rows.h"
#include "facade/engines/table.h"
#include "profile/routing.h"

namespace trelvanic_facade {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

namespace {

// A class assertion of a class expression that is no named class: the EL
// engine does not read those, so its realisation would miss what they say.
bool has_complex_class_assertion(const trelvanic_core::Ontology& ontology) {
  const auto& dl = ontology.dl();
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    auto axiom = dl.axiom(i);
    if (axiom.kind != trelvanic_core::DlAxiomKind::ClassAssertion) continue;
    if (dl.has_ce(axiom.class_expr()) && dl.ce(axiom.class_expr()).kind != trelvanic_core::CeKind::Atomic) {
      return true;
    }
  }
  return false;
}

// One refutation per named individual through the DL pipeline; an
// undecided one makes the whole answer undecided.
Result<std::vector<EntityId>> dl_instances(const trelvanic_core::Ontology& ontology, EntityId cls, const trelvanic_core::Environment& env) {
  std::vector<EntityId> members;
  const auto records = ontology.entities().records();
  for (uint32_t i = 0; i < records.size(); ++i) {
    const EntityKind k = records[i].kind;
    if (k != EntityKind::Individual && k != EntityKind::ClassIndividual && k != EntityKind::ObjectPropertyIndividual) {
      continue;
    }
    auto yes = dl_entails_class_assertion(ontology, EntityId(i), cls, env);
    if (!yes) return std::unexpected(std::move(yes.error()));
    if (*yes) members.push_back(EntityId(i));
  }
  return members;
}

Result<std::vector<EntityId>> el_instances(const trelvanic_core::Ontology& ontology, EntityId cls, const trelvanic_core::Environment& env) {
  if (has_complex_class_assertion(ontology)) return dl_instances(ontology, cls, env);
  auto members = trelvanic_el::ElClassifier::instances(ontology, cls, trelvanic_el::told_threads(env));
  if (!members) return std::unexpected(Error::el(std::move(members.error())));
  return std::move(*members);
}

bool is_named_individual(EntityKind k) {
  return k == EntityKind::Individual || k == EntityKind::ClassIndividual || k == EntityKind::ObjectPropertyIndividual;
}

}  // namespace

std::optional<bool> DlRealisation::instance_of(EntityId individual, EntityId cls) const {
  auto it = class_of.find(individual);
  if (it == class_of.end()) return std::nullopt;
  return inconsistent || taxonomy.is_subsumed(it->second, cls) || (thing && taxonomy.is_subsumed(*thing, cls));
}

std::optional<DlRealisation> dl_realise(const trelvanic_core::Ontology& ontology, bool hybrid,
                                        std::optional<double> budget_secs, const trelvanic_core::Environment& env) {
  constexpr std::string_view kFreshPrefix = "urn:trelvanic:realisation:";
  trelvanic_core::Ontology copy = ontology.clone();
  DlRealisation out;
  // owl:Thing named, so that the classes equivalent to it are listed with it.
  auto thing = copy.entity_id(trelvanic_core::kOwlThing, EntityKind::Class);
  if (!thing) return std::nullopt;
  out.thing = *thing;
  const auto records = ontology.entities().records();
  uint64_t n = 0;
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (!is_named_individual(records[i].kind)) continue;
    std::string name;
    do name = std::string(kFreshPrefix) + std::to_string(n++);
    while (copy.lookup_entity(name));
    auto cls = copy.entity_id(name, EntityKind::Class);
    if (!cls) return std::nullopt;
    trelvanic_core::DlStore& dl = copy.dl_mut();
    const trelvanic_core::CeId named = dl.intern_ce(trelvanic_core::ClassExpr::atomic(*cls));
    const trelvanic_core::CeId nominal = dl.intern_ce(trelvanic_core::ClassExpr::one_of({EntityId(i)}));
    dl.push_axiom(trelvanic_core::DlAxiom::equivalent_classes({named, nominal}));
    out.class_of.emplace(EntityId(i), *cls);
  }
  if (out.class_of.empty()) return std::nullopt;
  auto taxonomy = hybrid        ? dl_classify_by_modules(copy, budget_secs, env)
                  : budget_secs ? dl_classify_bounded(*budget_secs, std::move(copy), false, env)
                                : dl_classify(copy, false, env);
  if (!taxonomy) return std::nullopt;
  out.taxonomy = std::move(*taxonomy);
  const auto unsat = out.taxonomy.unsatisfiable();
  out.inconsistent = std::any_of(out.class_of.begin(), out.class_of.end(), [&](const auto& entry) {
    return std::find(unsat.begin(), unsat.end(), entry.second) != unsat.end();
  });
  return out;
}

namespace rows {

Result<std::vector<EntityId>> instances_el(const trelvanic_core::Reasoner& reasoner, EntityId cls) {
  return el_instances(reasoner.ontology(), cls, reasoner.environment());
}

Result<std::vector<EntityId>> instances_none(const trelvanic_core::Reasoner&, EntityId) {
  return std::unexpected(Error::el_message("instance queries need a taxonomy classification route"));
}

Result<std::vector<EntityId>> instances_dl(const trelvanic_core::Reasoner& reasoner, EntityId cls) {
  return dl_instances(reasoner.ontology(), cls, reasoner.environment());
}

// The members in the rule-extended clone, when the rules saw every entailed
// fact; the EL engine answers when it takes the clone.
Result<std::vector<EntityId>> instances_swrl(const trelvanic_core::Reasoner& reasoner, EntityId cls) {
  const trelvanic_core::Environment& env = reasoner.environment();
  auto extended = swrl_extend(reasoner.ontology(), env);
  if (!extended) return std::unexpected(std::move(extended.error()));
  if (!extended->complete) return std::unexpected(Error::core(trelvanic_core::Error::consistency_incomplete()));
  if (trelvanic_profile::el_engine_accepts(extended->ontology)) return el_instances(extended->ontology, cls, env);
  return dl_instances(extended->ontology, cls, env);
}

}  // namespace rows

Result<std::vector<EntityId>> instances_of(const trelvanic_core::Reasoner& reasoner, EntityId cls) {
  auto route = trelvanic_profile::resolve_route(reasoner.profile(), reasoner.ontology());
  if (!route) return std::unexpected(Error::el_profile(route.error()));
  return engine_row(route->engine).instances(reasoner, cls);
}

}  // namespace trelvanic_facade
