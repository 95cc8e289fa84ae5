// The session of a reasoner: a stopped run keeps nothing, the shown
// taxonomy follows classifications, edits and questions, an edit between
// two questions is seen by the second (a failed one keeps what was kept),
// and a pull of a moved shared ontology drops what was kept for the
// replaced copy while a push over it conflicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "core/axiom.h"
#include "core/ontology.h"
#include "core/reasoner.h"
#include "facade/session.h"
#include "facade/shared.h"
#include "runners.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Axiom;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::ReasonerBuilder;

using testing::run_here;
using testing::stop_after;

Ontology chain() {
  testing::SmallOntology s;
  s.add(Axiom::sub_class_of(s.cls("A"), s.cls("B"))).add(Axiom::sub_class_of(s.cls("B"), s.cls("C")));
  return std::move(s.o);
}

// `draft` with SubClassOf(name, A) added.
Ontology with_subclass(Ontology draft, const char* name) {
  auto c = draft.entity_id(std::string("http://ex.org/") + name, EntityKind::Class);
  auto a = draft.entity_id("http://ex.org/A", EntityKind::Class);
  EXPECT_TRUE(c && a);
  EXPECT_TRUE(draft.add_axiom(Axiom::sub_class_of(*c, *a)));
  return draft;
}

Session session_on(Ontology o, SharedLink link = {}) {
  auto r = ReasonerBuilder{}.build(std::move(o));
  EXPECT_TRUE(r);
  return Session(std::move(*r), std::move(link));
}

SessionResult<Classification> classify(Session& s, Runner run) { return s.classify(run); }

const SubClassOfCheck kAC{"http://ex.org/A", "http://ex.org/C"};

TEST(Session, StoppedRunKeepsNothingAndTheNextCallRunsAgain) {
  Session s = session_on(chain());
  const size_t axioms = s.ontology().axiom_count();
  auto stopped = classify(s, stop_after);
  ASSERT_FALSE(stopped);
  EXPECT_TRUE(std::holds_alternative<Stopped>(stopped.error()));
  EXPECT_EQ(s.taxonomy(), nullptr);
  EXPECT_EQ(s.answers().taxonomy(s.reasoner().profile(), s.ontology()), nullptr);
  EXPECT_EQ(s.ontology().axiom_count(), axioms);

  auto done = classify(s, run_here);
  ASSERT_TRUE(done);
  ASSERT_NE(s.taxonomy(), nullptr);
  // The shown taxonomy is the one the answers keep, not a copy of it.
  EXPECT_EQ(s.taxonomy(), s.answers().taxonomy(s.reasoner().profile(), s.ontology()));
  // Kept for the unchanged ontology: the next classification needs no run.
  auto again = classify(s, stop_after);
  ASSERT_TRUE(again);
  EXPECT_NE(s.taxonomy(), nullptr);
}

TEST(Session, TheShownTaxonomyGoesWithAnEditOrAQuestionAndAQueryTakesTheKeptOne) {
  Session s = session_on(chain());
  ASSERT_TRUE(classify(s, run_here));
  ASSERT_NE(s.taxonomy(), nullptr);
  auto yes = s.is_entailed<Error>(kAC, run_here, [](const Error& e, const Ontology&) { return e; });
  ASSERT_TRUE(yes);
  EXPECT_TRUE(*yes);
  EXPECT_EQ(s.taxonomy(), nullptr);
  // The classification is still kept for the unchanged ontology.
  EXPECT_NE(s.taxonomy_at_hand(), nullptr);

  ASSERT_TRUE(s.commit(with_subclass(s.draft(), "D")));
  EXPECT_EQ(s.taxonomy(), nullptr);
  EXPECT_EQ(s.taxonomy_at_hand(), nullptr);
}

// The direct subclasses of `cls` a query finds, by IRI.
std::set<std::string> subclasses(Session& s, const std::string& cls) {
  auto rows = s.query("SubClassOf(?x, <" + cls + ">)", run_here);
  EXPECT_TRUE(rows);
  std::set<std::string> out;
  if (!rows) return out;
  for (const auto& row : *rows) {
    for (const auto& [variable, id] : row.bindings) out.insert(std::string(s.ontology().entity_iri(id).value()));
  }
  return out;
}

