#include "py/load_args.h"

#include <limits>
#include <string>

namespace _trelvanic {

using trelvanic_binding::Error;
using trelvanic_binding::Result;

namespace {

Result<std::optional<uint64_t>> positive(const trelvanic_binding::Args& args, std::size_t i, const char* name,
                                         uint64_t largest) {
  auto value = args.optional_u64(i);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value && (**value == 0 || **value > largest)) {
    return std::unexpected(Error::lazy(
        trelvanic_binding::value_error_type, std::string(name) + " must be a whole number from 1 to " + std::to_string(largest)));
  }
  return *value;
}

}  // namespace

Result<LoadArgs> read_load_args(const trelvanic_binding::Args& args, std::size_t first, bool tableau) {
  constexpr uint64_t kAny = std::numeric_limits<uint64_t>::max();
  constexpr uint64_t k32 = 0x7FFFFFFFu;
  LoadArgs out;
  auto bytes = positive(args, first, "max_file_bytes", kAny);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto entities = positive(args, first + 1, "max_entities", kAny);
  if (!entities) return std::unexpected(std::move(entities.error()));
  auto axioms = positive(args, first + 2, "max_axioms", kAny);
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  out.load = {*bytes, *entities, *axioms};
  auto imports = args.optional_str(first + 3);
  if (!imports) return std::unexpected(std::move(imports.error()));
  if (*imports && **imports != "follow" && **imports != "ignore") {
    return std::unexpected(Error::lazy(trelvanic_binding::value_error_type, "imports must be \"follow\" or \"ignore\", not \"" + **imports + "\""));
  }
  out.follow_imports = !*imports || **imports == "follow";
  if (!tableau) return out;
  auto expansions = positive(args, first + 4, "max_expansions", k32);
  if (!expansions) return std::unexpected(std::move(expansions.error()));
  auto worlds = positive(args, first + 5, "max_worlds", k32);
  if (!worlds) return std::unexpected(std::move(worlds.error()));
  if (*expansions) out.tableau.max_expansions = static_cast<uint32_t>(**expansions);
  if (*worlds) out.tableau.max_worlds = static_cast<uint32_t>(**worlds);
  return out;
}

}  // namespace _trelvanic
