// Core model: `LogicalAxioms`: every logical axiom of an ontology in one
// form, so that an engine translates the ontology with one switch over
// `DlAxiomKind`.
//
//   LogicalAxioms view(ontology);           // reads, never changes it
//   view.for_each([&](LogicalSource from, const auto& ax) {
//     switch (ax.kind) { ... }              // DlAxiom or DlAxiomView
//     ... view.ce(id) ...                   // an expression it names
//     return true;                          // false stops the walk
//   });
//
// The told axioms come first (live and not inferred, in id order), each as
// the expression axiom that says the same (`present`), then the axioms of
// the expression store, in order, as they are stored. Each axiom is
// presented once: a store row of a kind a load keeps told alone (a
// characteristic read from an older snapshot, core/dl_expr.h: `held`) is
// passed over when a told axiom says the same. A told axiom's classes
// become atomic expressions (∃p.F of SubClassOfExistential an existential
// one), its literal a data expression. The view holds the class
// expressions the ontology's store lacks, and the literals, in a store of
// its own, numbered on from the ontology's (for class expressions the ids
// interning them into a copy of the ontology would get; a literal is the
// view's own even where the store holds an equal one), so the expressions
// an axiom names are read through the view (`ce`, `de`), whose counts grow
// during the walk. A named class's atomic expression is read from the
// store's table by class id (DlStore::atomic_ce), the store's or the view's
// own, so presenting a told axiom over named classes hashes nothing; an
// expression over one of the view's own expressions (∃p.F with F the view's)
// is looked for in the view's store alone. A told literal whose datatype names no entity holds
// `kNoDatatype` and keeps its IRI (`literal_datatype_iri`), so that a
// reader needs no copy of the ontology to register it. A reader that
// indexed the walk's sources reads one axiom back with `at`.
//
// A translation that works in a copy of the ontology of its own (the
// tableau's adds its fresh names there) takes `interning(copy)` instead:
// the view then interns into the copy, and `prepare` registers the datatype of
// each told literal as an entity of the copy, so that the literal can be a
// data expression. Characteristics, inverse pairs and property
// equivalences the expression store never holds have forms of their own
// (the last rows of `TRELVANIC_DL_AXIOM_KINDS`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/axiom.h"
#include "core/dl_expr.h"
#include "core/error.h"
#include "core/ontology.h"

namespace trelvanic_core {

// Where a presented axiom is held: the told store (`index` is its AxiomId's
// value) or the expression store (`index` is its position there).
struct LogicalSource {
  bool told = false;
  uint32_t index = 0;
};

// Whether the ontology asserts a class of an individual: a told class
// assertion of a named class (not an inferred one) or an expression
// store's of a class expression.
[[nodiscard]] bool has_class_assertion(const Ontology& ontology);

class LogicalAxioms {
 public:
  static constexpr EntityId kNoDatatype{UINT32_MAX};

  // Reads `ontology`, which must not change while the view is used.
  explicit LogicalAxioms(const Ontology& ontology)
      : o_(ontology), ce_base_(ontology.dl().ce_count()), de_base_(ontology.dl().de_count()) {}
  // A view that interns into `work`, a translation's own copy.
  [[nodiscard]] static LogicalAxioms interning(Ontology& work) { return LogicalAxioms(work, &work); }

  // Registers the datatype of every live told literal (inferred ones too)
  // that names no entity yet, as a datatype, in the order of their IRIs;
  // the first refusal of the registry, the others registered all the same.
  // Only for a view of a writable copy.
  [[nodiscard]] Result<void> prepare();

  // The expression axiom of a told one, its expressions interned. A literal
  // whose datatype names no entity (`prepare` not run, or refused) names
  // `kNoDatatype`, which no registry holds.
  [[nodiscard]] const DlAxiom& present(const AxiomView& told);

