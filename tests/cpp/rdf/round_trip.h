// Test helper: an ontology of the OWL structural model as a sorted set of
// normalised axiom lines, so that an ontology written in one syntax and read
// back can be compared with the one written.
//
// What the normal form leaves aside is what RDF cannot tell apart or does
// not carry:
//  - EquivalentClasses, EquivalentObjectProperties, EquivalentDataProperties
//    and SameIndividual without annotations are the classes of the
//    equivalence they state together (annotated ones, the pairs of
//    neighbours); the operands of set-like axioms and expressions are
//    sorted; an assertion of an inverse property is the assertion of
//    the property with the individuals swapped; InverseObjectProperties with
//    one inverse operand has it second, with two the properties inside;
//  - a literal typed xsd:string is the plain literal, "text@tag" of
//    rdf:PlainLiteral is "text"@tag, and language tags are lower case;
//  - every class, datatype and property the ontology names (built-in names
//    and datatypes of the XSD namespace aside) counts as declared, and a datatype only where it is used;
//  - a class assertion of a named individual to a kind of entity
//    (owl:Class, rdfs:Datatype, owl:ObjectProperty, owl:DatatypeProperty,
//    owl:AnnotationProperty, owl:NamedIndividual) is the declaration of its
//    name as that kind, which is the same triple `x rdf:type owl:Class`, and
//    a kind of entity named as a class is no class of the ontology (RDF
//    types it so, or not at all);
//  - anonymous individuals are numbered by what the axioms say about them
//    (colour refinement), not by their labels;
//  - an ontology header without IRIs, document IRIs and duplicates go;
//  - without `annotations`, annotation assertions, ontology annotations
//    and the annotations of axioms go as well.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/vocabulary.h"
#include "owl/model.h"

namespace trelvanic_test {

namespace round_trip_detail {

namespace owl = trelvanic_owl;

// A name of the XSD namespace goes undeclared as a datatype only: as a class
// or a property RDF types it, or it reads back as a datatype.
inline bool builtin_name(std::string_view iri, owl::Kind kind) {
  if (iri.starts_with(trelvanic_core::kXsdNamespaceIri)) return kind == owl::Kind::Datatype;
  for (std::string_view name :
       {trelvanic_core::kOwlThing, trelvanic_core::kOwlNothing, trelvanic_core::kTopObjectProperty,
        trelvanic_core::kBottomObjectProperty, trelvanic_core::kTopDataProperty, trelvanic_core::kBottomDataProperty,
        trelvanic_core::kRdfsLiteral, trelvanic_core::kRdfLangString,
        std::string_view(TRELVANIC_RDF_NS "PlainLiteral"), std::string_view(TRELVANIC_RDF_NS "XMLLiteral"),
        std::string_view(TRELVANIC_OWL_NS "real"), std::string_view(TRELVANIC_OWL_NS "rational")}) {
    if (iri == name) return true;
  }
  for (std::string_view name : trelvanic_core::kBuiltinAnnotationProperties) {
    if (iri == name) return true;
  }
  return false;
}

// The kind of entity that a class assertion to the class `n` declares its
// individual, where `n` names a kind of entity (owl:ObjectProperty ...).
inline std::optional<owl::Kind> declared_kind(const owl::Ontology& o, owl::NodeId n) {
  static constexpr std::pair<std::string_view, owl::Kind> kTypes[] = {
      {TRELVANIC_OWL_NS "Class", owl::Kind::Class},
      {TRELVANIC_RDFS_NS "Datatype", owl::Kind::Datatype},
      {TRELVANIC_OWL_NS "ObjectProperty", owl::Kind::ObjectProperty},
      {TRELVANIC_OWL_NS "DatatypeProperty", owl::Kind::DataProperty},
      {TRELVANIC_OWL_NS "AnnotationProperty", owl::Kind::AnnotationProperty},
      {TRELVANIC_OWL_NS "NamedIndividual", owl::Kind::NamedIndividual},
  };
  if (o.kind(n) != owl::Kind::Class) return std::nullopt;
  for (const auto& [type, kind] : kTypes) {
    if (o.iri_text(n) == type) return kind;
  }
  return std::nullopt;
}

class Normaliser {
 public:
  Normaliser(const owl::Ontology& o, bool annotations, bool declarations)
      : o_(o), annotations_(annotations), declarations_(declarations) {}

