#include "owl/iri_resolve.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace trelvanic_owl {
inline namespace TRELVANIC_TEST_LOCAL {

struct Case {
  std::string_view base, ref, iri;
};

// The reference resolution examples of RFC 3986, section 5.4, and the
// corners the readers meet: an empty path under an authority, a base with a
// fragment, and a base without a scheme (an xml:base written relative).
constexpr std::string_view kRfcBase = "http://a/b/c/d;p?q";
const Case kCases[] = {
    {kRfcBase, "g:h", "g:h"},
    {kRfcBase, "g", "http://a/b/c/g"},
    {kRfcBase, "./g", "http://a/b/c/g"},
    {kRfcBase, "g/", "http://a/b/c/g/"},
    {kRfcBase, "/g", "http://a/g"},
    {kRfcBase, "//g", "http://g"},
    {kRfcBase, "?y", "http://a/b/c/d;p?y"},
    {kRfcBase, "#s", "http://a/b/c/d;p?q#s"},
    {kRfcBase, "", "http://a/b/c/d;p?q"},
    {kRfcBase, "..", "http://a/b/"},
    {kRfcBase, "../..", "http://a/"},
    {kRfcBase, "../../../g", "http://a/g"},
    {kRfcBase, "/./g", "http://a/g"},
    {kRfcBase, "g;x=1/../y", "http://a/b/c/y"},
    {kRfcBase, "g#s/../x", "http://a/b/c/g#s/../x"},
    {"http://a", "g", "http://a/g"},
    {"http://a/o#frag", "#A", "http://a/o#A"},
    {"http://a/o#frag", "p", "http://a/p"},
    {"dir/o", "#A", "dir/o#A"},
    {"dir/o", "../x", "/x"},
};

TEST(IriResolve, ResolvesByRfc3986) {
  for (const Case& c : kCases) {
    EXPECT_EQ(resolve_iri_reference(c.base, c.ref), c.iri) << c.base << " + " << c.ref;
    std::string appended = "kept:";
    resolve_iri_into(c.base, c.ref, appended);
    EXPECT_EQ(appended, "kept:" + std::string(c.iri)) << c.base << " + " << c.ref;
    std::string through_base;
    BaseResolver(c.base).resolve_into(c.ref, through_base);
    EXPECT_EQ(through_base, c.iri) << c.base << " + " << c.ref;
  }
}

TEST(IriResolve, DotSegmentsNeverClimbAboveWhatCameBefore) {
  std::string out = "http://a";
  remove_dot_segments("/../../g/./h/..", out);
  EXPECT_EQ(out, "http://a/g/");
}

TEST(IriResolve, SchemeIsLettersThenLettersDigitsPlusMinusDot) {
  for (std::string_view yes : {"http://x", "urn:x", "a+b-c.d:", "x1:y"}) EXPECT_TRUE(has_iri_scheme(yes)) << yes;
  for (std::string_view no : {"", ":x", "1a:x", "a_b:x", "#a:b", "rel/a:b", "abc"}) {
    EXPECT_FALSE(has_iri_scheme(no)) << no;
  }
}

}  // namespace
}  // namespace trelvanic_owl
