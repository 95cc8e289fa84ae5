#include "owl/owlxml_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "owl/functional_reader.h"
#include "owl/owlxml_reader.h"
#include "tests/cpp/owl/owl_test_support.h"

namespace trelvanic_owl {
inline namespace TRELVANIC_TEST_LOCAL {

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The fixture holds every component kind, nested annotations, anonymous
// individuals, prefixes and an ontology and version IRI.
TEST(OwlXmlWriter, FixtureReadsBackToTheSameComponents) {
  auto first = read_functional(read_test_data("fixture.ofn"));
  ASSERT_TRUE(first.has_value()) << first.error().text();
  for (ComponentOrder order : {ComponentOrder::Document, ComponentOrder::Sorted}) {
    auto text = write_owlxml(*first, order);
    ASSERT_TRUE(text.has_value()) << text.error().text();
    auto second = read_owlxml(*text);
    ASSERT_TRUE(second.has_value()) << second.error().text() << "\n" << *text;
    if (order == ComponentOrder::Document) {
      EXPECT_EQ(rendered(*first), rendered(*second));
    } else {
      EXPECT_EQ(sorted(rendered(*first)), sorted(rendered(*second)));
    }
    EXPECT_EQ(second->iri(second->ontology_iri()), "http://example.org/fixture");
    EXPECT_EQ(second->iri(second->version_iri()), "http://example.org/fixture/1.0");
    EXPECT_EQ(second->prefixes().size(), first->prefixes().size());
  }
}

// Sorted output depends on the component set only, whichever order the
// source had, in both syntaxes.
TEST(OwlXmlWriter, SortedOutputIgnoresSourceOrder) {
  const std::string a = "Ontology(<http://x/o>\nSubClassOf(<http://x/A> <http://x/B>)\nDeclaration(Class(<http://x/A>))\n"
                        "ClassAssertion(<http://x/A> _:n)\n)";
  const std::string b = "Ontology(<http://x/o>\nClassAssertion(<http://x/A> _:n)\nDeclaration(Class(<http://x/A>))\n"
                        "SubClassOf(<http://x/A> <http://x/B>)\n)";
  auto one = read_functional(a);
  auto two = read_functional(b);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(*write_owlxml(*one, ComponentOrder::Sorted), *write_owlxml(*two, ComponentOrder::Sorted));
  EXPECT_EQ(write_functional(*one, ComponentOrder::Sorted), write_functional(*two, ComponentOrder::Sorted));
  EXPECT_NE(write_functional(*one), write_functional(*two));
}

struct EscapeCase {
  const char* name;
  std::string literal;  // functional-syntax literal
  std::string lexical;  // its lexical form read back
};

TEST(OwlXmlWriter, TextsAndAttributesAreEscaped) {
  const EscapeCase cases[] = {
      {"markup", "\"a < b & c > d\"", "a < b & c > d"},
      {"quotes", "\"say \\\"hi\\\" it's\"", "say \"hi\" it's"},
      {"line ends", "\"one\ntwo\r\nthree\"", "one\ntwo\r\nthree"},
      {"tab and spaces", "\"\t  lead and trail  \t\"", "\t  lead and trail  \t"},
      {"entity look-alike", "\"&amp; &#38; ]]>\"", "&amp; &#38; ]]>"},
      {"non-ASCII", "\"\xc3\xa9\xe2\x88\x80\xf0\x9f\x98\x80\"", "\xc3\xa9\xe2\x88\x80\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    // An IRI attribute with an ampersand and an apostrophe beside it.
    const std::string text = "Ontology(DataPropertyAssertion(<http://x/d> <http://x/a?q=1&r=2#x'y> " + c.literal +
                             "))";
    auto model = read_functional(text);
    ASSERT_TRUE(model.has_value()) << c.name << ": " << model.error().text();
    auto xml = write_owlxml(*model);
    ASSERT_TRUE(xml.has_value()) << c.name;
    auto back = read_owlxml(*xml);
    ASSERT_TRUE(back.has_value()) << c.name << ": " << back.error().text() << "\n" << *xml;
    ASSERT_EQ(back->component_count(), 1u);
    const NodeId axiom = back->components()[0].node;
    EXPECT_EQ(back->literal_lexical(back->operand(axiom, 2)), c.lexical) << c.name << "\n" << *xml;
    EXPECT_EQ(back->iri_text(back->operand(axiom, 1)), "http://x/a?q=1&r=2#x'y") << c.name;
  }
}

// What XML 1.0 cannot carry (a control character other than tab, line feed
// and carriage return, U+FFFE, U+FFFF), in element text or in an attribute,
// is refused; the characters beside U+FFFE read back.
TEST(OwlXmlWriter, CharactersXmlCannotCarryAreUnwritable) {
  struct Case {
    const char* axiom;
    const char* message;  // nullptr: written and read back
  };
  const Case cases[] = {
      {"DataPropertyAssertion(<http://x/d> <http://x/a> \"bell \x07 here\")",
       "OWL/XML cannot hold the control character U+0007"},
      {"DataPropertyAssertion(<http://x/d> <http://x/a> \"a \xEF\xBF\xBF b\")", "OWL/XML cannot hold the character U+FFFF"},
      {"DataPropertyAssertion(<http://x/d> <http://x/a> \"\xEF\xBF\xBE\")", "OWL/XML cannot hold the character U+FFFE"},
      {"AnnotationAssertion(<http://x/p> <http://x/a> <http://x/\xEF\xBF\xBF>)", "OWL/XML cannot hold the character U+FFFF"},
      {"DataPropertyAssertion(<http://x/d> <http://x/a> \"\xEF\xBF\xBD \xEF\xBF\xBC\")", nullptr},  // U+FFFD, U+FFFC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axiom);
    auto model = read_functional(std::string("Ontology(") + c.axiom + ")");
    ASSERT_TRUE(model.has_value()) << model.error().text();
    auto xml = write_owlxml(*model);
    if (c.message == nullptr) {
      ASSERT_TRUE(xml.has_value()) << xml.error().message();
      auto back = read_owlxml(*xml);
      ASSERT_TRUE(back.has_value()) << back.error().text() << "\n" << *xml;
      EXPECT_EQ(back->component_count(), 1u);
      continue;
    }
    ASSERT_FALSE(xml.has_value()) << *xml;
    EXPECT_EQ(xml.error().kind(), ErrorKind::Unwritable);
    EXPECT_EQ(xml.error().message(), c.message);
  }
}

// A relative IRI (an annotation assertion keeps its IRIs as written) would
// read back resolved against the document's base.
TEST(OwlXmlWriter, RelativeIriIsUnwritable) {
  auto model = read_functional("Ontology(<http://x/o>\nAnnotationAssertion(<http://x/p> <relative/name> \"v\"))");
  ASSERT_TRUE(model.has_value()) << model.error().text();
  auto xml = write_owlxml(*model);
  ASSERT_FALSE(xml.has_value());
  EXPECT_EQ(xml.error().kind(), ErrorKind::Unwritable);
  EXPECT_EQ(xml.error().message(), "OWL/XML cannot hold the relative IRI 'relative/name'");
}

// Deeper than the XML readers follow: the writer itself needs no recursion.
TEST(OwlXmlWriter, DeepExpressionWithoutRecursion) {
  Ontology o;
  const NodeId a = o.make_leaf(Kind::Class, o.intern_iri("http://x/A"));
  NodeId ce = a;
  constexpr int kDepth = 100'000;
  for (int i = 0; i < kDepth; ++i) ce = o.make(Kind::ObjectComplementOf, {ce.value});
  o.add_component(o.make(Kind::SubClassOf, {a.value, ce.value}));
  auto xml = write_owlxml(o);
  ASSERT_TRUE(xml.has_value());
  size_t closes = 0;
  for (size_t at = xml->find("</ObjectComplementOf>"); at != std::string::npos;
       at = xml->find("</ObjectComplementOf>", at + 1))
    ++closes;
  EXPECT_EQ(closes, static_cast<size_t>(kDepth));
}

}  // namespace
}  // namespace trelvanic_owl
