/*
 * Gathers the names a front end can print an ontology's entities by: declared prefixes from the
 * parse metadata when present, each entity's IRI sorted into named entities or anonymous
 * individuals, and literal rdfs:label annotations. blank_node_name turns a reader-made anonymous
 * IRI into "_:" followed by the text after its "#_", so "x#_n1" becomes "_:n1"; any other IRI
 * comes back unchanged.
 */
#include "facade/entity_names.h"

#include "core/annotation_store.h"
#include "core/anonymous.h"
#include "core/vocabulary.h"

namespace trelvanic_facade {

namespace {
constexpr std::string_view kRdfsLabel = TRELVANIC_RDFS_NS "label";
}  // namespace

std::string blank_node_name(std::string_view iri) {
  if (!trelvanic_core::is_anonymous_individual_iri(iri)) return std::string(iri);
  // The node label follows the reader's fixed "#_".
  const size_t at = iri.find("#_");
  return "_:" + std::string(iri.substr(at + 2));
}

EntityNameTable entity_name_table(const trelvanic_core::Ontology& ontology) {
  EntityNameTable out;
  if (const auto& meta = ontology.parse_meta()) {
    out.prefixes.reserve(meta->prefixes.size());
    for (const auto& [name, space] : meta->prefixes) out.prefixes.emplace_back(name, space);
  }
  const size_t count = ontology.entity_count();
  out.entities.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const trelvanic_core::EntityId id{i};
    auto iri = ontology.entity_iri(id);
    // Ids without an IRI are skipped, so a position in entities need not match the entity id.
    if (!iri) continue;
    if (ontology.is_anonymous_individual(id)) {
      out.anonymous.emplace_back(*iri, blank_node_name(*iri));
    } else {
      out.entities.push_back(*iri);
    }
  }
  const trelvanic_core::AnnotationStore& notes = ontology.annotations();
  for (size_t i = 0; i < notes.size(); ++i) {
    const trelvanic_core::AnnotationView a = notes.get(i);
    // Labels with a non-literal value are dropped, since only literal text can serve as a printed
    // name.
    if (a.property != kRdfsLabel || a.value_kind != trelvanic_core::AnnotationValueKind::Literal) continue;
    // A label on the ontology itself names no entity, so it is left out.
    if (a.subject_kind == trelvanic_core::AnnotationSubjectKind::Ontology) continue;
    out.labels.push_back(EntityLabel{a.subject, a.value, a.language});
  }
  return out;
}

}  // namespace trelvanic_facade
