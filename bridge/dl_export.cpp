// DL-store axioms in their RDF mapping (the OWL 2 mapping to RDF graphs),
// for the parts of `TripleExporter` declared in triples.h.
//
// Class expressions get one blank node per CeId ("ce_{id}"), so an
// expression shared by several axioms is written once. Lists get nodes
// "{owner}_{k}". Whether the rules decide an axiom (the position rules of
// the OWL 2 RL profile) is profile/rl_capability.h's answer.
#include <charconv>
#include <cstdint>
#include <string>

#include <absl/container/inlined_vector.h>
#include <fmt/format.h>

#include "bridge/triples.h"
#include "core/characteristic.h"
#include "core/dl.h"
#include "core/vocabulary.h"
#include "materializer/vocabulary.h"
#include "rdf/characteristic.h"

namespace trelvanic_bridge {

namespace v = trelvanic_materializer::vocab;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::ClassExprView;
using trelvanic_core::DeId;
using trelvanic_core::DeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlAxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::RoleExpr;

namespace {

// Deeper expressions are left unwritten rather than walked recursively.
constexpr int kMaxDepth = 256;
using trelvanic_core::kXsdNonNegativeInteger;

// Appends n in decimal: the blank-node labels are built in place, with no
// format string to read.
void append_number(std::string& out, std::uint64_t n) {
  // A single digit is pushed directly; anything larger goes through `std::to_chars`. Its 20-byte
  // buffer fits the largest 64-bit value, which has 20 digits. For example, 7 appends "7" and 42
  // appends "42".
  if (n < 10) {  // most list positions
    out.push_back(static_cast<char>('0' + n));
    return;
  }
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Builds labels such as `numbered("ce_", 12)` == "ce_12" or `numbered("dl_", 3)` == "dl_3".
std::string numbered(std::string_view prefix, std::uint64_t n) {
  std::string out(prefix);
  append_number(out, n);
  return out;
}

}  // namespace

// Writes an RDF collection: cell k is the blank node "{label}_k", with rdf:first the k-th item and
// rdf:rest the next cell, or rdf:nil after the last. Three items under "ce_5_l" give six triples
// over ce_5_l_0 to ce_5_l_2, and ce_5_l_0 is returned. An empty list is rdf:nil itself and emits
// nothing.
TermId TripleExporter::list(std::span<const TermId> items, std::string_view label) {
  if (items.empty()) return v::rdf_nil;
  std::string cell(label);
  cell += '_';
  // The prefix length is kept so that each cell's label is rebuilt by truncating and appending its
  // index.
  const size_t prefix = cell.size();
  auto node_at = [&](size_t k) {
    cell.resize(prefix);
    append_number(cell, k);
    return blank(cell);
  };
  TermId head = node_at(0);
  TermId node = head;
  for (size_t k = 0; k < items.size(); ++k) {
    emit(node, v::rdf_first, items[k]);
    // The next cell is chosen before this cell's rdf:rest is written, so the last cell points at
    // rdf:nil and no extra node is made.
    const TermId next = k + 1 == items.size() ? v::rdf_nil : node_at(k + 1);
    emit(node, v::rdf_rest, next);
    node = next;
  }
  return head;
}

// A null TermId means the role cannot be written: either its property is unknown, or it is an
// inverse with no property told inverse to it. For `inverse(p)`, the first of `inverses_of(p)` is
// written in its place.
Result<TermId> TripleExporter::role_term(RoleExpr role) {
  if (!ontology_.entities().contains(role.property)) return TermId{};
  if (!role.is_inverse()) return entity(role.property);
  const auto inverses = ontology_.inverses_of(role.property);
  if (inverses.empty()) return TermId{};
  return entity(inverses.front());
}

// Only a datatype known to the ontology, or the top range (written as rdfs:Literal), has a term.
// Any other range is null, and the restriction or axiom using it is not written.
Result<TermId> TripleExporter::data_range_term(DeId id) {
  const auto& dl = ontology_.dl();
  if (!dl.has_de(id)) return TermId{};
  const auto d = dl.de(id);
  if (d.kind == DeKind::Datatype && ontology_.entities().contains(d.datatype())) return entity(d.datatype());
  if (d.kind == DeKind::Top) return dict_.iri(trelvanic_core::kRdfsLiteral);
  return TermId{};
}

Result<TermId> TripleExporter::data_literal_term(DeId id) {
  const auto& dl = ontology_.dl();
  if (!dl.has_de(id)) return TermId{};
  const auto d = dl.de(id);
  if (d.kind != DeKind::Literal || !ontology_.entities().contains(d.datatype())) return TermId{};
  // A one-entry cache: when this literal has the same datatype as the last one made here, the
  // saved datatype term is reused. The IRI lookup and `literal()` are then skipped.
  if (last_datatype_entity_term_ && d.datatype() == last_datatype_entity_)
    return dict_.literal(d.lexical(), last_datatype_entity_term_);
  const std::string_view dt = TRELVANIC_BRIDGE_TRY_CORE(ontology_.entity_iri(d.datatype()));
  const TermId lt = TRELVANIC_BRIDGE_TRY(literal(d.lexical(), dt));
  last_datatype_entity_ = d.datatype();
  // Both cache fields are set only after `literal()` succeeded, so a failed call leaves the
  // previous entry in place.
  last_datatype_entity_term_ = last_datatype_term_;
  return lt;
}

// Memoised per CeId: `ce_terms_` keeps each written term's value and `ce_failed_` marks unwritable
// expressions. An expression shared by several axioms is therefore built and emitted once. Both
// vectors grow to the current `ce_count`, since expressions may be added between calls.
Result<TermId> TripleExporter::class_term(CeId id, int depth) {
  const auto& dl = ontology_.dl();
  // Past kMaxDepth the result is null but the expression itself is not marked failed, so a
  // shallower use can still write it.
  if (depth > kMaxDepth || !dl.has_ce(id)) return TermId{};
  if (ce_terms_.size() < dl.ce_count()) {
    ce_terms_.resize(dl.ce_count(), 0);
    ce_failed_.resize(dl.ce_count(), 0);
  }
  // A stored value of 0 stands for "not computed yet", the same as a null TermId.
  if (ce_terms_[id.value] != 0) return TermId{ce_terms_[id.value]};
  if (ce_failed_[id.value]) return TermId{};
  const ClassExprView c = dl.ce(id);
  // Named classes, owl:Thing and owl:Nothing need no node of their own.
  const bool named = c.kind == CeKind::Atomic || c.kind == CeKind::Top || c.kind == CeKind::Bottom;
  // Named kinds get no label. Others get "ce_{id}", which also prefixes their list cells, for
  // example ce_7_l_0.
  const std::string label = named ? std::string() : numbered("ce_", id.value);
  TermId result;
  switch (c.kind) {
    case CeKind::Atomic:
      if (ontology_.entities().contains(c.entity())) result = TRELVANIC_BRIDGE_TRY(entity(c.entity()));
      break;
    case CeKind::Top: result = v::owl_Thing; break;
    case CeKind::Bottom: result = v::owl_Nothing; break;
    case CeKind::Not: result = TRELVANIC_BRIDGE_TRY(complement_term(c, label, depth)); break;
    case CeKind::And:
    case CeKind::Or: result = TRELVANIC_BRIDGE_TRY(junction_term(c, label, depth)); break;
    case CeKind::OneOf: result = TRELVANIC_BRIDGE_TRY(one_of_term(c, label)); break;
    case CeKind::Some:
    case CeKind::All: result = TRELVANIC_BRIDGE_TRY(quantified_term(c, label, depth)); break;
    case CeKind::HasValue: result = TRELVANIC_BRIDGE_TRY(has_value_term(c, label)); break;
    case CeKind::MaxCardinality: result = TRELVANIC_BRIDGE_TRY(max_cardinality_term(c, label, depth)); break;
    case CeKind::DataSome:
    case CeKind::DataAll: result = TRELVANIC_BRIDGE_TRY(data_quantified_term(c, label)); break;
    case CeKind::DataHasValue: result = TRELVANIC_BRIDGE_TRY(data_has_value_term(c, label)); break;
    case CeKind::DataMaxCardinality: result = TRELVANIC_BRIDGE_TRY(data_max_cardinality_term(c, label)); break;
    // These forms have no writer, so `result` stays null and the expression is marked failed; any
    // axiom using them is not written.
    case CeKind::HasSelf:
    case CeKind::MinCardinality:
    case CeKind::ExactCardinality:
    case CeKind::DataMinCardinality:
    case CeKind::DataExactCardinality: break;
  }
  if (!result) {
    ce_failed_[id.value] = 1;
    return TermId{};
  }
  ce_terms_[id.value] = result.value;
  return result;
}

// Creates the blank node for `label` with its rdf:type and one defining triple. It is the head of
// every restriction and boolean class node.
TermId TripleExporter::typed_node(std::string_view label, TermId type, TermId predicate, TermId object) {
  const TermId x = blank(label);
  emit(x, v::rdf_type, type);
  emit(x, predicate, object);
  return x;
}

Result<TermId> TripleExporter::complement_term(const ClassExprView& c, std::string_view label, int depth) {
  const TermId op = TRELVANIC_BRIDGE_TRY(class_term(c.operand(), depth + 1));
  if (!op) return TermId{};
  return typed_node(label, v::owl_Class, v::owl_complementOf, op);
}

Result<TermId> TripleExporter::junction_term(const ClassExprView& c, std::string_view label, int depth) {
  absl::InlinedVector<TermId, 8> items;
  for (CeId op : c.operands()) {
    const TermId t = TRELVANIC_BRIDGE_TRY(class_term(op, depth + 1));
    if (!t) return TermId{};
    items.push_back(t);
  }
  // Every operand must have a term; the first null operand makes the whole intersection or union
  // null. The list cells are "ce_{id}_l_k".
  const TermId head = list(items, std::string(label) + "_l");
  return typed_node(label, v::owl_Class, c.kind == CeKind::And ? v::owl_intersectionOf : v::owl_unionOf, head);
}

// One individual unknown to the ontology makes the whole enumeration unwritable.
Result<TermId> TripleExporter::one_of_term(const ClassExprView& c, std::string_view label) {
  std::vector<TermId> items;
  for (EntityId e : c.individuals()) {
    if (!ontology_.entities().contains(e)) return TermId{};
    items.push_back(TRELVANIC_BRIDGE_TRY(entity(e)));
  }
  const TermId head = list(items, std::string(label) + "_l");
  return typed_node(label, v::owl_Class, v::owl_oneOf, head);
}

Result<TermId> TripleExporter::restriction_node(RoleExpr role, std::string_view label) {
  const TermId p = TRELVANIC_BRIDGE_TRY(role_term(role));
  if (!p) return TermId{};
  return typed_node(label, v::owl_Restriction, v::owl_onProperty, p);
}

Result<TermId> TripleExporter::quantified_term(const ClassExprView& c, std::string_view label, int depth) {
  // The filler is resolved before the restriction node, so a failing filler emits none of this
  // restriction's triples.
  const TermId f = TRELVANIC_BRIDGE_TRY(class_term(*c.filler(), depth + 1));
  if (!f) return TermId{};
  const TermId x = TRELVANIC_BRIDGE_TRY(restriction_node(c.role(), label));
  if (!x) return TermId{};
  emit(x, c.kind == CeKind::Some ? v::owl_someValuesFrom : v::owl_allValuesFrom, f);
  return x;
}

Result<TermId> TripleExporter::has_value_term(const ClassExprView& c, std::string_view label) {
  if (!ontology_.entities().contains(c.individual())) return TermId{};
  const TermId ind = TRELVANIC_BRIDGE_TRY(entity(c.individual()));
  const TermId x = TRELVANIC_BRIDGE_TRY(restriction_node(c.role(), label));
  if (!x) return TermId{};
  emit(x, v::owl_hasValue, ind);
  return x;
}

Result<TermId> TripleExporter::max_cardinality_term(const ClassExprView& c, std::string_view label, int depth) {
  TermId f;
  if (c.filler()) {
    f = TRELVANIC_BRIDGE_TRY(class_term(*c.filler(), depth + 1));
    if (!f) return TermId{};
  }
  const TermId x = TRELVANIC_BRIDGE_TRY(restriction_node(c.role(), label));
  if (!x) return TermId{};
  // The count becomes an xsd:nonNegativeInteger literal of n in decimal. For example, max 2 R.C
  // gives x owl:maxQualifiedCardinality "2" and x owl:onClass C; without a filler the count goes
  // under owl:maxCardinality alone.
  const TermId n = dict_.literal(fmt::format("{}", c.n()), dict_.iri(kXsdNonNegativeInteger));
  if (f) {
    emit(x, v::owl_maxQualifiedCardinality, n);
    emit(x, v::owl_onClass, f);
  } else {
    emit(x, v::owl_maxCardinality, n);
  }
  return x;
}

Result<TermId> TripleExporter::data_restriction_node(EntityId p, std::string_view label) {
  if (!ontology_.entities().contains(p)) return TermId{};
  const TermId pt = TRELVANIC_BRIDGE_TRY(entity(p));
  return typed_node(label, v::owl_Restriction, v::owl_onProperty, pt);
}

Result<TermId> TripleExporter::data_quantified_term(const ClassExprView& c, std::string_view label) {
  const TermId r = TRELVANIC_BRIDGE_TRY(data_range_term(*c.range()));
  if (!r) return TermId{};
  const TermId x = TRELVANIC_BRIDGE_TRY(data_restriction_node(c.property(), label));
  if (!x) return TermId{};
  emit(x, c.kind == CeKind::DataSome ? v::owl_someValuesFrom : v::owl_allValuesFrom, r);
  return x;
}

Result<TermId> TripleExporter::data_has_value_term(const ClassExprView& c, std::string_view label) {
  const TermId lt = TRELVANIC_BRIDGE_TRY(data_literal_term(c.value()));
  if (!lt) return TermId{};
  const TermId x = TRELVANIC_BRIDGE_TRY(data_restriction_node(c.property(), label));
  if (!x) return TermId{};
  emit(x, v::owl_hasValue, lt);
  return x;
}

Result<TermId> TripleExporter::data_max_cardinality_term(const ClassExprView& c, std::string_view label) {
  const auto& dl = ontology_.dl();
  // The qualified form names a datatype; a range of every literal (the top
  // range or rdfs:Literal, as the loaders give an unqualified one) is the
  // unqualified form.
  TermId range;
  if (c.range()) {
    if (!dl.has_de(*c.range())) return TermId{};
    if (dl.de(*c.range()).kind != DeKind::Top) {
      range = TRELVANIC_BRIDGE_TRY(data_range_term(*c.range()));
      if (!range) return TermId{};
      // A named range whose term is rdfs:Literal also counts as unqualified, so it is written with
      // owl:maxCardinality like the top range.
      if (range == v::rdfs_Literal) range = TermId{};
    }
  }
  const TermId x = TRELVANIC_BRIDGE_TRY(data_restriction_node(c.property(), label));
  if (!x) return TermId{};
  const TermId n = dict_.literal(fmt::format("{}", c.n()), dict_.iri(kXsdNonNegativeInteger));
  if (range) {
    emit(x, v::owl_maxQualifiedCardinality, n);
    emit(x, v::owl_onDataRange, range);
  } else {
    emit(x, v::owl_maxCardinality, n);
  }
  return x;
}

// Writes s p o between two entities. It returns false and emits nothing when either entity has no
// term.
Result<bool> TripleExporter::entity_triple(EntityId s, TermId p, EntityId o) {
  const TermId st = TRELVANIC_BRIDGE_TRY(known_entity(s));
  const TermId ot = TRELVANIC_BRIDGE_TRY(known_entity(o));
  if (!st || !ot) return false;
  emit(st, p, ot);
  return true;
}

// Stops at the first entity without a term. `items` may then hold only a prefix, which callers
// drop by returning false.
Result<bool> TripleExporter::entity_terms(const DlAxiomView& a, std::vector<TermId>& items) {
  for (EntityId e : a.entities()) {
    const TermId t = TRELVANIC_BRIDGE_TRY(known_entity(e));
    if (!t) return false;
    items.push_back(t);
  }
  return true;
}

// Relates the first entity to each of the others: sameAs a b c gives a–b and a–c. A single entity
// writes nothing but still counts as written.
Result<bool> TripleExporter::entities_from_first(const DlAxiomView& a, TermId predicate) {
  std::vector<TermId> items;
  if (!TRELVANIC_BRIDGE_TRY(entity_terms(a, items))) return false;
  for (size_t k = 1; k < items.size(); ++k) emit(items[0], predicate, items[k]);
  return true;
}

// Two members give one pair triple. Three or more give a blank node "dl_{index}" typed `all_type`,
// with owl:members over the list "dl_{index}_l". Fewer than two write nothing and still return
// true.
Result<bool> TripleExporter::entity_group(const DlAxiomView& a, size_t index, TermId pair_predicate, TermId all_type) {
  std::vector<TermId> items;
  if (!TRELVANIC_BRIDGE_TRY(entity_terms(a, items))) return false;
  if (items.size() == 2) {
    emit(items[0], pair_predicate, items[1]);
  } else if (items.size() > 2) {
    const std::string label = numbered("dl_", index);
    const TermId x = blank(label);
    emit(x, v::rdf_type, all_type);
    emit(x, v::owl_members, list(items, label + "_l"));
  }
  return true;
}

Result<bool> TripleExporter::typed_property(EntityId p, TermId type) {
  const TermId pt = TRELVANIC_BRIDGE_TRY(known_entity(p));
  if (!pt) return false;
  emit(pt, v::rdf_type, type);
  return true;
}

// True only when the axiom was written and the RL capability says the rules decide it. The triples
// of a written but undecided axiom stay emitted.
Result<bool> TripleExporter::dl_axiom(size_t index) {
  const DlAxiomView a = ontology_.dl().axiom(index);
  const bool written = TRELVANIC_BRIDGE_TRY(dl_axiom_form(a, index));
  return written && rl_.dl_axiom_decided(index);
}

// Returns whether the axiom's triples were written. False means some part had no term, or the form
// is not written as triples here.
Result<bool> TripleExporter::dl_axiom_form(const DlAxiomView& a, size_t index) {
  switch (a.kind) {
    case DlAxiomKind::SubClassOf: return dl_sub_class_of(a);
    case DlAxiomKind::EquivalentClasses: return dl_equivalent_classes(a);
    case DlAxiomKind::DisjointClasses: return dl_disjoint_classes(a, index);
    case DlAxiomKind::ObjectPropertyDomain:
    case DlAxiomKind::ObjectPropertyRange:
    case DlAxiomKind::DataPropertyDomain: return dl_domain_or_range(a);
    case DlAxiomKind::DataPropertyRange: return dl_data_property_range(a);
    case DlAxiomKind::SubObjectPropertyChain: return dl_property_chain(a, index);
    case DlAxiomKind::SubObjectPropertyOf: return dl_sub_object_property(a);
    case DlAxiomKind::HasKey: return dl_has_key(a, index);
    case DlAxiomKind::ClassAssertion: return dl_class_assertion(a);
    case DlAxiomKind::SubDataPropertyOf:
      return entity_triple(a.sub_data_property(), v::rdfs_subPropertyOf, a.sup_data_property());
    case DlAxiomKind::DataPropertyAssertion: return dl_data_property_assertion(a);
    case DlAxiomKind::NegativeObjectPropertyAssertion:
    case DlAxiomKind::NegativeDataPropertyAssertion: return dl_negative_assertion(a, index);
    case DlAxiomKind::ObjectPropertyAssertion: {
      const RoleExpr r = a.role();
      // An assertion of inverse(p) from s to o is p from o to s.
      const TermId p = TRELVANIC_BRIDGE_TRY(known_entity(r.property));
      if (!p) return false;
      // An inverse assertion swaps subject and object around the named property; unlike
      // `role_term`, it needs no told inverse.
      if (r.is_inverse()) return entity_triple(a.object(), p, a.subject());
      return entity_triple(a.subject(), p, a.object());
    }
    case DlAxiomKind::FunctionalDataProperty: return typed_property(a.property(), v::owl_FunctionalProperty);
    // Transitivity and symmetry hold of a property exactly when of its
    // inverse, so the named property of an inverse is typed as well.
    TRELVANIC_DL_CHARACTERISTIC_CASES
      return typed_property(a.property(), trelvanic_rdf::characteristic_type(*characteristic_of(a.kind)));
    case DlAxiomKind::EquivalentDataProperties: return entities_from_first(a, v::owl_equivalentProperty);
    case DlAxiomKind::DisjointDataProperties:
    case DlAxiomKind::DisjointObjectProperties:
      return entity_group(a, index, v::owl_propertyDisjointWith, v::owl_AllDisjointProperties);
    case DlAxiomKind::DisjointRoles: return dl_disjoint_roles(a);
    case DlAxiomKind::SameIndividual: return entities_from_first(a, v::owl_sameAs);
    case DlAxiomKind::DifferentIndividuals: return entity_group(a, index, v::owl_differentFrom, v::owl_AllDifferent);
    case DlAxiomKind::DatatypeDefinition:
    case DlAxiomKind::SwrlRule:
    // Forms of the logical-axiom view, which the store keeps told.
    TRELVANIC_DL_ROLE_EQUIVALENCE_CASES return false;
  }
  // Reached only for a kind that no case names.
  return false;
}

Result<bool> TripleExporter::dl_sub_class_of(const DlAxiomView& a) {
  const TermId sub = TRELVANIC_BRIDGE_TRY(class_term(a.sub(), 0));
  const TermId sup = TRELVANIC_BRIDGE_TRY(class_term(a.sup(), 0));
  if (!sub || !sup) return false;
  emit(sub, v::rdfs_subClassOf, sup);
  return true;
}

Result<bool> TripleExporter::dl_equivalent_classes(const DlAxiomView& a) {
  std::vector<CeId> ops(a.classes().begin(), a.classes().end());
  std::vector<TermId> terms;
  for (CeId c : ops) {
    const TermId t = TRELVANIC_BRIDGE_TRY(class_term(c, 0));
    if (!t) return false;
    terms.push_back(t);
  }
  // Written as a star from the first class: A ≡ B ≡ C gives A–B and A–C.
  for (size_t k = 1; k < terms.size(); ++k) emit(terms[0], v::owl_equivalentClass, terms[k]);
  return true;
}

Result<bool> TripleExporter::dl_disjoint_classes(const DlAxiomView& a, size_t index) {
  std::vector<TermId> terms;
  for (CeId c : a.classes()) {
    const TermId t = TRELVANIC_BRIDGE_TRY(class_term(c, 0));
    if (!t) return false;
    terms.push_back(t);
  }
  // Two classes give one owl:disjointWith triple. More give an owl:AllDisjointClasses node
  // "dl_{index}" over the list "dl_{index}_l". One class writes nothing but counts as written.
  if (terms.size() == 2) {
    emit(terms[0], v::owl_disjointWith, terms[1]);
  } else if (terms.size() > 2) {
    const std::string label = numbered("dl_", index);
    const TermId x = blank(label);
    emit(x, v::rdf_type, v::owl_AllDisjointClasses);
    emit(x, v::owl_members, list(terms, label + "_l"));
  }
  return true;
}

// ObjectPropertyDomain, ObjectPropertyRange and DataPropertyDomain.
Result<bool> TripleExporter::dl_domain_or_range(const DlAxiomView& a) {
  // Only ObjectPropertyRange reads the range and writes rdfs:range; the two domain kinds write
  // rdfs:domain.
  const bool range = a.kind == DlAxiomKind::ObjectPropertyRange;
  const TermId p = TRELVANIC_BRIDGE_TRY(known_entity(a.property()));
  const CeId c = range ? a.range() : a.domain();
  const TermId ct = TRELVANIC_BRIDGE_TRY(class_term(c, 0));
  if (!p || !ct) return false;
  emit(p, range ? v::rdfs_range : v::rdfs_domain, ct);
  return true;
}

Result<bool> TripleExporter::dl_data_property_range(const DlAxiomView& a) {
  const TermId p = TRELVANIC_BRIDGE_TRY(known_entity(a.property()));
  const TermId r = TRELVANIC_BRIDGE_TRY(data_range_term(a.data_range()));
  if (!p || !r) return false;
  emit(p, v::rdfs_range, r);
  return true;
}

// Each step may be an inverse, written as its told inverse property. An empty chain writes nothing
// and returns false.
Result<bool> TripleExporter::dl_property_chain(const DlAxiomView& a, size_t index) {
  const TermId sup = TRELVANIC_BRIDGE_TRY(role_term(a.super_property()));
  if (!sup) return false;
  std::vector<TermId> steps;
  for (RoleExpr r : a.chain().to_vector()) {
    const TermId t = TRELVANIC_BRIDGE_TRY(role_term(r));
    if (!t) return false;
    steps.push_back(t);
  }
  if (steps.empty()) return false;
  emit(sup, v::owl_propertyChainAxiom, list(steps, numbered("dl_", index) + "_l"));
  return true;
}

Result<bool> TripleExporter::dl_sub_object_property(const DlAxiomView& a) {
  RoleExpr sub = a.sub_role(), sup = a.sup_role();
  // inverse(p) <= inverse(q) says p <= q.
  if (sub.is_inverse() && sup.is_inverse()) {
    sub = RoleExpr::atomic(sub.property);
    sup = RoleExpr::atomic(sup.property);
  }
  // A mix of one inverse and one named role is kept as it is; each side goes through `role_term`.
  const TermId s = TRELVANIC_BRIDGE_TRY(role_term(sub));
  const TermId o = TRELVANIC_BRIDGE_TRY(role_term(sup));
  if (!s || !o) return false;
  emit(s, v::rdfs_subPropertyOf, o);
  return true;
}

// Object-property keys come before data-property keys in one list. With no keys at all, the list
// is rdf:nil.
Result<bool> TripleExporter::dl_has_key(const DlAxiomView& a, size_t index) {
  const TermId c = TRELVANIC_BRIDGE_TRY(class_term(a.class_expr(), 0));
  if (!c) return false;
  std::vector<TermId> keys;
  for (auto properties : {a.object_properties(), a.data_properties()}) {
    for (EntityId e : properties) {
      const TermId t = TRELVANIC_BRIDGE_TRY(known_entity(e));
      if (!t) return false;
      keys.push_back(t);
    }
  }
  emit(c, v::owl_hasKey, list(keys, numbered("dl_", index) + "_l"));
  return true;
}

Result<bool> TripleExporter::dl_class_assertion(const DlAxiomView& a) {
  const TermId i = TRELVANIC_BRIDGE_TRY(known_entity(a.individual()));
  const TermId c = TRELVANIC_BRIDGE_TRY(class_term(a.class_expr(), 0));
  if (!i || !c) return false;
  emit(i, v::rdf_type, c);
  return true;
}

Result<bool> TripleExporter::dl_data_property_assertion(const DlAxiomView& a) {
  const TermId s = TRELVANIC_BRIDGE_TRY(known_entity(a.subject()));
  const TermId p = TRELVANIC_BRIDGE_TRY(known_entity(a.property()));
  const TermId o = TRELVANIC_BRIDGE_TRY(data_literal_term(a.value()));
  if (!s || !p || !o) return false;
  emit(s, p, o);
  return true;
}

// Reified as the blank node "dl_{index}", carrying the source individual and the property. The
// target goes under owl:targetIndividual or owl:targetValue according to the kind.
Result<bool> TripleExporter::dl_negative_assertion(const DlAxiomView& a, size_t index) {
  const TermId s = TRELVANIC_BRIDGE_TRY(known_entity(a.subject()));
  const TermId p = TRELVANIC_BRIDGE_TRY(known_entity(a.property()));
  const bool object = a.kind == DlAxiomKind::NegativeObjectPropertyAssertion;
  // Only the branch matching the kind is evaluated, so an object assertion never reads a literal
  // value.
  const TermId o =
      object ? TRELVANIC_BRIDGE_TRY(known_entity(a.object())) : TRELVANIC_BRIDGE_TRY(data_literal_term(a.value()));
  if (!s || !p || !o) return false;
  const TermId x = blank(numbered("dl_", index));
  emit(x, v::rdf_type, dict_.iri(trelvanic_core::kOwlNegativePropertyAssertion));
  emit(x, v::owl_sourceIndividual, s);
  emit(x, v::owl_assertionProperty, p);
  emit(x, object ? v::owl_targetIndividual : v::owl_targetValue, o);
  return true;
}

// Unlike the grouped form in `entity_group`, every pair gets its own owl:propertyDisjointWith
// triple: three roles give three triples and four give six.
Result<bool> TripleExporter::dl_disjoint_roles(const DlAxiomView& a) {
  // An inverse is written as a property told inverse to its property;
  // without one the axiom is not written.
  std::vector<TermId> items;
  for (size_t k = 0; k < a.roles().size(); ++k) {
    const TermId t = TRELVANIC_BRIDGE_TRY(role_term(a.roles()[k]));
    if (!t) return false;
    items.push_back(t);
  }
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j) emit(items[i], v::owl_propertyDisjointWith, items[j]);
  return true;
}

}  // namespace trelvanic_bridge
