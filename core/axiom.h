// Core model: told axioms: the 23 simple forms over entity ids that every
// engine reads.
//
// `Axiom` is the owning value (built with the named constructors, e.g.
// `Axiom::sub_class_of(a, b)`); `AxiomView` is the same shape over storage
// owned elsewhere (the axiom store hands out views). Both read through the
// same field accessors (`subclass()`, `property()`, `operands()`, ...), each
// meaningful only for the forms that have that field.
//
// Layout: up to three entity ids inline (`ids`, in declared field order),
// n-ary forms keep their operand list, the two data-property assertions a
// `DataLiteral` (lexical form and datatype IRI text).
// `validate_with_limits` is the check every stored axiom passes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/entity.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/limits.h"
#include "core/parse_meta.h"
#include "core/vocabulary.h"

namespace trelvanic_core {

// The told axiom kinds, listed once, in code order. Each row names the
// kind, its inline entity fields (0 for the forms with an operand list),
// its form (Fixed: inline fields only; Nary: an operand list; Literal:
// inline fields and a data literal), the field checks of the validation
// (axiom.cpp: one per inline field, or the one check of every operand of
// an n-ary form), the construct the profile checks record for it, and how it
// is written in RDF (`AxiomRdfShape`, with the predicate IRI of the
// `Triple` and `Pairs` shapes), so that a new kind is one row here and its
// checks there.
// X(name, inline fields, form, field checks, construct, RDF shape, RDF predicate)
#define TRELVANIC_AXIOM_KINDS(X)                                                                                 \
  X(SubClassOf, 2, Fixed, Sub, SubClassOfNamed, Triple, TRELVANIC_RDFS_NS "subClassOf")                          \
  X(EquivalentClasses, 0, Nary, ClassOps, EquivalentClasses, Pairs, TRELVANIC_OWL_NS "equivalentClass")          \
  X(DisjointClasses, 0, Nary, ClassOps, DisjointClasses, Pairs, TRELVANIC_OWL_NS "disjointWith")                 \
  X(ObjectPropertyDomain, 2, Fixed, Domain, ObjectPropertyDomain, Triple, TRELVANIC_RDFS_NS "domain")            \
  X(ObjectPropertyRange, 2, Fixed, Range, ObjectPropertyRange, Triple, TRELVANIC_RDFS_NS "range")                \
  X(SubObjectPropertyOf, 2, Fixed, SubProp, SubObjectPropertyOf, Triple, TRELVANIC_RDFS_NS "subPropertyOf")      \
  X(InverseObjectProperties, 2, Fixed, Inverse, InverseObjectProperties, Triple, TRELVANIC_OWL_NS "inverseOf")   \
  X(TransitiveObjectProperty, 1, Fixed, Prop, TransitiveObjectProperty, Characteristic, "")                      \
  X(SubClassOfExistential, 3, Fixed, Exist, SubClassOfExistential, Existential, "")                              \
  X(SymmetricObjectProperty, 1, Fixed, Prop, SymmetricObjectProperty, Characteristic, "")                        \
  X(ReflexiveObjectProperty, 1, Fixed, Prop, ReflexiveObjectProperty, Characteristic, "")                        \
  X(FunctionalObjectProperty, 1, Fixed, Prop, FunctionalObjectProperty, Characteristic, "")                      \
  X(InverseFunctionalObjectProperty, 1, Fixed, Prop, InverseFunctionalObjectProperty, Characteristic, "")        \
  X(IrreflexiveObjectProperty, 1, Fixed, Prop, IrreflexiveObjectProperty, Characteristic, "")                    \
  X(AsymmetricObjectProperty, 1, Fixed, Prop, AsymmetricObjectProperty, Characteristic, "")                      \
  X(EquivalentObjectProperties, 0, Nary, PropOps, EquivalentObjectProperties, Pairs,                              \
    TRELVANIC_OWL_NS "equivalentProperty")                                                                       \
  X(ClassAssertion, 2, Fixed, ClassAssert, ClassAssertion, Triple, TRELVANIC_RDF_NS "type")                      \
  X(ObjectPropertyAssertion, 3, Fixed, ObjAssert, ObjectPropertyAssertion, Assertion, "")                        \
  X(DataPropertyAssertion, 2, Literal, DataAssert, DataPropertyAssertion, DataAssertion, "")                     \
  X(NegativeObjectPropertyAssertion, 3, Fixed, ObjAssert, ObjectPropertyAssertion, Negative, "")                 \
  X(NegativeDataPropertyAssertion, 2, Literal, DataAssert, DataPropertyAssertion, Negative, "")                  \
  X(SameIndividual, 0, Nary, IndOps, IndividualEquality, Pairs, TRELVANIC_OWL_NS "sameAs")                       \
  X(DifferentIndividuals, 0, Nary, IndOps, IndividualEquality, Pairs, TRELVANIC_OWL_NS "differentFrom")         \
  TRELVANIC_DUMMY_TOLD_AXIOM_KIND(X)

// A build with TRELVANIC_DUMMY_AXIOM_KIND defined (tests only) has one more
// kind, in no group below, that no code handles: every switch over the kinds
// that would pass over it fails to compile (scripts/check-new-kind).
#ifdef TRELVANIC_DUMMY_AXIOM_KIND
#define TRELVANIC_DUMMY_TOLD_AXIOM_KIND(X) X(DummyAxiomKind, 0, Nary, ClassOps, SubClassOfNamed, Pairs, "")
#else
#define TRELVANIC_DUMMY_TOLD_AXIOM_KIND(X)
#endif

enum class AxiomKind : uint8_t {
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) name,
  TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};

