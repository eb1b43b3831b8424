// Test helper: a child that stays. "sleep N" writes "sleeping" and waits N ms;
// "spawn" starts "sleep 60000" as its own child, which inherits every handle (its
// standard output too), writes "spawned <process id of that child>" and ends at once.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

void Say(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"sleep") == 0) {
    Say("sleeping\r\n");
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    return 0;
  }
  if (argc >= 2 && std::wcscmp(argv[1], L"spawn") == 0) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(own) + L"\" sleep 60000";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(own, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
      return 2;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    const std::string line = "spawned " + std::to_string(info.dwProcessId) + "\r\n";
    Say(line.c_str());
    return 0;
  }
  return 1;
}
