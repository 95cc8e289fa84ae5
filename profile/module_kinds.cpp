// Which classes have a ⊥-module made only of EL axioms, for every class at
// once (LocalityIndex::class_module_kinds).
//
// A module is the least set of symbols, grown from the seed, closed under
//
//     every symbol of one clause of cond(α) is in
//     ──────────────────────────────────────────── (α joins the module)
//     every symbol of sig(α) is in
//
// where each non-locality condition cond(α) is read as a disjunction of
// clauses, each a conjunction of symbols. These are Horn rules, and a walk
// runs them with one watched symbol per clause: statically the clause's
// symbol that the fewest clauses mention, and within one walk, once that one
// is in, some other symbol of the clause still missing. A class that many
// definitions mention as a conjunct (a "hub" near the top of a hierarchy)
// is then watched by few of them, and a walk through it does not look at
// every definition that mentions it, only at those whose rarer symbols are
// already in. Conditions with too many clauses keep the plain rule: they are
// looked at whenever one of their symbols comes in, and evaluated whole.
//
// First, at once, the classes surely mixed: backwards over the one-symbol
// clauses from those of the axioms outside EL. Then per class not yet known
// a walk, which stops at the first axiom outside EL, or at a symbol already
// known to have one in its module (its module is part of this one); a walk
// that ends without either marks every symbol it reached EL-only, since
// their modules are parts of this one too. Classes that surely reach many
// others are walked first, so their walks mark those on the way.
#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "core/entity_kind.h"
#include "profile/locality.h"

namespace trelvanic_profile {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

namespace {

// A condition read as clauses is kept as clauses only within these sizes.
constexpr size_t kMaxClauses = 32;
constexpr size_t kMaxClauseSymbols = 32;
constexpr uint32_t kMaxFormulaDepth = 64;
// Formula nodes 0 and 1 are false and true.
constexpr uint32_t kTrueNode = 1;

// A class, or a name that puns a class.
bool is_class_kind(EntityKind k) { return trelvanic_core::kind_satisfies(k, EntityKind::Class); }

using Clause = std::vector<uint32_t>;  // symbols, ascending

// (a1 ∨ ..) ∧ (b1 ∨ ..) as clauses; none past the size limits.
std::optional<std::vector<Clause>> clauses_and(const std::vector<Clause>& a, const std::vector<Clause>& b) {
  if (a.size() * b.size() > kMaxClauses) return std::nullopt;
  std::vector<Clause> out;
  for (const Clause& x : a) {
    for (const Clause& y : b) {
      Clause c;
      std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(c));
      if (c.size() > kMaxClauseSymbols) return std::nullopt;
      out.push_back(std::move(c));
    }
  }
  return out;
}

}  // namespace

// The condition under `node` as clauses (no clause: false; one empty
// clause: true); none when it does not fit the limits.
struct LocalityIndex::ClauseReader {
  const LocalityIndex& ix;

  std::optional<std::vector<Clause>> read(uint32_t node, uint32_t depth) const {
    if (depth > kMaxFormulaDepth) return std::nullopt;
    const FNode& n = ix.nodes_[node];
    auto kid = [&](uint32_t k) { return ix.kids_[n.value + k]; };
    switch (n.kind) {
      case Node::False: return std::vector<Clause>{};
      case Node::True: return std::vector<Clause>{Clause{}};
      case Node::Symbol:
        if (n.value >= ix.symbol_count_) return std::vector<Clause>{};  // never in a module
        return std::vector<Clause>{Clause{n.value}};
      case Node::Or: {
        std::vector<Clause> out;
        for (uint32_t k = 0; k < n.count; ++k) {
          auto part = read(kid(k), depth + 1);
          if (!part || out.size() + part->size() > kMaxClauses) return std::nullopt;
          out.insert(out.end(), part->begin(), part->end());
        }
        return out;
      }
      case Node::And: {
        std::vector<Clause> out{Clause{}};
        for (uint32_t k = 0; k < n.count; ++k) {
          auto part = read(kid(k), depth + 1);
          if (!part) return std::nullopt;
          auto next = clauses_and(out, *part);
          if (!next) return std::nullopt;
          out = std::move(*next);
        }
        return out;
      }
      case Node::AtLeastTwo: {
        std::vector<std::vector<Clause>> parts;
        for (uint32_t k = 0; k < n.count; ++k) {
          auto part = read(kid(k), depth + 1);
          if (!part) return std::nullopt;
          parts.push_back(std::move(*part));
        }
        std::vector<Clause> out;
        for (size_t x = 0; x < parts.size(); ++x) {
          for (size_t y = x + 1; y < parts.size(); ++y) {
            auto both = clauses_and(parts[x], parts[y]);
            if (!both || out.size() + both->size() > kMaxClauses) return std::nullopt;
            out.insert(out.end(), both->begin(), both->end());
          }
        }
        return out;
      }
    }
    return std::nullopt;
  }
};