  std::vector<std::string> run() {
    collect();
    refine();
    std::vector<std::string> out;
    for (const Line& line : lines_) out.push_back(render_line(line, 0));
    for (const std::string& d : implicit_declarations_) out.push_back(d);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  // One normalised axiom: a keyword and its operands, with the annotations.
  struct Line {
    std::string keyword;
    std::vector<owl::NodeId> operands;
    owl::NodeId annotations;
    bool unordered = false;  // the operands are a set
    std::string text;        // in place of the operands' texts, where not empty
  };

  void add(std::string keyword, std::vector<owl::NodeId> operands, owl::NodeId annotations, bool unordered = false) {
    lines_.push_back(
        Line{std::move(keyword), std::move(operands), annotations_ ? annotations : owl::NodeId(), unordered});
  }

  // Kinds whose operands are a set: written in any order, they say the same.
  static bool is_unordered(owl::Kind kind) {
    using owl::Kind;
    for (Kind k : {Kind::EquivalentClasses, Kind::DisjointClasses, Kind::EquivalentObjectProperties,
                   Kind::DisjointObjectProperties, Kind::EquivalentDataProperties, Kind::DisjointDataProperties,
                   Kind::SameIndividual, Kind::DifferentIndividuals, Kind::ObjectIntersectionOf, Kind::ObjectUnionOf,
                   Kind::ObjectOneOf, Kind::DataIntersectionOf, Kind::DataUnionOf, Kind::DataOneOf}) {
      if (k == kind) return true;
    }
    return false;
  }

  // The unannotated equivalences of one kind as the classes of the
  // equivalence relation they state: the same whether written as one n-ary
  // axiom or as pairs.
  void add_equivalence_classes() {
    for (auto& [keyword, edges] : equivalences_) {
      absl::flat_hash_map<std::uint32_t, std::uint32_t> parent;
      auto find = [&](std::uint32_t x) {
        parent.try_emplace(x, x);
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
      };
      for (const auto& [a, b] : edges) parent[find(a.value)] = find(b.value);
      std::map<std::uint32_t, std::vector<owl::NodeId>> groups;
      for (const auto& [x, unused] : parent) groups[find(x)].push_back(owl::NodeId(x));
      for (auto& [root, members] : groups) {
        if (members.size() > 1) add(keyword, std::move(members), {}, true);
      }
    }
  }

  void collect() {
    using owl::Kind;
    for (const owl::Component& c : o_.components()) signature(c.node, c.annotations);
    for (const owl::Component& c : o_.components()) {
      const owl::NodeId n = c.node;
      const Kind kind = o_.kind(n);
      const auto ops = o_.operands(n);
      const std::string keyword(owl::kind_name(kind));
      if (kind == Kind::DocumentIri) continue;
      if (kind == Kind::OntologyId) {
        if (o_.words(n)[0] != 0 || o_.words(n)[1] != 0) add("", {n}, {});
        continue;
      }
      if (!annotations_ && (kind == Kind::AnnotationAssertion || kind == Kind::Annotation)) continue;
      // A datatype is declared by its use (as the loader makes it an entity
      // only then): its declaration alone says nothing.
      if (kind == Kind::Declaration &&
          (!declarations_ || o_.kind(ops[0]) == Kind::Datatype || declared_kind(o_, ops[0]))) {
        continue;
      }
      if (kind == Kind::ClassAssertion && o_.kind(ops[1]) == Kind::NamedIndividual) {
        if (const auto declared = declared_kind(o_, ops[0])) {
          // As the declaration it is, of a datatype too, which says nothing.
          if (!declarations_ || *declared == Kind::Datatype) continue;
          add("Declaration", {}, c.annotations);
          lines_.back().text =
              std::string(owl::kind_name(*declared)) + "(<" + std::string(o_.iri_text(ops[1])) + ">)";
          continue;
        }
      }
      if (kind == Kind::EquivalentClasses || kind == Kind::EquivalentObjectProperties ||
          kind == Kind::EquivalentDataProperties || kind == Kind::SameIndividual) {
        for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
          if (ops[i] == ops[i + 1]) continue;
          if (annotations_ && c.annotations) {
            add(keyword, {ops[i], ops[i + 1]}, c.annotations, true);
          } else {
            equivalences_[keyword].emplace_back(ops[i], ops[i + 1]);
          }
        }
        continue;
      }
      if (kind == Kind::ObjectPropertyAssertion && o_.kind(ops[0]) == Kind::ObjectInverseOf) {
        add(keyword, {o_.operand(ops[0], 0), ops[2], ops[1]}, c.annotations);
        continue;
      }
      if (kind == Kind::InverseObjectProperties) {
        owl::NodeId a = ops[0], b = ops[1];
        const bool ia = o_.kind(a) == Kind::ObjectInverseOf, ib = o_.kind(b) == Kind::ObjectInverseOf;
        if (ia && ib) {
          a = o_.operand(a, 0);
          b = o_.operand(b, 0);
        } else if (ia) {
          std::swap(a, b);
        }
        add(keyword, {a, b}, c.annotations);
        continue;
      }
      add("", {n}, c.annotations);
    }
    add_equivalence_classes();
  }

