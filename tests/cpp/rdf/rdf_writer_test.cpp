// The OWL model written as RDF (owl_to_rdf) in N-Triples, Turtle and
// RDF/XML, read back through the RDF readers and the mapping to OWL.
#include "rdf/detail/long_string_quotes.h"
#include "rdf/detail/serd_output.h"
#include "rdf/ntriples_writer.h"
#include "rdf/owl_mapping.h"
#include "rdf/owl_to_rdf.h"
#include "rdf/reader.h"
#include "rdf/rdfxml_writer.h"
#include "rdf/turtle_writer.h"
#include "rdf/vocab.h"

#include "owl/functional_reader.h"
#include "owl/functional_writer.h"
#include "tests/cpp/rdf/random_ontology.h"
#include "tests/cpp/rdf/round_trip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

namespace owl = trelvanic_owl;
using trelvanic_test::lines_missing;
using trelvanic_test::normalised_axioms;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

owl::Ontology functional(std::string_view text) {
  auto o = owl::read_functional(text);
  EXPECT_TRUE(o) << (o ? "" : o.error().message());
  return o ? std::move(*o) : owl::Ontology();
}

struct Syntax {
  const char* name;
  RdfSyntax reader;
  std::function<std::expected<std::string, Error>(const RdfDocument&)> write;
};

const Syntax kSyntaxes[] = {
    {"N-Triples", RdfSyntax::NTriples, write_ntriples},
    {"Turtle", RdfSyntax::Turtle, write_turtle},
    {"RDF/XML", RdfSyntax::RdfXml, write_rdfxml},
};

std::string written(const owl::Ontology& o, const Syntax& syntax) {
  auto doc = owl_to_rdf(o);
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message);
  if (!doc) return {};
  auto text = syntax.write(*doc);
  EXPECT_TRUE(text) << (text ? "" : text.error().message);
  return text ? *text : std::string();
}

RdfOntology read_back(const std::string& text, const Syntax& syntax) {
  auto r = read_rdf_ontology(text, syntax.reader);
  EXPECT_TRUE(r) << (r ? "" : r.error().message) << "\n" << text;
  return r ? std::move(*r) : RdfOntology{};
}

// Writes `o` in each syntax, reads it back and compares the normalised
// axioms (annotations aside: the mapping to OWL drops them).
void expect_round_trip(const owl::Ontology& o) {
  const std::vector<std::string> expected = normalised_axioms(o, false);
  for (const Syntax& syntax : kSyntaxes) {
    SCOPED_TRACE(syntax.name);
    const std::string text = written(o, syntax);
    const RdfOntology back = read_back(text, syntax);
    const std::vector<std::string> got = normalised_axioms(back.ontology, false);
    EXPECT_TRUE(got == expected) << "missing: " << ::testing::PrintToString(lines_missing(expected, got))
                                 << "\nextra: " << ::testing::PrintToString(lines_missing(got, expected)) << "\n"
                                 << text;
    EXPECT_TRUE(back.incomplete.empty()) << ::testing::PrintToString(back.incomplete.triples)
                                         << ::testing::PrintToString(back.incomplete.problems);
  }
}

TEST(RdfWriterTest, ModelFixtureRoundTripsInEverySyntax) {
  expect_round_trip(functional(read_file(std::string(TRELVANIC_TEST_DATA) + "/owl/fixture.ofn")));
}

// Builds one-component ontologies by hand.
struct Builder {
  owl::Ontology o;
  owl::NodeId entity(owl::Kind kind, std::string_view local) {
    return o.make_leaf(kind, o.intern_iri("http://e.org/#" + std::string(local)));
  }
  owl::NodeId literal(std::string_view lexical, std::string_view lang = {}, std::string_view datatype = {}) {
    return o.make_literal(o.intern_text(lexical), lang.empty() ? owl::TextId() : o.intern_text(lang),
                          datatype.empty() ? owl::IriId() : o.intern_iri(datatype));
  }
  owl::NodeId anonymous(std::string_view label) { return o.make_anonymous(o.intern_text(label)); }
  void declare(owl::NodeId e) { o.add_component(o.make(owl::Kind::Declaration, {e.value})); }
  void add(owl::Kind kind, std::initializer_list<owl::NodeId> ops, owl::NodeId annotations = {}) {
    std::vector<std::uint32_t> words;
    for (owl::NodeId n : ops) words.push_back(n.value);
    o.add_component(o.make(kind, words), annotations);
  }
};

#define XSD "http://www.w3.org/2001/XMLSchema#"

struct LiteralCase {
  const char* name;
  const char* lexical;
  const char* lang;
  const char* datatype;
};

