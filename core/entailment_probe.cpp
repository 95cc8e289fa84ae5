/*
 * Builds the probe for an entailment question by cloning the ontology and handing the clone to the
 * `extend` overload that matches the query's variant alternative, which mints fresh names and adds
 * the question's axioms. Each step returns a `Result`, and the first failure, such as a limit hit
 * while registering a name or adding an axiom, ends the build and becomes the caller's error. The
 * subsumption and class-assertion probes go through `add_axiom`. The property-assertion probe also
 * writes into the clone's DL store directly. `probe_fits` checks ahead of time whether the limits
 * leave room for these additions.
 */
#include "core/entailment_probe.h"

#include <string>
#include <string_view>

#include "core/axiom.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/entity_kind.h"
#include "core/limits.h"

namespace trelvanic_core {

namespace {

constexpr std::string_view kProbePrefix = "urn:trelvanic:entailment-probe:";

// Tries the prefix with 0, 1, 2, … and skips any IRI the probe already knows, so the name is new.
// The loop ends only by returning `entity_id`'s result, which may be an error.
Result<EntityId> fresh_entity(Ontology& probe, EntityKind kind) {
  for (uint64_t n = 0;; ++n) {
    std::string iri = std::string(kProbePrefix) + std::to_string(n);
    if (probe.lookup_entity(iri)) continue;
    return probe.entity_id(iri, kind);
  }
}

bool is_class_kind(const Ontology& ontology, EntityId id) {
  auto record = ontology.entity(id);
  return record && kind_satisfies(record->kind, EntityKind::Class);
}

// The class an entity stands for: itself when it has a class kind; else
// a fresh class (registering the entity as a class could fail on its kind).
Result<EntityId> class_reading(Ontology& probe, EntityId id) {
  if (is_class_kind(probe, id)) return id;
  return fresh_entity(probe, EntityKind::Class);
}

// Stops at the first axiom that fails. Axioms added before it stay in the probe, which
// `entailment_probe` then drops.
Result<void> add_all(Ontology& probe, std::initializer_list<Axiom> axioms) {
  for (const Axiom& axiom : axioms) {
    if (auto added = probe.add_axiom(axiom); !added) return std::unexpected(std::move(added.error()));
  }
  return {};
}

// Resolves A and B before minting x and F. Each non-class reading adds one more fresh class beyond
// the two names `kSubsumptionProbe` counts.
Result<void> extend(Ontology& probe, const SubsumptionQuery& q) {
  auto a = class_reading(probe, q.sub);
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = class_reading(probe, q.sup);
  if (!b) return std::unexpected(std::move(b.error()));
  auto x = fresh_entity(probe, EntityKind::Individual);
  if (!x) return std::unexpected(std::move(x.error()));
  auto f = fresh_entity(probe, EntityKind::Class);
  if (!f) return std::unexpected(std::move(f.error()));
  return add_all(probe, {Axiom::class_assertion(*x, *a), Axiom::class_assertion(*x, *f),
                         Axiom::disjoint_classes({*b, *f})});
}

Result<void> extend(Ontology& probe, const ClassAssertionQuery& q) {
  auto f = fresh_entity(probe, EntityKind::Class);
  if (!f) return std::unexpected(std::move(f.error()));
  return add_all(probe, {Axiom::class_assertion(q.individual, *f), Axiom::disjoint_classes({q.cls, *f})});
}

Result<void> extend(Ontology& probe, const PropertyAssertionQuery& q) {
  auto s = fresh_entity(probe, EntityKind::Class);
  if (!s) return std::unexpected(std::move(s.error()));
  auto o = fresh_entity(probe, EntityKind::Class);
  if (!o) return std::unexpected(std::move(o.error()));
  // Stops here if either assertion fails, before the DL store is touched.
  if (auto r = add_all(probe, {Axiom::class_assertion(q.subject, *s), Axiom::class_assertion(q.object, *o)}); !r)
    return r;
  // Builds the existential ∃p.O by interning class expressions in the probe's DL store. The
  // disjointness axiom is pushed there directly rather than through `add_axiom`.
  DlStore& dl = probe.dl_mut();
  const CeId s_ce = dl.intern_ce(ClassExpr::atomic(*s));
  const CeId o_ce = dl.intern_ce(ClassExpr::atomic(*o));
  const CeId some = dl.intern_ce(ClassExpr::some(RoleExpr::atomic(q.property), o_ce));
  dl.push_axiom(DlAxiom::disjoint_classes({s_ce, some}));
  return {};
}

}  // namespace

Result<Ontology> entailment_probe(const Ontology& ontology, const EntailmentQuery& query) {
  Ontology probe = ontology.clone();
  auto extended = std::visit([&](const auto& q) { return extend(probe, q); }, query);
  if (!extended) return std::unexpected(std::move(extended.error()));
  return probe;
}

bool probe_fits(const Ontology& ontology, ProbeSize size) {
  const auto& limits = ontology.limits();
  // The prefix is 31 characters and a 64-bit counter has at most 20 digits, so a fresh IRI has at
  // most 51 characters.
  constexpr size_t kProbeIriRoom = 64;  // a fresh name's IRI is shorter
  // With no limits, any size fits. With limits, both counts must stay within their maxima after
  // the addition.
  return !limits || (ontology.entity_count() + size.entities <= limits->max_entities &&
                     ontology.axiom_count() + size.axioms <= limits->max_axioms &&
                     limits->max_iri_len >= kProbeIriRoom);
}

}  // namespace trelvanic_core
