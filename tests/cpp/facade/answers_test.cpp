// Entailment questions answered from what was kept for an unchanged
// ontology give exactly the answers (and errors) of deciding each one
// afresh, on every route, and nothing kept outlives a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "answer_text.h"
#include "facade/answers.h"
#include "facade/classify.h"
#include "facade/entailment.h"
#include "profile/routing.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Axiom;
using trelvanic_core::Profile;
using testing::SmallOntology;

const std::string kThing = "http://www.w3.org/2002/07/owl#Thing";
const std::string kNothing = "http://www.w3.org/2002/07/owl#Nothing";

using testing::describe;
using testing::outcome;

// Every question over `names` (as IRIs): each pair as SubClassOf and as
// ClassAssertion, each triple with a property of `properties` as a
// property assertion.
std::vector<EntailmentCheck> questions(const std::vector<std::string>& names,
                                       const std::vector<std::string>& properties) {
  std::vector<EntailmentCheck> out;
  for (const auto& a : names) {
    for (const auto& b : names) {
      out.push_back(SubClassOfCheck{a, b});
      out.push_back(ClassAssertionCheck{a, b});
      for (const auto& p : properties) out.push_back(ObjectPropertyAssertionCheck{a, p, b});
    }
  }
  return out;
}

// Asks every question on one reasoner with kept answers: first read-only
// (before anything is kept every question needs an engine), then with
// engines allowed, then read-only again; the answers given must agree with
// a fresh reasoner's without kept answers. Returns how many questions the
// last read-only round answered.
// How many questions the last read-only round answered, and how many the
// round with engines allowed decided (answered without an error).
struct Rounds {
  int read = 0;
  int decided = 0;
};

Rounds expect_same_answers(const SmallOntology& s, Profile profile, const std::vector<EntailmentCheck>& asked,
                           EntailmentAnswers& answers) {
  auto kept = s.reasoner(profile);
  int read = 0, decided = 0;
  for (const char* round : {"read-only before", "engines allowed", "read-only after"}) {
    const bool read_only = round[0] == 'r';
    read = 0;
    for (const auto& q : asked) {
      auto fresh = s.reasoner(profile);
      answers.set_read_only(read_only);
      const std::string got = outcome(is_entailed_axiom(kept, q, &answers));
      const bool skipped = answers.needed_engine();
      answers.set_read_only(false);
      if (skipped) {
        EXPECT_TRUE(read_only) << describe(q);
        continue;
      }
      read += read_only;
      auto answer = is_entailed_axiom(fresh, q);
      decided += !read_only && answer.has_value();
      EXPECT_EQ(got, outcome(std::move(answer))) << describe(q) << " on profile " << int(profile) << ", " << round;
    }
  }
  return {read, decided};
}

std::vector<std::string> iris(std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const char* n : names) out.push_back(SmallOntology::iri(n));
  return out;
}

// Classes under chains, existentials, conjunctions, a disjointness that
// makes one class unsatisfiable, punned names and the standard classes
// registered; individuals typed directly and through domains, ranges and
// sub-properties.
SmallOntology el_fixture() {
  SmallOntology s;
  auto a = s.cls("A"), b = s.cls("B"), c = s.cls("C"), d = s.cls("D"), e = s.cls("E"), u = s.cls("U");
  auto p = s.prop("p"), r = s.prop("r");
  s.add(Axiom::sub_class_of(a, b)).add(Axiom::sub_class_of(b, c));
  s.add(Axiom::sub_class_of_existential(a, p, d)).add(Axiom::object_property_domain(p, e));
  s.add(Axiom::sub_object_property_of(r, p));
  s.add(Axiom::sub_class_of(u, d)).add(Axiom::sub_class_of(u, s.cls("F"))).add(Axiom::disjoint_classes({d, s.cls("F")}));
  auto x = s.ind("x"), y = s.ind("y"), z = s.ind("z");
  s.add(Axiom::class_assertion(x, a)).add(Axiom::object_property_assertion(y, r, z));
  s.add(Axiom::object_property_range(p, s.cls("Ran")));
  s.add(Axiom::class_assertion(s.ind("w"), b));
  // Punned: a class that is also an individual.
  s.cls("Pun");
  s.ind("Pun");
  s.add(Axiom::sub_class_of(s.cls("Pun"), c));
  s.cls(kThing);
  s.cls(kNothing);
  return s;
}

