// A yes-or-no answer as the tests compare it: "yes", "no", or "error: " and
// the error's message.
#pragma once

#include <string>

#include "facade/error.h"

namespace trelvanic_facade::testing {

inline std::string outcome(const Result<bool>& r) {
  return r ? (*r ? "yes" : "no") : "error: " + r.error().message();
}

}  // namespace trelvanic_facade::testing
