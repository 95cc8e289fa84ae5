#include "cb/saturation.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "cb/rule_index.h"
#include "core/cancel.h"

namespace trelvanic_cb {

namespace {

// Literal and condition codes: the rank in the top bits, so that the
// numeric order is the calculus's order on head literals.
//   A(y)      A                     (rank 0; as a condition too)
//   S(y, x)   kRank1 | S            (conditions only)
//   A(x)      kRank1 | A for ⊤ and the named classes, kRank2 | A else;
//             as a condition kRank2 | A
//   ∃R.B(x)   kRank3 | e            (e: the existential's index)
constexpr uint32_t kRankShift = 28;
constexpr uint32_t kRank1 = 1u << kRankShift;
constexpr uint32_t kRank2 = 2u << kRankShift;
constexpr uint32_t kRank3 = 3u << kRankShift;
constexpr uint32_t kPayload = kRank1 - 1;

uint32_t rank(uint32_t code) { return code >> kRankShift; }

struct Clause {
  std::vector<uint32_t> body;  // conditions, ascending
  std::vector<uint32_t> head;  // literals, ascending: the greatest last
  bool dead = false;           // subsumed by a later clause: read no more
};

// The key under which the clauses with an empty head are filed.
constexpr uint32_t kNoLiteral = UINT32_MAX;

struct Edge {
  uint32_t from, to, role, literal;
  std::vector<uint32_t> triggers;  // clauses of `from` whose ∃ literal made it
};

struct Context {
  std::vector<Clause> clauses;
  absl::flat_hash_set<std::vector<uint32_t>> keys;
  // Clauses by each literal a rule reads in them.
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> readable;
  // Clauses whose head holds predecessor literals alone.
  std::vector<uint32_t> backward;
  // Clauses with a condition A(x), by the A resolved next.
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> waiting;
  absl::flat_hash_set<uint32_t> units;  // L with → L
  bool empty = false;                   // → ⊥ derived
  // Clauses by their least head literal (kNoLiteral: none), and by each.
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> by_least;
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> by_literal;
  absl::flat_hash_map<uint32_t, uint32_t> edges_out;  // ∃ literal -> edge
  std::vector<uint32_t> edges_in;
  // Universals A ⊑ ∀S.C whose A some clause here is read at, over roles
  // some edge can take (they go to the targets of the edges over roles
  // below S), and the universals taken in from predecessors.
  std::vector<uint32_t> forward;
  absl::flat_hash_set<uint32_t> universals_in;
  trelvanic_el::IdSet<uint32_t> subsumers;  // filled after the run
};

// The heap a vector of n literal codes takes: malloc's chunk, its header
// and 16-byte rounding included (32 bytes at least).
constexpr uint64_t heap_of(size_t n) {
  if (n == 0) return 0;
  const uint64_t chunk = (4 * n + 8 + 15) / 16 * 16;
  return chunk < 32 ? 32 : chunk;
}

// What one kept clause holds: its record (vectors grow by half again), its
// conditions and literals, the copy of both that keys it in the context's
// set (a slot of the set, at most 7/8 full and doubled when full, holds
// about 1.5 slots), and its entries in the context's indexes (least
// literal, each literal, each literal read), each a slot of a map and a
// list of its own where the literal is new to the context, as most are.
// Calibrated on GALEN-EL without its transitive properties: 13 M clauses,
// mostly units, held 5.5 GB resident (423 bytes a clause).
constexpr uint64_t kept_bytes(size_t body, size_t head) {
  return 3 * sizeof(Clause) / 2 + heap_of(body) + heap_of(head) + heap_of(body + head + 1) +
         3 * sizeof(std::vector<uint32_t>) / 2 + 64 * (2 * head + 1);
}

// What a clause waiting in the queue holds until it is read.
constexpr uint64_t queued_bytes(size_t body, size_t head) {
  return sizeof(std::pair<uint32_t, Clause>) + heap_of(body) + heap_of(head);
}

std::span<const uint32_t> find_list(const absl::flat_hash_map<uint32_t, std::vector<uint32_t>>& m, uint32_t key) {
  auto it = m.find(key);
  if (it == m.end()) return {};
  return it->second;
}

}  // namespace

class CbSaturation::Impl {
 public:
  explicit Impl(const CbNormalForm& nf) : nf_(nf), index_(nf), contexts_(nf.concept_count) {}

