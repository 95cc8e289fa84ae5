// What a classification on the RL route leaves for the questions after it,
// read from its one materialisation, answers every question as deciding it
// afresh does, on ontologies where the superclasses are read from the run's
// engine and where they cannot be (outside RL, a clash, fresh elements that
// meet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_text.h"
#include "facade/answers.h"
#include "facade/classify.h"
#include "facade/consistency.h"
#include "facade/entailment.h"
#include "facade/rl_run.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Profile;
using testing::SmallOntology;

using testing::describe;
using testing::outcome;

std::vector<std::string> iris(std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const char* n : names) out.push_back(SmallOntology::iri(n));
  return out;
}

TEST(RlRun, KeptAnswersAreTheFreshDecisions) {
  struct Case {
    const char* name;
    const char* body;
    bool read_from_run;  // every subsumption is read from the run's engine
  };
  const Case cases[] = {
      {"hierarchy, domains and an intersection on the left",
       "SubClassOf(:A :B) SubClassOf(:B :C) ObjectPropertyDomain(:p :D) SubClassOf(ObjectSomeValuesFrom(:p :E) :F) "
       "SubClassOf(ObjectIntersectionOf(:C :D) :G) SubClassOf(:H ObjectIntersectionOf(:C :D)) "
       "ClassAssertion(:A :a) ObjectPropertyAssertion(:p :a :b) ClassAssertion(:E :b) SubObjectPropertyOf(:p :q) "
       "Declaration(Class(:K))",
       true},
      // Every element of :A is linked to :a, whose facts the elements could share.
      {"a value restriction on the right and a range",
       "SubClassOf(:A ObjectHasValue(:p :a)) ObjectPropertyRange(:p :R) SubClassOf(ObjectHasValue(:p :a) :B) "
       "SubClassOf(:C :A) ClassAssertion(:D :b)", false},
      // Two elements of :A would be made equal through the functional property.
      {"an inverse-functional link to one individual",
       "SubClassOf(:A ObjectHasValue(:p :a)) InverseFunctionalObjectProperty(:p) SubClassOf(:B :A) "
       "ClassAssertion(:C :c)", false},
      {"an unsatisfiable class", "SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C) SubClassOf(:D :B)", false},
      {"data properties", "DataPropertyDomain(:d :P) FunctionalDataProperty(:d) SubDataPropertyOf(:d :e) "
                          "DataPropertyAssertion(:d :a \"1\"^^xsd:integer) SubClassOf(:P :Q) "
                          "SubClassOf(DataHasValue(:e \"1\"^^xsd:integer) :R)",
       true},
      {"outside OWL 2 RL", "SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a) SubClassOf(:B :D)", false},
      {"a clash", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a) SubClassOf(:C :A)"},
  };
  const auto classes = iris({"A", "B", "C", "D", "E", "F", "G", "H", "K", "P", "Q", "R"});
  const auto people = iris({"a", "b", "c"});
  for (const Case& c : cases) {
    SmallOntology s{testing::load_ofn(c.body)};
    auto r = s.reasoner(Profile::Rl);
    auto classified = classify(r);
    ASSERT_TRUE(classified) << c.name << ": " << classified.error().message();
    EntailmentAnswers answers;
    prepare_answers_from_run(r, answers, *classified);
    // The verdict kept is the one a fresh check gives.
    auto fresh_reasoner = s.reasoner(Profile::Rl);
    auto verdict = check_consistency(fresh_reasoner);
    ASSERT_TRUE(verdict) << c.name;
    auto kept = answers.consistency(Profile::Rl, r.ontology());
    if (kept) {
      EXPECT_EQ(kept->consistent, verdict->consistent) << c.name;
      EXPECT_EQ(kept->complete, verdict->complete) << c.name;
      EXPECT_EQ(kept->reason, verdict->reason) << c.name;
    }
    std::vector<EntailmentCheck> asked;
    for (const auto& a : classes) {
      for (const auto& b : classes) asked.push_back(SubClassOfCheck{a, b});
    }
    if (c.read_from_run) {
      // The superclasses are read from the run's kept engine when first
      // needed; every subsumption is then answered without an engine.
      answers.read_rl_run(Profile::Rl, r.ontology());
      for (const auto& q : asked) {
        auto core = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(r.ontology().clone());
        ASSERT_TRUE(core);
        answers.set_read_only(true);
        (void)is_entailed_axiom(*core, q, &answers);
        EXPECT_FALSE(answers.needed_engine()) << c.name << ": " << describe(q);
        answers.set_read_only(false);
      }
    }
    for (const auto& a : people) {
      for (const auto& cls : classes) asked.push_back(ClassAssertionCheck{a, cls});
      for (const auto& b : people) asked.push_back(ObjectPropertyAssertionCheck{a, SmallOntology::iri("p"), b});
    }
    for (const auto& q : asked) {
      auto core = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(r.ontology().clone());
      ASSERT_TRUE(core);
      auto fresh = s.reasoner(Profile::Rl);
      EXPECT_EQ(outcome(is_entailed_axiom(*core, q, &answers)), outcome(is_entailed_axiom(fresh, q)))
          << c.name << ": " << describe(q);
    }
  }
}

}  // namespace
}  // namespace trelvanic_facade
