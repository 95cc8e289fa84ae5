// Horn engine, inside: RoleSets, the sets of directed roles that links run
// over. A link made by the existential rule is over one role; the merge
// rules unite the sets of the links they merge (and their inverses).
// RoleSets interns each set once and answers, by bit rows, which roles are
// above some member (up) or above some member's inverse (inv_up), which is
// what the universal rules ask of a link.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "horn/normal_form.h"

namespace trelvanic_horn::detail {

// Sets of directed roles: a role is the set of itself (id = role), larger
// sets get ids after the roles. Each keeps, as bit rows, the roles above
// some member (up) and above some member's inverse (inv_up).
class RoleSets {
 public:
  explicit RoleSets(const HornNormalForm& nf)
      : nf_(nf), words_((nf.role_count + 63) / 64), used_(nf.role_count, 0), forward_(nf.role_count, 0),
        backward_(nf.role_count, 0) {
    for (uint32_t r = 0; r < nf.role_count; ++r) add({r});
    for (const RoleForm& e : nf.existentials) use(e.role);
    flipped_ = false;
  }

  // Whether a universal over s may go forward along a link (s is above a
  // member of some role set made so far) or back along one (s is above the
  // inverse of such a member). Links are over the roles of existentials;
  // the at-most rules make sets of them and their inverses, and only these
  // can set a flag later (`take_flipped`).
  bool forward(uint32_t s) const { return forward_[s] != 0; }
  bool backward(uint32_t s) const { return backward_[s] != 0; }
  // Whether a flag was set since last asked.
  bool take_flipped() { return std::exchange(flipped_, false); }

  bool up(uint32_t q, uint32_t s) const { return bit(up_, q, s); }
  bool inv_up(uint32_t q, uint32_t s) const { return bit(inv_up_, q, s); }
  const std::vector<uint32_t>& members(uint32_t q) const { return members_[q]; }
  // Whether the members of q include those of m (includes) or their
  // inverses (includes_inverse): then unite(q, m), or unite(q, inverse(m)),
  // is q. Reads only, as the rules between rounds may on many threads.
  bool includes(uint32_t q, uint32_t m) const {
    return std::ranges::all_of(members_[m], [&](uint32_t r) { return std::ranges::binary_search(members_[q], r); });
  }
  bool includes_inverse(uint32_t q, uint32_t m) const {
    return std::ranges::all_of(members_[m], [&](uint32_t r) {
      return std::ranges::binary_search(members_[q], HornNormalForm::inverse(r));
    });
  }
  size_t size() const { return members_.size(); }

  uint32_t unite(uint32_t a, uint32_t b) {
    if (a == b) return a;
    std::vector<uint32_t> m = members_[a];
    m.insert(m.end(), members_[b].begin(), members_[b].end());
    return intern(std::move(m));
  }
  uint32_t inverse(uint32_t q) {
    std::vector<uint32_t> m;
    for (uint32_t r : members_[q]) m.push_back(HornNormalForm::inverse(r));
    return intern(std::move(m));
  }

 private:
  bool bit(const std::vector<uint64_t>& rows, uint32_t q, uint32_t s) const {
    return ((rows[size_t{q} * words_ + s / 64] >> (s % 64)) & 1u) != 0;
  }
  void use(uint32_t r) {
    if (used_[r] != 0) return;
    used_[r] = 1;
    for (uint32_t s : nf_.roles.up(r)) flipped_ |= std::exchange(forward_[s], uint8_t{1}) == 0;
    for (uint32_t s : nf_.roles.up(HornNormalForm::inverse(r)))
      flipped_ |= std::exchange(backward_[s], uint8_t{1}) == 0;
  }
  uint32_t intern(std::vector<uint32_t> m) {
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    for (uint32_t r : m) use(r);
    if (m.size() == 1) return m[0];
    if (auto it = ids_.find(m); it != ids_.end()) return it->second;
    const uint32_t id = add(m);
    ids_.emplace(std::move(m), id);
    return id;
  }
  uint32_t add(const std::vector<uint32_t>& m) {
    const uint32_t id = static_cast<uint32_t>(members_.size());
    members_.push_back(m);
    up_.resize(up_.size() + words_, 0);
    inv_up_.resize(inv_up_.size() + words_, 0);
    for (uint32_t r : m) {
      for (uint32_t s : nf_.roles.up(r)) up_[size_t{id} * words_ + s / 64] |= uint64_t{1} << (s % 64);
      for (uint32_t s : nf_.roles.up(HornNormalForm::inverse(r)))
        inv_up_[size_t{id} * words_ + s / 64] |= uint64_t{1} << (s % 64);
    }
    return id;
  }

  const HornNormalForm& nf_;
  const uint32_t words_;
  std::vector<std::vector<uint32_t>> members_;
  std::vector<uint64_t> up_, inv_up_;
  std::vector<uint8_t> used_, forward_, backward_;  // by role
  bool flipped_ = false;
  absl::flat_hash_map<std::vector<uint32_t>, uint32_t> ids_;
};

}  // namespace trelvanic_horn::detail
