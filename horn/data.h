// Horn engine: data under a Horn schema: the named individuals' classes and
// whether the data has a model, decided by the schema's saturation and a
// materialisation of the data over it, without a tableau.
//
// Each individual a stands for the conjunction T(a) of the concepts it is
// known to be in. The saturation's context of that conjunction (made on
// demand, shared by the individuals whose sets are equal) holds every
// concept the conjunction implies, its anonymous successors (the
// existentials on the right) included: they stay in the schema's
// contexts, never as data. What crosses from one individual to another is
// a universal, A ⊑ ∀S.B with A in T(a) and R(a, b) asserted for some
// R ⊑* S (read both ways; domains and ranges, existentials on the left and
// the automata of transitive roles and chains are universals in the normal
// forms); a value of a data property P puts a in the domains of P and of
// the data properties above it. The sets grow until nothing changes:
//
//   T(a) := subsumers(context(T(a)))          for every a whose T(a) grew
//   B ∈ T(b)  for A ∈ T(a), A ⊑ ∀S.B, R(a, b), R ⊑* S
//
// Without at-most restrictions, owl:sameAs and nominals no two elements
// are ever identified, so the named individuals with their asserted edges
// and, below each, the model of its context form a model of the ontology
// when no T(a) holds ⊥: the answer is sound and complete for the named
// individuals' classes and for consistency. Anything outside that
// (profile/horn_capability.h: horn_data_refusal; at-most restrictions,
// ∃U.A on the left) is refused with its reason, for the tableau.
//
//   auto r = realise_horn_data(ontology, /*taxonomy=*/false);
//   if (r && !r->inconsistent) use(r->types);
//
// Data kept outside the ontology (triples in a store, say) joins the
// ontology's own through `MoreData`, in the normal form's terms, so that
// no axiom is made per assertion:
//
//   auto r = realise_horn_data(schema, add_triples, /*taxonomy=*/false);
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/taxonomy.h"
#include "horn/saturation.h"

namespace trelvanic_horn {

struct HornDataReport {
  // No model: every individual is an instance of every class.
  bool inconsistent = false;
  // Every named individual of the ontology, in entity order, and its named
  // classes (owl:Thing left out), ascending; empty lists when inconsistent.
  std::vector<trelvanic_core::EntityId> individuals;
  std::vector<std::vector<trelvanic_core::EntityId>> types;
  // With `taxonomy`: the named classes' taxonomy (of the schema, which the
  // data changes only by making the ontology inconsistent).
  std::optional<trelvanic_core::Taxonomy> taxonomy;
  HornStats stats;
  uint64_t rounds = 0;  // rounds of the materialisation
};

// The classes of every named individual, or why the road does not decide
// the ontology. `threads` and `memory_limit` as for classify_horn
// (horn/classify.h); a run stopped at the memory limit or cancelled fails
// with its reason.
[[nodiscard]] std::expected<HornDataReport, std::string> realise_horn_data(const trelvanic_core::Ontology& ontology,
                                                                           bool taxonomy, size_t threads = 0,
                                                                           uint64_t memory_limit = 0);

// Adds data to `data` beside the ontology's own assertions, read in the
// normal form's terms (classes by `nf.class_entity`, object properties by
// `nf.property_entity`, data properties by `data.data_properties`, the
// ontology's individuals by `data.individuals`); an individual the
// ontology does not name is appended to `data.individuals` with the null
// EntityId, and the caller knows it by its index. Refuses, with the
// reason, data it cannot state in those terms.
using MoreData = std::function<std::expected<void, std::string>(const HornNormalForm& nf, HornData& data)>;

// The same over `ontology` and what `more` adds: the report's individuals
// and types run over `data.individuals` as `more` left it.
[[nodiscard]] std::expected<HornDataReport, std::string> realise_horn_data(const trelvanic_core::Ontology& ontology,
                                                                           const MoreData& more, bool taxonomy,
                                                                           size_t threads = 0,
                                                                           uint64_t memory_limit = 0);

}  // namespace trelvanic_horn
