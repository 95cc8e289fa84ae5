// RL engine: the OWL 2 RL/RDF rule engine: semi-naive forward chaining to
// the fixpoint over integer-coded triples.
//
// Insert, then fire: a derived triple is inserted into the store at once
// and queued; processing a queued triple runs every rule in which it can
// match a premise, joining it through the store's indexes with triples
// already stored. Each combination of premises is thus seen when its last
// premise is processed, and a triple that was already stored fires nothing.
// The busiest joins (cax-sco, scm-sco, prp-dom, prp-rng) look at the older
// partners only (stored before the triple being processed): a newer
// partner makes the join when it is processed itself, so each pair is
// joined once instead of from both sides. A triple queued again after a
// flag change joins with every partner on that visit (kRevisit).
//
// Equality: owl:sameAs is not stored as triples. It unites individuals in
// a union-find; the store keeps triples over representatives only, and when
// two classes merge every triple naming the absorbed root is rewritten
// (eq-rep-s/o). The output expands each stored triple over the members of
// its terms' classes and lists the owl:sameAs pairs of every class. Names
// that are also classes or properties are not united (kSchemaUse).
//
// Rounds on many threads: with more than one thread, the front of a long
// queue (at most twice `Options::round_batch` triples) is taken as a
// round. Its triples that
// fire schema rules (a vocabulary predicate, a typing by a vocabulary class,
// a transitive property) are processed first, one by one, as above; the
// others are split by subject over the threads, which read the store and
// buffer what they derive. The buffers are then inserted on all threads at
// once: each thread claims the derivations whose duplicate-check table it
// owns, in the order of the triples that derived them; the new triples are
// stored in that order; then each thread links them into the lists of the
// tables and predicates it owns (TripleStore's batch steps). Every triple
// of a round is stored before the round starts, so each combination of
// premises is still joined when its last premise is processed; the closure
// is the one-thread closure, and the order of the output depends on the
// round boundaries only, never on the thread count.
//
// Rules whose conclusion is "false" (inconsistency) derive nothing, so
// they run once over the closure at the end of `run` and record problems.
//
// Which rules fire on a processed triple is read from one table
// (Engine::Dispatch in engine.cpp): by the flags of its predicate, by its
// vocabulary predicate, and for a typing by the flags of the class or the
// vocabulary class. A rule has a side per premise that can arrive last;
// all sides of a rule live in the file of its family: rules_property
// (prp-*), rules_schema (scm-*, cax-sco), rules_class (cls-*, list-valued
// schema, restrictions), rules_equality (eq-*), rules_consistency (every
// rule concluding false, one handler per kind).
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/functional/function_ref.h>

#include "materializer/dictionary.h"
#include "materializer/literal.h"
#include "materializer/equality.h"
#include "materializer/error.h"
#include "materializer/term_id.h"
#include "materializer/triple_store.h"
#include "materializer/vocabulary.h"

