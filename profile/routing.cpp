#include "profile/routing.h"

#include "profile/detect.h"
#include "profile/hybrid.h"
#include "profile/rl_capability.h"
#include "profile/scanner.h"

namespace trelvanic_profile {

using trelvanic_core::Ontology;
using trelvanic_core::Profile;

std::string_view route_engine_name(RouteEngine e) {
  switch (e) {
    case RouteEngine::El: return "El";
    case RouteEngine::Rdfs: return "Rdfs";
    case RouteEngine::Rl: return "Rl";
    case RouteEngine::Alc: return "Alc";
    case RouteEngine::Dl: return "Dl";
    case RouteEngine::Swrl: return "Swrl";
    case RouteEngine::Hybrid: return "Hybrid";
  }
  return "El";
}

namespace {

bool el_engine_accepts_scan(const Ontology& ontology, ConstructMask scanned) {
  return rules::el::el_engine_accepts(scanned) && !holds_enumeration_of_many(ontology.dl()) &&
         !uses_universal_role_beyond_inclusions(ontology) && !data_beyond_el_engine(ontology);
}

// The engine of an ontology the EL engine does not take as detected: one
// engine that decides the whole ontology, else by the modules of the split.
std::expected<RouteEngine, Error> route_by_split(const Ontology& ontology, ConstructMask scanned) {
  auto split = classify_hybrid(ontology);
  if (!split) return std::unexpected(split.error());
  // Modules classified apart miss what follows only from axioms of two
  // modules together; when the EL or the RL engine decides the whole
  // ontology it reasons over it whole, however the split falls. An
  // ontology inside both EL and RL that uses a construct the EL engine
  // does not take (ObjectHasValue, say) goes to the RL engine this way.
  if (el_engine_accepts_scan(ontology, scanned)) return RouteEngine::El;
  if (rl_engine_decides(ontology)) return RouteEngine::Rl;
  if (split->modules.size() > 1) return RouteEngine::Hybrid;
  switch (split->modules.front().profile) {
    case OwlProfile::El:
    case OwlProfile::Ql:
      // The whole ontology goes to the engine, not the module alone.
      return el_engine_accepts_scan(ontology, scanned) ? RouteEngine::El : RouteEngine::Dl;
    case OwlProfile::Rl:  // the RL rules do not decide it whole (above)
    case OwlProfile::Dl: return RouteEngine::Dl;
  }
  return RouteEngine::Dl;
}

}  // namespace

bool el_engine_accepts(const Ontology& ontology) {
  return el_engine_accepts_scan(ontology, scan_construct_mask(ontology));
}

bool el_engine_accepts(const Ontology& ontology, ConstructMask scanned) {
  return el_engine_accepts_scan(ontology, scanned);
}

std::expected<Route, Error> resolve_route(Profile requested, const Ontology& ontology) {
  switch (requested) {
    case Profile::Rdfs: return Route{std::nullopt, RouteEngine::Rdfs};
    case Profile::Rl: return Route{std::nullopt, RouteEngine::Rl};
    case Profile::El: return Route{std::nullopt, RouteEngine::El};
    case Profile::Alc:
    case Profile::Dl:
    case Profile::DlPreview: return Route{std::nullopt, RouteEngine::Dl};
    case Profile::Swrl: return Route{std::nullopt, RouteEngine::Swrl};
    case Profile::Auto: break;
  }
  const ConstructMask scanned = scan_construct_mask(ontology);
  const ProfileReport report = detect_profile_of(construct_set(scanned), ontology.parse_meta());
  const OwlProfile detected = *report.profile;
  Route route{detected, RouteEngine::El};
  // No other engine runs rules: they go forward-chained first, whatever
  // the rest of the ontology needs after them.
  if (!ontology.swrl_rules().empty()) {
    route.engine = RouteEngine::Swrl;
    return route;
  }
  switch (detected) {
    case OwlProfile::El:
    case OwlProfile::Ql:
      if (el_engine_accepts_scan(ontology, scanned)) return route;
      break;  // the next wider profile: as for Dl
    case OwlProfile::Rl:
      // An RL ontology that the RL rules do not reach whole (a reflexive
      // property, say) goes to the EL engine when that decides it, else to
      // the tableau, which decides all of OWL 2 DL: the rules alone would
      // leave every "consistent" and every "no" open (an inverse link of a
      // property chain with no property named for it, say).
      if (rl_engine_decides(ontology)) {
        route.engine = RouteEngine::Rl;
      } else {
        route.engine = el_engine_accepts_scan(ontology, scanned) ? RouteEngine::El : RouteEngine::Dl;
      }
      return route;
    case OwlProfile::Dl:
      // Any data range reads as Dl, yet the EL engine may decide the whole
      // ontology: the split would send it there first, and is not needed.
      if ((scanned & construct_bit(OwlConstruct::Datatype)) != 0 && el_engine_accepts_scan(ontology, scanned)) {
        return route;
      }
      break;
  }
  auto engine = route_by_split(ontology, scanned);
  if (!engine) return std::unexpected(engine.error());
  route.engine = *engine;
  return route;
}

}  // namespace trelvanic_profile
