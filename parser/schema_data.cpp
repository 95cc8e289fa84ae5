#include "parser/schema_data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/cancel.h"
#include "core/vocabulary.h"
#include "parser/finalize.h"
#include "parser/format.h"
#include "parser/map.h"
#include "parser/rdfxml_supplements/older_vocabulary.h"
#include "parser/read.h"
#include "parser/readers.h"
#include "parser/sandbox.h"
#include "rdf/owl_mapping.h"
#include "rdf/plain_ntriples.h"
#include "rdf/reader.h"
#include "rdf/vocab.h"

namespace trelvanic_parser {

namespace {

using trelvanic_rdf::Graph;
using trelvanic_rdf::TermId;
using trelvanic_rdf::TermTable;
using trelvanic_rdf::TripleIds;
namespace vocab = trelvanic_rdf::vocab;

// What the document declares a name as, one bit a kind.
enum Declared : uint8_t {
  kClass = 1,
  kObjectProperty = 2,
  kDataProperty = 4,
  kOtherKind = 8,  // an annotation property, a datatype, rdfs:Class, ...
};

uint8_t declared_bit(TermId type) {
  if (type == vocab::kOwlClass) return kClass;
  if (type == vocab::kOwlObjectProperty) return kObjectProperty;
  if (type == vocab::kOwlDatatypeProperty) return kDataProperty;
  if (type == vocab::kOwlAnnotationProperty || type == vocab::kRdfsDatatype || type == vocab::kRdfsClass ||
      type == vocab::kRdfProperty || type == vocab::kOwlOntologyProperty || type == vocab::kOwlDataRange)
    return kOtherKind;
  return 0;
}

// A copy of `term` of `from` in `to`.
TermId copy_term(const TermTable& from, TermTable& to, TermId term) {
  switch (from.kind(term)) {
    case trelvanic_rdf::TermKind::Iri: return to.iri(from.text(term));
    case trelvanic_rdf::TermKind::Blank: return to.blank(from.text(term));
    case trelvanic_rdf::TermKind::Literal: {
      const TermId datatype = from.datatype(term);
      return to.literal(from.text(term), datatype ? copy_term(from, to, datatype) : TermId{}, from.lang(term));
    }
  }
  return TermId{};
}

// Reads the file's statements a piece of whole lines at a time, each piece
// as `read_plain_ntriples` reads a text, so the text is never held whole.
// False (the graph holding part of the file) when a piece is not plain or
// fails its checks: the caller then reads the file whole, for the loader's
// answer and messages. Blank-node labels are one table's across the pieces;
// since the plain reader writes a Turtle label b<digit>... as B<digit>...
// and refuses a later B<digit>... only within one text, a graph holding
// such a label is read whole too.
Result<bool> read_plain_in_pieces(const OpenFile& file, uint64_t size, size_t piece_bytes, Graph& graph,
                                  const trelvanic_rdf::ReadOptions& options) {
  FileSource source(file);
  std::string buffer;
  size_t kept = 0;  // the bytes of a line the last piece began, at the front
  uint64_t read = 0;
  graph.reserve(size / 128, size / 256);
  for (;;) {
    // Room for a piece, or for the rest of the file and one byte more (to
    // see its end), written by the reads only.
    const uint64_t rest = size > read ? size - read : 0;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(piece_bytes, rest + 1));
    buffer.resize_and_overwrite(kept + room, [](char*, size_t n) { return n; });
    size_t filled = kept;
    while (filled < buffer.size()) {
      auto got = source.read(std::span<char>(buffer.data() + filled, buffer.size() - filled));
      if (!got) return std::unexpected(std::move(got).error());
      if (*got == 0) break;
      filled += *got;
    }
    read += filled - kept;
    const bool last = filled < buffer.size() || read >= size;
    size_t end = filled;
    if (!last) {
      const size_t newline = std::string_view(buffer.data(), filled).rfind('\n');
      if (newline == std::string_view::npos) return false;
      end = newline + 1;
    }
    auto stats = trelvanic_rdf::read_plain_ntriples(std::string_view(buffer.data(), end), graph, options, false);
    if (!stats || !*stats) return false;
    if (last) break;
    kept = filled - end;
    std::memmove(buffer.data(), buffer.data() + end, kept);
  }
  const TermTable& terms = graph.terms();
  for (uint32_t t = 1; t < terms.size(); ++t) {
    const std::string_view label = terms.is_blank(TermId{t}) ? terms.text(TermId{t}) : std::string_view();
    if (label.size() >= 2 && label[0] == 'B' && label[1] >= '0' && label[1] <= '9') return false;
  }
  return true;
}

// The entity limit as the whole file's load meets it: the schema's
// entities, the individuals only the data names (an IRI subject or object
// of a data triple the schema does not name) and xsd:string, the datatype
// of the data's simple literals, where the schema does not name it;
// "entity limit {} exceeded" past it. The schema is looked up only when the
// data's distinct names could pass the limit.
Result<void> check_data_entities(const SchemaAndData& split, const LoadLimits& limits) {
  const TermTable& terms = split.graph.terms();
  std::vector<bool> seen(terms.size(), false);
  std::vector<std::string_view> named;
  bool literal = false;
  for (const TripleIds& t : split.data) {
    for (const TermId x : {t.subject, t.object}) {
      if (seen[x.value]) continue;
      seen[x.value] = true;
      if (terms.is_iri(x)) {
        named.push_back(terms.text(x));
      } else if (!literal && terms.is_literal(x)) {
        literal = true;
        named.push_back(trelvanic_core::kXsdString);
      }
    }
  }
  uint64_t count = split.schema.entity_count() + named.size();
  if (count <= limits.max_entities) return {};
  count = split.schema.entity_count();
  for (const std::string_view iri : named) {
    if (!split.schema.lookup_entity(iri)) ++count;
  }
  if (count <= limits.max_entities) return {};
  return std::unexpected(Error::parse(fmt::format("entity limit {} exceeded", limits.max_entities))
                             .with_limit(trelvanic_core::Setting::MaxEntities, limits.max_entities));
}

}  // namespace

