// EL engine: data properties and data values in the EL engine's input.
//
// A data property p becomes a role of its own; a data range D of OWL 2 EL
// becomes a class, one per value (by its data value: "01" and "1" as
// xsd:integer are one class) and one per datatype; DataSomeValuesFrom(p, D)
// and DataHasValue(p, v) are then ∃p.D and ∃p.{v}. What the engine needs
// to know of the ranges is stated as axioms between their classes, worked
// out by the datatype library (datatype/el_range.h):
//
//   {v} ⊑ T     when v lies in the datatype T
//   T ⊑ U       when T's value space lies inside U's
//
// Ranges of p and of its super-properties are met with D where ∃p.D is
// read (∃p.D is ∃p.(D ∩ ranges)), so an empty meet is ⊥ there and no class
// of a range is ever conjoined with another. Values are nominals: two
// individuals of a key class that share a data value of each key property
// are one. Data values are no elements of the object domain: the classes
// are marked as data (ElInput::mark_data), which ⊤ does not hold, so no
// axiom about every individual reaches them; `data_classes_apart` checks
// after a saturation that no class of a data range met a nominal.
//
// A functional data property f gives an element at most one f-value, and
// the value of any q ⊑* f is that one. Two EL data ranges are nested or
// disjoint (el_range.h), so over the ranges D, E an f-value can take this is
//
//   ∃f.D ⊓ ∃f.E ⊑ ⊥                 D and E disjoint
//   ∃f.D ⊓ ∃q.rdfs:Literal ⊑ ∃q.D    q ⊑* f (⊥ when D misses q's ranges)
//
// and nested ranges need nothing more: the narrower filler has the wider
// range among its subsumers. The ranges an f-value can take are the fillers
// of ∃q.D read for any q ⊑* f, closed under the second axiom.
//
//   DataInput data(ontology, StandardIds::of(ontology), first_class, first_role);
//   if (auto r = data.read_properties(); !r) ...   // before any expression
//   auto e = data.some(in, p, range);               // ∃p.D, or ⊥
//   data.finish(in);                                // after every axiom
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/standard_ids.h"
#include "datatype/el_range.h"
#include "el/graph.h"
#include "el/input.h"

namespace trelvanic_el {

class DataInput {
 public:
  // Data classes take the class indices from `first_class` on, data roles
  // the role indices from `first_role` on; `standard` are the ontology's
  // built-in ids (the universal and empty data properties).
  DataInput(const trelvanic_core::Ontology& ontology, const trelvanic_core::StandardIds& standard,
            uint32_t first_class, uint32_t first_role);

  // Reads the data property hierarchy and ranges of the ontology; fails
  // naming a range the engine does not take.
  [[nodiscard]] std::expected<void, std::string> read_properties();

  // The role of a data property; fails for owl:topDataProperty.
  [[nodiscard]] std::expected<uint32_t, std::string> role(trelvanic_core::EntityId p);
  [[nodiscard]] bool is_universal(trelvanic_core::EntityId p) const { return top_ && p == *top_; }

  // ∃p.D read with p's ranges: ⊥ when they leave D no value.
  [[nodiscard]] std::expected<ExprId, std::string> some(ElInput& in, trelvanic_core::EntityId p,
                                                        const trelvanic_datatype::ElRange& d);
  // The class of one value (a nominal).
  [[nodiscard]] ExprId value(ElInput& in, const trelvanic_datatype::ElRange& v);
  // DataPropertyDomain(p, C) for p's role.
  void domain(ElInput& in, uint32_t role, ExprId cls);

  // States what the functional data properties mean, the inclusions
  // between the data classes and the emptiness of owl:bottomDataProperty.
  void finish(ElInput& in);

  // The ontology's data ranges, datatype definitions read once.
  const trelvanic_datatype::ElRanges& ranges() const { return el_ranges_; }

  uint32_t first_class() const { return first_class_; }
  uint32_t class_end() const { return first_class_ + static_cast<uint32_t>(ranges_.size()); }
  // Data properties by role, from first_role on.
  const std::vector<trelvanic_core::EntityId>& properties() const { return properties_; }

 private:
  uint32_t class_of(const trelvanic_datatype::ElRange& r);
  const trelvanic_datatype::ElRange& ranges_of(trelvanic_core::EntityId p);
  void functional(ElInput& in);

  const trelvanic_core::Ontology& o_;
  trelvanic_datatype::ElRanges el_ranges_;
  uint32_t first_class_;
  uint32_t first_role_;
  std::optional<trelvanic_core::EntityId> top_, bottom_;
  std::vector<trelvanic_datatype::ElRange> ranges_;  // by class index - first_class_
  absl::flat_hash_map<std::string, uint32_t> value_class_;  // value key -> class index
  absl::flat_hash_map<uint8_t, uint32_t> type_class_;        // datatype -> class index
  std::vector<trelvanic_core::EntityId> properties_;
  absl::flat_hash_map<uint32_t, uint32_t> role_of_;  // entity value -> role
  absl::flat_hash_map<uint32_t, std::vector<trelvanic_core::EntityId>> supers_;  // told, by entity value
  absl::flat_hash_map<uint32_t, trelvanic_datatype::ElRange> told_range_;      // met, by entity value
  absl::flat_hash_map<uint32_t, trelvanic_datatype::ElRange> range_memo_;      // with the supers'
  std::vector<trelvanic_core::EntityId> functional_;  // told functional, once each
  // Fillers of ∃p.D by p's role, kept only when some property is functional.
  absl::flat_hash_map<uint32_t, absl::flat_hash_set<uint32_t>> fillers_;
};

// Whether no class of a data range reached a nominal in the saturation: the
// engine's answers over data are then those of the ontology.
[[nodiscard]] bool data_classes_apart(uint32_t first_class, uint32_t class_end, const CompletionGraph& graph);

}  // namespace trelvanic_el
