// Core model: `DlStore`: the interned class expressions, data expressions
// and DL axioms of one ontology.
//
//   DlStore dl;
//   CeId a = dl.intern_ce(ClassExpr::atomic(cls));
//   CeId r = dl.intern_ce(ClassExpr::some(RoleExpr::atomic(p), a));
//   dl.push_axiom(DlAxiom::sub_class_of(a, r));
//   for (size_t i = 0; i < dl.axiom_count(); ++i) dl.axiom(i) ...
//   for (uint32_t i : dl.axioms_of(DlAxiomKind::HasKey)) dl.axiom(i) ...
//
// Expressions are hash-consed without canonicalisation: interning returns the
// lowest id holding a structurally equal expression, else appends one (an
// exact-match index from content fingerprint to every id with it, confirmed
// by equality; a named class's atomic expression through a flat vector by
// class id instead, `atomic_ce`). `append_ce`/`append_de` store without interning, for snapshot
// readers whose lists may hold equal elements. Axioms are appended as given,
// and indexed by kind (`axioms_of`: a reader of one form reads its axioms
// alone, with no pass over the others).
//
// Layout: one 20-byte record per expression or axiom, all lists in one flat
// 32-bit array per family, texts stored once in a text pool. Views returned by
// `ce`, `de` and `axiom` are valid until the next change of the store.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <absl/functional/function_ref.h>

#include "core/dl_expr.h"
#include "core/error.h"
#include "core/hash_chain.h"
#include "core/limits.h"
#include "core/text_pool.h"

namespace trelvanic_core {

class DlStore {
 public:
  // Source entity to target entity; none when the entity has no counterpart.
  using EntityMap = absl::FunctionRef<std::optional<EntityId>(EntityId)>;

  CeId intern_ce(const ClassExpr& e);
  DeId intern_de(const DataExpr& e);
  // intern_de(DataExpr::literal(lexical, datatype)), with the text copied
  // only when the literal is new.
  DeId intern_literal(std::string_view lexical, EntityId datatype);
  // The lowest id of an equal stored expression, without storing anything.
  [[nodiscard]] std::optional<CeId> find_ce(const ClassExpr& e) const;
  // The lowest id of the atomic expression of class `c`, none when the
  // store holds none: a read of a flat vector by class id, kept as atomic
  // expressions are stored (they are found through it, not the index).
  [[nodiscard]] std::optional<CeId> atomic_ce(EntityId c) const {
    if (c.value >= atomic_.size() || atomic_[c.value] == 0) return std::nullopt;
    return CeId(atomic_[c.value] - 1);
  }
  // Appends without looking for an equal expression (snapshot reading).
  CeId append_ce(const ClassExpr& e);
  DeId append_de(const DataExpr& e);
  void push_axiom(const DlAxiom& a);
  // Keeps only the axioms at the given indices (ascending, each below
  // axiom_count()), in that order; expressions stay as they are.
  void keep_axioms(std::span<const uint32_t> ascending);
  // Room for `n` class expressions without regrowth (a loader that knows
  // about how many it will intern spares the index its rehashing).
  void reserve_ces(size_t n);
  // The same for `n` data expressions (and as many texts) and `n` axioms.
  void reserve_des(size_t n);
  void reserve_axioms(size_t n);
  // Starts loading the index slot an intern_ce(e) reads first, so that a
  // caller about to intern several expressions overlaps their cache misses.
  void prefetch_ce(const ClassExpr& e) const;

