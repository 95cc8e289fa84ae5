#include "dl/union_csp.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

#include "core/dl_expr.h"
#include "core/logical_axioms.h"

namespace trelvanic_dl::union_csp {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

namespace {

std::pair<uint32_t, uint32_t> ordered(EntityId a, EntityId b) {
  return a.value < b.value ? std::pair{a.value, b.value} : std::pair{b.value, a.value};
}

// The operand lists of one kind of n-ary axiom: a pair of members of one
// list clashes. Kept as lists, not pairs: an axiom over n operands would
// otherwise cost n(n-1)/2 pairs before any row asked for one.
using Groups = std::vector<std::vector<EntityId>>;

template <class List>
void add_group(Groups& out, const List& members) {
  std::vector<EntityId> v(members.begin(), members.end());
  if (v.size() >= 2) out.push_back(std::move(v));
}

// What the two shapes read from the ontology's logical axioms, in one walk.
struct ShapeAxioms {
  Groups disjoint;   // stated disjointness between named classes
  Groups different;  // declared different individuals
  // A ⊑ B1 ⊔ … ⊔ Bk, all named, k ≥ 2, by A; and {a1, …, ak}, k ≥ 2, by
  // the individual asserted into it.
  absl::flat_hash_map<uint32_t, std::vector<Row>> union_rows, enumeration_rows;
  // The named classes with an instance by a class assertion (of A, or of an
  // intersection with A as an operand).
  absl::flat_hash_set<uint32_t> instantiated;
};

ShapeAxioms read_shape_axioms(const Ontology& ontology) {
  ShapeAxioms out;
  trelvanic_core::LogicalAxioms view(ontology);
  view.for_each([&](trelvanic_core::LogicalSource, const auto& axiom) {
    switch (axiom.kind) {
      case DlAxiomKind::DisjointClasses: {
        std::vector<EntityId> named;
        for (CeId c : axiom.classes())
          if (auto n = view.named_class(c)) named.push_back(*n);
        add_group(out.disjoint, named);
        break;
      }
      case DlAxiomKind::DifferentIndividuals: add_group(out.different, axiom.entities()); break;
      case DlAxiomKind::SubClassOf: {
        const auto sub = view.named_class(axiom.sub());
        if (!sub || !view.has_ce(axiom.sup())) break;
        const auto sup = view.ce(axiom.sup());
        if (sup.kind != CeKind::Or || sup.operands().size() < 2) break;
        Row row;
        for (CeId op : sup.operands()) {
          const auto named = view.named_class(op);
          if (!named) {
            row.clear();
            break;
          }
          row.push_back(*named);
        }
        if (!row.empty()) out.union_rows[sub->value].push_back(std::move(row));
        break;
      }
      case DlAxiomKind::ClassAssertion: {
        if (!view.has_ce(axiom.class_expr())) break;
        const auto e = view.ce(axiom.class_expr());
        if (e.kind == CeKind::Atomic) out.instantiated.insert(e.entity().value);
        if (e.kind == CeKind::And)
          for (CeId op : e.operands())
            if (auto named = view.named_class(op)) out.instantiated.insert(named->value);
        if (e.kind == CeKind::OneOf && e.individuals().size() >= 2)
          out.enumeration_rows[axiom.individual().value].push_back(e.individuals().to_vector());
        break;
      }
      case DlAxiomKind::EquivalentClasses:
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      case DlAxiomKind::ObjectPropertyAssertion:
      case DlAxiomKind::DataPropertyAssertion:
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      case DlAxiomKind::SameIndividual:
      TRELVANIC_DL_OTHER_AXIOM_CASES break;
    }
    return true;
  });
  return out;
}

// Whether some group holds two distinct members.
bool any_pair(const Groups& groups) {
  return std::any_of(groups.begin(), groups.end(), [](const std::vector<EntityId>& g) {
    return std::any_of(g.begin() + 1, g.end(), [&](EntityId e) { return e != g.front(); });
  });
}

// The pairs of distinct members of one group, both in `members`.
PairSet pairs_among(const Groups& groups, const absl::flat_hash_set<uint32_t>& members) {
  PairSet out;
  std::vector<EntityId> in;
  for (const auto& g : groups) {
    in.clear();
    for (EntityId e : g)
      if (members.contains(e.value)) in.push_back(e);
    for (size_t i = 0; i < in.size(); ++i)
      for (size_t j = i + 1; j < in.size(); ++j)
        if (in[i] != in[j]) out.insert(ordered(in[i], in[j]));
  }
  return out;
}

// The owner with the most rows (ties: the greatest id), when it has at
// least three rows over at least four distinct members; those rows and the
// pairs of `pairs` among their members.
struct Chosen {
  EntityId owner;
  std::vector<Row> rows;
  PairSet pairs;
};

std::optional<Chosen> choose(const absl::flat_hash_map<uint32_t, std::vector<Row>>& rows_of, const Groups& groups) {
  const std::pair<const uint32_t, std::vector<Row>>* best = nullptr;
  for (const auto& entry : rows_of)
    if (best == nullptr || entry.second.size() > best->second.size() ||
        (entry.second.size() == best->second.size() && entry.first > best->first))
      best = &entry;
  if (best == nullptr || best->second.size() < 3) return std::nullopt;
  absl::flat_hash_set<uint32_t> members;
  for (const Row& row : best->second)
    for (EntityId m : row) members.insert(m.value);
  if (members.size() < 4) return std::nullopt;
  Chosen out{EntityId(best->first), best->second, pairs_among(groups, members)};
  if (out.pairs.empty()) return std::nullopt;
  return out;
}

uint8_t union_shape(ShapeAxioms& read) {
  if (!any_pair(read.disjoint)) return kUndecided;
  auto chosen = choose(read.union_rows, read.disjoint);
  if (!chosen || !read.instantiated.contains(chosen->owner.value)) return kUndecided;
  // The instance is in A itself too: A's pairs with the members (the only
  // ones the rows can ask about).
  absl::flat_hash_set<uint32_t> members{chosen->owner.value};
  for (const Row& row : chosen->rows)
    for (EntityId m : row) members.insert(m.value);
  for (auto pair : pairs_among(read.disjoint, members))
    if (pair.first == chosen->owner.value || pair.second == chosen->owner.value) chosen->pairs.insert(pair);
  chosen->rows.push_back({chosen->owner});
  return solve_union_constraints(std::move(chosen->rows), chosen->pairs);
}

uint8_t enumeration_shape(ShapeAxioms& read) {
  if (!any_pair(read.different)) return kUndecided;
  auto chosen = choose(read.enumeration_rows, read.different);
  if (!chosen) return kUndecided;
  return solve_union_constraints(std::move(chosen->rows), chosen->pairs);
}

}  // namespace

uint8_t solve_union_constraints(std::vector<Row> rows, const PairSet& incompatible, uint64_t node_cap) {
  auto clash = [&](EntityId x, EntityId y) { return x != y && incompatible.contains(ordered(x, y)); };
  // Propagation: drop a member that every member of another row clashes with.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t j = 0; j < rows.size(); ++j) {
        if (i == j) continue;
        const Row& other = rows[j];
        auto dead = [&](EntityId x) {
          return std::all_of(other.begin(), other.end(), [&](EntityId y) { return clash(x, y); });
        };
        const size_t before = rows[i].size();
        std::erase_if(rows[i], dead);
        if (rows[i].empty()) return kInconsistent;
        changed |= rows[i].size() != before;
      }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a.front().value < b.front().value;
  });

  // Depth-first search over one member per row, on an explicit stack.
  const size_t n = rows.size();
  absl::flat_hash_map<uint32_t, uint32_t> chosen;  // member → times chosen
  auto fits = [&](EntityId m) {
    for (const auto& [c, _] : chosen)
      if (clash(m, EntityId(c))) return false;
    return true;
  };
  auto rest_open = [&](size_t depth) {
    for (size_t r = depth; r < n; ++r)
      if (std::none_of(rows[r].begin(), rows[r].end(), fits)) return false;
    return true;
  };
  std::vector<size_t> next(n + 1, 0);
  std::vector<EntityId> picked(n);
  uint64_t steps = 0;
  size_t depth = 0;
  while (true) {
    if (depth == n) return kChoiceExists;
    bool descended = false;
    if (next[depth] != 0 || (++steps <= node_cap && rest_open(depth))) {
      for (size_t k = next[depth]; k < rows[depth].size(); ++k) {
        const EntityId m = rows[depth][k];
        if (!fits(m)) continue;
        next[depth] = k + 1;
        picked[depth] = m;
        ++chosen[m.value];
        ++depth;
        next[depth] = 0;
        descended = true;
        break;
      }
    }
    if (steps > node_cap) return kUndecided;
    if (descended) continue;
    next[depth] = 0;
    if (depth == 0) return kInconsistent;
    --depth;
    if (--chosen[picked[depth].value] == 0) chosen.erase(picked[depth].value);
  }
}

uint8_t nominal_grid_consistency(const Ontology& ontology) {
  ShapeAxioms read = read_shape_axioms(ontology);
  const uint8_t by_unions = union_shape(read);
  if (by_unions == kInconsistent) return by_unions;
  const uint8_t by_enumerations = enumeration_shape(read);
  if (by_enumerations != kUndecided) return by_enumerations;
  return by_unions;
}

}  // namespace trelvanic_dl::union_csp
