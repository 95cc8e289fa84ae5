/*
 * Reads an RDF/XML document into a Graph through libxml2's SAX push parser. Before parsing,
 * read_rdfxml checks the text, the element nesting depth, the size after entity expansion and the
 * base IRI. It then feeds the text in chunks to callbacks that find the Reader through the parser
 * context. The Reader keeps one Frame per open element, whose kind decides what that element's
 * children mean, beside stacks of xml:base and xml:lang values. It writes triples as soon as their
 * parts are known. The first error is kept and stops the parser, and every later callback returns
 * at once.
 */
#include "rdf/rdfxml_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "core/vocabulary.h"
#include "owl/iri_resolve.h"
#include "owl/prefixes.h"
#include "owl/xml_entities.h"
#include "owl/xml_text.h"
#include "xmllib/libxml.h"
#include "rdf/detail/xml_literal.h"
#include "rdf/vocab.h"

namespace trelvanic_rdf {

using trelvanic_xmllib::xml;

namespace {

// Bytes handed to the push parser per call; only the final call carries the terminate flag.
constexpr std::size_t kChunkSize = 1 << 16;
// Used as the base when ReadOptions::base_iri is empty; relative rdf:about values and rdf:ID
// values are resolved against it.
constexpr const char* kDefaultBase = "urn:trelvanic:document";
using trelvanic_core::kRdfNamespaceIri;
constexpr std::string_view kXmlNs = trelvanic_core::kXmlNamespaceIri;
constexpr std::string_view kRdfsNs = trelvanic_core::kRdfsNamespaceIri;

// A null pointer becomes an empty view, so an absent prefix or URI compares equal to "".
// read_attributes checks the pointer itself where that difference matters.
std::string_view sv(const xmlChar* s) {
  return s == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(s));
}

// What the children of an open element are.
enum class FrameKind : std::uint8_t {
  Root,           // rdf:RDF: node elements
  Node,           // a node element: property elements about `subject`
  Property,       // a property element: text, or one node element (its object)
  EmptyProperty,  // object given by rdf:resource, rdf:nodeID or property attributes: nothing
  Resource,       // rdf:parseType="Resource": property elements about the blank node `object`
  Collection,     // rdf:parseType="Collection": node elements, the members of a list
  Literal,        // rdf:parseType="Literal": XML content kept as an XML literal
};

// One per open element, pushed in start_element and popped in end_element. A TermId whose value is
// 0 means "none"; end_element relies on this to tell whether a Property frame got a node element
// as its object.
struct Frame {
  FrameKind kind;
  bool own_base = false;  // pushed a base of its own (popped with it)
  bool own_lang = false;
  TermId subject;    // Node: the node; property kinds: the subject of the triple
  TermId predicate;  // property kinds
  TermId reify;      // property kinds: the statement named by rdf:ID, or none
  TermId datatype;   // Property: rdf:datatype
  TermId object;     // Property: the node element read; Resource: the blank node;
                     // Collection: the last list cell
  std::uint32_t li = 0;  // Node, Resource: the last rdf:li number given out
};

// The RDF-namespace and XML-namespace attributes of an element, the rest
// by their index in libxml2's attribute array.
struct Attributes {
  // An optional separates an absent attribute from an empty one; for example, rdf:about="" still
  // resolves, to the base itself.
  std::optional<std::string_view> about, id, node_id, resource, datatype, parse_type, type, base, lang;
  bool resource_prefixed = false;  // rdf:resource written with a prefix of the RDF namespace
  // Indexes into libxml2's attribute array, five pointers per attribute (local name, prefix, URI,
  // value start, value end). They are read back through current_attributes_, so they are only good
  // during the start callback that filled them.
  std::vector<int> properties;
};

// Holds all the parsing state between SAX callbacks; the free functions below forward each
// callback here.
class Reader {
 public:
  // text_bytes bounds how many bytes of long built IRIs may be interned. The RDF terms are
  // interned here, before anything from the document.
  Reader(Graph& graph, const ReadOptions& options, std::size_t text_bytes)
      : graph_(graph), terms_(graph.terms()), options_(options), text_bytes_(text_bytes),
        cancel_(options.cancel) {
    // The bottom of the base stack; xml:base values are pushed above it and resolved against
    // whatever is on top.
    bases_.emplace_back(options.base_iri.empty() ? kDefaultBase : options.base_iri);
    langs_.emplace_back();
    rdf_type_ = rdf_iri("type");
    rdf_first_ = rdf_iri("first");
    rdf_rest_ = rdf_iri("rest");
    rdf_nil_ = rdf_iri("nil");
    rdf_statement_ = rdf_iri("Statement");
    rdf_subject_ = rdf_iri("subject");
    rdf_predicate_ = rdf_iri("predicate");
    rdf_object_ = rdf_iri("object");
    rdf_xml_literal_ = rdf_iri("XMLLiteral");
  }

