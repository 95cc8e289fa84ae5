// Fuzz target for the EL engine on its own: any byte string is read as an
// ontology in functional syntax (leniently); one the engine's translation
// takes is normalised, saturated and its taxonomy extracted, once on one
// thread and once on four, and it is classified and checked for
// consistency through the engine's entries.
//
// Checked on every input, besides the absence of crashes, sanitizer reports
// and data races the sanitizers see: the saturation on four threads gives
// the one thread's taxonomy (the workers share the contexts, so any lost or
// doubled conclusion shows here); the classification's taxonomy says
// "inconsistent" exactly when the consistency entry says there is no model;
// every failure is an error with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/reasoner.h"
#include "el/engine.h"
#include "el/normal_form.h"
#include "el/ontology_input.h"
#include "el/reasoner.h"
#include "el/rule_index.h"
#include "el/taxonomy_extract.h"
#include "facade/classify.h"
#include "tests/fuzz/engine/engine_fuzz.h"

namespace {

using trelvanic_el::ClassTaxonomy;

ClassTaxonomy saturate_and_extract(const trelvanic_el::NormalForm& nf, const trelvanic_el::RuleIndex& index,
                                   size_t threads) {
  trelvanic_el::CompletionGraph graph(nf.concept_count);
  const auto roots = trelvanic_el::roots_of(nf);
  trelvanic_el::saturate(nf, index, graph, roots, nullptr, threads);
  return trelvanic_el::extract_taxonomy(nf, graph, threads);
}

std::string describe(const ClassTaxonomy& t) {
  std::string out = t.inconsistent ? "inconsistent; edges" : "edges";
  for (const auto& [sub, sup] : t.edges) out += " " + std::to_string(sub) + "<" + std::to_string(sup);
  out += "; unsatisfiable";
  for (uint32_t c : t.unsatisfiable) out += " " + std::to_string(c);
  out += "; clusters " + std::to_string(t.clusters.size()) + ", under-thing " + std::to_string(t.thing_equivalents.size());
  return out;
}

bool same(const ClassTaxonomy& a, const ClassTaxonomy& b) {
  return a.edges == b.edges && a.clusters == b.clusters && a.thing_equivalents == b.thing_equivalents &&
         a.unsatisfiable == b.unsatisfiable && a.inconsistent == b.inconsistent;
}

void run(std::string_view text) {
  auto o = trelvanic_fuzz::load_engine_input(text);
  if (!o) return;
  auto input = trelvanic_el::build_ontology_input(*o);
  if (input) {
    auto nf = trelvanic_el::normalize(input->input);
    if (!nf) {
      if (nf.error().message.empty()) trelvanic_fuzz::broken("el", "normalisation error without a message");
    } else {
      const trelvanic_el::RuleIndex index(*nf);
      const ClassTaxonomy one = saturate_and_extract(*nf, index, 1);
      const ClassTaxonomy four = saturate_and_extract(*nf, index, 4);
      if (!same(one, four)) {
        trelvanic_fuzz::broken("el", "four threads saturate to another taxonomy than one:",
                               describe(one) + "\n---\n" + describe(four));
      }
    }
  }
  // The engine's own entries, and the classification through the facade,
  // which marks a taxonomy with owl:Thing empty as inconsistent.
  auto direct = trelvanic_el::ElClassifier::classify(*o);
  if (!direct && direct.error().message.empty()) trelvanic_fuzz::broken("el", "classification error without a message");
  auto consistent = trelvanic_el::ElEngine::is_consistent(*o);
  if (!consistent && consistent.error().message.empty()) trelvanic_fuzz::broken("el", "consistency error without a message");
  auto reasoner = trelvanic_fuzz::engine_reasoner(o->clone(), trelvanic_core::Profile::El);
  if (!reasoner) return;
  auto outcome = trelvanic_facade::classify(*reasoner);
  if (!outcome) return;
  const auto* taxonomy = std::get_if<trelvanic_core::Taxonomy>(&*outcome);
  if (!taxonomy) trelvanic_fuzz::broken("el", "the EL route classified without a taxonomy");
  if (consistent && taxonomy->inconsistent() == *consistent) {
    trelvanic_fuzz::broken("el", *consistent ? "a consistent ontology classified as inconsistent"
                                             : "an inconsistent ontology classified as consistent");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
