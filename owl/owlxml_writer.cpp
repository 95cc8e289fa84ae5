#include "owl/owlxml_writer.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "owl/component_lines.h"
#include "owl/prefixed_names.h"
#include "owl/xml_text.h"
#include "owl/owlxml_reader.h"

namespace trelvanic_owl {
namespace {

// Whether `iri` starts with a scheme (a letter, then letters, digits, '+',
// '-' or '.', then ':'): a reader resolves any other IRI against the
// document's base, so it would not read back as written.
bool absolute_iri(std::string_view iri) {
  const size_t colon = iri.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(iri[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(iri[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

class XmlWriter {
 public:
  // With `names`, entities and IRIs they cover are written with
  // abbreviatedIRI attributes and AbbreviatedIRI elements.
  XmlWriter(const Ontology& ontology, std::string& out, const PrefixedNames* names = nullptr)
      : o_(ontology), out_(out), names_(names) {}

  [[nodiscard]] const std::optional<Error>& error() const { return error_; }

  // Text content: '&', '<', '>' as entities, a carriage return as a
  // character reference (XML would read it as a line feed).
  void text(std::string_view t) {
    if (const size_t bad = append_xml_escaped(out_, t, XmlPlace::Content); bad != std::string_view::npos) refuse(t, bad);
  }

  // An attribute value in double quotes: white space other than the space
  // as character references (XML would turn it into spaces).
  void attribute(std::string_view name, std::string_view value) {
    out_.push_back(' ');
    out_.append(name);
    out_.append("=\"");
    if (const size_t bad = append_xml_escaped(out_, value, XmlPlace::Attribute); bad != std::string_view::npos)
      return refuse(value, bad);
    out_.push_back('"');
  }

  // Renders `root` with the component annotations `annotations` (0: none)
  // as the first children of the root element.
  void write(NodeId root, NodeId annotations) {
    std::vector<Item>& todo = todo_;
    todo.clear();
    todo.push_back(Item{root, {}});
    while (!todo.empty() && !error_) {
      const Item item = todo.back();
      todo.pop_back();
      if (!item.node) {
        out_.append("</");
        out_.append(item.close);
        out_.push_back('>');
        continue;
      }
      const NodeId n = item.node;
      const Kind kind = o_.kind(n);
      const std::string_view name = kind_name(kind);
      if (kind_role(kind) == KindRole::Entity || kind == Kind::Variable) {
        out_.push_back('<');
        out_.append(name);
        if (const auto p = abbreviated(o_.iri_text(n))) {
          out_.append(" abbreviatedIRI=\"");
          append_prefixed(*p);
          out_.push_back('"');
        } else {
          iri_attribute("IRI", o_.iri_text(n));
        }
        out_.append("/>");
        continue;
      }
      if (kind == Kind::Iri) {
        if (const auto p = abbreviated(o_.iri_text(n))) {
          out_.append("<AbbreviatedIRI>");
          append_prefixed(*p);
          out_.append("</AbbreviatedIRI>");
          continue;
        }
        out_.append("<IRI>");
        if (!absolute_iri(o_.iri_text(n))) refuse_relative(o_.iri_text(n));
        text(o_.iri_text(n));
        out_.append("</IRI>");
        continue;
      }
      if (kind == Kind::AnonymousIndividual) {
        out_.append("<AnonymousIndividual");
        attribute("nodeID", o_.node_label(n));
        out_.append("/>");
        continue;
      }
      if (kind == Kind::Literal) {
        out_.append("<Literal");
        if (const TextId language = o_.literal_language(n)) {
          attribute("xml:lang", o_.text(language));
        } else if (const IriId datatype = o_.literal_datatype(n)) {
          iri_attribute("datatypeIRI", o_.iri(datatype));
        }
        out_.push_back('>');
        text(o_.literal_lexical(n));
        out_.append("</Literal>");
        continue;
      }

      // Every other kind is an element over its operand nodes, with the
      // attribute some kinds take from their first operand.
      const auto words = o_.words(n);
      size_t first = 0;
      size_t last = words.size();
      out_.push_back('<');
      out_.append(name);
      if (is_cardinality(kind)) {
        attribute("cardinality", fmt::format("{}", words[0]));
        first = 1;
      } else if (kind == Kind::FacetRestriction || kind == Kind::BuiltInAtom) {
        iri_attribute(kind == Kind::FacetRestriction ? "facet" : "IRI", o_.iri_text(NodeId(words[0])));
        first = 1;
      }
      NodeId own_annotations;
      if (kind == Kind::Annotation) {
        own_annotations = NodeId(words[2]);
        last = 2;
      } else if (n == root) {
        own_annotations = annotations;
      }
      if (kind == Kind::Import) {
        out_.push_back('>');
        if (!absolute_iri(o_.iri_text(NodeId(words[0])))) refuse_relative(o_.iri_text(NodeId(words[0])));
        text(o_.iri_text(NodeId(words[0])));
        out_.append("</Import>");
        continue;
      }
      out_.push_back('>');
      todo.push_back(Item{NodeId(), name});
      for (size_t i = last; i-- > first;) {
        if (words[i] != 0) todo.push_back(Item{NodeId(words[i]), {}});
      }
      if (own_annotations) {
        const auto list = o_.operands(own_annotations);
        for (size_t i = list.size(); i-- > 0;) todo.push_back(Item{list[i], {}});
      }
    }
  }

  // An attribute holding an IRI, which must be absolute.
  void iri_attribute(std::string_view name, std::string_view iri) {
    if (!absolute_iri(iri)) refuse_relative(iri);
    attribute(name, iri);
  }

 private:
  [[nodiscard]] std::optional<PrefixedName> abbreviated(std::string_view iri) const {
    // (a relative IRI is refused as it stands, abbreviated or not)
    return names_ && absolute_iri(iri) ? names_->split(iri) : std::nullopt;
  }
  // A prefixed name's characters need no escape in XML text or attributes.
  void append_prefixed(const PrefixedName& p) {
    out_.append(p.name);
    out_.push_back(':');
    out_.append(p.local);
  }

  void refuse_relative(std::string_view iri) {
    if (!error_) {
      error_ = Error(ErrorKind::Unwritable,
                     fmt::format("OWL/XML cannot hold the relative IRI '{}'", iri.substr(0, 200)));
    }
  }
  // The character at `at` of `text`, which XML cannot carry.
  void refuse(std::string_view text, size_t at) {
    if (error_) return;
    const unsigned c = xml_forbidden_at(text, at).value_or(static_cast<unsigned char>(text[at]));
    error_ = Error(ErrorKind::Unwritable, fmt::format("OWL/XML cannot hold the {}character U+{:04X}",
                                                      c < 0x20 ? "control " : "", c));
  }

  const Ontology& o_;
  std::string& out_;
  const PrefixedNames* names_;
  std::optional<Error> error_;
  // A node to open, or (node 0) the name of an element to close.
  struct Item {
    NodeId node;
    std::string_view close;
  };
  std::vector<Item> todo_;
};

}  // namespace

Result<void> write_owlxml_to(const Ontology& ontology, ComponentOrder order, IriForm form, TextSink sink) {
  TextPieces pieces(sink);
  std::string& out = pieces.text();
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ontology xmlns=\"");
  out.append(kOwlNamespace);
  out.push_back('"');
  XmlWriter head(ontology, out);
  if (const IriId id = ontology.ontology_iri()) {
    head.iri_attribute("ontologyIRI", ontology.iri(id));
    if (const IriId version = ontology.version_iri()) head.iri_attribute("versionIRI", ontology.iri(version));
  }
  out.append(">\n");
  const auto prefixes = sorted_prefixes(ontology);
  const PrefixedNames names(prefixes);
  for (const auto& [name, iri] : prefixes) {
    out.append("<Prefix");
    head.attribute("name", name);
    head.attribute("IRI", iri);
    out.append("/>\n");
  }
  if (head.error()) return std::unexpected(*head.error());

  // One writer for every component (the buffer is always the same one).
  std::optional<XmlWriter> writer;
  const bool written = write_component_lines(ontology, order, pieces, [&](const Component& c, std::string& buffer) {
    if (!writer) writer.emplace(ontology, buffer, form == IriForm::Prefixed ? &names : nullptr);
    writer->write(c.node, c.annotations);
    return !writer->error().has_value();
  });
  if (writer && writer->error()) return std::unexpected(*writer->error());
  out.append("</Ontology>\n");
  if (!written || !pieces.flush()) return std::unexpected(Error(ErrorKind::Unwritable, "the text could not be handed on"));
  return {};
}

Result<std::string> write_owlxml(const Ontology& ontology, ComponentOrder order, IriForm form) {
  std::string out;
  if (auto done = write_owlxml_to(ontology, order, form, append_to(out)); !done) return std::unexpected(done.error());
  return out;
}

}  // namespace trelvanic_owl
