// Core model: the requested reasoning `Profile`, the `ConsistencyResult`
// pair and the `ReasonerSession` interface: engine state a core reasoner
// keeps between calls (the EL session, the materializer session).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace trelvanic_core {

enum class Profile : uint8_t {
  Auto = 0,
  Rdfs = 1,
  Rl = 2,
  El = 3,
  Dl = 5,
  DlPreview = 6,
  Swrl = 7,
};

// "Auto", "Rdfs", ..., "DlPreview", "Swrl".
[[nodiscard]] std::string_view profile_name(Profile profile);

struct ConsistencyResult {
  bool consistent = false;
  bool complete = false;
  // Why an incomplete answer is incomplete, in words (the limit reached,
  // the construct left open, the axioms or imports left out); empty when
  // complete or not known. Not part of the verdict: == ignores it.
  std::string reason = {};

  friend bool operator==(const ConsistencyResult& a, const ConsistencyResult& b) {
    return a.consistent == b.consistent && a.complete == b.complete;
  }
};

// The incomplete answer with its reason.
[[nodiscard]] inline ConsistencyResult incomplete_consistency(std::string reason) {
  return ConsistencyResult{false, false, std::move(reason)};
}

class ReasonerSession {
 public:
  virtual ~ReasonerSession() = default;

  [[nodiscard]] virtual Profile profile() const = 0;
  // Discards the engine state held by the session.
  virtual void clear() = 0;
  // Debug text of the session.
  [[nodiscard]] virtual std::string debug_text() const = 0;

  // The session as `T` when it is one (engines recognise their own state).
  template <class T>
  [[nodiscard]] T* as() {
    return dynamic_cast<T*>(this);
  }
};

}  // namespace trelvanic_core
