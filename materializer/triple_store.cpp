#include "materializer/triple_store.h"

namespace trelvanic_materializer {

std::uint32_t TripleStore::append(IndexTable::Slot& slot, std::uint64_t h, const Triple& t, std::uint8_t flags) {
  auto i = static_cast<std::uint32_t>(records_.size());
  dedup_.fill(slot, h, i);
  const Triple stored = t;  // t may name a record, which the append can move
  const std::uint32_t next_ps = link(ps_, hash_pair(stored.predicate, stored.subject), i, [&](std::uint32_t j) {
    return records_[j].triple.predicate == stored.predicate && records_[j].triple.subject == stored.subject;
  });
  const std::uint32_t next_po = link(po_, hash_pair(stored.predicate, stored.object), i, [&](std::uint32_t j) {
    return records_[j].triple.predicate == stored.predicate && records_[j].triple.object == stored.object;
  });
  const std::uint32_t next_p = push_head(by_p_, stored.predicate, i);
  records_.push_back(Record{stored, next_ps, next_po, next_p, flags});
  if (term_lists_) {
    next_s_.push_back(push_head(by_s_, stored.subject, i));
    next_o_.push_back(push_head(by_o_, stored.object, i));
  }
  return i;
}

template <typename Same>
std::uint32_t TripleStore::link(IndexTable& table, std::uint64_t h, std::uint32_t i, Same&& same) {
  IndexTable::Slot& slot = table.slot(h, same);
  if (IndexTable::vacant(slot)) {
    table.fill(slot, h, i);
    return kNoTriple;
  }
  return std::exchange(slot.index, i);
}

void TripleStore::reserve(std::size_t triples) {
  if (triples <= records_.size()) return;
  records_.reserve(triples);
  dedup_.reserve(triples);
  // The list heads: a key per two triples is a common share, and a table
  // reserved so spares most of its growth steps (each a new table).
  ps_.reserve(triples / 2);
  po_.reserve(triples / 2);
}

void TripleStore::enable_term_lists() {
  if (term_lists_) return;
  term_lists_ = true;
  next_s_.reserve(records_.size());
  next_o_.reserve(records_.size());
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    next_s_.push_back(push_head(by_s_, records_[i].triple.subject, i));
    next_o_.push_back(push_head(by_o_, records_[i].triple.object, i));
  }
}

TermId TripleStore::first_object(TermId p, TermId s) const {
  for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = records_[i].next_ps)
    if (!(records_[i].flags & kDead)) return records_[i].triple.object;
  return TermId{};
}

}  // namespace trelvanic_materializer
