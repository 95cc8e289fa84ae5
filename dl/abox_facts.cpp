/*
 * Builds AboxFacts, the entailed view of an ontology's assertions that the clash checks read, from
 * one pass over the logical axioms. Object property assertions become links stored in both
 * directions and widened over the roles `up` returns. DifferentIndividuals axioms become numbered
 * groups, with a reverse index from individual to groups. Class assertions are held back while
 * SubClassOf and EquivalentClasses axioms with a named side fill a class index. Once that index is
 * complete, `TypeWalk` expands each individual's asserted classes into named types, told
 * existentials and complex conjuncts, with all walks sharing one step budget.
 */
#include "dl/abox_facts.h"

#include <algorithm>

#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/logical_axioms.h"

namespace trelvanic_dl {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlStore;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

// Steps the type walks of one collection may take in all.
constexpr uint64_t kTypeStepBudget = uint64_t{1} << 21;
// Individuals a clique search looks at.
constexpr size_t kCliquePool = 512;


DirectedRole directed(RoleExpr r) { return {r.property, r.is_inverse()}; }

// What a named class brings along: its told superclasses, the other sides
// of its definitions and its told existentials.
struct ClassConsequences {
  std::vector<CeId> exprs;
  std::vector<EntityId> named;
  // Pairs of (property, named filler) from ∃p.F with a forward p, copied into `told_exists` rather
  // than into the conjuncts.
  std::vector<std::pair<EntityId, EntityId>> exists;
};

using ClassIndex = absl::flat_hash_map<uint32_t, ClassConsequences>;

// Files a class axiom's consequences for the named classes it has on the
// left: a named superclass or definition under `named`, an existential
// ∃p.F of a property and a named filler under `exists`, any other
// expression under `exprs`.
void index_class_axiom(const trelvanic_core::LogicalAxioms& view, ClassIndex& index, EntityId sub, CeId sup) {
  // A named superclass or another named side of a definition goes to `named`, to be walked in
  // turn.
  if (auto named = view.named_class(sup)) {
    index[sub.value].named.push_back(*named);
    return;
  }
  if (!view.has_ce(sup)) return;
  const auto e = view.ce(sup);
  // Only a forward role with a named filler goes to `exists`; inverse roles and complex fillers
  // stay as expressions.
  if (e.kind == CeKind::Some && !e.role().is_inverse() && e.filler())
    if (auto filler = view.named_class(*e.filler())) {
      index[sub.value].exists.emplace_back(e.role().property, *filler);
      return;
    }
  index[sub.value].exprs.push_back(sup);
}

// Walks from an individual's asserted classes to every conjunct they bring.
class TypeWalk {
 public:
  TypeWalk(const Ontology& ontology, const ClassIndex& index, uint64_t& budget)
      : dl_(ontology.dl()), index_(index), budget_(budget) {}

  // The seeds are moved in and used as stacks, with named classes taken before expressions. A
  // class already in `out.named` is not expanded again, which ends cycles such as A ≡ B, where
  // each class is indexed under the other.
  void run(IndividualTypes& out, std::vector<CeId> exprs, std::vector<EntityId> named) {
    absl::flat_hash_set<uint32_t> seen_exprs;
    // Conjuncts already in `out` count as seen, so they are not stored a second time.
    for (CeId e : out.exprs) seen_exprs.insert(e.value);
    while ((!exprs.empty() || !named.empty()) && budget_ > 0) {
      --budget_;
      if (!named.empty()) {
        const EntityId c = named.back();
        named.pop_back();
        if (!out.named.insert(c.value).second) continue;
        auto it = index_.find(c.value);
        if (it == index_.end()) continue;
        exprs.insert(exprs.end(), it->second.exprs.begin(), it->second.exprs.end());
        named.insert(named.end(), it->second.named.begin(), it->second.named.end());
        for (const auto& e : it->second.exists)
          if (std::find(out.told_exists.begin(), out.told_exists.end(), e) == out.told_exists.end())
            out.told_exists.push_back(e);
        continue;
      }
      const CeId x = exprs.back();
      exprs.pop_back();
      if (!dl_.has_ce(x) || !seen_exprs.insert(x.value).second) continue;
      auto expr = dl_.ce(x);
      switch (expr.kind) {
        // ⊤ adds nothing, an atomic class moves to the named stack, and a conjunction is split.
        // `out.exprs` therefore never holds ⊤, atomic classes or conjunctions; disjunctions,
        // negations and ⊥ are kept whole.
        case CeKind::Top:
          break;
        case CeKind::Atomic:
          named.push_back(expr.entity());
          break;
        case CeKind::And:
          for (CeId op : expr.operands()) exprs.push_back(op);
          break;
        TRELVANIC_CE_CARDINALITY_CASES
        TRELVANIC_CE_DATA_CASES
        case CeKind::Bottom:
        case CeKind::Not:
        case CeKind::Or:
        case CeKind::Some:
        case CeKind::All:
        case CeKind::OneOf:
        case CeKind::HasValue:
        case CeKind::HasSelf:
          out.exprs.push_back(x);
          break;
      }
    }
  }