// Literals whose text or datatype a writer must escape or spell with care:
// each is asserted, read back from every syntax and compared whole.
const LiteralCase kLiterals[] = {
    {"plain", "hello", "", ""},
    {"empty", "", "", ""},
    {"quotes and backslashes", "say \"hi\" \\ back\\slash", "", ""},
    {"line breaks and tabs", "one\ntwo\r\nthree\tfour\r", "", ""},
    {"spaces at both ends", "  padded  ", "", ""},
    {"markup", "<a href=\"x\">&amp; ]]> </a>", "", ""},
    {"unicode", "na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "", ""},
    {"language tag", "chat", "fr", ""},
    {"language tag in capitals", "colour", "en-GB", ""},
    {"integer", "42", "", XSD "integer"},
    {"integer with a sign", "+7", "", XSD "integer"},
    {"integer that is not one", "forty-two", "", XSD "integer"},
    {"integer with spaces", " 5 ", "", XSD "integer"},
    {"boolean", "true", "", XSD "boolean"},
    {"boolean as a digit", "1", "", XSD "boolean"},
    {"boolean in capitals", "TRUE", "", XSD "boolean"},
    {"decimal", "1.50", "", XSD "decimal"},
    {"decimal without fraction digits", "1.", "", XSD "decimal"},
    {"double", "1.5E3", "", XSD "double"},
    {"string", "typed", "", XSD "string"},
    {"plain literal with a tag", "hi@en", "", "http://www.w3.org/1999/02/22-rdf-syntax-ns#PlainLiteral"},
    {"plain literal without a tag", "bare@", "", "http://www.w3.org/1999/02/22-rdf-syntax-ns#PlainLiteral"},
    {"own datatype", "x y", "", "http://e.org/#dt"},
};

TEST(RdfWriterTest, LiteralsRoundTripInEverySyntax) {
  for (const LiteralCase& c : kLiterals) {
    SCOPED_TRACE(c.name);
    Builder b;
    const owl::NodeId dp = b.entity(owl::Kind::DataProperty, "dp");
    const owl::NodeId lit = b.literal(c.lexical, c.lang, c.datatype);
    b.declare(dp);
    b.add(owl::Kind::DataPropertyAssertion, {dp, b.entity(owl::Kind::NamedIndividual, "a"), lit});
    b.add(owl::Kind::SubClassOf, {b.entity(owl::Kind::Class, "A"), b.o.make(owl::Kind::DataHasValue, {dp.value, lit.value})});
    expect_round_trip(b.o);
  }
}

}  // namespace
}  // namespace trelvanic_rdf

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// Anonymous individuals come back as themselves: a label safe in every
// syntax is kept; any other gets a new one, the same for each use.
TEST(RdfWriterTest, AnonymousIndividualsKeepSafeLabels) {
  struct Case {
    const char* label;
    bool kept;
  };
  const Case cases[] = {{"anna", true},    {"_under_score", true}, {"with-dash", true}, {"b1", false},
                        {"x5", false},     {"has.dot", false},  {"9lives", false},
                        {"caf\xc3\xa9", false}};
  Builder b;
  const owl::NodeId p = b.entity(owl::Kind::ObjectProperty, "p");
  const owl::NodeId c = b.entity(owl::Kind::Class, "C");
  b.declare(p);
  // A chain through the individuals, so that each one is told apart by
  // its place in it.
  owl::NodeId previous = b.entity(owl::Kind::NamedIndividual, "start");
  for (const Case& k : cases) {
    const owl::NodeId a = b.anonymous(k.label);
    b.add(owl::Kind::ObjectPropertyAssertion, {p, previous, a});
    b.add(owl::Kind::ClassAssertion, {c, a});
    previous = a;
  }
  b.add(owl::Kind::SubClassOf, {c, b.o.make(owl::Kind::ObjectOneOf, {previous.value})});
  expect_round_trip(b.o);
  for (const Syntax& syntax : kSyntaxes) {
    SCOPED_TRACE(syntax.name);
    const RdfOntology back = read_back(written(b.o, syntax), syntax);
    std::vector<std::string> labels;
    for (const owl::Component& comp : back.ontology.components()) {
      for (owl::NodeId op : back.ontology.operands(comp.node)) {
        if (back.ontology.kind(op) == owl::Kind::AnonymousIndividual) {
          labels.emplace_back(back.ontology.node_label(op));
        }
      }
    }
    for (const Case& k : cases) {
      EXPECT_EQ(std::count(labels.begin(), labels.end(), k.label) > 0, k.kept) << k.label;
    }
  }
}

// The annotations of axioms: each main triple reified as an owl:Axiom, an
// n-ary equivalence split into annotated pairs, a node axiom annotated
// itself, an annotation of an annotation as an owl:Annotation.
TEST(RdfWriterTest, AnnotatedAxiomsAreReified) {
  const owl::Ontology o = functional(R"(Prefix(:=<http://e.org/#>)
Ontology(
Declaration(AnnotationProperty(:note))
SubClassOf(Annotation(Annotation(:note "inner") :note "outer") :A :B)
EquivalentClasses(Annotation(:note "eq") :A :B :C)
DisjointClasses(Annotation(:note "dis") :A :B :C)
AnnotationAssertion(Annotation(:note "on assertion") rdfs:label :A "A")
))");
  auto doc = owl_to_rdf(o);
  ASSERT_TRUE(doc);
  auto nt = write_ntriples(*doc);
  ASSERT_TRUE(nt);
  const std::string expected = R"(<http://e.org/#A> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#A> <http://www.w3.org/2000/01/rdf-schema#label> "A" .
<http://e.org/#A> <http://www.w3.org/2000/01/rdf-schema#subClassOf> <http://e.org/#B> .
<http://e.org/#A> <http://www.w3.org/2002/07/owl#equivalentClass> <http://e.org/#B> .
<http://e.org/#B> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#B> <http://www.w3.org/2002/07/owl#equivalentClass> <http://e.org/#C> .
<http://e.org/#C> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#note> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#AnnotationProperty> .
_:x1 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Ontology> .
_:x2 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Axiom> .
_:x2 <http://e.org/#note> "on assertion" .
_:x2 <http://www.w3.org/2002/07/owl#annotatedProperty> <http://www.w3.org/2000/01/rdf-schema#label> .
_:x2 <http://www.w3.org/2002/07/owl#annotatedSource> <http://e.org/#A> .
_:x2 <http://www.w3.org/2002/07/owl#annotatedTarget> "A" .
_:x3 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#AllDisjointClasses> .
_:x3 <http://e.org/#note> "dis" .
_:x3 <http://www.w3.org/2002/07/owl#members> _:x4 .
_:x4 <http://www.w3.org/1999/02/22-rdf-syntax-ns#first> <http://e.org/#A> .
_:x4 <http://www.w3.org/1999/02/22-rdf-syntax-ns#rest> _:x5 .
_:x5 <http://www.w3.org/1999/02/22-rdf-syntax-ns#first> <http://e.org/#B> .
_:x5 <http://www.w3.org/1999/02/22-rdf-syntax-ns#rest> _:x6 .
_:x6 <http://www.w3.org/1999/02/22-rdf-syntax-ns#first> <http://e.org/#C> .
_:x6 <http://www.w3.org/1999/02/22-rdf-syntax-ns#rest> <http://www.w3.org/1999/02/22-rdf-syntax-ns#nil> .
_:x7 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Axiom> .
_:x7 <http://e.org/#note> "eq" .
_:x7 <http://www.w3.org/2002/07/owl#annotatedProperty> <http://www.w3.org/2002/07/owl#equivalentClass> .
_:x7 <http://www.w3.org/2002/07/owl#annotatedSource> <http://e.org/#A> .
_:x7 <http://www.w3.org/2002/07/owl#annotatedTarget> <http://e.org/#B> .
_:x8 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Axiom> .
_:x8 <http://e.org/#note> "eq" .
_:x8 <http://www.w3.org/2002/07/owl#annotatedProperty> <http://www.w3.org/2002/07/owl#equivalentClass> .
_:x8 <http://www.w3.org/2002/07/owl#annotatedSource> <http://e.org/#B> .
_:x8 <http://www.w3.org/2002/07/owl#annotatedTarget> <http://e.org/#C> .
_:x9 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Axiom> .
_:x9 <http://e.org/#note> "outer" .
_:x9 <http://www.w3.org/2002/07/owl#annotatedProperty> <http://www.w3.org/2000/01/rdf-schema#subClassOf> .
_:x9 <http://www.w3.org/2002/07/owl#annotatedSource> <http://e.org/#A> .
_:x9 <http://www.w3.org/2002/07/owl#annotatedTarget> <http://e.org/#B> .
_:x10 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Annotation> .
_:x10 <http://e.org/#note> "inner" .
_:x10 <http://www.w3.org/2002/07/owl#annotatedProperty> <http://e.org/#note> .
_:x10 <http://www.w3.org/2002/07/owl#annotatedSource> _:x9 .
_:x10 <http://www.w3.org/2002/07/owl#annotatedTarget> "outer" .
)";
  EXPECT_EQ(*nt, expected);
  expect_round_trip(o);
}

