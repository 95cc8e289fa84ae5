#include "core/iri.h"

#include <string>

#include <gtest/gtest.h>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

struct ValidationCase {
  std::string iri;
  size_t max_len;
  const char* message;  // nullptr: valid
};

TEST(IriValidation, Table) {
  const std::string at_limit = "http://x/" + std::string(8192 - 9, 'a');
  const ValidationCase cases[] = {
      {"", 8192, "invalid IRI: IRI must not be empty"},
      {"", 0, "invalid IRI: IRI must not be empty"},
      {at_limit, 8192, nullptr},
      {at_limit + "a", 8192, "invalid IRI: IRI exceeds maximum length of 8192 bytes"},
      {"http://x/a\tb", 8192, "invalid IRI: IRI contains control characters: http://x/a\tb"},
      {"http://x/a\x7f", 8192, "invalid IRI: IRI contains control characters: http://x/a\x7f"},
      {"http://x/a b", 8192, "invalid IRI: IRI contains whitespace: http://x/a b"},
      // Non-ASCII text, including U+0085 and a no-break space, passes.
      {"http://x/\u00e9\u0085\u00a0", 8192, nullptr},
      // Longer texts are read eight bytes a step: a fault is found wherever it
      // sits, and the bytes next to the limits ('!' 0x21, '~' 0x7E, 0x80,
      // 0xFF) pass in any place of a step.
      {"http://example.org/!~\x80\xff!~\x80\xff!~\x80\xff", 8192, nullptr},
      {"http://example.org/onto\x01rest", 8192,
       "invalid IRI: IRI contains control characters: http://example.org/onto\x01rest"},
      {"http://example.org/onto/rest\x1f", 8192,
       "invalid IRI: IRI contains control characters: http://example.org/onto/rest\x1f"},
      {"http://example.org/\x7f/onto/rest", 8192,
       "invalid IRI: IRI contains control characters: http://example.org/\x7f/onto/rest"},
      {"http://example.org/ont rest/more", 8192,
       "invalid IRI: IRI contains whitespace: http://example.org/ont rest/more"},
      // A control character wins over an earlier space.
      {"http://example.org/a b/\x02/more", 8192,
       "invalid IRI: IRI contains control characters: http://example.org/a b/\x02/more"},
      {"abc", 8192, "invalid IRI: IRI must be absolute (scheme:...): abc"},
      {"urn:", 8192, "invalid IRI: invalid IRI scheme: urn:"},
      {":abc", 8192, "invalid IRI: invalid IRI scheme: :abc"},
      {"ht_tp://x", 8192, "invalid IRI: invalid IRI scheme: ht_tp://x"},
      {"HTTP://x", 8192,
       "invalid IRI: IRI scheme 'HTTP' is not allowed (allowed: http, https, urn, file, internal)"},
      {"1a://x", 8192,
       "invalid IRI: IRI scheme '1a' is not allowed (allowed: http, https, urn, file, internal)"},
      {"internal:x", 8192, nullptr},
      {"file:///tmp/x", 8192, nullptr},
  };
  for (const ValidationCase& c : cases) {
    auto r = validate_iri_schemes(c.iri, c.max_len, kFullSchemes);
    if (c.message == nullptr) {
      EXPECT_TRUE(r) << c.iri.substr(0, 40) << ": " << r.error().message();
    } else {
      ASSERT_FALSE(r) << c.iri.substr(0, 40);
      EXPECT_EQ(r.error().kind(), ErrorKind::InvalidIri);
      EXPECT_EQ(r.error().message(), c.message);
    }
  }
  auto web = validate_iri_schemes("file:///x", 8192, kWebSchemes);
  ASSERT_FALSE(web);
  EXPECT_EQ(web.error().message(),
            "invalid IRI: IRI scheme 'file' is not allowed (allowed: http, https, urn)");
}