namespace trelvanic_materializer {

struct Options {
  // Polled between rounds of reasoning; when it reads true, `reason`
  // stops with the "cancelled" error. Null: never cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Also output derived tautologies: c rdfs:subClassOf c, owl:Thing and
  // owl:Nothing bounds of scm-cls, p rdfs:subPropertyOf p, x rdf:type
  // owl:Thing. They are always derived and used internally.
  bool emit_tautologies = false;
  // Threads of the rule rounds: 0 gives the usable cores (the bridge passes
  // the count TRELVANIC_RL_THREADS gives in the call's settings). One
  // thread processes the queue triple by triple.
  std::uint32_t threads = 0;
  // With more than one thread, a queue of at least this many triples is
  // processed in rounds of at most twice as many, each split over the
  // threads (see `Engine::round`); a load of at least this many triples is
  // inserted on the threads too.
  std::uint32_t round_batch = 1u << 16;
  // The process's resident memory at which `reason` stops, throwing
  // trelvanic_memory::MemoryLimitReached (a std::bad_alloc): a closure can
  // outgrow any machine (a transitive property over a chain of n
  // individuals draws n²/2 triples), and the kernel would end the process
  // instead. Looked at each time the store has grown by another stretch.
  // Unset: trelvanic_memory::machine_memory_limit(); 0: not looked at.
  std::optional<std::uint64_t> memory_limit;
};

struct Problem {
  std::string rule;     // the W3C rule name, e.g. "cax-dw"
  std::string message;
  friend bool operator==(const Problem&, const Problem&) = default;
};

class Engine {
 public:
  Engine(Dictionary& dict, Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Replaces the cancellation flag of the options (null: never cancelled).
  void set_cancel(const std::atomic<bool>* cancel) { options_.cancel = cancel; }

  // Adds a triple as told. The caller has checked it (Materializer::load
  // does): its terms come from the dictionary, the subject is no literal
  // and the predicate is an IRI.
  void add(const Triple& t);
  // Adds the triples as told, as `add` does one by one; a long batch is
  // inserted on the engine's threads (TripleStore's batch steps), in the
  // same order.
  void add_batch(std::span<const Triple> told);
  // Makes room for about this many stored triples, told and derived (a hint).
  void reserve(std::size_t triples) { store_.reserve(triples); }
  // Before adding a batch of told triples: room for them and, the first
  // time, for as many derived ones (at most 16M), so the store's tables do
  // not regrow step by step from empty. Data-heavy inputs derive about as
  // many triples as they hold; a table made for more is mapped whole and
  // holds memory for nothing (university data of 2M triples peaked at
  // 1,061 MiB with room for three times as many, at 919 MiB with this),
  // while a schema whose closure is larger regrows its small tables once
  // or twice.
  void reserve_for_load(std::size_t batch) {
    constexpr std::size_t kMaxDerivedRoom = std::size_t{1} << 24;
    // The shards' tables are reserved on the engine's threads only for a
    // batch that `add_batch` inserts on them: for a smaller one, starting
    // the threads costs more than the tables they would make.
    const std::uint32_t spread = batch >= options_.round_batch ? threads_ : 1;
    store_.reserve(store_.size() + batch + (store_.size() == 0 ? std::min(batch, kMaxDerivedRoom) : 0),
                   [this, spread](std::uint32_t count, auto&& work) { share_out(spread, count, work); });
    // A flag word for every term the batch can name.
    if (term_flags_.size() <= dict_.size()) term_flags_.resize(dict_.size() + 1, 0);
    // The queue holds the whole batch. (Base subclass links are left to
    // grow: a batch of data holds next to none.)
    queue_.reserve(queue_.size() + batch);
  }
  // Runs the rules to the fixpoint, then the consistency checks.
  [[nodiscard]] std::expected<void, Error> run();
  // Every triple of the closure, in insertion order (see file comment).
  void output(std::vector<Triple>& out) const;
  // f(triple) for every triple of the closure, in the order `output` lists
  // them, read from the store in place.
  void for_each_output(absl::FunctionRef<void(const Triple&)> f) const;
  // The same, but each class of terms made equal comes once to `classes`
  // (its members in the order they joined, the representative first)
  // instead of as the n(n-1) owl:sameAs pairs `for_each_output` lists last;
  // the punned pairs kept as stated still come to `f`.
  void for_each_output(absl::FunctionRef<void(const Triple&)> f,
                       absl::FunctionRef<void(std::span<const TermId>)> classes) const;
  // Whether the store holds the triple, its terms read as their classes'
  // representatives.
  [[nodiscard]] bool holds(TermId s, TermId p, TermId o) const { return has(s, p, o); }
  // The store's index of the triple exactly as given (no equality read),
  // kNoTriple when it is not stored; indices run below `stored_count`.
  [[nodiscard]] std::uint32_t stored_index(const Triple& t) const { return store_.find(t); }
  [[nodiscard]] std::size_t stored_count() const { return store_.size(); }
  [[nodiscard]] const std::vector<Problem>& problems() const { return problems_; }
  [[nodiscard]] std::uint64_t derived_count() const { return derived_; }
  // Whether a rule met two data values it could not tell equal or apart
  // (see `same_data_value`): a rule may then have missed a consequence or a
  // clash, and the closure decides nothing that needs the whole of them.
  [[nodiscard]] bool values_undecided() const { return values_undecided_.load(std::memory_order_relaxed); }
  // Some terms were made equal (owl:sameAs, derived or told).
  [[nodiscard]] bool terms_merged() const { return !eq_.trivial(); }

 private:
  enum PropFlag : std::uint32_t {
    kPropDomain = 1u << 0,
    kPropRange = 1u << 1,
    kPropSuper = 1u << 2,
    kPropInverse = 1u << 3,
    kPropTransitive = 1u << 4,
    kPropSymmetric = 1u << 5,
    kPropFunctional = 1u << 6,
    kPropInverseFunctional = 1u << 7,
    kPropChain = 1u << 8,
    kPropKey = 1u << 9,
    kPropRestriction = 1u << 10,
  };
  static constexpr std::uint32_t kDataRuleFlags = (1u << 11) - 1;
  enum ClassFlag : std::uint32_t {
    kClassSuper = 1u << 16,
    kClassInIntersection = 1u << 17,
    kClassRestriction = 1u << 18,
    kClassFiller = 1u << 19,  // someValuesFrom filler or onClass of a max-1 restriction
    kClassKeyed = 1u << 20,
    kLiteralSeen = 1u << 21,
    kFillerKey = 1u << 22,  // a key of restrictions_by_filler_
    // "t rdfs:subClassOf owl:Thing", "owl:Nothing rdfs:subClassOf t" and
    // "t rdf:type owl:Thing" (this one not as a transitive shortcut) were
    // stored, live or dead. Nearly every class and individual has them, and
    // the joins along base links reach them again and again: the flag spares
    // those derivations, which would change nothing, their lookup.
    kSubOfThing = 1u << 23,
    kNothingSub = 1u << 24,
    kTypedThing = 1u << 25,
    kDomainOrRange = 1u << 26,  // the object of a stored rdfs:domain or rdfs:range triple
    // The object of a stored list-valued schema triple (owl:intersectionOf,
    // owl:unionOf, owl:oneOf, owl:propertyChainAxiom, owl:hasKey): only
    // such a cell can head a list that an axiom names.
    kListHead = 1u << 27,
    // Typed owl:Thing by a derivation that was not stored (see
    // `unstored_typing`); kTypedThing is set too.
    kThingUnstored = 1u << 28,
  };
  // The term is used as a class or a property (a predicate, the object of
  // rdf:type, an operand of a schema axiom). owl:sameAs between such terms
  // is a statement about individuals that share the name (punning): under
  // the Direct Semantics it does not make the classes or properties equal,
  // so the engine does not unite them.
  static constexpr std::uint32_t kSchemaUse = 1u << 31;

  enum class RestrictionKind : std::uint8_t { kSome, kAll, kHasValue, kMax };
  struct Restriction {
    RestrictionKind kind;
    TermId node;      // the restriction class x
    TermId property;  // owl:onProperty
    TermId filler;    // some/all: class; hasValue: value; max: onClass (owl:Thing when unqualified)
    std::uint32_t max = 0;  // max: 0 or 1
    bool qualified = false;
  };
  struct ListConstruct {
    TermId owner;  // class (intersection, key) or property (chain)
    std::vector<TermId> items;
  };

  // The rule table (engine.cpp): which rule sides fire on a processed
  // triple, by the flags of its predicate, by its vocabulary predicate,
  // and for "x rdf:type c" by the flags of c or the vocabulary term c.
  // A rule side is a member function; the sides of one rule live in the
  // file of its family.
  //   data side:   void (index, triple)            fired by "x p y", p flagged
  //   schema side: void (index, triple, flags)     fired by a vocabulary predicate
  //   typing side: void (x, c)                     fired by "x rdf:type c"
  using DataRule = void (Engine::*)(std::uint32_t index, const Triple& t);
  using SchemaRule = void (Engine::*)(std::uint32_t index, const Triple& t, std::uint8_t flags);
  using TypingRule = void (Engine::*)(TermId x, TermId c);
  struct Dispatch;
  // A round's buffers, kept from one round to the next (engine.cpp).
  struct RoundScratch;
  std::unique_ptr<RoundScratch> round_scratch_;

  TermId find(TermId t) const { return eq_.find(t); }
  bool has(TermId s, TermId p, TermId o) const {
    const Triple t{find(s), find(p), find(o)};
    return unstored_typing_held(t) || store_.contains(t);
  }
  // `has`, where a literal object also matches a literal of the same
  // value written otherwise (dt-eq with eq-rep-o: "01" and "1" as integers).
  bool has_value(TermId s, TermId p, TermId o) const;
  bool has_type(TermId x, TermId c) const;
  // Adds a derived triple (canonicalised); owl:sameAs unites instead.
  void derive(TermId s, TermId p, TermId o, std::uint8_t flags = 0);
  // Typings "x rdf:type owl:Thing": every individual of a data load gets
  // one, and the output leaves them out. While no stored triple names
  // owl:Thing or rdf:type where a rule would read such a typing (see
  // `thing_typings_unread_by`), no rule, check or output reads them, and a
  // derived one is a flag on its subject (kThingUnstored, counted as
  // derived; `has` answers it) instead of a stored triple. Once a triple
  // names them otherwise, or equality unites terms, or the output is to
  // show tautologies, they are stored and queued (`store_unstored_typings`,
  // before anything else is processed) and derived as any triple from then
  // on.
  [[nodiscard]] bool unstored_typing(const Triple& t, std::uint8_t flags, bool unread) const {
    return unread && t.predicate == vocab::rdf_type && t.object == vocab::owl_Thing && !(flags & kByTransitivity) &&
           !dict_.is_literal(t.subject);
  }
  [[nodiscard]] bool unstored_typing(const Triple& t, std::uint8_t flags) const {
    return unstored_typing(t, flags, thing_typings_unread_);
  }
  // A typing by owl:Thing held as a flag (stored once they are read).
  [[nodiscard]] bool unstored_typing_held(const Triple& t) const {
    return t.predicate == vocab::rdf_type && t.object == vocab::owl_Thing && (flags_of(t.subject) & kThingUnstored);
  }
  void note_unstored_typing(TermId x) {
    if (flags_of(x) & kTypedThing) return;
    add_flags(x, kTypedThing | kThingUnstored);
    ++derived_;
    ++unstored_typings_;
  }
  static bool thing_typings_unread_by(const Triple& t);
  void store_unstored_typings();
  void unite_later(TermId a, TermId b);
  void problem(std::string rule, std::string message);
  std::string show(TermId t) const { return dict_.display(t); }
  // Reads a well-formed rdf:List; no value for a broken or unfinished one.
  bool read_list(TermId head, std::vector<TermId>& items) const;

  // Reads the compiled schema for a join plan (join_plan.h).
  friend struct JoinPlanReader;

  std::uint32_t flags_of(TermId t) const { return t.value < term_flags_.size() ? term_flags_[t.value] : 0; }
  void add_flags(TermId t, std::uint32_t f) {
    if (t.value >= term_flags_.size()) [[unlikely]] grow_flags(t);
    term_flags_[t.value] |= f;
  }
  void grow_flags(TermId t);

  // Queues stored triple i. A full queue first drops what it has processed
  // when that is a quarter or more of it, so it keeps to about the room of
  // the longest stretch waiting, not of every triple ever queued.
  void enqueue(std::uint32_t i) {
    if (queue_.size() == queue_.capacity() && queue_head_ >= queue_.size() / 4) [[unlikely]] {
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queue_head_));
      queue_head_ = 0;
    }
    queue_.push_back(i);
  }
  // Gives back the pages of the queue's front that was processed (the
  // whole load is queued at once, and the store is at its largest when the
  // rounds have taken most of it), a stretch at a time.
  // Throws trelvanic_memory::MemoryLimitReached once the process holds
  // more than the memory limit (Options::memory_limit).
  void check_memory() const;
  void release_processed_queue() {
    if (queue_released_from_ != queue_.data() || queue_head_ < queue_released_) {
      queue_released_from_ = queue_.data();
      queue_released_ = 0;
    }
    constexpr std::size_t kStretch = std::size_t{1} << 18;
    if (queue_head_ - queue_released_ < kStretch) return;
    trelvanic_memory::release_pages(queue_.data(), queue_.capacity() * sizeof(std::uint32_t),
                                    queue_released_ * sizeof(std::uint32_t), queue_head_ * sizeof(std::uint32_t));
    queue_released_ = queue_head_;
  }
  void process(std::uint32_t index);
  // The rules triple `index` fires (process's dispatch, for the partners
  // `older_than_` names).
  void fire(std::uint32_t index);
  // Whether this thread is a round's worker (its derivations are buffered).
  static bool on_round_worker();
  // Processes the front of the queue as one round split over `threads`
  // threads (see the file comment); false when the round was not taken
  // (equality has united terms), and the caller goes on triple by triple.
  bool round(std::uint32_t threads);
  // The end of a round: what its workers derived into the store.
  void insert_round(std::uint32_t threads);
  // Calls work(k) for every k in [0, count) on up to `threads` threads.
  void share_out(std::uint32_t threads, std::uint32_t count, const std::function<void(std::uint32_t)>& work) const;
  // The batch steps after the claims, on up to `threads` threads: the new
  // triples `fresh` (ids, in order; pending(id) their triple, flags_of_id(id)
  // their flags) stored and linked; returns the index of the first.
  template <typename Pending, typename Flags>
  std::uint32_t store_claimed(std::uint32_t threads, const std::vector<std::uint32_t>& fresh, Pending&& pending,
                              Flags&& flags_of_id);
  // Whether triple t fires only rules that read the store and derive:
  // safe on a round's worker thread.
  bool parallel_safe(const Triple& t) const;
  // Term flags, when a triple is first stored with these flags.
  void note_schema(const Triple& t, std::uint8_t flags);
  // The same, inline in engine.cpp, where add and derive run it for every
  // new triple (only engine.cpp calls it).
  [[gnu::always_inline]] inline void note_schema_here(const Triple& t, std::uint8_t flags);
  static std::uint32_t typing_flags(TermId c, std::uint8_t flags);
  // Stored triple i is an rdfs:subClassOf link that is not (or no longer)
  // a transitive shortcut: list it among the base links of its subject.
  void note_base_link(std::uint32_t i);
  // Stored triple i is an owl:inverseOf triple: list it under its subject
  // and its object, for prp-inv.
  void note_inverse(std::uint32_t i);
  // f(q) for every live "p owl:inverseOf q" / "q owl:inverseOf p", newest
  // first (as the store's lists run).
  template <typename F>
  void for_inverse_links(const std::vector<std::uint32_t>& heads, TermId p, bool subject_side, F&& f) const {
    if (p.value >= heads.size()) return;
    for (std::uint32_t n = heads[p.value]; n != kNoTriple; n = inverse_links_[n].next) {
      const std::uint32_t i = inverse_links_[n].triple;
      if (!store_.dead(i)) f(subject_side ? store_.at(i).object : store_.at(i).subject);
    }
  }
  // f(superclass, triple flags) for every live base link of c stored
  // before `bound` (any order: a link joins when it becomes base), the
  // link of c to itself left out.
  template <typename F>
  void for_base_supers(TermId c, std::uint32_t bound, F&& f) const {
    if (c.value >= base_link_head_.size()) return;
    for (std::uint32_t n = base_link_head_[c.value]; n != kNoTriple; n = base_links_[n].next) {
      std::uint32_t i = base_links_[n].triple;
      if (i < bound && !store_.dead(i)) f(store_.at(i).object, store_.flags(i));
    }
  }
  void merge_now(TermId a, TermId b);
  [[nodiscard]] std::expected<void, Error> saturate();
  bool emittable(const Triple& t, std::uint8_t flags) const;

