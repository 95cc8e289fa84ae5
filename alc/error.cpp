#include "alc/error.h"

#include <fmt/format.h>

namespace trelvanic_alc {

Error Error::budget_exhausted(uint32_t expansion_limit, std::string reason) {
  return Error{ErrorKind::BudgetExhausted,
               fmt::format("tableau expansion budget exhausted ({} expansions)", expansion_limit), expansion_limit,
               std::nullopt, std::move(reason)};
}

Error Error::from_core(trelvanic_core::Error e) {
  std::string text = e.message();
  return Error{ErrorKind::Core, std::move(text), 0, std::move(e)};
}

}  // namespace trelvanic_alc
