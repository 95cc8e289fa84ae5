// RL engine: merging the materializer's output back into the ontology as
// inferred axioms.
//
// `merge_triples_into_ontology_inner` maps every output triple onto a told
// form (rdfs:subClassOf -> SubClassOf, rdf:type -> ClassAssertion or a
// property characteristic, owl:sameAs -> SameIndividual, a literal object ->
// DataPropertyAssertion, any other IRI predicate -> ObjectPropertyAssertion,
// an owl:Restriction node with owl:onProperty and owl:someValuesFrom under a
// rdfs:subClassOf link -> SubClassOfExistential), registers the entities the
// triples name, drops what the ontology already holds, checks the axiom
// limit and adds the rest with `Ontology::add_inferred_axiom`.
//
// A triple about a data property in a property position (rdfs:domain,
// rdfs:subPropertyOf, owl:equivalentProperty, owl:FunctionalProperty) has
// its data-property form (DataPropertyDomain, SubDataPropertyOf,
// EquivalentDataProperties, FunctionalDataProperty), which the core store
// does not hold: the merge lists it in the report instead of adding it, and
// a data property's range (a datatype) or a characteristic only an object
// property can have is passed over.
//
// A merge never changes what an entity is: a triple that would need an
// entity as a kind it lacks is dropped, with the message "entity kind
// mismatch for {}: expected {}, found {}" where the kinds could not even
// pun, silently where punning would have made it another kind. Triples
// about reserved RDF, RDFS, OWL or XML Schema vocabulary (other than
// owl:Thing and owl:Nothing), such as every property typed rdf:Property,
// say nothing about the ontology's entities and are dropped too. Reflexive
// pairs (a owl:sameAs a, A owl:equivalentClass A, ...) say nothing and are
// skipped; triples of other standard vocabulary (owl:propertyDisjointWith,
// list and restriction structure) have no told form and are skipped too.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/error.h"
#include "bridge/triples.h"
#include "core/dl_expr.h"
#include "core/entity_kind.h"
#include "core/ontology.h"
#include "materializer/engine.h"

namespace trelvanic_bridge {

using trelvanic_materializer::Problem;

// Output triples below which a piece of a merge's form finding is not
// worth a thread.
inline constexpr size_t kMergeMinPiece = 4096;

// A data-property axiom the rules' output states: `kind` is
// SubDataPropertyOf (property ⊑ other), EquivalentDataProperties (the
// smaller id first), DataPropertyDomain (other: the class) or
// FunctionalDataProperty (other unused, 0).
struct DataPropertyFact {
  trelvanic_core::DlAxiomKind kind;
  trelvanic_core::EntityId property;
  trelvanic_core::EntityId other;
  friend bool operator==(const DataPropertyFact&, const DataPropertyFact&) = default;
  friend auto operator<=>(const DataPropertyFact&, const DataPropertyFact&) = default;
};

struct MergeReport {
  // "{rule}: {message}" per problem of the materializer, in its order, then
  // the merge's own kind-mismatch messages in the order they arose.
  std::vector<std::string> clashes;
  // Live axioms now minus `live_before`, not below 0.
  size_t added_axioms = 0;
  // The data-property axioms of the output, sorted, each once (told ones
  // included: the core store holds none of them to compare with).
  std::vector<DataPropertyFact> data_property_axioms;
  // The threads the forms of the output were found on (1: the calling
  // thread alone).
  size_t finder_threads = 1;
};

// The entity of `iri` as `wanted` (Class, Individual, ObjectProperty or
// DataProperty): the same id when its kind already serves, registered by
// punning when the kinds pun, the core EntityKindMismatch otherwise. A new
// IRI is registered unless the registry already holds `max_entities`
// ("entity limit {} would be exceeded during merge").
// lookup_or_insert for an IRI already looked up: `found` is what
// `Ontology::lookup_entity(iri)` answers.
[[nodiscard]] Result<trelvanic_core::EntityId> insert_looked_up(trelvanic_core::Ontology& ontology,
                                                                std::string_view iri,
                                                                std::optional<trelvanic_core::EntityId> found,
                                                                trelvanic_core::EntityKind wanted,
                                                                size_t max_entities);

[[nodiscard]] Result<trelvanic_core::EntityId> lookup_or_insert(trelvanic_core::Ontology& ontology,
                                                                std::string_view iri,
                                                                trelvanic_core::EntityKind wanted,
                                                                size_t max_entities);

// Classes of terms the rules made equal (Engine::for_each_output), one
// after another in `members`, each ending at its offset in `ends`.
struct SameAsClasses {
  std::vector<TermId> members;
  std::vector<uint32_t> ends;
};

// Fails with "entity limit {} would be exceeded during merge" when the
// registry is already full, with "axiom limit {} would be exceeded during
// merge ({} new axioms)" (nothing added) when the new axioms would pass
// `max_axioms`, and with the core error of a lookup or of adding.
// `known_terms` (the export's `ExportSummary::entity_of_term` when `dict`
// is the export's dictionary) spares the lookup by text of those terms.
// An output of at least two pieces of `min_piece` triples has the forms of
// triples over those terms found in pieces on `threads` threads (the
// caller's count; 0: up to four of the usable cores, 1: the calling thread
// alone), with the same result. Each class of `same_as` (given apart from
// `output`, which then lists no owl:sameAs pair of it) becomes one
// SameIndividual of its members that name individuals, unless the ontology
// holds them as one already: n members cost one axiom of n operands where
// their pairs cost n(n-1)/2 axioms.
[[nodiscard]] Result<MergeReport> merge_triples_into_ontology_inner(trelvanic_core::Ontology& ontology,
                                                                    const Dictionary& dict,
                                                                    std::span<const Triple> output,
                                                                    std::span<const Problem> problems,
                                                                    size_t max_axioms, size_t max_entities,
                                                                    size_t live_before,
                                                                    std::span<const uint32_t> known_terms = {},
                                                                    size_t min_piece = kMergeMinPiece,
                                                                    size_t threads = 0,
                                                                    const SameAsClasses& same_as = {});

// The same over text triples.
[[nodiscard]] Result<MergeReport> merge_term_triples(trelvanic_core::Ontology& ontology,
                                                     std::span<const TermTriple> output,
                                                     std::span<const Problem> problems, size_t max_axioms,
                                                     size_t max_entities, size_t live_before);

}  // namespace trelvanic_bridge
