// The bottom-chain check: a chain to the empty property realised by the
// told assertions, and what it does not follow.
#include "core/bottom_chain.h"

#include <gtest/gtest.h>

#include <string>

#include "core/dl.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

TEST(BottomChain, RecognisedByTheFullIriOnly) {
  const std::string bottom = "http://www.w3.org/2002/07/owl#bottomObjectProperty";
  struct Case {
    const char* name;
    std::string super_iri;
    bool inverse_step;
    bool linked;
    bool expected;
  };
  const Case cases[] = {
      {"realised chain", bottom, false, true, true},
      {"broken path", bottom, false, false, false},
      {"inverse step", bottom, true, true, false},
      {"look-alike name", "http://ex.org/notbottomObjectProperty", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ontology o;
    auto entity = [&](const char* local, EntityKind kind) { return *o.entity_id(std::string("http://ex.org/") + local, kind); };
    auto p = entity("p", EntityKind::ObjectProperty), q = entity("q", EntityKind::ObjectProperty);
    auto sup = *o.entity_id(c.super_iri, EntityKind::ObjectProperty);
    auto i1 = entity("i1", EntityKind::Individual), i2 = entity("i2", EntityKind::Individual);
    auto i3 = entity("i3", EntityKind::Individual), i4 = entity("i4", EntityKind::Individual);
    ASSERT_TRUE(o.add_axiom(Axiom::object_property_assertion(i1, p, i2)));
    ASSERT_TRUE(o.add_axiom(Axiom::object_property_assertion(c.linked ? i2 : i3, q, i4)));
    o.dl_mut().push_axiom(DlAxiom::sub_object_property_chain(
        {RoleExpr::atomic(p), c.inverse_step ? RoleExpr::inverse(q) : RoleExpr::atomic(q)}, RoleExpr::atomic(sup)));
    EXPECT_EQ(has_bottom_chain_violation(o), c.expected);
  }
}

}  // namespace
}  // namespace trelvanic_core
