// Result records and their compact JSON text: sorted keys at every level,
// optional members absent, IRIs in the taxonomy's order.
#include <gtest/gtest.h>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "facade/json.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::ParseMeta;
using trelvanic_core::Taxonomy;

// Four named classes; d's IRI holds a double quote, so the written JSON must escape it as \"
// inside the string.
struct Fixture {
  Ontology o;
  EntityId a, b, c, d;
  Fixture() {
    a = *o.entity_id("http://ex.org/A", EntityKind::Class);
    b = *o.entity_id("http://ex.org/B", EntityKind::Class);
    c = *o.entity_id("http://ex.org/C", EntityKind::Class);
    d = *o.entity_id("http://ex.org/D\"q", EntityKind::Class);
  }
};

TEST(TaxonomyJson, EmptyTaxonomyWithoutWarningsHasNoParseMeta) {
  Fixture f;
  ParseMeta meta;
  meta.mapped_axiom_count = 3;
  f.o.set_parse_meta(meta);
  // A mapped axiom count alone, with no warning and no skipped axiom, gives no parse meta, so the
  // record has no parse_meta key. The empty taxonomy still writes its three arrays empty and a
  // count of 0.
  auto rec = taxonomy_json("classified", Taxonomy{}, f.o, result_parse_meta(f.o.parse_meta()));
  ASSERT_TRUE(rec);
  EXPECT_EQ(write_json(*rec),
            R"({"equivalences":[],"status":"classified","subsumption_count":0,"subsumptions":[],"unsatisfiable":[]})");
}

TEST(TaxonomyJson, MembersInTaxonomyOrderAndParseMetaBetweenEquivalencesAndStatus) {
  Fixture f;
  ParseMeta meta;
  meta.warnings = {"skipped \"x\""};
  meta.mapped_axiom_count = 4;
  meta.logical_axiom_count = 2;
  f.o.set_parse_meta(meta);
  // Edge order is kept as the taxonomy lists it (not sorted).
  Taxonomy t = Taxonomy::from_parts({{f.b, f.a}, {f.a, f.c}}, {{f.c, f.b}}, {f.d});
  auto rec = taxonomy_json("classified", t, f.o, result_parse_meta(f.o.parse_meta()));
  ASSERT_TRUE(rec);
  // The count is the number of subsumption edges, here 2; equivalences are not counted.
  EXPECT_EQ(rec->subsumption_count, 2u);
  // The warning makes the parse meta present, so skipped_axiom_count is written even at 0.
  EXPECT_EQ(write_json(*rec),
            R"({"equivalences":[["http://ex.org/C","http://ex.org/B"]],)"
            R"("parse_meta":{"logical_axiom_count":2,"mapped_axiom_count":4,"skipped_axiom_count":0,)"
            R"("warnings":["skipped \"x\""]},"status":"classified","subsumption_count":2,)"
            R"("subsumptions":[["http://ex.org/B","http://ex.org/A"],["http://ex.org/A","http://ex.org/C"]],)"
            R"("unsatisfiable":["http://ex.org/D\"q"]})");
}

TEST(TaxonomyJson, UnknownEntityIsTheCoreError) {
  Fixture f;
  // EntityId(99) was never made by the fixture, which holds four entities, so resolving its IRI
  // fails.
  Taxonomy t = Taxonomy::from_parts({{f.a, EntityId(99)}}, {}, {});
  auto rec = taxonomy_json("classified", t, f.o, std::nullopt);
  ASSERT_FALSE(rec);
  EXPECT_EQ(rec.error().variant(), ErrorVariant::Core);
  ASSERT_TRUE(rec.error().core_error());
  EXPECT_EQ(rec.error().core_error()->kind(), trelvanic_core::ErrorKind::UnknownEntity);
  // The message is passed through unchanged from the core error for the same id.
  EXPECT_EQ(rec.error().message(), trelvanic_core::Error::unknown_entity(EntityId(99)).message());
}

TEST(ResultParseMeta, PresentOnlyWithAWarningOrASkippedAxiom) {
  struct Case {
    bool has_meta;
    size_t warnings;
    uint64_t skipped;
    bool expected;
  };
  // Read as: no meta gives no result; meta with nothing to report gives none; one warning, one
  // skip, or both give one.
  const Case cases[] = {
      {false, 0, 0, false}, {true, 0, 0, false}, {true, 1, 0, true}, {true, 0, 1, true}, {true, 2, 5, true},
  };
  for (const Case& c : cases) {
    std::optional<ParseMeta> meta;
    if (c.has_meta) {
      meta.emplace();
      for (size_t i = 0; i < c.warnings; ++i) meta->warn("w" + std::to_string(i));
      meta->skipped_axiom_count = c.skipped;
    }
    auto got = result_parse_meta(meta);
    EXPECT_EQ(got.has_value(), c.expected) << c.has_meta << " " << c.warnings << " " << c.skipped;
    if (got) {
      EXPECT_EQ(got->warnings.size(), c.warnings);
    }
  }
}

TEST(MaterializationJson, NoClashesMeansNoClashesKeyAndAnEmptyRuleMap) {
  // Initial 10 and final 14 give 4 inferred axioms; an empty clash list drops the clashes key, but
  // an empty rule map is still written.
  MaterializationReport report{10, 14, {}, {}};
  EXPECT_EQ(write_json(rl_materialization_json("classified", report, std::nullopt)),
            R"({"clash_count":0,"final_axiom_count":14,"inferred_axioms":4,"inferred_by_rule":{},)"
            R"("initial_axiom_count":10,"status":"classified"})");
}

TEST(MaterializationJson, ClashesRulesAndParseMetaInKeyOrderAndNoNegativeInference) {
  // The final count 7 is below the initial 9, and inferred_axioms is written as 0, not -2.
  // clash_count is 2, the length of the clash list, and the rules are written sorted by name.
  MaterializationReport report{9, 7, {"c1", "entity kind mismatch"}, {{"prp-dom", 2}, {"cax-sco", 1}}};
  // The summary is passed in directly, not filtered through result_parse_meta.
  trelvanic_core::ParseMetaSummary summary{{"w"}, 1, 1, 0};
  EXPECT_EQ(write_json(rdfs_materialization_json("classified", report, summary)),
            R"({"clash_count":2,"clashes":["c1","entity kind mismatch"],"final_axiom_count":7,)"
            R"("inferred_axioms":0,"inferred_by_rule":{"cax-sco":1,"prp-dom":2},"initial_axiom_count":9,)"
            R"("parse_meta":{"logical_axiom_count":0,"mapped_axiom_count":1,"skipped_axiom_count":1,)"
            R"("warnings":["w"]},"status":"classified"})");
}

}  // namespace
}  // namespace trelvanic_facade
