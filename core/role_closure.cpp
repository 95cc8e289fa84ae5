#include "core/role_closure.h"

#include <algorithm>

#include "core/dl.h"
#include "core/reach.h"

namespace trelvanic_core {

DenseRoleClosure::DenseRoleClosure(uint32_t role_count, std::span<const Inclusion> inclusions, Order order,
                                   bool keep_steps)
    : role_count_(role_count), order_(order) {
  // The inclusions of each role, in the order given.
  std::vector<uint32_t> first(role_count + 1, 0), out(inclusions.size());
  for (const Inclusion& i : inclusions) ++first[i.sub + 1];
  for (uint32_t r = 0; r < role_count; ++r) first[r + 1] += first[r];
  std::vector<uint32_t> next(first.begin(), first.end() - 1);
  for (uint32_t e = 0; e < inclusions.size(); ++e) out[next[inclusions[e].sub]++] = e;

  if (role_count != 0 && uint64_t{role_count} * role_count <= kMaxMatrixBits) words_ = (role_count + 63) / 64;
  bits_.assign(size_t{role_count} * words_, 0);
  offsets_.reserve(size_t{role_count} + 1);
  std::vector<uint32_t> mark(role_count, UINT32_MAX), queue;
  for (uint32_t r = 0; r < role_count; ++r) {
    mark[r] = r;
    walk_breadth_first(
        r, queue,
        [&](uint32_t s) {
          if (mark[s] == r) return false;
          mark[s] = r;
          return true;
        },
        [&](uint32_t t, auto&& step) {
          for (uint32_t k = first[t]; k < first[t + 1]; ++k) {
            const uint32_t s = inclusions[out[k]].super;
            if (step(s) && keep_steps) steps_.push_back({r, s, t, out[k]});
          }
        });
    if (order == Order::Ascending) std::sort(queue.begin(), queue.end());
    if (words_ != 0)
      for (uint32_t s : queue) bits_[size_t{r} * words_ + s / 64] |= uint64_t{1} << (s % 64);
    up_.insert(up_.end(), queue.begin(), queue.end());
    offsets_.push_back(static_cast<uint32_t>(up_.size()));
  }
}

bool DenseRoleClosure::search(uint32_t r, uint32_t s) const {
  const auto above = up(r);
  if (order_ == Order::Ascending) return std::binary_search(above.begin(), above.end(), s);
  return std::find(above.begin(), above.end(), s) != above.end();
}

RoleClosure RoleClosure::told(const Ontology& ontology, std::span<const EntityId> built_in) {
  RoleClosure roles;
  roles.built_in_.assign(built_in.begin(), built_in.end());
  ontology.axioms().for_each_live([&](AxiomId, const AxiomView& axiom) {
    // The told axioms that state inclusions or transitivity (the header
    // lists them); the others state none.
    const AxiomKind k = axiom.kind();
    if (k == AxiomKind::SubObjectPropertyOf) {
      roles.add({axiom.sub_property(), false}, {axiom.super_property(), false});
    } else if (k == AxiomKind::InverseObjectProperties) {
      roles.add({axiom.left(), false}, {axiom.right(), true});
      roles.add({axiom.right(), true}, {axiom.left(), false});
    } else if (k == AxiomKind::SymmetricObjectProperty) {
      roles.add({axiom.property(), false}, {axiom.property(), true});
    } else if (k == AxiomKind::TransitiveObjectProperty) {
      roles.transitive_.insert(axiom.property());
    } else if (k == AxiomKind::EquivalentObjectProperties) {
      for (EntityId p : axiom.operands())
        for (EntityId q : axiom.operands())
          if (p != q) roles.add({p, false}, {q, false});
    }
  });
  const DlStore& dl = ontology.dl();
  auto directed = [](RoleExpr r) { return DirectedRole{r.property, r.is_inverse()}; };
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    if (dl.axiom_kind(i) == DlAxiomKind::SubObjectPropertyOf) {
      const auto axiom = dl.axiom(i);
      roles.add(directed(axiom.sub_role()), directed(axiom.sup_role()));
    } else if (dl.axiom_kind(i) == DlAxiomKind::SymmetricObjectProperty) {
      const DirectedRole r = directed(dl.axiom(i).role());
      roles.add(r, r.flipped());
    } else if (dl.axiom_kind(i) == DlAxiomKind::TransitiveObjectProperty) {
      roles.transitive_.insert(dl.axiom(i).role().property);
    } else if (dl.axiom_kind(i) == DlAxiomKind::SubObjectPropertyChain) {
      const auto axiom = dl.axiom(i);
      Chain chain{{}, directed(axiom.super_property())};
      for (const RoleExpr& r : axiom.chain().to_vector()) chain.links.push_back(directed(r));
      if (chain.links.size() == 1) {
        roles.add(chain.links[0], chain.super);
      } else if (!chain.links.empty()) {
        roles.chains_.push_back(std::move(chain));
      }
    }
  }
  roles.close();
  return roles;
}