// The same components in another order give the same text.
TEST(RdfWriterTest, OutputDoesNotDependOnComponentOrder) {
  const owl::Ontology forward = trelvanic_test::random_ontology(7);
  owl::Ontology backward;
  {
    // The components of `forward`, rebuilt last to first.
    const std::string text = owl::write_functional(forward);
    auto reread = owl::read_functional(text);
    ASSERT_TRUE(reread);
    std::string reversed;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Prefixes and the header stay first, the closing bracket last.
    std::size_t first = 0;
    while (first < lines.size() && !lines[first].starts_with("Ontology(")) ++first;
    std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1, lines.end() - 1);
    for (const std::string& line : lines) reversed += line + "\n";
    backward = functional(reversed);
  }
  for (const Syntax& syntax : kSyntaxes) {
    SCOPED_TRACE(syntax.name);
    EXPECT_EQ(written(forward, syntax), written(backward, syntax));
  }
}

// Expressions far deeper than any reader accepts are written without
// recursion.
TEST(RdfWriterTest, DeepExpressionsAreWrittenOnAnExplicitStack) {
  Builder b;
  owl::NodeId c = b.entity(owl::Kind::Class, "C");
  const owl::NodeId p = b.entity(owl::Kind::ObjectProperty, "p");
  constexpr int kDepth = 60'000;
  for (int i = 0; i < kDepth; ++i) c = b.o.make(owl::Kind::ObjectSomeValuesFrom, {p.value, c.value});
  b.add(owl::Kind::SubClassOf, {b.entity(owl::Kind::Class, "A"), c});
  auto doc = owl_to_rdf(b.o);
  ASSERT_TRUE(doc);
  // Three triples a restriction, the axiom, the two classes and the
  // property typed, and the header.
  EXPECT_EQ(doc->triples.size(), std::size_t{3} * kDepth + 5);
  for (const Syntax& syntax : kSyntaxes) {
    SCOPED_TRACE(syntax.name);
    auto text = syntax.write(*doc);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_GT(text->size(), std::size_t{50} * kDepth);
  }
}