std::vector<TripleIds> split_schema_and_data(const Graph& graph, Graph& schema) {
  const TermTable& terms = graph.terms();
  // The schema is written with the document's prefixes, as the whole file
  // is.
  for (const auto& [name, ns] : graph.prefixes()) schema.set_prefix(name, ns);
  // What the document declares each name as, and whether it uses the name
  // where only a class, a property or a structure goes: as the object of
  // rdf:type, or in a triple of another standard predicate than rdf:type,
  // owl:sameAs, owl:differentFrom and the built-in annotation properties
  // (which the mapping reads over individuals, or over no entity at all).
  std::vector<uint8_t> declared(terms.size(), 0);
  std::vector<bool> schema_use(terms.size(), false);
  std::vector<uint8_t> reserved_predicate(terms.size(), 0);  // 0 unknown, 1 individual-level, 2 schema
  for (const TripleIds& t : graph.triples()) {
    if (t.predicate == vocab::kRdfType) {
      declared[t.subject.value] |= declared_bit(t.object);
      schema_use[t.object.value] = true;
      continue;
    }
    uint8_t& r = reserved_predicate[t.predicate.value];
    if (r == 0) {
      const std::string_view p = terms.text(t.predicate);
      const bool individual_level =
          !vocab::in_reserved_namespace(p) || t.predicate == vocab::kOwlSameAs ||
          t.predicate == vocab::kOwlDifferentFrom ||
          std::ranges::find(trelvanic_core::kBuiltinAnnotationProperties, p) !=
              trelvanic_core::kBuiltinAnnotationProperties.end();
      r = individual_level ? 1 : 2;
    }
    if (r == 2) {
      schema_use[t.subject.value] = true;
      schema_use[t.object.value] = true;
    }
  }
  // A name of the document's own vocabulary used as an individual only.
  auto plain_individual = [&](TermId x) {
    return terms.is_iri(x) && declared[x.value] == 0 && !schema_use[x.value] &&
           !vocab::in_reserved_namespace(terms.text(x));
  };
  auto declared_only = [&](TermId x, uint8_t kind) {
    return declared[x.value] == kind && terms.is_iri(x) && !vocab::in_reserved_namespace(terms.text(x));
  };
  auto is_data = [&](const TripleIds& t) {
    if (!plain_individual(t.subject)) return false;
    if (t.predicate == vocab::kRdfType) return declared_only(t.object, kClass);
    if (t.predicate == vocab::kOwlSameAs) return plain_individual(t.object);
    if (declared_only(t.predicate, kObjectProperty)) return plain_individual(t.object);
    if (declared_only(t.predicate, kDataProperty))
      return terms.is_literal(t.object) && !terms.datatype(t.object) && terms.lang(t.object).empty();
    return false;
  };
  std::vector<TripleIds> data;
  std::vector<TermId> copied(terms.size());
  auto copy = [&](TermId x) {
    TermId& c = copied[x.value];
    if (!c) c = copy_term(terms, schema.terms(), x);
    return c;
  };
  for (const TripleIds& t : graph.triples()) {
    if (is_data(t)) {
      data.push_back(t);
    } else {
      schema.add(copy(t.subject), copy(t.predicate), copy(t.object));
    }
  }
  schema.build_indexes();
  return data;
}

