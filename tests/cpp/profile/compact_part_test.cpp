// compact_ontology_with: a part holds the kept axioms over the entities they
// mention (and the extra ones) alone, each with its IRI, kind and
// anonymity, whatever else the source registers.
#include "profile/compact_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "../alc/fixture.h"
#include "profile/analysis.h"
#include "profile/scanner.h"

namespace trelvanic_profile {
// The helpers and tests compare a compacted part with its source by IRIs, kinds and axiom forms
// rather than by ids, because the part numbers its entities and axioms afresh.
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_alc::testing::entity;
using trelvanic_alc::testing::load;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// Each axiom of an ontology as its store, its form and the IRIs and kinds of
// the entities it mentions, sorted: what stays the same under new ids.
using Described = std::tuple<bool, int, std::vector<std::pair<std::string, int>>>;
// Builds one tuple per listed axiom: which store it is in, its kind as an int (read from the DL
// store or from the core axiom), and its sorted (IRI, kind code) entity pairs. The outer sort
// makes two ontologies compare equal whatever order their axioms are numbered in.
std::vector<Described> described(const Ontology& o, const LocalityIndex& index, const std::vector<uint32_t>& ns) {
  std::vector<Described> out;
  for (uint32_t n : ns) {
    const LocalAxiom& a = index.axiom(n);
    const int kind = a.in_dl_store ? static_cast<int>(o.dl().axiom_kind(a.id))
                                   : static_cast<int>(o.axiom(trelvanic_core::AxiomId(a.id))->kind());
    std::vector<std::pair<std::string, int>> entities;
    for (uint32_t e : index.signature(n)) {
      const auto record = o.entity(EntityId(e));
      // The entity code packs kind and anonymity into one int. For example, kind 3 with the
      // anonymous flag set gives 3 * 2 + 1 = 7, and the same kind named gives 6.
      entities.emplace_back(std::string(*o.resolve_iri(record->iri)), static_cast<int>(record->kind) * 2 + record->anonymous);
    }
    std::sort(entities.begin(), entities.end());
    out.emplace_back(a.in_dl_store, kind, std::move(entities));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Lists every axiom number of the index. For an axiom_count of 3 it returns {0, 1, 2}.
std::vector<uint32_t> all_of(const LocalityIndex& index) {
  std::vector<uint32_t> out(index.axiom_count());
  for (uint32_t n = 0; n < out.size(); ++n) out[n] = n;
  return out;
}

TEST(CompactPart, HoldsTheKeptAxiomsOverTheirOwnEntities) {
  const Ontology o = load(
      "Declaration(Class(:Unused)) Declaration(Class(:Extra)) Declaration(ObjectProperty(:unused)) "
      "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C :D))) "
      "SubClassOf(:E DataSomeValuesFrom(:dp DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer))) "
      "ClassAssertion(:P :P) ObjectPropertyAssertion(:r _:x :i) SubObjectPropertyOf(:r :s) "
      "EquivalentClasses(:F ObjectUnionOf(:A ObjectComplementOf(:C)))");
  const LocalityIndex& index = Analysis(o).locality();
  // No axiom mentions Extra, so it can reach the part only through this extra argument.
  const EntityId extra[] = {entity(o, "Extra")};
  // The keep lists are the whole ontology, then axioms 1 and 2 together, then each axiom alone.
  std::vector<std::vector<uint32_t>> keeps = {all_of(index), {1, 2}};
  for (uint32_t n = 0; n < index.axiom_count(); ++n) keeps.push_back({n});
  for (const auto& keep : keeps) {
    SCOPED_TRACE(::testing::PrintToString(keep));
    const auto part = compact_ontology_with(o, index, keep, extra);
    ASSERT_TRUE(part.has_value());
    const Analysis analysis(*part);
    // The construct mask the part's analysis reports must match a fresh scan of the part.
    EXPECT_EQ(analysis.constructs(), scan_construct_mask(*part));
    const LocalityIndex& own = analysis.locality();
    // The part's own index, over all of its axioms, must describe exactly the kept axioms of the
    // source.
    EXPECT_EQ(described(*part, own, all_of(own)), described(o, index, keep));
    // The kept axioms' entities and the extra one are there; the entities
    // no kept axiom mentions are not.
    std::vector<std::string> registered;
    for (const auto& record : part->entities().records()) registered.emplace_back(*part->resolve_iri(record.iri));
    auto has = [&](const std::string& iri) {
      return std::find(registered.begin(), registered.end(), iri) != registered.end();
    };
    EXPECT_TRUE(has("http://ex.org/t#Extra"));
    // Unused (a class) and unused (an object property) are only declared, so keeping axioms never
    // brings them in.
    EXPECT_FALSE(has("http://ex.org/t#Unused"));
    EXPECT_FALSE(has("http://ex.org/t#unused"));
    for (const auto& [store, kind, entities] : described(o, index, keep))
      for (const auto& e : entities) EXPECT_TRUE(has(e.first)) << e.first;
  }
}

TEST(CompactPart, EachAxiomAloneAndAnyAxiomNumberPastTheEnd) {
  const Ontology o = load(
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(ObjectSomeValuesFrom(:r :B) :C) "
      "DisjointClasses(:C :D :E) ObjectPropertyRange(:r ObjectIntersectionOf(:B :D))");
  const LocalityIndex& index = Analysis(o).locality();
  for (uint32_t n = 0; n < index.axiom_count(); ++n) {
    SCOPED_TRACE(n);
    const uint32_t one[] = {n};
    const auto part = compact_ontology_with(o, index, one);
    ASSERT_TRUE(part.has_value());
    const LocalityIndex& own = Analysis(*part).locality();
    EXPECT_EQ(described(*part, own, all_of(own)), described(o, index, {n}));
  }
  // axiom_count is the first number that names no axiom. Compaction must then fail and yield no
  // value.
  const uint32_t past[] = {static_cast<uint32_t>(index.axiom_count())};
  EXPECT_FALSE(compact_ontology_with(o, index, past).has_value());
}

}  // namespace
}  // namespace trelvanic_profile
