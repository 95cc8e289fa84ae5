// Working copies of a shared ontology: pull, push, the conflict of a push
// after the shared ontology moved (and the pull that then replaces the
// working copy and drops what was kept for it), the poisoned lock, and the
// scope of a run on a reasoner kept between calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>
#include <stdexcept>

#include "core/axiom_index.h"
#include "core/ontology.h"
#include "core/reasoner.h"
#include "facade/classify.h"
#include "facade/shared.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Axiom;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::Reasoner;
using trelvanic_core::ReasonerBuilder;

struct Linked {
  Reasoner reasoner;
  SharedLink link;
};

Linked link_to(const std::shared_ptr<SharedOntology>& shared) {
  auto copy = link_shared(shared);
  EXPECT_TRUE(copy);
  auto r = ReasonerBuilder{}.build(std::move(copy->working));
  EXPECT_TRUE(r);
  return Linked{std::move(*r), std::move(copy->link)};
}

void add_subclass(Reasoner& r, const char* sub, const char* sup) {
  Ontology& o = r.ontology_mut();
  auto a = o.entity_id(sub, EntityKind::Class);
  auto b = o.entity_id(sup, EntityKind::Class);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(o.add_axiom(Axiom::sub_class_of(*a, *b)));
}

size_t shared_axioms(SharedOntology& s) { return (*s.lock())->axiom_count(); }

TEST(SharedSync, TwoReasonersSeeEachOthersPublishedEdits) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  Linked b = link_to(shared);

  ASSERT_EQ(sync_from_shared(a.link, a.reasoner), false);
  add_subclass(a.reasoner, "http://ex.org/A", "http://ex.org/B");
  ASSERT_TRUE(sync_to_shared(a.link, a.reasoner));
  EXPECT_EQ(shared_axioms(*shared), 1u);
  EXPECT_EQ(*a.link.base_revision, a.reasoner.ontology().revision());

  // b pulls a's change before working, so its own push does not conflict.
  auto pulled = sync_from_shared(b.link, b.reasoner);
  ASSERT_TRUE(pulled);
  EXPECT_TRUE(*pulled);
  EXPECT_EQ(b.reasoner.ontology().axiom_count(), 1u);
  add_subclass(b.reasoner, "http://ex.org/B", "http://ex.org/C");
  ASSERT_TRUE(sync_to_shared(b.link, b.reasoner));
  EXPECT_EQ(shared_axioms(*shared), 2u);

  ASSERT_TRUE(sync_from_shared(a.link, a.reasoner));
  EXPECT_EQ(a.reasoner.ontology().axiom_count(), 2u);
}

TEST(SharedSync, ConflictKeepsBothSidesAndTheNextPullReplacesTheWorkingCopy) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  Linked b = link_to(shared);

  add_subclass(a.reasoner, "http://ex.org/A", "http://ex.org/B");
  ASSERT_TRUE(sync_to_shared(a.link, a.reasoner));
  // b changed its copy without pulling a's change first.
  add_subclass(b.reasoner, "http://ex.org/X", "http://ex.org/Y");
  add_subclass(b.reasoner, "http://ex.org/Y", "http://ex.org/Z");
  const auto base_before = *b.link.base_revision;
  auto pushed = sync_to_shared(b.link, b.reasoner);
  ASSERT_FALSE(pushed);
  EXPECT_EQ(pushed.error().kind, SyncErrorKind::Conflict);
  EXPECT_EQ(pushed.error().message(), "shared ontology was modified concurrently; re-sync or use a single writer");
  EXPECT_EQ(*b.link.base_revision, base_before);
  EXPECT_EQ(b.reasoner.ontology().axiom_count(), 2u);
  EXPECT_EQ(shared_axioms(*shared), 1u);

  // Re-sync: the unpublished edits of b are dropped for the shared state.
  auto pulled = sync_from_shared(b.link, b.reasoner);
  ASSERT_TRUE(pulled && *pulled);
  EXPECT_EQ(b.reasoner.ontology().axiom_count(), 1u);
  EXPECT_TRUE(b.reasoner.ontology().lookup_entity("http://ex.org/A"));
  EXPECT_FALSE(b.reasoner.ontology().lookup_entity("http://ex.org/X"));
  EXPECT_TRUE(sync_to_shared(b.link, b.reasoner));
}

