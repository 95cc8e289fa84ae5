// Core model: the kind OWL 2 gives each name of its vocabulary that every
// ontology holds, for the readers and writers that keep such a name to it.
#pragma once

#include <optional>
#include <string_view>

#include "core/entity_kind.h"
#include "core/vocabulary.h"

namespace trelvanic_core {

// The kind OWL 2 gives a name of its vocabulary that every ontology holds:
// owl:Thing and owl:Nothing are classes, the top and bottom properties are
// object or data properties, rdfs:Literal and the datatypes of the RDF and
// OWL namespaces are datatypes, and the annotation properties above are
// annotation properties. Such a name is never an entity of another kind
// (owl:Thing is no data property). None for any other name; XSD's names
// are left to the readers, which type one as a class where a graph says so.
[[nodiscard]] constexpr std::optional<EntityKind> builtin_entity_kind(std::string_view iri) {
  if (!iri.starts_with("http://www.w3.org/")) return std::nullopt;  // every namespace above
  if (iri == kOwlThing || iri == kOwlNothing) return EntityKind::Class;
  if (iri == kTopObjectProperty || iri == kBottomObjectProperty) return EntityKind::ObjectProperty;
  if (iri == kTopDataProperty || iri == kBottomDataProperty) return EntityKind::DataProperty;
  for (std::string_view datatype : {kRdfsLiteral, kRdfLangString, std::string_view(TRELVANIC_RDF_NS "PlainLiteral"),
                                    std::string_view(TRELVANIC_RDF_NS "XMLLiteral"),
                                    std::string_view(TRELVANIC_OWL_NS "real"),
                                    std::string_view(TRELVANIC_OWL_NS "rational")}) {
    if (iri == datatype) return EntityKind::Datatype;
  }
  for (std::string_view property : kBuiltinAnnotationProperties) {
    if (iri == property) return EntityKind::AnnotationProperty;
  }
  return std::nullopt;
}

}  // namespace trelvanic_core
