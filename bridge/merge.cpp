#include "bridge/merge.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/axiom_index.h"
#include "core/characteristic.h"
#include "materializer/vocabulary.h"
#include "rdf/axiom_vocab.h"
#include "rdf/characteristic.h"
#include "rdf/vocab.h"
#include "threads/cores.h"

namespace trelvanic_bridge {

namespace v = trelvanic_materializer::vocab;
using trelvanic_core::Axiom;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomView;
using trelvanic_core::DataLiteral;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_materializer::TermKind;

namespace {

Error entity_limit(size_t max_entities) {
  return Error::limit(fmt::format("entity limit {} would be exceeded during merge", max_entities),
                      trelvanic_core::Setting::MaxEntities, max_entities);
}

// What identifies an axiom for the duplicate check: its form and its first
// operands (two for a list, the store's order), so a listed pair is found
// whatever order the triple named it in. Data and negative assertions have
// none. Two words, compared and hashed as such.
struct Key {
  uint64_t head;  // form << 32 | first operand
  uint64_t tail;  // second operand << 32 | third operand

  Key(AxiomKind kind, uint32_t a, uint32_t b, uint32_t c)
      : head(uint64_t{static_cast<uint32_t>(kind)} << 32 | a), tail(uint64_t{b} << 32 | c) {}
  friend bool operator==(const Key&, const Key&) = default;
};

// Both words folded and mixed, so that the table's low and high bits each
// depend on every operand.
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t x = k.head * 0x9E3779B97F4A7C15u ^ k.tail;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93u;
    x ^= x >> 32;
    return static_cast<size_t>(x);
  }
};

using KeySet = absl::flat_hash_set<Key, KeyHash>;

// The forms found make a bit set of kinds.
static_assert(trelvanic_core::kAxiomKindCount <= 32);

std::optional<Key> axiom_key(const AxiomView& a) {
  switch (trelvanic_core::axiom_kind_rdf(a.kind()).shape) {
    case trelvanic_core::AxiomRdfShape::Pairs:
      if (a.operands().size() < 2) return std::nullopt;
      return Key(a.kind(), a.operands()[0].value, a.operands()[1].value, 0);
    case trelvanic_core::AxiomRdfShape::DataAssertion:
    case trelvanic_core::AxiomRdfShape::Negative: return std::nullopt;
    case trelvanic_core::AxiomRdfShape::Triple:
    case trelvanic_core::AxiomRdfShape::Characteristic:
    case trelvanic_core::AxiomRdfShape::Existential:
    case trelvanic_core::AxiomRdfShape::Assertion: return Key(a.kind(), a.id(0).value, a.id(1).value, a.id(2).value);
  }
  return std::nullopt;
}

// Whether a term may name an entity of the ontology: an IRI that is not
// reserved vocabulary (owl:Thing and owl:Nothing excepted), or a blank node
// or literal (the steps treat those apart).
bool names_entity_uncached(const Dictionary& dict, TermId term) {
  if (term == v::owl_Thing || term == v::owl_Nothing) return true;
  if (term.value != 0 && term.value <= v::kLast.value) return false;
  if (dict.kind(term) != TermKind::Iri) return true;
  return !trelvanic_rdf::vocab::in_reserved_namespace(dict.value(term));
}

// One merge: the lookups of IRI terms as entities, cached per term and
// wanted kind, and the messages of kind mismatches.
//
// A merge adds axioms about the entities the ontology has; it never changes
// what an entity is. A triple that would need an entity as a kind it lacks
// (a property or a class typed as an individual, which punning would turn
// into another kind) is dropped: a mismatch the registry could not pun is
// noted in the messages, a pun is dropped silently. Nor does a triple about
// reserved vocabulary (rdf:Property, owl:DatatypeProperty, owl:topDataProperty
// ...; RDF-level facts about the language itself, such as every property
// typed rdf:Property) say anything about the ontology's entities: such a
// triple is dropped too, except for owl:Thing and owl:Nothing, which are
// classes.
class Merger {
 public:
  // `known`: term id -> entity id + 1 where the term's text is known to
  // look that entity up (see ExportSummary::entity_of_term), 0 elsewhere.
  Merger(Ontology& o, const Dictionary& dict, size_t max_entities, std::span<const uint32_t> known)
      : o_(o), dict_(dict), max_entities_(max_entities), known_(known) {}

  // The entity of `term` as `wanted`, as its id + 1; 0 after a kind mismatch
  // (message recorded), for a kind the entity lacks, or after an error (kept
  // in `error`, which ends the merge).
  uint32_t get(TermId term, EntityKind wanted) {
    const int slot = wanted == EntityKind::Class ? 0 : wanted == EntityKind::Individual ? 1
                     : wanted == EntityKind::ObjectProperty ? 2 : 3;
    if (term.value < terms_.size()) {
      const uint32_t cached = terms_[term.value].entity[slot];
      if (cached != 0) return cached == kLacksKind ? 0 : cached;
    }
    return resolve(term, wanted, slot);
  }

