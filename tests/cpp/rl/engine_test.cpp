#include "rl/engine.h"

#include <gtest/gtest.h>

#include "small_onto.h"

#include <fmt/format.h>

#include "core/dl.h"
#include "core/limits.h"
#include "rl/abox.h"
#include "rl/rdfs.h"
#include "rl/reasoner.h"

inline namespace TRELVANIC_TEST_LOCAL {

using namespace trelvanic_core;
namespace rl = trelvanic_rl;

constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema#";

DataLiteral integer(const char* lexical) { return DataLiteral{lexical, std::string(kXsd) + "integer"}; }

struct Onto : trelvanic_rl::testing::SmallOnto {
  // A DataMaxCardinality of `n` values of d of the XML Schema datatype
  // `local` (none: unqualified) as a superclass of `a`.
  void data_max(EntityId a, uint32_t n, EntityId d, const char* local) {
    auto& dl = o.dl_mut();
    std::optional<DeId> range;
    if (local) {
      const auto dt = o.entity_id(std::string(kXsd) + local, EntityKind::Datatype);
      range = dl.intern_de(DataExpr::datatype_ref(*dt));
    }
    dl.push_axiom(DlAxiom::sub_class_of(dl.intern_ce(ClassExpr::atomic(a)),
                                        dl.intern_ce(ClassExpr::data_cardinality(CeKind::DataMaxCardinality, n, d, range))));
  }
  // owl:Thing as a named class, as the loaders give it.
  CeId thing() {
    const auto id = o.entity_id("http://www.w3.org/2002/07/owl#Thing", EntityKind::Class);
    return o.dl_mut().intern_ce(ClassExpr::atomic(*id));
  }
};

// The RL engine merges within the ontology's limits (bridge/rule_limits.h),
// lowered or raised, and a limit it is given wins over them.
TEST(RlEngine, MergesWithinTheOntologysLimits) {
  Onto x;
  x.add(Axiom::sub_class_of(x.cls("A"), x.cls("B")));
  x.add(Axiom::sub_class_of(x.cls("B"), x.cls("C")));
  const size_t entities = x.o.entity_count();
  const size_t axioms = x.o.axioms().live_count();
  struct Case {
    size_t max_entities, max_axioms;
    const char* error;  // none: the run succeeds
  };
  const Case cases[] = {
      {entities, 1'000, "bridge: entity limit {} would be exceeded during merge"},
      {entities + 1, axioms, "bridge: axiom limit {} would be exceeded during merge (1 new axioms)"},
      {entities + 1, axioms + 1, nullptr},
      // Past the fixed counts the engine once had.
      {size_t{1} << 40, size_t{1} << 40, nullptr},
  };
  for (const Case& c : cases) {
    Ontology o = x.o.clone();
    OntologyLimits own;
    own.max_entities = c.max_entities;
    own.max_axioms = c.max_axioms;
    o.set_limits(own);
    auto report = rl::RlEngine{}.saturate(o);
    if (!c.error) {
      ASSERT_TRUE(report) << report.error().message();
      EXPECT_EQ(report->final_axiom_count, axioms + 1);
      continue;
    }
    ASSERT_FALSE(report);
    const size_t limit = std::string_view(c.error).find("entity") != std::string_view::npos ? c.max_entities
                                                                                               : c.max_axioms;
    EXPECT_EQ(report.error().message(), fmt::format(fmt::runtime(c.error), limit));
  }
  // A limit given to the engine wins.
  Ontology o = x.o.clone();
  OntologyLimits roomy;
  o.set_limits(roomy);
  auto report = rl::RlEngine{.max_entities = 1}.saturate(o);
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error().message(), "bridge: entity limit 1 would be exceeded during merge");
}

TEST(RlEngine, ReportCountsAndEmptyRuleMap) {
  Onto x;
  auto a = x.cls("A"), b = x.cls("B");
  auto i = x.ind("i");
  x.add(Axiom::sub_class_of(a, b));
  x.add(Axiom::class_assertion(i, a));
  auto report = rl::RlEngine{}.saturate(x.o);
  ASSERT_TRUE(report) << report.error().message();
  EXPECT_EQ(report->initial_axiom_count, 2u);
  EXPECT_EQ(report->final_axiom_count, 3u);
  EXPECT_TRUE(report->clashes.empty());
  EXPECT_TRUE(report->inferred_by_rule.empty());
  EXPECT_TRUE(report->export_complete);
  // Nothing new the second time; earlier inferences count as live.
  auto again = rl::RlEngine{}.saturate(x.o);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->initial_axiom_count, again->final_axiom_count);
}

