// The hint for an IRI that names nothing: the entities whose IRIs differ
// from it only by the namespace or by case, and the lookups' errors that
// keep the IRI for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ontology.h"
#include "facade/iri_hint.h"
#include "facade/lookup.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

Ontology zoo() {
  Ontology o;
  for (const char* iri : {"http://example.org/zoo#Animal", "http://other.org/terms/Animal", "http://example.org/zoo#Dog",
                          "http://example.org/zoo#dog", "http://example.org/zoo#Animals"}) {
    EXPECT_TRUE(o.entity_id(iri, EntityKind::Class));
  }
  return o;
}

TEST(IriHint, NamesTheEntitiesThatDifferOnlyByNamespaceOrCase) {
  const Ontology o = zoo();
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      // Another namespace, with '#' or '/' before the name, or a prefixed name.
      {"http://example.org/Animal", {"http://example.org/zoo#Animal", "http://other.org/terms/Animal"}},
      {"zoo:Animal", {"http://example.org/zoo#Animal", "http://other.org/terms/Animal"}},
      // Other letter case.
      {"HTTP://EXAMPLE.ORG/ZOO#ANIMALS", {"http://example.org/zoo#Animals"}},
      // The entity itself is no hint; the other one differing by case is.
      {"http://example.org/zoo#Dog", {"http://example.org/zoo#dog"}},
      // Nothing near: a longer name is not the same name.
      {"http://example.org/zoo#Cat", {}},
      {"", {}},
  };
  for (const auto& [iri, expected] : cases) EXPECT_EQ(near_iris(o, iri), expected) << iri;
  EXPECT_EQ(near_iris(o, "http://example.org/Animal", 1), std::vector<std::string>{"http://example.org/zoo#Animal"});
}

TEST(IriHint, TheNoteNamesTheIriAndWhatIsNear) {
  const Ontology o = zoo();
  EXPECT_EQ(unknown_iri_note(o, "http://x.org/Dog"),
            "No entity of the ontology has the IRI <http://x.org/Dog>; it has <http://example.org/zoo#Dog> "
            "(the same name in another namespace, or in other letter case).");
  const std::string none = unknown_iri_note(o, "http://x.org/Cat");
  EXPECT_TRUE(none.starts_with("No entity of the ontology has the IRI <http://x.org/Cat>, nor one")) << none;
}

TEST(IriHint, TheLookupsKeepTheIriTheirMessageNames) {
  const Ontology o = zoo();
  auto missing = lookup_class(o, "http://x.org/Dog");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "unknown class IRI: http://x.org/Dog");
  EXPECT_EQ(missing.error().unknown_iri(), "http://x.org/Dog");
  auto individual = lookup_individual(o, "http://x.org/rex");
  ASSERT_FALSE(individual);
  EXPECT_EQ(individual.error().message(), "unknown individual IRI: http://x.org/rex");
  // Another kind is no unknown IRI.
  auto kind = lookup_object_property(o, "http://example.org/zoo#Dog");
  ASSERT_FALSE(kind);
  EXPECT_FALSE(kind.error().unknown_iri());
}

}  // namespace
}  // namespace trelvanic_facade
