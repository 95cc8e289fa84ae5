// The EL engine over loaded ontologies: gate, classification, consistency
// and the session route, from functional-syntax fixtures.
#include "el/reasoner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "profile/el_capability.h"
#include "el/ontology_input.h"
#include "parser/load.h"
#include "profile/rules.h"
#include "profile/scanner.h"

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

constexpr const char* kHeader =
    "Prefix(:=<http://ex.org/t#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
    "Ontology(<http://ex.org/t>\n";

Ontology load(const std::string& body) {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / "trelvanic_el_reasoner_test";
  std::filesystem::create_directories(dir);
  auto path = dir / ("o" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".ofn");
  std::ofstream(path) << kHeader << body << "\n)\n";
  auto o = trelvanic_parser::load_ontology_lenient(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(o.has_value()) << (o ? "" : o.error().message());
  return std::move(*o);
}

std::string local(const Ontology& o, EntityId e) {
  std::string iri(o.iris().text(o.entities().record(e).iri));
  auto hash = iri.find('#');
  return hash == std::string::npos ? iri : iri.substr(hash + 1);
}

// "A<B" for every subsumption the taxonomy holds between named classes
// (reflexive pairs left out), "A=B" for cluster members, "!A" unsatisfiable.
std::set<std::string> facts(const Ontology& o, const trelvanic_core::Taxonomy& t) {
  std::set<std::string> out;
  std::vector<EntityId> classes;
  for (uint32_t i = 0; i < o.entities().size(); ++i) {
    auto k = o.entities().record(EntityId(i)).kind;
    if (k == trelvanic_core::EntityKind::Class) classes.push_back(EntityId(i));
  }
  for (EntityId a : classes) {
    for (EntityId b : classes) {
      if (a != b && t.is_subsumed(a, b)) out.insert(local(o, a) + "<" + local(o, b));
    }
  }
  for (EntityId u : t.unsatisfiable()) out.insert("!" + local(o, u));
  return out;
}

struct ClassifyCase {
  const char* name;
  std::string body;
  std::set<std::string> expected;  // the entailed facts among the listed ones
  std::set<std::string> absent;
};

void expect_facts(const std::vector<ClassifyCase>& cases) {
  for (const auto& c : cases) {
    Ontology o = load(c.body);
    auto t = ElClassifier::classify(o);
    ASSERT_TRUE(t.has_value()) << c.name << ": " << t.error().message;
    auto got = facts(o, *t);
    for (const auto& f : c.expected) EXPECT_TRUE(got.contains(f)) << c.name << ": missing " << f;
    for (const auto& f : c.absent) EXPECT_FALSE(got.contains(f)) << c.name << ": unsound " << f;
  }
}

TEST(ElReasoner, ClassifiesLoadedOntologies) {
  std::vector<ClassifyCase> cases = {
      {"defined class through conjunction and existential",
       "EquivalentClasses(:Parent ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasChild :Person)))\n"
       "SubClassOf(:Mother ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasChild :Person)))",
       {"Mother<Parent", "Parent<Person", "Mother<Person"}, {"Parent<Mother"}},
      {"existential on the left",
       "SubClassOf(ObjectSomeValuesFrom(:hasPart :Wheel) :Vehicle)\n"
       "SubClassOf(:Car ObjectSomeValuesFrom(:hasPart :Wheel))",
       {"Car<Vehicle"}, {"Vehicle<Car"}},
      {"a range narrows the filler only",
       "SubClassOf(:Person ObjectSomeValuesFrom(:hasPet :Animal))\n"
       "ObjectPropertyRange(:hasPet :Pet)\n"
       "SubClassOf(ObjectSomeValuesFrom(:hasPet :Pet) :PetOwner)",
       {"Person<PetOwner"}, {"Animal<Pet"}},
      {"bottom through an existential",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B))\nSubClassOf(:B owl:Nothing)",
       {"!A", "!B"}, {}},
      {"disjoint classes",
       "DisjointClasses(:Cat :Dog)\nSubClassOf(:CatDog :Cat)\nSubClassOf(:CatDog :Dog)",
       {"!CatDog"}, {"!Cat", "!Dog"}},
      {"transitive property",
       "TransitiveObjectProperty(:partOf)\n"
       "SubClassOf(:Finger ObjectSomeValuesFrom(:partOf :Hand))\n"
       "SubClassOf(:Hand ObjectSomeValuesFrom(:partOf :Arm))\n"
       "EquivalentClasses(:ArmPart ObjectSomeValuesFrom(:partOf :Arm))",
       {"Finger<ArmPart", "Hand<ArmPart"}, {}},
      {"property chain",
       "SubObjectPropertyOf(ObjectPropertyChain(:hasParent :hasBrother) :hasUncle)\n"
       "SubClassOf(:Nephew ObjectSomeValuesFrom(:hasParent ObjectSomeValuesFrom(:hasBrother :Man)))\n"
       "EquivalentClasses(:HasUncle ObjectSomeValuesFrom(:hasUncle :Man))",
       {"Nephew<HasUncle"}, {"HasUncle<Nephew"}},
      {"equivalent parents give edges to every member",
       "SubClassOf(:X :A)\nEquivalentClasses(:A :B)",
       {"X<A", "X<B", "A<B", "B<A"}, {}},
  };
  expect_facts(cases);
}

