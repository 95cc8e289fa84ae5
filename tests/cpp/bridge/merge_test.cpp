#include "bridge/merge.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <gtest/gtest.h>

#include "fixture.h"

inline namespace TRELVANIC_TEST_LOCAL {

using namespace trelvanic_core;
using bridge_test::iri;
using bridge_test::Onto;
using trelvanic_bridge::TermTriple;
using trelvanic_materializer::Problem;
using trelvanic_materializer::Term;

constexpr const char* kRdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* kSubClassOf = "http://www.w3.org/2000/01/rdf-schema#subClassOf";
const std::string kOwl = "http://www.w3.org/2002/07/owl#";

TermTriple t3(const std::string& s, const std::string& p, const std::string& o) {
  return TermTriple{Term::iri(s), Term::iri(p), Term::iri(o)};
}

trelvanic_bridge::Result<trelvanic_bridge::MergeReport> merge(Onto& x, const std::vector<TermTriple>& out,
                                                            const std::vector<Problem>& problems = {},
                                                            size_t max_axioms = 1000, size_t max_entities = 1000) {
  return trelvanic_bridge::merge_term_triples(x.o, out, problems, max_axioms, max_entities, x.o.axiom_count());
}

// Reflexive pairs state nothing: they are skipped instead of failing the
// merge in the store's validation.
TEST(Merge, SelfPairsAreSkipped) {
  Onto x;
  x.cls("A");
  x.ind("a");
  x.prop("p");
  auto r = merge(x, {t3(iri("A"), kOwl + "equivalentClass", iri("A")), t3(iri("a"), kOwl + "sameAs", iri("a")),
                     t3(iri("p"), kOwl + "equivalentProperty", iri("p"))});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->added_axioms, 0u);
  EXPECT_EQ(x.o.axiom_count(), 0u);
}

TEST(Merge, KnownAndRepeatedTriplesAddOnce) {
  Onto x;
  auto a = x.cls("A"), b = x.cls("B"), c = x.cls("C");
  x.add(Axiom::sub_class_of(a, b));
  auto r = merge(x, {t3(iri("A"), kSubClassOf, iri("B")), t3(iri("A"), kSubClassOf, iri("C")),
                     t3(iri("A"), kSubClassOf, iri("C")), t3(iri("C"), kOwl + "equivalentClass", iri("B")),
                     t3(iri("B"), kOwl + "equivalentClass", iri("C"))});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->added_axioms, 2u);
  EXPECT_TRUE(x.has(Axiom::sub_class_of(a, c)));
  EXPECT_TRUE(x.has(Axiom::equivalent_classes({b, c})));
}