  // Whether a term may name an entity of the ontology: an IRI that is not
  // reserved vocabulary (owl:Thing and owl:Nothing excepted), or a blank node
  // or literal (the steps treat those apart).
  bool names_entity(TermId term) { return (flags(term) & kNamesEntity) != 0; }

  // Whether the term names an entity that is a data property (registers
  // nothing).
  bool is_data_property(TermId term) {
    if (term.value < terms_.size()) {
      const uint32_t cached = terms_[term.value].entity[3];
      if (cached != 0) return cached != kLacksKind;
    }
    const std::optional<EntityId> found = term.value < known_.size() && known_[term.value] != 0
                                              ? std::optional(EntityId(known_[term.value] - 1))
                                              : o_.lookup_entity(dict_.value(term));
    if (!found) return false;
    auto record = o_.entity(*found);
    return record && record->kind == EntityKind::DataProperty;
  }

  std::vector<std::string> messages;
  std::optional<Error> error;

 private:
  static constexpr uint32_t kLacksKind = ~uint32_t{0};
  static constexpr uint8_t kKnown = 1, kNamesEntity = 2;

  // Per term: the entity id + 1 (or kLacksKind) per wanted kind, 0 while
  // not looked up, and `flags` once known.
  struct TermState {
    std::array<uint32_t, 4> entity{};
    uint8_t flags = 0;
  };

  TermState& state(TermId term) {
    if (term.value >= terms_.size()) terms_.resize(term.value + 1);
    return terms_[term.value];
  }

  uint8_t flags(TermId term) {
    if (term.value < terms_.size() && terms_[term.value].flags != 0) return terms_[term.value].flags;
    return classify(term);
  }

  // The slow paths stay out of line, so that the cached answers inline.
  [[gnu::noinline]] uint8_t classify(TermId term) {
    const uint8_t f = names_entity_uncached(dict_, term) ? kKnown | kNamesEntity : kKnown;
    state(term).flags = f;
    return f;
  }

  [[gnu::noinline]] uint32_t resolve(TermId term, EntityKind wanted, int slot) {
    const std::string_view text = dict_.value(term);
    const std::optional<EntityId> found = term.value < known_.size() && known_[term.value] != 0
                                              ? std::optional(EntityId(known_[term.value] - 1))
                                              : o_.lookup_entity(text);
    if (found) {
      auto record = o_.entity(*found);
      if (!record) {
        error = Error::core(record.error());
        return 0;
      }
      if (!trelvanic_core::kind_satisfies(record->kind, wanted) && trelvanic_core::merge_punning(record->kind, wanted)) {
        state(term).entity[slot] = kLacksKind;
        return 0;
      }
    }
    auto id = insert_looked_up(o_, text, found, wanted, max_entities_);
    if (!id) {
      if (id.error().kind() == Error::Kind::Core &&
          id.error().core_error().kind() == trelvanic_core::ErrorKind::EntityKindMismatch) {
        messages.push_back(id.error().core_error().message());
        return 0;
      }
      error = std::move(id.error());
      return 0;
    }
    state(term).entity[slot] = id->value + 1;
    return id->value + 1;
  }

  Ontology& o_;
  const Dictionary& dict_;
  size_t max_entities_;
  std::span<const uint32_t> known_;
  std::vector<TermState> terms_;
};

struct RestrictionRecord {
  std::optional<TermId> on_property;
  std::optional<TermId> some_values_from;
  bool typed = false;
};

// Restriction nodes and the classes linked to them by rdfs:subClassOf.
struct Restrictions {
  std::vector<std::pair<TermId, TermId>> links;  // (class, restriction node)
  std::vector<uint32_t> record_of;               // term -> index in `records` + 1, 0 for none
  std::vector<RestrictionRecord> records;

  const RestrictionRecord* find(TermId node) const {
    return node.value < record_of.size() && record_of[node.value] != 0 ? &records[record_of[node.value] - 1] : nullptr;
  }
};

// One pass: the links, and the fields of every blank node that has one.
Restrictions restrictions_of(const Dictionary& dict, std::span<const Triple> output) {
  Restrictions out;
  out.record_of.assign(dict.size() + 1, 0);
  for (const Triple& t : output) {
    if (dict.kind(t.subject) != TermKind::Blank) {
      if (t.predicate == v::rdfs_subClassOf && dict.kind(t.object) == TermKind::Blank)
        out.links.emplace_back(t.subject, t.object);
      continue;
    }
    if (t.predicate != v::rdf_type && t.predicate != v::owl_onProperty && t.predicate != v::owl_someValuesFrom)
      continue;
    uint32_t& slot = out.record_of[t.subject.value];
    if (slot == 0) {
      out.records.emplace_back();
      slot = static_cast<uint32_t>(out.records.size());
    }
    RestrictionRecord& r = out.records[slot - 1];
    const bool iri_object = dict.kind(t.object) == TermKind::Iri;
    if (t.predicate == v::rdf_type && t.object == v::owl_Restriction) r.typed = true;
    if (t.predicate == v::owl_onProperty) r.on_property = iri_object ? std::optional(t.object) : std::nullopt;
    if (t.predicate == v::owl_someValuesFrom) r.some_values_from = iri_object ? std::optional(t.object) : std::nullopt;
  }
  return out;
}

