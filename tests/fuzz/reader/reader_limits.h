// The load limits of the reader fuzz target, also used where its corpus is
// measured (bench/load/past_reading.cpp): small, since a fuzz input is small,
// and what the defaults would let grow to gigabytes is not the target's
// business.
#pragma once

#include "parser/load.h"

namespace trelvanic_fuzz {

inline trelvanic_parser::LoadLimits reader_limits(bool strict) {
  trelvanic_parser::LoadLimits limits = trelvanic_parser::LoadLimits{.lenient = !strict, .validate = strict};
  limits.max_file_bytes = 1 << 20;
  limits.max_axioms = 20'000;
  limits.max_entities = 20'000;
  limits.max_expanded_bytes = 8 << 20;
  limits.max_preprocess_bytes = 16 << 20;
  limits.max_harvested_assertions = 1'000;
  return limits;
}

}  // namespace trelvanic_fuzz
