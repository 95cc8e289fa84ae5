// The RL route's answers read from a load whose data stays triples are the
// answers of the whole file loaded into the core model, wherever the store
// gives one; and it gives them on plain data.
#include "facade/rl_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/reasoner.h"
#include "facade/consistency.h"
#include "facade/entailment.h"
#include "parser/load.h"
#include "parser/schema_data.h"
#include "tests/cpp/bridge/university_turtle.h"
#include "tests/cpp/parser/temp_tree.h"

namespace trelvanic_facade {
namespace {

using bridge_test::kTurtlePrefixes;

// The university schema with a class given by an existential on the left.
const std::string kSchema =
    std::string(bridge_test::kUniversitySchema) +
    ":name a owl:DatatypeProperty . :Chair a owl:Class .\n"
    "[ a owl:Restriction ; owl:onProperty :headOf ; owl:someValuesFrom :Dept ] rdfs:subClassOf :Chair .\n";

constexpr const char* kIndividuals[] = {"s1", "s2", "c1", "d1", "p1", "p2", "nobody"};
constexpr const char* kClasses[] = {"Person", "Student", "Course", "Dept", "Chair", "nothing-like-it"};
constexpr const char* kProperties[] = {"takes", "memberOf", "worksFor", "head", "headOf", "name"};

struct Case {
  const char* name;
  const char* data;
  // What the store decides of consistency: "consistent", "inconsistent"
  // or "undecided".
  const char* verdict;
  // A class assertion the store must decide, and its answer: "" when it
  // decides none.
  const char* individual;
  const char* cls;
  bool holds;
};

const Case kCases[] = {
    {"assertions",
     ":s1 :takes :c1 ; :name \"Ann\" ; :worksFor :d1 . :s2 a :Student . :p1 :headOf :d1 . :d1 a :Dept .",
     "consistent", "p1", "Chair", true},
    {"an individual that is no student", ":s2 :worksFor :d1 . :d1 a :Dept .", "consistent", "s2", "Person", false},
    {"same individuals", ":s1 owl:sameAs :s2 . :s2 :takes :c1 . :d1 :head :p1 , :p2 .", "consistent", "s1",
     "Student", true},
    {"a functional property's clash", ":d1 :head :p1 , :p2 . :p1 owl:differentFrom :p2 .", "inconsistent", "d1",
     "Student", true},
    {"same and different", ":s1 owl:sameAs :s2 . :s1 owl:differentFrom :s2 . :s1 :takes :c1 .", "inconsistent",
     "s1", "Course", true},
    {"an individual different from itself", ":s1 owl:differentFrom :s1 . :s1 :takes :c1 .", "inconsistent", "c1",
     "Student", true},
    {"a schema axiom outside RL",
     ":Course rdfs:subClassOf [ a owl:Class ; owl:unionOf ( :Dept :Chair ) ] . :s1 :takes :c1 .", "undecided", "",
     "", false},
    {"an individual punned as a class", ":s1 a :Student . :s1 rdfs:subClassOf :Person . :s2 :takes :s1 .",
     "consistent", "s2", "Student", true},
    {"a bottom property", ":takes rdfs:subPropertyOf owl:bottomObjectProperty . :s1 :takes :c1 .", "undecided", "",
     "", false},
    {"an import left out", "<http://ex.org/o> a owl:Ontology ; owl:imports <http://ex.org/missing> . :s1 :takes :c1 .",
     "undecided", "", "", false},
};

std::string verdict(const std::optional<trelvanic_core::ConsistencyResult>& v) {
  if (!v) return "undecided";
  if (!v->consistent) return v->complete ? "inconsistent" : "undecided";
  return v->complete ? "consistent" : "consistent, incomplete";
}

std::string iri(std::string_view name) { return "http://ex.org/" + std::string(name); }

std::string shown(const Result<bool>& r) { return r ? (*r ? "yes" : "no") : "error: " + r.error().message(); }

class RlData : public ::testing::TestWithParam<Case> {};

TEST_P(RlData, AnswersOfTheWholeCoreModel) {
  const Case& c = GetParam();
  trelvanic_parser::testing::TempTree tree;
  const std::string path = tree.write("d.ttl", std::string(kTurtlePrefixes) + kSchema + c.data + "\n");
  const trelvanic_parser::LoadLimits limits;
  auto split = trelvanic_parser::load_schema_and_data(path, limits);
  ASSERT_TRUE(split.has_value()) << split.error().message();
  auto store = RlDataRun::open(std::move(*split), 1);
  ASSERT_TRUE(store.has_value()) << store.error().message();

  auto whole = trelvanic_parser::load_ontology_with_limits_and_base_inner(path, limits, std::nullopt, true);
  ASSERT_TRUE(whole.has_value()) << whole.error().message();
  auto built = trelvanic_core::ReasonerBuilder{.profile = trelvanic_core::Profile::Rl}.build(std::move(*whole));
  ASSERT_TRUE(built.has_value());
  trelvanic_core::Reasoner& core = *built;

  EXPECT_EQ(verdict(store->consistency()), c.verdict);
  if (const auto decided = store->consistency()) {
    auto checked = check_consistency(core);
    ASSERT_TRUE(checked.has_value()) << checked.error().message();
    EXPECT_EQ(checked->consistent, decided->consistent);
    EXPECT_EQ(checked->complete, decided->complete);
    EXPECT_EQ(checked->reason, decided->reason);
  }
  // Every answer the store gives is the core model's.
  for (const char* a : kIndividuals) {
    for (const char* cls : kClasses) {
      const auto answer = store->class_assertion(iri(a), iri(cls));
      if (!answer) continue;
      SCOPED_TRACE(std::string(cls) + "(" + a + ")");
      EXPECT_EQ(shown(is_entailed_axiom(core, ClassAssertionCheck{iri(a), iri(cls)})), *answer ? "yes" : "no");
    }
    for (const char* p : kProperties) {
      for (const char* b : kIndividuals) {
        const auto answer = store->property_assertion(iri(a), iri(p), iri(b));
        if (!answer) continue;
        SCOPED_TRACE(std::string(p) + "(" + a + ", " + b + ")");
        EXPECT_EQ(shown(is_entailed_axiom(core, ObjectPropertyAssertionCheck{iri(a), iri(p), iri(b)})),
                  *answer ? "yes" : "no");
      }
    }
  }
  if (*c.individual) {
    EXPECT_EQ(store->class_assertion(iri(c.individual), iri(c.cls)), c.holds);
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, RlData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Names the store leaves to the core lookup, which answers or refuses them:
// reserved vocabulary, a name of another kind, an unknown name, "%23".
TEST(RlData, LeavesOtherNamesToTheCoreLookup) {
  trelvanic_parser::testing::TempTree tree;
  const std::string path =
      tree.write("d.ttl", std::string(kTurtlePrefixes) + kSchema + ":s1 :takes :c1 . :s2 :worksFor :d1 .\n");
  auto split = trelvanic_parser::load_schema_and_data(path, trelvanic_parser::LoadLimits{});
  ASSERT_TRUE(split.has_value()) << split.error().message();
  auto store = RlDataRun::open(std::move(*split), 1);
  ASSERT_TRUE(store.has_value()) << store.error().message();
  ASSERT_EQ(verdict(store->consistency()), "consistent");
  EXPECT_EQ(store->class_assertion(iri("s1"), "http://www.w3.org/2002/07/owl#Thing"), std::nullopt);
  EXPECT_EQ(store->class_assertion(iri("s1"), iri("takes")), std::nullopt);
  EXPECT_EQ(store->class_assertion(iri("Person"), iri("Person")), std::nullopt);
  EXPECT_EQ(store->class_assertion(iri("nobody"), iri("Person")), std::nullopt);
  EXPECT_EQ(store->class_assertion("http://ex.org/%73%231", iri("Person")), std::nullopt);
  EXPECT_EQ(store->property_assertion(iri("s1"), iri("name"), iri("c1")), std::nullopt);
  // The names the data alone gives are its individuals'.
  EXPECT_EQ(store->class_assertion(iri("s1"), iri("Student")), true);
  EXPECT_EQ(store->property_assertion(iri("s2"), iri("memberOf"), iri("d1")), true);
  EXPECT_EQ(store->property_assertion(iri("d1"), iri("memberOf"), iri("s2")), false);
}

}  // namespace
}  // namespace trelvanic_facade