// What RDF/XML cannot hold is refused with the reason, never written wrong.
TEST(RdfWriterTest, RdfXmlRefusesWhatXmlCannotHold) {
  struct Case {
    const char* name;
    const char* property;
    const char* lexical;
    const char* message;
  };
  const Case cases[] = {
      {"predicate ending in a slash", "http://e.org/p/", "x",
       "cannot write the predicate <http://e.org/p/> as RDF/XML: it does not end in an XML name"},
      {"predicate ending in digits", "http://e.org/12", "x",
       "cannot write the predicate <http://e.org/12> as RDF/XML: it does not end in an XML name"},
      {"rdf:li", "http://www.w3.org/1999/02/22-rdf-syntax-ns#li", "x",
       "cannot write the predicate <http://www.w3.org/1999/02/22-rdf-syntax-ns#li> as RDF/XML: RDF/XML reserves "
       "that name"},
      {"control character", "http://e.org/#p", "bell\x07",
       "cannot write \"bell\x07\" as RDF/XML: XML 1.0 does not allow the character U+0007"},
      {"control character in a predicate", "http://e.org/a\x01" "b#p", "x",
       "cannot write the predicate <http://e.org/a\x01" "b#p> as RDF/XML: XML 1.0 does not allow the character U+0001"},
  };
  // A subject whose path has dot segments, also as its first segment
  // (no authority); dots inside a segment are no dot segment.
  for (const auto& [iri, refused] : {std::pair{"http://e.org/a/../B", true}, std::pair{"http:./www/B", true},
                                     std::pair{"http:../B", true}, std::pair{"http://e.org/a/.", true},
                                     std::pair{"http://e.org/a.b/..c/B", false}, std::pair{"http://./B", false}}) {
    SCOPED_TRACE(iri);
    Builder b;
    b.add(owl::Kind::SubClassOf,
          {b.o.make_leaf(owl::Kind::Class, b.o.intern_iri(iri)), b.entity(owl::Kind::Class, "A")});
    auto doc = owl_to_rdf(b.o);
    ASSERT_TRUE(doc);
    auto xml = write_rdfxml(*doc);
    ASSERT_EQ(xml.has_value(), !refused);
    if (refused) {
      EXPECT_EQ(xml.error().message, std::string("cannot write <") + iri +
                                         "> as RDF/XML: a reader resolves the dot segments of its path away");
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Builder b;
    const owl::NodeId ap = b.o.make_leaf(owl::Kind::AnnotationProperty, b.o.intern_iri(c.property));
    b.add(owl::Kind::AnnotationAssertion, {ap, b.o.make_leaf(owl::Kind::Iri, b.o.intern_iri("http://e.org/#s")),
                                           b.literal(c.lexical)});
    auto doc = owl_to_rdf(b.o, OwlToRdfOptions{.declare_used_entities = false});
    ASSERT_TRUE(doc);
    auto xml = write_rdfxml(*doc);
    ASSERT_FALSE(xml);
    EXPECT_EQ(xml.error().kind, ErrorKind::Mapping);
    EXPECT_EQ(xml.error().message, c.message);
    // The other syntaxes hold them all.
    EXPECT_TRUE(write_turtle(*doc));
    EXPECT_TRUE(write_ntriples(*doc));
  }
}

// Language tags the functional and XML readers take but Turtle's grammar
// does not: refused by the Turtle and N-Triples writers (a closure written
// with `""@-` did not read back), written by the RDF/XML writer as xml:lang.
TEST(RdfWriterTest, LanguageTagsTurtleCannotHoldAreRefused) {
  struct Case {
    const char* tag;
    bool turtle;
  };
  const Case cases[] = {{"en", true}, {"en-GB", true}, {"x-1a-2", true}, {"-", false},
                        {"en-", false}, {"1en", false}, {"en--gb", false}, {"en_gb", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Builder b;
    b.add(owl::Kind::DataPropertyAssertion, {b.entity(owl::Kind::DataProperty, "d"),
                                             b.entity(owl::Kind::NamedIndividual, "i"), b.literal("v", c.tag)});
    auto doc = owl_to_rdf(b.o);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(write_rdfxml(*doc));
    for (auto* write : {write_turtle, write_ntriples}) {
      auto text = write(*doc);
      EXPECT_EQ(text.has_value(), c.turtle);
      if (!text) {
        EXPECT_EQ(text.error().kind, ErrorKind::Mapping);
        EXPECT_EQ(text.error().message, std::string("cannot write the language tag \"") + c.tag + "\" in Turtle or N-Triples");
      }
    }
  }
}

// An equivalence with one operand (a lenient read lets it through; the
// fuzz target made one of "EquivalentDataProperties(:p:q)" with a control
// character between the names) has no pair to write, but the names in it
// are still the ontology's, of their kinds: they come back from every
// syntax.
TEST(RdfWriterTest, ALoneOperandOfAnEquivalenceKeepsItsNames) {
  for (const char* axiom : {"EquivalentDataProperties(:dp)", "EquivalentObjectProperties(ObjectInverseOf(:p))",
                            "EquivalentClasses(ObjectSomeValuesFrom(:p :B))",
                            "EquivalentClasses(Annotation(:note \"why\") :A)", "SameIndividual(:a)"}) {
    SCOPED_TRACE(axiom);
    expect_round_trip(
        functional(std::string("Prefix(:=<http://e.org/#>) Ontology(<http://e.org/o> ") + axiom + ")"));
  }
  // The name the fuzz target made: typed, so RDF/XML refuses it rather than
  // losing it.
  Builder b;
  b.add(owl::Kind::EquivalentDataProperties,
        {b.o.make_leaf(owl::Kind::DataProperty, b.o.intern_iri("http://e.org/#p\x1c:q"))});
  auto doc = owl_to_rdf(b.o);
  ASSERT_TRUE(doc);
  auto xml = write_rdfxml(*doc);
  ASSERT_FALSE(xml);
  EXPECT_EQ(xml.error().message,
            "cannot write <http://e.org/#p\x1c:q> as RDF/XML: XML 1.0 does not allow the character U+001C");
}

// rdf:nil as a member of a list: Turtle writes that list cell by cell,
// since serd's writer ends a collection at any rdf:nil object (a member
// written in "( ... )" closed the list early and left a ')' over).
TEST(RdfWriterTest, RdfNilAsAListMemberRoundTrips) {
  for (const char* axiom : {"DifferentIndividuals(:i :j rdf:nil)", "DifferentIndividuals(rdf:nil :i :j)",
                            "SubClassOf(:A ObjectOneOf(:i rdf:nil))"}) {
    SCOPED_TRACE(axiom);
    expect_round_trip(functional(std::string("Prefix(:=<http://e.org/#>) "
                                             "Prefix(rdf:=<http://www.w3.org/1999/02/22-rdf-syntax-ns#>) "
                                             "Ontology(<http://e.org/o> ") +
                                 axiom + ")"));
  }
}

// A name of the XSD namespace with no typing triple reads as a datatype:
// as anything else the writer types it, and the typed name reads back as
// what it was (a class also as the type of an individual); untyped, it is
// a datatype as before.
TEST(RdfWriterTest, NamesOfTheXsdNamespaceKeepTheirKind) {
  for (const char* axioms : {
           "SubClassOf(xsd:Foo :A)",
           "ClassAssertion(xsd:Foo :a)",
           "SubObjectPropertyOf(xsd:p :q)",
           "DataPropertyRange(xsd:dp xsd:integer)",
           "AnnotationAssertion(xsd:ap :x \"v\")",
           "SubClassOf(:A DataSomeValuesFrom(:dp xsd:Foo))",
           "Declaration(Class(xsd:Foo)) Declaration(Datatype(xsd:Foo)) ClassAssertion(xsd:Foo :a) "
           "DataPropertyRange(:dp xsd:Foo)",
       }) {
    SCOPED_TRACE(axioms);
    expect_round_trip(functional(std::string("Prefix(:=<http://e.org/#>) Prefix(xsd:=<" XSD ">) "
                                             "Ontology(<http://e.org/o> ") +
                                 axioms + ")"));
  }
}

// A class assertion to a type of the reserved or rule vocabulary: every
// term of that vocabulary, classes and properties alike (and names of its
// namespaces it does not have), asserted of an individual that also has a
// property value. Written as RDF, it reads back as itself (owl:Thing,
// owl:Nothing, XSD's datatypes and a name of XSD, which the writer types as
// a class, the rule vocabulary), or as the declaration of the individual's
// name where the type is a kind of entity (RDF states both alike: the
// normal form takes the one for the other, and the declaration must be
// there). Every
// other type is refused by the writer: one the mapping reads as another
// axiom or as none in silence (a characteristic, a reification, a header, a
// rule variable, a deprecation), as a triple it reports unmapped (rdfs:Class,
// owl:Restriction, owl:topDataProperty), or as nothing at all (a name of the
// reserved namespaces that is no term: owl:Foo). Nothing is lost on the way,
// and nothing else in the ontology changes.
TEST(RdfWriterTest, ClassAssertionsToReservedTypesReadBackOrAreRefused) {
  std::vector<std::string> types(vocab::kIris.begin(), vocab::kIris.end());
  for (const char* more : {"http://www.w3.org/2000/01/rdf-schema#Foo", "http://www.w3.org/2002/07/owl#Foo",
                           "http://www.w3.org/1999/02/22-rdf-syntax-ns#Foo", XSD "Foo"})
    types.emplace_back(more);
  const std::set<std::string> kept = {XSD "Foo",
                                      XSD "integer",
                                      "http://www.w3.org/2002/07/owl#Thing",
                                      "http://www.w3.org/2002/07/owl#Nothing",
                                      "http://www.w3.org/2003/11/swrl#Imp",
                                      "http://www.w3.org/2003/11/swrl#argument1"};
  const std::set<std::string> declaring = {
      "http://www.w3.org/2002/07/owl#Class",           "http://www.w3.org/2000/01/rdf-schema#Datatype",
      "http://www.w3.org/2002/07/owl#ObjectProperty",  "http://www.w3.org/2002/07/owl#DatatypeProperty",
      "http://www.w3.org/2002/07/owl#AnnotationProperty", "http://www.w3.org/2002/07/owl#NamedIndividual"};
  const std::set<std::string> refused = {
      "http://www.w3.org/2002/07/owl#TransitiveProperty", "http://www.w3.org/2002/07/owl#Axiom",
      "http://www.w3.org/2002/07/owl#Ontology", "http://www.w3.org/2003/11/swrl#Variable",
      "http://www.w3.org/2002/07/owl#DeprecatedClass", "http://www.w3.org/2002/07/owl#Foo",
      "http://www.w3.org/2000/01/rdf-schema#Foo", "http://www.w3.org/1999/02/22-rdf-syntax-ns#Foo",
      "http://www.w3.org/2000/01/rdf-schema#Class", "http://www.w3.org/1999/02/22-rdf-syntax-ns#Property",
      "http://www.w3.org/2002/07/owl#Restriction", "http://www.w3.org/2002/07/owl#topDataProperty",
      "http://www.w3.org/2000/01/rdf-schema#label", "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"};
  std::size_t refusals = 0;
  std::size_t kept_met = 0;
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    const owl::Ontology o = functional("Prefix(:=<http://e.org/#>) Ontology(<http://e.org/o> SubClassOf(:A :B) "
                                       "ObjectPropertyAssertion(:p :a :b) ClassAssertion(<" + type + "> :a))");
    auto doc = owl_to_rdf(o);
    if (!doc) {
      EXPECT_EQ(doc.error().kind, ErrorKind::Mapping);
      EXPECT_EQ(doc.error().message, "cannot write ClassAssertion(<" + type +
                                         "> ...) as RDF: an individual typed with that name reads back as another "
                                         "axiom or as none");
      EXPECT_FALSE(declaring.contains(type) || kept.contains(type));
      refusals += refused.contains(type);
      continue;
    }
    EXPECT_FALSE(refused.contains(type));
    kept_met += kept.contains(type);
    const std::vector<std::string> expected = normalised_axioms(o, false);
    for (const Syntax& syntax : kSyntaxes) {
      SCOPED_TRACE(syntax.name);
      auto text = syntax.write(*doc);
      ASSERT_TRUE(text);
      const RdfOntology back = read_back(*text, syntax);
      for (const auto& note : back.ontology.source_notes()) EXPECT_FALSE(note.lost_axiom) << note.text << "\n" << *text;
      EXPECT_EQ(normalised_axioms(back.ontology, false), expected) << *text;
    }
  }
  // Each type of either list was met, and refused or kept as it says.
  EXPECT_EQ(refusals, refused.size());
  EXPECT_EQ(kept_met, kept.size());
}

// A class assertion to a kind of entity is the triple that declares the
// individual's name as that kind: written where that declaration reads back
// beside what else the ontology says of the name, refused where the triple
// reads back as nothing (a blank node typed so starts no entity) or as a
// declaration the load refuses beside the individual's own (an individual
// shares its name with a class or an object property only).
TEST(RdfWriterTest, ClassAssertionsToKindsOfEntityReadBackAsDeclarationsOrAreRefused) {
#define OWL "http://www.w3.org/2002/07/owl#"
  const struct {
    const char* axioms;
    const char* refused;  // the type named in the refusal; null when written
  } cases[] = {
      {"ClassAssertion(owl:Class _:x)", OWL "Class"},
      {"ClassAssertion(owl:NamedIndividual _:x) ObjectPropertyAssertion(:p _:x :b)", OWL "NamedIndividual"},
      {"ClassAssertion(rdfs:Datatype _:x)", "http://www.w3.org/2000/01/rdf-schema#Datatype"},
      {"Declaration(NamedIndividual(:a)) ClassAssertion(owl:DatatypeProperty :a)", OWL "DatatypeProperty"},
      {"Declaration(NamedIndividual(:a)) ClassAssertion(owl:AnnotationProperty :a)", OWL "AnnotationProperty"},
      {"Declaration(NamedIndividual(:a)) ClassAssertion(owl:Class :a) SubClassOf(:a :B)", nullptr},
      {"Declaration(NamedIndividual(:a)) ClassAssertion(owl:ObjectProperty :a)", nullptr},
      {"ClassAssertion(owl:DatatypeProperty :a) ClassAssertion(owl:AnnotationProperty :b)", nullptr},
      {"ClassAssertion(owl:NamedIndividual :a) ClassAssertion(rdfs:Datatype :d)", nullptr},
      {"Declaration(Class(:C)) ClassAssertion(owl:Class :C) ClassAssertion(:C :c)", nullptr},
  };
#undef OWL
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axioms);
    const owl::Ontology o = functional(std::string("Prefix(:=<http://e.org/#>) Ontology(<http://e.org/o> ") + c.axioms + ")");
    auto doc = owl_to_rdf(o);
    if (c.refused) {
      ASSERT_FALSE(doc);
      EXPECT_EQ(doc.error().kind, ErrorKind::Mapping);
      EXPECT_EQ(doc.error().message, std::string("cannot write ClassAssertion(<") + c.refused +
                                         "> ...) as RDF: an individual typed with that name reads back as another "
                                         "axiom or as none");
      continue;
    }
    ASSERT_TRUE(doc) << doc.error().message;
    expect_round_trip(o);
  }
}

