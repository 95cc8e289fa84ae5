/*
 * Gathers each kind of normal form as (trigger concept, item) pairs, then files every list into
 * its flat array, with each concept's start recorded in its offsets row.
 */
#include "horn/rule_index.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace trelvanic_horn {

// One row more than concepts, so span(a) can read row a + 1 as the end of the last concept's
// items.
RuleIndex::RuleIndex(const HornNormalForm& nf) : rows_(size_t{nf.concept_count} + 1) {
  std::vector<std::pair<uint32_t, uint32_t>> subs;
  std::vector<std::pair<uint32_t, Pair>> conjs, exists, alls, at_most;
  for (const Inclusion& i : nf.inclusions) subs.push_back({i.sub, i.super});
  for (const Conjunction& c : nf.conjunctions) {
    conjs.push_back({c.left, {c.right, c.super}});
    // A conjunction with equal conjuncts is filed once, not twice under the same key.
    if (c.right != c.left) conjs.push_back({c.right, {c.left, c.super}});
  }
  // file's stable sort keeps this order within each key, so a concept's conjunctions stay sorted
  // by the other conjunct.
  std::sort(conjs.begin(), conjs.end());
  for (const RoleForm& e : nf.existentials) exists.push_back({e.sub, {e.role, e.filler}});
  for (const RoleForm& u : nf.universals) alls.push_back({u.sub, {u.role, u.filler}});
  for (const RoleForm& m : nf.at_most_one) at_most.push_back({m.sub, {m.role, m.filler}});
  file(subs, subs_, &Row::subs);
  file(conjs, conjs_, &Row::conjs);
  file(exists, exists_, &Row::exists);
  file(alls, alls_, &Row::alls);
  file(at_most, at_most_, &Row::at_most);
}

}  // namespace trelvanic_horn
