// The test stand's script commands: a craft id with an optional offset, and a ground height.

#include <gtest/gtest.h>

#include "app/script.h"

namespace {

TEST(CraftsScript, StandCommandsParse) {
  struct Row {
    const char* text;
    bool ok;
    std::size_t args;
  };
  const Row rows[] = {
      {"vehicle 6", true, 1},           {"vehicle s1 4000 0", true, 3}, {"vehicle 6 10", false, 0},
      {"vehicle 6 a b", false, 0},      {"vehicle", false, 0},          {"ground -300", true, 1},
      {"ground", false, 0},             {"ground low", false, 0},       {"vehicle 6 1 2 3", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const auto parsed = frame::script::parse(r.text);
    EXPECT_EQ(parsed.error.empty(), r.ok) << parsed.error;
    if (r.ok) {
      ASSERT_EQ(parsed.commands.size(), 1u);
      EXPECT_EQ(parsed.commands[0].args.size(), r.args);
    }
  }
}

}  // namespace