TEST(KeptAnswers, AgreeWithFreshDecisionsOnEveryRoute) {
  SmallOntology s = el_fixture();
  auto names = iris({"A", "B", "C", "D", "E", "F", "U", "Ran", "Pun", "x", "y", "z", "w", "p", "missing"});
  names.push_back(kThing);
  names.push_back(kNothing);
  const auto asked = questions(names, iris({"p", "r", "A"}));
  std::vector<Rounds> rounds;
  for (Profile profile : {Profile::Auto, Profile::El, Profile::Rl, Profile::Rdfs, Profile::Dl}) {
    EntailmentAnswers answers;
    rounds.push_back(expect_same_answers(s, profile, asked, answers));
  }
  // After a round with engines allowed, read-only use answers on every route
  // each question that round decided (and what needs no engine: lookup
  // errors, A ⊑ A, stated assertions).
  EXPECT_EQ(rounds[0].read, rounds[1].read);
  for (const Rounds& r : rounds) {
    EXPECT_GT(r.decided, 0);
    EXPECT_GE(r.read, r.decided);
  }
}

TEST(KeptAnswers, AgreeWithoutModelAndWithUnregisteredStandardClasses) {
  SmallOntology s;
  auto d = s.cls("D"), e = s.cls("E");
  s.add(Axiom::disjoint_classes({d, e}));
  auto x = s.ind("x");
  s.add(Axiom::class_assertion(x, d));
  s.cls("A");
  s.ind("i");
  auto names = iris({"A", "D", "E", "x", "i"});
  names.push_back(kThing);
  names.push_back(kNothing);
  const auto asked = questions(names, {});
  EntailmentAnswers answers;
  expect_same_answers(s, Profile::El, asked, answers);
  // The same answers object, now for the inconsistent ontology: the
  // change is seen and every question holds.
  s.add(Axiom::class_assertion(x, e));
  expect_same_answers(s, Profile::El, asked, answers);
  auto r = s.reasoner(Profile::El);
  EXPECT_EQ(outcome(is_entailed_axiom(r, SubClassOfCheck{SmallOntology::iri("A"), SmallOntology::iri("D")}, &answers)),
            "yes");
}

TEST(KeptAnswers, AreUsedOnlyForTheOntologyTheyWereKeptFor) {
  SmallOntology s;
  auto a = s.cls("A"), b = s.cls("B");
  s.cls("C");
  s.add(Axiom::sub_class_of(a, b));
  EntailmentAnswers answers;
  const SubClassOfCheck a_c{SmallOntology::iri("A"), SmallOntology::iri("C")};
  auto before = s.reasoner(Profile::El);
  EXPECT_EQ(outcome(is_entailed_axiom(before, a_c, &answers)), "no");
  EXPECT_TRUE(answers.holds_for(Profile::El, before.ontology()));
  EXPECT_FALSE(answers.holds_for(Profile::Auto, before.ontology()));
  // A copy shares the stores: still the same ontology, read without an
  // engine run.
  auto copy = s.reasoner(Profile::El);
  EXPECT_TRUE(answers.holds_for(Profile::El, copy.ontology()));
  answers.set_read_only(true);
  EXPECT_EQ(outcome(is_entailed_axiom(copy, a_c, &answers)), "no");
  EXPECT_FALSE(answers.needed_engine());
  answers.set_read_only(false);

  // An added axiom, an entity registered, a DL-store change: each makes
  // the kept answers stale.
  const std::vector<std::function<void(SmallOntology&)>> edits = {
      [](SmallOntology& o) { o.add(Axiom::sub_class_of(o.cls("B"), o.cls("C"))); },
      [](SmallOntology& o) { o.cls("New"); },
      [](SmallOntology& o) { (void)o.o.dl_mut(); },
  };
  for (const auto& edit : edits) {
    SmallOntology changed = s;
    auto kept = changed.reasoner(Profile::El);
    ASSERT_EQ(outcome(is_entailed_axiom(kept, a_c, &answers)), "no");
    ASSERT_TRUE(answers.holds_for(Profile::El, kept.ontology()));
    edit(changed);
    EXPECT_FALSE(answers.holds_for(Profile::El, changed.o));
    auto edited = changed.reasoner(Profile::El);
    answers.set_read_only(true);
    (void)is_entailed_axiom(edited, a_c, &answers);
    EXPECT_TRUE(answers.needed_engine());
    answers.set_read_only(false);
  }
  SmallOntology changed = s;
  changed.add(Axiom::sub_class_of(b, changed.cls("C")));
  auto after = changed.reasoner(Profile::El);
  EXPECT_EQ(outcome(is_entailed_axiom(after, a_c, &answers)), "yes");
}

