// How far the inputs of a fuzz corpus get through an XML reader: each file
// is taken as RDF/XML or OWL/XML through the steps the reader fuzz target
// runs (for RDF/XML the UTF-8 check and the text passes first), and counted
// as refused before the read, refused by the read (the XML parser or the
// reader), or read, and then as mapped or not (strict mapping). Prints one
// line of counts and the share of inputs past reading.
//
//   bench_past_reading rdfxml|owlxml DIR...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "parser/document.h"
#include "parser/format.h"
#include "parser/load.h"
#include "parser/map.h"
#include "parser/readers.h"
#include "tests/fuzz/reader/reader_limits.h"

namespace {

using trelvanic_parser::LoadLimits;
using trelvanic_parser::OntologyFormat;

struct Counts {
  size_t files = 0, before_read = 0, read_refused = 0, read = 0, mapped = 0;
};

LoadLimits limits() { return trelvanic_fuzz::reader_limits(true); }

void count_rdf_xml(const std::string& text, Counts& c) {
  const LoadLimits l = limits();
  if (trelvanic_parser::utf8_error(text)) {
    ++c.before_read;
    return;
  }
  auto prepared = trelvanic_parser::prepare_rdf_xml_text(text, l.max_expanded_bytes, l.max_preprocess_bytes);
  if (!prepared) {
    ++c.before_read;
    return;
  }
  auto reading = trelvanic_parser::read_prepared_rdf_xml(*prepared, l);
  if (!reading) {
    ++c.read_refused;
    return;
  }
  ++c.read;
  if (trelvanic_parser::load_rdf_xml_from_reading(*reading, *prepared, l, std::nullopt, std::nullopt, false)) ++c.mapped;
}

void count_owl_xml(const std::string& text, Counts& c) {
  const LoadLimits l = limits();
  trelvanic_parser::TextSource source(text);
  auto model = trelvanic_parser::read_owl_model(source, OntologyFormat::OwlXml, l, "file:///fuzz/input.owx");
  if (!model) {
    ++c.read_refused;
    return;
  }
  ++c.read;
  if (trelvanic_parser::map_to_core(*model, l)) ++c.mapped;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_past_reading rdfxml|owlxml DIR...\n");
    return 2;
  }
  const std::string_view syntax = argv[1];
  if (syntax != "rdfxml" && syntax != "owlxml") {
    std::fprintf(stderr, "bench_past_reading: the syntax is rdfxml or owlxml\n");
    return 2;
  }
  Counts c;
  for (int i = 2; i < argc; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      ++c.files;
      if (syntax == "rdfxml") {
        count_rdf_xml(s.str(), c);
      } else {
        count_owl_xml(s.str(), c);
      }
    }
  }
  fmt::print("{} inputs: {} refused before reading, {} refused while reading, {} read ({:.1f}% past reading), "
             "{} mapped strictly\n",
             c.files, c.before_read, c.read_refused, c.read, c.files ? 100.0 * c.read / c.files : 0.0, c.mapped);
  return 0;
}
