// Horn engine: RuleIndex: the normal forms of a HornNormalForm filed under
// the concept that triggers them, so each rule finds its candidates for a
// new subsumer K ⊑ A with one lookup (the rules are listed in
// horn/rules/rules.h):
//   subs      A ⊑ B               as B                    (sub)
//   conjs     A ⊓ X ⊑ B           as (X, B), by either conjunct, sorted by X (conj)
//   exists    A ⊑ ∃R.B            as (R, B)               (exists)
//   alls      A ⊑ ∀R.B            as (R, B)               (forall, back)
//   at_most   A ⊑ ≤1 R.B          as (R, B)               (merge, merge-up)
// The lists are flat, with one offsets row per concept, so a new
// subsumer's rules cost one cache miss to find rather than one per list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "horn/normal_form.h"

namespace trelvanic_horn {

using Pair = std::pair<uint32_t, uint32_t>;

class RuleIndex {
 public:
  explicit RuleIndex(const HornNormalForm& nf);

  std::span<const uint32_t> subs(uint32_t a) const { return span(subs_, a, &Row::subs); }
  std::span<const Pair> conjs(uint32_t a) const { return span(conjs_, a, &Row::conjs); }
  std::span<const Pair> exists(uint32_t a) const { return span(exists_, a, &Row::exists); }
  std::span<const Pair> alls(uint32_t a) const { return span(alls_, a, &Row::alls); }
  std::span<const Pair> at_most(uint32_t a) const { return span(at_most_, a, &Row::at_most); }

 private:
  struct Row {
    uint32_t subs = 0, conjs = 0, exists = 0, alls = 0, at_most = 0;
  };

  // Files (key, item) pairs by key (stably), each key's start in its row.
  template <typename T>
  void file(std::vector<std::pair<uint32_t, T>>& pairs, std::vector<T>& items, uint32_t Row::* start) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    items.reserve(pairs.size());
    size_t k = 0;
    for (uint32_t row = 0; row < rows_.size(); ++row) {
      rows_[row].*start = static_cast<uint32_t>(items.size());
      for (; k < pairs.size() && pairs[k].first == row; ++k) items.push_back(pairs[k].second);
    }
  }
  template <typename T>
  std::span<const T> span(const std::vector<T>& items, uint32_t a, uint32_t Row::* start) const {
    const uint32_t from = rows_[a].*start;
    return {items.data() + from, rows_[a + 1].*start - from};
  }

  std::vector<Row> rows_;
  std::vector<uint32_t> subs_;
  std::vector<Pair> conjs_, exists_, alls_, at_most_;
};

}  // namespace trelvanic_horn
