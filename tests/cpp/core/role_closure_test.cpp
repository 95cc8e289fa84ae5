// The role closure: closed, with each inclusion's inverse, cycles and
// self-inclusions, and the inclusions the told axioms state; the dense
// closure against a plain fixpoint, with and without its bit matrix, and the
// steps it records.
#include "core/role_closure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/dl.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

DirectedRole fwd(EntityId p) { return {p, false}; }
DirectedRole inv(EntityId p) { return {p, true}; }

TEST(RoleClosure, ClosedWithInversesAndCycles) {
  const auto p = EntityId(1), q = EntityId(2), r = EntityId(3), u = EntityId(4);
  RoleClosure h;
  h.add(fwd(p), fwd(q));
  h.add(fwd(q), inv(r));
  h.add(fwd(u), fwd(u));
  h.close();
  EXPECT_TRUE(h.is_sub(fwd(p), inv(r)));
  EXPECT_TRUE(h.is_sub(inv(p), fwd(r)));  // the inverse of each inclusion
  EXPECT_TRUE(h.is_sub(fwd(p), fwd(p)));
  EXPECT_FALSE(h.is_sub(inv(r), fwd(p)));
  EXPECT_FALSE(h.is_sub(fwd(p), fwd(r)));
  EXPECT_TRUE(h.up(fwd(r)).empty());
  EXPECT_EQ(std::vector<DirectedRole>(h.up(fwd(p)).begin(), h.up(fwd(p)).end()),
            (std::vector<DirectedRole>{fwd(p), fwd(q), inv(r)}));
  EXPECT_EQ(h.up(fwd(u)).size(), 1u);
  EXPECT_EQ(h.direct(fwd(q)).size(), 1u);

  RoleClosure cycle;
  cycle.add(fwd(p), fwd(q));
  cycle.add(fwd(q), fwd(p));
  cycle.close();
  EXPECT_TRUE(cycle.is_sub(fwd(p), fwd(q)));
  EXPECT_TRUE(cycle.is_sub(fwd(q), fwd(p)));
  EXPECT_EQ(cycle.up(fwd(p)).size(), 2u);
}

TEST(RoleClosure, ToldInclusions) {
  Ontology o;
  auto prop = [&](const char* local) {
    return *o.entity_id(std::string("http://ex.org/") + local, EntityKind::ObjectProperty);
  };
  const auto p = prop("p"), q = prop("q"), r = prop("r"), s = prop("s"), e = prop("e"), t = prop("t");
  const auto x = prop("x"), y = prop("y");
  ASSERT_TRUE(o.add_axiom(Axiom::sub_object_property_of(p, q)));
  ASSERT_TRUE(o.add_axiom(Axiom::inverse_object_properties(q, r)));
  ASSERT_TRUE(o.add_axiom(Axiom::equivalent_object_properties({r, e})));
  ASSERT_TRUE(o.add_axiom(Axiom::property_characteristic(AxiomKind::SymmetricObjectProperty, s)));
  ASSERT_TRUE(o.add_axiom(Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, t)));
  o.dl_mut().push_axiom(DlAxiom::sub_object_property_of(RoleExpr::inverse(x), RoleExpr::atomic(y)));
  const RoleClosure h = RoleClosure::told(o);
  EXPECT_TRUE(h.is_sub(fwd(p), inv(r)));  // p ⊑ q ≡ r⁻
  EXPECT_TRUE(h.is_sub(fwd(p), inv(e)));  // r ≡ e
  EXPECT_TRUE(h.is_sub(inv(e), fwd(q)));
  EXPECT_TRUE(h.is_sub(fwd(s), inv(s)));
  EXPECT_TRUE(h.is_sub(fwd(x), inv(y)));  // x⁻ ⊑ y read backwards
  EXPECT_TRUE(h.up(fwd(t)).empty());      // transitivity is no inclusion
  EXPECT_FALSE(h.is_sub(fwd(q), fwd(p)));
}

