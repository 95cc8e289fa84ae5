// Runners for session tests (facade/session.h: `Runner`): one that runs the
// work and lets the call go on, and one that stops the call after the work
// ran, so that nothing of it may stay.
#pragma once

#include <absl/functional/function_ref.h>

namespace trelvanic_facade::testing {

inline bool run_here(absl::FunctionRef<void()> work) {
  work();
  return true;
}

inline bool stop_after(absl::FunctionRef<void()> work) {
  work();
  return false;
}

}  // namespace trelvanic_facade::testing
