// Helpers of the mapping tests: read a functional-syntax ontology body, map
// it, and render what landed in the stores as short texts over local names
// ("SubClassOf(A B)", "SubClassOf(A Some(r C))").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "owl/functional_reader.h"
#include "parser/map.h"

namespace trelvanic_parser::testing {

inline constexpr std::string_view kEx = "http://ex.org/";

inline std::string document(std::string_view body) {
  return fmt::format("Prefix(:=<http://ex.org/>)\nOntology(<http://ex.org/o>\n{}\n)\n", body);
}

inline trelvanic_owl::Ontology read_model(std::string_view body) {
  auto model = trelvanic_owl::read_functional(document(body));
  // A read failure marks the test failed and shows the reader's text, but does not abort; the
  // caller still gets an ontology to map.
  EXPECT_TRUE(model.has_value()) << (model ? "" : model.error().text());
  // Returning an empty ontology on failure avoids dereferencing the failed result below.
  if (!model) return {};
  return std::move(*model);
}

// Validation stays on in both modes, so the only difference between a strict and a lenient case is
// the lenient flag.
inline LoadLimits limits_for(bool strict) { return LoadLimits{.lenient = !strict, .validate = true}; }

// With the default argument the limits are a value-initialized LoadLimits; cases that depend on
// the mode pass limits_for explicitly.
inline Result<MappedOntology> map_body(std::string_view body, const LoadLimits& limits = {}) {
  return map_to_core(read_model(body), limits);
}

inline std::string iri(std::string_view local) { return std::string(kEx) + std::string(local); }

// The local name of an entity: the text after "http://ex.org/", else the IRI.
inline std::string name_of(const trelvanic_core::Ontology& o, trelvanic_core::EntityId id) {
  auto text = o.entity_iri(id);
  // An id with no IRI is rendered by debug_text, so the output still names something rather than
  // being empty.
  if (!text) return debug_text(id);
  std::string_view t = *text;
  if (t.starts_with(kEx)) t.remove_prefix(kEx.size());
  return std::string(t);
}

// Joins the local names of any iterable of entity ids with single spaces and no leading or
// trailing space; an empty range gives "".
inline std::string names(const trelvanic_core::Ontology& o, auto&& ids) {
  std::string out;
  for (auto id : ids) {
    if (!out.empty()) out += ' ';
    out += name_of(o, id);
  }
  return out;
}

// Renders the told store as "Kind(names)" texts, visiting only live axioms in the order
// for_each_live yields them; tests compare these vectors in order.
inline std::vector<std::string> told_axioms(const trelvanic_core::Ontology& o) {
  std::vector<std::string> out;
  o.axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& a) {
    std::string args;
    // N-ary kinds carry an operand list, while fixed-arity kinds hold ids by position and
    // axiom_kind_arity says how many to read, e.g. three for "SubClassOfExistential(A r C)".
    if (trelvanic_core::axiom_kind_is_nary(a.kind())) {
      args = names(o, a.operands());
    } else {
      std::vector<trelvanic_core::EntityId> ids;
      for (int i = 0; i < trelvanic_core::axiom_kind_arity(a.kind()); ++i) ids.push_back(a.id(i));
      args = names(o, ids);
    }
    out.push_back(fmt::format("{}({})", trelvanic_core::axiom_kind_name(a.kind()), args));
  });
  return out;
}

inline std::string role_text(const trelvanic_core::Ontology& o, trelvanic_core::RoleExpr r) {
  // An inverse role is written around its named property, e.g. "inv(r)", matching the "Some(inv(r)
  // C)" texts the tests expect.
  return r.is_inverse() ? "inv(" + name_of(o, r.property) + ")" : name_of(o, r.property);
}

// Declared ahead because ce_text renders data ranges and values of data restrictions, while
// de_text is defined after it.
inline std::string de_text(const trelvanic_core::Ontology& o, trelvanic_core::DeId id);

