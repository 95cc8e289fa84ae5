// The order of texts by their bytes, as a stable sort by `<` gives it.
#include "owl/text_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_owl {
inline namespace TRELVANIC_TEST_LOCAL {

std::vector<uint32_t> stable_order(const std::vector<std::string_view>& texts) {
  std::vector<uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
  return order;
}

using namespace std::string_literals;

// Texts a key of eight bytes tells apart only in part: one ending inside a
// key before a longer one padded with zero bytes, a zero byte of its own,
// bytes past ASCII (after every ASCII byte), equal texts (in the order
// given), long shared prefixes, the empty text.
TEST(TextOrder, OrdersAsAStableSortOfTheTexts) {
  const std::vector<std::string> cases = {
      "",         "a",          "a\0"s,        "a\0\0"s,       "abcdefgh",         "abcdefgh\0"s,
      "abcdefg",  "abcdefghi",  "\xff",        "\x80z",        "z",                "abcdefgh",
      "a",        "",           "SubClassOf(<http://example.org/a#C10> <http://example.org/a#C2>)",
      "SubClassOf(<http://example.org/a#C10> <http://example.org/a#C1>)",
      "SubClassOf(<http://example.org/a#C1> <http://example.org/a#C2>)",
      "SubClassOf(<http://example.org/a#C10> <http://example.org/a#C2>)",
  };
  std::vector<std::string_view> texts(cases.begin(), cases.end());
  EXPECT_EQ(text_order(texts), stable_order(texts));
  std::reverse(texts.begin(), texts.end());
  EXPECT_EQ(text_order(texts), stable_order(texts));
}

// Many texts, in runs large enough for the keys' radix sort and small
// enough for comparison, over a few letters so that many share long
// prefixes and many are equal.
TEST(TextOrder, ManyTextsOverFewLetters) {
  std::mt19937 random(7);
  for (const size_t count : {size_t{1}, size_t{2}, size_t{17}, size_t{65}, size_t{3000}, size_t{40000}}) {
    SCOPED_TRACE(count);
    std::vector<std::string> made(count);
    for (std::string& text : made) {
      const size_t prefix = random() % 3 == 0 ? 20 : random() % 12;
      text.assign(prefix, 'p');
      for (size_t n = random() % 14; n > 0; --n) text.push_back("\0ab\xe9"[random() % 4]);
    }
    const std::vector<std::string_view> texts(made.begin(), made.end());
    EXPECT_EQ(text_order(texts), stable_order(texts));
  }
}

// `sort_by_text` orders a part of a list of indexes, as the writers sort
// each group of their lines.
TEST(TextOrder, SortsTheIndexesGiven) {
  const std::vector<std::string_view> texts = {"d", "c", "b", "a", "c"};
  std::vector<uint32_t> order = {4, 1, 0, 3, 2};
  sort_by_text(texts, std::span<uint32_t>(order).subspan(0, 3));
  EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 0, 3, 2}));
  sort_by_text(texts, order);
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 4, 1, 0}));
}

}  // namespace TRELVANIC_TEST_LOCAL
}  // namespace trelvanic_owl
