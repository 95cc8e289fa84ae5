// The round trip the writer fuzz targets check: a document read in one
// syntax (leniently), written in another and read back.
//
//   auto before = trelvanic_fuzz::load_document(input, OntologyFormat::Functional);
//   if (before) trelvanic_fuzz::check_written(*before, OutputFormat::OwlXml);
//
// Checked, besides the absence of crashes and sanitizer reports: the
// ontology writes (OWL/XML and RDF/XML may refuse a control character XML
// cannot hold, the RDF syntaxes an IRI that is not absolute, with their own
// errors, a class assertion to a reserved name that names no class, and an
// OWL 1.1 name the RDF readers take for an owl: term),
// the written text reads back with nothing skipped, and the second
// ontology is the first one again (the same canonical functional text; for
// the RDF syntaxes the same normalised axioms, tests/cpp/rdf/round_trip.h).
// For the RDF syntaxes the document's OWL structural model is also mapped
// to triples itself (owl_to_rdf), written, and read back to the same
// normalised components, nothing left unmapped (unless a name is an object
// and a data property at once, which RDF cannot carry). A broken check
// prints what differs and aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "owl/functional_reader.h"
#include "parser/format.h"
#include "parser/map.h"
#include "parser/readers.h"
#include "rdf/ntriples_writer.h"
#include "rdf/owl_to_rdf.h"
#include "rdf/rdfxml_writer.h"
#include "rdf/turtle_writer.h"
#include "tests/cpp/rdf/round_trip.h"
#include "writer/write.h"