TEST(SharedSync, UnchangedWorkingCopyPushesNothingEvenWhenTheSharedOneMoved) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  Linked reader = link_to(shared);
  add_subclass(a.reasoner, "http://ex.org/A", "http://ex.org/B");
  ASSERT_TRUE(sync_to_shared(a.link, a.reasoner));
  // A call that changed nothing never conflicts.
  EXPECT_TRUE(sync_to_shared(reader.link, reader.reasoner));
  EXPECT_EQ(shared_axioms(*shared), 1u);
}

TEST(SharedSync, APullThatReplacesTheWorkingCopyDropsWhatWasKeptForIt) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  Linked b = link_to(shared);
  a.reasoner = *ReasonerBuilder{.incremental = true}.build(a.reasoner.ontology().clone());
  add_subclass(a.reasoner, "http://ex.org/A", "http://www.w3.org/2002/07/owl#Thing");
  ASSERT_TRUE(sync_to_shared(a.link, a.reasoner));
  ASSERT_TRUE(classify(a.reasoner));
  ASSERT_NE(a.reasoner.session(), nullptr);

  // Nothing moved: the session stays.
  ASSERT_EQ(sync_from_shared(a.link, a.reasoner), false);
  EXPECT_NE(a.reasoner.session(), nullptr);

  ASSERT_TRUE(sync_from_shared(b.link, b.reasoner));
  add_subclass(b.reasoner, "http://ex.org/B", "http://ex.org/A");
  ASSERT_TRUE(sync_to_shared(b.link, b.reasoner));
  ASSERT_TRUE(sync_from_shared(a.link, a.reasoner).value());
  EXPECT_EQ(a.reasoner.session(), nullptr);
  EXPECT_EQ(a.reasoner.ontology().axiom_count(), 2u);

  // An unlinked reasoner passes both steps untouched.
  auto unlinked = ReasonerBuilder{}.build(a.reasoner.ontology().clone());
  ASSERT_TRUE(unlinked);
  SharedLink none;
  EXPECT_EQ(sync_from_shared(none, *unlinked).value(), false);
  EXPECT_TRUE(sync_to_shared(none, *unlinked));
}

TEST(SharedSync, MissingBaseRevisionIsReported) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  add_subclass(a.reasoner, "http://ex.org/A", "http://ex.org/B");
  a.link.base_revision.reset();
  auto pushed = sync_to_shared(a.link, a.reasoner);
  ASSERT_FALSE(pushed);
  EXPECT_EQ(pushed.error().message(), "shared ontology sync state missing base revision");
}