TEST(KeptAnswers, KeptRdfsClosureFollowsAnEdit) {
  SmallOntology s;
  auto a = s.cls("A"), b = s.cls("B");
  s.cls("C");
  s.add(Axiom::sub_class_of(a, b)).add(Axiom::class_assertion(s.ind("i"), a));
  EntailmentAnswers answers;
  const SubClassOfCheck a_c{SmallOntology::iri("A"), SmallOntology::iri("C")};
  const ClassAssertionCheck c_i{SmallOntology::iri("i"), SmallOntology::iri("C")};
  auto before = s.reasoner(Profile::Rdfs);
  EXPECT_EQ(outcome(is_entailed_axiom(before, a_c, &answers)), "error: consistency check incomplete");
  EXPECT_EQ(outcome(is_entailed_axiom(before, c_i, &answers)), "error: consistency check incomplete");
  s.add(Axiom::sub_class_of(b, s.cls("C")));
  auto after = s.reasoner(Profile::Rdfs);
  EXPECT_EQ(outcome(is_entailed_axiom(after, a_c, &answers)), "yes");
  answers.set_read_only(true);
  EXPECT_EQ(outcome(is_entailed_axiom(after, c_i, &answers)), "yes");
  EXPECT_FALSE(answers.needed_engine());
  answers.set_read_only(false);
}

TEST(KeptAnswers, AgreeWhereTheLimitsLeaveNoRoomForAProbe) {
  SmallOntology s;
  s.add(Axiom::sub_class_of(s.cls("A"), s.cls("B")));
  s.add(Axiom::class_assertion(s.ind("i"), s.cls("A")));
  s.add(Axiom::object_property_assertion(s.ind("i"), s.prop("p"), s.ind("j")));
  s.cls("C");
  const size_t entities = s.o.entity_count(), axioms = s.o.axiom_count();
  const auto asked = questions(iris({"A", "B", "C", "i", "j"}), iris({"p"}));
  // One fresh name, two axioms: room for a class assertion's probe only.
  for (auto [more_entities, more_axioms] : {std::pair{1, 100}, std::pair{100, 2}, std::pair{0, 100}}) {
    trelvanic_core::OntologyLimits limits;
    limits.max_entities = entities + more_entities;
    limits.max_axioms = axioms + more_axioms;
    s.o.set_limits(limits);
    for (Profile profile : {Profile::El, Profile::Rl}) {
      EntailmentAnswers answers;
      expect_same_answers(s, profile, asked, answers);
    }
  }
}

TEST(KeptAnswers, FollowWhatALenientLoadLeftOut) {
  // Skipped axioms refuse every "no"; DifferentIndividuals(i, i), which a
  // lenient load keeps beside its warning, leaves no model, so everything
  // holds.
  struct Case {
    bool skipped;
    const char* b_below_a;
  };
  for (const Case& c : {Case{true, "error: consistency check incomplete"}, Case{false, "yes"}}) {
    SmallOntology s;
    s.add(Axiom::sub_class_of(s.cls("A"), s.cls("B")));
    s.cls("C");
    const trelvanic_core::EntityId i = s.ind("i");
    trelvanic_core::ParseMeta meta;
    if (c.skipped) {
      meta.skipped_axiom_count = 1;
    } else {
      meta.degenerate_different_individuals = true;
      s.o.dl_mut().push_axiom(trelvanic_core::DlAxiom::entity_list(trelvanic_core::DlAxiomKind::DifferentIndividuals, {i, i}));
    }
    s.o.parse_meta_mut() = meta;
    EntailmentAnswers answers;
    expect_same_answers(s, Profile::El, questions(iris({"A", "B", "C", "i"}), {}), answers);
    auto r = s.reasoner(Profile::El);
    EXPECT_EQ(outcome(is_entailed_axiom(r, SubClassOfCheck{SmallOntology::iri("B"), SmallOntology::iri("A")},
                                        &answers)),
              c.b_below_a);
  }
}

