#include "core/chunked_vector.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

// Small chunks (four elements) so that a few elements cross chunk borders.
using Small = ChunkedVector<std::string, 2>;

std::vector<std::string> read(const Small& v) {
  std::vector<std::string> out;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(v[i]);
  return out;
}

// Growing without a value gives default elements, also where a shrink (of
// this vector or of a copy sharing its chunks) dropped elements before.
TEST(ChunkedVector, GrowthAfterShrinkReadsDefaults) {
  Small v;
  for (int i = 0; i < 7; ++i) v.push_back("e" + std::to_string(i));
  const Small copy = v;
  v.resize(2);
  v.resize(6);
  EXPECT_EQ(read(v), (std::vector<std::string>{"e0", "e1", "", "", "", ""}));
  EXPECT_EQ(read(copy), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6"}));

  Small shrunk_copy = copy;
  shrunk_copy.resize(5);
  shrunk_copy.resize(9);
  EXPECT_EQ(read(shrunk_copy), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "", "", "", ""}));
  EXPECT_EQ(read(copy).size(), 7u);
}

// Growing with a value fills every new element, across chunks; a copy keeps
// what it held.
TEST(ChunkedVector, GrowthWithValueFillsAcrossChunks) {
  Small v;
  v.push_back("a");
  const Small copy = v;
  v.resize(10, "x");
  std::vector<std::string> expected(10, "x");
  expected[0] = "a";
  EXPECT_EQ(read(v), expected);
  EXPECT_EQ(read(copy), std::vector<std::string>{"a"});
  v.resize(3);
  v.push_back("b");
  v.resize(6, "y");
  EXPECT_EQ(read(v), (std::vector<std::string>{"a", "x", "x", "b", "y", "y"}));
}

}  // namespace
}  // namespace trelvanic_core
