// bench_horn FILE: loads an ontology, classifies it with the Horn engine
// and prints one JSON line: the phase times, the saturation's counts and
// its memory, with the bytes per derived subsumer; or the engine's refusal.
//
//   bench_horn galen-undoctored.owl
//   {"load_s":..,"classify_s":..,"subsumers":..,"links":..,"contexts":..,
//    "role_sets":..,"memory_bytes":..,"bytes_per_subsumer":..,"subsumptions":..}
#include <chrono>
#include <cstdio>
#include <string>

#include "el/engine.h"
#include "core/env.h"
#include "horn/classify.h"
#include "parser/load.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_horn FILE\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  auto t0 = Clock::now();
  auto loaded = trelvanic_parser::load_ontology_lenient(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "load: %s\n", loaded.error().message().c_str());
    return 1;
  }
  const double load_s = seconds(t0);
  t0 = Clock::now();
  auto report = trelvanic_horn::classify_horn(*loaded, trelvanic_el::told_threads(trelvanic_core::Environment::read()));
  const double classify_s = seconds(t0);
  if (!report) {
    std::printf("{\"load_s\":%.3f,\"refused\":\"%s\"}\n", load_s, report.error().c_str());
    return 0;
  }
  const trelvanic_horn::HornStats& s = report->stats;
  std::printf(
      "{\"load_s\":%.3f,\"classify_s\":%.3f,\"subsumers\":%llu,\"links\":%llu,\"contexts\":%llu,"
      "\"role_sets\":%llu,\"checks\":%llu,\"memory_bytes\":%zu,\"bytes_per_subsumer\":%.1f,\"edges\":%zu,"
      "\"inconsistent\":%s}\n",
      load_s, classify_s, static_cast<unsigned long long>(s.subsumers), static_cast<unsigned long long>(s.links),
      static_cast<unsigned long long>(s.contexts), static_cast<unsigned long long>(s.role_sets),
      static_cast<unsigned long long>(s.checks), s.memory_bytes,
      s.subsumers == 0 ? 0.0 : static_cast<double>(s.memory_bytes) / static_cast<double>(s.subsumers),
      report->taxonomy.edges().size(), report->inconsistent ? "true" : "false");
  return 0;
}
