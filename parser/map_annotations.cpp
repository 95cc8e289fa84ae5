#include "parser/map_annotations.h"

#include <string>
#include <string_view>

#include "core/anonymous.h"
#include "core/iri.h"

namespace trelvanic_parser {

namespace {

using trelvanic_core::AnnotationSubjectKind;
using trelvanic_core::AnnotationValueKind;
using trelvanic_core::AnnotationView;
using trelvanic_owl::Kind;
using trelvanic_owl::NodeId;

// Fills the value fields of `a` from the value node `v`; false for a node
// that is no annotation value. `storage` holds an anonymous individual's name.
bool read_value(const trelvanic_owl::Ontology& m, NodeId v, uint32_t document, std::string& storage,
                AnnotationView& a) {
  const Kind k = m.kind(v);
  if (k == Kind::Literal) {
    a.value_kind = AnnotationValueKind::Literal;
    a.value = m.literal_lexical(v);
    if (const auto lang = m.literal_language(v)) a.language = m.text(lang);
    if (const auto dt = m.literal_datatype(v)) a.datatype = m.iri(dt);
    return true;
  }
  if (k == Kind::AnonymousIndividual) {
    a.value_kind = AnnotationValueKind::AnonymousIndividual;
    storage = trelvanic_core::anonymous_individual_iri(m.node_label(v), document);
    a.value = storage;
    return true;
  }
  // An IRI, written bare or as an entity of some kind.
  if (k != Kind::Iri && !trelvanic_owl::is_entity(k)) return false;
  a.value_kind = AnnotationValueKind::Iri;
  a.value = m.iri_text(v);
  return true;
}

}  // namespace

void keep_annotations(const trelvanic_owl::Ontology& model, trelvanic_core::Ontology& ontology, uint32_t document) {
  std::string_view ontology_iri;
  bool any = false;
  for (const trelvanic_owl::Component& c : model.components()) {
    const Kind k = model.kind(c.node);
    if (k == Kind::OntologyId && !ontology_iri.data()) {
      if (const NodeId iri = model.operand(c.node, 0)) ontology_iri = model.iri_text(iri);
      if (!ontology_iri.data()) ontology_iri = std::string_view("", 0);
    }
    any |= k == Kind::AnnotationAssertion || k == Kind::Annotation;
  }
  if (!any) return;
  trelvanic_core::AnnotationStore& store = ontology.annotations_mut();
  std::string subject_name, value_name;
  for (const trelvanic_owl::Component& c : model.components()) {
    const NodeId n = c.node;
    const Kind k = model.kind(n);
    AnnotationView a;
    NodeId value;
    if (k == Kind::AnnotationAssertion) {
      // [property, subject, value]
      a.property = model.iri_text(model.operand(n, 0));
      const NodeId s = model.operand(n, 1);
      if (model.kind(s) == Kind::AnonymousIndividual) {
        a.subject_kind = AnnotationSubjectKind::AnonymousIndividual;
        subject_name = trelvanic_core::anonymous_individual_iri(model.node_label(s), document);
        a.subject = subject_name;
      } else {
        a.subject_kind = AnnotationSubjectKind::Iri;
        a.subject = model.iri_text(s);
      }
      value = model.operand(n, 2);
    } else if (k == Kind::Annotation) {
      // [property, value, nested annotations]
      a.subject_kind = AnnotationSubjectKind::Ontology;
      a.subject = ontology_iri;
      a.property = model.iri_text(model.operand(n, 0));
      value = model.operand(n, 1);
    } else {
      continue;
    }
    if (!read_value(model, value, document, value_name, a)) continue;
    // An IRI the ontology would refuse as an entity's (the mapping warns of
    // it) is not kept: a writer would write it, and no load reads it back.
    const bool iris_valid = trelvanic_core::validate_iri(a.property) &&
                            (a.subject_kind != AnnotationSubjectKind::Iri || trelvanic_core::validate_iri(a.subject)) &&
                            (a.value_kind != AnnotationValueKind::Iri || trelvanic_core::validate_iri(a.value));
    // Nor is one whose property is an entity of another kind (the mapping
    // could not register it as an annotation property, and warned): the
    // writers would declare it both ways.
    const auto property = iris_valid ? ontology.lookup_entity(a.property) : std::nullopt;
    const bool property_kind_fits =
        !property || ontology.entities().kind(*property) == trelvanic_core::EntityKind::AnnotationProperty;
    if (iris_valid && property_kind_fits) store.add(a);
  }
}

}  // namespace trelvanic_parser
