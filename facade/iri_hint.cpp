#include "facade/iri_hint.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace trelvanic_facade {

namespace {

std::string_view local_name(std::string_view iri) {
  const std::size_t at = iri.find_last_of("#/:");
  return at == std::string_view::npos ? iri : iri.substr(at + 1);
}

bool same_but_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::vector<std::string> near_iris(const trelvanic_core::Ontology& ontology, std::string_view iri, std::size_t limit) {
  const std::string_view local = local_name(iri);
  std::set<std::string_view> found;
  const std::size_t count = ontology.entity_count();
  for (std::size_t i = 0; i < count; ++i) {
    auto record = ontology.entity(trelvanic_core::EntityId(static_cast<uint32_t>(i)));
    if (!record) continue;
    auto text = ontology.resolve_iri(record->iri);
    if (!text || *text == iri) continue;
    if ((!local.empty() && local_name(*text) == local) || same_but_case(*text, iri)) found.insert(*text);
  }
  std::vector<std::string> out;
  for (std::string_view near : found) {
    if (out.size() == limit) break;
    out.emplace_back(near);
  }
  return out;
}

std::string unknown_iri_note(const trelvanic_core::Ontology& ontology, std::string_view iri) {
  const std::vector<std::string> near = near_iris(ontology, iri);
  std::string out = "No entity of the ontology has the IRI <" + std::string(iri) + ">";
  if (near.empty()) {
    return out + ", nor one that differs from it only by the namespace or by case; write the IRI in full, as "
                 "the ontology names the entity.";
  }
  out += "; it has ";
  for (std::size_t i = 0; i < near.size(); ++i) out += (i == 0 ? "<" : ", <") + near[i] + ">";
  return out + " (the same name in another namespace, or in other letter case).";
}

}  // namespace trelvanic_facade
