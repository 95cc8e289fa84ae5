// Small helpers for the materializer tests: triples written as short
// texts ("ex:a", "rdf:type", "_:b", "\"5\"^^xsd:integer").
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "materializer/materializer.h"

namespace trelvanic_materializer::testing {

// Reads the fixture's short notation: "_:" makes a blank node of the rest, a leading quote makes a
// literal, and anything else is an IRI after prefix expansion.
inline Term parse_term(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kPrefixes[] = {
      {"rdf:", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
      {"rdfs:", "http://www.w3.org/2000/01/rdf-schema#"},
      {"owl:", "http://www.w3.org/2002/07/owl#"},
      {"xsd:", "http://www.w3.org/2001/XMLSchema#"},
      {"ex:", "http://example.org/"}};
  auto expand = [&](std::string_view t) {
    // The first matching prefix wins; text with none of these prefixes, such as a full IRI, is
    // kept as written.
    for (auto [prefix, ns] : kPrefixes)
      if (t.starts_with(prefix)) return std::string(ns) + std::string(t.substr(prefix.size()));
    return std::string(t);
  };
  if (text.starts_with("_:")) return Term::blank(text.substr(2));
  if (text.starts_with("\"")) {
    // The last quote ends the lexical form, so quotes inside it are kept; for "5"^^xsd:integer
    // (quotes included) end is 2, the lexical form is 5 and the rest is ^^xsd:integer.
    std::size_t end = text.rfind('"');
    std::string_view lex = text.substr(1, end - 1);
    std::string_view rest = text.substr(end + 1);
    if (rest.starts_with("^^")) return Term::literal(lex, expand(rest.substr(2)));
    if (rest.starts_with("@")) return Term::lang_literal(lex, rest.substr(1));
    return Term::literal(lex);
  }
  return Term::iri(expand(text));
}

using Text = std::tuple<std::string, std::string, std::string>;

inline std::vector<TermTriple> parse(const std::vector<Text>& texts) {
  std::vector<TermTriple> out;
  for (const auto& [s, p, o] : texts) out.push_back(TermTriple{parse_term(s), parse_term(p), parse_term(o)});
  return out;
}

// The closure as texts in output order, and as a set for membership and
// equality checks.
inline std::vector<std::string> closure_list(const Materializer& m) {
  std::vector<std::string> out;
  const Dictionary& d = m.dictionary();
  for (const Triple& t : m.triples()) out.push_back(d.display(t.subject) + " " + d.display(t.predicate) + " " + d.display(t.object));
  return out;
}
inline std::set<std::string> closure_set(const Materializer& m) {
  const std::vector<std::string> list = closure_list(m);
  return {list.begin(), list.end()};
}

// Builds the display form a closure_set entry would have, through a fresh dictionary, so forms the
// dictionary takes as one term, such as a simple literal and its xsd:string form, give one key.
inline std::string key(const Text& t) {
  Dictionary d;
  auto [s, p, o] = t;
  return d.display(d.intern(parse_term(s))) + " " + d.display(d.intern(parse_term(p))) + " " +
         d.display(d.intern(parse_term(o)));
}

inline std::vector<std::string> rule_names(const Materializer& m) {
  std::vector<std::string> out;
  // Only the rule of each problem, in the order problems() returns them, so tests can compare
  // problem lists across runs.
  for (const Problem& p : m.problems()) out.push_back(p.rule);
  return out;
}

}  // namespace trelvanic_materializer::testing
