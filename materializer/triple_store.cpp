/*
 * Stores a triple the duplicate check did not find, links it into every list, builds the
 * by-subject and by-object lists late, and reads the first live object of a (predicate, subject)
 * list. New triples become list heads, so each list runs newest first.
 */
#include "materializer/triple_store.h"

namespace trelvanic_materializer {

std::uint32_t TripleStore::append(IndexTable& dedup, IndexTable::Slot& slot, std::uint64_t h, const Triple& t,
                                  std::uint8_t flags) {
  auto i = static_cast<std::uint32_t>(records_.size());
  dedup.fill(slot, h, i);
  const Triple stored = t;  // t may name a record, which the append can move
  // The predicate list's former head becomes this record's next_p, so it is taken before the
  // record is pushed.
  const std::uint32_t next_p = push_head(by_p_, stored.predicate, i);
  records_.push_back(Record(stored, kNoTriple, kNoTriple, next_p));
  flags_.push_back(flags);
  link_pairs(i, &ps_[shard(hash_pair(stored.predicate, stored.subject))],
             &po_[shard(hash_pair(stored.predicate, stored.object))]);
  if (term_lists_) {
    next_s_.push_back(push_head(by_s_, stored.subject, i));
    next_o_.push_back(push_head(by_o_, stored.object, i));
  }
  return i;
}

// A null table pointer leaves that list's link unset.
void TripleStore::link_pairs(std::uint32_t i, IndexTable* ps, IndexTable* po) {
  const Triple t = records_[i].triple;
  if (ps)
    records_[i].next_ps = link(*ps, hash_pair(t.predicate, t.subject), i, [&](std::uint32_t j) {
      return records_[j].triple.predicate == t.predicate && records_[j].triple.subject == t.subject;
    });
  if (po)
    records_[i].next_po = link(*po, hash_pair(t.predicate, t.object), i, [&](std::uint32_t j) {
      return records_[j].triple.predicate == t.predicate && records_[j].triple.object == t.object;
    });
}

void TripleStore::enable_term_lists() {
  if (term_lists_) return;
  term_lists_ = true;
  next_s_.reserve(records_.size());
  next_o_.reserve(records_.size());
  // Walking oldest first leaves each term's head at its newest triple, as appends made one by one
  // would.
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    next_s_.push_back(push_head(by_s_, records_[i].triple.subject, i));
    next_o_.push_back(push_head(by_o_, records_[i].triple.object, i));
  }
}

TermId TripleStore::first_object(TermId p, TermId s) const {
  // The list runs newest first, so this returns the most recently stored live object.
  for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = records_[i].next_ps)
    if (!(flags_[i] & kDead)) return records_[i].triple.object;
  return TermId{};
}

}  // namespace trelvanic_materializer