  // rules_property.cpp: prp-*, each with the sides fired by data and by schema
  void prp_dom(std::uint32_t index, const Triple& t);
  void prp_rng(std::uint32_t index, const Triple& t);
  void prp_dom_rng_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void prp_spo1(std::uint32_t index, const Triple& t);
  void prp_spo1_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void prp_inv(std::uint32_t index, const Triple& t);
  void prp_inv_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void prp_symp(std::uint32_t index, const Triple& t);
  void prp_symp_by_type(TermId p, TermId characteristic);
  void prp_trp(std::uint32_t index, const Triple& t);
  void prp_trp_by_type(TermId p, TermId characteristic);
  void prp_fp(std::uint32_t index, const Triple& t);
  void prp_fp_by_type(TermId p, TermId characteristic);
  void prp_ifp(std::uint32_t index, const Triple& t);
  void prp_ifp_by_type(TermId p, TermId characteristic);
  void prp_spo2(std::uint32_t index, const Triple& t);
  void register_chain(TermId owner, const std::vector<TermId>& items);
  void chain_from(std::uint32_t chain, std::size_t position, TermId u, TermId v);
  void prp_key(std::uint32_t index, const Triple& t);
  void prp_key_by_type(TermId x, TermId c);
  void register_key(TermId owner, const std::vector<TermId>& items);
  void key_check(TermId x, std::uint32_t key);
  void transitive_step(std::uint32_t index, Triple t);
  // rules_schema.cpp: scm-* and cax-sco
  void scm_sco(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_eqc1(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_spo(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_eqp1(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_dom_rng_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_dom1_rng1_by_link(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_dom2_rng2_by_link(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_cls(TermId c, TermId type);
  void scm_op_dp(TermId p, TermId type);
  void cax_sco(TermId x, TermId c);
  void cax_sco_by_link(std::uint32_t index, const Triple& t, std::uint8_t flags);
  // rules_class.cpp: cls-*, restrictions, list-valued schema
  void note_typing(TermId x, TermId c);  // cls-int1 prefilter
  void cls_int1(TermId x, TermId c);
  void restriction_by_member(TermId x, TermId c);
  void restriction_by_filler(TermId x, TermId c);
  void restriction_data(std::uint32_t index, const Triple& t);
  void restriction_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void register_restrictions(TermId node);
  void add_restriction(const Restriction& r);
  void restriction_pairs(std::uint32_t r);
  void max_one(const Restriction& r, TermId u);
  void list_by_axiom(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void list_cell_changed(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void lists_changed();  // compiles the lists reached from changed_cells_
  void compile_list(TermId owner, TermId predicate, TermId head);
  void register_intersection(TermId owner, const std::vector<TermId>& items);
  void scm_svf_avf_by_subclass(std::uint32_t index, const Triple& t, std::uint8_t flags);
  void scm_svf_avf_by_subproperty(std::uint32_t index, const Triple& t, std::uint8_t flags);
  // rules_consistency.cpp: every rule concluding false
  void check_consistency();
  void check_different_from();
  void check_all_different();
  void check_irreflexive_asymmetric();
  void check_disjoint_properties();
  void check_negative_assertions();
  void check_distinct_values();
  void check_nothing();
  void check_disjoint_classes();
  void check_max_zero();
  void check_datatypes();

  Dictionary& dict_;
  Options options_;
  TripleStore store_;
  Equality eq_;
  std::vector<std::uint32_t> term_flags_;
  // Mapped when large: a queue that grows gives its former block back to
  // the system, not to a heap that keeps it.
  std::vector<std::uint32_t, trelvanic_memory::HugePageAllocator<std::uint32_t>> queue_;
  // Partners of the triple being processed: stored before this index. Per
  // thread, as a round's workers process triples at once.
  static thread_local std::uint32_t older_than_;
  std::uint32_t threads_ = 1;  // resolved from Options::threads
  std::uint64_t memory_limit_ = 0;  // resolved from Options::memory_limit
  std::size_t queue_head_ = 0;
  // The queue's front up to here (in the block at `queue_released_from_`)
  // has given its pages back (release_processed_queue).
  std::size_t queue_released_ = 0;
  const std::uint32_t* queue_released_from_ = nullptr;
  std::vector<std::pair<TermId, TermId>> pending_merges_;
  std::vector<TermId> changed_cells_;
  std::vector<TermId> literal_objects_;  // every literal met as an object, once
  // owl:sameAs pairs of punned names, kept as stated (not united).
  std::vector<std::pair<TermId, TermId>> punned_same_;
  absl::flat_hash_set<std::pair<TermId, TermId>> punned_seen_;  // list cells that gained rdf:first / rdf:rest
  std::uint64_t derived_ = 0;
  std::uint64_t steps_ = 0;
  // See `unstored_typing`: whether typings by owl:Thing are still unread,
  // and how many derived ones are flags only.
  bool thing_typings_unread_ = true;
  std::size_t unstored_typings_ = 0;
  // The store size at which `saturate` next gives the heap's free pages back.
  static constexpr std::size_t kReleaseEvery = std::size_t{1} << 18;
  std::size_t release_at_ = 0;
  std::vector<Problem> problems_;
  absl::flat_hash_set<std::pair<std::string, std::string>> problem_seen_;
  mutable std::atomic<bool> values_undecided_ = false;
  // `literals_equal` and `literals_differ` that note an undecided pair.
  bool same_value_seen(TermId a, TermId b) const {
    const std::optional<bool> same = same_data_value(dict_, a, b);
    if (!same) values_undecided_.store(true, std::memory_order_relaxed);
    return same == true;
  }
  bool different_value_seen(TermId a, TermId b) const {
    const std::optional<bool> same = same_data_value(dict_, a, b);
    if (!same) values_undecided_.store(true, std::memory_order_relaxed);
    return same == false;
  }

  // Base rdfs:subClassOf links by subject: the joins of cax-sco and scm-sco
  // walk these instead of every superclass of the closure.
  struct BaseLink {
    std::uint32_t triple;
    std::uint32_t next;
  };
  std::vector<std::uint32_t> base_link_head_;  // by class id
  std::vector<BaseLink> base_links_;
  // owl:inverseOf triples by subject and by object: prp-inv reads a
  // property's inverses from these instead of two lookups in the store.
  // A triple is listed when first stored, so the lists hold every stored
  // inverseOf triple, newest first, as the store's own lists would.
  std::vector<std::uint32_t> inverse_by_subject_, inverse_by_object_;  // by property id
  std::vector<BaseLink> inverse_links_;

  // Transitive properties: base edges (not derived by prp-trp) by (p, x).
  absl::flat_hash_map<std::uint64_t, std::vector<TermId>> base_successors_;
  absl::flat_hash_set<Triple> base_edges_;

  // List-valued schema: intersections, chains, keys.
  std::vector<ListConstruct> intersections_, chains_, keys_;
  absl::flat_hash_map<TermId, std::vector<std::uint32_t>> intersections_by_member_;
  // cls-int1 prefilter: a 64-bit signature of the classes an individual
  // was typed with (one hashed bit per class), and of each intersection's
  // operands. An individual whose signature lacks a bit of the
  // intersection's lacks an operand, so the lookups are skipped. A word a
  // term: an individual has a few classes, and a wider signature cost 8
  // bytes more for every term of a large data load.
  using Signature = std::uint64_t;
  static void add_to_signature(Signature& sig, TermId c) {
    const std::uint64_t bit = (std::uint64_t{c.value} * 0x9E3779B97F4A7C15ull) >> 58;  // 0..63
    sig |= std::uint64_t{1} << bit;
  }
  std::vector<Signature> type_signatures_;     // by individual id
  std::vector<Signature> intersection_masks_;  // by intersection
  absl::flat_hash_map<TermId, std::vector<std::pair<std::uint32_t, std::uint32_t>>> chains_by_property_;
  absl::flat_hash_map<TermId, std::vector<std::uint32_t>> keys_by_class_, keys_by_property_;
  absl::flat_hash_set<Triple> compiled_lists_;
  // List-valued axioms whose list did not read as complete when last tried
  // (same keys as compiled_lists_). While there is none, a new list cell
  // completes no axiom: every axiom stored so far was tried with its cells
  // stored so far, and compiled.
  absl::flat_hash_set<Triple> unfinished_lists_;

  std::vector<Restriction> restrictions_;
  absl::flat_hash_set<std::tuple<std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> restriction_seen_;
  // By property: every kind but hasValue (restriction_data walks these for
  // each triple of the property); hasValue by (property, value) instead.
  absl::flat_hash_map<TermId, std::vector<std::uint32_t>> restrictions_by_property_, restrictions_by_property_all_,
      restrictions_by_node_, restrictions_by_filler_;
  absl::flat_hash_map<Triple, std::vector<std::uint32_t>> has_value_by_pair_;
};

}  // namespace trelvanic_materializer