  CbStats run(bool classes, uint64_t memory_limit) {
    std::vector<uint32_t> roots;
    if (classes)
      for (uint32_t i = 0; i < nf_.class_count; ++i) roots.push_back(i);
    return run(roots, memory_limit);
  }

  CbStats run(std::span<const uint32_t> roots, uint64_t memory_limit) {
    limit_ = memory_limit;
    make(kTop);
    for (uint32_t i : roots) make(CbNormalForm::class_concept(i));
    trelvanic_core::CancelPoll cancelled;
    while (!queue_.empty() && !stats_.out_of_memory) {
      if (cancelled()) {
        stats_.cancelled = true;
        break;
      }
      auto [v, c] = std::move(queue_.front());
      queue_.pop_front();
      queued_ -= queued_bytes(c.body.size(), c.head.size());
      add(v, std::move(c));
    }
    queue_.clear();
    for (uint32_t c = 0; c < contexts_.size(); ++c) {
      if (!contexts_[c] || !(c == kTop || nf_.is_class(c))) continue;
      Context& cx = *contexts_[c];
      for (uint32_t l : cx.units)
        if (rank(l) == 1) cx.subsumers.insert(l & kPayload);
    }
    stats_.memory_bytes = bytes_ + queued_;
    return stats_;
  }

  const trelvanic_el::IdSet<uint32_t>& subsumers(uint32_t node) const {
    if (node < contexts_.size() && contexts_[node]) return contexts_[node]->subsumers;
    return none_;
  }
  bool unsatisfiable(uint32_t node) const {
    const bool top_empty = contexts_[kTop] && contexts_[kTop]->empty;
    return top_empty || (node < contexts_.size() && contexts_[node] && contexts_[node]->empty);
  }

 private:
  uint32_t x_literal(uint32_t c) const { return (c == kTop || nf_.is_class(c) ? kRank1 : kRank2) | c; }
  uint32_t head_literal(uint32_t form_literal) const {
    if ((form_literal & kExistential) != 0) return kRank3 | (form_literal & ~kExistential);
    return x_literal(form_literal);
  }

  Context& context(uint32_t c) { return *contexts_[c]; }

  // core: the context of concept c, made with → ⊤(x) and → c(x).
  void make(uint32_t c) {
    if (contexts_[c]) return;
    contexts_[c] = std::make_unique<Context>();
    ++stats_.contexts;
    enqueue(c, Clause{{}, {x_literal(kTop)}});
    if (c != kTop) enqueue(c, Clause{{}, {x_literal(c)}});
  }

  void derive(uint32_t v, std::vector<uint32_t> body, std::vector<uint32_t> head) {
    std::sort(body.begin(), body.end());
    body.erase(std::unique(body.begin(), body.end()), body.end());
    std::sort(head.begin(), head.end());
    head.erase(std::unique(head.begin(), head.end()), head.end());
    enqueue(v, Clause{std::move(body), std::move(head)});
  }

  // Queues a clause for context v; a queue past the memory limit (with
  // the clauses kept) stops the run.
  void enqueue(uint32_t v, Clause c) {
    queued_ += queued_bytes(c.body.size(), c.head.size());
    if (limit_ != 0 && bytes_ + queued_ > limit_) stats_.out_of_memory = true;
    queue_.push_back({v, std::move(c)});
  }

  // Whether a clause says nothing: a condition A(y) with the literal A(y),
  // or a condition A(x) with the literal A(x).
  bool tautology(const Clause& c) const {
    for (uint32_t b : c.body) {
      const uint32_t l = rank(b) == 0 ? b : rank(b) == 2 ? x_literal(b & kPayload) : UINT32_MAX;
      if (l != UINT32_MAX && std::binary_search(c.head.begin(), c.head.end(), l)) return true;
    }
    return false;
  }

  static bool subsumes(const Clause& d, const Clause& c) {
    return d.head.size() <= c.head.size() && d.body.size() <= c.body.size() &&
           std::includes(c.head.begin(), c.head.end(), d.head.begin(), d.head.end()) &&
           std::includes(c.body.begin(), c.body.end(), d.body.begin(), d.body.end());
  }