// A told form found in the output, kept compact until the duplicate check:
// most output triples restate what the ontology holds.
struct Found {
  AxiomKind kind;
  std::array<EntityId, 3> ids;
  TermId literal;  // DataPropertyAssertion's value
};

// The told forms of the output triples, in the order found. A step stops at
// the first term without an entity of the kind it needs; an error of the
// merger stops it too (the caller reads `Merger::error`). `Lookup` answers
// `get` and `names_entity` as `Merger` does (or as `KnownLookup` does).
template <class Lookup>
class FormFinder {
 public:
  FormFinder(Lookup& m, const Dictionary& dict, size_t expected) : m_(m), dict_(dict) { found.reserve(expected); }

  // SubClassOfExistential from each class linked to a complete restriction
  // node over entities.
  void existentials(const Restrictions& r) {
    for (const auto& [cls, node] : r.links) {
      const RestrictionRecord* node_record = r.find(node);
      if (!node_record || !node_record->typed || !node_record->on_property || !node_record->some_values_from) continue;
      if (!m_.names_entity(cls) || !m_.names_entity(*node_record->on_property) ||
          !m_.names_entity(*node_record->some_values_from))
        continue;
      const uint32_t c = m_.get(cls, EntityKind::Class);
      if (c == 0) continue;
      const uint32_t p = m_.get(*node_record->on_property, EntityKind::ObjectProperty);
      if (p == 0) continue;
      const uint32_t f = m_.get(*node_record->some_values_from, EntityKind::Class);
      if (f == 0) continue;
      push(AxiomKind::SubClassOfExistential, c, p, f);
    }
  }

  // The one told form of a triple with a named subject, if it has one.
  void triple(const Triple& t) {
    if (dict_.kind(t.subject) == TermKind::Blank || !m_.names_entity(t.subject)) return;
    const TermKind object = dict_.kind(t.object);
    if (object == TermKind::Literal) return data_assertion(t);
    if (object == TermKind::Blank) return;
    const TermId p = t.predicate;
    // Every characteristic class is a vocabulary term.
    if (p == v::rdf_type && t.object.value <= v::kLast.value) {
      if (auto ch = trelvanic_rdf::characteristic_of_type(t.object)) {
        if (m_.is_data_property(t.subject)) {
          if (*ch == trelvanic_core::PropertyCharacteristic::Functional)
            data_fact(DlAxiomKind::FunctionalDataProperty, t.subject, std::nullopt);
          return;
        }
        if (const uint32_t q = m_.get(t.subject, EntityKind::ObjectProperty)) push(characteristic_row(*ch).told, q);
        return;
      }
    }
    if (!m_.names_entity(t.object)) return;
    if (const auto kind = trelvanic_rdf::axiom_kind_of_predicate(p)) {
      // Declarations (owl:Class, owl:NamedIndividual, ...) are reserved
      // objects and were passed over above.
      const EntityKind ks = trelvanic_core::axiom_kind_field_kind(*kind, 0);
      const EntityKind ko = trelvanic_core::axiom_kind_field_kind(*kind, 1);
      // A pair of a term with itself states nothing, but a property that is
      // its own inverse is symmetric.
      if (t.subject != t.object || ks != ko) {
        if (ks == EntityKind::ObjectProperty && m_.is_data_property(t.subject)) return data_pair(t, *kind);
        return pair(t, ks, ko, *kind);
      }
      if (*kind != AxiomKind::InverseObjectProperties) return;
      if (const uint32_t q = m_.get(t.subject, EntityKind::ObjectProperty)) push(AxiomKind::SymmetricObjectProperty, q);
      return;
    }
    // Other standard vocabulary (owl:propertyDisjointWith, owl:hasKey, list
    // cells, ...) has no told form.
    if (!m_.names_entity(p)) return;
    object_assertion(t);
  }

  std::vector<Found> found;
  std::vector<DataPropertyFact> data_found;

 private:
  // The data-property form of a property-position triple whose subject is a
  // data property: the object is a data property for a sub- or equivalent
  // property, a class for a domain; a range (a datatype) and the forms only
  // object properties have are passed over.
  void data_pair(const Triple& t, AxiomKind kind) {
    if (kind == AxiomKind::SubObjectPropertyOf) return data_fact(DlAxiomKind::SubDataPropertyOf, t.subject, t.object);
    if (kind == AxiomKind::EquivalentObjectProperties)
      return data_fact(DlAxiomKind::EquivalentDataProperties, t.subject, t.object);
    if (kind == AxiomKind::ObjectPropertyDomain) return data_fact(DlAxiomKind::DataPropertyDomain, t.subject, t.object);
  }

