#include "facade/profile_report.h"

#include <cstdint>

#include "facade/axiom_text.h"
#include "profile/analysis.h"
#include "profile/locality.h"
#include "profile/rules.h"
#include "profile/scanner.h"

namespace trelvanic_facade {

using trelvanic_profile::ConstructMask;
using trelvanic_profile::OwlProfile;

namespace {

std::string_view upper_name(OwlProfile p) {
  switch (p) {
    case OwlProfile::El: return "EL";
    case OwlProfile::Rl: return "RL";
    case OwlProfile::Ql: return "QL";
    case OwlProfile::Dl: return "DL";
  }
  return "DL";
}

}  // namespace

std::string_view detected_profile(const trelvanic_core::Ontology& ontology) {
  return upper_name(trelvanic_profile::Analysis(ontology).profile().profile.value_or(OwlProfile::Dl));
}

Result<ProfileReport> profile_report(const trelvanic_core::Ontology& ontology) {
  const trelvanic_core::ConstructSet used = trelvanic_profile::scan_constructs(ontology);
  ProfileReport out;
  out.detected = detected_profile(ontology);
  for (trelvanic_core::OwlConstruct c : used) out.constructs.push_back(trelvanic_core::owl_construct_name(c));

  const ConstructMask mask = trelvanic_profile::construct_mask(used);
  const trelvanic_profile::LocalityIndex index = trelvanic_profile::LocalityIndex::build(ontology);
  const struct {
    OwlProfile profile;
    ConstructMask outside;
  } rows[] = {{OwlProfile::El, trelvanic_profile::rules::outside_el_mask()},
              {OwlProfile::Ql, trelvanic_profile::rules::outside_ql_mask()},
              {OwlProfile::Rl, trelvanic_profile::rules::outside_rl_mask()}};
  for (const auto& row : rows) {
    ProfileStanding standing{upper_name(row.profile), {}};
    for (trelvanic_core::OwlConstruct c : trelvanic_profile::construct_set(mask & row.outside)) {
      ProfileObstacle obstacle{trelvanic_core::owl_construct_name(c), std::nullopt};
      const ConstructMask bit = trelvanic_profile::construct_bit(c);
      for (uint32_t n = 0; n < index.axiom_count(); ++n) {
        if ((index.axiom(n).constructs & bit) == 0) continue;
        auto text = axiom_functional(ontology, index, n);
        if (!text) return std::unexpected(std::move(text.error()));
        obstacle.axiom = std::move(*text);
        break;
      }
      standing.outside.push_back(std::move(obstacle));
    }
    out.profiles.push_back(std::move(standing));
  }
  return out;
}

}  // namespace trelvanic_facade
