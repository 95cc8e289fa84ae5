// RL engine: core axioms as RDF triples, for the OWL 2 RL materializer.
//
// `TripleExporter` writes an ontology's declarations, told axioms and
// DL-store axioms as integer-coded triples into a materializer `Dictionary`
// (the materialisation driver loads them straight into the rule engine).
// Every term is an IRI (validated once per entity), a blank node or a
// literal; vocabulary is written as its full IRI.
//
//   Dictionary dict;
//   std::vector<Triple> out;
//   auto summary = export_ontology(ontology, dict, out);
//   summary->outside_rl;  // axioms that have no OWL 2 RL form
//
// The text forms (`core_to_triples`, `core_to_triples_for_axioms`,
// `axiom_to_triples`) run the same export into a private dictionary and hand
// the triples back as texts.
//
// Told forms and their triples: SubClassOf (rdfs:subClassOf), the n-ary forms
// (one triple per pair i < j; SameIndividual of three or more individuals,
// none punned, as a chain of n - 1 owl:sameAs triples, which the rules'
// equality closes; DifferentIndividuals and DisjointClasses of
// three or more as an owl:AllDifferent or owl:AllDisjointClasses node with
// its owl:members list, which the rules check as they would each pair, in
// 2n + 2 triples instead of n(n-1)/2), domains,
// ranges, sub-properties, inverses, the seven characteristics (rdf:type owl:TransitiveProperty ...), assertions,
// and SubClassOfExistential(C, p, F) as C rdfs:subClassOf _:rest_C_p_F with
// _:rest_C_p_F an owl:Restriction on p with owl:someValuesFrom F. Negative
// assertions are written as owl:NegativePropertyAssertion nodes
// (owl:sourceIndividual, owl:assertionProperty, owl:targetIndividual or
// owl:targetValue), which the rule engine checks (prp-npa1/2).
//
// DL-store axioms are written in their RDF mapping as far as they have one
// (an inverse property is named by a property stated inverse to it). Which
// axioms the rules decide is profile/rl_capability.h's to say: every other
// axiom is counted in `outside_rl`, and reasoning over the export is then
// not complete for that ontology.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "bridge/error.h"
#include "core/axiom.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "materializer/materializer.h"
#include "profile/rl_capability.h"

namespace trelvanic_bridge {

using trelvanic_materializer::Dictionary;
using trelvanic_materializer::TermId;
using trelvanic_materializer::TermTriple;
using trelvanic_materializer::Triple;

struct ExportSummary {
  size_t triples = 0;     // triples written
  // Axioms without an OWL 2 RL form: DL-store axioms written only in part
  // or not at all, told existentials on the right and reflexive properties.
  // Reasoning over the export is complete only when this is 0.
  size_t outside_rl = 0;
  // Term id -> entity id + 1 for the entity terms written whose text looks
  // that entity up again (0 for any other term), so a merge of the engine's
  // output into the same ontology finds them without a lookup by text.
  std::vector<uint32_t> entity_of_term;
};

class TripleExporter {
 public:
  TripleExporter(const trelvanic_core::Ontology& ontology, Dictionary& dict, std::vector<Triple>& out);

  // Blank-node labels that belong to other triples in the same dictionary
  // (data read beside the ontology): the export's own nodes keep clear of
  // them. The set must outlive the export.
  void keep_clear_of(const absl::flat_hash_set<std::string>* taken) { taken_ = taken; }

  // The entity's IRI term: resolved through the registry and IRI pool,
  // validated ("invalid IRI {}: {}"), then cached for the whole export.
  [[nodiscard]] Result<TermId> entity(trelvanic_core::EntityId id) {
    if (id.value < entity_terms_.size() && entity_terms_[id.value] != 0) [[likely]]
      return TermId{entity_terms_[id.value]};
    return first_entity(id);
  }
  // rdf:type owl:Class / owl:NamedIndividual / owl:ObjectProperty (and
  // owl:DatatypeProperty when `with_data_properties`); nothing for the other
  // kinds and the puns.
  [[nodiscard]] Result<void> declaration(trelvanic_core::EntityId id, bool with_data_properties);
  // `number` names its blank nodes, where it has some: the axiom's id, or
  // any number no other axiom of the export has.
  [[nodiscard]] Result<void> told_axiom(const trelvanic_core::AxiomView& axiom, uint64_t number);
  // Writes the DL-store axiom at `index`; false when the rules do not decide
  // it (what could be written of it is still written: every triple is
  // sound).
  [[nodiscard]] Result<bool> dl_axiom(size_t index);
  // Whether the rules decide what the told axiom says.
  [[nodiscard]] bool told_decided(const trelvanic_core::AxiomView& axiom) const {
    return rl_.told_axiom_decided(axiom);
  }
  // The entity terms written so far, as `ExportSummary::entity_of_term`
  // (the exporter keeps none after).
  [[nodiscard]] std::vector<uint32_t> take_entity_of_term() { return std::move(entity_of_term_); }

