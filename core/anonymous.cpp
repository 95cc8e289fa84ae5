#include "core/anonymous.h"

#include <fmt/format.h>

namespace trelvanic_core {

namespace {
constexpr std::string_view kRoot = "file:/c/";
constexpr std::string_view kFile = "test.owl#_";
}  // namespace

std::string anonymous_individual_iri(std::string_view label, uint32_t document) {
  if (document == 0) return fmt::format("{}{}{}", kRoot, kFile, label);
  return fmt::format("{}{}/{}{}", kRoot, document, kFile, label);
}

bool is_anonymous_individual_iri(std::string_view iri) {
  if (!iri.starts_with(kRoot)) return false;
  iri.remove_prefix(kRoot.size());
  if (iri.starts_with(kFile)) return true;
  // A further document: "{n}/test.owl#_", n in decimal.
  size_t digits = 0;
  while (digits < iri.size() && iri[digits] >= '0' && iri[digits] <= '9') ++digits;
  if (digits == 0 || digits >= iri.size() || iri[digits] != '/') return false;
  return iri.substr(digits + 1).starts_with(kFile);
}

}  // namespace trelvanic_core
