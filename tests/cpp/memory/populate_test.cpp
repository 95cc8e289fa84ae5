#include "memory/populate.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace trelvanic_memory {
inline namespace TRELVANIC_TEST_LOCAL {

// Prefaulting must never touch what a buffer already holds: the reader calls
// it on the tail of a buffer whose head is filled, at unaligned offsets.
TEST(Populate, KeepsContentsAroundAndInsideUnalignedRanges) {
  const size_t size = (size_t{3} << 20) + 123;
  std::vector<char> buffer(size);
  for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(i * 131 + 7);
  struct Range {
    size_t offset, bytes;
    size_t at_least = kPopulateThreshold;
  };
  for (Range r : {Range{0, size}, Range{1, kPopulateThreshold + 5}, Range{4095, (size_t{2} << 20) + 1},
                  Range{17, kPopulateThreshold - 1}, Range{size - 10, 10}, Range{4097, 65536 + 3, 65536},
                  Range{size - 5000, 5000, 1}}) {
    populate_for_write(buffer.data() + r.offset, r.bytes, r.at_least);
    size_t changed = 0;
    for (size_t i = 0; i < size; ++i) changed += buffer[i] != static_cast<char>(i * 131 + 7);
    EXPECT_EQ(changed, 0u) << "offset " << r.offset << " bytes " << r.bytes << " at least " << r.at_least;
  }
  populate_for_write(nullptr, size);  // nothing to do, no fault
}

#if defined(__linux__)
// Pages of `bytes` at `p` (page-aligned) that are mapped.
size_t resident_pages(void* p, size_t bytes) {
  std::vector<unsigned char> present(bytes / 4096);
  if (mincore(p, bytes, present.data()) != 0) return 0;
  size_t n = 0;
  for (unsigned char v : present) n += v & 1;
  return n;
}

// A range at least `at_least` long is mapped whole at once; a shorter one is
// left alone. Fresh anonymous memory shows which: none of it is mapped until
// something asks. The range starts a page in, past the page that tells
// whether the kernel can prefault at all.
TEST(Populate, MapsARangeFromItsThresholdOn) {
  constexpr size_t kPage = 4096;
  constexpr size_t kRange = size_t{64} * kPage;
  struct Case {
    size_t at_least;
    bool mapped;
  };
  for (Case c : {Case{kRange, true}, Case{kRange / 4, true}, Case{kRange + 1, false}, Case{kPopulateThreshold, false}}) {
    void* p = mmap(nullptr, kPage + kRange, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    if (madvise(p, kPage, 23 /* MADV_POPULATE_WRITE */) != 0) {
      munmap(p, kPage + kRange);
      GTEST_SKIP() << "the kernel cannot prefault a range";
    }
    char* range = static_cast<char*>(p) + kPage;
    populate_for_write(range, kRange, c.at_least);
    EXPECT_EQ(resident_pages(range, kRange), c.mapped ? kRange / kPage : 0) << "at least " << c.at_least;
    munmap(p, kPage + kRange);
  }
}
#endif

}  // namespace
}  // namespace trelvanic_memory