// Recursively renders a class expression of the DL store in a short prefix form, e.g. "And(B
// Some(r C))"; "?" is returned only if the kind matches no case.
inline std::string ce_text(const trelvanic_core::Ontology& o, trelvanic_core::CeId id) {
  using trelvanic_core::CeKind;
  const auto e = o.dl().ce(id);
  // Renders operands space-separated under a head, e.g. "Or(B C)", recursing into each operand.
  auto list = [&](std::string_view head) {
    std::string out = std::string(head) + "(";
    bool first = true;
    for (auto op : e.operands()) {
      out += (first ? "" : " ") + ce_text(o, op);
      first = false;
    }
    return out + ")";
  };
  auto card = [&](std::string_view head) {
    // Cardinality form: "Max(1 r C)" when qualified, and "Max(1 r)" when filler() is empty.
    std::string out = fmt::format("{}({} {}", head, e.n(), role_text(o, e.role()));
    if (auto f = e.filler()) out += " " + ce_text(o, *f);
    return out + ")";
  };
  switch (e.kind) {
    case CeKind::Top: return "Top";
    case CeKind::Bottom: return "Bottom";
    case CeKind::Atomic: return name_of(o, e.entity());
    case CeKind::Not: return "Not(" + ce_text(o, e.operand()) + ")";
    case CeKind::And: return list("And");
    case CeKind::Or: return list("Or");
    // Unlike card, Some and All dereference filler() without a check, so this renderer relies on
    // those kinds always having a filler.
    case CeKind::Some: return "Some(" + role_text(o, e.role()) + " " + ce_text(o, *e.filler()) + ")";
    case CeKind::All: return "All(" + role_text(o, e.role()) + " " + ce_text(o, *e.filler()) + ")";
    case CeKind::OneOf: return "OneOf(" + names(o, e.individuals()) + ")";
    case CeKind::HasValue: return "HasValue(" + role_text(o, e.role()) + " " + name_of(o, e.individual()) + ")";
    case CeKind::HasSelf: return "HasSelf(" + name_of(o, e.entity()) + ")";
    case CeKind::MinCardinality: return card("Min");
    case CeKind::MaxCardinality: return card("Max");
    case CeKind::ExactCardinality: return card("Exact");
    case CeKind::DataSome: return "DataSome(" + name_of(o, e.property()) + " " + de_text(o, *e.range()) + ")";
    case CeKind::DataAll: return "DataAll(" + name_of(o, e.property()) + " " + de_text(o, *e.range()) + ")";
    case CeKind::DataHasValue:
      return "DataHasValue(" + name_of(o, e.property()) + " " + de_text(o, e.value()) + ")";
    case CeKind::DataMinCardinality:
    case CeKind::DataMaxCardinality:
    case CeKind::DataExactCardinality:
      // Data cardinalities take their head from ce_kind_name rather than a short name, and print
      // "-" when there is no range.
      return fmt::format("{}({} {} {})", trelvanic_core::ce_kind_name(e.kind), e.n(), name_of(o, e.property()),
                         e.range() ? de_text(o, *e.range()) : "-");
  }
  return "?";
}

// Mirrors ce_text for data ranges and literals, with "?" for an unmatched kind.
inline std::string de_text(const trelvanic_core::Ontology& o, trelvanic_core::DeId id) {
  using trelvanic_core::DeKind;
  const auto e = o.dl().de(id);
  auto list = [&](std::string_view head) {
    std::string out = std::string(head) + "(";
    bool first = true;
    for (auto op : e.operands()) {
      out += (first ? "" : " ") + de_text(o, op);
      first = false;
    }
    return out + ")";
  };
  switch (e.kind) {
    case DeKind::Top: return "Top";
    case DeKind::Datatype: return name_of(o, e.datatype());
    // The facet is printed as its full IRI followed by its value, after the rendered base range.
    case DeKind::Facet: return fmt::format("Facet({} {} {})", de_text(o, e.base()), e.facet_iri(), e.facet_value());
    case DeKind::And: return list("And");
    case DeKind::Or: return list("Or");
    // A literal prints its quoted lexical form and the datatype's name; a language-tagged literal
    // appears as "\"hi@en\"^^" followed by the rdf:langString IRI.
    case DeKind::Literal: return fmt::format("\"{}\"^^{}", e.lexical(), name_of(o, e.datatype()));
    case DeKind::Not: return "Not(" + de_text(o, e.operand()) + ")";
  }
  return "?";
}