// Output that restates told axioms of each form (pairs in either order, a
// pair that opens a longer told list) is nothing new, and the new forms are
// added in output order: with room for one more axiom only (the new forms
// are counted before any is added) and with room for all (they are added
// while checked), the same axioms get the same ids.
TEST(Merge, RestatedToldAxiomsAreNotNew) {
  const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
  const std::vector<TermTriple> restated = {
      t3(iri("A"), kSubClassOf, iri("B")), t3(iri("C"), kOwl + "equivalentClass", iri("B")),
      t3(iri("C"), kOwl + "disjointWith", iri("A")), t3(iri("i"), kRdfType, iri("A")),
      t3(iri("i"), iri("p"), iri("j")), t3(iri("p"), rdfs + "domain", iri("A")),
      t3(iri("p"), rdfs + "range", iri("B")), t3(iri("p"), rdfs + "subPropertyOf", iri("q")),
      t3(iri("q"), kOwl + "inverseOf", iri("p")), t3(iri("q"), kRdfType, kOwl + "TransitiveProperty"),
      t3(iri("j"), kOwl + "sameAs", iri("i"))};
  const std::vector<TermTriple> fresh = {t3(iri("j"), kRdfType, iri("B")), t3(iri("B"), kSubClassOf, iri("A")),
                                         t3(iri("j"), iri("p"), iri("i")), t3(iri("j"), kRdfType, iri("B"))};
  std::vector<std::vector<std::string>> added_per_room;
  for (const bool tight : {true, false}) {
    Onto x;
    auto a = x.cls("A"), b = x.cls("B"), c = x.cls("C");
    auto i = x.ind("i"), j = x.ind("j"), k = x.ind("k");
    auto p = x.prop("p"), q = x.prop("q");
    for (Axiom told : {Axiom::sub_class_of(a, b), Axiom::equivalent_classes({b, c}), Axiom::disjoint_classes({a, c}),
                       Axiom::class_assertion(i, a), Axiom::object_property_assertion(i, p, j),
                       Axiom::object_property_domain(p, a), Axiom::object_property_range(p, b),
                       Axiom::sub_object_property_of(p, q), Axiom::inverse_object_properties(p, q),
                       Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, q),
                       Axiom::same_individual({i, j, k})})
      x.add(told);
    const size_t told_count = x.o.axiom_count();
    std::vector<TermTriple> out = restated;
    out.insert(out.end(), fresh.begin(), fresh.end());
    const size_t room = tight ? 3 : out.size();
    {
      Onto over = x;
      auto r = merge(over, out, {}, told_count + 2);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message(), "bridge: axiom limit " + std::to_string(told_count + 2) +
                                         " would be exceeded during merge (3 new axioms)");
      EXPECT_EQ(over.o.axiom_count(), told_count);
    }
    auto r = merge(x, out, {}, told_count + room);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->added_axioms, 3u);
    std::vector<std::string> added;
    for (uint32_t id = static_cast<uint32_t>(told_count); id < x.o.axioms().size(); ++id) {
      const AxiomView v = x.o.axioms().view(AxiomId(id));
      added.push_back(std::string(axiom_kind_name(v.kind())) + " " + std::to_string(v.id(0).value) + " " +
                      std::to_string(v.id(1).value) + " " + std::to_string(v.id(2).value));
    }
    EXPECT_TRUE(x.has(Axiom::class_assertion(j, b)));
    EXPECT_TRUE(x.has(Axiom::sub_class_of(b, a)));
    EXPECT_TRUE(x.has(Axiom::object_property_assertion(j, p, i)));
    added_per_room.push_back(added);
  }
  EXPECT_EQ(added_per_room[0], added_per_room[1]);
}

TEST(Merge, KindMismatchesAreMessagesAfterTheProblems) {
  Onto x;
  x.dprop("d");
  x.cls("C");
  auto r = merge(x,
                 {t3(iri("d"), kRdfType, iri("C")), t3(iri("d"), kRdfType, kOwl + "FunctionalProperty"),
                  // Typing with reserved vocabulary is no class assertion.
                  t3(iri("d"), kRdfType, kOwl + "DatatypeProperty")},
                 {Problem{"cax-dw", "x is in two disjoint classes"}});
  ASSERT_TRUE(r);
  // A functional data property is no mismatch: it has its data-property form.
  EXPECT_EQ(r->clashes, (std::vector<std::string>{
                            "cax-dw: x is in two disjoint classes",
                            "entity kind mismatch for " + iri("d") + ": expected Individual, found DataProperty"}));
  EXPECT_EQ(r->added_axioms, 0u);
}

// Triples about data properties in a property position come back in their
// data-property forms, listed in the report (the core store holds none),
// never as kind mismatches; a range (a datatype) and object-only
// characteristics say nothing the report keeps.
TEST(Merge, DataPropertyTriplesComeBackAsDataPropertyForms) {
  using trelvanic_bridge::DataPropertyFact;
  const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
  const std::string xsd = "http://www.w3.org/2001/XMLSchema#";
  Onto x;
  auto age = x.dprop("age"), years = x.dprop("years"), measure = x.dprop("measure");
  auto person = x.cls("Person");
  auto thing = x.cls("Thing");
  auto r = merge(x, {t3(iri("age"), rdfs + "domain", iri("Person")), t3(iri("age"), rdfs + "domain", iri("Thing")),
                     t3(iri("age"), rdfs + "range", xsd + "integer"),
                     t3(iri("age"), rdfs + "subPropertyOf", iri("measure")),
                     t3(iri("age"), rdfs + "subPropertyOf", iri("age")),
                     t3(iri("years"), kOwl + "equivalentProperty", iri("age")),
                     t3(iri("age"), kRdfType, kOwl + "FunctionalProperty"),
                     t3(iri("age"), kRdfType, kOwl + "TransitiveProperty")});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_TRUE(r->clashes.empty()) << r->clashes.front();
  EXPECT_EQ(r->added_axioms, 0u);
  const auto [lo, hi] = std::minmax(age, years);
  std::vector<DataPropertyFact> want = {{DlAxiomKind::SubDataPropertyOf, age, measure},
                                        {DlAxiomKind::DataPropertyDomain, age, person},
                                        {DlAxiomKind::DataPropertyDomain, age, thing},
                                        {DlAxiomKind::FunctionalDataProperty, age, EntityId(0)},
                                        {DlAxiomKind::EquivalentDataProperties, lo, hi}};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(r->data_property_axioms, want);
}

