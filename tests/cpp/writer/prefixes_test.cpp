// The input's prefixes in every written syntax: declared again, used for
// every IRI whose local part every reader takes, never for one it does not,
// and read back to the same axioms and prefixes. Blank nodes stay blank.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "writer_test_support.h"

namespace trelvanic_writer::testing {
inline namespace TRELVANIC_TEST_LOCAL {

constexpr std::string_view kPizza = "http://www.co-ode.org/ontologies/pizza/pizza.owl#";

// Local parts a prefixed name can hold (":1st", ":a.b", ":_x") and ones it
// cannot (a trailing '.', a '/', a '%' escape, a letter outside ASCII), an
// anonymous individual, a literal of a declared datatype prefix, and an
// IRI no prefix covers.
constexpr std::string_view kSource =
    "Prefix(:=<http://ex.org/>)\n"
    "Prefix(pizza:=<http://www.co-ode.org/ontologies/pizza/pizza.owl#>)\n"
    "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
    "Ontology(<http://ex.org/o>\n"
    "SubClassOf(:American pizza:NamedPizza)\n"
    "SubClassOf(:1st :a.b)\n"
    "SubClassOf(:_x <http://ex.org/a.>)\n"
    "SubClassOf(<http://ex.org/a/b> <http://ex.org/a%20b>)\n"
    "SubClassOf(<http://ex.org/caf\u00e9> <http://elsewhere.org/C>)\n"
    "ClassAssertion(:American _:slice)\n"
    "DataPropertyAssertion(:weight _:slice \"3\"^^xsd:integer)\n"
    ")\n";

struct Case {
  OutputFormat format;
  // Pieces the written text holds, and pieces it must not hold.
  std::vector<std::string_view> shows;
  std::vector<std::string_view> hides;
  // Whether a reader of the syntax keeps the prefixes.
  bool keeps_prefixes;
};

void PrintTo(const Case& c, std::ostream* os) { *os << output_format_name(c.format); }

const Case kCases[] = {
    {OutputFormat::Functional,
     {"Prefix(pizza:=<http://www.co-ode.org/ontologies/pizza/pizza.owl#>)", "SubClassOf(:American pizza:NamedPizza)",
      "SubClassOf(:1st :a.b)", "SubClassOf(:_x <http://ex.org/a.>)", "<http://ex.org/a/b>", "<http://ex.org/a%20b>",
      "<http://ex.org/caf\u00e9>", "<http://elsewhere.org/C>", "ClassAssertion(:American _:", "\"3\"^^xsd:integer"},
     {"<http://ex.org/American>", "<http://ex.org/1st>", "genid", "<_:"},
     true},
    {OutputFormat::OwlXml,
     {"<Prefix name=\"pizza\" IRI=\"http://www.co-ode.org/ontologies/pizza/pizza.owl#\"/>",
      "<Class abbreviatedIRI=\":American\"/><Class abbreviatedIRI=\"pizza:NamedPizza\"/>",
      "<Class abbreviatedIRI=\":1st\"/>", "<Class IRI=\"http://ex.org/a.\"/>", "<Class IRI=\"http://ex.org/a/b\"/>",
      "<Class IRI=\"http://ex.org/a%20b\"/>", "<AnonymousIndividual nodeID="},
     {"IRI=\"http://ex.org/American\"", "genid"},
     true},
    {OutputFormat::Turtle,
     {"@prefix pizza: <http://www.co-ode.org/ontologies/pizza/pizza.owl#> .", "pizza:NamedPizza", ":1st", ":a.b",
      "<http://ex.org/a.>", "<http://ex.org/a/b>", "<http://ex.org/a%20b>", "<http://ex.org/caf\u00e9>", "_:slice",
      "\ta owl:Class"},
     {"<http://ex.org/American>", "<http://www.co-ode.org/ontologies/pizza/pizza.owl#NamedPizza>", "genid"},
     true},
    {OutputFormat::RdfXml,
     {"xmlns:pizza=\"http://www.co-ode.org/ontologies/pizza/pizza.owl#\"",
      "<owl:Class rdf:about=\"http://ex.org/American\">", "rdf:nodeID=\"slice\""},
     {"genid"},
     true},
    {OutputFormat::NTriples,
     {"<http://ex.org/American> <http://www.w3.org/2000/01/rdf-schema#subClassOf> "
      "<http://www.co-ode.org/ontologies/pizza/pizza.owl#NamedPizza> .",
      "_:slice "},
     {"pizza:", "genid"},
     false},
};

class Prefixes : public ::testing::TestWithParam<Case> {};

TEST_P(Prefixes, KeptUsedWhereLegalAndReadBack) {
  const Case& c = GetParam();
  const trelvanic_core::Ontology before = read_core(kSource, OutputFormat::Functional);
  const std::string text = expect_round_trip(before, c.format);
  for (std::string_view piece : c.shows) EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
  for (std::string_view piece : c.hides) EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in\n" << text;
  const trelvanic_core::Ontology after = read_core(text, c.format);
  ASSERT_TRUE(after.parse_meta().has_value());
  const auto& prefixes = after.parse_meta()->prefixes;
  const bool kept = std::any_of(prefixes.begin(), prefixes.end(),
                                [](const auto& p) { return p.first == "pizza" && p.second == kPizza; });
  EXPECT_EQ(kept, c.keeps_prefixes) << text;
}

INSTANTIATE_TEST_SUITE_P(EverySyntax, Prefixes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(output_format_name(info.param.format)); });

// Full IRIs on request, in the two syntaxes that abbreviate by the input's
// prefixes alone.
TEST(Prefixes, FullIrisOnRequest) {
  const trelvanic_core::Ontology o = read_core(kSource, OutputFormat::Functional);
  for (const OutputFormat format : {OutputFormat::Functional, OutputFormat::OwlXml}) {
    const std::string text = write_or_fail(o, format, {.full_iris = true});
    EXPECT_EQ(text.find("pizza:NamedPizza"), std::string::npos) << text;
    EXPECT_NE(text.find("http://www.co-ode.org/ontologies/pizza/pizza.owl#NamedPizza"), std::string::npos) << text;
  }
}

// A document whose IRIs share namespaces no prefix names: Turtle names
// them (the namespace most share as ':', the next as ns1, ...) where the
// prefixed names save more than the declarations cost.
TEST(Prefixes, TurtleNamesNamespacesTheInputLeftUnnamed) {
  std::string body;
  for (int i = 0; i < 20; ++i) {
    body += "ClassAssertion(<http://one.org/dept/C> <http://one.org/dept/person" + std::to_string(i) + ">)\n";
    body += "ObjectPropertyAssertion(<http://one.org/dept/r> <http://one.org/dept/person" + std::to_string(i) +
            "> <http://two.org/course/c" + std::to_string(i) + ">)\n";
  }
  body += "ClassAssertion(<http://one.org/dept/C> <http://three.org/only/once>)\n";
  const trelvanic_core::Ontology o = read_core("Ontology(\n" + body + ")\n", OutputFormat::Functional);
  const std::string text = expect_round_trip(o, OutputFormat::Turtle);
  EXPECT_NE(text.find("@prefix : <http://one.org/dept/> ."), std::string::npos) << text;
  EXPECT_NE(text.find("@prefix ns1: <http://two.org/course/> ."), std::string::npos) << text;
  EXPECT_NE(text.find("ns1:c7"), std::string::npos) << text;
  EXPECT_EQ(text.find("three.org/only/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<http://three.org/only/once>"), std::string::npos) << text;
}

}  // namespace
}  // namespace trelvanic_writer::testing
