/*
 * Renders nodes of the ontology model as OWL functional-style text. Writer walks one component's
 * node tree with its own stack of items, each either a node to open or a fixed text, and pushes a
 * node's pieces in reverse so they pop in writing order. Its stack and parts buffers are reused
 * across calls. write_component and write_components write full IRIs. write_functional_to first
 * writes the prefix lines and the Ontology header into the sink's text, then one writer, made on
 * the first component, renders every component into the buffer write_component_lines gives;
 * write_functional gathers that output into one string.
 */
#include "owl/functional_writer.h"

#include "owl/component_lines.h"
#include "owl/prefixed_names.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace trelvanic_owl {
namespace {

void write_iri(std::string& out, std::string_view iri) {
  out.push_back('<');
  out.append(iri);
  out.push_back('>');
}

void write_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      default: out.push_back(c);
    }
  }
  out.push_back('"');
}

class Writer {
 public:
  // With `names`, IRIs they cover are written as prefixed names.
  Writer(const Ontology& ontology, std::string& out, const PrefixedNames* names = nullptr)
      : o_(ontology), out_(out), names_(names) {}

  // Renders `node`; `in_declaration` keeps the keyword of an entity.
  void write(NodeId root, NodeId annotations, bool keep_entity_keyword) {
    // (the stack and the parts' list are the writer's own, kept from one
    // component to the next)
    std::vector<Item>& todo = todo_;
    todo.clear();
    todo.push_back(Item{root, nullptr, keep_entity_keyword});
    // The component's own annotations belong to the root node alone, and this flag lets them be
    // taken only once.
    bool first_annotations = annotations.valid();
    while (!todo.empty()) {
      Item item = todo.back();
      todo.pop_back();
      // An item without a node is a fixed text (a bracket or a space) and is written as is.
      if (!item.node) {
        out_.append(item.text);
        continue;
      }
      NodeId n = item.node;
      Kind kind = o_.kind(n);
      // Variables always carry their keyword, as in Variable(<iri>); entities carry it only when
      // the item's flag is set, which happens for the operand of a Declaration, giving
      // Declaration(Class(<iri>)) there and a bare <iri> elsewhere.
      if (kind_role(kind) == KindRole::Entity || kind == Kind::Variable) {
        if (item.keyword || kind == Kind::Variable) {
          out_.append(kind_name(kind));
          out_.push_back('(');
          iri(o_.iri_text(n));
          out_.push_back(')');
        } else {
          iri(o_.iri_text(n));
        }
        continue;
      }
      switch (kind) {
        case Kind::Iri:
          iri(o_.iri_text(n));
          continue;
        case Kind::AnonymousIndividual:
          out_.append("_:");
          out_.append(o_.node_label(n));
          continue;
        case Kind::Literal:
          write_quoted(out_, o_.literal_lexical(n));
          // A language tag takes precedence over a datatype; with neither, only the quoted text is
          // written.
          if (o_.literal_language(n)) {
            out_.push_back('@');
            out_.append(o_.text(o_.literal_language(n)));
          } else if (o_.literal_datatype(n)) {
            out_.append("^^");
            iri(o_.iri(o_.literal_datatype(n)));
          }
          continue;
        // A facet restriction has no keyword: its two operands are written with a space between
        // them, pushed in reverse so operand 0 comes out first.
        case Kind::FacetRestriction:
          todo.push_back(Item{o_.operand(n, 1), nullptr, false});
          todo.push_back(Item{NodeId(), " ", false});
          todo.push_back(Item{o_.operand(n, 0), nullptr, false});
          continue;
        default:
          break;
      }
      out_.append(kind_name(kind));
      out_.push_back('(');
      // Push in reverse: closing bracket, operands, then annotations.
      todo.push_back(Item{NodeId(), ")", false});
      auto words = o_.words(n);
      std::vector<Item>& parts = parts_;
      parts.clear();
      NodeId own_annotations;
      size_t first = 0;
      size_t last = words.size();
      // For a cardinality the first word is the raw number, not a node. Its text goes into the
      // deque, whose elements stay in place as it grows, so the pointer stored in the item below
      // stays valid until that item is popped.
      if (is_cardinality(kind)) {
        number_text_.push_back(std::to_string(words[0]));
        first = 1;
      }
      // An Annotation node keeps its nested annotations in word 2, so only words 0 and 1 (property
      // and value) are written as ordinary operands.
      if (kind == Kind::Annotation) {
        own_annotations = NodeId(words[2]);
        last = 2;
      } else if (n == root && first_annotations) {
        own_annotations = annotations;
        first_annotations = false;
      }
      // Annotations come first among the parts, then the number, then the operands, e.g.
      // ObjectMinCardinality(Annotation(...) 2 <p> <C>).
      if (own_annotations) {
        for (NodeId a : o_.operands(own_annotations)) {
          parts.push_back(Item{a, nullptr, false});
        }
      }
      if (is_cardinality(kind)) parts.push_back(Item{NodeId(), number_text_.back().c_str(), false});
      // Operands after the class expression are split into two bracketed groups, all non-data
      // properties first, then the data properties, e.g. HasKey(<C> (<p>) (<d>)). Setting last to
      // first leaves the generic loop nothing to add.
      if (kind == Kind::HasKey) {
        // HasKey( CE ( OPE* ) ( DPE* ) )
        parts.push_back(Item{NodeId(words[0]), nullptr, false});
        for (bool data : {false, true}) {
          parts.push_back(Item{NodeId(), "(", false});
          for (size_t i = 1; i < words.size(); ++i) {
            if ((o_.kind(NodeId(words[i])) == Kind::DataProperty) == data) {
              parts.push_back(Item{NodeId(words[i]), nullptr, false});
            }
          }
          parts.push_back(Item{NodeId(), ")", false});
        }
        last = first;
      }
      for (size_t i = first; i < last; ++i) {
        NodeId operand(words[i]);
        // An absent ontology or version IRI is a zero operand and is skipped.
        if (kind == Kind::OntologyId && !operand) continue;
        parts.push_back(Item{operand, nullptr, kind == Kind::Declaration});
      }
      // Parts go on the stack last first, with a space pushed before each one except the first.
      // For parts A and B, the stack above the closing bracket holds B, then a space, then A,
      // which pops as "A B)".
      for (size_t i = parts.size(); i-- > 0;) {
        todo.push_back(parts[i]);
        if (i > 0) todo.push_back(Item{NodeId(), " ", false});
      }
    }
  }

