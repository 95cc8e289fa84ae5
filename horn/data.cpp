#include "horn/data.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "core/cancel.h"
#include "core/progress.h"
#include "el/taxonomy_extract.h"
#include "horn/normal_form.h"
#include "profile/analysis.h"
#include "profile/horn_capability.h"

namespace trelvanic_horn {

namespace {

// Rows of (row, value) pairs by their row, in one flat array.
template <class V>
class DataRows {
 public:
  DataRows(size_t rows, const std::vector<std::pair<uint32_t, V>>& pairs) : start_(rows + 1, 0) {
    for (const auto& entry : pairs) ++start_[entry.first + 1];
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    items_.resize(start_.back());
    std::vector<uint32_t> at(start_.begin(), start_.end() - 1);
    for (const auto& [row, value] : pairs) items_[at[row]++] = value;
  }
  std::span<const V> operator[](size_t row) const {
    return std::span<const V>(items_).subspan(start_[row], start_[row + 1] - start_[row]);
  }

 private:
  std::vector<uint32_t> start_;
  std::vector<V> items_;
};

using Pair = std::pair<uint32_t, uint32_t>;

// The named classes' contexts of one saturation, as the extraction reads them.
class DataSubsumers final : public trelvanic_el::SubsumerSource {
 public:
  DataSubsumers(const HornNormalForm& nf, const HornSaturation& s) : nf_(nf), s_(s) {}
  uint32_t class_count() const override { return nf_.class_count; }
  const trelvanic_el::IdSet<uint32_t>& subsumers(uint32_t c) const override { return s_.subsumers(c); }
  bool unsatisfiable(uint32_t c) const override { return s_.unsatisfiable(c); }
  bool is_nominal(uint32_t) const override { return false; }

