// Facade: the names a front end prints entities by and reads them back
// from, gathered from an ontology in one pass each:
//
//   EntityNameTable t = entity_name_table(ontology);
//   t.prefixes;    // (name, namespace) the document declared, by name
//   t.entities;    // every named entity's IRI, in id order
//   t.anonymous;   // (IRI, "_:label") of each anonymous individual
//   t.labels;      // (subject IRI, text, language) of each rdfs:label, in the order read
//
// Nothing here chooses a name: a front end picks one by its style (prefixed
// name, label in a language, full IRI) from these lists.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ontology.h"

namespace trelvanic_facade {

struct EntityLabel {
  std::string_view subject;
  std::string_view text;
  std::string_view language;  // empty: none
};

// Views into the ontology's own texts, valid while it is not changed; the
// anonymous individuals' "_:label" texts are made here.
struct EntityNameTable {
  std::vector<std::pair<std::string_view, std::string_view>> prefixes;
  std::vector<std::string_view> entities;
  std::vector<std::pair<std::string_view, std::string>> anonymous;
  std::vector<EntityLabel> labels;
};

[[nodiscard]] EntityNameTable entity_name_table(const trelvanic_core::Ontology& ontology);

// "_:label" for the IRI a reader gives an anonymous individual of node
// label `label` (core/anonymous.h); the IRI itself for any other.
[[nodiscard]] std::string blank_node_name(std::string_view iri);

}  // namespace trelvanic_facade