 private:
  // The list's room is reserved: the regrowth lives out of line, so the
  // common append saves and restores no registers.
  void emit(TermId s, TermId p, TermId o) {
    if (out_.size() == out_.capacity()) [[unlikely]]
      return emit_growing(Triple{s, p, o});
    out_.push_back(Triple{s, p, o});
  }
  [[gnu::noinline]] void emit_growing(const Triple& t) { out_.push_back(t); }
  // `entity` for an entity not written yet.
  Result<TermId> first_entity(trelvanic_core::EntityId id);
  Result<void> pairs(std::span<const trelvanic_core::EntityId> ops, TermId predicate);
  // One triple per neighbouring pair: SameIndividual of three or more
  // individuals, none punned, whose owl:sameAs the rules close under
  // symmetry and transitivity (a pun's owl:sameAs is kept as stated, so
  // punned operands keep every pair).
  Result<void> chain(std::span<const trelvanic_core::EntityId> ops, TermId predicate);
  [[nodiscard]] bool plain_individuals(std::span<const trelvanic_core::EntityId> ops) const;
  // A node "told_{number}" of rdf:type `type` (owl:AllDifferent,
  // owl:AllDisjointClasses) with the operands as its owl:members list.
  Result<void> all_members(std::span<const trelvanic_core::EntityId> ops, uint64_t number, TermId type);
  Result<TermId> literal(std::string_view lexical, std::string_view datatype);

  // DL expressions (dl_export.cpp). A class expression's term, or 0 when it
  // has no RDF form here.
  Result<TermId> class_term(trelvanic_core::CeId id, int depth);
  // The node of each kind of expression `class_term` writes, labelled
  // `label`, or 0 when a part has no RDF form here.
  Result<TermId> complement_term(const trelvanic_core::ClassExprView& c, std::string_view label, int depth);
  Result<TermId> junction_term(const trelvanic_core::ClassExprView& c, std::string_view label, int depth);
  Result<TermId> one_of_term(const trelvanic_core::ClassExprView& c, std::string_view label);
  Result<TermId> quantified_term(const trelvanic_core::ClassExprView& c, std::string_view label, int depth);
  Result<TermId> has_value_term(const trelvanic_core::ClassExprView& c, std::string_view label);
  Result<TermId> max_cardinality_term(const trelvanic_core::ClassExprView& c, std::string_view label, int depth);
  Result<TermId> data_quantified_term(const trelvanic_core::ClassExprView& c, std::string_view label);
  Result<TermId> data_has_value_term(const trelvanic_core::ClassExprView& c, std::string_view label);
  Result<TermId> data_max_cardinality_term(const trelvanic_core::ClassExprView& c, std::string_view label);
  // A restriction node on the property of a role or a data property; 0 when
  // it has no name.
  Result<TermId> restriction_node(trelvanic_core::RoleExpr role, std::string_view label);
  Result<TermId> data_restriction_node(trelvanic_core::EntityId p, std::string_view label);
  // The blank node `label`, typed `type`, with one more triple.
  TermId typed_node(std::string_view label, TermId type, TermId predicate, TermId object);
  Result<TermId> data_range_term(trelvanic_core::DeId id);
  Result<TermId> data_literal_term(trelvanic_core::DeId id);
  // The named property that a role stands for (an inverse is named through
  // InverseObjectProperties), or 0.
  Result<TermId> role_term(trelvanic_core::RoleExpr role);
  // An rdf:first / rdf:rest list of the items with nodes labelled
  // "{label}_{k}".
  TermId list(std::span<const TermId> items, std::string_view label);
  // The export's node `label`: its own labels all end in a digit, so one
  // that others hold is moved to the first of `label`x, `label`xx, ... that
  // nobody holds, which no other node of the export can be labelled.
  TermId blank(std::string_view label) {
    if (taken_ == nullptr || !taken_->contains(absl::string_view(label.data(), label.size()))) [[likely]]
      return dict_.blank(label);
    return clear_blank(label);
  }
  [[gnu::noinline]] TermId clear_blank(std::string_view label);