TEST(Merge, LiteralObjectsBecomeDataAssertions) {
  Onto x;
  auto r = merge(x, {TermTriple{Term::iri(iri("a")), Term::iri(iri("d")), Term::lang_literal("hi", "en")}});
  ASSERT_TRUE(r) << r.error().message();
  auto a = x.o.lookup_entity(iri("a"));
  auto d = x.o.lookup_entity(iri("d"));
  ASSERT_TRUE(a && d);
  EXPECT_EQ(x.o.entities().kind(*a), EntityKind::Individual);
  EXPECT_EQ(x.o.entities().kind(*d), EntityKind::DataProperty);
  EXPECT_TRUE(x.has(Axiom::data_property_assertion(
      *a, *d, DataLiteral{"hi", "http://www.w3.org/1999/02/22-rdf-syntax-ns#langString"})));
}

// A merge adds axioms about the entities it finds; it never turns one into
// another kind, and RDF-level facts about the vocabulary itself (every
// property is an rdf:Property, owl:ObjectProperty is a subclass of it) are
// not facts about the ontology's entities.
TEST(Merge, NeverChangesWhatAnEntityIs) {
  const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
  const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
  Onto x;
  auto c = x.cls("C");
  auto d = x.cls("D");
  auto p = x.prop("p");
  auto a = x.ind("a");
  auto top_data = x.e("top", EntityKind::DataProperty);
  ASSERT_TRUE(x.o.entity_id(kOwl + "topDataProperty", EntityKind::DataProperty));
  auto r = merge(x, {
                        t3(iri("C"), kRdfType, iri("D")),            // a class typed as an individual
                        t3(iri("p"), kRdfType, iri("D")),            // a property typed likewise
                        t3(iri("p"), kRdfType, rdf + "Property"),    // every property is one
                        t3(iri("a"), iri("p"), iri("C")),            // a class as an object
                        t3(iri("top"), kRdfType, rdf + "Property"),  // a data property
                        t3(kOwl + "topDataProperty", kRdfType, rdf + "Property"),
                        t3(kOwl + "ObjectProperty", kSubClassOf, rdf + "Property"),
                        t3(rdfs + "Class", kSubClassOf, rdfs + "Resource"),
                        t3(iri("a"), kRdfType, iri("D")),            // kept
                        t3(iri("b"), kRdfType, iri("D")),            // a new individual: kept
                        t3(iri("a"), kRdfType, kOwl + "Thing"),      // kept
                    });
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->clashes, std::vector<std::string>{});
  EXPECT_EQ(x.o.entities().kind(c), EntityKind::Class);
  EXPECT_EQ(x.o.entities().kind(d), EntityKind::Class);
  EXPECT_EQ(x.o.entities().kind(p), EntityKind::ObjectProperty);
  EXPECT_EQ(x.o.entities().kind(top_data), EntityKind::DataProperty);
  EXPECT_FALSE(x.o.lookup_entity(rdf + "Property"));
  EXPECT_FALSE(x.o.lookup_entity(rdfs + "Class"));
  auto b = x.o.lookup_entity(iri("b"));
  auto thing = x.o.lookup_entity(kOwl + "Thing");
  ASSERT_TRUE(b && thing);
  EXPECT_EQ(x.o.entities().kind(*b), EntityKind::Individual);
  EXPECT_TRUE(x.has(Axiom::class_assertion(a, d)));
  EXPECT_TRUE(x.has(Axiom::class_assertion(*b, d)));
  EXPECT_TRUE(x.has(Axiom::class_assertion(a, *thing)));
  EXPECT_EQ(x.o.axiom_count(), 3u);
}

