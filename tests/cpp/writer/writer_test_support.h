// Helpers of the writer tests: read a text of either OWL syntax into a core
// ontology (the loader's reader and mapping, without files), write it, and
// the round trip that compares what the stores hold before and after.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "owl/functional_reader.h"
#include "owl/owlxml_reader.h"
#include "parser/map.h"
#include "parser/readers.h"
#include "tests/cpp/rdf/round_trip.h"
#include "writer/write.h"

namespace trelvanic_writer::testing {

inline std::string document(std::string_view body) {
  return fmt::format("Prefix(:=<http://ex.org/>)\nOntology(<http://ex.org/o>\n{}\n)\n", body);
}

// The OWL model of a text in `format`: the OWL readers, or the loader's
// RDF reader for the RDF syntaxes.
inline std::optional<trelvanic_owl::Ontology> read_model(std::string_view text, OutputFormat format) {
  if (format == OutputFormat::Functional || format == OutputFormat::OwlXml) {
    auto model = format == OutputFormat::OwlXml ? trelvanic_owl::read_owlxml(text) : trelvanic_owl::read_functional(text);
    EXPECT_TRUE(model.has_value()) << (model ? "" : model.error().text()) << "\n" << text;
    if (!model) return std::nullopt;
    return std::move(*model);
  }
  trelvanic_parser::TextSource source(text);
  auto model = trelvanic_parser::read_owl_model(
      source, format == OutputFormat::RdfXml ? trelvanic_parser::OntologyFormat::RdfXml : trelvanic_parser::OntologyFormat::Turtle,
      trelvanic_parser::LoadLimits{});
  EXPECT_TRUE(model.has_value()) << (model ? "" : model.error().message()) << "\n" << text;
  if (!model) return std::nullopt;
  return std::move(*model);
}

// The core ontology of a text in `format` with its load metadata, or an
// empty one with a test failure; an axiom the loader skips is a failure
// unless `allow_skipped`.
inline trelvanic_core::Ontology read_core(std::string_view text, OutputFormat format, bool allow_skipped = false,
                                          const trelvanic_parser::LoadLimits& limits = {}) {
  auto model = read_model(text, format);
  if (!model) return {};
  auto mapped = trelvanic_parser::map_to_core(*model, limits);
  EXPECT_TRUE(mapped.has_value()) << (mapped ? "" : mapped.error().message());
  if (!mapped) return {};
  if (!allow_skipped) {
    EXPECT_EQ(mapped->meta.skipped_axiom_count, 0u) << fmt::format("{}", fmt::join(mapped->meta.warnings, "\n"))
                                                    << "\n" << text;
  }
  // Attached as a load attaches it (the document's name and prefixes).
  mapped->ontology.set_parse_meta(std::move(mapped->meta));
  return std::move(mapped->ontology);
}

inline std::string write_or_fail(const trelvanic_core::Ontology& o, OutputFormat format,
                                 const WriteOptions& options = {}) {
  auto text = write_ontology(o, format, options);
  EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().message());
  return text ? *text : std::string();
}

// The ontology as canonical functional syntax, every IRI in full: the
// normalised axiom set two ontologies are compared by.
inline std::string canonical(const trelvanic_core::Ontology& o) {
  return write_or_fail(o, OutputFormat::Functional, {.full_iris = true});
}

// The canonical text as normalised axiom lines (tests/cpp/rdf/round_trip.h):
// what the RDF syntaxes keep of an ontology, which states n-ary
// equivalences as pairs, an inverse assertion swapped and language tags in
// lower case.
inline std::vector<std::string> normalised(const trelvanic_core::Ontology& o) {
  auto model = trelvanic_owl::read_functional(canonical(o));
  EXPECT_TRUE(model.has_value()) << (model ? "" : model.error().text());
  return model ? trelvanic_test::normalised_axioms(*model, true) : std::vector<std::string>{};
}

// Writes `before` in `format`, reads the text back and checks that the
// second ontology holds the same axioms: the same canonical text (for the
// RDF syntaxes the same normalised axioms), with nothing skipped on the
// way. Returns the written text.
inline std::string expect_round_trip(const trelvanic_core::Ontology& before, OutputFormat format) {
  const std::string text = write_or_fail(before, format);
  const trelvanic_core::Ontology after = read_core(text, format);
  if (format == OutputFormat::Functional || format == OutputFormat::OwlXml) {
    EXPECT_EQ(canonical(before), canonical(after)) << "written as " << output_format_name(format) << ":\n" << text;
  } else {
    const std::vector<std::string> expected = normalised(before);
    const std::vector<std::string> got = normalised(after);
    EXPECT_TRUE(expected == got) << "missing: " << ::testing::PrintToString(trelvanic_test::lines_missing(expected, got))
                                 << "\nextra: " << ::testing::PrintToString(trelvanic_test::lines_missing(got, expected))
                                 << "\nwritten as " << output_format_name(format) << ":\n" << text;
  }
  return text;
}

}  // namespace trelvanic_writer::testing
