#include "rdf/term.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rdf/vocab.h"

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// The term model checks IRIs with the core's syntax check. The table holds
// the texts on which the two used to part: the term model's own check
// followed RFC 3987's character rules, the core's the entry rules every
// reader's IRIs already pass. Texts the core admits as entity IRIs must be
// exportable as RDF terms, or the RL route would refuse ontologies every
// other route reasons over.
TEST(IriTest, OneSyntaxCheckWithTheCore) {
  EXPECT_TRUE(Iri::parse("http://example.org/a#b").has_value());
  EXPECT_TRUE(Iri::parse("urn:x:y%20z").has_value());
  struct Case {
    std::string text;
    const char* message;  // nullptr: accepted
  };
  const std::string long_iri = "http://x/" + std::string(8192 - 9, 'a');
  const Case cases[] = {
      // Refused by both, now with the core's words.
      {"", "invalid IRI : IRI must not be empty"},
      {"relative/path", "invalid IRI relative/path: IRI must be absolute (scheme:...): relative/path"},
      {"http://a b", "invalid IRI http://a b: IRI contains whitespace: http://a b"},
      {"http://a\tb", "invalid IRI http://a\tb: IRI contains control characters: http://a\tb"},
      // Where they differed.
      {"1http://x", nullptr},  // a scheme may start with any scheme character
      {"http://a<b", nullptr},
      {"http://x/{a}|b^c`d\\e\"f>", nullptr},
      {"http://a%2", nullptr},
      {"http://a%zz", nullptr},
      {"urn:", "invalid IRI urn:: invalid IRI scheme: urn:"},
      {long_iri, nullptr},
  };
  for (const Case& c : cases) {
    auto r = Iri::parse(c.text);
    if (c.message == nullptr) {
      EXPECT_TRUE(r.has_value()) << c.text.substr(0, 40);
      continue;
    }
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().kind, ErrorKind::InvalidIri);
    EXPECT_EQ(r.error().message, c.message);
  }
  auto too_long = Iri::parse(long_iri + "a");
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().message, "invalid IRI " + long_iri + "a: IRI exceeds maximum length of 8192 bytes");
}

