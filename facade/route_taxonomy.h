// Facade: the taxonomy in one shape on every route.
//
//   auto top = classes_directly_under_thing(ontology, taxonomy);  // the edges into owl:Thing left unwritten
//   auto shown = materialisation_taxonomy(answers, profile, ontology, outcome);
//
// A classification lists a class directly under owl:Thing as [C, owl:Thing]
// when the ontology names owl:Thing, and leaves the edges into owl:Thing out
// when it does not; a class with no other subsumer or subsumee then appeared
// nowhere. `classes_directly_under_thing` gives the named classes the
// taxonomy names nowhere (in no edge, no cluster, not unsatisfiable): each
// is directly under owl:Thing, and the result lists it as [C, owl:Thing].
//
// On the RL and RDFS routes a classification is a materialisation; the
// taxonomy it decides is read from what the answers kept for the ontology
// it left (`materialisation_taxonomy`): an ontology proven inconsistent
// lists every named class as unsatisfiable; on the RL route an ontology
// whose every axiom has an OWL 2 RL form, proven consistent and whose
// classes' superclasses were all read from one saturation (rl/subsumers.h),
// has that taxonomy; otherwise the taxonomy is not decided (the RDFS rules
// decide no "no", so never there), nor after a load that left axioms out.
#pragma once

#include <optional>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/taxonomy.h"
#include "facade/answers.h"
#include "facade/outcome.h"

namespace trelvanic_facade {

// Ascending ids; owl:Thing and owl:Nothing, anonymous entities and entities
// a taxonomy folds into another of the same IRI never count as named.
[[nodiscard]] std::vector<trelvanic_core::EntityId> classes_directly_under_thing(
    const trelvanic_core::Ontology& ontology, const trelvanic_core::Taxonomy& taxonomy);

// The named classes of `ontology` (as above), ascending.
[[nodiscard]] std::vector<trelvanic_core::EntityId> named_classes(const trelvanic_core::Ontology& ontology);

// `taxonomy`, a classification of `from`, over the ids of `to`, which
// holds the same classes (a version of `from` with more entities that are
// no classes, say: the whole file beside its schema): each class by its
// IRI, the lists sorted. nullopt where the classes differ, where the
// taxonomy holds a class `to` does not name (owl:Thing registered for the
// classification, say), or where `to` names owl:Thing and `from` was left
// without it at its entity limit (its equivalents may be missing).
[[nodiscard]] std::optional<trelvanic_core::Taxonomy> taxonomy_over(const trelvanic_core::Taxonomy& taxonomy,
                                                                    const trelvanic_core::Ontology& from,
                                                                    const trelvanic_core::Ontology& to);

struct MaterialisationTaxonomy {
  // Decided: the taxonomy (every named class unsatisfiable when inconsistent).
  std::optional<trelvanic_core::Taxonomy> taxonomy;
  // Proven: whether the ontology has a model.
  std::optional<bool> consistent;
};

[[nodiscard]] MaterialisationTaxonomy materialisation_taxonomy(EntailmentAnswers& answers,
                                                               trelvanic_core::Profile profile,
                                                               const trelvanic_core::Ontology& ontology,
                                                               const ClassifyOutcome& outcome);

}  // namespace trelvanic_facade
