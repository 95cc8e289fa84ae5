// Facade: the automatic route's answers over a load whose data stays
// triples, where the schema is Horn: the Horn engine's saturation of the
// schema with the data materialised over it (horn/data.h), the data read
// from the split's triples, never made into axioms.
//
//   auto split = trelvanic_parser::load_schema_and_data(path, limits);
//   auto store = HornStore::open(std::move(*split), settings);   // nullopt: not decided here
//   store->consistency();                                   // ConsistencyResult, complete
//   store->class_assertion(individual_iri, class_iri);      // optional<bool>
//   store->instances(class_iri);                            // optional<vector<IRI>>
//   store->property_assertion(subject_iri, property_iri, object_iri);   // optional<bool>
//   store->inferred(schema, taxonomy, options, rdf);        // optional<Result<StoreInferred>>, for the writers
//
// The road decides consistency and the classes of every named individual,
// soundly and completely (horn/data.h), so its answers are the ones the
// whole file's core model gives on any route that decides them. It takes
// the split only where that holds: the schema passes the Horn data gate
// (profile/horn_capability.h: horn_data_refusal, with its normal form
// free of at-most restrictions and ∃U on the left), its load left nothing
// out, it imports nothing, its data values are of the datatype map, and
// the data holds no owl:sameAs. The data's own values are simple literals
// (parser/schema_data.h), of the map, and the gate admits no data range
// they could fall outside. Anything else is nullopt: the whole file
// decides.
//
// A class assertion is answered for a named class of the document's own
// vocabulary and an individual the schema holds as an individual alone or
// only the data names; any other name is nullopt (the core lookup gives its
// answer or its error). So are a class's instances, where the ontology is
// consistent.
//
// An object property assertion R(a, b) is kept as the edges the schema
// and the data assert, by subject. It follows where an asserted S(a, b)
// has S ⊑* R, or an asserted S(b, a) has S ⊑* R⁻, in the told hierarchy;
// without nominals, self restrictions and reflexive properties no other
// edge between named individuals is drawn for a simple R (no transitive
// property, chain or universal property at or below it): the named
// individuals with their asserted edges and the models of their contexts
// below them are a model (horn/data.h), the only edges between named
// individuals there are the asserted ones, so "no" holds. A "no" for any
// other R is the whole file's.
//
// The classification of a consistent ontology is its schema's: without
// nominals (the gate admits none) the disjoint union of a model of the
// whole file and a model of the schema with an element in C and not in D
// is a model of the whole file, so the data adds no subsumption between
// classes, and every class it names is the schema's. The session reads
// classify() from the schema where the store found the data consistent
// (`consistent()`); where it found none, the classification of a file
// without a model (every named class unsatisfiable), made without the
// whole file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "core/role_closure.h"
#include "core/session.h"
#include "core/taxonomy.h"
#include "facade/error.h"
#include "facade/inferred_ontology.h"
#include "parser/schema_data.h"
#include "rdf/graph.h"
#include "writer/write.h"

namespace trelvanic_facade {

// What a store of the data split gives a writer for the whole file's
// inferred ontology: the ontology written, and the write options that
// carry what is written beside it (writer/write.h: extra triples, added
// axioms).
struct StoreInferred {
  trelvanic_core::Ontology ontology;
  trelvanic_writer::WriteOptions write;
};

// What `HornStore::inferred` makes the data's facts into: the RDF
// writers' extra triples, the other writers' added axioms, or those of an
// inferred ontology made whole.
enum class StoreWrite : uint8_t { Rdf, Axioms, Ontology };

class HornStore {
 public:
  // The road over `split`, or nullopt where it does not decide it (or was
  // cancelled: the caller's runner tells).
  [[nodiscard]] static std::optional<HornStore> open(trelvanic_parser::SchemaAndData split,
                                                     const trelvanic_core::Settings& settings);

