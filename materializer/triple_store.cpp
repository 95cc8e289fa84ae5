#include "materializer/triple_store.h"

namespace trelvanic_materializer {

std::uint32_t TripleStore::append(IndexTable::Slot& slot, std::uint64_t h, const Triple& t, std::uint8_t flags) {
  auto i = static_cast<std::uint32_t>(rows_.size());
  dedup_.fill(slot, h, i);
  // The links first (their checks read older rows only), then the row
  // is written once.
  const std::uint32_t next_ps = link(ps_, hash_pair(t.predicate, t.subject), i, [&](std::uint32_t j) { return rows_[j].t.predicate == t.predicate && rows_[j].t.subject == t.subject; });
  const std::uint32_t next_po = link(po_, hash_pair(t.predicate, t.object), i, [&](std::uint32_t j) { return rows_[j].t.predicate == t.predicate && rows_[j].t.object == t.object; });
  rows_.push_back(Row{t, next_ps, next_po, push_head(by_p_, t.predicate, i), flags});
  if (term_lists_) {
    next_s_.push_back(push_head(by_s_, t.subject, i));
    next_o_.push_back(push_head(by_o_, t.object, i));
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
  const std::uint32_t previous = slot.index;
  slot.index = i;
  return previous;
}

void TripleStore::reserve(std::size_t triples) {
  if (triples <= rows_.size()) return;
  rows_.reserve(triples);
  dedup_.reserve(triples);
  // The list heads: a key per two triples is a common share, and a table
  // reserved so spares most of its growth steps (each a new table).
  ps_.reserve(triples / 2);
  po_.reserve(triples / 2);
}

void TripleStore::enable_term_lists() {
  if (term_lists_) return;
  term_lists_ = true;
  next_s_.reserve(rows_.size());
  next_o_.reserve(rows_.size());
  for (std::uint32_t i = 0; i < rows_.size(); ++i) {
    next_s_.push_back(push_head(by_s_, rows_[i].t.subject, i));
    next_o_.push_back(push_head(by_o_, rows_[i].t.object, i));
  }
}

TermId TripleStore::first_object(TermId p, TermId s) const {
  for (std::uint32_t i = head_ps(p, s); i != kNoTriple; i = rows_[i].next_ps)
    if (!(rows_[i].flags & kDead)) return rows_[i].t.object;
  return TermId{};
}

}  // namespace trelvanic_materializer
