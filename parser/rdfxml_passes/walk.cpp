/*
 * Implements the walker's scope tracking and the edit helpers. Namespace bindings sit in one
 * vector in declaration order, and `current_` maps each prefix to its innermost binding. Each
 * Frame records the sizes of `bindings_` and `bases_` on entry, so `leave` undoes exactly that
 * element's declarations and xml:base. Calls must pair `enter` and `leave` in document order,
 * because an element's role comes from its parent frame's Children state. `apply_edits` makes
 * sorted, disjoint edits in one pass, in place when no edit grows its span.
 */
#include "parser/rdfxml_passes/walk.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "core/vocabulary.h"
#include "owl/iri_resolve.h"

namespace trelvanic_parser::rdfxml {
namespace {

using trelvanic_core::kRdfNamespaceIri;

}  // namespace

// An RDF name written with a prefix bound to the RDF namespace, or with
// "rdf:" left unbound (a fragment of a document, which no reader accepts
// as it stands, is still read the way it is meant).
bool TagWalker::is_rdf_name(std::string_view qname, std::string_view local) const {
  // An unprefixed name never matches. "rdf:type" with `rdf` unbound matches "type", but it does
  // not match when `rdf` is bound to any other IRI.
  const size_t colon = qname.find(':');
  if (colon == std::string_view::npos || qname.substr(colon + 1) != local) return false;
  const std::string_view prefix = qname.substr(0, colon);
  const auto ns = namespace_of(prefix);
  return ns ? *ns == kRdfNamespaceIri : prefix == "rdf";
}

namespace {

}  // namespace

std::optional<std::string_view> TagWalker::namespace_of(std::string_view prefix) const {
  const auto it = current_.find(prefix);
  if (it == current_.end()) return std::nullopt;
  return bindings_[it->second].iri;
}

void TagWalker::bind(std::string_view prefix, std::string_view iri) {
  // If the prefix is already bound, its old index is kept as `shadowed`, so `leave` can restore
  // it.
  auto [it, fresh] = current_.try_emplace(prefix, bindings_.size());
  const size_t shadowed = fresh ? std::string_view::npos : it->second;
  it->second = bindings_.size();
  bindings_.push_back({.prefix = prefix, .iri = iri, .shadowed = shadowed});
}

std::optional<std::string_view> TagWalker::prefix_for(std::string_view ns, bool allow_default) const {
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->prefix.empty() && !allow_default) continue;
    // The second check skips a binding hidden by a later one for the same prefix. For example, an
    // outer `xmlns:a` of `ns` is skipped when an inner `xmlns:a` names another IRI. Walking
    // backwards prefers the innermost binding.
    if (it->iri == ns && namespace_of(it->prefix) == ns) return it->prefix;
  }
  return std::nullopt;
}

std::optional<std::string> TagWalker::expanded_name(std::string_view qname) const {
  const size_t colon = qname.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
  const std::string_view local = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
  const auto ns = namespace_of(prefix);
  // An unbound prefix yields nothing, and so does an unprefixed name with no default namespace. An
  // empty namespace IRI (such as `xmlns=""`) also yields nothing.
  if (!ns || ns->empty()) return std::nullopt;
  return fmt::format("{}{}", *ns, local);
}