// A reflexive role links every element to itself: its ranges, and those of
// its super-roles, hold everywhere, and a reflexive link may stand anywhere
// in a chain. Classes equivalent to owl:Thing stay visible whether or not
// owl:Thing is registered.
TEST(ElReasoner, ReflexiveRolesAndRanges) {
  const std::string thing = "Declaration(Class(owl:Thing))\n";
  const std::string refl_range = "ReflexiveObjectProperty(:S)\nObjectPropertyRange(:S :B)\nSubClassOf(:A :D)\n";
  const std::string super_range =
      "ReflexiveObjectProperty(:S)\nSubObjectPropertyOf(:S :T)\nObjectPropertyRange(:T :C)\n"
      "Declaration(Class(:A))\n";
  std::vector<ClassifyCase> cases = {
      {"range of a reflexive role", refl_range, {"A<B", "D<B", "A<D"}, {"B<A", "B<D"}},
      {"range of a reflexive role, owl:Thing registered", thing + refl_range,
       {"Thing<B", "B<Thing", "A<B", "D<B"}, {"B<A"}},
      {"two classes equivalent to owl:Thing", refl_range + "ObjectPropertyRange(:S :E)\n",
       {"B<E", "E<B", "A<E", "D<B"}, {"B<A"}},
      {"range of a super-role of a reflexive role", super_range, {"A<C"}, {"C<A"}},
      {"range of a super-role, owl:Thing registered", thing + super_range, {"Thing<C", "A<C"}, {}},
      {"reflexive role inside a nested existential",
       "SubClassOf(:A ObjectSomeValuesFrom(:R :B))\nReflexiveObjectProperty(:S)\nObjectPropertyRange(:R :C)\n"
       "SubClassOf(ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:S ObjectIntersectionOf(:B :C))) :E)",
       {"A<E"}, {"E<A", "B<C"}},
      {"reflexive middle link of a chain",
       "ReflexiveObjectProperty(:S)\nObjectPropertyRange(:S :M)\n"
       "SubObjectPropertyOf(ObjectPropertyChain(:R :S :H) :V)\n"
       "SubClassOf(:A ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:H :D)))\n"
       "SubClassOf(ObjectSomeValuesFrom(:V :D) :E)\n"
       "SubClassOf(:X ObjectSomeValuesFrom(:R :Y))\nSubClassOf(ObjectSomeValuesFrom(:R :M) :RM)",
       {"A<E", "X<RM", "Y<M"}, {"E<A", "D<E"}},
      {"reflexive sub-role of a transitive role",
       "ReflexiveObjectProperty(:S)\nSubObjectPropertyOf(:S :P)\nTransitiveObjectProperty(:P)\n"
       "ObjectPropertyRange(:P :R)\nSubClassOf(ObjectSomeValuesFrom(:P :A) :B)\nDeclaration(Class(:K))",
       {"A<B", "K<R", "A<R"}, {"B<A"}},
      // r1 holds of every element with itself, so r0 ∘ r2 ⊑ r1 follows, and
      // r1's range C, which its last link lacks, holds everywhere: in OWL 2
      // EL, and decided.
      {"reflexive last link of a chain with a range",
       "ReflexiveObjectProperty(:r1)\nSubObjectPropertyOf(ObjectPropertyChain(:r0 :r2 :r1) :r1)\n"
       "ObjectPropertyRange(:r1 :C)\nSubClassOf(:A ObjectSomeValuesFrom(:r0 ObjectSomeValuesFrom(:r2 :B)))\n"
       "EquivalentClasses(:E ObjectSomeValuesFrom(:r1 ObjectIntersectionOf(:B :C)))",
       {"A<E", "B<E", "A<C", "B<C"}, {"E<A", "E<B", "C<B"}},
      {"reflexivity through a cycle of sub-roles",
       "ReflexiveObjectProperty(:S)\nSubObjectPropertyOf(:S :T)\nSubObjectPropertyOf(:T :S)\n"
       "ObjectPropertyDomain(:T :D)\nDeclaration(Class(:A))",
       {"A<D"}, {}},
  };
  expect_facts(cases);
}

// Individuals are nominals: {a} has one element, so whatever is below {a}
// and has an element is a itself.
TEST(ElReasoner, ClassifiesWithNominals) {
  std::vector<ClassifyCase> cases = {
      {"hasValue on both sides",
       "EquivalentClasses(:X ObjectHasValue(:r :a))\nSubClassOf(:Y ObjectSomeValuesFrom(:r ObjectOneOf(:a)))",
       {"Y<X"}, {"X<Y"}},
      // C reaches D, D is a: what D is, a is, when C has an element; C
      // then has an s-successor in B. Neither D nor a is B otherwise.
      {"a subsumption through a nominal reached from another context",
       "SubClassOf(:C ObjectSomeValuesFrom(:r :D))\nSubClassOf(:D ObjectOneOf(:a))\nSubClassOf(:D :B)\n"
       "SubClassOf(:C ObjectHasValue(:s :a))\nEquivalentClasses(:Goal ObjectSomeValuesFrom(:s :B))\n"
       "EquivalentClasses(:Q ObjectHasValue(:s :a))",
       {"C<Goal", "D<B"}, {"Q<Goal", "D<Goal", "!C"}},
      // The range of p holds of i only where some element has p to i.
      {"a range reaches a nominal under the assumption",
       "ObjectPropertyRange(:p :R)\nSubClassOf(:X ObjectHasValue(:p :i))\nSubClassOf(:X ObjectHasValue(:q :i))\n"
       "EquivalentClasses(:Goal ObjectSomeValuesFrom(:q :R))\nEquivalentClasses(:Q ObjectHasValue(:q :i))",
       {"X<Goal"}, {"Q<Goal", "Q<X"}},
      // Asserted, the element exists: the merge holds for every class.
      {"a merge that holds in every model",
       "SubClassOf(:C ObjectSomeValuesFrom(:r :D))\nSubClassOf(:D ObjectOneOf(:a))\nSubClassOf(:D :B)\n"
       "ClassAssertion(:C :x)\nEquivalentClasses(:A ObjectOneOf(:a))\n"
       "EquivalentClasses(:Goal ObjectSomeValuesFrom(:s :B))\nEquivalentClasses(:Q ObjectHasValue(:s :a))",
       {"A<B", "Q<Goal", "A<D"}, {"B<A"}},
      {"SameIndividual merges the subsumers of two nominals",
       "ClassAssertion(:A :a)\nClassAssertion(:B :b)\nSameIndividual(:a :b)\n"
       "EquivalentClasses(:X ObjectOneOf(:a))\nEquivalentClasses(:Y ObjectOneOf(:b))",
       {"X<A", "X<B", "Y<A", "X<Y", "Y<X"}, {"A<B"}},
      {"DifferentIndividuals makes a class below both nominals unsatisfiable",
       "DifferentIndividuals(:a :b)\nSubClassOf(:C ObjectOneOf(:a))\nSubClassOf(:C ObjectOneOf(:b))\n"
       "SubClassOf(:E ObjectSomeValuesFrom(:r :C))\nDeclaration(Class(:F))",
       {"!C", "!E"}, {"!F"}},
      // C is a and C links to b over r: under C's assumption r(a, b) holds.
      {"a negative assertion contradicted under a class's assumption",
       "NegativeObjectPropertyAssertion(:r :a :b)\nSubClassOf(:C ObjectOneOf(:a))\n"
       "SubClassOf(:C ObjectSomeValuesFrom(:r :D))\nSubClassOf(:D ObjectOneOf(:b))\nDeclaration(Class(:F))",
       {"!C"}, {"!D", "!F"}},
      {"a self restriction and a reflexive property",
       "ReflexiveObjectProperty(:r)\nEquivalentClasses(:S ObjectHasSelf(:r))\nDeclaration(Class(:A))",
       {"A<S"}, {}},
      {"self restrictions through sub-properties, chains and ranges",
       "SubClassOf(:A ObjectHasSelf(:r))\nSubObjectPropertyOf(:r :s)\nEquivalentClasses(:S ObjectHasSelf(:s))\n"
       "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)\nEquivalentClasses(:T ObjectHasSelf(:t))\n"
       "ObjectPropertyRange(:r :R)\nEquivalentClasses(:Q ObjectSomeValuesFrom(:r :A))\n"
       "SubClassOf(:B ObjectSomeValuesFrom(:r :A))",
       {"A<S", "A<T", "A<R", "A<Q", "B<Q"}, {"S<A", "B<S", "Q<A"}},
      // C is a and C's r-successor is a: C loops over r.
      {"a self restriction through a nominal",
       "SubClassOf(:C ObjectOneOf(:a))\nSubClassOf(:C ObjectHasValue(:r :a))\n"
       "EquivalentClasses(:S ObjectHasSelf(:r))\nEquivalentClasses(:H ObjectHasValue(:r :a))",
       {"C<S", "C<H"}, {"H<S"}},
      {"the empty property",
       "SubObjectPropertyOf(:r owl:bottomObjectProperty)\nSubClassOf(:A ObjectSomeValuesFrom(:r :B))\n"
       "EquivalentClasses(:E ObjectSomeValuesFrom(owl:bottomObjectProperty owl:Thing))\nDeclaration(Class(:F))",
       {"!A", "!E"}, {"!B", "!F"}},
      {"the universal property as a super-property says nothing",
       "SubObjectPropertyOf(:r owl:topObjectProperty)\nSubClassOf(:A ObjectSomeValuesFrom(:r :B))\n"
       "SubObjectPropertyOf(ObjectPropertyChain(:r :r) owl:topObjectProperty)\nDeclaration(Class(:F))",
       {}, {"!A", "A<B", "F<A"}},
      // {a} is no class of the taxonomy: C's parents are the classes above a.
      {"a class below a nominal",
       "SubClassOf(:C ObjectOneOf(:a))\nClassAssertion(:B :a)\nSubClassOf(:B :D)",
       {"C<B", "C<D"}, {"B<C"}},
      // Under C's assumption i0 loops over s, so every r-predecessor of i0
      // is in C, i1 among them, so i1 = i0: r(i0, i1) by reflexivity.
      {"an assumption reaching a nominal through another nominal's link",
       "SubObjectPropertyOf(:s :r)\nReflexiveObjectProperty(:r)\nEquivalentClasses(:C ObjectSomeValuesFrom(:r ObjectHasSelf(:s)))\n"
       "SubClassOf(:C ObjectOneOf(:i0))\nSubClassOf(owl:Thing ObjectHasValue(:r :i0))\n"
       "ObjectPropertyAssertion(:r :i1 :i0)\nNegativeObjectPropertyAssertion(:r :i0 :i1)\nDeclaration(Class(:F))",
       {"!C"}, {"!F"}},
      {"equivalent object properties",
       "EquivalentObjectProperties(:p1 :p2)\nSubClassOf(:A ObjectSomeValuesFrom(:p1 :B))\n"
       "EquivalentClasses(:G ObjectSomeValuesFrom(:p2 :B))",
       {"A<G"}, {"G<A"}},
  };
  expect_facts(cases);
}

