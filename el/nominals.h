// EL engine: what nominals need beyond one shared saturation.
//
// A nominal {a} has exactly one element, so a context C ⊑ {a} that has an
// element is that element, and what C derives holds of a. The shared
// saturation (engine.h) merges such contexts when they have an element in
// every model: ⊤, the nominals and what they reach. A context reached only
// from a class has an element only when that class has one, so a merge
// there holds only under that assumption: a class that reaches such a
// context (a holder of a nominal with no element of its own) is saturated
// once more under the assumption that it has an element
// (saturate_assuming), and takes the subsumers found there. When no class
// reaches one, as without nominals on the right of an axiom, nothing more
// runs: the shared saturation is complete.
//
// ∃U.A ⊑ B (U the universal role) is alike: the shared saturation puts B
// everywhere once a context with an element in every model holds A; a
// class that reaches a context holding A without one gets B (and what
// follows from B everywhere) under the assumption that it has an element.
//
// Negative property assertions ¬r(a, b) are checked against the links of
// a's context: the ontology is inconsistent when the link holds.
//
//   saturate(nf, index, graph, roots_of(nf), nullptr);
//   if (negative_link_holds(nf, graph, nullptr)) ... inconsistent
//   auto r = complete_nominal_classes(nf, index, graph);
#pragma once

#include <cstdint>
#include <vector>

#include "el/graph.h"
#include "el/normal_form.h"
#include "el/rule_index.h"

namespace trelvanic_el {

// The classes (their concepts) that reach a context holding a nominal
// without an element of its own, ascending.
std::vector<uint32_t> classes_needing_assumption(const NormalForm& nf, const CompletionGraph& graph);

// True when some ¬r(a, b) of the normal forms is contradicted: a's context
// links over a sub-role of r to a context below {b}, or r is reflexive and
// a ⊑ {b}. With `base`, contexts `graph` never activated are read there.
bool negative_link_holds(const NormalForm& nf, const CompletionGraph& graph, const CompletionGraph* base);

struct NominalCompletion {
  uint32_t assumed = 0;  // classes saturated under an assumption
  bool cancelled = false;
};

// Completes the subsumers of every class of classes_needing_assumption in
// `graph`, a saturation of `nf` from roots_of(nf) of a consistent ontology.
// A class whose assumption meets ⊥ (in its own context, a nominal's, or a
// contradicted negative assertion) becomes unsatisfiable.
NominalCompletion complete_nominal_classes(const NormalForm& nf, const RuleIndex& index, CompletionGraph& graph);

}  // namespace trelvanic_el
