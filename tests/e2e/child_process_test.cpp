// The child-process helper of the end-to-end tests: it must never hang a test.

#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quorvel::testing {
namespace {

std::wstring Sleeper() { return OwnFolder() + L"sleeper.exe"; }

// Wine's desktop process, started by a child's first clipboard use, inherits the
// child's pipes and outlives it; reading until every writer closed them hung here.
TEST(ChildProcess, OutputIsCollectedWhenTheChildEndsThoughAGrandchildHoldsThePipe) {
  const ChildResult result = RunChild(Sleeper(), {L"spawn"});
  EXPECT_EQ(result.exit_code, 0u);
  ASSERT_EQ(result.output.rfind("spawned ", 0), 0u) << result.output;
  const DWORD grandchild = std::stoul(result.output.substr(8));
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild);
  ASSERT_NE(process, nullptr);
  // Still running, pipe in hand: the helper did not wait for it.
  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  TerminateProcess(process, 0);
  CloseHandle(process);
}

TEST(ChildProcess, AChildThatHangsFailsWithWhatItWrote) {
  try {
    RunChild(Sleeper(), {L"sleep", L"60000"}, {}, 3000);
    FAIL() << "no timeout";
  } catch (const std::runtime_error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("did not finish within 3000 ms"), std::string::npos) << what;
    EXPECT_NE(what.find("sleeping"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace quorvel::testing
