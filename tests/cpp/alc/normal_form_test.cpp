// Negation normal form and where axioms land in the normal form.
#include <string>

#include "core/axiom_index.h"
#include "fixture.h"

namespace trelvanic_alc::testing {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::CeId;
using trelvanic_core::DlAxiomKind;

// The class expression asserted of individual `ind`: the DL store's, or a
// told assertion's named class, interned there.
CeId asserted(trelvanic_core::Ontology& o, const std::string& ind) {
  const auto e = entity(o, ind);
  const auto& dl = o.dl();
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    const auto a = dl.axiom(i);
    if (a.kind == DlAxiomKind::ClassAssertion && a.individual() == e) return a.class_expr();
  }
  for (trelvanic_core::AxiomId id : o.index().by_kind(trelvanic_core::AxiomKind::ClassAssertion)) {
    const auto a = o.axioms().view(id);
    if (a.individual() == e) return o.dl_mut().intern_ce(trelvanic_core::ClassExpr::atomic(a.class_id()));
  }
  ADD_FAILURE() << "no assertion of " << ind;
  return CeId(0);
}

struct NnfCase {
  const char* given;
  const char* expected;  // already in negation normal form
};

TEST(NegationNormalForm, ComplementsOfEveryFormAtAnyDepth) {
  const NnfCase cases[] = {
      {"ObjectComplementOf(ObjectMinCardinality(2 :r :C))", "ObjectMaxCardinality(1 :r :C)"},
      {"ObjectComplementOf(ObjectMaxCardinality(1 :r))", "ObjectMinCardinality(2 :r)"},
      {"ObjectComplementOf(ObjectExactCardinality(1 :r))",
       "ObjectUnionOf(ObjectAllValuesFrom(:r owl:Nothing) ObjectMinCardinality(2 :r))"},
      {"ObjectComplementOf(ObjectMinCardinality(0 :r :C))", "owl:Nothing"},
      {"ObjectComplementOf(ObjectHasValue(:r :i))", "ObjectAllValuesFrom(:r ObjectComplementOf(ObjectOneOf(:i)))"},
      {"ObjectComplementOf(ObjectSomeValuesFrom(:r ObjectAllValuesFrom(:s ObjectComplementOf(ObjectSomeValuesFrom(:t"
       " ObjectComplementOf(:A))))))",
       "ObjectAllValuesFrom(:r ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:t ObjectComplementOf(:A))))"},
      {"ObjectComplementOf(ObjectIntersectionOf(:A ObjectUnionOf(:B ObjectComplementOf(:C))))",
       "ObjectUnionOf(ObjectComplementOf(:A) ObjectIntersectionOf(ObjectComplementOf(:B) :C))"},
      {"ObjectComplementOf(ObjectOneOf(:i :j))",
       "ObjectIntersectionOf(ObjectComplementOf(ObjectOneOf(:i)) ObjectComplementOf(ObjectOneOf(:j)))"},
      {"ObjectComplementOf(ObjectMaxCardinality(0 :r ObjectComplementOf(:A)))",
       "ObjectSomeValuesFrom(:r ObjectComplementOf(:A))"},
  };
  std::string body;
  for (size_t i = 0; i < std::size(cases); ++i) {
    body += "ClassAssertion(" + std::string(cases[i].given) + " :g" + std::to_string(i) + ")\n";
    body += "ClassAssertion(" + std::string(cases[i].expected) + " :e" + std::to_string(i) + ")\n";
  }
  auto o = load(body);
  std::vector<std::pair<CeId, CeId>> pairs;
  for (size_t i = 0; i < std::size(cases); ++i)
    pairs.emplace_back(asserted(o, "g" + std::to_string(i)), asserted(o, "e" + std::to_string(i)));
  auto dl = DlOntology::from_ontology(o);
  ASSERT_TRUE(dl.has_value());
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(dl->normalize(pairs[i].first), dl->normalize(pairs[i].second)) << cases[i].given;
}

TEST(NormalForm, OnlyAxiomsWithoutANamedConjunctAreInternalised) {
  struct Row {
    const char* axiom;
    bool internalised;
  };
  const Row rows[] = {
      {"SubClassOf(:A ObjectSomeValuesFrom(:r :B))", false},
      {"SubClassOf(ObjectIntersectionOf(:A :B) :C)", false},
      {"SubClassOf(ObjectSomeValuesFrom(:r :A) :B)", false},
      {"SubClassOf(ObjectIntersectionOf(:A ObjectAllValuesFrom(:r :B)) :C)", false},
      {"EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", false},
      {"ObjectPropertyRange(:r :A)", false},
      // ≤1 r goes onto the source of each r-edge, not onto every world.
      {"FunctionalObjectProperty(:r)", false},
      {"InverseFunctionalObjectProperty(:r)", false},
      {"SubClassOf(ObjectAllValuesFrom(:r :A) :B)", true},
      {"SubClassOf(ObjectUnionOf(ObjectAllValuesFrom(:r :A) ObjectComplementOf(:C)) :B)", true},
      {"SubClassOf(ObjectComplementOf(:A) :B)", true},
      {"SubClassOf(owl:Thing :B)", true},
      {"SubClassOf(:Thing :B)", false},  // a class named Thing is not owl:Thing
  };
  for (const Row& row : rows) {
    auto o = load(row.axiom);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl.has_value());
    EXPECT_EQ(!dl->thing_classes().empty(), row.internalised) << row.axiom;
    EXPECT_TRUE(dl->complete()) << row.axiom;
  }
}

