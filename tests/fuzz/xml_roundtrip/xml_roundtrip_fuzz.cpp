// Fuzz target that gives the XML readers well-formed, meaningful documents:
// any byte string is read as functional syntax (leniently), and what loads
// is written as OWL/XML and as RDF/XML and read back by those readers.
// Byte mutations of XML text mostly break well-formedness and stop in the
// XML parser; here every loaded input reaches the XML readers' mapping and
// finishing steps.
//
// Checked for each of the two syntaxes, besides the absence of crashes and
// sanitizer reports: what the writer writes reads back to the same axioms
// (tests/fuzz/writer/round_trip.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/writer/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using trelvanic_fuzz::OntologyFormat;
  using trelvanic_fuzz::OutputFormat;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto before = trelvanic_fuzz::load_document(input, OntologyFormat::Functional);
  if (!before) return 0;
  trelvanic_fuzz::check_written(*before, OutputFormat::OwlXml);
  trelvanic_fuzz::check_written(*before, OutputFormat::RdfXml);
  return 0;
}
