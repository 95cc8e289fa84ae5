// DL engine (tableau): Error: the tableau's error value. A closed branch is
// the answer false, never an error; the errors are resource exhaustion
// (`BudgetExhausted`, also used wherever the calculus is not complete for
// what is present, so that an open branch is never mistaken for a model) and
// internal texts.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/env.h"
#include "core/error.h"

namespace trelvanic_alc {

enum class ErrorKind : uint8_t {
  ExceedsFragment,
  Core,
  Parser,
  Profile,
  Message,
  // "tableau expansion budget exhausted ({} expansions)", always carrying
  // the configured expansion limit, whatever ended the run.
  BudgetExhausted,
  NodeSpaceExhausted,
};

struct Error {
  ErrorKind kind = ErrorKind::Message;
  std::string text;
  uint32_t limit = 0;  // BudgetExhausted
  std::optional<trelvanic_core::Error> core = std::nullopt;
  // BudgetExhausted: what ended the run (the limit and the variable that
  // raises it, the construct, the axioms left out), for traces; never part
  // of the message.
  std::string reason = {};
  // BudgetExhausted by a limit (not by a construct left open): the
  // variable that sets it and the value in force.
  std::optional<trelvanic_core::Setting> limit_setting = std::nullopt;
  uint64_t limit_value = 0;

  [[nodiscard]] const std::string& message() const { return text; }

  static Error budget_exhausted(uint32_t expansion_limit, std::string reason = {});
  static Error message_text(std::string text) { return Error{ErrorKind::Message, std::move(text)}; }
  static Error from_core(trelvanic_core::Error e);
};

template <class T>
using Result = std::expected<T, Error>;

}  // namespace trelvanic_alc