TEST(NormalForm, WhatIsLeftOutMakesTheInputUndecided) {
  // Without the datatype library's count of a range no restriction of the
  // top data property is decided.
  const char* left_out[] = {
      "SubClassOf(:A DataSomeValuesFrom(owl:topDataProperty xsd:integer))",
      "SubClassOf(:A DataMaxCardinality(2 owl:topDataProperty))",
      "SubClassOf(:A ObjectMinCardinality(2 owl:topObjectProperty :B))",
      "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) SubObjectPropertyOf(:t :r)",
  };
  for (const char* axiom : left_out) {
    auto o = load(axiom);
    auto dl = DlOntology::from_ontology(o, nullptr);
    ASSERT_TRUE(dl.has_value());
    EXPECT_FALSE(dl->complete()) << axiom;
  }
  // Regular chains, keys and the axioms of the top data property are
  // decided, and so are data
  // restrictions, values and data property axioms (the data oracle decides
  // them).
  const char* kept[] = {
      "SubObjectPropertyOf(ObjectPropertyChain(:r :r) :r)",
      "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) SubObjectPropertyOf(ObjectPropertyChain(:t :s) :t)",
      "HasKey(:A (:r) (:d))",
      "SubClassOf(:A DataHasValue(owl:topDataProperty \"1\")) DataPropertyDomain(owl:topDataProperty :A)"
      " SubDataPropertyOf(:d owl:topDataProperty) DataPropertyAssertion(owl:topDataProperty :a \"1\")",
      "DataPropertyDomain(:d :A) DataPropertyRange(:d xsd:integer) FunctionalDataProperty(:d)"
      " NegativeDataPropertyAssertion(:d :a \"1\")",
      "SubClassOf(:A DataSomeValuesFrom(:d xsd:integer)) DataPropertyAssertion(:d :a \"1\")"
      " SubDataPropertyOf(:d :e) DisjointDataProperties(:e :f) SubClassOf(:B DataMaxCardinality(2 :f))",
  };
  for (const char* axioms : kept) {
    auto o = load(axioms);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl.has_value());
    EXPECT_TRUE(dl->complete()) << axioms << ": " << dl->incomplete_reason();
  }
}

