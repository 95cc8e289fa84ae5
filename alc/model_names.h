// DL engine (tableau): the named classes an element of a model holds, read
// off a world of an open branch.
//
//   WorldNames names = world_names(dl, world);   // sure and open ones
//   Holds h = label_holds(dl, world, atom);       // one class
//
// A complete open branch describes a model that interprets a named class
// by the labels that hold it, except a class whose definition unfolds both
// ways (`DlOntology::lazy_definition`): the model interprets that one by
// its definition, so a world may hold it with neither the name nor its
// complement in its label. Such a class is read from the label by its
// definition, in three values: the conjunctions and unions of what the
// label holds and lacks; a restriction the label does not state is not
// looked into. A reader takes `Unknown` as "either": a possible class, never
// one the element is known to hold or to lack.
//
// The world read must stand in the model as it is (a root, an individual's
// world, an expanded tree world): a blocked world stands for its blocker.
#pragma once

#include <cstdint>
#include <vector>

#include "alc/branch.h"
#include "alc/dl_ontology.h"
#include "core/ids.h"

namespace trelvanic_alc {

enum class Holds : uint8_t { No, Yes, Unknown };

// Whether the element `world` stands for is in concept `c` (an atom, its
// complement, or any concept of the closure) in the branch's model.
[[nodiscard]] Holds label_holds(const DlOntology& dl, const World& world, uint32_t c);

struct WorldNames {
  // The named classes it holds: those of the label in its order, then
  // those its definitions give.
  std::vector<trelvanic_core::EntityId> sure;
  std::vector<trelvanic_core::EntityId> open;  // those it may hold or lack, sorted
};
[[nodiscard]] WorldNames world_names(const DlOntology& dl, const World& world);

}  // namespace trelvanic_alc
