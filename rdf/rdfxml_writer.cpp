#include "rdf/rdfxml_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include "core/vocabulary.h"
#include "owl/text_pieces.h"
#include "owl/write_progress.h"
#include "owl/xml_text.h"
#include "rdf/vocab.h"

namespace trelvanic_rdf {

namespace {

using trelvanic_core::kRdfNamespaceIri;

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Where the local name of a predicate starts: the longest ASCII XML name
// (NCName) that ends the IRI; nothing when it ends in no name.
std::optional<std::size_t> local_name_start(std::string_view iri) {
  std::size_t start = iri.size();
  while (start > 0 && is_name_char(iri[start - 1])) --start;
  while (start < iri.size() && !is_name_start(iri[start])) ++start;
  if (start == iri.size() || start == 0) return std::nullopt;
  return start;
}

// The names of the RDF namespace that RDF/XML gives a meaning of its own as
// a property element.
bool is_reserved_property(std::string_view iri) {
  if (!iri.starts_with(kRdfNamespaceIri)) return false;
  const std::string_view local = iri.substr(kRdfNamespaceIri.size());
  for (std::string_view name : {"RDF", "ID", "about", "parseType", "resource", "nodeID", "datatype", "li",
                                "Description", "aboutEach", "aboutEachPrefix", "bagID"}) {
    if (local == name) return true;
  }
  return false;
}

// The first character of `text` that XML 1.0 does not allow, as a code
// point; nothing when every one is allowed. `text` is UTF-8.
std::optional<unsigned> disallowed_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const auto c = trelvanic_owl::xml_forbidden_at(text, i)) return c;
  }
  return std::nullopt;
}

class XmlOut {
 public:
  explicit XmlOut(std::string& out) : out_(out) {}

  void raw(std::string_view text) { out_.append(text); }

  // Attribute value between double quotes, and element text. Every text
  // was checked for characters XML cannot carry before writing began
  // (check_characters), so the escaping never stops early.
  void attribute(std::string_view text) { trelvanic_owl::append_xml_escaped(out_, text, trelvanic_owl::XmlPlace::Attribute); }
  void text(std::string_view text) { trelvanic_owl::append_xml_escaped(out_, text, trelvanic_owl::XmlPlace::Content); }

 private:
  std::string& out_;
};

std::unexpected<Error> cannot(std::string_view what, std::string_view why) {
  return make_error(ErrorKind::Mapping, fmt::format("cannot write {} as RDF/XML: {}", what, why));
}

// The element name (prefix:local) of each predicate, and of each class a
// subject's first triple types it with, where a typed node element can
// stand for that triple.
struct Names {
  absl::flat_hash_map<std::uint32_t, std::string> element;  // by predicate term id
  absl::flat_hash_map<std::uint32_t, std::string> type_element;  // by class term id
  std::vector<std::pair<std::string, std::string>> namespaces;  // (prefix, namespace), as declared
};

// Whether the triple at `i` is the first of its subject and types it with a
// class a typed node element may name: an IRI outside the RDF namespace
// (whose names RDF/XML reserves or reads as containers) ending in a name.
bool typed_node(const RdfDocument& document, std::size_t i) {
  const TripleIds& t = document.triples[i];
  if ((i > 0 && document.triples[i - 1].subject == t.subject) || t.predicate != vocab::kRdfType) return false;
  if (!document.terms.is_iri(t.object)) return false;
  const std::string_view iri = document.terms.text(t.object);
  return !iri.starts_with(kRdfNamespaceIri) && !disallowed_character(iri) && local_name_start(iri).has_value();
}

