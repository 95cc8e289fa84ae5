// Core model: `LogicalAxioms`: every logical axiom of an ontology in one
// form, so that an engine translates the ontology with one switch over
// `DlAxiomKind`.
//
//   Ontology work = ontology.clone();
//   LogicalAxioms view(work);
//   if (auto r = view.prepare(); !r) ...;   // a told literal's datatype
//   view.for_each([&](LogicalSource from, const auto& ax) {
//     switch (ax.kind) { ... }              // DlAxiom or DlAxiomView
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
// one) interned into `work`'s expression store as the axiom is presented, so
// every expression an axiom names is read from `work.dl()`, whose count grows
// during the walk; `prepare` registers the datatype of each told literal as
// an entity of `work`, so that the literal can be a data expression.
// Characteristics, inverse pairs and property equivalences the expression
// store never holds have forms of their own (the last rows of
// `TRELVANIC_DL_AXIOM_KINDS`).
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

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

  explicit LogicalAxioms(Ontology& work) : work_(work) {}

  // Registers the datatype of every live told literal (inferred ones too)
  // that names no entity yet, as a datatype, in the order of their IRIs;
  // the first refusal of the registry, the others registered all the same.
  [[nodiscard]] Result<void> prepare();

  // The expression axiom of a told one, its expressions interned into
  // `work`'s store. A literal whose datatype names no entity (`prepare` not
  // run, or refused) names `kNoDatatype`, which no registry holds.
  [[nodiscard]] const DlAxiom& present(const AxiomView& told);

  // `f(LogicalSource, const DlAxiom&)` for each told axiom, then
  // `f(LogicalSource, DlAxiomView)` for each axiom of the expression store,
  // while `f` answers true. A store axiom's view is valid until `f` changes
  // `work`'s store.
  template <class F>
  void for_each(F&& f) {
    const AxiomStore& store = work_.axioms();
    told_repeatable_.clear();
    for (uint32_t i = 0; i < store.size(); ++i) {
      const AxiomId id(i);
      if (store.is_removed(id) || store.is_inferred(id)) continue;
      const DlAxiom& form = present(store.view(id));
      note_told(form);
      if (!f(LogicalSource{true, i}, form)) return;
    }
    seal_told();
    for (size_t i = 0; i < work_.dl().axiom_count(); ++i) {
      const DlAxiomView row = work_.dl().axiom(i);
      if (told_again(row)) continue;
      if (!f(LogicalSource{false, static_cast<uint32_t>(i)}, row)) return;
    }
  }

 private:
  CeId atomic(EntityId c);
  std::vector<CeId> atomics(std::span<const EntityId> classes);
  DeId literal(LiteralView v);
  // The told axioms of the walk a store row may repeat (an older
  // snapshot's): characteristics, as kind and property, and class
  // assertions, as kind, individual and class.
  void note_told(const DlAxiom& form);
  void seal_told();
  [[nodiscard]] bool told_again(const DlAxiomView& row) const;

  Ontology& work_;
  DlAxiom form_;  // the told axiom last presented
  // Class entity -> its atomic expression in `work`'s store (0: none yet,
  // else the id + 1).
  std::vector<uint32_t> atomic_;
  std::vector<std::tuple<DlAxiomKind, uint32_t, uint32_t>> told_repeatable_;
};

}  // namespace trelvanic_core
