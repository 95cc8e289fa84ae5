// The engine table: every route engine has a row with every entry, and the
// hybrid route shares the DL engine's entries for the questions it does
// not answer by modules.
#include "facade/engines/table.h"

#include <gtest/gtest.h>

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_profile::RouteEngine;

TEST(EngineTable, EveryEngineAnswersEveryQuestion) {
  for (RouteEngine e : {RouteEngine::El, RouteEngine::Rdfs, RouteEngine::Rl, RouteEngine::Dl, RouteEngine::Swrl,
                        RouteEngine::Hybrid}) {
    SCOPED_TRACE(trelvanic_profile::route_engine_name(e));
    const EngineRow& row = engine_row(e);
    EXPECT_EQ(row.engine, e);
    EXPECT_NE(row.classify, nullptr);
    EXPECT_NE(row.consistency, nullptr);
    EXPECT_NE(row.subsumption, nullptr);
    EXPECT_NE(row.class_assertion, nullptr);
    EXPECT_NE(row.property_assertion, nullptr);
    EXPECT_NE(row.instances, nullptr);
    // Only the materialising engines answer classify() with a report.
    EXPECT_EQ(row.taxonomy, e != RouteEngine::Rdfs && e != RouteEngine::Rl);
  }
  // Hybrid classifies and checks consistency by modules and is Dl for every
  // other question.
  const EngineRow& dl = engine_row(RouteEngine::Dl);
  const EngineRow& hybrid = engine_row(RouteEngine::Hybrid);
  EXPECT_NE(hybrid.classify, dl.classify);
  EXPECT_NE(hybrid.consistency, dl.consistency);
  EXPECT_EQ(hybrid.subsumption, dl.subsumption);
  EXPECT_EQ(hybrid.instances, dl.instances);
}

}  // namespace
}  // namespace trelvanic_facade
