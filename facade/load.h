// Loading a file for the Python classes: one entry for every way they ask,
// sandboxed under a base folder or by path, strict or lenient, and by path
// trusted (the raised limits of parser/load.h) or not.
//
//   auto o = load_file(FileRequest{.base = "/data", .path = "a.ofn"});
//
// The errors are the loader's own (parser/error.h).
#pragma once

#include <optional>
#include <string>

#include "core/ontology.h"
#include "parser/error.h"

namespace trelvanic_facade {

struct FileRequest {
  std::optional<std::string> base;  // the sandbox folder; none loads by path
  std::string path;
  bool lenient = false;
  bool trusted = false;  // by path only
};

[[nodiscard]] trelvanic_parser::Result<trelvanic_core::Ontology> load_file(const FileRequest& request);

}  // namespace trelvanic_facade
