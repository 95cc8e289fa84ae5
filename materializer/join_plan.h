// RL engine: the rule engine's decisions about a schema, as a join plan that
// another evaluator runs over data it never hands to this engine.
//
//   Materializer m;  m.load(schema_triples);  m.reason();
//   JoinPlan plan = join_plan_of(m);
//   for (const PlanRule& r : plan.rules) ...   // body atoms joined, head atoms derived
//
// After the engine has reasoned over a schema alone, it holds everything it
// compiled from it: the closed class and property hierarchies, domains,
// ranges, inverses, characteristics, intersections, chains and the
// restrictions it recorded. `join_plan_of` writes each data rule those make
// fire as a rule over one relation of triples, in the engine's terms: a body
// of triple patterns to join on their shared variables, a head of patterns
// to derive, and a table of rows that bind the rule's parameters to the
// schema's constants (one row per class pair of cax-sco, per restriction of
// cls-svf1, ...). Patterns name variables "?x" and constants in N-Triples
// form (the dictionary's display form, which is also the canonical form of
// the data's terms). Rows are only the ones the engine would fire: a row the
// engine would not (a head whose predicate is not an IRI, an owl:Thing
// conclusion it never writes out) is left out.
//
// The plan is exact for data that holds no schema triple: evaluated to its
// fixpoint (each rule joined once per round with at least one premise among
// the previous round's new triples), the data with the schema's closure
// gives the closure the engine gives for the schema and the data together.
// What the engine decides but a join over term texts cannot is not in the
// rules: `reasons` says so, one line per kind, and the evaluation is then
// not complete. Rules of kind kSameAs conclude owl:sameAs pairs, which the
// engine applies by uniting terms: an evaluator reports them and does not
// take its closure as complete when one holds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "materializer/materializer.h"

namespace trelvanic_materializer {

enum class PlanRuleKind {
  kDerive,  // the head's triples join the closure
  kSameAs,  // the head is one owl:sameAs pair, which the engine would unite
};

struct PlanRule {
  std::string name;     // the W3C rule name(s), e.g. "cax-sco"
  PlanRuleKind kind = PlanRuleKind::kDerive;
  std::vector<std::string> params;             // variables bound by `rows`
  std::vector<std::vector<std::string>> rows;  // one constant per parameter
  std::vector<std::array<std::string, 3>> body;
  std::vector<std::array<std::string, 3>> head;
  // Variables that must be bound to different terms, and variables that
  // must not be bound to a literal, for the rule to fire.
  std::vector<std::array<std::string, 2>> distinct;
  std::vector<std::string> not_literal;
  // Variables that must be bound to IRIs (keys identify named individuals
  // only).
  std::vector<std::string> named;
};

struct JoinPlan {
  std::vector<PlanRule> rules;
  // Why the plan alone does not give the engine's closure (empty: it does).
  std::vector<std::string> reasons;
  // The closure of the schema, as the engine outputs it: N-Triples terms.
  std::vector<std::array<std::string, 3>> schema_closure;
  // Triples of data that belong to the schema (they change the plan): those
  // whose predicate is one of `schema_predicates`, and typings whose class
  // is one of `schema_classes`.
  std::vector<std::string> schema_predicates;
  std::vector<std::string> schema_classes;
  // A derived triple with a literal subject is kept (for the rules) only
  // with one of these predicates, and never output.
  std::vector<std::string> literal_subject_predicates;
  // Derived triples of this form (an empty term matches any) are used by
  // the rules but not output; told ones are.
  std::vector<std::array<std::string, 3>> hidden_when_derived;
  // The properties of the schema's keys (prp-key): the joins compare their
  // values as written, which is the engine's comparison by value only while
  // no two spellings of one value meet (literals with a datatype can).
  std::vector<std::string> key_properties;
  // The predicate of equality, told or concluded, and of typings.
  std::string same_as;
  std::string type;
};

// The plan of the schema the materializer has reasoned over (nothing else
// loaded into it).
[[nodiscard]] JoinPlan join_plan_of(const Materializer& materializer);

}  // namespace trelvanic_materializer
