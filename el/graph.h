// EL engine: CompletionGraph: the state of an EL saturation.
//
// One Context per concept of the NormalForm. A context C stands for a
// generic element of C and holds
//   - subsumers: every A with C ⊑ A derived so far (C itself and ⊤ included),
//   - link_keys: outgoing links (r, D) meaning C ⊑ ∃r.D, packed into one
//     32-bit word (below); kept at the source, whose memory is warm while
//     its conclusions are made, so the duplicate test before queueing a
//     link is cheap,
//   - preds: incoming links (r, P), each meaning P ⊑ ∃r.C, apart from
//   - closure_preds (in `extra`, below): incoming links (r, P) that the
//     transitivity of r itself derived (P ⊑ ∃r.Q, Q ⊑ ∃r.C); few contexts
//     have any. No transitivity takes a closure link as
//     its first premise: the link stands for a path of links of sub-roles
//     whose first step is no closure link and composes in its place, so
//     nothing is lost, and a path of n steps costs O(n²) compositions
//     instead of O(n³),
//   - succs: outgoing links (r, D) meaning C ⊑ ∃r.D, kept only for roles that
//     can be the second step of a property chain (nothing else reads them),
//   - neg_fillers: the subsumers that are fillers of some ∃s.A ⊑ B, so a new
//     incoming link finds the left-existential rules that apply to it
//     without scanning all subsumers,
//   - disjoint_seen: for each disjointness group met, the first member seen,
//   - in `extra`, made when first needed: selfs, the roles r over which the
//     element loops (C ⊑ ∃r.Self); nominals, the nominals among the
//     subsumers (the context itself left out); holders, in a nominal's
//     context, the contexts that hold it,
//   - nonempty: the concept has an element in every model (⊤, a nominal,
//     or a filler of a link from a nonempty context; in a saturation under
//     an assumption, also what the assumption makes nonempty).
// Contexts are activated on demand: every class and ⊤ at the start, any
// other concept when it first becomes the filler of a link.
//
// A pair (role, concept) of a link or a link list is one 32-bit word,
// concept << role_bits | role, whenever every such pair fits below the
// all-ones word; otherwise (some billions of pairs) the lists take two
// words a pair and the outgoing links sit in 64-bit sets beside the
// contexts. Only the graph packs and unpacks them: the link lists are read
// and written through it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "el/id_set.h"

namespace trelvanic_el {

struct Edge {
  uint32_t role;
  uint32_t node;
};

// A growable list of 32-bit words in one pointer: length and room sit in
// front of the words, and an empty list allocates nothing. Grows by half
// (a context's incoming links are the bulk of the graph after its
// subsumers).
class WordList {
 public:
  WordList() = default;
  WordList(WordList&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  WordList& operator=(WordList&& o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;
  ~WordList() { std::free(h_); }

  uint32_t size() const { return h_ != nullptr ? h_->size : 0; }
  bool empty() const { return size() == 0; }
  const uint32_t* begin() const { return h_ != nullptr ? words() : nullptr; }
  const uint32_t* end() const { return h_ != nullptr ? words() + h_->size : nullptr; }
  void push_back(uint32_t w) {
    if (h_ == nullptr || h_->size == h_->capacity) grow();
    words()[h_->size++] = w;
  }
  void clear() {
    std::free(h_);
    h_ = nullptr;
  }
  size_t memory_bytes() const { return h_ != nullptr ? sizeof(Header) + size_t{h_->capacity} * sizeof(uint32_t) : 0; }

 private:
  struct Header {
    uint32_t size;
    uint32_t capacity;
  };
  uint32_t* words() const { return reinterpret_cast<uint32_t*>(h_ + 1); }
  void grow() {
    const uint32_t capacity = h_ == nullptr ? 2 : h_->capacity + h_->capacity / 2 + 1;
    // A new block and a copy, not realloc: on many threads the list most
    // often grows on another worker than the one whose heap holds it, and
    // realloc would hold that heap's lock for the whole move (and leave
    // the new block there too): eight workers lost about a quarter of the
    // saturation's wall time waiting on those locks.
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size_t{capacity} * sizeof(uint32_t)));
    if (h == nullptr) throw std::bad_alloc();
    if (h_ == nullptr) {
      h->size = 0;
    } else {
      std::memcpy(h, h_, sizeof(Header) + size_t{h_->size} * sizeof(uint32_t));
      std::free(h_);
    }
    h->capacity = capacity;
    h_ = h;
  }
  Header* h_ = nullptr;
};

// What only nominals, self restrictions and disjointness need, kept apart
// so that a context without them costs one pointer.
struct ContextExtra {
  WordList closure_preds;  // packed (role, source); few contexts have any
  std::vector<uint32_t> nominals;
  std::vector<uint32_t> holders;
  std::vector<uint32_t> selfs;      // roles r with C ⊑ ∃r.Self
  std::vector<Edge> disjoint_seen;  // (group, member)
};

// The fields are in the order the rules read them: a new subsumer reads
// the set and the flags, then for a filler of ∃s.A ⊑ B the neg_fillers and
// preds; a new outgoing link reads link_keys and succs. A record spans two
// cache lines (72 bytes), and the first of these runs mostly stays in one.
struct Context {
  IdSet<uint32_t> subsumers;
  bool active = false;
  bool nonempty = false;
  bool bottom = false;  // ⊥ is a subsumer: the concept is unsatisfiable
  WordList neg_fillers;
  WordList preds;             // packed (role, source)
  IdSet<uint32_t> link_keys;  // packed (role, filler); empty when the graph is wide
  WordList succs;             // packed (role, filler)
  std::unique_ptr<ContextExtra> extra;  // made on first use

