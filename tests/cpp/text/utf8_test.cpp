#include "text/utf8.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace trelvanic_text {
inline namespace TRELVANIC_TEST_LOCAL {

struct DecodeCase {
  const char* name;
  std::string text;
  std::optional<std::u32string> code_points;
};

class DecodeUtf8 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, GivesTheCodePointsOfWellFormedTextOnly) {
  EXPECT_EQ(decode_utf8(GetParam().text), GetParam().code_points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8,
    ::testing::Values(DecodeCase{"empty", "", U""},
                      DecodeCase{"ascii_and_nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
                      DecodeCase{"each_length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                                 U"\u007F\u0080\u07FF\u0800\uFFFD\U00010000\U0010FFFF"},
                      DecodeCase{"overlong_two", "\xC0\xAF", std::nullopt},
                      DecodeCase{"overlong_three", "\xE0\x9F\xBF", std::nullopt},
                      DecodeCase{"overlong_four", "\xF0\x8F\xBF\xBF", std::nullopt},
                      DecodeCase{"surrogate", "\xED\xA0\x80", std::nullopt},
                      DecodeCase{"above_10FFFF", "\xF4\x90\x80\x80", std::nullopt},
                      DecodeCase{"lead_F5", "\xF5\x80\x80\x80", std::nullopt},
                      DecodeCase{"lone_continuation", "a\x80", std::nullopt},
                      DecodeCase{"cut_short", "a\xE2\x82", std::nullopt},
                      DecodeCase{"bad_continuation", "\xE2\x28\xA1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendUtf8, WritesWhatDecodeReads) {
  for (const char32_t code : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF', U'\uE000',
                              U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string out;
    append_utf8(out, code);
    EXPECT_EQ(decode_utf8(out), std::u32string(1, code)) << static_cast<uint32_t>(code);
  }
}

}  // namespace
}  // namespace trelvanic_text