// The local names of the instances of class :name.
std::set<std::string> instance_names(const Ontology& o, const std::string& name) {
  std::set<std::string> names;
  auto cls = o.lookup_entity("http://ex.org/t#" + name);
  EXPECT_TRUE(cls.has_value()) << name;
  if (!cls) return names;
  auto got = ElClassifier::instances(o, *cls);
  EXPECT_TRUE(got.has_value()) << got.error().message;
  if (got) {
    for (EntityId e : *got) names.insert(local(o, e));
  }
  return names;
}

// ∃U.A ⊑ B over the universal property: when something is an A, everything
// is a B. Only an A that has an element in every model (through ⊤ or an
// individual) puts B everywhere; a class that reaches an A gets B (and
// what follows from B for everything it reaches) for itself. Each case as
// HermiT answers it.
TEST(ElReasoner, UniversalPropertyInExistentials) {
  const std::string u =
      "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) :B)\n"
      "SubClassOf(ObjectIntersectionOf(:B :C) :D)\nDeclaration(Class(:E))\nDeclaration(Class(:G))\n";
  std::vector<ClassifyCase> cases = {
      {"a class with an element in every model", u + "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :A))",
       {"C<B", "E<B", "C<D", "D<B", "G<B"}, {"D<C", "B<A", "!A"}},
      {"a class made nonempty only through an individual", u + "ClassAssertion(:A :a)",
       {"C<B", "E<B", "C<D"}, {"D<C", "!A"}},
      {"an empty class", u + "SubClassOf(:A owl:Nothing)", {"!A"}, {"C<B", "E<B", "C<D", "!C"}},
      {"a class that may be empty", u, {"A<B"}, {"C<B", "E<B", "C<D", "B<A"}},
      // C's element reaches an A, so in C's models everything is a B, C's
      // E-successor too; D is not: it may have no element.
      {"a class reaching the class",
       u + "SubClassOf(:C ObjectSomeValuesFrom(:r :A))\nSubClassOf(:C ObjectSomeValuesFrom(:r :E))\n"
           "SubClassOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:E :B)) :G)",
       {"A<B", "C<B", "C<D", "C<G"}, {"D<B", "E<B", "G<B", "!C"}},
      {"the universal property on the right", u + "SubClassOf(:E ObjectSomeValuesFrom(owl:topObjectProperty :A))",
       {"E<B", "A<B"}, {"C<B", "B<E"}},
      {"nothing may be an A where an element reaches it",
       "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) owl:Nothing)\n"
       "SubClassOf(:G ObjectSomeValuesFrom(:r :A))\nDeclaration(Class(:C))",
       {"!A", "!G"}, {"!C"}},
  };
  expect_facts(cases);
  // The same with the one reaching an A an individual: no model.
  const Ontology none = load("SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) owl:Nothing)\n"
                             "SubClassOf(:G ObjectSomeValuesFrom(:r :A))\nClassAssertion(:G :a)");
  auto consistent = ElEngine::is_consistent(none);
  ASSERT_TRUE(consistent.has_value()) << consistent.error().message;
  EXPECT_FALSE(*consistent);
}

TEST(ElReasoner, KeysBindNamedIndividualsOnly) {
  // a and b share z over the key: one individual. The class E has the same
  // key values, but keys say nothing about elements that are not named.
  Ontology o = load(
      "HasKey(:C (:p) ())\nClassAssertion(:C :a)\nClassAssertion(:C :b)\nObjectPropertyAssertion(:p :a :z)\n"
      "ObjectPropertyAssertion(:p :b :z)\nClassAssertion(:A :a)\n"
      "EquivalentClasses(:E ObjectIntersectionOf(:C ObjectHasValue(:p :z)))");
  EXPECT_EQ(instance_names(o, "A"), (std::set<std::string>{"a", "b"}));
  auto t = ElClassifier::classify(o);
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(facts(o, *t).contains("E<A"));
}