// A name whose kind OWL 2 fixes, used as another kind: the writer declares
// no such name (every ontology holds it), so RDF would read it back as its
// own kind (owl:Thing in a key as an object property, rdfs:label as an
// annotation); refused. Used as its own kind, it reads back.
TEST(RdfWriterTest, BuiltinNamesOfAnotherKindAreRefused) {
  const struct {
    const char* axioms;
    const char* refusal;
  } cases[] = {
      {"HasKey(:A (:p) (:d owl:Thing))",
       "cannot write <http://www.w3.org/2002/07/owl#Thing> as RDF with the kind DataProperty: OWL 2 gives that name "
       "the kind Class"},
      {"ObjectPropertyAssertion(rdfs:label :a :b)",
       "cannot write <http://www.w3.org/2000/01/rdf-schema#label> as RDF with the kind ObjectProperty: OWL 2 gives "
       "that name the kind AnnotationProperty"},
      {"SubDataPropertyOf(owl:topObjectProperty :d)",
       "cannot write <http://www.w3.org/2002/07/owl#topObjectProperty> as RDF with the kind DataProperty: OWL 2 "
       "gives that name the kind ObjectProperty"},
      {"HasKey(owl:Thing (owl:topObjectProperty) (owl:topDataProperty)) SubClassOf(:A owl:Nothing)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axioms);
    const owl::Ontology o = functional(std::string("Prefix(:=<http://e.org/#>) Ontology(<http://e.org/o> ") +
                                       c.axioms + ")");
    if (!c.refusal) {
      expect_round_trip(o);
      continue;
    }
    auto doc = owl_to_rdf(o);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().kind, ErrorKind::Mapping);
    EXPECT_EQ(doc.error().message, c.refusal);
  }
}

