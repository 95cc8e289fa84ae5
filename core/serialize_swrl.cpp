/*
 * Writes SWRL rules to JSON, reads them back, and checks the ids they hold. Writing goes from each
 * rule to its atoms and from each atom to its arguments. Reading follows the same path, with the
 * json library's seq, record, union and tuple readers calling back once per element, field or
 * variant. The name tables are indexed by the value of SwrlAtomKind on write and cast back to it
 * on read, so their order must follow that enum. Reading checks only shapes and number ranges;
 * `check_swrl_rule_ids` is a separate pass that holds the ids to the entity and data-range counts.
 */
#include "core/serialize_swrl.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "json/record.h"

namespace trelvanic_core {
namespace {

namespace js = trelvanic_json;
using VS = js::VariantShape;

// The order of these names must follow the SwrlAtomKind values. The two individual-comparison
// atoms are written as two-element tuples, and the other atoms as objects of named fields.
constexpr std::string_view kAtomNames[] = {"Class",          "ObjectProperty",       "DataProperty",
                                           "SameIndividual", "DifferentIndividuals", "DataRange"};
constexpr VS kAtomShapes[] = {VS::Struct, VS::Struct, VS::Struct, VS::Tuple, VS::Tuple, VS::Struct};
// The position in this table is the index `read_iarg` tests: 0 is an individual id and 1 is a
// variable name.
constexpr std::string_view kIArgNames[] = {"Individual", "Variable"};
constexpr VS kIArgShapes[] = {VS::Newtype, VS::Newtype};
// Here the variable is at index 1, which is the reverse of the individual-argument table, so
// `read_darg` tests `v == 1` for a variable.
constexpr std::string_view kDArgNames[] = {"Literal", "Variable"};
constexpr VS kDArgShapes[] = {VS::Struct, VS::Newtype};

// The field index handed to the record callback is 0 for the body and 1 for the head.
constexpr std::string_view kRuleFields[] = {"body", "head"};
constexpr js::RecordShape kRule{"struct SwrlRule", "struct SwrlRule with 2 elements", kRuleFields,
                                js::UnknownFields::Skip};
constexpr std::string_view kClassFields[] = {"class", "arg"};
constexpr js::RecordShape kClassAtom{"struct variant SwrlAtom::Class", "struct variant SwrlAtom::Class with 2 elements",
                                     kClassFields, js::UnknownFields::Skip};
constexpr std::string_view kObjectFields[] = {"property", "subject", "object"};
constexpr js::RecordShape kObjectAtom{"struct variant SwrlAtom::ObjectProperty",
                                      "struct variant SwrlAtom::ObjectProperty with 3 elements", kObjectFields,
                                      js::UnknownFields::Skip};
constexpr std::string_view kDataFields[] = {"property", "subject", "value"};
constexpr js::RecordShape kDataAtom{"struct variant SwrlAtom::DataProperty",
                                    "struct variant SwrlAtom::DataProperty with 3 elements", kDataFields,
                                    js::UnknownFields::Skip};
constexpr std::string_view kRangeFields[] = {"range", "arg"};
constexpr js::RecordShape kRangeAtom{"struct variant SwrlAtom::DataRange",
                                     "struct variant SwrlAtom::DataRange with 2 elements", kRangeFields,
                                     js::UnknownFields::Skip};
constexpr std::string_view kLiteralArgFields[] = {"lexical", "datatype"};
constexpr js::RecordShape kLiteralArg{"struct variant SwrlDArg::Literal",
                                   "struct variant SwrlDArg::Literal with 2 elements", kLiteralArgFields,
                                   js::UnknownFields::Skip, 0b10};

// {"Variable": name}, or the other form of the argument written by `other`.
template <class Arg, class Other>
void write_arg(js::Writer& w, const Arg& arg, Other&& other) {
  w.begin_object();
  // The variable alternative is tested first, so `other` runs only for the other alternative and
  // can call std::get on it without the call throwing.
  if (const auto* v = std::get_if<SwrlVariable>(&arg)) {
    w.key("Variable");
    w.string(v->name);
  } else {
    other();
  }
  w.end_object();
}

void write_iarg(js::Writer& w, const SwrlIArg& arg) {
  write_arg(w, arg, [&] {
    w.key("Individual");
    w.u64(std::get<EntityId>(arg).value);
  });
}

void write_darg(js::Writer& w, const SwrlDArg& arg) {
  write_arg(w, arg, [&] {
    const SwrlLiteral& lit = std::get<SwrlLiteral>(arg);
    w.key("Literal");
    w.begin_object();
    w.key("lexical");
    w.string(lit.lexical);
    w.key("datatype");
    // A literal with no datatype is written with an explicit null value, not with the key left
    // out.
    if (lit.datatype) {
      w.u64(lit.datatype->value);
    } else {
      w.null();
    }
    w.end_object();
  });
}

void write_atom(js::Writer& w, const SwrlAtom& a) {
  w.begin_object();
  w.key(kAtomNames[static_cast<size_t>(a.kind)]);
  // The tuple atoms write [first, second] and close both levels here, since they have no id field.
  if (a.kind == SwrlAtomKind::SameIndividual || a.kind == SwrlAtomKind::DifferentIndividuals) {
    w.begin_array();
    write_iarg(w, a.first);
    write_iarg(w, a.second);
    w.end_array();
    w.end_object();
    return;
  }
  // The struct atoms: the id field first, then the arguments.
  w.begin_object();
  const bool range = a.kind == SwrlAtomKind::DataRange;
  // For example, a Class atom with predicate 4 and argument variable x is written as {"Class":
  // {"class": 4, "arg": {"Variable": "x"}}}. A DataRange atom writes `a.range` where the other
  // atoms write `a.predicate`.
  w.key(a.kind == SwrlAtomKind::Class ? "class" : range ? "range" : "property");
  w.u64(range ? a.range.value : a.predicate.value);
  if (a.kind == SwrlAtomKind::Class || range) {
    w.key("arg");
  } else {
    w.key("subject");
    write_iarg(w, a.first);
    w.key(a.kind == SwrlAtomKind::ObjectProperty ? "object" : "value");
  }
  // This writes the last field: the only individual of a class atom, the object of an
  // object-property atom, or the data value of a data-property or data-range atom.
  if (a.kind == SwrlAtomKind::Class) {
    write_iarg(w, a.first);
  } else if (a.kind == SwrlAtomKind::ObjectProperty) {
    write_iarg(w, a.second);
  } else {
    write_darg(w, a.value);
  }
  w.end_object();
  w.end_object();
}

js::Result<SwrlIArg> read_iarg(js::Reader& r) {
  SwrlIArg out;
  TRELVANIC_JSON_TRY(js::read_union(r, js::UnionShape{kIArgNames, kIArgShapes}, [&](size_t v) -> js::Result<void> {
    if (v == 0) {
      // Ids are read as u32 even though they are written as u64, so a written value above that
      // range fails to read back.
      out = EntityId(TRELVANIC_JSON_TRY(r.read_u32()));
    } else {
      out = SwrlVariable{TRELVANIC_JSON_TRY(r.read_string())};
    }
    return {};
  }));
  return out;
}

js::Result<SwrlDArg> read_darg(js::Reader& r) {
  SwrlDArg out;
  TRELVANIC_JSON_TRY(js::read_union(r, js::UnionShape{kDArgNames, kDArgShapes}, [&](size_t v) -> js::Result<void> {
    if (v == 1) {
      out = SwrlVariable{TRELVANIC_JSON_TRY(r.read_string())};
      return {};
    }
    SwrlLiteral lit;
    // Field 0 is the lexical text and field 1 is the datatype id.
    TRELVANIC_JSON_TRY(js::read_record(r, kLiteralArg, [&](size_t f) -> js::Result<void> {
      if (f == 0) {
        lit.lexical = TRELVANIC_JSON_TRY(r.read_string());
      } else {
        lit.datatype = EntityId(TRELVANIC_JSON_TRY(r.read_u32()));
      }
      return {};
    }));
    out = std::move(lit);
    return {};
  }));
  return out;
}

js::Result<SwrlAtom> read_atom(js::Reader& r) {
  uint32_t id = 0;
  SwrlIArg first, second;
  SwrlDArg value;
  // The same field index can mean different things: index 2 is the object individual of an
  // object-property atom, but with `data` set it is the data value of a data-property atom.
  auto field = [&](size_t f, bool data) -> js::Result<void> {
    // Field 0 is the id, then individual arguments; field 2 of a data
    // property atom is its data argument.
    if (f == 0) {
      id = TRELVANIC_JSON_TRY(r.read_u32());
    } else if (data && f == 2) {
      value = TRELVANIC_JSON_TRY(read_darg(r));
    } else if (f == 1) {
      first = TRELVANIC_JSON_TRY(read_iarg(r));
    } else {
      second = TRELVANIC_JSON_TRY(read_iarg(r));
    }
    return {};
  };
  // read_union returns the variant index, and the atom is built from it after the callback has
  // filled the locals.
  const size_t variant = TRELVANIC_JSON_TRY(
      js::read_union(r, js::UnionShape{kAtomNames, kAtomShapes}, [&](size_t v) -> js::Result<void> {
        switch (static_cast<SwrlAtomKind>(v)) {
          case SwrlAtomKind::Class:
            return js::read_record(r, kClassAtom, [&](size_t f) { return field(f, false); });
          case SwrlAtomKind::ObjectProperty:
            return js::read_record(r, kObjectAtom, [&](size_t f) { return field(f, false); });
          case SwrlAtomKind::DataProperty:
            return js::read_record(r, kDataAtom, [&](size_t f) { return field(f, true); });
          case SwrlAtomKind::DataRange:
            // In a data-range atom, field 0 is the range id, kept in `id`. Its second field is a
            // data argument, not an individual, so it does not go through `field`.
            return js::read_record(r, kRangeAtom, [&](size_t f) -> js::Result<void> {
              if (f == 0) return field(0, false);
              value = TRELVANIC_JSON_TRY(read_darg(r));
              return {};
            });
          case SwrlAtomKind::SameIndividual:
          case SwrlAtomKind::DifferentIndividuals: {
            // The type and length strings name the variant in read errors. The tuple must have
            // exactly two elements.
            const std::string type = fmt::format("tuple variant SwrlAtom::{}", kAtomNames[v]);
            const std::string length = type + " with 2 elements";
            return js::read_tuple(r, type, length, 2, [&](size_t i) -> js::Result<void> {
              (i == 0 ? first : second) = TRELVANIC_JSON_TRY(read_iarg(r));
              return {};
            });
          }
        }
        return {};
      }));
  // `id` becomes an EntityId for predicates, but becomes a DeId for a data range.
  switch (static_cast<SwrlAtomKind>(variant)) {
    case SwrlAtomKind::Class: return SwrlAtom::class_atom(EntityId(id), std::move(first));
    case SwrlAtomKind::ObjectProperty:
      return SwrlAtom::object_property(EntityId(id), std::move(first), std::move(second));
    case SwrlAtomKind::DataProperty: return SwrlAtom::data_property(EntityId(id), std::move(first), std::move(value));
    case SwrlAtomKind::SameIndividual: return SwrlAtom::same_individual(std::move(first), std::move(second));
    case SwrlAtomKind::DifferentIndividuals:
      return SwrlAtom::different_individuals(std::move(first), std::move(second));
    case SwrlAtomKind::DataRange: return SwrlAtom::data_range(DeId(id), std::move(value));
  }
  // This is reached only if the index matches none of the cases above.
  return SwrlAtom{};
}

// Atoms are appended, so whatever `out` already holds stays in front of them.
js::Result<void> read_atoms(js::Reader& r, std::vector<SwrlAtom>& out) {
  return js::read_seq(r, [&](size_t) -> js::Result<void> {
    out.push_back(TRELVANIC_JSON_TRY(read_atom(r)));
    return {};
  });
}

// The first out-of-range id of an atom, as (what, id).
std::optional<std::pair<std::string_view, uint32_t>> first_bad_atom_id(const SwrlAtom& a, size_t entities,
                                                                       size_t ranges) {
  // Only the first bad id is kept. `entity` sets `bad` only while it is empty, and checks run in
  // field order. For example, an object-property atom with predicate 2 and subject individual 9,
  // checked against 5 entities, yields ("entity", 9).
  std::optional<std::pair<std::string_view, uint32_t>> bad;
  auto entity = [&](EntityId e) {
    if (!bad && e.value >= entities) bad = {"entity", e.value};
  };
  auto iarg = [&](const SwrlIArg& x) {
    if (const auto* e = std::get_if<EntityId>(&x)) entity(*e);
  };
  auto darg = [&](const SwrlDArg& x) {
    // Variables and lexical text carry no ids, so only a literal's datatype is checked.
    if (const auto* lit = std::get_if<SwrlLiteral>(&x); lit && lit->datatype) entity(*lit->datatype);
  };
  switch (a.kind) {
    case SwrlAtomKind::Class: entity(a.predicate); iarg(a.first); break;
    case SwrlAtomKind::ObjectProperty: entity(a.predicate); iarg(a.first); iarg(a.second); break;
    case SwrlAtomKind::DataProperty: entity(a.predicate); iarg(a.first); darg(a.value); break;
    case SwrlAtomKind::SameIndividual:
    case SwrlAtomKind::DifferentIndividuals: iarg(a.first); iarg(a.second); break;
    case SwrlAtomKind::DataRange:
      // The range id is compared with the data-range count, not the entity count.
      if (a.range.value >= ranges) bad = {"data range", a.range.value};
      darg(a.value);
      break;
  }
  return bad;
}

}  // namespace

// The body is written before the head, which is the order of kRuleFields.
void write_swrl_rule(js::Writer& w, const SwrlRule& rule) {
  w.begin_object();
  w.key("body");
  w.begin_array();
  for (const SwrlAtom& a : rule.body) write_atom(w, a);
  w.end_array();
  w.key("head");
  w.begin_array();
  for (const SwrlAtom& a : rule.head) write_atom(w, a);
  w.end_array();
  w.end_object();
}

js::Result<SwrlRule> read_swrl_rule(js::Reader& r) {
  SwrlRule rule;
  TRELVANIC_JSON_TRY(js::read_record(
      r, kRule, [&](size_t f) -> js::Result<void> { return read_atoms(r, f == 0 ? rule.body : rule.head); }));
  return rule;
}

js::Result<std::vector<SwrlRule>> read_swrl_rules(js::Reader& r) {
  std::vector<SwrlRule> rules;
  TRELVANIC_JSON_TRY(js::read_seq(r, [&](size_t) -> js::Result<void> {
    rules.push_back(TRELVANIC_JSON_TRY(read_swrl_rule(r)));
    return {};
  }));
  return rules;
}

// Rules are checked in order, each body before its head, and the check stops at the first bad id.
// For example, entity 9 in rule 3 with 5 entities gives "swrl_rules[3] refers to entity 9, past
// the 5 entities".
Result<void> check_swrl_rule_ids(std::span<const SwrlRule> rules, size_t entity_count, size_t data_range_count) {
  for (size_t k = 0; k < rules.size(); ++k) {
    for (const auto* atoms : {&rules[k].body, &rules[k].head}) {
      for (const SwrlAtom& a : *atoms) {
        if (auto bad = first_bad_atom_id(a, entity_count, data_range_count)) {
          // The kind string returned by first_bad_atom_id picks which count the message cites.
          const size_t count = bad->first == "entity" ? entity_count : data_range_count;
          return std::unexpected(Error::serialization(fmt::format("swrl_rules[{}] refers to {} {}, past the {} {}", k,
                                                                  bad->first, bad->second, count,
                                                                  bad->first == "entity" ? "entities" : "data ranges")));
        }
      }
    }
  }
  return {};
}

}  // namespace trelvanic_core
