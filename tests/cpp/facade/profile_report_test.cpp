// What keeps an ontology out of each profile: the constructs outside it,
// each with the first axiom that uses it, written in functional syntax.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "facade/profile_report.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::load_ofn;

// The constructs listed for one profile, in order.
std::vector<std::string_view> outside(const ProfileReport& r, std::string_view profile) {
  std::vector<std::string_view> out;
  for (const ProfileStanding& p : r.profiles)
    if (p.profile == profile)
      for (const ProfileObstacle& o : p.outside) out.push_back(o.construct);
  return out;
}

TEST(ProfileReport, DetectedProfileAndWhatKeepsTheOntologyOut) {
  struct Case {
    const char* body;
    std::string_view detected;
    std::vector<std::string_view> el, ql, rl;
  };
  const Case cases[] = {
      // A plain hierarchy is in every profile.
      {"SubClassOf(:A :B)", "QL", {}, {}, {}},
      // An existential on the right: EL only.
      {"SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
       "EL",
       {},
       {"SubClassOfExistential", "ObjectSomeValuesFrom"},
       {"SubClassOfExistential", "ObjectSomeValuesFrom"}},
      // A union on the right: DL.
      {"SubClassOf(:A ObjectUnionOf(:B :C))", "DL", {"ObjectUnionOf"}, {"ObjectUnionOf"}, {"ObjectUnionOf"}},
  };
  for (const Case& c : cases) {
    const trelvanic_core::Ontology o = load_ofn(c.body);
    auto report = profile_report(o);
    ASSERT_TRUE(report) << c.body;
    EXPECT_EQ(report->detected, c.detected) << c.body;
    EXPECT_EQ(outside(*report, "EL"), c.el) << c.body;
    EXPECT_EQ(outside(*report, "QL"), c.ql) << c.body;
    EXPECT_EQ(outside(*report, "RL"), c.rl) << c.body;
  }
}

TEST(ProfileReport, EachConstructNamesTheFirstAxiomThatUsesIt) {
  const trelvanic_core::Ontology o = load_ofn(
      "SubClassOf(:A :B)\n"
      "SubClassOf(:C ObjectUnionOf(:D :E))\n"
      "SubClassOf(:F ObjectUnionOf(:G :H))");
  auto report = profile_report(o);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->profiles.front().profile, "EL");
  const std::vector<ProfileObstacle>& el = report->profiles.front().outside;
  ASSERT_EQ(el.size(), 1u);
  ASSERT_TRUE(el[0].axiom);
  EXPECT_EQ(*el[0].axiom,
            "SubClassOf(<http://ex.org/C> ObjectUnionOf(<http://ex.org/D> <http://ex.org/E>))");
}

}  // namespace
}  // namespace trelvanic_facade
