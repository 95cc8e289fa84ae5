#include "el/role_hierarchy.h"

namespace trelvanic_el {

RoleHierarchy::RoleHierarchy(uint32_t role_count, std::vector<RoleInclusion> inclusions,
                             const std::vector<RoleChain>& chains,
                             const std::vector<uint32_t>& reflexive_roles)
    : role_count_(role_count), inclusions_(std::move(inclusions)) {
  std::vector<uint8_t> told_reflexive(role_count, 0);
  for (uint32_t r : reflexive_roles) told_reflexive[r] = 1;
  // Each round adds at least one inclusion from a chain, and a chain gives at
  // most two, so the loop ends after at most 2 * |chains| + 1 rounds.
  for (;;) {
    close();
    reflexive_ = told_reflexive;
    for (bool changed = true; changed;) {
      changed = false;
      for (uint32_t r = 0; r < role_count; ++r) {
        if (!reflexive_[r]) continue;
        for (uint32_t s : supers(r)) {
          if (!reflexive_[s]) reflexive_[s] = 1, changed = true;
        }
      }
      for (const RoleChain& c : chains) {
        if (reflexive_[c.first] && reflexive_[c.second] && !reflexive_[c.super]) {
          reflexive_[c.super] = 1;
          changed = true;
        }
      }
    }
    bool added = false;
    for (const RoleChain& c : chains) {
      if (reflexive_[c.first] && !is_sub(c.second, c.super)) {
        inclusions_.push_back({c.second, c.super, c.source, true});
        added = true;
      }
      if (reflexive_[c.second] && !is_sub(c.first, c.super)) {
        inclusions_.push_back({c.first, c.super, c.source, true});
        added = true;
      }
    }
    if (!added) break;
  }
}

// The first inclusion that reaches a role is the derivation recorded for
// the pair.
void RoleHierarchy::close() {
  std::vector<trelvanic_core::DenseRoleClosure::Inclusion> edges;
  edges.reserve(inclusions_.size());
  for (const RoleInclusion& i : inclusions_) edges.push_back({i.sub, i.super});
  closure_ = trelvanic_core::DenseRoleClosure(role_count_, edges, trelvanic_core::DenseRoleClosure::Order::Ascending,
                                              /*keep_steps=*/true);
}

}  // namespace trelvanic_el