// The told kinds in groups, each listed once as X(name); the `..._CASES`
// form of a group is its kinds as `case` labels (the last one without a
// body), so that a switch that treats a group alike names the group and
// stays exhaustive without a `default`; the seven characteristics are
// `TRELVANIC_CHARACTERISTIC_AXIOM_CASES` (core/characteristic.h). Every kind
// is in exactly one group (axiom.cpp checks it).
#define TRELVANIC_TOLD_AXIOM_CASE(name) case ::trelvanic_core::AxiomKind::name:
// Class axioms over named classes:
#define TRELVANIC_TOLD_CLASS_AXIOMS(X) X(SubClassOf) X(EquivalentClasses) X(DisjointClasses) X(SubClassOfExistential)
#define TRELVANIC_TOLD_CLASS_AXIOM_CASES TRELVANIC_TOLD_CLASS_AXIOMS(TRELVANIC_TOLD_AXIOM_CASE)
// Object property axioms other than the characteristics:
#define TRELVANIC_TOLD_PROPERTY_AXIOMS(X)                                               \
  X(ObjectPropertyDomain) X(ObjectPropertyRange) X(SubObjectPropertyOf) X(InverseObjectProperties) \
  X(EquivalentObjectProperties)
#define TRELVANIC_TOLD_PROPERTY_AXIOM_CASES TRELVANIC_TOLD_PROPERTY_AXIOMS(TRELVANIC_TOLD_AXIOM_CASE)
// Assertions about individuals, positive:
#define TRELVANIC_TOLD_ASSERTIONS(X) X(ClassAssertion) X(ObjectPropertyAssertion) X(DataPropertyAssertion)
#define TRELVANIC_TOLD_ASSERTION_CASES TRELVANIC_TOLD_ASSERTIONS(TRELVANIC_TOLD_AXIOM_CASE)
// Assertions about individuals, negative:
#define TRELVANIC_TOLD_NEGATIVE_ASSERTIONS(X) X(NegativeObjectPropertyAssertion) X(NegativeDataPropertyAssertion)
#define TRELVANIC_TOLD_NEGATIVE_ASSERTION_CASES TRELVANIC_TOLD_NEGATIVE_ASSERTIONS(TRELVANIC_TOLD_AXIOM_CASE)
// Equality and inequality of individuals:
#define TRELVANIC_TOLD_INDIVIDUAL_EQUALITIES(X) X(SameIndividual) X(DifferentIndividuals)
#define TRELVANIC_TOLD_INDIVIDUAL_EQUALITY_CASES TRELVANIC_TOLD_INDIVIDUAL_EQUALITIES(TRELVANIC_TOLD_AXIOM_CASE)

inline constexpr int kAxiomKindCount = 0
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) +1
    TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
    ;

[[nodiscard]] std::string_view axiom_kind_name(AxiomKind kind);
[[nodiscard]] std::optional<AxiomKind> axiom_kind_from_name(std::string_view name);

