#include "dl/el_bound.h"

#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include "core/iri.h"
#include "core/vocabulary.h"
#include "el/reasoner.h"

namespace trelvanic_dl {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

namespace {

// Entities that share their IRI, "%23" read as "#", with another one.
std::vector<uint8_t> aliased_entities(const Ontology& ontology) {
  const auto records = ontology.entities().records();
  std::vector<uint8_t> out(records.size(), 0);
  absl::flat_hash_map<std::string, uint32_t> first;
  std::string storage;
  bool any = false;
  for (uint32_t i = 0; i < records.size(); ++i) {
    const std::string_view iri = ontology.iris().text(records[i].iri);
    if (iri.find("%23") != std::string_view::npos) any = true;
  }
  if (!any) return out;
  for (uint32_t i = 0; i < records.size(); ++i) {
    const std::string_view key =
        trelvanic_core::normalize_iri_fragment_encoding(ontology.iris().text(records[i].iri), storage);
    auto [it, inserted] = first.try_emplace(std::string(key), i);
    if (!inserted) out[i] = out[it->second] = 1;
  }
  return out;
}

}  // namespace

ElBound el_lower_bound(const Ontology& ontology, const trelvanic_core::StandardIds& standard,
                       const Ontology& part, size_t threads) {
  ElBound out;
  // The part passed the EL engine's gate: its refusal would only be dropped.
  auto taxonomy = trelvanic_el::ElClassifier::classify_el_tbox(part, false, threads);
  if (!taxonomy) return out;
  out.applied = true;

  const std::vector<uint8_t> aliased = aliased_entities(ontology);
  const auto thing = standard.thing;
  const auto nothing = standard.nothing;
  auto plain = [&](EntityId c) {
    return c.value < aliased.size() && aliased[c.value] == 0 && c != thing && c != nothing;
  };
  for (const auto& [sub, sup] : taxonomy->taxonomy.edges())
    if (plain(sub) && plain(sup) && sub != sup) out.subsumptions.emplace_back(sub, sup);
  for (const auto& cluster : taxonomy->taxonomy.clusters()) {
    bool all_plain = true;
    for (EntityId c : cluster) all_plain = all_plain && plain(c);
    if (!all_plain) continue;
    // A ring of edges through the members gives every member every other.
    for (size_t k = 0; k < cluster.size(); ++k) out.subsumptions.emplace_back(cluster[k], cluster[(k + 1) % cluster.size()]);
  }
  for (EntityId c : taxonomy->taxonomy.unsatisfiable())
    if (plain(c)) out.unsatisfiable.push_back(c);
  return out;
}

}  // namespace trelvanic_dl