  // DL-store axioms by kind (dl_export.cpp), each answering whether the
  // axiom was written whole; `index` names the blank nodes ("dl_{index}").
  Result<bool> dl_axiom_form(const trelvanic_core::DlAxiomView& a, size_t index);
  Result<bool> dl_sub_class_of(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_equivalent_classes(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_disjoint_classes(const trelvanic_core::DlAxiomView& a, size_t index);
  Result<bool> dl_domain_or_range(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_data_property_range(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_property_chain(const trelvanic_core::DlAxiomView& a, size_t index);
  Result<bool> dl_sub_object_property(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_has_key(const trelvanic_core::DlAxiomView& a, size_t index);
  Result<bool> dl_class_assertion(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_data_property_assertion(const trelvanic_core::DlAxiomView& a);
  Result<bool> dl_negative_assertion(const trelvanic_core::DlAxiomView& a, size_t index);
  Result<bool> dl_disjoint_roles(const trelvanic_core::DlAxiomView& a);
  // The term of a registered entity, 0 for any other id.
  Result<TermId> known_entity(trelvanic_core::EntityId id) {
    if (!ontology_.entities().contains(id)) return TermId{};
    return entity(id);
  }
  // s p o over entities; false when one is unknown.
  Result<bool> entity_triple(trelvanic_core::EntityId s, TermId p, trelvanic_core::EntityId o);
  // The terms of the axiom's entity list; false when one is unknown.
  Result<bool> entity_terms(const trelvanic_core::DlAxiomView& a, std::vector<TermId>& items);
  // The first entity of the list to each other one.
  Result<bool> entities_from_first(const trelvanic_core::DlAxiomView& a, TermId predicate);
  // Pairwise triples for two members, an all-members node otherwise.
  Result<bool> entity_group(const trelvanic_core::DlAxiomView& a, size_t index, TermId pair_predicate, TermId all_type);
  // p rdf:type `type`; false when p is unknown.
  Result<bool> typed_property(trelvanic_core::EntityId p, TermId type);

  const trelvanic_core::Ontology& ontology_;
  Dictionary& dict_;
  std::vector<Triple>& out_;
  std::vector<uint32_t> entity_terms_;  // EntityId -> TermId value, 0 = not yet
  std::vector<uint32_t> entity_of_term_;  // as `ExportSummary::entity_of_term`
  std::vector<uint32_t> ce_terms_;      // CeId -> TermId value, 0 = not yet
  std::vector<uint8_t> ce_failed_;      // CeId -> 1 when it has no RDF form here
  std::string last_datatype_;          // the datatype IRI of the last literal, checked
  TermId last_datatype_term_;          // its term (none before the first literal)
  // The datatype entity of the last DL-store literal and its term, so a
  // run of literals of one datatype reads and checks the IRI once.
  trelvanic_core::EntityId last_datatype_entity_;
  TermId last_datatype_entity_term_;  // none before the first DL-store literal
  trelvanic_profile::RlCapability rl_;
  const absl::flat_hash_set<std::string>* taken_ = nullptr;  // see keep_clear_of
};

// Declarations of every registered entity (ascending id, four kinds), the
// live told axioms (ascending id, inferred ones left out), then every
// DL-store axiom in list order.
// `taken`: blank-node labels of other triples in `dict` that the export's
// own nodes must not take (see `TripleExporter::keep_clear_of`).
[[nodiscard]] Result<ExportSummary> export_ontology(const trelvanic_core::Ontology& ontology, Dictionary& dict,
                                                    std::vector<Triple>& out,
                                                    const absl::flat_hash_set<std::string>* taken = nullptr);
// The triples of the listed told axioms (a removed or unknown id is the
// core error of the store), then the declarations of the entities they
// mention (classes, individuals and object properties).
[[nodiscard]] Result<ExportSummary> export_axioms(const trelvanic_core::Ontology& ontology,
                                                  std::span<const trelvanic_core::AxiomId> ids, Dictionary& dict,
                                                  std::vector<Triple>& out);

// Text forms of the same exports.
[[nodiscard]] Result<std::vector<TermTriple>> core_to_triples(const trelvanic_core::Ontology& ontology);
[[nodiscard]] Result<std::vector<TermTriple>> core_to_triples_for_axioms(
    const trelvanic_core::Ontology& ontology, std::span<const trelvanic_core::AxiomId> ids);
[[nodiscard]] Result<std::vector<TermTriple>> axiom_to_triples(const trelvanic_core::Ontology& ontology,
                                                               const trelvanic_core::AxiomView& axiom);

// The entity key of six forms: SipHash-1-3 (zero keys) of a one-byte tag
// (SubClassOf 0, SubObjectPropertyOf 1, ObjectPropertyDomain 2,
// ObjectPropertyRange 3, ClassAssertion 4, ObjectPropertyAssertion 5) and the
// ids as 4 bytes little-endian each.
[[nodiscard]] std::optional<uint64_t> axiom_entity_key(const trelvanic_core::AxiomView& axiom);
// The (subject, predicate, object) texts by which an axiom's triple is
// recognised; none for data and negative assertions and for lists of fewer
// than two operands. SubClassOfExistential(C, p, F) gives
// (C, owl:onProperty, "p|F").
[[nodiscard]] Result<std::optional<std::array<std::string, 3>>> axiom_triple_key(
    const trelvanic_core::Ontology& ontology, const trelvanic_core::AxiomView& axiom);

}  // namespace trelvanic_bridge
