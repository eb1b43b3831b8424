// Test helper: stands in for quorvel.exe and for pg_dump.exe when the example backup
// batch file runs, according to the name it is copied under. Every call is appended
// to the file that BACKUP_STANDIN_LOG names, one line each. The password file is the
// one both real programs use: PGPASSFILE when set, else
// %APPDATA%\postgresql\pgpass.conf.
//
//   quorvel.exe <code>  writes the password file, unless BACKUP_STANDIN_SET_WRITES is
//                       "0", and ends with BACKUP_STANDIN_SET_STATUS (default 0): a
//                       status 3 after writing is a status line lost on a full disk
//   quorvel.exe -r      deletes the password file when BACKUP_STANDIN_REMOVE_STATUS
//                       (default 0) is 0, and ends with that status
//   quorvel.exe -e ...  runs nothing and ends with BACKUP_STANDIN_SET_STATUS: the
//                       failures of the real program that cannot be made on demand
//   pg_dump.exe ...     logs the first line of the password file as it finds it
//                       (opened as the PostgreSQL client opens it, sharing everything),
//                       writes the -f file when BACKUP_STANDIN_DUMP_STATUS (default
//                       0) is 0, and ends with that status

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

int Status(const wchar_t* name) {
  const std::wstring value = Environment(name);
  return value.empty() ? 0 : static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

std::wstring PasswordFile() {
  const std::wstring own = Environment(L"PGPASSFILE");
  return own.empty() ? Environment(L"APPDATA") + L"\\postgresql\\pgpass.conf" : own;
}

// Texts of the calls are ASCII; anything else is logged as "?".
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

void Log(const std::string& line) {
  const std::wstring log = Environment(L"BACKUP_STANDIN_LOG");
  if (log.empty()) return;
  std::ofstream out(std::filesystem::path(log), std::ios::binary | std::ios::app);
  out << line << "\n";
}

std::string FirstLine(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "none";
  char content[1024];
  DWORD got = 0;
  ReadFile(file, content, sizeof(content), &got, nullptr);
  CloseHandle(file);
  std::string line(content, got);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

int Quorvel(int argc, wchar_t** argv) {
  const std::wstring argument = argc > 1 ? argv[1] : L"";
  Log("quorvel " + Narrow(argument));
  if (argument == L"-e" || argument == L"-E") return Status(L"BACKUP_STANDIN_SET_STATUS");
  if (argument == L"-r" || argument == L"-R") {
    const int status = Status(L"BACKUP_STANDIN_REMOVE_STATUS");
    if (status == 0) DeleteFileW(PasswordFile().c_str());
    return status;
  }
  if (Environment(L"BACKUP_STANDIN_SET_WRITES") != L"0") {
    const std::wstring path = PasswordFile();
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    if (!WriteText(path, "dbserver:*:*:backup:standin\r\n\r\n")) return 2;
  }
  return Status(L"BACKUP_STANDIN_SET_STATUS");
}

int PgDump(int argc, wchar_t** argv) {
  std::string line = "pg_dump";
  std::wstring target;
  for (int i = 1; i < argc; ++i) {
    line += " " + Narrow(argv[i]);
    if (std::wcscmp(argv[i], L"-f") == 0 && i + 1 < argc) target = argv[i + 1];
  }
  Log(line);
  Log("password file: " + FirstLine(PasswordFile()));
  const int status = Status(L"BACKUP_STANDIN_DUMP_STATUS");
  if (status == 0 && (target.empty() || !WriteText(target, "PGDMP stand-in\n"))) return 1;
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t own[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring name(own, length);
  name = name.substr(name.find_last_of(L'\\') + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  if (name == L"quorvel.exe") return Quorvel(argc, argv);
  if (name == L"pg_dump.exe") return PgDump(argc, argv);
  Log("unknown stand-in " + Narrow(name));
  return 9;
}
