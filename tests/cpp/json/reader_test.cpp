// Scalars, strings, numbers and nesting of the streaming reader, with the
// exact messages and positions it reports.
#include "json/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

namespace trelvanic_json {
inline namespace TRELVANIC_TEST_LOCAL {

// Reads one whole document with `read` and gives the value as text, or the
// error's display text.
template <class F>
std::string outcome(std::string_view text, F read) {
  // Each test callback receives this one reader, so the whole of `text` must be used by one read
  // plus `finish`.
  Reader r(text);
  auto v = read(r);
  // A failed read returns its error text at once and `finish` is never reached, so that error is
  // what the case compares against.
  if (!v) return v.error().text();
  // `finish` runs only after a successful read, so a value followed by more text yields the
  // trailing-characters error rather than the value, as the " 5 x" case expects.
  if (auto end = r.finish(); !end) return end.error().text();
  // A `string_view` result is copied into a `std::string`, and any other result goes through
  // `std::to_string`, so `read` must give back a string view or an arithmetic type.
  if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, std::string_view>) {
    return std::string(*v);
  } else {
    return std::to_string(*v);
  }
}

// Both fields are compared byte for byte, so `expected` holds either the exact value text or the
// exact error text with its position.
struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST(Reader, U32Boundaries) {
  // In these scalar cases the expected column is the number of bytes consumed on the line:
  // "4294967296" fails after its 10 digits and "nulx" after the x. Containers expect column 0.
  // Float messages show the parsed value, not the source: "1e2" becomes `100.0`. "-0" counts as
  // floating point, not as an integer.
  const Case cases[] = {
      {"0", "0"},
      {" 4294967295 ", "4294967295"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {"1.0", "invalid type: floating point `1.0`, expected u32 at line 1 column 3"},
      {"1e2", "invalid type: floating point `100.0`, expected u32 at line 1 column 3"},
      {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2"},
      {"\"7\"", "invalid type: string \"7\", expected u32 at line 1 column 3"},
      {"null", "invalid type: unit value, expected u32 at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected u32 at line 1 column 4"},
      {"[1]", "invalid type: sequence, expected u32 at line 1 column 0"},
      {"{}", "invalid type: map, expected u32 at line 1 column 0"},
      {"01", "invalid number at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {" 5 x", "trailing characters at line 1 column 4"},
      {"NaN", "expected value at line 1 column 1"},
      {"Infinity", "expected value at line 1 column 1"},
      {"-Infinity", "invalid number at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
  };
  // `read_u32` is the only read, so the u32 range check, the type checks and the end-of-input
  // check all meet in the one comparison.
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.input, [](Reader& r) { return r.read_u32(); }), c.expected) << c.input;
  }
}

TEST(Reader, U64AndI64Boundaries) {
  auto u64 = [](Reader& r) { return r.read_u64(); };
  auto i64 = [](Reader& r) { return r.read_i64(); };
  // 2^64 - 1 is the largest accepted unsigned value.
  EXPECT_EQ(outcome("18446744073709551615", u64), "18446744073709551615");
  // One past u64 is classed as floating point and shown in the plain float form. Overflow past u64
  // is therefore an invalid type, unlike the u32 and i64 overflows, which are invalid values.
  EXPECT_EQ(outcome("18446744073709551616", u64),
            "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 20");
  // The i64 minimum is read exactly rather than through a float.
  EXPECT_EQ(outcome("-9223372036854775808", i64), "-9223372036854775808");
  // 2^63 still fits an unsigned integer, so it is reported as an integer of the wrong value.
  EXPECT_EQ(outcome("9223372036854775808", i64),
            "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19");
}

TEST(Reader, StringsAndEscapes) {
  auto str = [](Reader& r) { return r.read_str(); };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\u0000")", std::string_view("\0", 1)},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\ud800\n")", "unexpected end of hex escape at line 1 column 9"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\ud800)", "EOF while parsing a string at line 1 column 7"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\uZZZZ")", "invalid escape at line 1 column 7"},
      {R"("\u12")", "EOF while parsing a string at line 1 column 6"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xc3\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"caf\xc3\xa9 with a longer tail to pass the eight-byte scan\"",
       "caf\xc3\xa9 with a longer tail to pass the eight-byte scan"},
      {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
  };
  // Every string case goes through `read_str`, and the non-string input "5" checks the type
  // message that names "a string".
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.input, str), c.expected) << c.input;
  }
}

TEST(Reader, InvalidTypeDescribesStringsLikeDebugText) {
  // The string has 16 bytes counting its quotes, and the non-ASCII letter takes two of them, which
  // gives the expected column 16.
  Reader r(R"("a\"b\n\u0001é")");
  auto v = r.read_u32();
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().text(), "invalid type: string \"a\\\"b\\n\\u{1}é\", expected u32 at line 1 column 16");
}

TEST(Reader, PositionsCountLinesAndBytes) {
  // Columns count bytes from the start of the line; line feeds start lines.
  Reader r("\n\n  \xC3\xA9");
  auto v = r.read_u32();
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().text(), "expected value at line 3 column 3");
  // `line()` gives the same line number that the display text carries.
  EXPECT_EQ(v.error().line(), 3u);
}

// Builds `depth` opening brackets followed by as many closing ones. For example, depth 2 gives
// "[[]]".
std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(Reader, NestingLimitIs127Levels) {
  // 127 levels are accepted. The error is raised while the 128th bracket is consumed, so column
  // 128 points at that bracket.
  EXPECT_TRUE(parse_value(nested(127)));
  auto deep = parse_value(nested(128));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().text(), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  // These objects are never closed, yet the expected code is the recursion limit and not EOF, so
  // depth is checked on entering each level.
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  auto deep_objects = parse_value(objects);
  ASSERT_FALSE(deep_objects);
  EXPECT_EQ(deep_objects.error().code(), ErrorCode::RecursionLimitExceeded);
}

TEST(Reader, SkipValueWalksAnyDepthWithoutRecursion) {
  const std::string deep = nested(200000);
  Reader r(deep);
  // 200000 levels pass, so `skip_value` uses neither recursion nor the 127-level limit of
  // `parse_value`.
  EXPECT_TRUE(r.skip_value());
  EXPECT_TRUE(r.finish());
  // Skipping still checks syntax and reports the same messages and positions as parsing.
  const Case cases[] = {
      {R"({"a":[1,-2.5e3,"x\u0041",true,false,null,{}],"b":{"c":[]}})", "ok"},
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
      {"[[[", "EOF while parsing a list at line 1 column 3"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
  };
  for (const Case& c : cases) {
    Reader s(c.input);
    auto v = s.skip_value();
    // `finish` is called a second time only after it failed, to fetch its text, which relies on it
    // reporting the same error again.
    std::string got = v ? (s.finish() ? "ok" : s.finish().error().text()) : v.error().text();
    EXPECT_EQ(got, c.expected) << c.input;
  }
}

}  // namespace
}  // namespace trelvanic_json