  // Whether a clause of the context subsumes c: its conditions among c's,
  // its literals among c's (so its least literal is one of c's, or it has
  // none).
  static bool subsumed(const Context& cx, const Clause& c) {
    auto any = [&](uint32_t key) {
      for (uint32_t d : find_list(cx.by_least, key))
        if (!cx.clauses[d].dead && subsumes(cx.clauses[d], c)) return true;
      return false;
    };
    if (any(kNoLiteral)) return true;
    for (uint32_t l : c.head)
      if (any(l)) return true;
    return false;
  }

  // Marks the clauses c subsumes dead (they hold c's least literal; with
  // no literal, any clause may be one).
  static void subsume(Context& cx, const Clause& c) {
    auto kill = [&](uint32_t d) {
      Clause& dc = cx.clauses[d];
      if (!dc.dead && subsumes(c, dc)) dc.dead = true;
    };
    if (c.head.empty()) {
      for (uint32_t d = 0; d < cx.clauses.size(); ++d) kill(d);
    } else {
      for (uint32_t d : find_list(cx.by_literal, c.head.front())) kill(d);
    }
  }

  void add(uint32_t v, Clause c) {
    Context& cx = context(v);
    if (cx.empty || tautology(c)) return;
    for (uint32_t l : c.head)
      if (cx.units.contains(l)) return;
    std::vector<uint32_t> key = c.body;
    key.push_back(UINT32_MAX);
    key.insert(key.end(), c.head.begin(), c.head.end());
    if (cx.keys.contains(key) || subsumed(cx, c)) return;
    cx.keys.insert(std::move(key));
    const auto idx = static_cast<uint32_t>(cx.clauses.size());
    subsume(cx, c);
    cx.by_least[c.head.empty() ? kNoLiteral : c.head.front()].push_back(idx);
    for (uint32_t l : c.head) cx.by_literal[l].push_back(idx);
    bytes_ += kept_bytes(c.body.size(), c.head.size());
    if (limit_ != 0 && bytes_ + queued_ > limit_) stats_.out_of_memory = true;
    ++stats_.clauses;
    if (c.body.empty() && c.head.empty()) cx.empty = true;
    if (c.body.empty() && c.head.size() == 1) cx.units.insert(c.head[0]);
    cx.clauses.push_back(std::move(c));
    const Clause& cl = cx.clauses[idx];
    // A condition on x is resolved first, one at a time (the greatest:
    // conditions on x rank above the others).
    if (!cl.body.empty() && rank(cl.body.back()) == 2) {
      const uint32_t a = cl.body.back() & kPayload;
      cx.waiting[a].push_back(idx);
      for (uint32_t p : find_list(cx.readable, x_literal(a)))
        if (!cx.clauses[p].dead) resolve(v, idx, p, a);
      return;
    }
    if (cl.head.empty() || rank(cl.head.back()) == 0) {
      cx.backward.push_back(idx);
      for (uint32_t e : cx.edges_in)
        for (uint32_t t : edges_[e].triggers)
          if (!context(edges_[e].from).clauses[t].dead) pred(e, t, idx);
      return;
    }
    std::vector<uint32_t> readable;
    if (rank(cl.head.back()) >= 2) {
      readable.push_back(cl.head.back());
    } else {
      for (uint32_t l : cl.head)
        if (rank(l) == 1) readable.push_back(l);
    }
    std::vector<uint32_t> first_read;
    for (uint32_t l : readable) {
      auto& list = cx.readable[l];
      if (list.empty() && rank(l) != 3) first_read.push_back(l & kPayload);
      list.push_back(idx);
    }
    for (uint32_t a : first_read) forward(v, a);
    for (uint32_t l : readable) {
      if (rank(l) == 3) {
        succ(v, idx, l);
        continue;
      }
      const uint32_t a = l & kPayload;
      hyper(v, idx, a);
      back(v, idx, a);
      for (uint32_t w : find_list(cx.waiting, a))
        if (!cx.clauses[w].dead) resolve(v, w, idx, a);
    }
  }

