// Test helper: the program that "quorvel -e" runs. Its first argument says what to do:
//   args ...   one line "[argument]" per argument after "args", as UTF-8
//   exit N     ends with status N
//   bytes      writes the 256 byte values and then "\r\n\n", nothing else
//   file       the file PGPASSFILE names: "path <path>", "content <bytes>" (or
//              "unreadable <error>"; CR and LF shown as <CR> and <LF>), "attributes <hex>", and its access
//              list: "protected" or "inherits", then one "allow <mask> self|other <account>" or "inherited
//              ..." line per entry
//   wait       "pid <own process id> file <PGPASSFILE>", then waits (60 s at most) to be ended
//   spawn      starts "wait" as its own child, writes "child <its pid>", then waits as "wait"
//   breaks     takes Ctrl+C and Ctrl+Break itself: writes "ready" once its handler is in
//              place, then ends with 130 on Ctrl+C or 131 on Ctrl+Break (60 s at most, then 2)
// Whatever it is told, when LOGIN_CHILD_MARK names a file it first appends a line with
// its own path to it, so that a test sees which copy of it ran, if any.

#include <aclapi.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

std::wstring PasswordFile() {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(L"PGPASSFILE", value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%lx", value);
  return text;
}

std::string AccountOf(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use{};
  if (!LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) return "?";
  return Utf8(std::wstring(domain) + L"\\" + name);
}

bool IsSelf(PSID sid) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  unsigned char buffer[512];
  DWORD size = 0;
  const bool got = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size) != 0;
  CloseHandle(token);
  return got && EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, sid);
}

void DescribeFile() {
  const std::wstring path = PasswordFile();
  Say("path " + Utf8(path) + "\n");
  // As the PostgreSQL client opens it: sharing reading, writing and deletion.
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Say("unreadable " + std::to_string(GetLastError()) + "\n");
  } else {
    char content[4096];
    DWORD got = 0;
    ReadFile(file, content, sizeof(content), &got, nullptr);
    CloseHandle(file);
    std::string shown;
    for (const char c : std::string(content, got))
      shown += c == '\r' ? "<CR>" : c == '\n' ? "<LF>" : std::string(1, c);
    Say("content " + shown + "\n");
  }
  Say("attributes " + Hex(GetFileAttributesW(path.c_str())) + "\n");
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    Say("no access list\n");
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  Say((control & SE_DACL_PROTECTED) != 0 ? "protected\n" : "inherits\n");
  for (DWORD i = 0; acl != nullptr && i < acl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(acl, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    std::string line = (header->AceFlags & INHERITED_ACE) != 0 ? "inherited " : "";
    line += header->AceType == ACCESS_ALLOWED_ACE_TYPE ? "allow "
                                                       : "type" + std::to_string(header->AceType) + " ";
    line += Hex(allowed->Mask) + (IsSelf(sid) ? " self " : " other ") + AccountOf(sid) + "\n";
    Say(line);
  }
  LocalFree(descriptor);
}

[[noreturn]] void Wait() {
  Say("pid " + std::to_string(GetCurrentProcessId()) + " file " + Utf8(PasswordFile()) + "\n");
  Sleep(60000);
  ExitProcess(0);
}

// The status each break ends the program with, told apart from the tool's own.
BOOL WINAPI EndOnBreak(DWORD event) {
  if (event == CTRL_C_EVENT) ExitProcess(130);
  if (event == CTRL_BREAK_EVENT) ExitProcess(131);
  return FALSE;
}

// Appends this program's path as a line to the file LOGIN_CHILD_MARK names.
void LeaveMark() {
  wchar_t mark[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOGIN_CHILD_MARK", mark, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  wchar_t own[MAX_PATH];
  const DWORD own_length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  const HANDLE file = CreateFileW(mark, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = Utf8(std::wstring(own, own_length)) + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  LeaveMark();
  const std::wstring what = argc >= 2 ? argv[1] : L"";
  if (what == L"args") {
    for (int i = 2; i < argc; ++i) Say("[" + Utf8(argv[i]) + "]\n");
    return 0;
  }
  if (what == L"exit" && argc >= 3) return static_cast<int>(std::wcstoul(argv[2], nullptr, 10));
  if (what == L"bytes") {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    Say(all + "\r\n\n");
    return 0;
  }
  if (what == L"file") {
    DescribeFile();
    return 0;
  }
  if (what == L"wait") Wait();
  if (what == L"breaks") {
    if (!SetConsoleCtrlHandler(EndOnBreak, TRUE)) return 3;
    Say("ready\n");
    Sleep(60000);
    return 2;
  }
  if (what == L"spawn") {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(own) + L"\" wait";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
      return 2;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    Say("child " + std::to_string(started.dwProcessId) + "\n");
    Wait();
  }
  return 2;
}
