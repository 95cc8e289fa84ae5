// The named superclasses of every class from one joint saturation on the RL
// route: used only where they are each class's own, and then giving the
// answers of one probe per question.
#include "facade/rl_subsumers.h"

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
namespace {

using trelvanic_core::Profile;

const std::string kEx = "http://ex.org/";

trelvanic_core::Ontology load(const std::string& body) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("rl_subsumers_" + std::to_string(::getpid()) + "_" + std::to_string(std::hash<std::string>{}(body)) +
                     ".ofn");
  {
    std::ofstream out(path);
    out << "Prefix(:=<" << kEx << ">)\nOntology(<" << kEx << "o>\n" << body << "\n)\n";
  }
  auto loaded = trelvanic_parser::load_ontology(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message());
  return std::move(*loaded);
}

std::string outcome(const Result<bool>& r) { return r ? (*r ? "yes" : "no") : "error: " + r.error().message(); }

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
    // An unsatisfiable class clashes in the joint saturation.
    {"an unsatisfiable class",
     "DisjointClasses(:A :B) SubClassOf(:U :A) SubClassOf(:U :B) SubClassOf(:A :C)", false},
};

class RlSubsumersTest : public ::testing::TestWithParam<Case> {};

TEST_P(RlSubsumersTest, AgreeWithOneProbePerQuestion) {
  const Case& c = GetParam();
  const trelvanic_core::Ontology ontology = load(c.body);
  EXPECT_EQ(rl_subsumers(ontology).has_value(), c.joint) << c.name;
  std::vector<std::string> names;
  for (const char* n : {"A", "B", "C", "D", "E", "F", "U", "o", "i", "p", "q"}) {
    if (ontology.lookup_entity(kEx + n)) names.push_back(kEx + n);
  }
  EntailmentAnswers answers;
  auto kept = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(ontology.clone());
  ASSERT_TRUE(kept);
  for (const auto& a : names) {
    for (const auto& b : names) {
      auto fresh = trelvanic_core::ReasonerBuilder{.profile = Profile::Rl}.build(ontology.clone());
      ASSERT_TRUE(fresh);
      const EntailmentCheck q = SubClassOfCheck{a, b};
      EXPECT_EQ(outcome(is_entailed_axiom(*kept, q, &answers)), outcome(is_entailed_axiom(*fresh, q)))
          << c.name << ": " << a << " ⊑ " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RlSubsumersTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace trelvanic_facade
