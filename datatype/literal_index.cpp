/*
 * Turns the data expressions of an ontology's DL store into `DataRange` arena nodes and answers
 * questions over them: literal membership, value counts, whether a range is understood, and
 * whether it holds at least k values. `Converter` walks one expression, follows the datatype
 * definitions collected by `datatype_definitions`, and memoizes the node built for each DeId.
 * Anything it cannot convert becomes a restriction of Dt::Unknown. Each public function builds its
 * own `StoreRanges` and arena per call.
 */
#include "datatype/literal_index.h"

#include <utility>

#include <absl/container/flat_hash_set.h>

#include "datatype/witness.h"

namespace trelvanic_datatype {

namespace {

using trelvanic_core::DeId;
using trelvanic_core::DeKind;
using trelvanic_core::DlStore;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// These caps bound recursion depth, the length of a facet chain, and the arena size.
constexpr int kMaxIndexDepth = 200;
constexpr size_t kMaxChain = 64;
constexpr size_t kMaxIndexNodes = 100000;

class Converter {
 public:
  Converter(const Ontology& ontology, const absl::flat_hash_map<EntityId, DeId>& definitions, DataRange& out)
      : ontology_(ontology), store_(ontology.dl()), definitions_(definitions), out_(out) {}

  uint32_t convert(DeId de, int depth) {
    // A missing expression, a depth past the cap, or an arena past its size cap all yield an
    // unknown node.
    if (!store_.has_de(de) || depth > kMaxIndexDepth || out_.nodes.size() > kMaxIndexNodes) return unknown();
    // Repeated expressions reuse one node, so the arena can be a graph rather than a tree.
    if (auto it = memo_.find(de); it != memo_.end()) return it->second;
    // A definition that leads back to a range being converted is a cycle.
    if (!on_path_.insert(de).second) return unknown();
    const uint32_t node = convert_node(de, depth);
    on_path_.erase(de);
    memo_.emplace(de, node);
    return node;
  }

 private:
  // A Dt::Unknown restriction stands for anything unconverted, and `data_range_understood` rejects
  // it.
  uint32_t unknown() { return out_.add_restriction(Dt::Unknown); }

  std::vector<uint32_t> convert_all(const trelvanic_core::DataExprView& e, int depth) {
    std::vector<uint32_t> members;
    for (DeId m : e.operands()) members.push_back(convert(m, depth + 1));
    return members;
  }

  uint32_t convert_node(DeId de, int depth) {
    const auto e = store_.de(de);
    switch (e.kind) {
      case DeKind::Top: return out_.add_top();
      case DeKind::Datatype: {
        // A defined datatype is replaced by its definition's conversion; any other datatype
        // becomes its `Dt` with no facets.
        if (auto it = definitions_.find(e.datatype()); it != definitions_.end()) return convert(it->second, depth + 1);
        return out_.add_restriction(datatype_of(ontology_, e.datatype()));
      }
      case DeKind::Literal: {
        Parsed p = literal_value(ontology_, LiteralValue{std::string(e.lexical()), e.datatype()});
        // Only a literal that parses Ok becomes a one-value enumeration; an ill-typed or unknown
        // literal becomes unknown.
        if (p.status != Parsed::Status::Ok || !p.value) return unknown();
        return out_.add_one_of({std::move(*p.value)});
      }
      case DeKind::And: return out_.add_and(convert_all(e, depth));
      case DeKind::Or: return out_.add_or(convert_all(e, depth));
      case DeKind::Not: return out_.add_not(convert(e.operand(), depth + 1));
      case DeKind::Facet: return convert_facets(de, depth);
    }
    return unknown();
  }

  // A chain of facets down to its datatype: one restriction.
  uint32_t convert_facets(DeId de, int depth) {
    std::vector<FacetValue> facets;
    DeId at = de;
    for (size_t links = 0;; ++links) {
      // Facets are collected from the outermost inward. A chain longer than kMaxChain links, or a
      // broken one, gives unknown.
      if (!store_.has_de(at) || links > kMaxChain) return unknown();
      const auto e = store_.de(at);
      if (e.kind != DeKind::Facet) break;
      facets.push_back(FacetValue{facet_of_iri(e.facet_iri()), std::string(e.facet_value())});
      at = e.base();
    }
    const auto end = store_.de(at);
    if (end.kind == DeKind::Datatype && !definitions_.contains(end.datatype()))
      return out_.add_restriction(datatype_of(ontology_, end.datatype()), std::move(facets));
    // A defined datatype under the facets: they narrow its restriction.
    const uint32_t base = convert(at, depth + 1);
    const DataRangeNode& b = out_.nodes[base];
    if (b.kind != DataRangeNode::Kind::Restriction) return unknown();
    // The facets are copied out before `add_restriction`, which may reallocate the vector that `b`
    // refers into.
    std::vector<FacetValue> all = b.facets;
    all.insert(all.end(), facets.begin(), facets.end());
    return out_.add_restriction(b.base, std::move(all));
  }