  // Every entity the component names.
  void signature(owl::NodeId root, owl::NodeId annotations) {
    std::vector<owl::NodeId> todo{root};
    if (annotations) todo.push_back(annotations);
    while (!todo.empty()) {
      const owl::NodeId n = todo.back();
      todo.pop_back();
      if (!n || !visited_.insert(n.value).second) continue;
      const owl::Kind kind = o_.kind(n);
      if (owl::kind_role(kind) == owl::KindRole::Entity) {
        // A declaration's own entity has its line; a name in its
        // annotations is used like any other.
        if (o_.kind(root) == owl::Kind::Declaration && n == o_.operand(root, 0)) continue;
        // The line of a node is the same from every component: made once.
        if (kind != owl::Kind::NamedIndividual && declared_.insert(n.value).second &&
            !builtin_name(o_.iri_text(n), kind) && !declared_kind(o_, n)) {
          implicit_declarations_.insert("Declaration(" + std::string(owl::kind_name(kind)) + "(<" +
                                        std::string(o_.iri_text(n)) + ">))");
        }
        continue;
      }
      if (kind == owl::Kind::AnonymousIndividual || kind == owl::Kind::Literal || kind == owl::Kind::Iri ||
          kind == owl::Kind::Variable) {
        continue;
      }
      const auto words = o_.words(n);
      for (std::size_t i = owl::is_cardinality(kind) ? 1 : 0; i < words.size(); ++i) todo.push_back(owl::NodeId(words[i]));
    }
    visited_.clear();
  }

