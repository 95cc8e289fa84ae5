#include "memory/populate.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_memory {
namespace {

// Prefaulting must never touch what a buffer already holds: the reader calls
// it on the tail of a buffer whose head is filled, at unaligned offsets, and
// helper threads on room next to data in use (a few bytes or a page part
// included).
TEST(Populate, KeepsContentsAroundAndInsideUnalignedRanges) {
  const size_t size = (size_t{3} << 20) + 123;
  std::vector<char> buffer(size);
  for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(i * 131 + 7);
  struct Range {
    size_t offset, bytes;
  };
  struct Prefault {
    const char* name;
    void (*run)(char*, size_t);
  };
  const Prefault prefaults[] = {
      {"populate_for_write", [](char* p, size_t n) { populate_for_write(p, n); }},
      {"prefault_for_write", [](char* p, size_t n) { prefault_for_write(p, n); }},
  };
  for (const Prefault& f : prefaults) {
    SCOPED_TRACE(f.name);
    for (Range r : {Range{0, size}, Range{1, kPopulateThreshold + 5}, Range{4095, (size_t{2} << 20) + 1},
                    Range{17, kPopulateThreshold - 1}, Range{size - 10, 10}, Range{4090, 12}, Range{9, 1}}) {
      f.run(buffer.data() + r.offset, r.bytes);
      size_t changed = 0;
      for (size_t i = 0; i < size; ++i) changed += buffer[i] != static_cast<char>(i * 131 + 7);
      EXPECT_EQ(changed, 0u) << "offset " << r.offset << " bytes " << r.bytes;
    }
    f.run(nullptr, size);  // nothing to do, no fault
    f.run(buffer.data(), 0);
  }
}

}  // namespace
}  // namespace trelvanic_memory
