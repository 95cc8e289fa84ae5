// Writer: the writer's `Error`: what writing an ontology out returns when it
// cannot.
//
// Three kinds, each printing its own text:
//   - `UnsupportedFormat`: "unsupported output format: {message}" (a syntax
//     this build cannot write);
//   - `Unwritable`: "cannot write ontology: {message}" (a value the chosen
//     syntax cannot carry, such as a control character in OWL/XML);
//   - `Core`: a core model error, printed by its own rules.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/error.h"

namespace trelvanic_writer {

enum class ErrorKind : uint8_t {
  UnsupportedFormat = 0,
  Unwritable = 1,
  Core = 2,
};

class Error {
 public:
  static Error unsupported_format(std::string message) {
    return Error(ErrorKind::UnsupportedFormat, std::move(message));
  }
  static Error unwritable(std::string message) { return Error(ErrorKind::Unwritable, std::move(message)); }
  // Wraps a core model error whole.
  static Error core(trelvanic_core::Error error) {
    Error e(ErrorKind::Core, error.message());
    e.core_ = std::move(error);
    return e;
  }

  [[nodiscard]] ErrorKind kind() const { return kind_; }
  // The payload text (a core error's display text for `Core`).
  [[nodiscard]] const std::string& detail() const { return text_; }
  [[nodiscard]] const std::optional<trelvanic_core::Error>& core_error() const { return core_; }
  // The display text, e.g. "unsupported output format: turtle".
  [[nodiscard]] std::string message() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(ErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  ErrorKind kind_;
  std::string text_;
  std::optional<trelvanic_core::Error> core_;
};

template <class T>
using Result = std::expected<T, Error>;

}  // namespace trelvanic_writer
