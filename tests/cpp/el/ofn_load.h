// Small test ontologies in functional syntax (`:` is http://ex.org/t#),
// loaded through the project's lenient loader.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ontology.h"
#include "parser/load.h"

namespace trelvanic_el::testing {

inline trelvanic_core::Ontology load_ofn(const std::string& body) {
  // The static counter and the process id give each call its own file name, so repeated loads and
  // test processes sharing the temp directory never collide.
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / "trelvanic_el_ofn_test";
  std::filesystem::create_directories(dir);
  auto path = dir / ("o" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".ofn");
  // The temporary stream is flushed and closed at the end of this statement, before the loader
  // reads the file.
  std::ofstream(path) << "Prefix(:=<http://ex.org/t#>)\nOntology(<http://ex.org/t>\n" << body << "\n)\n";
  auto o = trelvanic_parser::load_ontology_lenient(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(o.has_value()) << (o ? "" : o.error().message());
  // A failed load has already recorded a non-fatal failure, so the caller gets an empty Ontology
  // and keeps running.
  return o ? std::move(*o) : trelvanic_core::Ontology();
}

}  // namespace trelvanic_el::testing
