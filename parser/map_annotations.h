// Parser: keeping the annotation assertions and the ontology annotations of
// an OWL model in the core ontology's annotation store
// (core/annotation_store.h), beside the axioms the mapping stores. They
// never become axioms, so no engine and no profile check sees them.
#pragma once

#include <cstdint>

#include "core/ontology.h"
#include "owl/model.h"

namespace trelvanic_parser {

// Stores every `AnnotationAssertion` and every ontology `Annotation` of
// `model` in `ontology`. Anonymous individuals are named as the mapping
// names them in document `document`; the ontology annotations have the
// model's ontology IRI (or none) as subject. Annotations of annotations and
// of axioms are not kept.
void keep_annotations(const trelvanic_owl::Ontology& model, trelvanic_core::Ontology& ontology, uint32_t document);

}  // namespace trelvanic_parser