ClassModuleKinds LocalityIndex::class_module_kinds(const Ontology& ontology) const {
  const uint32_t symbols = symbol_count_;
  // The rules: clauses (CSR over their symbols) with the axiom each
  // stands for; the axioms whose condition is read whole instead.
  std::vector<uint32_t> clause_axiom, clause_begin{0}, clause_symbols;
  std::vector<uint8_t> whole(axioms_.size(), 0);
  const ClauseReader reader{*this};
  for (uint32_t n = 0; n < axioms_.size(); ++n) {
    if (condition_[n] <= kTrueNode) continue;  // never in a module, or in every one (`unconditional_`)
    auto clauses = reader.read(condition_[n], 0);
    const bool fits = clauses && std::none_of(clauses->begin(), clauses->end(), [](const Clause& c) { return c.empty(); });
    if (!fits) {
      whole[n] = 1;
      continue;
    }
    for (const Clause& c : *clauses) {
      clause_axiom.push_back(n);
      clause_symbols.insert(clause_symbols.end(), c.begin(), c.end());
      clause_begin.push_back(static_cast<uint32_t>(clause_symbols.size()));
    }
  }
  const uint32_t clause_count = static_cast<uint32_t>(clause_axiom.size());
  // Each clause watches the symbol that the fewest clauses mention.
  std::vector<uint32_t> mentions(symbols, 0);
  for (uint32_t s : clause_symbols) ++mentions[s];
  std::vector<uint32_t> watch_begin(symbols + 1, 0), watched(clause_count);
  for (uint32_t c = 0; c < clause_count; ++c) {
    const auto first = clause_symbols.begin() + clause_begin[c], last = clause_symbols.begin() + clause_begin[c + 1];
    watched[c] = *std::min_element(first, last, [&](uint32_t a, uint32_t b) { return mentions[a] < mentions[b]; });
    ++watch_begin[watched[c] + 1];
  }
  for (uint32_t s = 0; s < symbols; ++s) watch_begin[s + 1] += watch_begin[s];
  std::vector<uint32_t> watch(clause_count), fill(watch_begin.begin(), watch_begin.end() - 1);
  for (uint32_t c = 0; c < clause_count; ++c) watch[fill[watched[c]]++] = c;
  // The axioms read whole, by the symbols of their conditions.
  std::vector<uint32_t> whole_begin(symbols + 1, 0), whole_axioms;
  for (uint32_t s = 0; s < symbols; ++s) {
    for (uint32_t k = by_symbol_offsets_[s]; k < by_symbol_offsets_[s + 1]; ++k)
      if (whole[by_symbol_[k]]) whole_axioms.push_back(by_symbol_[k]);
    whole_begin[s + 1] = static_cast<uint32_t>(whole_axioms.size());
  }

  enum : uint8_t { kUnknown, kElOnly, kMixed };
  std::vector<uint8_t> state(symbols, kUnknown);
  std::vector<uint32_t> symbol_mark(symbols, 0), axiom_mark(axioms_.size(), 0), queue;
  std::vector<std::vector<uint32_t>> waiting(symbols);  // per symbol: clauses watching it in this walk
  std::vector<uint32_t> waited_on;                      // symbols whose `waiting` is not empty
  uint32_t epoch = 0;
  ClassModuleKinds out;

  auto add_symbol = [&](uint32_t s) {
    if (symbol_mark[s] == epoch) return true;
    symbol_mark[s] = epoch;
    queue.push_back(s);
    return state[s] != kMixed;
  };
  auto add_axiom = [&](uint32_t n) {
    if (axiom_mark[n] == epoch) return true;
    axiom_mark[n] = epoch;
    ++out.axioms_visited;
    if (!axioms_[n].el) return false;
    for (uint32_t s : signature(n))
      if (s < symbols && !add_symbol(s)) return false;
    return true;
  };
  // A clause whose watched symbol came in: its axiom joins, or it waits
  // on a symbol still missing.
  auto try_clause = [&](uint32_t c) {
    const uint32_t n = clause_axiom[c];
    if (axiom_mark[n] == epoch) return true;
    for (uint32_t k = clause_begin[c]; k < clause_begin[c + 1]; ++k) {
      const uint32_t s = clause_symbols[k];
      if (symbol_mark[s] == epoch) continue;
      if (waiting[s].empty()) waited_on.push_back(s);
      waiting[s].push_back(c);
      return true;
    }
    return add_axiom(n);
  };
  auto walk = [&](uint32_t seed) {
    ++epoch;
    queue.clear();
    for (uint32_t s : waited_on) waiting[s].clear();
    waited_on.clear();
    if (!add_symbol(seed)) return false;
    for (uint32_t n : unconditional_)
      if (!add_axiom(n)) return false;
    for (size_t q = 0; q < queue.size(); ++q) {
      const uint32_t s = queue[q];
      for (uint32_t k = watch_begin[s]; k < watch_begin[s + 1]; ++k)
        if (!try_clause(watch[k])) return false;
      // A clause moves on to a symbol not yet in, never to `s`: this list
      // does not grow while it is read.
      for (size_t k = 0; k < waiting[s].size(); ++k)
        if (!try_clause(waiting[s][k])) return false;
      for (uint32_t k = whole_begin[s]; k < whole_begin[s + 1]; ++k) {
        const uint32_t n = whole_axioms[k];
        if (axiom_mark[n] != epoch && holds(condition_[n], symbol_mark, epoch) && !add_axiom(n)) return false;
      }
    }
    return true;
  };

  // The classes that surely reach the most first: a walk from a class
  // that no one-symbol clause leads to (a leaf of the told hierarchy, say)
  // marks its superclasses EL-only on the way, and they need no walk of
  // their own. Reverse post-order of the rules whose clause is one symbol;
  // any order gives the same answer.
  const auto records = ontology.entities().records();
  std::vector<uint32_t> order;
  {
    std::vector<uint8_t> seen(symbols, 0);
    struct Frame {
      uint32_t symbol, clause, at;  // the next watched clause to follow, the next of its signature
    };
    std::vector<Frame> dfs;
    for (uint32_t i = 0; i < records.size() && i < symbols; ++i) {
      if (!is_class_kind(records[i].kind) || seen[i]) continue;
      seen[i] = 1;
      dfs.assign(1, {i, watch_begin[i], 0});
      while (!dfs.empty()) {
        Frame& f = dfs.back();
        std::optional<uint32_t> step;
        while (!step && f.clause < watch_begin[f.symbol + 1]) {
          const uint32_t c = watch[f.clause];
          const auto sig = clause_begin[c + 1] - clause_begin[c] == 1 ? signature(clause_axiom[c])
                                                                        : std::span<const uint32_t>{};
          if (f.at < sig.size()) {
            const uint32_t t = sig[f.at++];
            if (t < symbols && !seen[t]) step = t;
          } else {
            ++f.clause;
            f.at = 0;
          }
        }
        if (step) {
          seen[*step] = 1;
          dfs.push_back({*step, watch_begin[*step], 0});
          continue;
        }
        if (f.symbol < records.size() && is_class_kind(records[f.symbol].kind)) order.push_back(f.symbol);
        dfs.pop_back();
      }
    }
  }
  // The classes surely mixed, at once: a symbol with a one-symbol clause
  // of an axiom outside EL, and, backwards over the one-symbol clauses of
  // EL axioms, every symbol whose module holds the signature of one that
  // leads to a mixed symbol (s's module holds sig(α) when {s} is a clause
  // of α, and then the module of each symbol of sig(α)).
  {
    std::vector<uint32_t> back_begin(symbols + 1, 0), back;
    auto for_each_step = [&](auto&& on) {  // on(s, t): s's module holds t's
      for (uint32_t c = 0; c < clause_count; ++c) {
        if (clause_begin[c + 1] - clause_begin[c] != 1) continue;
        const uint32_t s = clause_symbols[clause_begin[c]];
        for (uint32_t t : signature(clause_axiom[c]))
          if (t < symbols && t != s) on(s, t);
      }
    };
    for_each_step([&](uint32_t, uint32_t t) { ++back_begin[t + 1]; });
    for (uint32_t t = 0; t < symbols; ++t) back_begin[t + 1] += back_begin[t];
    back.resize(back_begin[symbols]);
    std::vector<uint32_t> at(back_begin.begin(), back_begin.end() - 1);
    for_each_step([&](uint32_t s, uint32_t t) { back[at[t]++] = s; });
    std::vector<uint32_t> todo;
    for (uint32_t c = 0; c < clause_count; ++c) {
      if (clause_begin[c + 1] - clause_begin[c] != 1 || axioms_[clause_axiom[c]].el) continue;
      const uint32_t s = clause_symbols[clause_begin[c]];
      if (state[s] != kMixed) {
        state[s] = kMixed;
        todo.push_back(s);
      }
    }
    while (!todo.empty()) {
      const uint32_t t = todo.back();
      todo.pop_back();
      for (uint32_t k = back_begin[t]; k < back_begin[t + 1]; ++k) {
        if (state[back[k]] == kMixed) continue;
        state[back[k]] = kMixed;
        todo.push_back(back[k]);
      }
    }
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const uint32_t i = *it;
    if (state[i] != kUnknown) continue;
    ++out.extractions;
    if (!walk(i)) {
      state[i] = kMixed;
      continue;
    }
    for (uint32_t s : queue) state[s] = kElOnly;
  }
  for (uint32_t i = 0; i < records.size() && i < symbols; ++i) {
    if (!is_class_kind(records[i].kind)) continue;
    (state[i] == kMixed ? out.mixed : out.el_only).push_back(EntityId(i));
  }
  return out;
}

}  // namespace trelvanic_profile