  // Null until read_rdfxml has created the context; while it is null, failures neither stop the
  // parser nor report a position.
  xmlParserCtxtPtr ctxt = nullptr;
  // Only the first error is kept; every handler returns early once it is set.
  std::optional<Error> error;
  ReadStats stats;

  void start_element(const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nb_namespaces,
                     const xmlChar** namespaces, int nb_attributes, const xmlChar** attributes) {
    if (error) return;
    // Inside a parseType="Literal" element, every element is copied into the literal writer.
    // literal_depth_ counts the nesting, so end_element knows when the literal's own element
    // closes.
    if (literal_depth_ > 0) {
      ++literal_depth_;
      literal_.start_element(local, prefix, uri, nb_namespaces, namespaces, nb_attributes, attributes);
      return;
    }
    // RDF/XML names are namespace plus local name, so an element with no namespace cannot name
    // anything.
    if (uri == nullptr) {
      fail_syntax(fmt::format("element '{}' has no namespace", sv(local)));
      return;
    }
    if (!read_attributes(nb_attributes, attributes)) return;
    // The document element's namespace declarations are the document's
    // prefixes (the default namespace as the empty name).
    if (frames_.empty()) {
      // namespaces holds prefix/URI pairs; a null prefix is the default namespace. An empty URI
      // (an undeclaration) sets no prefix.
      for (int i = 0; i < nb_namespaces; ++i) {
        const xmlChar* name = namespaces[2 * i];
        const xmlChar* ns = namespaces[2 * i + 1];
        if (ns != nullptr && *ns != 0) graph_.set_prefix(name == nullptr ? std::string_view() : sv(name), sv(ns));
      }
    }
    const std::optional<FrameKind> parent = frames_.empty() ? std::nullopt : std::optional(frames_.back().kind);
    Frame f{};
    // The element's own xml:base and xml:lang are pushed before its IRIs and literals are made, so
    // they apply to that same element's attributes.
    if (attrs_.base) {
      push_base(*attrs_.base);
      f.own_base = true;
    }
    if (attrs_.lang) {
      langs_.emplace_back(*attrs_.lang);
      f.own_lang = true;
    }
    const std::string_view ns = sv(uri);
    const std::string_view name = sv(local);
    // rdf:RDF is only a Root when it is the document element; anywhere else it reaches the node or
    // property checks, which refuse it. A document element that is not rdf:RDF is read as a node
    // element.
    if (!parent.has_value() && ns == kRdfNamespaceIri && name == "RDF") {
      f.kind = FrameKind::Root;
      frames_.push_back(f);
      return;
    }
    if (parent == FrameKind::EmptyProperty || parent == FrameKind::Literal) {
      frames_.push_back(f);
      fail_syntax(fmt::format("element '{}' inside an empty property element", name));
      return;
    }
    // Children of Root, Property and Collection frames, and the document element itself, are node
    // elements; children of Node and Resource frames are property elements.
    const bool node = !parent.has_value() || parent == FrameKind::Root || parent == FrameKind::Property ||
                      parent == FrameKind::Collection;
    if (node) {
      start_node_element(f, ns, name);
    } else {
      start_property_element(f, ns, name, prefix != nullptr);
    }
  }