 private:
  const DlStore& dl_;
  const ClassIndex& index_;
  uint64_t& budget_;
};

}  // namespace

bool is_top_filler(const Ontology& ontology, std::optional<EntityId> thing, std::optional<CeId> filler) {
  return is_top_filler(ontology.dl(), thing, filler);
}

// Each link is stored under every role `up(r)` gives, or under `r` alone when it gives none, and
// each together with its reverse under the flipped role. So `successors(o, r.flipped())` lists the
// subjects of `o`. `link_seen_` drops repeats, so no successor list holds a duplicate.
void AboxFacts::add_edge(EntityId s, DirectedRole r, EntityId o) {
  auto link = [&](EntityId from, DirectedRole role, EntityId to) {
    if (!link_seen_.insert({from.value, role, to.value}).second) return;
    auto& objects = links_[{from.value, role}];
    // A subject is listed under a role once, when it gets its first object there.
    if (objects.empty()) subjects_[role].push_back(from);
    objects.push_back(to);
  };
  auto roles = up(r);
  if (roles.empty()) {
    link(s, r, o);
    link(o, r.flipped(), s);
    return;
  }
  for (DirectedRole q : roles) {
    link(s, q, o);
    link(o, q.flipped(), s);
  }
}

// The span points into the stored vector and is empty when there are no links. It is valid only
// until a later `add_edge` grows that vector.
std::span<const EntityId> AboxFacts::successors(EntityId subject, DirectedRole r) const {
  auto it = links_.find(std::pair{subject.value, r});
  if (it == links_.end()) return {};
  return it->second;
}

std::span<const EntityId> AboxFacts::subjects(DirectedRole r) const {
  auto it = subjects_.find(r);
  if (it == subjects_.end()) return {};
  return it->second;
}

bool AboxFacts::different(EntityId a, EntityId b) const {
  // Two individuals are different only when some DifferentIndividuals group holds both. An
  // individual never differs from itself, and one in no group differs from nobody. The shorter
  // group list is the one scanned.
  if (a == b) return false;
  auto ia = groups_of_.find(a.value);
  auto ib = groups_of_.find(b.value);
  if (ia == groups_of_.end() || ib == groups_of_.end()) return false;
  const auto& fewer = ia->second.size() <= ib->second.size() ? ia->second : ib->second;
  const EntityId other = ia->second.size() <= ib->second.size() ? b : a;
  for (uint32_t g : fewer)
    if (groups_[g].contains(other.value)) return true;
  return false;
}

