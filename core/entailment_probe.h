// Core model: the probes an entailment question is decided by. A probe is a
// clone of the ontology with a few axioms over fresh names that has a model
// exactly when the question fails, so that an engine deciding consistency
// decides the question:
//   SubClassOf(A, B)    A(x), F(x), DisjointClasses(B, F)
//   ClassAssertion C(a) F(a), DisjointClasses(C, F)
//   p(s, o)             S(s), O(o), DisjointClasses(S, ∃p.O)
// for a fresh individual x and fresh classes F, S and O: a model with an
// element of A outside B (a outside C, no p-edge from s to o) extends to
// one of the probe by x and the fresh classes naming those elements, and
// a model of the probe is one of the ontology in which the question fails.
// So asserted types, property assertions, domains, sub-properties and
// existentials all count.
//
//   auto probe = entailment_probe(ontology, SubsumptionQuery{a, b});
//   bool yes = probe && !engine_consistent(*probe);
//
// An entity of another kind than a class, as A or B, reads as a class no
// axiom mentions, which a fresh class stands for. Fresh names start with
// "urn:trelvanic:entailment-probe:" and take the first free number.
// `probe_fits` tells whether the ontology's limits leave room for a
// question's probe (where they do not, building it fails with the limit's
// error, which is then the answer).
#pragma once

#include <cstddef>
#include <variant>

#include "core/error.h"
#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_core {

struct SubsumptionQuery {
  EntityId sub;
  EntityId sup;
};
struct ClassAssertionQuery {
  EntityId individual;
  EntityId cls;
};
struct PropertyAssertionQuery {
  EntityId subject;
  EntityId property;
  EntityId object;
};
using EntailmentQuery = std::variant<SubsumptionQuery, ClassAssertionQuery, PropertyAssertionQuery>;

[[nodiscard]] Result<Ontology> entailment_probe(const Ontology& ontology, const EntailmentQuery& query);

// The fresh names and axioms a question's probe adds (a subsumption between
// two classes: a fresh individual and class, three axioms).
struct ProbeSize {
  size_t entities;
  size_t axioms;
};
inline constexpr ProbeSize kSubsumptionProbe{2, 3};
inline constexpr ProbeSize kClassAssertionProbe{1, 2};
inline constexpr ProbeSize kPropertyAssertionProbe{2, 3};

[[nodiscard]] bool probe_fits(const Ontology& ontology, ProbeSize size);

}  // namespace trelvanic_core
