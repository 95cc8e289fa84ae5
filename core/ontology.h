// Core model: `Ontology`: the one container of an ontology. Every subsystem
// reads ontologies through it and changes them only through its operations.
//
//   Ontology o;
//   EntityId a = *o.entity_id("http://ex.org/A", EntityKind::Class);
//   EntityId b = *o.entity_id("http://ex.org/B", EntityKind::Class);
//   AxiomId id = *o.add_axiom(Axiom::sub_class_of(a, b));
//   o.direct_superclasses(a);  // {b}
//
// Copies are cheap: the IRI pool, entity registry, axiom store, DL store,
// annotation store and axiom index are shared between copies through reference-counted pointers
// and copied only when a copy first changes one of them (copy on write); the
// dirty set, SWRL rules, parse metadata, revision and limits are copied by
// value. A change makes private only the parts it writes: registering an
// entity (not one already registered with that kind) the pool and the
// registry, `set_entity_kind` the registry, an axiom change the axiom store
// and the index, `dl_mut` the DL store. The large tables inside those parts
// are themselves shared chunk by chunk, so the first change of a copy costs
// about what it touches, not the size of the ontology. Every change that
// advances the revision makes the axiom store private. The facts a higher
// layer worked out from the ontology (`facts`) are shared by copies and
// dropped by every change, whether or not it advances the revision.
//
// One thread at a time may change an ontology; copies may move to other
// threads (the reference counts are atomic).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "core/annotation_store.h"
#include "core/axiom.h"
#include "core/axiom_store.h"
#include "core/dirty.h"
#include "core/dl.h"
#include "core/entity.h"
#include "core/entity_set.h"
#include "core/error.h"
#include "core/iri.h"
#include "core/limits.h"
#include "core/ontology_facts.h"
#include "core/parse_meta.h"
#include "core/swrl.h"

namespace trelvanic_core {

// The index is read through the accessors below; code that reads its tables
// directly (`index()`) includes "core/axiom_index.h".
struct AxiomIndex;

class Ontology {
 public:
  Ontology();
  // A clone: shares the stores and the index, copies the rest.
  Ontology(const Ontology&) = default;
  Ontology& operator=(const Ontology&) = default;
  Ontology(Ontology&&) noexcept = default;
  Ontology& operator=(Ontology&&) noexcept = default;
  [[nodiscard]] Ontology clone() const { return *this; }

  // --- Entities and IRIs ---------------------------------------------------

  // The entity named by `iri` ("%23" read as "#"), registered with `kind` or
  // merged with it by punning. Errors: ResourceLimitExceeded "entity count
  // exceeds maximum of {}", InvalidIri, EntityKindMismatch, InvalidAxiom.
  [[nodiscard]] Result<EntityId> entity_id(std::string_view iri, EntityKind kind);
  // entity_id(its IRI, kind) for an entity already registered through
  // entity_id: the same id, its kind merged by punning, or EntityKindMismatch,
  // without hashing and looking up its IRI again (its text passed the IRI
  // check when it was registered, and the check gives the same answer
  // again). UnknownEntity for an id not registered.
  [[nodiscard]] Result<EntityId> entity_id_again(EntityId id, EntityKind kind);
  // Starts loading what a coming entity_id(iri, ...) looks up first, so a
  // caller registering many names can overlap their cache misses.
  void prefetch_entity(std::string_view iri) const;
  // Registers `iri` exactly as written (no "%23" reading), validated against
  // `max_iri_len`, under the entity limit: for snapshot readers, which
  // restore IRIs as they were stored.
  [[nodiscard]] Result<EntityId> entity_id_as_written(std::string_view iri, EntityKind kind, size_t max_iri_len);
  // The entity of `iri`, none when it names none; InvalidIri for a bad IRI.
  [[nodiscard]] Result<std::optional<EntityId>> try_lookup_entity(std::string_view iri) const;
  // The same with every error turned into none.
  [[nodiscard]] std::optional<EntityId> lookup_entity(std::string_view iri) const;
  [[nodiscard]] Result<std::string_view> resolve_iri(IriId id) const { return iris_->resolve(id); }
  [[nodiscard]] Result<EntityRecord> entity(EntityId id) const { return entities_->entity(id); }
  // The IRI text of a registered entity, or UnknownEntity.
  [[nodiscard]] Result<std::string_view> entity_iri(EntityId id) const;
  // Overwrites the kind without punning rules; no revision change.
  [[nodiscard]] Result<void> set_entity_kind(EntityId id, EntityKind kind);
  // Marks a registered entity as an anonymous individual, one a reader met
  // as a blank node (core/anonymous.h); UnknownEntity when absent. No
  // revision change: readers mark an entity as they register it.
  [[nodiscard]] Result<void> mark_anonymous_individual(EntityId id);
  // Whether the entity was marked so; false for an unknown id.
  [[nodiscard]] bool is_anonymous_individual(EntityId id) const {
    return entities_->contains(id) && entities_->record(id).anonymous;
  }