// After the EL engine classified the ontology, a "no" between two of its
// classes is read from the taxonomy, with no saturation of its own; where
// the taxonomy does not decide the question (not classified, an alias the
// taxonomy folded into another entity) the question goes to the engine.
// DifferentIndividuals(i, i) leaves no model, and the engine's taxonomy
// already puts every class below every other.
TEST(KeptAnswers, AnElClassificationAnswersNoWithoutASaturation) {
  struct Case {
    const char* name;
    bool classify;
    std::function<void(SmallOntology&)> edit;
    const char* answer;  // of B ⊑ C
    size_t saturations;
  };
  const std::vector<Case> cases = {
      {"classified", true, [](SmallOntology&) {}, "no", 0},
      {"not classified", false, [](SmallOntology&) {}, "no", 1},
      {"alias registered first",
       true,
       [](SmallOntology& s) {
         // "B" written with an encoded "#" before the one the axioms name:
         // the taxonomy lists what B has under the first.
         ASSERT_TRUE(s.o.entity_id_as_written("http://ex.org/t%23B", trelvanic_core::EntityKind::Class,
                                              trelvanic_core::kDefaultMaxIriLen));
         s.add(Axiom::sub_class_of(s.cls("http://ex.org/t#B"), s.cls("http://ex.org/t#C")));
       },
       "yes", 1},
      {"no model",
       true,
       [](SmallOntology& s) {
         const trelvanic_core::EntityId i = s.ind("i");
         s.o.dl_mut().push_axiom(
             trelvanic_core::DlAxiom::entity_list(trelvanic_core::DlAxiomKind::DifferentIndividuals, {i, i}));
       },
       "yes", 0},
  };
  for (const Case& c : cases) {
    SmallOntology s;
    c.edit(s);
    s.add(Axiom::sub_class_of(s.cls("http://ex.org/t#A"), s.cls("http://ex.org/t#B")));
    s.cls("http://ex.org/t#C");
    const SubClassOfCheck b_c{"http://ex.org/t#B", "http://ex.org/t#C"};
    auto fresh = s.reasoner(Profile::El);
    ASSERT_EQ(outcome(is_entailed_axiom(fresh, b_c)), c.answer) << c.name;
    auto r = s.reasoner(Profile::El);
    EntailmentAnswers answers;
    if (c.classify) {
      auto out = classify(r);
      ASSERT_TRUE(out) << c.name;
      // Kept with the answers, as a session keeps it.
      answers.keep_taxonomy(r.profile(), r.ontology(), std::get<trelvanic_core::Taxonomy>(std::move(*out)));
    }
    EXPECT_EQ(outcome(is_entailed_axiom(r, b_c, &answers)), c.answer) << c.name;
    EXPECT_EQ(answers.saturations(), c.saturations) << c.name;
    // A, B and C are numbered: the same answers again, with no more runs.
    EXPECT_EQ(outcome(is_entailed_axiom(r, SubClassOfCheck{"http://ex.org/t#A", "http://ex.org/t#C"}, &answers)),
              c.answer) << c.name;
    EXPECT_EQ(answers.saturations(), c.saturations) << c.name;
  }
}

// The kept EL saturation reasons with nominals as the engine does: a
// negative property assertion its links contradict leaves no model (or no
// element of a class), and a class reaching a nominal through one of its
// fillers takes what that nominal gains when the class has an element.
TEST(KeptAnswers, AnElSaturationSeesWhatNominalsAdd) {
  struct Case {
    const char* name;
    const char* body;
  };
  const std::vector<Case> cases = {
      {"negative assertion contradicted by the ABox",
       "SubClassOf(:A ObjectHasValue(:r :b)) ClassAssertion(:A :a) NegativeObjectPropertyAssertion(:r :a :b) "
       "Declaration(Class(:X))"},
      {"negative assertion contradicted by a class's one element",
       "SubClassOf(:A ObjectIntersectionOf(ObjectOneOf(:a) ObjectHasValue(:r :a))) "
       "NegativeObjectPropertyAssertion(:r :a :a) Declaration(Class(:X))"},
      {"a filler that is a nominal's element",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectOneOf(:a)) "
       "SubClassOf(:B ObjectSomeValuesFrom(:s :E)) SubClassOf(:A ObjectHasValue(:t :a)) "
       "EquivalentClasses(:X ObjectSomeValuesFrom(:t ObjectSomeValuesFrom(:s :E)))"},
  };
  const SubClassOfCheck a_x{SmallOntology::iri("A"), SmallOntology::iri("X")};
  for (const Case& c : cases) {
    SmallOntology s{testing::load_ofn(c.body)};
    for (Profile profile : {Profile::Auto, Profile::El}) {
      auto fresh = s.reasoner(profile);
      EXPECT_EQ(outcome(is_entailed_axiom(fresh, a_x)), "yes") << c.name;
      auto r = s.reasoner(profile);
      EntailmentAnswers answers;
      EXPECT_EQ(outcome(is_entailed_axiom(r, a_x, &answers)), "yes") << c.name << ", profile " << int(profile);
    }
  }
}