std::expected<Names, Error> predicate_names(const RdfDocument& document) {
  const TermTable& terms = document.terms;
  Names names;
  // The namespace of each predicate and typing class, then a prefix per
  // namespace.
  std::map<std::string, std::string, std::less<>> prefix_of;  // namespace -> prefix
  absl::flat_hash_map<std::uint32_t, std::size_t> seen, seen_types;
  for (std::size_t i = 0; i < document.triples.size(); ++i) {
    const TripleIds& t = document.triples[i];
    if (typed_node(document, i) && !seen_types.contains(t.object.value)) {
      const std::string_view iri = terms.text(t.object);
      const std::size_t start = *local_name_start(iri);
      seen_types.emplace(t.object.value, start);
      prefix_of.try_emplace(std::string(iri.substr(0, start)));
    }
    if (seen.contains(t.predicate.value)) continue;
    const std::string_view iri = terms.text(t.predicate);
    if (is_reserved_property(iri)) return cannot(fmt::format("the predicate <{}>", iri), "RDF/XML reserves that name");
    // Its namespace part goes into an attribute: the same characters as
    // every other text.
    if (const auto c = disallowed_character(iri)) {
      return cannot(fmt::format("the predicate <{}>", iri), fmt::format("XML 1.0 does not allow the character U+{:04X}", *c));
    }
    const auto start = local_name_start(iri);
    if (!start) return cannot(fmt::format("the predicate <{}>", iri), "it does not end in an XML name");
    seen.emplace(t.predicate.value, *start);
    prefix_of.try_emplace(std::string(iri.substr(0, *start)));
  }
  std::map<std::string, bool, std::less<>> taken{{"rdf", true}};
  for (auto& [ns, prefix] : prefix_of) {
    if (ns == kRdfNamespaceIri) {
      prefix = "rdf";
      continue;
    }
    for (const auto& [name, iri] : document.prefixes) {
      if (iri == ns && !name.empty() && name != "rdf" && !taken.contains(name)) {
        prefix = name;
        taken.emplace(name, true);
        break;
      }
    }
  }
  // The document's other prefixes are declared as well, under their names.
  for (const auto& [name, iri] : document.prefixes) {
    if (name.empty() || taken.contains(name) || prefix_of.contains(iri) || disallowed_character(iri)) continue;
    taken.emplace(name, true);
    names.namespaces.emplace_back(name, iri);
  }
  std::size_t next = 0;
  for (auto& [ns, prefix] : prefix_of) {
    while (prefix.empty()) {
      std::string candidate = fmt::format("ns{}", ++next);
      if (taken.emplace(candidate, true).second) prefix = std::move(candidate);
    }
    names.namespaces.emplace_back(prefix, ns);
  }
  std::sort(names.namespaces.begin(), names.namespaces.end());
  const auto qname = [&](std::uint32_t id, std::size_t start) {
    const std::string_view iri = terms.text(TermId{id});
    const auto it = prefix_of.find(iri.substr(0, start));
    return fmt::format("{}:{}", it->second, iri.substr(start));
  };
  for (const auto& [id, start] : seen) names.element.emplace(id, qname(id, start));
  for (const auto& [id, start] : seen_types) names.type_element.emplace(id, qname(id, start));
  return names;
}

// Whether the path of an IRI has a "." or ".." segment, which a reader
// resolving an rdf:about or rdf:resource value removes: anywhere in the
// path, its first segment included ("http:./a" as much as "http://h/./a").
bool has_dot_segment(std::string_view iri) {
  std::string_view rest = iri.substr(0, iri.find_first_of("?#"));
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) rest.remove_prefix(colon + 1);
  if (rest.starts_with("//")) {
    const auto path = rest.find('/', 2);
    rest = path == std::string_view::npos ? std::string_view() : rest.substr(path);
  }
  while (!rest.empty()) {
    if (rest.front() == '/') rest.remove_prefix(1);
    const std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment == "." || segment == "..") return true;
    rest.remove_prefix(segment.size());
  }
  return false;
}

// Checks that every text the document writes is allowed in XML 1.0.
std::expected<void, Error> check_characters(const TermTable& terms, TermId id) {
  const std::string_view text = terms.text(id);
  if (const auto c = disallowed_character(text)) {
    return cannot(terms.display(id), fmt::format("XML 1.0 does not allow the character U+{:04X}", *c));
  }
  if (terms.is_iri(id) && has_dot_segment(text)) {
    return cannot(terms.display(id), "a reader resolves the dot segments of its path away");
  }
  if (terms.is_literal(id) && !terms.lang(id).empty()) return {};
  if (terms.is_literal(id) && terms.datatype(id)) return check_characters(terms, terms.datatype(id));
  return {};
}

}  // namespace