// DL axioms: the form name, with the operands of the forms the tests read.
inline std::vector<std::string> dl_axioms(const trelvanic_core::Ontology& o) {
  using trelvanic_core::DlAxiomKind;
  std::vector<std::string> out;
  const auto& dl = o.dl();
  // Walks the DL store by index in stored order; no liveness filter applies here, unlike the told
  // store.
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    const auto a = dl.axiom(i);
    const std::string head(trelvanic_core::dl_axiom_kind_name(a.kind));
    switch (a.kind) {
      case DlAxiomKind::SubClassOf:
        out.push_back(fmt::format("{}({} {})", head, ce_text(o, a.sub()), ce_text(o, a.sup())));
        break;
      case DlAxiomKind::EquivalentClasses:
      case DlAxiomKind::DisjointClasses: {
        std::string ops;
        // Class operands are joined with single spaces, e.g. "DisjointClasses(B Not(C))".
        for (auto c : a.classes()) ops += (ops.empty() ? "" : " ") + ce_text(o, c);
        out.push_back(fmt::format("{}({})", head, ops));
        break;
      }
      case DlAxiomKind::ClassAssertion:
        out.push_back(fmt::format("{}({} {})", head, name_of(o, a.individual()), ce_text(o, a.class_expr())));
        break;
      case DlAxiomKind::ObjectPropertyDomain:
      case DlAxiomKind::DataPropertyDomain:
        out.push_back(fmt::format("{}({} {})", head, name_of(o, a.property()), ce_text(o, a.domain())));
        break;
      case DlAxiomKind::ObjectPropertyRange:
        out.push_back(fmt::format("{}({} {})", head, name_of(o, a.property()), ce_text(o, a.range())));
        break;
      case DlAxiomKind::DataPropertyRange:
      // DatatypeDefinition shares this branch, so its first name comes from property() as well.
      case DlAxiomKind::DatatypeDefinition:
        out.push_back(fmt::format("{}({} {})", head, name_of(o, a.property()), de_text(o, a.data_range())));
        break;
      case DlAxiomKind::SubObjectPropertyOf:
        out.push_back(fmt::format("{}({} {})", head, role_text(o, a.sub_role()), role_text(o, a.sup_role())));
        break;
      case DlAxiomKind::ObjectPropertyAssertion:
        out.push_back(fmt::format("{}({} {} {})", head, name_of(o, a.subject()), role_text(o, a.role()),
                                  name_of(o, a.object())));
        break;
      case DlAxiomKind::DataPropertyAssertion:
      case DlAxiomKind::NegativeDataPropertyAssertion:
        out.push_back(fmt::format("{}({} {} {})", head, name_of(o, a.subject()), name_of(o, a.property()),
                                  de_text(o, a.value())));
        break;
      case DlAxiomKind::SameIndividual:
      case DlAxiomKind::DifferentIndividuals:
      case DlAxiomKind::DisjointObjectProperties:
      case DlAxiomKind::EquivalentDataProperties:
      case DlAxiomKind::DisjointDataProperties:
        // These forms hold plain entity lists, so no inverse marker can appear in them.
        out.push_back(fmt::format("{}({})", head, names(o, a.entities())));
        break;
      case DlAxiomKind::TransitiveObjectProperty:
      case DlAxiomKind::SymmetricObjectProperty:
        out.push_back(fmt::format("{}({})", head, role_text(o, a.role())));
        break;
      case DlAxiomKind::NegativeObjectPropertyAssertion:
        out.push_back(fmt::format("{}({} {} {})", head, name_of(o, a.subject()), name_of(o, a.property()),
                                  name_of(o, a.object())));
        break;
      case DlAxiomKind::InverseFunctionalObjectProperty:
        out.push_back(fmt::format("{}({})", head, name_of(o, a.property())));
        break;
      case DlAxiomKind::DisjointRoles: {
        std::string ops;
        // DisjointRoles keeps per-role polarity, so a mixed list renders as "DisjointRoles(p
        // inv(q) r)".
        for (size_t k = 0; k < a.roles().size(); ++k) ops += (k == 0 ? "" : " ") + role_text(o, a.roles()[k]);
        out.push_back(fmt::format("{}({})", head, ops));
        break;
      }
      // Any other kind renders as its bare name, e.g. "SubObjectPropertyChain", "HasKey" or
      // "FunctionalDataProperty", so tests only check that it was stored.
      default: out.push_back(head); break;
    }
  }
  return out;
}

}  // namespace trelvanic_parser::testing