// The top data property relates every world to every data value, so each
// restriction of it holds everywhere or nowhere, by how many values its
// range has; the bottom one relates nothing. Where the datatype library
// does not know the range's size the restriction stays undecided.
TEST(NormalForm, RestrictionsOfTheTopAndBottomDataPropertiesAreThingOrNothing) {
  enum class Is { Thing, Nothing, Undecided };
  struct Row {
    const char* expression;
    Is expected;
  };
  const Row rows[] = {
      {"DataSomeValuesFrom(owl:topDataProperty xsd:integer)", Is::Thing},
      {"DataSomeValuesFrom(owl:topDataProperty DatatypeRestriction(xsd:integer xsd:minInclusive \"7\"^^xsd:integer"
       " xsd:maxInclusive \"5\"^^xsd:integer))",
       Is::Nothing},
      {"DataHasValue(owl:topDataProperty \"x\")", Is::Thing},
      {"ObjectComplementOf(DataHasValue(owl:topDataProperty \"2\"^^xsd:integer))", Is::Nothing},
      // An ill-typed literal has no value.
      {"ObjectComplementOf(DataHasValue(owl:topDataProperty \"abc\"^^xsd:integer))", Is::Undecided},
      {"DataAllValuesFrom(owl:topDataProperty xsd:integer)", Is::Nothing},
      {"DataAllValuesFrom(owl:topDataProperty <http://www.w3.org/2000/01/rdf-schema#Literal>)", Is::Thing},
      {"DataAllValuesFrom(owl:topDataProperty DataUnionOf(xsd:integer DataComplementOf(xsd:integer)))", Is::Thing},
      {"DataMinCardinality(1000 owl:topDataProperty xsd:integer)", Is::Thing},
      {"DataMaxCardinality(1 owl:topDataProperty)", Is::Nothing},
      {"DataMaxCardinality(2 owl:topDataProperty DataOneOf(\"a\" \"b\"))", Is::Thing},
      {"DataMaxCardinality(1 owl:topDataProperty DataOneOf(\"a\" \"b\"))", Is::Nothing},
      {"DataMinCardinality(2 owl:topDataProperty DataOneOf(\"a\" \"b\"))", Is::Thing},
      {"DataMinCardinality(3 owl:topDataProperty DataOneOf(\"a\" \"b\"))", Is::Nothing},
      // Two literals of one value: exactly one value, not two.
      {"DataExactCardinality(1 owl:topDataProperty DataOneOf(\"1\"^^xsd:integer \"01\"^^xsd:integer))", Is::Thing},
      {"DataExactCardinality(2 owl:topDataProperty DataOneOf(\"1\"^^xsd:integer \"01\"^^xsd:integer))",
       Is::Nothing},
      {"DataMaxCardinality(0 owl:topDataProperty DatatypeRestriction(xsd:integer xsd:minExclusive"
       " \"1\"^^xsd:integer xsd:maxExclusive \"2\"^^xsd:integer))",
       Is::Thing},
      // Complements and nesting.
      {"ObjectComplementOf(DataSomeValuesFrom(owl:topDataProperty xsd:integer))", Is::Nothing},
      {"ObjectComplementOf(DataAllValuesFrom(owl:topDataProperty xsd:integer))", Is::Thing},
      {"ObjectComplementOf(DataMaxCardinality(2 owl:topDataProperty DataOneOf(\"a\" \"b\")))", Is::Nothing},
      {"ObjectComplementOf(DataExactCardinality(2 owl:topDataProperty DataOneOf(\"a\" \"b\")))", Is::Nothing},
      {"ObjectIntersectionOf(:A DataAllValuesFrom(owl:topDataProperty xsd:string))", Is::Nothing},
      {"ObjectUnionOf(:A ObjectComplementOf(DataMinCardinality(3 owl:topDataProperty xsd:boolean)))", Is::Thing},
      // The bottom data property.
      {"DataSomeValuesFrom(owl:bottomDataProperty <http://www.w3.org/2000/01/rdf-schema#Literal>)", Is::Nothing},
      {"DataAllValuesFrom(owl:bottomDataProperty xsd:integer)", Is::Thing},
      {"DataMaxCardinality(0 owl:bottomDataProperty)", Is::Thing},
      {"DataMinCardinality(1 owl:bottomDataProperty)", Is::Nothing},
      {"DataHasValue(owl:bottomDataProperty \"x\")", Is::Nothing},
      // A datatype outside the map has values of its own, how many is not known.
      {"DataSomeValuesFrom(owl:topDataProperty :unknownType)", Is::Undecided},
      {"DataMaxCardinality(3 owl:topDataProperty :unknownType)", Is::Undecided},
      {"ObjectComplementOf(DataAllValuesFrom(owl:topDataProperty :unknownType))", Is::Undecided},
  };
  for (const Row& row : rows) {
    const std::string what = row.expression;
    auto o = load("Declaration(Datatype(:unknownType)) ClassAssertion(" + what + " :g)");
    const CeId g = asserted(o, "g");
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl.has_value());
    const uint32_t c = dl->normalize(g);
    EXPECT_EQ(dl->complete(), row.expected != Is::Undecided) << what << ": " << dl->incomplete_reason();
    const Is got = c == dl->top() ? Is::Thing : c == dl->bottom() ? Is::Nothing : Is::Undecided;
    EXPECT_EQ(got, row.expected) << what;
  }
}

TEST(NormalForm, ExpressionsNestedPastTheCutCloseUndecided) {
  // Past the cut a nested expression becomes a fresh name; the closure
  // normalises the complements of its output again and must reach an end.
  // Just below the cut everything is kept.
  struct Row {
    const char* open;
    const char* leaf;
    const char* close;
  };
  const Row rows[] = {
      {"ObjectSomeValuesFrom(:r ", ":C", ")"},
      {"ObjectAllValuesFrom(:r ", "ObjectComplementOf(:C)", ")"},
      {"ObjectComplementOf(ObjectSomeValuesFrom(:r ", ":C", "))"},
      {"ObjectIntersectionOf(:A ObjectExactCardinality(1 :r ", "ObjectOneOf(:i)", "))"},
  };
  for (const Row& row : rows) {
    for (const int levels : {150, 450}) {
      std::string ce = row.leaf;
      for (int i = 0; i < levels; ++i) ce = row.open + ce + row.close;
      auto o = load("SubClassOf(:A " + ce + ")");
      auto dl = DlOntology::from_ontology(o);
      ASSERT_TRUE(dl.has_value()) << row.open << levels;
      EXPECT_EQ(dl->complete(), levels < 200) << row.open << levels << ": " << dl->incomplete_reason();
    }
  }
}

