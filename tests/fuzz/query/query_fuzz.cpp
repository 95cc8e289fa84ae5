// Fuzz target for one-atom queries: the input is a query, or a query, a
// line "---" and an ontology in functional syntax. The query is parsed and,
// when it parses, rewritten and answered: over the ontology's own taxonomy
// (classified by the DL classifier, which routes EL and Horn ontologies to
// their engines, under the engine targets' small limits) when one is given
// and classified, else over a small fixed ontology and taxonomy.
//
// Checked: every refusal is an error with a message, a parsed query has
// exactly one atom, every answer binds that atom's variable to a registered
// entity; over a classified ontology, each class a subclass atom answers is
// one the taxonomy puts below the asked class and does not call
// unsatisfiable, and the same query answered again gives the same answers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "dl/classify.h"
#include "ql/answer.h"
#include "ql/parse.h"
#include "ql/rewrite.h"
#include "tests/fuzz/engine/engine_fuzz.h"

namespace {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

[[noreturn]] void fail(const char* what) { trelvanic_fuzz::broken("query", what, ""); }

struct World {
  trelvanic_core::Ontology ontology;
  trelvanic_core::Taxonomy taxonomy;
  World() {
    auto id = [&](const char* iri, EntityKind k) { return *ontology.entity_id(iri, k); };
    const EntityId a = id("http://e.org/A", EntityKind::Class), b = id("http://e.org/B", EntityKind::Class);
    const EntityId u = id("http://e.org/U", EntityKind::Class), thing = id("owl:Thing", EntityKind::Class);
    (void)id("http://e.org/i", EntityKind::Individual);
    (void)id("http://e.org/p", EntityKind::ObjectProperty);
    taxonomy = trelvanic_core::Taxonomy::from_parts({{b, a}, {a, thing}}, {}, {u});
  }
};

// The query and the ontology of an input: the text up to a line "---" and
// the text after it; no ontology when there is no such line.
struct Parts {
  std::string_view query;
  std::optional<std::string_view> ontology;
};

Parts split(std::string_view text) {
  constexpr std::string_view kSeparator = "\n---\n";
  const size_t at = text.find(kSeparator);
  if (at == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + kSeparator.size())};
}

using Answers = std::vector<trelvanic_ql::query::QueryAnswer>;

std::optional<Answers> answer(const trelvanic_core::Ontology& ontology, const trelvanic_core::Taxonomy& taxonomy,
                              const trelvanic_ql::query::ConjunctiveQuery& parsed,
                              const trelvanic_ql::query::InstanceSource& instances) {
  auto rewritten = trelvanic_ql::rewrite::rewrite_query(ontology, taxonomy, parsed);
  if (!rewritten) return std::nullopt;
  auto answers = trelvanic_ql::answer_query(ontology, taxonomy, *rewritten, instances);
  if (!answers) {
    if (answers.error().message().empty()) fail("answer error without a message");
    return std::nullopt;
  }
  for (const auto& a : *answers) {
    if (a.bindings.size() != 1 || a.bindings[0].first != parsed.atoms[0].variable) fail("answer binds another variable");
    if (!ontology.entity(a.bindings[0].second)) fail("answer binds an unregistered entity");
  }
  return std::move(*answers);
}

bool same(const Answers& a, const Answers& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].bindings != b[i].bindings) return false;
  }
  return true;
}

// A query over the taxonomy of the input's own ontology.
void over_own_taxonomy(std::string_view ontology_text, const trelvanic_ql::query::ConjunctiveQuery& parsed) {
  auto o = trelvanic_fuzz::load_engine_input(ontology_text);
  if (!o) return;
  auto taxonomy = trelvanic_dl::DlClassifier{}.classify(*o);
  if (!taxonomy) return;
  // No realisation here: instance atoms get no individuals.
  const trelvanic_ql::query::InstanceSource none = [](EntityId) -> trelvanic_ql::Result<std::vector<EntityId>> {
    return std::vector<EntityId>{};
  };
  const auto first = answer(*o, *taxonomy, parsed, none);
  if (!first) return;
  const auto again = answer(*o, *taxonomy, parsed, none);
  if (!again || !same(*first, *again)) fail("the same query answers differently a second time");
  if (parsed.atoms[0].kind != trelvanic_ql::query::QueryAtomKind::SubClassOf || first->empty()) return;
  auto asked = trelvanic_ql::query::lookup_query_class(*o, parsed.atoms[0].class_);
  if (!asked) fail("a subclass atom answered for a class it does not know");
  const auto unsat = taxonomy->unsatisfiable();
  for (const auto& a : *first) {
    const EntityId sub = a.bindings[0].second;
    if (std::find(unsat.begin(), unsat.end(), sub) != unsat.end()) fail("a subclass answer is unsatisfiable");
    if (!taxonomy->is_subsumed(sub, *asked)) fail("a subclass answer is not below the asked class");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static World world;
  const Parts parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
  auto parsed = trelvanic_ql::parse::parse_conjunctive_query(parts.query);
  if (!parsed) {
    if (parsed.error().message().empty()) fail("parse error without a message");
    return 0;
  }
  if (parsed->atoms.size() != 1) fail("a parsed query without exactly one atom");
  if (parts.ontology) {
    over_own_taxonomy(*parts.ontology, *parsed);
    return 0;
  }
  auto instances = [&](EntityId) -> trelvanic_ql::Result<std::vector<EntityId>> {
    return std::vector<EntityId>{*world.ontology.lookup_entity("http://e.org/i")};
  };
  (void)answer(world.ontology, world.taxonomy, *parsed, instances);
  return 0;
}
