// Which IRIs are written as prefixed names, and under which prefix.
#include "owl/prefixed_names.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_owl {
inline namespace TRELVANIC_TEST_LOCAL {

struct LocalCase {
  std::string_view local;
  bool legal;
};

// PN_LOCAL as every written syntax reads it.
TEST(PrefixedNames, LocalNames) {
  const LocalCase cases[] = {
      {"American", true}, {"_x", true},    {"1a", true},      {"a.b", true},   {"a-b_c", true},
      {"", false},        {"a.", false},   {"-a", false},     {".a", false},   {"a:b", false},
      {"a%20b", false},   {"a/b", false},  {"a#b", false},    {"a b", false},  {"caf\xc3\xa9", false},
      {"a(b)", false},    {"a,b", false},  {"a;b", false},    {"a~b", false},  {"a'b", false},
  };
  for (const LocalCase& c : cases) EXPECT_EQ(is_local_name_text(c.local), c.legal) << c.local;
}

TEST(PrefixedNames, PrefixNames) {
  for (std::string_view good : {"", "pizza", "a1", "a_b", "a-b", "a.b"}) EXPECT_TRUE(is_prefix_name_text(good)) << good;
  for (std::string_view bad : {"1a", "_a", "a.", "a b", "a:b", "-a"}) EXPECT_FALSE(is_prefix_name_text(bad)) << bad;
}

// What `names` makes of `iri`: "name:local", or "" for the full IRI.
std::string written(const PrefixedNames& names, std::string_view iri) {
  const auto p = names.split(iri);
  return p ? std::string(p->name) + ":" + std::string(p->local) : std::string();
}

TEST(PrefixedNames, LongestNamespaceWhoseLocalPartIsLegal) {
  const std::vector<std::pair<std::string_view, std::string_view>> prefixes = {
      {"", "http://ex.org/"},
      {"deep", "http://ex.org/a/b#"},
      {"x", "http://ex.org/a"},
      {"other", "http://ex.org/"},  // a second name for one namespace: the first is kept
      {"bad name", "http://bad.org/"},
      {"empty", ""},
  };
  const PrefixedNames names(prefixes);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://ex.org/A", ":A"},
      {"http://ex.org/a/b#C", "deep:C"},
      {"http://ex.org/aB", "x:B"},
      // The longer namespace leaves "-b", which no local part starts with.
      {"http://ex.org/a-b", ":a-b"},
      // Both namespaces leave an illegal local part.
      {"http://ex.org/a/b#C/D", ""},
      {"http://ex.org/", ""},
      {"http://ex.org/a b", ""},
      {"http://bad.org/A", ""},
      {"http://ex.org/a.", ""},
      {"urn:x", ""},
  };
  for (const auto& [iri, expected] : cases) EXPECT_EQ(written(names, iri), expected) << iri;
}

}  // namespace
}  // namespace trelvanic_owl
