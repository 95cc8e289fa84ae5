#include "memory/process_memory.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace trelvanic_memory {
inline namespace TRELVANIC_TEST_LOCAL {

#if defined(__linux__)
// The figures are the system's own, in bytes (not pages): the resident set
// grows by about what the process touches, and the machine holds it.
TEST(ProcessMemory, ResidentSetFollowsWhatTheProcessTouches) {
  constexpr size_t kBlock = size_t{64} << 20;
  const uint64_t before = resident_bytes();
  auto block = std::make_unique<char[]>(kBlock);
  std::memset(block.get(), 1, kBlock);
  const uint64_t after = resident_bytes();
  EXPECT_GT(before, 0u);
  EXPECT_GE(after, before + kBlock / 2);
  EXPECT_LE(after, before + 2 * kBlock);
  EXPECT_GE(address_space_bytes(), after);
  EXPECT_GT(physical_memory_bytes(), after);
  volatile char keep = block[kBlock - 1];
  (void)keep;
}
#endif

}  // namespace
}  // namespace trelvanic_memory
