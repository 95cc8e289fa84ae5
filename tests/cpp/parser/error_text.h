// A check's outcome as the tests compare it: empty when it passed, else the
// error's message.
#pragma once

#include <string>

#include "parser/error.h"

namespace trelvanic_parser::testing {

inline std::string error_of(const Result<void>& r) { return r ? std::string() : r.error().message(); }

}  // namespace trelvanic_parser::testing