  // A literal_depth_ above 1 means an element inside the XML literal is closing. A depth of 1
  // means the parseType="Literal" element itself is closing, so the depth drops to 0 and its frame
  // is handled below.
  void end_element() {
    if (error) return;
    if (literal_depth_ > 1) {
      --literal_depth_;
      literal_.end_element();
      return;
    }
    literal_depth_ = 0;
    if (frames_.empty()) return;
    const Frame f = frames_.back();
    switch (f.kind) {
      case FrameKind::Property:
        // No node element was read as the object, so the collected text becomes the literal: typed
        // by rdf:datatype if given, else tagged with the current language. The element's own
        // xml:lang is still on the stack at this point.
        if (f.object.value == 0) {
          const TermId lit = f.datatype.value != 0 ? terms_.literal(text_, f.datatype)
                                                   : terms_.literal(text_, {}, langs_.back());
          statement(f, lit);
        }
        break;
      // An empty collection makes rdf:nil the object. Otherwise the last cell is closed; for
      // members a and b the result is s p c1, c1 first a, c1 rest c2, c2 first b, c2 rest nil.
      case FrameKind::Collection:
        if (f.object.value == 0) {
          statement(f, rdf_nil_);
        } else {
          add(f.object, rdf_rest_, rdf_nil_);
        }
        break;
      case FrameKind::Literal:
        statement(f, terms_.literal(literal_.lexical(), rdf_xml_literal_));
        break;
      case FrameKind::Root:
      case FrameKind::Node:
      case FrameKind::EmptyProperty:
      case FrameKind::Resource:
        break;
    }
    // Popped only after the frame's triples are written, so the element's own base and language
    // held for them.
    if (f.own_base) bases_.pop_back();
    if (f.own_lang) langs_.pop_back();
    frames_.pop_back();
    text_.clear();
  }

  // libxml2 may split one text run over several calls, so text_ appends. Text outside Property
  // frames and literals, such as whitespace between elements, is dropped.
  void characters(const xmlChar* ch, int len) {
    if (error) return;
    const std::string_view s(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len));
    if (literal_depth_ > 0) {
      literal_.append_text(s);
    } else if (!frames_.empty() && frames_.back().kind == FrameKind::Property) {
      text_.append(s);
    }
  }

  void xml_error(const xmlError* e) {
    // Warnings are ignored; only errors and fatal errors end the read.
    if (error || e == nullptr || e->level < XML_ERR_ERROR) return;
    // A namespace name that does not parse as a URI: in RDF/XML it is the
    // first part of IRIs, which may hold what a URI may not (non-ASCII
    // letters); libxml2 binds it all the same, and the IRIs made from it
    // are judged as IRIs.
    if (e->domain == XML_FROM_NAMESPACE && e->code == XML_WAR_NS_URI) return;
    std::string_view text = e->message != nullptr ? std::string_view(e->message) : "XML error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    // libxml2 gives a line but no column, so the column is 0.
    error = syntax_error(options_, e->line > 0 ? static_cast<std::uint32_t>(e->line) : 0, 0,
                         fmt::format("XML parser error: {}", text));
    xml().stop_parser(ctxt);
  }

  // Reports no position; it is used for limits, cancellation and out-of-memory.
  void fail(ErrorKind kind, std::string message) {
    if (error) return;
    error = Error{kind, std::move(message), 0, 0};
    if (ctxt != nullptr) xml().stop_parser(ctxt);
  }

 private:
  // Takes its line and column from the parser's position at the current callback.
  void fail_syntax(std::string_view text) {
    if (error) return;
    const int line = ctxt != nullptr ? xml().sax2_get_line_number(ctxt) : 0;
    const int column = ctxt != nullptr ? xml().sax2_get_column_number(ctxt) : 0;
    error = syntax_error(options_, line > 0 ? static_cast<std::uint32_t>(line) : 0,
                         column > 0 ? static_cast<std::uint32_t>(column) : 0, text);
    if (ctxt != nullptr) xml().stop_parser(ctxt);
  }

  // Namespace plus local name, interned directly without going through built_iri's length
  // allowance.
  TermId rdf_iri(std::string_view local) {
    scratch_.assign(kRdfNamespaceIri);
    scratch_.append(local);
    return terms_.iri(scratch_);
  }

  // An IRI the reader built (from a namespace and a name, or against a
  // base). A namespace used many times could build gigabytes of long IRIs
  // from a small document, so the distinct IRIs longer than the limit may
  // not add up to more than the document's length; one written out in full
  // pays for itself.
  TermId built_iri(std::string_view text) {
    if (text.size() <= trelvanic_owl::kMaxBuiltIriBytes) return terms_.iri(text);
    // An IRI already in the table costs nothing, so repeats of one long IRI count once.
    if (auto known = terms_.find_iri(text)) return *known;
    long_iri_bytes_ += text.size();
    // For a 1000-byte document, two distinct 600-byte built IRIs add up to 1200 bytes, so the
    // second one fails.
    if (long_iri_bytes_ > text_bytes_) {
      fail(ErrorKind::Limit, std::string(trelvanic_owl::kBuiltIriTooLong));
      // The value-0 id makes statement skip the triple; the error is already set.
      return TermId{};
    }
    return terms_.iri(text);
  }

