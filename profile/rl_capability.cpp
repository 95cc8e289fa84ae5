#include "profile/rl_capability.h"

#include <algorithm>
#include <string_view>

#include "core/characteristic.h"
#include "profile/analysis.h"

namespace trelvanic_profile {

using trelvanic_core::AxiomId;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomView;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DeId;
using trelvanic_core::DeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlAxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

// Deeper expressions have no RDF form: the export does not walk them.
constexpr int kMaxCapabilityDepth = 256;

}  // namespace

RlCapability::RlCapability(const Ontology& ontology) : ontology_(ontology) {
  const StandardIds ids = standard_ids(ontology);
  specials_ = {ids.top_object_property, ids.bottom_object_property, ids.top_data_property, ids.bottom_data_property};
  for (const auto& e : specials_) any_special_ = any_special_ || e.has_value();
  thing_id_ = ids.thing;
  literal_id_ = ids.literal;
}

RlCapability::Special RlCapability::special(EntityId e) const {
  if (!any_special_) [[likely]]
    return Special::None;
  for (size_t k = 0; k < specials_.size(); ++k)
    if (specials_[k] == e) return static_cast<Special>(k + 1);
  return Special::None;
}

uint8_t RlCapability::thing_kind(EntityId e) const {
  // Whether the name is owl:Thing or has an IRI at all, looked up once per
  // entity.
  if (e.value >= thing_.size()) thing_.resize(std::max<size_t>(e.value + 1, ontology_.entity_count()), kUnknown);
  if (thing_[e.value] == kUnknown) {
    thing_[e.value] = thing_id_ == e ? kThing : ontology_.entity_iri(e) ? kOther : kNoIri;
  }
  return thing_[e.value];
}

bool RlCapability::is_thing_expression(CeId c) const {
  const auto& dl = ontology_.dl();
  if (!dl.has_ce(c)) return false;
  const auto e = dl.ce(c);
  return e.kind == CeKind::Top || (e.kind == CeKind::Atomic && thing_kind(e.entity()) == kThing);
}

bool RlCapability::known(EntityId e) const { return ontology_.entities().contains(e); }

bool RlCapability::nameable(RoleExpr role) const {
  if (!known(role.property)) return false;
  return !role.is_inverse() || !ontology_.inverses_of(role.property).empty();
}

bool RlCapability::nameable_range(DeId id) const {
  const auto& dl = ontology_.dl();
  if (!dl.has_de(id)) return false;
  const auto d = dl.de(id);
  return d.kind == DeKind::Top || (d.kind == DeKind::Datatype && known(d.datatype()));
}

bool RlCapability::nameable_literal(DeId id) const {
  const auto& dl = ontology_.dl();
  if (!dl.has_de(id)) return false;
  const auto d = dl.de(id);
  return d.kind == DeKind::Literal && known(d.datatype());
}

bool RlCapability::told_axiom_decided(const AxiomView& a) const {
  // The rules have no existential on the right and no reflexive property.
  if (a.kind() == AxiomKind::SubClassOfExistential || a.kind() == AxiomKind::ReflexiveObjectProperty) return false;
  // owl:Thing may not stand on the left: the rules never type every
  // individual with it (owl:Thing below owl:Nothing, with no individual at
  // all, came out consistent).
  const AxiomKind k = a.kind();
  if (thing_id_) {
    if (k == AxiomKind::SubClassOf && a.subclass() == *thing_id_) return false;
    if (k == AxiomKind::EquivalentClasses || k == AxiomKind::DisjointClasses)
      for (EntityId c : a.operands())
        if (c == *thing_id_) return false;
  }
  if (!any_special_) [[likely]]
    return true;
  if (k == AxiomKind::ObjectPropertyDomain || k == AxiomKind::ObjectPropertyRange) {
    // Every individual has the universal property to every other, so its
    // domain and range are all there is; the empty one has any.
    if (special(a.property()) != Special::TopObject) return true;
    const EntityId c = k == AxiomKind::ObjectPropertyDomain ? a.domain() : a.range();
    return thing_kind(c) == kThing;
  }
  if (k == AxiomKind::SubObjectPropertyOf) {
    if (special(a.sub_property()) == Special::BottomObject || special(a.super_property()) == Special::TopObject)
      return true;
    return !special_property(a.sub_property()) && !special_property(a.super_property());
  }
  if (k == AxiomKind::InverseObjectProperties) return !special_property(a.left()) && !special_property(a.right());
  if (k == AxiomKind::EquivalentObjectProperties) {
    for (EntityId p : a.operands())
      if (special_property(p)) return false;
    return true;
  }
  if (trelvanic_core::characteristic_of(k)) return !special_property(a.property());
  if (k == AxiomKind::ObjectPropertyAssertion) return special(a.property()) != Special::BottomObject;
  if (k == AxiomKind::DataPropertyAssertion) return special(a.property()) != Special::BottomData;
  if (k == AxiomKind::NegativeObjectPropertyAssertion) return special(a.property()) != Special::TopObject;
  if (k == AxiomKind::NegativeDataPropertyAssertion) return special(a.property()) != Special::TopData;
  // The kinds that name no property (class axioms, class assertions,
  // equality) are decided; any kind not named here is not.
  return k == AxiomKind::SubClassOf || k == AxiomKind::EquivalentClasses || k == AxiomKind::DisjointClasses ||
         k == AxiomKind::SubClassOfExistential || k == AxiomKind::ClassAssertion ||
         k == AxiomKind::SameIndividual || k == AxiomKind::DifferentIndividuals;
}

