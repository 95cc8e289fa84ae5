// Facade: the entries of the engine table (facade/engines/table.h), each
// defined beside the question it answers. Only the table reads this header.
#pragma once

#include "facade/engines/table.h"

namespace trelvanic_facade::rows {

using trelvanic_core::ConsistencyResult;
using trelvanic_core::EntityId;
using trelvanic_core::Reasoner;

// classify() (facade/engines/dispatch.cpp)
Result<ClassifyOutcome> classify_el(Reasoner& reasoner);
Result<ClassifyOutcome> classify_rdfs(Reasoner& reasoner);
Result<ClassifyOutcome> classify_rl(Reasoner& reasoner);
Result<ClassifyOutcome> classify_dl(Reasoner& reasoner);
Result<ClassifyOutcome> classify_swrl(Reasoner& reasoner);
Result<ClassifyOutcome> classify_hybrid(Reasoner& reasoner);

// check_consistency() (facade/consistency.cpp)
Result<ConsistencyResult> consistency_el(const Reasoner& reasoner);
Result<ConsistencyResult> consistency_rdfs(const Reasoner& reasoner);
Result<ConsistencyResult> consistency_rl(const Reasoner& reasoner);
Result<ConsistencyResult> consistency_dl(const Reasoner& reasoner);
Result<ConsistencyResult> consistency_swrl(const Reasoner& reasoner);
Result<ConsistencyResult> consistency_hybrid(const Reasoner& reasoner);

// is_entailed() (facade/entailment.cpp)
Result<std::optional<bool>> subsumption_el(const SubsumptionQuestion& q);
Result<std::optional<bool>> subsumption_rdfs(const SubsumptionQuestion& q);
Result<std::optional<bool>> subsumption_rl(const SubsumptionQuestion& q);
Result<std::optional<bool>> subsumption_dl(const SubsumptionQuestion& q);
Result<std::optional<bool>> subsumption_swrl(const SubsumptionQuestion& q);
Result<bool> class_assertion_el(const ClassAssertionQuestion& q);
Result<bool> class_assertion_rdfs(const ClassAssertionQuestion& q);
Result<bool> class_assertion_rl(const ClassAssertionQuestion& q);
Result<bool> class_assertion_dl(const ClassAssertionQuestion& q);
Result<bool> class_assertion_swrl(const ClassAssertionQuestion& q);
Result<bool> property_assertion_el(const PropertyAssertionQuestion& q);
Result<bool> property_assertion_rdfs(const PropertyAssertionQuestion& q);
Result<bool> property_assertion_rl(const PropertyAssertionQuestion& q);
Result<bool> property_assertion_dl(const PropertyAssertionQuestion& q);
Result<bool> property_assertion_swrl(const PropertyAssertionQuestion& q);

// What a classification leaves ready for the questions after it
// (facade/entailment.cpp, `prepare_answers`)
void prepare_el(const Reasoner& reasoner, EntailmentAnswers& answers);
void prepare_rdfs(const Reasoner& reasoner, EntailmentAnswers& answers);
void prepare_rl(const Reasoner& reasoner, EntailmentAnswers& answers);
void prepare_dl(const Reasoner& reasoner, EntailmentAnswers& answers);
void prepare_swrl(const Reasoner& reasoner, EntailmentAnswers& answers);

// instances_of() (facade/instances.cpp)
Result<std::vector<EntityId>> instances_el(const Reasoner& reasoner, EntityId cls);
Result<std::vector<EntityId>> instances_none(const Reasoner& reasoner, EntityId cls);
Result<std::vector<EntityId>> instances_dl(const Reasoner& reasoner, EntityId cls);
Result<std::vector<EntityId>> instances_swrl(const Reasoner& reasoner, EntityId cls);

}  // namespace trelvanic_facade::rows
