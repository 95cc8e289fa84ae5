// RL engine: triple store: integer-coded triples in insertion order, with a
// duplicate check and the indexes the rules join through.
//
// Each stored triple has a dense index (its insertion position) and flags.
// Indexes are intrusive linked lists threaded through per-triple "next"
// links, so adding a triple allocates nothing per key. A triple and its
// three list links are one record: storing a triple appends one record
// (and its flags to a byte vector beside them), and a walk reads the link
// and the triple from one place.
//   - by (predicate, subject) and by (predicate, object): heads in index
//     tables (index_table.h), which read their keys back from the triples;
//   - by predicate, by subject and by object: heads in vectors indexed by
//     term id.
// The duplicate check and the two pair tables are split into `kShards`
// tables each, by the low bits of the key's hash, so that a batch of new
// triples is inserted by several threads at once, each owning some of the
// tables (see "Adding a batch on many threads" below).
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
    IndexTable& dedup = dedup_[shard(h)];
    IndexTable::Slot& slot = dedup.slot(h, [&](std::uint32_t j) { return records_[j].triple == t; });
    if (!IndexTable::vacant(slot)) return {slot.index, false};
    return {append(dedup, slot, h, t, flags), true};
  }
  // Index of a live or dead stored triple, or kNoTriple.
  [[nodiscard]] std::uint32_t find(const Triple& t) const {
    const std::uint64_t h = hash_triple(t);
    return dedup_[shard(h)].find(h, [&](std::uint32_t j) { return records_[j].triple == t; });
  }

  // Adding a batch on many threads. The batch's triples carry ids (below
  // kPending) that `pending(id)` turns back into the triple.
  //  1. `claim` every triple of the batch, in batch order, each on the one
  //     thread that owns its duplicate-check table (`claim_table`), after
  //     `reserve_claims` on that table for the triples it will claim: the
  //     first of equal triples takes a slot, marked pending with its id,
  //     and is told the slot's place.
  //  2. `append_claimed`: the new triples are stored, in the order given,
  //     from index `size()` on.
  //  3. `link_claimed(first, groups, each, place)`: the pending marks (the
  //     slot at place(k) for the k-th new triple) become indices and the
  //     new triples are linked into their lists,
  //     oldest first, so the lists come out as one thread adding the
  //     triples in order makes them. Each of `groups` groups owns some of
  //     the tables and links the triples whose keys they hold.
  // The steps run their work through `each(count, work)`, which calls
  // work(k) for every k in [0, count), on several threads if it likes.
  // Nothing else may touch the store between the first claim and the last
  // link.
  static constexpr std::uint32_t kShards = 16;
  static constexpr std::uint32_t kPending = 0x80000000u;
  [[nodiscard]] static std::uint64_t hash(const Triple& t) { return hash_triple(t); }
  [[nodiscard]] static std::uint32_t claim_table(std::uint64_t h) { return shard(h); }
  void reserve_claims(std::uint32_t table, std::size_t count) { dedup_[table].reserve(dedup_[table].size() + count); }
  // kNoTriple: the triple is new, its slot (at `place`) now names `id`;
  // kPending | j: triple j of the batch claimed it first; otherwise the
  // index of the stored triple.
  template <typename Pending>
  std::uint32_t claim(std::uint64_t h, const Triple& t, std::uint32_t id, Pending&& pending, std::uint32_t& place) {
    IndexTable& dedup = dedup_[shard(h)];
    IndexTable::Slot& slot = dedup.slot(h, [&](std::uint32_t j) {
      return (j & kPending) ? pending(j & ~kPending) == t : records_[j].triple == t;
    });
    if (!IndexTable::vacant(slot)) return slot.index;
    dedup.fill(slot, h, kPending | id);
    place = static_cast<std::uint32_t>(dedup.position(slot));
    return kNoTriple;
  }
  // get(k) gives the k-th new triple and its flags.
  template <typename Get, typename Each>
  void append_claimed(std::size_t count, Get&& get, Each&& each);
  template <typename Place, typename Each>
  void link_claimed(std::uint32_t first, std::uint32_t groups, Each&& each, Place&& place);
  [[nodiscard]] bool contains(const Triple& t) const {
    std::uint32_t i = find(t);
    return i != kNoTriple && !(flags_[i] & kDead);
  }

  [[nodiscard]] std::size_t size() const { return records_.size(); }
  [[nodiscard]] const Triple& at(std::uint32_t i) const { return records_[i].triple; }
  [[nodiscard]] std::uint8_t flags(std::uint32_t i) const { return flags_[i]; }
  void set_flags(std::uint32_t i, std::uint8_t f) { flags_[i] |= f; }
  void clear_flags(std::uint32_t i, std::uint8_t f) { flags_[i] &= static_cast<std::uint8_t>(~f); }
  [[nodiscard]] bool dead(std::uint32_t i) const { return (flags_[i] & kDead) != 0; }
  void kill(std::uint32_t i) { flags_[i] |= kDead; }

  // f(object) for every live (s, p, ?o); f(subject) for every live (?s, p, o).
  template <typename F>
  void for_objects(TermId p, TermId s, F&& f) const {
    for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = records_[i].next_ps)
      if (!(flags_[i] & kDead)) f(records_[i].triple.object);
  }
  template <typename F>
  void for_subjects(TermId p, TermId o, F&& f) const {
    for (std::uint32_t i = head_po(p, o); i != kNoTriple; i = records_[i].next_po)
      if (!(flags_[i] & kDead)) f(records_[i].triple.subject);
  }
  // The same walks over the triples stored before index `bound` only.
  // Lists run newest first, so the newer triples are a prefix to skip.
  template <typename F>
  void for_objects_before(TermId p, TermId s, std::uint32_t bound, F&& f) const {
    walk_before(head_ps(p, s), &Record::next_ps, bound, [&](std::uint32_t i) { f(records_[i].triple.object, flags_[i]); });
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
      if (!(flags_[i] & kDead)) f(i);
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
  // Makes room for about this many triples in total (a hint). The tables
  // are made room in by `each(count, work)`, which calls work(k) for every
  // k in [0, count), on several threads if it likes (a table each).
  void reserve(std::size_t triples) {
    reserve(triples, [](std::uint32_t count, auto&& work) {
      for (std::uint32_t k = 0; k < count; ++k) work(k);
    });
  }
  template <typename Each>
  void reserve(std::size_t triples, Each&& each);
  template <typename F>
  void for_subject(TermId s, F&& f) const {
    for (std::uint32_t i = head(by_s_, s); i != kNoTriple; i = next_s_[i])
      if (!(flags_[i] & kDead)) f(i);
  }
  template <typename F>
  void for_object(TermId o, F&& f) const {
    for (std::uint32_t i = head(by_o_, o); i != kNoTriple; i = next_o_[i])
      if (!(flags_[i] & kDead)) f(i);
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
  static std::uint32_t shard(std::uint64_t h) { return static_cast<std::uint32_t>(h) & (kShards - 1); }
  // Stores a triple the duplicate check did not find (its table, empty
  // slot and hash) and links it into the lists; returns its index.
  std::uint32_t append(IndexTable& dedup, IndexTable::Slot& slot, std::uint64_t h, const Triple& t, std::uint8_t flags);
  // One multiply and a fold of the high half into the low one: the low
  // bits pick the slot, the high 32 are the slot's tag.
  static std::uint64_t hash_pair(TermId a, TermId b) {
    const std::uint64_t h = (std::uint64_t{a.value} << 32 | b.value) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  }
  // Head of the (p, s) list / the (p, o) list.
  std::uint32_t head_ps(TermId p, TermId s) const {
    const std::uint64_t h = hash_pair(p, s);
    return ps_[shard(h)].find(h, [&](std::uint32_t i) { return records_[i].triple.predicate == p && records_[i].triple.subject == s; });
  }
  std::uint32_t head_po(TermId p, TermId o) const {
    const std::uint64_t h = hash_pair(p, o);
    return po_[shard(h)].find(h, [&](std::uint32_t i) { return records_[i].triple.predicate == p && records_[i].triple.object == o; });
  }
  // Links triple i into its (predicate, subject) and (predicate, object)
  // lists: the tables `ps` and `po` (its keys' shards).
  void link_pairs(std::uint32_t i, IndexTable* ps, IndexTable* po);
  static std::uint32_t head(const std::vector<std::uint32_t>& v, TermId t) {
    return t.value < v.size() ? v[t.value] : kNoTriple;
  }
  // A stored triple and the next (older) triple of its
  // (predicate, subject), (predicate, object) and predicate lists.
  struct Record {
    // Left unset (the triple too, hence the union): a batch's records are
    // made room for on one thread and written in place by several, so its
    // fresh pages are first touched by those.
    Record() noexcept {}  // NOLINT: no member initialisers on purpose
    Record(const Triple& t, std::uint32_t ps, std::uint32_t po, std::uint32_t p)
        : triple(t), next_ps(ps), next_po(po), next_p(p) {}
    union {
      Triple triple;
    };
    std::uint32_t next_ps, next_po, next_p;
  };
  // A batch is linked this many triples at a time: each group lists the
  // links of its keys (`link_lists_`, the predicate links in `link_row_`),
  // then the records are written range by range, so no two threads write
  // near one record.
  static constexpr std::uint32_t kLinkChunk = 1u << 16;
  // A link for the triple at `at` in the chunk.
  struct LinkAt {
    std::uint32_t at, link;
  };
  // By group: its (predicate, subject) links, then its (predicate, object)
  // links, each in chunk order. A group holds the links of the triples
  // whose keys it owns only, so the lists of all groups together are as
  // long as the chunk, whatever the number of groups.
  std::vector<std::vector<LinkAt>> link_lists_;
  std::vector<std::uint32_t> link_row_;
  using Link = std::uint32_t Record::*;
  bool older_live(Link next, std::uint32_t i) const {
    for (std::uint32_t j = records_[i].*next; j != kNoTriple; j = records_[j].*next)
      if (!(flags_[j] & kDead)) return true;
    return false;
  }
  template <typename F>
  void walk_before(std::uint32_t i, Link next, std::uint32_t bound, F&& f) const {
    while (i != kNoTriple && i >= bound) i = records_[i].*next;
    for (; i != kNoTriple; i = records_[i].*next)
      if (!(flags_[i] & kDead)) f(i);
  }
  // Makes triple i the head of its list in `table` (key hash h); returns
  // the list's former head, or kNoTriple.
  template <typename Same>
  static std::uint32_t link(IndexTable& table, std::uint64_t h, std::uint32_t i, Same&& same) {
    IndexTable::Slot& slot = table.slot(h, same);
    if (IndexTable::vacant(slot)) {
      table.fill(slot, h, i);
      return kNoTriple;
    }
    return std::exchange(slot.index, i);
  }
  // Makes triple i the head of term t's list in `heads`; returns the former head.
  [[gnu::always_inline]] static std::uint32_t push_head(std::vector<std::uint32_t>& heads, TermId t, std::uint32_t i) {
    if (t.value >= heads.size()) [[unlikely]]
      heads.resize(std::max<std::size_t>(t.value + 1, heads.size() * 2), kNoTriple);
    return std::exchange(heads[t.value], i);
  }

  std::vector<Record, trelvanic_memory::HugePageAllocator<Record>> records_;
  // The flags of each record, beside the records: a record is then 24
  // bytes, not 28.
  std::vector<std::uint8_t, trelvanic_memory::HugePageAllocator<std::uint8_t>> flags_;
  IndexTable dedup_[kShards];  // every stored triple, dead ones too
  IndexTable ps_[kShards], po_[kShards];
  std::vector<std::uint32_t> next_s_, next_o_;
  std::vector<std::uint32_t> by_p_, by_s_, by_o_;
  bool term_lists_ = false;
};

template <typename Each>
void TripleStore::reserve(std::size_t triples, Each&& each) {
  if (triples <= records_.size()) return;
  records_.reserve(triples);
  flags_.reserve(triples);
  // Keys spread evenly over the shards (a shard's count strays from its
  // share by a fraction of a percent at a few thousand keys a shard and
  // more); a shard's table takes its share and a hundred-and-twenty-eighth
  // more. The list heads: the (predicate, subject) keys
  // are commonly a third to a half as many as the triples, the
  // (predicate, object) keys far fewer (a class, a value shared by many
  // subjects); tables reserved so spare most of their growth steps (each a
  // new table), and the rest grow.
  const std::size_t share = triples / kShards + triples / (kShards * 128);
  each(kShards, [&](std::uint32_t k) {
    dedup_[k].reserve(share);
    ps_[k].reserve(share / 3);
    po_[k].reserve(share / 8);
  });
}

template <typename Get, typename Each>
void TripleStore::append_claimed(std::size_t count, Get&& get, Each&& each) {
  const std::size_t first = records_.size();
  records_.resize(first + count);
  flags_.resize(first + count);
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  const auto pieces = static_cast<std::uint32_t>((count + kPiece - 1) / kPiece);
  std::vector<std::uint32_t> top(pieces, 0);
  each(pieces, [&](std::uint32_t piece) {
    const std::size_t end = std::min(count, (piece + std::size_t{1}) * kPiece);
    for (std::size_t k = piece * kPiece; k < end; ++k) {
      const auto [t, flags] = get(k);
      records_[first + k] = Record(t, kNoTriple, kNoTriple, kNoTriple);
      flags_[first + k] = flags;
      top[piece] = std::max(top[piece], t.predicate.value);
    }
  });
  const std::uint32_t most = pieces ? *std::max_element(top.begin(), top.end()) : 0;
  if (most >= by_p_.size()) by_p_.resize(std::max<std::size_t>(most + 1, by_p_.size() * 2), kNoTriple);
  if (term_lists_)
    for (std::size_t i = first; i < records_.size(); ++i) {
      next_s_.push_back(push_head(by_s_, records_[i].triple.subject, static_cast<std::uint32_t>(i)));
      next_o_.push_back(push_head(by_o_, records_[i].triple.object, static_cast<std::uint32_t>(i)));
    }
}

template <typename Place, typename Each>
void TripleStore::link_claimed(std::uint32_t first, std::uint32_t groups, Each&& each, Place&& place) {
  const auto end = static_cast<std::uint32_t>(records_.size());
  // Lists as long as the batch, up to a chunk; lists kept from a far
  // longer batch are given back (the last rounds are short, and the store
  // is at its largest then).
  const std::uint32_t chunk = std::min(kLinkChunk, std::max(end - first, 1u));
  if (link_row_.capacity() > 2 * std::size_t{chunk}) std::vector<std::uint32_t>().swap(link_row_);
  link_row_.resize(chunk);
  link_lists_.resize(std::size_t{groups} * 2);
  const std::size_t share = chunk / groups + 64;
  for (auto& list : link_lists_)
    if (list.capacity() > 4 * share) std::vector<LinkAt>().swap(list);
  auto owner = [groups](std::uint64_t h) { return shard(h) % groups; };
  for (std::uint32_t start = first; start < end; start += chunk) {
    const std::uint32_t stop = std::min(end, start + chunk);
    each(groups, [&](std::uint32_t group) {
      // Filled through lists of this thread's own: the lists' headers sit
      // side by side in `link_lists_`.
      std::vector<LinkAt> ps, po;
      ps.swap(link_lists_[std::size_t{group} * 2]);
      po.swap(link_lists_[std::size_t{group} * 2 + 1]);
      ps.clear();
      po.clear();
      std::uint32_t* by_p = link_row_.data();
      for (std::uint32_t i = start; i < stop; ++i) {
        const Triple t = records_[i].triple;
        const std::uint64_t h = hash_triple(t);
        if (owner(h) == group) dedup_[shard(h)].at(place(i - first)).index = i;
        const std::uint64_t hs = hash_pair(t.predicate, t.subject);
        if (owner(hs) == group)
          ps.push_back({i - start, link(ps_[shard(hs)], hs, i, [&](std::uint32_t j) {
                          return records_[j].triple.predicate == t.predicate && records_[j].triple.subject == t.subject;
                        })});
        const std::uint64_t ho = hash_pair(t.predicate, t.object);
        if (owner(ho) == group)
          po.push_back({i - start, link(po_[shard(ho)], ho, i, [&](std::uint32_t j) {
                          return records_[j].triple.predicate == t.predicate && records_[j].triple.object == t.object;
                        })});
        if (group == 0) by_p[i - start] = std::exchange(by_p_[t.predicate.value], i);
      }
      ps.swap(link_lists_[std::size_t{group} * 2]);
      po.swap(link_lists_[std::size_t{group} * 2 + 1]);
    });
    // The records, a range per piece of work: from each list, the part
    // that falls in the range.
    constexpr std::uint32_t kRange = 1u << 12;
    each((stop - start + kRange - 1) / kRange, [&](std::uint32_t range) {
      const std::uint32_t from = range * kRange, to = std::min(stop - start, from + kRange);
      for (std::size_t l = 0; l < link_lists_.size(); ++l) {
        const std::vector<LinkAt>& list = link_lists_[l];
        const Link next = l % 2 == 0 ? &Record::next_ps : &Record::next_po;
        auto at = std::lower_bound(list.begin(), list.end(), from, [](const LinkAt& a, std::uint32_t k) { return a.at < k; });
        for (; at != list.end() && at->at < to; ++at) records_[start + at->at].*next = at->link;
      }
      for (std::uint32_t k = from; k < to; ++k) records_[start + k].next_p = link_row_[k];
    });
  }
}

}  // namespace trelvanic_materializer