  void data_fact(DlAxiomKind kind, TermId property, std::optional<TermId> other) {
    const uint32_t p = m_.get(property, EntityKind::DataProperty);
    if (p == 0) return;
    uint32_t o = 1;
    if (other) {
      o = m_.get(*other, kind == DlAxiomKind::DataPropertyDomain ? EntityKind::Class : EntityKind::DataProperty);
      if (o == 0) return;
    }
    EntityId a(p - 1), b(o - 1);
    if (kind == DlAxiomKind::EquivalentDataProperties && b < a) std::swap(a, b);
    data_found.push_back(DataPropertyFact{kind, a, b});
  }

  // Entities as their id + 1, as `Merger::get` gives them.
  void push(AxiomKind kind, uint32_t a, uint32_t b = 1, uint32_t c = 1) {
    found.push_back(Found{kind, {EntityId(a - 1), EntityId(b - 1), EntityId(c - 1)}, TermId{}});
  }

  // The subject as `ks` and the object as `ko`.
  void pair(const Triple& t, EntityKind ks, EntityKind ko, AxiomKind kind) {
    const uint32_t a = m_.get(t.subject, ks);
    if (a == 0) return;
    const uint32_t b = m_.get(t.object, ko);
    if (b == 0) return;
    push(kind, a, b);
  }

  void data_assertion(const Triple& t) {
    if (!m_.names_entity(t.predicate)) return;  // rdfs:label and other vocabulary
    const uint32_t s = m_.get(t.subject, EntityKind::Individual);
    if (s == 0) return;
    const uint32_t p = m_.get(t.predicate, EntityKind::DataProperty);
    if (p == 0) return;
    found.push_back(Found{AxiomKind::DataPropertyAssertion, {EntityId(s - 1), EntityId(p - 1), EntityId{}}, t.object});
  }

  void object_assertion(const Triple& t) {
    const uint32_t s = m_.get(t.subject, EntityKind::Individual);
    if (s == 0) return;
    const uint32_t q = m_.get(t.predicate, EntityKind::ObjectProperty);
    if (q == 0) return;
    const uint32_t o = m_.get(t.object, EntityKind::Individual);
    if (o == 0) return;
    push(AxiomKind::ObjectPropertyAssertion, s, q, o);
  }

  Lookup& m_;
  const Dictionary& dict_;
};

// The entities `Merger::get` answers without changing the ontology or its
// messages: those of terms the export knew (`known`) whose entity serves as
// the wanted kind, or puns to it (no entity, as the merger answers). Every
// other term (one looked up by its text, which may register an entity, or
// one whose kind mismatches, which makes a message) is left to the merger:
// `get` sets `left` and answers 0, which ends the step. Reads only, so that
// several threads may use one each.
class KnownLookup {
 public:
  // `kinds`: the registry's entity kinds as the merge starts.
  KnownLookup(std::span<const EntityKind> kinds, const Dictionary& dict, std::span<const uint32_t> known)
      : kinds_(kinds), dict_(dict), known_(known), names_(dict.size() + 1, 0) {}

  uint32_t get(TermId term, EntityKind wanted) {
    const uint32_t entity = term.value < known_.size() ? known_[term.value] : 0;
    if (entity != 0 && entity <= kinds_.size()) {
      const EntityKind kind = kinds_[entity - 1];
      if (trelvanic_core::kind_satisfies(kind, wanted)) return entity;
      if (trelvanic_core::merge_punning(kind, wanted)) return 0;
    }
    left = true;
    return 0;
  }

  // A term the export did not know answers false here; the `get` that
  // follows leaves its triple to the merger, which asks again.
  bool is_data_property(TermId term) const {
    const uint32_t entity = term.value < known_.size() ? known_[term.value] : 0;
    return entity != 0 && entity <= kinds_.size() && kinds_[entity - 1] == EntityKind::DataProperty;
  }

  bool names_entity(TermId term) {
    if (term.value >= names_.size()) return names_entity_uncached(dict_, term);
    uint8_t& slot = names_[term.value];
    if (slot == 0) slot = names_entity_uncached(dict_, term) ? 2 : 1;
    return slot == 2;
  }

  bool left = false;

 private:
  std::span<const EntityKind> kinds_;
  const Dictionary& dict_;
  std::span<const uint32_t> known_;
  std::vector<uint8_t> names_;  // per term: 0 not asked yet, 1 no, 2 yes
};

// The forms of one run of output triples found by `KnownLookup`, and the
// triples it left to the merger: (position in `found` where that triple's
// form belongs, triple index).
struct PieceForms {
  std::vector<Found> found;
  std::vector<DataPropertyFact> data_found;
  std::vector<std::pair<uint32_t, uint32_t>> left;
  std::exception_ptr failure;
};

