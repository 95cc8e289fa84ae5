// The NN rule of SHOIQ (Horrocks and Sattler, "A Tableau Decision Procedure
// for SHOIQ", 2007). A root world o (an individual's, or one this rule
// made) with ≤n S.C and a tree world b among its S-neighbours that is not
// its child, holding C, may have its S-neighbours in C come from anywhere in
// the model; they are made nominals:
//
//   ≤n S.C ∈ L(o)   o root   b an S-neighbour of o, tree world, not o's child, C ∈ L(b)
//   no guess of o taken yet
//   ────────────────────────────────────────────────────────────────────── (choice)
//   ≤m S.C ⊓ marker_m ∈ L(o), for one m in 1 … n
//
//   marker_m ∈ L(o)   no m pairwise different root S-neighbours of o in C
//   ──────────────────────────────────────────────────────────────────────
//   m new root worlds y1 … ym, o –S→ yi, C ∈ L(yi), yi ≠ yj
//
// The at-most rule then merges b into one of the yi. The guesses are
// interned with the at-most concept (DlOntology::nominal_guesses).
#include <algorithm>

#include "alc/expand.h"

namespace trelvanic_alc {

bool Expander::sweep_nominal_at_most(Choice& out, Step& step) {
  if (!dl_.uses_nominals() || !dl_.uses_inverse()) return false;
  const auto count = static_cast<uint32_t>(b_.worlds.size());
  for (uint32_t o = 0; o < count; ++o) {
    if (!b_.worlds[o].alive || !b_.worlds[o].root) continue;
    // The rule needs a tree world among o's neighbours that is not its
    // child, and an at-most entry with guesses: a world without either is
    // passed over without copying its list.
    const World& world = b_.worlds[o];
    if (world.at_most.empty() || std::none_of(world.edges.begin(), world.edges.end(), [&](const Edge& e) {
          const World& y = b_.worlds[e.to];
          return !y.root && y.parent != o;
        }))
      continue;
    const SearchVector<uint32_t>& listed = world.at_most;
    if (std::none_of(listed.begin(), listed.end(),
                     [&](uint32_t k) { return dl_.nominal_guesses(b_.at_most[k].ce) != nullptr; }))
      continue;
    const SearchVector<uint32_t> entries = listed;
    for (uint32_t k : entries) {
      const Pending p = b_.at_most[k];
      const NominalGuesses* g = dl_.nominal_guesses(p.ce);
      if (g == nullptr || !b_.worlds[o].alive) continue;
      const Node& n = dl_.node(p.ce);
      auto holds = [&](uint32_t w, uint32_t* dep) {
        if (n.filler == dl_.top()) return true;
        const LabelEntry* e = b_.worlds[w].find(n.filler);
        if (e != nullptr) *dep = deps_.join(*dep, e->dep);
        return e != nullptr;
      };
      // The tree world that is a neighbour without being a child (one that
      // has not decided the filler first decides it: the choose rule).
      uint32_t d = p.dep;
      bool found = false;
      for (const Edge& e : b_.worlds[o].edges) {
        const World& y = b_.worlds[e.to];
        if (y.root || y.parent == o || !dl_.is_sub_role(e.role, n.role)) continue;
        uint32_t fd = deps_.join(d, e.dep);
        if (n.filler != dl_.top() && y.find(n.filler) == nullptr && y.find(dl_.node(n.filler).negation) == nullptr &&
            y.find(n.choose) == nullptr) {
          add(e.to, n.choose, fd);
          return true;
        }
        if (!holds(e.to, &fd)) continue;
        d = fd;
        found = true;
        break;
      }
      if (!found) continue;
      uint32_t m = 0;
      for (size_t i = 0; i < g->markers.size() && m == 0; ++i)
        if (const LabelEntry* e = b_.worlds[o].find(g->markers[i])) {
          m = static_cast<uint32_t>(i + 1);
          d = deps_.join(d, e->dep);
        }
      if (m == 0) {
        out = Choice{Choice::Kind::Or, o, g->guesses, {}, d};
        step = Step::Choice;
        return true;
      }
      // m root neighbours in C that are pairwise different already?
      std::vector<uint32_t> roots;
      for (auto [y, ed] : neighbours(o, n.role)) {
        uint32_t unused = 0;
        if (b_.worlds[y].root && holds(y, &unused)) roots.push_back(y);
      }
      bool enough = false;
      for (size_t s = 0; s < roots.size() && !enough; ++s) {
        std::vector<uint32_t> set{roots[s]};
        for (uint32_t y : roots)
          if (std::all_of(set.begin(), set.end(), [&](uint32_t x) { return different(x, y); })) set.push_back(y);
        enough = set.size() >= m;
      }
      if (enough) continue;
      std::vector<uint32_t> made;
      for (uint32_t i = 0; i < m; ++i) {
        const uint32_t y = new_world(kNoWorld, true);
        add_edge(o, n.role, y, d);
        add(y, n.filler, d);
        made.push_back(y);
      }
      for (size_t a = 0; a < made.size(); ++a)
        for (size_t c = a + 1; c < made.size(); ++c) mark_different(made[a], made[c], d);
      return true;
    }
  }
  return false;
}

}  // namespace trelvanic_alc
