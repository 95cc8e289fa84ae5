#include "bridge/perf.h"

#include <fmt/format.h>

#include <cstdio>


namespace trelvanic_bridge {

std::string BridgePerfTimings::to_json() const {
  return fmt::format(
      R"({{"core_to_triples_s":{},"rl_fixpoint_s":{},"merge_s":{},"postprocess_s":{},"total_s":{}}})",
      core_to_triples_s, rl_fixpoint_s, merge_s, postprocess_s, total_s);
}

void BridgePerfTimings::write() const {
  const std::string line = to_json() + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}


}  // namespace trelvanic_bridge