ElementRole TagWalker::enter(std::string_view tag) {
  // A top-level element's parent is taken to hold nodes.
  const Children parent = frames_.empty() ? Children::Nodes : frames_.back().children;
  frames_.push_back({.children = Children::Opaque, .bindings = bindings_.size(), .bases = bases_.size()});
  // Both namespace declarations and xml:base begin with "xml": a tag
  // without them (most tags) is passed over with one search.
  const size_t xml = find_text(tag, 0, "xml");
  // xml:base is followed only when the walker was made with a non-empty document base.
  if (xml != std::string_view::npos && !bases_.front().empty() &&
      find_text(tag, xml, "xml:base") != std::string_view::npos) {
    if (const auto value = extract_attribute(tag, "xml:base")) {
      // The base is resolved against the enclosing one. `leave` pops it through the frame's
      // recorded `bases` count.
      std::string next = trelvanic_owl::resolve_iri_reference(bases_.back(),
                                                              read_value_ ? read_value_(*value) : std::string(*value));
      bases_.push_back(std::move(next));
    }
  }
  if (xml != std::string_view::npos && find_text(tag, xml, "xmlns") != std::string_view::npos) {
    size_t pos = 0;
    while (const auto a = next_attribute(tag, pos)) {
      if (a->name == "xmlns") {
        bind({}, a->value);
      } else if (a->name.starts_with("xmlns:")) {
        bind(a->name.substr(6), a->value);
      }
    }
  }
  if (parent == Children::Opaque) return ElementRole::Opaque;
  // Only the outermost element can be the root, so a nested rdf:RDF falls through to the ordinary
  // roles.
  if (frames_.size() == 1 && is_rdf_name(element_name(tag).value_or(""), "RDF")) {
    frames_.back().children = Children::Nodes;
    return ElementRole::Root;
  }
  if (parent == Children::Nodes) {
    frames_.back().children = Children::Properties;
    return ElementRole::Node;
  }
  std::optional<std::string_view> parse_type;
  if (find_text(tag, 0, "parseType") != std::string_view::npos) {
    size_t pos = 0;
    while (const auto a = next_attribute(tag, pos)) {
      if (is_rdf_name(a->name, "parseType")) {
        parse_type = a->value;
      }
    }
  }
  // With no parseType the children are nodes. "Resource" makes them properties, "Collection" makes
  // them nodes, and any other value makes the content opaque.
  frames_.back().children = !parse_type                   ? Children::Nodes
                            : *parse_type == "Resource"   ? Children::Properties
                            : *parse_type == "Collection" ? Children::Nodes
                                                          : Children::Opaque;
  return ElementRole::Property;
}

void TagWalker::leave() {
  if (frames_.empty()) return;
  // Bindings are undone newest first, so each restored `shadowed` index is the one hidden at the
  // time.
  while (bindings_.size() > frames_.back().bindings) {
    const Binding& b = bindings_.back();
    const std::string_view key = b.prefix;
    if (b.shadowed == std::string_view::npos) {
      current_.erase(key);
    } else {
      current_[key] = b.shadowed;
    }
    bindings_.pop_back();
  }
  bases_.resize(frames_.back().bases);
  frames_.pop_back();
}

std::string apply_edits(std::string text, const std::vector<Edit>& edits) {
  if (edits.empty()) return text;
  // Edits none of which makes its span longer (the root tag's, a DOCTYPE
  // removed) are made in the text's own buffer, front to back: what is
  // written never passes what is still to be read, and no second copy of
  // the text is paged in.
  if (std::ranges::all_of(edits, [](const Edit& e) { return e.with.size() <= e.end - e.begin; })) {
    char* const bytes = text.data();
    // Bytes before the first edit stay in place. For example, edit [5,10) with "ab" writes at 5
    // and sets out=7 and at=10, and the tail then moves down by 3.
    size_t out = edits.front().begin;
    size_t at = out;
    const auto keep = [&](size_t end) {
      std::memmove(bytes + out, bytes + at, end - at);
      out += end - at;
    };
    for (const Edit& e : edits) {
      keep(e.begin);
      std::memcpy(bytes + out, e.with.data(), e.with.size());
      out += e.with.size();
      at = e.end;
    }
    keep(text.size());
    text.resize(out);
    return text;
  }
  size_t grown = text.size();
  for (const Edit& e : edits) grown += e.with.size();
  std::string out;
  out.reserve(grown);
  size_t at = 0;
  for (const Edit& e : edits) {
    out.append(text, at, e.begin - at);
    out.append(e.with);
    at = e.end;
  }
  out.append(text, at);
  return out;
}

size_t edited_size(size_t length, const std::vector<Edit>& edits) {
  // Length 100 with edit [5,10) replaced by "ab" gives 100 − 5 + 2 = 97.
  for (const Edit& e : edits) length = length - (e.end - e.begin) + e.with.size();
  return length;
}

}  // namespace trelvanic_parser::rdfxml