void find_known_forms(KnownLookup& lookup, const Dictionary& dict, std::span<const Triple> output, size_t begin,
                      size_t end, PieceForms& out) {
  FormFinder<KnownLookup> finder(lookup, dict, end - begin);
  for (size_t i = begin; i < end; ++i) {
    finder.triple(output[i]);
    if (lookup.left) [[unlikely]] {
      lookup.left = false;
      out.left.emplace_back(static_cast<uint32_t>(finder.found.size()), static_cast<uint32_t>(i));
    }
  }
  out.found = std::move(finder.found);
  out.data_found = std::move(finder.data_found);
}

// The output cut into pieces whose forms are found with `KnownLookup`, on
// threads while the calling thread does other work when the output is
// large. The threads read the entity kinds from a copy, the dictionary, the
// output and the known terms, none of which the merge changes. Every
// thread, the calling one included, takes the next piece nobody took until
// none is left; a thread that starts late or not at all only takes fewer.
// Each thread starts the next one, so that the calling thread starts one
// only. The calling thread never waits long for a piece another thread
// holds (a thread the system runs late): it finds that piece's forms
// again itself.
class PieceFinder {
 public:
  // One piece, found by the calling thread in `finish`, when the output has
  // fewer than two pieces of `min_piece` triples, the caller told one
  // thread or, told none, the process has one core; otherwise as many
  // threads as told (by default up to four), with four pieces each.
  PieceFinder(const Ontology& o, const Dictionary& dict, std::span<const Triple> output,
              std::span<const uint32_t> known, size_t min_piece, size_t told_threads)
      : dict_(dict), output_(output), known_(known) {
    const size_t threads = std::max<size_t>(1, std::min(trelvanic_threads::told_or_usable(told_threads, kMaxThreads),
                                                        output.size() / std::max<size_t>(min_piece, 1)));
    const size_t n = threads == 1 ? 1 : kPiecesPerThread * threads;
    const std::span<const EntityKind> kinds = o.entities().kinds();
    if (threads > 1) kinds_.assign(kinds.begin(), kinds.end());
    pieces_.reserve(n);
    for (size_t i = 0; i < n; ++i)
      pieces_.push_back(std::make_unique<Piece>(output.size() * i / n, output.size() * (i + 1) / n));
    own_.resize(n);
    threads_.resize(threads - 1);
    if (threads > 1) {
      start(0);
    } else {
      kinds_view_ = kinds;
    }
  }

  // Joins the threads in the order they were started: a thread has stored
  // the next one's handle before it ends.
  ~PieceFinder() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

  PieceFinder(const PieceFinder&) = delete;
  PieceFinder& operator=(const PieceFinder&) = delete;

  // Finds the pieces nobody took, then has the forms of every piece: those
  // another thread has found, or, when it has not after about the time the
  // calling thread takes for a piece, found again here. A failure is thrown
  // here.
  void finish() {
    KnownLookup lookup(kinds(), dict_, known_);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    size_t found_here = 0;
    for (size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < pieces_.size();
         i = next_.fetch_add(1, std::memory_order_relaxed)) {
      find(lookup, *pieces_[i]);
      ++found_here;
    }
    const Clock::duration per_piece =
        std::max<Clock::duration>(std::chrono::microseconds(50), (Clock::now() - started) / std::max<size_t>(found_here, 1));
    for (size_t i = 0; i < pieces_.size(); ++i) {
      Piece& piece = *pieces_[i];
      const Clock::time_point waited = Clock::now();
      while (!piece.done.load(std::memory_order_acquire) && Clock::now() - waited < per_piece)
        std::this_thread::yield();
      if (!piece.done.load(std::memory_order_acquire)) {
        own_[i] = std::make_unique<PieceForms>();
        find_known_forms(lookup, dict_, output_, piece.begin, piece.end, *own_[i]);
        continue;
      }
      if (piece.forms.failure) std::rethrow_exception(piece.forms.failure);
    }
  }

  size_t count() const { return pieces_.size(); }
  // The threads the pieces were planned for, the calling one included.
  size_t threads() const { return threads_.size() + 1; }
  PieceForms& forms(size_t i) { return own_[i] ? *own_[i] : pieces_[i]->forms; }

 private:
  static constexpr size_t kMaxThreads = 4;
  static constexpr size_t kPiecesPerThread = 4;

  struct Piece {
    Piece(size_t b, size_t e) : begin(b), end(e) {}
    size_t begin, end;
    std::atomic<bool> done{false};
    PieceForms forms;
  };

  std::span<const EntityKind> kinds() const { return threads_.empty() ? kinds_view_ : std::span(kinds_); }

