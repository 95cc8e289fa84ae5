// A small ontology built by hand for the RL tests: entities under
// http://ex.org/ by kind, and axioms added to the core store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/axiom.h"
#include "core/ontology.h"

namespace trelvanic_rl::testing {

struct SmallOnto {
  trelvanic_core::Ontology o;
  trelvanic_core::EntityId e(const std::string& n, trelvanic_core::EntityKind k) {
    return *o.entity_id("http://ex.org/" + n, k);
  }
  trelvanic_core::EntityId cls(const std::string& n) { return e(n, trelvanic_core::EntityKind::Class); }
  trelvanic_core::EntityId ind(const std::string& n) { return e(n, trelvanic_core::EntityKind::Individual); }
  trelvanic_core::EntityId prop(const std::string& n) { return e(n, trelvanic_core::EntityKind::ObjectProperty); }
  trelvanic_core::EntityId dprop(const std::string& n) { return e(n, trelvanic_core::EntityKind::DataProperty); }
  void add(trelvanic_core::Axiom a) { ASSERT_TRUE(o.add_axiom(std::move(a))); }
};

}  // namespace trelvanic_rl::testing