  TermId resolve(std::string_view reference) {
    // A reference with a scheme is resolved against an empty base, so it ignores xml:base; others
    // resolve against the innermost base.
    if (trelvanic_owl::has_iri_scheme(reference)) {
      scratch_.clear();
      trelvanic_owl::resolve_iri_into({}, reference, scratch_);
    } else {
      scratch_.clear();
      trelvanic_owl::resolve_iri_into(bases_.back(), reference, scratch_);
    }
    return built_iri(scratch_);
  }

  // Builds "#id" resolved against the current base. Each resulting IRI may be used only once per
  // document, so the same rdf:ID under different bases is allowed.
  TermId rdf_id_iri(std::string_view id) {
    if (!is_xml_name(id)) {
      fail_syntax(fmt::format("Illegal rdf:ID value '{}'", id));
      return TermId{};
    }
    scratch_.clear();
    scratch_.push_back('#');
    scratch_.append(id);
    // Copied because resolve clears scratch_ before reading the reference.
    const std::string ref = scratch_;
    const TermId iri = resolve(ref);
    if (!error && !ids_.insert(iri.value).second) fail_syntax(fmt::format("Duplicated rdf:ID value '{}'", id));
    return iri;
  }

  // The nodeID is used as the blank label as written, so the same value anywhere in the document
  // names the same node.
  TermId node_id(std::string_view id) {
    if (!is_xml_name(id)) {
      fail_syntax(fmt::format("Illegal rdf:nodeID value '{}'", id));
      return TermId{};
    }
    return terms_.blank(id);
  }

  // Labels run "#g1", "#g2" and so on. is_xml_name refuses '#', so these cannot collide with an
  // rdf:nodeID label.
  TermId fresh() {
    char buf[32];
    const auto r = fmt::format_to_n(buf, sizeof buf, "#g{}", ++next_blank_);
    return terms_.blank(std::string_view(buf, r.size));
  }

  TermId element_iri(std::string_view ns, std::string_view name) {
    scratch_.assign(ns);
    scratch_.append(name);
    return built_iri(scratch_);
  }

  // An XML NCName, by its ASCII characters; other characters pass.
  static bool is_xml_name(std::string_view s) {
    if (s.empty()) return false;
    const auto c0 = static_cast<unsigned char>(s[0]);
    // c | 0x20 folds ASCII upper case onto lower case, so a single range covers both. For example,
    // "a1" and "_x" pass, while "1a", "" and "a:b" fail.
    if (!(c0 >= 0x80 || c0 == '_' || ((c0 | 0x20) >= 'a' && (c0 | 0x20) <= 'z'))) return false;
    for (const char ch : s.substr(1)) {
      const auto c = static_cast<unsigned char>(ch);
      if (c >= 0x80 || c == '_' || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
          ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
        continue;
      }
      return false;
    }
    return true;
  }

  // An xml:base may itself be relative; it is resolved against the enclosing base before being
  // pushed.
  void push_base(std::string_view value) {
    std::string next;
    trelvanic_owl::resolve_iri_into(bases_.back(), value, next);
    bases_.push_back(std::move(next));
  }

  void add(TermId s, TermId p, TermId o) {
    if (error) return;
    // Cancellation is checked before every triple, so a cancelled read stops at the next triple it
    // would add.
    if (cancel_()) {
      fail(ErrorKind::Internal, std::string(kCancelledText));
      return;
    }
    ++stats.triples;
    graph_.add(s, p, o);
  }

  // The triple of a property element, and its reification when the
  // element carries rdf:ID.
  void statement(const Frame& f, TermId object) {
    // A value-0 object comes from a term that failed to build; nothing is written for it.
    if (error || object.value == 0) return;
    add(f.subject, f.predicate, object);
    if (f.reify.value == 0) return;
    // rdf:ID on a property element also writes four triples describing the statement, named by the
    // resolved ID.
    add(f.reify, rdf_type_, rdf_statement_);
    add(f.reify, rdf_subject_, f.subject);
    add(f.reify, rdf_predicate_, f.predicate);
    add(f.reify, rdf_object_, object);
  }

