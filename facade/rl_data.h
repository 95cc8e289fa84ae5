// Facade: the RL and RDFS routes' answers over a load whose data stays
// triples.
//
//   auto split = trelvanic_parser::load_schema_and_data(path, limits);
//   auto run = RlDataRun::open(std::move(*split), Profile::Rl, threads);   // Result<RlDataRun>
//   run->consistency();                                  // optional<ConsistencyResult>
//   run->class_assertion(individual_iri, class_iri);     // StoreAnswer
//   run->property_assertion(subject, property, object);  // StoreAnswer
//   run->classification();                               // optional<StoreClassification>
//   classified->subsumed(sub_iri, sup_iri);              // optional<bool>
//   auto out = run->inferred(*classified, options);      // optional<Result<Inferred>>, for the RDF writers
//
// The file is split as it is read (parser/schema_data.h): the schema goes
// through the core model, the data straight into the rule engine's store,
// and the rules run once (bridge/data_triples.h). No axiom is made per data
// triple and nothing is merged back.
//
// Each answer is the one the route gives for a load of the whole file into
// the core model (consistency.h, entailment.h), read from the store;
// nullopt where the store alone does not give that answer, and the caller
// asks the core model of the whole file instead. On the RL route:
//   - consistency: a problem the rules found (a clash), or
//     DifferentIndividuals(a, a) in the schema, is "inconsistent"; no
//     problem over a schema whose every axiom has an OWL 2 RL form is
//     "consistent" (incomplete, as the check reports it, after a load that
//     left axioms out), over a schema with an axiom outside RL nothing
//     proven, in the RL route's words (rl/report.h). Nullopt when the
//     document imports another (this load follows no owl:imports), the
//     schema names owl:bottomObjectProperty or owl:bottomDataProperty
//     (whose chains the core check reads from the axioms) or
//     owl:topObjectProperty, or the rules left a data value undecided;
//   - class and object property assertions over named classes, individuals
//     and object properties of the document's own vocabulary: "yes" in an
//     inconsistent ontology or where the closure holds the triple (equal
//     individuals count as one), "no" where it does not and consistency is
//     proven, and where consistency is left incomplete the whole file's
//     refusal of that "no" (entailment.h: no_refused, for the verdict's
//     reason), without loading it; nullopt where the store decides no
//     verdict. Any other name (reserved vocabulary, a
//     pun, an IRI written with "%23", a name neither the schema nor the
//     data knows) is nullopt: the core lookup gives its answer or its
//     error.
//   - classify() (on the RDFS route too, which decides no taxonomy): the
//     report, the taxonomy and the consistency a classification of the
//     whole file gives (what the merge of the closure into the core model
//     would count, the taxonomy read from the schema's saturation with what
//     the closure says of the schema's individuals), where the data cannot
//     change what the schema's classes are: no closure triple links an
//     individual the schema names with one only the data names, and the
//     schema has no HasKey, so the fresh element of a class, which reaches
//     only the schema's individuals, meets no term of the data. Nullopt
//     otherwise: undecided consistency, owl:sameAs in the data,
//     a schema whose load noted warnings or skipped axioms, a whole file
//     near the route's or the load's limits, and any closure triple about
//     an individual of the data that the merge would not read as one
//     assertion. With clashes, where they name no blank node and no terms
//     were made equal (a blank node comes by the label the run gave it,
//     equal terms by the one the run chose), the closure holds no
//     owl:sameAs, and, where some individual of the data is in owl:Thing,
//     the schema names owl:Thing: the report with that clash, every class
//     unsatisfiable, and "yes" to every subsumption, without a second run.
// On the RDFS route (the same rules, rl/rdfs.h): a clash, or
// DifferentIndividuals(a, a), is "inconsistent", else nothing is proven
// (rl/rdfs.h: `verdict`); an assertion is "yes" where the closure holds it,
// and otherwise refused as the whole file refuses it (the route proves no
// "no": entailment.h, rdfs_no_refused). A document that imports
// another gets no answer on either route.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <absl/functional/any_invocable.h>