// On the DL and hybrid routes class assertions are read from one
// realisation of the ontology, made once the first questions were decided
// one by one; where the limits leave no room for it, each question is
// decided by its own refutation. The answers are a fresh reasoner's either
// way.
TEST(KeptAnswers, ClassAssertionsOnTheDlRoutesComeFromOneRealisation) {
  struct Case {
    const char* name;
    Profile profile;
    trelvanic_profile::RouteEngine engine;
    const char* body;
    bool room;  // false: the ontology's limits are set at its own size
  };
  const char* dl = "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) ClassAssertion(:A :a) "
                   "ObjectPropertyAssertion(:r :a :b) ClassAssertion(ObjectSomeValuesFrom(:r :E) :c) "
                   "SubClassOf(ObjectSomeValuesFrom(:r :E) :F) EquivalentClasses(:G ObjectOneOf(:a :b)) "
                   "ObjectPropertyRange(:r :H) ClassAssertion(ObjectComplementOf(:B) :b) SubClassOf(owl:Thing :K)";
  const std::string no_model = std::string(dl) + " ClassAssertion(:B :b)";
  const char* hybrid = "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ObjectPropertyDomain(:r :C) "
                       "SubClassOf(:D ObjectUnionOf(:E :B)) SubClassOf(:E :C) ClassAssertion(:A :a) "
                       "ObjectPropertyAssertion(:r :a :b) ClassAssertion(:D :c) ClassAssertion(ObjectComplementOf(:E) :c) "
                       "SubClassOf(:C :F) SubClassOf(:F :G) Declaration(Class(:H))";
  using trelvanic_profile::RouteEngine;
  const std::vector<Case> cases = {
      {"dl", Profile::Dl, RouteEngine::Dl, dl, true},
      {"dl at its limits", Profile::Dl, RouteEngine::Dl, dl, false},
      {"dl without a model", Profile::Dl, RouteEngine::Dl, no_model.c_str(), true},
      {"hybrid", Profile::Auto, RouteEngine::Hybrid, hybrid, true},
  };
  for (const Case& c : cases) {
    SmallOntology s{testing::load_ofn(c.body)};
    if (!c.room) {
      trelvanic_core::OntologyLimits limits;
      limits.max_entities = s.o.entity_count();
      limits.max_axioms = s.o.axiom_count() + 100;
      s.o.set_limits(limits);
    }
    auto route = trelvanic_profile::resolve_route(c.profile, s.o);
    ASSERT_TRUE(route) << c.name;
    ASSERT_EQ(route->engine, c.engine) << c.name;
    const auto people = iris({"a", "b", "c"});
    std::vector<std::string> classes;  // those the ontology names: each question reaches the route
    for (const auto& cls : iris({"A", "B", "C", "D", "E", "F", "G", "H", "K"})) {
      if (s.o.lookup_entity(cls)) classes.push_back(cls);
    }
    auto kept = s.reasoner(c.profile);
    EntailmentAnswers answers;
    size_t asked = 0;
    for (const auto& a : people) {
      for (const auto& cls : classes) {
        const ClassAssertionCheck q{a, cls};
        auto fresh = s.reasoner(c.profile);
        const std::string want = outcome(is_entailed_axiom(fresh, q));
        // The first ones are decided with engines allowed (each is kept, so
        // asked once more read-only below); the next question realises, and
        // after it every question is read without an engine where realised.
        const bool engines = asked++ <= EntailmentAnswers::kRealiseAfter;
        answers.set_read_only(!engines);
        const std::string got = outcome(is_entailed_axiom(kept, q, &answers));
        const bool needed = answers.needed_engine();
        answers.set_read_only(false);
        // The realisation reads the tableau's models and adds no entity, so
        // it holds at the ontology's entity limit too.
        EXPECT_FALSE(needed) << c.name << ": " << cls << "(" << a << ")";
        if (needed) continue;
        EXPECT_EQ(got, want) << c.name << ": " << cls << "(" << a << ")";
      }
    }
    for (const auto& a : people) {
      for (const auto& cls : classes) {
        EXPECT_EQ(outcome(is_entailed_axiom(kept, ClassAssertionCheck{a, cls}, &answers)),
                  outcome([&] {
                    auto fresh = s.reasoner(c.profile);
                    return is_entailed_axiom(fresh, ClassAssertionCheck{a, cls});
                  }()))
            << c.name << ": " << cls << "(" << a << ")";
      }
    }
    EXPECT_EQ(answers.realisations(), 1u) << c.name;
  }
}


