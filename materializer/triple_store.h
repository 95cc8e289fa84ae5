// RL engine: triple store: integer-coded triples in insertion order, with a
// duplicate check and the indexes the rules join through.
//
// Each stored triple has a dense index (its insertion position) and flags.
// Indexes are intrusive linked lists threaded through per-triple "next"
// links, so adding a triple allocates nothing per key. A triple, its flags
// and its three list links are one record: storing a triple appends one
// record, and a walk reads the link, the flags and the triple from one
// place.
//   - by (predicate, subject) and by (predicate, object): heads in index
//     tables (index_table.h), which read their keys back from the triples;
//   - by predicate, by subject and by object: heads in vectors indexed by
//     term id.
// A triple is never removed; when equality rewrites it, it is marked dead
// and every walk skips it. Walks read the "next" links by index, so a
// callback may insert triples while a walk is running (new triples go to
// the front of the lists and are not visited by that walk).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "materializer/index_table.h"
#include "materializer/term_id.h"
#include "memory/huge_pages.h"

namespace trelvanic_materializer {

inline constexpr std::uint32_t kNoTriple = 0xffffffffu;

enum TripleFlag : std::uint8_t {
  kDead = 1,           // rewritten by equality; no longer part of the closure
  kAsserted = 2,       // loaded by the caller (or rewritten from a loaded triple)
  kByTransitivity = 4, // derived only by chaining its own predicate (prp-trp, scm-sco): not a base edge
  // Derived by a schema rule whose conclusion adds no data that the
  // triples it came from do not add already: cax-sco, prp-dom and prp-rng
  // skip it (scm-dom1/2, scm-rng1/2 for rdfs:domain and rdfs:range;
  // scm-hv for rdfs:subClassOf, whose typings cls-hv1/2 give).
  kCovered = 8,
  // Queued again after a flag change: its next processing joins it with
  // every stored triple, not only with the older ones.
  kRevisit = 16,
  // Derived by prp-inv1/2 from a stored triple of an inverse property.
  kByInverse = 32,
};

class TripleStore {
 public:
  TripleStore() = default;
  TripleStore(const TripleStore&) = delete;
  TripleStore& operator=(const TripleStore&) = delete;

  // Adds the triple if absent. Returns its index and whether it is new.
  // The duplicate check is inline: most derivations of a closure find
  // their triple stored already.
  std::pair<std::uint32_t, bool> insert(const Triple& t, std::uint8_t flags) {
    const std::uint64_t h = hash_triple(t);
    IndexTable::Slot& slot = dedup_.slot(h, [&](std::uint32_t j) { return records_[j].triple == t; });
    if (!IndexTable::vacant(slot)) return {slot.index, false};
    return {append(slot, h, t, flags), true};
  }
  // Index of a live or dead stored triple, or kNoTriple.
  [[nodiscard]] std::uint32_t find(const Triple& t) const {
    return dedup_.find(hash_triple(t), [&](std::uint32_t j) { return records_[j].triple == t; });
  }
  [[nodiscard]] bool contains(const Triple& t) const {
    std::uint32_t i = find(t);
    return i != kNoTriple && !(records_[i].flags & kDead);
  }

  [[nodiscard]] std::size_t size() const { return records_.size(); }
  [[nodiscard]] const Triple& at(std::uint32_t i) const { return records_[i].triple; }
  [[nodiscard]] std::uint8_t flags(std::uint32_t i) const { return records_[i].flags; }
  void set_flags(std::uint32_t i, std::uint8_t f) { records_[i].flags |= f; }
  void clear_flags(std::uint32_t i, std::uint8_t f) { records_[i].flags &= static_cast<std::uint8_t>(~f); }
  [[nodiscard]] bool dead(std::uint32_t i) const { return (records_[i].flags & kDead) != 0; }
  void kill(std::uint32_t i) { records_[i].flags |= kDead; }

