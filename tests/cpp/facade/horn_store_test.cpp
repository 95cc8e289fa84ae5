// The automatic route over a load whose data stays triples: where the
// schema is Horn, consistency and every class assertion come from the Horn
// road over the data, without loading the whole file, and equal the DL
// route's answers on the whole file; where the road does not decide the
// file, the whole file answers.
#include "facade/horn_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/vocabulary.h"
#include "facade/open.h"
#include "facade/route_taxonomy.h"
#include "facade/session.h"
#include "writer/write.h"
#include "answer_text.h"
#include "runners.h"
#include "tests/cpp/parser/temp_tree.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::run_here;

constexpr const char* kPrefixes =
    "@prefix : <http://ex.org/> .\n"
    "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n";

// Horn, outside RL by an existential on the right: a graduate takes some
// graduate course. A student is a person taking a course, a chair a person
// heading a department (through the inverse of `head`), whatever is part of
// a university (transitively) is in one; members are persons, names are
// persons', and no person is an organisation.
constexpr const char* kSchema =
    ":Person a owl:Class . :Student a owl:Class . :Grad a owl:Class . :Course a owl:Class .\n"
    ":GradCourse a owl:Class . :Org a owl:Class . :Univ a owl:Class . :InUniv a owl:Class .\n"
    ":Dept a owl:Class . :Chair a owl:Class .\n"
    ":takes a owl:ObjectProperty ; rdfs:range :Course . :head a owl:ObjectProperty .\n"
    ":headOf a owl:ObjectProperty ; owl:inverseOf :head . :partOf a owl:ObjectProperty , owl:TransitiveProperty .\n"
    ":memberOf a owl:ObjectProperty ; rdfs:domain :Person .\n"
    ":worksFor a owl:ObjectProperty ; rdfs:subPropertyOf :memberOf .\n"
    ":name a owl:DatatypeProperty ; rdfs:domain :Person .\n"
    ":Grad rdfs:subClassOf :Person , [ a owl:Restriction ; owl:onProperty :takes ; owl:someValuesFrom :GradCourse ] .\n"
    ":GradCourse rdfs:subClassOf :Course . :Dept rdfs:subClassOf :Org . :Univ rdfs:subClassOf :Org .\n"
    ":Student owl:equivalentClass [ a owl:Class ; owl:intersectionOf ( :Person\n"
    "  [ a owl:Restriction ; owl:onProperty :takes ; owl:someValuesFrom :Course ] ) ] .\n"
    ":Chair owl:equivalentClass [ a owl:Class ; owl:intersectionOf ( :Person\n"
    "  [ a owl:Restriction ; owl:onProperty :head ; owl:someValuesFrom :Dept ] ) ] .\n"
    "[ a owl:Restriction ; owl:onProperty :partOf ; owl:someValuesFrom :Univ ] rdfs:subClassOf :InUniv .\n"
    ":Person owl:disjointWith :Org .\n";

constexpr const char* kIndividuals[] = {"g1", "p1", "d1", "s1", "u1", "x", "c1", "w", "k", "d2"};
// The simple properties first; partOf is transitive.
constexpr const char* kProperties[] = {"takes", "headOf", "memberOf", "worksFor", "partOf"};
// The individuals the data links.
constexpr const char* kLinked[] = {"p1", "d1", "s1", "u1", "x", "w", "k", "d2"};
constexpr const char* kClasses[] = {"Person", "Student", "Grad",   "Course", "GradCourse",
                                    "Org",    "Univ",    "InUniv", "Dept",   "Chair"};

struct Case {
  const char* name;
  const char* data;  // more of the document: data, and schema triples a case adds
  bool decided;      // the Horn road answers without the whole file
  // classify(), the subsumptions and the queries are read from the schema
  // and the road without the whole file (an inconsistent file's classes
  // all unsatisfiable, their queries answer nothing).
  bool classified = false;
  // The classes the case adds, space-separated.
  const char* more_classes = "";
};

// In every document: each individual asked about is named.
constexpr const char* kData =
    ":g1 a :Grad . :p1 :name \"Pat\" . :d1 a :Dept . :s1 :partOf :u1 . :x :takes :c1 . :w :worksFor :d2 .\n"
    ":k :partOf :u1 .\n";

