// Blocking on hand-built branches: who blocks whom, and when it ends.
#include <algorithm>

#include "alc/expand.h"
#include "fixture.h"

namespace trelvanic_alc::testing {
inline namespace TRELVANIC_TEST_LOCAL {

struct Chain {
  trelvanic_core::Ontology o;
  DlOntology dl;
  uint32_t a = 0, b = 0;
  Role r = 0;
};

// A, B named; r a role; `extra` decides whether inverses make blocking pairwise.
Chain chain(const char* extra) {
  auto o = load(std::string("Declaration(Class(:A)) Declaration(Class(:B)) SubClassOf(:A ObjectSomeValuesFrom(:r :A)) ") +
                extra);
  auto dl = DlOntology::from_ontology(o);
  EXPECT_TRUE(dl.has_value());
  Chain c{o, std::move(*dl)};
  c.a = c.dl.atom(entity(o, "A"));
  c.b = c.dl.atom(entity(o, "B"));
  c.dl.close();
  c.r = c.dl.node(c.dl.unfolding(c.a)[0]).role;
  return c;
}

// root → x1 → x2 → x3, every tree world labelled `label`.
std::vector<uint32_t> grow(Expander& ex, const Chain& c, uint32_t label, int depth) {
  std::vector<uint32_t> w{ex.new_world(kNoWorld, true)};
  for (int i = 0; i < depth; ++i) {
    const uint32_t y = ex.new_world(w.back(), false);
    ex.add_edge(w.back(), c.r, y, 0);
    ex.add(y, label, 0);
    w.push_back(y);
  }
  return w;
}

TEST(Blocking, OlderEqualWorldBlocksAndRootsNever) {
  Chain c = chain("");
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  const auto w = grow(ex, c, c.a, 3);
  ex.add(w[0], c.a, 0);  // the root has the same label, yet never blocks nor is blocked
  const auto st = ex.blocking().status();
  EXPECT_EQ(st[w[0]], BlockState::Open);
  EXPECT_EQ(st[w[1]], BlockState::Open);  // the oldest of the equal tree worlds
  EXPECT_EQ(st[w[2]], BlockState::Blocked);  // blocked by x1, never x1 by it
  EXPECT_EQ(st[w[3]], BlockState::Indirect);  // below a blocked world
}

TEST(Blocking, AWorldUnblocksWhenItsLabelGrows) {
  Chain c = chain("");
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  const auto w = grow(ex, c, c.a, 2);
  EXPECT_EQ(ex.blocking().status()[w[2]], BlockState::Blocked);
  ex.add(w[2], c.b, 0);
  EXPECT_EQ(ex.blocking().status()[w[2]], BlockState::Open);
}

// Every tree world labelled A and B's at-most restriction on A: blocking
// asks about the parents too only where that restriction counts the world's
// parent, i.e. where its role lies above the edge to the parent as the world
// sees it (r⁻). The root lacks A, so x1's parent counts less than x2's.
struct PairwiseCase {
  const char* what;
  const char* extra;
  bool pairwise;
};

class BlockingPairwise : public ::testing::TestWithParam<PairwiseCase> {};

TEST_P(BlockingPairwise, ComparesTheParentsWhereAnAtMostCountsTheParent) {
  Chain c = chain(GetParam().extra);
  const uint32_t at_most = c.dl.unfolding(c.b)[0];
  c.dl.close();
  ASSERT_EQ(c.dl.node(at_most).kind, NodeKind::AtMost);
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  const auto w = grow(ex, c, c.a, 3);
  for (size_t i = 1; i < w.size(); ++i) ex.add(w[i], at_most, 0);
  const auto st = ex.blocking().status();
  // x2 equals x1 but their parents differ (the root {} and x1); x3 and x2
  // agree on both.
  EXPECT_EQ(st[w[2]], GetParam().pairwise ? BlockState::Open : BlockState::Blocked);
  EXPECT_EQ(st[w[3]], GetParam().pairwise ? BlockState::Blocked : BlockState::Indirect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockingPairwise,
    ::testing::Values(
        PairwiseCase{"at_most_over_the_inverse", "InverseObjectProperties(:r :q) SubClassOf(:B ObjectMaxCardinality(1 :q :A))",
                     true},
        PairwiseCase{"at_most_over_a_symmetric_role", "SymmetricObjectProperty(:r) SubClassOf(:B ObjectMaxCardinality(1 :r :A))",
                     true},
        PairwiseCase{"at_most_above_the_inverse",
                     "SubObjectPropertyOf(ObjectInverseOf(:r) :s) SubClassOf(:B ObjectMaxCardinality(1 :s :A))", true},
        // ≤1 r counts the world's r-successors, never its parent.
        PairwiseCase{"at_most_over_the_role_itself", "SubClassOf(:B ObjectMaxCardinality(1 :r :A))", false},
        PairwiseCase{"inverse_elsewhere", "InverseObjectProperties(:r :q) SubClassOf(:B ObjectMaxCardinality(1 :r :A))",
                     false}),
    [](const ::testing::TestParamInfo<PairwiseCase>& info) { return std::string(info.param.what); });

// Whether an at-most restriction counts the parent is kept as the branch
// grows: the restriction may come before the edge to the parent (every
// world's, from owl:Thing) or after it (added to the label). Either way x2,
// whose parent x1 holds A where x1's parent (the root) does not, is not
// blocked by x1, and x3 is by x2.
TEST(Blocking, ACountedParentIsSeenWhicheverComesFirst) {
  struct Case {
    const char* what;
    const char* extra;
    bool add_after;  // B's at-most restriction goes on each tree world after its edge
  };
  const Case cases[] = {
      {"restriction before the edge", "InverseObjectProperties(:r :q) SubClassOf(owl:Thing ObjectMaxCardinality(1 :q :A))",
       false},
      {"restriction after the edge", "InverseObjectProperties(:r :q) SubClassOf(:B ObjectMaxCardinality(1 :q :A))", true},
  };
  for (const Case& k : cases) {
    Chain c = chain(k.extra);
    const uint32_t at_most = k.add_after ? c.dl.unfolding(c.b)[0] : 0;
    c.dl.close();
    DepSets deps;
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    const auto w = grow(ex, c, c.a, 3);
    if (k.add_after)
      for (size_t i = 1; i < w.size(); ++i) ex.add(w[i], at_most, 0);
    ASSERT_FALSE(ex.counts_parent(w[0])) << k.what;  // a root has no parent
    ASSERT_TRUE(ex.counts_parent(w[1])) << k.what;
    const auto st = ex.blocking().status();
    EXPECT_EQ(st[w[2]], BlockState::Open) << k.what;
    EXPECT_EQ(st[w[3]], BlockState::Blocked) << k.what;
  }
}

// The status read once is read again while the branch stays as it is, and
// follows it when it changes: by a new entry, or by the branch taking an
// earlier copy's place (copied or moved in) and then growing by as many
// entries as before.
TEST(Blocking, TheStatusFollowsTheBranchThroughCopies) {
  for (const bool move : {false, true}) {
    Chain c = chain("");
    DepSets deps;
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    const auto w = grow(ex, c, c.a, 2);
    Branch before = b;
    ASSERT_EQ(ex.blocking().status()[w[2]], BlockState::Blocked);
    ex.add(w[2], c.b, 0);  // x2 no longer equals x1
    ASSERT_EQ(ex.blocking().status()[w[2]], BlockState::Open);
    if (move)
      b = std::move(before);
    else
      b = before;
    ex.add(w[0], c.b, 0);  // the root grows instead: x1 and x2 alike again
    EXPECT_EQ(ex.blocking().status()[w[2]], BlockState::Blocked) << (move ? "moved" : "copied");
  }
}

// The chain with q the inverse of r and E ⊑ ∃q.D; `some_inv` gets ∃q.D and
// `d` the concept D.
Chain some_inverse_chain(const std::string& extra, uint32_t& some_inv, uint32_t& d) {
  Chain c = chain(("InverseObjectProperties(:r :q) SubClassOf(:E ObjectSomeValuesFrom(:q :D)) " + extra).c_str());
  some_inv = c.dl.unfolding(c.dl.atom(entity(c.o, "E")))[0];
  d = c.dl.atom(entity(c.o, "D"));
  c.dl.close();
  return c;
}

// Where an at-most restriction counts the parent, the parents need not be
// equal: the younger world's parent must be counted no more than the older
// one's (an unqualified restriction counts both), and must hold the filler
// of each ∃ the older one's parent meets. With nominals a tree world may
// have other neighbours than its parent and successors, and the parents
// must be equal.
TEST(Blocking, TheParentsNeedOnlyFit) {
  struct Case {
    const char* what;
    bool d_on_x1;   // x1 (x2's parent) holds D, as the root (x1's parent) does
    bool nominals;  // a nominal elsewhere in the ontology
    BlockState expected;
  };
  const Case cases[] = {
      {"x1's ∃q.D is met by the root alone, and x2's parent x1 lacks D", false, false, BlockState::Open},
      {"x2's parent x1 holds D as well", true, false, BlockState::Blocked},
      {"x2's parent x1 holds D, yet with nominals the parents differ", true, true, BlockState::Open},
  };
  for (const Case& k : cases) {
    uint32_t some_inv = 0, d = 0;
    Chain c = some_inverse_chain(
        std::string("SubClassOf(:B ObjectMaxCardinality(1 :q)) ") + (k.nominals ? "SubClassOf(:F ObjectOneOf(:i))" : ""),
        some_inv, d);
    ASSERT_EQ(blocking_strategy(c.dl),
              k.nominals ? BlockingStrategy::PairwiseEqualParents : BlockingStrategy::PairwiseParentFit)
        << k.what;
    const uint32_t at_most = c.dl.unfolding(c.b)[0];
    DepSets deps;
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    // root {D} → x1 → x2, both with A, ≤1 q and ∃q.D; x1's parent is the
    // root, so it meets x1's ∃q.D, and x2 meets x1's ∃r.A.
    const auto w = grow(ex, c, c.a, 2);
    ex.add(w[0], d, 0);
    for (size_t i = 1; i < w.size(); ++i) {
      ex.add(w[i], at_most, 0);
      ex.add(w[i], some_inv, 0);
      if (k.d_on_x1) ex.add(w[i], d, 0);
    }
    ASSERT_TRUE(ex.counts_parent(w[1])) << k.what;
    EXPECT_EQ(ex.blocking().status()[w[2]], k.expected) << k.what;
    EXPECT_EQ(ex.blocking().parent_fits(w[2], w[1]), k.expected == BlockState::Blocked) << k.what;
  }
}

// The chain with q the inverse of r and C ⊑ ∀q.B; `all_inv` gets ∀q.B.
Chain inverse_chain(const std::string& extra, uint32_t& all_inv) {
  Chain c = chain(("InverseObjectProperties(:r :q) SubClassOf(:C ObjectAllValuesFrom(:q :B)) " + extra).c_str());
  all_inv = c.dl.unfolding(c.dl.atom(entity(c.o, "C")))[0];
  c.dl.close();
  EXPECT_EQ(c.dl.node(all_inv).kind, NodeKind::All);
  return c;
}

// root → x1 {A, ∀q.B} and root → x2 {A}: x2's label is part of x1's; the
// root holds B, what x1's ∀q.B asks of it, with `parent_holds`.
struct Siblings {
  uint32_t root, x1, x2;
};
Siblings older_and_younger(Expander& ex, const Chain& c, uint32_t all_inv, bool parent_holds) {
  const uint32_t root = ex.new_world(kNoWorld, true);
  if (parent_holds) ex.add(root, c.b, 0);
  const uint32_t x1 = ex.new_world(root, false);
  ex.add_edge(root, c.r, x1, 0);
  ex.add(x1, c.a, 0);
  ex.add(x1, all_inv, 0);
  const uint32_t x2 = ex.new_world(root, false);
  ex.add_edge(root, c.r, x2, 0);
  ex.add(x2, c.a, 0);
  return {root, x1, x2};
}

TEST(Blocking, UniversalOverTheInverseStillReachesTheParentOfABlockedWorld) {
  uint32_t all_inv = 0;
  Chain c = inverse_chain("", all_inv);
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  const auto w = grow(ex, c, c.a, 3);
  ASSERT_EQ(ex.blocking().status()[w[2]], BlockState::Blocked);
  ex.add(w[2], all_inv, 0);
  Choice ch;
  EXPECT_EQ(ex.expand(ch), Step::Open);
  EXPECT_NE(b.worlds[w[1]].find(c.b), nullptr);
}

// A world whose label is part of an older one's is blocked, unless the older
// one's extra ∀ over the inverse asks something of the world's parent that
// it lacks.
TEST(Blocking, PartOfAnOlderLabelBlocks) {
  struct Case {
    const char* what;
    const char* extra;
    bool parent_holds;  // the root holds B, what x1's ∀q.B asks of it
    BlockState expected;
  };
  const Case cases[] = {
      {"label part of the older one's", "", true, BlockState::Blocked},
      {"the older one's ∀ over the inverse asks what the parent lacks", "", false, BlockState::Open},
      {"with at-most restrictions, under parents alike", "SubClassOf(:B ObjectMaxCardinality(1 :r))", true,
       BlockState::Blocked},
      {"... and not when the older one's ∀ asks what the parent lacks", "SubClassOf(:B ObjectMaxCardinality(1 :r))",
       false, BlockState::Open},
  };
  for (const Case& k : cases) {
    uint32_t all_inv = 0;
    Chain c = inverse_chain(k.extra, all_inv);
    DepSets deps;
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    const auto [root, x1, x2] = older_and_younger(ex, c, all_inv, k.parent_holds);
    EXPECT_EQ(ex.blocking().status()[x2], k.expected) << k.what;
    EXPECT_EQ(ex.blocking().status()[x1], BlockState::Open) << k.what;  // never by a younger world
  }
}

// The subset verdict is kept per pair while the worlds it reads stay as
// they are: a change to either label or to the neighbour the older one's ∀
// asks something of is read again.
TEST(Blocking, ASubsetVerdictFollowsEveryWorldItReads) {
  struct Case {
    const char* what;
    bool parent_holds;  // the root holds B, what x1's ∀q.B asks of it
    int change;         // 0: B on the root, 1: ∀q.B on x2, 2: ∀q.D on x1
    bool before, after;
  };
  const Case cases[] = {
      {"the parent gains what the older world's ∀ asks of it", false, 0, false, true},
      {"the younger world gains the older one's ∀", false, 1, false, true},
      {"the older world gains a ∀ the parent does not meet", true, 2, true, false},
  };
  for (const Case& k : cases) {
    uint32_t all_inv = 0;
    Chain c = inverse_chain("SubClassOf(:E ObjectAllValuesFrom(:q :D))", all_inv);
    const uint32_t all_d = c.dl.unfolding(c.dl.atom(entity(c.o, "E")))[0];
    c.dl.close();
    DepSets deps;
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    const auto [root, x1, x2] = older_and_younger(ex, c, all_inv, k.parent_holds);
    ASSERT_EQ(ex.blocking().subset(x2, x1), k.before) << k.what;
    ASSERT_EQ(ex.blocking().subset(x2, x1), k.before) << k.what;  // asked again, unchanged
    if (k.change == 0) ex.add(root, c.b, 0);
    if (k.change == 1) ex.add(x2, all_inv, 0);
    if (k.change == 2) ex.add(x1, all_d, 0);
    EXPECT_EQ(ex.blocking().subset(x2, x1), k.after) << k.what;
  }
}

// One memo serves the expansions of a branch and of its copies: what one
// copy changes is read again there, and the other keeps its own answer.
TEST(Blocking, OneMemoServesABranchAndItsCopies) {
  uint32_t all_inv = 0;
  Chain c = inverse_chain("", all_inv);
  DepSets deps;
  ExpandMemo memo;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  ex.use_memo(&memo);
  const auto [root, x1, x2] = older_and_younger(ex, c, all_inv, false);
  ASSERT_FALSE(ex.blocking().subset(x2, x1));  // the root lacks B
  Branch copy = b;
  Expander other(c.dl, deps, copy, ExpandLimits{});
  other.use_memo(&memo);
  other.add(root, c.b, 0);
  EXPECT_TRUE(other.blocking().subset(x2, x1));
  EXPECT_FALSE(ex.blocking().subset(x2, x1));
}

// An ∃ of a blocked world found unmet is asked again at each sweep; once a
// neighbour gains its filler it is met there, and no successor is made for
// it when the world unblocks.
TEST(Blocking, AnExistentialUnmetWhileBlockedIsMetByANeighbourThatGrows) {
  uint32_t some_inv = 0, d = 0;
  Chain c = some_inverse_chain("", some_inv, d);
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  // root {D} → x1 {A, ∃q.D} → x2 {A, ∃q.D}: the root meets x1's ∃q.D, and
  // x2, blocked by x1, waits with its own (x1 lacks D).
  const auto w = grow(ex, c, c.a, 2);
  ex.add(w[0], d, 0);
  for (size_t i = 1; i < w.size(); ++i) ex.add(w[i], some_inv, 0);
  Choice ch;
  ASSERT_EQ(ex.expand(ch), Step::Open);
  ASSERT_EQ(ex.blocking().status()[w[2]], BlockState::Blocked);
  ex.add(w[1], d, 0);  // x2's parent gains D: x2 now differs from x1, and its ∃q.D is met
  ASSERT_EQ(ex.expand(ch), Step::Open);
  EXPECT_EQ(ex.blocking().status()[w[2]], BlockState::Open);
  for (const Edge& e : b.worlds[w[2]].edges)
    EXPECT_TRUE(e.to == w[1] || b.worlds[e.to].find(d) == nullptr) << "a successor for an ∃ its parent meets";
  EXPECT_TRUE(ex.verify_open_branch());
}

// A world whose label a known satisfiable set holds is left unexpanded only
// where its parent holds what the set's ∀ over the inverse asks: asked
// again once the parent gains it.
TEST(Blocking, AWorldIsSettledByTheCacheOnceItsParentHoldsWhatTheSetAsks) {
  Chain c = chain("InverseObjectProperties(:r :q) SubClassOf(:A ObjectAllValuesFrom(:q :B))");
  c.dl.close();
  DepSets deps;
  LabelCache cache;
  {
    Branch b;
    Expander ex(c.dl, deps, b, ExpandLimits{});
    grow(ex, c, c.a, 1);
    Choice ch;
    ASSERT_EQ(ex.expand(ch), Step::Open);
    ex.record_satisfiable(cache);  // the sets with A hold ∀q.B
  }
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  ex.use_cache(&cache, true);
  const auto w = grow(ex, c, c.a, 1);
  EXPECT_EQ(ex.blocking().status()[w[1]], BlockState::Open);  // the root lacks B
  ex.add(w[0], c.b, 0);
  // Left unexpanded by the cache, not blocked by another world.
  EXPECT_EQ(ex.blocking().status()[w[1]], BlockState::Settled);
}

// At the world limit the successors of blocked worlds make room: they are
// dropped, and the blocked world's ∃ entries wait for the time it unblocks.
TEST(Blocking, BlockedSubtreesMakeRoomAtTheWorldLimit) {
  Chain c = chain("SubClassOf(:D ObjectSomeValuesFrom(:s :B))");
  const uint32_t d = c.dl.atom(entity(c.o, "D"));
  c.dl.close();
  DepSets deps;
  Branch b;
  // root, x1, x2, x3 and the s-successor the root needs: five worlds.
  Expander ex(c.dl, deps, b, ExpandLimits{4096, 5});
  const auto w = grow(ex, c, c.a, 3);
  ASSERT_EQ(ex.blocking().status()[w[3]], BlockState::Indirect);
  ex.add(w[0], d, 0);
  Choice ch;
  EXPECT_EQ(ex.expand(ch), Step::Open);
  EXPECT_FALSE(b.worlds[w[3]].alive);  // under the blocked x2
  EXPECT_TRUE(b.worlds[w[2]].alive);
  EXPECT_EQ(b.worlds.size(), 5u);  // the s-successor got the room
  EXPECT_TRUE(ex.verify_open_branch());
  // Once x2 no longer matches x1, its ∃ is met again.
  ex.add(w[2], c.b, 0);
  EXPECT_EQ(ex.expand(ch), Step::Budget);  // a successor for x2 needs a sixth world
}

// A world whose ∃ was met by a neighbour that a merge removes (a tree world
// under the merged one) meets it again.
TEST(Blocking, AnExistentialMetByAPrunedWorldIsMetAgain) {
  Chain c = chain("");
  DepSets deps;
  Branch b;
  Expander ex(c.dl, deps, b, ExpandLimits{});
  const uint32_t a = ex.new_world(kNoWorld, true);
  const uint32_t o = ex.new_world(kNoWorld, true);
  const uint32_t older = ex.new_world(o, false);
  ex.add_edge(o, c.r, older, 0);
  const uint32_t younger = ex.new_world(o, false);
  ex.add_edge(o, c.r, younger, 0);
  const uint32_t t = ex.new_world(younger, false);
  ex.add_edge(younger, c.r, t, 0);
  ex.add(t, c.a, 0);
  ex.add_edge(a, c.r, t, 0);
  ex.add(a, c.a, 0);  // A ⊑ ∃r.A, met by t
  Choice ch;
  ASSERT_EQ(ex.expand(ch), Step::Open);
  ex.merge_neighbours(o, younger, older, 0);  // the younger goes, and t under it
  ASSERT_FALSE(b.worlds[t].alive);
  EXPECT_EQ(ex.expand(ch), Step::Open);
  EXPECT_TRUE(ex.verify_open_branch());
  const auto& edges = b.worlds[a].edges;
  EXPECT_TRUE(std::any_of(edges.begin(), edges.end(),
                          [&](const Edge& e) { return b.worlds[e.to].alive && b.worlds[e.to].find(c.a) != nullptr; }));
}

}  // namespace
}  // namespace trelvanic_alc::testing
