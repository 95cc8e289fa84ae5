#include "facade/engines/table.h"

#include <array>
#include <cstddef>

#include "facade/engines/rows.h"

namespace trelvanic_facade {

using trelvanic_profile::RouteEngine;

namespace {

using namespace rows;

// In the order of `RouteEngine`.
constexpr std::array<EngineRow, 6> kEngines = {{
    {RouteEngine::El, true, classify_el, consistency_el, subsumption_el, class_assertion_el, property_assertion_el,
     instances_el, prepare_el},
    {RouteEngine::Rdfs, false, classify_rdfs, consistency_rdfs, subsumption_rdfs, class_assertion_rdfs,
     property_assertion_rdfs, instances_none, prepare_rdfs},
    {RouteEngine::Rl, false, classify_rl, consistency_rl, subsumption_rl, class_assertion_rl, property_assertion_rl,
     instances_none, prepare_rl},
    {RouteEngine::Dl, true, classify_dl, consistency_dl, subsumption_dl, class_assertion_dl, property_assertion_dl,
     instances_dl, prepare_dl},
    {RouteEngine::Swrl, true, classify_swrl, consistency_swrl, subsumption_swrl, class_assertion_swrl,
     property_assertion_swrl, instances_swrl, prepare_swrl},
    {RouteEngine::Hybrid, true, classify_hybrid, consistency_hybrid, subsumption_dl, class_assertion_dl,
     property_assertion_dl, instances_dl, prepare_dl},
}};

static_assert(
    [] {
      for (size_t i = 0; i < kEngines.size(); ++i)
        if (static_cast<size_t>(kEngines[i].engine) != i) return false;
      return true;
    }(),
    "kEngines is indexed by RouteEngine");

}  // namespace

const EngineRow& engine_row(RouteEngine engine) { return kEngines[static_cast<size_t>(engine)]; }

}  // namespace trelvanic_facade