// A definition whose existential holds further existentials hangs on names
// all the way down (∃s.C ⊑ ∀s⁻.Q1, ...): a world of B takes no choice for
// it, yet a world that meets the whole definition is an E.
TEST(NormalForm, NestedExistentialsOfADefinitionAreAbsorbed) {
  struct Row {
    const char* definition;  // of :E, over :B
    const char* instance;    // a class expression below the definition
  };
  const Row rows[] = {
      {"ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r ObjectIntersectionOf(ObjectSomeValuesFrom(:s :C)"
       " ObjectSomeValuesFrom(:t :D))))",
       "ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r ObjectIntersectionOf(ObjectSomeValuesFrom(:s :C)"
       " ObjectSomeValuesFrom(:t ObjectIntersectionOf(:D :C)))))"},
      {"ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:t :C))))",
       "ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:t :C))))"},
      {"ObjectIntersectionOf(:B ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectSomeValuesFrom(:s owl:Thing)))",
       "ObjectIntersectionOf(:B ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectSomeValuesFrom(:s :C)))"},
  };
  for (const Row& row : rows) {
    auto o = load(std::string("EquivalentClasses(:E ") + row.definition + ")\nEquivalentClasses(:X " + row.instance +
                  ")\nSubClassOf(:B ObjectSomeValuesFrom(:r :C))\nSubClassOf(:C :D)");
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl.has_value());
    EXPECT_TRUE(dl->thing_classes().empty()) << row.definition;
    Tableau t(*dl);
    EXPECT_EQ(verdict(t.is_class_satisfiable(entity(o, "B"))), Verdict::True) << row.definition;
    EXPECT_EQ(t.stats().branches, 0U) << row.definition;
    EXPECT_EQ(verdict(t.is_subsumed(entity(o, "X"), entity(o, "E"))), Verdict::True) << row.definition;
    EXPECT_EQ(verdict(t.is_subsumed(entity(o, "B"), entity(o, "E"))), Verdict::False) << row.definition;
  }
}

// A definition unfolds both ways (¬A puts ¬C beside it) only where nothing
// else hangs on A: defined once, on no other left side, no definition
// leading back to it. Otherwise its converse is stated, absorbed where C
// hangs on names and on every world where it does not. What a definition
// absorbed as a helper hangs on the names of its body does not count
// against them, as long as that definition unfolds both ways itself. A
// class unfolded both ways is read by its definition unless its converse
// is absorbed over names read by their labels.
TEST(NormalForm, DefinitionsUnfoldBothWaysWhereNothingElseHangsOnTheirName) {
  struct Row {
    const char* axioms;
    const char* unfolded;       // the classes whose complement unfolds, each with a space after
    const char* by_definition;  // those of them read by their definitions
    bool internalised;          // a converse on every world
  };
  const Row rows[] = {
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B))", "A ", "A ", false},
      {"EquivalentClasses(ObjectUnionOf(:B ObjectComplementOf(:C)) :A)", "A ", "A ", false},
      {"EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", "A ", "", false},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) SubClassOf(:A :D)", "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) DisjointClasses(:A :D)", "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) SubClassOf(ObjectSomeValuesFrom(:s :A) :E)", "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) EquivalentClasses(:A ObjectUnionOf(:B :C))", "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :A))", "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) EquivalentClasses(:B ObjectSomeValuesFrom(:r :A))", "", "",
       true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) EquivalentClasses(:C ObjectIntersectionOf(:A :D))", "A C ",
       "A C ", false},
      {"EquivalentClasses(:A ObjectIntersectionOf(:B :D)) EquivalentClasses(:C ObjectIntersectionOf(:A :D))", "A C ",
       "", false},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) EquivalentClasses(:C ObjectIntersectionOf(:A :D)) "
       "SubClassOf(:C :E)",
       "", "", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :B)) EquivalentClasses(:A :F)", "", "", true},
  };
  for (const Row& row : rows) {
    auto o = load(std::string("Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) ") + row.axioms);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl.has_value());
    std::string unfolded, by_definition;
    for (const char* n : {"A", "B", "C"}) {
      const uint32_t a = dl->atom(entity(o, n));
      dl->close();
      if (!dl->unfolding(dl->node(a).negation).empty()) unfolded += std::string(n) + " ";
      if (dl->lazy_definition(a) != kNoConcept) by_definition += std::string(n) + " ";
    }
    EXPECT_EQ(unfolded, row.unfolded) << row.axioms;
    EXPECT_EQ(by_definition, row.by_definition) << row.axioms;
    EXPECT_EQ(!dl->thing_classes().empty(), row.internalised) << row.axioms;
  }
}

}  // namespace
}  // namespace trelvanic_alc::testing
