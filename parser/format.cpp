#include "parser/format.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <absl/functional/function_ref.h>
#include <fmt/format.h>

#include "core/vocabulary.h"
#include "owl/xml_text.h"
#include "parser/rdfxml_passes/entities.h"

namespace trelvanic_parser {

namespace {

using trelvanic_owl::is_xml_space;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What a file name's extension decides on its own.
enum class ExtensionRule : uint8_t { Unknown, Sniff, Known };

struct ExtensionVerdict {
  ExtensionRule rule = ExtensionRule::Unknown;
  OntologyFormat format = OntologyFormat::OwlXml;  // when `Known`
};

// The text after the last "." of the path's last component; none for a
// name without a ".", with only a leading one, or for "..".
std::optional<std::string_view> file_extension(std::string_view path) {
  std::string_view name;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    if (!part.empty() && part != ".") name = part;
    pos = end + 1;
  }
  if (name.empty() || name == "..") return std::nullopt;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// Length of the UTF-8 sequence that `lead` starts, 0 for an invalid lead.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether byte `b`, at position `i` (from 1) of a sequence led by `lead`, is
// a valid continuation (excluding overlong forms, surrogates and code
// points above U+10FFFF).
bool valid_continuation(unsigned char lead, size_t i, unsigned char b) {
  if ((b & 0xC0) != 0x80) return false;
  if (i != 1) return true;
  if (lead == 0xE0) return b >= 0xA0;
  if (lead == 0xED) return b <= 0x9F;
  if (lead == 0xF0) return b >= 0x90;
  if (lead == 0xF4) return b <= 0x8F;
  return true;
}

// The valid UTF-8 text of a sniffed buffer, or none. A sequence cut off by
// the end of the buffer is dropped rather than failing the whole buffer: the
// sniff reads a fixed number of bytes and may stop inside a character.
std::optional<std::string_view> sniffed_text(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Eight ASCII bytes at a time: most of a window is ASCII.
    std::uint64_t word;
    if (i + sizeof word <= bytes.size() &&
        (std::memcpy(&word, bytes.data() + i, sizeof word), (word & 0x8080808080808080u) == 0)) {
      i += sizeof word;
      continue;
    }
    auto lead = static_cast<unsigned char>(bytes[i]);
    size_t len = sequence_length(lead);
    if (len == 0) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      if (i + k == bytes.size()) return bytes.substr(0, i);
      if (!valid_continuation(lead, k, static_cast<unsigned char>(bytes[i + k]))) return std::nullopt;
    }
    i += len;
  }
  return bytes;
}

