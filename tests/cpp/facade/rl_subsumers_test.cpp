// The named superclasses of every class from one joint saturation on the RL
// route: used only where they are each class's own, and then giving the
// answers of one probe per question.
#include "answer_text.h"
#include "rl/subsumers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "facade/answers.h"
#include "facade/entailment.h"
#include "parser/load.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Profile;

const std::string kEx = "http://ex.org/";

trelvanic_core::Ontology load(const std::string& body) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("rl_subsumers_" + std::to_string(::getpid()) + "_" + std::to_string(std::hash<std::string>{}(body)) +
                     ".ofn");
  {
    std::ofstream out(path);
    out << "Prefix(:=<" << kEx << ">)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\nOntology(<" << kEx << "o>\n" << body << "\n)\n";
  }
  auto loaded = trelvanic_parser::load_ontology(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message());
  return std::move(*loaded);
}

using testing::outcome;

struct Case {
  const char* name;
  const char* body;
  bool joint;  // the joint saturation applies
};

const Case kCases[] = {
    {"hierarchy, domains, ranges and conjunctions",
     "SubClassOf(:A :B) SubClassOf(:B :C) ObjectPropertyDomain(:p :D) ObjectPropertyRange(:p :E) "
     "SubClassOf(:A ObjectHasValue(:p :o)) SubClassOf(ObjectIntersectionOf(:B :D) :F) ClassAssertion(:C :i)",
     true},
    // x_A and x_B both p-precede o, so an inverse functional p makes them
    // equal, and x_A would inherit C from x_B: A ⊑ C does not hold (B may
    // be empty).
    {"two fresh elements made equal",
     "InverseFunctionalObjectProperty(:p) SubClassOf(:A ObjectHasValue(:p :o)) "
     "SubClassOf(:B ObjectHasValue(:p :o)) SubClassOf(:B :C) Declaration(Class(:D))",
     false},
    // x_B's link puts o in ∃q.B, and every q-successor of o in D: x_A would
    // land in D through a fact about o that only x_B gave.
    {"a fact about a named individual from one fresh element",
     "InverseObjectProperties(:p :q) SubClassOf(:A ObjectHasValue(:p :o)) SubClassOf(:B ObjectHasValue(:p :o)) "
     "SubClassOf(ObjectSomeValuesFrom(:q :B) ObjectAllValuesFrom(:q :D))",
     false},
    // Many classes name the same individual (as tags do): the facts about o
    // stay the ones it has without the fresh elements, so each element's
    // facts are its own probe's although all of them reach o.
    {"a named individual shared by every class",
     "InverseObjectProperties(:p :q) ObjectPropertyRange(:p :E) ClassAssertion(:E :o) ClassAssertion(:E :i) "
     "SubClassOf(:A ObjectHasValue(:p :o)) SubClassOf(:B ObjectHasValue(:p :o)) "
     "EquivalentClasses(:C ObjectIntersectionOf(ObjectHasValue(:p :o) ObjectHasValue(:p :i))) "
     "SubClassOf(:B ObjectHasValue(:p :i)) SubClassOf(ObjectHasValue(:p :i) :D)",
     true},
    // A chain of three links steps over x_B: x_A p1 o, o p2 x_B, x_B p3 i
    // gives x_A p i, and x_A would land in D (B may be empty).
    {"a chain of three links through another fresh element",
     "SubObjectPropertyOf(ObjectPropertyChain(:p1 :p2 :p3) :p) InverseObjectProperties(:p2 :q) "
     "SubClassOf(:A ObjectHasValue(:p1 :o)) SubClassOf(:B ObjectHasValue(:q :o)) SubClassOf(:B ObjectHasValue(:p3 :i)) "
     "SubClassOf(ObjectHasValue(:p :i) :D)",
     false},
    // An unsatisfiable class clashes in the joint saturation.
    {"an unsatisfiable class",
     "DisjointClasses(:A :B) SubClassOf(:U :A) SubClassOf(:U :B) SubClassOf(:A :C)", false},
    // Property assertions derived over sub-properties, inverses, a
    // transitive property, a chain and a class's value; o and i made equal
    // are not read (their probes decide).
    {"property assertions from properties' axioms",
     "SubObjectPropertyOf(:p :q) InverseObjectProperties(:q :r) TransitiveObjectProperty(:p) "
     "SubObjectPropertyOf(ObjectPropertyChain(:p :r) :s) SubClassOf(:A ObjectHasValue(:p :E)) "
     "ObjectPropertyAssertion(:p :C :D) ObjectPropertyAssertion(:p :D :F) ClassAssertion(:A :C) "
     "SameIndividual(:o :i) ObjectPropertyAssertion(:p :F :o)",
     true},
    // owl:topObjectProperty relates every pair, which the rules do not write.
    {"the top property named",
     "Declaration(ObjectProperty(owl:topObjectProperty)) ObjectPropertyAssertion(:p :C :D) ClassAssertion(:A :E)",
     true},
};