  // The expressions of the ontology's store and those the view added.
  [[nodiscard]] size_t ce_count() const { return work_ ? o_.dl().ce_count() : ce_base_ + own_.ce_count(); }
  [[nodiscard]] bool has_ce(CeId id) const { return id.value < ce_count(); }
  // Unchecked: the id must be below the count.
  [[nodiscard]] ClassExprView ce(CeId id) const {
    return id.value < ce_base_ || work_ ? o_.dl().ce(id) : own_.ce(CeId(id.value - ce_base_));
  }
  // The form of an expression without its view (unchecked, as `ce`).
  [[nodiscard]] CeKind ce_kind(CeId id) const {
    return id.value < ce_base_ || work_ ? o_.dl().ce_kind(id) : own_.ce_kind(CeId(id.value - ce_base_));
  }
  [[nodiscard]] size_t de_count() const { return work_ ? o_.dl().de_count() : de_base_ + own_.de_count(); }
  [[nodiscard]] bool has_de(DeId id) const { return id.value < de_count(); }
  [[nodiscard]] DataExprView de(DeId id) const {
    return id.value < de_base_ || work_ ? o_.dl().de(id) : own_.de(DeId(id.value - de_base_));
  }

  // The datatype IRI of a literal (`DeKind::Literal`) read through the
  // view, also where its datatype names no entity (`kNoDatatype`): a told
  // literal keeps the IRI it was written with. Empty for any other form.
  [[nodiscard]] std::string_view literal_datatype_iri(DeId id) const;

  // The class an expression names, when it is a named class (an atomic
  // expression); none for any other form or an id past the count.
  [[nodiscard]] std::optional<EntityId> named_class(CeId c) const;

  // `f(LogicalSource, const DlAxiom&)` for each told axiom, then
  // `f(LogicalSource, DlAxiomView)` for each axiom of the expression store,
  // while `f` answers true. A store axiom's view is valid until `f` changes
  // the store (of a writable copy).
  template <class F>
  void for_each(F&& f) {
    const AxiomStore& store = o_.axioms();
    told_repeatable_.clear();
    for (uint32_t i = 0; i < store.size(); ++i) {
      const AxiomId id(i);
      if (store.is_removed(id) || store.is_inferred(id)) continue;
      const DlAxiom& form = present(store.view(id));
      note_told(form);
      if (!f(LogicalSource{true, i}, form)) return;
    }
    seal_told();
    for (size_t i = 0; i < o_.dl().axiom_count(); ++i) {
      const DlAxiomView row = o_.dl().axiom(i);
      if (told_again(row)) continue;
      if (!f(LogicalSource{false, static_cast<uint32_t>(i)}, row)) return;
    }
  }

  // `f` for one axiom, as `for_each` presents it: a live told axiom (inferred
  // ones too) by its id, or a row of the expression store by its position
  // (a reader that indexed the walk's sources reads them back). False
  // without calling `f` when `from` names none.
  template <class F>
  bool at(LogicalSource from, F&& f) {
    if (from.told) {
      const AxiomStore& store = o_.axioms();
      if (from.index >= store.size() || store.is_removed(AxiomId(from.index))) return false;
      f(present(store.view(AxiomId(from.index))));
      return true;
    }
    if (from.index >= o_.dl().axiom_count()) return false;
    f(o_.dl().axiom(from.index));
    return true;
  }

 private:
  CeId intern(const ClassExpr& e);
  DeId intern_literal(std::string_view lexical, EntityId datatype);
  CeId atomic(EntityId c);
  [[nodiscard]] bool names_own(const ClassExpr& e) const;
  std::vector<CeId> atomics(std::span<const EntityId> classes);
  DeId literal(LiteralView v);
  // The told axioms of the walk a store row may repeat (an older
  // snapshot's): characteristics, as kind and property, and class
  // assertions, as kind, individual and class.
  void note_told(const DlAxiom& form);
  void seal_told();
  [[nodiscard]] bool told_again(const DlAxiomView& row) const;

  LogicalAxioms(const Ontology& o, Ontology* work) : o_(o), work_(work) {}

  const Ontology& o_;
  Ontology* work_ = nullptr;  // the writable copy, if the view interns there
  // Read-only: the ontology's expression counts when the view was made,
  // and the expressions of told axioms its store lacks, numbered on.
  size_t ce_base_ = 0, de_base_ = 0;
  DlStore own_;
  DlAxiom form_;  // the told axiom last presented
  std::vector<std::tuple<DlAxiomKind, uint32_t, uint32_t>> told_repeatable_;
  // The datatype IRIs of the view's own literals whose datatype names no
  // entity, by DeId value.
  absl::flat_hash_map<uint32_t, std::string> unnamed_datatype_;
  // The view's own literals of such datatypes, by lexical form and IRI.
  absl::flat_hash_map<std::pair<std::string, std::string>, uint32_t> unnamed_literal_;
};

}  // namespace trelvanic_core
