#include "dl/horn_data.h"

#include "alc/limits.h"
#include "core/axiom.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "datatype/vocabulary.h"
#include "el/engine.h"

namespace trelvanic_dl {

namespace {

bool datatype_known(std::string_view iri) {
  return trelvanic_datatype::datatype_of_iri(iri) != trelvanic_datatype::Dt::Unknown;
}

// Whether every data property assertion's value has a datatype of the map.
bool values_known(const trelvanic_core::Ontology& ontology) {
  bool known = true;
  const auto& store = ontology.axioms();
  store.for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& ax) {
    if (known && ax.kind() == trelvanic_core::AxiomKind::DataPropertyAssertion)
      known = datatype_known(ax.literal().datatype);
  });
  const trelvanic_core::DlStore& dl = ontology.dl();
  for (size_t i = 0; known && i < dl.axiom_count(); ++i) {
    const trelvanic_core::DlAxiomView ax = dl.axiom(i);
    if (ax.kind != trelvanic_core::DlAxiomKind::DataPropertyAssertion) continue;
    if (!dl.has_de(ax.value())) return false;
    const auto value = dl.de(ax.value());
    if (value.kind != trelvanic_core::DeKind::Literal) return false;
    auto iri = ontology.entity_iri(value.datatype());
    known = iri && datatype_known(*iri);
  }
  return known;
}

}  // namespace

std::expected<trelvanic_horn::HornDataReport, std::string> horn_data(const trelvanic_core::Ontology& ontology,
                                                                    bool taxonomy,
                                                                    const trelvanic_core::Environment& env) {
  if (!values_known(ontology)) return std::unexpected(std::string("a data value of a datatype outside the map"));
  return trelvanic_horn::realise_horn_data(ontology, taxonomy, trelvanic_el::told_threads(env),
                                           trelvanic_alc::memory_limit(env));
}

}  // namespace trelvanic_dl
