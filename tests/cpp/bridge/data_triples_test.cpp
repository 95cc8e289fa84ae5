// The data kept as triples (parser/schema_data.h, bridge/data_triples.h):
// which triples are data, and that the closure and the problems are those
// of the whole document's core model exported to the rule engine.
#include "bridge/data_triples.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/triples.h"
#include "materializer/vocabulary.h"
#include "parser/load.h"
#include "parser/schema_data.h"
#include "tests/cpp/bridge/university_turtle.h"
#include "tests/cpp/parser/temp_tree.h"

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_materializer::Materializer;

using bridge_test::kTurtlePrefixes;

const std::string kSchema =
    std::string(bridge_test::kUniversitySchema) +
    ":name a owl:DatatypeProperty . :age a owl:DatatypeProperty .\n"
    ":Chair a owl:Class ; owl:equivalentClass [ a owl:Restriction ; owl:onProperty :headOf ; owl:someValuesFrom :Dept ] .\n";

struct Case {
  const char* name;
  const char* data;
  size_t data_triples;  // how many the split keeps as data
};

const Case kCases[] = {
    {"assertions", ":s1 :takes :c1 ; :name \"Ann\" ; :worksFor :d1 . :s2 a :Student . :p1 :headOf :d1 . :d1 a :Dept .", 6},
    {"same individuals", ":s1 owl:sameAs :s2 . :s2 :takes :c1 . :d1 :head :p1 , :p2 .", 4},
    {"an individual punned as a class stays schema", ":s1 a :Student . :s1 rdfs:subClassOf :Person . :s2 :takes :s1 .", 0},
    {"literals other than simple ones stay schema",
     ":s1 :age \"3\"^^xsd:integer ; :name \"Ann\"@en ; :name \"Bo\" ; rdfs:label \"x\" .", 1},
    {"a clash of different individuals", ":s1 owl:sameAs :s2 . :s1 owl:differentFrom :s2 . :s1 :takes :c1 .", 2},
    {"individuals of a class expression stay schema",
     ":V a owl:Class ; owl:equivalentClass [ a owl:Restriction ; owl:onProperty :takes ; owl:hasValue :c1 ] .\n"
     ":s1 :takes :c1 . :s2 :takes :c2 . _:b :takes :c2 .", 1},
    {"an undeclared predicate stays schema", ":s1 :knows :s2 . :s1 :nick \"x\" . :s1 :takes :c1 .", 1},
    {"a functional property's clash", ":d1 :head :p1 , :p2 . :p1 owl:differentFrom :p2 .", 2},
};

std::vector<std::string> closure(const Materializer& m) {
  const auto& dict = m.dictionary();
  std::vector<std::string> out;
  for (const auto& t : m.triples())
    out.push_back(dict.display(t.subject) + " " + dict.display(t.predicate) + " " + dict.display(t.object));
  std::ranges::sort(out);
  return out;
}

std::vector<std::string> problems(const Materializer& m) {
  std::vector<std::string> out;
  for (const auto& p : m.problems()) out.push_back(p.rule + ": " + p.message);
  std::ranges::sort(out);
  return out;
}

// The data load of the file at `path` read `piece_bytes` at a time, its data
// triples counted into `data`, and a materialisation of the whole core
// model of the same file give the same closure and problems.
void expect_closure_of_whole_model(const std::string& path, size_t piece_bytes, size_t& data) {
  const trelvanic_parser::LoadLimits limits;
  auto split = trelvanic_parser::load_schema_and_data(path, limits, piece_bytes);
  ASSERT_TRUE(split.has_value()) << split.error().message();
  data = split->data.size();
  auto run = trelvanic_bridge::materialize_schema_and_data(split->schema, std::move(split->graph),
                                                           std::move(split->data), 1);
  ASSERT_TRUE(run.has_value()) << run.error().message();

  auto whole = trelvanic_parser::load_ontology_with_limits_and_base_inner(path, limits, std::nullopt, true);
  ASSERT_TRUE(whole.has_value()) << whole.error().message();
  Materializer engine(trelvanic_materializer::Options{.threads = 1});
  std::vector<trelvanic_materializer::Triple> triples;
  ASSERT_TRUE(trelvanic_bridge::export_ontology(*whole, engine.dictionary(), triples).has_value());
  ASSERT_TRUE(engine.load(triples).has_value());
  ASSERT_TRUE(engine.reason().has_value());

  EXPECT_EQ(closure(run->materializer), closure(engine));
  EXPECT_EQ(problems(run->materializer), problems(engine));
}

class DataTriples : public ::testing::TestWithParam<Case> {};

