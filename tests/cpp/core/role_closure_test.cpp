// The role closure: closed, with each inclusion's inverse, cycles and
// self-inclusions, and the inclusions the told axioms state.
#include "core/role_closure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dl.h"

namespace trelvanic_core {
namespace {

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

}  // namespace
}  // namespace trelvanic_core