bool AboxFacts::has_different(std::span<const EntityId> pool, uint32_t k) const {
  // k = 0 holds for any pool and k = 1 for any nonempty pool, since no pair has to differ.
  if (k <= 1) return pool.size() >= k;
  if (pool.size() < k) return false;
  pool = pool.subspan(0, std::min(pool.size(), kCliquePool));
  std::vector<EntityId> clique;
  // From each start, the search adds each later member that differs from all members chosen so
  // far, and stops once k are chosen. With pool [a, b, c], k = 2 and only a, c declared different,
  // start a skips b, takes c, and answers true.
  for (size_t start = 0; start + k <= pool.size(); ++start) {
    clique.assign(1, pool[start]);
    for (size_t j = start + 1; j < pool.size(); ++j) {
      const EntityId x = pool[j];
      if (std::all_of(clique.begin(), clique.end(), [&](EntityId y) { return different(x, y); })) {
        clique.push_back(x);
        if (clique.size() >= k) return true;
      }
    }
  }
  return false;
}

const IndividualTypes* AboxFacts::types_of(EntityId a) const {
  auto it = types_.find(a.value);
  return it == types_.end() ? nullptr : &it->second;
}

AboxFacts AboxFacts::collect(const Ontology& ontology, const trelvanic_core::StandardIds& standard,
                             const trelvanic_core::RoleClosure& told_roles) {
  AboxFacts facts;
  facts.standard_ = standard;

  // The role hierarchy as far as it bears on links.
  facts.roles_ = told_roles;

  // Links and difference groups.
  auto add_group = [&](auto members) {
    // The new group's number is its index in `groups_`; each member records it once, even if
    // listed twice.
    const auto g = static_cast<uint32_t>(facts.groups_.size());
    auto& group = facts.groups_.emplace_back();
    for (EntityId e : members)
      if (group.insert(e.value).second) facts.groups_of_[e.value].push_back(g);
  };
  // Class assertions are held back because the pass may reach an assertion before the axioms that
  // index its class.
  std::vector<std::pair<EntityId, std::vector<CeId>>> asserted_exprs;
  std::vector<std::pair<EntityId, EntityId>> asserted_named;
  ClassIndex index;
  trelvanic_core::LogicalAxioms view(ontology);
  view.for_each([&](trelvanic_core::LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::ObjectPropertyAssertion:
        facts.add_edge(axiom.subject(), directed(axiom.role()), axiom.object());
        break;
      case DlAxiomKind::DifferentIndividuals: add_group(axiom.entities()); break;
      case DlAxiomKind::ClassAssertion:
        if (auto named = view.named_class(axiom.class_expr())) {
          asserted_named.emplace_back(axiom.individual(), *named);
        } else {
          asserted_exprs.push_back({axiom.individual(), {axiom.class_expr()}});
        }
        break;
      case DlAxiomKind::SubClassOf:
        if (auto sub = view.named_class(axiom.sub())) index_class_axiom(view, index, *sub, axiom.sup());
        break;
      case DlAxiomKind::EquivalentClasses: {
        const auto classes = axiom.classes();
        // Each named member gets every other member filed under it, so named members of one
        // definition point at each other.
        for (CeId c : classes)
          if (auto named = view.named_class(c))
            for (CeId other : classes)
              if (other != c) index_class_axiom(view, index, *named, other);
        break;
      }
      case DlAxiomKind::DisjointClasses:
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      case DlAxiomKind::DataPropertyAssertion:
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      case DlAxiomKind::SameIndividual:
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return true;
  });

  // Types: gather each individual's asserted classes, then walk them.
  absl::flat_hash_map<uint32_t, std::pair<std::vector<CeId>, std::vector<EntityId>>> seeds;
  for (auto& [a, exprs] : asserted_exprs) {
    auto& s = seeds[a.value].first;
    s.insert(s.end(), exprs.begin(), exprs.end());
  }
  for (auto [a, c] : asserted_named) seeds[a.value].second.push_back(c);
  // One counter serves all individuals; see `kTypeStepBudget`.
  uint64_t budget = kTypeStepBudget;
  TypeWalk walk(ontology, index, budget);
  // Seeds are visited in hash-map order, so which individuals are walked before the budget ends is
  // not fixed. `types_[a]` creates the entry the walk fills.
  for (auto& [a, seed] : seeds) walk.run(facts.types_[a], std::move(seed.first), std::move(seed.second));
  return facts;
}

}  // namespace trelvanic_dl