TEST(ElReasoner, InstancesThroughNominals) {
  // x exists, so D (below a) has an element: a is B, and so is every
  // individual the same as a.
  Ontology o = load(
      "SubClassOf(:C ObjectSomeValuesFrom(:r :D))\nSubClassOf(:D ObjectOneOf(:a))\nSubClassOf(:D :B)\n"
      "ClassAssertion(:C :x)\nSameIndividual(:a :b)\nDeclaration(NamedIndividual(:c))");
  EXPECT_EQ(instance_names(o, "B"), (std::set<std::string>{"a", "b"}));
}

// DataSomeValuesFrom and DataHasValue: two spellings of one value are one
// value, ranges meet, a range without values is ⊥, and ∃p.D ⊑ ∃q.E when
// p ⊑ q and D (with p's ranges) lies inside E.
TEST(ElReasoner, DataValuesAndRanges) {
  expect_facts({
      {"two spellings of one integer",
       "EquivalentClasses(:A DataHasValue(:d \"01\"^^xsd:integer))\n"
       "EquivalentClasses(:B DataHasValue(:d \"1\"^^xsd:integer))",
       {"A<B", "B<A"}, {}},
      {"a decimal and an integer of one value",
       "SubClassOf(:A DataHasValue(:d \"1.0\"^^xsd:decimal))\n"
       "EquivalentClasses(:B DataSomeValuesFrom(:d DataOneOf(\"1\"^^xsd:integer)))",
       {"A<B"}, {}},
      {"two values",
       "EquivalentClasses(:A DataHasValue(:d \"1\"^^xsd:integer))\n"
       "EquivalentClasses(:B DataHasValue(:d \"2\"^^xsd:integer))",
       {}, {"A<B", "B<A"}},
      {"a value in a datatype",
       "SubClassOf(:A DataHasValue(:d \"5\"^^xsd:integer))\n"
       "EquivalentClasses(:B DataSomeValuesFrom(:d xsd:decimal))\n"
       "EquivalentClasses(:C DataSomeValuesFrom(:d xsd:string))\n"
       "EquivalentClasses(:L DataSomeValuesFrom(:d rdfs:Literal))",
       {"A<B", "A<L", "B<L", "C<L"}, {"A<C", "B<A", "B<C"}},
      {"nested datatypes",
       "EquivalentClasses(:N DataSomeValuesFrom(:d xsd:nonNegativeInteger))\n"
       "EquivalentClasses(:I DataSomeValuesFrom(:d xsd:integer))\n"
       "EquivalentClasses(:C DataSomeValuesFrom(:d xsd:NCName))\n"
       "EquivalentClasses(:T DataSomeValuesFrom(:d xsd:NMTOKEN))",
       {"N<I", "C<T"}, {"I<N", "T<C", "N<T"}},
      {"empty intersections",
       "SubClassOf(:A DataSomeValuesFrom(:d DataIntersectionOf(xsd:integer xsd:string)))\n"
       "SubClassOf(:B DataSomeValuesFrom(:d DataIntersectionOf(xsd:integer DataOneOf(\"a\"))))\n"
       "SubClassOf(:C DataSomeValuesFrom(:d DataIntersectionOf(xsd:decimal DataOneOf(\"2\"^^xsd:integer))))",
       {"!A", "!B"}, {"!C"}},
      {"ranges of the property and its super-properties",
       "DataPropertyRange(:d xsd:string)\nSubDataPropertyOf(:e :d)\nDataPropertyRange(:f xsd:integer)\n"
       "SubClassOf(:A DataHasValue(:e \"1\"^^xsd:integer))\n"
       "SubClassOf(:B DataSomeValuesFrom(:f xsd:decimal))\n"
       "EquivalentClasses(:C DataSomeValuesFrom(:f xsd:integer))",
       {"!A", "B<C"}, {"!B"}},
      {"a defined datatype stands for its definition",
       "DatatypeDefinition(:age xsd:nonNegativeInteger)\nDatatypeDefinition(:one DataOneOf(\"1\"^^xsd:integer))\n"
       "DatatypeDefinition(:none DataIntersectionOf(:age xsd:string))\n"
       "EquivalentClasses(:A DataSomeValuesFrom(:d :age))\n"
       "EquivalentClasses(:I DataSomeValuesFrom(:d xsd:integer))\n"
       "SubClassOf(:O DataSomeValuesFrom(:d :one))\n"
       "SubClassOf(:E DataSomeValuesFrom(:d :none))",
       {"A<I", "O<A", "!E"}, {"I<A", "A<O", "!A"}},
      {"sub-properties, equivalences and domains",
       "SubDataPropertyOf(:e :d)\nEquivalentDataProperties(:d :g)\nDataPropertyDomain(:g :D)\n"
       "SubClassOf(:A DataHasValue(:e \"1\"^^xsd:integer))\n"
       "EquivalentClasses(:B DataSomeValuesFrom(:g xsd:integer))\n"
       "EquivalentClasses(:C DataSomeValuesFrom(:e xsd:integer))",
       {"A<B", "A<C", "A<D", "B<D", "C<B"}, {"B<C"}},
      {"one value of a functional property for its sub-properties two steps below",
       "FunctionalDataProperty(:f)\nSubDataPropertyOf(:e :f)\nSubDataPropertyOf(:g :e)\n"
       "SubClassOf(:A DataHasValue(:g \"1\"^^xsd:integer))\nSubClassOf(:A DataHasValue(:f \"2\"^^xsd:integer))\n"
       "SubClassOf(:B DataHasValue(:g \"1\"^^xsd:integer))\nSubClassOf(:B DataHasValue(:f \"01\"^^xsd:integer))\n"
       "SubClassOf(:C DataSomeValuesFrom(:g rdfs:Literal))\nSubClassOf(:C DataSomeValuesFrom(:f xsd:integer))\n"
       "EquivalentClasses(:E DataSomeValuesFrom(:g xsd:integer))",
       {"!A", "C<E"}, {"!B", "E<C"}},
      {"the empty and the universal data property",
       "SubClassOf(:A DataSomeValuesFrom(owl:bottomDataProperty xsd:integer))\n"
       "SubDataPropertyOf(:e owl:bottomDataProperty)\nSubClassOf(:B DataHasValue(:e \"1\"^^xsd:integer))\n"
       "SubDataPropertyOf(:d owl:topDataProperty)\nSubClassOf(:C DataHasValue(:d \"1\"^^xsd:integer))",
       {"!A", "!B"}, {"!C"}},
  });
  // Data values are no individuals: where everything is the individual a,
  // a's values hold of every individual, yet two values stay two.
  expect_facts({{"one individual",
                 "SubClassOf(owl:Thing ObjectOneOf(:a))\nClassAssertion(DataHasValue(:d \"1\"^^xsd:integer) :a)\n"
                 "EquivalentClasses(:C DataHasValue(:d \"1\"^^xsd:integer))\n"
                 "EquivalentClasses(:E DataHasValue(:d \"2\"^^xsd:integer))\nSubClassOf(:B :B)",
                 {"B<C", "E<C"}, {"C<E", "B<E"}}});
}

