/*
 * Tests TextArena, which stores appended texts and returns a TextRef that view() turns back into
 * the same text. The first test fills many chunks with texts of varying length, puts one 3 MiB
 * text in the middle and an empty text at the end, then reads every ref back in order. The second
 * test checks that an arena holding a single short text reserves at most 16 KiB. The third test
 * copies an arena and checks that each side appends on its own, while refs taken before the copy
 * read back in both.
 */
#include "core/text_arena.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

// Each text carries its number followed by i % 97 padding bytes, so lengths run from 25 bytes for
// i = 0 to well over 100.
std::string text_number(size_t i) { return "http://example.org/name#" + std::to_string(i) + std::string(i % 97, 'x'); }

TEST(TextArena, TextsReadBackAcrossChunksOfEverySize) {
  TextArena arena;
  std::vector<TextRef> refs;
  // Past several chunks, a text longer than the largest chunk among them.
  constexpr size_t kTexts = 60'000;
  for (size_t i = 0; i < kTexts; ++i) {
    refs.push_back(arena.append(text_number(i)));
    if (i == kTexts / 2) refs.push_back(arena.append(std::string(3u << 20, 'L')));
  }
  refs.push_back(arena.append(""));
  // `at` walks refs in push order and takes one extra step after i == kTexts / 2 to reach the long
  // text.
  size_t at = 0;
  for (size_t i = 0; i < kTexts; ++i) {
    ASSERT_EQ(arena.view(refs[at++]), text_number(i)) << i;
    if (i == kTexts / 2) {
      EXPECT_EQ(arena.view(refs[at++]), std::string(3u << 20, 'L'));
    }
  }
  EXPECT_EQ(arena.view(refs[at]), "");
}

TEST(TextArena, ASmallArenaReservesPagesNotAMegabyte) {
  TextArena arena;
  const TextRef ref = arena.append("http://example.org/a#Name");
  EXPECT_EQ(arena.view(ref), "http://example.org/a#Name");
  // 16 KiB is the bound, far below the megabyte named in the test.
  EXPECT_LE(arena.capacity_bytes(), size_t{16} << 10);
}

TEST(TextArena, ACopyAndItsOriginalGrowApart) {
  TextArena original;
  std::vector<TextRef> refs;
  for (size_t i = 0; i < 5'000; ++i) refs.push_back(original.append(text_number(i)));
  TextArena copy = original;
  const TextRef in_original = original.append("only in the original");
  const TextRef in_copy = copy.append("only in the copy, a little longer");
  EXPECT_EQ(original.view(in_original), "only in the original");
  EXPECT_EQ(copy.view(in_copy), "only in the copy, a little longer");
  for (size_t i = 0; i < refs.size(); ++i) {
    ASSERT_EQ(original.view(refs[i]), text_number(i));
    ASSERT_EQ(copy.view(refs[i]), text_number(i));
  }
}

}  // namespace TRELVANIC_TEST_LOCAL
}  // namespace trelvanic_core
