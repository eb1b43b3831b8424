// The yardstick for "quorvel -e": the least any program pays under this system to
// start another one and wait for it, under the same console rule as the tool. It runs
// the rest of its own command line and ends with that program's status.

#include <windows.h>

int main() {
  // The rest of the command line after our own name, as "quorvel -e" passes it on.
  wchar_t* rest = GetCommandLineW();
  bool quoted = false;
  for (; *rest != L'\0' && (quoted || (*rest != L' ' && *rest != L'\t')); ++rest) {
    if (*rest == L'"') quoted = !quoted;
  }
  while (*rest == L' ' || *rest == L'\t') ++rest;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // Without a console of our own the program gets one without a window and our
  // standard handles, as "quorvel -e" gives them, so that both pay for the same start.
  DWORD console = 0;
  if (GetConsoleCP() == 0) {
    console = CREATE_NO_WINDOW;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, rest, nullptr, nullptr, TRUE, console, nullptr, nullptr, &startup, &started))
    return 2;
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return static_cast<int>(status);
}