  // --- Axioms -------------------------------------------------------------

  // A told axiom; the id of an equal live axiom when there is one.
  [[nodiscard]] Result<AxiomId> add_axiom(Axiom axiom);
  // add_axiom of each axiom in order, with the same ids, errors and final
  // state, but faster for many axioms: the memory loads of a few axioms
  // ahead are started while one is stored. The axioms are left in canonical
  // form.
  [[nodiscard]] std::vector<Result<AxiomId>> add_axioms(std::span<Axiom> axioms);
  // An axiom with inferred provenance: never refused by the limits, not
  // recorded in the dirty set.
  [[nodiscard]] Result<AxiomId> add_inferred_axiom(Axiom axiom);
  // add_inferred_axiom of the axiom `axiom` shows, read from fields the
  // caller holds (an inferred axiom's ids, an operand pair on the stack, a
  // literal's texts) instead of an owning `Axiom`: the same checks, id and
  // final state.
  [[nodiscard]] Result<AxiomId> add_inferred_view(const AxiomView& axiom);
  // The same when no equal axiom is live. When one is, nothing changes (the
  // index and the revision stay as they are) and the answer is none: for a
  // caller that adds many axioms of which some are already held, without a
  // duplicate check of its own.
  [[nodiscard]] Result<std::optional<AxiomId>> add_inferred_if_absent(const AxiomView& axiom);
  // The same for an axiom of entity fields only (no literal, no operand
  // list, not an inverse pair) whose every field the caller looked up in
  // this ontology as an entity of the kind its position needs, no kind
  // having changed since: such an axiom passes the field check, which is
  // not run again.
  [[nodiscard]] Result<std::optional<AxiomId>> add_inferred_fields_checked(const AxiomView& axiom);
  // For a caller adding many class and object property assertions without
  // reading which instances a class has or the pair lists of the index in
  // between: until `place_index_rows`, the index holds back their rows of
  // instances and their new pairs (AxiomIndex::hold_rows) and places them
  // at once. Everything else, ids and checks included, is as without. Use
  // `HeldIndexRows` to place them on every way out.
  void hold_index_rows();
  void place_index_rows();
  // Sizes the store for about `n` more inferred axioms (a caller about to
  // add many spares the regrowth of its records and its duplicate table).
  // Changes nothing else.
  void reserve_inferred(size_t n);
  [[nodiscard]] Result<void> remove_axiom(AxiomId id);
  // remove_axiom of each id, with the same axioms, index and dirty set in
  // the end, the index rebuilt once instead of after every n-ary axiom
  // (removing many equivalences one by one costs a rebuild each) and the
  // revision advanced once. An id that is not live fails before anything
  // is removed.
  [[nodiscard]] Result<void> remove_axioms(std::span<const AxiomId> ids);
  [[nodiscard]] Result<AxiomView> axiom(AxiomId id) const { return axioms_->get(id); }
  // Removes every live inferred axiom; returns how many.
  size_t strip_inferred_axioms();
  // The inverse-pair check run before every push. A property may be stated
  // inverse to several properties (they are then equivalent), so every pair
  // is accepted.
  [[nodiscard]] Result<void> validate_inverse_pair(const AxiomView& axiom) const;