// A classification leaves ready what the questions after it read: asked
// read-only (no engine may run), every question between the named classes
// and individuals is answered, with a fresh reasoner's answer. On the RL
// route that takes the rules' superclasses of every class, on the EL route
// the taxonomy and the check of its names, as the binding keeps them.
TEST(KeptAnswers, AClassificationLeavesTheQuestionsNothingToRun) {
  struct Case {
    const char* name;
    Profile profile;
    const char* body;
  };
  const std::vector<Case> cases = {
      {"rl", Profile::Rl,
       "SubClassOf(:A :B) SubClassOf(:B :C) ObjectPropertyDomain(:p :D) SubClassOf(ObjectSomeValuesFrom(:p :E) :F) "
       "ClassAssertion(:A :a) ObjectPropertyAssertion(:p :a :b) ClassAssertion(:E :b) SubObjectPropertyOf(:p :q) "
       "ObjectPropertyRange(:q :G) DisjointClasses(:G :H) Declaration(Class(:K))"},
      {"el", Profile::El,
       "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:p :E)) SubClassOf(ObjectSomeValuesFrom(:p :E) :F) "
       "ObjectPropertyRange(:p :G) EquivalentClasses(:C ObjectIntersectionOf(:F :D)) SubClassOf(:A :D) "
       "ClassAssertion(:A :a) Declaration(Class(:H)) Declaration(Class(:K)) Declaration(ObjectProperty(:q))"},
  };
  for (const Case& c : cases) {
    SmallOntology s{testing::load_ofn(c.body)};
    auto r = s.reasoner(c.profile);
    auto classified = classify(r);
    ASSERT_TRUE(classified) << c.name;
    EntailmentAnswers answers;
    prepare_answers(r, answers);
    if (const auto* taxonomy = std::get_if<trelvanic_core::Taxonomy>(&*classified)) {
      answers.keep_taxonomy(c.profile, r.ontology(), *taxonomy);
    }
    const auto names = iris({"A", "B", "C", "D", "E", "F", "G", "H", "K"});
    std::vector<EntailmentCheck> asked;
    for (const auto& a : names) {
      for (const auto& b : names) asked.push_back(SubClassOfCheck{a, b});
    }
    if (c.profile == Profile::Rl) {
      const auto people = iris({"a", "b"});
      for (const auto& a : people) {
        for (const auto& cls : names) asked.push_back(ClassAssertionCheck{a, cls});
        for (const auto& b : people) {
          for (const auto& p : iris({"p", "q"})) asked.push_back(ObjectPropertyAssertionCheck{a, p, b});
        }
      }
    }
    for (const auto& q : asked) {
      // As the binding asks: a core reasoner of its own over the classified
      // ontology for each question.
      auto core = trelvanic_core::ReasonerBuilder{.profile = c.profile}.build(r.ontology().clone());
      ASSERT_TRUE(core);
      answers.set_read_only(true);
      const std::string got = outcome(is_entailed_axiom(*core, q, &answers));
      const bool needed = answers.needed_engine();
      answers.set_read_only(false);
      EXPECT_FALSE(needed) << c.name << ": " << describe(q);
      auto fresh = s.reasoner(c.profile);
      EXPECT_EQ(got, outcome(is_entailed_axiom(fresh, q))) << c.name << ": " << describe(q);
    }
  }
}

}  // namespace
}  // namespace trelvanic_facade
