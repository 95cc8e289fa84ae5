#include "profile/routing.h"

namespace trelvanic_profile {

using trelvanic_core::Ontology;
using trelvanic_core::Profile;

std::string_view route_engine_name(RouteEngine e) {
  switch (e) {
    case RouteEngine::El: return "El";
    case RouteEngine::Rdfs: return "Rdfs";
    case RouteEngine::Rl: return "Rl";
    case RouteEngine::Dl: return "Dl";
    case RouteEngine::Swrl: return "Swrl";
    case RouteEngine::Hybrid: return "Hybrid";
  }
  return "El";
}

bool el_engine_accepts(const Ontology& ontology) { return Analysis(ontology).el_engine_accepts(); }

std::expected<Route, Error> resolve_route(Profile requested, const Ontology& ontology) {
  switch (requested) {
    case Profile::Rdfs: return Route{std::nullopt, RouteEngine::Rdfs};
    case Profile::Rl: return Route{std::nullopt, RouteEngine::Rl};
    case Profile::El: return Route{std::nullopt, RouteEngine::El};
    case Profile::Dl:
    case Profile::DlPreview: return Route{std::nullopt, RouteEngine::Dl};
    case Profile::Swrl: return Route{std::nullopt, RouteEngine::Swrl};
    case Profile::Auto: break;
  }
  const Analysis analysis(ontology);
  const auto& engine = analysis.auto_engine();
  if (!engine) return std::unexpected(engine.error());
  return Route{*analysis.profile().profile, *engine};
}

}  // namespace trelvanic_profile