// Length of the white-space character (Unicode White_Space) at the start of
// `text`, or 0.
size_t leading_space_length(std::string_view text) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  unsigned char c = b(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && text.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (text.size() < 3) return 0;
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)) {
    return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::string_view trim_start(std::string_view text) {
  while (size_t n = leading_space_length(text)) text.remove_prefix(n);
  return text;
}

std::string_view strip_bom(std::string_view bytes) {
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  return bytes;
}

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool rdf_xml_flag(std::string_view t) {
  return t.starts_with("<rdf:RDF") || (t.starts_with("<?xml") && contains(t, "<rdf:RDF"));
}

bool owl_xml_flag(std::string_view t) {
  if (contains(t, "<rdf:RDF") || t.size() < 5) return false;
  if (t.starts_with("<?xml")) {
    return contains(t, "<Ontology ") || contains(t, ":Ontology ") || contains(t, "<owl:Ontology");
  }
  return t.starts_with("<Ontology ") || t.starts_with("<owl:Ontology") || t.starts_with(":Ontology ");
}

// Where the walk over an XML prolog ends.
enum class PrologEnd : uint8_t { Root, Unfinished, NotXml };

struct PrologWalk {
  PrologEnd end = PrologEnd::NotXml;
  std::string_view root;      // the root element's qualified name, for `Root`
  std::string_view root_tag;  // its start tag from "<" to ">", for `Root`
  std::string_view prolog;    // the text before the root element
};

// The position after the first `close` at or after `from`, or npos.
size_t after(std::string_view t, size_t from, std::string_view close) {
  const size_t at = t.find(close, from);
  return at == std::string_view::npos ? at : at + close.size();
}

// The position after the DOCTYPE declaration that starts at `i`, or npos
// when the text ends inside it. Quoted literals, and comments and
// processing instructions of the internal subset, are stepped over whole,
// so a ">" or "]" inside them ends nothing.
size_t after_doctype(std::string_view t, size_t i) {
  bool in_subset = false;
  for (i += 9; i < t.size();) {
    const char c = t[i];
    if (c == '"' || c == '\'') {
      const size_t close = t.find(c, i + 1);
      if (close == std::string_view::npos) return close;
      i = close + 1;
    } else if (in_subset && t.substr(i).starts_with("<!--")) {
      i = after(t, i + 4, "-->");
      if (i == std::string_view::npos) return i;
    } else if (in_subset && t.substr(i).starts_with("<?")) {
      i = after(t, i + 2, "?>");
      if (i == std::string_view::npos) return i;
    } else {
      if (c == '[') in_subset = true;
      if (c == ']') in_subset = false;
      if (c == '>' && !in_subset) return i + 1;
      ++i;
    }
  }
  return std::string_view::npos;
}

// The position after the start tag that opens at `i` (quoted attribute
// values stepped over whole), or npos when the text ends inside it.
size_t after_start_tag(std::string_view t, size_t i) {
  for (++i; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"' || c == '\'') {
      i = t.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Steps over what may stand before an XML document's root element (the
// declaration, processing instructions, comments, one DOCTYPE with its
// internal subset, white space) to the root's start tag. Only text that
// opens with one of those or with a start tag is walked: anything else is
// `NotXml`.
PrologWalk walk_xml_prolog(std::string_view t) {
  auto opens_tag = [](std::string_view rest) {
    return rest.size() >= 2 && rest[0] == '<' && rest[1] != '!' && rest[1] != '/' && rest[1] != '?' &&
           !is_xml_space(rest[1]);
  };
  if (!t.starts_with("<?") && !t.starts_with("<!") && !opens_tag(t)) return {};
  size_t i = 0;
  while (true) {
    while (i < t.size() && is_xml_space(t[i])) ++i;
    if (i == t.size()) return {PrologEnd::Unfinished, {}, {}, {}};
    const std::string_view rest = t.substr(i);
    if (rest.starts_with("<?")) {
      i = after(t, i + 2, "?>");
    } else if (rest.starts_with("<!--")) {
      i = after(t, i + 4, "-->");
    } else if (rest.starts_with("<!DOCTYPE")) {
      i = after_doctype(t, i);
    } else if (opens_tag(rest)) {
      size_t end = 1;
      while (end < rest.size() && !is_xml_space(rest[end]) && rest[end] != '/' && rest[end] != '>') ++end;
      const size_t tag_end = after_start_tag(t, i);
      if (end == rest.size() || tag_end == std::string_view::npos) return {PrologEnd::Unfinished, {}, {}, {}};
      return {PrologEnd::Root, rest.substr(1, end - 1), t.substr(i, tag_end - i), t.substr(0, i)};
    } else {
      return rest == "<" || std::string_view("<!DOCTYPE").starts_with(rest) || rest == "<!-"
                 ? PrologWalk{PrologEnd::Unfinished, {}, {}, {}}
                 : PrologWalk{};
    }
    if (i == std::string_view::npos) return {PrologEnd::Unfinished, {}, {}, {}};
  }
}

using trelvanic_core::kRdfNamespaceIri;
constexpr std::string_view kOwlNamespace = trelvanic_core::kOwlNamespaceIri;

// Longest namespace value worked out through the internal subset's
// entities; a longer one is taken as unknown.
constexpr uint64_t kMaxNamespaceBytes = 4096;

// An attribute value with its entity references ("&rdf;") replaced by the
// internal subset's entities as the loader reads them (rdfxml_passes); none
// when one is not declared there or would expand past kMaxNamespaceBytes.
std::optional<std::string> attribute_value(std::string_view value, std::string_view prolog) {
  if (value.find('&') == std::string_view::npos) return std::string(value);
  const rdfxml::EntityTable table = rdfxml::read_entity_declarations(prolog);
  const rdfxml::EntityMeasures measures = rdfxml::measure_entities(table);
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    const size_t semi = value.find(';', i);
    if (semi == std::string_view::npos) return std::nullopt;
    const std::string_view name = value.substr(i + 1, semi - i - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (!rdfxml::entity_reference_at(value, i, table)) return std::nullopt;
    else if (auto text = rdfxml::expand_entity_text(value.substr(i, semi + 1 - i), table, measures, kMaxNamespaceBytes))
      out += *text;
    else return std::nullopt;
    i = semi + 1;
  }
  return out;
}

// The attributes of a start tag, as (name, value as written) pairs.
std::vector<std::pair<std::string_view, std::string_view>> tag_attribute_pairs(std::string_view tag) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  size_t i = 1;
  while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
  while (i < tag.size()) {
    while (i < tag.size() && (is_xml_space(tag[i]) || tag[i] == '/' || tag[i] == '>')) ++i;
    const size_t name_start = i;
    while (i < tag.size() && tag[i] != '=' && !is_xml_space(tag[i]) && tag[i] != '>') ++i;
    const std::string_view name = tag.substr(name_start, i - name_start);
    while (i < tag.size() && (is_xml_space(tag[i]) || tag[i] == '=')) ++i;
    if (name.empty() || i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(name, tag.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  return out;
}

std::string_view prefix_of(std::string_view qname) {
  const size_t colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

std::string_view local_of(std::string_view qname) {
  const size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// What an XML document's root start tag says of its syntax: "rdf:RDF", or
// any element carrying an attribute of the RDF namespace (a node element
// as the root: rdf:Description, or owl:Ontology rdf:about="..."), is
// RDF/XML; "Ontology" of the OWL namespace is OWL/XML. A prefix the root
// tag does not bind, or binds through an entity the internal subset does
// not declare, is taken by its usual name ("rdf").
std::optional<OntologyFormat> format_of_root(const PrologWalk& walk) {
  const auto attributes = tag_attribute_pairs(walk.root_tag);
  auto namespace_of = [&](std::string_view prefix) -> std::optional<std::string> {
    const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (const auto& [attr, value] : attributes) {
      if (attr == name) return attribute_value(value, walk.prolog);
    }
    return std::nullopt;
  };
  auto in_rdf = [&](std::string_view qname) {
    const std::string_view prefix = prefix_of(qname);
    if (prefix == "xmlns" || qname == "xmlns" || prefix == "xml") return false;
    if (prefix.empty() && qname.find(':') == std::string_view::npos && qname != walk.root) {
      return false;  // an unprefixed attribute is in no namespace
    }
    const auto ns = namespace_of(prefix);
    return ns ? *ns == kRdfNamespaceIri : prefix == "rdf";
  };
  const std::string_view local = local_of(walk.root);
  if (in_rdf(walk.root)) return OntologyFormat::RdfXml;  // rdf:RDF, rdf:Description
  for (const auto& [attr, value] : attributes) {
    if (in_rdf(attr)) return OntologyFormat::RdfXml;
  }
  if (local == "Ontology") {
    const auto ns = namespace_of(prefix_of(walk.root));
    if (!ns || *ns == kOwlNamespace) return OntologyFormat::OwlXml;
  }
  return std::nullopt;
}

// An N-Triples IRI reference at the start of `t` (no white space, none of
// <>"{}|^` inside, and a scheme's ":"): its length with the brackets, or 0.
size_t iri_ref_length(std::string_view t) {
  if (!t.starts_with('<')) return 0;
  bool scheme = false;
  for (size_t i = 1; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == '>') return scheme && i > 1 ? i + 1 : 0;
    if (c <= 0x20 || std::string_view("<\"{}|^`").find(static_cast<char>(c)) != std::string_view::npos) return 0;
    scheme = scheme || c == ':';
  }
  return 0;
}

// Whether the first statement, past blank and "#" comment lines, opens with
// two IRI references: the shape of N-Triples and of plain Turtle triples.
bool starts_with_iri_pair(std::string_view t) {
  while (true) {
    while (!t.empty() && is_xml_space(t[0])) t.remove_prefix(1);
    if (!t.starts_with('#')) break;
    const size_t eol = t.find('\n');
    if (eol == std::string_view::npos) return false;
    t.remove_prefix(eol + 1);
  }
  const size_t first = iri_ref_length(t);
  if (first == 0 || first == t.size() || (t[first] != ' ' && t[first] != '\t')) return false;
  t.remove_prefix(first);
  while (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.remove_prefix(1);
  return iri_ref_length(t) != 0;
}

// The valid UTF-8 text of a window (sniffed_text), BOM removed, trimmed:
// the text the XML tests look at. A BOM is a whole sequence of its own, so
// removing it before the check or after gives the same text.
std::string_view xml_text(std::string_view text) { return trim_start(strip_bom(text)); }

// Whether the valid text of a window opens functional syntax.
bool functional_start(std::string_view text) {
  const std::string_view t = trim_start(text);
  return t.starts_with("Prefix(") || t.starts_with("Ontology(");
}

// Whether `text` holds a line feed followed by `word` (lower case ASCII) in
// any case.
bool contains_line_start_nocase(std::string_view text, std::string_view word) {
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    const std::string_view rest = text.substr(at + 1, word.size());
    if (rest.size() == word.size() &&
        std::equal(rest.begin(), rest.end(), word.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        })) {
      return true;
    }
  }
  return false;
}

// Whether the valid text of a window opens Turtle (a directive first, one
// at the start of a later line, or a first triple of two IRI references).
bool turtle_start(std::string_view text) {
  std::string_view t = trim_start(strip_bom(text));
  if (t.starts_with("@prefix") || t.starts_with("@base")) return true;
  return ascii_lower(t.substr(0, 7)) == "prefix " || contains(t, "\n@prefix") ||
         contains_line_start_nocase(t, "prefix ") || starts_with_iri_pair(t);
}

ExtensionVerdict extension_verdict(std::string_view path) {
  auto ext = file_extension(path);
  if (!ext) return {};
  if (*ext == "owl" || *ext == "xml") return {ExtensionRule::Sniff, OntologyFormat::OwlXml};
  if (*ext == "rdf") return {ExtensionRule::Known, OntologyFormat::RdfXml};
  if (*ext == "ttl" || *ext == "turtle" || *ext == "nt") return {ExtensionRule::Known, OntologyFormat::Turtle};
  if (*ext == "ofn" || *ext == "func") return {ExtensionRule::Known, OntologyFormat::Functional};
  return {};
}

}  // namespace

std::string_view format_name(OntologyFormat format) {
  switch (format) {
    case OntologyFormat::OwlXml:
      return "OWL/XML";
    case OntologyFormat::RdfXml:
      return "RDF/XML";
    case OntologyFormat::Turtle:
      return "Turtle";
    case OntologyFormat::Functional:
      return "functional syntax";
  }
  return "unknown";
}

Result<std::string> sniff_reader(const OpenFile& file, std::size_t n) {
  std::string buffer(n, '\0');
  ssize_t got;
  do {
    got = ::read(file.fd(), buffer.data(), n);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::unexpected(Error::parse_from_errno(errno));
  buffer.resize(static_cast<size_t>(got));
  return buffer;
}

Result<std::string> sniff_and_rewind(const OpenFile& file, std::size_t n) {
  auto bytes = sniff_reader(file, n);
  if (!bytes) return bytes;
  auto rewound = file.rewind();
  if (!rewound) return std::unexpected(std::move(rewound).error());
  return bytes;
}

namespace {

// What the first bytes say.
enum class Verdict : uint8_t {
  Format,        // the content names `format`
  Inconclusive,  // nothing yet: empty, only blanks and comments, not UTF-8, an XML prolog running on
  NoMatch,       // text that opens no ontology document
};

struct ContentVerdict {
  Verdict verdict = Verdict::Inconclusive;
  std::optional<OntologyFormat> format;
};

// The text past white space and "#" comment lines (functional syntax and
// Turtle both have them); none when it ends inside them.
std::optional<std::string_view> past_comments(std::string_view t) {
  while (true) {
    t = trim_start(t);
    if (t.empty()) return std::nullopt;
    if (t[0] != '#') return t;
    const size_t eol = t.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    t.remove_prefix(eol + 1);
  }
}

// Whether a first statement starts as a Turtle or N-Triples triple does
// (an IRI reference, a blank node, a collection) or as a directive.
bool opens_turtle_statement(std::string_view t) {
  if (t.starts_with('<') || t.starts_with("_:") || t.starts_with('[') || t.starts_with('(')) return true;
  const std::string lowered = ascii_lower(t.substr(0, 8));
  return t.starts_with("@prefix") || t.starts_with("@base") || lowered.starts_with("prefix ") ||
         lowered.starts_with("base ");
}

// What a window says, given its valid text (`sniffed_text(bytes)`, checked
// once for every test).
ContentVerdict content_verdict(std::optional<std::string_view> text) {
  auto found = [](OntologyFormat f) { return ContentVerdict{Verdict::Format, f}; };
  if (!text) return {};  // not UTF-8: the reader the extension names reports where
  if (functional_start(*text)) return found(OntologyFormat::Functional);
  const std::string_view t = xml_text(*text);
  const PrologWalk walk = walk_xml_prolog(t);
  if (walk.end == PrologEnd::Root) {
    if (auto format = format_of_root(walk)) return found(*format);
    // An XML document whose root names no ontology syntax; "<a> <b> ..."
    // without a prolog may be Turtle.
    if (t.starts_with("<?") || t.starts_with("<!")) return {Verdict::NoMatch, std::nullopt};
  } else if (rdf_xml_flag(t)) {
    return found(OntologyFormat::RdfXml);
  } else if (owl_xml_flag(t)) {
    return found(OntologyFormat::OwlXml);
  } else if (walk.end == PrologEnd::Unfinished) {
    return {};
  }
  if (turtle_start(*text)) return found(OntologyFormat::Turtle);
  const auto first = past_comments(t);
  if (!first) return {};
  if (first->starts_with("Prefix(") || first->starts_with("Ontology(")) return found(OntologyFormat::Functional);
  if (opens_turtle_statement(*first)) return found(OntologyFormat::Turtle);
  return {Verdict::NoMatch, std::nullopt};
}

}  // namespace

namespace {

// A sniffed window and, once made, what it says.
struct Window {
  std::string bytes;
  std::optional<ContentVerdict> verdict;  // of `bytes` as they are
};

// The first `kSniffBytes` bytes through `read(n)` (up to n more bytes, empty
// at the end), more while an XML prolog or comment lines run on and nothing
// is decided, up to `kMaxPrologBytes`.
Result<Window> sniff_window(absl::FunctionRef<Result<std::string>(std::size_t)> read) {
  auto first = read(kSniffBytes);
  if (!first) return std::unexpected(std::move(first).error());
  Window window{std::move(*first), std::nullopt};
  // Past the first read only while nothing is decided and more may decide
  // (an XML prolog or comment lines running on, in valid UTF-8), in reads
  // of growing size up to the bound.
  while (window.bytes.size() < kMaxPrologBytes) {
    const std::optional<std::string_view> text = sniffed_text(window.bytes);
    window.verdict = content_verdict(text);
    if (window.verdict->verdict != Verdict::Inconclusive || !text) break;
    auto more = read(std::min(window.bytes.size(), kMaxPrologBytes - window.bytes.size()));
    if (!more) return std::unexpected(std::move(more).error());
    if (more->empty()) break;
    window.bytes += *more;
    window.verdict.reset();
  }
  return window;
}

// The format the sniffed window and the extension of `requested_path` give.
Result<OntologyFormat> format_of(std::string_view requested_path, const Window& window) {
  // The content decides; the extension only where the first bytes say
  // nothing certain (a Turtle file opening with a long comment, a reader's
  // own error to report).
  const std::string_view bytes = window.bytes;
  const ContentVerdict content = window.verdict ? *window.verdict : content_verdict(sniffed_text(bytes));
  if (content.format) return *content.format;
  ExtensionVerdict verdict = extension_verdict(requested_path);
  if (verdict.rule == ExtensionRule::Known && content.verdict == Verdict::Inconclusive) return verdict.format;
  return std::unexpected(Error::unsupported_format(
      fmt::format("could not detect OWL/RDF format for {}: {}", requested_path, describe_content(bytes))));
}

}  // namespace

namespace {

Result<Window> sniff_file_window(const OpenFile& file) {
  auto window = sniff_window([&](std::size_t n) { return sniff_reader(file, n); });
  if (!window) return window;
  auto rewound = file.rewind();
  if (!rewound) return std::unexpected(std::move(rewound).error());
  return window;
}

}  // namespace

Result<std::string> sniff_for_format(const OpenFile& file) {
  auto window = sniff_file_window(file);
  if (!window) return std::unexpected(std::move(window).error());
  return std::move(window->bytes);
}

std::optional<OntologyFormat> sniff_xml_format(const OpenFile& file) {
  auto bytes = sniff_for_format(file);
  if (!bytes) return std::nullopt;
  return detect_format_from_bytes(*bytes);
}

std::optional<OntologyFormat> detect_format(std::string_view path, const OpenFile& file) {
  if (auto format = sniff_xml_format(file)) return format;
  ExtensionVerdict verdict = extension_verdict(path);
  if (verdict.rule == ExtensionRule::Known) return verdict.format;
  return std::nullopt;
}

bool detect_functional_from_bytes(std::string_view bytes) {
  auto text = sniffed_text(bytes);
  return text && functional_start(*text);
}

bool detect_turtle_from_bytes(std::string_view bytes) {
  auto text = sniffed_text(bytes);
  return text && turtle_start(*text);
}

std::optional<OntologyFormat> detect_format_from_bytes(std::string_view bytes) {
  return content_verdict(sniffed_text(bytes)).format;
}

std::string describe_content(std::string_view bytes) {
  if (bytes.empty()) return "the file is empty";
  const auto text = sniffed_text(bytes);
  if (!text) return "its first bytes are not UTF-8 text";
  const std::string_view t = xml_text(*text);
  if (t.empty()) return "it holds only white space";
  if (const PrologWalk walk = walk_xml_prolog(t); walk.end == PrologEnd::Root) {
    return fmt::format("its root element <{}> is neither rdf:RDF, an RDF node element nor an OWL Ontology",
                       walk.root.substr(0, 80));
  }
  std::string start;
  const std::string_view first = past_comments(t).value_or(t);
  for (char c : first.substr(0, std::min<size_t>(first.find('\n'), 60))) {
    const auto b = static_cast<unsigned char>(c);
    start += b < 0x20 || b == 0x7F ? fmt::format("\\x{:02X}", b) : std::string(1, c);
  }
  return fmt::format("it starts with \"{}\"", start);
}

Result<OntologyFormat> resolve_load_format(std::string_view requested_path, const OpenFile& file) {
  auto window = sniff_file_window(file);
  if (!window) return std::unexpected(std::move(window).error());
  return format_of(requested_path, *window);
}

Result<OntologyFormat> resolve_text_format(std::string_view name, std::string_view text) {
  std::size_t at = 0;
  auto window = sniff_window([&](std::size_t n) -> Result<std::string> {
    const std::string_view piece = text.substr(at, n);
    at += piece.size();
    return std::string(piece);
  });
  if (!window) return std::unexpected(std::move(window).error());
  return format_of(name, *window);
}

}  // namespace trelvanic_parser
