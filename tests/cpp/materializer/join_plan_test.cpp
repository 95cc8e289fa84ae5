// The join plan against the engine: the plan of a schema, run to its
// fixpoint over data by a plain nested-loop evaluator, gives the closure the
// engine gives for the schema and the data together.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "materializer/join_plan.h"
#include "fixture.h"

namespace trelvanic_materializer {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::parse;
using testing::Text;
using Fact = std::array<std::string, 3>;
using Binding = std::map<std::string, std::string>;

// A pattern position is a variable when its text begins with '?'; empty text never is.
bool is_var(const std::string& t) { return !t.empty() && t[0] == '?'; }

// Extends `b` so that `pattern` reads `fact`, or false.
bool match(const std::array<std::string, 3>& pattern, const Fact& fact, Binding& b) {
  // Constants must equal the fact's text; a variable binds on first sight and must then match its
  // bound value, so ?x p ?x matches only facts whose subject and object are equal. On failure b
  // may hold partial bindings, which is why the caller passes a copy.
  for (int i = 0; i < 3; ++i) {
    if (!is_var(pattern[i])) {
      if (pattern[i] != fact[i]) return false;
    } else if (auto [it, fresh] = b.try_emplace(pattern[i], fact[i]); !fresh && it->second != fact[i]) {
      return false;
    }
  }
  return true;
}

// Depth-first nested-loop join: k is the next body pattern, and each fact matching it extends a
// copy of the binding and recurses. Once every pattern has matched, the distinct and not_literal
// filters run before each head triple is filled in.
void join(const PlanRule& r, std::size_t k, Binding b, const std::set<Fact>& facts, std::vector<Fact>& out) {
  if (k == r.body.size()) {
    for (const auto& [x, y] : r.distinct)
      if (b[x] == b[y]) return;
    // Display forms of literals begin with a quote, so this drops any binding of a not_literal
    // variable to a literal.
    for (const std::string& v : r.not_literal)
      if (b[v][0] == '"') return;
    for (const auto& h : r.head) {
      Fact f;
      for (int i = 0; i < 3; ++i) f[i] = is_var(h[i]) ? b.at(h[i]) : h[i];
      out.push_back(f);
    }
    return;
  }
  for (const Fact& f : facts) {
    // A fresh copy for each fact, so a failed match cannot leak bindings into the next one.
    Binding next = b;
    if (match(r.body[k], f, next)) join(r, k + 1, next, facts, out);
  }
}

// The plan's closure of the data (told triples as given), output as the
// plan says: no literal subject, derived triples of the hidden forms left out.
std::set<std::string> evaluate(const JoinPlan& plan, const Materializer& data_terms, const std::vector<Triple>& data) {
  // told holds the plan's schema closure and the data's display forms; facts starts from it and
  // only grows.
  std::set<Fact> told, facts;
  for (const auto& t : plan.schema_closure) told.insert(t);
  const Dictionary& d = data_terms.dictionary();
  for (const Triple& t : data) told.insert({d.display(t.subject), d.display(t.predicate), d.display(t.object)});
  facts = told;
  // Naive fixpoint: full passes over every derive rule until one pass adds no fact; same_as rules
  // are not run here.
  for (bool grew = true; grew;) {
    grew = false;
    for (const PlanRule& r : plan.rules) {
      if (r.kind != PlanRuleKind::kDerive) continue;
      for (const auto& row : r.rows) {
        Binding b;
        // Row values bind the rule's params by position, row[i] to params[i], before the body is
        // joined.
        for (std::size_t i = 0; i < r.params.size(); ++i) b[r.params[i]] = row[i];
        std::vector<Fact> out;
        join(r, 0, b, facts, out);
        for (const Fact& f : out) {
          const bool literal_subject = f[0][0] == '"';
          bool kept = !literal_subject;
          // A fact with a literal subject is kept only when its predicate is listed; kept ones
          // feed later joins but are never shown.
          for (const std::string& p : plan.literal_subject_predicates) kept = kept || f[1] == p;
          // insert reports true only for a new fact, and the OR keeps an earlier true, so any new
          // fact forces another pass.
          if (kept) grew = facts.insert(f).second || grew;
        }
      }
    }
  }
  std::set<std::string> shown;
  for (const Fact& f : facts) {
    if (f[0][0] == '"') continue;
    bool hidden = false;
    // An empty position in a hidden pattern matches anything; a derived fact matching any pattern
    // is hidden, while a told one is shown regardless.
    for (const auto& h : plan.hidden_when_derived)
      hidden = hidden || ((h[0].empty() || h[0] == f[0]) && (h[1].empty() || h[1] == f[1]) && (h[2].empty() || h[2] == f[2]));
    if (!hidden || told.contains(f)) shown.insert(f[0] + " " + f[1] + " " + f[2]);
  }
  return shown;
}

// The schema is reasoned alone to build the plan; the data joins it only in the engine run the
// plan is checked against.
struct Case {
  const char* name;
  std::vector<Text> schema;
  std::vector<Text> data;
};

const Case kCases[] = {
    {"hierarchies, domains, ranges, inverses, characteristics, chains",
     {{"ex:A", "rdfs:subClassOf", "ex:B"}, {"ex:B", "rdfs:subClassOf", "ex:C"},
      {"ex:p", "rdfs:domain", "ex:A"}, {"ex:p", "rdfs:range", "ex:D"}, {"ex:p", "rdfs:subPropertyOf", "ex:q"},
      {"ex:q", "owl:inverseOf", "ex:qi"}, {"ex:s", "rdf:type", "owl:SymmetricProperty"},
      {"ex:t", "rdf:type", "owl:TransitiveProperty"}, {"ex:t", "rdfs:subPropertyOf", "ex:s"},
      {"ex:r", "owl:propertyChainAxiom", "_:l1"}, {"_:l1", "rdf:first", "ex:p"}, {"_:l1", "rdf:rest", "_:l2"},
      {"_:l2", "rdf:first", "ex:t"}, {"_:l2", "rdf:rest", "rdf:nil"}},
     {{"ex:a", "ex:p", "ex:b"}, {"ex:b", "ex:t", "ex:c"}, {"ex:c", "ex:t", "ex:d"}, {"ex:x", "rdf:type", "owl:Thing"}}},
    {"intersections (one operand owl:Thing), restrictions of every kind",
     {{"ex:I", "owl:intersectionOf", "_:m1"}, {"_:m1", "rdf:first", "ex:A"}, {"_:m1", "rdf:rest", "_:m2"},
      {"_:m2", "rdf:first", "owl:Thing"}, {"_:m2", "rdf:rest", "_:m3"}, {"_:m3", "rdf:first", "ex:S"},
      {"_:m3", "rdf:rest", "rdf:nil"},
      {"ex:S", "owl:onProperty", "ex:p"}, {"ex:S", "owl:someValuesFrom", "ex:B"},
      {"ex:T", "owl:onProperty", "ex:p"}, {"ex:T", "owl:someValuesFrom", "owl:Thing"},
      {"ex:V", "owl:onProperty", "ex:q"}, {"ex:V", "owl:allValuesFrom", "ex:C"},
      {"ex:H", "owl:onProperty", "ex:h"}, {"ex:H", "owl:hasValue", "ex:v"}, {"ex:T", "rdfs:subClassOf", "ex:V"}},
     {{"ex:a", "rdf:type", "ex:A"}, {"ex:a", "ex:p", "ex:b"}, {"ex:b", "rdf:type", "ex:B"}, {"ex:a", "ex:q", "ex:c"},
      {"ex:y", "ex:h", "ex:v"}, {"ex:z", "rdf:type", "ex:H"}}},
    {"literal values: ranges type them, nothing is written with a literal subject",
     {{"ex:d", "rdfs:range", "xsd:string"}, {"xsd:string", "rdfs:subClassOf", "ex:Text"},
      {"ex:d", "owl:inverseOf", "ex:di"}},
     {{"ex:a", "ex:d", "\"hello\""}, {"ex:b", "ex:d", "\"x\"^^xsd:string"}}},
};

// For each case, a plan with no reasons must, when run over the data, reproduce exactly the
// engine's closure of schema and data as display strings.
TEST(JoinPlanTest, PlanFixpointIsTheEngineClosure) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Materializer schema_only;
    ASSERT_TRUE(schema_only.load_terms(parse(c.schema)));
    ASSERT_TRUE(schema_only.reason());
    const JoinPlan plan = join_plan_of(schema_only);
    EXPECT_TRUE(plan.reasons.empty());

