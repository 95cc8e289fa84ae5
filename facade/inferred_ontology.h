// Facade: the inferred ontology: what a classification entails, as an
// ontology of its own that the writers can write.
//
//   auto part = inferred_part_from_name("SubClass");   // none for an unknown name
//   auto made = inferred_ontology(working, &taxonomy, materialised, {.include = {*part}});
//
// From the classified (working) ontology and the taxonomy the route decided:
//   - SubClass: SubClassOf(C D) for every direct edge between named classes;
//   - EquivalentClass: EquivalentClasses of each cluster (owl:Thing kept in
//     its cluster: a class equivalent to it is no tautology);
//   - Unsatisfiable: SubClassOf(C owl:Nothing) for each unsatisfiable class;
// and, from a materialisation (the RL and RDFS routes), whose working
// ontology holds what the rules drew:
//   - ClassAssertion: the direct classes of each named individual (no class
//     of it strictly below another, by the taxonomy where there is one,
//     else by the materialised subclass axioms);
//   - SubObjectProperty: the materialised SubObjectPropertyOf between named
//     properties, each one not implied by two others;
//   - PropertyAssertion: object and data property assertions of named
//     individuals;
//   - SameIndividual: each group of equal named individuals;
//   - SubDataProperty: the rules only close the told data property
//     hierarchy under transitivity, which adds no direct edge (nothing is
//     added; the merged result keeps the told ones);
//   - Other: every axiom the rules drew of a kind no part above names
//     (domains, ranges, property characteristics, inverses, existentials,
//     disjointness, difference, negative assertions), which has no direct
//     form (all of them, with or without `closure`).
// No tautology is written (C ⊑ C, C ⊑ owl:Thing, owl:Nothing ⊑ C). With
// `only_new` an axiom the source states (told) is left out; otherwise the
// source's told axioms come first, whole. With `annotate_inferred` every axiom
// added here carries the store's inferred mark. On a route with a taxonomy,
// ClassAssertion asks `instance_of` of every named individual and class. A
// part the route does not decide fails with
// `Error::message` naming it; the caller checks the taxonomy is whole.
//
// With `closure` each part gives every entailed axiom of its kind rather
// than the direct ones. From a materialisation that is exactly what the
// rules drew (the working ontology's inferred axioms), read by kind:
// SubClassOf to SubClass (to Unsatisfiable when the superclass is
// owl:Nothing), EquivalentClasses to EquivalentClass, ClassAssertion to
// ClassAssertion, SubObjectPropertyOf and EquivalentObjectProperties
// to SubObjectProperty, object and data property assertions to
// PropertyAssertion, SameIndividual to SameIndividual, every other kind to
// Other; anonymous individuals are kept. No taxonomy is needed there: each
// axiom is one the rules proved (where the ontology is outside what the
// rules decide, it is not every entailment). On a route with a taxonomy:
// SubClass gives SubClassOf(C D) for every named D that C reaches by the
// edges and clusters (C satisfiable; an unsatisfiable class is below
// everything, which the Unsatisfiable part says once), EquivalentClass and
// Unsatisfiable as without it, ClassAssertion every named class
// `instance_of` answers for each named individual; the property parts are
// refused as without it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "facade/error.h"
#include "writer/to_model.h"

namespace trelvanic_facade {

enum class InferredPart : uint8_t {
  SubClass,
  EquivalentClass,
  Unsatisfiable,
  ClassAssertion,
  SubObjectProperty,
  SubDataProperty,
  PropertyAssertion,
  SameIndividual,
  Other,
};

// The part of each name: "SubClass", "EquivalentClass", "Unsatisfiable",
// "ClassAssertion", "SubObjectProperty", "SubDataProperty",
// "PropertyAssertion", "SameIndividual", "Other"; none for any other text.
[[nodiscard]] std::optional<InferredPart> inferred_part_from_name(std::string_view name);
[[nodiscard]] std::string_view inferred_part_name(InferredPart part);

struct InferredOptions {
  // The parts asked for (the names of `inferred_part_from_name`).
  std::vector<InferredPart> include;
  bool only_new = true;
  // Added axioms carry the store's inferred mark (a writer may annotate
  // them); otherwise they are told axioms of the result like the rest.
  bool annotate_inferred = false;
  // Every entailed axiom of each part, not only the direct ones (above).
  bool closure = false;
  // individual ∈ class, decided by the route, for ClassAssertion where the
  // ontology is no materialisation; none: ClassAssertion is refused there.
  std::function<Result<bool>(trelvanic_core::EntityId, trelvanic_core::EntityId)> instance_of = {};
};

// `taxonomy`: the decided taxonomy of `working` (null: none, which only the
// parts read from a materialisation do without); `materialised`: `working`
// is what the RL or RDFS rules left.
[[nodiscard]] Result<trelvanic_core::Ontology> inferred_ontology(const trelvanic_core::Ontology& working,
                                                                 const trelvanic_core::Taxonomy* taxonomy,
                                                                 bool materialised, const InferredOptions& options);

// What `inferred_ontology` adds to `working`, for a writer that writes
// `working` with them (writer/to_model.h: `AddedAxioms`) the text
// `inferred_ontology`'s result gives, without that ontology being made;
// none where the result registers an entity `working` lacks (owl:Nothing
// for an unsatisfiable class), which only the ontology itself holds.
[[nodiscard]] Result<std::optional<trelvanic_writer::AddedAxioms>> inferred_axioms(
    const trelvanic_core::Ontology& working, const trelvanic_core::Taxonomy* taxonomy, bool materialised,
    const InferredOptions& options);

}  // namespace trelvanic_facade