  // resolve: clause `w` of v waiting on its condition A(x), clause `p`
  // read at A(x):
  //   A(x) ∧ Γ → Δ, Γp → Δp ∨ A(x)  ⟹  Γ ∧ Γp → Δ ∨ Δp
  void resolve(uint32_t v, uint32_t w, uint32_t p, uint32_t a) {
    const Context& cx = context(v);
    const Clause& wc = cx.clauses[w];
    const Clause& pc = cx.clauses[p];
    std::vector<uint32_t> body, head = wc.head;
    for (uint32_t b : wc.body)
      if (b != (kRank2 | a)) body.push_back(b);
    body.insert(body.end(), pc.body.begin(), pc.body.end());
    const uint32_t lit = x_literal(a);
    for (uint32_t l : pc.head)
      if (l != lit) head.push_back(l);
    derive(v, std::move(body), std::move(head));
  }

  // hyper: clause `idx` of v read at A(x), against each form with A in
  // its body and, for each other body concept Aj, each clause read at
  // Aj(x) (made once, when the last of them is read):
  //   Γ1 → Δ1 ∨ A1(x), ..., Γn → Δn ∨ An(x), A1 ⊓ ... ⊓ An ⊑ M
  //   ⟹ Γ1 ∧ ... ∧ Γn → Δ1 ∨ ... ∨ Δn ∨ M(x)
  // No clause is kept for a partial match: a conjunction whose other
  // concepts are never read costs nothing.
  void hyper(uint32_t v, uint32_t idx, uint32_t a) {
    const Context& cx = context(v);
    std::vector<std::span<const uint32_t>> lists;
    std::vector<uint32_t> lits;
    for (uint32_t k : index_.by_body[a]) {
      const OntologyClause& form = nf_.clauses[k];
      lists.clear();
      lits.clear();
      bool ready = true;
      for (uint32_t b : form.body) {
        if (b == a) continue;
        const uint32_t lit = x_literal(b);
        std::span<const uint32_t> list = find_list(cx.readable, lit);
        if (list.empty()) {
          ready = false;
          break;
        }
        lists.push_back(list);
        lits.push_back(lit);
      }
      if (!ready) continue;
      // Every choice of one clause per other body concept (an odometer
      // over the lists), dead clauses skipped.
      std::vector<size_t> at(lists.size(), 0);
      while (true) {
        bool live = true;
        for (size_t i = 0; i < lists.size() && live; ++i) live = !cx.clauses[lists[i][at[i]]].dead;
        if (live) {
          const Clause& cl = cx.clauses[idx];
          std::vector<uint32_t> body = cl.body, head;
          const uint32_t lit = x_literal(a);
          for (uint32_t l : cl.head)
            if (l != lit) head.push_back(l);
          for (size_t i = 0; i < lists.size(); ++i) {
            const Clause& p = cx.clauses[lists[i][at[i]]];
            body.insert(body.end(), p.body.begin(), p.body.end());
            for (uint32_t l : p.head)
              if (l != lits[i]) head.push_back(l);
          }
          for (uint32_t l : form.head) head.push_back(head_literal(l));
          derive(v, std::move(body), std::move(head));
        }
        size_t i = 0;
        while (i < at.size() && ++at[i] == lists[i].size()) at[i++] = 0;
        if (i == at.size()) break;
      }
    }
  }

  // back: A ⊑ ∀S.C read at x, for a predecessor x reaches over S.
  void back(uint32_t v, uint32_t idx, uint32_t a) {
    for (uint32_t k : index_.by_sub[a]) {
      const Universal& u = nf_.universals[k];
      const uint32_t t = CbNormalForm::inverse(u.role);
      if (index_.edge_below[t] == 0) continue;
      const Clause& cl = context(v).clauses[idx];
      std::vector<uint32_t> body = cl.body, head;
      body.push_back(kRank1 | t);
      for (uint32_t l : cl.head)
        if (l != x_literal(a)) head.push_back(l);
      if (u.filler != kBottom) head.push_back(u.filler);
      derive(v, std::move(body), std::move(head));
    }
  }