    Materializer both;
    ASSERT_TRUE(both.load_terms(parse(c.schema)));
    ASSERT_TRUE(both.load_terms(parse(c.data)));
    ASSERT_TRUE(both.reason());

    // The data's triples as the plan's evaluator takes them (terms interned once more).
    Materializer data_terms;
    // The data is interned into a dictionary of its own only to give evaluate its display forms;
    // no reasoning runs on it.
    std::vector<Triple> data;
    for (const TermTriple& t : parse(c.data))
      data.push_back(Triple{data_terms.dictionary().intern(t.s), data_terms.dictionary().intern(t.p),
                            data_terms.dictionary().intern(t.o)});
    // Both sides are sets of display strings, so the differing term ids of the two dictionaries do
    // not matter.
    EXPECT_EQ(evaluate(plan, data_terms, data), testing::closure_set(both));
  }
}

// Equality the engine applies is a same_as rule of the plan, never a derive
// one; a key is one too, over named instances only, its properties listed.
TEST(JoinPlanTest, EqualityRulesAreSeparate) {
  // Only functional, inverse-functional and key axioms are given, so every rule of the plan should
  // be a same_as rule.
  Materializer m;
  ASSERT_TRUE(m.load_terms(parse({{"ex:f", "rdf:type", "owl:FunctionalProperty"},
                                  {"ex:g", "rdf:type", "owl:InverseFunctionalProperty"},
                                  {"ex:K", "owl:hasKey", "_:k1"}, {"_:k1", "rdf:first", "ex:k"},
                                  {"_:k1", "rdf:rest", "_:k2"}, {"_:k2", "rdf:first", "ex:f"},
                                  {"_:k2", "rdf:rest", "rdf:nil"}})));
  ASSERT_TRUE(m.reason());
  const JoinPlan plan = join_plan_of(m);
  EXPECT_TRUE(plan.reasons.empty());
  std::set<std::string> same_as;
  for (const PlanRule& r : plan.rules) {
    if (r.kind == PlanRuleKind::kSameAs) same_as.insert(r.name);
    else ADD_FAILURE() << "unexpected derive rule " << r.name;
    // The key's single row names ex:K, ex:k and ex:f, and only ?x and ?y must be named instances.
    if (r.name != "prp-key") continue;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].size(), 3u);  // the class and its two properties
    EXPECT_EQ(r.named, (std::vector<std::string>{"?x", "?y"}));
    EXPECT_EQ(r.body.size(), 6u);
  }
  EXPECT_EQ(same_as, (std::set<std::string>{"prp-fp", "prp-ifp", "prp-key"}));
  EXPECT_EQ(plan.key_properties.size(), 2u);
}

}  // namespace
}  // namespace trelvanic_materializer