  bool read_attributes(int count, const xmlChar** a) {
    // Reuses the vector's capacity from the previous element instead of allocating for each
    // element.
    std::vector<int> properties = std::move(attrs_.properties);
    properties.clear();
    attrs_ = Attributes{};
    attrs_.properties = std::move(properties);
    for (int i = 0; i < count; ++i) {
      const xmlChar** at = a + 5 * i;
      const std::string_view name = sv(at[0]);
      const std::string_view ns = sv(at[2]);
      // Attribute values are not null-terminated; their length is the end pointer minus the start
      // pointer.
      const std::string_view value(reinterpret_cast<const char*>(at[3]), static_cast<std::size_t>(at[4] - at[3]));
      // Unqualified about, ID, nodeID, resource, datatype and parseType count as their rdf: forms;
      // a null URI, not just an empty one, marks an unqualified attribute.
      if (ns == kRdfNamespaceIri || (ns.empty() && at[2] == nullptr)) {
        if (name == "about") {
          attrs_.about = value;
        } else if (name == "ID") {
          attrs_.id = value;
        } else if (name == "nodeID") {
          attrs_.node_id = value;
        } else if (name == "resource") {
          attrs_.resource = value;
          attrs_.resource_prefixed = at[1] != nullptr;
        } else if (name == "datatype") {
          attrs_.datatype = value;
        } else if (name == "parseType") {
          attrs_.parse_type = value;
        } else if (ns.empty()) {
          continue;  // other attributes without a namespace carry nothing
        } else if (name == "type") {
          attrs_.type = value;
          attrs_.properties.push_back(i);
        } else if (name == "li" || name == "RDF" || name == "aboutEach" || name == "aboutEachPrefix" ||
                   name == "bagID" || name == "Description") {
          fail_syntax(fmt::format("rdf:{} is not allowed as an attribute", name));
          return false;
        } else {
          attrs_.properties.push_back(i);
        }
      } else if (ns == kXmlNs) {
        if (name == "base") attrs_.base = value;
        if (name == "lang") attrs_.lang = value;
      } else if (sv(at[1]).starts_with("xml") || name.starts_with("xml")) {
        continue;  // names starting with "xml" are reserved
      } else {
        attrs_.properties.push_back(i);
      }
    }
    return true;
  }

  // The property attributes of the element: a literal each, rdf:type an
  // IRI.
  void property_attributes(TermId subject, const xmlChar** a) {
    for (const int i : attrs_.properties) {
      const xmlChar** at = a + 5 * i;
      const std::string_view ns = sv(at[2]);
      const std::string_view name = sv(at[0]);
      const std::string_view value(reinterpret_cast<const char*>(at[3]), static_cast<std::size_t>(at[4] - at[3]));
      if (ns == kRdfNamespaceIri && name == "type") {
        add(subject, rdf_type_, resolve(value));
      } else {
        const TermId p = element_iri(ns, name);
        add(subject, p, terms_.literal(value, {}, langs_.back()));
      }
    }
  }

  // Takes the frame by value because start_element has already set own_base and own_lang on it.
  void start_node_element(Frame f, std::string_view ns, std::string_view name) {
    if (ns == kRdfNamespaceIri && (name == "li" || name == "RDF" || name == "ID" || name == "about" ||
                         name == "parseType" || name == "resource" || name == "nodeID" ||
                         name == "datatype" || name == "aboutEach" || name == "bagID")) {
      frames_.push_back(f);
      fail_syntax(fmt::format("rdf:{} is not allowed as a node element", name));
      return;
    }
    // The subject comes from rdf:about, else rdf:ID, else rdf:nodeID, else a fresh blank node;
    // when several are present, the first in that order is used.
    if (attrs_.about) {
      f.subject = resolve(*attrs_.about);
    } else if (attrs_.id) {
      f.subject = rdf_id_iri(*attrs_.id);
    } else if (attrs_.node_id) {
      f.subject = node_id(*attrs_.node_id);
    } else {
      f.subject = fresh();
    }
    f.kind = FrameKind::Node;
    // The node is linked to its parent before its own frame is pushed. A Property parent takes it
    // as its object, so end_element makes no literal. A Collection parent gets a new cell, which
    // becomes the property's object the first time and is chained by rdf:rest after that;
    // parent.object tracks the last cell.
    if (!frames_.empty()) {
      Frame& parent = frames_.back();
      if (parent.kind == FrameKind::Property) {
        parent.object = f.subject;
        statement(parent, f.subject);
      } else if (parent.kind == FrameKind::Collection) {
        const TermId cell = fresh();
        if (parent.object.value == 0) {
          statement(parent, cell);
        } else {
          add(parent.object, rdf_rest_, cell);
        }
        add(cell, rdf_first_, f.subject);
        parent.object = cell;
      }
    }
    frames_.push_back(f);
    // With the option set, rdfs:Class as an element name types the node owl:Class. rdf:Description
    // adds no type, and any other element name is the node's type IRI.
    if (options_.rdfs_class_as_owl_class && ns == kRdfsNs && name == "Class") {
      add(f.subject, rdf_type_, vocab::kOwlClass);
    } else if (!(ns == kRdfNamespaceIri && name == "Description")) {
      add(f.subject, rdf_type_, element_iri(ns, name));
    }
    property_attributes(f.subject, current_attributes_);
  }

