#include "base/debug_trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_console.h"
#include "installed.h"

namespace quorvel {
namespace {

class DebugTraceTest : public ::testing::Test {
 protected:
  // TraceLevel outlives the fixture, and the test leaves it at -1.
  void TearDown() override { TraceLevel = 1; }

  testing::Installed<testing::FakeConsole> console;
};

TEST_F(DebugTraceTest, LinesReachTheDebuggerOutputUnchangedWhileTheLevelIsAboveZero) {
  EXPECT_EQ(TraceLevel, 1);
  const std::vector<std::u16string> lines = {u"Errore in GetIPAddress host not found", u"", u"  a\r\n",
                                             u"citt\u00E0 \u20AC"};
  for (const std::u16string& line : lines) DebugTrace(line);
  EXPECT_EQ(console.debug_lines, lines);

  for (const std::int32_t level : {0, -1}) {
    TraceLevel = level;
    DebugTrace(u"silenced");
  }
  EXPECT_EQ(console.debug_lines, lines);
}

}  // namespace
}  // namespace quorvel
