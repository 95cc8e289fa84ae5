// The inference trace: one step per derived fact, each premise derived by an
// earlier step (or a told role inclusion), the same facts as the untraced run.
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <tuple>

#include "classify_helper.h"

namespace trelvanic_el::testing {
inline namespace TRELVANIC_TEST_LOCAL {

using Key = std::tuple<int, uint32_t, uint32_t, uint32_t>;
Key key(const TraceFact& f) { return {static_cast<int>(f.kind), f.a, f.b, f.c}; }

const char* kOntologies[] = {
    "(eq Parent (and Person (some hasChild Person))) (sub Mother (and Woman (some hasChild Man)))"
    " (sub Woman Person) (sub Man Person) (domain hasChild Person) (range hasChild Person)",
    "(trans partOf) (sub Finger (some partOf Hand)) (sub Hand (some partOf Arm))"
    " (eq ArmPart (some partOf Arm)) (subrole partOf0 partOf) (subrole partOf1 partOf0)"
    " (sub Nail (some partOf1 Finger))",
    "(refl r) (chain r s t) (sub A (some s B)) (sub (some t B) C) (disj C D E) (sub A (and D E))",
    "(sub A (some r B)) (sub B Nothing) (sub C (some s A)) (sub Thing (some q D))",
};

TEST(ElTrace, OneStepPerDerivedFactWithDerivedPremises) {
  for (const char* text : kOntologies) {
    SCOPED_TRACE(text);
    TextOntology onto(text);
    auto traced = classify(onto.input, /*with_trace=*/true);
    auto plain = classify(onto.input, /*with_trace=*/false);
    ASSERT_TRUE(traced && plain);
    std::set<Key> told_roles;
    for (const RoleInclusion& inc : traced->nf.roles.inclusions()) {
      if (!inc.from_reflexive_chain) told_roles.insert(key(TraceFact::sub_role(inc.sub, inc.super)));
    }
    std::set<Key> concluded;
    size_t subsumption_steps = 0, link_steps = 0;
    const ElTrace& trace = traced->trace;
    for (const TraceStep& step : trace.steps()) {
      ASSERT_LT(static_cast<size_t>(step.rule), kRuleCount);
      for (const TraceFact& p : trace.premises(step)) {
        if (p.kind == FactKind::Axiom) {
          EXPECT_LT(p.a, onto.input.axioms().size());
        } else if (p.kind == FactKind::SubProperty) {
          EXPECT_TRUE(concluded.count(key(p)) || told_roles.count(key(p)));
        } else {
          EXPECT_TRUE(concluded.count(key(p))) << "premise not derived before use";
        }
      }
      EXPECT_TRUE(concluded.insert(key(step.conclusion)).second) << "fact derived twice";
      subsumption_steps += step.conclusion.kind == FactKind::Subsumption;
      link_steps += step.conclusion.kind == FactKind::Existential;
    }
    // Every fact of the graph has its step, and the traced run derives the same facts.
    size_t facts = 0, links = 0;
    for (uint32_t c = 0; c < traced->nf.concept_count; ++c) {
      const Context& x = traced->graph.context(c);
      const Context& y = plain->graph.context(c);
      EXPECT_EQ(x.subsumers.size(), y.subsumers.size());
      facts += x.subsumers.size() - (x.active ? 1 : 0);  // C ⊑ C is no fact
      links += traced->graph.link_count(c);
      x.subsumers.for_each([&](uint32_t a) {
        if (a != c) {
          EXPECT_TRUE(concluded.count(key(TraceFact::sub(c, a))));
        }
      });
    }
    EXPECT_EQ(subsumption_steps, facts);
    EXPECT_EQ(link_steps, links);
  }
}

// A traced run toward a goal, from the goal's subclass alone: it stops at
// the step that concludes the goal (or the subclass ⊑ ⊥), and every premise
// of its steps was concluded before; a goal that does not hold is never
// reached, and the subclass's context then holds what the full run gives it.
TEST(ElTrace, ARunTowardAGoalStopsAtItsStepWithEveryPremiseBefore) {
  for (const char* text : kOntologies) {
    SCOPED_TRACE(text);
    TextOntology onto(text);
    auto plain = classify(onto.input, /*with_trace=*/false);
    ASSERT_TRUE(plain);
    for (const auto& [sub_name, sub] : onto.classes) {
      for (const auto& [sup_name, sup] : onto.classes) {
        if (sub == sup) continue;
        SCOPED_TRACE(sub_name + " ⊑ " + sup_name);
        const uint32_t a = NormalForm::class_concept(sub), b = NormalForm::class_concept(sup);
        RuleIndex index(plain->nf);
        CompletionGraph graph(plain->nf.concept_count);
        ElTrace trace;
        const TraceFact goals[] = {TraceFact::sub(a, b), TraceFact::sub(a, kBottom)};
        trace.stop_at(goals);
        const uint32_t roots[] = {a};
        saturate(plain->nf, index, graph, roots, &trace);
        const bool holds = plain->graph.subsumes(a, b) || plain->graph.unsatisfiable(a);
        ASSERT_EQ(trace.reached(), holds);
        if (!holds) {
          EXPECT_EQ(graph.context(a).subsumers.size(), plain->graph.context(a).subsumers.size());
          continue;
        }
        const TraceFact last = trace.steps().back().conclusion;
        EXPECT_TRUE(last == goals[0] || last == goals[1]);
        std::set<Key> concluded, told_roles;
        for (const RoleInclusion& inc : plain->nf.roles.inclusions()) {
          if (!inc.from_reflexive_chain) told_roles.insert(key(TraceFact::sub_role(inc.sub, inc.super)));
        }
        for (const TraceStep& step : trace.steps()) {
          for (const TraceFact& p : trace.premises(step)) {
            if (p.kind == FactKind::Axiom || (p.kind == FactKind::Subsumption && p.a == p.b)) continue;
            EXPECT_TRUE(concluded.count(key(p)) || told_roles.count(key(p))) << "premise not concluded before";
          }
          concluded.insert(key(step.conclusion));
        }
      }
    }
  }
}

// Every rule of the list is one the engine produces: each has an ontology
// whose trace shows a step of it, so no name of a rule the engine never runs
// can stay in the list unnoticed.
TEST(ElTrace, EveryListedRuleIsProduced) {
  struct Case {
    RuleId rule;
    std::string_view name;
    const char* ontology;
  };
  const Case cases[] = {
      {RuleId::SubTransForward, "sub_trans_forward", "(sub A B)"},
      {RuleId::SubPropTransForward, "sub_prop_trans_forward",
       "(subrole r s) (subrole s t) (sub A (some r B))"},
      {RuleId::PropertyDomain, "property_domain", "(domain r D) (sub A (some r B))"},
      {RuleId::PropertyRange, "property_range", "(range r R) (sub A (some r B))"},
      {RuleId::ThingSuper, "thing_super", "(sub A B)"},
      {RuleId::ConjSub, "conj_sub", "(sub A B) (sub A C) (sub (and B C) D)"},
      {RuleId::ExIntro, "ex_intro", "(sub A (some r B))"},
      {RuleId::ExLeftSub, "ex_left_sub", "(sub A (some r B)) (sub (some r B) C)"},
      {RuleId::ExBottom, "ex_bottom", "(sub A (some r B)) (sub B Nothing)"},
      {RuleId::ExChain, "ex_chain", "(chain r s t) (sub A (some r B)) (sub B (some s C))"},
      {RuleId::DisjointBottom, "disjoint_bottom", "(disj B C D) (sub A (and B C))"},
      {RuleId::ReflexiveExLeft, "reflexive_ex_left", "(refl r) (sub (some r A) B)"},
      {RuleId::ReflexiveRange, "reflexive_range", "(refl r) (range r R) (sub A B)"},
      {RuleId::RangeFiller, "range_filler", "(range r R) (sub A (some r B))"},
      {RuleId::SubPropReflexiveChain, "sub_prop_reflexive_chain",
       "(refl r) (chain r s t) (sub A (some s B))"},
      // x exists, so B below the nominal a is a, and a is B; E below a
      // then is B too, which nothing told about a says.
      {RuleId::NominalCopy, "nominal_copy", "(nominal a x) (sub x (some r B)) (sub B a) (sub E a)"},
      {RuleId::NominalMerge, "nominal_merge", "(nominal a x) (sub x (some r B)) (sub B a)"},
      {RuleId::SelfIntro, "self_intro", "(sub A (self r))"},
      {RuleId::SelfLeft, "self_left", "(sub A (self r)) (sub (self r) B)"},
      {RuleId::SelfChain, "self_chain", "(sub A (self r)) (sub A (self s)) (chain r s t) (sub (self t) B)"},
      {RuleId::SelfNominal, "self_nominal", "(nominal a) (sub C a) (sub C (some r a)) (sub (self r) B)"},
      {RuleId::KeyMerge, "key_merge", "(nominal a b z) (key K p) (sub a K) (sub b K) (link a p z) (link b p z)"},
      {RuleId::UniversalLeft, "universal_left", "(universal u) (sub Thing (some r A)) (sub (some u A) B)"},
  };
  for (size_t id = 0; id < kRuleCount; ++id) {
    const RuleId rule = static_cast<RuleId>(id);
    SCOPED_TRACE(rule_name(rule));
    const Case* c = nullptr;
    for (const Case& x : cases) {
      if (x.rule == rule) c = &x;
    }
    ASSERT_NE(c, nullptr) << "no ontology shows this rule";
    EXPECT_EQ(rule_name(rule), c->name);
    TextOntology onto(c->ontology);
    auto r = classify(onto.input, true);
    ASSERT_TRUE(r);
    bool produced = false;
    for (const TraceStep& s : r->trace.steps()) produced |= s.rule == rule;
    EXPECT_TRUE(produced) << c->ontology;
  }
}

TEST(ElTrace, RangeStepNarrowsTheFillerOnly) {
  TextOntology onto("(sub Person (some hasPet Animal)) (range hasPet Pet)");
  auto r = classify(onto.input, true);
  ASSERT_TRUE(r);
  bool range_step = false;
  for (const TraceStep& s : r->trace.steps()) {
    if (s.rule != RuleId::PropertyRange) continue;
    range_step = true;
    EXPECT_EQ(s.conclusion.kind, FactKind::Existential);
    EXPECT_EQ(s.conclusion.a, NormalForm::class_concept(onto.cls("Person")));
    EXPECT_FALSE(r->nf.is_class(s.conclusion.c));  // the narrowed filler Animal ⊓ Pet
  }
  EXPECT_TRUE(range_step);
  EXPECT_FALSE(r->subsumed(onto.cls("Animal"), onto.cls("Pet")));
}

}  // namespace
}  // namespace trelvanic_el::testing