  [[nodiscard]] size_t ce_count() const { return ces_.records.size(); }
  [[nodiscard]] size_t de_count() const { return des_.records.size(); }
  [[nodiscard]] size_t axiom_count() const { return axioms_.records.size(); }
  // Whether some DifferentIndividuals axiom names one individual twice. No
  // interpretation satisfies such an axiom, so every engine reads the
  // ontology that holds one as inconsistent; kept with each change of the
  // axioms, so asking is free.
  [[nodiscard]] bool has_individual_different_from_itself() const { return self_different_ > 0; }
  [[nodiscard]] bool has_ce(CeId id) const { return id.value < ce_count(); }
  // Whether a ClassAssertion here asserts a class expression that is not a
  // named class (of `individual` only, when one is given): the engines that
  // read named types alone cannot take such an ontology's ABox whole.
  [[nodiscard]] bool has_complex_class_assertion(std::optional<EntityId> individual = std::nullopt) const;
  [[nodiscard]] bool has_de(DeId id) const { return id.value < de_count(); }
  // Unchecked reads: the id must be below the count.
  [[nodiscard]] ClassExprView ce(CeId id) const;
  [[nodiscard]] DataExprView de(DeId id) const;
  [[nodiscard]] DlAxiomView axiom(size_t index) const;
  // The form of expression `id` without its view (unchecked, as `ce`).
  [[nodiscard]] CeKind ce_kind(CeId id) const { return static_cast<CeKind>(ces_.records[id.value].kind); }
  // The form of axiom `index` without its view: a scan for one or two forms
  // passes over the others at the cost of a byte read.
  [[nodiscard]] DlAxiomKind axiom_kind(size_t index) const {
    return static_cast<DlAxiomKind>(axioms_.records[index].kind);
  }
  // The positions of the axioms of one kind, ascending.
  [[nodiscard]] std::span<const uint32_t> axioms_of(DlAxiomKind k) const {
    return by_kind_[static_cast<size_t>(k)];
  }

  // "data literal exceeds maximum size of {} bytes" (InvalidAxiom) for the
  // first Literal whose lexical form is longer than `max_literal_bytes`.
  [[nodiscard]] Result<void> validate_with_limits(const OntologyLimits& limits) const;

  // Every CeId/DeId inside the store's expressions and axioms names an
  // element, and no expression reaches itself; else InvalidAxiom naming the
  // first dangling id or the cycle.
  [[nodiscard]] Result<void> check_references() const;

  // Appends a translation of every axiom of `source`, in order, after the
  // axioms already here. Expressions the axioms reach are rebuilt children
  // first with entities translated by `map` and interned here (so equal ones
  // share ids). Fails with InvalidAxiom, leaving this store unchanged, when
  // the source holds a dangling id or a cyclic expression, or `map` has no
  // answer for an entity.
  [[nodiscard]] Result<void> import_axioms_from(const DlStore& source, EntityMap map);
  // The same for the axioms of `source` at the given indices (each below
  // its axiom_count()), in that order: only the expressions they reach are
  // rebuilt, so a few axioms of a large store cost what they hold.
  [[nodiscard]] Result<void> import_axioms_from(const DlStore& source, std::span<const uint32_t> which,
                                                EntityMap map);

  [[nodiscard]] size_t memory_bytes() const;

 private:
  struct Record {
    uint8_t kind;
    uint8_t flags;
    std::array<uint32_t, 3> slot;
    uint32_t offset;  // first list value in the family's list pool
  };
  struct Family {
    std::vector<Record> records;
    std::vector<uint32_t> lists;
    HashChainIndex index;  // content fingerprint -> ids (expressions only)
  };

  // `text_hashes` (by text number, may be null): the texts' pool hashes.
  template <class Value>
  static Record store_node(Family& f, const Value& v, std::span<const FieldSpec> specs, TextPool* texts,
                           const uint64_t* text_hashes = nullptr);
  // The id of the node of `f` that `equal` confirms equal to `v`, else of
  // `v` stored there.
  template <class Value, class Equal>
  static uint32_t intern_node(Family& f, const Value& v, std::span<const FieldSpec> specs, TextPool* texts,
                              Equal&& equal);

  // The id of the atomic expression `e` (of a plain named class), stored
  // first when there is none.
  CeId intern_atomic(const ClassExpr& e);
  // Records `id` as the atomic expression of its class unless a lower id is.
  void note_atomic(EntityId c, uint32_t id);
  // Whether `e` is a plain atomic expression (found through `atomic_`).
  static bool is_plain_atomic(const ClassExpr& e) { return e.kind == CeKind::Atomic && e.flags == 0 && e.list.empty(); }

  // Both imports: `count` axioms of `source`, the k-th at `at(k)`.
  template <class At>
  [[nodiscard]] Result<void> import_from(const DlStore& source, size_t count, At at, EntityMap map);

  Family ces_;
  Family des_;
  Family axioms_;
  // Class entity -> its lowest atomic expression (0: none, else the id + 1).
  std::vector<uint32_t> atomic_;
  // Per kind, the positions of its axioms, ascending.
  std::array<std::vector<uint32_t>, kDlAxiomKindCount> by_kind_;
  // The number of stored DifferentIndividuals axioms that repeat an operand.
  uint32_t self_different_ = 0;
  TextPool texts_;  // facet IRIs and values, literal lexical forms
};

}  // namespace trelvanic_core
