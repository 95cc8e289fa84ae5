/*
 * Holds the name tables and field tables for every class expression, data expression and axiom
 * kind, the named constructors too long for the header, and the copies from a store's views into
 * owning values. Each kind lays its values out in three slots, a list, two texts and flag bits.
 * The field tables say which slot, list or bit holds what, and the header's equality and walkers
 * read the layout only through them. So each table row must match where the constructors below
 * write each value, or equality and the walkers read the wrong slots.
 */
#include "core/dl_expr.h"

#include <algorithm>
#include <array>

#include "core/name_table.h"

namespace trelvanic_core {
namespace {

using T = FieldType;

// The order must follow CeKind, and nothing checks it; a name left out compiles, because
// std::array value-initialises the missing elements to empty views.
constexpr std::array<std::string_view, kCeKindCount> kCeNames = {
    "Top", "Bottom", "Atomic", "Not", "And", "Or", "Some", "All", "OneOf", "HasValue", "HasSelf",
    "MinCardinality", "MaxCardinality", "ExactCardinality", "DataAll", "DataSome", "DataHasValue",
    "DataMinCardinality", "DataMaxCardinality", "DataExactCardinality"};
constexpr std::array<std::string_view, kDeKindCount> kDeNames = {"Top", "Datatype", "Facet", "And",
                                                                 "Or",  "Literal",  "Not"};
// Built from the same X-macro rows as DlAxiomKind, so the names follow the enum order without a
// separate list.
constexpr std::array<std::string_view, kDlAxiomKindCount> kAxNames = {
#define TRELVANIC_X(name, fields, entities, construct, held) #name,
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};

// Field tables in declared order. Slots: 0..2; flag bit 0 is the role's
// inverse mark (bit 1 for a second role), bit 1 also marks a present
// optional filler or range.
constexpr FieldSpec kNone[] = {{T::Count, 0}};  // placeholder, never returned
constexpr FieldSpec kEntity0[] = {{T::Entity, 0}};
constexpr FieldSpec kCe0[] = {{T::Ce, 0}};
constexpr FieldSpec kDe0[] = {{T::De, 0}};
constexpr FieldSpec kListCe[] = {{T::ListCe, 0}};
constexpr FieldSpec kListDe[] = {{T::ListDe, 0}};
constexpr FieldSpec kListEntity[] = {{T::ListEntity, 0}};
// The role's property sits in slot 0 with its inverse mark in bit 0, and the filler or individual
// sits in slot 1, as role_form writes them.
constexpr FieldSpec kRoleCe[] = {{T::Role, 0, 0}, {T::Ce, 1}};
constexpr FieldSpec kRoleEntity[] = {{T::Role, 0, 0}, {T::Entity, 1}};
// Matches cardinality(): the number is in slot 2, the role in slot 0 with inverse bit 0, and the
// filler in slot 1, read only when bit 1 is set.
constexpr FieldSpec kCard[] = {{T::Count, 2}, {T::Role, 0, 0}, {T::OptCe, 1, 1}};
constexpr FieldSpec kEntityDe[] = {{T::Entity, 0}, {T::De, 1}};
constexpr FieldSpec kDataCard[] = {{T::Count, 2}, {T::Entity, 0}, {T::OptDe, 1, 1}};
constexpr FieldSpec kFacet[] = {{T::De, 0}, {T::Text, 1, 0}, {T::Text, 2, 1}};
constexpr FieldSpec kLiteral[] = {{T::Text, 0, 0}, {T::Entity, 1}};
constexpr FieldSpec kCeCe[] = {{T::Ce, 0}, {T::Ce, 1}};
constexpr FieldSpec kEntityCe[] = {{T::Entity, 0}, {T::Ce, 1}};
// The chain's length is in slot 0 and its (kind, property) pairs are in the list; the super role
// is in slot 1 with its inverse mark in bit 1, so bit 0 stays clear.
constexpr FieldSpec kChain[] = {{T::ListRole, 0}, {T::Role, 1, 1}};
constexpr FieldSpec kRoleRole[] = {{T::Role, 0, 0}, {T::Role, 1, 1}};
constexpr FieldSpec kHasKey[] = {{T::Ce, 0}, {T::ListEntity, 1}, {T::ListEntity, 2}};
constexpr FieldSpec kEntityEntity[] = {{T::Entity, 0}, {T::Entity, 1}};
constexpr FieldSpec kEntityEntityDe[] = {{T::Entity, 0}, {T::Entity, 1}, {T::De, 2}};
constexpr FieldSpec kEntity3[] = {{T::Entity, 0}, {T::Entity, 1}, {T::Entity, 2}};
// The property comes second here, so the role's inverse mark is bit 0 even though the role sits in
// slot 1.
constexpr FieldSpec kAssertion[] = {{T::Entity, 0}, {T::Role, 1, 0}, {T::Entity, 2}};
constexpr FieldSpec kRole0[] = {{T::Role, 0, 0}};
constexpr FieldSpec kListRole[] = {{T::ListRole, 0}};

// kNone exists only because C++ forbids a zero-length array; the span over it has length zero.
constexpr std::span<const FieldSpec> none() { return std::span<const FieldSpec>(kNone, 0); }

// The SwrlRule row names NoFields, which k##fields turns into this empty span.
constexpr std::span<const FieldSpec> kNoFields{};
// The field table of each axiom kind, in DlAxiomKind order (the rows of
// dl_expr.h).
constexpr std::array<std::span<const FieldSpec>, kDlAxiomKindCount> kAxFields = {
#define TRELVANIC_X(name, fields, entities, construct, held) std::span<const FieldSpec>(k##fields),
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};

// Every kind in exactly one group of dl_expr.h, counted from the groups'
// lists: a kind in none (a new row not yet placed) or in two stops the build.
constexpr bool each_expression_kind_in_one_group() {
  std::array<int, kDlAxiomKindCount> groups{};
#define TRELVANIC_X(name) ++groups[static_cast<size_t>(DlAxiomKind::name)];
  TRELVANIC_DL_CLASS_AXIOMS(TRELVANIC_X)
  TRELVANIC_DL_DOMAIN_RANGES(TRELVANIC_X)
  TRELVANIC_DL_ROLE_INCLUSIONS(TRELVANIC_X)
  TRELVANIC_DL_ROLE_EQUIVALENCES(TRELVANIC_X)
  TRELVANIC_DL_EDGE_CHARACTERISTICS(TRELVANIC_X)
  TRELVANIC_DL_CONSTRAINT_CHARACTERISTICS(TRELVANIC_X)
  TRELVANIC_DL_DATA_PROPERTY_AXIOMS(TRELVANIC_X)
  TRELVANIC_DL_ASSERTIONS(TRELVANIC_X)
  TRELVANIC_DL_NEGATIVE_ASSERTIONS(TRELVANIC_X)
  TRELVANIC_DL_INDIVIDUAL_EQUALITIES(TRELVANIC_X)
  TRELVANIC_DL_OTHER_AXIOMS(TRELVANIC_X)
#undef TRELVANIC_X
  return std::ranges::all_of(groups, [](int n) { return n == 1; });
}
static_assert(each_expression_kind_in_one_group(), "every expression axiom kind is in exactly one group of dl_expr.h");

}  // namespace

std::string_view ce_kind_name(CeKind k) { return table_name(kCeNames, k); }
std::string_view de_kind_name(DeKind k) { return table_name(kDeNames, k); }
std::string_view dl_axiom_kind_name(DlAxiomKind k) { return table_name(kAxNames, k); }

std::span<const FieldSpec> ce_fields(CeKind k) {
  switch (k) {
    case CeKind::Top:
    case CeKind::Bottom: return none();
    case CeKind::Atomic:
    case CeKind::HasSelf: return kEntity0;
    case CeKind::Not: return kCe0;
    case CeKind::And:
    case CeKind::Or: return kListCe;
    case CeKind::Some:
    case CeKind::All: return kRoleCe;
    case CeKind::OneOf: return kListEntity;
    case CeKind::HasValue: return kRoleEntity;
    case CeKind::MinCardinality:
    case CeKind::MaxCardinality:
    case CeKind::ExactCardinality: return kCard;
    case CeKind::DataAll:
    case CeKind::DataSome:
    case CeKind::DataHasValue: return kEntityDe;
    case CeKind::DataMinCardinality:
    case CeKind::DataMaxCardinality:
    case CeKind::DataExactCardinality: return kDataCard;
  }
  // Reached only for a value outside the enumerators, such as a byte cast from a damaged snapshot;
  // it yields no fields.
  return none();
}

std::span<const FieldSpec> de_fields(DeKind k) {
  switch (k) {
    case DeKind::Top: return none();
    case DeKind::Datatype: return kEntity0;
    case DeKind::Facet: return kFacet;
    case DeKind::And:
    case DeKind::Or: return kListDe;
    case DeKind::Literal: return kLiteral;
    case DeKind::Not: return kDe0;
  }
  return none();
}

// The bounds check turns an out-of-range kind into an empty table rather than an out-of-bounds
// read.
std::span<const FieldSpec> dl_axiom_fields(DlAxiomKind k) {
  const auto i = static_cast<size_t>(k);
  return i < kAxFields.size() ? kAxFields[i] : none();
}

// Example: MinCardinality 2 of an inverse R with no filler gives slots {R, 0, 2} and flags 1; with
// a filler C it gives slots {R, C, 2} and flags 3.
ClassExpr ClassExpr::cardinality(CeKind kind, uint32_t n, RoleExpr r, std::optional<CeId> filler) {
  ClassExpr e = make(kind, r.property.value, filler ? filler->value : 0, n);
  e.flags = static_cast<uint8_t>((r.is_inverse() ? 1 : 0) | (filler ? 2 : 0));
  return e;
}

// Data properties have no inverse, so only bit 1 is used, marking a given range.
ClassExpr ClassExpr::data_cardinality(CeKind kind, uint32_t n, EntityId p, std::optional<DeId> range) {
  ClassExpr e = make(kind, p.value, range ? range->value : 0, n);
  e.flags = range ? 2 : 0;
  return e;
}

DataExpr DataExpr::facet(DeId base, std::string facet_iri, std::string value) {
  DataExpr e = make(DeKind::Facet, base.value);
  e.text = {std::move(facet_iri), std::move(value)};
  return e;
}

// Slot 0 stays zero and the datatype goes in slot 1, which is why DeAccess::datatype reads slot 1
// for Literal.
DataExpr DataExpr::literal(std::string lexical, EntityId datatype) {
  DataExpr e = make(DeKind::Literal, 0, datatype.value);
  e.text[0] = std::move(lexical);
  return e;
}

// The list holds two words per role, so chain() takes the first 2 × slot 0 entries; for example, a
// chain of 3 roles gives slot 0 = 3 and 6 list words.
DlAxiom DlAxiom::sub_object_property_chain(const std::vector<RoleExpr>& chain, RoleExpr sup) {
  DlAxiom a = make(K::SubObjectPropertyChain, static_cast<uint32_t>(chain.size()), sup.property.value);
  a.flags = sup.is_inverse() ? 2 : 0;
  for (const RoleExpr& r : chain) {
    a.list.push_back(static_cast<uint32_t>(r.kind));
    a.list.push_back(r.property.value);
  }
  return a;
}

DlAxiom DlAxiom::sub_object_property_of(RoleExpr sub, RoleExpr sup) {
  DlAxiom a = make(K::SubObjectPropertyOf, sub.property.value, sup.property.value);
  // Bit 0 marks an inverse sub role and bit 1 an inverse super role; both inverses give 3.
  a.flags = static_cast<uint8_t>((sub.is_inverse() ? 1 : 0) | (sup.is_inverse() ? 2 : 0));
  return a;
}

DlAxiom DlAxiom::disjoint_roles(const std::vector<RoleExpr>& roles) {
  DlAxiom a = make(K::DisjointRoles, static_cast<uint32_t>(roles.size()));
  for (const RoleExpr& r : roles) {
    a.list.push_back(static_cast<uint32_t>(r.kind));
    a.list.push_back(r.property.value);
  }
  return a;
}

// The object properties come first in the list, then the data properties, and data_properties()
// starts at slot 1. Example: 2 object properties and 1 data property give slots {cls, 2, 1} and a
// 3-word list, with the data property at index 2.
DlAxiom DlAxiom::has_key(CeId cls, const std::vector<EntityId>& object_props,
                         const std::vector<EntityId>& data_props) {
  DlAxiom a = make(K::HasKey, cls.value, static_cast<uint32_t>(object_props.size()),
                   static_cast<uint32_t>(data_props.size()));
  for (EntityId e : object_props) a.list.push_back(e.value);
  for (EntityId e : data_props) a.list.push_back(e.value);
  return a;
}

namespace {

// Copies every raw member whatever the kind, so unused slots and texts carry over too. The view's
// span and string_views become an owned vector and strings, so the result no longer depends on the
// view's storage.
template <class Value, class View>
Value copy_node(const View& v) {
  Value x;
  x.kind = v.kind;
  x.flags = v.flags;
  x.slot = v.slot;
  x.list.assign(v.list.begin(), v.list.end());
  x.text = {std::string(v.text[0]), std::string(v.text[1])};
  return x;
}

}  // namespace

ClassExpr ClassExpr::from_view(const ClassExprView& v) { return copy_node<ClassExpr>(v); }
DataExpr DataExpr::from_view(const DataExprView& v) { return copy_node<DataExpr>(v); }
DlAxiom DlAxiom::from_view(const DlAxiomView& v) { return copy_node<DlAxiom>(v); }

}  // namespace trelvanic_core