  // Thread `i` (of the helpers), which starts the next one first. A thread
  // that cannot start leaves the pieces to the others.
  void start(size_t i) {
    try {
      threads_[i] = std::thread([this, i] {
        if (i + 1 < threads_.size()) start(i + 1);
        std::optional<KnownLookup> lookup;
        for (size_t p = next_.fetch_add(1, std::memory_order_relaxed); p < pieces_.size();
             p = next_.fetch_add(1, std::memory_order_relaxed)) {
          try {
            if (!lookup) lookup.emplace(kinds(), dict_, known_);
          } catch (...) {
            pieces_[p]->forms.failure = std::current_exception();
            pieces_[p]->done.store(true, std::memory_order_release);
            continue;
          }
          find(*lookup, *pieces_[p]);
        }
      });
    } catch (const std::system_error&) {
    }
  }

  void find(KnownLookup& lookup, Piece& piece) {
    try {
      find_known_forms(lookup, dict_, output_, piece.begin, piece.end, piece.forms);
    } catch (...) {
      piece.forms.failure = std::current_exception();
    }
    piece.done.store(true, std::memory_order_release);
  }

  const Dictionary& dict_;
  std::span<const Triple> output_;
  std::span<const uint32_t> known_;
  std::vector<EntityKind> kinds_;  // a copy for the threads
  std::span<const EntityKind> kinds_view_;  // the registry's, without threads
  std::vector<std::unique_ptr<Piece>> pieces_;
  // Pieces the calling thread found again, not waiting for their thread.
  std::vector<std::unique_ptr<PieceForms>> own_;
  std::atomic<size_t> next_{0};  // the first piece nobody took
  std::vector<std::thread> threads_;
};

// The axiom of a found form as a view over `f` (an operand pair reads
// f.ids) and the dictionary's texts, valid while both are.
AxiomView found_view(const Found& f, const Dictionary& dict) {
  if (trelvanic_core::axiom_kind_is_nary(f.kind)) return AxiomView(f.kind, {}, std::span(f.ids.data(), 2), {});
  if (trelvanic_core::axiom_kind_has_literal(f.kind))
    return AxiomView(f.kind, f.ids, {}, {dict.value(f.literal), dict.value(dict.datatype(f.literal))});
  return AxiomView(f.kind, f.ids, {}, {});
}

// Lists and inverse pairs are stored smaller id first.
void canonical_pair(Found& f) {
  const bool pair_form = trelvanic_core::axiom_kind_is_nary(f.kind) || f.kind == AxiomKind::InverseObjectProperties;
  if (pair_form && f.ids[1] < f.ids[0]) std::swap(f.ids[0], f.ids[1]);
}

using DataSeen = absl::flat_hash_set<std::array<uint32_t, 3>>;

// The positions of the found forms neither the ontology (`keys`) nor an
// earlier form holds, in the order found. Lists and inverse pairs are
// stored smaller id first; data assertions are told apart by their value
// too.
std::vector<uint32_t> new_forms(std::vector<Found>& found, KeySet& keys) {
  std::vector<uint32_t> fresh_at;
  fresh_at.reserve(found.size());
  DataSeen data_seen;
  for (size_t i = 0; i < found.size(); ++i) {
    Found& f = found[i];
    canonical_pair(f);
    const bool fresh = f.kind == AxiomKind::DataPropertyAssertion
                           ? data_seen.insert({f.ids[0].value, f.ids[1].value, f.literal.value}).second
                           : keys.insert(Key(f.kind, f.ids[0].value, f.ids[1].value, f.ids[2].value)).second;
    if (fresh) fresh_at.push_back(static_cast<uint32_t>(i));
  }
  return fresh_at;
}

// The keys of the ontology's live axioms of the forms in the bit set
// `kinds`, read from the index's list of each form.
KeySet keys_of(const Ontology& o, uint32_t kinds, size_t expected) {
  KeySet keys;
  keys.reserve(expected);
  for (uint32_t k = 0; k < static_cast<uint32_t>(trelvanic_core::kAxiomKindCount); ++k) {
    if ((kinds >> k & 1) == 0) continue;
    for (trelvanic_core::AxiomId id : o.index().by_kind(static_cast<AxiomKind>(k))) {
      if (o.axioms().is_removed(id)) continue;
      if (auto key = axiom_key(o.axioms().view(id))) keys.insert(*key);
    }
  }
  return keys;
}

