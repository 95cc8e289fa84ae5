// The automatic route over a load whose data stays triples: where the
// schema is Horn, consistency and every class assertion come from the Horn
// road over the data, without loading the whole file, and equal the DL
// route's answers on the whole file; where the road does not decide the
// file, the whole file answers.
#include "facade/horn_store.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "facade/open.h"
#include "facade/session.h"
#include "answer_text.h"
#include "runners.h"
#include "tests/cpp/parser/temp_tree.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::run_here;

constexpr const char* kPrefixes =
    "@prefix : <http://ex.org/> .\n"
    "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n";

// Horn, outside RL by an existential on the right: a graduate takes some
// graduate course. A student is a person taking a course, a chair a person
// heading a department (through the inverse of `head`), whatever is part of
// a university (transitively) is in one; members are persons, names are
// persons', and no person is an organisation.
constexpr const char* kSchema =
    ":Person a owl:Class . :Student a owl:Class . :Grad a owl:Class . :Course a owl:Class .\n"
    ":GradCourse a owl:Class . :Org a owl:Class . :Univ a owl:Class . :InUniv a owl:Class .\n"
    ":Dept a owl:Class . :Chair a owl:Class .\n"
    ":takes a owl:ObjectProperty ; rdfs:range :Course . :head a owl:ObjectProperty .\n"
    ":headOf a owl:ObjectProperty ; owl:inverseOf :head . :partOf a owl:ObjectProperty , owl:TransitiveProperty .\n"
    ":memberOf a owl:ObjectProperty ; rdfs:domain :Person .\n"
    ":worksFor a owl:ObjectProperty ; rdfs:subPropertyOf :memberOf .\n"
    ":name a owl:DatatypeProperty ; rdfs:domain :Person .\n"
    ":Grad rdfs:subClassOf :Person , [ a owl:Restriction ; owl:onProperty :takes ; owl:someValuesFrom :GradCourse ] .\n"
    ":GradCourse rdfs:subClassOf :Course . :Dept rdfs:subClassOf :Org . :Univ rdfs:subClassOf :Org .\n"
    ":Student owl:equivalentClass [ a owl:Class ; owl:intersectionOf ( :Person\n"
    "  [ a owl:Restriction ; owl:onProperty :takes ; owl:someValuesFrom :Course ] ) ] .\n"
    ":Chair owl:equivalentClass [ a owl:Class ; owl:intersectionOf ( :Person\n"
    "  [ a owl:Restriction ; owl:onProperty :head ; owl:someValuesFrom :Dept ] ) ] .\n"
    "[ a owl:Restriction ; owl:onProperty :partOf ; owl:someValuesFrom :Univ ] rdfs:subClassOf :InUniv .\n"
    ":Person owl:disjointWith :Org .\n";

constexpr const char* kIndividuals[] = {"g1", "p1", "d1", "s1", "u1", "x", "c1", "w", "k", "d2"};
constexpr const char* kClasses[] = {"Person", "Student", "Grad",   "Course", "GradCourse",
                                    "Org",    "Univ",    "InUniv", "Dept",   "Chair"};

struct Case {
  const char* name;
  const char* data;  // more of the document: data, and schema triples a case adds
  bool decided;      // the Horn road answers without the whole file
};

// In every document: each individual asked about is named.
constexpr const char* kData =
    ":g1 a :Grad . :p1 :name \"Pat\" . :d1 a :Dept . :s1 :partOf :u1 . :x :takes :c1 . :w :worksFor :d2 .\n"
    ":k :partOf :u1 .\n";

const Case kCases[] = {
    {"data under the schema", ":d1 :head :p1 ; :partOf :s1 . :u1 a :Univ . :w :takes :c1 .", true},
    // k is declared, so what names it is the schema's, d2 with it; d2's type
    // is data.
    {"individuals of the schema and the data",
     ":k a owl:NamedIndividual , :Univ . :d2 :partOf :k . :d2 a :Dept . :s1 :partOf :d2 .", true},
    {"disjoint classes", ":d1 :name \"Dee\" .", true},
    {"a course that is a member", ":c1 :worksFor :d1 .", true},
    {"an individual the same as another", ":g1 owl:sameAs :x . :x :worksFor :d1 .", false},
    {"a schema outside Horn", ":Course rdfs:subClassOf [ a owl:Class ; owl:unionOf ( :GradCourse :Univ ) ] .", false},
    {"a data range the data falls outside", ":name rdfs:range xsd:integer .", false},
    {"a functional property", ":head a owl:FunctionalProperty . :d1 :head :p1 .", false},
};

std::string iri(std::string_view name) { return "http://ex.org/" + std::string(name); }

using testing::as_is;
using testing::outcome;

class HornStoreSession : public ::testing::TestWithParam<Case> {};

TEST_P(HornStoreSession, AnswersAsTheDlRouteOnTheWholeFile) {
  const Case& c = GetParam();
  trelvanic_parser::testing::TempTree tree;
  const FileRequest request{.path = tree.write("d.ttl", std::string(kPrefixes) + kSchema + kData + c.data + "\n"),
                            .trusted = true};
  auto data = open_session({.source = request}, run_here);
  auto whole = open_session({.source = request, .settings = {.profile = "dl"}}, run_here);
  ASSERT_TRUE(data.has_value());
  ASSERT_TRUE(whole.has_value());
  ASSERT_TRUE(data->data_pending());
  ASSERT_FALSE(whole->data_pending());

  EXPECT_EQ(outcome(data->check_consistency(run_here)), outcome(whole->check_consistency(run_here)));
  for (const char* a : kIndividuals) {
    for (const char* cls : kClasses) {
      const EntailmentCheck check = ClassAssertionCheck{iri(a), iri(cls)};
      EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
                outcome(whole->is_entailed<Error>(check, run_here, as_is)))
          << a << " " << cls;
    }
  }
  EXPECT_EQ(data->data_pending(), c.decided);
  // A name the document does not hold goes to the whole file, which
  // answers it.
  for (const EntailmentCheck& check : {EntailmentCheck(ClassAssertionCheck{iri("nobody"), iri("Person")}),
                                       EntailmentCheck(ClassAssertionCheck{iri("g1"), iri("Nothing-like-it")})}) {
    EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
              outcome(whole->is_entailed<Error>(check, run_here, as_is)));
  }
  EXPECT_FALSE(data->data_pending());
  EXPECT_EQ(outcome(data->check_consistency(run_here)), outcome(whole->check_consistency(run_here)));
}

INSTANTIATE_TEST_SUITE_P(Cases, HornStoreSession, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The RL route keeps its own store and answers: the Horn road is the
// automatic route's.
TEST(HornStoreSession, TheRlRouteKeepsItsAnswers) {
  trelvanic_parser::testing::TempTree tree;
  const FileRequest request{.path = tree.write("d.ttl", std::string(kPrefixes) + kSchema + ":g1 a :Grad .\n"),
                            .trusted = true};
  auto rl = open_session({.source = request, .settings = {.profile = "rl"}}, run_here);
  ASSERT_TRUE(rl.has_value());
  const auto verdict = rl->check_consistency(run_here);
  ASSERT_TRUE(verdict.has_value());
  EXPECT_FALSE(verdict->complete);
  EXPECT_TRUE(rl->data_pending());
}

}  // namespace TRELVANIC_TEST_LOCAL
}  // namespace trelvanic_facade
