#include "core/annotation_store.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ontology.h"
#include "core/serialize.h"
#include "core/vocabulary.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

constexpr std::string_view kLabel = "http://www.w3.org/2000/01/rdf-schema#label";

AnnotationView literal(std::string_view subject, std::string_view value, std::string_view datatype = {},
                       std::string_view language = {}) {
  return AnnotationView{AnnotationSubjectKind::Iri, subject, kLabel, value, AnnotationValueKind::Literal, datatype,
                        language};
}

std::vector<std::string> values(const AnnotationStore& s, std::string_view subject) {
  std::vector<std::string> out;
  for (const AnnotationView& a : s.of_subject(subject)) out.emplace_back(a.value);
  return out;
}

TEST(AnnotationStore, KeepsEachSubjectsAssertionsInOrderAcrossInterleavedSubjects) {
  AnnotationStore s;
  for (const char* v : {"a1", "b1", "a2", "c1", "a3", "b2"}) {
    const std::string subject = std::string("http://x/") + v[0];
    EXPECT_TRUE(s.add(literal(subject, v)));
  }
  EXPECT_EQ(values(s, "http://x/a"), (std::vector<std::string>{"a1", "a2", "a3"}));
  EXPECT_EQ(values(s, "http://x/b"), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_TRUE(s.of_subject("http://x/z").empty());
  // A text the store holds only as a value is no subject.
  EXPECT_TRUE(s.of_subject("a1").empty());
}

TEST(AnnotationStore, EqualAssertionsAreKeptOnceAndPlainLiteralsAreStrings) {
  AnnotationStore s;
  EXPECT_TRUE(s.add(literal("http://x/A", "v")));
  EXPECT_FALSE(s.add(literal("http://x/A", "v", kXsdString)));
  // Differing only in the tag, the datatype or the kind of value: distinct.
  EXPECT_TRUE(s.add(literal("http://x/A", "v", {}, "en")));
  EXPECT_TRUE(s.add(literal("http://x/A", "v", "http://www.w3.org/2001/XMLSchema#token")));
  AnnotationView iri = literal("http://x/A", "v");
  iri.value_kind = AnnotationValueKind::Iri;
  EXPECT_TRUE(s.add(iri));
  EXPECT_EQ(s.size(), 4u);
  const auto got = s.of_subject("http://x/A");
  EXPECT_EQ(got[0].datatype, kXsdString);
  EXPECT_EQ(got[1].language, "en");
  EXPECT_TRUE(got[1].datatype.empty());
  EXPECT_TRUE(got[3].datatype.empty());
}

TEST(AnnotationStore, OntologyWithoutIriHasTheEmptySubject) {
  AnnotationStore s;
  AnnotationView a = literal("", "about");
  a.subject_kind = AnnotationSubjectKind::Ontology;
  s.add(a);
  s.add(literal("http://x/A", "label"));
  ASSERT_EQ(s.of_subject("").size(), 1u);
  EXPECT_EQ(s.of_subject("")[0].subject_kind, AnnotationSubjectKind::Ontology);
}

TEST(AnnotationStore, KindNamesReadBack) {
  for (auto k : {AnnotationSubjectKind::Iri, AnnotationSubjectKind::AnonymousIndividual, AnnotationSubjectKind::Ontology})
    EXPECT_EQ(annotation_subject_kind_from_name(annotation_subject_kind_name(k)), k);
  for (auto k : {AnnotationValueKind::Iri, AnnotationValueKind::Literal, AnnotationValueKind::AnonymousIndividual})
    EXPECT_EQ(annotation_value_kind_from_name(annotation_value_kind_name(k)), k);
  EXPECT_FALSE(annotation_value_kind_from_name("Literal"));
}

TEST(OntologyAnnotations, CopiesShareUntilOneWritesAndNoneOfItIsReasoning) {
  Ontology o;
  ASSERT_TRUE(o.entity_id("http://x/A", EntityKind::Class));
  o.annotations_mut().add(literal("http://x/A", "first"));
  const OntologyRevision before = o.revision();
  Ontology copy = o;
  copy.annotations_mut().add(literal("http://x/A", "second"));
  EXPECT_EQ(values(o.annotations(), "http://x/A"), std::vector<std::string>{"first"});
  EXPECT_EQ(values(copy.annotations(), "http://x/A"), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(o.revision(), before);
  EXPECT_EQ(copy.revision(), before);
  EXPECT_EQ(copy.axiom_count(), 0u);
  EXPECT_EQ(copy.entity_count(), 1u);
}

TEST(OntologyAnnotations, SnapshotKeepsThemAndOlderSnapshotsRead) {
  Ontology o;
  ASSERT_TRUE(o.entity_id("http://x/A", EntityKind::Class));
  o.annotations_mut().add(literal("http://x/A", "caf\xC3\xA9 \"q\"", {}, "fr"));
  AnnotationView anon{AnnotationSubjectKind::AnonymousIndividual, "file:/c/test.owl#_b0",
                      "http://x/seeAlso", "http://x/B", AnnotationValueKind::Iri, {}, {}};
  o.annotations_mut().add(anon);
  AnnotationView onto{AnnotationSubjectKind::Ontology, "http://x/onto", kLabel, "file:/c/test.owl#_b1",
                      AnnotationValueKind::AnonymousIndividual, {}, {}};
  o.annotations_mut().add(onto);
  const std::string text = *to_json(o);
  const Ontology back = *from_json(text);
  ASSERT_EQ(back.annotations().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back.annotations().get(i), o.annotations().get(i));
  // Without annotations the key is left out, so the snapshot reads as before.
  Ontology bare;
  ASSERT_TRUE(bare.entity_id("http://x/A", EntityKind::Class));
  EXPECT_EQ(to_json(bare)->find("annotations"), std::string::npos);
  EXPECT_TRUE(from_json(*to_json(bare))->annotations().empty());
}

TEST(OntologyAnnotations, SnapshotRefusesUnknownKinds) {
  const std::string text =
      R"({"format_version": 4, "entities": [], "axioms": [], "annotations": [{"subject": "http://x/A",
          "subject_kind": "iri", "property": "http://x/p", "value": "v", "value_kind": "number"}]})";
  auto r = from_json(text);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "serialization error: unknown annotation value_kind number");
}

}  // namespace
}  // namespace trelvanic_core
