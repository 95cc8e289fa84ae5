#include "ql/rewrite.h"

#include <algorithm>

namespace trelvanic_ql::rewrite {

using query::ConjunctiveQuery;

Result<ConjunctiveQuery> rewrite_query(const trelvanic_core::Ontology& ontology,
                                       const trelvanic_core::Taxonomy& taxonomy, const ConjunctiveQuery& parsed) {
  for (const auto& atom : parsed.atoms) {
    if (!ontology.lookup_entity(query::class_iri(atom.class_))) return std::unexpected(Error::unknown_class(atom.class_));
  }
  auto unsat = taxonomy.unsatisfiable();
  ConjunctiveQuery out;
  out.atoms.reserve(parsed.atoms.size());
  for (const auto& atom : parsed.atoms) {
    // The class by its IRI, however it was written.
    const std::string_view iri = query::class_iri(atom.class_);
    auto id = ontology.lookup_entity(iri);
    bool unsatisfiable = std::find(unsat.begin(), unsat.end(), *id) != unsat.end();
    out.atoms.push_back({atom.kind, atom.variable, std::string(unsatisfiable ? query::kOwlNothing : iri)});
  }
  return out;
}

}  // namespace trelvanic_ql::rewrite
