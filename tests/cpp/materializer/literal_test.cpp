// Lexical spaces, value spaces and value comparison of literals.
#include <gtest/gtest.h>

#include <optional>

#include "materializer/dictionary.h"
#include "materializer/literal.h"

namespace trelvanic_materializer {
inline namespace TRELVANIC_TEST_LOCAL {

// One lexical-space check: datatype is an XSD local name or, when it begins with http, a full IRI.
struct LiteralCase {
  const char* lexical;
  const char* datatype;
  bool well_typed;
};

TEST(LiteralTest, LexicalSpacesOfCommonDatatypes) {
  const LiteralCase cases[] = {
      {"42", "integer", true},        {"-0", "integer", true},          {"4.2", "integer", false},
      {"4.2", "decimal", true},       {".5", "decimal", true},          {"abc", "decimal", false},
      {"-1", "nonNegativeInteger", false}, {"0", "positiveInteger", false}, {"255", "unsignedByte", true},
      {"256", "unsignedByte", false}, {"-129", "byte", false},          {"9223372036854775807", "long", true},
      {"9223372036854775808", "long", false}, {"1e5", "double", true}, {"INF", "float", true},
      {"1e", "double", false},        {"true", "boolean", true},        {"yes", "boolean", false},
      {"2020-01-31T10:00:00Z", "dateTime", true}, {"2020-13-01T00:00:00", "dateTime", false},
      {"2020-01-31T10:00:00", "dateTimeStamp", false}, {"0FB7", "hexBinary", true}, {"0FB", "hexBinary", false},
      {"en-GB", "language", true},    {"not a tag", "language", false}, {"anything at all", "string", true},
      {"x", "http://example.org/unknownType", true},
  };
  // A fresh dictionary for each case keeps each literal's terms apart from the others.
  for (const LiteralCase& c : cases) {
    Dictionary d;
    std::string dt = std::string(c.datatype).starts_with("http") ? c.datatype : std::string("http://www.w3.org/2001/XMLSchema#") + c.datatype;
    TermId lit = d.literal(c.lexical, d.iri(dt));
    // As the last case shows, a literal of a datatype the checks do not know counts as well typed.
    EXPECT_EQ(literal_well_typed(d, lit), c.well_typed) << c.lexical << " ^^ " << c.datatype;
  }
}

// Membership has three answers: in, out, or unknown when either datatype is not one the checks
// know.
TEST(LiteralTest, ValueSpaceMembershipAcrossDatatypes) {
  Dictionary d;
  auto xsd = [&](const char* local) { return d.iri(std::string("http://www.w3.org/2001/XMLSchema#") + local); };
  TermId five = d.literal("5", xsd("integer"));
  TermId five_dec = d.literal("5.0", xsd("decimal"));
  TermId half = d.literal("0.5", xsd("decimal"));
  // TermId{} as datatype makes a simple literal, which the dictionary gives the xsd:string
  // datatype.
  TermId text = d.literal("hello", TermId{});
  TermId tagged = d.lang_literal("hallo", "de");
  // Value spaces, not lexical forms, decide: integer 5 lies in decimal and decimal 5.0 in integer,
  // but 0.5 is outside integer and 5 is outside double.
  EXPECT_EQ(literal_in_datatype(d, five, xsd("decimal")), Membership::kIn);
  EXPECT_EQ(literal_in_datatype(d, five_dec, xsd("integer")), Membership::kIn);
  EXPECT_EQ(literal_in_datatype(d, half, xsd("integer")), Membership::kOut);
  EXPECT_EQ(literal_in_datatype(d, five, xsd("double")), Membership::kOut);
  EXPECT_EQ(literal_in_datatype(d, text, xsd("token")), Membership::kIn);
  EXPECT_EQ(literal_in_datatype(d, text, xsd("integer")), Membership::kOut);
  EXPECT_EQ(literal_in_datatype(d, tagged, d.iri("http://www.w3.org/1999/02/22-rdf-syntax-ns#PlainLiteral")), Membership::kIn);
  // A tagged literal is outside xsd:string, though it is inside rdf:PlainLiteral.
  EXPECT_EQ(literal_in_datatype(d, tagged, xsd("string")), Membership::kOut);
  EXPECT_EQ(literal_in_datatype(d, five, d.iri("http://example.org/myType")), Membership::kUnknown);
  EXPECT_EQ(literal_in_datatype(d, half, d.iri("http://www.w3.org/2002/07/owl#rational")), Membership::kIn);
  // An unknown datatype on the literal's side also leaves membership unknown, not out.
  EXPECT_EQ(literal_in_datatype(d, d.literal("x", d.iri("http://example.org/myType")), xsd("string")), Membership::kUnknown);
}

// A language-tagged value reaches the rules in two forms: a tagged literal
// of a graph, and "text@tag"^^rdf:langString from an ontology's axioms.
TEST(LiteralTest, LanguageTaggedValuesInBothForms) {
  Dictionary d;
  const TermId lang_string = d.iri("http://www.w3.org/1999/02/22-rdf-syntax-ns#langString");
  const TermId tagged = d.lang_literal("chat", "fr");
  // The axiom form puts the tag after '@' in the lexical form of an rdf:langString literal;
  // without it, as with chat alone, the literal is ill typed.
  const TermId typed = d.literal("chat@fr", lang_string);
  EXPECT_TRUE(literal_well_typed(d, tagged));
  EXPECT_TRUE(literal_well_typed(d, typed));
  EXPECT_EQ(same_data_value(d, tagged, typed), true);
  // Same text with a different tag is a different value.
  EXPECT_EQ(same_data_value(d, typed, d.literal("chat@de", lang_string)), false);
  EXPECT_FALSE(literal_well_typed(d, d.literal("chat", lang_string)));
}

// same_data_value answers true, false, or an empty optional when the datatypes cannot decide.
// literals_equal holds only on a decided true and literals_differ only on a decided false, so an
// undecided pair is neither.
TEST(LiteralTest, SameValueOnlyWhereTheDatatypeDecides) {
  Dictionary d;
  auto xsd = [&](const char* local) { return d.iri(std::string("http://www.w3.org/2001/XMLSchema#") + local); };
  // An empty optional marks pairs the comparison cannot decide, such as those with an unknown
  // datatype or an ill-typed lexical form.
  const std::optional<bool> undecided;
  struct Case {
    TermId a, b;
    std::optional<bool> same;
  } cases[] = {
      {d.literal("1", xsd("integer")), d.literal("01", xsd("int")), true},
      {d.literal("1", xsd("integer")), d.literal("1.0", xsd("decimal")), true},
      {d.literal("1", xsd("integer")), d.literal("1.5", xsd("decimal")), false},
      {d.literal("a", TermId{}), d.literal("b", TermId{}), false},
      {d.literal("a", TermId{}), d.lang_literal("a", "en"), false},
      {d.lang_literal("a", "EN"), d.lang_literal("a", "en"), true},
      {d.literal("true", xsd("boolean")), d.literal("1", xsd("boolean")), true},
      {d.literal("1", xsd("integer")), d.literal("1", xsd("double")), false},
      // Floating-point values are compared by identity: one value per
      // rounded number, -0 apart from +0, every NaN one value.
      {d.literal("1.5", xsd("double")), d.literal("15E-1", xsd("double")), true},
      {d.literal("+0.0", xsd("float")), d.literal("-0.0", xsd("float")), false},
      {d.literal("0", xsd("double")), d.literal("0.0E5", xsd("double")), true},
      {d.literal("0.1", xsd("float")), d.literal("0.1000000001", xsd("float")), true},
      {d.literal("0.1", xsd("double")), d.literal("0.1000000001", xsd("double")), false},
      {d.literal("INF", xsd("float")), d.literal("+INF", xsd("float")), true},
      {d.literal("NaN", xsd("double")), d.literal(" NaN", xsd("double")), true},
      {d.literal("NaN", xsd("double")), d.literal("INF", xsd("double")), false},
      {d.literal("1.0", xsd("float")), d.literal("1.0", xsd("double")), false},
      // One instant at two time zone offsets is two data values; binary
      // data and IRIs are compared by value.
      {d.literal("2020-01-01T00:00:00Z", xsd("dateTime")), d.literal("2020-01-01T01:00:00+01:00", xsd("dateTime")),
       false},
      {d.literal("2020-01-01T01:00:00+01:00", xsd("dateTime")),
       d.literal("2020-01-01T01:00:00.000+01:00", xsd("dateTimeStamp")), true},
      {d.literal("0fb7", xsd("hexBinary")), d.literal("0FB7", xsd("hexBinary")), true},
      {d.literal("AQID", xsd("base64Binary")), d.literal("AQI D", xsd("base64Binary")), true},
      {d.literal("AQID", xsd("base64Binary")), d.literal("AQIE", xsd("base64Binary")), false},
      {d.literal("http://a.example/", xsd("anyURI")), d.literal("http://b.example/", xsd("anyURI")), false},
      {d.literal("x", d.iri("http://www.w3.org/2002/07/owl#real")), d.literal("1", xsd("integer")), undecided},
      {d.literal("x", d.iri("http://example.org/dt")), d.literal("y", d.iri("http://example.org/dt")), undecided},
      {d.literal("abc", xsd("integer")), d.literal("1", xsd("integer")), undecided},
  };
  // Each pair is traced by its display forms, and all three functions are checked against one
  // expected answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(d.display(c.a) + " vs " + d.display(c.b));
    EXPECT_EQ(same_data_value(d, c.a, c.b), c.same);
    EXPECT_EQ(literals_equal(d, c.a, c.b), c.same == true);
    EXPECT_EQ(literals_differ(d, c.a, c.b), c.same == false);
  }
}

}  // namespace
}  // namespace trelvanic_materializer
