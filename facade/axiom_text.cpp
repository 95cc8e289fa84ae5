#include "facade/axiom_text.h"

#include <span>

#include "owl/functional_writer.h"
#include "owl/kinds.h"
#include "profile/compact_part.h"
#include "writer/to_model.h"

namespace trelvanic_facade {

Result<std::string> axiom_functional(const trelvanic_core::Ontology& ontology,
                                     const trelvanic_profile::LocalityIndex& index, uint32_t n) {
  const uint32_t one[] = {n};
  auto part = trelvanic_profile::compact_ontology_with(ontology, index, std::span<const uint32_t>(one));
  if (!part) return std::unexpected(Error::el_message("an axiom could not be copied"));
  auto model = trelvanic_writer::to_model(*part);
  if (!model) return std::unexpected(Error::el_message(model.error().message()));
  std::string functional;
  for (const trelvanic_owl::Component& c : model->components()) {
    if (model->kind(c.node) == trelvanic_owl::Kind::Declaration) continue;
    if (!functional.empty()) functional += ' ';
    functional += trelvanic_owl::write_component(*model, c);
  }
  return functional;
}

}  // namespace trelvanic_facade