const Case kCases[] = {
    {"data under the schema", ":d1 :head :p1 ; :partOf :s1 . :u1 a :Univ . :w :takes :c1 .", true, true},
    // k is declared, so what names it is the schema's, d2 with it; d2's type
    // is data.
    {"individuals of the schema and the data",
     ":k a owl:NamedIndividual , :Univ . :d2 :partOf :k . :d2 a :Dept . :s1 :partOf :d2 .", true, true},
    // A schema class no one can be in, and one equivalent to another.
    {"an unsatisfiable class and an equivalence",
     ":Odd a owl:Class ; rdfs:subClassOf :Person , :Org . :Learner a owl:Class ; owl:equivalentClass :Student .", true,
     true, "Odd Learner"},
    // No model: every class unsatisfiable, owl:Thing among them where the
    // file names it.
    {"disjoint classes", ":d1 :name \"Dee\" .", true, true},
    {"disjoint classes and owl:Thing named", "owl:Thing a owl:Class . :d1 :name \"Dee\" . :g1 :worksFor :d1 .", true,
     true},
    {"a course that is a member", ":c1 :worksFor :d1 .", true, true},
    // A class above owl:Thing: the schema's own.
    {"a class above owl:Thing", "owl:Thing rdfs:subClassOf :Any . :Any a owl:Class .", true, true, "Any"},
    {"an individual the same as another", ":g1 owl:sameAs :x . :x :worksFor :d1 .", false},
    {"a schema outside Horn", ":Course rdfs:subClassOf [ a owl:Class ; owl:unionOf ( :GradCourse :Univ ) ] .", false},
    {"a data range the data falls outside", ":name rdfs:range xsd:integer .", false},
    {"a functional property", ":head a owl:FunctionalProperty . :d1 :head :p1 .", false},
};

std::string iri(std::string_view name) { return "http://ex.org/" + std::string(name); }

using testing::as_is;
using testing::outcome;

class HornStoreSession : public ::testing::TestWithParam<Case> {
 protected:
  // The case's document on the automatic route, its data kept as triples
  // (`data`), and on the DL route loaded whole (`whole`).
  void open_both() {
    request_ = FileRequest{.path = tree_.write("d.ttl", std::string(kPrefixes) + kSchema + kData + GetParam().data + "\n"),
                           .trusted = true};
    auto d = open_session({.source = request_}, run_here);
    auto w = open_session({.source = request_, .settings = {.profile = "dl"}}, run_here);
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(w.has_value());
    data.emplace(std::move(*d));
    whole.emplace(std::move(*w));
    ASSERT_TRUE(data->data_pending());
    ASSERT_FALSE(whole->data_pending());
  }
  // The same document on the automatic route loaded whole (not trusted).
  std::optional<Session> open_whole_auto() const {
    FileRequest request = request_;
    request.trusted = false;
    auto s = open_session({.source = request}, run_here);
    if (!s || s->data_pending()) return std::nullopt;
    return std::move(*s);
  }

  std::optional<Session> data, whole;

 private:
  trelvanic_parser::testing::TempTree tree_;
  FileRequest request_;
};

TEST_P(HornStoreSession, AnswersAsTheDlRouteOnTheWholeFile) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open_both());

  EXPECT_EQ(outcome(data->check_consistency(run_here)), outcome(whole->check_consistency(run_here)));
  for (const char* a : kIndividuals) {
    for (const char* cls : kClasses) {
      const EntailmentCheck check = ClassAssertionCheck{iri(a), iri(cls)};
      EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
                outcome(whole->is_entailed<Error>(check, run_here, as_is)))
          << a << " " << cls;
    }
  }
  EXPECT_EQ(data->data_pending(), c.decided);
  // The property assertions between every two individuals: the simple
  // properties' from the store, the transitive one's "no" from the whole
  // file.
  for (const char* property : kProperties) {
    for (const char* a : kLinked) {
      for (const char* b : kLinked) {
        const EntailmentCheck check = ObjectPropertyAssertionCheck{iri(a), iri(property), iri(b)};
        EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
                  outcome(whole->is_entailed<Error>(check, run_here, as_is)))
            << a << " " << property << " " << b;
      }
    }
    if (std::string_view(property) == "worksFor") {
      EXPECT_EQ(data->data_pending(), c.decided);
    }
  }
  // A name the document does not hold goes to the whole file, which
  // answers it.
  for (const EntailmentCheck& check : {EntailmentCheck(ClassAssertionCheck{iri("nobody"), iri("Person")}),
                                       EntailmentCheck(ClassAssertionCheck{iri("g1"), iri("Nothing-like-it")})}) {
    EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
              outcome(whole->is_entailed<Error>(check, run_here, as_is)));
  }
  EXPECT_FALSE(data->data_pending());
  EXPECT_EQ(outcome(data->check_consistency(run_here)), outcome(whole->check_consistency(run_here)));
}