bool RlCapability::rl_class(CeId id, Position pos, int depth) const {
  const auto& dl = ontology_.dl();
  if (depth > kMaxCapabilityDepth || !dl.has_ce(id)) return false;
  const auto c = dl.ce(id);
  auto all = [&](Position p) {
    for (CeId op : c.operands())
      if (!rl_class(op, p, depth + 1)) return false;
    return true;
  };
  auto filler_ok = [&](Position p) {
    auto f = c.filler();
    if (!f) return true;
    // owl:Thing, as the top expression or by its name, may fill an
    // existential or a cardinality on either side: the rules ask nothing of
    // the value then (cls-svf2, cls-maxc, cls-maxqc2/4).
    if (dl.has_ce(*f)) {
      const auto filler = dl.ce(*f);
      if (filler.kind == CeKind::Top ||
          (filler.kind == CeKind::Atomic && known(filler.entity()) && thing_kind(filler.entity()) == kThing))
        return true;
    }
    return rl_class(*f, p, depth + 1);
  };
  // A restriction's property must have a name; the rules know neither the
  // universal nor the empty property, so a restriction on one is outside
  // what they decide.
  switch (c.kind) {
    case CeKind::Some:
    case CeKind::All:
    case CeKind::HasValue:
    case CeKind::MaxCardinality:
      if (special_property(c.role().property) || !nameable(c.role())) return false;
      break;
    case CeKind::DataSome:
    case CeKind::DataAll:
    case CeKind::DataHasValue:
    case CeKind::DataMaxCardinality:
      if (special_property(c.property()) || !known(c.property())) return false;
      break;
    case CeKind::Top:
    case CeKind::Bottom:
    case CeKind::Atomic:
    case CeKind::Not:
    case CeKind::And:
    case CeKind::Or:
    case CeKind::OneOf:
    case CeKind::HasSelf:
    case CeKind::MinCardinality:
    case CeKind::ExactCardinality:
    case CeKind::DataMinCardinality:
    case CeKind::DataExactCardinality: break;
  }
  switch (c.kind) {
    case CeKind::Atomic: {
      const uint8_t thing = thing_kind(c.entity());
      if (thing == kNoIri || !known(c.entity())) return false;
      // owl:Thing may not stand on the left: the rule engine never types
      // every individual with it.
      return !(pos != Position::Super && thing == kThing);
    }
    case CeKind::Top: return pos == Position::Super;
    case CeKind::Bottom: return pos == Position::Super;
    case CeKind::And: return all(pos);
    case CeKind::Or: return pos == Position::Sub && all(Position::Sub);
    case CeKind::Not: return pos == Position::Super && rl_class(c.operand(), Position::Sub, depth + 1);
    case CeKind::OneOf:
      if (pos != Position::Sub) return false;
      for (EntityId e : c.individuals())
        if (!known(e)) return false;
      return true;
    case CeKind::Some: return pos == Position::Sub && filler_ok(Position::Sub);
    case CeKind::All: return pos == Position::Super && filler_ok(Position::Super);
    case CeKind::HasValue: return known(c.individual());
    case CeKind::MaxCardinality: return pos == Position::Super && c.n() <= 1 && filler_ok(Position::Sub);
    case CeKind::DataSome: return pos == Position::Sub && nameable_range(*c.range());
    case CeKind::DataAll: return pos == Position::Super && nameable_range(*c.range());
    case CeKind::DataHasValue: return nameable_literal(c.value());
    case CeKind::DataMaxCardinality: {
      if (pos != Position::Super || c.n() > 1) return false;
      // Unqualified, or over a datatype or every literal.
      const auto range = c.range();
      if (!range) return true;
      return dl.has_de(*range) && (dl.de(*range).kind == DeKind::Top || nameable_range(*range));
    }
    case CeKind::HasSelf:
    case CeKind::MinCardinality:
    case CeKind::ExactCardinality:
    case CeKind::DataMinCardinality:
    case CeKind::DataExactCardinality:
      return false;
  }
  return false;
}