TEST(SharedSync, HolderLeavingByAnExceptionPoisonsTheLock) {
  auto shared = std::make_shared<SharedOntology>(Ontology{});
  Linked a = link_to(shared);
  try {
    auto locked = shared->lock();
    ASSERT_TRUE(locked);
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(shared->poisoned());
  for (auto result : {sync_from_shared(a.link, a.reasoner).error(), link_shared(shared).error()}) {
    EXPECT_EQ(result.kind, SyncErrorKind::Poisoned);
    EXPECT_EQ(result.message(), "ontology lock poisoned: poisoned lock: another task failed inside");
  }
}

// A run in a scope that is not kept, on a reasoner whose last classification
// left its engine state behind: the RL and RDFS rules write their
// conclusions into the ontology (and, with a removal pending, first take the
// earlier ones out), the EL engine clears the dirty set and registers
// owl:Thing. The scope puts the ontology back as it found it and drops the
// session and the cached classification; the next classification then
// gives what a reasoner that never ran gives.
struct UnfinishedRun {
  const char* name;
  trelvanic_core::Profile profile;
  const char* body;
};

const UnfinishedRun kUnfinishedRuns[] = {
    {"rl", trelvanic_core::Profile::Rl,
     "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:E :A) ClassAssertion(:A :a) "
     "ObjectPropertyAssertion(:r :a :b) TransitiveObjectProperty(:r) ObjectPropertyAssertion(:r :b :c)"},
    {"rdfs", trelvanic_core::Profile::Rdfs,
     "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:E :A) ClassAssertion(:A :a) ObjectPropertyDomain(:r :D) "
     "ObjectPropertyAssertion(:r :a :b)"},
    {"el", trelvanic_core::Profile::El,
     "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) SubClassOf(ObjectSomeValuesFrom(:r :C) :D) "
     "SubClassOf(:E :A)"},
};

// A taxonomy by IRIs: its edges, clusters and unsatisfiable classes.
std::string taxonomy_text(const Ontology& o, const Result<ClassifyOutcome>& outcome) {
  if (!outcome) return "error: " + outcome.error().message();
  const auto* t = std::get_if<trelvanic_core::Taxonomy>(&*outcome);
  if (!t) return "not a taxonomy";
  auto iri = [&](trelvanic_core::EntityId e) { return std::string(o.entity_iri(e).value_or("?")); };
  std::vector<std::string> lines;
  for (const auto& [sub, sup] : t->edges()) lines.push_back(iri(sub) + " < " + iri(sup));
  for (const auto& cluster : t->clusters()) {
    std::string line = "=";
    for (auto e : cluster) line += " " + iri(e);
    lines.push_back(line);
  }
  for (auto e : t->unsatisfiable()) lines.push_back("bottom " + iri(e));
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

std::string summary(const Result<ClassifyOutcome>& outcome) {
  if (!outcome) return "error: " + outcome.error().message();
  return std::visit(
      [](const auto& o) -> std::string {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, trelvanic_core::Taxonomy>) {
          return std::to_string(o.edges().size()) + " edges, " + std::to_string(o.unsatisfiable().size()) +
                 " unsatisfiable";
        } else {
          return std::to_string(o.report.initial_axiom_count) + " -> " + std::to_string(o.report.final_axiom_count);
        }
      },
      *outcome);
}

TEST(RunScope, AnUnfinishedRunLeavesTheReasonerAsItWas) {
  using trelvanic_core::AxiomKind;
  for (const UnfinishedRun& c : kUnfinishedRuns) {
    auto built = ReasonerBuilder{.incremental = true, .profile = c.profile}.build(testing::load_ofn(c.body));
    ASSERT_TRUE(built) << c.name;
    Reasoner r = std::move(*built);
    ASSERT_TRUE(classify(r)) << c.name;
    // A told axiom taken out after the classification: the next run
    // starts by taking out what the rules concluded.
    Ontology& o = r.ontology_mut();
    const auto told = o.index().by_kind(AxiomKind::SubClassOf);
    ASSERT_FALSE(told.empty()) << c.name;
    const trelvanic_core::AxiomId last = told.back();
    ASSERT_TRUE(o.remove_axiom(last)) << c.name;
    const Ontology edited = r.ontology().clone();
    {
      RunScope scope(r);
      ASSERT_TRUE(classify(r)) << c.name;
      // Left without `keep`, as by an error after the engine's writes.
    }
    EXPECT_TRUE(r.ontology().shares_stores_with(edited)) << c.name;
    EXPECT_EQ(r.ontology().revision(), edited.revision()) << c.name;
    EXPECT_EQ(r.ontology().axiom_count(), edited.axiom_count()) << c.name;
    EXPECT_TRUE(r.ontology().dirty().has_removals()) << c.name;
    EXPECT_EQ(r.session(), nullptr) << c.name;
    auto fresh = ReasonerBuilder{.profile = c.profile}.build(edited.clone());
    ASSERT_TRUE(fresh) << c.name;
    EXPECT_EQ(summary(classify(r)), summary(classify(*fresh))) << c.name;
  }
}

TEST(RunScope, AnExceptionInsideTheRunRollsBackToo) {
  auto built = ReasonerBuilder{.incremental = true, .profile = trelvanic_core::Profile::Rl}.build(
      testing::load_ofn(kUnfinishedRuns[0].body));
  ASSERT_TRUE(built);
  Reasoner r = std::move(*built);
  const Ontology before = r.ontology().clone();
  try {
    RunScope scope(r);
    ASSERT_TRUE(classify(r));
    ASSERT_GT(r.ontology().axiom_count(), before.axiom_count());
    throw std::runtime_error("engine failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(r.ontology().shares_stores_with(before));
  EXPECT_EQ(r.ontology().axiom_count(), before.axiom_count());
  EXPECT_EQ(r.session(), nullptr);
}

// An incremental EL reasoner over the EL row's ontology, with `more` axioms.
Reasoner incremental_el(const char* more) {
  auto built = ReasonerBuilder{.incremental = true, .profile = trelvanic_core::Profile::El}.build(
      testing::load_ofn(std::string(kUnfinishedRuns[2].body) + more));
  EXPECT_TRUE(built);
  return std::move(*built);
}

// What a kept run leaves serves the next call on the same reasoner: the
// incremental EL session of an unchanged ontology is taken up again (the
// same object comes back), and the classification stays cached. So too
// when the ontology does not name owl:Thing, which every classification
// registers for itself and takes out again when no class is equivalent
// to it.
TEST(RunScope, AKeptRunLeavesTheEngineStateForTheNextCall) {
  for (const char* thing : {" SubClassOf(:C owl:Thing)", ""}) {
    Reasoner r = incremental_el(thing);
    const trelvanic_core::ReasonerSession* first = nullptr;
    std::string made;
    for (int call = 0; call < 2; ++call) {
      RunScope scope(r);
      auto outcome = classify(r);
      ASSERT_TRUE(outcome);
      scope.keep();
      ASSERT_NE(r.session(), nullptr);
      if (call == 0) first = r.session();
      if (call == 0) made = taxonomy_text(r.ontology(), outcome);
      EXPECT_EQ(r.session(), first) << "call " << call << thing;
      EXPECT_EQ(taxonomy_text(r.ontology(), outcome), made) << "call " << call << thing;
      // Taken out again: the ontology is as it was loaded.
      if (!*thing) {
        EXPECT_FALSE(r.ontology().lookup_entity("http://www.w3.org/2002/07/owl#Thing"));
      }
    }
  }
}

// A class registered after the classification, with no axiom (which moves
// no revision), is in the next one, as in a fresh reasoner's: the kept
// session, made before the class was there, is not taken up. With
// owl:Thing registered and taken out by each classification, the class
// also takes the id owl:Thing had in the kept result.
TEST(RunScope, AClassRegisteredSinceIsInTheNextClassification) {
  for (const char* thing : {" SubClassOf(:C owl:Thing)", ""}) {
    Reasoner r = incremental_el(thing);
    ASSERT_TRUE(classify(r));
    ASSERT_TRUE(r.ontology_mut().entity_id("http://example.org/New", EntityKind::Class));
    auto fresh = ReasonerBuilder{.profile = trelvanic_core::Profile::El}.build(r.ontology().clone());
    ASSERT_TRUE(fresh);
    auto expected = classify(*fresh);
    auto again = classify(r);
    ASSERT_TRUE(expected && again);
    EXPECT_EQ(taxonomy_text(r.ontology(), again), taxonomy_text(fresh->ontology(), expected)) << thing;
  }
}

}  // namespace
}  // namespace trelvanic_facade