class RlSubsumersTest : public ::testing::TestWithParam<Case> {};

// Subsumptions, class assertions and property assertions, read from the
// kept saturations, are those of one probe per question.
TEST_P(RlSubsumersTest, AgreeWithOneProbePerQuestion) {
  const Case& c = GetParam();
  const trelvanic_core::Ontology ontology = load(c.body);
  const auto made = trelvanic_rl::rl_subsumers(ontology);
  EXPECT_EQ(made && !made->supers.empty(), c.joint) << c.name;
  std::vector<std::string> names, properties;
  for (const char* n : {"A", "B", "C", "D", "E", "F", "U", "o", "i", "p", "q"}) {
    if (ontology.lookup_entity(kEx + n)) names.push_back(kEx + n);
  }
  for (const char* n : {"p", "q", "r", "s", "p1", "p3"}) {
    if (ontology.lookup_entity(kEx + n)) properties.push_back(kEx + n);
  }
  const std::string top = "http://www.w3.org/2002/07/owl#topObjectProperty";
  if (ontology.lookup_entity(top)) properties.push_back(top);
  EntailmentAnswers answers;
  auto kept = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(ontology.clone());
  ASSERT_TRUE(kept);
  for (const auto& a : names) {
    for (const auto& b : names) {
      auto fresh = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(ontology.clone());
      ASSERT_TRUE(fresh);
      std::vector<EntailmentCheck> asked = {SubClassOfCheck{a, b}, ClassAssertionCheck{a, b}};
      for (const auto& p : properties) asked.push_back(ObjectPropertyAssertionCheck{a, p, b});
      for (const EntailmentCheck& q : asked) {
        const std::string what = q.index() == 2 ? std::get<2>(q).property + "(" + a + ", " + b + ")"
                                                : a + (q.index() == 0 ? " ⊑ " : " ∈ ") + b;
        EXPECT_EQ(outcome(is_entailed_axiom(*kept, q, &answers)), outcome(is_entailed_axiom(*fresh, q)))
            << c.name << ": " << what;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RlSubsumersTest, ::testing::ValuesIn(kCases));

// Once the saturation is kept, property assertions between individuals
// equal to no other are read from it with no engine run; those naming an
// individual made equal to another still need their probe.
TEST(RlSubsumers, ReadPropertyAssertionsWithoutAProbe) {
  const trelvanic_core::Ontology ontology = load(kCases[6].body);
  EntailmentAnswers answers;
  auto r = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(ontology.clone());
  ASSERT_TRUE(r);
  ASSERT_EQ(outcome(is_entailed_axiom(*r, ObjectPropertyAssertionCheck{kEx + "D", kEx + "p", kEx + "C"}, &answers)),
            "no");
  struct Read {
    const char* subject;
    const char* property;
    const char* object;
    const char* answer;  // none: an engine is needed
  };
  for (const Read& q : {Read{"C", "p", "F", "yes"}, Read{"F", "r", "C", "yes"}, Read{"C", "s", "C", "yes"},
                        Read{"F", "p", "C", "no"}, Read{"C", "r", "D", "no"}, Read{"C", "p", "o", nullptr},
                        Read{"C", "p", "i", nullptr}}) {
    answers.set_read_only(true);
    const std::string got = outcome(is_entailed_axiom(
        *r, ObjectPropertyAssertionCheck{kEx + q.subject, kEx + q.property, kEx + q.object}, &answers));
    const bool needed = answers.needed_engine();
    answers.set_read_only(false);
    EXPECT_EQ(needed, q.answer == nullptr) << q.property << "(" << q.subject << ", " << q.object << ")";
    if (q.answer) {
      EXPECT_EQ(got, q.answer) << q.property << "(" << q.subject << ", " << q.object << ")";
    }
  }
}

}  // namespace
}  // namespace trelvanic_facade
