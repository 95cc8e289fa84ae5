#include "owl/xml_entities.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "owl/xml_text.h"
#include "xmllib/libxml.h"

namespace trelvanic_owl {
namespace {

using trelvanic_xmllib::xml;

constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

void collect_entity(void* payload, void* data, const xmlChar* name) {
  auto* ent = static_cast<xmlEntityPtr>(payload);
  if (ent == nullptr || name == nullptr || ent->etype != XML_INTERNAL_GENERAL_ENTITY) return;
  std::string content;
  if (ent->content != nullptr) content.assign(reinterpret_cast<const char*>(ent->content), static_cast<size_t>(ent->length));
  (*static_cast<EntityTable*>(data))[reinterpret_cast<const char*>(name)] = std::move(content);
}

// One entity being measured: its value, how far it is read, and what it
// has added up to so far.
struct Frame {
  std::string_view name;
  std::string_view value;
  size_t pos = 0;
  EntityMeasure measure;
  uint64_t child_depth = 0;
};

void add_literal(EntityMeasure& m, std::string_view literal) {
  m.bytes = saturating_add(m.bytes, literal.size());
  m.double_quotes = saturating_add(m.double_quotes, static_cast<uint64_t>(std::ranges::count(literal, '"')));
  m.single_quotes = saturating_add(m.single_quotes, static_cast<uint64_t>(std::ranges::count(literal, '\'')));
}

// The expansion of `child` in place of its reference, `written` bytes long.
void add_child(Frame& parent, const EntityMeasure& child, uint64_t written) {
  EntityMeasure& m = parent.measure;
  m.bytes = saturating_add(m.bytes, child.bytes);
  m.replacements = saturating_add(m.replacements, saturating_add(child.replacements, 1));
  m.reference_bytes = saturating_add(m.reference_bytes, saturating_add(child.reference_bytes, written));
  m.double_quotes = saturating_add(m.double_quotes, child.double_quotes);
  m.single_quotes = saturating_add(m.single_quotes, child.single_quotes);
  m.cyclic = m.cyclic || child.cyclic;
  parent.child_depth = std::max(parent.child_depth, child.depth);
}

struct DocDeleter {
  void operator()(xmlDoc* d) const { xml().free_doc(d); }
};

xmlParserInputPtr refuse_external_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

}  // namespace

// Without libxml2 no XML parser of ours can run: there is nothing to guard.
ExternalEntityGuard::ExternalEntityGuard() {
  if (const trelvanic_xmllib::LibXml* lib = trelvanic_xmllib::libxml()) {
    previous_ = lib->get_external_entity_loader();
    lib->set_external_entity_loader(refuse_external_entity);
  }
}

ExternalEntityGuard::~ExternalEntityGuard() {
  if (const trelvanic_xmllib::LibXml* lib = trelvanic_xmllib::libxml()) lib->set_external_entity_loader(previous_);
}

namespace {

// The name of the entity a general reference at `pos` names, other than the
// five XML predefines (which a parser never takes from a declaration) and a
// character reference.
std::optional<std::string_view> declared_reference_name(std::string_view text, size_t pos) {
  static constexpr std::array<std::string_view, 5> kPredefined = {"lt", "gt", "amp", "quot", "apos"};
  if (pos >= text.size() || text[pos] != '&') return std::nullopt;
  size_t end = pos + 1;
  while (end < text.size() && text[end] != ';') {
    const char c = text[end];
    if (is_xml_space(c) || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '#') return std::nullopt;
    ++end;
  }
  if (end >= text.size() || end == pos + 1) return std::nullopt;
  const std::string_view name = text.substr(pos + 1, end - pos - 1);
  if (std::ranges::find(kPredefined, name) != kPredefined.end()) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string_view> entity_reference_at(std::string_view text, size_t pos, const EntityTable& table) {
  const auto name = declared_reference_name(text, pos);
  if (!name) return std::nullopt;
  const auto it = table.find(map_key(*name));
  if (it == table.end()) return std::nullopt;
  return std::string_view(it->first);
}

EntityMeasures measure_entities(const EntityTable& table) {
  EntityMeasures done;
  absl::flat_hash_map<std::string_view, bool> open;  // entities on the stack
  for (const auto& [root_name, root_value] : table) {
    if (done.contains(map_key(root_name))) continue;
    std::vector<Frame> stack{{.name = root_name, .value = root_value}};
    open[root_name] = true;
    while (!stack.empty()) {
      Frame& f = stack.back();
      const size_t amp = f.value.find('&', f.pos);
      if (amp == std::string_view::npos) {
        add_literal(f.measure, f.value.substr(f.pos));
        f.measure.depth = saturating_add(f.child_depth, 1);
        const EntityMeasure finished = f.measure;
        const std::string_view name = f.name;
        open.erase(name);
        done.insert_or_assign(std::string(name), finished);
        stack.pop_back();
        if (!stack.empty()) add_child(stack.back(), finished, name.size() + 2);
        continue;
      }
      add_literal(f.measure, f.value.substr(f.pos, amp - f.pos));
      const auto ref = entity_reference_at(f.value, amp, table);
      if (!ref) {
        add_literal(f.measure, "&");
        f.pos = amp + 1;
        continue;
      }
      f.pos = amp + ref->size() + 2;
      if (open.contains(*ref)) {
        // A cycle: the reference stays as written.
        f.measure.cyclic = true;
        add_literal(f.measure, f.value.substr(amp, ref->size() + 2));
      } else if (const auto it = done.find(map_key(*ref)); it != done.end()) {
        add_child(f, it->second, ref->size() + 2);
      } else {
        open[*ref] = true;
        stack.push_back(Frame{.name = *ref, .value = table.find(map_key(*ref))->second});
      }
    }
  }
  return done;
}

std::optional<size_t> prolog_doctype(std::string_view text) {
  size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    if (is_xml_space(text[i])) {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!DOCTYPE")) return i;
    std::string_view close;
    if (rest.starts_with("<?")) {
      close = "?>";
    } else if (rest.starts_with("<!--")) {
      close = "-->";
    } else {
      return std::nullopt;
    }
    const size_t at = text.find(close, i + 2);
    if (at == std::string_view::npos) return std::nullopt;
    i = at + close.size();
  }
  return std::nullopt;
}

uint64_t xml_expanded_size(std::string_view text) {
  const std::optional<size_t> found = prolog_doctype(text);
  if (!found) return text.size();
  const size_t doctype = *found;
  const size_t end = doctype_end(text, doctype);
  if (end == std::string_view::npos || text.substr(doctype, end - doctype).find("<!ENTITY") == std::string_view::npos) {
    return text.size();
  }
  // Only a reference in the body brings anything in: a body without one
  // (an RDF/XML text whose references the loader's passes expanded, say)
  // needs no reading of the internal subset.
  const std::string_view body = text.substr(end);
  bool referenced = false;
  for (size_t at = body.find('&'); at != std::string_view::npos && !referenced; at = body.find('&', at + 1)) {
    referenced = declared_reference_name(body, at).has_value();
  }
  if (!referenced) return text.size();
  // libxml2 reads the prolog with a stand-in root element: it resolves
  // parameter entities in the internal subset and records each entity's
  // replacement text, general references left in place.
  std::string prolog(text.substr(0, end));
  prolog += "<x/>";
  if (prolog.size() > static_cast<size_t>(INT_MAX)) return kUnbounded;
  if (trelvanic_xmllib::libxml() == nullptr) return text.size();  // the reader that follows refuses the document
  std::unique_ptr<xmlDoc, DocDeleter> doc(xml().read_memory(prolog.data(), static_cast<int>(prolog.size()), nullptr,
                                                        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                     XML_PARSE_NOWARNING));
  if (!doc || doc->intSubset == nullptr || doc->intSubset->entities == nullptr) return text.size();
  EntityTable table;
  xml().hash_scan(static_cast<xmlHashTablePtr>(doc->intSubset->entities), collect_entity, &table);
  if (table.empty()) return text.size();
  const EntityMeasures measures = measure_entities(table);
  // What each reference adds: its entity's replacement text with every
  // reference in it counted as written besides what it brings in, so the
  // figure never falls short of what a parser builds; a cycle is unbounded.
  absl::flat_hash_map<std::string_view, uint64_t> uses;
  for (size_t at = body.find('&'); at != std::string_view::npos; at = body.find('&', at + 1)) {
    if (const auto ref = entity_reference_at(body, at, table)) ++uses[*ref];
  }
  uint64_t total = text.size();
  for (const auto& [name, count] : uses) {
    const EntityMeasure& m = measures.find(map_key(name))->second;
    total = saturating_add(total, saturating_mul(m.cyclic ? kUnbounded : saturating_add(m.bytes, m.reference_bytes), count));
  }
  return total;
}

}  // namespace trelvanic_owl

namespace trelvanic_owl {

size_t doctype_end(std::string_view text, size_t start) {
  char quote = 0;
  size_t depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>' && depth == 0) {
      return i + 1;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth > 0) --depth;
    } else if (depth > 0 && text.compare(i, 4, "<!--") == 0) {
      const size_t close = text.find("-->", i + 4);
      if (close == std::string_view::npos) return close;
      i = close + 2;
    }
  }
  return std::string_view::npos;
}

namespace {

void ignore_message(void* /*ctx*/, const char* /*msg*/, ...) {}

}  // namespace

xmlSAXHandler streaming_sax_handler(startElementNsSAX2Func on_start, endElementNsSAX2Func on_end,
                                    charactersSAXFunc on_text, xmlStructuredErrorFunc on_error) {
  xmlSAXHandler sax;
  xml().sax_version(&sax, 2);
  sax.startElementNs = on_start;
  sax.endElementNs = on_end;
  sax.characters = on_text;
  sax.cdataBlock = on_text;
  sax.ignorableWhitespace = on_text;
  sax.comment = nullptr;
  sax.processingInstruction = nullptr;
  sax.serror = on_error;
  sax.error = ignore_message;
  sax.warning = ignore_message;
  return sax;
}

}  // namespace trelvanic_owl
