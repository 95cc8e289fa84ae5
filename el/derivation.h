// EL engine: one derivation of a subsumption, found by saturating from its
// subclass alone with the trace on: the told axioms it rests on (the
// candidates a justification is shrunk from) and its steps (the proof of
// that one subsumption).
//
//   auto found = derive_from(ontology, sub_entity, sup_entity);
//   if (found && found->derived) use(found->told, found->dl);
//
// The saturation is goal-directed: only the contexts `sub` reaches are
// worked, so its cost follows the question, not the ontology (the input is
// still translated and normalised whole). The axioms are read backwards
// from the step that concluded sub ⊑ sup (or sub ⊑ ⊥) through the premises
// of each step, with what a step's record leaves implicit added: the
// ranges a narrowed filler carries, the reflexive properties a reflexive
// rule read, the role inclusions a chain's roles were matched through.
// A derivation is sound, so the axioms found come from one; whether they
// are all the derivation used is for the caller to check (the normal forms
// credit a shared fresh name to the first axiom that needed it, and the
// nominal rules record no premises), by asking the engine of those axioms
// alone. `derived` false: the saturation from `sub` did not derive the
// subsumption (nominals or an inconsistent ABox may still entail it).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/trace.h"
#include "el/error.h"
#include "el/normal_form.h"
#include "el/ontology_input.h"
#include "el/rule_index.h"
#include "el/trace.h"

namespace trelvanic_el {

struct Derivation {
  bool derived = false;
  // `derived` false proves the subsumption does not hold: the ontology has
  // no individuals and no ∃U.A ⊑ B, so the saturation from `sub` reaches
  // every subsumer it has.
  bool not_entailed = false;
  // The axioms the derivation rests on: told axiom ids and DL-store
  // indices, each ascending.
  std::vector<trelvanic_core::AxiomId> told;
  std::vector<uint32_t> dl;
  // The steps concluding the goal and its premises, in the order they were
  // made, in entity ids (steps about fresh names left out, as in
  // ElReport::trace); the last one concludes the goal.
  trelvanic_core::InferenceTrace steps;
};

// What every derivation over one ontology starts from: its translation,
// normal forms and rule index, made once (`build`) for a caller that asks
// many questions of an unchanged ontology (facade/answers.h keeps one), so
// that each question costs its own saturation alone.
class DerivationBase {
 public:
  // Fails when the ontology has no EL translation.
  [[nodiscard]] static std::expected<DerivationBase, Error> build(const trelvanic_core::Ontology& ontology);

  // `sub` a class or an individual, `sup` a class (owl:Thing and
  // owl:Nothing included), of the ontology the base was built from.
  [[nodiscard]] std::expected<Derivation, Error> derive(trelvanic_core::EntityId sub,
                                                        trelvanic_core::EntityId sup) const;

 private:
  DerivationBase(OntologyInput input, NormalForm nf);

  OntologyInput input_;
  NormalForm nf_;
  RuleIndex index_;
};

// DerivationBase::build(ontology) and derive(sub, sup) in one.
[[nodiscard]] std::expected<Derivation, Error> derive_from(const trelvanic_core::Ontology& ontology,
                                                           trelvanic_core::EntityId sub,
                                                           trelvanic_core::EntityId sup);

// The engine's trace in entity ids: every step, or the steps at the given
// indices (ascending). Steps about fresh internal names (the parts of
// complex expressions) or about DL-store axioms have no entity form and are
// left out, and so are such premises.
[[nodiscard]] trelvanic_core::InferenceTrace core_trace_of(const OntologyInput& in, const NormalForm& nf,
                                                           const ElTrace& trace,
                                                           std::optional<std::span<const uint32_t>> steps = std::nullopt);

}  // namespace trelvanic_el
