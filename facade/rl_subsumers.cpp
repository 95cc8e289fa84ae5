#include "facade/rl_subsumers.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/axiom_store.h"
#include "core/dirty.h"
#include "core/vocabulary.h"
#include "rl/abox.h"
#include "rl/engine.h"
#include "rl/report.h"

namespace trelvanic_facade {

using trelvanic_core::Axiom;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

namespace {

using trelvanic_core::kOwlThing;
using trelvanic_core::kOwlNothing;
constexpr std::string_view kFreshPrefix = "urn:trelvanic:rl-subsumers:";

// Saturates `ontology` in place; true when the RL route proves it
// consistent with every axiom in an OWL 2 RL form (its rules then decide it
// whole).
bool saturated_complete_and_consistent(Ontology& ontology) {
  auto report = trelvanic_rl::RlEngine{}.saturate(ontology);
  if (!report) return false;
  if (trelvanic_rl::consistency_from_report(*report, ontology)) return false;  // a clash, or not all RL
  auto abox = trelvanic_rl::abox::is_abox_consistent(ontology);
  return abox && *abox;
}

bool is_class_kind(EntityKind kind) {
  return kind == EntityKind::Class || kind == EntityKind::ClassIndividual || kind == EntityKind::ClassObjectProperty;
}

}  // namespace

std::optional<bool> RlSubsumers::subsumed(EntityId sub, EntityId sup) const {
  auto it = supers.find(sub);
  if (it != supers.end()) return sub == sup || it->second.contains(sup);
  if (not_classes.contains(sub)) return sub == sup;
  return std::nullopt;
}

namespace {

bool is_individual_kind(EntityKind kind) {
  return kind == EntityKind::Individual || kind == EntityKind::ClassIndividual ||
         kind == EntityKind::ObjectPropertyIndividual;
}

// Every named individual stated to be in owl:Thing, which holds in every
// model: a fresh element's link to an individual then derives nothing about
// that individual that the ontology alone did not.
bool add_thing_types(Ontology& ontology) {
  auto thing = ontology.entity_id(kOwlThing, EntityKind::Class);
  if (!thing) return false;
  const size_t count = ontology.entity_count();
  for (uint32_t i = 0; i < count; ++i) {
    auto record = ontology.entity(EntityId(i));
    if (!record || !is_individual_kind(record->kind)) continue;
    if (!ontology.add_axiom(Axiom::class_assertion(EntityId(i), *thing))) return false;
  }
  return true;
}

}  // namespace

std::optional<RlSubsumers> rl_subsumers(const Ontology& ontology) {
  Ontology base = ontology.clone();
  if (!add_thing_types(base) || !saturated_complete_and_consistent(base)) return std::nullopt;

  // One fresh element per named class, registered after every existing
  // entity, so an id at or past `first_fresh` is fresh.
  Ontology batch = base.clone();
  const uint32_t first_fresh = static_cast<uint32_t>(batch.entity_count());
  std::vector<std::pair<EntityId, EntityId>> fresh;  // (class, its element)
  const auto records = base.entities().records();
  uint64_t n = 0;
  std::vector<EntityId> not_classes;
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (!is_class_kind(records[i].kind)) {
      not_classes.push_back(EntityId(i));
      continue;
    }
    auto iri = base.entity_iri(EntityId(i));
    if (!iri || *iri == kOwlThing || *iri == kOwlNothing) continue;
    std::string name;
    do name = std::string(kFreshPrefix) + std::to_string(n++);
    while (batch.lookup_entity(name));
    auto x = batch.entity_id(name, EntityKind::Individual);
    if (!x || x->value < first_fresh) return std::nullopt;
    if (!batch.add_axiom(Axiom::class_assertion(*x, EntityId(i)))) return std::nullopt;
    fresh.emplace_back(EntityId(i), *x);
  }
  if (!saturated_complete_and_consistent(batch)) return std::nullopt;
  if (batch.dl().axiom_count() != base.dl().axiom_count()) return std::nullopt;

  // Facts flow between individuals only along the axioms that relate them
  // (the engine's facts about complex classes stay inside one individual).
  // So the individuals are grouped by those axioms, and no group may hold
  // two fresh elements: each fresh element's facts, and those of the
  // individuals it reaches, are then its own probe's.
  const auto& store = batch.axioms();
  std::vector<uint32_t> parent(batch.entity_count());
  for (uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto find = [&](uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::vector<uint32_t> individuals;
  for (uint32_t i = 0; i < store.size(); ++i) {
    const trelvanic_core::AxiomId id(i);
    if (store.is_removed(id)) continue;
    size_t count = 0;
    individuals.clear();
    for (EntityId e : trelvanic_core::axiom_signature(store.view(id))) {
      count += e.value >= first_fresh;
      auto record = batch.entity(e);
      if (record && e.value < parent.size() && is_individual_kind(record->kind)) individuals.push_back(e.value);
    }
    if (count > 1) return std::nullopt;
    for (size_t k = 1; k < individuals.size(); ++k) parent[find(individuals[k])] = find(individuals[0]);
  }
  absl::flat_hash_set<uint32_t> groups;
  for (const auto& [cls, x] : fresh) {
    if (!groups.insert(find(x.value)).second) return std::nullopt;
  }

  RlSubsumers out;
  out.not_classes.insert(not_classes.begin(), not_classes.end());
  out.supers.reserve(fresh.size());
  for (const auto& [cls, x] : fresh) {
    // An element equal to another individual could carry that one's facts.
    if (const auto* same = batch.same_as(x); same && same->size() > 1) return std::nullopt;
    auto& supers = out.supers[cls];
    for (EntityId c : batch.classes_of(x)) supers.insert(c);
  }
  return out;
}

}  // namespace trelvanic_facade
