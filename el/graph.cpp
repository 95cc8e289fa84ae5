#include "el/graph.h"

#include <algorithm>
#include <bit>

namespace trelvanic_el {

void CompletionGraph::grow(uint32_t concept_count, uint32_t role_count) {
  if (concept_count > contexts_.size()) contexts_.resize(concept_count);
  role_count_ = std::max(role_count_, role_count);
  const uint32_t bits = static_cast<uint32_t>(std::bit_width(std::max<uint32_t>(role_count_, 1) - 1));
  // The largest word, (concepts << bits) - 1, stays below the all-ones word
  // that the sets keep for their empty slots.
  const bool wide = (uint64_t{contexts_.size()} << bits) > uint64_t{0xFFFFFFFFu};
  if (wide_ && wide) {
    wide_links_.resize(contexts_.size());
    return;
  }
  if (wide == wide_ && bits == role_bits_) return;
  // The packing changes: every link list is written anew.
  CompletionGraph old;
  old.role_bits_ = role_bits_;
  old.role_mask_ = role_mask_;
  old.wide_ = wide_;
  old.wide_links_.swap(wide_links_);
  role_bits_ = bits;
  role_mask_ = (uint32_t{1} << bits) - 1;
  wide_ = wide;
  if (wide_) wide_links_.resize(contexts_.size());
  std::vector<Edge> edges;
  for (uint32_t c = 0; c < contexts_.size(); ++c) {
    Context& x = contexts_[c];
    edges.clear();
    if (old.wide_) {
      if (c < old.wide_links_.size()) {
        old.wide_links_[c].for_each([&](uint64_t k) { edges.push_back({static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)}); });
      }
    } else {
      x.link_keys.for_each([&](uint32_t k) { edges.push_back({k & old.role_mask_, k >> old.role_bits_}); });
    }
    x.link_keys = IdSet<uint32_t>();
    for (const Edge& e : edges) insert_link(c, e.role, e.node);
    for (WordList* list : {&x.preds, x.extra ? &x.extra->closure_preds : nullptr, &x.succs}) {
      if (list == nullptr) continue;
      edges.clear();
      old.for_each_edge(*list, [&](const Edge& e) { edges.push_back(e); });
      list->clear();
      for (const Edge& e : edges) push_edge(*list, e.role, e.node);
    }
  }
}

GraphMemory CompletionGraph::memory() const {
  GraphMemory m;
  m.contexts = contexts_.capacity() * sizeof(Context);
  for (const IdSet<uint64_t>& s : wide_links_) m.links += sizeof(s) + s.memory_bytes();
  for (const Context& c : contexts_) {
    m.subsumers += c.subsumers.memory_bytes();
    m.links += c.link_keys.memory_bytes();
    m.incoming += c.preds.memory_bytes();
    m.other += c.succs.memory_bytes() + c.neg_fillers.memory_bytes();
    if (c.extra) {
      m.incoming += c.extra->closure_preds.memory_bytes();
      m.other += sizeof(ContextExtra) +
                 (c.extra->nominals.capacity() + c.extra->holders.capacity() + c.extra->selfs.capacity()) *
                     sizeof(uint32_t) +
                 c.extra->disjoint_seen.capacity() * sizeof(Edge);
    }
  }
  return m;
}

}  // namespace trelvanic_el
