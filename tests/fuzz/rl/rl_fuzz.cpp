// Fuzz target for the RL and RDFS materialisers: any byte string is read as
// an ontology in functional syntax (leniently) and classified on the RL
// route (export to triples, the OWL 2 RL rules, the post-processing back
// into axioms, in place) and on the RDFS route; the materialised ontology
// is written as N-Triples, read back, and materialised again.
//
// Checked on every input, besides the absence of crashes and sanitizer
// reports:
//  - a materialisation never loses axioms (its final count is at least its
//    initial one);
//  - the RL closure is a fixpoint: a fresh RL run over the ontology the
//    first one left (without clashes) ends at the same count;
//  - the materialised ontology writes as N-Triples (an IRI that is not
//    absolute aside) and the text reads back;
//  - every failure is an error with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/reasoner.h"
#include "facade/classify.h"
#include "parser/readers.h"
#include "tests/fuzz/engine/engine_fuzz.h"
#include "writer/write.h"

namespace {

using trelvanic_core::Profile;
using trelvanic_facade::MaterializationReport;

// The report of a materialisation of `o` on `profile`'s route; none when the
// route refuses it with an error.
std::optional<MaterializationReport> materialise(trelvanic_core::Ontology& o, Profile profile) {
  auto reasoner = trelvanic_fuzz::engine_reasoner(o.clone(), profile);
  if (!reasoner) return std::nullopt;
  auto outcome = trelvanic_facade::classify(*reasoner);
  if (!outcome) {
    if (outcome.error().message().empty()) trelvanic_fuzz::broken("rl", "materialisation error without a message");
    return std::nullopt;
  }
  const MaterializationReport* report = nullptr;
  if (const auto* rl = std::get_if<trelvanic_facade::RlOutcome>(&*outcome)) report = &rl->report;
  if (const auto* rdfs = std::get_if<trelvanic_facade::RdfsOutcome>(&*outcome)) report = &rdfs->report;
  if (!report) trelvanic_fuzz::broken("rl", "a materialising route gave a taxonomy");
  if (report->final_axiom_count < report->initial_axiom_count) {
    trelvanic_fuzz::broken("rl", "a materialisation lost axioms:",
                           std::to_string(report->initial_axiom_count) + " -> " +
                               std::to_string(report->final_axiom_count));
  }
  MaterializationReport out = *report;
  o = std::move(*reasoner).take_ontology();
  return out;
}

void run(std::string_view text) {
  auto o = trelvanic_fuzz::load_engine_input(text);
  if (!o) return;
  auto rdfs = o->clone();
  (void)materialise(rdfs, Profile::Rdfs);
  const auto first = materialise(*o, Profile::Rl);
  if (!first) return;
  auto written = trelvanic_writer::write_ontology(*o, trelvanic_writer::OutputFormat::NTriples);
  if (!written) {
    if (written.error().kind() != trelvanic_writer::ErrorKind::Unwritable) {
      trelvanic_fuzz::broken("rl", "a materialised ontology does not write:", written.error().message());
    }
  } else {
    trelvanic_parser::TextSource source(*written);
    auto back = trelvanic_parser::read_owl_model(source, trelvanic_parser::OntologyFormat::Turtle,
                                                 trelvanic_fuzz::engine_limits());
    if (!back) trelvanic_fuzz::broken("rl", "the written closure does not read back:", back.error().message());
  }
  if (!first->clashes.empty()) return;
  const auto second = materialise(*o, Profile::Rl);
  if (second && second->final_axiom_count != first->final_axiom_count) {
    trelvanic_fuzz::broken("rl", "the closure grows when materialised again:",
                           std::to_string(first->final_axiom_count) + " -> " +
                               std::to_string(second->final_axiom_count));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
