// RL engine: the OWL 2 RL materializer: load RDF triples, reason to the OWL
// 2 RL/RDF closure, read the closure and the inconsistencies found.
//
//   Materializer m;                        // or Materializer(options)
//   m.load(triples);                        // integer-coded (ids from m.dictionary())
//   m.load_terms(term_triples);             // or as texts
//   m.reason();                             // fixpoint, then consistency checks
//   m.triples(); m.term_triples();          // the closure, told triples included
//   m.for_each_triple(f);                   // the same, read in place
//   m.problems();                           // each a rule name and a message
//
// Loading adds to what the instance holds; reasoning again after another
// load continues from the closure already computed, and gives the same
// closure as one run over all triples. Output order: stored triples in the
// order they were first added or derived (owl:sameAs pairs last), so a run
// over the same input always gives the same list. The output never holds
// a literal subject, an owl:sameAs / equivalentClass / equivalentProperty /
// inverseOf triple of a term with itself, or an RDFS axiomatic triple;
// derived tautologies are left out unless `Options::emit_tautologies`.
// Inconsistencies are problems, never errors; errors are refused input
// and cancellation ("cancelled").
//
// Where the RDF-based rules would conclude more than the OWL 2 Direct
// Semantics allows, the engine concludes less: owl:sameAs between names
// that are also used as classes or properties is kept as stated but not
// applied to those classes or properties, and keys identify named
// individuals only.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>
#include <absl/functional/function_ref.h>

#include "materializer/dictionary.h"
#include "materializer/engine.h"
#include "materializer/error.h"
#include "materializer/term_id.h"

namespace trelvanic_materializer {

struct TermTriple {
  Term s;
  Term p;
  Term o;
  friend bool operator==(const TermTriple&, const TermTriple&) = default;
};

class Materializer {
 public:
  explicit Materializer(Options options = {});
  // Over a reader's term table, taken whole as the dictionary (see
  // Dictionary(TermTable)): triples of the reader's ids load as they are.
  Materializer(Options options, trelvanic_rdf::TermTable terms);
  ~Materializer();
  Materializer(Materializer&&) noexcept;
  Materializer& operator=(Materializer&&) noexcept;

  [[nodiscard]] Dictionary& dictionary() { return *dict_; }
  [[nodiscard]] const Dictionary& dictionary() const { return *dict_; }

  // Adds the triples; a batch with a bad triple is refused whole.
  [[nodiscard]] std::expected<void, Error> load(std::span<const Triple> triples);
  [[nodiscard]] std::expected<void, Error> load_terms(std::span<const TermTriple> triples);
  [[nodiscard]] std::expected<void, Error> reason();
  // The flag `reason` polls from now on (`Options::cancel`; null: never
  // cancelled). It must outlive every `reason` call made while it is set.
  void set_cancel(const std::atomic<bool>* cancel) { engine_->set_cancel(cancel); }
  // Makes room for about this many triples, told and derived: a hint that
  // spares the store's tables their regrowth when the closure size is known.
  void reserve(std::size_t triples) { engine_->reserve(triples); }
  // Makes room for a told load of this many triples to come, in one batch
  // or several, as `load` does for one batch: later batches within it
  // reserve nothing more.
  void reserve_for_load(std::size_t triples) { engine_->reserve_for_load(triples); }

  [[nodiscard]] std::vector<Triple> triples() const;
  [[nodiscard]] std::vector<TermTriple> term_triples() const;
  // f(triple) for each triple `triples()` lists, in its order, without a
  // copy of the closure.
  void for_each_triple(absl::FunctionRef<void(const Triple&)> f) const { engine_->for_each_output(f); }
  // The same without the owl:sameAs pairs among terms made equal: each
  // class of them comes to `classes` once instead (Engine::for_each_output).
  void for_each_triple(absl::FunctionRef<void(const Triple&)> f,
                       absl::FunctionRef<void(std::span<const TermId>)> classes) const {
    engine_->for_each_output(f, classes);
  }
  // Whether the closure holds the triple (terms made equal count as one).
  [[nodiscard]] bool holds(TermId s, TermId p, TermId o) const { return engine_->holds(s, p, o); }
  // Where the store keeps a triple, as given: its index below
  // stored_count(), or kNoTriple. Two triples share an index only when
  // they are the same triple.
  [[nodiscard]] std::uint32_t stored_index(const Triple& t) const { return engine_->stored_index(t); }
  [[nodiscard]] std::size_t stored_count() const { return engine_->stored_count(); }
  [[nodiscard]] const std::vector<Problem>& problems() const { return engine_->problems(); }
  // Triples derived so far (not counting told ones).
  [[nodiscard]] std::uint64_t derived_count() const { return engine_->derived_count(); }
  [[nodiscard]] bool values_undecided() const { return engine_->values_undecided(); }
  // Some terms were made equal: each problem then names the term the run
  // chose to stand for its class.
  [[nodiscard]] bool terms_merged() const { return engine_->terms_merged(); }

 private:
  friend struct JoinPlanReader;  // join_plan.h
  std::unique_ptr<Dictionary> dict_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace trelvanic_materializer