// Adds the found forms the ontology lacks, in the order found, when their
// number cannot pass the axiom limit. A form of inline fields only is
// offered to the store, whose duplicate check is the key's (form and
// fields); an operand pair is held if a list of the ontology starts with
// it, so pairs keep their keys; a data assertion is new unless an earlier
// one had its value.
Result<void> add_new_forms(Ontology& o, std::span<const std::span<Found>> runs, const Dictionary& dict) {
  constexpr uint32_t kNary = [] {
    uint32_t kinds = 0;
    for (int k = 0; k < trelvanic_core::kAxiomKindCount; ++k)
      if (trelvanic_core::axiom_kind_is_nary(AxiomKind(k))) kinds |= uint32_t{1} << k;
    return kinds;
  }();
  uint32_t lists_found = 0;
  for (std::span<const Found> run : runs)
    for (const Found& f : run) lists_found |= uint32_t{1} << static_cast<uint32_t>(f.kind);
  lists_found &= kNary;
  KeySet keys = lists_found != 0 ? keys_of(o, lists_found, 0) : KeySet();
  DataSeen data_seen;
  for (std::span<Found> run : runs) {
    for (Found& f : run) {
      canonical_pair(f);
      if (f.kind == AxiomKind::DataPropertyAssertion) {
        if (data_seen.insert({f.ids[0].value, f.ids[1].value, f.literal.value}).second)
          TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_view(found_view(f, dict)));
      } else if (trelvanic_core::axiom_kind_is_nary(f.kind)) {
        if (keys.insert(Key(f.kind, f.ids[0].value, f.ids[1].value, f.ids[2].value)).second)
          TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_view(found_view(f, dict)));
      } else if (f.kind == AxiomKind::InverseObjectProperties) {
        // Two terms may name one property, which cannot be its own inverse.
        TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_if_absent(AxiomView(f.kind, f.ids, {}, {})));
      } else if (!trelvanic_core::axiom_kind_has_literal(f.kind)) {
        // Each field came from Merger::get (or KnownLookup::get, which answers
        // as it does) as the kind its position needs, and a merge changes no
        // entity's kind: the fields pass the store's check.
        TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_fields_checked(AxiomView(f.kind, f.ids, {}, {})));
      } else {
        TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_if_absent(found_view(f, dict)));
      }
    }
  }
  return {};
}

// One SameIndividual per class of `classes` over its members that are
// IRIs of individuals (as the pairs' told forms would take them), left out
// where fewer than two remain or the ontology holds them all as one.
std::vector<Axiom> same_as_groups(Merger& m, const Dictionary& dict, const SameAsClasses& classes,
                                  const Ontology& o) {
  std::vector<Axiom> out;
  std::vector<EntityId> ids;
  size_t begin = 0;
  for (uint32_t end : classes.ends) {
    ids.clear();
    for (size_t i = begin; i < end; ++i) {
      const TermId t = classes.members[i];
      if (dict.kind(t) != TermKind::Iri || !m.names_entity(t)) continue;
      const uint32_t id = m.get(t, EntityKind::Individual);
      if (m.error) return out;
      if (id != 0) ids.push_back(EntityId(id - 1));
    }
    begin = end;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.size() < 2) continue;
    const trelvanic_core::EntitySet* held = o.same_as(ids[0]);
    if (held && std::all_of(ids.begin(), ids.end(), [&](EntityId e) { return held->contains(e); })) continue;
    out.push_back(Axiom::same_individual(ids));
  }
  return out;
}

}  // namespace

Result<EntityId> lookup_or_insert(Ontology& ontology, std::string_view iri, EntityKind wanted, size_t max_entities) {
  return insert_looked_up(ontology, iri, ontology.lookup_entity(iri), wanted, max_entities);
}

Result<EntityId> insert_looked_up(Ontology& ontology, std::string_view iri, std::optional<EntityId> found,
                                  EntityKind wanted, size_t max_entities) {
  if (found) {
    const auto record = TRELVANIC_BRIDGE_TRY_CORE(ontology.entity(*found));
    if (trelvanic_core::kind_satisfies(record.kind, wanted)) return *found;
    if (trelvanic_core::merge_punning(record.kind, wanted)) return TRELVANIC_BRIDGE_TRY_CORE(ontology.entity_id(iri, wanted));
    return core_error(trelvanic_core::Error::entity_kind_mismatch(std::string(iri), wanted, record.kind));
  }
  if (ontology.entity_count() >= max_entities) return std::unexpected(entity_limit(max_entities));
  return TRELVANIC_BRIDGE_TRY_CORE(ontology.entity_id(iri, wanted));
}