  // Colour refinement of the anonymous individuals: each gets the rank of
  // the lines that mention it, with itself marked and the others coloured,
  // until the number of colours stops growing.
  //
  // A line that mentions one label only reads the same in every round (its
  // label is "_:self", no colour shows): it is rendered once.
  void refine() {
    absl::flat_hash_map<std::uint32_t, std::vector<std::size_t>> lines_of;
    std::vector<bool> one_label(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::set<std::uint32_t> labels = labels_in(lines_[i]);
      one_label[i] = labels.size() == 1;
      for (std::uint32_t label : labels) {
        lines_of[label].push_back(i);
        colour_.try_emplace(label, 0);
      }
    }
    if (colour_.empty()) return;
    absl::flat_hash_map<std::size_t, std::string> own_text;  // by line, for the lines of one label
    std::size_t colours = 1;
    for (int round = 0; round < 16; ++round) {
      std::map<std::vector<std::string>, std::uint32_t> ranks;
      std::vector<std::pair<std::uint32_t, std::vector<std::string>>> signatures;
      for (const auto& [label, colour] : colour_) {
        std::vector<std::string> sig{std::to_string(colour)};
        for (std::size_t i : lines_of[label]) {
          if (!one_label[i]) {
            sig.push_back(render_line(lines_[i], label));
            continue;
          }
          auto [it, fresh] = own_text.try_emplace(i);
          if (fresh) it->second = render_line(lines_[i], label);
          sig.push_back(it->second);
        }
        std::sort(sig.begin(), sig.end());
        ranks.emplace(sig, 0);
        signatures.emplace_back(label, std::move(sig));
      }
      std::uint32_t next = 0;
      for (auto& [sig, rank] : ranks) rank = next++;
      for (const auto& [label, sig] : signatures) colour_[label] = ranks[sig];
      if (ranks.size() == colours) break;
      colours = ranks.size();
    }
  }

  std::set<std::uint32_t> labels_in(const Line& line) {
    std::set<std::uint32_t> out;
    std::vector<owl::NodeId> todo(line.operands.begin(), line.operands.end());
    if (line.annotations) todo.push_back(line.annotations);
    while (!todo.empty()) {
      const owl::NodeId n = todo.back();
      todo.pop_back();
      if (!n) continue;
      const owl::Kind kind = o_.kind(n);
      if (kind == owl::Kind::AnonymousIndividual) {
        out.insert(o_.words(n)[0]);
        continue;
      }
      if (owl::kind_role(kind) == owl::KindRole::Entity || kind == owl::Kind::Literal || kind == owl::Kind::Iri ||
          kind == owl::Kind::Variable) {
        continue;
      }
      const auto words = o_.words(n);
      for (std::size_t i = owl::is_cardinality(kind) ? 1 : 0; i < words.size(); ++i) todo.push_back(owl::NodeId(words[i]));
    }
    return out;
  }

  std::string render_line(const Line& line, std::uint32_t self) {
    std::vector<std::string> parts;
    for (owl::NodeId op : line.operands) parts.push_back(render(op, self));
    if (!line.text.empty()) parts.push_back(line.text);
    if (line.unordered) std::sort(parts.begin(), parts.end());
    std::string out;
    if (!line.keyword.empty()) out += line.keyword + "(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += ' ';
      out += parts[i];
    }
    if (!line.keyword.empty()) out += ")";
    if (line.annotations) out += " @" + render(line.annotations, self);
    return out;
  }