TEST(RlEngine, ClashesDecideOnlyWhenTheyAreNotKindNotes) {
  EXPECT_FALSE(rl::clashes_indicate_inconsistency({}));
  const std::string note = "entity kind mismatch for http://ex.org/d: expected Individual, found DataProperty";
  EXPECT_FALSE(rl::clashes_indicate_inconsistency({note, note}));
  EXPECT_TRUE(rl::clashes_indicate_inconsistency(
      {note, "individuals EntityId(1) and EntityId(2) are sameAs but also differentFrom"}));
  EXPECT_TRUE(rl::clashes_indicate_inconsistency({"short"}));
}

// Inconsistencies stated through DL-store axioms reach the rule engine.
TEST(RlEngine, DlStoreViolationsAreClashes) {
  struct Case {
    const char* name;
    void (*build)(Onto&);
  };
  const Case cases[] = {
      {"disjoint classes",
       [](Onto& x) {
         auto a = x.cls("A"), b = x.cls("B");
         auto i = x.ind("i");
         x.add(Axiom::disjoint_classes({a, b}));
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::class_assertion(i, b));
       }},
      {"disjoint properties",
       [](Onto& x) {
         auto p = x.prop("p"), q = x.prop("q");
         auto a = x.ind("a"), b = x.ind("b");
         x.o.dl_mut().push_axiom(DlAxiom::entity_list(DlAxiomKind::DisjointObjectProperties, {p, q}));
         x.add(Axiom::object_property_assertion(a, p, b));
         x.add(Axiom::object_property_assertion(a, q, b));
       }},
      {"negative assertion",
       [](Onto& x) {
         auto p = x.prop("p");
         auto a = x.ind("a"), b = x.ind("b");
         x.o.dl_mut().push_axiom(DlAxiom::negative_object_property_assertion(a, p, b));
         x.add(Axiom::object_property_assertion(a, p, b));
       }},
      {"told negative assertion",
       [](Onto& x) {
         auto p = x.prop("p"), q = x.prop("q");
         auto a = x.ind("a"), b = x.ind("b");
         x.add(Axiom::sub_object_property_of(q, p));
         x.add(Axiom::negative_object_property_assertion(a, p, b));
         x.add(Axiom::object_property_assertion(a, q, b));
       }},
      {"universal on the right",
       [](Onto& x) {
         auto a = x.cls("A"), b = x.cls("B"), c = x.cls("C");
         auto p = x.prop("p");
         auto i = x.ind("i"), j = x.ind("j");
         auto& dl = x.o.dl_mut();
         dl.push_axiom(DlAxiom::sub_class_of(
             dl.intern_ce(ClassExpr::atomic(a)),
             dl.intern_ce(ClassExpr::all(RoleExpr::atomic(p), dl.intern_ce(ClassExpr::atomic(b))))));
         x.add(Axiom::disjoint_classes({b, c}));
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::object_property_assertion(i, p, j));
         x.add(Axiom::class_assertion(j, c));
       }},
      // owl:Thing by its name fills restrictions in OWL 2 RL: the rules need
      // no typing of the value.
      {"existential of owl:Thing on the left",
       [](Onto& x) {
         auto a = x.cls("A"), b = x.cls("B");
         auto p = x.prop("p");
         auto i = x.ind("i"), j = x.ind("j");
         auto& dl = x.o.dl_mut();
         dl.push_axiom(DlAxiom::sub_class_of(dl.intern_ce(ClassExpr::some(RoleExpr::atomic(p), x.thing())),
                                             dl.intern_ce(ClassExpr::atomic(a))));
         x.add(Axiom::disjoint_classes({a, b}));
         x.add(Axiom::object_property_assertion(i, p, j));
         x.add(Axiom::class_assertion(i, b));
       }},
      {"at most one value of owl:Thing",
       [](Onto& x) {
         auto a = x.cls("A");
         auto p = x.prop("p");
         auto i = x.ind("i"), j = x.ind("j"), k = x.ind("k");
         auto& dl = x.o.dl_mut();
         dl.push_axiom(DlAxiom::sub_class_of(
             dl.intern_ce(ClassExpr::atomic(a)),
             dl.intern_ce(ClassExpr::cardinality(CeKind::MaxCardinality, 1, RoleExpr::atomic(p), x.thing()))));
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::object_property_assertion(i, p, j));
         x.add(Axiom::object_property_assertion(i, p, k));
         x.add(Axiom::different_individuals({j, k}));
       }},
      // Data values count against data maxima: any value against an
      // unqualified 0, two different values in the range against a 1.
      {"a data value under a data maximum of 0",
       [](Onto& x) {
         auto a = x.cls("A");
         auto d = x.dprop("d");
         auto i = x.ind("i");
         x.data_max(a, 0, d, nullptr);
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::data_property_assertion(i, d, integer("1")));
       }},
      {"two integers under a data maximum of 1 integer",
       [](Onto& x) {
         auto a = x.cls("A");
         auto d = x.dprop("d");
         auto i = x.ind("i");
         x.data_max(a, 1, d, "integer");
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::data_property_assertion(i, d, integer("1")));
         x.add(Axiom::data_property_assertion(i, d, integer("2")));
       }},
      // Floating-point values are told apart by identity: -0 is not +0.
      {"+0 and -0 as floats under a data maximum of 1",
       [](Onto& x) {
         auto a = x.cls("A");
         auto d = x.dprop("d");
         auto i = x.ind("i");
         x.data_max(a, 1, d, nullptr);
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::data_property_assertion(i, d, DataLiteral{"+0.0", std::string(kXsd) + "float"}));
         x.add(Axiom::data_property_assertion(i, d, DataLiteral{"-0.0", std::string(kXsd) + "float"}));
       }},
      // One data value under two spellings: "01" and "1" as integers.
      {"a negative data assertion of the value written otherwise",
       [](Onto& x) {
         auto d = x.dprop("d");
         auto i = x.ind("i");
         x.add(Axiom::negative_data_property_assertion(i, d, integer("01")));
         x.add(Axiom::data_property_assertion(i, d, integer("1")));
       }},
      {"disjoint data properties with one value spelled twice",
       [](Onto& x) {
         auto d = x.dprop("d"), e = x.dprop("e");
         auto i = x.ind("i");
         x.o.dl_mut().push_axiom(DlAxiom::entity_list(DlAxiomKind::DisjointDataProperties, {d, e}));
         x.add(Axiom::data_property_assertion(i, d, integer("1")));
         x.add(Axiom::data_property_assertion(i, e, integer("01")));
       }},
      {"a data key shared under another spelling",
       [](Onto& x) {
         auto a = x.cls("A");
         auto d = x.dprop("d");
         auto i = x.ind("i"), j = x.ind("j");
         auto& dl = x.o.dl_mut();
         dl.push_axiom(DlAxiom::has_key(dl.intern_ce(ClassExpr::atomic(a)), {}, {d}));
         x.add(Axiom::class_assertion(i, a));
         x.add(Axiom::class_assertion(j, a));
         x.add(Axiom::data_property_assertion(i, d, integer("01")));
         x.add(Axiom::data_property_assertion(j, d, integer("1")));
         x.add(Axiom::different_individuals({i, j}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Onto x;
    c.build(x);
    auto report = rl::RlEngine{}.saturate(x.o);
    ASSERT_TRUE(report) << report.error().message();
    EXPECT_TRUE(rl::clashes_indicate_inconsistency(report->clashes));
    EXPECT_TRUE(report->export_complete);
  }
}

// A qualified data maximum counts only the values in its range, and one
// value spelled twice once: no clash, and the verdict is complete.
TEST(RlEngine, DataMaximaCountTheirValuesOnly) {
  struct Case {
    const char* name;
    uint32_t n;
    const char* range;
    std::vector<DataLiteral> values;
  };
  const Case cases[] = {
      {"an integer under a maximum of 0 strings", 0, "string", {integer("1")}},
      {"a string beside an integer under a maximum of 1 integer", 1, "integer",
       {integer("1"), DataLiteral{"b", std::string(kXsd) + "string"}}},
      {"1 and 01 under a maximum of 1 integer", 1, "integer", {integer("1"), integer("01")}},
      {"1 and 01 under a maximum of 1", 1, nullptr, {integer("1"), integer("01")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Onto x;
    auto a = x.cls("A");
    auto d = x.dprop("d");
    auto i = x.ind("i");
    x.data_max(a, c.n, d, c.range);
    x.add(Axiom::class_assertion(i, a));
    for (const DataLiteral& v : c.values) x.add(Axiom::data_property_assertion(i, d, v));
    auto report = rl::RlEngine{}.saturate(x.o);
    ASSERT_TRUE(report) << report.error().message();
    EXPECT_FALSE(rl::clashes_indicate_inconsistency(report->clashes))
        << (report->clashes.empty() ? "" : report->clashes.front());
    EXPECT_TRUE(report->export_complete);
  }
}

// A has-value restriction on a data property holds of a value written
// otherwise: d(a0, "1") with (d value "01") <= A4 <= A1 makes a0 an A1.
TEST(RlEngine, DataHasValueMatchesTheValueNotItsSpelling) {
  Onto x;
  auto a4 = x.cls("A4"), a1 = x.cls("A1");
  auto d = x.dprop("d");
  auto a0 = x.ind("a0");
  auto& dl = x.o.dl_mut();
  const auto dt = *x.o.entity_id(std::string(kXsd) + "integer", EntityKind::Datatype);
  dl.push_axiom(DlAxiom::sub_class_of(dl.intern_ce(ClassExpr::data_has_value(d, dl.intern_de(DataExpr::literal("01", dt)))),
                                      dl.intern_ce(ClassExpr::atomic(a4))));
  x.add(Axiom::sub_class_of(a4, a1));
  x.add(Axiom::data_property_assertion(a0, d, integer("1")));
  auto report = rl::RlEngine{}.saturate(x.o);
  ASSERT_TRUE(report) << report.error().message();
  EXPECT_TRUE(report->export_complete);
  const auto classes = x.o.classes_of(a0);
  EXPECT_NE(std::find(classes.begin(), classes.end(), a1), classes.end());
}

// Two values under a data maximum of 1: one value written twice is no
// clash; two different values are; two values the rules cannot compare
// (literals of a datatype they do not know) are none either, but the
// closure then decides nothing.
TEST(RlEngine, DataValuesTheRulesCannotCompareLeaveTheClosureIncomplete) {
  const std::string unknown = "http://example.org/dt";
  struct Case {
    std::string datatype;
    const char* first;
    const char* second;
    bool clash;
    bool complete;
  } cases[] = {
      {std::string(kXsd) + "float", "1.0", "1.00", false, true},
      {std::string(kXsd) + "double", "1E0", "1", false, true},
      {unknown, "x", "y", false, false},
      // One instant at two time zone offsets is two data values.
      {std::string(kXsd) + "dateTime", "2020-01-01T00:00:00Z", "2020-01-01T01:00:00+01:00", true, true},
      {std::string(kXsd) + "hexBinary", "0fb7", "0FB7", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Onto x;
    auto a = x.cls("A");
    auto d = x.dprop("d");
    auto i = x.ind("i");
    x.data_max(a, 1, d, nullptr);
    x.add(Axiom::class_assertion(i, a));
    x.add(Axiom::data_property_assertion(i, d, DataLiteral{c.first, c.datatype}));
    x.add(Axiom::data_property_assertion(i, d, DataLiteral{c.second, c.datatype}));
    auto report = rl::RlEngine{}.saturate(x.o);
    ASSERT_TRUE(report) << report.error().message();
    EXPECT_EQ(rl::clashes_indicate_inconsistency(report->clashes), c.clash);
    EXPECT_EQ(report->export_complete, c.complete);
  }
}

TEST(RlEngine, ExportBeyondRlIsNotComplete) {
  Onto x;
  auto a = x.cls("A");
  auto& dl = x.o.dl_mut();
  dl.push_axiom(DlAxiom::sub_class_of(
      dl.intern_ce(ClassExpr::atomic(a)),
      dl.intern_ce(ClassExpr::cardinality(CeKind::MinCardinality, 2, RoleExpr::atomic(x.prop("p")), {}))));
  auto report = rl::RlEngine{}.saturate(x.o);
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->export_complete);
  // No clash, but nothing proven either.
  EXPECT_EQ(rl::consistency_from_report(*report, x.o), (ConsistencyResult{false, false}));
  // A clash proves inconsistency whatever else was left out.
  report->clashes.push_back("cax-dw: i is in two disjoint classes");
  EXPECT_EQ(rl::consistency_from_report(*report, x.o), (ConsistencyResult{false, true}));
  report->clashes.clear();
  report->export_complete = true;
  EXPECT_EQ(rl::consistency_from_report(*report, x.o), std::nullopt);
}

TEST(RlEngine, SameAsClashesFollowTheDriverClashes) {
  Onto x;
  auto a = x.ind("a"), b = x.ind("b");
  x.add(Axiom::same_individual({a, b}));
  x.add(Axiom::different_individuals({a, b}));
  auto report = rl::RlEngine{}.saturate(x.o);
  ASSERT_TRUE(report);
  ASSERT_GE(report->clashes.size(), 2u);
  EXPECT_EQ(report->clashes.back(), "individuals EntityId(0) and EntityId(1) are sameAs but also differentFrom");
  EXPECT_NE(report->clashes.front().find("eq-diff1"), std::string::npos);
  EXPECT_TRUE(report->clash_pairs.contains({a, b}));
  // The RDFS report has the rule engine's clashes only.
  Onto y;
  auto c = y.ind("c"), d = y.ind("d");
  y.add(Axiom::same_individual({c, d}));
  y.add(Axiom::different_individuals({c, d}));
  auto rdfs = rl::rdfs::RdfsEngine{}.materialize(y.o);
  ASSERT_TRUE(rdfs);
  for (const auto& m : rdfs->clashes) EXPECT_EQ(m.find("individuals"), std::string::npos);
}

TEST(RlRoutes, SessionStaysInTheReasonerAfterSuccessAndFailure) {
  Onto x;
  x.add(Axiom::class_assertion(x.ind("i"), x.cls("A")));
  ReasonerBuilder builder;
  builder.parallelism = 64;
  auto r = *builder.build(x.o);
  ASSERT_TRUE(rl::saturate_routed(r));
  ASSERT_NE(r.session(), nullptr);
  EXPECT_EQ(r.session()->profile(), Profile::Rl);
  // A failing run: the entity limit is already reached.
  rl::RlEngine tight;
  tight.max_entities = 1;
  auto failed = tight.saturate_reasoner(r);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "bridge: entity limit 1 would be exceeded during merge");
  ASSERT_NE(r.session(), nullptr);
  EXPECT_EQ(r.session()->profile(), Profile::Rl);
  ASSERT_TRUE(rl::rdfs::materialize_routed(r));
  EXPECT_EQ(r.session()->profile(), Profile::Rdfs);
}

TEST(RlRoutes, RuleNames) {
  EXPECT_EQ(rl::rl_rule_name(rl::RlRule::EqClassSub), "eq_class_sub");
  EXPECT_EQ(rl::rl_rule_name(rl::RlRule::PropReflexive), "prop_reflexive");
  EXPECT_EQ(rl::rdfs::rdfs_rule_name(rl::rdfs::RdfsRule::RngInherit), "rng_inherit");
  EXPECT_EQ(rl::Error::profile_mismatch(Profile::Rl, Profile::El).message(), "expected profile Rl, got El");
}

}  // namespace

inline namespace TRELVANIC_TEST_LOCAL {

// An incremental reasoner keeps its session warm: a told axiom added later
// is materialised on top of the closure already held.
TEST(RlRoutes, IncrementalReasonerContinuesFromItsSession) {
  Onto x;
  auto a = x.cls("A"), b = x.cls("B"), c = x.cls("C");
  auto i = x.ind("i");
  x.add(Axiom::sub_class_of(a, b));
  x.add(Axiom::class_assertion(i, a));
  ReasonerBuilder builder;
  builder.incremental = true;
  auto r = *builder.build(x.o);
  auto first = rl::saturate_routed(r);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->final_axiom_count, 3u);
  ASSERT_TRUE(r.ontology_mut().add_axiom(Axiom::sub_class_of(b, c)));
  auto second = rl::saturate_routed(r);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->initial_axiom_count, 4u);
  const auto classes = r.ontology().classes_of(i);
  EXPECT_NE(std::find(classes.begin(), classes.end(), c), classes.end());
  EXPECT_TRUE(r.ontology().dirty().empty());
}

}  // namespace