TEST(ElReasoner, DataAssertionsRealise) {
  Ontology o = load(
      "EquivalentClasses(:B DataSomeValuesFrom(:d xsd:decimal))\nSubDataPropertyOf(:e :d)\n"
      "DataPropertyAssertion(:e :a \"3\"^^xsd:integer)\nDataPropertyAssertion(:e :b \"x\")");
  EXPECT_EQ(instance_names(o, "B"), (std::set<std::string>{"a"}));
}

TEST(ElReasoner, GateRefusesWhatTheEngineDoesNotDecide) {
  struct Case { const char* body; const char* message; };
  for (auto c : std::vector<Case>{
           {"SubClassOf(:C ObjectUnionOf(:D :E))", "ontology is not in OWL EL profile (detected Dl): uses ObjectUnionOf"},
           // Inside OWL 2 EL, but not taken by the engine: named as such.
           // A datatype defined twice (the two could contradict each other
           // whether used or not) or through itself.
           {"DatatypeDefinition(:t xsd:integer)\nDatatypeDefinition(:t xsd:string)\n"
            "SubClassOf(:C DataHasValue(:d \"1\"^^xsd:integer))",
            "EL engine does not reason with a data range outside OWL 2 EL (detected Dl)"},
           {"DatatypeDefinition(:t DataIntersectionOf(:t xsd:integer))\nSubClassOf(:C DataSomeValuesFrom(:d :t))",
            "EL engine does not reason with a data range outside OWL 2 EL (detected Dl)"},
           {"DatatypeDefinition(:t DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer))\n"
            "SubClassOf(:C DataSomeValuesFrom(:d :t))",
            "EL engine does not reason with a data range outside OWL 2 EL (detected Dl)"},
           {"FunctionalDataProperty(owl:topDataProperty)\nSubClassOf(:C DataHasValue(:d \"1\"^^xsd:integer))",
            "EL engine does not reason with owl:topDataProperty beyond inclusions and assertions (detected Dl)"},
           {"SubClassOf(:C DataSomeValuesFrom(:d xsd:boolean))",
            "EL engine does not reason with a data range outside OWL 2 EL (detected Dl)"},
           {"SubClassOf(:C DataAllValuesFrom(:d xsd:integer))", "EL engine does not reason with DataAllValuesFrom"},
           {"SubClassOf(:C DataHasValue(:d \"x\"^^xsd:integer))",
            "EL engine does not reason with a literal without a known data value"},
           {"SubClassOf(:C DataSomeValuesFrom(owl:topDataProperty xsd:integer))",
            "EL engine does not reason with owl:topDataProperty beyond inclusions and assertions"},
           // An enumeration of two is a union: outside OWL 2 EL.
           {"SubClassOf(:C ObjectOneOf(:i :j))", "ontology is not in OWL EL profile (detected Dl): uses ObjectOneOf"},
           {"SubClassOf(:C ObjectAllValuesFrom(:r :D))", "ontology is not in OWL EL profile (detected Dl)"},
           {"FunctionalObjectProperty(:r)\nSubClassOf(:A :B)", "ontology is not in OWL EL profile"},
           {"InverseObjectProperties(:r :s)\nSubClassOf(:A :B)", "ontology is not in OWL EL profile"},
           // A range of the chain's super-property that its last link lacks
           // is beyond the normal forms: refused, not answered partly.
           {"SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)\nObjectPropertyRange(:t :C)\n"
            "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s :B)))",
            "ontology is not in OWL EL profile (detected Dl): uses a range of a property chain's super-property that "
            "is not a range of its last property"},
       }) {
    Ontology o = load(c.body);
    auto t = ElClassifier::classify(o);
    ASSERT_FALSE(t.has_value()) << c.body;
    EXPECT_EQ(t.error().kind, ErrorKind::NotEl) << c.body;
    EXPECT_TRUE(t.error().message.starts_with(c.message)) << t.error().message;
  }
  // The empty ontology passes and gives an empty taxonomy.
  auto empty = ElClassifier::classify(Ontology());
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->edges().empty());
}

// Everything the engine says it decides reaches the engine whole: each
// construct of its list, used in a loaded ontology, passes the gate and is
// translated, so the list never names what the translation would refuse.
TEST(ElReasoner, EveryConstructTheEngineListsIsTranslated) {
  const char* bodies[] = {
      "SubClassOf(:A :B)",
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
      "SubClassOf(ObjectIntersectionOf(:A :B) :C)",
      "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))",
      "EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))",
      "DisjointClasses(:A :B)",
      "SubObjectPropertyOf(:r :s)",
      "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)",
      "TransitiveObjectProperty(:r)",
      "ReflexiveObjectProperty(:r)",
      "ObjectPropertyDomain(:r :A)",
      "ObjectPropertyRange(:r :A)",
      "ClassAssertion(:A :i)",
      "ObjectPropertyAssertion(:r :i :j)",
      "SubClassOf(:A ObjectOneOf(:i))",
      "SubClassOf(:A ObjectHasValue(:r :i))",
      "EquivalentObjectProperties(:r :s)",
      "SameIndividual(:i :j)",
      "DifferentIndividuals(:i :j)",
      "NegativeObjectPropertyAssertion(:r :i :j)",
      "SubClassOf(:A ObjectHasSelf(:r))",
      "HasKey(:A (:r) ())",
      "SubClassOf(:A DataHasValue(:d \"1\"^^xsd:integer))",
      "SubClassOf(:A DataSomeValuesFrom(:d DataIntersectionOf(xsd:integer xsd:decimal)))",
      "SubDataPropertyOf(:d :e)",
      "EquivalentDataProperties(:d :e)",
      "DataPropertyDomain(:d :A)",
      "DataPropertyRange(:d xsd:string)",
      "DataPropertyAssertion(:d :i \"1\"^^xsd:integer)",
      "NegativeDataPropertyAssertion(:d :i \"1\"^^xsd:integer)",
      "HasKey(:A () (:d))",
      "FunctionalDataProperty(:d)",
  };
  trelvanic_profile::ConstructMask shown = 0;
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Ontology o = load(body);
    shown |= trelvanic_profile::scan_construct_mask(o);
    auto gate = validate_el_profile(o);
    EXPECT_TRUE(gate.has_value()) << gate.error().message;
    auto input = build_ontology_input(o);
    EXPECT_TRUE(input.has_value()) << input.error().what;
  }
  // Annotation and Import carry no logic, and a subclass axiom with an
  // intersection above is recorded as such only by the RDF mapping, which
  // splits it into the told axioms the fixture above gives; every other
  // listed construct has its fixture.
  const trelvanic_profile::ConstructMask not_shown =
      trelvanic_profile::construct_bit(trelvanic_core::OwlConstruct::Annotation) |
      trelvanic_profile::construct_bit(trelvanic_core::OwlConstruct::Import) |
      trelvanic_profile::construct_bit(trelvanic_core::OwlConstruct::SubClassOfIntersection);
  EXPECT_EQ(trelvanic_profile::construct_set(trelvanic_profile::kElEngineConstructs & ~not_shown & ~shown),
            trelvanic_core::ConstructSet{});
}

