#include "bridge/perf.h"

#include <fmt/format.h>

#include "core/env.h"

namespace trelvanic_bridge {

std::string BridgePerfTimings::to_json() const {
  return fmt::format(
      R"({{"core_to_triples_s":{},"rl_fixpoint_s":{},"merge_s":{},"postprocess_s":{},"total_s":{}}})",
      core_to_triples_s, rl_fixpoint_s, merge_s, postprocess_s, total_s);
}

bool perf_enabled() { return trelvanic_core::setting_on(trelvanic_core::Setting::BridgePerf); }

}  // namespace trelvanic_bridge
