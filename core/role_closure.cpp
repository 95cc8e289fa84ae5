#include "core/role_closure.h"

#include <algorithm>

#include "core/dl.h"

namespace trelvanic_core {

RoleClosure RoleClosure::told(const Ontology& ontology, std::span<const EntityId> built_in) {
  RoleClosure roles;
  roles.built_in_.assign(built_in.begin(), built_in.end());
  ontology.axioms().for_each_live([&](AxiomId, const AxiomView& axiom) {
    switch (axiom.kind()) {
      case AxiomKind::SubObjectPropertyOf:
        roles.add({axiom.sub_property(), false}, {axiom.super_property(), false});
        break;
      case AxiomKind::InverseObjectProperties:
        roles.add({axiom.left(), false}, {axiom.right(), true});
        roles.add({axiom.right(), true}, {axiom.left(), false});
        break;
      case AxiomKind::SymmetricObjectProperty:
        roles.add({axiom.property(), false}, {axiom.property(), true});
        break;
      case AxiomKind::TransitiveObjectProperty:
        roles.transitive_.insert(axiom.property());
        break;
      case AxiomKind::EquivalentObjectProperties:
        for (EntityId p : axiom.operands())
          for (EntityId q : axiom.operands())
            if (p != q) roles.add({p, false}, {q, false});
        break;
      default:
        break;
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

void RoleClosure::add(DirectedRole sub, DirectedRole sup) {
  direct_[sub].push_back(sup);
  direct_[sub.flipped()].push_back(sup.flipped());
}

void RoleClosure::close() {
  up_.clear();
  for (const auto& [start, _] : direct_) {
    up_.emplace(start, start_and_reachable(start, successors_in(direct_)));
  }
  mark_non_simple();
}

std::span<const DirectedRole> RoleClosure::direct(DirectedRole r) const {
  auto it = direct_.find(r);
  if (it == direct_.end()) return {};
  return it->second;
}

std::span<const DirectedRole> RoleClosure::up(DirectedRole r) const {
  auto it = up_.find(r);
  if (it == up_.end()) return {};
  return it->second;
}

bool RoleClosure::is_sub(DirectedRole sub, DirectedRole sup) const {
  if (sub == sup) return true;
  const auto above = up(sub);
  return std::find(above.begin(), above.end(), sup) != above.end();
}

}  // namespace trelvanic_core
