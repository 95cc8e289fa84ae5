// Core model: the "annotations" list of a JSON snapshot (core/serialize.h):
// the ontology's annotation store, one object per assertion in store order:
//
//   {"subject": IRI, "subject_kind": "iri" | "anonymous" | "ontology",
//    "property": IRI, "value": text, "value_kind": "iri" | "literal" | "anonymous",
//    "datatype": IRI, "language": tag}      (the last two optional, literals only)
//
// An anonymous subject or value is written as the IRI the readers gave it
// (core/anonymous.h); an ontology without an IRI has the empty subject.
#pragma once

#include <string>
#include <vector>

#include "core/annotation_store.h"
#include "core/error.h"
#include "core/limits.h"
#include "json/reader.h"
#include "json/writer.h"

namespace trelvanic_core {

void write_annotation_list(trelvanic_json::Writer& w, const AnnotationStore& store);

// The members of one assertion's object after its subject: "property",
// "value", "value_kind", and "datatype" or "language" when not empty (the
// object is opened and closed by the caller).
void write_annotation_members(trelvanic_json::Writer& w, const AnnotationView& a);

// One assertion as read, before its kinds are checked.
struct SnapshotAnnotation {
  std::string subject, subject_kind, property, value, value_kind, datatype, language;
};

[[nodiscard]] trelvanic_json::Result<std::vector<SnapshotAnnotation>> read_annotation_list(trelvanic_json::Reader& r);

// Checks the kinds and the limits (at most `max_axioms` assertions, texts
// within `max_literal_bytes`) and stores the assertions. Errors are
// `Serialization`: "unknown annotation subject_kind {}", "unknown annotation
// value_kind {}", "annotation count exceeds maximum of {}", "annotation text
// exceeds maximum size of {}".
[[nodiscard]] Result<void> build_annotation_store(const std::vector<SnapshotAnnotation>& list,
                                                  const OntologyLimits& limits, AnnotationStore& store);

}  // namespace trelvanic_core