// Simple roles as OWL 2 DL defines them: no composite role (the universal
// or the empty property, a chain's super-role, a transitive role, in either
// direction) at or below the role.
TEST(RoleClosure, SimpleRolesTransitivityAndChains) {
  Ontology o;
  auto prop = [&](const char* local) {
    return *o.entity_id(std::string("http://ex.org/") + local, EntityKind::ObjectProperty);
  };
  const auto t = prop("t"), above_t = prop("above_t"), below_t = prop("below_t"), c = prop("c"), a = prop("a");
  const auto b = prop("b"), above_c_inv = prop("above_c_inv"), one = prop("one"), sup_one = prop("sup_one");
  const auto u = prop("u"), above_u = prop("above_u"), plain = prop("plain"), dlt = prop("dlt");
  ASSERT_TRUE(o.add_axiom(Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, t)));
  ASSERT_TRUE(o.add_axiom(Axiom::sub_object_property_of(t, above_t)));
  ASSERT_TRUE(o.add_axiom(Axiom::sub_object_property_of(below_t, t)));
  ASSERT_TRUE(o.add_axiom(Axiom::sub_object_property_of(u, above_u)));
  ASSERT_TRUE(o.add_axiom(Axiom::sub_object_property_of(plain, b)));
  o.dl_mut().push_axiom(
      DlAxiom::sub_object_property_chain({RoleExpr::atomic(a), RoleExpr::atomic(b)}, RoleExpr::inverse(c)));
  o.dl_mut().push_axiom(DlAxiom::sub_object_property_of(RoleExpr::atomic(c), RoleExpr::inverse(above_c_inv)));
  o.dl_mut().push_axiom(DlAxiom::sub_object_property_chain({RoleExpr::atomic(one)}, RoleExpr::atomic(sup_one)));
  o.dl_mut().push_axiom(
      DlAxiom::role_characteristic(DlAxiomKind::TransitiveObjectProperty, RoleExpr::inverse(dlt)));
  const EntityId built_in[] = {u};  // standing in for owl:topObjectProperty
  const RoleClosure h = RoleClosure::told(o, built_in);

  struct Case {
    const char* name;
    DirectedRole role;
    bool simple;
  };
  const std::vector<Case> cases = {
      {"transitive", fwd(t), false},
      {"transitive, backwards", inv(t), false},
      {"above a transitive role", fwd(above_t), false},
      {"below a transitive role", fwd(below_t), true},
      {"super-role of a chain", fwd(c), false},
      {"super-role of a chain, read backwards", inv(c), false},
      {"above a chain's super-role through an inverse", fwd(above_c_inv), false},
      {"a link of a chain", fwd(a), true},
      {"below a link of a chain", fwd(plain), true},
      {"a chain of one role is an inclusion", fwd(sup_one), true},
      {"built-in", fwd(u), false},
      {"above a built-in role", fwd(above_u), false},
      {"transitive in the DL store, backwards", fwd(dlt), false},
  };
  for (const Case& k : cases) EXPECT_EQ(h.is_simple(k.role), k.simple) << k.name;
  EXPECT_TRUE(h.is_sub(fwd(one), fwd(sup_one)));
  EXPECT_TRUE(h.is_transitive(fwd(t)) && h.is_transitive(inv(t)) && h.is_transitive(fwd(dlt)));
  EXPECT_FALSE(h.is_transitive(fwd(above_t)));
  ASSERT_EQ(h.chains().size(), 1u);
  EXPECT_EQ(h.chains()[0].links, (std::vector<DirectedRole>{fwd(a), fwd(b)}));
  EXPECT_EQ(h.chains()[0].super, inv(c));
}

// A hierarchy of properties read forwards only: each property first, then
// the nearest above it, through cycles; a property without supers is its
// own only one; no inverse is ever above a forward property.
TEST(RoleClosure, ForwardHierarchiesListEachPropertyFirst) {
  const auto a = EntityId(1), b = EntityId(2), c = EntityId(3), d = EntityId(4), lone = EntityId(5);
  const absl::flat_hash_map<EntityId, std::vector<EntityId>> supers = {{a, {b, c}}, {b, {d}}, {c, {d}}, {d, {a}}};
  const RoleClosure h = RoleClosure::forward(supers);
  EXPECT_EQ(h.up_forward(a), (std::vector<EntityId>{a, b, c, d}));
  EXPECT_EQ(h.up_forward(d), (std::vector<EntityId>{d, a, b, c}));
  EXPECT_EQ(h.up_forward(lone), (std::vector<EntityId>{lone}));
  for (EntityId p : {a, b, c, d})
    for (DirectedRole r : h.up(fwd(p))) EXPECT_FALSE(r.inverse);
}