bool RlCapability::rl_top(CeId id, Position pos) {
  if (!ontology_.dl().has_ce(id)) return false;
  if (id.value >= rl_known_.size()) rl_known_.resize(std::max<size_t>(id.value + 1, ontology_.dl().ce_count()), 0);
  const auto known_bit = static_cast<uint8_t>(1u << static_cast<unsigned>(pos));
  uint8_t& entry = rl_known_[id.value];
  if (!(entry & known_bit)) entry |= known_bit | (rl_class(id, pos, 0) ? known_bit << 4 : 0);
  return (entry & (known_bit << 4)) != 0;
}

bool RlCapability::dl_form(const DlAxiomView& a) {
  auto all_known = [&](auto ids) {
    for (EntityId e : ids)
      if (!known(e)) return false;
    return true;
  };
  using K = DlAxiomKind;
  const K k = a.kind;
  if (k == K::SubClassOf) return rl_top(a.sub(), Position::Sub) && rl_top(a.sup(), Position::Super);
  if (k == K::EquivalentClasses) {
    // Every member may stand on either side of every other.
    for (CeId c : a.classes())
      if (!rl_top(c, Position::Sub) || !rl_top(c, Position::Super)) return false;
    return true;
  }
  if (k == K::DisjointClasses) {
    for (CeId c : a.classes())
      if (!rl_top(c, Position::Sub)) return false;
    return true;
  }
  if (k == K::ObjectPropertyDomain || k == K::DataPropertyDomain)
    return known(a.property()) && rl_top(a.domain(), Position::Super);
  if (k == K::ObjectPropertyRange) return known(a.property()) && rl_top(a.range(), Position::Super);
  if (k == K::DataPropertyRange) return known(a.property()) && nameable_range(a.data_range());
  if (k == K::SubObjectPropertyChain) {
    if (!nameable(a.super_property())) return false;
    const auto chain = a.chain().to_vector();
    if (chain.empty()) return false;
    for (RoleExpr r : chain)
      if (!nameable(r)) return false;
    return true;
  }
  if (k == K::SubObjectPropertyOf) {
    RoleExpr sub = a.sub_role(), sup = a.sup_role();
    // inverse(p) <= inverse(q) says p <= q.
    if (sub.is_inverse() && sup.is_inverse()) {
      sub = RoleExpr::atomic(sub.property);
      sup = RoleExpr::atomic(sup.property);
    }
    return nameable(sub) && nameable(sup);
  }
  if (k == K::HasKey)
    return all_known(a.object_properties()) && all_known(a.data_properties()) && rl_top(a.class_expr(), Position::Sub);
  if (k == K::ClassAssertion) return known(a.individual()) && rl_top(a.class_expr(), Position::Super);
  if (k == K::SubDataPropertyOf) return known(a.sub_data_property()) && known(a.sup_data_property());
  if (k == K::DataPropertyAssertion || k == K::NegativeDataPropertyAssertion)
    return known(a.subject()) && known(a.property()) && nameable_literal(a.value());
  if (k == K::NegativeObjectPropertyAssertion) return known(a.subject()) && known(a.property()) && known(a.object());
  // An assertion of inverse(p) from s to o is p from o to s.
  if (k == K::ObjectPropertyAssertion) return known(a.role().property) && known(a.subject()) && known(a.object());
  if (trelvanic_core::characteristic_of(k) || k == K::FunctionalDataProperty) return known(a.property());
  if (k == K::EquivalentDataProperties || k == K::DisjointDataProperties || k == K::DisjointObjectProperties ||
      k == K::SameIndividual || k == K::DifferentIndividuals)
    return all_known(a.entities());
  if (k == K::DisjointRoles) {
    for (size_t i = 0; i < a.roles().size(); ++i)
      if (!nameable(a.roles()[i])) return false;
    return true;
  }
  // Datatype definitions, rules and any kind not named here: no RL form.
  return false;
}

