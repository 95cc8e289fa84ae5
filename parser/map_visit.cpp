// `Mapper::visit`: the mapping of each component kind, and the walks over
// class expressions that note constructs and find EL-shaped superclasses.
// The class and assertion rules live in map_axioms.cpp.
#include <algorithm>

#include <absl/container/inlined_vector.h>

#include "core/characteristic.h"
#include "rdf/characteristic.h"
#include "parser/map.h"
#include "parser/map_swrl.h"

namespace trelvanic_parser {

using trelvanic_core::Axiom;
using trelvanic_core::AxiomKind;
using trelvanic_core::CharacteristicRow;
using trelvanic_core::DlAxiom;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::kCharacteristicCount;
using trelvanic_core::kCharacteristics;
using trelvanic_core::OwlConstruct;
using trelvanic_core::RoleExpr;
using trelvanic_owl::Kind;
using trelvanic_owl::NodeId;

namespace {

// Reason given by visit_data_property_axiom whenever any operand of a data property axiom fails to
// map, whatever the axiom's kind.
constexpr std::string_view kDataPropertyAxiomText = "data property axiom not mapped";
// A node of a kind that is no component of an ontology, skipped so that the
// answers say what they could not read.
constexpr std::string_view kNotComponentText = "node that is not an ontology component not mapped";

// Looks up the characteristic row for a characteristic axiom kind: the construct to note, the told
// axiom kind and the DL form. The form lookup is dereferenced directly, so k must be one of the
// characteristic kinds; it is only called from visit_characteristic, which visit reaches through
// the characteristic case labels.
const CharacteristicRow& characteristic(Kind k) {
  return trelvanic_core::characteristic_row(*trelvanic_rdf::characteristic_of_form(k));
}

}  // namespace

// Dispatches one ontology component by node kind. Each case either returns with nothing, notes a
// profile construct, pushes a told axiom or a DL axiom, or skips with a reason text.
void Mapper::visit(trelvanic_owl::Component component) {
  const NodeId n = component.node;
  const auto& m = model_;
  switch (node_kind(n)) {
    // Ontology ids, document IRIs and declarations add no axiom and note no construct here.
    case Kind::OntologyId:
    case Kind::DocumentIri:
    case Kind::Declaration: return;
    case Kind::Annotation:
    case Kind::AnnotationAssertion:
    case Kind::SubAnnotationPropertyOf:
    case Kind::AnnotationPropertyDomain:
    // Annotations are only noted for the profile; nothing is stored for them.
    case Kind::AnnotationPropertyRange: note(OwlConstruct::Annotation); return;
    case Kind::Import: note(OwlConstruct::Import); return;
    case Kind::SubClassOf: return visit_sub_class_of(n);
    case Kind::EquivalentClasses: return visit_equivalent_classes(n);
    case Kind::DisjointClasses: return visit_disjoint_classes(n);
    case Kind::DisjointUnion: return visit_disjoint_union(n);
    case Kind::SubObjectPropertyOf: return visit_sub_object_property_of(n);
    case Kind::EquivalentObjectProperties: return visit_equivalent_object_properties(n);
    case Kind::DisjointObjectProperties: return visit_disjoint_object_properties(n);
    case Kind::InverseObjectProperties: return visit_inverse_object_properties(n);
    case Kind::ObjectPropertyDomain: return visit_property_domain_or_range(n, true);
    case Kind::ObjectPropertyRange: return visit_property_domain_or_range(n, false);
    // The macro expands to the case labels of the object property characteristic kinds, all
    // handled by visit_characteristic.
    TRELVANIC_CHARACTERISTIC_FORM_CASES return visit_characteristic(n);
    case Kind::SubDataPropertyOf:
    case Kind::EquivalentDataProperties:
    case Kind::DisjointDataProperties:
    case Kind::DataPropertyDomain:
    case Kind::DataPropertyRange:
    case Kind::FunctionalDataProperty: return visit_data_property_axiom(n);
    // Both operands are mapped before either result is checked, so the datatype stays registered
    // even when its data range cannot be interned.
    case Kind::DatatypeDefinition: {
      note(OwlConstruct::Datatype);
      auto dt = register_as(m.operand(n, 0), EntityKind::Datatype);
      auto range = intern_data_range(m.operand(n, 1));
      if (dt && range) return push_dl_axiom(DlAxiom::datatype_definition(*dt, *range));
      return skip("DatatypeDefinition not mapped");
    }
    case Kind::HasKey: return visit_has_key(n);
    case Kind::SameIndividual: return visit_same_individual(n);
    case Kind::DifferentIndividuals: return visit_different_individuals(n);
    case Kind::ClassAssertion: return visit_class_assertion(n);
    case Kind::ObjectPropertyAssertion: return visit_object_property_assertion(n);
    case Kind::NegativeObjectPropertyAssertion: {
      note(OwlConstruct::DataPropertyAssertion);
      NodeId p = m.operand(n, 0);
      // The DL form names a plain property: ¬R⁻(a, b) is held as ¬R(b, a).
      const bool inverse = node_kind(p) == Kind::ObjectInverseOf;
      if (inverse) {
        note_profile(OwlConstruct::InverseObjectProperties);
        p = m.operand(p, 0);
      }
      auto property = register_else_lookup(p, EntityKind::ObjectProperty);
      // With an inverse, subject and object trade places: ¬R⁻(x, y) reads operand 2 (y) as a and
      // operand 1 (x) as b, and is stored as ¬R(y, x).
      auto a = map_individual_entity(m.operand(n, inverse ? 2 : 1));
      auto b = map_individual_entity(m.operand(n, inverse ? 1 : 2));
      if (property && a && b) return push_dl_axiom(DlAxiom::negative_object_property_assertion(*a, *property, *b));
      return skip("ABox assertion not mapped");
    }
    // The positive and negative forms map the same three operands and differ only in the DL axiom
    // built at the end.
    case Kind::DataPropertyAssertion:
    case Kind::NegativeDataPropertyAssertion: {
      note(OwlConstruct::DataPropertyAssertion);
      auto dp = register_as(m.operand(n, 0), EntityKind::DataProperty);
      auto a = map_individual_entity(m.operand(n, 1));
      if (!dp || !a) return skip("ABox assertion not mapped");
      // The literal is interned only after the property and subject have mapped, so a failed name
      // skips the assertion without interning its literal.
      auto literal = intern_literal(m.operand(n, 2));
      if (!literal) return skip("ABox assertion not mapped");
      const DeId value = *literal;
      if (node_kind(n) == Kind::DataPropertyAssertion)
        return push_dl_axiom(DlAxiom::data_property_assertion(*a, *dp, value));
      return push_dl_axiom(DlAxiom::negative_data_property_assertion(*a, *dp, value));
    }
    case Kind::DLSafeRule: return visit_swrl_rule(n);
    default: return skip(kNotComponentText);  // the readers hand over components only
  }
}

// Tried in order: a property chain gives a DL chain axiom; two named, resolved properties give a
// told axiom; any other pair of role expressions (such as inverses) gives a DL axiom; otherwise
// the axiom is skipped.
void Mapper::visit_sub_object_property_of(NodeId n) {
  const auto& m = model_;
  note(OwlConstruct::SubObjectPropertyOf);
  const NodeId sub = m.operand(n, 0);
  const NodeId sup = m.operand(n, 1);
  if (node_kind(sub) == Kind::ObjectPropertyChain) {
    note(OwlConstruct::SubObjectPropertyChain);
    std::vector<RoleExpr> chain;
    // One unresolvable chain member drops the whole axiom; no partial chain is pushed.
    for (NodeId member : m.operands(sub)) {
      auto role = resolve_role(member);
      if (!role) return skip("SubObjectPropertyChain not mapped");
      chain.push_back(*role);
    }
    auto super = resolve_role(sup);
    if (!super) return skip("SubObjectPropertyChain not mapped");
    return push_dl_axiom(DlAxiom::sub_object_property_chain(chain, *super));
  }
  const Operand a = property_status(sub);
  const Operand b = property_status(sup);
  if (a.status == OperandStatus::Resolved && b.status == OperandStatus::Resolved)
    return push_axiom(Axiom::sub_object_property_of(a.id, b.id));
  // Fallback for operands that are not both resolved named properties, such as ObjectInverseOf.
  auto sub_role = resolve_role(sub);
  auto sup_role = resolve_role(sup);
  if (sub_role && sup_role) return push_dl_axiom(DlAxiom::sub_object_property_of(*sub_role, *sup_role));
  const Operand both[] = {a, b};
  // The skip reason separates a failed registration from an operand shape that is not supported.
  skip(any_failed(both) ? kRegistrationSkipText : "SubObjectPropertyOf with non-named property not mapped");
}

// P inverse to itself means P is symmetric, so the pair (P, P) is told as a symmetry
// characteristic rather than as an inverse pair.
void Mapper::push_inverse_pair(EntityId p, EntityId q) {
  if (p == q) return push_axiom(Axiom::property_characteristic(AxiomKind::SymmetricObjectProperty, p));
  push_axiom(Axiom::inverse_object_properties(p, q));
}

// Property expressions are told by their named properties: an operand of
// the first operand's polarity is equivalent to it, one of the other
// polarity inverse to it.
void Mapper::visit_equivalent_object_properties(NodeId n) {
  note(OwlConstruct::EquivalentObjectProperties);
  const auto ops = model_.operands(n);
  std::vector<Operand> statuses;
  std::vector<bool> inverses;
  for (NodeId op : ops) {
    bool inverse = false;
    statuses.push_back(property_expression_status(op, inverse));
    inverses.push_back(inverse);
  }
  // The loop below indexes inverses by position in ids, so it relies on ids matching the operands
  // one to one.
  auto ids = collect_resolved(statuses);
  if (!ids) {
    return skip(any_failed(statuses) ? kRegistrationSkipText
                                     : "EquivalentObjectProperties with non-named operands not mapped");
  }
  if (std::find(inverses.begin(), inverses.end(), true) == inverses.end())
    return push_axiom(Axiom::equivalent_object_properties(*ids));
  // Example: EquivalentObjectProperties(P, Q⁻, R) gives inverses {false, true, false}. P and R
  // share the first polarity and are told equivalent; Q differs and is told inverse to P. With
  // (P⁻, Q) the result is the same inverse pair P, Q.
  std::vector<EntityId> same{(*ids)[0]};
  for (size_t i = 1; i < ids->size(); ++i) {
    if (inverses[i] == inverses[0])
      same.push_back((*ids)[i]);
    else
      push_inverse_pair((*ids)[0], (*ids)[i]);
  }
  // A list holding only the first property states nothing, so no equivalence is pushed for it.
  if (same.size() > 1) push_axiom(Axiom::equivalent_object_properties(same));
}

// Pairwise disjointness holds of the inverses of its operands exactly when
// of the operands, so a list of one polarity is told by its names; a mixed
// list keeps its inverses.
void Mapper::visit_disjoint_object_properties(NodeId n) {
  note(OwlConstruct::DisjointObjectProperties);
  std::vector<EntityId> ids;
  std::vector<RoleExpr> roles;
  bool all = true;
  size_t inverses = 0;
  for (NodeId op : model_.operands(n)) {
    bool inverse = false;
    const Operand st = property_expression_status(op, inverse);
    // An unresolved operand clears all, but the loop still looks at the remaining operands.
    if (st.status != OperandStatus::Resolved) {
      all = false;
      continue;
    }
    ids.push_back(st.id);
    roles.push_back(inverse ? RoleExpr::inverse(st.id) : RoleExpr::atomic(st.id));
    inverses += inverse ? 1 : 0;
  }
  if (!all) return skip("DisjointObjectProperties not mapped");
  // Example: (P⁻, Q⁻) has inverses == 2 == ids.size() and is stored by the names P, Q. (P, Q⁻) is
  // mixed and goes to disjoint_roles with Q⁻ kept as an inverse role.
  if (inverses == 0 || inverses == ids.size())
    return push_dl_axiom(DlAxiom::entity_list(DlAxiomKind::DisjointObjectProperties, ids));
  push_dl_axiom(DlAxiom::disjoint_roles(roles));
}

// InverseObjectProperties(P, Q) is P ≡ Q⁻: with one operand an inverse it
// makes the two named properties equivalent, with both inverse again.
void Mapper::visit_inverse_object_properties(NodeId n) {
  note(OwlConstruct::InverseObjectProperties);
  bool p_inverse = false, q_inverse = false;
  const Operand p = property_expression_status(model_.operand(n, 0), p_inverse);
  const Operand q = property_expression_status(model_.operand(n, 1), q_inverse);
  // Both operands must resolve; otherwise the skip uses the registration reason.
  if (p.status != OperandStatus::Resolved || q.status != OperandStatus::Resolved) return skip(kRegistrationSkipText);
  // Both plain: P ≡ Q⁻, an inverse pair. Both inverse: P⁻ ≡ Q, again an inverse pair of P and Q.
  if (p_inverse == q_inverse) return push_inverse_pair(p.id, q.id);
  // Mixed polarity, e.g. (P⁻, Q): P⁻ ≡ Q⁻, so P ≡ Q.
  push_axiom(Axiom::equivalent_object_properties({p.id, q.id}));
}

void Mapper::visit_property_domain_or_range(NodeId n, bool domain) {
  const auto& m = model_;
  note(domain ? OwlConstruct::ObjectPropertyDomain : OwlConstruct::ObjectPropertyRange);
  NodeId p = m.operand(n, 0);
  const NodeId c = m.operand(n, 1);
  // The domain of R⁻ is the range of R and its range the domain of R: the
  // axiom is stored over the named property with the other role.
  bool inverse = false;
  const Operand ps = property_expression_status(p, inverse);
  // Only the later register_else_lookup uses the unwrapped p; ps was already computed on the
  // original expression.
  if (inverse) p = m.operand(p, 0);
  // Example: ObjectPropertyRange(R⁻, C) has domain false and inverse true, so as_domain is true
  // and the axiom is stored as the domain of R.
  const bool as_domain = domain != inverse;
  // Scanning runs before the status check, so the names in c are registered and its constructs
  // noted even when the axiom is skipped.
  scan_class_expression(c);
  const Operand cs = class_status(c);
  if (ps.status == OperandStatus::Resolved && cs.status == OperandStatus::Resolved)
    return push_axiom(as_domain ? Axiom::object_property_domain(ps.id, cs.id) : Axiom::object_property_range(ps.id, cs.id));
  // When p or c is not a resolved named entity, the axiom goes to the DL store with c as an
  // interned class expression.
  if (auto property = register_else_lookup(p, EntityKind::ObjectProperty)) {
    if (auto ce = map_class_expression(c)) {
      return push_dl_axiom(as_domain ? DlAxiom::object_property_domain(*property, *ce)
                                     : DlAxiom::object_property_range(*property, *ce));
    }
  }
  const Operand both[] = {ps, cs};
  if (any_failed(both)) return skip(kRegistrationSkipText);
  skip(domain ? "ObjectPropertyDomain with complex operands not mapped"
              : "ObjectPropertyRange with complex operands not mapped");
}

void Mapper::visit_characteristic(NodeId n) {
  const auto& m = model_;
  const Kind kind = node_kind(n);
  NodeId p = m.operand(n, 0);
  // The construct noted is that of the written kind, even when the stored kind is swapped below.
  note(characteristic(kind).construct);
  const bool inverse = node_kind(p) == Kind::ObjectInverseOf;

  // The kind table says where the characteristic is held (core/dl_expr.h).
  if (trelvanic_core::dl_axiom_kind_held(characteristic(kind).form) == trelvanic_core::DlAxiomHeld::Shape) {
    // Symmetry and transitivity hold for a property exactly when they hold
    // for its inverse, so the DL store keeps the inverse form.
    if (!inverse) {
      // A plain property is told directly. If its registration fails, control falls through to
      // resolve_role, and the axiom is skipped if that also fails.
      if (auto id = register_object_property(p))
        return push_axiom(Axiom::property_characteristic(characteristic(kind).told, *id));
    }
    // An inverse property reaches here and is held in the DL store as a characteristic of the
    // inverse role.
    if (auto role = resolve_role(p)) return push_dl_axiom(DlAxiom::role_characteristic(characteristic(kind).form, *role));
    return skip(kRegistrationSkipText);
  }
  // Told alone. R⁻ is functional exactly when R is inverse-functional (and
  // the other way round); reflexivity, irreflexivity and asymmetry hold of
  // R⁻ exactly when of R. The axiom is told of the named property.
  Kind stored = kind;
  if (inverse) {
    note_profile(OwlConstruct::InverseObjectProperties);
    p = m.operand(p, 0);
    // Example: FunctionalObjectProperty(R⁻) is stored as InverseFunctionalObjectProperty(R).
    if (kind == Kind::FunctionalObjectProperty) stored = Kind::InverseFunctionalObjectProperty;
    if (kind == Kind::InverseFunctionalObjectProperty) stored = Kind::FunctionalObjectProperty;
  }
  auto id = register_object_property(p);
  if (!id) return skip(kRegistrationSkipText);
  push_axiom(Axiom::property_characteristic(characteristic(stored).told, *id));
}

// Each data property axiom goes to the DL store under the single DataPropertyAxiom construct. Any
// failed operand breaks out of the switch to the one shared skip.
void Mapper::visit_data_property_axiom(NodeId n) {
  const auto& m = model_;
  note(OwlConstruct::DataPropertyAxiom);
  auto dp = [&](NodeId e) { return register_as(e, EntityKind::DataProperty); };
  switch (node_kind(n)) {
    case Kind::SubDataPropertyOf: {
      auto sub = dp(m.operand(n, 0));
      auto sup = dp(m.operand(n, 1));
      if (sub && sup) return push_dl_axiom(DlAxiom::sub_data_property_of(*sub, *sup));
      break;
    }
    case Kind::EquivalentDataProperties:
    case Kind::DisjointDataProperties: {
      std::vector<EntityId> ids;
      bool all = true;
      // Every operand is registered even after one has failed, and the axiom is pushed only when
      // all succeed.
      for (NodeId op : m.operands(n)) {
        if (auto id = dp(op))
          ids.push_back(*id);
        else
          all = false;
      }
      if (all) {
        const auto k = node_kind(n) == Kind::EquivalentDataProperties ? DlAxiomKind::EquivalentDataProperties
                                                                   : DlAxiomKind::DisjointDataProperties;
        return push_dl_axiom(DlAxiom::entity_list(k, ids));
      }
      break;
    }
    case Kind::DataPropertyDomain: {
      auto p = dp(m.operand(n, 0));
      auto ce = map_class_expression(m.operand(n, 1));
      if (p && ce) return push_dl_axiom(DlAxiom::data_property_domain(*p, *ce));
      break;
    }
    case Kind::DataPropertyRange: {
      auto p = dp(m.operand(n, 0));
      auto range = intern_data_range(m.operand(n, 1));
      if (p && range) return push_dl_axiom(DlAxiom::data_property_range(*p, *range));
      break;
    }
    case Kind::FunctionalDataProperty:
      if (auto p = dp(m.operand(n, 0))) return push_dl_axiom(DlAxiom::functional_data_property(*p));
      break;
    default: break;  // visit() sends the data property axioms only
  }
  skip(kDataPropertyAxiomText);
}

void Mapper::visit_has_key(NodeId n) {
  const auto& m = model_;
  note(OwlConstruct::HasKey);
  // Word 0 of the node is the class expression, and the words after it are the key properties.
  const auto words = m.words(n);
  const NodeId cls(words[0]);
  scan_class_expression(cls);
  auto ce = map_class_expression(cls);
  std::vector<EntityId> object_properties, data_properties;
  bool keys = true;
  // The loop stops at the first key that fails to register or is not a named object or data
  // property.
  for (size_t i = 1; i < words.size() && keys; ++i) {
    const NodeId key(words[i]);
    std::optional<EntityId> id;
    switch (node_kind(key)) {
      case Kind::ObjectProperty:
        // The assignment inside the condition keeps id set, so keys below reflects this key's
        // result.
        if ((id = register_object_property(key))) object_properties.push_back(*id);
        break;
      case Kind::DataProperty:
        if ((id = register_as(key, EntityKind::DataProperty))) data_properties.push_back(*id);
        break;
      default: break;  // an inverse property ends the mapping
    }
    keys = id.has_value();
  }
  // The class expression and every key must map; otherwise the whole axiom is skipped.
  if (ce && keys) return push_dl_axiom(DlAxiom::has_key(*ce, object_properties, data_properties));
  skip("HasKey not mapped");
}

void Mapper::visit_swrl_rule(NodeId n) {
  const auto& m = model_;
  note(OwlConstruct::SwrlRule);
  trelvanic_core::SwrlRule rule;
  bool complete = true;
  // Part 0 holds the body atoms and part 1 the head atoms. An atom that fails does not stop the
  // mapping of the atoms after it.
  for (int part = 0; part < 2; ++part) {
    auto& atoms = part == 0 ? rule.body : rule.head;
    for (NodeId atom : m.operands(m.operand(n, part))) {
      if (auto mapped = map_swrl_atom(*this, atom))
        atoms.push_back(std::move(*mapped));
      else
        complete = false;
    }
  }
  if (!complete) return skip("SWRL rule not mapped");
  // The rule goes to the ontology's rule list, and a DL axiom with no arguments is pushed after
  // it.
  ontology_.push_swrl_rule(std::move(rule));
  push_dl_axiom(DlAxiom::swrl_rule());
}

// ---- walks over class expressions

void Mapper::scan_class_expression(NodeId root) {
  const auto& m = model_;
  // A named class is registered without touching the shared stack.
  if (node_kind(root) == Kind::Class) {
    (void)register_class(root);
    return;
  }
  // Preorder with an explicit stack (operands pushed in reverse), so names
  // are registered in the order they are written.
  std::vector<NodeId>& todo = stack_;
  todo.assign(1, root);
  while (!todo.empty()) {
    const NodeId ce = todo.back();
    todo.pop_back();
    // The construct is noted every time the restriction is met, but its property and filler are
    // walked only the first time it is marked. An inverse property is noted, not registered.
    auto restriction = [&](OwlConstruct c) {
      note(c);
      if (!mark_once(ce)) return;
      const NodeId p = m.operand(ce, 0);
      if (node_kind(p) == Kind::ObjectInverseOf)
        note(OwlConstruct::InverseObjectProperties);
      else
        (void)register_object_property(p);
      todo.push_back(m.operand(ce, 1));
    };
    auto each = [&](OwlConstruct c) {
      note(c);
      // Shared sub-expressions (the model hash-conses) are scanned once.
      if (!mark_once(ce)) return;
      const auto ops = m.operands(ce);
      // Operands are pushed in reverse so the first is popped first: A, B, C are pushed as C, B,
      // A.
      for (size_t i = ops.size(); i-- > 0;) todo.push_back(ops[i]);
    };
    switch (node_kind(ce)) {
      case Kind::Class: (void)register_class(ce); break;
      case Kind::ObjectIntersectionOf: each(OwlConstruct::ObjectIntersectionOf); break;
      case Kind::ObjectUnionOf: each(OwlConstruct::ObjectUnionOf); break;
      case Kind::ObjectComplementOf: each(OwlConstruct::ObjectComplementOf); break;
      // Enumerations and has-value restrictions are only noted; their individuals are not
      // registered here.
      case Kind::ObjectOneOf: note(OwlConstruct::ObjectOneOf); break;
      case Kind::ObjectSomeValuesFrom: restriction(OwlConstruct::ObjectSomeValuesFrom); break;
      case Kind::ObjectAllValuesFrom: restriction(OwlConstruct::ObjectAllValuesFrom); break;
      case Kind::ObjectHasValue: note(OwlConstruct::ObjectHasValue); break;
      case Kind::ObjectHasSelf:
        note(OwlConstruct::ObjectHasSelf);
        // The DL store holds the self restriction of the named property.
        if (node_kind(m.operand(ce, 0)) == Kind::ObjectInverseOf) note_profile(OwlConstruct::InverseObjectProperties);
        break;
      case Kind::ObjectMinCardinality:
      case Kind::ObjectMaxCardinality:
      // Cardinality restrictions are noted, but their operands are not walked.
      case Kind::ObjectExactCardinality: note(OwlConstruct::ObjectCardinality); break;
      case Kind::DataSomeValuesFrom:
      case Kind::DataAllValuesFrom:
      case Kind::DataHasValue:
      case Kind::DataMinCardinality:
      case Kind::DataMaxCardinality:
      // Data restrictions all note Datatype and register nothing.
      case Kind::DataExactCardinality: note(OwlConstruct::Datatype); break;
      default: break;
    }
  }
  // Clears the marks, so the next scan walks shared expressions again; a mark lasts for one scan
  // only.
  unmark_all();
}

// True when root is a tree of intersections whose leaves are named classes or existentials with a
// named property and a named-class filler; registration happens as nodes are met.
bool Mapper::el_superclass_operand_mappable(NodeId root) {
  const auto& m = model_;
  // Operands in order (explicit stack, operands pushed in reverse), stopping
  // at the first that is not mappable; what is met is registered. A nested
  // intersection shared by several operands counts once.
  absl::InlinedVector<NodeId, 8> todo{root};
  bool mappable = true;
  // The walk stops at the first failure, so names met before it stay registered.
  while (!todo.empty() && mappable) {
    const NodeId ce = todo.back();
    todo.pop_back();
    switch (node_kind(ce)) {
      case Kind::Class: mappable = register_class(ce).has_value(); break;
      case Kind::ObjectSomeValuesFrom: {
        const NodeId p = m.operand(ce, 0);
        const NodeId f = m.operand(ce, 1);
        // The && short-circuits, so an inverse property is not registered.
        const bool property = node_kind(p) == Kind::ObjectProperty && register_object_property(p).has_value();
        // The filler is registered even when the property is an inverse.
        const bool filler = node_kind(f) == Kind::Class && register_class(f).has_value();
        mappable = property && filler;
        break;
      }
      case Kind::ObjectIntersectionOf: {
        // The root is never marked and is always expanded; only nested intersections are checked
        // for repeats.
        if (ce != root && !mark_once(ce)) break;
        const auto ops = m.operands(ce);
        for (size_t i = ops.size(); i-- > 0;) todo.push_back(ops[i]);
        break;
      }
      // Any other kind, such as union, complement or a cardinality restriction, makes the
      // superclass not mappable.
      default: mappable = false;
    }
  }
  unmark_all();
  return mappable;
}

// Returns false and pushes nothing when ce is not an intersection or fails the EL check; otherwise
// it pushes told axioms and returns true.
bool Mapper::map_intersection_superclass(EntityId sub, NodeId ce) {
  const auto& m = model_;
  if (node_kind(ce) != Kind::ObjectIntersectionOf || !el_superclass_operand_mappable(ce)) return false;
  note(OwlConstruct::SubClassOfIntersection);
  // sub ⊑ B1 ⊓ ... ⊓ Bn gives sub ⊑ Bi for every operand, nested
  // intersections flattened in order.
  absl::InlinedVector<NodeId, 8> todo{ce};
  while (!todo.empty()) {
    const NodeId op = todo.back();
    todo.pop_back();
    switch (node_kind(op)) {
      case Kind::ObjectIntersectionOf: {
        if (op != ce && !mark_once(op)) break;  // a shared nested intersection once
        const auto ops = m.operands(op);
        for (size_t i = ops.size(); i-- > 0;) todo.push_back(ops[i]);
        break;
      }
      case Kind::Class:
        if (auto b = register_class(op)) {
          note(OwlConstruct::SubClassOfNamed);
          push_axiom(Axiom::sub_class_of(sub, *b));
        }
        break;
      // The EL check has already required a named property and a named-class filler here.
      case Kind::ObjectSomeValuesFrom: {
        auto p = register_object_property(m.operand(op, 0));
        auto c = register_class(m.operand(op, 1));
        if (p && c) {
          note(OwlConstruct::SubClassOfExistential);
          push_axiom(Axiom::sub_class_of_existential(sub, *p, *c));
        }
        break;
      }
      // The EL check has already rejected every other kind.
      default: break;
    }
  }
  // Clears the marks set for nested intersections so later walks start unmarked.
  unmark_all();
  return true;
}

}  // namespace trelvanic_parser