  // --- Told knowledge through the index (never fails) -------------------------

  [[nodiscard]] std::span<const EntityId> direct_superclasses(EntityId c) const;
  // sub ⊑ sup by a chain of zero or more SubClassOf axioms (told, or drawn
  // by a materialisation): sound, not complete.
  [[nodiscard]] bool superclass_chain(EntityId sub, EntityId sup) const;
  [[nodiscard]] std::span<const EntityId> direct_superproperties(EntityId p) const;
  [[nodiscard]] std::span<const EntityId> classes_of(EntityId i) const;
  // `i`, or an individual it is the same as, asserted a member of `cls`
  // (told, or drawn by a materialisation): sound, not complete.
  [[nodiscard]] bool asserted_member(EntityId i, EntityId cls) const;
  [[nodiscard]] std::span<const EntityPair> existentials_of(EntityId c) const;
  [[nodiscard]] std::span<const EntityPair> object_assertions_of(EntityId i) const;
  [[nodiscard]] std::span<const EntityId> inverses_of(EntityId p) const;
  [[nodiscard]] std::optional<EntityId> inverse_of(EntityId p) const;
  [[nodiscard]] std::optional<EntitySet> disjoint_with(EntityId c) const;
  [[nodiscard]] std::optional<EntitySet> different_from(EntityId i) const;
  [[nodiscard]] const EntitySet* equivalents_of(EntityId c) const;
  [[nodiscard]] const EntitySet* same_as(EntityId i) const;

  // --- Other parts ----------------------------------------------------------

  void push_swrl_rule(SwrlRule rule) {
    facts_.drop();
    swrl_rules_.push_back(std::move(rule));
  }
  void clear_swrl_rules() {
    facts_.drop();
    swrl_rules_.clear();
  }
  void set_parse_meta(std::optional<ParseMeta> meta) {
    facts_.drop();
    parse_meta_ = std::make_shared<std::optional<ParseMeta>>(std::move(meta));
  }
  // The DL store for changing, made private first. Revision and dirty set
  // are untouched.
  DlStore& dl_mut();
  // Replaces the DL store (snapshot readers).
  void set_dl(DlStore dl) {
    facts_.drop();
    dl_ = std::make_shared<DlStore>(std::move(dl));
  }
  // Adds the DL store's ABox to the index; later full rebuilds keep it.
  void reindex_dl_abox();
  void clear_dirty() { dirty_.clear(); }
  [[nodiscard]] absl::flat_hash_set<EntityId> dirty_signatures() const {
    return trelvanic_core::dirty_signatures(dirty_, *axioms_);
  }

  // The annotation assertions and the ontology's own annotations
  // (core/annotation_store.h), kept for people and writers only: no engine
  // reads them, and changing them neither advances the revision nor drops
  // the facts. Shared between copies until one changes them.
  [[nodiscard]] const AnnotationStore& annotations() const;
  // Made private to this copy first.
  [[nodiscard]] AnnotationStore& annotations_mut();

  // --- Reads of the parts ----------------------------------------------------