// SubClassOf(sub, sup) in the inferred ontology's closure, without the told axioms.
bool inferred(Session& s, const std::string& sub, const std::string& sup) {
  auto made = s.inferred_ontology({.include = {InferredPart::SubClass}, .only_new = true, .closure = true}, run_here);
  EXPECT_TRUE(made);
  if (!made) return false;
  auto a = made->try_lookup_entity(sub).value();
  auto b = made->try_lookup_entity(sup).value();
  if (!a || !b) return false;
  auto supers = made->direct_superclasses(*a);
  return std::find(supers.begin(), supers.end(), *b) != supers.end();
}

TEST(Session, AnEditBetweenTwoQuestionsIsSeenByTheSecondAndAFailedEditKeepsWhatWasKept) {
  const std::string a = "http://ex.org/A", b = "http://ex.org/B", c = "http://ex.org/C", d = "http://ex.org/D";
  Session s = session_on(chain());
  EXPECT_EQ(subclasses(s, c), std::set<std::string>{b});
  EXPECT_TRUE(inferred(s, a, c));
  const trelvanic_core::Taxonomy* shown = s.taxonomy();
  ASSERT_NE(shown, nullptr);

  // Nothing of a failed edit stays: the taxonomy and the answers remain.
  auto missing = s.remove_subclass_of(a, "http://ex.org/Z");
  ASSERT_FALSE(missing);
  const auto* refused = std::get_if<EditError>(&missing.error());
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->unknown_iri, "http://ex.org/Z");
  EXPECT_EQ(s.taxonomy(), shown);
  EXPECT_TRUE(s.answers().holds_for(s.reasoner().profile(), s.ontology()));

  ASSERT_TRUE(s.add_subclass_of(d, c));
  EXPECT_EQ(s.taxonomy(), nullptr);
  EXPECT_EQ(subclasses(s, c), (std::set<std::string>{b, d}));
  // A removal: what rested on the removed axiom is neither answered nor inferred.
  ASSERT_TRUE(s.remove_subclass_of(b, c));
  EXPECT_EQ(subclasses(s, c), std::set<std::string>{d});
  EXPECT_FALSE(inferred(s, a, c));
  auto again = s.remove_subclass_of(b, c);
  ASSERT_FALSE(again);
  EXPECT_EQ(std::get<EditError>(again.error()).message, "no SubClassOf axiom for " + b + " \u2291 " + c);
}

TEST(Session, APullOfAMovedSharedOntologyDropsWhatWasKeptAndAPushOverItConflicts) {
  auto shared = std::make_shared<SharedOntology>(chain());
  auto copy = link_shared(shared);
  ASSERT_TRUE(copy);
  Session s = session_on(std::move(copy->working), std::move(copy->link));
  ASSERT_TRUE(classify(s, run_here));
  ASSERT_NE(s.taxonomy(), nullptr);

  auto other = link_shared(shared);
  ASSERT_TRUE(other);
  Session t = session_on(std::move(other->working), std::move(other->link));
  ASSERT_TRUE(t.commit(with_subclass(t.draft(), "E")));

  ASSERT_TRUE(s.pull());
  EXPECT_EQ(s.taxonomy(), nullptr);
  EXPECT_FALSE(s.answers().holds_for(s.reasoner().profile(), s.ontology()));
  EXPECT_TRUE(s.ontology().try_lookup_entity("http://ex.org/E").value().has_value());

  // t's copy is behind s's next edit: its push conflicts and changes nothing.
  ASSERT_TRUE(s.commit(with_subclass(s.draft(), "F")));
  auto pushed = t.commit(with_subclass(t.draft(), "G"));
  ASSERT_FALSE(pushed);
  EXPECT_EQ(pushed.error().kind, SyncErrorKind::Conflict);
  EXPECT_FALSE((*shared->lock())->try_lookup_entity("http://ex.org/G").value().has_value());
}

}  // namespace
}  // namespace trelvanic_facade