  void start_property_element(Frame f, std::string_view ns, std::string_view name, bool prefixed) {
    Frame& parent = frames_.back();
    // Inside parseType="Resource", properties are about that frame's blank node; otherwise they
    // are about the enclosing node.
    f.subject = parent.object.value != 0 && parent.kind == FrameKind::Resource ? parent.object : parent.subject;
    if (ns == kRdfNamespaceIri && name == "li") {
      // rdf:li is numbered per parent frame: the first gives rdf:_1, the next rdf:_2.
      f.predicate = rdf_iri(fmt::format("_{}", ++parent.li));
    } else if (ns == kRdfNamespaceIri && (name == "RDF" || name == "Description" || name == "ID" || name == "about" ||
                                name == "parseType" || name == "resource" || name == "nodeID" ||
                                name == "datatype" || name == "aboutEach" || name == "bagID")) {
      frames_.push_back(f);
      fail_syntax(fmt::format("rdf:{} is not allowed as a property element", name));
      return;
    } else {
      f.predicate = element_iri(ns, name);
    }
    if (attrs_.id) f.reify = rdf_id_iri(*attrs_.id);
    if (error) return;
    text_.clear();
    // "Resource" writes its blank node as the object at once; "Collection" builds the list from
    // its children; every other value, "Literal" included, keeps the content as an XML literal.
    if (attrs_.parse_type) {
      const std::string_view type = *attrs_.parse_type;
      if (type == "Resource") {
        f.kind = FrameKind::Resource;
        f.object = fresh();
        statement(f, f.object);
      } else if (type == "Collection") {
        f.kind = FrameKind::Collection;
      } else {
        f.kind = FrameKind::Literal;
        literal_depth_ = 1;
        literal_.clear();
      }
      frames_.push_back(f);
      return;
    }
    // Any of these attributes makes the element empty. Its object comes from rdf:resource, else
    // rdf:nodeID, else a fresh blank node carrying the property attributes.
    if (attrs_.resource || attrs_.node_id || !attrs_.properties.empty()) {
      f.kind = FrameKind::EmptyProperty;
      TermId object;
      // With the option set, a prefixed rdf:type element whose prefixed rdf:resource is, as
      // written, the full rdfs:Class IRI gives owl:Class instead.
      if (attrs_.resource && options_.rdfs_class_as_owl_class && prefixed && attrs_.resource_prefixed &&
          ns == kRdfNamespaceIri && name == "type" && *attrs_.resource == vocab::iri_of(vocab::kRdfsClass)) {
        object = vocab::kOwlClass;
      } else if (attrs_.resource) {
        object = resolve(*attrs_.resource);
      } else if (attrs_.node_id) {
        object = node_id(*attrs_.node_id);
      } else {
        object = fresh();
      }
      frames_.push_back(f);
      statement(f, object);
      property_attributes(object, current_attributes_);
      return;
    }
    // The object is settled later: a node element child sets it, and otherwise end_element makes a
    // literal from the text. rdf:datatype is resolved now, against the element's own base.
    f.kind = FrameKind::Property;
    if (attrs_.datatype) f.datatype = resolve(*attrs_.datatype);
    frames_.push_back(f);
  }

