// The inferred ontology of a classification: per part and route, exactly the
// entailed axioms of that part, no tautology, told ones left out or kept.
#include "facade/inferred_ontology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/axiom_store.h"
#include "facade/answers.h"
#include "facade/classify.h"
#include "facade/rl_run.h"
#include "facade/route_taxonomy.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Profile;
using testing::SmallOntology;

// Each live axiom as "Kind a b ..." with local names (owl: names kept short).
std::vector<std::string> render(const trelvanic_core::Ontology& o, bool inferred_only) {
  std::vector<std::string> out;
  const auto name = [&](trelvanic_core::EntityId id) {
    std::string iri(*o.entity_iri(id));
    const size_t cut = iri.find_last_of("/#");
    return iri.substr(cut + 1);
  };
  for (uint32_t i = 0; i < o.axioms().size(); ++i) {
    const trelvanic_core::AxiomId id(i);
    if (o.axioms().is_removed(id) || (inferred_only && !o.axioms().is_inferred(id))) continue;
    const auto v = o.axioms().view(id);
    std::string line(trelvanic_core::axiom_kind_name(v.kind()));
    if (trelvanic_core::axiom_kind_is_nary(v.kind())) {
      for (auto e : v.operands()) line += " " + name(e);
    } else if (trelvanic_core::axiom_kind_has_literal(v.kind())) {
      line += " " + name(v.id(0)) + " " + name(v.id(1)) + " " + std::string(v.literal().lexical);
    } else {
      for (int k = 0; k < trelvanic_core::axiom_kind_arity(v.kind()); ++k) line += " " + name(v.id(k));
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Case {
  const char* name;
  Profile profile;
  const char* body;
  std::vector<InferredPart> parts;
  bool only_new;
  std::vector<std::string> expected;  // sorted
  bool closure = false;
};

TEST(InferredOntology, EachPartOnEachRoute) {
  using P = InferredPart;
  const char* el = "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:D ObjectSomeValuesFrom(:r :A)) "
                   "SubClassOf(ObjectSomeValuesFrom(:r :B) :E) EquivalentClasses(:F ObjectIntersectionOf(:E :G)) "
                   "SubClassOf(:D :G) SubClassOf(:U :A) SubClassOf(:U owl:Nothing) Declaration(Class(:K))";
  const char* rl = "SubClassOf(:A :B) SubClassOf(:B :C) ObjectPropertyDomain(:p :A) ObjectPropertyRange(:p :D) "
                   "SubObjectPropertyOf(:p :q) SubObjectPropertyOf(:q :s) ClassAssertion(:B :x) "
                   "ObjectPropertyAssertion(:p :a :b) FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :a :c) "
                   "ObjectPropertyAssertion(:f :a :d) DataPropertyAssertion(:t :a \"1\"^^xsd:integer) "
                   "SubDataPropertyOf(:t :u)";
  // a, b, c told one; d and e made one with them by f's functionality.
  const char* same = "SameIndividual(:a :b :c) FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :x :c) "
                     "ObjectPropertyAssertion(:f :x :d) ObjectPropertyAssertion(:f :y :e) "
                     "ObjectPropertyAssertion(:f :y :b) SameIndividual(:q :r)";
  const std::vector<Case> cases = {
      // F ≡ E ⊓ G is told as an equivalence with an expression: F ⊑ E and
      // F ⊑ G are new as subclass axioms between named classes.
      {"el taxonomy, new only", Profile::El, el, {P::SubClass, P::EquivalentClass}, true,
       {"SubClassOf D F", "SubClassOf F E", "SubClassOf F G"}},
      // Merged: the told axioms whole, then the direct edges they lack.
      {"el taxonomy, merged", Profile::El, el, {P::SubClass}, false,
       {"SubClassOf A B", "SubClassOf B C", "SubClassOf D F", "SubClassOf D G", "SubClassOf F E", "SubClassOf F G",
        "SubClassOf U A", "SubClassOf U Nothing", "SubClassOfExistential D r A"}},
      {"el unsatisfiable", Profile::El, el, {P::Unsatisfiable}, true, {}},
      {"dl unsatisfiable", Profile::Dl, "SubClassOf(:U ObjectIntersectionOf(:A ObjectComplementOf(:A))) SubClassOf(:V :U)",
       {P::Unsatisfiable}, true, {"SubClassOf U Nothing", "SubClassOf V Nothing"}},
      {"rl taxonomy", Profile::Rl, rl, {P::SubClass}, true, {}},
      {"rl class assertions", Profile::Rl, rl, {P::ClassAssertion}, true, {"ClassAssertion a A", "ClassAssertion b D"}},
      {"rl property assertions and equality", Profile::Rl, rl, {P::PropertyAssertion, P::SameIndividual}, true,
       {"DataPropertyAssertion a u 1", "ObjectPropertyAssertion a q b", "ObjectPropertyAssertion a s b",
        "SameIndividual c d"}},
      {"rl property hierarchy", Profile::Rl, rl, {P::SubObjectProperty, P::SubDataProperty}, true, {}},
      // The closure: every subsumption between named classes, the
      // unsatisfiable U left to its own part.
      {"el closure", Profile::El, el, {P::SubClass}, true,
       {"SubClassOf A C", "SubClassOf D E", "SubClassOf D F", "SubClassOf F E", "SubClassOf F G"}, true},
      {"el closure, merged", Profile::El, el, {P::SubClass, P::Unsatisfiable}, false,
       {"SubClassOf A B", "SubClassOf A C", "SubClassOf B C", "SubClassOf D E", "SubClassOf D F", "SubClassOf D G",
        "SubClassOf F E", "SubClassOf F G", "SubClassOf U A", "SubClassOf U Nothing", "SubClassOfExistential D r A"},
       true},
      // Of a materialisation: what the rules drew, every type (x ∈ C
      // through B, a ∈ A, B, C through p's domain), the domain carried up
      // the hierarchy (Other).
      {"rl closure", Profile::Rl, rl,
       {P::SubClass, P::ClassAssertion, P::SubObjectProperty, P::PropertyAssertion, P::SameIndividual, P::Other}, true,
       {"ClassAssertion a A", "ClassAssertion a B", "ClassAssertion a C", "ClassAssertion b D", "ClassAssertion x C",
        "DataPropertyAssertion a u 1", "ObjectPropertyAssertion a q b", "ObjectPropertyAssertion a s b",
        "ObjectPropertyDomain p B", "ObjectPropertyDomain p C", "SameIndividual c d", "SubClassOf A C",
        "SubObjectPropertyOf p s"},
       true},
      // The rules' class of equal individuals: one axiom of all of them
      // directly; in the closure every pair, the told ones left out, or
      // (merged) all but the one a told axiom starts with.
      {"rl equality", Profile::Rl, same, {P::SameIndividual}, true, {"SameIndividual a b c d e"}},
      {"rl equality closure", Profile::Rl, same, {P::SameIndividual}, true,
       {"SameIndividual a d", "SameIndividual a e", "SameIndividual b d", "SameIndividual b e", "SameIndividual c d",
        "SameIndividual c e", "SameIndividual d e"},
       true},
      {"rl equality closure, merged", Profile::Rl, same, {P::SameIndividual}, false,
       {"FunctionalObjectProperty f", "ObjectPropertyAssertion x f c", "ObjectPropertyAssertion x f d",
        "ObjectPropertyAssertion y f b", "ObjectPropertyAssertion y f e", "SameIndividual a b c", "SameIndividual a c",
        "SameIndividual a d", "SameIndividual a e", "SameIndividual b c", "SameIndividual b d", "SameIndividual b e",
        "SameIndividual c d", "SameIndividual c e", "SameIndividual d e", "SameIndividual q r"},
       true},
      // Parts left out stay out: the types alone.
      {"rl closure, one part", Profile::Rl, rl, {P::ClassAssertion}, true,
       {"ClassAssertion a A", "ClassAssertion a B", "ClassAssertion a C", "ClassAssertion b D", "ClassAssertion x C"},
       true},
  };
  for (const Case& c : cases) {
    SmallOntology s{testing::load_ofn(c.body)};
    auto r = s.reasoner(c.profile);
    auto outcome = classify(r);
    ASSERT_TRUE(outcome) << c.name << ": " << outcome.error().message();
    EntailmentAnswers answers;
    prepare_answers_from_run(r, answers, *outcome);
    const trelvanic_core::Taxonomy* taxonomy = std::get_if<trelvanic_core::Taxonomy>(&*outcome);
    std::optional<trelvanic_core::Taxonomy> shown;
    const bool materialised = taxonomy == nullptr;
    if (materialised) {
      shown = materialisation_taxonomy(answers, c.profile, r.ontology(), *outcome).taxonomy;
      taxonomy = shown ? &*shown : nullptr;
    }
    InferredOptions options{c.parts, c.only_new, true};
    options.closure = c.closure;
    auto made = inferred_ontology(r.ontology(), taxonomy, materialised, options);
    ASSERT_TRUE(made) << c.name << ": " << made.error().message();
    EXPECT_EQ(render(*made, false), c.expected) << c.name;
    if (c.only_new) {
      EXPECT_EQ(render(*made, true), c.expected) << c.name << ": every axiom marked inferred";
    }
  }
}

// n individuals the rules make one cost the classified ontology one axiom,
// not n(n-1)/2 pairs (the pairs of 2,000 took seconds and hundreds of MB);
// the closure, which asks for the pairs, still lists every one of them.
TEST(InferredOntology, TheRulesClassOfEqualIndividualsIsOneAxiom) {
  constexpr size_t kMembers = 400;
  std::string values = "FunctionalObjectProperty(:f) SameIndividual(:i0 :i1) ClassAssertion(:C :i0) ";
  for (size_t i = 0; i < kMembers; ++i) values += "ObjectPropertyAssertion(:f :x :i" + std::to_string(i) + ") ";
  SmallOntology s{testing::load_ofn(values)};
  auto r = s.reasoner(Profile::Rl);
  auto outcome = classify(r);
  ASSERT_TRUE(outcome) << outcome.error().message();
  const trelvanic_core::Ontology& o = r.ontology();
  size_t same_axioms = 0, types = 0;
  o.axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& v) {
    same_axioms += v.kind() == trelvanic_core::AxiomKind::SameIndividual;
    types += v.kind() == trelvanic_core::AxiomKind::ClassAssertion;
  });
  EXPECT_EQ(same_axioms, 2u);  // the told pair and the class
  EXPECT_EQ(types, kMembers);
  const trelvanic_core::EntitySet* same = o.same_as(*o.lookup_entity("http://ex.org/i7"));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->size(), kMembers);
  for (const bool only_new : {true, false}) {
    InferredOptions options{{InferredPart::SameIndividual}, only_new};
    options.closure = true;
    auto made = inferred_ontology(o, nullptr, true, options);
    ASSERT_TRUE(made) << made.error().message();
    size_t pairs = 0;
    made->axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& v) {
      pairs += v.kind() == trelvanic_core::AxiomKind::SameIndividual && v.operands().size() == 2;
    });
    // Every pair, the told one only where told axioms are kept.
    EXPECT_EQ(pairs, kMembers * (kMembers - 1) / 2 - (only_new ? 1 : 0)) << only_new;
  }
}

