// Profile analysis: syntactic ⊥-locality modules (Cuenca Grau, Horrocks,
// Kazakov, Sattler, "Modular reuse of ontologies: theory and practice", JAIR
// 2008).
//
// An axiom is ⊥-local for a signature S when it holds in every interpretation
// that makes each class and property outside S empty. The ⊥-module of S is
// the least set M of axioms such that every other axiom is ⊥-local for
// S ∪ sig(M); for every class A in S and every class B (owl:Nothing
// included), O ⊨ A ⊑ B exactly when M ⊨ A ⊑ B.
//
//   LocalityIndex index = LocalityIndex::build(ontology);
//   std::vector<uint32_t> m = index.module_of(classes);      // axiom numbers
//   ClassModuleKinds kinds = index.class_module_kinds();     // per class: EL or not
//
// Each axiom (the live told axioms first, then the DL store's) gets a number
// and a non-locality condition: a positive formula over the classes and
// properties of the axiom that is true when the axiom is not ⊥-local for S
// (the usual rules, with ⊥- and ⊤-equivalence of each class expression;
// owl:Thing and owl:Nothing read as ⊤ and ⊥). Where a form is not analysed
// the condition is `true`, which only makes modules larger, never smaller:
// a superset of a module inside the ontology preserves the same entailments.
// A module grows by one worklist over symbols; each symbol finds the axioms
// whose condition mentions it through an index, so a module costs about the
// size of its axioms' conditions.
//
// `class_module_kinds` answers for every class at once whether its module
// holds only axioms the EL engine decides: one extraction per class not yet
// known, stopped as soon as it meets an axiom outside EL or a class already
// known to have one (its module is part of this one), and a finished EL-only
// module marks every class of its signature EL-only too (their modules are
// parts of it). Its walks read the conditions as Horn clauses with watched
// symbols (module_kinds.cpp), so a walk through a class that many
// definitions mention does not look at each of them, and the classes
// surely mixed are found at once, backwards from the axioms outside EL.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "profile/rules.h"

namespace trelvanic_profile {

struct LocalAxiom {
  bool in_dl_store = false;  // else a told axiom
  uint32_t id = 0;           // the told AxiomId value, or the DL store index
  bool el = false;           // the EL engine decides it (profile/el_capability.h)
  bool assertion = false;    // an ABox axiom
  ConstructMask constructs = 0;  // what the axiom adds to the ontology's construct mask
};

struct ClassModuleKinds {
  std::vector<trelvanic_core::EntityId> el_only;  // classes whose module is EL, ascending
  std::vector<trelvanic_core::EntityId> mixed;    // classes whose module holds a non-EL axiom, ascending
  uint64_t extractions = 0;                       // modules grown (each stopped early or finished)
  uint64_t axioms_visited = 0;                    // axioms taken into those modules, summed
};

class LocalityIndex {
 public:
  [[nodiscard]] static LocalityIndex build(const trelvanic_core::Ontology& ontology);

  [[nodiscard]] size_t axiom_count() const { return axioms_.size(); }
  [[nodiscard]] const LocalAxiom& axiom(uint32_t n) const { return axioms_[n]; }
  // The entities the axiom mentions (classes, properties, individuals, datatypes).
  [[nodiscard]] std::span<const uint32_t> signature(uint32_t n) const {
    return {sig_ids_.data() + sig_offsets_[n], sig_offsets_[n + 1] - sig_offsets_[n]};
  }

  // The ⊥-module of the classes' signature: axiom numbers, ascending.
  [[nodiscard]] std::vector<uint32_t> module_of(std::span<const trelvanic_core::EntityId> classes) const;

  // For every class of the ontology (kind Class or punned with Class):
  // whether its module holds only EL axioms.
  [[nodiscard]] ClassModuleKinds class_module_kinds(const trelvanic_core::Ontology& ontology) const;

  // The index of the part of the ontology holding only the axioms `keep`
  // (numbers, ascending), numbered as the part numbers them: the kept told
  // axioms under `told_ids` (in order), then the kept DL-store axioms under
  // their ranks. Entities keep their ids. The same index as one built from
  // the part, without reading its axioms again.
  [[nodiscard]] LocalityIndex part(std::span<const uint32_t> keep,
                                   std::span<const trelvanic_core::AxiomId> told_ids) const;

  // Formula nodes; public for the builder in locality.cpp.
  enum class Node : uint8_t { False, True, Symbol, And, Or, AtLeastTwo };
  struct FNode {
    Node kind = Node::False;
    uint32_t value = 0;  // Symbol: the entity id; And/Or/AtLeastTwo: first child in `kids_`
    uint32_t count = 0;  // children
  };

 private:
  friend class FormulaBuilder;
  struct Walk;
  struct ClauseReader;

  [[nodiscard]] bool holds(uint32_t node, const std::vector<uint32_t>& mark, uint32_t epoch) const;
  // Grows the module of `seed` in `walk`; `on_symbol` and `on_axiom` may stop
  // the walk by returning false, and the result is then false.
  template <class OnSymbol, class OnAxiom>
  bool grow(Walk& walk, std::span<const uint32_t> seed, OnSymbol&& on_symbol, OnAxiom&& on_axiom) const;

  std::vector<LocalAxiom> axioms_;
  std::vector<uint32_t> condition_;  // per axiom: its root node
  std::vector<FNode> nodes_;         // 0 is False, 1 is True
  std::vector<uint32_t> kids_;
  std::vector<uint32_t> sig_offsets_{0};
  std::vector<uint32_t> sig_ids_;
  // Per symbol, the axioms whose condition mentions it (CSR layout).
  std::vector<uint32_t> by_symbol_offsets_;
  std::vector<uint32_t> by_symbol_;
  std::vector<uint32_t> unconditional_;  // axioms never ⊥-local
  uint32_t symbol_count_ = 0;
};

// A fresh ontology with the same entities under the same ids and only the
// given axioms of `index` (numbers, ascending); none when an entity cannot
// be registered again as it was. The source's parse metadata stays behind:
// it describes the whole source, not the part. The part's analysis starts
// with its locality index and construct mask taken from `index`.
[[nodiscard]] std::optional<trelvanic_core::Ontology> ontology_with(const trelvanic_core::Ontology& o,
                                                                   const LocalityIndex& index,
                                                                   std::span<const uint32_t> keep);

}  // namespace trelvanic_profile
