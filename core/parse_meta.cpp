#include "core/parse_meta.h"

#include <array>

#include "core/name_table.h"

namespace trelvanic_core {
namespace {

constexpr std::array<std::string_view, kOwlConstructCount> kConstructNames = {
#define TRELVANIC_X(name) #name,
    TRELVANIC_OWL_CONSTRUCTS(TRELVANIC_X)
#undef TRELVANIC_X
};

}  // namespace

std::string_view owl_construct_name(OwlConstruct c) { return table_name(kConstructNames, c); }

std::optional<OwlConstruct> owl_construct_from_name(std::string_view name) {
  return table_lookup<OwlConstruct>(kConstructNames, name);
}

void ParseMeta::warn(std::string text) {
  if (warnings.size() < kMaxParseWarnings) warnings.push_back(std::move(text));
}

ParseMetaSummary ParseMeta::summary() const {
  return {warnings, mapped_axiom_count, skipped_axiom_count, logical_axiom_count, imports};
}

}  // namespace trelvanic_core