Result<MergeReport> merge_triples_into_ontology_inner(Ontology& ontology, const Dictionary& dict,
                                                      std::span<const Triple> output,
                                                      std::span<const Problem> problems, size_t max_axioms,
                                                      size_t max_entities, size_t live_before,
                                                      std::span<const uint32_t> known_terms, size_t min_piece,
                                                      size_t threads, const SameAsClasses& same_as) {
  if (ontology.entity_count() >= max_entities) return std::unexpected(entity_limit(max_entities));

  // The told forms: existentials from restriction nodes first, then one
  // form per triple. A large output's forms over known entities are found
  // in pieces on threads first, which change nothing; the merger then finds,
  // in order, the existentials and the forms of the triples the pieces left
  // to it, so that entities are registered and messages made as one pass
  // would.
  PieceFinder pieces(ontology, dict, output, known_terms, min_piece, threads);
  const Restrictions restrictions = restrictions_of(dict, output);
  pieces.finish();
  Merger m(ontology, dict, max_entities, known_terms);
  FormFinder<Merger> finder(m, dict, 0);
  finder.existentials(restrictions);
  if (m.error) return std::unexpected(std::move(*m.error));
  // The forms in the order found: runs of the finder's list and of the
  // pieces' lists, each read where it was found.
  struct Run {
    std::vector<Found>* list;
    size_t begin, end;
  };
  std::vector<Run> runs;
  const auto own_run = [&](size_t from) {
    if (finder.found.size() > from) runs.push_back(Run{&finder.found, from, finder.found.size()});
  };
  own_run(0);
  for (size_t i = 0; i < pieces.count(); ++i) {
    PieceForms& piece = pieces.forms(i);
    size_t taken = 0;
    for (const auto& [at, triple] : piece.left) {
      if (at > taken) runs.push_back(Run{&piece.found, taken, at});
      taken = at;
      const size_t from = finder.found.size();
      finder.triple(output[triple]);
      if (m.error) return std::unexpected(std::move(*m.error));
      own_run(from);
    }
    if (piece.found.size() > taken) runs.push_back(Run{&piece.found, taken, piece.found.size()});
  }
  // The classes of equal terms come last, as their pairs did.
  const std::vector<Axiom> groups = same_as_groups(m, dict, same_as, ontology);
  if (m.error) return std::unexpected(std::move(*m.error));
  const auto add_groups = [&]() -> Result<void> {
    for (const Axiom& g : groups) TRELVANIC_BRIDGE_TRY_CORE(ontology.add_inferred_if_absent(g.view()));
    return {};
  };
  std::vector<std::span<Found>> found;
  found.reserve(runs.size());
  size_t found_count = 0;
  for (const Run& r : runs) {
    found.emplace_back(r.list->data() + r.begin, r.end - r.begin);
    found_count += r.end - r.begin;
  }

  // What the ontology holds already (finding forms adds no axioms). When
  // every form found could be new without passing the limit, the forms are
  // added as they are checked; otherwise the new ones are counted first, and
  // added only if they fit. Only the forms found can meet an axiom of the
  // ontology.
  const size_t live_now = ontology.axioms().live_count();
  if (live_now + found_count + groups.size() <= max_axioms) {
    // Every form found may be new.
    ontology.reserve_inferred(found_count + groups.size());
    trelvanic_core::HeldIndexRows held(ontology);
    TRELVANIC_BRIDGE_TRY(add_new_forms(ontology, found, dict));
    TRELVANIC_BRIDGE_TRY(add_groups());
  } else {
    std::vector<Found> all;
    all.reserve(found_count);
    for (std::span<Found> run : found) all.insert(all.end(), run.begin(), run.end());
    uint32_t kinds_found = 0;
    for (const Found& f : all) kinds_found |= uint32_t{1} << static_cast<uint32_t>(f.kind);
    KeySet keys = keys_of(ontology, kinds_found, live_now + all.size());
    const std::vector<uint32_t> fresh_at = new_forms(all, keys);
    const size_t fresh = fresh_at.size() + groups.size();
    if (live_now + fresh > max_axioms)
      return std::unexpected(Error::limit(
          fmt::format("axiom limit {} would be exceeded during merge ({} new axioms)", max_axioms, fresh),
          trelvanic_core::Setting::MaxAxioms, max_axioms));
    ontology.reserve_inferred(fresh);
    trelvanic_core::HeldIndexRows held(ontology);
    for (uint32_t i : fresh_at) TRELVANIC_BRIDGE_TRY_CORE(ontology.add_inferred_view(found_view(all[i], dict)));
    TRELVANIC_BRIDGE_TRY(add_groups());
  }

  MergeReport report;
  report.finder_threads = pieces.threads();
  report.data_property_axioms = std::move(finder.data_found);
  for (size_t i = 0; i < pieces.count(); ++i) {
    const std::vector<DataPropertyFact>& more = pieces.forms(i).data_found;
    report.data_property_axioms.insert(report.data_property_axioms.end(), more.begin(), more.end());
  }
  std::sort(report.data_property_axioms.begin(), report.data_property_axioms.end());
  report.data_property_axioms.erase(
      std::unique(report.data_property_axioms.begin(), report.data_property_axioms.end()),
      report.data_property_axioms.end());
  for (const Problem& p : problems) report.clashes.push_back(fmt::format("{}: {}", p.rule, p.message));
  for (std::string& msg : m.messages) report.clashes.push_back(std::move(msg));
  const size_t live_after = ontology.axioms().live_count();
  report.added_axioms = live_after > live_before ? live_after - live_before : 0;
  return report;
}

Result<MergeReport> merge_term_triples(Ontology& ontology, std::span<const TermTriple> output,
                                       std::span<const Problem> problems, size_t max_axioms, size_t max_entities,
                                       size_t live_before) {
  Dictionary dict;
  std::vector<Triple> triples;
  triples.reserve(output.size());
  for (const TermTriple& t : output) triples.push_back(Triple{dict.intern(t.s), dict.intern(t.p), dict.intern(t.o)});
  return merge_triples_into_ontology_inner(ontology, dict, triples, problems, max_axioms, max_entities, live_before);
}

}  // namespace trelvanic_bridge