// A relative reference has no RDF form that reads back as itself: refused,
// as a name and as a literal's datatype (which RDF/XML's reader resolved
// against the document's base, so the value came back with another type).
TEST(RdfWriterTest, RelativeIrisAreRefused) {
  {
    Builder b;
    b.add(owl::Kind::SubClassOf, {b.entity(owl::Kind::Class, "A"),
                                  b.o.make_leaf(owl::Kind::Class, b.o.intern_iri("relative/B"))});
    auto doc = owl_to_rdf(b.o);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().kind, ErrorKind::InvalidIri);
    EXPECT_EQ(doc.error().message, "cannot write the IRI <relative/B> as RDF: it is not absolute");
  }
  for (const char* datatype : {"ht/t:p/www.w3.org/2001/XMLSchema#double", "relative#type"}) {
    SCOPED_TRACE(datatype);
    Builder b;
    b.add(owl::Kind::DataPropertyAssertion, {b.entity(owl::Kind::DataProperty, "d"),
                                             b.entity(owl::Kind::NamedIndividual, "i"),
                                             b.literal("2.5e1", {}, datatype)});
    auto doc = owl_to_rdf(b.o);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().kind, ErrorKind::InvalidIri);
    EXPECT_EQ(doc.error().message, std::string("cannot write the IRI <") + datatype + "> as RDF: it is not absolute");
  }
}

// Expressions nested past the depth Turtle writes inside [ ] (and within
// what the readers take) read back whole from every syntax.
TEST(RdfWriterTest, ExpressionsNestedPastTurtlesBracketsRoundTrip) {
  Builder b;
  owl::NodeId c = b.entity(owl::Kind::Class, "C");
  const owl::NodeId p = b.entity(owl::Kind::ObjectProperty, "p");
  for (int i = 0; i < 100; ++i) {
    c = b.o.make(i % 2 ? owl::Kind::ObjectSomeValuesFrom : owl::Kind::ObjectAllValuesFrom, {p.value, c.value});
    if (i % 10 == 0) c = b.o.make(owl::Kind::ObjectIntersectionOf, {b.entity(owl::Kind::Class, "D").value, c.value});
  }
  b.add(owl::Kind::SubClassOf, {b.entity(owl::Kind::Class, "A"), c});
  expect_round_trip(b.o);
}

// Random ontologies over every axiom kind and expression form read back
// the same from each syntax.
TEST(RdfWriterTest, RandomOntologiesRoundTrip) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    expect_round_trip(trelvanic_test::random_ontology(seed));
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace trelvanic_rdf
namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// Turtle nests the mapping's own blank nodes and lists where they are
// named, keeps anonymous individuals under their labels, and gives the
// ontology's namespace the empty prefix.
TEST(RdfWriterTest, TurtleNestsExpressionsAndKeepsIndividualLabels) {
  const owl::Ontology o = functional(R"(Prefix(:=<http://e.org/#>)
Ontology(<http://e.org/o>
SubClassOf(:A ObjectSomeValuesFrom(:p ObjectIntersectionOf(:B :C)))
ClassAssertion(:A _:anna)
ObjectPropertyAssertion(:p _:anna _:anna)
))");
  auto doc = owl_to_rdf(o);
  ASSERT_TRUE(doc);
  auto ttl = write_turtle(*doc);
  ASSERT_TRUE(ttl);
  EXPECT_EQ(*ttl, R"(@prefix : <http://e.org/#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .

:A
	a owl:Class ;
	rdfs:subClassOf [
		a owl:Restriction ;
		owl:onProperty :p ;
		owl:someValuesFrom [
			a owl:Class ;
			owl:intersectionOf (
				:B
				:C
			)
		]
	] .

:B
	a owl:Class .

:C
	a owl:Class .

:p
	a owl:ObjectProperty .

<http://e.org/o>
	a owl:Ontology .

_:anna
	a :A ;
	:p _:anna .

)");
  expect_round_trip(o);
}

}  // namespace