INSTANTIATE_TEST_SUITE_P(Cases, HornStoreSession, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The classification as the tests compare it: every named class's direct
// superclasses, its equivalents and whether it is unsatisfiable, by IRI.
std::vector<std::string> taxonomy_text(const trelvanic_core::Taxonomy& taxonomy, const trelvanic_core::Ontology& names) {
  std::vector<std::string> out;
  const auto text = [&](trelvanic_core::EntityId id) { return std::string(names.entity_iri(id).value_or("?")); };
  for (const auto& [sub, sup] : taxonomy.edges()) out.push_back(text(sub) + " < " + text(sup));
  for (trelvanic_core::EntityId c : classes_directly_under_thing(names, taxonomy)) out.push_back(text(c) + " < Thing");
  for (const auto& cluster : taxonomy.clusters()) {
    std::vector<std::string> members;
    for (trelvanic_core::EntityId c : cluster) members.push_back(text(c));
    std::sort(members.begin(), members.end());
    std::string line = "=";
    for (const auto& m : members) line += " " + m;
    out.push_back(line);
  }
  for (trelvanic_core::EntityId c : taxonomy.unsatisfiable()) out.push_back("unsatisfiable " + text(c));
  if (taxonomy.inconsistent()) out.push_back("inconsistent");
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> classified_text(Session& s) {
  auto done = s.classify(run_here);
  if (!done) return {outcome(SessionResult<Classification>(std::unexpected(std::move(done.error()))))};
  const auto* taxonomy = std::get_if<std::shared_ptr<const trelvanic_core::Taxonomy>>(&done->outcome);
  if (!taxonomy) return {"no taxonomy"};
  return taxonomy_text(**taxonomy, done->names ? *done->names : s.ontology());
}

// A query's answers by IRI, sorted, or its error's text.
std::vector<std::string> query_text(Session& s, const std::string& text) {
  auto rows = s.query(text, run_here);
  if (!rows) {
    const auto* e = std::get_if<QueryError>(&rows.error());
    return {e ? "error: " + (e->engine ? e->engine->message() : e->message) : "stopped"};
  }
  const trelvanic_core::Ontology& names = s.query_names() ? *s.query_names() : s.ontology();
  std::vector<std::string> out;
  for (const auto& row : *rows)
    for (const auto& [variable, id] : row.bindings) out.push_back(variable + "=" + std::string(names.entity_iri(id).value_or("?")));
  std::sort(out.begin(), out.end());
  return out;
}

// classify() and the queries of a class's instances and its direct
// subclasses: read from the schema and the Horn road where the data is
// consistent, without the whole file, and equal to the DL route's on the
// whole file.
TEST_P(HornStoreSession, ClassifiesAndQueriesAsTheDlRouteOnTheWholeFile) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open_both());
  auto auto_whole = open_whole_auto();
  ASSERT_TRUE(auto_whole.has_value());

  const auto classified = classified_text(*data);
  EXPECT_EQ(classified, classified_text(*whole));
  // The automatic route on the whole file classifies as the DL route does,
  // an inconsistent file included.
  EXPECT_EQ(classified, classified_text(*auto_whole));
  EXPECT_EQ(data->data_pending(), c.classified);
  // Every subsumption between the classes, owl:Thing and owl:Nothing: read
  // from that classification, a "no" included, without the whole file.
  std::vector<std::string> names{std::string(trelvanic_core::kOwlThing), std::string(trelvanic_core::kOwlNothing)};
  for (const char* cls : kClasses) names.push_back(iri(cls));
  for (std::string_view more = c.more_classes; !more.empty();) {
    const size_t end = std::min(more.find(' '), more.size());
    names.push_back(iri(more.substr(0, end)));
    more.remove_prefix(std::min(end + 1, more.size()));
  }
  const auto every_subsumption = [&] {
    for (const std::string& sub : names) {
      for (const std::string& sup : names) {
        const EntailmentCheck check = SubClassOfCheck{sub, sup};
        EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
                  outcome(whole->is_entailed<Error>(check, run_here, as_is)))
            << sub << " < " << sup;
      }
    }
  };
  every_subsumption();
  EXPECT_EQ(data->data_pending(), c.classified);
  for (const char* cls : kClasses) {
    for (const char* form : {"Type(?x, <", "SubClassOf(?y, "}) {
      const std::string text = form + iri(cls) + (form[0] == 'T' ? ">)" : ")");
      EXPECT_EQ(query_text(*data, text), query_text(*whole, text)) << text;
    }
  }
  EXPECT_EQ(data->data_pending(), c.classified);
  // The whole file loaded keeps the classification made without it, over
  // its own ids, for the questions that follow.
  ASSERT_TRUE(data->load_whole().has_value());
  if (c.classified) {
    const trelvanic_core::Taxonomy* kept = data->taxonomy_at_hand();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(taxonomy_text(*kept, data->ontology()), classified);
  }
  every_subsumption();
  // An individual's name and a name the file does not hold as a
  // subsumption: the whole file's answer or error.
  for (const auto& [sub, sup] : {std::pair{iri("g1"), iri("Person")}, std::pair{iri("Person"), iri("Nowhere")}}) {
    const EntailmentCheck check = SubClassOfCheck{sub, sup};
    EXPECT_EQ(outcome(data->is_entailed<Error>(check, run_here, as_is)),
              outcome(whole->is_entailed<Error>(check, run_here, as_is)))
        << sub << " < " << sup;
  }
  // A class only some documents name, owl:Thing, an individual, and a text
  // that is no query: the whole file answers what the road does not.
  for (const std::string& text : {"Type(?x, <" + iri("Odd") + ">)", std::string("Type(?x, owl:Thing)"),
                                 "Type(?x, <" + iri("g1") + ">)", std::string("Type(?x")}) {
    EXPECT_EQ(query_text(*data, text), query_text(*whole, text)) << text;
  }
  every_subsumption();
  EXPECT_EQ(outcome(data->check_consistency(run_here)), outcome(whole->check_consistency(run_here)));
  EXPECT_EQ(classified_text(*data), classified_text(*whole));
}

