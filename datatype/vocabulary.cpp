/*
 * Maps datatype IRIs to Dt values and answers questions about those datatypes: their supertype
 * chain, their value-space family and the bounds of the integer types. datatype_of_iri normalizes
 * the IRI, then matches XSD local names through a table and the few other names in place. parent
 * gives each type's direct supertype; subtype_of walks that chain up to rdfs:Literal, and family
 * uses it to place numeric types under owl:real and the rest among strings. integer_range supplies
 * bound texts that value.cpp reads as decimals.
 */
#include "datatype/vocabulary.h"

#include <string>

#include "core/iri.h"
#include "core/vocabulary.h"

namespace trelvanic_datatype {

namespace {

// An IRI names a type when it is one of these prefixes followed exactly by a local name.
constexpr std::string_view kXsd = trelvanic_core::kXsdNamespaceIri;
constexpr std::string_view kRdf = trelvanic_core::kRdfNamespaceIri;
constexpr std::string_view kRdfs = trelvanic_core::kRdfsNamespaceIri;
constexpr std::string_view kOwl = trelvanic_core::kOwlNamespaceIri;

struct Named {
  std::string_view local;
  Dt dt;
};

// The XSD local names recognised; any name missing from the table leaves the IRI Unknown even
// inside the XSD namespace.
constexpr Named kXsdTypes[] = {
    {"decimal", Dt::Decimal},
    {"integer", Dt::Integer},
    {"nonPositiveInteger", Dt::NonPositiveInteger},
    {"negativeInteger", Dt::NegativeInteger},
    {"long", Dt::Long},
    {"int", Dt::Int},
    {"short", Dt::Short},
    {"byte", Dt::Byte},
    {"nonNegativeInteger", Dt::NonNegativeInteger},
    {"unsignedLong", Dt::UnsignedLong},
    {"unsignedInt", Dt::UnsignedInt},
    {"unsignedShort", Dt::UnsignedShort},
    {"unsignedByte", Dt::UnsignedByte},
    {"positiveInteger", Dt::PositiveInteger},
    {"float", Dt::Float},
    {"double", Dt::Double},
    {"string", Dt::String},
    {"normalizedString", Dt::NormalizedString},
    {"token", Dt::Token},
    {"language", Dt::Language},
    {"Name", Dt::Name},
    {"NCName", Dt::NCName},
    {"NMTOKEN", Dt::NMToken},
    {"boolean", Dt::Boolean},
    {"hexBinary", Dt::HexBinary},
    {"base64Binary", Dt::Base64Binary},
    {"anyURI", Dt::AnyUri},
    {"dateTime", Dt::DateTime},
    {"dateTimeStamp", Dt::DateTimeStamp},
};

// The direct supertype of each type (Literal for the roots).
Dt parent(Dt dt) {
  // Unknown and Literal both map to Literal, so a walk up the chain always stops there. The
  // numbers form one chain from owl:real down, strings hang under rdf:PlainLiteral, and the other
  // types sit directly under rdfs:Literal.
  switch (dt) {
    case Dt::Unknown:
    case Dt::Literal:
      return Dt::Literal;
    case Dt::Real: return Dt::Literal;
    case Dt::Rational: return Dt::Real;
    case Dt::Decimal: return Dt::Rational;
    case Dt::Integer: return Dt::Decimal;
    case Dt::NonPositiveInteger: return Dt::Integer;
    case Dt::NegativeInteger: return Dt::NonPositiveInteger;
    case Dt::Long: return Dt::Integer;
    case Dt::Int: return Dt::Long;
    case Dt::Short: return Dt::Int;
    case Dt::Byte: return Dt::Short;
    case Dt::NonNegativeInteger: return Dt::Integer;
    case Dt::UnsignedLong: return Dt::NonNegativeInteger;
    case Dt::UnsignedInt: return Dt::UnsignedLong;
    case Dt::UnsignedShort: return Dt::UnsignedInt;
    case Dt::UnsignedByte: return Dt::UnsignedShort;
    case Dt::PositiveInteger: return Dt::NonNegativeInteger;
    case Dt::Float: return Dt::Literal;
    case Dt::Double: return Dt::Literal;
    case Dt::PlainLiteral: return Dt::Literal;
    case Dt::String: return Dt::PlainLiteral;
    case Dt::LangString: return Dt::PlainLiteral;
    case Dt::NormalizedString: return Dt::String;
    case Dt::Token: return Dt::NormalizedString;
    case Dt::Language: return Dt::Token;
    case Dt::Name: return Dt::Token;
    case Dt::NCName: return Dt::Name;
    case Dt::NMToken: return Dt::Token;
    case Dt::Boolean: return Dt::Literal;
    case Dt::HexBinary: return Dt::Literal;
    case Dt::Base64Binary: return Dt::Literal;
    case Dt::AnyUri: return Dt::Literal;
    case Dt::DateTime: return Dt::Literal;
    case Dt::DateTimeStamp: return Dt::DateTime;
    case Dt::XmlLiteral: return Dt::Literal;
  }
  return Dt::Literal;
}

}  // namespace

Dt datatype_of_iri(std::string_view raw) {
  // storage is passed to the normalization and kept alive for as long as raw is used afterwards.
  std::string storage;
  raw = trelvanic_core::normalize_iri_fragment_encoding(raw, storage);
  // XSD IRIs are resolved only by the table, so an unmatched local name, including the empty one,
  // is Unknown.
  if (raw.starts_with(kXsd)) {
    const std::string_view local = raw.substr(kXsd.size());
    for (const Named& n : kXsdTypes)
      if (n.local == local) return n.dt;
    return Dt::Unknown;
  }
  // Compared in place: the materializer asks this of every IRI it interns.
  auto is = [raw](std::string_view ns, std::string_view local) {
    // Checking the length first means prefix and suffix together must cover the IRI exactly, with
    // no string built.
    return raw.size() == ns.size() + local.size() && raw.starts_with(ns) && raw.ends_with(local);
  };
  if (is(kRdfs, "Literal")) return Dt::Literal;
  if (is(kRdf, "PlainLiteral")) return Dt::PlainLiteral;
  if (is(kRdf, "langString")) return Dt::LangString;
  if (is(kRdf, "XMLLiteral")) return Dt::XmlLiteral;
  if (is(kOwl, "real")) return Dt::Real;
  if (is(kOwl, "rational")) return Dt::Rational;
  return Dt::Unknown;
}

// Types without an explicit case are placed by their chain: those under owl:real are Real, and the
// rest are String. For example, xsd:token climbs through normalizedString, string and PlainLiteral
// to Literal and lands in String.
Family family(Dt dt) {
  switch (dt) {
    case Dt::Unknown: return Family::None;
    case Dt::Literal: return Family::Top;
    case Dt::Float: return Family::Float;
    case Dt::Double: return Family::Double;
    case Dt::Boolean: return Family::Boolean;
    case Dt::HexBinary: return Family::HexBinary;
    case Dt::Base64Binary: return Family::Base64Binary;
    case Dt::AnyUri: return Family::AnyUri;
    case Dt::DateTime:
    case Dt::DateTimeStamp: return Family::DateTime;
    case Dt::XmlLiteral: return Family::XmlLiteral;
    default: break;
  }
  if (subtype_of(dt, Dt::Real)) return Family::Real;
  return Family::String;
}

bool subtype_of(Dt sub, Dt super) {
  // Unknown is never a subtype, not even of itself, and nothing is a subtype of it.
  if (sub == Dt::Unknown || super == Dt::Unknown) return sub == super && sub != Dt::Unknown;
  // Climbs parents until super is met or the top is reached; Byte reaches Decimal through Short,
  // Int, Long and Integer. Every known type is a subtype of itself and of rdfs:Literal.
  for (Dt t = sub;; t = parent(t)) {
    if (t == super) return true;
    if (t == Dt::Literal) return false;
  }
}

const IntegerRange* integer_range(Dt dt) {
  // Bounds are kept as decimal text, so ranges wider than a signed 64-bit integer, like
  // unsignedLong's, need no machine integer. Static storage keeps the returned pointer valid, and
  // empty text means unbounded.
  static constexpr IntegerRange kIntegerRange{"", ""};
  static constexpr IntegerRange kNonPositive{"", "0"};
  static constexpr IntegerRange kNegative{"", "-1"};
  static constexpr IntegerRange kLong{"-9223372036854775808", "9223372036854775807"};
  static constexpr IntegerRange kInt{"-2147483648", "2147483647"};
  static constexpr IntegerRange kShort{"-32768", "32767"};
  static constexpr IntegerRange kByte{"-128", "127"};
  static constexpr IntegerRange kNonNegative{"0", ""};
  static constexpr IntegerRange kUnsignedLong{"0", "18446744073709551615"};
  static constexpr IntegerRange kUnsignedInt{"0", "4294967295"};
  static constexpr IntegerRange kUnsignedShort{"0", "65535"};
  static constexpr IntegerRange kUnsignedByte{"0", "255"};
  static constexpr IntegerRange kPositive{"1", ""};
  switch (dt) {
    case Dt::Integer: return &kIntegerRange;
    case Dt::NonPositiveInteger: return &kNonPositive;
    case Dt::NegativeInteger: return &kNegative;
    case Dt::Long: return &kLong;
    case Dt::Int: return &kInt;
    case Dt::Short: return &kShort;
    case Dt::Byte: return &kByte;
    case Dt::NonNegativeInteger: return &kNonNegative;
    case Dt::UnsignedLong: return &kUnsignedLong;
    case Dt::UnsignedInt: return &kUnsignedInt;
    case Dt::UnsignedShort: return &kUnsignedShort;
    case Dt::UnsignedByte: return &kUnsignedByte;
    case Dt::PositiveInteger: return &kPositive;
    default: return nullptr;
  }
}

}  // namespace trelvanic_datatype