// N-Triples and Turtle put together the lines of terms written as they
// stand and leave the rest to serd (escapes, text past ASCII, bare
// numbers, a datatype's bare form refused, nesting), subject by subject in
// Turtle: the text is serd's own, byte for byte, wherever the two meet.
TEST(RdfWriterTest, PlainTermsAndSerdsTermsMakeSerdsText) {
  const owl::Ontology o = functional(R"G(Prefix(:=<http://e.org/#>)
Ontology(<http://e.org/o>
Declaration(DataProperty(:d))
Declaration(ObjectProperty(:p))
Declaration(NamedIndividual(:x))
Declaration(NamedIndividual(:y))
Declaration(NamedIndividual(:z))
Declaration(NamedIndividual(<http://e.org/é>))
Declaration(NamedIndividual(<http://e.org/a{b}>))
Declaration(NamedIndividual(<urn:x:y>))
DataPropertyAssertion(:d :x "plain")
DataPropertyAssertion(:d :x "quote \" and \\ slash")
DataPropertyAssertion(:d :x "tab	and
newline")
DataPropertyAssertion(:d :x "café ü")
DataPropertyAssertion(:d :x "hello"@en-GB)
DataPropertyAssertion(:d :x "7"^^<http://www.w3.org/2001/XMLSchema#integer>)
DataPropertyAssertion(:d :x "07.50"^^<http://www.w3.org/2001/XMLSchema#decimal>)
DataPropertyAssertion(:d :x "x7"^^<http://www.w3.org/2001/XMLSchema#integer>)
DataPropertyAssertion(:d :x "2020-01-01"^^<http://www.w3.org/2001/XMLSchema#date>)
DataPropertyAssertion(:d :x "v"^^<http://e.org/#dt>)
ObjectPropertyAssertion(:p :x <http://e.org/é>)
ObjectPropertyAssertion(:p :x <http://e.org/a{b}>)
ObjectPropertyAssertion(:p :x <urn:x:y>)
ObjectPropertyAssertion(:p :x _:anon1)
ObjectPropertyAssertion(:p _:anon1 :y)
ClassAssertion(ObjectSomeValuesFrom(:p :C) :y)
SubClassOf(:C ObjectIntersectionOf(:D :E))
ClassAssertion(:C :z)
))G");
  auto doc = owl_to_rdf(o);
  ASSERT_TRUE(doc);
  auto nt = write_ntriples(*doc);
  ASSERT_TRUE(nt);
  EXPECT_EQ(*nt, R"G(<http://e.org/#C> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#C> <http://www.w3.org/2000/01/rdf-schema#subClassOf> _:x2 .
<http://e.org/#D> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#E> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
<http://e.org/#d> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#DatatypeProperty> .
<http://e.org/#p> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#ObjectProperty> .
<http://e.org/#x> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
<http://e.org/#x> <http://e.org/#d> "07.50"^^<http://www.w3.org/2001/XMLSchema#decimal> .
<http://e.org/#x> <http://e.org/#d> "2020-01-01"^^<http://www.w3.org/2001/XMLSchema#date> .
<http://e.org/#x> <http://e.org/#d> "7"^^<http://www.w3.org/2001/XMLSchema#integer> .
<http://e.org/#x> <http://e.org/#d> "café ü" .
<http://e.org/#x> <http://e.org/#d> "hello"@en-gb .
<http://e.org/#x> <http://e.org/#d> "plain" .
<http://e.org/#x> <http://e.org/#d> "quote \" and \\ slash" .
<http://e.org/#x> <http://e.org/#d> "tab\tand\nnewline" .
<http://e.org/#x> <http://e.org/#d> "v"^^<http://e.org/#dt> .
<http://e.org/#x> <http://e.org/#d> "x7"^^<http://www.w3.org/2001/XMLSchema#integer> .
<http://e.org/#x> <http://e.org/#p> <http://e.org/a\u007Bb\u007D> .
<http://e.org/#x> <http://e.org/#p> <http://e.org/é> .
<http://e.org/#x> <http://e.org/#p> <urn:x:y> .
<http://e.org/#x> <http://e.org/#p> _:anon1 .
<http://e.org/#y> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
<http://e.org/#y> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> _:x1 .
<http://e.org/#z> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e.org/#C> .
<http://e.org/#z> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
<http://e.org/a\u007Bb\u007D> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
<http://e.org/o> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Ontology> .
<http://e.org/é> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
<urn:x:y> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#NamedIndividual> .
_:x1 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Restriction> .
_:x1 <http://www.w3.org/2002/07/owl#onProperty> <http://e.org/#p> .
_:x1 <http://www.w3.org/2002/07/owl#someValuesFrom> <http://e.org/#C> .
_:anon1 <http://e.org/#p> <http://e.org/#y> .
_:x2 <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/2002/07/owl#Class> .
_:x2 <http://www.w3.org/2002/07/owl#intersectionOf> _:x3 .
_:x3 <http://www.w3.org/1999/02/22-rdf-syntax-ns#first> <http://e.org/#D> .
_:x3 <http://www.w3.org/1999/02/22-rdf-syntax-ns#rest> _:x4 .
_:x4 <http://www.w3.org/1999/02/22-rdf-syntax-ns#first> <http://e.org/#E> .
_:x4 <http://www.w3.org/1999/02/22-rdf-syntax-ns#rest> <http://www.w3.org/1999/02/22-rdf-syntax-ns#nil> .
)G");
  auto ttl = write_turtle(*doc);
  ASSERT_TRUE(ttl);
  EXPECT_EQ(*ttl, R"G(@prefix : <http://e.org/#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .

:C
	a owl:Class ;
	rdfs:subClassOf [
		a owl:Class ;
		owl:intersectionOf (
			:D
			:E
		)
	] .

:D
	a owl:Class .

:E
	a owl:Class .

:d
	a owl:DatatypeProperty .

:p
	a owl:ObjectProperty .

:x
	a owl:NamedIndividual ;
	:d 07.50 ,
		"2020-01-01"^^xsd:date ,
		7 ,
		"café ü" ,
		"hello"@en-gb ,
		"plain" ,
		"""quote " and \\ slash""" ,
		"""tab	and
newline""" ,
		"v"^^:dt ,
		"x7"^^xsd:integer ;
	:p <http://e.org/a\u007Bb\u007D> ,
		<http://e.org/é> ,
		<urn:x:y> ,
		_:anon1 .

:y
	a owl:NamedIndividual ,
	[
		a owl:Restriction ;
		owl:onProperty :p ;
		owl:someValuesFrom :C
	] .

:z
	a :C ,
		owl:NamedIndividual .

<http://e.org/a\u007Bb\u007D>
	a owl:NamedIndividual .

<http://e.org/o>
	a owl:Ontology .

<http://e.org/é>
	a owl:NamedIndividual .

<urn:x:y>
	a owl:NamedIndividual .

_:anon1
	:p :y .

)G");
  expect_round_trip(o);
}

// serd reads the byte after a quote inside a long string as it stands, so
// a literal whose long form would put a bare quote before an escape is
// written in a form no reader misreads (checked against serd's reading of
// long strings, not only through our reader, which corrects it); others
// keep the long form. Each value reads back as it was.
TEST(RdfWriterTest, LiteralsWithAQuoteBeforeAnEscapeReadBack) {
  struct Case {
    std::string value;
    bool long_form;  // written as """..."""
  };
  const std::vector<Case> cases = {
      {"a\"\x1F\"b", false},       {"x\"\by", false},         {"x\"\ty", true},
      {"q\"\\", false},            {"q\"\\u0041", false},     {"a\"\"", false},
      {"a\"\"\"b", false},         {"a\"\"\x01", false},      {"l1\n\"\x7F", false},
      {"say \"hi\"\nbye", true},   {"a\"\"b\"", true},        {"\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    RdfDocument doc;
    const TermId s = doc.terms.iri("http://e.org/s");
    const TermId p = doc.terms.iri("http://e.org/p");
    doc.triples.push_back(TripleIds{s, p, doc.terms.literal(c.value)});
    // (XML holds no control characters)
    for (const Syntax& syntax : {kSyntaxes[0], kSyntaxes[1]}) {
      SCOPED_TRACE(syntax.name);
      auto text = syntax.write(doc);
      ASSERT_TRUE(text) << text.error().message;
      if (syntax.reader == RdfSyntax::Turtle) {
        EXPECT_FALSE(detail::escape_long_string_quotes(*text)) << *text;
        EXPECT_EQ(text->find("\"\"\"") != std::string::npos, c.long_form) << *text;
      }
      Graph g;
      auto r = read_rdf(*text, syntax.reader, g);
      ASSERT_TRUE(r) << r.error().message << "\n" << *text;
      ASSERT_EQ(g.triples().size(), 1u);
      EXPECT_EQ(g.terms().text(g.triples()[0].object), c.value) << *text;
    }
  }
}

// The caller's thread count is the one a large document is sorted and its
// N-Triples put together on: one keeps both on the calling thread, four
// run four works at once, and the text is the same whatever the count.
TEST(RdfWriterTest, LargeDocumentsUseTheThreadsTheCallerTells) {
  std::string text = "Prefix(:=<http://e.org/#>)\nOntology(<http://e.org/o>\n";
  for (int i = 0; i < 40'000; ++i) {
    const std::string n = std::to_string(i);
    text += "ClassAssertion(:C :i" + n + ")\nDataPropertyAssertion(:d :i" + n + " \"v" + n + "\")\n";
  }
  text += ")\n";
  const owl::Ontology o = functional(text);
  std::string first_nt;
  std::string first_ttl;
  for (const std::size_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::size_t made_on = 0;
    auto doc = owl_to_rdf(o, OwlToRdfOptions{.threads = threads, .threads_used = &made_on});
    ASSERT_TRUE(doc) << doc.error().message;
    ASSERT_GE(doc->triples.size(), std::size_t{1} << 16);
    EXPECT_EQ(made_on, threads);
    std::size_t written_on = 0;
    auto nt = detail::write_with_serd(*doc, detail::SerdOutput::NTriples, &written_on);
    ASSERT_TRUE(nt) << nt.error().message;
    EXPECT_EQ(written_on, threads);
    auto ttl = write_turtle(*doc);
    ASSERT_TRUE(ttl) << ttl.error().message;
    if (threads == 1) {
      first_nt = std::move(*nt);
      first_ttl = std::move(*ttl);
    } else {
      EXPECT_TRUE(*nt == first_nt);
      EXPECT_TRUE(*ttl == first_ttl);
    }
  }
}

// A large graph's N-Triples are put together in blocks on threads and its
// triples sorted in buckets on threads: the text is still every line once,
// in the order of their terms (IRIs by text, rdf:type first among a
// subject's predicates), and the lines serd writes (an escape) stand in
// their places, in blocks of their own (the last among them).
TEST(RdfWriterTest, LargeGraphsKeepTheirOrderInNTriples) {
  constexpr int kIndividuals = 40'000;  // two triples each
  const std::vector<int> escaped = {0, 8'191, 8'192, 20'000, kIndividuals - 1};
  auto value = [&](int i) {
    const bool quote = std::find(escaped.begin(), escaped.end(), i) != escaped.end();
    return (quote ? "q\\\"" : "v") + std::to_string(i);
  };
  std::string text = "Prefix(:=<http://e.org/#>)\nOntology(<http://e.org/o>\n";
  for (int i = 0; i < kIndividuals; ++i) {
    text += "ClassAssertion(:C :i" + std::to_string(i) + ")\nDataPropertyAssertion(:d :i" + std::to_string(i) +
            " \"" + value(i) + "\")\n";
  }
  text += ")\n";
  auto doc = owl_to_rdf(functional(text));
  ASSERT_TRUE(doc) << doc.error().message;
  ASSERT_GE(doc->triples.size(), std::size_t{1} << 16);
  auto nt = write_ntriples(*doc);
  ASSERT_TRUE(nt) << nt.error().message;

  std::vector<std::string> names;
  for (int i = 0; i < kIndividuals; ++i) names.push_back("i" + std::to_string(i));
  std::sort(names.begin(), names.end());
  const std::string type = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>";
  std::string expected = "<http://e.org/#C> " + type + " <http://www.w3.org/2002/07/owl#Class> .\n" +
                         "<http://e.org/#d> " + type + " <http://www.w3.org/2002/07/owl#DatatypeProperty> .\n";
  for (const std::string& name : names) {
    expected += "<http://e.org/#" + name + "> " + type + " <http://e.org/#C> .\n";
    expected += "<http://e.org/#" + name + "> <http://e.org/#d> \"" + value(std::stoi(name.substr(1))) + "\" .\n";
  }
  expected += "<http://e.org/o> " + type + " <http://www.w3.org/2002/07/owl#Ontology> .\n";
  EXPECT_TRUE(*nt == expected) << "first difference at byte "
                               << std::distance(nt->begin(), std::mismatch(nt->begin(), nt->end(), expected.begin(),
                                                                           expected.end()).first);
}

}  // namespace trelvanic_rdf
