// Facade: the facade's `Error`: what every facade operation (classification,
// consistency, entailment) returns on failure. Each variant wraps the whole
// error of one component, and the display text is exactly that error's
// display, with nothing added:
//   - `El`: the EL engine (also route resolution and the hybrid split,
//     shown as "profile detection failed: {}", and the entity lookups'
//     "unknown class IRI: {}" and kin);
//   - `Dl`: the DL pipeline; two of its cases are told apart, because the
//     Python layer maps them to their own exceptions: an exhausted tableau
//     expansion budget (with its count) and an incomplete answer (with its
//     reason text);
//   - `Rl`: the RL and RDFS engines;
//   - `Swrl`: the SWRL engine;
//   - `Core`: a core model error, kept whole so its kind can be mapped.
// An engine that is not part of the build yet fails through its own
// variant with "{engine} engine is not available yet", never with an
// answer.
//
//   auto e = Error::el_profile(profile_error);
//   e.variant();  // ErrorVariant::El
//   e.message();  // "profile detection failed: ..."
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.h"
#include "core/error.h"
#include "el/error.h"
#include "profile/rules.h"

namespace trelvanic_rl {
class Error;
}

namespace trelvanic_facade {

enum class ErrorVariant : uint8_t { El = 0, Dl = 1, Rl = 2, Swrl = 3, Core = 4 };

// The DL cases the Python layer distinguishes; `Other` for the rest.
enum class DlCase : uint8_t { Other = 0, BudgetExhausted = 1, Incomplete = 2 };

class Error {
 public:
  static Error el(trelvanic_el::Error error) { return Error(ErrorVariant::El, std::move(error.message)); }
  // Route resolution and hybrid split failures, as the EL error's profile case.
  static Error el_profile(const trelvanic_profile::Error& error) { return Error(ErrorVariant::El, error.display()); }
  // The EL error's free-text case (the entity lookups' messages).
  static Error el_message(std::string text) { return Error(ErrorVariant::El, std::move(text)); }
  // "unknown {what} IRI: {iri}", the same free-text case, which also keeps
  // the IRI (`unknown_iri`) for a caller's hint (facade/iri_hint.h).
  static Error el_unknown_iri(std::string_view what, std::string_view iri) {
    Error out(ErrorVariant::El, "unknown " + std::string(what) + " IRI: " + std::string(iri));
    out.unknown_iri_ = std::string(iri);
    return out;
  }
  static Error core(trelvanic_core::Error error);
  static Error rl(std::string text) { return Error(ErrorVariant::Rl, std::move(text)); }
  // The RL or RDFS engines' error, by its text; one whose merge stopped at
  // a limit also names that limit (`limit_setting`, `limit_value`).
  static Error rl(const trelvanic_rl::Error& error);
  static Error swrl(std::string text) { return Error(ErrorVariant::Swrl, std::move(text)); }
  // The SWRL engine stopped short of every consequence of the rules (a
  // bound of its chaining, a body it cannot match in full): `text`, kept as
  // the message and the reason, with the Incomplete case.
  static Error swrl_incomplete(std::string text);
  // The route does not decide what was asked (a part of the inferred
  // ontology its engine does not give): `text`, kept as the message and
  // the reason, with the Incomplete case.
  static Error route_incomplete(std::string text);
  static Error dl(std::string text) { return Error(ErrorVariant::Dl, std::move(text)); }
  // The tableau's expansion budget ran out after `count` expansions;
  // `text` is the DL error's display.
  static Error dl_budget_exhausted(uint32_t count, std::string text);
  // "consistency check incomplete: {reason}".
  static Error dl_incomplete(std::string reason);
  // "{engine} engine is not available yet", through `variant`.
  static Error engine_not_available(ErrorVariant variant, std::string_view engine);

  [[nodiscard]] ErrorVariant variant() const { return variant_; }
  [[nodiscard]] DlCase dl_case() const { return dl_case_; }
  [[nodiscard]] uint32_t budget_count() const { return budget_count_; }
  // The reason text of an incomplete DL answer; for an exhausted budget,
  // what ended the run (the limit and the variable that raises it, or the
  // construct left open), empty when not known.
  [[nodiscard]] const std::string& reason() const { return reason_; }
  // An exhausted budget that a limit ended, or an RL merge stopped at a
  // limit: the variable that sets the limit and its value in force.
  [[nodiscard]] const std::optional<trelvanic_core::Setting>& limit_setting() const { return limit_setting_; }
  [[nodiscard]] uint64_t limit_value() const { return limit_value_; }
  [[nodiscard]] Error with_stop(std::string reason, std::optional<trelvanic_core::Setting> setting, uint64_t value) && {
    reason_ = std::move(reason);
    limit_setting_ = setting;
    limit_value_ = value;
    return std::move(*this);
  }
  // The IRI that names nothing, of an `el_unknown_iri` error.
  [[nodiscard]] const std::optional<std::string>& unknown_iri() const { return unknown_iri_; }
  // The wrapped core error of the `Core` variant.
  [[nodiscard]] const std::optional<trelvanic_core::Error>& core_error() const { return core_; }
  // The display text.
  [[nodiscard]] const std::string& message() const { return text_; }

 private:
  Error(ErrorVariant variant, std::string text) : variant_(variant), text_(std::move(text)) {}

  ErrorVariant variant_;
  DlCase dl_case_ = DlCase::Other;
  uint32_t budget_count_ = 0;
  std::string text_;
  std::string reason_;
  std::optional<trelvanic_core::Setting> limit_setting_;
  uint64_t limit_value_ = 0;
  std::optional<trelvanic_core::Error> core_;
  std::optional<std::string> unknown_iri_;
};

template <class T>
using Result = std::expected<T, Error>;

// `text` in double quotes, as the facade's messages name what they were
// given: `"` and `\` escaped, tab, carriage return, line feed and NUL as
// \t \r \n \0, other control characters as \u{hex}.
[[nodiscard]] std::string quoted(std::string_view text);

}  // namespace trelvanic_facade