void RoleClosure::mark_non_simple() {
  non_simple_.clear();
  auto composite = [&](DirectedRole r) {
    for (DirectedRole s : {r, r.flipped()}) {
      non_simple_.insert(s);
      for (DirectedRole t : up(s)) non_simple_.insert(t);
    }
  };
  for (EntityId p : built_in_) composite({p, false});
  for (EntityId p : transitive_) composite({p, false});
  for (const Chain& c : chains_) composite(c.super);
}

RoleClosure RoleClosure::forward(const absl::flat_hash_map<EntityId, std::vector<EntityId>>& supers) {
  RoleClosure closure;
  for (const auto& [sub, above] : supers)
    for (EntityId sup : above) closure.add({sub, false}, {sup, false});
  closure.close();
  return closure;
}

std::vector<EntityId> RoleClosure::up_forward(EntityId p) const {
  const auto above = up({p, false});
  if (above.empty()) return {p};
  std::vector<EntityId> out;
  out.reserve(above.size());
  for (DirectedRole r : above) out.push_back(r.property);
  return out;
}

uint32_t RoleClosure::number(DirectedRole r) {
  auto [it, fresh] = numbers_.try_emplace(r, static_cast<uint32_t>(roles_.size()));
  if (fresh) {
    roles_.push_back(r);
    direct_.emplace_back();
  }
  return it->second;
}

void RoleClosure::add(DirectedRole sub, DirectedRole sup) {
  for (auto [from, to] : {std::pair{sub, sup}, std::pair{sub.flipped(), sup.flipped()}}) {
    const uint32_t f = number(from), t = number(to);
    direct_[f].push_back(to);
    inclusions_.push_back({f, t});
  }
}

void RoleClosure::close() {
  const auto n = static_cast<uint32_t>(roles_.size());
  closure_ = DenseRoleClosure(n, inclusions_, DenseRoleClosure::Order::Nearest);
  up_.clear();
  up_offsets_.assign(1, 0);
  for (uint32_t r = 0; r < n; ++r) {
    // A role with nothing above it has no row of its own.
    if (!direct_[r].empty())
      for (uint32_t s : closure_.up(r)) up_.push_back(roles_[s]);
    up_offsets_.push_back(static_cast<uint32_t>(up_.size()));
  }
  mark_non_simple();
}

std::span<const DirectedRole> RoleClosure::direct(DirectedRole r) const {
  auto it = numbers_.find(r);
  if (it == numbers_.end()) return {};
  return direct_[it->second];
}

std::span<const DirectedRole> RoleClosure::up(DirectedRole r) const {
  auto it = numbers_.find(r);
  if (it == numbers_.end() || it->second + 1 >= up_offsets_.size()) return {};
  const uint32_t n = it->second;
  return std::span<const DirectedRole>(up_).subspan(up_offsets_[n], up_offsets_[n + 1] - up_offsets_[n]);
}

bool RoleClosure::is_sub(DirectedRole sub, DirectedRole sup) const {
  if (sub == sup) return true;
  auto a = numbers_.find(sub), b = numbers_.find(sup);
  if (a == numbers_.end() || b == numbers_.end() || a->second >= closure_.role_count() ||
      b->second >= closure_.role_count())
    return false;
  return closure_.is_sub(a->second, b->second);
}

}  // namespace trelvanic_core