#include "bridge/data_triples.h"
#include "core/ontology.h"
#include "core/session.h"
#include "core/taxonomy.h"
#include "facade/error.h"
#include "facade/horn_store.h"
#include "facade/inferred_ontology.h"
#include "facade/outcome.h"
#include "facade/route_taxonomy.h"
#include "parser/error.h"
#include "parser/schema_data.h"
#include "rl/subsumers.h"
#include "writer/write.h"

namespace trelvanic_facade {

// What classify() gives on the RL or RDFS route, read from a data load's
// store: the outcome (RdfsOutcome or RlOutcome) and the decided taxonomy a
// classification of the whole file gives, and the ontology whose entities
// they name (the schema with what the rules drew about its own names, not
// the data).
struct StoreClassification {
  trelvanic_core::Ontology names;
  ClassifyOutcome outcome;
  MaterialisationTaxonomy decided;
  // The superclasses the taxonomy was read from, when it was decided.
  std::optional<trelvanic_rl::RlSubsumers> supers;
  // The closure holds owl:sameAs between individuals only the data names.
  bool data_same_as = false;

  // sub ⊑ sup between two named classes of the document's own vocabulary,
  // owl:Thing and owl:Nothing (by their IRIs), as the whole file answers
  // it, where the RL route decided the taxonomy; nullopt for any other
  // question (a name that is no class here, the RDFS route), which the
  // whole file answers.
  [[nodiscard]] std::optional<bool> subsumed(std::string_view sub, std::string_view sup) const;
};

// An assertion read from the store: "yes" or "no", the route's refusal of
// a "no" it does not prove (the whole file's error), or nullopt where the
// whole file's core model decides.
using StoreAnswer = std::optional<Result<bool>>;

class RlDataRun {
 public:
  // Materialises a split on `threads` (materializer/engine.h: 0 the usable
  // cores) within `memory_limit` (none: the engine's own); the rule
  // engine's errors are the `Rl` error. With `perf` the run writes its
  // timing line (bridge/perf.h).
  // `profile`: Rl or Rdfs, the route whose answers are given.
  [[nodiscard]] static Result<RlDataRun> open(trelvanic_parser::SchemaAndData split, trelvanic_core::Profile profile,
                                              uint32_t threads, std::optional<uint64_t> memory_limit = {},
                                              bool perf = false);

  // False where `classification()` of the split's run is nullopt whatever
  // the rules draw (owl:sameAs in the data; DifferentIndividuals(a, a), a
  // HasKey, or warnings or skipped axioms in the schema's load): a caller
  // that wants the classification alone goes to the whole file at once,
  // without running the rules on the split first.
  [[nodiscard]] static bool may_classify(const trelvanic_parser::SchemaAndData& split);

  [[nodiscard]] const trelvanic_core::Ontology& schema() const { return schema_; }
  [[nodiscard]] const trelvanic_bridge::DataMaterialization& run() const { return run_; }

  [[nodiscard]] std::optional<trelvanic_core::ConsistencyResult> consistency() const { return verdict_; }
  [[nodiscard]] StoreAnswer class_assertion(std::string_view individual, std::string_view cls) const;
  [[nodiscard]] StoreAnswer property_assertion(std::string_view subject, std::string_view property,
                                               std::string_view object) const;
  // `settings`: the call's; the rule limits of a schema without its own,
  // and the threads of the merge.
  [[nodiscard]] std::optional<StoreClassification> classification(const trelvanic_core::Settings& settings) const;
  // The whole file's inferred ontology of `options` (inferred_ontology.h,
  // with `closure`) as the RDF writers take it, read from the store: the
  // ontology of `classified.names`' inferred axioms and, in the write
  // options' `extra_triples`, what the whole file's holds beside them about
  // the individuals only the data names: each one's declaration, and the
  // closure's class assertions (owl:Thing aside), object property
  // assertions between them and data property assertions of the parts
  // asked for (ClassAssertion, PropertyAssertion), those the data states
  // left out with `only_new` and all of them added without it. Written in
  // an RDF syntax, that is the text the whole file's inferred ontology
  // gives, byte for byte; no axiom is made for the data. Nullopt where the
  // store does not give it: with `annotate_inferred`, without `closure`,
  // owl:sameAs between individuals of the data, or a tagged value (of
  // rdf:langString or rdf:PlainLiteral) about one of them. The extra
  // triples read this run: it must outlive the write. Its walks over the
  // closure (this one's two, `inferred_axioms`' three) are the progress
  // phase "reading the closure", counted by the triples read of the
  // closure's size times the walks.
  using Inferred = StoreInferred;
  [[nodiscard]] std::optional<Result<Inferred>> inferred(const StoreClassification& classified,
                                                         const InferredOptions& options) const;
  // The same ontology for the writers of functional syntax and OWL/XML:
  // the individuals only the data names registered in it (each written
  // with its declaration), and their assertions, each the axiom the whole
  // file's inferred ontology holds for one of those triples, in the write
  // options' `added` (writer/to_model.h: AddedAxioms). Written in either
  // syntax, that is the text of the whole file's inferred ontology, byte
  // for byte. Nullopt where `inferred` is.
  [[nodiscard]] std::optional<Result<Inferred>> inferred_axioms(const StoreClassification& classified,
                                                                const InferredOptions& options) const;

