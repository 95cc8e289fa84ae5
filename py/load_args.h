// Python binding: the keyword arguments the load calls share: the load
// limits (max_file_bytes, max_entities, max_axioms), the tableau's limits
// (max_expansions, max_worlds) and `imports` ("follow", the default, or
// "ignore").
//
//   auto given = read_load_args(args, kFirst, /*tableau=*/true);
//   FileRequest request{..., .limits = given->load, .follow_imports = given->follow_imports};
//   trelvanic_facade::apply_limits(ontology, given->load, given->tableau);
//
// The arguments stand in `args` in the order of `kLoadArgNames` from
// `first` on (the tableau's two only when `tableau`). A limit must be a
// whole number of at least 1; `imports` one of the two words (ValueError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "binding/args.h"
#include "binding/error.h"
#include "facade/load.h"

namespace _trelvanic {

struct LoadArgs {
  trelvanic_facade::LoadLimitArgs load;
  trelvanic_facade::TableauLimitArgs tableau;
  bool follow_imports = true;
};

// max_file_bytes, max_entities, max_axioms, imports, then max_expansions,
// max_worlds: the rows of a call's signature, keyword-only, in that order.
inline constexpr std::size_t kLoadArgCount = 4;
inline constexpr std::size_t kTableauArgCount = 2;
#define TRELVANIC_LOAD_LIMIT_PARAMS                                                             \
  {"max_file_bytes", false, true}, {"max_entities", false, true}, {"max_axioms", false, true}, \
      {"imports", false, true}
#define TRELVANIC_TABLEAU_LIMIT_PARAMS {"max_expansions", false, true}, {"max_worlds", false, true}

[[nodiscard]] trelvanic_binding::Result<LoadArgs> read_load_args(const trelvanic_binding::Args& args,
                                                                 std::size_t first, bool tableau);

}  // namespace _trelvanic
