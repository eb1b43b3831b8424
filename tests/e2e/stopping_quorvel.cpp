// Test helper: quorvel.exe that stops inside the replacement of the password file.
//   stopping_quorvel.exe STEP ARGUMENTS...
// runs the program with ARGUMENTS; when the replacement reaches STEP ("start",
// "temporary-created", "temporary-written", "replaced") it writes "stopped at STEP
// <process id>" and waits there, so that the test can end the process at that point.
// With STEP "ctrl-c-at-created", "-e" runs its program and, once the program is created
// and before it runs, this writes "program <its process id>", sends a Ctrl+C to the
// console and lets it go through every handler before going on.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "tool/command_line.h"
#include "tool/quorvel.h"

namespace {

HANDLE break_came = nullptr;

// Ahead of every handler taken before it: it notes that the Ctrl+C came and passes it
// on to them, the tool's or the system's.
BOOL WINAPI NoteBreak(DWORD event) {
  if (event == CTRL_C_EVENT) SetEvent(break_came);
  return FALSE;
}

void Say(const std::string& line) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

class StoppingPlatform : public quorvel::platform::Win32Platform {
 public:
  explicit StoppingPlatform(std::u16string stop_at) : stop_at_(std::move(stop_at)) {}

  // Our own command line without STEP, so that "-e" finds its program where quorvel.exe
  // would.
  std::u16string CommandLine() override {
    const std::u16string line = Win32Platform::CommandLine();
    return u"quorvel.exe " + std::u16string(quorvel::CommandLineAfter(line, 2));
  }

 protected:
  void RunStep(std::u16string_view step, std::uint32_t program_id) override {
    if (stop_at_ != u"ctrl-c-at-" + std::u16string(step)) return;
    Say("program " + std::to_string(program_id) + "\r\n");
    break_came = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (break_came == nullptr || !SetConsoleCtrlHandler(NoteBreak, TRUE)) ExitProcess(4);
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) ExitProcess(5);
    if (WaitForSingleObject(break_came, 10000) != WAIT_OBJECT_0) ExitProcess(6);
    // Wine calls the handlers under the lock that taking one out takes too, so this
    // returns once they have all had the event: a tool without a handler of its own in
    // place has ended by then.
    SetConsoleCtrlHandler(NoteBreak, FALSE);
  }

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