  // Canonical text of a node, bottom-up on an explicit stack; the operands
  // of set-like kinds sorted. The text of a node without an anonymous
  // individual below it is the same for every `self` and colouring: it is
  // made once and kept (refinement renders a line once per label a round).
  std::string render(owl::NodeId root, std::uint32_t self) {
    if (const auto it = fixed_text_.find(root.value); it != fixed_text_.end()) return it->second;
    // The nodes of this call whose text depends on `self` or the colours
    // (kept from call to call for their storage only).
    auto& text = varying_text_;
    auto& stack = render_stack_;
    text.clear();
    stack.assign(1, {root, false});
    while (!stack.empty()) {
      const auto [n, expanded] = stack.back();
      if (fixed_text_.contains(n.value) || text.contains(n.value)) {
        stack.pop_back();
        continue;
      }
      const owl::Kind kind = o_.kind(n);
      std::string out;
      bool varies = false;
      if (owl::kind_role(kind) == owl::KindRole::Entity || kind == owl::Kind::Variable) {
        out = std::string(owl::kind_name(kind)) + "(<" + std::string(o_.iri_text(n)) + ">)";
      } else if (kind == owl::Kind::Iri) {
        out = "<" + std::string(o_.iri_text(n)) + ">";
      } else if (kind == owl::Kind::AnonymousIndividual) {
        const std::uint32_t label = o_.words(n)[0];
        out = label == self ? "_:self" : "_:c" + std::to_string(colour_[label]);
        varies = true;
      } else if (kind == owl::Kind::Literal) {
        literal(n, out);
      } else {
        const auto words = o_.words(n);
        const std::size_t first = owl::is_cardinality(kind) ? 1 : 0;
        if (!expanded) {
          stack.back().second = true;
          for (std::size_t i = first; i < words.size(); ++i) {
            if (words[i] != 0) stack.emplace_back(owl::NodeId(words[i]), false);
          }
          continue;
        }
        std::vector<std::string> parts;
        for (std::size_t i = first; i < words.size(); ++i) {
          if (words[i] == 0) continue;
          if (const auto it = text.find(words[i]); it != text.end()) {
            parts.push_back(it->second);
            varies = true;
          } else {
            parts.push_back(fixed_text_.at(words[i]));
          }
        }
        if (is_unordered(kind)) std::sort(parts.begin(), parts.end());
        out = std::string(owl::kind_name(kind)) + "(";
        if (first == 1) out += std::to_string(words[0]) + " ";
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? " " : "") + parts[i];
        out += ")";
      }
      stack.pop_back();
      (varies ? text : fixed_text_).emplace(n.value, std::move(out));
    }
    if (const auto it = text.find(root.value); it != text.end()) return std::move(it->second);
    return fixed_text_.at(root.value);
  }

  void literal(owl::NodeId n, std::string& out) {
    std::string_view lexical = o_.literal_lexical(n);
    std::string tag(o_.literal_language(n) ? o_.text(o_.literal_language(n)) : std::string_view());
    std::string_view datatype = o_.literal_datatype(n) ? o_.iri(o_.literal_datatype(n)) : std::string_view();
    if (datatype == TRELVANIC_RDF_NS "PlainLiteral") {
      if (const auto at = lexical.rfind('@'); at != std::string_view::npos) {
        tag = lexical.substr(at + 1);
        lexical = lexical.substr(0, at);
        datatype = {};
      }
    }
    if (datatype == trelvanic_core::kXsdString) datatype = {};
    for (char& c : tag) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    out += '"';
    for (char c : lexical) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
    if (!tag.empty()) {
      out += "@" + tag;
    } else if (!datatype.empty()) {
      out += "^^<" + std::string(datatype) + ">";
    }
  }

  const owl::Ontology& o_;
  bool annotations_;
  bool declarations_;
  std::vector<Line> lines_;
  std::map<std::string, std::vector<std::pair<owl::NodeId, owl::NodeId>>> equivalences_;
  std::set<std::string> implicit_declarations_;
  std::map<std::uint32_t, std::uint32_t> colour_;  // by label text id
  absl::flat_hash_map<std::uint32_t, std::string> fixed_text_;  // render's texts that hold no anonymous individual
  absl::flat_hash_set<std::uint32_t> visited_;
  absl::flat_hash_set<std::uint32_t> declared_;  // entity nodes whose implicit declaration is made
  absl::flat_hash_map<std::uint32_t, std::string> varying_text_;  // render's scratch
  std::vector<std::pair<owl::NodeId, bool>> render_stack_;        // render's scratch
};

}  // namespace round_trip_detail

// Without `declarations`, only the implicit declarations of what the axioms
// use are kept: an entity declared and used nowhere goes.
inline std::vector<std::string> normalised_axioms(const trelvanic_owl::Ontology& ontology, bool annotations,
                                                  bool declarations = true) {
  return round_trip_detail::Normaliser(ontology, annotations, declarations).run();
}

// The lines of `a` missing from `b`, for failure messages.
inline std::vector<std::string> lines_missing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace trelvanic_test
