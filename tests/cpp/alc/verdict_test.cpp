// End-to-end verdicts on small ontologies: knowledge-base consistency and
// class satisfiability. `allowed` lists every acceptable answer: a case
// whose calculus is not built yet may be undecided, never wrong.
#include <initializer_list>
#include <vector>

#include "fixture.h"

namespace trelvanic_alc::testing {
inline namespace TRELVANIC_TEST_LOCAL {

using V = Verdict;

struct Case {
  const char* what;
  const char* body;
  const char* cls;  // nullptr: knowledge-base consistency
  std::vector<Verdict> allowed;
};

const Case kCases[] = {
    {"every element has a predecessor over a role whose domain bounds its successors: the chain of"
     " predecessors is blocked and ends",
     "SubClassOf(:C2 :C6) SubClassOf(ObjectAllValuesFrom(ObjectInverseOf(:r0) ObjectUnionOf(:C5 :C5))"
     " ObjectIntersectionOf(:C6 :C2 :C5)) ObjectPropertyRange(ObjectInverseOf(:r0) ObjectSomeValuesFrom(:r0 :C0))"
     " ObjectPropertyDomain(:r0 ObjectMaxCardinality(3 :r0 :C3)) EquivalentClasses(:C5 owl:Nothing)"
     " ClassAssertion(:C1 :i0)",
     nullptr, {V::True}},
    {"a functional role counts the edges of its sub-roles",
     "FunctionalObjectProperty(:f) SubObjectPropertyOf(:s :f) DisjointClasses(:B :C)"
     " SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:s :B) ObjectSomeValuesFrom(:f :C)))",
     "A", {V::False}},
    {"an inverse-functional role merges the sources of its edges",
     "InverseFunctionalObjectProperty(:f) DisjointClasses(:B :C) SubClassOf(:A ObjectIntersectionOf("
     "ObjectSomeValuesFrom(ObjectInverseOf(:f) :B) ObjectSomeValuesFrom(ObjectInverseOf(:f) :C)))",
     "A", {V::False}},
    {"an existential cycle with blocking stays satisfiable",
     "SubClassOf(:A ObjectSomeValuesFrom(:R :A)) SubClassOf(:B ObjectAllValuesFrom(:R ObjectComplementOf(:B)))"
     " EquivalentClasses(:X ObjectIntersectionOf(:A :B))",
     "X", {V::True}},
    {"a world whose label is part of an older one's is not blocked by it when the older one's ∀ over the"
     " inverse forbids what the world's parent holds",
     "SubClassOf(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:s :H) ObjectSomeValuesFrom(:t :K)))"
     " SubClassOf(:H ObjectSomeValuesFrom(:r :A)) SubClassOf(:K ObjectIntersectionOf(:D ObjectSomeValuesFrom(:r :A)))"
     " SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r)"
     " ObjectAllValuesFrom(ObjectInverseOf(:r) ObjectComplementOf(:D))))",
     "X", {V::False}},
    {"... and blocked where the parent allows it",
     "SubClassOf(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:s :H) ObjectSomeValuesFrom(:t :K)))"
     " SubClassOf(:H ObjectSomeValuesFrom(:r :A)) SubClassOf(:K ObjectSomeValuesFrom(:r :A))"
     " SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r)"
     " ObjectAllValuesFrom(ObjectInverseOf(:r) ObjectComplementOf(:D))))",
     "X", {V::True}},
    {"a cycle that forbids its own filler is unsatisfiable",
     "SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:R :A) ObjectAllValuesFrom(:R ObjectComplementOf(:A))))",
     "A", {V::False}},
    {"a named class keeps its told superclasses beside its definition",
     "EquivalentClasses(:A ObjectUnionOf(:B :C)) SubClassOf(:A :E)"
     " SubClassOf(:E ObjectIntersectionOf(ObjectComplementOf(:B) ObjectComplementOf(:C)))",
     "A", {V::False}},
    {"a universal left side is no evidence",
     "SubClassOf(ObjectAllValuesFrom(:r :A) :B) EquivalentClasses(:X ObjectIntersectionOf(ObjectComplementOf(:B)"
     " ObjectSomeValuesFrom(:r :A) ObjectSomeValuesFrom(:s owl:Thing) ObjectSomeValuesFrom(:r ObjectComplementOf(:A))))",
     "X", {V::True}},
    {"∀ over a transitive role reaches two steps",
     "TransitiveObjectProperty(:t) EquivalentClasses(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:t"
     " ObjectSomeValuesFrom(:t :A)) ObjectAllValuesFrom(:t ObjectComplementOf(:A))))",
     "X", {V::False}},
    {"∀ over a transitive sub-role of the restricted role",
     "TransitiveObjectProperty(:t) SubObjectPropertyOf(:t :s) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectSomeValuesFrom(:t ObjectSomeValuesFrom(:t :A)) ObjectAllValuesFrom(:s ObjectComplementOf(:A))))",
     "X", {V::False}},
    {"∀ and ∀ with opposite fillers need no successor",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectAllValuesFrom(:r :A) ObjectAllValuesFrom(:r"
     " ObjectComplementOf(:A))))",
     "X", {V::True}},
    {"a cycle of existentials over disjoint classes is consistent",
     "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:r :A)) DisjointClasses(:A :B)"
     " ClassAssertion(:A :a)",
     nullptr, {V::True}},
    {"∀ over an inverse reaches the parent",
     "SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:r :A) ObjectAllValuesFrom(ObjectInverseOf(:r) :D)))"
     " EquivalentClasses(:X ObjectIntersectionOf(ObjectComplementOf(:D) ObjectSomeValuesFrom(:r :A)))",
     "X", {V::False}},
    {"an inverse functional chain needs pairwise blocking",
     "FunctionalObjectProperty(:f) SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:f) :A))"
     " EquivalentClasses(:X ObjectIntersectionOf(ObjectComplementOf(:A) ObjectSomeValuesFrom(ObjectInverseOf(:f) :A)))",
     "X", {V::True}},
    // Many worlds with one label under parents that differ: blocking asks a
    // few of them whether the parents fit, not every one at every sweep.
    {"a functional inverse tree with many equal labels under different parents",
     "InverseObjectProperties(:r0 :r1) EquivalentClasses(:C0 ObjectSomeValuesFrom(:r0 ObjectComplementOf(:C2)))"
     " SubClassOf(ObjectAllValuesFrom(ObjectInverseOf(:r1) ObjectAllValuesFrom(ObjectInverseOf(:r0) :C7)) :C2)"
     " SubClassOf(ObjectMinCardinality(0 :r1 :C7) :C6) SubClassOf(:C4 :C0)"
     " SubClassOf(ObjectExactCardinality(3 ObjectInverseOf(:r1) :C7) ObjectComplementOf(ObjectSomeValuesFrom(:r1 :C7)))"
     " InverseFunctionalObjectProperty(ObjectInverseOf(:r1)) ObjectPropertyDomain(:r0 :C5)"
     " DisjointClasses(owl:Thing ObjectComplementOf(:C5)) SubClassOf(:C5 ObjectSomeValuesFrom(:r1"
     " ObjectAllValuesFrom(:r1 :C5))) ObjectPropertyDomain(:r0 :C4)",
     nullptr, {V::True}},
    {"an existential absorbed as a universal over the inverse",
     "SubClassOf(ObjectSomeValuesFrom(:r :A) :B) EquivalentClasses(:X ObjectIntersectionOf(ObjectComplementOf(:B)"
     " ObjectSomeValuesFrom(:r :A)))",
     "X", {V::False}},
    {"a conjunction of names fires only when all are present",
     "SubClassOf(ObjectIntersectionOf(:A :B) owl:Nothing) EquivalentClasses(:X ObjectIntersectionOf(:A :C))"
     " EquivalentClasses(:Y ObjectIntersectionOf(:A :B :C))",
     "X", {V::True}},
    {"... and closes the branch once they are",
     "SubClassOf(ObjectIntersectionOf(:A :B) owl:Nothing) EquivalentClasses(:Y ObjectIntersectionOf(:A :B :C))",
     "Y", {V::False}},
    {"a conjunction of names fires at an individual that holds all of them after another lacked one",
     "SubClassOf(ObjectIntersectionOf(:A :B :C :D) owl:Nothing) ClassAssertion(ObjectIntersectionOf(:A :B :C) :a)"
     " ClassAssertion(ObjectIntersectionOf(:B :C :D) :b) ClassAssertion(ObjectIntersectionOf(:A :B :C :D) :c)",
     nullptr, {V::False}},
    {"... and at none where each lacks another one",
     "SubClassOf(ObjectIntersectionOf(:A :B :C :D) owl:Nothing) ClassAssertion(ObjectIntersectionOf(:A :B :C) :a)"
     " ClassAssertion(ObjectIntersectionOf(:B :C :D) :b) ClassAssertion(ObjectIntersectionOf(:A :C :D) :c)"
     " ClassAssertion(ObjectIntersectionOf(:A :B :D) :d)",
     nullptr, {V::True}},
    {"a class named Thing is not owl:Thing",
     "SubClassOf(:Thing :C) EquivalentClasses(:Y ObjectComplementOf(:C))", "Y", {V::True}},
    {"domain and range on an assertion",
     "ObjectPropertyDomain(:r :A) ObjectPropertyRange(:r :B) DisjointClasses(:A :B) ObjectPropertyAssertion(:r :a :a)",
     nullptr, {V::False}},
    {"a role assertion meets an existential's absorbed consequence",
     "ClassAssertion(ObjectSomeValuesFrom(:r :A) :a) ObjectPropertyAssertion(:r :a :b)"
     " ClassAssertion(ObjectAllValuesFrom(:s :X) :b) SubClassOf(:A ObjectSomeValuesFrom(:s ObjectComplementOf(:X)))",
     nullptr, {V::True}},
    {"a reflexive role puts a loop on an anonymous world",
     "ReflexiveObjectProperty(:r) ClassAssertion(ObjectSomeValuesFrom(:s ObjectAllValuesFrom(:r owl:Nothing)) :a)",
     nullptr, {V::False}},
    {"irreflexive against self", "IrreflexiveObjectProperty(:r) ClassAssertion(ObjectHasSelf(:r) :a)", nullptr,
     {V::False}},
    {"a self restriction under an empty universal is harmless",
     "SubObjectPropertyOf(:p :r) ClassAssertion(ObjectIntersectionOf(ObjectAllValuesFrom(:r ObjectHasSelf(:p))"
     " ObjectAllValuesFrom(:r owl:Nothing)) :a)",
     nullptr, {V::True}},
    {"asymmetric against a symmetric pair",
     "AsymmetricObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :a)", nullptr,
     {V::False}},
    {"disjoint properties on one pair",
     "DisjointObjectProperties(:p :q) SubObjectPropertyOf(:s :p) ObjectPropertyAssertion(:s :a :b)"
     " ObjectPropertyAssertion(:q :a :b)",
     nullptr, {V::False}},
    {"a negative assertion against a transitive path",
     "TransitiveObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :c)"
     " NegativeObjectPropertyAssertion(:r :a :c)",
     nullptr, {V::False}},
    {"an inverse assertion counts for the inverse property",
     "InverseObjectProperties(:p :q) ObjectPropertyAssertion(:p :a :b) ClassAssertion(ObjectAllValuesFrom(:q"
     " owl:Nothing) :b)",
     nullptr, {V::False}},
    {"two declared inverses of one property both count",
     "InverseObjectProperties(:p :q) InverseObjectProperties(:p :s) ObjectPropertyAssertion(:q :a :b)"
     " ClassAssertion(ObjectAllValuesFrom(:s owl:Nothing) :a)",
     nullptr, {V::False}},
    {"same and different individuals", "SameIndividual(:a :b) DifferentIndividuals(:a :b)", nullptr, {V::False}},
    {"same individuals share their classes",
     "SameIndividual(:a :b) ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:A) :b)", nullptr, {V::False}},
    // Number restrictions and merging.
    {"≥2 makes two distinct successors",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectMinCardinality(2 :r :A) ObjectAllValuesFrom(:r :B)"
     " ObjectMaxCardinality(1 :r :B)))",
     "X", {V::False}},
    {"≤ merges without greedy commits",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectMaxCardinality(2 :r) ObjectSomeValuesFrom(:r :A)"
     " ObjectSomeValuesFrom(:r :C))) SubClassOf(:A ObjectAllValuesFrom(:q ObjectComplementOf(:D)))"
     " SubClassOf(:C ObjectSomeValuesFrom(:q :D))",
     "X", {V::True}},
    {"the choose rule",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectMaxCardinality(0 :r ObjectIntersectionOf(:A :B))"
     " ObjectSomeValuesFrom(:r :A) ObjectAllValuesFrom(:r :B)))",
     "X", {V::False}},
    {"a merge under a disjunction respects different individuals",
     "ClassAssertion(ObjectUnionOf(ObjectMaxCardinality(1 :r) ObjectComplementOf(:D)) :x) ClassAssertion(:D :x)"
     " ObjectPropertyAssertion(:r :x :a) ObjectPropertyAssertion(:r :x :b) DifferentIndividuals(:a :b)",
     nullptr, {V::False}},
    {"≤1 on a sub-role does not count the super-role's edges",
     "SubObjectPropertyOf(:s :r) DisjointClasses(:A :B) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectMaxCardinality(1 :s) ObjectSomeValuesFrom(:s :A) ObjectSomeValuesFrom(:r :B)))",
     "X", {V::True}},
    {"≤1 on a super-role counts the sub-role's edges",
     "SubObjectPropertyOf(:s :r) DisjointClasses(:A :B) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectMaxCardinality(1 :r) ObjectSomeValuesFrom(:s :A) ObjectSomeValuesFrom(:r :B)))",
     "X", {V::False}},
    {"a functional property merges its two values",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :b) ObjectPropertyAssertion(:p :a :c)", nullptr,
     {V::True}},
    {"... unless they are different",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :b) ObjectPropertyAssertion(:p :a :c)"
     " DifferentIndividuals(:b :c)",
     nullptr, {V::False}},
    {"a merge carries classes across",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :b) ObjectPropertyAssertion(:p :a :c)"
     " ClassAssertion(:A :b) ClassAssertion(ObjectComplementOf(:A) :c)",
     nullptr, {V::False}},
    {"inverse functional merges the subjects",
     "InverseFunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :b :a) ObjectPropertyAssertion(:p :c :a)"
     " ClassAssertion(:A :b) ClassAssertion(ObjectComplementOf(:A) :c)",
     nullptr, {V::False}},
    {"exact cardinality both ways",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectExactCardinality(2 :r :A) ObjectMinCardinality(3 :r :A)))", "X",
     {V::False}},
    {"a negated ≥ is ≤",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectComplementOf(ObjectMinCardinality(2 :r :C))"
     " ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C :A)) ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C"
     " ObjectComplementOf(:A)))))",
     "X", {V::False}},
    {"a world merged into a nominal's world: the merge is part of every later clash",
     "SubClassOf(:C2 ObjectOneOf(:i3 :i0)) SubClassOf(owl:Thing ObjectIntersectionOf(ObjectSomeValuesFrom(:r1 :C2)"
     " ObjectSomeValuesFrom(ObjectInverseOf(:r1) :C3) :C2)) EquivalentClasses(:X ObjectIntersectionOf(:C0"
     " ObjectComplementOf(:C3)))",
     "X", {V::True, V::Undecided}},
    // Keys over object properties, on named individuals only.
    {"a key makes two individuals with a shared value equal",
     "HasKey(:C (:k) ()) ClassAssertion(:C :x) ClassAssertion(:C :y) ObjectPropertyAssertion(:k :x :v)"
     " ObjectPropertyAssertion(:k :y :v) ClassAssertion(:A :x) ClassAssertion(ObjectComplementOf(:A) :y)",
     nullptr, {V::False}},
    {"a key without a shared value merges nothing",
     "HasKey(:C (:k) ()) ClassAssertion(:C :x) ClassAssertion(:C :y) ObjectPropertyAssertion(:k :x :v)"
     " ObjectPropertyAssertion(:k :y :w) DifferentIndividuals(:x :y)",
     nullptr, {V::True}},
    {"a key's class decided on every named individual",
     "HasKey(ObjectSomeValuesFrom(:s owl:Thing) (:k) ()) ObjectPropertyAssertion(:s :x :z)"
     " ObjectPropertyAssertion(:s :y :z) ObjectPropertyAssertion(:k :x :v) ObjectPropertyAssertion(:k :y :v)"
     " DifferentIndividuals(:x :y)",
     nullptr, {V::False}},
    {"a key does not reach anonymous worlds",
     "HasKey(:C (:k) ()) ClassAssertion(ObjectIntersectionOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C"
     " ObjectHasValue(:k :v) :A)) ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C ObjectHasValue(:k :v)"
     " ObjectComplementOf(:A)))) :x)",
     nullptr, {V::True, V::Undecided}},
    {"a qualified at-most whose filler the successors take only by a later choice",
     "SubClassOf(:E ObjectIntersectionOf(ObjectComplementOf(:B) ObjectComplementOf(:C))) DisjointClasses(:B :C)"
     " EquivalentClasses(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:r :B) ObjectSomeValuesFrom(:r :C)"
     " ObjectMaxCardinality(1 :r :A) ObjectAllValuesFrom(:r ObjectUnionOf(:E :A))))",
     "X", {V::False}},
    {"... and merges them when they may be one",
     "SubClassOf(:E ObjectIntersectionOf(ObjectComplementOf(:B) ObjectComplementOf(:C)))"
     " EquivalentClasses(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:r :B) ObjectSomeValuesFrom(:r :C)"
     " ObjectMaxCardinality(1 :r :A) ObjectAllValuesFrom(:r ObjectUnionOf(:E :A))))",
     "X", {V::True}},
    // Property axioms over inverses, told of the named property.
    {"the domain of an inverse is on the object",
     "ObjectPropertyDomain(ObjectInverseOf(:r) :A) ObjectPropertyAssertion(:r :a :b)"
     " ClassAssertion(ObjectComplementOf(:A) :b)",
     nullptr, {V::False}},
    {"... and not on the subject",
     "ObjectPropertyDomain(ObjectInverseOf(:r) :A) ObjectPropertyAssertion(:r :a :b)"
     " ClassAssertion(ObjectComplementOf(:A) :a)",
     nullptr, {V::True}},
    {"a complex range of an inverse is on the subject",
     "ObjectPropertyRange(ObjectInverseOf(:r) ObjectSomeValuesFrom(:s :B)) ObjectPropertyAssertion(:r :a :b)"
     " ClassAssertion(ObjectAllValuesFrom(:s owl:Nothing) :a)",
     nullptr, {V::False}},
    {"a complex range is on every successor",
     "ObjectPropertyRange(:r ObjectUnionOf(:A :B)) EquivalentClasses(:X ObjectSomeValuesFrom(:r"
     " ObjectIntersectionOf(ObjectComplementOf(:A) ObjectComplementOf(:B))))",
     "X", {V::False}},
    {"a functional inverse gives an object one subject",
     "FunctionalObjectProperty(ObjectInverseOf(:f)) ObjectPropertyAssertion(:f :a :c) ObjectPropertyAssertion(:f :b :c)"
     " DifferentIndividuals(:a :b)",
     nullptr, {V::False}},
    {"... and a subject many objects",
     "FunctionalObjectProperty(ObjectInverseOf(:f)) ObjectPropertyAssertion(:f :a :b) ObjectPropertyAssertion(:f :a :c)"
     " DifferentIndividuals(:b :c)",
     nullptr, {V::True}},
    {"an inverse-functional inverse is functional",
     "InverseFunctionalObjectProperty(ObjectInverseOf(:f)) EquivalentClasses(:X ObjectMinCardinality(2 :f))", "X",
     {V::False}},
    {"a property equivalent to an inverse",
     "EquivalentObjectProperties(:r ObjectInverseOf(:s)) ObjectPropertyAssertion(:r :a :b)"
     " ClassAssertion(ObjectAllValuesFrom(:s owl:Nothing) :b)",
     nullptr, {V::False}},
    {"disjoint with an inverse: the pair the other way round",
     "DisjointObjectProperties(:r ObjectInverseOf(:s)) ObjectPropertyAssertion(:r :a :b)"
     " ObjectPropertyAssertion(:s :b :a)",
     nullptr, {V::False}},
    {"... but not the same way round",
     "DisjointObjectProperties(:r ObjectInverseOf(:s)) ObjectPropertyAssertion(:r :a :b)"
     " ObjectPropertyAssertion(:s :a :b)",
     nullptr, {V::True}},
    {"disjoint with an inverse on anonymous worlds",
     "DisjointObjectProperties(:r ObjectInverseOf(:s)) SubObjectPropertyOf(:s ObjectInverseOf(:r))"
     " InverseFunctionalObjectProperty(:r) EquivalentClasses(:Y ObjectSomeValuesFrom(:r"
     " ObjectSomeValuesFrom(:s owl:Thing)))",
     "Y", {V::False}},
    {"asymmetric inverse", "AsymmetricObjectProperty(ObjectInverseOf(:r)) ObjectPropertyAssertion(:r :a :b)"
     " ObjectPropertyAssertion(:r :b :a)", nullptr, {V::False}},
    {"irreflexive inverse", "IrreflexiveObjectProperty(ObjectInverseOf(:r)) ClassAssertion(ObjectHasSelf(:r) :a)",
     nullptr, {V::False}},
    {"reflexive inverse",
     "ReflexiveObjectProperty(ObjectInverseOf(:r)) ClassAssertion(ObjectAllValuesFrom(:r owl:Nothing) :a)", nullptr,
     {V::False}},
    {"a self restriction over an inverse",
     "ClassAssertion(ObjectHasSelf(ObjectInverseOf(:r)) :a) ClassAssertion(ObjectAllValuesFrom(:r owl:Nothing) :a)",
     nullptr, {V::False}},
    {"a negative assertion over an inverse turns around",
     "NegativeObjectPropertyAssertion(ObjectInverseOf(:r) :a :b) ObjectPropertyAssertion(:r :b :a)", nullptr,
     {V::False}},
    {"... and says nothing of the pair the same way round",
     "NegativeObjectPropertyAssertion(ObjectInverseOf(:r) :a :b) ObjectPropertyAssertion(:r :a :b)", nullptr,
     {V::True}},
    // A role with a transitive sub-role has edges the graph leaves out: x r y r z
    // gives x two r-successors, so ≤1 r forces y = z.
    {"at most over a transitive role",
     "TransitiveObjectProperty(:r) DisjointClasses(:C :D) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectMaxCardinality(1 :r) ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C ObjectSomeValuesFrom(:r :D)))))",
     "X", {V::False, V::Undecided}},
    {"disjointness over a transitive sub-role",
     "TransitiveObjectProperty(:t) SubObjectPropertyOf(:t :r) DisjointObjectProperties(:r :s)"
     " ObjectPropertyAssertion(:t :a :b) ObjectPropertyAssertion(:t :b :c) ObjectPropertyAssertion(:s :a :c)",
     nullptr, {V::False, V::Undecided}},
    // More successors than the world limit allows are never made, one by one
    // or all at once: the answer is left open in bounded time.
    {"an at-least restriction past the world limit",
     "ClassAssertion(ObjectMinCardinality(4294967295 :r) :a)", nullptr, {V::Undecided, V::True}},
    {"... whose successors would all be told apart",
     "ClassAssertion(ObjectIntersectionOf(ObjectMinCardinality(100000 :r :C) ObjectAllValuesFrom(:r :D)) :a)",
     nullptr, {V::Undecided, V::True}},
    {"... and one that contradicts an at-most restriction",
     "ClassAssertion(ObjectIntersectionOf(ObjectMinCardinality(300 :r) ObjectMaxCardinality(299 :r)) :a)", nullptr,
     {V::Undecided, V::False}},
    // The complement of the largest bound a count holds asks for more
    // successors than it holds, which a model may well have.
    {"more than the largest bound", "ClassAssertion(ObjectComplementOf(ObjectMaxCardinality(4294967295 :r)) :a)",
     nullptr, {V::Undecided, V::True}},
    {"... and other than exactly that many",
     "ClassAssertion(ObjectIntersectionOf(ObjectMinCardinality(4294967295 :r) ObjectComplementOf("
     "ObjectExactCardinality(4294967295 :r))) :a)",
     nullptr, {V::Undecided, V::True}},
    {"... and of data values",
     "ClassAssertion(ObjectComplementOf(DataMaxCardinality(4294967295 :d xsd:integer)) :a)", nullptr,
     {V::Undecided, V::True}},
    // Constructs not decided yet: never a wrong answer.
    {"a data restriction is not decided",
     "EquivalentClasses(:X ObjectIntersectionOf(DataMinCardinality(3 :p xsd:integer) DataMaxCardinality(2 :p"
     " xsd:string)))",
     "X", {V::Undecided, V::True}},
    {"a disjunctive nominal",
     "ClassAssertion(ObjectOneOf(:a :b) :x) ClassAssertion(ObjectIntersectionOf(:C ObjectSomeValuesFrom(:q"
     " owl:Thing)) :a) ClassAssertion(ObjectComplementOf(:C) :b)",
     nullptr, {V::Undecided, V::True}},
    {"a property chain",
     "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :q) ClassAssertion(ObjectIntersectionOf(ObjectMaxCardinality(5"
     " :v) ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s owl:Thing)) ObjectAllValuesFrom(:q"
     " ObjectSomeValuesFrom(:u owl:Nothing))) :a)",
     nullptr, {V::False}},
    // The NN rule: an at-most restriction on an individual over the inverse
    // edge from an anonymous world guesses how many such neighbours there
    // are and makes them individuals of their own.
    {"a tree world reaching an individual under an inverse at-most restriction",
     "ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:r)) :o) EquivalentClasses(:X ObjectSomeValuesFrom(:s"
     " ObjectSomeValuesFrom(:r ObjectOneOf(:o))))",
     "X", {V::True}},
    {"... a neighbour that has not decided the filler decides it first",
     "ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:r) :B) :o) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:r ObjectOneOf(:o))) ObjectSomeValuesFrom(:t"
     " ObjectSomeValuesFrom(:r ObjectOneOf(:o)))))",
     "X", {V::True}},
    {"... two of them with different classes",
     "ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:r)) :o) EquivalentClasses(:X ObjectIntersectionOf("
     "ObjectSomeValuesFrom(:s ObjectIntersectionOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:o))))"
     " ObjectSomeValuesFrom(:s ObjectIntersectionOf(ObjectComplementOf(:A) ObjectSomeValuesFrom(:r"
     " ObjectOneOf(:o))))))",
     "X", {V::False}},
    {"... two of them under a bound of two",
     "ClassAssertion(ObjectMaxCardinality(2 ObjectInverseOf(:r) :B) :o) SubClassOf(:B ObjectSomeValuesFrom(:r"
     " ObjectOneOf(:o))) EquivalentClasses(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:s ObjectIntersectionOf(:A"
     " :B)) ObjectSomeValuesFrom(:s ObjectIntersectionOf(ObjectComplementOf(:A) :B))))",
     "X", {V::True}},
    {"... a guess that leaves no room for a third",
     "ClassAssertion(ObjectMaxCardinality(2 ObjectInverseOf(:r) :B) :o) SubClassOf(:B ObjectSomeValuesFrom(:r"
     " ObjectOneOf(:o))) DisjointClasses(:A :C) EquivalentClasses(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:s"
     " ObjectIntersectionOf(:A :B)) ObjectSomeValuesFrom(:s ObjectIntersectionOf(:C :B)) ObjectSomeValuesFrom(:s"
     " ObjectIntersectionOf(ObjectComplementOf(:A) ObjectComplementOf(:C) :B))))",
     "X", {V::False}},
    {"... and the individual's own neighbours beside them",
     "ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:r)) :o) ObjectPropertyAssertion(:r :a :o)"
     " ClassAssertion(ObjectComplementOf(:A) :a) EquivalentClasses(:X ObjectSomeValuesFrom(:s ObjectIntersectionOf(:A"
     " ObjectSomeValuesFrom(:r ObjectOneOf(:o)))))",
     "X", {V::False}},
    // The choose rule asks each neighbour for the filler or its complement
    // as a whole: a successor holding one disjunct of a union filler holds
    // the filler.
    {"an at-most restriction over a union filler merges its successors",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectMaxCardinality(1 :r ObjectUnionOf(:A :B))"
     " ObjectSomeValuesFrom(:r :A) ObjectSomeValuesFrom(:r :B)))",
     "X", {V::True}},
    {"... and clashes when the disjuncts cannot meet",
     "DisjointClasses(:A :B) EquivalentClasses(:X ObjectIntersectionOf(ObjectMaxCardinality(1 :r ObjectUnionOf(:A :B))"
     " ObjectSomeValuesFrom(:r :A) ObjectSomeValuesFrom(:r :B)))",
     "X", {V::False}},
    {"... and over the complement of an intersection",
     "EquivalentClasses(:X ObjectIntersectionOf(ObjectMaxCardinality(1 :r ObjectComplementOf(ObjectIntersectionOf(:A"
     " :B))) ObjectSomeValuesFrom(:r ObjectComplementOf(:A)) ObjectSomeValuesFrom(:r ObjectComplementOf(:B))"
     " ObjectAllValuesFrom(:r :C)))",
     "X", {V::True}},
    {"an individual merged into a world told it is not that individual clashes",
     "ClassAssertion(ObjectComplementOf(ObjectOneOf(:a)) :x) ObjectPropertyAssertion(:p :y :x)"
     " ObjectPropertyAssertion(:p :y :a) FunctionalObjectProperty(:p)",
     nullptr, {V::False}},
    {"... as when a symmetric property's range of two individuals leaves no room for a negative assertion",
     "SymmetricObjectProperty(:p) ObjectPropertyRange(:p ObjectOneOf(:a :b)) ObjectPropertyAssertion(:p :a :a)"
     " ObjectPropertyAssertion(:p :b :b) ObjectPropertyAssertion(:p :x :y) ObjectPropertyAssertion(:p :y :z)"
     " NegativeObjectPropertyAssertion(:p :x :z)",
     nullptr, {V::False}},
    {"nothing anywhere is unsatisfiable",
     "EquivalentClasses(:X ObjectAllValuesFrom(owl:topObjectProperty owl:Nothing))", "X", {V::False}},
    {"a universal over the universal role reaches the ABox",
     "ClassAssertion(ObjectComplementOf(:C) :a) EquivalentClasses(:X ObjectAllValuesFrom(owl:topObjectProperty :C))",
     "X", {V::False}},
    {"... and worlds made later",
     "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :D)) EquivalentClasses(:X"
     " ObjectIntersectionOf(ObjectAllValuesFrom(owl:topObjectProperty ObjectComplementOf(:D)) :A))",
     "X", {V::False}},
    {"an existential over the universal role needs a witness somewhere",
     "SubClassOf(:A ObjectSomeValuesFrom(owl:topObjectProperty :B)) SubClassOf(:B :E) EquivalentClasses(:X"
     " ObjectIntersectionOf(:A ObjectAllValuesFrom(owl:topObjectProperty ObjectComplementOf(:E))))",
     "X", {V::False}},
    {"... which need not be the world itself",
     "SubClassOf(:A ObjectSomeValuesFrom(owl:topObjectProperty :B)) DisjointClasses(:A :B)", "A", {V::True}},
};

class Verdicts : public ::testing::TestWithParam<Case> {};

TEST_P(Verdicts, AnswerIsAllowed) {
  const Case& c = GetParam();
  auto o = load(c.body);
  auto dl = DlOntology::from_ontology(o);
  ASSERT_TRUE(dl.has_value());
  Tableau t(*dl);
  const Verdict v =
      c.cls == nullptr ? verdict(t.is_consistent()) : verdict(t.is_class_satisfiable(entity(dl->ontology(), c.cls)));
  EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), v), c.allowed.end()) << c.what << ": got " << name(v);
}

INSTANTIATE_TEST_SUITE_P(Cases, Verdicts, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace trelvanic_alc::testing
