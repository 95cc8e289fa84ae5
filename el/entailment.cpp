#include "el/entailment.h"

#include "el/reasoner.h"

namespace trelvanic_el {

std::expected<bool, Error> entails(const trelvanic_core::Ontology& ontology,
                                   const trelvanic_core::EntailmentQuery& query, size_t threads) {
  auto probe = trelvanic_core::entailment_probe(ontology, query);
  if (!probe) return std::unexpected(Error::from_core(std::move(probe.error())));
  auto consistent = ElEngine::is_consistent(*probe, threads);
  if (!consistent) return std::unexpected(std::move(consistent.error()));
  return !*consistent;
}

}  // namespace trelvanic_el
