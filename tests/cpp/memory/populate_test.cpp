#include "memory/populate.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_memory {
namespace {

// Prefaulting must never touch what a buffer already holds: the reader calls
// it on the tail of a buffer whose head is filled, at unaligned offsets.
TEST(Populate, KeepsContentsAroundAndInsideUnalignedRanges) {
  const size_t size = (size_t{3} << 20) + 123;
  std::vector<char> buffer(size);
  for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(i * 131 + 7);
  struct Range {
    size_t offset, bytes;
  };
  for (Range r : {Range{0, size}, Range{1, kPopulateThreshold + 5}, Range{4095, (size_t{2} << 20) + 1},
                  Range{17, kPopulateThreshold - 1}, Range{size - 10, 10}}) {
    populate_for_write(buffer.data() + r.offset, r.bytes);
    size_t changed = 0;
    for (size_t i = 0; i < size; ++i) changed += buffer[i] != static_cast<char>(i * 131 + 7);
    EXPECT_EQ(changed, 0u) << "offset " << r.offset << " bytes " << r.bytes;
  }
  populate_for_write(nullptr, size);  // nothing to do, no fault
}

}  // namespace
}  // namespace trelvanic_memory
