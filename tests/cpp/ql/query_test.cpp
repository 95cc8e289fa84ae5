// One-atom queries: the parser's accepted and refused texts, the rewrite
// of unknown and unsatisfiable classes, and the answers of both atom kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "ql/answer.h"
#include "ql/parse.h"
#include "ql/rewrite.h"

namespace trelvanic_ql {
inline namespace TRELVANIC_TEST_LOCAL {

using query::ConjunctiveQuery;
using query::QueryAtomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

// Each text must parse to exactly one atom with the listed kind, variable and class text. The
// cases show what the parser drops: spaces around the atom and inside its parentheses, any ? on
// either side of the variable, and lone AND words at either end. The class text is kept as
// written, angle brackets included, and an empty variable is accepted.
TEST(QueryParse, AcceptedTexts) {
  struct Case {
    std::string text;
    QueryAtomKind kind;
    // variable and cls are C strings but are compared with EXPECT_EQ against the parsed
    // std::string members, so the comparison is by text, not by pointer.
    const char* variable;
    const char* cls;
  };
  const Case cases[] = {
      {"Type(?x, http://e.org/A)", QueryAtomKind::Type, "x", "http://e.org/A"},
      {"  SubClassOf( ?sub ,  http://e.org/A )  ", QueryAtomKind::SubClassOf, "sub", "http://e.org/A"},
      {"Type(x,http://e.org/A)", QueryAtomKind::Type, "x", "http://e.org/A"},
      {"AND Type(??x??, A) AND", QueryAtomKind::Type, "x", "A"},
      // Everything after the first comma is the class text.
      {"Type(?x, a, b)", QueryAtomKind::Type, "x", "a, b"},
      {"Type(, A)", QueryAtomKind::Type, "", "A"},
      {"\xC2\xA0Type(?x, A)\xE3\x80\x80", QueryAtomKind::Type, "x", "A"},
      // The letters AND inside a class IRI separate nothing.
      {"Type(?x, http://e.org/BRAND)", QueryAtomKind::Type, "x", "http://e.org/BRAND"},
      {"Type(?x, http://x.org/ANDORRA)", QueryAtomKind::Type, "x", "http://x.org/ANDORRA"},
      {"Type(?x, http://x.org/AND)", QueryAtomKind::Type, "x", "http://x.org/AND"},
      {"Type(?x, <http://x.org/a AND b>)", QueryAtomKind::Type, "x", "<http://x.org/a AND b>"},
      {"Type(?x, ANDORRA)AND", QueryAtomKind::Type, "x", "ANDORRA"},
  };
  for (const Case& c : cases) {
    auto q = parse::parse_conjunctive_query(c.text);
    // The streamed message is built only when the assertion fails, so q.error() is read only for a
    // refused text.
    ASSERT_TRUE(q) << c.text << ": " << q.error().message();
    ASSERT_EQ(q->atoms.size(), 1u) << c.text;
    EXPECT_EQ(q->atoms[0].kind, c.kind) << c.text;
    EXPECT_EQ(q->atoms[0].variable, c.variable) << c.text;
    EXPECT_EQ(q->atoms[0].class_, c.cls) << c.text;
  }
}

TEST(QueryParse, RefusedTexts) {
  // "Type(?x, " is 9 characters and ")" is 1, so 4086 letters make exactly 4096 characters, the
  // largest length accepted.
  std::string at_limit = "Type(?x, " + std::string(4096 - 10, 'a') + ")";
  ASSERT_EQ(at_limit.size(), 4096u);
  EXPECT_TRUE(parse::parse_conjunctive_query(at_limit));
  const std::pair<std::string, const char*> cases[] = {
      {at_limit + " ", "query parse error: query length exceeds maximum of 4096"},
      {"Type(?x, A) AND SubClassOf(?y, B)", "query parse error: query atom count exceeds maximum of 1"},
      {"", "query parse error: query must contain at least one atom"},
      {" AND  AND ", "query parse error: query must contain at least one atom"},
      {"Type()", "query parse error: missing second argument"},
      {"Type(?x)", "query parse error: missing second argument"},
      {"Type(", "query parse error: unsupported query atom: Type("},
      {"Type (?x, A)", "query parse error: unsupported query atom: Type (?x, A)"},
      {"Type(?x, A", "query parse error: unsupported query atom: Type(?x, A"},
      {"Instance(?x, A)", "query parse error: unsupported query atom: Instance(?x, A)"},
      // A separate AND splits, also right beside an atom's parenthesis.
      {"Type(?x, A)AND SubClassOf(?y, B)", "query parse error: query atom count exceeds maximum of 1"},
      {"Type(?x, http://e.org/A AND B)", "query parse error: unsupported query atom: Type(?x, http://e.org/A"},
  };
  for (const auto& [text, message] : cases) {
    auto q = parse::parse_conjunctive_query(text);
    ASSERT_FALSE(q) << text;
    EXPECT_EQ(q.error().message(), message) << text;
  }
}

// Classes A ⊒ B, A ⊒ C, unsatisfiable U, individuals a (in B) and b.
struct Fixture {
  trelvanic_core::Ontology ontology;
  trelvanic_core::Taxonomy taxonomy;
  EntityId a, b, A, B, C, U, i, p;

  // entity_id is dereferenced without a check, so each registration here is assumed to succeed on
  // the fresh ontology.
  Fixture() {
    auto id = [&](const char* iri, EntityKind kind) { return *ontology.entity_id(iri, kind); };
    A = id("http://e.org/A", EntityKind::Class);
    B = id("http://e.org/B", EntityKind::Class);
    C = id("http://e.org/C", EntityKind::Class);
    U = id("http://e.org/U", EntityKind::Class);
    i = id("http://e.org/i", EntityKind::Individual);
    p = id("http://e.org/p", EntityKind::ObjectProperty);
    // The pairs put B and C directly under A, as the SubClassOf answers below show. U sits in the
    // last list, and the rewrite turns that list's classes into owl:Nothing.
    taxonomy = trelvanic_core::Taxonomy::from_parts({{B, A}, {C, A}}, {}, {U});
  }

  // A realisation stub: i is an instance of A and B.
  query::InstanceSource instances() const {
    // The lambda captures this, so the source must not outlive the fixture. It returns i for A and
    // B, returns an empty list for every other class (C and owl:Nothing included), and never
    // fails.
    return [this](EntityId cls) -> Result<std::vector<EntityId>> {
      if (cls == A || cls == B) return std::vector<EntityId>{i};
      return std::vector<EntityId>{};
    };
  }

  // Parse, rewrite, then answer. The first failure is passed on unchanged, so each stage's own
  // message reaches the test.
  Result<std::vector<query::QueryAnswer>> run(const std::string& text) const {
    auto parsed = parse::parse_conjunctive_query(text);
    if (!parsed) return std::unexpected(parsed.error());
    auto rewritten = rewrite::rewrite_query(ontology, taxonomy, *parsed);
    if (!rewritten) return std::unexpected(rewritten.error());
    return answer_query(ontology, taxonomy, *rewritten, instances());
  }
};

// Gathers each answer's one bound value in answer order, and checks along the way that each answer
// binds only the given variable. Callers compare the result as an ordered vector.
std::vector<EntityId> bound(const std::vector<query::QueryAnswer>& answers, const std::string& variable) {
  std::vector<EntityId> out;
  for (const auto& a : answers) {
    EXPECT_EQ(a.bindings.size(), 1u);
    EXPECT_EQ(a.bindings[0].first, variable);
    out.push_back(a.bindings[0].second);
  }
  return out;
}

// Type on A gives the stub's {i}. SubClassOf on A gives B then C. Type on C is empty because the
// stub has nothing for C.
TEST(QueryAnswer, TypeAtomsAskForInstancesAndSubClassAtomsForDirectSubclasses) {
  Fixture f;
  auto types = f.run("Type(?x, http://e.org/A)");
  ASSERT_TRUE(types) << types.error().message();
  EXPECT_EQ(bound(*types, "x"), std::vector<EntityId>{f.i});
  auto subs = f.run("SubClassOf(?y, http://e.org/A)");
  ASSERT_TRUE(subs) << subs.error().message();
  EXPECT_EQ(bound(*subs, "y"), (std::vector<EntityId>{f.B, f.C}));
  auto none = f.run("Type(?x, http://e.org/C)");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// Brackets around a known IRI name that class for both atom kinds. With a space inside the
// brackets, no IRI matches, and the error quotes the text exactly as written.
TEST(QueryAnswer, AClassIriInAngleBracketsNamesTheClass) {
  Fixture f;
  const std::pair<const char*, std::vector<EntityId>> cases[] = {
      {"Type(?x, <http://e.org/A>)", {f.i}},
      {"SubClassOf(?x, <http://e.org/A>)", {f.B, f.C}},
      {"SubClassOf(?x, < http://e.org/A>)", {}},  // no such IRI: refused below
  };
  for (const auto& [text, expected] : cases) {
    auto r = f.run(text);
    if (expected.empty()) {
      ASSERT_FALSE(r) << text;
      EXPECT_EQ(r.error().message(), "unknown class in query: < http://e.org/A>");
      continue;
    }
    ASSERT_TRUE(r) << text << ": " << r.error().message();
    EXPECT_EQ(bound(*r, "x"), expected) << text;
  }
  // The rewritten atom holds the IRI itself; unsatisfiable still becomes owl:Nothing.
  auto parsed = parse::parse_conjunctive_query("Type(?x, <http://e.org/B>)");
  // After the rewrite the atom holds the bare IRI; the brackets are gone.
  EXPECT_EQ(rewrite::rewrite_query(f.ontology, f.taxonomy, *parsed)->atoms[0].class_, "http://e.org/B");
  parsed = parse::parse_conjunctive_query("Type(?x, <http://e.org/U>)");
  EXPECT_EQ(rewrite::rewrite_query(f.ontology, f.taxonomy, *parsed)->atoms[0].class_, query::kOwlNothing);
  // lookup_query_class accepts the bracketed form directly, and it refuses empty brackets.
  EXPECT_EQ(*query::lookup_query_class(f.ontology, "<http://e.org/C>"), f.C);
  EXPECT_FALSE(query::lookup_query_class(f.ontology, "<>"));
}

// owl:Nothing is not registered here, yet both atom kinds on U still answer with empty lists.
// Answering the rewritten name therefore does not depend on its registration.
TEST(QueryAnswer, UnsatisfiableClassesAnswerNothingWithoutOwlNothingRegistered) {
  Fixture f;
  ASSERT_FALSE(f.ontology.lookup_entity(query::kOwlNothing));
  for (const char* text : {"Type(?x, http://e.org/U)", "SubClassOf(?x, http://e.org/U)"}) {
    auto r = f.run(text);
    ASSERT_TRUE(r) << text << ": " << r.error().message();
    EXPECT_TRUE(r->empty()) << text;
  }
  auto parsed = parse::parse_conjunctive_query("Type(?x, http://e.org/U)");
  auto rewritten = rewrite::rewrite_query(f.ontology, f.taxonomy, *parsed);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->atoms[0].class_, query::kOwlNothing);
}

// Unknown classes are refused with the class text as written: brackets kept, the whole "a, b"
// after the first comma, and the owl:Thing abbreviation.
TEST(QueryAnswer, RefusedClasses) {
  Fixture f;
  const std::pair<const char*, const char*> cases[] = {
      {"Type(?x, http://e.org/Z)", "unknown class in query: http://e.org/Z"},
      {"Type(?x, <http://e.org/Z>)", "unknown class in query: <http://e.org/Z>"},  // as written
      {"Type(?x, a, b)", "unknown class in query: a, b"},
      // The abbreviation is no registered IRI.
      {"Type(?x, owl:Thing)", "unknown class in query: owl:Thing"},
  };
  for (const auto& [text, message] : cases) {
    auto r = f.run(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().message(), message) << text;
  }
  // An individual or a property is no class: refused when answered.
  for (EntityId e : {f.i, f.p}) {
    // Parse and rewrite are skipped, so the query carries the full IRI of an individual or a
    // property. answer_query refuses it, and the message names the entity by its numeric id, not
    // by its IRI.
    ConjunctiveQuery q{{{QueryAtomKind::SubClassOf, "x", std::string(*f.ontology.entity_iri(e))}}};
    auto r = answer_query(f.ontology, f.taxonomy, q, f.instances());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "unknown entity EntityId(" + std::to_string(e.value) + ")");
  }
}

// answer_query reads owl:Thing itself. While that IRI is unregistered, the query fails with the
// abbreviation quoted.
TEST(QueryAnswer, AnswerAcceptsTheAbbreviationsOfThingAndNothing) {
  Fixture f;
  ConjunctiveQuery thing{{{QueryAtomKind::SubClassOf, "x", "owl:Thing"}}};
  auto r = answer_query(f.ontology, f.taxonomy, thing, f.instances());
  ASSERT_FALSE(r);  // not registered here
  EXPECT_EQ(r.error().message(), "unknown class in query: owl:Thing");
  // Registering the full owl:Thing IRI as a class gives the top a class id.
  EntityId top = *f.ontology.entity_id(query::kOwlThing, EntityKind::Class);
  // The new taxonomy replaces the fixture's one entirely: only A sits under the top, so B and C
  // are no longer direct subclasses of anything asked here.
  f.taxonomy = trelvanic_core::Taxonomy::from_parts({{f.A, top}}, {}, {f.U});
  r = answer_query(f.ontology, f.taxonomy, thing, f.instances());
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(bound(*r, "x"), std::vector<EntityId>{f.A});
  // owl:Nothing answers empty even though it has never been registered.
  ConjunctiveQuery nothing{{{QueryAtomKind::Type, "x", "owl:Nothing"}}};
  r = answer_query(f.ontology, f.taxonomy, nothing, f.instances());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->empty());
}

TEST(QueryAnswer, QueriesBuiltWithSeveralAtomsAreRefused) {
  Fixture f;
  // A query with two atoms is built directly, past the parser's limit of one. answer_query refuses
  // it with its own parse-error message.
  ConjunctiveQuery two{{{QueryAtomKind::Type, "x", "http://e.org/A"}, {QueryAtomKind::Type, "y", "http://e.org/B"}}};
  auto r = answer_query(f.ontology, f.taxonomy, two, f.instances());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "query parse error: conjunctive queries with more than one atom are not supported yet");
  // A query with no atoms at all succeeds with an empty answer list.
  auto empty = answer_query(f.ontology, f.taxonomy, ConjunctiveQuery{}, f.instances());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace trelvanic_ql