TEST(InferredOntology, PartsARouteDoesNotGiveAreRefused) {
  SmallOntology s{testing::load_ofn("SubClassOf(:A :B) ClassAssertion(:A :a)")};
  auto r = s.reasoner(Profile::El);
  auto outcome = classify(r);
  ASSERT_TRUE(outcome);
  const auto* taxonomy = std::get_if<trelvanic_core::Taxonomy>(&*outcome);
  ASSERT_NE(taxonomy, nullptr);
  for (InferredPart part : {InferredPart::PropertyAssertion, InferredPart::SameIndividual,
                            InferredPart::SubDataProperty, InferredPart::Other}) {
    for (bool closure : {false, true}) {
      InferredOptions options{{part}, true};
      options.closure = closure;
      auto made = inferred_ontology(r.ontology(), taxonomy, false, options);
      ASSERT_FALSE(made) << inferred_part_name(part);
      EXPECT_NE(made.error().message().find(std::string(inferred_part_name(part))), std::string::npos);
    }
  }
  EXPECT_FALSE(inferred_ontology(r.ontology(), nullptr, true, {{InferredPart::SubClass}, true}));
  // ClassAssertion off a materialisation needs the route's instance test.
  EXPECT_FALSE(inferred_ontology(r.ontology(), taxonomy, false, {{InferredPart::ClassAssertion}, true}));
  InferredOptions asked{{InferredPart::ClassAssertion}, false};
  asked.instance_of = [](trelvanic_core::EntityId, trelvanic_core::EntityId) -> Result<bool> { return true; };
  auto made = inferred_ontology(r.ontology(), taxonomy, false, asked);
  ASSERT_TRUE(made);
  // a is in A and B: A is the direct one, already told.
  EXPECT_EQ(render(*made, false), (std::vector<std::string>{"ClassAssertion a A", "SubClassOf A B"}));
}

}  // namespace
}  // namespace trelvanic_facade