bool RlCapability::dl_properties_decided(const DlAxiomView& a) const {
  if (!any_special_) [[likely]]
    return true;
  const auto& dl = ontology_.dl();
  auto none_special = [&](auto ids) {
    for (EntityId e : ids)
      if (special_property(e)) return false;
    return true;
  };
  using K = DlAxiomKind;
  const K k = a.kind;
  if (k == K::ObjectPropertyDomain || k == K::ObjectPropertyRange)
    // The universal property's domain and range are all there is; the
    // empty property has any.
    return special(a.property()) != Special::TopObject ||
           is_thing_expression(k == K::ObjectPropertyDomain ? a.domain() : a.range());
  if (k == K::DataPropertyDomain) return special(a.property()) != Special::TopData || is_thing_expression(a.domain());
  if (k == K::DataPropertyRange) {
    if (special(a.property()) != Special::TopData) return true;
    if (!dl.has_de(a.data_range())) return false;
    const auto d = dl.de(a.data_range());
    if (d.kind == DeKind::Top) return true;
    if (d.kind != DeKind::Datatype) return false;
    return literal_id_ == d.datatype();
  }
  if (k == K::SubObjectPropertyOf) {
    if (special(a.sub_role().property) == Special::BottomObject || special(a.sup_role().property) == Special::TopObject)
      return true;
    return !special_property(a.sub_role().property) && !special_property(a.sup_role().property);
  }
  if (k == K::SubObjectPropertyChain) {
    if (special(a.super_property().property) == Special::TopObject) return true;
    if (special_property(a.super_property().property)) return false;
    for (RoleExpr r : a.chain().to_vector())
      if (special_property(r.property)) return false;
    return true;
  }
  if (k == K::SubDataPropertyOf) {
    if (special(a.sub_data_property()) == Special::BottomData || special(a.sup_data_property()) == Special::TopData)
      return true;
    return !special_property(a.sub_data_property()) && !special_property(a.sup_data_property());
  }
  if (k == K::ObjectPropertyAssertion) return special(a.role().property) != Special::BottomObject;
  if (k == K::DataPropertyAssertion) return special(a.property()) != Special::BottomData;
  if (k == K::NegativeObjectPropertyAssertion) return special(a.property()) != Special::TopObject;
  if (k == K::NegativeDataPropertyAssertion) return special(a.property()) != Special::TopData;
  if (trelvanic_core::characteristic_of(k) || k == K::FunctionalDataProperty)
    return !special_property(a.property());  // the property of a characteristic's role too
  if (k == K::EquivalentDataProperties || k == K::DisjointDataProperties || k == K::DisjointObjectProperties)
    return none_special(a.entities());
  if (k == K::DisjointRoles) {
    for (RoleExpr r : a.roles().to_vector())
      if (special_property(r.property)) return false;
    return true;
  }
  if (k == K::HasKey) return none_special(a.object_properties()) && none_special(a.data_properties());
  // The kinds that name no property (class axioms, class assertions,
  // equality, datatype definitions, rules) are decided; any kind not named
  // here is not.
  return k == K::SubClassOf || k == K::EquivalentClasses || k == K::DisjointClasses || k == K::ClassAssertion ||
         k == K::SameIndividual || k == K::DifferentIndividuals || k == K::DatatypeDefinition || k == K::SwrlRule;
}

bool RlCapability::dl_axiom_decided(size_t index) {
  const DlAxiomView a = ontology_.dl().axiom(index);
  return dl_form(a) && dl_properties_decided(a);
}

bool rl_engine_decides(const Ontology& ontology) {
  RlCapability rl(ontology);
  const auto& store = ontology.axioms();
  for (uint32_t i = 0; i < store.size(); ++i) {
    const AxiomId id(i);
    if (store.is_removed(id) || store.is_inferred(id)) continue;
    if (!rl.told_axiom_decided(store.view(id))) return false;
  }
  for (size_t i = 0; i < ontology.dl().axiom_count(); ++i)
    if (!rl.dl_axiom_decided(i)) return false;
  return true;
}

}  // namespace trelvanic_profile
