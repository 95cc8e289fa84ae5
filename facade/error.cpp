/*
 * Builds the facade's Error values, each factory fixing a variant, a message and the case fields a
 * caller reads back. quoted renders text as a double-quoted literal with its quotes, backslashes
 * and control characters escaped.
 */
#include "facade/error.h"

#include <cstdio>

#include "rl/error.h"

namespace trelvanic_facade {

Error Error::core(trelvanic_core::Error error) {
  Error out(ErrorVariant::Core, error.message());
  // The full core error is kept beside its message so callers can inspect it.
  out.core_ = std::move(error);
  return out;
}

Error Error::rl(const trelvanic_rl::Error& error) {
  Error out(ErrorVariant::Rl, error.message());
  // An RL error that carries a limit becomes a stop naming that setting and value; any other keeps
  // only its message.
  if (const auto limit = error.limit()) return std::move(out).with_stop({}, limit->setting, limit->value);
  return out;
}

Error Error::dl_budget_exhausted(uint32_t count, std::string text) {
  Error out(ErrorVariant::Dl, std::move(text));
  out.dl_case_ = DlCase::BudgetExhausted;
  out.budget_count_ = count;
  return out;
}

Error Error::dl_incomplete(std::string reason) {
  // The message gets the prefix while reason_ keeps the bare text.
  Error out(ErrorVariant::Dl, "consistency check incomplete: " + reason);
  out.dl_case_ = DlCase::Incomplete;
  out.reason_ = std::move(reason);
  return out;
}

Error Error::swrl_incomplete(std::string text) {
  Error out(ErrorVariant::Swrl, text);
  out.dl_case_ = DlCase::Incomplete;
  out.reason_ = std::move(text);
  return out;
}

Error Error::route_incomplete(std::string text) {
  // Marked incomplete like the DL case, but always under the El variant, whatever route refused.
  Error out(ErrorVariant::El, text);
  out.dl_case_ = DlCase::Incomplete;
  out.reason_ = std::move(text);
  return out;
}

Error Error::engine_not_available(ErrorVariant variant, std::string_view engine) {
  return Error(variant, std::string(engine) + " engine is not available yet");
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", c);
      out += buf;
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      // C1 control characters U+0080..U+009F (two UTF-8 bytes).
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned char>(text[i + 1]));
      out += buf;
      ++i;
    } else {
      // All other bytes, including the rest of UTF-8, are copied unchanged.
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace trelvanic_facade
