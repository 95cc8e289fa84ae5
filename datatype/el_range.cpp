/*
 * Reduces a data range node of the ontology to one of three shapes: no value, every value of one
 * datatype, or a single data value. It does this by meeting the leaves of nested intersections one
 * after another. ElRanges reads the ontology's datatype definitions once at construction and
 * refuses those reported in `twice`. `of` then follows a named datatype's definition in place of
 * its name unless that datatype is refused or defined through itself. Unions, complements, facets,
 * datatypes outside the accepted list and unparsable literals give no range at all.
 */
#include "datatype/el_range.h"

#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "datatype/literal.h"
#include "datatype/literal_index.h"

namespace trelvanic_datatype {

using trelvanic_core::DeId;
using trelvanic_core::DeKind;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// Any datatype not listed here makes `of` give no range.
bool is_el_datatype(Dt dt) {
  switch (dt) {
    case Dt::Literal:
    case Dt::PlainLiteral:
    case Dt::XmlLiteral:
    case Dt::Real:
    case Dt::Rational:
    case Dt::Decimal:
    case Dt::Integer:
    case Dt::NonNegativeInteger:
    case Dt::String:
    case Dt::NormalizedString:
    case Dt::Token:
    case Dt::Name:
    case Dt::NCName:
    case Dt::NMToken:
    case Dt::HexBinary:
    case Dt::Base64Binary:
    case Dt::AnyUri:
    case Dt::DateTime:
    case Dt::DateTimeStamp: return true;
    default: return false;
  }
}

// The type of an empty range is never read by meet or within: kind alone marks it empty.
ElRange el_empty_range() { return ElRange{ElRange::Kind::Empty, Dt::Literal, {}, {}}; }

ElRange el_type_range(Dt dt) { return ElRange{ElRange::Kind::Type, dt, {}, {}}; }

// A literal that fails to parse, or parses without a value, gives none rather than an empty range.
std::optional<ElRange> el_literal_range(std::string_view lexical, Dt dt) {
  Parsed parsed = parse_value(lexical, dt);
  if (parsed.status != Parsed::Status::Ok || !parsed.value) return std::nullopt;
  ElRange r{ElRange::Kind::Value, Dt::Literal, std::move(*parsed.value), {}};
  r.key = distinct_value_key(r.value);
  return r;
}

bool el_type_within(Dt sub, Dt super) {
  if (subtype_of(sub, super)) return true;
  // The lexical forms of xsd:Name are xsd:NMTOKEN's too, and both value
  // spaces are their lexical forms.
  return (sub == Dt::Name || sub == Dt::NCName) && super == Dt::NMToken;
}

ElRange el_range_meet(const ElRange& a, const ElRange& b) {
  using K = ElRange::Kind;
  if (a.kind == K::Empty || b.kind == K::Empty) return el_empty_range();
  // Two values meet only when they are the same data value; otherwise nothing is left.
  if (a.kind == K::Value && b.kind == K::Value) return same_value(a.value, b.value) ? a : el_empty_range();
  if (a.kind == K::Value || b.kind == K::Value) {
    const ElRange& v = a.kind == K::Value ? a : b;
    const ElRange& t = a.kind == K::Value ? b : a;
    // An unknown membership answer counts as outside, so the meet becomes empty.
    return in_value_space(v.value, t.type).value_or(false) ? v : el_empty_range();
  }
  // The narrower type is kept; for example Name met with NMToken keeps Name through the rule
  // above.
  if (el_type_within(a.type, b.type)) return a;
  if (el_type_within(b.type, a.type)) return b;
  return el_empty_range();  // different families: no value in common
}

bool el_range_within(const ElRange& sub, const ElRange& super) {
  using K = ElRange::Kind;
  if (sub.kind == K::Empty) return true;
  switch (super.kind) {
    case K::Empty: return false;
    case K::Value: return sub.kind == K::Value && same_value(sub.value, super.value);
    case K::Type:
      // As in the meet, an undecided membership is read as not contained.
      if (sub.kind == K::Value) return in_value_space(sub.value, super.type).value_or(false);
      return el_type_within(sub.type, super.type);
  }
  return false;
}

ElRanges::ElRanges(const Ontology& ontology) : ontology_(ontology) {
  std::vector<EntityId> twice;
  definitions_ = datatype_definitions(ontology, &twice);
  refused_.insert(twice.begin(), twice.end());
}

// Depth-first over intersections and the definitions of named datatypes; `seen` stops cycles that
// never reach dt itself.
bool ElRanges::defined_through_itself(EntityId dt) const {
  const auto& dl = ontology_.dl();
  // `at` requires dt to have a definition, so callers check `definitions_` first.
  std::vector<DeId> todo{definitions_.at(dt)};
  absl::flat_hash_set<uint32_t> seen;
  while (!todo.empty()) {
    const DeId id = todo.back();
    todo.pop_back();
    if (!dl.has_de(id) || !seen.insert(id.value).second) continue;
    const auto de = dl.de(id);
    if (de.kind == DeKind::And) {
      for (DeId op : de.operands()) todo.push_back(op);
    } else if (de.kind == DeKind::Datatype) {
      if (de.datatype() == dt) return true;
      if (auto it = definitions_.find(de.datatype()); it != definitions_.end()) todo.push_back(it->second);
    }
  }
  return false;
}

bool ElRanges::takes_definition(EntityId dt) const {
  const auto it = definitions_.find(dt);
  // The find check must come first: `defined_through_itself` would fail on a datatype without a
  // definition.
  return it != definitions_.end() && !refused_.contains(dt) && !defined_through_itself(dt) && of(it->second);
}

std::optional<ElRange> el_literal_as_range(std::string_view lexical, Dt dt) {
  auto value = el_literal_range(lexical, dt);
  if (!value) return std::nullopt;
  // Meeting with rdfs:Literal turns a value outside its value space into the empty range.
  return el_range_meet(el_type_range(Dt::Literal), *value);
}

std::optional<ElRange> ElRanges::of(DeId range) const {
  const auto& dl = ontology_.dl();
  // Intersections nest; their leaves are met one by one (explicit stack,
  // each shared node once: meeting a range twice changes nothing).
  ElRange out = el_type_range(Dt::Literal);
  std::vector<DeId> todo{range};
  absl::flat_hash_set<uint32_t> seen;
  while (!todo.empty()) {
    const DeId id = todo.back();
    todo.pop_back();
    // One missing node makes the whole range unknown, even after other leaves were met.
    if (!dl.has_de(id)) return std::nullopt;
    if (!seen.insert(id.value).second) continue;
    const auto de = dl.de(id);
    switch (de.kind) {
      case DeKind::Top: break;
      case DeKind::Datatype: {
        if (auto it = definitions_.find(de.datatype()); it != definitions_.end()) {
          // A refused or self-referring definition gives no range instead of looping.
          if (refused_.contains(de.datatype()) || defined_through_itself(de.datatype())) return std::nullopt;
          todo.push_back(it->second);
          break;
        }
        const Dt dt = datatype_of(ontology_, de.datatype());
        if (!is_el_datatype(dt)) return std::nullopt;
        out = el_range_meet(out, el_type_range(dt));
        break;
      }
      case DeKind::Literal: {
        auto value = el_literal_range(de.lexical(), datatype_of(ontology_, de.datatype()));
        if (!value) return std::nullopt;
        out = el_range_meet(out, *value);
        break;
      }
      case DeKind::And:
        for (DeId op : de.operands()) todo.push_back(op);
        break;
      case DeKind::Facet:
      case DeKind::Or:
      // Facets, unions and complements fall outside the three shapes, so the range has no answer
      // here.
      case DeKind::Not: return std::nullopt;
    }
  }
  return out;
}

// A new ElRanges is built on each call, so the definitions are read again every time.
std::optional<ElRange> el_range_of(const Ontology& ontology, DeId range) { return ElRanges(ontology).of(range); }

}  // namespace trelvanic_datatype