  const Ontology& ontology_;
  const DlStore& store_;
  const absl::flat_hash_map<EntityId, DeId>& definitions_;
  DataRange& out_;
  absl::flat_hash_map<DeId, uint32_t> memo_;
  absl::flat_hash_set<DeId> on_path_;
};

}  // namespace

absl::flat_hash_map<EntityId, DeId> datatype_definitions(const Ontology& ontology,
                                                         std::vector<EntityId>* defined_twice) {
  absl::flat_hash_map<EntityId, DeId> out;
  const DlStore& store = ontology.dl();
  for (size_t i = 0; i < store.axiom_count(); ++i) {
    const auto a = store.axiom(i);
    if (a.kind != trelvanic_core::DlAxiomKind::DatatypeDefinition) continue;
    // The last definition wins, and each repeat is recorded, so a datatype defined three times is
    // listed twice.
    auto [it, fresh] = out.insert_or_assign(a.datatype(), a.data_range());
    if (!fresh && defined_twice != nullptr) defined_twice->push_back(a.datatype());
  }
  return out;
}

StoreRanges::StoreRanges(const Ontology& ontology) : ontology_(ontology), definitions_(datatype_definitions(ontology)) {}

uint32_t StoreRanges::convert(DataRange& out, DeId de) const {
  // A new Converter per call means memo and cycle state never span calls, while nodes accumulate
  // in `out`.
  Converter c(ontology_, definitions_, out);
  return c.convert(de, 0);
}

LiteralIndex LiteralIndex::from_store(const DlStore& store) {
  LiteralIndex index;
  for (uint32_t i = 0; i < store.de_count(); ++i) {
    const auto e = store.de(DeId(i));
    // Every Literal expression is taken in DeId order.
    if (e.kind == DeKind::Literal) index.literals_.push_back(LiteralValue{std::string(e.lexical()), e.datatype()});
  }
  return index;
}

std::optional<bool> literal_satisfies(const Ontology& ontology, const LiteralValue& literal, DeId range) {
  Parsed p = literal_value(ontology, literal);
  // A literal without a known value gives none before any range is converted.
  if (p.status != Parsed::Status::Ok || !p.value) return std::nullopt;
  DataRange r;
  const uint32_t at = StoreRanges(ontology).convert(r, range);
  return satisfies(*p.value, r, at);
}

ValueCount data_range_count(const Ontology& ontology, DeId range) {
  DataRange r;
  const uint32_t at = StoreRanges(ontology).convert(r, range);
  return count_values(r, at);
}

ValueCount values_in_all_ranges(const Ontology& ontology, const std::vector<DeId>& ranges,
                                const std::vector<LiteralValue>& excluded) {
  DataRange r;
  const StoreRanges stored(ontology);
  std::vector<uint32_t> members;
  for (DeId de : ranges) members.push_back(stored.convert(r, de));
  std::vector<DataValue> left_out;
  bool unreadable = false;
  for (const LiteralValue& l : excluded) {
    Parsed p = literal_value(ontology, l);
    if (p.status == Parsed::Status::Ok && p.value) left_out.push_back(std::move(*p.value));
    else unreadable = true;
  }
  // The excluded values are removed by intersecting with the complement of their enumeration.
  if (!left_out.empty()) members.push_back(r.add_not(r.add_one_of(std::move(left_out))));
  ValueCount c = count_values(r, r.add_and(std::move(members)));
  // An unreadable excluded literal might have been one of the counted values, so a finite count
  // becomes unknown; an infinite count stays infinite.
  if (unreadable && c.kind != ValueCount::Kind::Infinite) return ValueCount::unknown();
  return c;
}

bool data_range_understood(const Ontology& ontology, DeId range) {
  DataRange r;
  (void)StoreRanges(ontology).convert(r, range);
  for (const DataRangeNode& n : r.nodes) {
    if (n.kind != DataRangeNode::Kind::Restriction) continue;
    if (n.base == Dt::Unknown) return false;
    for (const FacetValue& f : n.facets) {
      if (!facet_understood(f, n.base)) return false;
    }
  }
  return true;
}

std::optional<bool> data_range_has_at_least(const Ontology& ontology, DeId range, uint64_t k) {
  DataRange r;
  const uint32_t at = StoreRanges(ontology).convert(r, range);
  const std::optional<bool> counted = has_at_least(count_values(r, at), k);
  // Only when the count is undecided and k is 1 does a found witness prove the range non-empty; no
  // witness leaves none.
  if (counted || k != 1) return counted;
  if (find_witness(r, at)) return true;
  return std::nullopt;
}

}  // namespace trelvanic_datatype