  [[nodiscard]] const InternPool& iris() const { return *iris_; }
  [[nodiscard]] const EntityRegistry& entities() const { return *entities_; }
  [[nodiscard]] const AxiomStore& axioms() const { return *axioms_; }
  [[nodiscard]] const AxiomIndex& index() const { return *index_; }
  [[nodiscard]] const DirtySet& dirty() const { return dirty_; }
  [[nodiscard]] const DlStore& dl() const { return *dl_; }
  [[nodiscard]] const std::vector<SwrlRule>& swrl_rules() const { return swrl_rules_; }
  [[nodiscard]] const std::optional<ParseMeta>& parse_meta() const;
  // Made private to this copy first: a reference taken here reaches no
  // copy made after it.
  [[nodiscard]] std::optional<ParseMeta>& parse_meta_mut();
  [[nodiscard]] const OntologyRevision& revision() const { return revision_; }
  [[nodiscard]] const std::optional<OntologyLimits>& limits() const { return limits_; }
  void set_limits(std::optional<OntologyLimits> limits) {
    facts_.drop();
    limits_ = limits;
  }

  // Sizes the tables of the stores, the index and the dirty set for about
  // `entities` entities and `axioms` told axioms (a loader that knows its
  // input's size spares their regrowth). Changes nothing else.
  void reserve(size_t entities, size_t axioms);

  [[nodiscard]] size_t entity_count() const { return entities_->size(); }
  [[nodiscard]] size_t axiom_count() const { return axioms_->live_count(); }

  // Whether a part is shared with another copy (for tests and diagnostics).
  [[nodiscard]] bool shares_stores_with(const Ontology& other) const {
    return iris_ == other.iris_ && entities_ == other.entities_ && axioms_ == other.axioms_;
  }
  [[nodiscard]] bool shares_dl_with(const Ontology& other) const { return dl_ == other.dl_; }

  // Facts worked out from this ontology since its last change (see
  // core/ontology_facts.h); none once anything changed. `keep_facts` holds
  // `facts` unless some are held already and answers the held ones.
  [[nodiscard]] std::shared_ptr<const OntologyFacts> facts() const { return facts_.get(); }
  std::shared_ptr<const OntologyFacts> keep_facts(std::shared_ptr<const OntologyFacts> facts) const {
    return facts_.offer(std::move(facts));
  }

 private:
  // Every change of a part goes through here, so the facts go too.
  template <class T>
  T& unshare(std::shared_ptr<T>& part) {
    facts_.drop();
    if (part.use_count() > 1) part = std::make_shared<T>(*part);
    return *part;
  }
  AxiomIndex& index_mut();
  Result<AxiomId> push(Axiom& axiom, bool inferred);
  Result<AxiomId> push_prepared(const AxiomView& axiom, uint64_t fingerprint, bool inferred,
                                std::optional<uint64_t> literal_hash = std::nullopt);
  Result<std::optional<AxiomId>> push_if_absent(const AxiomView& axiom, bool fields_checked);
  Result<void> check_axiom_limit() const;
  void note_told_change();
  Result<EntityId> register_entity(std::string_view iri, EntityKind kind, size_t max_iri_len);

  std::shared_ptr<InternPool> iris_;
  std::shared_ptr<EntityRegistry> entities_;
  std::shared_ptr<AxiomStore> axioms_;
  std::shared_ptr<AxiomIndex> index_;
  DirtySet dirty_;
  std::shared_ptr<DlStore> dl_;
  std::vector<SwrlRule> swrl_rules_;
  // Shared between copies until one changes it (copies are made for every
  // question and probe; the metadata holds sets and warning texts). Null
  // reads as no metadata.
  std::shared_ptr<std::optional<ParseMeta>> parse_meta_;
  OntologyRevision revision_;
  std::optional<OntologyLimits> limits_;
  FactsSlot facts_;
  // Null reads as no annotations (most ontologies built in memory have none).
  std::shared_ptr<AnnotationStore> annotations_;
};

// Ontology::hold_index_rows for a scope.
class HeldIndexRows {
 public:
  explicit HeldIndexRows(Ontology& o) : o_(o) { o_.hold_index_rows(); }
  ~HeldIndexRows() { o_.place_index_rows(); }
  HeldIndexRows(const HeldIndexRows&) = delete;
  HeldIndexRows& operator=(const HeldIndexRows&) = delete;

 private:
  Ontology& o_;
};

}  // namespace trelvanic_core