  // fwd: the universals A ⊑ ∀S.C of a concept A first read in u, taken
  // into the target v of each edge u -R-> v with R ⊑* S (and into the
  // targets of the edges made later, by succ):
  //   Γ → Δ ∨ A(x) in u, A ⊑ ∀S.C, u -R-> v  ⟹  A(y) ∧ S(y, x) → C(x) in v
  // The clause holds in v whatever its predecessor; made only where a
  // predecessor reads A, since its condition A(y) is resolved away nowhere
  // else.
  void forward(uint32_t u, uint32_t a) {
    Context& cx = context(u);
    for (uint32_t k : index_.by_sub[a]) {
      const Universal& un = nf_.universals[k];
      if (index_.edge_below[un.role] == 0) continue;
      cx.forward.push_back(k);
      for (const auto& [literal, e] : cx.edges_out)
        if (nf_.roles.is_sub(edges_[e].role, un.role)) take_universal(edges_[e].to, k);
    }
  }

  void take_universal(uint32_t v, uint32_t k) {
    if (!context(v).universals_in.insert(k).second) return;
    const Universal& u = nf_.universals[k];
    std::vector<uint32_t> body{kRank1 | u.role}, head;
    if (u.sub != kTop) body.push_back(u.sub);
    if (u.filler != kBottom) head.push_back(x_literal(u.filler));
    derive(v, std::move(body), std::move(head));
  }

  // succ: the edge of an ∃R.B literal read in v, made on first need, with
  // the universals read in v over the roles above R taken into B's context.
  void succ(uint32_t v, uint32_t idx, uint32_t literal) {
    const Existential& ex = nf_.existentials[literal & kPayload];
    uint32_t e;
    if (auto it = context(v).edges_out.find(literal); it != context(v).edges_out.end()) {
      e = it->second;
    } else {
      make(ex.filler);
      e = static_cast<uint32_t>(edges_.size());
      edges_.push_back({v, ex.filler, ex.role, literal, {}});
      ++stats_.edges;
      context(v).edges_out.emplace(literal, e);
      context(ex.filler).edges_in.push_back(e);
      for (uint32_t k : context(v).forward)
        if (nf_.roles.is_sub(ex.role, nf_.universals[k].role)) take_universal(ex.filler, k);
    }
    edges_[e].triggers.push_back(idx);
    const Context& w = context(edges_[e].to);
    for (uint32_t d : w.backward)
      if (!w.clauses[d].dead) pred(e, idx, d);
  }

  // pred: clause `d` of the edge's target back into its source through
  // trigger `t`, when the edge's role meets its conditions on roles; its
  // conditions A(y) become conditions A(x) there, resolved one at a time.
  void pred(uint32_t e, uint32_t t, uint32_t d) {
    const Edge& edge = edges_[e];
    const Clause& dc = context(edge.to).clauses[d];
    const Clause& tc = context(edge.from).clauses[t];
    std::vector<uint32_t> body = tc.body, head;
    for (uint32_t b : dc.body) {
      if (rank(b) == 0) {
        body.push_back(kRank2 | b);
      } else if (!nf_.roles.is_sub(edge.role, b & kPayload)) {
        return;
      }
    }
    for (uint32_t l : tc.head)
      if (l != edge.literal) head.push_back(l);
    for (uint32_t l : dc.head) head.push_back(x_literal(l));
    derive(edge.from, std::move(body), std::move(head));
  }

  const CbNormalForm& nf_;
  const CbRuleIndex index_;
  std::vector<std::unique_ptr<Context>> contexts_;  // by core concept
  std::vector<Edge> edges_;
  std::deque<std::pair<uint32_t, Clause>> queue_;
  CbStats stats_;
  uint64_t bytes_ = 0;   // held by the clauses kept
  uint64_t queued_ = 0;  // held by the clauses queued
  uint64_t limit_ = 0;
  trelvanic_el::IdSet<uint32_t> none_;
};

CbSaturation::CbSaturation(const CbNormalForm& nf) : impl_(std::make_unique<Impl>(nf)) {}
CbSaturation::~CbSaturation() = default;
CbStats CbSaturation::run(bool classes, uint64_t memory_limit) { return impl_->run(classes, memory_limit); }
CbStats CbSaturation::run(std::span<const uint32_t> roots, uint64_t memory_limit) {
  return impl_->run(roots, memory_limit);
}
const trelvanic_el::IdSet<uint32_t>& CbSaturation::subsumers(uint32_t node) const { return impl_->subsumers(node); }
bool CbSaturation::unsatisfiable(uint32_t node) const { return impl_->unsatisfiable(node); }

}  // namespace trelvanic_cb
