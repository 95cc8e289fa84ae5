#include "rdf/turtle_writer.h"

#include "rdf/detail/serd_output.h"

namespace trelvanic_rdf {

std::expected<std::string, Error> write_turtle(const RdfDocument& document) {
  return detail::write_with_serd(document, detail::SerdOutput::Turtle);
}

std::expected<void, Error> write_turtle_to(const RdfDocument& document, absl::FunctionRef<bool(std::string_view)> sink) {
  return detail::write_with_serd_to(document, detail::SerdOutput::Turtle, sink);
}

}  // namespace trelvanic_rdf