TEST(ElReasoner, Consistency) {
  struct Case { const char* body; bool consistent; };
  for (auto c : std::vector<Case>{
           {"Declaration(Class(owl:Nothing))\nSubClassOf(:A owl:Nothing)", true},
           {"DisjointClasses(:A :B)\nSubClassOf(:C :A)\nSubClassOf(:C :B)", true},
           {"DisjointClasses(:A :B)\nClassAssertion(:A :x)\nClassAssertion(:B :x)", false},
           {"DisjointClasses(:Person :Place)\nObjectPropertyDomain(:livesIn :Person)\n"
            "ClassAssertion(:Place :x)\nObjectPropertyAssertion(:livesIn :x :y)", false},
           {"DisjointClasses(:Person :Place)\nObjectPropertyRange(:livesIn :Place)\n"
            "ClassAssertion(:Person :y)\nObjectPropertyAssertion(:livesIn :x :y)", false},
           {"SubClassOf(:A ObjectSomeValuesFrom(:r :B))\nSubClassOf(:B owl:Nothing)\nClassAssertion(:A :x)",
            false},
           {"ObjectPropertyAssertion(:r :x :y)\nSubClassOf(ObjectSomeValuesFrom(:r owl:Thing) :A)\n"
            "DisjointClasses(:A :B)\nClassAssertion(:B :y)", true},
           // Keys merge named individuals sharing a named value.
           {"HasKey(:C (:p) ())\nClassAssertion(:C :a)\nClassAssertion(:C :b)\nObjectPropertyAssertion(:p :a :z)\n"
            "ObjectPropertyAssertion(:p :b :z)\nDifferentIndividuals(:a :b)", false},
           {"HasKey(:C (:p) ())\nClassAssertion(:C :a)\nClassAssertion(:C :b)\nObjectPropertyAssertion(:p :a :z)\n"
            "ObjectPropertyAssertion(:p :b :y)\nDifferentIndividuals(:a :b)", true},
           {"HasKey(:C (:p :q) ())\nClassAssertion(:C :a)\nClassAssertion(:C :b)\nObjectPropertyAssertion(:p :a :z)\n"
            "ObjectPropertyAssertion(:p :b :z)\nDifferentIndividuals(:a :b)", true},
           // The shared value reached through an existential and a nominal.
           {"HasKey(ObjectSomeValuesFrom(:s owl:Thing) (:p) ())\nClassAssertion(ObjectSomeValuesFrom(:s :D) :a)\n"
            "ClassAssertion(ObjectHasValue(:s :w) :b)\nSubClassOf(:D ObjectHasValue(:p :z))\n"
            "ClassAssertion(ObjectSomeValuesFrom(:p ObjectOneOf(:z)) :a)\nObjectPropertyAssertion(:p :b :z)\n"
            "DifferentIndividuals(:a :b)", false},
           // The empty property relates nothing; the universal one any two.
           {"ObjectPropertyAssertion(owl:bottomObjectProperty :a :b)", false},
           {"SubObjectPropertyOf(:r owl:bottomObjectProperty)\nObjectPropertyAssertion(:r :a :b)", false},
           {"SubObjectPropertyOf(ObjectPropertyChain(:r :s) owl:bottomObjectProperty)\n"
            "ObjectPropertyAssertion(:r :a :b)\nClassAssertion(ObjectSomeValuesFrom(:s owl:Thing) :b)", false},
           {"SubObjectPropertyOf(:r owl:bottomObjectProperty)\nSubClassOf(:A ObjectSomeValuesFrom(:r :B))", true},
           {"SubObjectPropertyOf(:r owl:topObjectProperty)\nObjectPropertyAssertion(owl:topObjectProperty :a :b)\n"
            "ObjectPropertyAssertion(:r :a :b)", true},
           {"NegativeObjectPropertyAssertion(owl:topObjectProperty :a :b)", false},
           // Individuals are nominals; negative assertions clash with the
           // link they deny, however it is entailed.
           {"DifferentIndividuals(:a :b)\nSameIndividual(:a :b)", false},
           {"DifferentIndividuals(:a :b :c)\nClassAssertion(ObjectOneOf(:c) :a)", false},
           {"DifferentIndividuals(:a :b)\nSubClassOf(:C ObjectOneOf(:a))\nSubClassOf(:C ObjectOneOf(:b))", true},
           {"DifferentIndividuals(:a :b)\nSubClassOf(:C ObjectOneOf(:a))\nSubClassOf(:C ObjectOneOf(:b))\n"
            "ClassAssertion(ObjectSomeValuesFrom(:r :C) :x)", false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nObjectPropertyAssertion(:r :a :b)", false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nObjectPropertyAssertion(:s :a :b)\nSubObjectPropertyOf(:s :r)",
            false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nObjectPropertyAssertion(:r :b :a)", true},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nClassAssertion(ObjectHasValue(:r :b) :a)", false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nClassAssertion(ObjectSomeValuesFrom(:r :D) :a)\n"
            "SubClassOf(:D ObjectOneOf(:b))", false},
           {"NegativeObjectPropertyAssertion(:t :a :c)\nObjectPropertyAssertion(:r :a :b)\n"
            "ObjectPropertyAssertion(:s :b :c)\nSubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)", false},
           {"NegativeObjectPropertyAssertion(:r :a :a)\nReflexiveObjectProperty(:r)", false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nReflexiveObjectProperty(:r)\nSameIndividual(:a :b)", false},
           {"NegativeObjectPropertyAssertion(:r :a :b)\nReflexiveObjectProperty(:r)", true},
           // Only a class's own assumption makes r(a, b) hold: consistent.
           {"NegativeObjectPropertyAssertion(:r :a :b)\nSubClassOf(:C ObjectOneOf(:a))\n"
            "SubClassOf(:C ObjectSomeValuesFrom(:r ObjectOneOf(:b)))", true},
           // Data values: one value however it is spelt, a range that
           // leaves none, keys over data properties.
           {"DataPropertyAssertion(:d :i \"1\"^^xsd:integer)\n"
            "NegativeDataPropertyAssertion(:d :i \"01\"^^xsd:integer)", false},
           {"DataPropertyAssertion(:e :i \"1.0\"^^xsd:decimal)\nSubDataPropertyOf(:e :d)\n"
            "NegativeDataPropertyAssertion(:d :i \"1\"^^xsd:integer)", false},
           {"ClassAssertion(DataHasValue(:d \"1\"^^xsd:integer) :i)\n"
            "NegativeDataPropertyAssertion(:d :i \"1\"^^xsd:integer)", false},
           {"DataPropertyAssertion(:d :i \"1\"^^xsd:integer)\n"
            "NegativeDataPropertyAssertion(:d :i \"2\"^^xsd:integer)", true},
           {"DataPropertyAssertion(:d :i \"1\"^^xsd:integer)\nDataPropertyRange(:d xsd:string)", false},
           {"DataPropertyAssertion(:d :i \"1\"^^xsd:integer)\nDataPropertyRange(:d xsd:decimal)", true},
           {"DataPropertyAssertion(owl:bottomDataProperty :i \"1\"^^xsd:integer)", false},
           {"NegativeDataPropertyAssertion(owl:topDataProperty :i \"1\"^^xsd:integer)", false},
           {"HasKey(:C () (:d))\nClassAssertion(:C :a)\nClassAssertion(:C :b)\n"
            "DataPropertyAssertion(:d :a \"01\"^^xsd:integer)\nDataPropertyAssertion(:d :b \"1\"^^xsd:integer)\n"
            "DifferentIndividuals(:a :b)", false},
           {"HasKey(:C () (:d))\nClassAssertion(:C :a)\nClassAssertion(:C :b)\n"
            "DataPropertyAssertion(:d :a \"2\"^^xsd:integer)\nDataPropertyAssertion(:d :b \"1\"^^xsd:integer)\n"
            "DifferentIndividuals(:a :b)", true},
           {"HasKey(:C () (:d))\nClassAssertion(ObjectIntersectionOf(:C DataHasValue(:d \"x\")) :a)\n"
            "ClassAssertion(:C :b)\nDataPropertyAssertion(:d :b \"x\"^^xsd:string)\nDifferentIndividuals(:a :b)",
            false},
           // A value of a datatype is no particular value: no key binds.
           {"HasKey(:C () (:d))\nClassAssertion(ObjectIntersectionOf(:C DataSomeValuesFrom(:d xsd:integer)) :a)\n"
            "ClassAssertion(ObjectIntersectionOf(:C DataSomeValuesFrom(:d xsd:integer)) :b)\n"
            "DifferentIndividuals(:a :b)", true},
       }) {
    Ontology o = load(c.body);
    auto r = ElEngine::is_consistent(o);
    ASSERT_TRUE(r.has_value()) << c.body << ": " << r.error().message;
    EXPECT_EQ(*r, c.consistent) << c.body;
  }
}

// Told data assertions (an edit's, not a load's) are read with the value
// their datatype IRI gives, though the ontology names no such datatype;
// the ontology itself is left as it was.
TEST(ElReasoner, ToldDataAssertionsReadTheirDatatypeByItsIri) {
  const std::string xsd_integer = "http://www.w3.org/2001/XMLSchema#integer";
  struct Case {
    const char* positive;
    const char* negative;
    bool consistent;
  };
  for (const Case& c : {Case{"1", "01", false}, Case{"1", "2", true}}) {
    Ontology o = load("Declaration(DataProperty(:d))\nDeclaration(NamedIndividual(:i))");
    const EntityId d = *o.lookup_entity("http://ex.org/t#d");
    const EntityId i = *o.lookup_entity("http://ex.org/t#i");
    using trelvanic_core::Axiom;
    ASSERT_TRUE(o.add_axiom(Axiom::data_property_assertion(i, d, {c.positive, xsd_integer})));
    ASSERT_TRUE(o.add_axiom(Axiom::negative_data_property_assertion(i, d, {c.negative, xsd_integer})));
    ASSERT_FALSE(o.lookup_entity(xsd_integer));
    const size_t entities = o.entity_count();
    auto r = ElEngine::is_consistent(o);
    ASSERT_TRUE(r.has_value()) << c.positive << " " << c.negative << ": " << r.error().message;
    EXPECT_EQ(*r, c.consistent) << c.positive << " " << c.negative;
    EXPECT_EQ(o.entity_count(), entities);
  }
}

TEST(ElReasoner, InconsistentOntologyMakesEveryClassUnsatisfiable) {
  Ontology o = load("DisjointClasses(:A :B)\nClassAssertion(:A :x)\nClassAssertion(:B :x)\nSubClassOf(:C :A)");
  auto t = ElClassifier::classify(o);
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->edges().empty());
  EXPECT_EQ(t->unsatisfiable().size(), 3u);
}

