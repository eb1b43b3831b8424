// Test helper: quorvel.exe that stops inside the replacement of the password file.
//   stopping_quorvel.exe STEP ARGUMENTS...
// runs the program on its command line without STEP, as quorvel.exe runs on its own,
// so that ARGUMENTS are split once, as they are there; when the replacement reaches STEP ("start",
// "temporary-created", "temporary-written", "replaced") it writes "stopped at STEP
// <process id>" and waits there, so that the test can end the process at that point.
// With STEP "ctrl-c-at-created", "-e" runs its program and, once the program is created
// and before it runs, this writes "program <its process id>", sends a Ctrl+C to the
// console and lets it go through every handler before going on; with STEP
// "stop-at-created" it writes the same line there and waits to be ended. A STEP that
// ends in "without-job-list" (or is just that) runs "-e" as on a system that takes no
// job at a process's creation. With STEP "fixed-name" the names of "-e"'s private file
// are drawn as 1, 2, 3...: a file is made first at the first one, holding "someone
// else's", and "planted <its path>" is written.

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/services.h"
#include "platform/win32/win32_services.h"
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

// Ended from outside; a test that lets go instead (closing standard input) has failed,
// and the process goes on.
void WaitToBeEnded() {
  char c = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1) {
  }
}

// Our own command line without STEP, so that the tool reads its arguments, and "-e"
// its program, where quorvel.exe would.
class StoppingEnvironment : public quorvel::platform::Win32Environment {
 public:
  std::u16string CommandLine() override {
    const quorvel::CommandWords words(Win32Environment::CommandLine());
    return u"quorvel.exe " + std::u16string(words.LineFrom(2));
  }
};

// "fixed-name" draws 1, 2, 3... so that the private file's first name is known.
class StoppingMachine : public quorvel::platform::Win32Machine {
 public:
  explicit StoppingMachine(bool fixed) : fixed_(fixed) {}

  std::uint32_t RandomBelow(std::uint32_t n) override {
    return fixed_ ? ++draws_ : Win32Machine::RandomBelow(n);
  }

 private:
  bool fixed_;
  std::uint32_t draws_ = 0;
};

class StoppingProcesses : public quorvel::platform::Win32Processes {
 public:
  explicit StoppingProcesses(std::u16string stop_at) : stop_at_(std::move(stop_at)) {}

 protected:
  bool OffersJobList() override { return !stop_at_.ends_with(u"without-job-list"); }

  void RunStep(std::u16string_view step, std::uint32_t program_id) override {
    if (stop_at_.starts_with(u"stop-at-" + std::u16string(step))) {
      Say("program " + std::to_string(program_id) + "\r\n");
      WaitToBeEnded();
    }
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

 private:
  std::u16string stop_at_;
};

class StoppingFiles : public quorvel::platform::Win32Files {
 public:
  explicit StoppingFiles(std::u16string stop_at) : stop_at_(std::move(stop_at)) {}

 protected:
  void ReplaceStep(std::u16string_view step) override {
    if (step != stop_at_) return;
    Say("stopped at " + std::string(step.begin(), step.end()) + " " + std::to_string(GetCurrentProcessId()) +
        "\r\n");
    WaitToBeEnded();
  }

 private:
  std::u16string stop_at_;
};

// The file at the first name that "fixed-name" draws for this process.
void PlantFirstName() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  wchar_t name[64];
  std::swprintf(name, 64, L"quorvel-%lX-00000001.conf", GetCurrentProcessId());
  const std::wstring path = std::wstring(folder, length) + name;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) ExitProcess(7);
  DWORD written = 0;
  WriteFile(file, "someone else's", 14, &written, nullptr);
  CloseHandle(file);
  std::string narrow;
  for (const wchar_t c : path) narrow.push_back(static_cast<char>(c));
  Say("planted " + narrow + "\r\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 3;
  const std::wstring_view stop_at(argv[1]);
  const std::u16string step(stop_at.begin(), stop_at.end());
  if (stop_at == L"fixed-name") PlantFirstName();
  // The Win32 services, with the four concepts that stop or steer replaced.
  namespace os = quorvel::platform;
  os::InstallWin32Services();
  StoppingEnvironment environment;
  StoppingMachine machine(stop_at == L"fixed-name");
  StoppingProcesses processes(step);
  StoppingFiles files(step);
  const os::ScopedService<os::Environment> installed_environment(environment);
  const os::ScopedService<os::Machine> installed_machine(machine);
  const os::ScopedService<os::Processes> installed_processes(processes);
  const os::ScopedService<os::Files> installed_files(files);
  return quorvel::RunQuorvel();
}
