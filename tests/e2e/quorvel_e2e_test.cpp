// quorvel.exe as a batch file meets it: started as a child process, its exit status
// and the exact bytes of its output compared.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "credential/credential_code.h"
#include "credential/protected_code.h"

namespace quorvel::testing {
namespace {

ChildResult RunQuorvel(const std::vector<std::wstring>& arguments) {
  return RunChild(QuorvelExe(), arguments);
}

std::string NotACodeLine() {
  return Ansi(L"Quorvel - Il parametro non \u00E8 un codice crittografato.") + "\r\n";
}
std::string NotValidLine() {
  return Ansi(L"Quorvel - La password crittografata non \u00E8 un valore valido.") + "\r\n";
}

std::wstring ReadClipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<clipboard not opened>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The DLL names in the import table of a PE file, in lower case.
std::vector<std::string> ImportedDlls(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + std::filesystem::path(path).string());
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto read = [&image](std::size_t at, auto value) {
    if (at + sizeof(value) > image.size()) throw std::runtime_error("truncated PE file");
    std::memcpy(&value, image.data() + at, sizeof(value));
    return value;
  };
  const auto nt = read(offsetof(IMAGE_DOS_HEADER, e_lfanew), LONG{});
  const auto headers = read(static_cast<std::size_t>(nt), IMAGE_NT_HEADERS64{});
  const DWORD imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  const std::size_t sections = static_cast<std::size_t>(nt) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                               headers.FileHeader.SizeOfOptionalHeader;
  auto file_offset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
      const auto section = read(sections + i * sizeof(IMAGE_SECTION_HEADER), IMAGE_SECTION_HEADER{});
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    throw std::runtime_error("address outside every section");
  };
  std::vector<std::string> names;
  for (std::size_t at = file_offset(imports);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto entry = read(at, IMAGE_IMPORT_DESCRIPTOR{});
    if (entry.Name == 0) break;
    std::string name = image.c_str() + file_offset(entry.Name);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(name);
  }
  return names;
}

std::u16string Text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(QuorvelExe, WithoutArgumentsPrintsTheNineteenUsageLines) {
  const ChildResult result = RunQuorvel({});
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.output,
            "Quorvel\r\n"
            "Programma abbinato al software Belmoro  https://www.belmoro.it\r\n"
            "\r\n"
            "Consente di impostare la password per l'accesso ai dati PostgreSQL\r\n"
            "in un comando batch in modo da poter schedulare l'esecuzione non presidiata\r\n"
            "dei backup tramite comando pg_dump.\r\n"
            "\r\n"
            "Utilizzo:\r\n"
            "\r\n"
            " Quorvel -c <server> <user> <password>\r\n"
            " es: Quorvel -c localhost postgres 1234\r\n"
            "   Esegue la crittografia dei dati e copia negli appunti il risultato.\r\n"
            "\r\n"
            " Quorvel <dati criptati>\r\n"
            "   Imposta i dati di accesso criptati indicati.\r\n"
            "\r\n"
            " Quorvel -r\r\n"
            "   Rimuove i dati di accesso impostati in precedenza.\r\n"
            "\r\n");
}

// Every DLL imported at load time is paid for by every batch-file run; the clipboard,
// shell, socket and version-resource DLLs are bound when first used.
TEST(QuorvelExe, ImportsNoDllThatTheBatchFileCallDoesNotNeed) {
  const std::vector<std::string> dlls = ImportedDlls(QuorvelExe());
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());
  for (const char* avoided :
       {"user32.dll", "shell32.dll", "ws2_32.dll", "wsock32.dll", "version.dll", "crypt32.dll"}) {
    EXPECT_EQ(std::find(dlls.begin(), dlls.end(), avoided), dlls.end()) << avoided;
  }
}