// A saturation past the size freed on a thread of its own: the taxonomy
// owes it nothing, and back-to-back runs (with and without the trace)
// give the same edges.
TEST(ElReasoner, LargeSaturationFreedApartLeavesTheTaxonomyWhole) {
  constexpr int kClasses = 20000;  // above the size freed apart
  std::string body;
  for (int i = 0; i < kClasses; ++i) {
    body += "SubClassOf(:C" + std::to_string(i) + " ObjectIntersectionOf(:D" + std::to_string(i % 50) +
            " ObjectSomeValuesFrom(:r :D0)))\n";
  }
  Ontology o = load(body);
  std::vector<std::pair<EntityId, EntityId>> first;
  for (bool trace : {false, true, false}) {
    auto report = ElClassifier::classify_with_options(o, trace);
    ASSERT_TRUE(report.has_value());
    std::vector edges(report->taxonomy.edges().begin(), report->taxonomy.edges().end());
    ASSERT_EQ(edges.size(), size_t{kClasses});
    if (first.empty()) {
      first = edges;
    } else {
      EXPECT_EQ(edges, first);
    }
  }
  auto c51 = *o.lookup_entity("http://ex.org/t#C51");
  auto d1 = *o.lookup_entity("http://ex.org/t#D1");
  EXPECT_NE(std::find(first.begin(), first.end(), std::pair{c51, d1}), first.end());
}

