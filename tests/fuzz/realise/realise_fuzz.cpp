// Fuzz target for realisation and instance questions: any byte string is
// read as an ontology in functional syntax (leniently) and classified by a
// session on the route its profile picks; then, for a few of its named
// individuals and classes, every class assertion question is asked of that
// session (past the first sixteen, the DL and hybrid routes answer them
// from one realisation), of a fresh reasoner one question at a time, and
// as an instance query.
//
// Checked on every input, besides the absence of crashes and sanitizer
// reports, wherever both sides decide: the session's answer is the fresh
// reasoner's and the instance query's; an individual of a class is one of
// every class the classification puts above it; every failure is an error
// with a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/reasoner.h"
#include "facade/entailment.h"
#include "facade/instances.h"
#include "facade/route_taxonomy.h"
#include "facade/session.h"
#include "tests/fuzz/engine/engine_fuzz.h"

namespace {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_facade::ClassAssertionCheck;
using trelvanic_facade::Session;

constexpr std::size_t kAsked = 6;  // individuals and classes looked at, each

bool run_here(absl::FunctionRef<void()> work) {
  work();
  return true;
}

void no_silent_failure(const trelvanic_facade::Error& e) {
  if (e.message().empty()) trelvanic_fuzz::broken("realise", "a question failed without a message");
}

std::vector<EntityId> named_individuals(const trelvanic_core::Ontology& o) {
  std::vector<EntityId> out;
  const auto records = o.entities().records();
  for (uint32_t i = 0; i < records.size() && out.size() < kAsked; ++i) {
    if (records[i].kind == EntityKind::Individual && !records[i].anonymous) out.emplace_back(i);
  }
  return out;
}

void run(std::string_view text) {
  auto o = trelvanic_fuzz::load_engine_input(text);
  if (!o) return;
  std::vector<EntityId> classes = trelvanic_facade::named_classes(*o);
  if (classes.size() > kAsked) classes.resize(kAsked);
  const std::vector<EntityId> individuals = named_individuals(*o);
  if (classes.empty() || individuals.empty()) return;
  auto core = trelvanic_fuzz::engine_reasoner(o->clone());
  if (!core) return;
  Session session(std::move(*core));
  std::optional<trelvanic_core::Taxonomy> taxonomy;
  if (auto done = session.classify(run_here); done && session.taxonomy()) taxonomy = *session.taxonomy();

  // answers[c][i]: the session's answer, none where it did not decide.
  std::vector<std::vector<std::optional<bool>>> answers(classes.size(),
                                                        std::vector<std::optional<bool>>(individuals.size()));
  for (std::size_t c = 0; c < classes.size(); ++c) {
    for (std::size_t i = 0; i < individuals.size(); ++i) {
      const ClassAssertionCheck check{trelvanic_fuzz::iri_text(*o, individuals[i]),
                                      trelvanic_fuzz::iri_text(*o, classes[c])};
      auto kept = session.is_entailed<trelvanic_facade::Error>(
          check, run_here, [](trelvanic_facade::Error e, const trelvanic_core::Ontology&) { return e; });
      if (kept) {
        answers[c][i] = *kept;
      } else if (const auto* e = std::get_if<trelvanic_facade::Error>(&kept.error())) {
        no_silent_failure(*e);
      }
      auto fresh_reasoner = trelvanic_fuzz::engine_reasoner(o->clone());
      if (!fresh_reasoner) continue;
      auto fresh = trelvanic_facade::is_entailed_axiom(*fresh_reasoner, check);
      if (!fresh) no_silent_failure(fresh.error());
      if (fresh && answers[c][i] && *fresh != *answers[c][i]) {
        trelvanic_fuzz::broken("realise", "the session and a fresh reasoner disagree on",
                               "ClassAssertion(" + check.cls + " " + check.individual + ")");
      }
    }
    auto listed = trelvanic_facade::instances_of(session.reasoner(), classes[c]);
    if (!listed) {
      no_silent_failure(listed.error());
      continue;
    }
    for (std::size_t i = 0; i < individuals.size(); ++i) {
      const bool found = std::find(listed->begin(), listed->end(), individuals[i]) != listed->end();
      if (answers[c][i] && found != *answers[c][i]) {
        trelvanic_fuzz::broken("realise", "the instance query and the question disagree on",
                               trelvanic_fuzz::iri_text(*o, individuals[i]) + " in " +
                                   trelvanic_fuzz::iri_text(*o, classes[c]));
      }
    }
  }
  if (!taxonomy || taxonomy->inconsistent()) return;
  for (std::size_t sub = 0; sub < classes.size(); ++sub) {
    for (std::size_t sup = 0; sup < classes.size(); ++sup) {
      if (!taxonomy->is_subsumed(classes[sub], classes[sup])) continue;
      for (std::size_t i = 0; i < individuals.size(); ++i) {
        if (answers[sub][i] == true && answers[sup][i] == false) {
          trelvanic_fuzz::broken("realise", "an instance of a class is not one of a class above it:",
                                 trelvanic_fuzz::iri_text(*o, individuals[i]));
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