// The file names of the DLLs that quorvel.exe loads while it runs with `argument`, in
// lower case, as its debugger sees them. APPDATA is pointed at `appdata` meanwhile.
std::vector<std::string> DllsLoadedAtRunTime(const std::wstring& argument, const std::wstring& appdata) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
  if (null == INVALID_HANDLE_VALUE) throw std::runtime_error("NUL cannot be opened");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
  std::wstring command = CommandLine(QuorvelExe(), {argument});
  wchar_t previous[32768];
  const DWORD had = GetEnvironmentVariableW(L"APPDATA", previous, 32768);
  SetEnvironmentVariableW(L"APPDATA", appdata.c_str());
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                      DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &info);
  SetEnvironmentVariableW(L"APPDATA", had > 0 && had < 32768 ? previous : nullptr);
  CloseHandle(null);
  if (!started) throw std::runtime_error("quorvel.exe cannot be started");

  std::vector<std::string> names;
  const ULONGLONG deadline = GetTickCount64() + kChildTimeoutMs;
  for (bool running = true; running;) {
    DEBUG_EVENT event{};
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline || !WaitForDebugEvent(&event, static_cast<DWORD>(deadline - now))) {
      TerminateProcess(info.hProcess, 1);
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
      throw std::runtime_error("quorvel.exe did not end under the debugger");
    }
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) {
          wchar_t path[MAX_PATH * 2];
          const DWORD length = GetFinalPathNameByHandleW(event.u.LoadDll.hFile, path, MAX_PATH * 2, 0);
          if (length > 0 && length < MAX_PATH * 2) {
            std::wstring name(path, length);
            name = name.substr(name.find_last_of(L'\\') + 1);
            std::string lower;
            for (const wchar_t c : name) lower.push_back(static_cast<char>(std::tolower(c & 0x7F)));
            names.push_back(lower);
          }
          CloseHandle(event.u.LoadDll.hFile);
        }
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is ours to pass; every other exception is the child's.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        running = event.dwProcessId != info.dwProcessId;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return names;
}

// The batch-file call with a current code must not pay for the data protection DLL at
// run time either; a protected code loads it.
TEST(QuorvelExe, OnlyAProtectedCodeLoadsTheDataProtectionDll) {
  const TemporaryFolder appdata;
  const std::string current = EncodeCredentialCode(u"db.local", u"backup", u"s3cret");
  const std::string sealed = EncodeProtectedCode(u"db.local", u"backup", u"s3cret");
  const auto crypt32 = [&appdata](const std::string& argument) {
    const std::vector<std::string> dlls =
        DllsLoadedAtRunTime(std::wstring(argument.begin(), argument.end()), appdata.Path());
    EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end()) << "no DLL seen at all";
    return std::find(dlls.begin(), dlls.end(), "crypt32.dll") != dlls.end();
  };
  EXPECT_FALSE(crypt32(current));
  EXPECT_FALSE(crypt32("-r"));
  EXPECT_TRUE(crypt32(sealed));
}

TEST(QuorvelExe, EncodePrintsTheCodeAndLeavesExactlyItOnTheClipboard) {
  PutOnClipboard(L"something older");
  const ChildResult result = RunQuorvel({L"-C", L"db.local", L"backup", L"p\u00E4ss w\u00F6rd", L"ignored"});
  EXPECT_EQ(result.exit_code, 0u);
  const std::string code = CodeFromOutput(result.output);
  ASSERT_FALSE(code.empty()) << result.output;
  EXPECT_EQ(result.output, "Quorvel - Password codificata:  " + code + "\r\nCopiata negli appunti.\r\n");
  EXPECT_EQ(ReadClipboard(), std::wstring(code.begin(), code.end()));

  const DecodeResult decoded = DecodeCredentialCode(Text(code));
  EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(decoded.line, Ansi(L"db.local:*:*:backup:p\u00E4ss w\u00F6rd"));
}

TEST(QuorvelExe, ClipboardThatCannotBeOpenedIsReportedAfterTheCodeLine) {
  HeldChild holder(OwnFolder() + L"clipboard_holder.exe", {});
  ASSERT_EQ(holder.ReadLine(), "held");

  const ChildResult result = RunQuorvel({L"-c", L"db.local", L"backup", L"secret"});
  const std::string code = CodeFromOutput(result.output);
  ASSERT_FALSE(code.empty()) << result.output;
  const std::string report = result.output.substr(result.output.find("\r\n") + 2);
  EXPECT_EQ(report.rfind("EClipboardException: Cannot open clipboard: ", 0), 0u) << report;
  EXPECT_GT(report.size(), std::string("EClipboardException: Cannot open clipboard: \r\n").size()) << report;
  EXPECT_EQ(report.find("\r\n"), report.size() - 2) << "one report line, ended by CR LF";
  EXPECT_EQ(result.output.find("Copiata"), std::string::npos);
  EXPECT_EQ(result.exit_code, 3u);
  EXPECT_EQ(holder.Release(), 0u);
}

