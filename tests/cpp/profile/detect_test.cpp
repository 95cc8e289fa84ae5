/*
 * Tests profile detection three ways: detect_profile on whole ontologies, detect_profile_of on
 * bare construct sets with no parse metadata, and the per-profile predicates in rules. Fixture
 * builds ontologies and, through mark_loaded, records what parsing observed, which constructs were
 * mapped to core axioms, and how many axioms were skipped. Each report carries the chosen profile
 * plus an ordered list of (construct name, message) diagnostics, and the tests compare that list
 * exactly.
 */
#include "profile/detect.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "profile/rules.h"

namespace trelvanic_profile::testing {
inline namespace TRELVANIC_TEST_LOCAL {

using Diags = std::vector<ProfileDiagnostic>;

// Texts attached to the construct that rules a profile out. In the cases below, a construct that
// rules out EL gets kElMsg, one that rules out RL gets kRlMsg, and Unknown beside a DL decision
// gets kDlMsg.
constexpr const char* kElMsg = "construct is outside OWL 2 EL (mapped axiom rules out OWL 2 EL)";
constexpr const char* kRlMsg = "construct is outside OWL 2 RL (mapped axiom rules out OWL 2 RL)";
constexpr const char* kDlMsg = "construct requires OWL 2 DL reasoning";

// A failed detection is recorded through EXPECT_TRUE, and the report is still returned.
ProfileReport detect(const Ontology& o) {
  auto r = detect_profile(o);
  EXPECT_TRUE(r.has_value());
  return *r;
}

TEST(Detect, EmptyOntologyIsQlWithoutDiagnostics) {
  const ProfileReport r = detect(Ontology());
  EXPECT_EQ(r.profile, OwlProfile::Ql);
  EXPECT_TRUE(r.diagnostics.empty());
}

// Decisions over construct sets of ontologies without parse metadata.
TEST(Detect, ProfileAndDiagnosticsOfConstructSets) {
  struct Case {
    ConstructSet constructs;
    OwlProfile profile;
    Diags diagnostics;
  };
  // Among these cases, Unknown alone stays Ql with no diagnostic, but next to ObjectUnionOf it
  // adds its own kDlMsg entry. ObjectSomeValuesFrom with ClassAssertion gives Dl with two entries,
  // one ruling out EL and one ruling out RL.
  const std::vector<Case> cases = {
      {{C::SubClassOfNamed, C::Datatype}, OwlProfile::Dl, {{"Datatype", kRlMsg}}},
      // No universal restriction is allowed in QL.
      {{C::SubClassOfNamed, C::ObjectAllValuesFrom}, OwlProfile::Dl, {{"ObjectAllValuesFrom", kElMsg}}},
      {{C::SubClassOfNamed, C::TransitiveObjectProperty}, OwlProfile::Rl, {}},
      {{C::EquivalentClasses, C::SymmetricObjectProperty}, OwlProfile::Rl, {}},
      {{C::SubClassOfExistential, C::ObjectSomeValuesFrom}, OwlProfile::El, {}},
      {{C::ObjectUnionOf}, OwlProfile::Dl, {{"ObjectUnionOf", kElMsg}}},
      {{C::ObjectSomeValuesFrom, C::ClassAssertion},
       OwlProfile::Dl,
       {{"ClassAssertion", kElMsg}, {"ObjectSomeValuesFrom", kRlMsg}}},
      {{C::Unknown}, OwlProfile::Ql, {}},
      {{C::Unknown, C::ObjectUnionOf}, OwlProfile::Dl, {{"ObjectUnionOf", kElMsg}, {"Unknown", kDlMsg}}},
      {{C::SwrlRule, C::DataPropertyAxiom},
       OwlProfile::Dl,
       {{"SwrlRule", kElMsg}, {"DataPropertyAxiom", kRlMsg}}},
      {{C::Annotation, C::Import, C::DisjointObjectProperties, C::DataPropertyAxiom}, OwlProfile::Ql, {}},
  };
  for (const auto& c : cases) {
    // std::nullopt stands for an ontology without parse metadata.
    const ProfileReport r = detect_profile_of(c.constructs, std::nullopt);
    EXPECT_EQ(r.profile, c.profile) << construct_mask(c.constructs);
    EXPECT_EQ(r.diagnostics, c.diagnostics) << construct_mask(c.constructs);
  }
}

TEST(Detect, SkippedOnlySourceIsDlWithTheSkippedAxiomsDiagnostic) {
  Fixture f;
  f.cls("A");
  // The arguments are: ObjectUnionOf and SubClassOfNamed observed, nothing mapped, and two axioms
  // skipped. Together these make a skipped-only source.
  f.mark_loaded({C::SubClassOfNamed, C::ObjectUnionOf}, {}, /*skipped=*/2);
  ProfileReport r = detect(f.o);
  EXPECT_EQ(r.profile, OwlProfile::Dl);
  EXPECT_EQ(r.diagnostics, (Diags{{"SkippedAxioms",
                                   "source contains constructs but no mapped TBox axioms; classified as DL"}}));

  // With a SWRL rule in the DL store the rule is named instead.
  f.dl(DlAxiom::swrl_rule());
  r = detect(f.o);
  EXPECT_EQ(r.profile, OwlProfile::Dl);
  EXPECT_EQ(r.diagnostics, (Diags{{"SwrlRule", kElMsg}}));
}

// Edits empty the recorded constructs; an edited source with skipped
// axioms but mapped ones left is decided by what it holds.
TEST(Detect, EditedSourceWithSkippedAxiomsIsNotSkippedOnly) {
  Fixture f;
  f.add(Axiom::sub_class_of(f.cls("A"), f.cls("B")));
  f.mark_loaded({C::ObjectUnionOf}, {C::SubClassOfNamed}, /*skipped=*/1);
  EXPECT_EQ(detect(f.o).profile, OwlProfile::Ql);
  f.add(Axiom::sub_class_of(f.cls("B"), f.cls("C")));
  ASSERT_TRUE(f.o.parse_meta()->profile_constructs.empty());
  const ProfileReport r = detect(f.o);
  EXPECT_EQ(r.profile, OwlProfile::Ql);
  EXPECT_EQ(r.diagnostics,
            (Diags{{"ObjectUnionOf",
                    "construct observed in source but outside detected Ql profile (not mapped to core)"}}));
}

TEST(Detect, ObservedConstructsOutsideTheDetectedProfile) {
  Fixture f;
  f.add(Axiom::sub_class_of(f.cls("A"), f.cls("B")));
  // Annotation is observed too but gets no diagnostic, since Annotation sits inside Ql according
  // to the last construct-set case.
  f.mark_loaded({C::DisjointUnion, C::Annotation}, {C::SubClassOfNamed});
  ProfileReport r = detect(f.o);
  EXPECT_EQ(r.profile, OwlProfile::Ql);
  EXPECT_EQ(r.diagnostics,
            (Diags{{"DisjointUnion",
                    "construct observed in source but outside detected Ql profile (not mapped to core)"}}));

  Fixture g;
  g.add(Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, g.prop("r")));
  // SymmetricObjectProperty is observed but not reported, because RL admits it.
  // ObjectSomeValuesFrom and HasKey fall outside Rl.
  g.mark_loaded({C::ObjectSomeValuesFrom, C::HasKey, C::SymmetricObjectProperty}, {C::TransitiveObjectProperty});
  r = detect(g.o);
  EXPECT_EQ(r.profile, OwlProfile::Rl);
  EXPECT_EQ(r.diagnostics,
            (Diags{{"ObjectSomeValuesFrom",
                    "construct observed in source but outside detected Rl profile (not mapped to core)"},
                   {"HasKey", "construct observed in source but outside detected Rl profile (not mapped to core)"}}));
}

// With a Dl decision, the observed DisjointUnion and HasKey produce no "observed in source"
// entries; only the mapped union is named.
TEST(Detect, DlDecisionCarriesNoObservedConstructDiagnostics) {
  Fixture f;
  f.dl(DlAxiom::sub_class_of(f.atom("A"), f.ce(ClassExpr::or_of({f.atom("B"), f.atom("C")}))));
  f.mark_loaded({C::DisjointUnion, C::HasKey}, {C::SubClassOfNamed, C::ObjectUnionOf});
  const ProfileReport r = detect(f.o);
  EXPECT_EQ(r.profile, OwlProfile::Dl);
  EXPECT_EQ(r.diagnostics, (Diags{{"ObjectUnionOf", kElMsg}}));
}

TEST(Rules, SetPredicates) {
  using namespace rules;
  const ConstructSet mixed{C::SubClassOfNamed, C::ObjectUnionOf, C::ObjectAllValuesFrom, C::SubObjectPropertyChain,
                           C::InverseObjectProperties, C::Unknown};
  // Only union, universal restriction and property chains are forbidden for EL classification.
  // InverseObjectProperties and Unknown pass here.
  EXPECT_EQ(el::el_classification_forbidden_in(mixed),
            (ConstructSet{C::ObjectUnionOf, C::ObjectAllValuesFrom, C::SubObjectPropertyChain}));
  EXPECT_TRUE(el::el_classification_forbidden_in({C::InverseObjectProperties, C::Datatype}).empty());
  EXPECT_TRUE(el::satisfies_el({}));
  EXPECT_TRUE(el::satisfies_el({C::Unknown, C::Datatype, C::SubClassOfExistential}));
  EXPECT_FALSE(el::satisfies_el({C::ClassAssertion}));
  EXPECT_TRUE(rl::satisfies_rl({C::FunctionalObjectProperty, C::Unknown}));
  EXPECT_FALSE(rl::satisfies_rl({C::Datatype}));
  EXPECT_FALSE(ql::satisfies_ql({C::ObjectAllValuesFrom}));
}

// The engine is stricter than the predicates above. It refuses InverseObjectProperties, which EL
// classification allows, and Unknown, which satisfies_el accepts.
TEST(Rules, ElEngineAcceptsOnlyWhatItDecides) {
  using rules::el::el_engine_accepts;
  EXPECT_TRUE(el_engine_accepts(ConstructSet{}));
  EXPECT_TRUE(el_engine_accepts(ConstructSet{
      C::SubClassOfNamed, C::SubClassOfExistential, C::ObjectIntersectionOf, C::ObjectSomeValuesFrom,
      C::EquivalentClasses, C::DisjointClasses, C::SubObjectPropertyOf, C::TransitiveObjectProperty,
      C::ReflexiveObjectProperty, C::ObjectPropertyDomain, C::ObjectPropertyRange, C::ClassAssertion,
      C::ObjectPropertyAssertion, C::SubObjectPropertyChain, C::Annotation, C::Import, C::ObjectOneOf,
      C::ObjectHasValue, C::ObjectHasSelf, C::EquivalentObjectProperties, C::IndividualEquality, C::HasKey,
      C::DataPropertyAssertion, C::DataPropertyAxiom, C::Datatype}));
  for (C refused : {C::InverseObjectProperties, C::FunctionalObjectProperty,
                    C::InverseFunctionalObjectProperty, C::SymmetricObjectProperty, C::AsymmetricObjectProperty,
                    C::IrreflexiveObjectProperty, C::DisjointObjectProperties,
                    C::ObjectAllValuesFrom, C::ObjectUnionOf, C::SwrlRule, C::Unknown}) {
    // Each refused construct is paired with an accepted one, so a rejection can come only from the
    // refused construct.
    EXPECT_FALSE(el_engine_accepts(ConstructSet{C::SubClassOfNamed, refused}))
        << trelvanic_core::owl_construct_name(refused);
  }
}

TEST(Rules, ErrorDisplayAndProfileNames) {
  // display prefixes the message with "profile detection failed: ".
  EXPECT_EQ(Error("x y").display(), "profile detection failed: x y");
  EXPECT_EQ(owl_profile_name(OwlProfile::Ql), "Ql");
  EXPECT_EQ(owl_profile_name(OwlProfile::Dl), "Dl");
}

}  // namespace
}  // namespace trelvanic_profile::testing