// The closure as a fixpoint of r ⊑ s, s ⊑ t ⟹ r ⊑ t, over a few roles.
std::vector<std::vector<bool>> fixpoint(uint32_t n, const std::vector<DenseRoleClosure::Inclusion>& inclusions) {
  std::vector<std::vector<bool>> sub(n, std::vector<bool>(n, false));
  for (uint32_t r = 0; r < n; ++r) sub[r][r] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& i : inclusions)
      for (uint32_t r = 0; r < n; ++r)
        for (uint32_t t = 0; t < n; ++t)
          if (sub[r][i.sub] && sub[i.super][t] && !sub[r][t]) sub[r][t] = changed = true;
  }
  return sub;
}

TEST(DenseRoleClosure, AgreesWithTheFixpointInEveryLayout) {
  struct Case {
    const char* name;
    uint32_t roles;
    std::vector<DenseRoleClosure::Inclusion> inclusions;
  };
  const std::vector<Case> cases = {
      {"none", 3, {}},
      {"a line", 4, {{0, 1}, {1, 2}, {2, 3}}},
      {"a cycle and a role above it", 4, {{0, 1}, {1, 2}, {2, 0}, {1, 3}}},
      {"a self-inclusion", 2, {{1, 1}, {0, 1}}},
      {"a diamond, given out of order", 5, {{3, 4}, {0, 2}, {1, 3}, {0, 1}, {2, 4}}},
      {"an inclusion repeated", 3, {{0, 2}, {0, 2}, {2, 1}}},
  };
  // Past kMaxMatrixBits the closure answers by searching its rows: the same
  // inclusions between the last roles of a large numbering.
  constexpr uint32_t kLarge = 8200;
  for (const Case& k : cases) {
    const auto want = fixpoint(k.roles, k.inclusions);
    std::vector<DenseRoleClosure::Inclusion> shifted;
    for (const auto& i : k.inclusions) shifted.push_back({i.sub + kLarge - k.roles, i.super + kLarge - k.roles});
    for (auto order : {DenseRoleClosure::Order::Nearest, DenseRoleClosure::Order::Ascending}) {
      const DenseRoleClosure small(k.roles, k.inclusions, order);
      const DenseRoleClosure large(kLarge, shifted, order);
      for (uint32_t r = 0; r < k.roles; ++r) {
        const auto up = small.up(r);
        ASSERT_FALSE(up.empty()) << k.name;
        if (order == DenseRoleClosure::Order::Nearest) {
          EXPECT_EQ(up[0], r) << k.name;
        } else {
          EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << k.name;
        }
        for (uint32_t s = 0; s < k.roles; ++s) {
          const bool listed = std::find(up.begin(), up.end(), s) != up.end();
          EXPECT_EQ(small.is_sub(r, s), want[r][s]) << k.name << ": " << r << " ⊑ " << s;
          EXPECT_EQ(listed, want[r][s]) << k.name << ": " << r << " ⊑ " << s;
          EXPECT_EQ(large.is_sub(r + kLarge - k.roles, s + kLarge - k.roles), want[r][s])
              << k.name << ", large: " << r << " ⊑ " << s;
        }
      }
      EXPECT_FALSE(large.is_sub(0, kLarge - 1)) << k.name;
    }
  }
}

// Every pair beyond r ⊑ r has one step, and the step's inclusion leads from
// a role already above r to the pair's super-role.
TEST(DenseRoleClosure, StepsReplayEveryPair) {
  const std::vector<DenseRoleClosure::Inclusion> inclusions = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {4, 3}, {3, 5}};
  const DenseRoleClosure c(6, inclusions, DenseRoleClosure::Order::Ascending, /*keep_steps=*/true);
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const auto& step : c.steps()) {
    EXPECT_NE(step.sub, step.super);
    EXPECT_TRUE(c.is_sub(step.sub, step.via));
    EXPECT_EQ(inclusions[step.edge].sub, step.via);
    EXPECT_EQ(inclusions[step.edge].super, step.super);
    pairs.emplace_back(step.sub, step.super);
  }
  std::vector<std::pair<uint32_t, uint32_t>> want;
  for (uint32_t r = 0; r < 6; ++r) {
    for (uint32_t s : c.up(r)) {
      if (s != r) want.emplace_back(r, s);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, want);
  EXPECT_TRUE(DenseRoleClosure(6, inclusions, DenseRoleClosure::Order::Ascending).steps().empty());
}

}  // namespace
}  // namespace trelvanic_core
