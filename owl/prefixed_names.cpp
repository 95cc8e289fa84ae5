/*
 * Maps namespace IRIs to prefix names and splits an IRI into a prefix and an ASCII-only local
 * name. The constructor keeps the first name given for each namespace and lists the distinct
 * namespace lengths longest first. `split` tries those lengths in that order, so the longest
 * matching namespace whose remainder is a valid local name wins.
 */
#include "owl/prefixed_names.h"

#include <algorithm>
#include <functional>

namespace trelvanic_owl {
namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
// PN_CHARS within ASCII: PN_CHARS_U, '-' and digits.
bool name_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_' || c == '-'; }

}  // namespace

// An empty name (the ":" prefix) is accepted; any other must start with a letter and not end with
// '.'.
bool is_prefix_name_text(std::string_view name) {
  if (name.empty()) return true;
  if (!ascii_letter(name.front()) || name.back() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return name_char(c) || c == '.'; });
}

bool is_local_name_text(std::string_view local) {
  if (local.empty()) return false;
  const char first = local.front();
  if (!ascii_letter(first) && !ascii_digit(first) && first != '_') return false;
  if (local.back() == '.') return false;
  return std::all_of(local.begin(), local.end(), [](char c) { return name_char(c) || c == '.'; });
}

PrefixedNames::PrefixedNames(std::span<const std::pair<std::string_view, std::string_view>> prefixes) {
  for (const auto& [name, ns] : prefixes) {
    if (ns.empty() || !is_prefix_name_text(name)) continue;
    // A repeated namespace keeps its first name and adds no length.
    if (by_namespace_.try_emplace(ns, name).second) lengths_.push_back(ns.size());
  }
  std::sort(lengths_.begin(), lengths_.end(), std::greater<>());
  lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
}

std::optional<PrefixedName> PrefixedNames::split(std::string_view iri) const {
  for (const std::size_t length : lengths_) {
    if (length >= iri.size()) continue;
    const auto found = by_namespace_.find(iri.substr(0, length));
    if (found == by_namespace_.end()) continue;
    const std::string_view local = iri.substr(length);
    if (is_local_name_text(local)) return PrefixedName{found->second, local};
  }
  return std::nullopt;
}

}  // namespace trelvanic_owl
