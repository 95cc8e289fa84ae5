#include "profile/compact_part.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "profile/analysis.h"

namespace trelvanic_profile {

using trelvanic_core::AxiomId;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

std::optional<Ontology> compact_ontology_with(const Ontology& o, const LocalityIndex& index,
                                              std::span<const uint32_t> keep, std::span<const EntityId> extra) {
  std::vector<uint32_t> wanted;
  for (uint32_t n : keep) {
    if (n >= index.axiom_count()) return std::nullopt;
    const auto sig = index.signature(n);
    wanted.insert(wanted.end(), sig.begin(), sig.end());
  }
  for (EntityId e : extra) wanted.push_back(e.value);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  Ontology out;
  out.set_limits(o.limits());
  absl::flat_hash_map<uint32_t, EntityId> to;
  to.reserve(wanted.size());
  // The part's id of a source entity, registered on first use: the
  // signatures name the entities up front, in order, and an entity a
  // signature leaves out (inside a data range, say) comes when met.
  auto map = [&](EntityId e) -> std::optional<EntityId> {
    if (auto it = to.find(e.value); it != to.end()) return it->second;
    auto record = o.entity(e);
    if (!record) return std::nullopt;
    auto iri = o.resolve_iri(record->iri);
    if (!iri) return std::nullopt;
    auto id = out.entity_id_as_written(*iri, record->kind, std::numeric_limits<size_t>::max());
    if (!id) return std::nullopt;
    if (record->anonymous && !out.mark_anonymous_individual(*id)) return std::nullopt;
    to.emplace(e.value, *id);
    return *id;
  };
  for (uint32_t e : wanted) {
    if (!map(EntityId(e))) return std::nullopt;
  }

  std::vector<trelvanic_core::Axiom> told;
  std::vector<uint32_t> dl_kept;
  ConstructMask constructs = 0;
  bool unmapped = false;
  for (uint32_t n : keep) {
    const LocalAxiom& a = index.axiom(n);
    constructs |= a.constructs;
    if (a.in_dl_store) {
      dl_kept.push_back(a.id);
      continue;
    }
    auto view = o.axiom(AxiomId(a.id));
    if (!view) return std::nullopt;
    trelvanic_core::Axiom axiom = trelvanic_core::Axiom::from_view(*view);
    axiom.remap_entities([&](EntityId e) {
      auto m = map(e);
      if (!m) unmapped = true;
      return m.value_or(e);
    });
    told.push_back(std::move(axiom));
  }
  if (unmapped) return std::nullopt;
  for (const auto& r : out.add_axioms(told)) {
    if (!r) return std::nullopt;
  }
  if (!dl_kept.empty()) {
    if (!out.dl_mut().import_axioms_from(o.dl(), dl_kept, map)) return std::nullopt;
    out.reindex_dl_abox();
  }
  keep_part_facts(out, constructs, std::nullopt);
  return out;
}

}  // namespace trelvanic_profile