TEST_P(DataTriples, ClosureOfTheWholeCoreModel) {
  const Case& c = GetParam();
  trelvanic_parser::testing::TempTree tree;
  const std::string path = tree.write("d.ttl", std::string(kTurtlePrefixes) + kSchema + c.data + "\n");
  size_t data = 0;
  expect_closure_of_whole_model(path, trelvanic_parser::kDataPieceBytes, data);
  EXPECT_EQ(data, c.data_triples);
}

// A document of plain statements read in pieces of a few lines, of less
// than a line (read whole instead), and with blank-node labels that the
// reader renames (read whole too): each gives the same data and closure.
TEST(DataTriples, PiecesGiveTheWholeDocument) {
  const std::string ex = "<http://ex.org/";
  const std::string owl = "<http://www.w3.org/2002/07/owl#";
  const std::string rdf = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#";
  const std::string rdfs = "<http://www.w3.org/2000/01/rdf-schema#";
  std::string doc = ex + "A> " + rdf + "type> " + owl + "Class> .\n" + ex + "B> " + rdf + "type> " + owl +
                    "Class> .\n" + ex + "A> " + rdfs + "subClassOf> " + ex + "B> .\n" + ex + "p> " + rdf +
                    "type> " + owl + "ObjectProperty> .\n" + ex + "p> " + rdfs + "range> " + ex + "A> .\n";
  for (int i = 0; i < 40; ++i)
    doc += ex + "x" + std::to_string(i) + "> " + ex + "p> " + ex + "x" + std::to_string(i + 1) + "> .\n";
  const std::string blank = "_:b1 " + rdf + "type> " + ex + "A> .\n";
  trelvanic_parser::testing::TempTree tree;
  const std::string plain = tree.write("d.nt", doc);
  const std::string labelled = tree.write("e.nt", doc + blank);
  for (size_t piece : {size_t{60}, size_t{100}, size_t{1000}, trelvanic_parser::kDataPieceBytes}) {
    SCOPED_TRACE(piece);
    size_t data = 0;
    expect_closure_of_whole_model(plain, piece, data);
    EXPECT_EQ(data, 40u);
    expect_closure_of_whole_model(labelled, piece, data);
    EXPECT_EQ(data, 40u);
  }
}

// Data longer than the pieces the store takes it in, repeating triples
// across a piece's end: each distinct told assertion is counted once, on one
// thread and on the threads' batch insertion.
TEST(DataTriples, RepeatsAcrossTheLoadsPiecesCountOnce) {
  const std::string ex = "<http://ex.org/";
  std::string doc = ex + "p> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> "
                    "<http://www.w3.org/2002/07/owl#ObjectProperty> .\n";
  constexpr size_t kDistinct = 200'000, kTold = 300'000;
  for (size_t k = 0; k < kTold; ++k) {
    const size_t i = k % kDistinct;
    doc += ex + "x" + std::to_string(i) + "> " + ex + "p> " + ex + "x" + std::to_string(i + 1) + "> .\n";
  }
  trelvanic_parser::testing::TempTree tree;
  const std::string path = tree.write("d.nt", doc);
  for (uint32_t threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    auto split = trelvanic_parser::load_schema_and_data(path, trelvanic_parser::LoadLimits{});
    ASSERT_TRUE(split.has_value()) << split.error().message();
    ASSERT_EQ(split->data.size(), kTold);
    auto run = trelvanic_bridge::materialize_schema_and_data(split->schema, std::move(split->graph),
                                                             std::move(split->data), threads);
    ASSERT_TRUE(run.has_value()) << run.error().message();
    EXPECT_EQ(run->data_iri_triples, kDistinct);
    EXPECT_EQ(run->data_triples, kTold);
    // Every individual typed once: x0 to x200000.
    const auto& dict = run->materializer.dictionary();
    size_t typed = 0;
    run->materializer.for_each_triple([&](const trelvanic_materializer::Triple& t) {
      typed += t.predicate == trelvanic_materializer::vocab::rdf_type &&
               dict.display(t.object) == "<http://www.w3.org/2002/07/owl#NamedIndividual>";
    });
    EXPECT_EQ(typed, kDistinct + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DataTriples, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           std::ranges::replace_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return name;
                         });

TEST(DataTriples, ReadsTurtleAndNTriplesOnly) {
  trelvanic_parser::testing::TempTree tree;
  const std::string path = tree.write("d.ofn", "Ontology(<http://ex.org/o>)\n");
  auto split = trelvanic_parser::load_schema_and_data(path, trelvanic_parser::LoadLimits{});
  ASSERT_FALSE(split.has_value());
  EXPECT_EQ(split.error().message(), "parse error: the data load reads Turtle and N-Triples documents only");
}

}  // namespace