// An inferred ontology as the tests compare it: its text in `format`, or
// the call's error.
std::string inferred_text(Session& s, const InferredOptions& options, trelvanic_writer::OutputFormat format) {
  auto written = s.inferred_for_writer(options, trelvanic_writer::is_rdf_syntax(format), run_here);
  if (!written) {
    const auto* e = std::get_if<InferredError>(&written.error());
    const auto* own = e ? std::get_if<Error>(e) : nullptr;
    return own ? "error: " + own->message() : "not written";
  }
  auto text = trelvanic_writer::write_ontology(written->ontology, format, written->write);
  return text ? *text : "write error: " + text.error().message();
}

// The inferred ontology written, every part the route decides with and
// without the closure, merged with the told axioms and alone: from the
// schema and the Horn road without the whole file where they classify it,
// and the same triples and axioms as the automatic route's on the whole
// file (an inconsistent file's too). A part the road does not decide is
// the whole file's answer.
TEST_P(HornStoreSession, WritesTheInferredOntologyAsTheWholeFile) {
  using trelvanic_writer::OutputFormat;
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open_both());
  auto auto_whole = open_whole_auto();
  ASSERT_TRUE(auto_whole.has_value());
  const std::vector<InferredPart> decided = {InferredPart::SubClass, InferredPart::EquivalentClass,
                                             InferredPart::Unsatisfiable, InferredPart::ClassAssertion};
  for (const bool closure : {true, false}) {
    for (const bool only_new : {false, true}) {
      for (const OutputFormat format : {OutputFormat::NTriples, OutputFormat::Functional}) {
        SCOPED_TRACE(std::string(closure ? "closure" : "direct") + (only_new ? ", only new, " : ", merged, ") +
                     std::string(trelvanic_writer::output_format_name(format)));
        const InferredOptions options{.include = decided, .only_new = only_new, .closure = closure};
        EXPECT_EQ(inferred_text(*data, options, format), inferred_text(*auto_whole, options, format));
        EXPECT_EQ(data->data_pending(), c.classified);
      }
    }
  }
  // The classes alone, and a part the route does not decide.
  for (const auto& parts : {std::vector{InferredPart::ClassAssertion}, std::vector{InferredPart::PropertyAssertion}}) {
    const InferredOptions options{.include = parts, .only_new = false, .closure = true};
    EXPECT_EQ(inferred_text(*data, options, OutputFormat::NTriples),
              inferred_text(*auto_whole, options, OutputFormat::NTriples));
  }
  EXPECT_FALSE(data->data_pending());
}

// The RL route keeps its own store and answers: the Horn road is the
// automatic route's.
TEST(HornStoreSession, TheRlRouteKeepsItsAnswers) {
  trelvanic_parser::testing::TempTree tree;
  const FileRequest request{.path = tree.write("d.ttl", std::string(kPrefixes) + kSchema + ":g1 a :Grad .\n"),
                            .trusted = true};
  auto rl = open_session({.source = request, .settings = {.profile = "rl"}}, run_here);
  ASSERT_TRUE(rl.has_value());
  const auto verdict = rl->check_consistency(run_here);
  ASSERT_TRUE(verdict.has_value());
  EXPECT_FALSE(verdict->complete);
  EXPECT_TRUE(rl->data_pending());
}

}  // namespace TRELVANIC_TEST_LOCAL
}  // namespace trelvanic_facade
