/*
 * Builds the rules' state and finds or makes the context of a label. The constructor gives each
 * concept c context c with label {c}, so a one-member label needs no lookup. context_of sorts and
 * trims a label, then looks it up in `ids` under labels_mutex; between rounds it appends the
 * context at once, and during a round it reserves an id and keeps the label in `made`. seed copies
 * a parent's state into a new child.
 */
#include "horn/detail/state.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "horn/rules/rules.h"

namespace trelvanic_horn::detail {

HornState::HornState(const HornNormalForm& nf)
    : nf(nf), roles(nf), index(nf), at_most_filler(nf.concept_count, 0), counting(!nf.at_most_one.empty()) {
  for (const RoleForm& m : nf.at_most_one) at_most_filler[m.filler] = 1;
  find_active(*this);
  find_waiting_reads(*this);
  contexts.resize(nf.concept_count);
  for (uint32_t c = 0; c < nf.concept_count; ++c) contexts[c].label = {c};
}

uint32_t HornState::context_of(std::vector<uint32_t> label, uint32_t parent) {
  std::sort(label.begin(), label.end());
  label.erase(std::unique(label.begin(), label.end()), label.end());
  // ⊤ is dropped only beside other members: {⊤, 7} becomes {7}, while {⊤} stays.
  if (label.size() > 1 && label[0] == kTop) label.erase(label.begin());
  if (label.size() > 1 && queues == nullptr) {
    uint32_t base = label[0];
    for (uint32_t a : label)
      if (contexts[a].subsumers.size() > contexts[base].subsumers.size()) base = a;
    const IdSet<uint32_t>& known = contexts[base].subsumers;
    // For example, {3, 5, 9} with base 5 already holding 9 becomes {3, 5}.
    std::erase_if(label, [&](uint32_t a) { return a != base && known.contains(a); });
  }
  if (label.size() == 1) return label[0];
  std::lock_guard<std::mutex> lock(labels_mutex);
  if (auto it = ids.find(std::span<const uint32_t>(label)); it != ids.end()) return *it;
  // The label keeps no room to spare: it is built by appending the
  // fillers of universals, and pruned above to far fewer members.
  label.shrink_to_fit();
  uint32_t id = 0;
  if (made_from == kNoContext) {
    id = static_cast<uint32_t>(contexts.size());
    contexts.emplace_back().label = std::move(label);
    ids.insert(id);
    if (parent != kNoParent && inherits) seed(id, parent);
  } else {
    // Ids from made_from onward index `made` in order, which stored_label relies on.
    id = made_from + static_cast<uint32_t>(made.size());
    made.push_back(std::move(label));
    ids.insert(id);
  }
  return id;
}

void HornState::seed(uint32_t k, uint32_t parent) {
  Context& x = contexts[k];
  Context& p = contexts[parent];
  x.parent = parent;
  p.subsumers.for_each([&](uint32_t a) { x.subsumers.insert(a); });
  x.bottom = p.bottom;
  x.universals = universals_of(p);
  x.filed = p.filed;
  for (const Link& l : p.out) {
    x.out_keys.try_emplace(link_key(l.roles, l.node), static_cast<uint32_t>(x.out.size()));
    // Copied links get the third field set to true; try_emplace keeps the first index for a
    // repeated key.
    x.out.push_back({l.roles, l.node, true});
  }
  p.children.push_back(k);
}

}  // namespace trelvanic_horn::detail