namespace detail {
enum class AxiomForm : uint8_t { Fixed, Nary, Literal };
// The form and the inline entity fields of each kind, in AxiomKind order.
inline constexpr std::array<AxiomForm, kAxiomKindCount> kAxiomKindForm = {
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) AxiomForm::form,
    TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
inline constexpr std::array<uint8_t, kAxiomKindCount> kAxiomKindArity = {
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) arity,
    TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
inline constexpr std::array<OwlConstruct, kAxiomKindCount> kAxiomKindConstruct = {
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) OwlConstruct::construct,
    TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
};
}  // namespace detail

// How a told form is written in RDF: one triple `id(0) predicate id(1)`
// (Triple), the triple `x predicate y` for operands x before y (Pairs), the
// property typed with its characteristic's class (Characteristic),
// `subclass rdfs:subClassOf` an owl:someValuesFrom restriction
// (Existential), `subject property object` (Assertion), `individual
// property literal` (DataAssertion), or an owl:NegativePropertyAssertion
// node (Negative).
enum class AxiomRdfShape : uint8_t { Triple, Pairs, Characteristic, Existential, Assertion, DataAssertion, Negative };

struct AxiomKindRdf {
  AxiomRdfShape shape;
  std::string_view predicate;  // full IRI; empty but for Triple and Pairs
};

inline constexpr std::array<AxiomKindRdf, kAxiomKindCount> kAxiomKindRdf = {{
#define TRELVANIC_X(name, arity, form, checks, construct, rdf, predicate) {AxiomRdfShape::rdf, predicate},
    TRELVANIC_AXIOM_KINDS(TRELVANIC_X)
#undef TRELVANIC_X
}};

[[nodiscard]] constexpr const AxiomKindRdf& axiom_kind_rdf(AxiomKind k) {
  return kAxiomKindRdf[static_cast<size_t>(k)];
}

// The construct the profile checks record for a told form.
[[nodiscard]] constexpr OwlConstruct axiom_kind_construct(AxiomKind k) {
  return detail::kAxiomKindConstruct[static_cast<size_t>(k)];
}

// Forms with an operand list: EquivalentClasses, DisjointClasses,
// EquivalentObjectProperties, SameIndividual, DifferentIndividuals.
[[nodiscard]] constexpr bool axiom_kind_is_nary(AxiomKind k) {
  return detail::kAxiomKindForm[static_cast<size_t>(k)] == detail::AxiomForm::Nary;
}
[[nodiscard]] constexpr bool axiom_kind_has_literal(AxiomKind k) {
  return detail::kAxiomKindForm[static_cast<size_t>(k)] == detail::AxiomForm::Literal;
}

// Number of inline entity fields (0 for n-ary forms).
[[nodiscard]] constexpr int axiom_kind_arity(AxiomKind k) {
  const auto i = static_cast<size_t>(k);
  return i < detail::kAxiomKindArity.size() ? detail::kAxiomKindArity[i] : 0;
}

// The entity kind the validation asks of inline field `field` of a form
// (0 <= field < axiom_kind_arity), or of every operand of an n-ary form
// (`field` not read).
[[nodiscard]] EntityKind axiom_kind_field_kind(AxiomKind k, int field);
// The name of inline field `field` of a form in a snapshot (`subclass`,
// `property`, ...); empty for the operands of an n-ary form.
[[nodiscard]] std::string_view axiom_kind_field_name(AxiomKind k, int field);

struct DataLiteral {
  std::string lexical;
  std::string datatype;  // full datatype IRI text

  friend bool operator==(const DataLiteral&, const DataLiteral&) = default;
};

struct LiteralView {
  std::string_view lexical;
  std::string_view datatype;

  friend bool operator==(const LiteralView&, const LiteralView&) = default;
};

