#include "owl/prefixes.h"

#include "core/vocabulary.h"

namespace trelvanic_owl {

absl::flat_hash_map<std::string, std::string> standard_prefixes() {
  return {
      {"owl", std::string(trelvanic_core::kOwlNamespaceIri)},
      {"rdf", std::string(trelvanic_core::kRdfNamespaceIri)},
      {"rdfs", std::string(trelvanic_core::kRdfsNamespaceIri)},
      {"xsd", std::string(trelvanic_core::kXsdNamespaceIri)},
      {"xml", std::string(trelvanic_core::kXmlNamespaceIri)},
  };
}

}  // namespace trelvanic_owl
