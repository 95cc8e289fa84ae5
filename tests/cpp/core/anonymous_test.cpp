#include "core/anonymous.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/ontology.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

TEST(AnonymousIndividuals, IriFormOfEachDocument) {
  EXPECT_EQ(anonymous_individual_iri("x", 0), "file:/c/test.owl#_x");
  EXPECT_EQ(anonymous_individual_iri("x", 12), "file:/c/12/test.owl#_x");
  struct Case {
    std::string_view iri;
    bool anonymous;
  };
  for (const Case& c : std::vector<Case>{{"file:/c/test.owl#_x", true},
                                         {"file:/c/test.owl#_", true},
                                         {"file:/c/12/test.owl#_b0", true},
                                         {"file:/c/x/test.owl#_b0", false},
                                         {"file:/c//test.owl#_b0", false},
                                         {"http://ex.org/canonicalForm", false},
                                         {"http://ex.org/o#_x", false},
                                         {"http://ex.org/.genid-1", false},
                                         {"urn:trelvanic:anon:1", false}}) {
    EXPECT_EQ(is_anonymous_individual_iri(c.iri), c.anonymous) << c.iri;
  }
}

// The mark belongs to the entity: a copy keeps it, marking the copy leaves
// the original as it was, and an IRI of the form alone marks nothing.
TEST(AnonymousIndividuals, MarkedInTheRegistryNotReadOffTheIri) {
  Ontology o;
  const EntityId x = *o.entity_id(anonymous_individual_iri("x", 0), EntityKind::Individual);
  const EntityId y = *o.entity_id(anonymous_individual_iri("y", 0), EntityKind::Individual);
  EXPECT_FALSE(o.is_anonymous_individual(x));
  ASSERT_TRUE(o.mark_anonymous_individual(x));
  ASSERT_TRUE(o.mark_anonymous_individual(x));
  EXPECT_TRUE(o.is_anonymous_individual(x));
  EXPECT_FALSE(o.is_anonymous_individual(y));
  EXPECT_FALSE(o.is_anonymous_individual(EntityId(99)));
  EXPECT_FALSE(o.mark_anonymous_individual(EntityId(99)));

  Ontology copy = o.clone();
  EXPECT_TRUE(copy.is_anonymous_individual(x));
  ASSERT_TRUE(copy.mark_anonymous_individual(y));
  EXPECT_TRUE(copy.is_anonymous_individual(y));
  EXPECT_FALSE(o.is_anonymous_individual(y));
}

}  // namespace
}  // namespace trelvanic_core
