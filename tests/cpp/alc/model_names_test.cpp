// Definitions that unfold both ways, and the readers of a model's names: a
// world may hold such a class without its name in the label. Each case is
// written twice, the definitions as EquivalentClasses (unfolded both ways)
// and as two SubClassOf axioms (the converse a general inclusion, every
// class in the labels that hold it): consistency, the classification and
// the realisation must agree, and hold what the case says.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace trelvanic_alc::testing {
namespace {

using trelvanic_core::EntityId;

struct DefinitionCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> definitions;  // (class, body)
  const char* rest;
  bool consistent;
  std::vector<std::pair<const char*, const char*>> subsumptions;  // (sub, sup) that hold
  std::vector<std::pair<const char*, const char*>> types;         // (individual, class) that hold
};

std::string written(const DefinitionCase& c, bool equivalence) {
  std::string out = "Declaration(ObjectProperty(:r)) Declaration(ObjectProperty(:s)) ";
  for (const auto& [name, body] : c.definitions) {
    const std::string n = std::string(":") + name;
    if (equivalence)
      out += "EquivalentClasses(" + n + " " + body + ") ";
    else
      out += "SubClassOf(" + n + " " + body + ") SubClassOf(" + body + " " + n + ") ";
  }
  return out + c.rest;
}

// Answers by IRI: "sub sup" and "individual class", sorted.
struct Answers {
  bool consistent = false;
  std::vector<std::string> subsumptions;
  std::vector<std::string> types;
  uint32_t lazy = 0;  // classes unfolded both ways
};

std::string local(const trelvanic_core::Ontology& o, EntityId e) {
  const auto iri = o.entity_iri(e);
  const std::string s = iri ? std::string(*iri) : "?";
  return s.substr(s.find('#') + 1);
}

Answers answer(const trelvanic_core::Ontology& o) {
  Answers out;
  auto dl = DlOntology::from_ontology(o);
  EXPECT_TRUE(dl.has_value());
  if (!dl) return out;
  out.lazy = static_cast<uint32_t>(dl->lazy_atoms().size());
  Tableau t(*dl);
  auto c = t.classify();
  EXPECT_TRUE(c.has_value()) << (c ? "" : c.error().message());
  if (!c) return out;
  out.consistent = c->consistent;
  for (auto [a, b] : c->subsumptions) out.subsumptions.push_back(local(o, a) + " " + local(o, b));
  std::sort(out.subsumptions.begin(), out.subsumptions.end());
  Tableau fresh(*dl);
  auto r = fresh.realise();
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
  if (!r) return out;
  for (uint32_t i = 0; i < r->types.size(); ++i)
    for (EntityId cls : r->types[i]) out.types.push_back(local(o, dl->individual(i)) + " " + local(o, cls));
  std::sort(out.types.begin(), out.types.end());
  return out;
}

bool holds(const std::vector<std::string>& answers, const char* a, const char* b) {
  return std::binary_search(answers.begin(), answers.end(), std::string(a) + " " + b);
}

TEST(ModelNames, DefinitionsUnfoldedBothWaysAnswerAsTheirTwoInclusions) {
  const DefinitionCase cases[] = {
      {"a subsumer met through its definition's universal",
       {{"A", "ObjectUnionOf(ObjectAllValuesFrom(:r :C) :D)"}},
       "SubClassOf(:B ObjectAllValuesFrom(:r :C)) ClassAssertion(:B :a)",
       true,
       {{"B", "A"}},
       {{"a", "A"}}},
      {"a subsumer whose definition the label leaves open",
       {{"A", "ObjectUnionOf(ObjectAllValuesFrom(:r :C) ObjectSomeValuesFrom(:s :E))"}},
       "SubClassOf(:B ObjectSomeValuesFrom(:s ObjectIntersectionOf(:E :F))) ClassAssertion(:B :a)",
       true,
       {{"B", "A"}},
       {{"a", "A"}}},
      {"a complement unfolded against a universal",
       {{"A", "ObjectAllValuesFrom(:r :C)"}},
       "ClassAssertion(ObjectComplementOf(:A) :a) ClassAssertion(ObjectAllValuesFrom(:r :C) :a)",
       false,
       {},
       {}},
      {"definitions over definitions, one negated",
       {{"F", "ObjectAllValuesFrom(:r :G)"},
        {"G", "ObjectUnionOf(ObjectComplementOf(:C) :D)"},
        {"H", "ObjectAllValuesFrom(:r :D)"},
        {"K", "ObjectIntersectionOf(:F ObjectAllValuesFrom(:r :C))"}},
       "ClassAssertion(:K :a) ObjectPropertyAssertion(:r :a :b) ClassAssertion(ObjectComplementOf(:H) :c) "
       "ClassAssertion(:F :c)",
       true,
       {{"K", "F"}, {"K", "H"}},
       {{"a", "H"}, {"b", "G"}, {"b", "D"}}},
      {"a class neither entailed nor refuted by its label",
       {{"A", "ObjectAllValuesFrom(:r :C)"}},
       "SubClassOf(:B ObjectSomeValuesFrom(:r :C)) ClassAssertion(:B :a)",
       true,
       {},
       {}},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto lazy_o = load(written(c, true));
    auto plain_o = load(written(c, false));
    const Answers lazy = answer(lazy_o);
    const Answers plain = answer(plain_o);
    EXPECT_GT(lazy.lazy, 0U);
    EXPECT_EQ(plain.lazy, 0U);
    ASSERT_EQ(lazy.consistent, c.consistent);
    ASSERT_EQ(plain.consistent, c.consistent);
    EXPECT_EQ(lazy.subsumptions, plain.subsumptions);
    EXPECT_EQ(lazy.types, plain.types);
    for (const auto& [sub, sup] : c.subsumptions) EXPECT_TRUE(holds(lazy.subsumptions, sub, sup)) << sub << " " << sup;
    for (const auto& [ind, cls] : c.types) EXPECT_TRUE(holds(lazy.types, ind, cls)) << ind << " " << cls;
  }
}

}  // namespace
}  // namespace trelvanic_alc::testing