TEST(ElReasoner, RoutedSessionReusesAnUnchangedOntology) {
  Ontology o = load("SubClassOf(:A :B)\nSubClassOf(:B :C)");
  auto r = *trelvanic_core::ReasonerBuilder{.incremental = true}.build(std::move(o));
  auto first = classify_routed(r);
  ASSERT_TRUE(first.has_value());
  ASSERT_NE(r.session(), nullptr);
  EXPECT_EQ(r.session()->profile(), trelvanic_core::Profile::El);
  auto second = classify_routed(r);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(std::vector(first->taxonomy.edges().begin(), first->taxonomy.edges().end()),
            std::vector(second->taxonomy.edges().begin(), second->taxonomy.edges().end()));

  // A change is seen: the next call classifies afresh.
  auto d = *r.ontology_mut().entity_id("http://ex.org/t#D", trelvanic_core::EntityKind::Class);
  auto c = *r.ontology().lookup_entity("http://ex.org/t#C");
  ASSERT_TRUE(r.ontology_mut().add_axiom(trelvanic_core::Axiom::sub_class_of(c, d)).has_value());
  auto third = classify_routed(r);
  ASSERT_TRUE(third.has_value());
  auto a = *r.ontology().lookup_entity("http://ex.org/t#A");
  EXPECT_TRUE(third->taxonomy.is_subsumed(a, d));

  // Without the incremental switch the slot ends empty.
  auto plain = *trelvanic_core::ReasonerBuilder{}.build(r.ontology().clone());
  plain.set_session(std::make_unique<ElSession>());
  ASSERT_TRUE(classify_routed(plain).has_value());
  EXPECT_EQ(plain.session(), nullptr);
}

TEST(ElReasoner, TraceSpeaksOfEntities) {
  Ontology o = load("SubClassOf(:A :B)\nSubClassOf(:B :C)");
  auto report = ElClassifier::classify_with_options(o, true);
  ASSERT_TRUE(report.has_value());
  auto a = *o.lookup_entity("http://ex.org/t#A");
  auto c = *o.lookup_entity("http://ex.org/t#C");
  bool found = false;
  for (size_t i = 0; i < report->trace.size(); ++i) {
    if (report->trace.step(i).conclusion == trelvanic_core::TraceConclusion::sub(a.value, c.value)) found = true;
  }
  EXPECT_TRUE(found);
  auto untraced = ElClassifier::classify_with_options(o, false);
  ASSERT_TRUE(untraced.has_value());
  EXPECT_TRUE(untraced->trace.empty());
}

// Assertions taken in by `update` give the instances a fresh build of the
// grown ontology gives, and what a case names ("a:D" holds, "!a:D" not).
TEST(ElInstances, UpdateTakesInAssertionsAsAFreshBuild) {
  struct Case {
    const char* body;
    std::vector<std::string> added;  // "a C" class assertion, "a p b" property assertion
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"SubClassOf(:Marked :T)\nClassAssertion(:Marked :a0)\nObjectPropertyAssertion(:next :a0 :a1)\n"
       "ObjectPropertyAssertion(:next :a1 :a2)",
       {"a1 Marked"},
       {"a1:T", "!a2:Marked", "!a2:T"}},
      {"SubClassOf(ObjectSomeValuesFrom(:p :B) :D)\nClassAssertion(:A :a)\nDeclaration(Class(:B))\n"
       "Declaration(ObjectProperty(:p))\nDeclaration(NamedIndividual(:b))",
       {"b B", "a p b"},
       {"a:D", "!b:D"}},
      {"SubObjectPropertyOf(:p :q)\nObjectPropertyDomain(:q :Q)\nDeclaration(ObjectProperty(:p))\n"
       "Declaration(NamedIndividual(:a))\nDeclaration(NamedIndividual(:b))",
       {"a p b"},
       {"a:Q", "!b:Q"}},
      // Without a model every individual is in every class.
      {"DisjointClasses(:A :B)\nClassAssertion(:A :a)\nDeclaration(NamedIndividual(:b))", {"a B"}, {"b:A", "b:B"}},
  };
  for (const Case& c : cases) {
    Ontology o = load(c.body);
    auto session = ElInstances::build(o);
    ASSERT_TRUE(session.has_value()) << c.body << ": " << session.error().message;
    auto id = [&](const std::string& name) { return *o.lookup_entity("http://ex.org/t#" + name); };
    for (const std::string& text : c.added) {
      std::vector<std::string> w;
      for (size_t at = 0, next; at <= text.size(); at = next + 1) {
        next = std::min(text.find(' ', at), text.size());
        w.push_back(text.substr(at, next - at));
      }
      auto axiom = w.size() == 2 ? trelvanic_core::Axiom::class_assertion(id(w[0]), id(w[1]))
                                 : trelvanic_core::Axiom::object_property_assertion(id(w[0]), id(w[1]), id(w[2]));
      ASSERT_TRUE(o.add_axiom(std::move(axiom)).has_value());
    }
    auto updated = session->update(o);
    ASSERT_TRUE(updated.has_value() && *updated) << c.body;
    auto fresh = ElInstances::build(o);
    ASSERT_TRUE(fresh.has_value());
    for (uint32_t e = 0; e < o.entities().size(); ++e) {
      EXPECT_EQ(session->instances(EntityId(e)), fresh->instances(EntityId(e))) << c.body << " class " << e;
    }
    for (const std::string& fact : c.expected) {
      const bool negated = fact[0] == '!';
      const size_t colon = fact.find(':');
      const std::string ind = fact.substr(negated, colon - negated);
      auto members = session->instances(id(fact.substr(colon + 1)));
      const bool member = std::find(members.begin(), members.end(), id(ind)) != members.end();
      EXPECT_EQ(member, !negated) << c.body << " " << fact;
    }
  }
}

// Anything but class and property assertions leaves the session stale.
TEST(ElInstances, OtherChangesAskForAFreshBuild) {
  Ontology o = load("ClassAssertion(:A :a)\nDeclaration(NamedIndividual(:b))");
  auto a = *o.lookup_entity("http://ex.org/t#a");
  auto b = *o.lookup_entity("http://ex.org/t#b");
  {
    Ontology grown = o.clone();
    auto session = *ElInstances::build(grown);
    ASSERT_TRUE(grown.add_axiom(trelvanic_core::Axiom::same_individual({a, b})).has_value());
    EXPECT_FALSE(*session.update(grown));
  }
  {
    Ontology grown = o.clone();
    auto session = *ElInstances::build(grown);
    auto c = *grown.entity_id("http://ex.org/t#C", trelvanic_core::EntityKind::Class);
    ASSERT_TRUE(grown.add_axiom(trelvanic_core::Axiom::class_assertion(b, c)).has_value());
    EXPECT_FALSE(*session.update(grown));
  }
}

}  // namespace
}  // namespace trelvanic_el