Result<SchemaAndData> load_schema_and_data(const std::string& path, const LoadLimits& limits, size_t piece_bytes) {
  auto normalized = validate_load_path(path, std::nullopt);
  if (!normalized) return std::unexpected(std::move(normalized).error());
  if (auto r = require_regular_file(*normalized); !r) return std::unexpected(std::move(r).error());
  auto file = open_for_load(*normalized, std::nullopt);
  if (!file) return std::unexpected(std::move(file).error());
  auto size = file->size();
  if (!size) return std::unexpected(std::move(size).error());
  if (auto r = check_input_size(*size, limits); !r) return std::unexpected(std::move(r).error());
  auto format = resolve_load_format(path, *file);
  if (!format) return std::unexpected(std::move(format).error());
  if (*format != OntologyFormat::Turtle)
    return std::unexpected(Error::parse("the data load reads Turtle and N-Triples documents only"));
  SchemaAndData out;
  trelvanic_rdf::ReadOptions options;
  options.base_iri = file_iri(*normalized);
  options.source_name = *normalized;
  options.cancel = trelvanic_core::current_cancel_flag();
  options.threads = static_cast<size_t>(std::min<uint64_t>(limits.threads, SIZE_MAX));
  out.graph.set_threads(options.threads);
  // A document of plain statements is read a piece at a time; any other is
  // read whole, as the loader reads it.
  auto plain = read_plain_in_pieces(*file, *size, std::max<size_t>(piece_bytes, 1), out.graph, options);
  if (!plain) return std::unexpected(std::move(plain).error());
  if (!*plain) {
    out.graph = Graph();
    out.graph.set_threads(options.threads);
    if (auto r = file->rewind(); !r) return std::unexpected(std::move(r).error());
    FileSource source(*file);
    auto text = read_at_most(source, limits.max_file_bytes, limits.threads);
    if (!text) return std::unexpected(std::move(text).error());
    if (auto r = check_input_size(text->size(), limits); !r) return std::unexpected(std::move(r).error());
    if (auto stats = trelvanic_rdf::read_rdf(*text, trelvanic_rdf::RdfSyntax::Turtle, out.graph, options); !stats)
      return std::unexpected(map_owl_model_error(stats.error().text()));
  }

  Graph schema;
  schema.set_threads(options.threads);
  out.data = split_schema_and_data(out.graph, schema);
  // The schema is read as the loader reads a Turtle document.
  if (const VocabularyRewrite rewrite = find_older_vocabulary(schema); rewrite.statements > 0)
    schema = apply_vocabulary_rewrite(std::move(schema), rewrite);
  auto model = trelvanic_rdf::map_graph_to_owl(schema, options.cancel);
  if (!model) return std::unexpected(map_owl_model_error(model.error().text()));
  // The document's components as the whole file's reading counts them: the
  // schema's, and one a data triple.
  if (auto r = check_component_count(model->ontology.component_count() + out.data.size(), limits); !r)
    return std::unexpected(std::move(r).error());
  out.imports = ontology_header(model->ontology).imports;
  auto mapped = map_to_core(model->ontology, limits);
  if (!mapped) return std::unexpected(std::move(mapped).error());
  auto finished = finalize_parsed_ontology(std::move(mapped->ontology), std::move(mapped->meta), limits);
  if (!finished) return std::unexpected(std::move(finished).error());
  out.schema = std::move(*finished);
  if (auto r = check_data_entities(out, limits); !r) return std::unexpected(std::move(r).error());
  return out;
}

}  // namespace trelvanic_parser
