// Data under a Horn schema: each rule by which a class reaches an
// individual (through an anonymous successor, across asserted edges, from
// data values), inconsistency, and what the road leaves to the tableau
// (every expected answer is HermiT's).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "horn/data.h"
#include "parser/load.h"

namespace trelvanic_horn {
// Each call gets its own temporary file: the process id keeps apart the files of parallel test
// processes, and the static counter keeps apart the calls within one process.
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// This prefix is both the ":" namespace written into every loaded ontology and the prefix that
// classes_of strips to get local names.
constexpr const char* kNs = "http://ex.org/d#";

// Every body is wrapped in an ontology that declares individuals a, b and c and data properties d
// and e, so a case can name c although no assertion mentions it.
Ontology load_data(const std::string& body) {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / "trelvanic_horn_data_test";
  std::filesystem::create_directories(dir);
  auto path = dir / ("o" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".ofn");
  std::ofstream(path) << "Prefix(:=<" << kNs << ">)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
                         "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\nOntology(<http://ex.org/d>\n"
                      << "Declaration(NamedIndividual(:a))\nDeclaration(NamedIndividual(:b))\n"
                         "Declaration(NamedIndividual(:c))\nDeclaration(DataProperty(:d))\n"
                         "Declaration(DataProperty(:e))\n"
                      << body << "\n)\n";
  // The file is removed before the result is checked, so a failed parse leaves nothing behind. On
  // failure an empty Ontology is returned, and the case then fails on its expectations instead of
  // stopping the test.
  auto o = trelvanic_parser::load_ontology_lenient(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(o.has_value()) << (o ? "" : o.error().message());
  return o ? std::move(*o) : Ontology();
}

// The local names of an individual's classes, ascending.
std::vector<std::string> classes_of(const Ontology& o, const HornDataReport& r, const std::string& individual) {
  std::vector<std::string> out;
  const auto e = o.lookup_entity(kNs + individual);
  // A name the ontology lacks is searched as EntityId(UINT32_MAX) instead of reading an empty
  // optional, and the check below reports the name.
  const auto at = std::find(r.individuals.begin(), r.individuals.end(), e.value_or(EntityId(UINT32_MAX)));
  EXPECT_NE(at, r.individuals.end()) << individual;
  // Returning empty here lets the loop in the caller go on to its next case.
  if (at == r.individuals.end()) return out;
  for (EntityId c : r.types[at - r.individuals.begin()]) {
    auto iri = o.entity_iri(c);
    if (iri && iri->starts_with(kNs)) out.emplace_back(iri->substr(std::string_view(kNs).size()));
  }
  // Sorting makes the comparison independent of the order in which the report lists classes.
  std::sort(out.begin(), out.end());
  return out;
}

// One realisation case: `why` labels failures, `individual` is a local name, and `classes` lists
// its expected local names in ascending order.
struct TypeCase {
  const char* why;
  const char* body;
  const char* individual;
  std::vector<std::string> classes;
};

TEST(HornData, ClassesOfIndividuals) {
  const TypeCase cases[] = {
      {"back from an anonymous successor", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :C)) ClassAssertion(:A :a)", "a", {"A", "C"}},
      {"universal across an asserted edge", "SubClassOf(:A ObjectAllValuesFrom(:r :B)) ClassAssertion(:A :a) "
       "ObjectPropertyAssertion(:r :a :b)", "b", {"B"}},
      {"domain", "ObjectPropertyDomain(:r :A) ObjectPropertyRange(:r :B) ObjectPropertyAssertion(:r :a :b)", "a", {"A"}},
      {"range", "ObjectPropertyDomain(:r :A) ObjectPropertyRange(:r :B) ObjectPropertyAssertion(:r :a :b)", "b", {"B"}},
      {"inverse property's domain", "InverseObjectProperties(:r :s) ObjectPropertyDomain(:s :C) "
       "ObjectPropertyAssertion(:r :a :b)", "b", {"C"}},
      {"transitive property", "TransitiveObjectProperty(:r) SubClassOf(:A ObjectAllValuesFrom(:r :B)) "
       "ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :c)", "c", {"B"}},
      {"sub-property", "SubObjectPropertyOf(:r :s) SubClassOf(:A ObjectAllValuesFrom(:s :B)) ClassAssertion(:A :a) "
       "ObjectPropertyAssertion(:r :a :b)", "b", {"B"}},
      {"existential on the left", "SubClassOf(ObjectSomeValuesFrom(:r :B) :C) ClassAssertion(:B :b) "
       "ObjectPropertyAssertion(:r :a :b)", "a", {"C"}},
      {"conjunction of asserted classes", "SubClassOf(ObjectIntersectionOf(:A :B) :C) ClassAssertion(:A :a) "
       "ClassAssertion(:B :a)", "a", {"A", "B", "C"}},
      {"a class reached late crosses an edge", "SubClassOf(:A ObjectSomeValuesFrom(:r :D)) "
       "SubClassOf(:D ObjectAllValuesFrom(ObjectInverseOf(:r) :E)) SubClassOf(:E ObjectAllValuesFrom(:s :F)) "
       "SubClassOf(ObjectSomeValuesFrom(:s :F) :G) ClassAssertion(:A :a) ObjectPropertyAssertion(:s :a :b)", "a",
       {"A", "E", "G"}},
      {"an edge's class reaches the successor's context", "SubClassOf(:A ObjectAllValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectSomeValuesFrom(:s :C)) SubClassOf(:C ObjectAllValuesFrom(ObjectInverseOf(:s) :D)) "
       "SubClassOf(ObjectSomeValuesFrom(:r :D) :E) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)", "a",
       {"A", "E"}},
      {"universal asserted", "ClassAssertion(ObjectAllValuesFrom(:r :B) :a) ObjectPropertyAssertion(:r :a :b)",
       "b", {"B"}},
      {"complex class asserted", "SubClassOf(ObjectSomeValuesFrom(:r :B) :C) "
       "ClassAssertion(ObjectSomeValuesFrom(:r :B) :a)", "a", {"C"}},
      {"data property's domain, and one above", "SubDataPropertyOf(:e :d) DataPropertyDomain(:d :A) "
       "DataPropertyDomain(:e :B) DataPropertyAssertion(:e :a \"x\")", "a", {"A", "B"}},
      {"an individual in no assertion", "SubClassOf(owl:Thing :A)", "c", {"A"}},
  };
  // Each case must realise without refusal, be consistent, and give the individual exactly the
  // listed classes. In the data-property case, a gets B from e's domain and A from the domain of d
  // above e.
  for (const TypeCase& c : cases) {
    const Ontology o = load_data(c.body);
    auto r = realise_horn_data(o, false);
    ASSERT_TRUE(r.has_value()) << c.why << ": " << r.error();
    EXPECT_FALSE(r->inconsistent) << c.why;
    EXPECT_EQ(classes_of(o, *r, c.individual), c.classes) << c.why;
  }
}

TEST(HornData, InconsistentData) {
  const char* cases[] = {
      // The anonymous successor sends B back to a, which is disjoint from A.
      "DisjointClasses(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) "
      "SubClassOf(:C ObjectAllValuesFrom(ObjectInverseOf(:r) :B)) ClassAssertion(:A :a)",
      // Across two asserted edges.
      "SubClassOf(:A ObjectAllValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(:r owl:Nothing)) "
      "ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :c)",
      "ClassAssertion(owl:Nothing :a)",
  };
  for (const char* body : cases) {
    const Ontology o = load_data(body);
    // Unlike the other calls in this document, these pass true as the second argument. Even for
    // inconsistent data the report must still carry a taxonomy.
    auto r = realise_horn_data(o, true);
    ASSERT_TRUE(r.has_value()) << body << ": " << r.error();
    EXPECT_TRUE(r->inconsistent) << body;
    ASSERT_TRUE(r->taxonomy.has_value());
  }
  // A consistent neighbour of the first: no B comes back.
  const Ontology o = load_data("DisjointClasses(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) "
                               "SubClassOf(:C ObjectAllValuesFrom(:r :B)) ClassAssertion(:A :a)");
  auto r = realise_horn_data(o, false);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_FALSE(r->inconsistent);
}

TEST(HornData, LeavesToTheTableau) {
  const char* cases[] = {
      "FunctionalObjectProperty(:r) ObjectPropertyAssertion(:r :a :b)",
      "SameIndividual(:a :b)",
      "NegativeObjectPropertyAssertion(:r :a :b)",
      "DataPropertyRange(:d xsd:integer) DataPropertyAssertion(:d :a \"x\")",
      "ClassAssertion(ObjectMaxCardinality(1 :r) :a)",
      "SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a)",
      "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) :B) ClassAssertion(:A :a)",
  };
  // Each body holds a construct that is left to the tableau, so the call returns no value instead
  // of a report: functionality, equality, negative assertions, a datatype range, counting, a
  // union, and the universal property in an existential.
  for (const char* body : cases) {
    auto r = realise_horn_data(load_data(body), false);
    EXPECT_FALSE(r.has_value()) << body;
  }
}

}  // namespace
}  // namespace trelvanic_horn
