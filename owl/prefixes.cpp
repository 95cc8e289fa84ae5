#include "owl/prefixes.h"

namespace trelvanic_owl {

absl::flat_hash_map<std::string, std::string> standard_prefixes() {
  return {
      {"owl", "http://www.w3.org/2002/07/owl#"},
      {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
      {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
      {"xsd", "http://www.w3.org/2001/XMLSchema#"},
      {"xml", "http://www.w3.org/XML/1998/namespace"},
  };
}

}  // namespace trelvanic_owl