  ContextExtra& more() {
    if (!extra) extra = std::make_unique<ContextExtra>();
    return *extra;
  }
  std::span<const uint32_t> nominals() const { return extra ? std::span<const uint32_t>(extra->nominals) : std::span<const uint32_t>(); }
  std::span<const uint32_t> holders() const { return extra ? std::span<const uint32_t>(extra->holders) : std::span<const uint32_t>(); }
  std::span<const uint32_t> selfs() const { return extra ? std::span<const uint32_t>(extra->selfs) : std::span<const uint32_t>(); }
};

// The graph's memory by part, in bytes.
struct GraphMemory {
  size_t contexts = 0;   // the Context records themselves
  size_t subsumers = 0;
  size_t links = 0;      // outgoing link sets
  size_t incoming = 0;   // preds and closure_preds
  size_t other = 0;      // succs, neg_fillers, extras
  size_t total() const { return contexts + subsumers + links + incoming + other; }
};

class CompletionGraph {
 public:
  CompletionGraph() = default;
  explicit CompletionGraph(uint32_t concept_count, uint32_t role_count = 1) { grow(concept_count, role_count); }

  uint32_t concept_count() const { return static_cast<uint32_t>(contexts_.size()); }
  // Makes room for concepts and roles added later (new classes,
  // individuals, properties); existing contexts keep their state (their
  // links are packed anew when the packing changes).
  void grow(uint32_t concept_count, uint32_t role_count);
  Context& context(uint32_t c) { return contexts_[c]; }
  const Context& context(uint32_t c) const { return contexts_[c]; }

  // C ⊑ A was derived (also C ⊑ A for every A once C is unsatisfiable).
  bool subsumes(uint32_t c, uint32_t a) const {
    const Context& x = contexts_[c];
    return x.bottom || x.subsumers.contains(a);
  }
  bool unsatisfiable(uint32_t c) const { return contexts_[c].bottom; }

  // The outgoing link c ⊑ ∃r.d; true when it is new.
  bool insert_link(uint32_t c, uint32_t r, uint32_t d) {
    if (wide_) return wide_links_[c].insert(wide_key(r, d));
    return contexts_[c].link_keys.insert(pack(r, d));
  }
  bool has_link(uint32_t c, uint32_t r, uint32_t d) const {
    if (wide_) return wide_links_[c].contains(wide_key(r, d));
    return contexts_[c].link_keys.contains(pack(r, d));
  }
  uint32_t link_count(uint32_t c) const { return wide_ ? wide_links_[c].size() : contexts_[c].link_keys.size(); }
  // Calls f(role, filler) for every outgoing link of c, in no fixed order.
  template <typename F>
  void for_each_link(uint32_t c, F&& f) const {
    if (wide_) {
      wide_links_[c].for_each([&](uint64_t k) { f(static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)); });
    } else {
      contexts_[c].link_keys.for_each([&](uint32_t k) { f(k & role_mask_, k >> role_bits_); });
    }
  }

  // Appends (role, node) to one of a context's link lists.
  void push_edge(WordList& list, uint32_t role, uint32_t node) const {
    if (wide_) {
      list.push_back(role);
      list.push_back(node);
    } else {
      list.push_back(pack(role, node));
    }
  }
  // Calls f(Edge) for every (role, node) of a link list.
  template <typename F>
  void for_each_edge(const WordList& list, F&& f) const {
    const uint32_t* w = list.begin();
    const uint32_t* end = list.end();
    if (wide_) {
      for (; w != end; w += 2) f(Edge{w[0], w[1]});
    } else {
      for (; w != end; ++w) f(Edge{*w & role_mask_, *w >> role_bits_});
    }
  }
  // Calls f(edge) for every incoming link of c, closure links included.
  template <typename F>
  void for_each_pred(uint32_t c, F&& f) const {
    const Context& x = contexts_[c];
    for_each_edge(x.preds, f);
    if (x.extra) for_each_edge(x.extra->closure_preds, f);
  }

  size_t memory_bytes() const { return memory().total(); }
  GraphMemory memory() const;

  // The concepts every element (every context but a data range's) holds
  // since some ∃U.A ⊑ B fired: an A with an element in every model was
  // found (engine.h). True when b is new.
  bool add_everywhere(uint32_t b) {
    if (std::find(everywhere_.begin(), everywhere_.end(), b) != everywhere_.end()) return false;
    everywhere_.push_back(b);
    return true;
  }
  std::span<const uint32_t> everywhere() const { return everywhere_; }

 private:
  uint32_t pack(uint32_t r, uint32_t d) const { return (d << role_bits_) | r; }
  static uint64_t wide_key(uint32_t r, uint32_t d) { return (uint64_t{r} << 32) | d; }

  std::vector<Context> contexts_;
  uint32_t role_count_ = 0;
  uint32_t role_bits_ = 0;
  uint32_t role_mask_ = 0;
  bool wide_ = false;
  std::vector<IdSet<uint64_t>> wide_links_;  // per context, when wide_
  std::vector<uint32_t> everywhere_;
};

}  // namespace trelvanic_el