 private:
  // The store's id of a name the schema holds as `kind` alone; 0 otherwise.
  [[nodiscard]] trelvanic_materializer::TermId schema_name(std::string_view iri,
                                                          trelvanic_core::EntityKind kind) const;
  // The store's id of an individual: one the schema holds as an individual
  // alone, or one only the data names; 0 otherwise.
  [[nodiscard]] trelvanic_materializer::TermId individual(std::string_view iri) const;
  // The verdict the assertions read: nullopt when they are not decided here.
  [[nodiscard]] StoreAnswer decided(trelvanic_materializer::TermId s, trelvanic_materializer::TermId p,
                                            trelvanic_materializer::TermId o) const;

  RlDataRun(trelvanic_core::Ontology schema, trelvanic_bridge::DataMaterialization run, trelvanic_core::Profile profile,
            bool imports);

  // What the data load held, as the whole file's load counts it.
  struct DataCounts {
    // Distinct data triples whose object is an IRI: the class and object
    // property assertions the whole file's core model holds.
    size_t told_assertions = 0;
    bool same_as = false;  // some data triple is owl:sameAs
  };

  trelvanic_core::Ontology schema_;
  trelvanic_core::Profile profile_;
  trelvanic_bridge::DataMaterialization run_;
  std::optional<trelvanic_core::ConsistencyResult> verdict_;
  DataCounts counts_;
};

// A session's file whose data waits in the rule engine's store, or on the
// automatic route in the Horn road's (session.h):
// the split until the first question the store answers, then the store; the
// whole file's core model is loaded by `whole` when a call needs the axioms.
struct DataLoad {
  std::optional<trelvanic_parser::SchemaAndData> split;
  std::optional<RlDataRun> store;
  // On the automatic route, the Horn road over the split (horn_store.h),
  // once asked: nullopt inside where it does not decide the file.
  std::optional<std::optional<HornStore>> horn;
  // classify() read from the store, once asked: nullopt inside when the
  // store does not give it.
  std::optional<std::optional<StoreClassification>> classified;
  // On the automatic route, classify() read from the schema where the
  // Horn road found the data consistent, or the classification of a file
  // without a model where it found it inconsistent (horn_store.h), once
  // asked: null inside where the whole file classifies.
  std::optional<std::shared_ptr<const trelvanic_core::Taxonomy>> horn_classified;
  // The schema with the individuals the Horn road's query answers name
  // (their entities), made at the first such query.
  std::optional<trelvanic_core::Ontology> query_names;
  // By the Horn road's individual: its entity in `query_names`, UINT32_MAX
  // until an answer names it.
  std::vector<uint32_t> query_individuals;
  // The whole file loaded as the session's load would have loaded it, the
  // caller's limits given.
  absl::AnyInvocable<trelvanic_parser::Result<trelvanic_core::Ontology>(const trelvanic_core::Settings&)> whole;
};

}  // namespace trelvanic_facade
