#include "alc/role_hierarchy.h"

#include <algorithm>
#include <numeric>

namespace trelvanic_alc {

namespace {

constexpr Role flip(Role r) { return r ^ 1u; }

// Strongly connected components of a directed graph (iterative Tarjan).
std::vector<uint32_t> components(uint32_t n, const std::vector<std::vector<uint32_t>>& out) {
  constexpr uint32_t kUnseen = 0xFFFFFFFFu;
  std::vector<uint32_t> index(n, kUnseen), low(n, 0), comp(n, kUnseen), stack;
  std::vector<uint8_t> on(n, 0);
  std::vector<std::pair<uint32_t, size_t>> calls;
  uint32_t next = 0, count = 0;
  for (uint32_t s = 0; s < n; ++s) {
    if (index[s] != kUnseen) continue;
    calls.emplace_back(s, 0);
    index[s] = low[s] = next++;
    stack.push_back(s);
    on[s] = 1;
    while (!calls.empty()) {
      auto& [v, k] = calls.back();
      if (k < out[v].size()) {
        const uint32_t w = out[v][k++];
        if (index[w] == kUnseen) {
          index[w] = low[w] = next++;
          stack.push_back(w);
          on[w] = 1;
          calls.emplace_back(w, 0);
        } else if (on[w] != 0) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const uint32_t done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if (low[done] == index[done]) {
        uint32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          on[w] = 0;
          comp[w] = count;
        } while (w != done);
        ++count;
      }
    }
  }
  return comp;
}

}  // namespace

void RoleHierarchy::close(uint32_t n, const std::vector<std::vector<Role>>& told_supers) {
  std::vector<trelvanic_core::DenseRoleClosure::Inclusion> inclusions;
  for (Role r = 0; r < n; ++r)
    for (Role s : told_supers[r]) inclusions.push_back({r, s});
  closure_ = trelvanic_core::DenseRoleClosure(n, inclusions, trelvanic_core::DenseRoleClosure::Order::Ascending);
  // The class of r: the roles above r that are also below it; the smallest
  // stands for them all.
  rep_.assign(n, 0);
  for (Role r = 0; r < n; ++r) {
    rep_[r] = r;
    for (Role s : supers(r))
      if (is_sub_role(s, r)) {
        rep_[r] = std::min(rep_[r], s);
      }
  }
}

std::string RoleHierarchy::check_regular(const std::vector<RoleChain>& chains) {
  const uint32_t n = role_count();
  // One node per class together with the class of its inverses.
  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto find = [&](uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  auto unite = [&](uint32_t a, uint32_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  for (Role r = 0; r < n; ++r) {
    unite(r, rep_[r]);
    unite(r, flip(r));
  }
  std::vector<std::vector<uint32_t>> out(n);
  for (Role r = 0; r < n; ++r)
    for (Role s : supers(r))
      if (find(r) != find(s)) out[find(r)].push_back(find(s));
  std::vector<std::pair<uint32_t, uint32_t>> strict;
  for (size_t ci = 0; ci < chains.size(); ++ci) {
    const RoleChain& c = chains[ci];
    const Role top = rep_[c.sup];
    const size_t k = c.links.size();
    std::span<const Role> others(c.links);
    if (k == 2 && rep_[c.links[0]] == top && rep_[c.links[1]] == top) continue;
    if (rep_[c.links[0]] == top)
      others = others.subspan(1);
    else if (rep_[c.links[k - 1]] == top)
      others = others.subspan(0, k - 1);
    for (Role x : others) {
      offending_ = c.sup;
      offending_chain_ = ci;
      if (find(x) == find(c.sup)) return "an irregular role hierarchy";
      strict.emplace_back(find(x), find(c.sup));
      out[find(x)].push_back(find(c.sup));
    }
  }
  const auto comp = components(n, out);
  for (size_t ci = 0; ci < chains.size(); ++ci)
    for (Role x : chains[ci].links)
      if (const RoleChain& c = chains[ci]; find(x) != find(c.sup) && comp[find(x)] == comp[find(c.sup)] &&
          std::find(strict.begin(), strict.end(), std::pair{find(x), find(c.sup)}) != strict.end()) {
        offending_ = c.sup;
        offending_chain_ = ci;
        return "an irregular role hierarchy";
      }
  return {};
}

void RoleHierarchy::embed(Draft& d, Role r, uint32_t from, uint32_t to, std::vector<uint8_t>& active) const {
  if (d.over) return;
  const uint32_t i = d.add_state(), f = d.add_state();
  d.moves.push_back({from, i, 0, true});
  d.moves.push_back({f, to, 0, true});
  build_into(d, r, i, f, active);
}

void RoleHierarchy::path(Draft& d, std::span<const Role> links, uint32_t from, uint32_t to,
                         std::vector<uint8_t>& active) const {
  uint32_t cur = from;
  for (size_t k = 0; k < links.size() && !d.over; ++k) {
    const uint32_t next = k + 1 == links.size() ? to : d.add_state();
    const Role x = links[k];
    if (complex_[rep_[x]] != 0)
      embed(d, rep_[x], cur, next, active);
    else
      d.moves.push_back({cur, next, x, false});
    cur = next;
  }
}

// The automaton of the class of r between the states i and f:
//   i –r→ f;  the classes right below r, each between i and f;
//   r ∘ r ⊑ r: f –ε→ i;   r ∘ w ⊑ r: f –w→ f;   w ∘ r ⊑ r: i –w→ i;   w ⊑ r: i –w→ f.
void RoleHierarchy::build_into(Draft& d, Role r, uint32_t i, uint32_t f, std::vector<uint8_t>& active) const {
  if (d.over) return;
  if (active[r] != 0) {  // a cycle the regularity check lets through cannot be compiled
    d.over = true;
    return;
  }
  active[r] = 1;
  d.moves.push_back({i, f, r, false});
  for (Role s : below_[r]) embed(d, s, i, f, active);
  for (const auto& w : words_of_[r]) {
    const std::span<const Role> links(w);
    const size_t k = w.size();
    if (k == 2 && rep_[w[0]] == r && rep_[w[1]] == r)
      d.moves.push_back({f, i, 0, true});
    else if (rep_[w[0]] == r)
      path(d, links.subspan(1), f, f, active);
    else if (rep_[w[k - 1]] == r)
      path(d, links.subspan(0, k - 1), i, i, active);
    else
      path(d, links, i, f, active);
    if (d.over) break;
  }
  active[r] = 0;
}

RoleAutomaton RoleHierarchy::without_epsilon(const Draft& d) {
  const uint32_t n = d.states;
  std::vector<std::vector<uint32_t>> eps(n);
  std::vector<std::vector<RoleTransition>> moves(n);
  for (const auto& m : d.moves) {
    if (m.epsilon)
      eps[m.from].push_back(m.to);
    else
      moves[m.from].push_back({m.label, m.to});
  }
  // Per state: what its ε closure reaches, final when it holds state 1.
  std::vector<uint8_t> final(n, 0);
  std::vector<std::vector<RoleTransition>> out(n);
  std::vector<uint32_t> mark(n, 0xFFFFFFFFu);
  for (uint32_t q = 0; q < n; ++q) {
    std::vector<uint32_t> todo{q};
    mark[q] = q;
    while (!todo.empty()) {
      const uint32_t p = todo.back();
      todo.pop_back();
      if (p == 1) final[q] = 1;
      out[q].insert(out[q].end(), moves[p].begin(), moves[p].end());
      for (uint32_t x : eps[p])
        if (mark[x] != q) {
          mark[x] = q;
          todo.push_back(x);
        }
    }
    auto less = [](const RoleTransition& a, const RoleTransition& b) {
      return a.label != b.label ? a.label < b.label : a.to < b.to;
    };
    std::sort(out[q].begin(), out[q].end(), less);
    out[q].erase(std::unique(out[q].begin(), out[q].end(),
                             [](const RoleTransition& a, const RoleTransition& b) {
                               return a.label == b.label && a.to == b.to;
                             }),
                 out[q].end());
  }
  // Only the states reachable from the initial one, renumbered in the
  // order they are met.
  std::vector<uint32_t> number(n, 0xFFFFFFFFu);
  std::vector<uint32_t> order{0};
  number[0] = 0;
  for (size_t k = 0; k < order.size(); ++k)
    for (const RoleTransition& t : out[order[k]])
      if (number[t.to] == 0xFFFFFFFFu) {
        number[t.to] = static_cast<uint32_t>(order.size());
        order.push_back(t.to);
      }
  RoleAutomaton a;
  for (uint32_t q : order) {
    a.final.push_back(final[q]);
    a.begin.push_back(static_cast<uint32_t>(a.transitions.size()));
    for (const RoleTransition& t : out[q]) a.transitions.push_back({t.label, number[t.to]});
  }
  a.begin.push_back(static_cast<uint32_t>(a.transitions.size()));
  return a;
}

std::string RoleHierarchy::build(uint32_t n, const std::vector<std::vector<Role>>& told_supers,
                                 const std::vector<RoleChain>& chains) {
  close(n, told_supers);
  automaton_of_.assign(n, kNone);
  automata_.clear();
  words_of_.assign(n, {});
  complex_.assign(n, 0);
  below_.assign(n, {});
  if (chains.empty()) return {};
  if (std::string why = check_regular(chains); !why.empty()) return why;
  for (const RoleChain& c : chains) {
    words_of_[rep_[c.sup]].push_back(c.links);
    std::vector<Role> inv(c.links.rbegin(), c.links.rend());
    for (Role& x : inv) x = flip(x);
    words_of_[rep_[flip(c.sup)]].push_back(std::move(inv));
  }
  for (Role s = 0; s < n; ++s)
    if (!words_of_[rep_[s]].empty())
      for (Role t : supers(s)) complex_[rep_[t]] = 1;
  for (Role r = 0; r < n; ++r) {
    if (rep_[r] != r || complex_[r] == 0) continue;
    std::vector<Role> below;
    for (Role s = 0; s < n; ++s)
      if (rep_[s] == s && s != r && complex_[s] != 0 && is_sub_role(s, r)) below.push_back(s);
    for (Role s : below)
      if (std::none_of(below.begin(), below.end(), [&](Role t) { return t != s && is_sub_role(s, t); }))
        below_[r].push_back(s);
  }
  std::vector<uint32_t> of_rep(n, kNone);
  std::vector<uint8_t> active(n, 0);
  for (Role r = 0; r < n; ++r) {
    if (rep_[r] != r || complex_[r] == 0) continue;
    Draft d;
    const uint32_t i = d.add_state(), f = d.add_state();
    build_into(d, r, i, f, active);
    if (d.over) {
      automata_.clear();
      return "property chain automata past their size limit";
    }
    of_rep[r] = static_cast<uint32_t>(automata_.size());
    automata_.push_back(without_epsilon(d));
  }
  for (Role r = 0; r < n; ++r) automaton_of_[r] = of_rep[rep_[r]];
  return {};
}

}  // namespace trelvanic_alc
