#include "el/question_saturation.h"

#include <algorithm>

#include "el/data_input.h"
#include "el/engine.h"
#include "el/nominals.h"
#include "el/normal_form.h"
#include "el/ontology_input.h"
#include "el/reasoner.h"
#include "el/rule_index.h"
#include "el/taxonomy_extract.h"

namespace trelvanic_el {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// Saturates the ontology as the engine's consistency check does.
std::optional<QuestionSaturation> saturate_for_questions(const Ontology& ontology, size_t threads) {
  QuestionSaturation out;
  if (!validate_el_profile(ontology)) return out;
  auto input = build_ontology_input(ontology);
  if (!input) return out;
  auto nf = normalize(input->input);
  if (!nf || !nf->incomplete.empty()) return out;
  RuleIndex index(*nf);
  out.graph = CompletionGraph(nf->concept_count);
  if (saturate(*nf, index, out.graph, roots_of(*nf), nullptr, threads).cancelled) return std::nullopt;
  // What nominals add beyond the shared saturation, as in the engine's own
  // runs: a contradicted negative property assertion leaves no model, and
  // the classes that reach a holder of a nominal without an element of its
  // own take the subsumers found under the assumption that they have one.
  const bool negative_clash = negative_link_holds(*nf, out.graph, nullptr);
  if (!negative_clash && complete_nominal_classes(*nf, index, out.graph).cancelled) return std::nullopt;
  if (!data_classes_apart(input->data_first, input->data_end, out.graph)) return out;
  const ClassTaxonomy taxonomy = extract_taxonomy(*nf, out.graph, 0, threads);
  const uint32_t classes = input->class_count;
  // The engine's verdict: owl:Thing unsatisfiable, an individual forced
  // into ⊥ or a negative assertion contradicted. DifferentIndividuals(a, a)
  // reads as inconsistent too.
  out.inconsistent = negative_clash || taxonomy.inconsistent ||
                     std::any_of(taxonomy.unsatisfiable.begin(), taxonomy.unsatisfiable.end(),
                                 [&](uint32_t i) { return input->is_individual_index(i); }) ||
                     ontology.dl().has_individual_different_from_itself();
  const size_t entities = ontology.entity_count();
  out.class_concept.assign(entities, QuestionSaturation::kUnnumbered);
  out.individual_concept.assign(entities, QuestionSaturation::kUnnumbered);
  for (uint32_t i = 0; i < input->entity_of_index.size(); ++i) {
    auto& table = i < classes ? out.class_concept : out.individual_concept;
    const EntityId e = input->entity_of_index[i];
    if (e.value < entities) table[e.value] = NormalForm::class_concept(i);
  }
  if (input->thing && input->thing->value < entities) out.class_concept[input->thing->value] = kTop;
  if (input->nothing && input->nothing->value < entities) out.class_concept[input->nothing->value] = kBottom;
  out.usable = true;
  return out;
}

}  // namespace trelvanic_el
