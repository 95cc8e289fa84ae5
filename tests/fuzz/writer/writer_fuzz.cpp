// Fuzz target for the writers: any byte string is read as a document in one
// syntax, chosen when compiling by TRELVANIC_FUZZ_FORMAT (Functional,
// OwlXml, Turtle or RdfXml), loaded leniently, written in the syntax named
// by TRELVANIC_FUZZ_WRITE (NTriples, Turtle, RdfXml; without it the syntax
// read), and read back; round_trip.h says what is checked.
//
// Built by scripts/fuzz with clang and libFuzzer; without clang the CTest
// smoke runs (tests/fuzz/smoke_main.cpp) feed it the seeds and mutations of
// them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/writer/round_trip.h"

#ifndef TRELVANIC_FUZZ_FORMAT
#error "TRELVANIC_FUZZ_FORMAT names the syntax of the target"
#endif

namespace {

using trelvanic_fuzz::OntologyFormat;
using trelvanic_fuzz::OutputFormat;

constexpr OntologyFormat kRead = OntologyFormat::TRELVANIC_FUZZ_FORMAT;
#ifdef TRELVANIC_FUZZ_WRITE
constexpr OutputFormat kWrite = OutputFormat::TRELVANIC_FUZZ_WRITE;
#else
constexpr OutputFormat kWrite = kRead == OntologyFormat::OwlXml ? OutputFormat::OwlXml : OutputFormat::Functional;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto before = trelvanic_fuzz::load_document(input, kRead);
  if (before) trelvanic_fuzz::check_written(*before, kWrite);
  return 0;
}
