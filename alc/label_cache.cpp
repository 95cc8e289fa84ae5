#include "alc/label_cache.h"

#include <algorithm>

namespace trelvanic_alc {

void LabelCache::add_satisfiable(std::span<const uint32_t> label, std::span<const uint32_t> looks, uint64_t hash) {
  if (label.empty() || concepts_.size() + label.size() > kMaxConcepts) return;
  std::vector<uint32_t>& same = by_hash_[hash];
  for (uint32_t s : same) {
    const Set& set = sets_[s];
    if (set.end - set.begin == label.size() &&
        std::equal(label.begin(), label.end(), concepts_.begin() + set.begin))
      return;
  }
  const auto id = static_cast<uint32_t>(sets_.size());
  Set set{static_cast<uint32_t>(concepts_.size()), 0, static_cast<uint32_t>(looks_.size()), 0};
  concepts_.insert(concepts_.end(), label.begin(), label.end());
  looks_.insert(looks_.end(), looks.begin(), looks.end());
  set.end = static_cast<uint32_t>(concepts_.size());
  set.looks_end = static_cast<uint32_t>(looks_.size());
  sets_.push_back(set);
  same.push_back(id);
  if (label.back() >= postings_.size()) postings_.resize(size_t{label.back()} + 1);
  for (uint32_t c : label) postings_[c].push_back(id);
}

// Whether the sorted set holds every concept of the sorted `label`.
bool LabelCache::holds_all(const Set& s, std::span<const LabelEntry> label) const {
  const uint32_t* it = concepts_.data() + s.begin;
  const uint32_t* end = concepts_.data() + s.end;
  for (const LabelEntry& e : label) {
    while (it != end && *it < e.ce) ++it;
    if (it == end || *it != e.ce) return false;
    ++it;
  }
  return true;
}

void LabelCache::add_unsatisfiable_set(std::span<const uint32_t> set) {
  if (set.empty() || unsat_concepts_.size() + set.size() > kMaxConcepts) return;
  std::vector<uint32_t>& same_first = unsat_by_first_[set.front()];
  for (uint32_t s : same_first) {
    const auto [begin, end] = unsat_sets_[s];
    if (end - begin == set.size() && std::equal(set.begin(), set.end(), unsat_concepts_.begin() + begin)) return;
  }
  same_first.push_back(static_cast<uint32_t>(unsat_sets_.size()));
  const auto begin = static_cast<uint32_t>(unsat_concepts_.size());
  unsat_concepts_.insert(unsat_concepts_.end(), set.begin(), set.end());
  unsat_sets_.emplace_back(begin, static_cast<uint32_t>(unsat_concepts_.size()));
}

bool LabelCache::find_unsatisfiable(std::span<const LabelEntry> label, uint32_t* dep, DepSets& deps) const {
  for (size_t i = 0; i < label.size(); ++i) {
    auto it = unsat_by_first_.find(label[i].ce);
    if (it == unsat_by_first_.end()) continue;
    for (uint32_t s : it->second) {
      const auto [begin, end] = unsat_sets_[s];
      uint32_t d = 0;
      size_t j = i;
      bool all = true;
      for (uint32_t k = begin; k < end && all; ++k) {
        while (j < label.size() && label[j].ce < unsat_concepts_[k]) ++j;
        if (j == label.size() || label[j].ce != unsat_concepts_[k]) {
          all = false;
        } else {
          d = deps.join(d, label[j].dep);
          ++j;
        }
      }
      if (all) {
        *dep = d;
        return true;
      }
    }
  }
  return false;
}

}  // namespace trelvanic_alc
