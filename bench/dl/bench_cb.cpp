// The clause engine (cb/) alone on one ontology file, for differential runs
// against HermiT (bench/dl/hermit_diff.py takes it as its engine). Prints
// one line of JSON in bench_dl's shape:
//
//   bench_cb FILE [--classify] [--memory-mb N]
//   {"consistent": true|false|null, "unsatisfiable": [IRI, ...]|null,
//    "error": null|"text"[, "subsumptions": [[sub, sup], ...]|null], "cb_s": seconds,
//    "cb_clauses": n, "cb_contexts": n, "cb_memory_mib": n}
//
// An ontology outside the engine's language is answered with nulls and the
// gate's reason as the error: the engine never guesses. "subsumptions"
// lists the taxonomy's direct edges and equivalent pairs. The exit code is
// 0 whenever the line was printed. --memory-mb stops the saturation once its
// clauses hold N MiB (refused with the limit's reason), as the routed
// engine is stopped at the caller's memory limit.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "cb/classify.h"
#include "json/writer.h"
#include "parser/load.h"

namespace {

std::string quote(std::string_view s) {
  std::string out;
  trelvanic_json::append_escaped(out, s);
  return out;
}

std::string iri(const trelvanic_core::Ontology& o, trelvanic_core::EntityId e) {
  auto r = o.entity_iri(e);
  return r ? quote(*r) : quote("?");
}

void print(const char* consistent, const std::string& unsat, const std::string& error, const std::string* subs,
           const std::string& extra = "") {
  std::printf("{\"consistent\": %s, \"unsatisfiable\": %s, \"error\": %s", consistent, unsat.c_str(), error.c_str());
  if (subs != nullptr) std::printf(", \"subsumptions\": %s", subs->c_str());
  std::printf("%s}\n", extra.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool classify = false;
  uint64_t memory_limit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--classify") {
      classify = true;
    } else if (a == "--memory-mb" && i + 1 < argc) {
      memory_limit = std::strtoull(argv[++i], nullptr, 10) << 20;
    } else if (path.empty()) {
      path = a;
    } else {
      std::fprintf(stderr, "usage: bench_cb FILE [--classify] [--memory-mb N]\n");
      return 2;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: bench_cb FILE [--classify] [--memory-mb N]\n");
    return 2;
  }
  const std::string null = "null";
  const std::string* none = classify ? &null : nullptr;
  auto loaded = trelvanic_parser::load_ontology_lenient(path);
  if (!loaded) {
    print("null", null, quote(loaded.error().message()), none);
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  auto report = trelvanic_cb::classify_cb(*loaded, memory_limit);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!report) {
    print("null", null, quote("refused: " + report.error()), none);
    return 0;
  }
  const std::string extra = ", \"cb_s\": " + std::to_string(secs) +
                            ", \"cb_clauses\": " + std::to_string(report->stats.clauses) +
                            ", \"cb_contexts\": " + std::to_string(report->stats.contexts) +
                            ", \"cb_memory_mib\": " + std::to_string(report->stats.memory_bytes >> 20);
  if (report->inconsistent) {
    print("false", null, null, none, extra);
    return 0;
  }
  const trelvanic_core::Taxonomy& t = report->taxonomy;
  std::string unsat = "[";
  for (auto cls : t.unsatisfiable()) {
    if (unsat.size() > 1) unsat += ", ";
    unsat += iri(*loaded, cls);
  }
  unsat += "]";
  std::string subs = "[";
  auto add = [&](trelvanic_core::EntityId a, trelvanic_core::EntityId b) {
    if (subs.size() > 1) subs += ", ";
    subs += "[" + iri(*loaded, a) + ", " + iri(*loaded, b) + "]";
  };
  for (const auto& [a, b] : t.edges()) add(a, b);
  for (const auto& group : t.clusters())
    for (auto a : group)
      for (auto b : group)
        if (a != b) add(a, b);
  subs += "]";
  print("true", unsat, null, classify ? &subs : nullptr, extra);
  return 0;
}