TEST(TermTableTest, VocabularyHasFixedIds) {
  TermTable t;
  EXPECT_EQ(t.find_iri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"), vocab::kRdfType);
  EXPECT_EQ(t.text(vocab::kOwlClass), "http://www.w3.org/2002/07/owl#Class");
  EXPECT_EQ(t.text(vocab::kSwrlArgument2), "http://www.w3.org/2003/11/swrl#argument2");
}

TEST(TermTableTest, InternsEachTermOnceAndKeepsKindsApart) {
  TermTable t;
  const TermId a = t.iri("http://e.org/a");
  EXPECT_EQ(t.iri("http://e.org/a"), a);
  const TermId b = t.blank("http://e.org/a");  // same text, other kind
  EXPECT_NE(a, b);
  EXPECT_TRUE(t.is_blank(b));
  const TermId lit = t.literal("http://e.org/a");
  EXPECT_NE(lit, a);
  EXPECT_TRUE(t.is_literal(lit));
  // "x"^^xsd:string and "x" are one term.
  EXPECT_EQ(t.literal("x", vocab::kXsdString), t.literal("x"));
  // Language tags compare case-insensitively and are not plain literals.
  EXPECT_EQ(t.literal("x", {}, "EN"), t.literal("x", {}, "en"));
  EXPECT_NE(t.literal("x", {}, "en"), t.literal("x"));
  EXPECT_EQ(t.datatype(t.literal("x", {}, "en")), vocab::kRdfLangString);
  EXPECT_EQ(t.lang(t.literal("y", {}, "EN-US")), "en-us");
  EXPECT_EQ(t.literal("y", {}, "en-us"), t.literal("y", {}, "EN-US"));
  // The tag and the datatype are part of the literal.
  EXPECT_NE(t.literal("x", {}, "en"), t.literal("x", {}, "de"));
  EXPECT_NE(t.literal("1", vocab::kXsdInteger), t.literal("1", vocab::kXsdDecimal));
  const TermId typed = t.literal("1", vocab::kXsdInteger);
  EXPECT_NE(typed, t.literal("1"));
  EXPECT_EQ(t.display(typed), "\"1\"^^<http://www.w3.org/2001/XMLSchema#integer>");
  EXPECT_EQ(t.display(t.literal("a\"b", {}, "de")), "\"a\\\"b\"@de");
  // Views stay valid as the table grows past its first storage chunk.
  const std::string big(600000, 'z');
  const TermId big_id = t.literal(big);
  for (int i = 0; i < 5000; ++i) t.iri("http://e.org/n" + std::to_string(i) + std::string(300, 'q'));
  EXPECT_EQ(t.text(big_id), big);
  EXPECT_EQ(t.text(a), "http://e.org/a");
}

// A triple's N-Triples line, as warnings and the incomplete-parse record
// quote it: each object form once.
TEST(TermTableTest, DisplaysTriplesAsNTriplesLines) {
  TermTable t;
  const TermId s = t.blank("n1");
  const TermId p = t.iri("http://e.org/p");
  const struct {
    TermId object;
    const char* line;
  } cases[] = {
      {t.iri("http://e.org/o"), "_:n1 <http://e.org/p> <http://e.org/o> ."},
      {t.blank("b2"), "_:n1 <http://e.org/p> _:b2 ."},
      {t.literal(""), "_:n1 <http://e.org/p> \"\" ."},
      {t.literal("tab\there \"q\"\n\\"), "_:n1 <http://e.org/p> \"tab\\there \\\"q\\\"\\n\\\\\" ."},
      {t.literal("x", {}, "EN-us"), "_:n1 <http://e.org/p> \"x\"@en-us ."},
      {t.literal("1", vocab::kXsdInteger),
       "_:n1 <http://e.org/p> \"1\"^^<http://www.w3.org/2001/XMLSchema#integer> ."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.display(TripleIds{s, p, c.object}), c.line);
  }
}

// The lookup tables hold ids and read a key's text back from the table:
// they must still find every term after the table is moved (a reader's
// table becomes the rule engine's dictionary) and after they regrow, and
// forget the terms a reader takes back.
TEST(TermTableTest, FindsItsTermsAfterAMoveAndForgetsTakenBack) {
  TermTable first;
  const TermId a = first.iri("http://e.org/a");
  const TermId tagged = first.literal("", {}, "EN");  // empty text, tag stored after it
  const TermId other_tag = first.literal("", {}, "de");
  const TermId label = first.blank("b1");
  TermTable t(std::move(first));
  std::vector<TermId> many;
  for (int i = 0; i < 3000; ++i) many.push_back(t.iri("http://e.org/n" + std::to_string(i)));
  TermTable moved;
  moved = std::move(t);
  EXPECT_EQ(moved.iri("http://e.org/a"), a);
  EXPECT_EQ(moved.find_iri("http://e.org/n2999"), many.back());
  EXPECT_EQ(moved.literal("", {}, "en"), tagged);
  EXPECT_EQ(moved.lang(tagged), "en");
  EXPECT_EQ(moved.text(tagged), "");
  EXPECT_NE(moved.literal("", {}, "de"), tagged);
  EXPECT_EQ(moved.literal("", {}, "de"), other_tag);
  EXPECT_EQ(moved.blank("b1"), label);
  EXPECT_EQ(moved.lang(a), "");
  const std::size_t size = moved.size();
  const TermId late_iri = moved.iri("http://e.org/late");
  const TermId late_literal = moved.literal("late", {}, "fr");
  moved.truncate(size);
  EXPECT_FALSE(moved.find_iri("http://e.org/late"));
  EXPECT_EQ(moved.size(), size);
  // Interned again, the terms get the ids handed out first.
  EXPECT_EQ(moved.iri("http://e.org/late"), late_iri);
  EXPECT_EQ(moved.literal("late", {}, "fr"), late_literal);
  EXPECT_EQ(moved.find_iri("http://e.org/n0"), many.front());
}

TEST(TermTableTest, FreshBlankNodesNeverClash) {
  TermTable t;
  const TermId doc = t.blank("#f1");  // even a label that looks like ours
  const TermId f = t.fresh_blank();
  EXPECT_NE(doc, f);
  EXPECT_NE(t.fresh_blank(), f);
}

TEST(TermTest, ValueTermsRoundTripThroughTable) {
  TermTable t;
  auto dt = Iri::parse("http://www.w3.org/2001/XMLSchema#string");
  ASSERT_TRUE(dt);
  EXPECT_TRUE(Literal::typed("v", *dt).is_simple());
  auto p = Iri::parse("http://e.org/p");
  ASSERT_TRUE(p);
  EXPECT_FALSE(Triple::make(Literal::simple("x"), *p, BlankNode{"b"}).has_value());
  auto triple = Triple::make(BlankNode{"rest_3_7_9"}, *p, Literal::lang_tagged("x", "EN"));
  ASSERT_TRUE(triple);
  EXPECT_EQ(blank_node_id(std::get<BlankNode>(triple->subject)), "rest_3_7_9");
  const TermId o = t.intern(triple->object);
  EXPECT_EQ(t.to_term(o), triple->object);
  EXPECT_EQ(term_to_string(triple->object), "\"x\"@en");
}

}  // namespace
}  // namespace trelvanic_rdf