 private:
  // fullIRI or abbreviatedIRI
  void iri(std::string_view text) {
    // With prefixed names, an IRI the names can split is written as name:local; otherwise it is
    // written in full as <iri>.
    if (names_) {
      if (const auto p = names_->split(text)) {
        out_.append(p->name);
        out_.push_back(':');
        out_.append(p->local);
        return;
      }
    }
    write_iri(out_, text);
  }

  const Ontology& o_;
  std::string& out_;
  const PrefixedNames* names_;
  std::deque<std::string> number_text_;  // stable storage for numbers being written
  struct Item {
    NodeId node;       // a node to open, or 0 for a literal text
    const char* text;  // text to emit when node is 0
    bool keyword;
  };
  std::vector<Item> todo_;
  std::vector<Item> parts_;
};

}  // namespace

// A fresh writer with no prefixed names, so IRIs are written in full.
std::string write_component(const Ontology& ontology, Component component) {
  std::string out;
  Writer(ontology, out).write(component.node, component.annotations, false);
  return out;
}

// One writer serves every component so its buffers are reused. Each offset is the size of body
// after that component: texts of 10 and 7 characters on an empty body give 10 and 17.
void write_components(const Ontology& ontology, std::span<const Component> components, std::string& body,
                      std::vector<size_t>& ends) {
  Writer writer(ontology, body);
  ends.reserve(ends.size() + components.size());
  for (const Component& c : components) {
    writer.write(c.node, c.annotations, false);
    ends.push_back(body.size());
  }
}

bool write_functional_to(const Ontology& ontology, ComponentOrder order, IriForm form, TextSink sink) {
  TextPieces pieces(sink);
  std::string& out = pieces.text();
  const auto prefixes = sorted_prefixes(ontology);
  const PrefixedNames names(prefixes);
  // Prefix declarations always use full IRIs, whatever form the body uses; the same sorted list
  // feeds the prefixed names.
  for (const auto& [name, iri] : prefixes) {
    out.append("Prefix(");
    out.append(name);
    out.append(":=");
    write_iri(out, iri);
    out.append(")\n");
  }
  out.append("Ontology(");
  // A version IRI is written only after an ontology IRI.
  if (IriId id = ontology.ontology_iri()) {
    write_iri(out, ontology.iri(id));
    if (IriId version = ontology.version_iri()) {
      out.push_back(' ');
      write_iri(out, ontology.iri(version));
    }
  }
  out.push_back('\n');
  // One writer for every component (the buffer is always the same one).
  std::optional<Writer> writer;
  const bool written = write_component_lines(ontology, order, pieces, [&](const Component& c, std::string& buffer) {
    // The writer is bound to the buffer the callback receives, so it is made on the first call
    // rather than up front.
    if (!writer) writer.emplace(ontology, buffer, form == IriForm::Prefixed ? &names : nullptr);
    writer->write(c.node, c.annotations, false);
    return true;
  });
  // When the sink stopped the writing, the closing bracket is not written.
  if (!written) return false;
  out.append(")\n");
  return pieces.flush();
}

// The result of the write is dropped; the string holds whatever the sink received.
std::string write_functional(const Ontology& ontology, ComponentOrder order, IriForm form) {
  std::string out;
  (void)write_functional_to(ontology, order, form, append_to(out));
  return out;
}

}  // namespace trelvanic_owl
