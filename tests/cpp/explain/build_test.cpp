// Proof graphs from inference traces: told nodes, premise resolution, the
// newest node for a fact derived twice, cycles, deep chains, and the route
// check of the explanation entry point.
#include <gtest/gtest.h>

#include <vector>

#include "core/axiom.h"
#include "core/ontology.h"
#include "core/reasoner.h"
#include "el/reasoner.h"
#include "explain/build.h"
#include "explain/explain.h"

namespace trelvanic_explain {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Axiom;
using trelvanic_core::AxiomId;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::InferenceTrace;
using trelvanic_core::TraceConclusion;

struct Fixture {
  trelvanic_core::Ontology ontology;
  EntityId A, B, C, r, s;
  // Trace facts carry raw ids.
  static uint32_t raw(EntityId e) { return e.value; }
  Fixture() {
    A = *ontology.entity_id("http://e.org/A", EntityKind::Class);
    B = *ontology.entity_id("http://e.org/B", EntityKind::Class);
    C = *ontology.entity_id("http://e.org/C", EntityKind::Class);
    r = *ontology.entity_id("http://e.org/r", EntityKind::ObjectProperty);
    s = *ontology.entity_id("http://e.org/s", EntityKind::ObjectProperty);
  }
  AxiomId add(Axiom axiom) { return *ontology.add_axiom(std::move(axiom)); }
};

// The removed axiom is given the same shape as the first one but links B to C. Seven nodes are
// expected: four axiom nodes and three structural nodes, one for each of the sub, existential and
// subproperty facts. DisjointClasses adds no structural fact.
TEST(ProofGraph, ToldAxiomsAndTheirStructuralFactsAreAssertedNodes) {
  Fixture f;
  f.add(Axiom::sub_class_of(f.A, f.B));
  f.add(Axiom::sub_object_property_of(f.r, f.s));
  f.add(Axiom::sub_class_of_existential(f.A, f.r, f.C));
  AxiomId gone = f.add(Axiom::sub_class_of(f.B, f.C));
  f.add(Axiom::disjoint_classes({f.A, f.C}));
  // The axiom is removed before the graph is built, so the builder sees only the four live axioms.
  ASSERT_TRUE(f.ontology.remove_axiom(gone));
  auto graph = build::build_proof_graph(f.ontology, InferenceTrace{});
  ASSERT_TRUE(graph) << graph.error().message();
  // Four live axioms, three of them with a structural fact; the removed one
  // has no node.
  ASSERT_EQ(graph->nodes.size(), 7u);
  int axioms = 0, subs = 0, existentials = 0, subproperties = 0;
  for (const ProofNode& n : graph->nodes) {
    EXPECT_EQ(n.rule, "asserted");
    EXPECT_TRUE(n.premises.empty());
    // Each node carries exactly one kind of conclusion, whether an axiom id or one of the three
    // fact kinds.
    EXPECT_EQ(int(n.conclusion_axiom.has_value()) + int(n.conclusion_sub.has_value()) +
                  int(n.conclusion_existential.has_value()) + int(n.conclusion_subproperty.has_value()),
              1);
    if (n.conclusion_axiom) {
      ++axioms;
      EXPECT_NE(*n.conclusion_axiom, gone);
    }
    subs += n.conclusion_sub.has_value();
    existentials += n.conclusion_existential.has_value();
    subproperties += n.conclusion_subproperty.has_value();
  }
  EXPECT_EQ(axioms, 4);
  EXPECT_EQ(subs, 1);
  EXPECT_EQ(existentials, 1);
  EXPECT_EQ(subproperties, 1);

  // A step that cites the removed axiom's id as a premise cannot be resolved, so the build is
  // refused with a Core error rather than producing a node.
  InferenceTrace cites_removed;
  TraceConclusion premise = TraceConclusion::axiom(gone.value);
  cites_removed.push("sub_trans_forward", {&premise, 1}, TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.C)));
  auto refused = build::build_proof_graph(f.ontology, cites_removed);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), ErrorKind::Core);
}

