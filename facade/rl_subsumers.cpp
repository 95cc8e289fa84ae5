#include "facade/rl_subsumers.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/materializer_session.h"
#include "bridge/triples.h"
#include "core/axiom_store.h"
#include "core/dirty.h"
#include "core/vocabulary.h"
#include "materializer/vocabulary.h"
#include "profile/analysis.h"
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
constexpr std::string_view kFreshPrefix = "urn:trelvanic:rl-subsumers:";

using trelvanic_bridge::MaterializerSession;

// A saturation whose rule engine (with the closure it holds) is kept for a
// look at the triples afterwards.
struct Saturated {
  std::unique_ptr<MaterializerSession> session;
  bool complete_and_consistent = false;
};

// Saturates `ontology` in place as the RL engine does; complete_and_consistent
// when the RL route proves it consistent with every axiom in an OWL 2 RL
// form (its rules then decide it whole).
Saturated saturate(Ontology& ontology) {
  const size_t initial = trelvanic_rl::live_axiom_count(ontology);
  auto run = trelvanic_bridge::materialize_with_session(ontology, std::make_unique<MaterializerSession>(), false,
                                                        trelvanic_rl::kEngineMaxAxioms,
                                                        trelvanic_rl::kEngineMaxEntities);
  Saturated out{std::move(run.session), false};
  if (!run.outcome) return out;
  auto report = trelvanic_rl::report_from_outcome(ontology, initial, trelvanic_rl::live_axiom_count(ontology),
                                                  *run.outcome);
  if (trelvanic_rl::consistency_from_report(report, ontology)) return out;  // a clash, or not all RL
  auto abox = trelvanic_rl::abox::is_abox_consistent(ontology);
  out.complete_and_consistent = abox && *abox;
  return out;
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

std::optional<bool> RlSubsumers::instance_of(EntityId individual, EntityId cls) const {
  auto it = types.find(individual);
  if (it == types.end()) return std::nullopt;
  return it->second.contains(cls);
}

std::optional<bool> RlSubsumers::related(EntityId subject, EntityId property, EntityId object) const {
  if (names_top_property || !types.contains(subject) || !types.contains(object)) return std::nullopt;
  return links.contains({subject.value, property.value, object.value});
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

namespace {

using trelvanic_materializer::TermId;
using trelvanic_materializer::Triple;

// The longest owl:propertyChainAxiom list in the closure (lists are walked
// through rdf:rest, each node once).
size_t longest_chain(const std::vector<Triple>& closure) {
  namespace v = trelvanic_materializer::vocab;
  absl::flat_hash_map<TermId, TermId> rest;
  for (const Triple& t : closure) {
    if (t.predicate == v::rdf_rest) rest.emplace(t.subject, t.object);
  }
  size_t longest = 0;
  for (const Triple& t : closure) {
    if (t.predicate != v::owl_propertyChainAxiom) continue;
    size_t length = 0;
    absl::flat_hash_set<TermId> seen;
    for (TermId node = t.object; node != v::rdf_nil && seen.insert(node).second; ++length) {
      auto it = rest.find(node);
      if (it == rest.end()) break;
      node = it->second;
    }
    longest = std::max(longest, length + 1);
  }
  return longest;
}

// The rule engine's closure of the ontology before the fresh elements
// (`before`), continued with the triples of their assertions (`fresh_axioms`
// of `batch`) is each probe's own when
//   (a) no triple names two fresh elements,
//   (b) the triples that name none are exactly `before`,
//   (c) no property chain has three links or more.
// Every rule but prp-spo2 concludes over terms its premises name, and a
// premise naming fresh x_B beside the terms of a conclusion about x_A names
// x_B and x_A together (a) or reaches x_A over a fact about a named term,
// which (b) says held without x_B; only a chain of three links or more can
// step over x_B between two named terms (x_A p1 o, o p2 x_B, x_B p3 o'
// gives x_A p o'), hence (c). So the facts of x_A and of the named terms
// are those of the probe that asserts A of x_A alone: the closure kept to
// them is closed under the rules and derived without the others.
// The named classes of each fresh element in that closure; nullopt when
// (a)-(c) fail.
std::optional<absl::flat_hash_map<TermId, std::vector<TermId>>> facts_kept_apart(
    trelvanic_materializer::Materializer& engine, const Ontology& batch,
    std::span<const trelvanic_core::AxiomId> fresh_axioms, std::span<const std::string> fresh_iris) {
  const std::vector<Triple> before = engine.triples();
  const size_t problems = engine.problems().size();
  std::vector<Triple> told;
  if (!trelvanic_bridge::export_axioms(batch, fresh_axioms, engine.dictionary(), told)) return std::nullopt;
  if (!engine.load(told) || !engine.reason()) return std::nullopt;
  if (engine.problems().size() != problems || engine.values_undecided()) return std::nullopt;
  absl::flat_hash_set<TermId> fresh;
  for (const std::string& iri : fresh_iris) {
    if (TermId t = engine.dictionary().find_iri(iri); t) fresh.insert(t);
  }
  const std::vector<Triple> after = engine.triples();
  if (longest_chain(after) >= 3) return std::nullopt;
  const absl::flat_hash_set<Triple> base(before.begin(), before.end());
  size_t unnamed = 0;
  absl::flat_hash_map<TermId, std::vector<TermId>> types;
  for (const Triple& t : after) {
    const int named = int(fresh.contains(t.subject)) + int(fresh.contains(t.predicate)) + int(fresh.contains(t.object));
    if (named > 1) return std::nullopt;
    if (named == 1) {
      if (t.predicate == trelvanic_materializer::vocab::rdf_type && fresh.contains(t.subject)) {
        types[t.subject].push_back(t.object);
      }
      continue;
    }
    if (!base.contains(t)) return std::nullopt;
    ++unnamed;
  }
  if (unnamed != base.size()) return std::nullopt;
  return types;
}

// The coarser test where (a)-(c) fail: facts flow between individuals only
// along the axioms that relate them, so the individuals are grouped by
// those axioms, and no group may hold two fresh elements; each fresh
// element's facts, and those of the individuals it reaches, are then its
// own probe's.
bool individuals_kept_apart(const Ontology& batch, uint32_t first_fresh,
                            const std::vector<std::pair<EntityId, EntityId>>& fresh) {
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
    if (count > 1) return false;
    for (size_t k = 1; k < individuals.size(); ++k) parent[find(individuals[k])] = find(individuals[0]);
  }
  absl::flat_hash_set<uint32_t> groups;
  for (const auto& [cls, x] : fresh) {
    if (!groups.insert(find(x.value)).second) return false;
  }
  return true;
}

}  // namespace

namespace {

// The class-kind entities among `ids` but owl:Thing (the rule engine
// leaves that typing implicit), sorted.
std::vector<EntityId> class_entities(const Ontology& ontology, std::vector<EntityId> ids) {
  const auto thing = trelvanic_profile::standard_ids(ontology).thing;
  std::erase_if(ids, [&](EntityId e) {
    auto record = ontology.entity(e);
    return !record || !is_class_kind(record->kind) || e == thing;
  });
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

std::optional<RlSubsumers> rl_subsumers(const Ontology& ontology) {
  Ontology base = ontology.clone();
  if (!add_thing_types(base)) return std::nullopt;
  Saturated first = saturate(base);
  if (!first.complete_and_consistent) return std::nullopt;
  RlSubsumers out;
  const auto records = base.entities().records();
  for (uint32_t i = 0; i < records.size(); ++i) {
    const EntityId a(i);
    if (!is_individual_kind(records[i].kind)) continue;
    if (const auto* same = base.same_as(a); same && same->size() > 1) continue;
    const auto classes = base.classes_of(a);
    out.types[a].insert(classes.begin(), classes.end());
  }
  for (const auto& [a, classes] : out.types) {
    for (const auto& [p, o] : base.object_assertions_of(a)) {
      if (out.types.contains(o)) out.links.insert({a.value, p.value, o.value});
    }
  }
  const trelvanic_core::StandardIds standard = trelvanic_profile::standard_ids(base);
  out.names_top_property = standard.top_object_property.has_value();

  // One fresh element per named class, registered after every existing
  // entity, so an id at or past `first_fresh` is fresh.
  Ontology batch = base.clone();
  const uint32_t first_fresh = static_cast<uint32_t>(batch.entity_count());
  std::vector<std::pair<EntityId, EntityId>> fresh;  // (class, its element)
  std::vector<std::string> fresh_iris;               // by element, as `fresh`
  std::vector<trelvanic_core::AxiomId> fresh_axioms;
  uint64_t n = 0;
  std::vector<EntityId> not_classes;
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (!is_class_kind(records[i].kind)) {
      not_classes.push_back(EntityId(i));
      continue;
    }
    if (standard.thing == EntityId(i) || standard.nothing == EntityId(i) || !base.entity_iri(EntityId(i))) continue;
    std::string name;
    do name = std::string(kFreshPrefix) + std::to_string(n++);
    while (batch.lookup_entity(name));
    auto x = batch.entity_id(name, EntityKind::Individual);
    if (!x || x->value < first_fresh) return out;
    auto added = batch.add_axiom(Axiom::class_assertion(*x, EntityId(i)));
    if (!added) return out;
    fresh.emplace_back(EntityId(i), *x);
    fresh_iris.push_back(std::move(name));
    fresh_axioms.push_back(*added);
  }
  // The rule engine goes on from the closure of `base` with the fresh
  // assertions alone; then the whole pipeline runs on the joint ontology.
  trelvanic_materializer::Materializer& engine = first.session->materializer();
  const auto apart = facts_kept_apart(engine, batch, fresh_axioms, fresh_iris);
  if (!saturate(batch).complete_and_consistent) return out;
  if (batch.dl().axiom_count() != base.dl().axiom_count()) return out;
  if (!apart && !individuals_kept_apart(batch, first_fresh, fresh)) return out;

  // The superclasses of every class, or none when one of them is in doubt.
  absl::flat_hash_map<EntityId, absl::flat_hash_set<EntityId>> supers;
  supers.reserve(fresh.size());
  for (size_t k = 0; k < fresh.size(); ++k) {
    const auto& [cls, x] = fresh[k];
    // An element equal to another individual could carry that one's facts.
    if (const auto* same = batch.same_as(x); same && same->size() > 1) return out;
    const auto classes = batch.classes_of(x);
    if (apart) {
      // The pipeline's classes are the closure's, which are the probe's.
      std::vector<EntityId> derived;
      auto it = apart->find(engine.dictionary().find_iri(fresh_iris[k]));
      if (it != apart->end()) {
        for (TermId t : it->second) {
          if (auto e = batch.lookup_entity(engine.dictionary().value(t))) derived.push_back(*e);
        }
      }
      if (class_entities(batch, std::move(derived)) !=
          class_entities(batch, std::vector<EntityId>(classes.begin(), classes.end()))) {
        return out;
      }
    }
    supers[cls].insert(classes.begin(), classes.end());
  }
  out.supers = std::move(supers);
  out.not_classes.insert(not_classes.begin(), not_classes.end());
  return out;
}

}  // namespace trelvanic_facade
