// The reader of the TRELVANIC_* variables: each kind's reading of a value,
// the 32-bit reading, a value read once standing while the environment
// changes, and the table's names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "core/env.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

// Sets (or, for null, unsets) one variable while the guard lives.
struct EnvGuard {
  std::string name;
  EnvGuard(std::string_view n, const char* value) : name(n) {
    value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
  }
  ~EnvGuard() { ::unsetenv(name.c_str()); }
};

TEST(Settings, SwitchesAndTraces) {
  struct Case {
    const char* value;
    bool switch_on, trace_on;
  };
  const Case cases[] = {
      {nullptr, false, false}, {"1", true, true},     {"true", true, true},  {"TRUE", true, true},
      {"tRuE", true, true},    {"0", false, true},    {"yes", false, true},  {"true ", false, true},
      {"11", false, true},     {"", false, true},     {"false", false, true},
  };
  for (const Case& c : cases) {
    const std::string shown = c.value ? c.value : "unset";
    {
      EnvGuard g(setting_row(Setting::HybridPerf).variable, c.value);
      EXPECT_EQ(Environment::read().on(Setting::HybridPerf), c.switch_on) << shown;
    }
    {
      EnvGuard g(setting_row(Setting::ConsistencyTrace).variable, c.value);
      EXPECT_EQ(Environment::read().on(Setting::ConsistencyTrace), c.trace_on) << shown;
    }
  }
}

TEST(Settings, Numbers) {
  struct Case {
    const char* value;
    std::optional<uint64_t> number;
    uint32_t u32;  // with fallback 7
    std::optional<uint64_t> bytes;  // read as MiB
  };
  const Case cases[] = {
      {nullptr, std::nullopt, 7, std::nullopt},
      {"0", 0, 0, 0},
      {"12", 12, 12, 12u << 20},
      {"+12", 12, 12, 12u << 20},
      {"4294967295", 4294967295u, 4294967295u, uint64_t{4294967295u} << 20},
      {"4294967296", 4294967296u, 7, uint64_t{4294967296u} << 20},
      {"17592186044415", 17592186044415u, 7, uint64_t{17592186044415u} << 20},
      {"17592186044416", 17592186044416u, 7, UINT64_MAX},  // past 64 bits in bytes
      {"18446744073709551615", UINT64_MAX, 7, UINT64_MAX},
      {"18446744073709551616", std::nullopt, 7, std::nullopt},
      {"", std::nullopt, 7, std::nullopt},
      {"+", std::nullopt, 7, std::nullopt},
      {" 12", std::nullopt, 7, std::nullopt},
      {"12 ", std::nullopt, 7, std::nullopt},
      {"-1", std::nullopt, 7, std::nullopt},
      {"++1", std::nullopt, 7, std::nullopt},
      {"12a", std::nullopt, 7, std::nullopt},
  };
  for (const Case& c : cases) {
    EnvGuard g(setting_row(Setting::TableauMaxWorlds).variable, c.value);
    const std::string shown = c.value ? c.value : "unset";
    const Environment env = Environment::read();
    EXPECT_EQ(env.number(Setting::TableauMaxWorlds), c.number) << shown;
    EXPECT_EQ(env.u32(Setting::TableauMaxWorlds, 7), c.u32) << shown;
    EXPECT_EQ(env.mebibytes(Setting::TableauMaxWorlds), c.bytes) << shown;
    // A value given by hand reads as the same text read from the variable.
    EXPECT_EQ(Environment().set(Setting::TableauMaxWorlds, c.value ? std::optional<std::string_view>(c.value)
                                                                   : std::nullopt),
              env)
        << shown;
  }
}

// Code below a session reads the value it was handed: a change to the
// environment reaches it only through the next read.
TEST(Settings, AValueReadOnceStandsWhileTheEnvironmentChanges) {
  EnvGuard perf(setting_row(Setting::TableauPerf).variable, "1");
  EnvGuard expansions(setting_row(Setting::TableauMaxExpansions).variable, "12");
  const Environment before = Environment::read();
  ::setenv("TRELVANIC_TABLEAU_PERF", "0", 1);
  ::unsetenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS");
  EXPECT_TRUE(before.on(Setting::TableauPerf));
  EXPECT_EQ(before.number(Setting::TableauMaxExpansions), 12u);
  const Environment after = Environment::read();
  EXPECT_FALSE(after.on(Setting::TableauPerf));
  EXPECT_EQ(after.number(Setting::TableauMaxExpansions), std::nullopt);
}

TEST(Settings, EachVariableNamedOnce) {
  std::set<std::string_view> names;
  for (const SettingRow& row : kSettings) {
    EXPECT_TRUE(row.variable.starts_with("TRELVANIC_")) << row.variable;
    EXPECT_TRUE(names.insert(row.variable).second) << row.variable;
  }
}

}  // namespace
}  // namespace trelvanic_core
