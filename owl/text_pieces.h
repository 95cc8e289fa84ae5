// OWL model: a writer's text handed on a piece at a time, never held whole.
//
//   TextPieces pieces(sink);              // sink: bool(std::string_view)
//   pieces.text().append(line);           // write into the current piece
//   if (!pieces.pass()) return failed;    // handed on once it holds a piece
//   if (!pieces.flush()) return failed;   // the rest, at the end
//
// A piece is about a MiB. A sink that returns false stops the writing:
// `pass` and `flush` answer false from then on and hand nothing more on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

namespace trelvanic_owl {

using TextSink = absl::FunctionRef<bool(std::string_view)>;

class TextPieces {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  // The buffer grows as a piece fills and keeps its room for the next: a
  // small document's text takes what it needs, not a piece's MiB.
  explicit TextPieces(TextSink sink) : sink_(sink) {}

  [[nodiscard]] std::string& text() { return text_; }
  [[nodiscard]] bool pass() { return text_.size() < kPiece ? ok_ : flush(); }
  [[nodiscard]] bool flush() {
    if (ok_ && !text_.empty()) ok_ = sink_(text_);
    text_.clear();
    return ok_;
  }

 private:
  TextSink sink_;
  std::string text_;
  bool ok_ = true;
};

// A sink that collects the whole text in `out`.
inline auto append_to(std::string& out) {
  return [&out](std::string_view piece) {
    out.append(piece);
    return true;
  };
}

}  // namespace trelvanic_owl
