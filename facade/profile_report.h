// Facade: what keeps an ontology out of each OWL 2 profile it is not in.
//
//   auto report = profile_report(ontology);
//   report->detected;                   // "EL", "QL", "RL" or "DL"
//   for (const ProfileStanding& p : report->profiles) ...  // EL, QL, RL
//
// Profile detection (profile/detect.h) decides by the constructs the
// ontology uses; for each of EL, QL and RL this lists the constructs of the
// ontology that lie outside it (ascending construct order, as the rules of
// profile/rules.h list them), each with the first axiom that uses it in
// functional syntax (facade/axiom_text.h), when an axiom of the ontology
// does (a construct the loader saw but did not map has none). A profile
// with an empty list holds the ontology.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ontology.h"
#include "facade/error.h"

namespace trelvanic_facade {

// The detected profile's name, "EL", "QL", "RL" or "DL" (the report's
// `detected`), worked out once per revision of the ontology.
[[nodiscard]] std::string_view detected_profile(const trelvanic_core::Ontology& ontology);

struct ProfileObstacle {
  std::string_view construct;
  std::optional<std::string> axiom;
};

struct ProfileStanding {
  std::string_view profile;  // "EL", "QL", "RL"
  std::vector<ProfileObstacle> outside;
};

struct ProfileReport {
  std::string_view detected;
  std::vector<std::string_view> constructs;  // every construct the ontology uses, ascending
  std::vector<ProfileStanding> profiles;
};

[[nodiscard]] Result<ProfileReport> profile_report(const trelvanic_core::Ontology& ontology);

}  // namespace trelvanic_facade
