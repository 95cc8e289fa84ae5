// A small in-memory ontology for the consistency and entailment tests:
// entities by local name under http://ex.org/, told axioms added at once.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/axiom.h"
#include "core/ontology.h"
#include "core/reasoner.h"
#include "parser/load.h"

namespace trelvanic_facade::testing {

struct SmallOntology {
  trelvanic_core::Ontology o;

  static std::string iri(const std::string& name) { return "http://ex.org/" + name; }
  trelvanic_core::EntityId entity(const std::string& name, trelvanic_core::EntityKind kind) {
    auto id = o.entity_id(name.find(':') == std::string::npos ? iri(name) : name, kind);
    EXPECT_TRUE(id) << name;
    return *id;
  }
  trelvanic_core::EntityId cls(const std::string& n) { return entity(n, trelvanic_core::EntityKind::Class); }
  trelvanic_core::EntityId ind(const std::string& n) { return entity(n, trelvanic_core::EntityKind::Individual); }
  trelvanic_core::EntityId prop(const std::string& n) {
    return entity(n, trelvanic_core::EntityKind::ObjectProperty);
  }
  SmallOntology& add(trelvanic_core::Axiom axiom) {
    EXPECT_TRUE(o.add_axiom(std::move(axiom)));
    return *this;
  }
  trelvanic_core::Reasoner reasoner(trelvanic_core::Profile profile = trelvanic_core::Profile::Auto) const {
    auto r = trelvanic_core::ReasonerBuilder{.profile = profile}.build(o.clone());
    EXPECT_TRUE(r);
    return std::move(*r);
  }
};

// An ontology from functional syntax: `body` is the list of axioms, with ":"
// for http://ex.org/ and the owl: and xsd: prefixes declared.
inline trelvanic_core::Ontology load_ofn(const std::string& body) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("facade_small_" + std::to_string(::getpid()) + "_" +
                     std::to_string(std::hash<std::string>{}(body)) + ".ofn");
  {
    std::ofstream out(path);
    out << "Prefix(:=<http://ex.org/>)\nPrefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
        << "Prefix(owl:=<http://www.w3.org/2002/07/owl#>)\nOntology(<http://ex.org/o>\n" << body << "\n)\n";
  }
  auto loaded = trelvanic_parser::load_ontology(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message());
  return loaded ? std::move(*loaded) : trelvanic_core::Ontology{};
}

}  // namespace trelvanic_facade::testing