  // f(object) for every live (s, p, ?o); f(subject) for every live (?s, p, o).
  template <typename F>
  void for_objects(TermId p, TermId s, F&& f) const {
    for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = records_[i].next_ps)
      if (!(records_[i].flags & kDead)) f(records_[i].triple.object);
  }
  template <typename F>
  void for_subjects(TermId p, TermId o, F&& f) const {
    for (std::uint32_t i = head_po(p, o); i != kNoTriple; i = records_[i].next_po)
      if (!(records_[i].flags & kDead)) f(records_[i].triple.subject);
  }
  // The same walks over the triples stored before index `bound` only.
  // Lists run newest first, so the newer triples are a prefix to skip.
  template <typename F>
  void for_objects_before(TermId p, TermId s, std::uint32_t bound, F&& f) const {
    walk_before(head_ps(p, s), &Record::next_ps, bound, [&](std::uint32_t i) { f(records_[i].triple.object, records_[i].flags); });
  }
  template <typename F>
  void for_subjects_before(TermId p, TermId o, std::uint32_t bound, F&& f) const {
    walk_before(head_po(p, o), &Record::next_po, bound, [&](std::uint32_t i) { f(records_[i].triple.subject); });
  }
  template <typename F>
  void for_predicate_before(TermId p, std::uint32_t bound, F&& f) const {
    walk_before(head(by_p_, p), &Record::next_p, bound, f);
  }
  // Whether a live triple stored before triple i has its predicate and
  // subject / its predicate and object (the next ones in i's lists).
  [[nodiscard]] bool older_with_subject(std::uint32_t i) const { return older_live(&Record::next_ps, i); }
  [[nodiscard]] bool older_with_object(std::uint32_t i) const { return older_live(&Record::next_po, i); }
  // f(index) for every live triple with predicate p / subject s / object o.
  template <typename F>
  void for_predicate(TermId p, F&& f) const {
    for (std::uint32_t i = head(by_p_, p); i != kNoTriple; i = records_[i].next_p)
      if (!(records_[i].flags & kDead)) f(i);
  }
  // f(index) for every triple ever stored with predicate p, dead ones too.
  template <typename F>
  void for_predicate_all(TermId p, F&& f) const {
    for (std::uint32_t i = head(by_p_, p); i != kNoTriple; i = records_[i].next_p) f(i);
  }
  // The by-subject and by-object lists serve equality rewriting only; they
  // are built on the first call and kept up to date from then on, so runs
  // without owl:sameAs never pay for them.
  void enable_term_lists();
  // Makes room for about this many triples in total (a hint).
  void reserve(std::size_t triples);
  template <typename F>
  void for_subject(TermId s, F&& f) const {
    for (std::uint32_t i = head(by_s_, s); i != kNoTriple; i = next_s_[i])
      if (!(records_[i].flags & kDead)) f(i);
  }
  template <typename F>
  void for_object(TermId o, F&& f) const {
    for (std::uint32_t i = head(by_o_, o); i != kNoTriple; i = next_o_[i])
      if (!(records_[i].flags & kDead)) f(i);
  }
  // The first live object of (s, p, ?), or no term.
  [[nodiscard]] TermId first_object(TermId p, TermId s) const;

 private:
  static std::uint64_t hash_triple(const Triple& t) {
    // A multiply per half and a fold of the high half into the low one, as
    // for the pairs: the ids are small and dense, the products spread them.
    std::uint64_t h = (std::uint64_t{t.subject.value} << 32 | t.predicate.value) * 0x9E3779B97F4A7C15ull;
    h += std::uint64_t{t.object.value} * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 32);
  }
  // Stores a triple the duplicate check did not find (its empty slot and
  // hash) and links it into the lists; returns its index.
  std::uint32_t append(IndexTable::Slot& slot, std::uint64_t h, const Triple& t, std::uint8_t flags);
  // One multiply and a fold of the high half into the low one: the low
  // bits pick the slot, the high 32 are the slot's tag.
  static std::uint64_t hash_pair(TermId a, TermId b) {
    const std::uint64_t h = (std::uint64_t{a.value} << 32 | b.value) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  }
  // Head of the (p, s) list / the (p, o) list.
  std::uint32_t head_ps(TermId p, TermId s) const {
    return ps_.find(hash_pair(p, s), [&](std::uint32_t i) { return records_[i].triple.predicate == p && records_[i].triple.subject == s; });
  }
  std::uint32_t head_po(TermId p, TermId o) const {
    return po_.find(hash_pair(p, o), [&](std::uint32_t i) { return records_[i].triple.predicate == p && records_[i].triple.object == o; });
  }
  static std::uint32_t head(const std::vector<std::uint32_t>& v, TermId t) {
    return t.value < v.size() ? v[t.value] : kNoTriple;
  }
  // A stored triple: its flags and the next (older) triple of its
  // (predicate, subject), (predicate, object) and predicate lists.
  struct Record {
    Triple triple;
    std::uint32_t next_ps, next_po, next_p;
    std::uint8_t flags;
  };
  using Link = std::uint32_t Record::*;
  bool older_live(Link next, std::uint32_t i) const {
    for (std::uint32_t j = records_[i].*next; j != kNoTriple; j = records_[j].*next)
      if (!(records_[j].flags & kDead)) return true;
    return false;
  }
  template <typename F>
  void walk_before(std::uint32_t i, Link next, std::uint32_t bound, F&& f) const {
    while (i != kNoTriple && i >= bound) i = records_[i].*next;
    for (; i != kNoTriple; i = records_[i].*next)
      if (!(records_[i].flags & kDead)) f(i);
  }
  // Makes triple i the head of its list in `table` (key hash h); returns
  // the list's former head, or kNoTriple.
  template <typename Same>
  static std::uint32_t link(IndexTable& table, std::uint64_t h, std::uint32_t i, Same&& same);
  // Makes triple i the head of term t's list in `heads`; returns the former head.
  [[gnu::always_inline]] static std::uint32_t push_head(std::vector<std::uint32_t>& heads, TermId t, std::uint32_t i) {
    if (t.value >= heads.size()) [[unlikely]]
      heads.resize(std::max<std::size_t>(t.value + 1, heads.size() * 2), kNoTriple);
    return std::exchange(heads[t.value], i);
  }

  std::vector<Record, trelvanic_memory::HugePageAllocator<Record>> records_;
  IndexTable dedup_;  // every stored triple, dead ones too
  IndexTable ps_, po_;
  std::vector<std::uint32_t> next_s_, next_o_;
  std::vector<std::uint32_t> by_p_, by_s_, by_o_;
  bool term_lists_ = false;
};

}  // namespace trelvanic_materializer
