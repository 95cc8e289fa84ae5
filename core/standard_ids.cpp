#include "core/standard_ids.h"

#include "core/vocabulary.h"

namespace trelvanic_core {

StandardIds StandardIds::of(const Ontology& ontology) {
  return {ontology.lookup_entity(kOwlThing),          ontology.lookup_entity(kOwlNothing),
          ontology.lookup_entity(kTopObjectProperty), ontology.lookup_entity(kBottomObjectProperty),
          ontology.lookup_entity(kTopDataProperty),   ontology.lookup_entity(kBottomDataProperty),
          ontology.lookup_entity(kRdfsLiteral)};
}

}  // namespace trelvanic_core
