// Fuzz target for format detection on raw bytes and the load of a text a
// program holds: any byte string (a gzip-compressed one inflated first) is
// sniffed for its syntax and loaded leniently with the syntax detected and
// with the syntax named.
//
// Checked on every input, besides the absence of crashes and sanitizer
// reports:
//  - detection from the bytes agrees with the detection a load makes for a
//    name without an extension (on a text within the sniffed window), and
//    with the functional-syntax test (which comes first);
//  - text that opens no known syntax (and is not gzip-compressed) does not
//    load;
//  - loading with the detected syntax and loading with that syntax named
//    end alike: both refused, or the same numbers of axioms and entities;
//  - every failure is an error with a message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parser/format.h"
#include "parser/gzip.h"
#include "parser/load_sources.h"
#include "tests/fuzz/engine/engine_fuzz.h"

namespace {

using trelvanic_parser::OntologyFormat;

std::string outcome_text(const trelvanic_parser::Result<trelvanic_core::Ontology>& o) {
  if (!o) return "refused: " + o.error().message();
  return std::to_string(o->axiom_count()) + " axioms, " + std::to_string(o->entities().size()) + " entities";
}

void run(std::string_view bytes) {
  const std::optional<OntologyFormat> detected = trelvanic_parser::detect_format_from_bytes(bytes);
  if (trelvanic_parser::detect_functional_from_bytes(bytes) && detected != OntologyFormat::Functional) {
    trelvanic_fuzz::broken("format", "functional syntax by its own test but not by detection");
  }
  const auto resolved = trelvanic_parser::resolve_text_format("input", bytes);
  // A load sniffs the first kSniffBytes (more while a prolog runs on): the
  // two see the same bytes when the text fits in that window.
  const bool same_window = bytes.size() <= trelvanic_parser::kSniffBytes;
  if (same_window && (resolved ? detected != *resolved : detected.has_value())) {
    const auto name = [](std::optional<OntologyFormat> f) {
      return f ? std::string(trelvanic_parser::format_name(*f)) : std::string("none");
    };
    trelvanic_fuzz::broken("format", "the load's detection differs from detection on the bytes:",
                           name(resolved ? std::optional(*resolved) : std::nullopt) + " against " + name(detected));
  }
  if (!resolved && resolved.error().message().empty()) trelvanic_fuzz::broken("format", "refusal without a message");
  if (trelvanic_parser::describe_content(bytes).empty()) trelvanic_fuzz::broken("format", "content described as nothing");

  const auto limits = trelvanic_parser::LoadLimits{.lenient = true, .validate = false};
  auto by_detection = trelvanic_parser::load_ontology_text(std::string(bytes), std::nullopt, limits);
  if (!by_detection && by_detection.error().message().empty()) {
    trelvanic_fuzz::broken("format", "load error without a message");
  }
  if (trelvanic_parser::is_gzip(bytes)) return;
  if (!resolved) {
    if (by_detection) trelvanic_fuzz::broken("format", "a text of no detected syntax loaded:", outcome_text(by_detection));
    return;
  }
  auto by_name = trelvanic_parser::load_ontology_text(std::string(bytes), *resolved, limits);
  const std::string a = outcome_text(by_detection);
  const std::string b = outcome_text(by_name);
  if (by_detection.has_value() != by_name.has_value() || (by_detection && a != b)) {
    trelvanic_fuzz::broken("format", "the detected and the named syntax load differently:", a + "\n---\n" + b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