namespace trelvanic_fuzz {

using trelvanic_parser::LoadLimits;
using trelvanic_parser::OntologyFormat;
using trelvanic_writer::OutputFormat;

[[noreturn]] inline void round_trip_fail(const char* what, std::string_view detail = {}) {
  // The detail may hold any byte, NUL included.
  std::fprintf(stderr, "writer fuzz invariant broken: %s\n", what);
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

inline bool writes_rdf(OutputFormat write) {
  return write == OutputFormat::NTriples || write == OutputFormat::Turtle || write == OutputFormat::RdfXml;
}

// The syntax a text written in `write` is read back in.
inline OntologyFormat read_back_format(OutputFormat write) {
  switch (write) {
    case OutputFormat::OwlXml:
      return OntologyFormat::OwlXml;
    case OutputFormat::Functional:
      return OntologyFormat::Functional;
    case OutputFormat::RdfXml:
      return OntologyFormat::RdfXml;
    case OutputFormat::Turtle:
    case OutputFormat::NTriples:
      return OntologyFormat::Turtle;
  }
  return OntologyFormat::Functional;
}

// Small limits, as for the reader targets.
inline LoadLimits round_trip_limits(bool strict) {
  LoadLimits limits = LoadLimits{.lenient = !strict, .validate = false};
  limits.max_file_bytes = 1 << 20;
  limits.max_axioms = 20'000;
  limits.max_entities = 20'000;
  limits.max_expanded_bytes = 8 << 20;
  return limits;
}

inline trelvanic_parser::Result<trelvanic_owl::Ontology> read_model(std::string_view text, OntologyFormat format) {
  trelvanic_parser::TextSource source(text);
  return trelvanic_parser::read_owl_model(source, format, round_trip_limits(false), "file:///fuzz/input");
}

inline trelvanic_parser::Result<trelvanic_parser::MappedOntology> load(std::string_view text, OntologyFormat format,
                                                                     bool strict) {
  trelvanic_parser::TextSource source(text);
  const LoadLimits limits = round_trip_limits(strict);
  auto model = trelvanic_parser::read_owl_model(source, format, limits, "file:///fuzz/input");
  if (!model) return std::unexpected(std::move(model).error());
  return trelvanic_parser::map_to_core(*model, limits);
}

inline std::string canonical(const trelvanic_core::Ontology& o) {
  auto text = trelvanic_writer::write_ontology(o, OutputFormat::Functional);
  if (!text) round_trip_fail("a written ontology does not write again:", text.error().message());
  return std::move(*text);
}

// A document read (leniently) and loaded: its OWL structural model, which
// the RDF checks map to triples themselves, and the ontology the model
// maps to, with its canonical text once asked for (each written syntax is
// compared with it).
struct Loaded {
  trelvanic_owl::Ontology model;
  trelvanic_parser::MappedOntology mapped;
  mutable std::optional<std::string> canonical_text;

  const std::string& canonical_before() const {
    if (!canonical_text) canonical_text = canonical(mapped.ontology);
    return *canonical_text;
  }
};

// `text` read as `format` and mapped leniently, as `load` does; none when
// either step refuses it. The model is read once for both uses.
inline std::optional<Loaded> load_document(std::string_view text, OntologyFormat format) {
  auto model = read_model(text, format);
  if (!model) return std::nullopt;
  auto mapped = trelvanic_parser::map_to_core(*model, round_trip_limits(false));
  if (!mapped) return std::nullopt;
  return Loaded{std::move(*model), std::move(*mapped), std::nullopt};
}

// The normalised axioms of a canonical text; nothing when the text does not
// read, which an IRI the functional syntax cannot hold (one read from RDF/XML
// with a '>' in it) makes so.
inline std::optional<std::vector<std::string>> normalised(const std::string& canonical_text) {
  auto model = trelvanic_owl::read_functional(canonical_text);
  if (!model) return std::nullopt;
  // Declarations aside: a lenient load keeps the entities of an axiom it
  // skipped, declared and used nowhere, which no syntax carries back.
  return trelvanic_test::normalised_axioms(*model, true, false);
}

inline std::string lines(const std::vector<std::string>& a) {
  std::string out;
  for (const std::string& line : a) out += line + "\n";
  return out;
}

// Whether a name stands for properties of two kinds at once (object, data,
// annotation), which OWL 2 DL forbids, or for a rule variable and an
// individual: RDF cannot tell a restriction, a disjointness or an assertion
// of one kind from one of the other, nor a variable argument from an
// individual one (a variable is a name typed swrl:Variable everywhere), and
// the mapping reads each by what the graph says of the name.
//
// A class assertion of a named individual to a kind of entity
// (owl:ObjectProperty ...) is the triple that declares its name as that kind
// (tests/cpp/rdf/round_trip.h), so the name counts as that kind here too.
inline bool puns_properties(const trelvanic_owl::Ontology& o) {
  using trelvanic_owl::Kind;
  // The names typed as a kind of property by a class assertion, with the kind.
  std::vector<std::pair<trelvanic_owl::IriId, Kind>> typed;
  for (const trelvanic_owl::Component& c : o.components()) {
    if (o.kind(c.node) != Kind::ClassAssertion) continue;
    const trelvanic_owl::NodeId cls = o.operand(c.node, 0), named = o.operand(c.node, 1);
    if (o.kind(named) != Kind::NamedIndividual) continue;
    const auto kind = trelvanic_test::round_trip_detail::declared_kind(o, cls);
    if (kind == Kind::ObjectProperty || kind == Kind::DataProperty || kind == Kind::AnnotationProperty)
      typed.emplace_back(o.iri_of(named), *kind);
  }
  const auto has = [&](trelvanic_owl::IriId iri, Kind k) {
    if (o.find_leaf(k, iri)) return true;
    for (const auto& [t, kind] : typed)
      if (t == iri && kind == k) return true;
    return false;
  };
  const auto also = [&](trelvanic_owl::IriId iri, std::initializer_list<Kind> kinds) {
    for (const Kind k : kinds)
      if (has(iri, k)) return true;
    return false;
  };
  for (const auto& [iri, kind] : typed) {
    for (const Kind other : {Kind::ObjectProperty, Kind::DataProperty, Kind::AnnotationProperty})
      if (other != kind && has(iri, other)) return true;
  }
  for (std::uint32_t id = 1; id <= o.node_count(); ++id) {
    const trelvanic_owl::NodeId n(id);
    const Kind k = o.kind(n);
    if ((k == Kind::ObjectProperty && also(o.iri_of(n), {Kind::DataProperty, Kind::AnnotationProperty})) ||
        (k == Kind::DataProperty && also(o.iri_of(n), {Kind::AnnotationProperty})) ||
        (k == Kind::Variable && also(o.iri_of(n), {Kind::NamedIndividual}))) {
      return true;
    }
  }
  return false;
}

// The structural model of a document through owl_to_rdf and the RDF
// writer of `write`, read back.
inline void model_round_trip(const trelvanic_owl::Ontology& model, OutputFormat write) {
  if (puns_properties(model)) return;
  auto doc = trelvanic_rdf::owl_to_rdf(model);
  if (!doc) {
    // A relative reference (the RDF/XML reader keeps one) has no RDF form,
    // nor a class assertion to a reserved name that names no class.
    if (doc.error().kind == trelvanic_rdf::ErrorKind::InvalidIri ||
        doc.error().kind == trelvanic_rdf::ErrorKind::Mapping) {
      return;
    }
    round_trip_fail("a model does not map to RDF:", doc.error().message);
  }
  auto text = write == OutputFormat::RdfXml   ? trelvanic_rdf::write_rdfxml(*doc)
              : write == OutputFormat::Turtle ? trelvanic_rdf::write_turtle(*doc)
                                              : trelvanic_rdf::write_ntriples(*doc);
  if (!text) {
    if (write == OutputFormat::RdfXml && text.error().kind == trelvanic_rdf::ErrorKind::Mapping) return;
    round_trip_fail("triples do not write:", text.error().message);
  }
  auto back = read_model(*text, read_back_format(write));
  if (!back) round_trip_fail("the written triples do not read back:", back.error().message() + "\n" + *text);
  for (const auto& note : back->source_notes()) {
    if (note.lost_axiom) round_trip_fail("the written triples lose an axiom when read back:", note.text + "\n" + *text);
  }
  const auto first = trelvanic_test::normalised_axioms(model, false);
  const auto second = trelvanic_test::normalised_axioms(*back, false);
  if (first != second) {
    round_trip_fail("the written triples read back to another model:",
                    lines(first) + "---\n" + lines(second) + "--- written:\n" + *text);
  }
}

// The ontology of `loaded` written as `write` and read back (and for the
// RDF syntaxes its model written through owl_to_rdf as well).
inline void check_written(const Loaded& loaded, OutputFormat write) {
  const bool rdf = writes_rdf(write);
  if (rdf) model_round_trip(loaded.model, write);
  auto written = trelvanic_writer::write_ontology(loaded.mapped.ontology, write);
  if (!written) {
    const bool xml = write == OutputFormat::OwlXml || write == OutputFormat::RdfXml;
    const bool relative = rdf && written.error().message().ends_with("it is not absolute");
    const bool no_member = rdf && written.error().message().find("cannot write ClassAssertion(") != std::string::npos;
    const bool adopted = rdf && written.error().message().find(" as RDF: it reads back as <") != std::string::npos;
    if (written.error().kind() == trelvanic_writer::ErrorKind::Unwritable && (xml || relative || no_member || adopted))
      return;
    round_trip_fail("a loaded ontology does not write:", written.error().message());
  }
  auto after = load(*written, read_back_format(write), true);
  if (!after) round_trip_fail("the written text does not read back:", after.error().message() + "\n" + *written);
  if (after->meta.skipped_axiom_count != 0) {
    std::string why;
    for (const std::string& w : after->meta.warnings) why += w + "\n";
    round_trip_fail("the written text loses axioms when read back:", why + "--- written:\n" + *written);
  }
  const std::string& first = loaded.canonical_before();
  const std::string second = canonical(after->ontology);
  // Equal canonical texts have equal normal forms: the normal forms (a
  // functional read and a normalisation of each text) are made only for
  // texts that differ, where RDF may have changed what does not count.
  if (first == second) return;
  if (rdf) {
    const auto a = normalised(first);
    if (!a || a == normalised(second)) return;
  }
  round_trip_fail("the written text reads back to another ontology:", first + "\n---\n" + second);
}

}  // namespace trelvanic_fuzz
