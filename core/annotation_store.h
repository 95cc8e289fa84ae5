// Core model: `AnnotationStore`: the annotation assertions of an ontology
// (labels, comments, definitions) and the ontology's own annotations, kept
// beside the logical axioms. Nothing that reasons reads it: it holds texts
// for people and for the writers, never entities or axioms.
//
//   AnnotationStore s;
//   s.add({.subject = "http://x/A", .property = kRdfsLabelIri,
//          .value = "a label", .value_kind = AnnotationValueKind::Literal, .language = "en"});
//   for (const AnnotationView& a : s.of_subject("http://x/A")) use(a.value);
//
// Every text (subjects, properties, values, datatypes, language tags) is
// interned once in the store's own pool, so an IRI that many assertions use
// costs its bytes once; a record is six 32-bit words. The records are kept
// in insertion order, each subject's records chained through one flat
// vector from a head and a tail kept by subject, so `of_subject` reads one
// subject's records in the order they were added without any per-subject
// allocation. An assertion equal to a stored one is not stored again.
//
// Subjects are IRIs, anonymous individuals (their text is the IRI the
// readers give them, core/anonymous.h) or the ontology itself (its IRI, or
// the empty text for an ontology without one). A literal without a language
// tag and without a datatype is stored with the datatype xsd:string, its
// meaning in OWL 2, so both spellings are one assertion.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/hash_chain.h"
#include "core/text_pool.h"

namespace trelvanic_core {

enum class AnnotationSubjectKind : uint8_t { Iri, AnonymousIndividual, Ontology };
enum class AnnotationValueKind : uint8_t { Iri, Literal, AnonymousIndividual };

// "iri", "anonymous", "ontology"; and back (none for another text).
[[nodiscard]] std::string_view annotation_subject_kind_name(AnnotationSubjectKind kind);
[[nodiscard]] std::optional<AnnotationSubjectKind> annotation_subject_kind_from_name(std::string_view name);
// "iri", "literal", "anonymous"; and back.
[[nodiscard]] std::string_view annotation_value_kind_name(AnnotationValueKind kind);
[[nodiscard]] std::optional<AnnotationValueKind> annotation_value_kind_from_name(std::string_view name);

// One annotation assertion as texts. `datatype` and `language` are read for
// a literal value only (at most one of them is not empty).
struct AnnotationView {
  AnnotationSubjectKind subject_kind = AnnotationSubjectKind::Iri;
  std::string_view subject;
  std::string_view property;
  std::string_view value;
  AnnotationValueKind value_kind = AnnotationValueKind::Iri;
  std::string_view datatype;
  std::string_view language;
  friend bool operator==(const AnnotationView&, const AnnotationView&) = default;
};

class AnnotationStore {
 public:
  // Stores `a` unless an equal assertion is stored; whether it was new.
  bool add(const AnnotationView& a);
  // Every assertion of `other`, in its order (equal ones kept once).
  void add_all(const AnnotationStore& other);

  [[nodiscard]] size_t size() const { return records_.size(); }
  [[nodiscard]] bool empty() const { return records_.empty(); }
  // The `i`-th assertion in insertion order.
  [[nodiscard]] AnnotationView get(size_t i) const;
  // The assertions about `subject` (of any subject kind), in insertion order.
  [[nodiscard]] std::vector<AnnotationView> of_subject(std::string_view subject) const;
  [[nodiscard]] size_t memory_bytes() const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Record {
    uint32_t subject, property, value, datatype, language;  // pool positions; kNone for no text
    AnnotationSubjectKind subject_kind;
    AnnotationValueKind value_kind;
    friend bool operator==(const Record&, const Record&) = default;
  };
  [[nodiscard]] static uint64_t hash(const Record& r);
  uint32_t intern(std::string_view text) { return text.empty() ? kNone : pool_.intern(text); }
  [[nodiscard]] std::string_view text(uint32_t pos) const { return pos == kNone ? std::string_view() : pool_.view(pos); }

  TextPool pool_;
  std::vector<Record> records_;
  std::vector<uint32_t> next_;  // by record: the subject's next record, or kNone
  // By pool position of a subject text: its first and last record, or kNone.
  std::vector<uint32_t> head_, tail_;
  HashChainIndex distinct_;  // records by content
};

}  // namespace trelvanic_core