  [[nodiscard]] trelvanic_core::ConsistencyResult consistency() const { return {!inconsistent_, true}; }
  // ClassAssertion(cls, individual) follows from the whole file; nullopt
  // for names the store does not answer for.
  [[nodiscard]] std::optional<bool> class_assertion(std::string_view individual, std::string_view cls) const;
  // The named individuals ClassAssertion(cls, a) follows for, as IRIs, in
  // the store's order (the schema's individuals in entity order, then those
  // only the data names as the data first names them); nullopt for a name
  // the store does not answer for, or an inconsistent ontology.
  [[nodiscard]] std::optional<std::vector<std::string_view>> instances(std::string_view cls) const;
  // The same individuals as the store's indices (`individual_name` names
  // each), read from an index by class made at the first ask: a span that
  // stays valid while the store lives.
  [[nodiscard]] std::optional<std::span<const uint32_t>> members(std::string_view cls) const;
  // The IRI of the store's individual `a`: its data term's text, else its
  // schema entity's; empty for neither.
  [[nodiscard]] std::string_view individual_name(uint32_t a) const;
  // Whether `iri` names a class of the schema that the data uses as no
  // individual: the schema's answers about it are the whole file's.
  [[nodiscard]] bool names_class_alone(std::string_view iri) const;
  [[nodiscard]] bool consistent() const { return !inconsistent_; }
  // ObjectPropertyAssertion(property, subject, object) follows from the
  // whole file; nullopt for names the store does not answer for, or a "no"
  // it does not prove (see above).
  [[nodiscard]] std::optional<bool> property_assertion(std::string_view subject, std::string_view property,
                                                       std::string_view object) const;
  // The whole file's inferred ontology of `options` (inferred_ontology.h)
  // for a writer, read from the store, where `taxonomy` is the whole file's
  // classification (see below) over `names`, the session's copy of the
  // schema: the inferred ontology of `names` without its class assertions,
  // and beside it what the whole file's holds about the data: each
  // individual only the data names declared, the data's assertions
  // (without `only_new`), and with ClassAssertion each named individual's
  // named classes (all of them with `closure`, else the least by the
  // taxonomy; with `only_new` those the file states left out). For `Rdf`
  // they are the RDF writers' extra triples; otherwise added axioms
  // (writer/to_model.h: AddedAxioms, told), the data's individuals
  // registered in the ontology, and for `Ontology` its data values are in
  // the ontology's expression store already, as the whole file's load
  // keeps them (store_inferred_ontology adds the rest). Written, that is the whole file's text,
  // the same triples or axioms. Nullopt where the whole file writes it: a
  // part other than SubClass, EquivalentClass, Unsatisfiable and
  // ClassAssertion asked for, `annotate_inferred`, or a named individual
  // of `names` the store does not hold. The write options read the store:
  // it must outlive the write.
  [[nodiscard]] std::optional<Result<StoreInferred>> inferred(const trelvanic_core::Ontology& names,
                                                              const trelvanic_core::Taxonomy& taxonomy,
                                                              const InferredOptions& options, StoreWrite to) const;

 private:
  HornStore(trelvanic_core::Ontology schema, trelvanic_rdf::Graph graph) : schema_(std::move(schema)), graph_(std::move(graph)) {}

  // Whether the individual `a` is one only the data names.
  [[nodiscard]] bool only_data(uint32_t a) const;
  // The index of a named individual, or nullopt.
  [[nodiscard]] std::optional<uint32_t> individual(std::string_view iri) const;

  trelvanic_core::Ontology schema_;
  trelvanic_rdf::Graph graph_;  // its terms name the data's individuals
  std::vector<trelvanic_rdf::TripleIds> data_;  // the data triples, in the graph's terms
  bool inconsistent_ = false;
  // By graph term: the individual's index, UINT32_MAX for other terms.
  std::vector<uint32_t> individual_of_term_;
  // By individual index: its named classes (entities of the schema), ascending.
  std::vector<std::vector<trelvanic_core::EntityId>> types_;
  // `types_` turned about: by class entity, the rows of `members_` (its
  // individuals, ascending), made at the first `members`.
  mutable std::vector<uint32_t> member_start_;
  mutable std::vector<uint32_t> members_;
  // By individual index: its entity in the schema (null for those only the
  // data names), and its graph term (kAbsent for those the data does not
  // name).
  std::vector<trelvanic_core::EntityId> entity_of_individual_;
  std::vector<uint32_t> term_of_individual_;
  // The asserted edges by subject (the rows of `edge_start_`), each its
  // directed role (2 × property index + inverse, the property of each
  // index in `property_entity_`) and its object.
  struct OutEdge {
    uint32_t role, object;
  };
  std::vector<uint32_t> edge_start_;
  std::vector<OutEdge> edges_;
  std::vector<trelvanic_core::EntityId> property_entity_;
  // The schema's told role hierarchy, and whether it draws no edge between
  // named individuals but the asserted ones (no nominal, self restriction
  // or reflexive property).
  std::shared_ptr<const trelvanic_core::RoleClosure> roles_;
  bool edges_told_only_ = false;
};

// The ontology a store's `inferred` gives for `StoreWrite::Ontology` with
// the axioms written beside it (its write options' `added`) made its own,
// told.
[[nodiscard]] Result<trelvanic_core::Ontology> store_inferred_ontology(StoreInferred made);

// SubClassOf(sub, sup) of the whole file, read from `taxonomy`: the
// classification of `schema` (the session's copy of the store's schema,
// whose ids the taxonomy holds) made where `store` found the data
// consistent, so the whole file's classification (see above). A
// classification decides every subsumption between the named classes it
// holds, so its "no" is the whole file's too. Answered for two classes of
// the schema the data uses as no individual, owl:Thing above and
// owl:Nothing below either, a class below owl:Nothing (the
// unsatisfiable classes it lists) and owl:Thing below a class (what the
// schema entails of it: the data adds nothing there either); nullopt for
// any other name, whose answer or error is the whole file's.
[[nodiscard]] std::optional<bool> horn_subsumed(const HornStore& store, const trelvanic_core::Ontology& schema,
                                                const trelvanic_core::Taxonomy& taxonomy, std::string_view sub,
                                                std::string_view sup);

// Whether a store of the data split (this one, the RL route's) answers for
// `iri`: a name of the document's own vocabulary, as the core lookup reads
// it; reserved names and names with an escaped '#' go to the whole file.
[[nodiscard]] bool store_own_name(std::string_view iri);

}  // namespace trelvanic_facade
