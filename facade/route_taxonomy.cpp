#include "facade/route_taxonomy.h"

#include <algorithm>
#include <optional>
#include <variant>

#include <absl/container/flat_hash_set.h>

#include "core/standard_ids.h"
#include "facade/consistency.h"
#include "rl/subsumers.h"
#include "profile/analysis.h"
#include "rl/report.h"

namespace trelvanic_facade {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::Taxonomy;

std::vector<EntityId> named_classes(const Ontology& ontology) {
  const trelvanic_core::StandardIds standard = trelvanic_profile::standard_ids(ontology);
  const std::vector<uint32_t> firsts = trelvanic_core::entity_alias_firsts(ontology.iris(), ontology.entities());
  const auto records = ontology.entities().records();
  std::vector<EntityId> out;
  for (uint32_t i = 0; i < records.size(); ++i) {
    const EntityId id(i);
    if (!kind_satisfies(records[i].kind, EntityKind::Class) || records[i].anonymous || id == standard.thing ||
        id == standard.nothing)
      continue;
    if (!firsts.empty() && firsts[i] != i) continue;
    out.push_back(id);
  }
  return out;
}

std::vector<EntityId> classes_directly_under_thing(const Ontology& ontology, const Taxonomy& taxonomy) {
  absl::flat_hash_set<EntityId> listed;
  for (const auto& edge : taxonomy.edges()) {
    listed.insert(edge.first);
    listed.insert(edge.second);
  }
  for (EntityId id : taxonomy.unsatisfiable()) listed.insert(id);
  for (const auto& cluster : taxonomy.clusters()) listed.insert(cluster.begin(), cluster.end());
  std::vector<EntityId> out = named_classes(ontology);
  std::erase_if(out, [&](EntityId id) { return listed.contains(id); });
  return out;
}

std::optional<Taxonomy> taxonomy_over(const Taxonomy& taxonomy, const Ontology& from, const Ontology& to) {
  const std::vector<EntityId> classes = named_classes(to);
  if (classes.size() != named_classes(from).size()) return std::nullopt;
  // A class of `from` by its IRI in `to`, or nullopt.
  const auto moved = [&](EntityId id) -> std::optional<EntityId> {
    const auto iri = from.entity_iri(id);
    const auto there = iri ? to.lookup_entity(*iri) : std::nullopt;
    if (!there || !kind_satisfies(to.entities().kind(*there), EntityKind::Class)) return std::nullopt;
    return there;
  };
  for (EntityId c : classes) {
    const auto iri = to.entity_iri(c);
    const auto here = iri ? from.lookup_entity(*iri) : std::nullopt;
    if (!here || !kind_satisfies(from.entities().kind(*here), EntityKind::Class)) return std::nullopt;
  }
  const auto thing = trelvanic_profile::standard_ids(to).thing;
  const auto& limits = from.limits();
  if (thing && !trelvanic_profile::standard_ids(from).thing && limits && from.entity_count() >= limits->max_entities) {
    return std::nullopt;
  }
  std::vector<trelvanic_core::SubsumptionEdge> edges;
  edges.reserve(taxonomy.edges().size());
  for (const auto& [sub, sup] : taxonomy.edges()) {
    const auto a = moved(sub), b = moved(sup);
    if (!a || !b) return std::nullopt;
    edges.emplace_back(*a, *b);
  }
  std::vector<std::vector<EntityId>> clusters;
  for (const auto& cluster : taxonomy.clusters()) {
    std::vector<EntityId>& out = clusters.emplace_back();
    for (EntityId c : cluster) {
      const auto a = moved(c);
      if (!a) return std::nullopt;
      out.push_back(*a);
    }
    std::sort(out.begin(), out.end());
  }
  std::vector<EntityId> unsatisfiable;
  for (EntityId c : taxonomy.unsatisfiable()) {
    const auto a = moved(c);
    if (!a) return std::nullopt;
    unsatisfiable.push_back(*a);
  }
  std::sort(edges.begin(), edges.end());
  std::sort(clusters.begin(), clusters.end());
  std::sort(unsatisfiable.begin(), unsatisfiable.end());
  Taxonomy out = Taxonomy::from_parts(std::move(edges), std::move(clusters), std::move(unsatisfiable));
  if (taxonomy.inconsistent()) out.mark_inconsistent();
  return out;
}

MaterialisationTaxonomy materialisation_taxonomy(EntailmentAnswers& answers, trelvanic_core::Profile profile,
                                                 const Ontology& ontology, const ClassifyOutcome& outcome) {
  MaterialisationTaxonomy out;
  const auto* rl = std::get_if<RlOutcome>(&outcome);
  const auto* rdfs = std::get_if<RdfsOutcome>(&outcome);
  if (!rl && !rdfs) return out;
  const MaterializationReport& report = rl ? rl->report : rdfs->report;
  const auto kept = answers.consistency(profile, ontology);
  const bool inconsistent = trelvanic_rl::run_shows_inconsistency(report.clashes, ontology) ||
                            (rl && kept && kept->complete && !kept->consistent);
  if (inconsistent) {
    // Every class is listed, owl:Thing too where the ontology names it.
    std::vector<EntityId> all = named_classes(ontology);
    if (const auto thing = trelvanic_profile::standard_ids(ontology).thing) {
      all.insert(std::lower_bound(all.begin(), all.end(), *thing), *thing);
    }
    out.taxonomy = Taxonomy::of_inconsistent(std::move(all));
    out.consistent = false;
    return out;
  }
  if (!rl) return out;
  if (kept && kept->complete) out.consistent = kept->consistent;
  if (holds_less_than_source(ontology)) return out;
  // Kept superclasses were read from a saturation that proved the ontology
  // consistent with every axiom in an OWL 2 RL form (rl/subsumers.h).
  answers.read_rl_run(profile, ontology);
  const RlSubsumers* supers = answers.kept_rl_subsumers(profile, ontology);
  if (!supers) return out;
  out.consistent = true;
  for (EntityId c : named_classes(ontology)) {
    if (!supers->supers.contains(c)) return out;
  }
  out.taxonomy = supers->taxonomy(named_classes(ontology));
  return out;
}

}  // namespace trelvanic_facade
