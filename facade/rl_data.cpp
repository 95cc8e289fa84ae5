#include "facade/rl_data.h"

#include <utility>

#include "core/vocabulary.h"
#include "facade/consistency.h"
#include "materializer/vocabulary.h"
#include "rdf/vocab.h"
#include "rl/rdfs.h"
#include "rl/report.h"

namespace trelvanic_facade {

using trelvanic_core::ConsistencyResult;
using trelvanic_core::EntityKind;
using trelvanic_materializer::TermId;

namespace {

// The verdict the core check gives the whole file, where the store alone
// gives it (rl_data.h).
std::optional<ConsistencyResult> store_verdict(const trelvanic_core::Ontology& schema,
                                               const trelvanic_bridge::DataMaterialization& run,
                                               trelvanic_core::Profile profile, bool imports) {
  // The core load follows the imports, or records them as left out.
  if (imports) return std::nullopt;
  // DifferentIndividuals(a, a), and every clash the rules found (the core
  // check's report holds the same problems, none of them a kind note).
  const bool clash = !run.materializer.problems().empty();
  if (schema.dl().has_individual_different_from_itself()) return ConsistencyResult{false, true};
  if (profile == trelvanic_core::Profile::Rdfs) return trelvanic_rl::rdfs::verdict(clash);
  if (clash) return ConsistencyResult{false, true};
  if (run.materializer.values_undecided()) return std::nullopt;
  for (std::string_view named : {trelvanic_core::kBottomObjectProperty, trelvanic_core::kBottomDataProperty,
                                 trelvanic_core::kTopObjectProperty}) {
    if (schema.lookup_entity(named)) return std::nullopt;
  }
  if (run.outside_rl > 0) {
    // Nothing proven, in the RL route's words (no bottom property to
    // realise a chain into: the schema names none).
    trelvanic_rl::MaterializationReport report;
    report.export_complete = false;
    return trelvanic_rl::consistency_from_report(report, schema);
  }
  ConsistencyResult verdict{true, true};
  if (holds_less_than_source(schema)) {
    verdict.complete = false;
    verdict.reason = left_out_reason(schema);
  }
  return verdict;
}

// A name the store can answer for: of the document's own vocabulary, as
// the core lookup reads it.
bool own_name(std::string_view iri) {
  return !trelvanic_rdf::vocab::in_reserved_namespace(iri) && iri.find("%23") == std::string_view::npos;
}

}  // namespace

RlDataRun::RlDataRun(trelvanic_core::Ontology schema, trelvanic_bridge::DataMaterialization run,
                     trelvanic_core::Profile profile, bool imports)
    : schema_(std::move(schema)),
      profile_(profile),
      run_(std::move(run)),
      verdict_(store_verdict(schema_, run_, profile, imports)) {}

Result<RlDataRun> RlDataRun::open(trelvanic_parser::SchemaAndData split, trelvanic_core::Profile profile,
                                  uint32_t threads) {
  auto run = trelvanic_bridge::materialize_schema_and_data(split.schema, std::move(split.graph),
                                                           std::move(split.data), threads);
  if (!run) return std::unexpected(Error::rl(run.error().message()));
  return RlDataRun(std::move(split.schema), std::move(*run), profile, !split.imports.empty());
}

TermId RlDataRun::schema_name(std::string_view iri, EntityKind kind) const {
  if (!own_name(iri)) return TermId{};
  const auto id = schema_.lookup_entity(iri);
  if (!id) return TermId{};
  const auto record = schema_.entity(*id);
  if (!record || record->kind != kind) return TermId{};
  return run_.materializer.dictionary().find_iri(iri);
}

TermId RlDataRun::individual(std::string_view iri) const {
  if (!own_name(iri)) return TermId{};
  if (schema_.lookup_entity(iri)) return schema_name(iri, EntityKind::Individual);
  // Only the data names it: as an individual, typed so by the load.
  const TermId id = run_.materializer.dictionary().find_iri(iri);
  if (!id || !run_.materializer.holds(id, trelvanic_materializer::vocab::rdf_type,
                                      trelvanic_materializer::vocab::owl_NamedIndividual)) {
    return TermId{};
  }
  return id;
}

std::optional<bool> RlDataRun::decided(TermId s, TermId p, TermId o) const {
  if (!s || !p || !o || !verdict_) return std::nullopt;
  // The RDFS route reads what its rules drew, and proves no "no".
  if (profile_ == trelvanic_core::Profile::Rdfs) {
    if (run_.materializer.holds(s, p, o)) return true;
    return std::nullopt;
  }
  // Everything follows from an inconsistent ontology.
  if (!verdict_->consistent && verdict_->complete) return true;
  // What the rules drew follows, whatever they could not see.
  if (run_.materializer.holds(s, p, o)) return true;
  // "No" only where the rules saw everything and found a model.
  if (!verdict_->complete) return std::nullopt;
  return false;
}

std::optional<bool> RlDataRun::class_assertion(std::string_view individual, std::string_view cls) const {
  return decided(this->individual(individual), trelvanic_materializer::vocab::rdf_type,
                 schema_name(cls, EntityKind::Class));
}

std::optional<bool> RlDataRun::property_assertion(std::string_view subject, std::string_view property,
                                                  std::string_view object) const {
  return decided(individual(subject), schema_name(property, EntityKind::ObjectProperty), individual(object));
}

}  // namespace trelvanic_facade
