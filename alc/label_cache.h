// DL engine (tableau): label sets whose satisfiability earlier searches over
// the same ontology settled, for the later searches of one `Tableau` (a
// classification runs thousands of them, and their models repeat the same
// worlds).
//
//   LabelCache cache;
//   cache.add_unsatisfiable(ce);                  // a closed search of ce alone
//   cache.add_satisfiable(label, looks);          // a world that stands on its own
//   cache.find_satisfiable(label, accept);        // a known set holding `label`
//
// Satisfiable sets are the labels of worlds of finished open branches whose
// part of the model stands on its own: cut from its parent, the world and
// what lies under it (with the copies its blocked worlds stand for) still
// form a model in which the world holds its whole label. Which of them a
// later world may take depends on that world's parent (the set's ∀ and ≤
// entries may look back over the edge from it), so the caller decides that
// through `accept`, with the set's entries that look at neighbours (`looks`).
//
// Unsatisfiable concepts are those a whole search proved to have no
// instance in any model of the ontology, and unsatisfiable sets the
// choice-free labels of worlds under which a choice-free clash lay, where
// nothing but the world's own label reached that part of the tree
// (`Expander::record_unsatisfiable`): a world holding one closes at once,
// resting on what its entries of it rest on. Nothing is learned from a
// clash that rests on a choice, or from a world whose ≤ entries count its
// parent, since its clash may rest on the labels of other worlds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "alc/branch.h"

namespace trelvanic_alc {

class LabelCache {
 public:
  // Candidates a lookup compares at most, the most recent first.
  static constexpr size_t kCandidates = 16;
  // Concepts kept over all satisfiable sets at most; past it nothing more
  // is learned.
  static constexpr size_t kMaxConcepts = size_t{1} << 24;

  // `label` sorted, without repeats; `looks` the concepts of it that read
  // the world's neighbours (∀, automaton states, ≤).
  void add_satisfiable(std::span<const uint32_t> label, std::span<const uint32_t> looks, uint64_t hash);
  // Calls accept(looks) for known satisfiable sets holding every concept of
  // `label` (sorted), at most `kCandidates` of them; true at the first one
  // it accepts.
  template <class Accept>
  bool find_satisfiable(std::span<const LabelEntry> label, uint64_t hash, Accept&& accept) const;

  void add_unsatisfiable(uint32_t ce) { unsatisfiable_.insert(ce); }
  // A set of concepts (sorted) with no common instance in any model.
  void add_unsatisfiable_set(std::span<const uint32_t> set);
  [[nodiscard]] bool has_unsatisfiable_sets() const { return !unsat_sets_.empty(); }
  // Whether a known unsatisfiable set lies within `label`; `dep` gets the
  // union of what the label's entries of that set rest on.
  bool find_unsatisfiable(std::span<const LabelEntry> label, uint32_t* dep, DepSets& deps) const;
  [[nodiscard]] bool unsatisfiable(uint32_t ce) const { return unsatisfiable_.contains(ce); }

  [[nodiscard]] size_t satisfiable_sets() const { return sets_.size(); }

 private:
  struct Set {
    uint32_t begin, end;              // into `concepts_`
    uint32_t looks_begin, looks_end;  // into `looks_`
  };
  [[nodiscard]] bool holds_all(const Set& s, std::span<const LabelEntry> label) const;
  [[nodiscard]] std::span<const uint32_t> looks(const Set& s) const {
    return std::span<const uint32_t>(looks_).subspan(s.looks_begin, s.looks_end - s.looks_begin);
  }

  std::vector<uint32_t> concepts_, looks_;
  std::vector<Set> sets_;
  absl::flat_hash_map<uint64_t, std::vector<uint32_t>> by_hash_;  // label hash → sets
  std::vector<std::vector<uint32_t>> postings_;                   // concept → sets holding it
  absl::flat_hash_set<uint32_t> unsatisfiable_;
  std::vector<uint32_t> unsat_concepts_;
  std::vector<std::pair<uint32_t, uint32_t>> unsat_sets_;  // ranges of `unsat_concepts_`
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> unsat_by_first_;  // least concept → sets
};

template <class Accept>
bool LabelCache::find_satisfiable(std::span<const LabelEntry> label, uint64_t hash, Accept&& accept) const {
  if (sets_.empty() || label.empty()) return false;
  // The same set first, then supersets through the rarest concept's postings.
  if (auto it = by_hash_.find(hash); it != by_hash_.end())
    for (uint32_t s : it->second) {
      const Set& set = sets_[s];
      if (set.end - set.begin == label.size() && holds_all(set, label) && accept(looks(set))) return true;
    }
  const std::vector<uint32_t>* rarest = nullptr;
  for (const LabelEntry& e : label) {
    if (e.ce >= postings_.size() || postings_[e.ce].empty()) return false;
    if (rarest == nullptr || postings_[e.ce].size() < rarest->size()) rarest = &postings_[e.ce];
  }
  size_t seen = 0;
  for (size_t k = rarest->size(); k-- > 0 && seen < kCandidates;) {
    const Set& set = sets_[(*rarest)[k]];
    if (set.end - set.begin <= label.size()) continue;  // the same size was looked at by hash
    ++seen;
    if (holds_all(set, label) && accept(looks(set))) return true;
  }
  return false;
}

}  // namespace trelvanic_alc