std::expected<void, Error> write_rdfxml_to(const RdfDocument& document, absl::FunctionRef<bool(std::string_view)> sink) try {
  const TermTable& terms = document.terms;
  auto names = predicate_names(document);
  if (!names) return std::unexpected(std::move(names.error()));
  trelvanic_owl::TextPieces pieces(sink);
  XmlOut xml(pieces.text());
  const auto stopped = [] { return make_error(ErrorKind::Internal, "RDF writer stopped: the text could not be handed on"); };
  // Whether each term's characters were checked (check_characters).
  std::vector<std::uint8_t> checked(terms.size(), 0);
  xml.raw("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rdf:RDF");
  for (const auto& [prefix, ns] : names->namespaces) {
    xml.raw(" xmlns:");
    xml.raw(prefix);
    xml.raw("=\"");
    xml.attribute(ns);
    xml.raw("\"");
  }
  if (std::none_of(names->namespaces.begin(), names->namespaces.end(),
                   [](const auto& n) { return n.first == "rdf"; })) {
    xml.raw(" xmlns:rdf=\"");
    xml.raw(kRdfNamespaceIri);
    xml.raw("\"");
  }
  xml.raw(">\n");
  TermId subject{};
  std::string_view node_element;  // the element the subject is written in
  // Each triple counts one on the thread's progress.
  trelvanic_owl::WriteProgress progress(document.triples.size());
  for (std::size_t i = 0; i < document.triples.size(); ++i) {
    const TripleIds& t = document.triples[i];
    progress.step();
    if (!pieces.pass()) return stopped();
    for (TermId id : {t.subject, t.object}) {
      if (checked[id.value]) continue;
      if (auto ok = check_characters(terms, id); !ok) return std::unexpected(std::move(ok.error()));
      checked[id.value] = 1;
    }
    if (t.subject != subject) {
      if (subject) {
        xml.raw("  </");
        xml.raw(node_element);
        xml.raw(">\n");
      }
      subject = t.subject;
      // A first triple typing the subject is the node element's name.
      const bool typed = typed_node(document, i);
      node_element = typed ? std::string_view(names->type_element.at(t.object.value)) : "rdf:Description";
      xml.raw("  <");
      xml.raw(node_element);
      xml.raw(terms.is_blank(subject) ? " rdf:nodeID=\"" : " rdf:about=\"");
      xml.attribute(terms.text(subject));
      xml.raw("\">\n");
      if (typed) continue;
    }
    const std::string& element = names->element.at(t.predicate.value);
    xml.raw("    <");
    xml.raw(element);
    switch (terms.kind(t.object)) {
      case TermKind::Iri:
      case TermKind::Blank:
        xml.raw(terms.is_blank(t.object) ? " rdf:nodeID=\"" : " rdf:resource=\"");
        xml.attribute(terms.text(t.object));
        xml.raw("\"/>\n");
        continue;
      case TermKind::Literal: break;
    }
    if (const std::string_view tag = terms.lang(t.object); !tag.empty()) {
      xml.raw(" xml:lang=\"");
      xml.attribute(tag);
      xml.raw("\"");
    } else if (const TermId dt = terms.datatype(t.object)) {
      xml.raw(" rdf:datatype=\"");
      xml.attribute(terms.text(dt));
      xml.raw("\"");
    }
    xml.raw(">");
    xml.text(terms.text(t.object));
    xml.raw("</");
    xml.raw(element);
    xml.raw(">\n");
  }
  if (subject) {
    xml.raw("  </");
    xml.raw(node_element);
    xml.raw(">\n");
  }
  xml.raw("</rdf:RDF>\n");
  progress.finish();
  if (!pieces.flush()) return stopped();
  return {};
} catch (const std::bad_alloc&) {
  return make_error(ErrorKind::Internal, "out of memory while writing RDF");
}

std::expected<std::string, Error> write_rdfxml(const RdfDocument& document) {
  std::string out;
  if (auto done = write_rdfxml_to(document, trelvanic_owl::append_to(out)); !done) {
    return std::unexpected(std::move(done.error()));
  }
  return out;
}

}  // namespace trelvanic_rdf