// Trace: step 1 derives B ⊑ C from the told axiom, step 2 derives A ⊑ B again from the told fact,
// and step 3 derives A ⊑ C from both facts. Node 0 is the axiom, node 1 its told A ⊑ B fact, and
// nodes 2 to 4 are the steps in order.
TEST(ProofGraph, PremisesPointToTheNewestNodeOfAFact) {
  Fixture f;
  AxiomId ab = f.add(Axiom::sub_class_of(f.A, f.B));
  InferenceTrace trace;
  TraceConclusion told = TraceConclusion::axiom(ab.value);
  TraceConclusion ab_fact = TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.B));
  TraceConclusion bc_fact = TraceConclusion::sub(Fixture::raw(f.B), Fixture::raw(f.C));
  trace.push("sub_trans_forward", {&told, 1}, TraceConclusion::sub(Fixture::raw(f.B), Fixture::raw(f.C)));
  trace.push("sub_trans_forward", {&ab_fact, 1}, TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.B)));  // again
  TraceConclusion both[] = {ab_fact, bc_fact};
  trace.push("sub_trans_forward", both, TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.C)));
  auto graph = build::build_proof_graph(f.ontology, trace);
  ASSERT_TRUE(graph) << graph.error().message();
  const auto& nodes = graph->nodes;
  ASSERT_EQ(nodes.size(), 5u);  // axiom, told A ⊑ B, three steps
  EXPECT_EQ(nodes[2].premises, std::vector<uint32_t>{0});
  EXPECT_EQ(nodes[3].premises, std::vector<uint32_t>{1});
  // Step 3's A ⊑ B premise resolves to node 3, the newer derivation, and not to told node 1. Its B
  // ⊑ C premise resolves to node 2, and the order follows the premise list.
  EXPECT_EQ(nodes[4].premises, (std::vector<uint32_t>{3, 2}));
  // Every premise index lies below its node's own index, so the nodes are in an order where each
  // node comes after everything it rests on.
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    for (uint32_t p : nodes[i].premises) EXPECT_LT(p, i);
  }
}

TEST(ProofGraph, MissingJustifications) {
  Fixture f;
  struct Case {
    TraceConclusion premise;
    std::string message;
  };
  // The raw ids follow the fixture's creation order: A=0, B=1, C=2, r=3, s=4. An existential
  // prints as (subject, property, filler).
  const Case cases[] = {
      {TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.B)), "missing justification for subsumption 0 \u2291 1"},
      {TraceConclusion::existential(Fixture::raw(f.A), Fixture::raw(f.r), Fixture::raw(f.C)), "missing justification for existential (0, 3, 2)"},
      {TraceConclusion::sub_property(Fixture::raw(f.r), Fixture::raw(f.s)), "missing justification for subproperty 3 \u2291 4"},
  };
  // Each trace's only premise is a fact that neither an axiom nor an earlier step justifies, so
  // the build fails with a message naming that premise.
  for (const Case& c : cases) {
    InferenceTrace trace;
    trace.push("ex_intro", {&c.premise, 1}, TraceConclusion::sub(Fixture::raw(f.A), Fixture::raw(f.C)));
    auto graph = build::build_proof_graph(f.ontology, trace);
    ASSERT_FALSE(graph);
    EXPECT_EQ(graph.error().message(), c.message);
  }
}

