#include "materializer/triple_store.h"

namespace trelvanic_materializer {

std::uint32_t TripleStore::append(IndexTable::Slot& slot, std::uint64_t h, const Triple& t, std::uint8_t flags) {
  auto i = static_cast<std::uint32_t>(triples_.size());
  dedup_.fill(slot, h, i);
  triples_.push_back(t);
  flags_.push_back(flags);
  link(ps_, next_ps_, hash_pair(t.predicate, t.subject), i, [&](std::uint32_t j) { return triples_[j].predicate == t.predicate && triples_[j].subject == t.subject; });
  link(po_, next_po_, hash_pair(t.predicate, t.object), i, [&](std::uint32_t j) { return triples_[j].predicate == t.predicate && triples_[j].object == t.object; });
  push(by_p_, next_p_, t.predicate, i);
  if (term_lists_) {
    push(by_s_, next_s_, t.subject, i);
    push(by_o_, next_o_, t.object, i);
  }
  return i;
}

template <typename Same>
void TripleStore::link(IndexTable& table, std::vector<std::uint32_t>& next, std::uint64_t h, std::uint32_t i,
                       Same&& same) {
  IndexTable::Slot& slot = table.slot(h, same);
  if (IndexTable::vacant(slot)) {
    next.push_back(kNoTriple);
    table.fill(slot, h, i);
  } else {
    next.push_back(slot.index);
    slot.index = i;
  }
}

void TripleStore::reserve(std::size_t triples) {
  if (triples <= triples_.size()) return;
  triples_.reserve(triples);
  flags_.reserve(triples);
  dedup_.reserve(triples);
  // The list heads: a key per two triples is a common share, and a table
  // reserved so spares most of its growth steps (each a new table).
  ps_.reserve(triples / 2);
  po_.reserve(triples / 2);
  next_ps_.reserve(triples);
  next_po_.reserve(triples);
  next_p_.reserve(triples);
}

void TripleStore::enable_term_lists() {
  if (term_lists_) return;
  term_lists_ = true;
  next_s_.reserve(triples_.size());
  next_o_.reserve(triples_.size());
  for (std::uint32_t i = 0; i < triples_.size(); ++i) {
    push(by_s_, next_s_, triples_[i].subject, i);
    push(by_o_, next_o_, triples_[i].object, i);
  }
}

TermId TripleStore::first_object(TermId p, TermId s) const {
  for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = next_ps_[i])
    if (!(flags_[i] & kDead)) return triples_[i].object;
  return TermId{};
}

}  // namespace trelvanic_materializer
