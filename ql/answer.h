// Queries: answering a rewritten one-atom query (see ql/query.h).
#pragma once

#include <vector>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "ql/error.h"
#include "ql/query.h"

namespace trelvanic_ql {

// Answers a query already rewritten (ql/query.h) over the ontology, using the classification's
// taxonomy and the given source of instances. It yields the answers, or an Error whose kind and
// text say why.
[[nodiscard]] Result<std::vector<query::QueryAnswer>> answer_query(const trelvanic_core::Ontology& ontology,
                                                                   const trelvanic_core::Taxonomy& taxonomy,
                                                                   const query::ConjunctiveQuery& rewritten,
                                                                   const query::InstanceSource& instances);

}  // namespace trelvanic_ql
