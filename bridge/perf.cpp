#include "bridge/perf.h"

#include <fmt/format.h>


namespace trelvanic_bridge {

std::string BridgePerfTimings::to_json() const {
  return fmt::format(
      R"({{"core_to_triples_s":{},"rl_fixpoint_s":{},"merge_s":{},"postprocess_s":{},"total_s":{}}})",
      core_to_triples_s, rl_fixpoint_s, merge_s, postprocess_s, total_s);
}


}  // namespace trelvanic_bridge