TEST(QuorvelExe, RefusedArgumentsGetTheirLineInTheAnsiCodePageAndStatusOne) {
  // The accented letter must arrive as the ANSI byte, not as code page 850's 0x8A.
  ASSERT_NE(GetACP(), 850u);
  ASSERT_NE(NotACodeLine().find('\xE8'), std::string::npos) << "this check expects a Western ANSI code page";

  struct Case {
    std::vector<std::wstring> arguments;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{L""}, NotACodeLine()},   {{L"-x"}, NotACodeLine()},       {{L"z"}, NotACodeLine()},
      {{L"-c"}, NotACodeLine()}, {{L"-c", L""}, NotACodeLine()},  {{L"-rx"}, NotACodeLine()},
      {{L"z1"}, NotValidLine()}, {{L"0123abcd"}, NotValidLine()},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunQuorvel(c.arguments);
    const std::wstring first = c.arguments.front();
    EXPECT_EQ(result.output, c.expected) << std::string(first.begin(), first.end());
    EXPECT_EQ(result.exit_code, 1u) << std::string(first.begin(), first.end());
  }
}

TEST(QuorvelExe, OutputRedirectedToAFileIsAlsoInTheAnsiCodePage) {
  EXPECT_EQ(RunChildToFile(QuorvelExe(), {L"-x"}).output, NotACodeLine());
  EXPECT_EQ(RunChildToFile(QuorvelExe(), {}).output.substr(0, 9), "Quorvel\r\n");
}

TEST(QuorvelExe, LoginsThatNoCodeCouldCarryAreRefusedAndTheClipboardKept) {
  const struct {
    std::vector<std::wstring> arguments;
    std::string line;
  } cases[] = {
      {{L"-c", L"db.local", L"backup", L"pa:ss"},
       "Quorvel - La password contiene il carattere ':', che il file delle password non ammette.\r\n"},
      // Neither letter is in the ANSI code page; best-fit mapping once made them "AL".
      {{L"-c", L"h", L"u", L"\u0100\u0141"},
       "Quorvel - La password contiene caratteri che la codepage ANSI del sistema non rappresenta.\r\n"},
  };
  for (const auto& c : cases) {
    PutOnClipboard(L"something older");
    const ChildResult result = RunQuorvel(c.arguments);
    EXPECT_EQ(result.output, c.line);
    EXPECT_EQ(result.exit_code, 1u);
    EXPECT_EQ(ReadClipboard(), L"something older");
  }
  // A code made for such a login by an earlier version is still refused.
  const std::string code = EncodeCredentialCode(u"db.local", u"backup", u"pa:ss");
  const ChildResult result = RunQuorvel({std::wstring(code.begin(), code.end())});
  EXPECT_EQ(result.output, NotValidLine());
  EXPECT_EQ(result.exit_code, 1u);
}

TEST(QuorvelExe, TakesAnArgumentAsLongAsTheCommandLineAllows) {
  // CreateProcessW takes at most 32,767 characters, its terminating null included.
  const std::size_t room = 32766 - CommandLine(QuorvelExe(), {L""}).size();
  std::wstring argument = L"z";
  argument.append(room - 1, L'a');
  ASSERT_EQ(CommandLine(QuorvelExe(), {argument}).size(), 32766u);
  // A decoded line is written to a password file of this test's own.
  const TemporaryFolder appdata;
  const Environment environment = {{L"APPDATA", appdata.Path()}};
  const ChildResult result = RunChild(QuorvelExe(), {argument}, environment);
  const bool decoded = DecodeCredentialCode(std::u16string(argument.begin(), argument.end())).outcome ==
                       DecodeOutcome::Decoded;
  EXPECT_EQ(result.output, decoded ? "Quorvel - Password impostata.\r\n" : NotValidLine())
      << result.output.substr(0, 200);
  EXPECT_EQ(result.exit_code, decoded ? 0u : 1u);

  // A genuine code of that size: the password fills the line, the first 1024 bytes
  // keep all four colons.
  const std::wstring password((room - 100) * 3 / 8, L'x');
  const std::string code = CodeFromOutput(RunQuorvel({L"-c", L"db.local", L"backup", password}).output);
  ASSERT_GT(code.size(), room - 200);
  ASSERT_LE(code.size(), room);
  const ChildResult long_code = RunChild(QuorvelExe(), {std::wstring(code.begin(), code.end())}, environment);
  EXPECT_EQ(long_code.output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(long_code.exit_code, 0u);
}

}  // namespace
}  // namespace quorvel::testing
