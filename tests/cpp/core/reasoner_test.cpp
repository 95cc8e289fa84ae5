/*
 * Checks the reasoner's builder and its session slot: a parallelism from 1 to 64 builds, and any
 * other value fails with a Message error naming the value. A session set into the slot replaces
 * the one before without clearing it, and clear_session clears the current one and empties the
 * slot.
 */
#include "core/reasoner.h"

#include <gtest/gtest.h>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

// Counts each clear() into an int the test owns, so the test can see when the reasoner cleared it;
// that int must outlive the session.
struct CountingSession : ReasonerSession {
  explicit CountingSession(int* clears) : clears(clears) {}
  Profile profile() const override { return Profile::El; }
  void clear() override { ++*clears; }
  std::string debug_text() const override { return "CountingSession"; }
  int* clears;
};

TEST(ReasonerBuilder, ParallelismRange) {
  struct Case { uint32_t parallelism; const char* error; };
  // Each bound of 1..=64 builds, and the first value past each bound fails.
  for (auto c : std::vector<Case>{{1, nullptr}, {64, nullptr},
                                   {0, "parallelism must be in 1..=64, got 0"},
                                   {65, "parallelism must be in 1..=64, got 65"}}) {
    auto r = ReasonerBuilder{.parallelism = c.parallelism}.build(Ontology());
    if (c.error) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.error);
      EXPECT_EQ(r.error().kind(), ErrorKind::Message);
    } else {
      EXPECT_TRUE(r.has_value());
    }
  }
}

TEST(Reasoner, SessionSlot) {
  int first_clears = 0, second_clears = 0;
  auto r = *ReasonerBuilder{}.build(Ontology());
  r.set_session(std::make_unique<CountingSession>(&first_clears));
  r.set_session(std::make_unique<CountingSession>(&second_clears));
  EXPECT_EQ(first_clears, 0);  // replaced without clear()
  ASSERT_NE(r.session()->as<CountingSession>(), nullptr);
  r.clear_session();
  EXPECT_EQ(second_clears, 1);
  EXPECT_EQ(r.session(), nullptr);
  r.clear_session();  // empty slot: nothing happens
  EXPECT_EQ(second_clears, 1);
}

}  // namespace
}  // namespace trelvanic_core