// Named field accessors shared by `Axiom` and `AxiomView`. `Derived` provides
// `kind()`, `id(i)`, `operands()` and `literal()`.
template <class Derived>
class AxiomFields {
 public:
  EntityId subclass() const { return self().id(0); }
  EntityId superclass() const { return self().id(1); }
  EntityId domain() const { return self().id(1); }
  EntityId range() const { return self().id(1); }
  EntityId sub_property() const { return self().id(0); }
  EntityId super_property() const { return self().id(1); }
  EntityId left() const { return self().id(0); }
  EntityId right() const { return self().id(1); }
  EntityId filler() const { return self().id(2); }
  EntityId individual() const { return self().id(0); }
  EntityId class_id() const { return self().id(1); }  // ClassAssertion's class
  EntityId subject() const { return self().id(0); }
  EntityId object() const { return self().id(2); }
  // The property of every form that has one (position 0 or 1 by form).
  EntityId property() const {
    const AxiomKind k = self().kind();
    const bool second = k == AxiomKind::SubClassOfExistential || k == AxiomKind::ObjectPropertyAssertion ||
                        k == AxiomKind::DataPropertyAssertion ||
                        k == AxiomKind::NegativeObjectPropertyAssertion ||
                        k == AxiomKind::NegativeDataPropertyAssertion;
    return self().id(second ? 1 : 0);
  }

 protected:
  friend constexpr bool operator==(const AxiomFields&, const AxiomFields&) = default;

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

class AxiomView;

class Axiom : public AxiomFields<Axiom> {
 public:
  static Axiom sub_class_of(EntityId sub, EntityId sup) { return fixed(AxiomKind::SubClassOf, sub, sup); }
  static Axiom equivalent_classes(std::vector<EntityId> ops) { return nary(AxiomKind::EquivalentClasses, std::move(ops)); }
  static Axiom disjoint_classes(std::vector<EntityId> ops) { return nary(AxiomKind::DisjointClasses, std::move(ops)); }
  static Axiom object_property_domain(EntityId p, EntityId c) { return fixed(AxiomKind::ObjectPropertyDomain, p, c); }
  static Axiom object_property_range(EntityId p, EntityId c) { return fixed(AxiomKind::ObjectPropertyRange, p, c); }
  static Axiom sub_object_property_of(EntityId sub, EntityId sup) { return fixed(AxiomKind::SubObjectPropertyOf, sub, sup); }
  static Axiom inverse_object_properties(EntityId l, EntityId r) { return fixed(AxiomKind::InverseObjectProperties, l, r); }
  static Axiom sub_class_of_existential(EntityId sub, EntityId p, EntityId filler) {
    return fixed(AxiomKind::SubClassOfExistential, sub, p, filler);
  }
  // The seven one-property characteristic forms (Transitive .. Asymmetric).
  static Axiom property_characteristic(AxiomKind kind, EntityId p) { return fixed(kind, p); }
  static Axiom equivalent_object_properties(std::vector<EntityId> ops) {
    return nary(AxiomKind::EquivalentObjectProperties, std::move(ops));
  }
  static Axiom class_assertion(EntityId ind, EntityId cls) { return fixed(AxiomKind::ClassAssertion, ind, cls); }
  static Axiom object_property_assertion(EntityId s, EntityId p, EntityId o) {
    return fixed(AxiomKind::ObjectPropertyAssertion, s, p, o);
  }
  static Axiom negative_object_property_assertion(EntityId s, EntityId p, EntityId o) {
    return fixed(AxiomKind::NegativeObjectPropertyAssertion, s, p, o);
  }
  static Axiom data_property_assertion(EntityId ind, EntityId p, DataLiteral v) {
    return with_literal(AxiomKind::DataPropertyAssertion, ind, p, std::move(v));
  }
  static Axiom negative_data_property_assertion(EntityId ind, EntityId p, DataLiteral v) {
    return with_literal(AxiomKind::NegativeDataPropertyAssertion, ind, p, std::move(v));
  }
  static Axiom same_individual(std::vector<EntityId> ops) { return nary(AxiomKind::SameIndividual, std::move(ops)); }
  static Axiom different_individuals(std::vector<EntityId> ops) {
    return nary(AxiomKind::DifferentIndividuals, std::move(ops));
  }
  // An owning copy of a view.
  static Axiom from_view(const AxiomView& v);

  AxiomKind kind() const { return kind_; }
  EntityId id(int i) const { return ids_[i]; }
  std::span<const EntityId> operands() const { return operands_; }
  LiteralView literal() const { return {literal_.lexical, literal_.datatype}; }
  const DataLiteral& value() const { return literal_; }

  AxiomView view() const;

