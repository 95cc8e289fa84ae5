/*
 * Answers questions about an ontology's literals by mapping a datatype entity to its IRI and then
 * to a `Dt`, parsing the lexical form with `parse_value`, and using value.h's membership, subtype
 * and equality tests. An entity without an IRI becomes Dt::Unknown, and undecidable answers are
 * none.
 */
#include "datatype/literal.h"

namespace trelvanic_datatype {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

bool integer_value_space(std::string_view iri, int64_t value) {
  // Only datatypes with an `integer_range` qualify. The number is printed, read as xsd:integer,
  // and tested, with an unknown answer taken as false: -1 against xsd:nonNegativeInteger gives
  // false.
  const Dt dt = datatype_of_iri(iri);
  if (integer_range(dt) == nullptr) return false;
  auto parsed = parse_value(std::to_string(value), Dt::Integer);
  return parsed.value && in_value_space(*parsed.value, dt).value_or(false);
}

Dt datatype_of(const Ontology& ontology, EntityId id) {
  auto iri = ontology.entity_iri(id);
  return iri ? datatype_of_iri(*iri) : Dt::Unknown;
}

bool datatype_subsumes(const Ontology& ontology, EntityId sub, EntityId super) {
  // An entity always subsumes itself, even when its datatype is unknown.
  if (sub == super) return true;
  return subtype_of(datatype_of(ontology, sub), datatype_of(ontology, super));
}

Parsed literal_value(const Ontology& ontology, const LiteralValue& literal) {
  return parse_value(literal.lexical, datatype_of(ontology, literal.datatype));
}

std::optional<std::string> distinct_literal_key(const Ontology& ontology, const LiteralValue& literal) {
  Parsed p = literal_value(ontology, literal);
  if (p.status != Parsed::Status::Ok || !p.value) return std::nullopt;
  return distinct_value_key(*p.value);
}

bool literal_is_ill_typed(const Ontology& ontology, const LiteralValue& literal) {
  return literal_value(ontology, literal).status == Parsed::Status::IllTyped;
}

std::optional<bool> literal_membership(const Ontology& ontology, const LiteralValue& literal, EntityId datatype) {
  const Dt target = datatype_of(ontology, datatype);
  // rdfs:Literal is answered without parsing, so even an ill-typed literal lies in it.
  if (target == Dt::Literal) return true;  // every literal is a literal
  if (literal.datatype == datatype && target != Dt::Unknown) {
    // A well-typed literal lies in its own datatype.
    auto parsed = literal_value(ontology, literal);
    if (parsed.status == Parsed::Status::Unknown) return std::nullopt;
    return parsed.status == Parsed::Status::Ok;
  }
  auto parsed = literal_value(ontology, literal);
  // An ill-typed literal has no value, so it lies in no other datatype.
  if (parsed.status == Parsed::Status::IllTyped) return false;
  if (!parsed.value) return std::nullopt;
  return in_value_space(*parsed.value, target);
}

bool literal_in_datatype_value_space(const Ontology* ontology, const LiteralValue& literal, EntityId datatype) {
  // Without an ontology, or when membership is unknown, the answer is false.
  return ontology != nullptr && literal_membership(*ontology, literal, datatype).value_or(false);
}

std::optional<bool> literal_equality(const Ontology& ontology, const LiteralValue& a, const LiteralValue& b) {
  if (a.datatype == b.datatype && a.lexical == b.lexical) {
    // One literal written twice: the same value whenever it has one.
    auto parsed = literal_value(ontology, a);
    // An identical literal is the same value even when its datatype is unknown; only an ill-typed
    // one gives none.
    if (parsed.status == Parsed::Status::IllTyped) return std::nullopt;
    return true;
  }
  auto x = literal_value(ontology, a), y = literal_value(ontology, b);
  // Different spellings need both values parsed, or the answer is none.
  if (!x.value || !y.value) return std::nullopt;
  return same_value(*x.value, *y.value);
}

}  // namespace trelvanic_datatype
