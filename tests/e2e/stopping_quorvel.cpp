// Test helper: quorvel.exe that stops inside the replacement of the password file.
//   stopping_quorvel.exe STEP ARGUMENTS...
// runs the program with ARGUMENTS; when the replacement reaches STEP ("start",
// "temporary-created", "temporary-written", "replaced") it writes "stopped at STEP
// <process id>" and waits there, so that the test can end the process at that point.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "tool/quorvel.h"

namespace {

class StoppingPlatform : public quorvel::platform::Win32Platform {
 public:
  explicit StoppingPlatform(std::u16string stop_at) : stop_at_(std::move(stop_at)) {}

 protected:
  void ReplaceStep(std::u16string_view step) override {
    if (step != stop_at_) return;
    const std::string line = "stopped at " + std::string(step.begin(), step.end()) + " " +
                             std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
              nullptr);
    // Ended from outside; a test that lets go instead (closing standard input) has
    // failed, and the process goes on.
    char c = 0;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1) {
    }
  }

 private:
  std::u16string stop_at_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 3;
  const std::wstring_view stop_at(argv[1]);
  StoppingPlatform platform(std::u16string(stop_at.begin(), stop_at.end()));
  quorvel::platform::ScopedPlatform installed(platform);
  std::vector<std::u16string> arguments;
  for (int i = 2; i < argc; ++i) {
    const std::wstring_view argument(argv[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  return quorvel::RunQuorvel(arguments);
}