TEST(Merge, RestrictionNodesGiveExistentialsInAnyOrder) {
  const Term node = Term::blank("b");
  const std::vector<TermTriple> four = {
      TermTriple{node, Term::iri(kOwl + "someValuesFrom"), Term::iri(iri("D"))},
      TermTriple{Term::iri(iri("C")), Term::iri(kSubClassOf), node},
      TermTriple{node, Term::iri(kOwl + "onProperty"), Term::iri(iri("P"))},
      TermTriple{node, Term::iri(kRdfType), Term::iri(kOwl + "Restriction")},
  };
  {
    Onto x;
    ASSERT_TRUE(merge(x, four));
    auto c = x.o.lookup_entity(iri("C")), p = x.o.lookup_entity(iri("P")), d = x.o.lookup_entity(iri("D"));
    ASSERT_TRUE(c && p && d);
    EXPECT_TRUE(x.has(Axiom::sub_class_of_existential(*c, *p, *d)));
    EXPECT_EQ(x.o.axiom_count(), 1u);
  }
  {
    Onto x;
    ASSERT_TRUE(merge(x, {four[0], four[1], four[2]}));
    EXPECT_EQ(x.o.axiom_count(), 0u);
  }
}

// Each predicate with a told form gives that form, its ends read as the
// form's fields; a pair of a term with itself gives nothing, but a
// property that is its own inverse is symmetric.
TEST(Merge, EachToldPredicateGivesItsForm) {
  const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
  struct Case {
    const char* name;
    std::string s, p, o;
    std::optional<Axiom> (*expected)(Onto&);
  };
  const Case cases[] = {
      {"type", "a", kRdfType, "A", [](Onto& x) { return std::optional(Axiom::class_assertion(x.ind("a"), x.cls("A"))); }},
      {"subClassOf", "A", kSubClassOf, "B", [](Onto& x) { return std::optional(Axiom::sub_class_of(x.cls("A"), x.cls("B"))); }},
      {"equivalentClass", "A", kOwl + "equivalentClass", "B",
       [](Onto& x) { return std::optional(Axiom::equivalent_classes({x.cls("A"), x.cls("B")})); }},
      {"disjointWith", "A", kOwl + "disjointWith", "B",
       [](Onto& x) { return std::optional(Axiom::disjoint_classes({x.cls("A"), x.cls("B")})); }},
      {"domain", "p", rdfs + "domain", "A",
       [](Onto& x) { return std::optional(Axiom::object_property_domain(x.prop("p"), x.cls("A"))); }},
      {"range", "p", rdfs + "range", "A",
       [](Onto& x) { return std::optional(Axiom::object_property_range(x.prop("p"), x.cls("A"))); }},
      {"subPropertyOf", "p", rdfs + "subPropertyOf", "q",
       [](Onto& x) { return std::optional(Axiom::sub_object_property_of(x.prop("p"), x.prop("q"))); }},
      {"inverseOf", "p", kOwl + "inverseOf", "q",
       [](Onto& x) { return std::optional(Axiom::inverse_object_properties(x.prop("p"), x.prop("q"))); }},
      {"equivalentProperty", "p", kOwl + "equivalentProperty", "q",
       [](Onto& x) { return std::optional(Axiom::equivalent_object_properties({x.prop("p"), x.prop("q")})); }},
      {"sameAs", "a", kOwl + "sameAs", "b",
       [](Onto& x) { return std::optional(Axiom::same_individual({x.ind("a"), x.ind("b")})); }},
      {"differentFrom", "a", kOwl + "differentFrom", "b",
       [](Onto& x) { return std::optional(Axiom::different_individuals({x.ind("a"), x.ind("b")})); }},
      {"self inverseOf", "p", kOwl + "inverseOf", "p",
       [](Onto& x) { return std::optional(Axiom::property_characteristic(AxiomKind::SymmetricObjectProperty, x.prop("p"))); }},
      // p is a class as well: its domain may be itself.
      {"self domain", "p", rdfs + "domain", "p",
       [](Onto& x) { return std::optional(Axiom::object_property_domain(x.prop("p"), x.cls("p"))); }},
      {"self subClassOf", "A", kSubClassOf, "A", [](Onto&) { return std::optional<Axiom>(); }},
      {"self disjointWith", "A", kOwl + "disjointWith", "A", [](Onto&) { return std::optional<Axiom>(); }},
      {"self subPropertyOf", "p", rdfs + "subPropertyOf", "p", [](Onto&) { return std::optional<Axiom>(); }},
      {"self differentFrom", "a", kOwl + "differentFrom", "a", [](Onto&) { return std::optional<Axiom>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Onto x;
    x.cls("A");
    x.cls("B");
    x.ind("a");
    x.ind("b");
    x.prop("p");
    x.prop("q");
    x.cls("p");
    auto r = merge(x, {t3(iri(c.s), c.p, iri(c.o))});
    ASSERT_TRUE(r) << r.error().message();
    const std::optional<Axiom> expected = c.expected(x);
    EXPECT_EQ(x.o.axiom_count(), expected ? 1u : 0u);
    if (expected) {
      EXPECT_TRUE(x.has(*expected));
    }
  }
}

TEST(Merge, OtherVocabularyHasNoToldForm) {
  Onto x;
  x.prop("p");
  x.prop("q");
  auto r = merge(x, {t3(iri("p"), kOwl + "propertyDisjointWith", iri("q"))});
  ASSERT_TRUE(r);
  EXPECT_EQ(x.o.axiom_count(), 0u);
  EXPECT_FALSE(x.o.lookup_entity(kOwl + "propertyDisjointWith"));
}

// The forms of a large output are found in pieces on threads, over the
// entities the export knew; the triples that need the merger (new IRIs, kind
// mismatches) are found by it in output order afterwards. However the output
// is cut, the merge registers the same entities in the same order, adds the
// same axioms in the same order, makes the same messages and fails the same
// way.
TEST(Merge, PiecesFindWhatOnePassFinds) {
  const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
  const Term node = Term::blank("r");
  std::vector<TermTriple> output;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    output.push_back(t3(iri("a" + n), kRdfType, iri("C")));
    output.push_back(t3(iri("a" + n), iri("p"), iri("a" + std::to_string((i + 1) % 12))));
    // A new individual, registered where its triple is.
    if (i % 5 == 2) output.push_back(t3(iri("new" + n), kRdfType, iri("D")));
    // A data property as an object property: a message.
    if (i % 4 == 1) output.push_back(t3(iri("a" + n), iri("d"), iri("a0")));
    // A class as an individual puns: dropped without a message.
    if (i % 3 == 0) output.push_back(t3(iri("C"), kRdfType, iri("D")));
    output.push_back(TermTriple{Term::iri(iri("a" + n)), Term::iri(iri("d")), Term::literal(n)});
  }
  // Twice, and a pair in both orders: added once.
  for (int i = 0; i < 2; ++i) {
    output.push_back(t3(iri("C"), kSubClassOf, iri("D")));
    output.push_back(t3(iri("C"), kOwl + "equivalentClass", iri("E")));
    output.push_back(t3(iri("E"), kOwl + "equivalentClass", iri("C")));
    output.push_back(t3(iri("q"), kOwl + "inverseOf", iri("p")));
  }
  output.push_back(t3(iri("p"), rdfs + "domain", iri("New")));
  // An existential over a new filler, found before every triple.
  output.push_back(TermTriple{node, Term::iri(kOwl + "someValuesFrom"), Term::iri(iri("Filler"))});
  output.push_back(TermTriple{Term::iri(iri("D")), Term::iri(kSubClassOf), node});
  output.push_back(TermTriple{node, Term::iri(kOwl + "onProperty"), Term::iri(iri("p"))});
  output.push_back(TermTriple{node, Term::iri(kRdfType), Term::iri(kOwl + "Restriction")});

  struct Run {
    Onto x;
    std::optional<trelvanic_bridge::Result<trelvanic_bridge::MergeReport>> r;
  };
  // `extra_entities`: room for that many more entities than the ontology has.
  const auto run = [&](size_t min_piece, size_t extra_entities, std::span<const TermTriple> out, size_t threads = 0) {
    auto result = std::make_unique<Run>();
    Onto& x = result->x;
    for (int i = 0; i < 12; ++i) x.ind("a" + std::to_string(i));
    x.cls("C");
    x.cls("D");
    x.cls("E");
    x.prop("p");
    x.prop("q");
    x.dprop("d");
    x.add(Axiom::class_assertion(*x.o.lookup_entity(iri("a3")), *x.o.lookup_entity(iri("C"))));
    trelvanic_materializer::Dictionary dict;
    std::vector<trelvanic_bridge::Triple> triples;
    for (const TermTriple& t : out) triples.push_back({dict.intern(t.s), dict.intern(t.p), dict.intern(t.o)});
    // What the export tells: the entity each IRI term looks up.
    std::vector<uint32_t> known(dict.size() + 1, 0);
    for (uint32_t term = 1; term <= dict.size(); ++term) {
      const trelvanic_materializer::TermId id{term};
      if (dict.kind(id) != trelvanic_materializer::TermKind::Iri) continue;
      if (auto e = x.o.lookup_entity(dict.value(id))) known[term] = e->value + 1;
    }
    result->r = trelvanic_bridge::merge_triples_into_ontology_inner(x.o, dict, triples, {}, 1000,
                                                                    x.o.entity_count() + extra_entities,
                                                                    x.o.axiom_count(), known, min_piece, threads);
    return result;
  };
  const auto expect_same = [](const Run& one, const Run& cut) {
    const auto& a = *one.r;
    const auto& b = *cut.r;
    ASSERT_EQ(a.has_value(), b.has_value());
    if (a) {
      EXPECT_EQ(a->clashes, b->clashes);
      EXPECT_EQ(a->added_axioms, b->added_axioms);
    } else {
      EXPECT_EQ(a.error().message(), b.error().message());
    }
    ASSERT_EQ(one.x.o.entity_count(), cut.x.o.entity_count());
    for (uint32_t i = 0; i < one.x.o.entity_count(); ++i) {
      EXPECT_EQ(*one.x.o.entity_iri(EntityId(i)), *cut.x.o.entity_iri(EntityId(i))) << i;
      EXPECT_EQ(one.x.o.entities().kind(EntityId(i)), cut.x.o.entities().kind(EntityId(i))) << i;
    }
    ASSERT_EQ(one.x.o.axioms().size(), cut.x.o.axioms().size());
    for (uint32_t i = 0; i < one.x.o.axioms().size(); ++i)
      EXPECT_TRUE(axioms_equal(one.x.o.axioms().view(AxiomId(i)), cut.x.o.axioms().view(AxiomId(i)))) << i;
  };

  const auto one = run(SIZE_MAX, 100, output);
  const auto& merged = *one->r;
  ASSERT_TRUE(merged) << merged.error().message();
  // The pieces had something to find and something to leave.
  EXPECT_EQ(merged->clashes.size(), 3u);
  EXPECT_GT(merged->added_axioms, 30u);
  EXPECT_TRUE(one->x.o.lookup_entity(iri("new2")) && one->x.o.lookup_entity(iri("Filler")));
  for (size_t min_piece : {1, 3, 40}) {
    SCOPED_TRACE(min_piece);
    expect_same(*one, *run(min_piece, 100, output));
    // The registry fills up at the third new entity (the filler, new2,
    // new7): the error of one pass, and nothing added.
    const auto full_one = run(SIZE_MAX, 2, output);
    const auto full_cut = run(min_piece, 2, output);
    ASSERT_FALSE(*full_cut->r);
    EXPECT_EQ(full_cut->x.o.axiom_count(), 1u);
    expect_same(*full_one, *full_cut);
  }
  // The caller's thread count: the pieces are found on as many threads as
  // it tells (1: the calling thread alone), with the same result.
  for (size_t threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    const auto told = run(1, 100, output, threads);
    ASSERT_TRUE(*told->r);
    EXPECT_EQ((*told->r)->finder_threads, threads);
    expect_same(*one, *told);
  }
}

TEST(Merge, Limits) {
  {
    Onto x;
    x.cls("A");
    x.cls("B");
    auto r = merge(x, {t3(iri("A"), kSubClassOf, iri("B"))}, {}, 1000, 2);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "bridge: entity limit 2 would be exceeded during merge");
  }
  {
    Onto x;
    auto a = x.cls("A"), b = x.cls("B");
    x.add(Axiom::sub_class_of(a, b));
    auto r = merge(x, {t3(iri("B"), kSubClassOf, iri("A"))}, {}, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "bridge: axiom limit 1 would be exceeded during merge (1 new axioms)");
    EXPECT_EQ(x.o.axiom_count(), 1u);
  }
  {
    // The registry fills up halfway through the output: the merge stops at
    // the first entity it cannot register.
    Onto x;
    x.cls("A");
    auto r = merge(x, {t3(iri("A"), kSubClassOf, iri("B")), t3(iri("A"), kSubClassOf, iri("C"))}, {}, 1000, 2);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "bridge: entity limit 2 would be exceeded during merge");
    EXPECT_TRUE(x.o.lookup_entity(iri("B")));
    EXPECT_FALSE(x.o.lookup_entity(iri("C")));
    EXPECT_EQ(x.o.axiom_count(), 0u);
  }
}

}  // namespace