// Long texts are read many bytes a step with a last step that overlaps the
// one before: a faulty byte is found in every place (first and last of a
// step, the overlap, the tail), and the passing bytes next to the limits
// pass in every place.
TEST(IriValidation, EveryPlaceOfALongText) {
  const std::string base = "http://example.org/" + std::string(37, 'a');  // 56 bytes
  const std::pair<char, const char*> bytes[] = {
      {'\x01', "control characters"}, {'\x1f', "control characters"}, {'\x7f', "control characters"},
      {'\0', "control characters"},   {' ', "whitespace"},             {'!', nullptr},
      {'~', nullptr},                  {'\x80', nullptr},              {'\xff', nullptr},
  };
  for (size_t len : {base.size(), size_t{16}, size_t{31}, size_t{32}, size_t{33}}) {
    for (const auto& [byte, fault] : bytes) {
      for (size_t at = 7; at < len; ++at) {
        std::string iri = base.substr(0, len);
        iri[at] = byte;
        auto r = validate_iri_syntax(iri, 8192);
        if (fault == nullptr) {
          EXPECT_TRUE(r) << "length " << len << ", byte " << int(byte) << " at " << at;
        } else {
          ASSERT_FALSE(r) << "length " << len << ", byte " << int(byte) << " at " << at;
          EXPECT_NE(r.error().message().find(fault), std::string::npos) << r.error().message();
        }
      }
    }
  }
}

TEST(IriFragmentEncoding, PercentTwentyThreeReadsAsHash) {
  const std::pair<const char*, const char*> cases[] = {
      {"urn:x:a%23b", "urn:x:a#b"},
      {"urn:x%23a%23b", "urn:x#a#b"},
      {"urn:x:%%23", "urn:x:%#"},
      {"urn:x:%2523", "urn:x:%2523"},
      {"urn:x:%2", "urn:x:%2"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(normalize_iri_fragment_encoding(in), out) << in;
  std::string storage;
  const std::string_view plain = "http://x/a#b";
  EXPECT_EQ(normalize_iri_fragment_encoding(plain, storage).data(), plain.data())
      << "an IRI without %23 is returned without a copy";
}

TEST(InternPool, InternsOnceFromIdOne) {
  InternPool pool;
  auto a = pool.intern_with_limit("http://x/a", kDefaultMaxIriLen);
  auto b = pool.intern_with_limit("http://x/b", kDefaultMaxIriLen);
  auto a2 = pool.intern_with_limit("http://x/a", kDefaultMaxIriLen);
  ASSERT_TRUE(a && b && a2);
  EXPECT_EQ(*a, IriId(1));
  EXPECT_EQ(*b, IriId(2));
  EXPECT_EQ(*a2, *a);
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool.lookup("http://x/b"), 1u);
  EXPECT_EQ(pool.lookup("http://x/c"), std::nullopt);
  EXPECT_EQ(*pool.resolve(*b), "http://x/b");

  auto bad = pool.intern_with_limit("http://x/long", 5);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "invalid IRI: IRI exceeds maximum length of 5 bytes");
  EXPECT_EQ(pool.size(), 2u) << "a failed intern stores nothing";

  for (uint32_t id : {0u, 3u}) {
    auto r = pool.resolve(IriId(id));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "invalid IRI: unknown IriId: " + std::to_string(id));
  }
}

TEST(InternPool, ManyTextsStayDistinctAndCopiesAreIndependent) {
  InternPool pool;
  // Enough long texts to span several storage chunks.
  const std::string pad(300, 'p');
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(*pool.intern_with_limit("urn:t:" + std::to_string(i) + pad, 8192), IriId(i + 1));
  InternPool copy = pool;
  ASSERT_TRUE(pool.intern_with_limit("urn:only-in-source", 8192));
  ASSERT_TRUE(copy.intern_with_limit("urn:only-in-copy", 8192));
  EXPECT_EQ(pool.text(IriId(10001)), "urn:only-in-source");
  EXPECT_EQ(copy.text(IriId(10001)), "urn:only-in-copy");
  for (int i = 0; i < 10000; i += 997) {
    const std::string s = "urn:t:" + std::to_string(i) + pad;
    EXPECT_EQ(copy.lookup_id(s), IriId(i + 1));
    EXPECT_EQ(pool.text(IriId(i + 1)), s);
  }
  EXPECT_EQ(pool.lookup("urn:only-in-copy"), std::nullopt);
}

TEST(HashIri, HashesTextThenFfByte) {
  // The bytes "a" then 0xFF, checked against CPython's hash(b"a\xff")
  // under PYTHONHASHSEED=0.
  EXPECT_EQ(hash_iri("a"), 8186225505942432243ULL);
}

}  // namespace
}  // namespace trelvanic_core