TEST(ProofGraph, CyclesAreFoundAndLongChainsWalkedWithoutRecursion) {
  // Here 2 rests on 1 and 1 rests on 0, which is acyclic. Giving node 0 the premise 2 then closes
  // the loop 0→2→1→0.
  std::vector<ProofNode> nodes(3);
  nodes[1].premises = {0};
  nodes[2].premises = {1};
  EXPECT_TRUE(build::validate_proof_acyclic(nodes));
  nodes[0].premises = {2};
  auto cyclic = build::validate_proof_acyclic(nodes);
  ASSERT_FALSE(cyclic);
  EXPECT_EQ(cyclic.error().message(), "proof graph contains a cycle");
  // A self-premise is a cycle; two nodes sharing a premise are not.
  std::vector<ProofNode> diamond(4);
  diamond[1].premises = {0};
  diamond[2].premises = {0};
  diamond[3].premises = {1, 2};
  EXPECT_TRUE(build::validate_proof_acyclic(diamond));
  // Node 3 listing itself as a premise is enough to be rejected.
  diamond[3].premises.push_back(3);
  EXPECT_FALSE(build::validate_proof_acyclic(diamond));

  // Premises pointing forward: a walk from node 0 runs the whole chain.
  std::vector<ProofNode> chain(500'000);
  // Node i rests on i+1 across 500,000 nodes. A walk that recursed per premise would need that
  // many nested frames.
  for (uint32_t i = 0; i + 1 < chain.size(); ++i) chain[i].premises = {i + 1};
  EXPECT_TRUE(build::validate_proof_acyclic(chain));
  // The last node pointing back to 0 makes the whole chain one cycle, found only after walking
  // every node.
  chain.back().premises = {0};
  EXPECT_FALSE(build::validate_proof_acyclic(chain));
}

// A graph of some steps with the told nodes they use alone reads, for the
// proof of each step's conclusion, exactly as the graph on every told node
// does; the proof is the step's node last and the nodes it rests on.
TEST(ProofGraph, TheToldNodesStepsUseGiveTheSameProofs) {
  Fixture f;
  const EntityId D = *f.ontology.entity_id("http://e.org/D", EntityKind::Class);
  const EntityId E = *f.ontology.entity_id("http://e.org/E", EntityKind::Class);
  f.add(Axiom::sub_class_of(f.A, f.B));
  f.add(Axiom::sub_object_property_of(f.r, f.s));
  f.add(Axiom::sub_class_of_existential(f.B, f.r, f.C));
  f.add(Axiom::sub_class_of(f.C, D));
  f.add(Axiom::sub_class_of(E, D));  // used by no step about A
  f.add(Axiom::sub_class_of_existential(E, f.s, f.A));
  // Tracing is turned on so the classifier's trace holds real inference steps for both builders to
  // read.
  auto report = trelvanic_el::ElClassifier::classify_with_options(f.ontology, /*trace=*/true);
  ASSERT_TRUE(report) << report.error().message;
  auto whole = build::build_proof_graph(f.ontology, report->trace);
  auto used = build::build_proof_graph_of_steps(f.ontology, report->trace);
  ASSERT_TRUE(whole && used);
  const size_t steps = report->trace.size();
  ASSERT_GT(steps, 0u);
  // Strictly fewer nodes shows the step-only graph drops at least one told node that no step uses.
  ASSERT_LT(used->nodes.size(), whole->nodes.size());
  for (size_t k = 0; k < steps; ++k) {
    SCOPED_TRACE(k);
    // Both graphs end with the trace's steps in trace order, so step k sits at size minus steps
    // plus k in each. The told prefixes differ in length.
    const auto a = build::restrict_to_goal(*whole, static_cast<uint32_t>(whole->nodes.size() - steps + k));
    const auto b = build::restrict_to_goal(*used, static_cast<uint32_t>(used->nodes.size() - steps + k));
    // Restricting to a goal yields that step's proof with premises renumbered inside it. Equal
    // rules, premises and conclusions node by node means both graphs give the same proof.
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (size_t i = 0; i < a.nodes.size(); ++i) {
      EXPECT_EQ(a.nodes[i].rule, b.nodes[i].rule);
      EXPECT_EQ(a.nodes[i].premises, b.nodes[i].premises);
      EXPECT_EQ(a.nodes[i].conclusion_axiom, b.nodes[i].conclusion_axiom);
      EXPECT_EQ(a.nodes[i].conclusion_sub, b.nodes[i].conclusion_sub);
      EXPECT_EQ(a.nodes[i].conclusion_existential, b.nodes[i].conclusion_existential);
      EXPECT_EQ(a.nodes[i].conclusion_subproperty, b.nodes[i].conclusion_subproperty);
      for (uint32_t p : a.nodes[i].premises) EXPECT_LT(p, i);
    }
  }
}

TEST(Explain, OnlyTheElRouteIsExplained) {
  Fixture f;
  f.add(Axiom::sub_class_of(f.A, f.B));
  f.add(Axiom::sub_class_of(f.B, f.C));
  // The reasoner gets its own clone of the ontology, and A ⊑ B with B ⊑ C must yield A ⊑ C as a
  // derived node.
  auto el = trelvanic_core::ReasonerBuilder{.profile = trelvanic_core::Profile::El}.build(f.ontology.clone());
  ASSERT_TRUE(el);
  auto graph = explain_with_profile(*el);
  ASSERT_TRUE(graph) << graph.error().message();
  bool derived = false;
  for (const ProofNode& n : graph->nodes) {
    if (n.conclusion_sub && n.conclusion_sub->first == f.A && n.conclusion_sub->second == f.C) {
      derived = true;
      EXPECT_NE(n.rule, "asserted");
      EXPECT_FALSE(n.premises.empty());
    }
  }
  EXPECT_TRUE(derived);

  // The same axioms under the RL profile are refused by route, and the message names the profile
  // that was given.
  auto rl = trelvanic_core::ReasonerBuilder{.profile = trelvanic_core::Profile::Rl}.build(f.ontology.clone());
  ASSERT_TRUE(rl);
  auto refused = explain_with_profile(*rl);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), ErrorKind::UnsupportedRoute);
  EXPECT_EQ(refused.error().message(), "explanation is only supported for OWL EL classification (got Rl)");
}

}  // namespace
}  // namespace trelvanic_explain