  // Puts `f(e)` in place of each entity id `e` the axiom mentions (its
  // inline fields or its operands, in field order); the fields past the
  // form's arity are cleared.
  template <class F>
  void remap_entities(F&& f) {
    const int n = axiom_kind_is_nary(kind_) ? 0 : axiom_kind_arity(kind_);
    for (EntityId& e : operands_) e = f(e);
    for (int i = 0; i < 3; ++i) ids_[i] = i < n ? f(ids_[i]) : EntityId{};
  }

  // Sorts the operands of the n-ary forms ascending and puts the smaller id
  // of an inverse pair first; every other form is unchanged.
  void canonicalize();

  friend bool operator==(const Axiom&, const Axiom&) = default;

 private:
  static Axiom fixed(AxiomKind k, EntityId a, EntityId b = {}, EntityId c = {}) {
    Axiom x;
    x.kind_ = k;
    x.ids_ = {a, b, c};
    return x;
  }
  static Axiom nary(AxiomKind k, std::vector<EntityId> ops) {
    Axiom x;
    x.kind_ = k;
    x.operands_ = std::move(ops);
    return x;
  }
  static Axiom with_literal(AxiomKind k, EntityId a, EntityId b, DataLiteral v) {
    Axiom x = fixed(k, a, b);
    x.literal_ = std::move(v);
    return x;
  }

  AxiomKind kind_ = AxiomKind::SubClassOf;
  std::array<EntityId, 3> ids_{};
  std::vector<EntityId> operands_;
  DataLiteral literal_;
};

class AxiomView : public AxiomFields<AxiomView> {
 public:
  AxiomView() = default;
  AxiomView(AxiomKind kind, std::array<EntityId, 3> ids, std::span<const EntityId> operands,
            LiteralView literal)
      : kind_(kind), ids_(ids), operands_(operands), literal_(literal) {}

  AxiomKind kind() const { return kind_; }
  EntityId id(int i) const { return ids_[i]; }
  std::span<const EntityId> operands() const { return operands_; }
  LiteralView literal() const { return literal_; }
  LiteralView value() const { return literal_; }

  Axiom to_axiom() const { return Axiom::from_view(*this); }

 private:
  AxiomKind kind_ = AxiomKind::SubClassOf;
  std::array<EntityId, 3> ids_{};
  std::span<const EntityId> operands_;
  LiteralView literal_;
};

// Same form and equal fields in order (operand order matters).
[[nodiscard]] bool axioms_equal(const AxiomView& a, const AxiomView& b);

// Whether `a` is in the form the axiom store keeps (AxiomStore::prepare):
// n-ary operands ascending, the smaller id of an inverse pair first.
[[nodiscard, gnu::always_inline]] inline bool axiom_is_canonical(const AxiomView& a) {
  if (axiom_kind_is_nary(a.kind())) return std::ranges::is_sorted(a.operands());
  return a.kind() != AxiomKind::InverseObjectProperties || !(a.id(1) < a.id(0));
}

// A 64-bit content hash of the form and its fields (the ids of the inline
// fields, an operand list with its length, the literal texts): equal axioms
// have equal fingerprints. It buckets the axiom store's duplicate check and
// is not stable across versions. The form and up to three ids take one
// 128-bit multiply, each further pair of operands one more.
[[nodiscard]] uint64_t axiom_fingerprint(const AxiomView& a);
// The hash of a literal's texts that the fingerprint of a literal form
// folds in (and the store's literal table buckets by).
[[nodiscard]] uint64_t literal_text_hash(LiteralView literal);
// axiom_fingerprint of a literal form whose literal_text_hash the caller
// has already computed: the same value, without hashing the texts again.
[[nodiscard]] uint64_t axiom_fingerprint(const AxiomView& a, uint64_t literal_hash);

// The one check every stored axiom passes: operand kinds against the
// registry, operand counts and literal sizes against `limits`
// (`max_operands`, `max_literal_bytes`, `max_iri_len`).
[[nodiscard]] Result<void> validate_with_limits(const AxiomView& axiom, const EntityRegistry& registry,
                                                const OntologyLimits& limits);

// Every entity id the axiom mentions, in field order.
template <class F>
void for_each_axiom_entity(const AxiomView& a, F&& f) {
  if (axiom_kind_is_nary(a.kind())) {
    for (EntityId e : a.operands()) f(e);
    return;
  }
  const int n = axiom_kind_arity(a.kind());
  for (int i = 0; i < n; ++i) f(a.id(i));
}

}  // namespace trelvanic_core
