#include "dl/realise.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/entity_kind.h"
#include "core/vocabulary.h"
#include "dl/classify.h"
#include "dl/module_classify.h"

namespace trelvanic_dl {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

std::optional<bool> DlRealisation::instance_of(EntityId individual, EntityId cls) const {
  auto it = class_of.find(individual);
  if (it == class_of.end()) return std::nullopt;
  return inconsistent || taxonomy.entails_subsumption(it->second, cls, thing);
}

std::optional<DlRealisation> realise(const trelvanic_core::Ontology& ontology, bool hybrid,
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
    if (!kind_satisfies(records[i].kind, EntityKind::Individual)) continue;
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
  auto taxonomy = hybrid        ? classify_by_modules(copy, budget_secs, env)
                  : budget_secs ? classify_bounded(*budget_secs, std::move(copy), false, env)
                                : DlClassifier{.env = env}.classify(copy);
  if (!taxonomy) return std::nullopt;
  out.taxonomy = std::move(*taxonomy);
  const auto unsat = out.taxonomy.unsatisfiable();
  out.inconsistent = std::any_of(out.class_of.begin(), out.class_of.end(), [&](const auto& entry) {
    return std::find(unsat.begin(), unsat.end(), entry.second) != unsat.end();
  });
  return out;
}

}  // namespace trelvanic_dl