 public:
  // Set by on_start just before start_element, because the attribute indices in attrs_ point into
  // this array.
  const xmlChar** current_attributes_ = nullptr;

 private:
  Graph& graph_;
  TermTable& terms_;
  const ReadOptions& options_;
  std::size_t text_bytes_;
  // The total length of the distinct built IRIs longer than the limit; text_bytes_ caps it.
  std::size_t long_iri_bytes_ = 0;
  CancelCheck cancel_;
  std::vector<Frame> frames_;
  std::vector<std::string> bases_;
  std::vector<std::string> langs_;
  Attributes attrs_;
  std::string text_;
  std::string scratch_;
  detail::XmlLiteralWriter literal_;
  // 0 outside an XML literal, 1 at the parseType="Literal" element, plus one per open element
  // inside it.
  int literal_depth_ = 0;
  unsigned long next_blank_ = 0;
  // The values of the IRIs rdf:ID has produced so far, used to refuse a repeated one.
  absl::flat_hash_set<std::uint32_t> ids_;
  TermId rdf_type_, rdf_first_, rdf_rest_, rdf_nil_, rdf_statement_, rdf_subject_, rdf_predicate_,
      rdf_object_, rdf_xml_literal_;
};

// read_rdfxml stores the Reader in the context's _private field before parsing begins.
Reader* reader_of(void* ctx) {
  return static_cast<Reader*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

void on_start(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nb_namespaces,
              const xmlChar** namespaces, int nb_attributes, int /*nb_defaulted*/, const xmlChar** attributes) {
  Reader* r = reader_of(ctx);
  // Every handler catches all exceptions, so none leaves a callback into libxml2's C code; each
  // becomes an Internal error that stops the parser.
  try {
    r->current_attributes_ = attributes;
    r->start_element(local, prefix, uri, nb_namespaces, namespaces, nb_attributes, attributes);
  } catch (...) {
    r->fail(ErrorKind::Internal, "out of memory while reading RDF/XML");
  }
}

void on_end(void* ctx, const xmlChar* /*local*/, const xmlChar* /*prefix*/, const xmlChar* /*uri*/) {
  Reader* r = reader_of(ctx);
  try {
    r->end_element();
  } catch (...) {
    r->fail(ErrorKind::Internal, "out of memory while reading RDF/XML");
  }
}

void on_characters(void* ctx, const xmlChar* ch, int len) {
  Reader* r = reader_of(ctx);
  try {
    r->characters(ch, len);
  } catch (...) {
    r->fail(ErrorKind::Internal, "out of memory while reading RDF/XML");
  }
}

void on_xml_error(void* ctx, xmlError* e) {
  auto* c = static_cast<xmlParserCtxtPtr>(ctx);
  // Errors can come before _private is set, for instance while the context is being created; those
  // are dropped here.
  if (c == nullptr || c->_private == nullptr) return;
  Reader* r = static_cast<Reader*>(c->_private);
  try {
    r->xml_error(e);
  } catch (...) {
    r->fail(ErrorKind::Internal, "out of memory while reading RDF/XML");
  }
}

// The element depth, measured before parsing by jumping from one '<' to the
// next: comments, processing instructions, CDATA sections and declarations
// are skipped, quoted attribute values may hold '>'. Malformed markup is
// left for the parser to report.
std::expected<void, Error> check_element_depth(std::string_view text, const ReadOptions& options) {
  std::size_t depth = 0;
  std::size_t pos = 0;
  // An unterminated construct runs to the end of the text.
  auto skip_past = [&](std::string_view end) {
    const std::size_t at = text.find(end, pos);
    pos = at == std::string_view::npos ? text.size() : at + end.size();
  };
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const std::size_t start = pos;
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("<!--")) {
      skip_past("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skip_past("]]>");
    } else if (rest.starts_with("<?")) {
      skip_past("?>");
    } else if (rest.starts_with("<!")) {
      skip_past(">");  // DOCTYPE; an internal subset's own '>'s only lower the count
    } else if (rest.starts_with("</")) {
      // An end tag at depth 0 is left for the parser to report.
      if (depth > 0) --depth;
      skip_past(">");
    } else {
      // A start tag: its end is the first '>' outside quoted values.
      const std::size_t end = trelvanic_owl::xml_tag_end(text, pos + 1);
      // end is just past the closing '>', so a self-closing tag such as <a/> has '/' two bytes
      // before it and leaves the depth unchanged.
      const bool self_closing = end != std::string_view::npos && end > pos + 2 && text[end - 2] == '/';
      pos = end == std::string_view::npos ? text.size() : end;
      if (!self_closing && ++depth > kMaxElementDepth) {
        const auto [line, column] = line_column(text, start);
        Error e = syntax_error(options, line, column,
                               fmt::format("elements nested deeper than {} levels", kMaxElementDepth));
        // Keeps the syntax error's position and message but reports it as a limit.
        e.kind = ErrorKind::Limit;
        return std::unexpected(std::move(e));
      }
    }
  }
  return {};
}

