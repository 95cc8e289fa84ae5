#include "core/logical_axioms.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/axiom_index.h"
#include "core/characteristic.h"
#include "core/entity_kind.h"

namespace trelvanic_core {

Result<void> LogicalAxioms::prepare() {
  if (work_ == nullptr) return {};
  Ontology& work = *work_;
  std::vector<std::string> iris;
  const AxiomStore& store = work.axioms();
  store.for_each_live([&](AxiomId, const AxiomView& a) {
    if (axiom_kind_has_literal(a.kind())) iris.emplace_back(a.literal().datatype);
  });
  std::ranges::sort(iris);
  iris.erase(std::unique(iris.begin(), iris.end()), iris.end());
  Result<void> first = {};
  for (const std::string& iri : iris) {
    if (work.lookup_entity(iri)) continue;
    if (auto e = work.entity_id(iri, EntityKind::Datatype); !e && first) first = std::unexpected(e.error());
  }
  return first;
}

CeId LogicalAxioms::intern(const ClassExpr& e) {
  if (work_) return work_->dl_mut().intern_ce(e);
  // An expression over one of the view's own is none of the store's.
  if (!names_own(e))
    if (auto found = o_.dl().find_ce(e)) return *found;
  return CeId(static_cast<uint32_t>(ce_base_ + own_.intern_ce(e).value));
}

bool LogicalAxioms::names_own(const ClassExpr& e) const {
  const std::span<const FieldSpec> specs = ce_fields(e.kind);
  for (size_t i = 0; i < specs.size(); ++i) {
    const FieldSpec& f = specs[i];
    if (f.type == FieldType::Ce || (f.type == FieldType::OptCe && e.flag(f.bit))) {
      if (e.slot[f.slot] >= ce_base_) return true;
    } else if (f.type == FieldType::ListCe) {
      for (uint32_t v : list_field(e, specs, i))
        if (v >= ce_base_) return true;
    }
  }
  return false;
}

DeId LogicalAxioms::intern_literal(std::string_view lexical, EntityId datatype) {
  if (work_) return work_->dl_mut().intern_literal(lexical, datatype);
  return DeId(static_cast<uint32_t>(de_base_ + own_.intern_literal(lexical, datatype).value));
}

// Reads: the store and the view's own store keep each class's atomic
// expression in a flat vector by class id (DlStore::atomic_ce).
CeId LogicalAxioms::atomic(EntityId c) {
  if (work_) return work_->dl_mut().intern_ce(ClassExpr::atomic(c));
  if (auto found = o_.dl().atomic_ce(c)) return *found;
  return CeId(static_cast<uint32_t>(ce_base_ + own_.intern_ce(ClassExpr::atomic(c)).value));
}

std::vector<CeId> LogicalAxioms::atomics(std::span<const EntityId> classes) {
  std::vector<CeId> out;
  out.reserve(classes.size());
  for (EntityId c : classes) out.push_back(atomic(c));
  return out;
}

DeId LogicalAxioms::literal(LiteralView v) {
  const EntityId datatype = o_.lookup_entity(v.datatype).value_or(kNoDatatype);
  if (datatype != kNoDatatype || work_) {
    const DeId id = intern_literal(v.lexical, datatype);
    if (datatype == kNoDatatype) unnamed_datatype_.try_emplace(id.value, v.datatype);
    return id;
  }
  // Literals of different unnamed datatypes are different values: one
  // expression per lexical form and datatype IRI, which keeps the IRI.
  auto [it, added] = unnamed_literal_.try_emplace(std::pair(std::string(v.lexical), std::string(v.datatype)), 0);
  if (added) {
    it->second = static_cast<uint32_t>(de_base_ + own_.append_de(DataExpr::literal(it->first.first, datatype)).value);
    unnamed_datatype_.emplace(it->second, v.datatype);
  }
  return DeId(it->second);
}

std::string_view LogicalAxioms::literal_datatype_iri(DeId id) const {
  if (!has_de(id)) return {};
  const DataExprView e = de(id);
  if (e.kind != DeKind::Literal) return {};
  if (e.datatype() == kNoDatatype) {
    const auto it = unnamed_datatype_.find(id.value);
    return it == unnamed_datatype_.end() ? std::string_view() : std::string_view(it->second);
  }
  const auto iri = o_.entity_iri(e.datatype());
  return iri ? *iri : std::string_view();
}

const DlAxiom& LogicalAxioms::present(const AxiomView& a) {
  using K = DlAxiomKind;
  switch (a.kind()) {
    case AxiomKind::SubClassOf: form_ = DlAxiom::sub_class_of(atomic(a.subclass()), atomic(a.superclass())); break;
    case AxiomKind::EquivalentClasses: form_ = DlAxiom::equivalent_classes(atomics(a.operands())); break;
    case AxiomKind::DisjointClasses: form_ = DlAxiom::disjoint_classes(atomics(a.operands())); break;
    case AxiomKind::ObjectPropertyDomain:
      form_ = DlAxiom::object_property_domain(a.property(), atomic(a.domain()));
      break;
    case AxiomKind::ObjectPropertyRange:
      form_ = DlAxiom::object_property_range(a.property(), atomic(a.range()));
      break;
    case AxiomKind::SubObjectPropertyOf:
      form_ = DlAxiom::sub_object_property_of(RoleExpr::atomic(a.sub_property()), RoleExpr::atomic(a.super_property()));
      break;
    case AxiomKind::InverseObjectProperties: form_ = DlAxiom::inverse_object_properties(a.left(), a.right()); break;
    case AxiomKind::SubClassOfExistential: {
      const CeId sub = atomic(a.subclass());
      const CeId filler = atomic(a.filler());
      const CeId some = intern(ClassExpr::some(RoleExpr::atomic(a.property()), filler));
      form_ = DlAxiom::sub_class_of(sub, some);
      break;
    }
    TRELVANIC_CHARACTERISTIC_AXIOM_CASES {
      const K form = characteristic_row(*characteristic_of(a.kind())).form;
      form_ = form == K::TransitiveObjectProperty || form == K::SymmetricObjectProperty
                  ? DlAxiom::role_characteristic(form, RoleExpr::atomic(a.property()))
                  : DlAxiom::property_characteristic(form, a.property());
      break;
    }
    case AxiomKind::EquivalentObjectProperties:
      form_ = DlAxiom::entity_list(K::EquivalentObjectProperties,
                                   std::vector<EntityId>(a.operands().begin(), a.operands().end()));
      break;
    case AxiomKind::ClassAssertion: form_ = DlAxiom::class_assertion(a.individual(), atomic(a.class_id())); break;
    case AxiomKind::ObjectPropertyAssertion:
      form_ = DlAxiom::object_property_assertion(a.subject(), RoleExpr::atomic(a.property()), a.object());
      break;
    case AxiomKind::NegativeObjectPropertyAssertion:
      form_ = DlAxiom::negative_object_property_assertion(a.subject(), a.property(), a.object());
      break;
    case AxiomKind::DataPropertyAssertion:
      form_ = DlAxiom::data_property_assertion(a.subject(), a.property(), literal(a.literal()));
      break;
    case AxiomKind::NegativeDataPropertyAssertion:
      form_ = DlAxiom::negative_data_property_assertion(a.subject(), a.property(), literal(a.literal()));
      break;
    case AxiomKind::SameIndividual:
    case AxiomKind::DifferentIndividuals:
      form_ = DlAxiom::entity_list(a.kind() == AxiomKind::SameIndividual ? K::SameIndividual : K::DifferentIndividuals,
                                   std::vector<EntityId>(a.operands().begin(), a.operands().end()));
      break;
  }
  return form_;
}

bool has_class_assertion(const Ontology& ontology) {
  const AxiomStore& store = ontology.axioms();
  for (AxiomId id : ontology.index().by_kind(AxiomKind::ClassAssertion))
    if (!store.is_removed(id) && !store.is_inferred(id)) return true;
  const DlStore& dl = ontology.dl();
  for (size_t i = 0; i < dl.axiom_count(); ++i)
    if (dl.axiom_kind(i) == DlAxiomKind::ClassAssertion) return true;
  return false;
}

std::optional<EntityId> LogicalAxioms::named_class(CeId c) const {
  if (!has_ce(c) || ce_kind(c) != CeKind::Atomic) return std::nullopt;
  return ce(c).entity();
}

void LogicalAxioms::note_told(const DlAxiom& form) {
  if (characteristic_of(form.kind) && dl_axiom_kind_held(form.kind) == DlAxiomHeld::Told)
    told_repeatable_.emplace_back(form.kind, form.property().value, 0);
  else if (form.kind == DlAxiomKind::ClassAssertion)
    told_repeatable_.emplace_back(form.kind, form.individual().value, named_class(form.class_expr())->value);
}

void LogicalAxioms::seal_told() { std::ranges::sort(told_repeatable_); }

bool LogicalAxioms::told_again(const DlAxiomView& row) const {
  if (row.kind == DlAxiomKind::ClassAssertion) {
    const auto c = named_class(row.class_expr());
    return c && std::ranges::binary_search(told_repeatable_, std::tuple(row.kind, row.individual().value, c->value));
  }
  if (dl_axiom_kind_held(row.kind) != DlAxiomHeld::Told || !characteristic_of(row.kind)) return false;
  return std::ranges::binary_search(told_repeatable_, std::tuple(row.kind, row.property().value, uint32_t{0}));
}

}  // namespace trelvanic_core
