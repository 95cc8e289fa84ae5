#include "cb/rule_index.h"

#include <utility>

namespace trelvanic_cb {

CbRuleIndex::CbRuleIndex(const CbNormalForm& nf) {
  std::vector<std::pair<uint32_t, uint32_t>> body, sub;
  for (uint32_t k = 0; k < nf.clauses.size(); ++k)
    for (uint32_t a : nf.clauses[k].body) body.push_back({a, k});
  for (uint32_t k = 0; k < nf.universals.size(); ++k) sub.push_back({nf.universals[k].sub, k});
  by_body.build(nf.concept_count, body);
  by_sub.build(nf.concept_count, sub);
  edge_below.assign(nf.role_count, 0);
  for (const Existential& e : nf.existentials)
    for (uint32_t t : nf.roles.up(e.role)) edge_below[t] = 1;
}

}  // namespace trelvanic_cb