// Frees the parser context, and any document libxml2 built, on every return path.
struct ContextHandle {
  xmlParserCtxtPtr ctxt = nullptr;
  ~ContextHandle() {
    if (ctxt == nullptr) return;
    if (ctxt->myDoc != nullptr) xml().free_doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xml().free_parser_ctxt(ctxt);
  }
};

}  // namespace

std::expected<ReadStats, Error> read_rdfxml(std::string_view text, Graph& graph,
                                            const ReadOptions& options) {
  // The cheap text checks run before libxml2 is touched; each returns its own error.
  if (auto ok = check_text(text, options); !ok) return std::unexpected(std::move(ok.error()));
  if (auto ok = check_element_depth(text, options); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  // Without libxml2 nothing can be read; the loader's own message is returned.
  if (trelvanic_xmllib::libxml() == nullptr) return make_error(ErrorKind::Internal, trelvanic_xmllib::load_error());
  // libxml2 replaces entities as it goes: a small document may ask for
  // gigabytes of them.
  if (trelvanic_owl::xml_expanded_size(text) > options.max_expanded_bytes) {
    return make_error(ErrorKind::Limit, fmt::format("expanded RDF/XML size exceeds limit of {} bytes during entity "
                                                    "expansion", options.max_expanded_bytes));
  }
  // A base IRI that is given must have a scheme; an empty one falls back to kDefaultBase.
  if (!options.base_iri.empty() && !trelvanic_owl::has_iri_scheme(options.base_iri)) {
    return make_error(ErrorKind::InvalidIri, fmt::format("invalid base IRI <{}>", options.base_iri));
  }
  // Held for the whole parse.
  trelvanic_owl::ExternalEntityGuard no_external_entities;
  // The text length is the allowance for long built IRIs.
  Reader reader(graph, options, text.size());

  xmlSAXHandler sax = trelvanic_owl::streaming_sax_handler(on_start, on_end, on_characters, on_xml_error);

  // The push parser, unlike the pull one, puts no cap of its own on the
  // element depth (measured above); its cap on the length of names stays.
  ContextHandle h;
  h.ctxt = xml().create_push_parser_ctxt(&sax, nullptr, nullptr, 0, nullptr);
  if (h.ctxt == nullptr) return make_error(ErrorKind::Internal, "cannot start the RDF/XML reader");
  // From here on, callbacks reach the Reader; errors raised before this point were dropped by
  // on_xml_error.
  h.ctxt->_private = &reader;
  // Entities replaced, nothing loaded from outside.
  xml().ctxt_use_options(h.ctxt, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_BIG_LINES);
  // Lets fail and fail_syntax stop the parser and read its position.
  reader.ctxt = h.ctxt;
  std::size_t pos = 0;
  int rc = 0;
  // For example, 150000 bytes are fed as 65536, 65536 and a final 18928 with terminate set. An
  // empty text makes one call with zero bytes and terminate set. The loop stops early on a nonzero
  // return or a Reader error.
  do {
    const std::size_t n = std::min(kChunkSize, text.size() - pos);
    const bool last = pos + n == text.size();
    rc = xml().parse_chunk(h.ctxt, text.data() + pos, static_cast<int>(n), last ? 1 : 0);
    pos += n;
    if (last) break;
  } while (rc == 0 && !reader.error);
  // The Reader's error comes first, since it carries a kind and usually a position; otherwise
  // libxml2's failure or an ill-formed document gives a generic message.
  if (reader.error) return std::unexpected(std::move(*reader.error));
  if (rc != 0 || !h.ctxt->wellFormed) {
    return std::unexpected(syntax_error(options, 0, 0, "malformed RDF/XML"));
  }
  return reader.stats;
}

}  // namespace trelvanic_rdf
