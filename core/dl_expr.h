// Core model: the interned DL model: class expressions (`ClassExpr`, 20
// forms), data ranges and literals (`DataExpr`, 7 forms) and DL axioms
// (`DlAxiom`, 34 forms) over entity ids, `CeId`s and `DeId`s.
//
// Build values with the named constructors (`ClassExpr::some(role, filler)`,
// `DlAxiom::sub_class_of(sub, sup)`) and hand them to a `DlStore`; read
// stored ones through the `...View` types the store returns. Both share the
// accessors below, each meaningful only for the forms that have the field.
// Lists keep their order and duplicates; nothing is canonicalised.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dl_node.h"
#include "core/ids.h"
#include "core/parse_meta.h"

namespace trelvanic_core {

enum class CeKind : uint8_t {
  Top, Bottom, Atomic, Not, And, Or, Some, All, OneOf, HasValue, HasSelf,
  MinCardinality, MaxCardinality, ExactCardinality, DataAll, DataSome, DataHasValue,
  DataMinCardinality, DataMaxCardinality, DataExactCardinality,
};
inline constexpr int kCeKindCount = 20;

// Groups of class expression kinds as `case` labels (the last one without a
// body), so that a switch names a whole group where it treats it alike.
// The kinds that hold no other expression (names, nominals, a value, a self
// restriction):
#define TRELVANIC_CE_LEAF_CASES               \
  case ::trelvanic_core::CeKind::Top:         \
  case ::trelvanic_core::CeKind::Bottom:      \
  case ::trelvanic_core::CeKind::Atomic:      \
  case ::trelvanic_core::CeKind::OneOf:       \
  case ::trelvanic_core::CeKind::HasValue:    \
  case ::trelvanic_core::CeKind::HasSelf:
// The object number restrictions:
#define TRELVANIC_CE_CARDINALITY_CASES           \
  case ::trelvanic_core::CeKind::MinCardinality: \
  case ::trelvanic_core::CeKind::MaxCardinality: \
  case ::trelvanic_core::CeKind::ExactCardinality:
// The restrictions over data properties:
#define TRELVANIC_CE_DATA_CASES                      \
  case ::trelvanic_core::CeKind::DataAll:            \
  case ::trelvanic_core::CeKind::DataSome:           \
  case ::trelvanic_core::CeKind::DataHasValue:       \
  case ::trelvanic_core::CeKind::DataMinCardinality: \
  case ::trelvanic_core::CeKind::DataMaxCardinality: \
  case ::trelvanic_core::CeKind::DataExactCardinality:

enum class DeKind : uint8_t { Top, Datatype, Facet, And, Or, Literal, Not };
inline constexpr int kDeKindCount = 7;

// The axiom kinds of the expression store, listed once, in code order: the
// kind, the field table of its form (dl_expr.cpp; `dl_axiom_fields`) and
// what its fields name (serialize_dl.cpp checks a snapshot against it: the
// entity kind of each entity field and the least length of its lists),
// and the construct the profile checks record for the axiom itself (None:
// none; its class expressions and inverse roles add their own), and the
// store a load writes an axiom of the kind to (`DlAxiomHeld`), so that a
// new kind is one row here and its named constructor. The last five rows
// are forms the store itself never holds (the told store keeps them): the
// logical-axiom view (core/logical_axioms.h) presents told axioms of those
// kinds in them, so that an engine reads one form of every axiom.
// X(name, fields, entities, construct, held)
#define TRELVANIC_DL_AXIOM_KINDS(X)                                                      \
  X(SubClassOf, CeCe, None, SubClassOfNamed, Shape)                                      \
  X(EquivalentClasses, ListCe, Two, EquivalentClasses, Shape)                            \
  X(DisjointClasses, ListCe, Two, DisjointClasses, Shape)                                \
  X(ObjectPropertyDomain, EntityCe, OP, ObjectPropertyDomain, Shape)                     \
  X(ObjectPropertyRange, EntityCe, OP, ObjectPropertyRange, Shape)                       \
  X(SubObjectPropertyChain, Chain, OPOP, SubObjectPropertyChain, Store)                  \
  X(SubObjectPropertyOf, RoleRole, OPOP, SubObjectPropertyOf, Shape)                     \
  X(HasKey, HasKey, Key, HasKey, Store)                                                  \
  X(ClassAssertion, EntityCe, I, ClassAssertion, Shape)                                  \
  X(DataPropertyDomain, EntityCe, DP, Datatype, Store)                                   \
  X(DataPropertyRange, EntityDe, DP, Datatype, Store)                                    \
  X(SubDataPropertyOf, EntityEntity, DPDP, DataPropertyAxiom, Store)                     \
  X(DataPropertyAssertion, EntityEntityDe, IDP, DataPropertyAssertion, Store)            \
  X(NegativeObjectPropertyAssertion, Entity3, IOPI, None, Store)                         \
  X(NegativeDataPropertyAssertion, EntityEntityDe, IDP, None, Store)                     \
  X(ObjectPropertyAssertion, Assertion, IOPI, ObjectPropertyAssertion, Shape)            \
  X(DatatypeDefinition, EntityDe, DT, Datatype, Store)                                   \
  X(FunctionalDataProperty, Entity0, DP, DataPropertyAxiom, Store)                       \
  X(EquivalentDataProperties, ListEntity, TwoDP, DataPropertyAxiom, Store)               \
  X(DisjointDataProperties, ListEntity, TwoDP, DataPropertyAxiom, Store)                 \
  X(DisjointObjectProperties, ListEntity, TwoOP, DisjointObjectProperties, Store)        \
  X(SameIndividual, ListEntity, TwoI, IndividualEquality, Told)                          \
  X(DifferentIndividuals, ListEntity, TwoI, IndividualEquality, Shape)                   \
  X(TransitiveObjectProperty, Role0, OP, TransitiveObjectProperty, Shape)                \
  X(SymmetricObjectProperty, Role0, OP, SymmetricObjectProperty, Shape)                  \
  X(SwrlRule, NoFields, None, SwrlRule, Store)                                           \
  X(InverseFunctionalObjectProperty, Entity0, OP, InverseFunctionalObjectProperty, Told) \
  X(IrreflexiveObjectProperty, Entity0, OP, IrreflexiveObjectProperty, Told)             \
  X(DisjointRoles, ListRole, TwoOP, DisjointObjectProperties, Store)                     \
  X(FunctionalObjectProperty, Entity0, OP, FunctionalObjectProperty, Told)               \
  X(ReflexiveObjectProperty, Entity0, OP, ReflexiveObjectProperty, Told)                 \
  X(AsymmetricObjectProperty, Entity0, OP, AsymmetricObjectProperty, Told)               \
  X(InverseObjectProperties, EntityEntity, OPOP, InverseObjectProperties, Told)          \
  X(EquivalentObjectProperties, ListEntity, TwoOP, EquivalentObjectProperties, Told)     \
  TRELVANIC_DUMMY_DL_AXIOM_KIND(X)

// A build with TRELVANIC_DUMMY_AXIOM_KIND defined (tests only) has one more
// kind, in no group below, that no code handles: every switch over the kinds
// that would pass over it fails to compile (scripts/check-new-kind).
#ifdef TRELVANIC_DUMMY_AXIOM_KIND
#define TRELVANIC_DUMMY_DL_AXIOM_KIND(X) X(DummyAxiomKind, NoFields, None, None, Store)
#else
#define TRELVANIC_DUMMY_DL_AXIOM_KIND(X)
#endif

// Which store a load writes an axiom of a kind to (the `held` column; the
// mapper asks it, parser/map_visit.cpp):
//   Store  the expression store;
//   Shape  the told store when the told kind can say it (named classes, a
//          named property), else the expression store (transitivity and
//          symmetry of an inverse property, a class assertion of a class
//          expression, say). A snapshot written before class assertions
//          of named classes were kept told alone may hold them in the
//          expression store too; the view presents such a row only when no
//          told axiom says the same;
//   Told   the told store alone: the axiom is always told of named
//          properties or individuals (R⁻ functional is R inverse
//          functional), and the view presents it in this form. A snapshot
//          written before inverse functionality and irreflexivity were kept
//          told alone may still hold them in the expression store too; the
//          view presents such a row only when no told axiom says the same;
enum class DlAxiomHeld : uint8_t { Store, Shape, Told };

enum class DlAxiomKind : uint8_t {
#define TRELVANIC_X(name, fields, entities, construct, held) name,
  TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};

// The kinds in groups, each listed once as X(name); the `..._CASES` form of
// a group is its kinds as `case` labels (the last one without a body), so
// that a switch that treats a group alike names the group rather than each
// kind, and stays exhaustive without a `default`. Every kind is in exactly
// one group (dl_expr.cpp checks it).
#define TRELVANIC_DL_AXIOM_CASE(name) case ::trelvanic_core::DlAxiomKind::name:
// A group's kinds as the items of an array: {TRELVANIC_DL_CLASS_AXIOMS(TRELVANIC_DL_AXIOM_ITEM)}.
#define TRELVANIC_DL_AXIOM_ITEM(name) ::trelvanic_core::DlAxiomKind::name,
// Class axioms:
#define TRELVANIC_DL_CLASS_AXIOMS(X) X(SubClassOf) X(EquivalentClasses) X(DisjointClasses)
#define TRELVANIC_DL_CLASS_AXIOM_CASES TRELVANIC_DL_CLASS_AXIOMS(TRELVANIC_DL_AXIOM_CASE)
// The domain and range of an object property:
#define TRELVANIC_DL_DOMAIN_RANGES(X) X(ObjectPropertyDomain) X(ObjectPropertyRange)
#define TRELVANIC_DL_DOMAIN_RANGE_CASES TRELVANIC_DL_DOMAIN_RANGES(TRELVANIC_DL_AXIOM_CASE)
// Inclusions and disjointness of object properties:
#define TRELVANIC_DL_ROLE_INCLUSIONS(X) \
  X(SubObjectPropertyChain) X(SubObjectPropertyOf) X(DisjointObjectProperties) X(DisjointRoles)
#define TRELVANIC_DL_ROLE_INCLUSION_CASES TRELVANIC_DL_ROLE_INCLUSIONS(TRELVANIC_DL_AXIOM_CASE)
// The seven characteristics, in the two halves of core/characteristic.h:
// those that add edges to a model, and those that only forbid edges or merge
// their ends (a load keeps transitivity and symmetry of an inverse property
// in the store, every other characteristic told; the view presents all
// seven).
#define TRELVANIC_DL_EDGE_CHARACTERISTICS(X) \
  X(TransitiveObjectProperty) X(SymmetricObjectProperty) X(ReflexiveObjectProperty)
#define TRELVANIC_DL_CONSTRAINT_CHARACTERISTICS(X)                                  \
  X(InverseFunctionalObjectProperty) X(IrreflexiveObjectProperty) X(FunctionalObjectProperty) \
  X(AsymmetricObjectProperty)
#define TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES TRELVANIC_DL_EDGE_CHARACTERISTICS(TRELVANIC_DL_AXIOM_CASE)
#define TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES TRELVANIC_DL_CONSTRAINT_CHARACTERISTICS(TRELVANIC_DL_AXIOM_CASE)
#define TRELVANIC_DL_CHARACTERISTIC_CASES \
  TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES  \
  TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES
// A property the same as another, or as the other's inverse (the view's
// forms of the told inverse pairs and property equivalences):
#define TRELVANIC_DL_ROLE_EQUIVALENCES(X) X(InverseObjectProperties) X(EquivalentObjectProperties)
#define TRELVANIC_DL_ROLE_EQUIVALENCE_CASES TRELVANIC_DL_ROLE_EQUIVALENCES(TRELVANIC_DL_AXIOM_CASE)
// Data property axioms:
#define TRELVANIC_DL_DATA_PROPERTY_AXIOMS(X)                                                        \
  X(DataPropertyDomain) X(DataPropertyRange) X(SubDataPropertyOf) X(FunctionalDataProperty) \
  X(EquivalentDataProperties) X(DisjointDataProperties)
#define TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES TRELVANIC_DL_DATA_PROPERTY_AXIOMS(TRELVANIC_DL_AXIOM_CASE)
// Assertions about individuals, positive:
#define TRELVANIC_DL_ASSERTIONS(X) X(ClassAssertion) X(ObjectPropertyAssertion) X(DataPropertyAssertion)
#define TRELVANIC_DL_ASSERTION_CASES TRELVANIC_DL_ASSERTIONS(TRELVANIC_DL_AXIOM_CASE)
// Assertions about individuals, negative:
#define TRELVANIC_DL_NEGATIVE_ASSERTIONS(X) X(NegativeObjectPropertyAssertion) X(NegativeDataPropertyAssertion)
#define TRELVANIC_DL_NEGATIVE_ASSERTION_CASES TRELVANIC_DL_NEGATIVE_ASSERTIONS(TRELVANIC_DL_AXIOM_CASE)
// Equality and inequality of individuals:
#define TRELVANIC_DL_INDIVIDUAL_EQUALITIES(X) X(SameIndividual) X(DifferentIndividuals)
#define TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES TRELVANIC_DL_INDIVIDUAL_EQUALITIES(TRELVANIC_DL_AXIOM_CASE)
// The kinds no group above holds: keys, datatype definitions, rules.
#define TRELVANIC_DL_OTHER_AXIOMS(X) X(HasKey) X(DatatypeDefinition) X(SwrlRule)
#define TRELVANIC_DL_OTHER_AXIOM_CASES TRELVANIC_DL_OTHER_AXIOMS(TRELVANIC_DL_AXIOM_CASE)

inline constexpr int kDlAxiomKindCount = 0
#define TRELVANIC_X(name, fields, entities, construct, held) +1
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
    ;
// The kinds the store itself holds (and a snapshot of it names): the rows
// before the five forms only the logical-axiom view presents.
inline constexpr int kDlStoreAxiomKindCount = static_cast<int>(DlAxiomKind::FunctionalObjectProperty);
static_assert(static_cast<int>(DlAxiomKind::EquivalentObjectProperties) == kDlStoreAxiomKindCount + 4,
              "the forms only the view presents are the last five rows");

namespace detail {
// The construct column read with `None` for no construct.
struct DlAxiomConstructs {
  using enum OwlConstruct;
  static constexpr std::optional<OwlConstruct> None = std::nullopt;
};
inline constexpr std::array<std::optional<OwlConstruct>, kDlAxiomKindCount> kDlAxiomConstruct = {
#define TRELVANIC_X(name, fields, entities, construct, held) std::optional<OwlConstruct>(DlAxiomConstructs::construct),
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
}  // namespace detail

namespace detail {
// The least number of operands of a kind's list, OWL 2's arity: two for the
// rows whose entities column is one of the `Two...` rules, none otherwise.
inline constexpr std::array<uint8_t, kDlAxiomKindCount> kDlAxiomLeastOperands = {
#define TRELVANIC_X(name, fields, entities, construct, held) \
  static_cast<uint8_t>(std::string_view(#entities).starts_with("Two") ? 2 : 0),
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
}  // namespace detail

// The least number of operands of the list of an axiom of this kind (2 for
// the class, property and individual lists; 0 for a kind without a list or
// whose list may be empty, as a key's).
[[nodiscard]] constexpr uint8_t dl_axiom_kind_least_operands(DlAxiomKind k) {
  return detail::kDlAxiomLeastOperands[static_cast<size_t>(k)];
}

namespace detail {
inline constexpr std::array<DlAxiomHeld, kDlAxiomKindCount> kDlAxiomHeld = {
#define TRELVANIC_X(name, fields, entities, construct, held) DlAxiomHeld::held,
    TRELVANIC_DL_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
}  // namespace detail

// The store a load writes an axiom of this kind to (`DlAxiomHeld`).
[[nodiscard]] constexpr DlAxiomHeld dl_axiom_kind_held(DlAxiomKind k) {
  return detail::kDlAxiomHeld[static_cast<size_t>(k)];
}

// The construct the profile checks record for an axiom of this kind itself;
// none for the negative assertions.
[[nodiscard]] constexpr std::optional<OwlConstruct> dl_axiom_kind_construct(DlAxiomKind k) {
  return detail::kDlAxiomConstruct[static_cast<size_t>(k)];
}

[[nodiscard]] std::string_view ce_kind_name(CeKind k);
[[nodiscard]] std::string_view de_kind_name(DeKind k);
[[nodiscard]] std::string_view dl_axiom_kind_name(DlAxiomKind k);

// The fields of each form in declared order (see dl_node.h).
[[nodiscard]] std::span<const FieldSpec> ce_fields(CeKind k);
[[nodiscard]] std::span<const FieldSpec> de_fields(DeKind k);
[[nodiscard]] std::span<const FieldSpec> dl_axiom_fields(DlAxiomKind k);

template <class D>
class CeAccess {
 public:
  // Atomic class, HasSelf property, property of the Data* forms.
  EntityId entity() const { return EntityId(d().slot[0]); }
  EntityId property() const { return EntityId(d().slot[0]); }
  CeId operand() const { return CeId(d().slot[0]); }  // Not
  IdList<CeId> operands() const { return IdList<CeId>(d().list_span()); }  // And, Or
  IdList<EntityId> individuals() const { return IdList<EntityId>(d().list_span()); }  // OneOf
  // Some, All, HasValue, the object cardinalities.
  RoleExpr role() const { return {d().flag(0) ? RoleKind::Inverse : RoleKind::Atomic, EntityId(d().slot[0])}; }
  // Some and All always have one; the cardinalities only when given.
  std::optional<CeId> filler() const {
    if (is_card() && !d().flag(1)) return std::nullopt;
    return CeId(d().slot[1]);
  }
  EntityId individual() const { return EntityId(d().slot[1]); }  // HasValue
  uint32_t n() const { return d().slot[2]; }                      // cardinalities
  // DataAll and DataSome always have one; the data cardinalities only when given.
  std::optional<DeId> range() const {
    if (is_card() && !d().flag(1)) return std::nullopt;
    return DeId(d().slot[1]);
  }
  DeId value() const { return DeId(d().slot[1]); }  // DataHasValue

 private:
  const D& d() const { return static_cast<const D&>(*this); }
  bool is_card() const {
    const auto k = d().kind;
    return k == CeKind::MinCardinality || k == CeKind::MaxCardinality || k == CeKind::ExactCardinality ||
           k == CeKind::DataMinCardinality || k == CeKind::DataMaxCardinality ||
           k == CeKind::DataExactCardinality;
  }
};

template <class D>
class DeAccess {
 public:
  EntityId datatype() const {  // Datatype, Literal
    return EntityId(d().kind == DeKind::Literal ? d().slot[1] : d().slot[0]);
  }
  DeId base() const { return DeId(d().slot[0]); }  // Facet
  DeId operand() const { return DeId(d().slot[0]); }  // Not
  std::string_view facet_iri() const { return d().text[0]; }
  std::string_view facet_value() const { return d().text[1]; }
  std::string_view lexical() const { return d().text[0]; }  // Literal
  IdList<DeId> operands() const { return IdList<DeId>(d().list_span()); }  // And, Or

 private:
  const D& d() const { return static_cast<const D&>(*this); }
};

template <class D>
class DlAxiomAccess {
 public:
  CeId sub() const { return CeId(d().slot[0]); }  // SubClassOf
  CeId sup() const { return CeId(d().slot[1]); }
  IdList<CeId> classes() const { return IdList<CeId>(d().list_span()); }  // Equivalent/DisjointClasses
  // The five entity-list forms (EquivalentDataProperties .. DifferentIndividuals).
  IdList<EntityId> entities() const { return IdList<EntityId>(d().list_span()); }
  // The plain-entity property of every form that has one.
  EntityId property() const {
    const DlAxiomKind k = d().kind;
    const bool second = k == DlAxiomKind::DataPropertyAssertion ||
                        k == DlAxiomKind::NegativeObjectPropertyAssertion ||
                        k == DlAxiomKind::NegativeDataPropertyAssertion;
    return EntityId(d().slot[second ? 1 : 0]);
  }
  CeId domain() const { return CeId(d().slot[1]); }         // Object/DataPropertyDomain
  CeId range() const { return CeId(d().slot[1]); }          // ObjectPropertyRange
  DeId data_range() const { return DeId(d().slot[1]); }     // DataPropertyRange, DatatypeDefinition
  RoleList chain() const { return RoleList(d().list_span().subspan(0, 2 * d().slot[0])); }
  RoleList roles() const { return RoleList(d().list_span()); }  // DisjointRoles
  RoleExpr super_property() const { return role_at(1, 1); }  // SubObjectPropertyChain
  RoleExpr sub_role() const { return role_at(0, 0); }        // SubObjectPropertyOf
  RoleExpr sup_role() const { return role_at(1, 1); }
  // ClassAssertion's class, HasKey's class.
  CeId class_expr() const { return CeId(d().kind == DlAxiomKind::HasKey ? d().slot[0] : d().slot[1]); }
  IdList<EntityId> object_properties() const {
    return IdList<EntityId>(d().list_span().subspan(0, d().slot[1]));
  }
  IdList<EntityId> data_properties() const {
    return IdList<EntityId>(d().list_span().subspan(d().slot[1], d().slot[2]));
  }
  EntityId individual() const { return EntityId(d().slot[0]); }  // ClassAssertion
  EntityId subject() const { return EntityId(d().slot[0]); }
  EntityId object() const { return EntityId(d().slot[2]); }
  DeId value() const { return DeId(d().slot[2]); }
  // ObjectPropertyAssertion's property; Transitive/SymmetricObjectProperty.
  RoleExpr role() const {
    return d().kind == DlAxiomKind::ObjectPropertyAssertion ? role_at(1, 0) : role_at(0, 0);
  }
  EntityId first_property() const { return EntityId(d().slot[0]); }  // InverseObjectProperties
  EntityId second_property() const { return EntityId(d().slot[1]); }
  EntityId sub_data_property() const { return EntityId(d().slot[0]); }
  EntityId sup_data_property() const { return EntityId(d().slot[1]); }
  EntityId datatype() const { return EntityId(d().slot[0]); }  // DatatypeDefinition

 private:
  const D& d() const { return static_cast<const D&>(*this); }
  RoleExpr role_at(int slot, uint8_t bit) const {
    return {d().flag(bit) ? RoleKind::Inverse : RoleKind::Atomic, EntityId(d().slot[slot])};
  }
};

using RawList = std::vector<uint32_t>;
using RawView = std::span<const uint32_t>;

class ClassExprView : public DlNodeData<CeKind, RawView, std::string_view>,
                      public CeAccess<ClassExprView> {};
class DataExprView : public DlNodeData<DeKind, RawView, std::string_view>,
                     public DeAccess<DataExprView> {};
class DlAxiomView : public DlNodeData<DlAxiomKind, RawView, std::string_view>,
                    public DlAxiomAccess<DlAxiomView> {};

class ClassExpr : public DlNodeData<CeKind, RawList, std::string>, public CeAccess<ClassExpr> {
 public:
  static ClassExpr top() { return make(CeKind::Top); }
  static ClassExpr bottom() { return make(CeKind::Bottom); }
  static ClassExpr atomic(EntityId c) { return make(CeKind::Atomic, c.value); }
  static ClassExpr complement_of(CeId c) { return make(CeKind::Not, c.value); }
  static ClassExpr and_of(const std::vector<CeId>& ops) { return list_form(CeKind::And, std::span<const CeId>(ops)); }
  static ClassExpr or_of(const std::vector<CeId>& ops) { return list_form(CeKind::Or, std::span<const CeId>(ops)); }
  static ClassExpr and_of(std::span<const CeId> ops) { return list_form(CeKind::And, ops); }
  static ClassExpr or_of(std::span<const CeId> ops) { return list_form(CeKind::Or, ops); }
  static ClassExpr some(RoleExpr r, CeId filler) { return role_form(CeKind::Some, r, filler.value); }
  static ClassExpr all(RoleExpr r, CeId filler) { return role_form(CeKind::All, r, filler.value); }
  static ClassExpr one_of(const std::vector<EntityId>& inds) { return list_form(CeKind::OneOf, std::span<const EntityId>(inds)); }
  static ClassExpr has_value(RoleExpr r, EntityId ind) { return role_form(CeKind::HasValue, r, ind.value); }
  static ClassExpr has_self(EntityId p) { return make(CeKind::HasSelf, p.value); }
  // kind: MinCardinality, MaxCardinality or ExactCardinality.
  static ClassExpr cardinality(CeKind kind, uint32_t n, RoleExpr r, std::optional<CeId> filler);
  static ClassExpr data_all(EntityId p, DeId range) { return make(CeKind::DataAll, p.value, range.value); }
  static ClassExpr data_some(EntityId p, DeId range) { return make(CeKind::DataSome, p.value, range.value); }
  static ClassExpr data_has_value(EntityId p, DeId lit) { return make(CeKind::DataHasValue, p.value, lit.value); }
  // kind: DataMinCardinality, DataMaxCardinality or DataExactCardinality.
  static ClassExpr data_cardinality(CeKind kind, uint32_t n, EntityId p, std::optional<DeId> range);

  static ClassExpr from_view(const ClassExprView& v);

 private:
  static ClassExpr make(CeKind k, uint32_t s0 = 0, uint32_t s1 = 0, uint32_t s2 = 0) {
    ClassExpr e;
    e.kind = k;
    e.slot = {s0, s1, s2};
    return e;
  }
  template <class Id>
  static ClassExpr list_form(CeKind k, std::span<const Id> ids) {
    ClassExpr e = make(k, static_cast<uint32_t>(ids.size()));
    e.list.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) e.list[i] = ids[i].value;
    return e;
  }
  static ClassExpr role_form(CeKind k, RoleExpr r, uint32_t s1) {
    ClassExpr e = make(k, r.property.value, s1);
    e.flags = r.is_inverse() ? 1 : 0;
    return e;
  }
};

class DataExpr : public DlNodeData<DeKind, RawList, std::string>, public DeAccess<DataExpr> {
 public:
  static DataExpr top() { return make(DeKind::Top); }
  static DataExpr datatype_ref(EntityId dt) { return make(DeKind::Datatype, dt.value); }
  static DataExpr facet(DeId base, std::string facet_iri, std::string value);
  static DataExpr and_of(const std::vector<DeId>& ops) { return list_form(DeKind::And, ops); }
  static DataExpr or_of(const std::vector<DeId>& ops) { return list_form(DeKind::Or, ops); }
  static DataExpr literal(std::string lexical, EntityId datatype);
  static DataExpr complement_of(DeId d) { return make(DeKind::Not, d.value); }

  static DataExpr from_view(const DataExprView& v);

 private:
  static DataExpr make(DeKind k, uint32_t s0 = 0, uint32_t s1 = 0) {
    DataExpr e;
    e.kind = k;
    e.slot = {s0, s1, 0};
    return e;
  }
  static DataExpr list_form(DeKind k, const std::vector<DeId>& ids) {
    DataExpr e = make(k, static_cast<uint32_t>(ids.size()));
    for (DeId id : ids) e.list.push_back(id.value);
    return e;
  }
};

class DlAxiom : public DlNodeData<DlAxiomKind, RawList, std::string>, public DlAxiomAccess<DlAxiom> {
 public:
  using K = DlAxiomKind;
  static DlAxiom sub_class_of(CeId sub, CeId sup) { return make(K::SubClassOf, sub.value, sup.value); }
  static DlAxiom equivalent_classes(const std::vector<CeId>& ops) { return list_form(K::EquivalentClasses, ops); }
  static DlAxiom disjoint_classes(const std::vector<CeId>& ops) { return list_form(K::DisjointClasses, ops); }
  static DlAxiom object_property_domain(EntityId p, CeId c) { return make(K::ObjectPropertyDomain, p.value, c.value); }
  static DlAxiom object_property_range(EntityId p, CeId c) { return make(K::ObjectPropertyRange, p.value, c.value); }
  static DlAxiom sub_object_property_chain(const std::vector<RoleExpr>& chain, RoleExpr sup);
  static DlAxiom sub_object_property_of(RoleExpr sub, RoleExpr sup);
  static DlAxiom has_key(CeId cls, const std::vector<EntityId>& object_props, const std::vector<EntityId>& data_props);
  static DlAxiom class_assertion(EntityId ind, CeId cls) { return make(K::ClassAssertion, ind.value, cls.value); }
  static DlAxiom data_property_domain(EntityId p, CeId c) { return make(K::DataPropertyDomain, p.value, c.value); }
  static DlAxiom data_property_range(EntityId p, DeId d) { return make(K::DataPropertyRange, p.value, d.value); }
  static DlAxiom sub_data_property_of(EntityId sub, EntityId sup) { return make(K::SubDataPropertyOf, sub.value, sup.value); }
  static DlAxiom data_property_assertion(EntityId s, EntityId p, DeId v) {
    return make(K::DataPropertyAssertion, s.value, p.value, v.value);
  }
  static DlAxiom negative_object_property_assertion(EntityId s, EntityId p, EntityId o) {
    return make(K::NegativeObjectPropertyAssertion, s.value, p.value, o.value);
  }
  static DlAxiom negative_data_property_assertion(EntityId s, EntityId p, DeId v) {
    return make(K::NegativeDataPropertyAssertion, s.value, p.value, v.value);
  }
  static DlAxiom object_property_assertion(EntityId s, RoleExpr p, EntityId o) {
    DlAxiom a = make(K::ObjectPropertyAssertion, s.value, p.property.value, o.value);
    a.flags = p.is_inverse() ? 1 : 0;
    return a;
  }
  static DlAxiom datatype_definition(EntityId dt, DeId range) { return make(K::DatatypeDefinition, dt.value, range.value); }
  static DlAxiom functional_data_property(EntityId p) { return make(K::FunctionalDataProperty, p.value); }
  // kind: EquivalentDataProperties, DisjointDataProperties,
  // DisjointObjectProperties, EquivalentObjectProperties, SameIndividual or
  // DifferentIndividuals.
  static DlAxiom entity_list(K kind, const std::vector<EntityId>& ops) { return list_form(kind, ops); }
  // kind: TransitiveObjectProperty or SymmetricObjectProperty.
  static DlAxiom role_characteristic(K kind, RoleExpr p) {
    DlAxiom a = make(kind, p.property.value);
    a.flags = p.is_inverse() ? 1 : 0;
    return a;
  }
  static DlAxiom swrl_rule() { return make(K::SwrlRule); }
  static DlAxiom inverse_functional_object_property(EntityId p) { return make(K::InverseFunctionalObjectProperty, p.value); }
  static DlAxiom irreflexive_object_property(EntityId p) { return make(K::IrreflexiveObjectProperty, p.value); }
  // kind: one of the characteristics of a named property
  // (InverseFunctional, Irreflexive, Functional, Reflexive or Asymmetric).
  static DlAxiom property_characteristic(K kind, EntityId p) { return make(kind, p.value); }
  static DlAxiom inverse_object_properties(EntityId first, EntityId second) {
    return make(K::InverseObjectProperties, first.value, second.value);
  }
  // Pairwise disjoint property expressions, some of them inverses (a list
  // of plain properties is a DisjointObjectProperties).
  static DlAxiom disjoint_roles(const std::vector<RoleExpr>& roles);

  static DlAxiom from_view(const DlAxiomView& v);

 private:
  static DlAxiom make(K k, uint32_t s0 = 0, uint32_t s1 = 0, uint32_t s2 = 0) {
    DlAxiom a;
    a.kind = k;
    a.slot = {s0, s1, s2};
    return a;
  }
  template <class Id>
  static DlAxiom list_form(K k, const std::vector<Id>& ids) {
    DlAxiom a = make(k, static_cast<uint32_t>(ids.size()));
    a.list.reserve(ids.size());
    for (Id id : ids) a.list.push_back(id.value);
    return a;
  }
};

// Structural equality within each family (values and views mix freely).
template <class A, class B>
bool ce_equal(const A& a, const B& b) { return nodes_equal(a, b, ce_fields(a.kind)); }
template <class A, class B>
bool de_equal(const A& a, const B& b) { return nodes_equal(a, b, de_fields(a.kind)); }
template <class A, class B>
bool dl_axiom_equal(const A& a, const B& b) { return nodes_equal(a, b, dl_axiom_fields(a.kind)); }

// Calls `on_class(CeId)` for each class expression an axiom (value or
// view) names and `on_role(RoleExpr)` for each of its roles, in field
// order, as its kind's field table lays them out.
template <class Axiom, class OnClass, class OnRole>
void for_each_dl_axiom_part(const Axiom& a, OnClass&& on_class, OnRole&& on_role) {
  const std::span<const FieldSpec> specs = dl_axiom_fields(a.kind);
  for (size_t i = 0; i < specs.size(); ++i) {
    const FieldSpec& f = specs[i];
    switch (f.type) {
      case FieldType::Ce: on_class(CeId(a.slot[f.slot])); break;
      case FieldType::OptCe:
        if (a.flag(f.bit)) on_class(CeId(a.slot[f.slot]));
        break;
      case FieldType::ListCe:
        for (uint32_t v : list_field(a, specs, i)) on_class(CeId(v));
        break;
      case FieldType::Role:
        on_role(RoleExpr{a.flag(f.bit) ? RoleKind::Inverse : RoleKind::Atomic, EntityId(a.slot[f.slot])});
        break;
      case FieldType::ListRole: {
        const RoleList roles(list_field(a, specs, i));
        for (size_t k = 0; k < roles.size(); ++k) on_role(roles[k]);
        break;
      }
      case FieldType::Entity:
      case FieldType::De:
      case FieldType::Count:
      case FieldType::OptDe:
      case FieldType::Text:
      case FieldType::ListDe:
      case FieldType::ListEntity: break;
    }
  }
}

// Calls `on_entity(EntityId)` for each entity an axiom's fields name
// outright: entity fields, the property of each role, and the members of
// entity and role lists, in field order (what its class expressions and data
// ranges name is not looked into).
template <class Axiom, class OnEntity>
void for_each_dl_axiom_entity(const Axiom& a, OnEntity&& on_entity) {
  const std::span<const FieldSpec> specs = dl_axiom_fields(a.kind);
  for (size_t i = 0; i < specs.size(); ++i) {
    const FieldSpec& f = specs[i];
    if (f.type == FieldType::Entity || f.type == FieldType::Role) {
      on_entity(EntityId(a.slot[f.slot]));
    } else if (f.type == FieldType::ListEntity || f.type == FieldType::ListRole) {
      const auto raw = list_field(a, specs, i);
      const size_t stride = list_stride(f.type);  // a role is (kind, entity)
      for (size_t j = stride - 1; j < raw.size(); j += stride) on_entity(EntityId(raw[j]));
    }
  }
}

}  // namespace trelvanic_core
