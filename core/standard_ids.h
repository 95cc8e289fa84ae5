// Core model: `StandardIds`: the ids an ontology gives the built-in entities
// it registers (owl:Thing, owl:Nothing, the universal and empty properties,
// rdfs:Literal), found by their full IRIs (core/vocabulary.h).
//
//   const StandardIds ids = StandardIds::of(ontology);
//   if (ids.thing && e == *ids.thing) ...   // e is owl:Thing
//
// The ontology's analysis keeps them per revision and hands them to the
// engines; `StandardIds::of` is the one place that looks them up. A copy
// tells the ontology as it was when looked up: a built-in registered later
// is not in it.
#pragma once

#include <optional>

#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_core {

struct StandardIds {
  std::optional<EntityId> thing, nothing;
  std::optional<EntityId> top_object_property, bottom_object_property;
  std::optional<EntityId> top_data_property, bottom_data_property;
  std::optional<EntityId> literal;

  // None for a built-in the ontology does not register.
  [[nodiscard]] static StandardIds of(const Ontology& ontology);
};

}  // namespace trelvanic_core