 private:
  const HornNormalForm& nf_;
  const HornSaturation& s_;
};

std::string stopped_reason(const HornStats& stats, uint64_t memory_limit) {
  if (!stats.out_of_memory) return "cancelled";
  return "the Horn saturation stopped at the memory limit (" + std::to_string(memory_limit >> 20) +
         " MiB held by the saturation; TRELVANIC_TABLEAU_MAX_MEMORY_MB raises it)";
}

// Every data property at or above each one (itself first).
std::vector<std::vector<uint32_t>> data_properties_up(const HornData& data) {
  const size_t n = data.data_properties.size();
  const DataRows<uint32_t> supers(n, data.data_inclusions);
  std::vector<std::vector<uint32_t>> up(n);
  std::vector<uint32_t> seen(n, UINT32_MAX);
  for (uint32_t p = 0; p < n; ++p) {
    std::vector<uint32_t> stack{p};
    seen[p] = p;
    while (!stack.empty()) {
      const uint32_t q = stack.back();
      stack.pop_back();
      up[p].push_back(q);
      for (uint32_t sup : supers[q]) {
        if (seen[sup] == p) continue;
        seen[sup] = p;
        stack.push_back(sup);
      }
    }
  }
  return up;
}

}  // namespace

std::expected<HornDataReport, std::string> realise_horn_data(const trelvanic_core::Ontology& ontology, bool taxonomy,
                                                             size_t threads, uint64_t memory_limit) {
  if (auto refused = trelvanic_profile::horn_data_refusal(ontology)) return std::unexpected(std::move(*refused));
  trelvanic_core::progress_begin("normalising");
  HornData data;
  auto nf = normalize_horn(ontology, data);
  if (!nf) return std::unexpected(std::move(nf.error()));
  // Merges of named individuals (with each other or with anonymous
  // elements) and ∃U.A ⊑ B, which makes one individual's classes depend on
  // any other's, are the tableau's.
  if (!nf->at_most_one.empty()) return std::unexpected(std::string("at-most restrictions with individuals"));
  if (!nf->universal_left.empty())
    return std::unexpected(std::string("the universal property on the left with individuals"));

  trelvanic_core::progress_begin("saturating");
  HornSaturation saturation(*nf);
  HornDataReport out;
  out.stats = saturation.run(taxonomy, threads, memory_limit);
  if (out.stats.cancelled) return std::unexpected(stopped_reason(out.stats, memory_limit));
  out.individuals = data.individuals;
  out.inconsistent = saturation.unsatisfiable(kTop) || data.different_from_itself;

  const uint32_t n = static_cast<uint32_t>(data.individuals.size());
  // What each individual is told to be: its class assertions, and the
  // domains of its data properties' values.
  std::vector<std::vector<uint32_t>> pending(n);
  for (const auto& [a, c] : data.types) pending[a].push_back(c);
  {
    const auto up = data_properties_up(data);
    const DataRows<uint32_t> domains(data.data_properties.size(), data.data_domains);
    for (const auto& [a, p] : data.data_values)
      for (uint32_t q : up[p])
        for (uint32_t c : domains[q]) pending[a].push_back(c);
  }
  // R(a, b) both ways: (R, b) in a's row, (R⁻, a) in b's.
  std::vector<std::pair<uint32_t, Pair>> edge_rows;
  edge_rows.reserve(2 * data.edges.size());
  for (const HornData::Edge& e : data.edges) {
    edge_rows.push_back({e.subject, {e.role, e.object}});
    edge_rows.push_back({e.object, {HornNormalForm::inverse(e.role), e.subject}});
  }
  const DataRows<Pair> neighbours(n, edge_rows);
  edge_rows = {};
  std::vector<std::pair<uint32_t, Pair>> universal_rows;
  for (const RoleForm& u : nf->universals) universal_rows.push_back({u.sub, {u.role, u.filler}});
  const DataRows<Pair> universals(nf->concept_count, universal_rows);

  std::vector<std::vector<uint32_t>> types(n);  // T(a), ascending
  std::vector<uint32_t> context(n, 0);
  std::vector<uint32_t> changed;  // individuals whose T(a) is to grow
  std::vector<uint8_t> queued(n, 0);
  for (uint32_t a = 0; a < n; ++a) changed.push_back(a);
  std::vector<uint32_t> grown;
  trelvanic_core::progress_begin("materialising");
  while (!changed.empty() && !out.inconsistent) {
    ++out.rounds;
    if (trelvanic_core::cancel_requested()) return std::unexpected(std::string("cancelled"));
    for (uint32_t a : changed) {
      queued[a] = 0;
      std::vector<uint32_t> label = types[a];
      label.insert(label.end(), pending[a].begin(), pending[a].end());
      label.push_back(kTop);
      pending[a].clear();
      context[a] = saturation.add_label(std::move(label));
    }
    const HornStats s = saturation.saturate_labels();
    if (s.cancelled) return std::unexpected(stopped_reason(s, memory_limit));
    out.stats = s;
    std::vector<uint32_t> next;
    for (uint32_t a : changed) {
      if (saturation.unsatisfiable(context[a])) {
        out.inconsistent = true;
        break;
      }
      // The concepts new to T(a) cross a's edges through their universals.
      grown.clear();
      std::vector<uint32_t>& t = types[a];
      saturation.subsumers(context[a]).for_each([&](uint32_t c) {
        if (!std::binary_search(t.begin(), t.end(), c)) grown.push_back(c);
      });
      if (grown.empty()) continue;
      std::sort(grown.begin(), grown.end());
      std::vector<uint32_t> merged;
      merged.reserve(t.size() + grown.size());
      std::merge(t.begin(), t.end(), grown.begin(), grown.end(), std::back_inserter(merged));
      t.swap(merged);
      for (uint32_t c : grown) {
        for (const auto& [s_role, b_concept] : universals[c]) {
          for (const auto& [r, b] : neighbours[a]) {
            if (!nf->roles.is_sub(r, s_role)) continue;
            if (std::binary_search(types[b].begin(), types[b].end(), b_concept)) continue;
            pending[b].push_back(b_concept);
            if (queued[b] == 0) {
              queued[b] = 1;
              next.push_back(b);
            }
          }
        }
      }
    }
    changed.swap(next);
  }

  out.types.assign(n, {});
  if (!out.inconsistent) {
    for (uint32_t a = 0; a < n; ++a) {
      for (uint32_t c : types[a])
        if (nf->is_class(c)) out.types[a].push_back(nf->class_entity[c - kFirstClass]);
      std::sort(out.types[a].begin(), out.types[a].end());
    }
  }
  if (taxonomy) {
    trelvanic_core::progress_begin("extracting");
    const trelvanic_el::ClassTaxonomy t = trelvanic_el::extract_taxonomy(DataSubsumers(*nf, saturation), 0, threads);
    const trelvanic_core::StandardIds standard = trelvanic_profile::standard_ids(ontology);
    out.taxonomy = trelvanic_el::entity_taxonomy(t, nf->class_entity, standard.thing, standard.nothing,
                                                 t.inconsistent || out.inconsistent);
    out.taxonomy->canonicalize_entity_aliases(ontology.iris(), ontology.entities());
  }
  return out;
}

}  // namespace trelvanic_horn
