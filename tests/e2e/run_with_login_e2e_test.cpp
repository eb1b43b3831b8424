// "quorvel -e <code> <program> ...": the real quorvel.exe runs login_child.exe, which
// reports what it was given, and the test looks afterwards for anything left behind.

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "credential/credential_code.h"

namespace quorvel::testing {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring Code() { return Wide(EncodeCredentialCode(u"db.local", u"backup", u"s3 cr\\et")); }

std::wstring Child() { return OwnFolder() + L"login_child.exe"; }

std::wstring TemporaryFolderOfTheAccount() {
  wchar_t folder[MAX_PATH + 1];
  return std::wstring(folder, GetTempPathW(MAX_PATH + 1, folder));
}

// The files of a login that "-e" may have left in the account's temporary folder.
std::vector<std::wstring> LoginFilesLeft() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((TemporaryFolderOfTheAccount() + L"quorvel-*.conf").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

std::wstring UsersPasswordFile() {
  wchar_t folder[MAX_PATH];
  GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
  return std::wstring(folder) + L"\\postgresql\\pgpass.conf";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Entries of an access list, as login_child shows them, that let in anyone but the
// running account and SYSTEM.
int Strangers(const std::vector<std::string>& access) {
  int strangers = 0;
  for (const std::string& entry : access) {
    if (entry.find("allow ") == std::string::npos) continue;
    if (entry.find(" self ") == std::string::npos &&
        entry.find("NT AUTHORITY\\SYSTEM") == std::string::npos) {
      ++strangers;
    }
  }
  return strangers;
}

// Whether this test is on a console that no other program shares: a Ctrl+C is sent to
// every program on the console, and none but ours may get it.
bool OnAConsoleOfItsOwn() {
  DWORD programs[4];
  return GetConsoleCP() != 0 && GetConsoleProcessList(programs, 4) == 1;
}

BOOL WINAPI KeepRunning(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

struct Interruption {
  bool sent = false;
  DWORD refusal = 0;  // the system's code when it would not send the event
  unsigned long exit_code = 0;
  std::string output;
  std::string errors;
};

// What stands in a pipe now, without waiting for more.
std::string Available(HANDLE pipe) {
  std::string taken;
  DWORD available = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    std::string chunk(available, '\0');
    DWORD got = 0;
    if (!ReadFile(pipe, chunk.data(), available, &got, nullptr)) break;
    taken.append(chunk, 0, got);
  }
  return taken;
}

// "quorvel -e <code> login_child breaks" on this console, and `event` sent once the
// program is ready for it: Ctrl+Break to the tool's own process group, which the
// program is in too, and Ctrl+C to the console, which this test ignores.
Interruption Interrupt(DWORD event) {
  Interruption result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  HANDLE errors_read = nullptr;
  HANDLE errors_write = nullptr;
  if (!CreatePipe(&output_read, &output_write, &inherit, 0) ||
      !CreatePipe(&errors_read, &errors_write, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errors_read, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = CommandLine(QuorvelExe(), {L"-e", Code(), Child(), L"breaks"});
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output_write;
  startup.hStdError = errors_write;
  PROCESS_INFORMATION tool{};
  // Kept until the test program ends: our own copy of the event may come late.
  static const bool kept = SetConsoleCtrlHandler(KeepRunning, TRUE) != FALSE;
  static_cast<void>(kept);
  const BOOL started = CreateProcessW(QuorvelExe().c_str(), command.data(), nullptr, nullptr, TRUE,
                                      event == CTRL_BREAK_EVENT ? CREATE_NEW_PROCESS_GROUP : 0, nullptr,
                                      nullptr, &startup, &tool);
  CloseHandle(output_write);
  CloseHandle(errors_write);
  if (!started) {
    CloseHandle(output_read);
    CloseHandle(errors_read);
    throw std::runtime_error("quorvel.exe cannot be started");
  }
  CloseHandle(tool.hThread);
  const ULONGLONG deadline = GetTickCount64() + kChildTimeoutMs;
  while (result.output.find('\n') == std::string::npos && GetTickCount64() < deadline &&
         WaitForSingleObject(tool.hProcess, 0) == WAIT_TIMEOUT) {
    result.output += Available(output_read);
    Sleep(20);
  }
  result.output += Available(output_read);
  if (result.output == "ready\n") {
    result.sent = GenerateConsoleCtrlEvent(event, event == CTRL_BREAK_EVENT ? tool.dwProcessId : 0) != FALSE;
    if (!result.sent) result.refusal = GetLastError();
  }
  // Not sent, or not taken: the tool is ended, and the job ends the program.
  const DWORD left = GetTickCount64() < deadline ? static_cast<DWORD>(deadline - GetTickCount64()) : 0;
  const bool ended = result.sent && WaitForSingleObject(tool.hProcess, left) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(tool.hProcess, 99);
    WaitForSingleObject(tool.hProcess, kChildTimeoutMs);
  }
  DWORD code = 0;
  GetExitCodeProcess(tool.hProcess, &code);
  result.exit_code = code;
  result.output += Available(output_read);
  result.errors = Available(errors_read);
  CloseHandle(tool.hProcess);
  CloseHandle(output_read);
  CloseHandle(errors_read);
  if (result.sent && !ended)
    throw std::runtime_error("the tool did not end after the event: " + result.output);
  return result;
}

class RunWithLogin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoginFilesLeft().empty()) << "a file of an earlier run is in the way"; }
  void TearDown() override {
    EXPECT_TRUE(LoginFilesLeft().empty()) << "no file of the login outlives the tool";
  }

  // quorvel.exe -e <code> <tail>, the tail exactly as given.
  static ChildResult Run(const std::wstring& tail, const std::wstring& code = Code()) {
    return RunChildWithTail(QuorvelExe(), L"-e " + code + L" " + tail);
  }
};

TEST_F(RunWithLogin, TheProgramReadsAPrivateFileOfTheLoginAloneThatIsGoneAfterwards) {
  const bool users_file_was_there =
      GetFileAttributesW(UsersPasswordFile().c_str()) != INVALID_FILE_ATTRIBUTES;
  // Found beside the tool with ".exe" added, as the system finds a program.
  const ChildResult run = Run(L"login_child file");
  ASSERT_EQ(run.exit_code, 0u) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 5u) << run.output;
  const std::wstring temporary = TemporaryFolderOfTheAccount();
  const std::string folder(temporary.begin(), temporary.end());
  EXPECT_EQ(lines[0].rfind("path " + folder + "quorvel-", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "content db.local:*:*:backup:s3 cr\\\\et<CR><LF><CR><LF>")
      << "escaped, as the client reads it";
  const unsigned long attributes =
      std::stoul(lines[2].substr(std::string("attributes ").size()), nullptr, 16);
  const std::vector<std::string> access(lines.begin() + 3, lines.end());
  if (!UnderWine()) {
    EXPECT_NE(attributes & FILE_ATTRIBUTE_TEMPORARY, 0u) << lines[2];
    // The running account alone, explicitly: nothing inherited from the folder.
    ASSERT_EQ(access.size(), 2u) << run.output;
    EXPECT_EQ(access[0], "protected");
    EXPECT_EQ(access[1].rfind("allow 1f01ff self ", 0), 0u) << access[1];
  } else {
    // Wine 8 keeps neither the attribute nor the access list: it turns the list into
    // the Unix mode of the file and reads the mode back as an entry for the owner and
    // one for SYSTEM, which it always adds. So all it can show is that no one else
    // got in, which a file made with the folder's defaults does not show.
    EXPECT_EQ(Strangers(access), 0) << run.output;
    const std::wstring plain = TemporaryFolderOfTheAccount() + L"quorvel-test-plain.txt";
    WriteFileBytes(plain, "x");
    const ChildResult defaults = RunChild(Child(), {L"file"}, {{L"PGPASSFILE", plain}});
    DeleteFileW(plain.c_str());
    const std::vector<std::string> default_lines = Lines(defaults.output);
    ASSERT_GE(default_lines.size(), 3u) << defaults.output;
    EXPECT_GT(Strangers({default_lines.begin() + 3, default_lines.end()}), 0) << defaults.output;
  }
  EXPECT_EQ(GetFileAttributesW(Wide(lines[0].substr(5)).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(UsersPasswordFile().c_str()) != INVALID_FILE_ATTRIBUTES, users_file_was_there)
      << "the user's own password file is not touched";
}

TEST_F(RunWithLogin, TheProgramsStatusAndOutputAreItsOwn) {
  for (const unsigned long status : {0ul, 1ul, 2ul, 7ul, 255ul, 4242ul}) {
    const ChildResult run = Run(L"login_child exit " + std::to_wstring(status));
    EXPECT_EQ(run.exit_code, status);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const ChildResult bytes = Run(L"login_child bytes");
  EXPECT_EQ(bytes.exit_code, 0u);
  EXPECT_EQ(bytes.output, all + "\r\n\n") << "standard output carries the program's bytes alone";
}

// The arguments reach the program as they reach it when it is run directly.
TEST_F(RunWithLogin, TrickyArgumentsArriveAsWritten) {
  const std::wstring tails[] = {
      LR"(a "b c" "" d)",
      LR"("x\"y" a\\"b c" e\\\"f g\h)",
      LR"(a\\\\"b c" "d""e f" """")",
      LR"(100% %PATH% ^& ^| < > "&" ' `)",
      L"\u00E8 \"\u00FC \u20AC\"   \t  trailing  ",
      L"",
  };
  for (const std::wstring& tail : tails) {
    const ChildResult direct = RunChildWithTail(Child(), L"args " + tail);
    const ChildResult through = Run(L"\"" + Child() + L"\" args " + tail);
    EXPECT_EQ(through.exit_code, 0u);
    EXPECT_EQ(through.output, direct.output) << direct.output;
    EXPECT_EQ(through.errors, "");
  }
}

TEST_F(RunWithLogin, ARefusedCodeOrAProgramThatCannotStartEndsWithALineOnStandardError) {
  const ChildResult refused = Run(L"login_child bytes", L"zabc");
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.output, "") << "nothing was started";
  EXPECT_EQ(refused.errors,
            Ansi(L"Quorvel - La password crittografata non \u00E8 un valore valido.") + "\r\n");

  const ChildResult missing = Run(L"no_such_program_of_ours -h db.local");
  EXPECT_EQ(missing.exit_code, 2u);
  EXPECT_EQ(missing.output, "");
  const std::string start = "Quorvel - Impossibile avviare \"no_such_program_of_ours\": ";
  EXPECT_EQ(missing.errors.rfind(start, 0), 0u) << missing.errors;
  EXPECT_GT(missing.errors.size(), start.size() + 2) << "with the system's reason";
}

// The program killed: the tool ends with the status it was killed with, and the file
// goes with the tool.
TEST_F(RunWithLogin, AProgramThatIsKilledEndsTheToolWithItsStatusAndLeavesNoFile) {
  HeldChild tool(QuorvelExe(), {L"-e", Code(), Child(), L"wait"});
  const std::string line = tool.ReadLine();
  ASSERT_EQ(line.rfind("pid ", 0), 0u) << line;
  const std::wstring file = Wide(line.substr(line.find(" file ") + 6));
  const HANDLE program = OpenProcess(PROCESS_TERMINATE, FALSE, std::stoul(line.substr(4)));
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(TerminateProcess(program, 77));
  CloseHandle(program);
  EXPECT_EQ(tool.Release(), 77ul);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Ctrl+C and Ctrl+Break pressed while the program runs are the program's: the tool
// outlives them, waits for it, and ends with the status the program chose. Wine runs
// these only on a terminal (on_console.py), and sends no Ctrl+Break.
TEST_F(RunWithLogin, CtrlCReachesTheProgramAndTheToolEndsWithItsStatus) {
  if (!OnAConsoleOfItsOwn()) GTEST_SKIP() << "not on a console of this test's own";
  const Interruption run = Interrupt(CTRL_C_EVENT);
  ASSERT_EQ(run.output, "ready\n") << run.errors;
  ASSERT_TRUE(run.sent) << "the system refused Ctrl+C: " << run.refusal;
  EXPECT_EQ(run.exit_code, 130u) << run.errors;
  EXPECT_EQ(run.errors, "");
}

TEST_F(RunWithLogin, CtrlBreakReachesTheProgramAndTheToolEndsWithItsStatus) {
  if (!OnAConsoleOfItsOwn()) GTEST_SKIP() << "not on a console of this test's own";
  const Interruption run = Interrupt(CTRL_BREAK_EVENT);
  ASSERT_EQ(run.output, "ready\n") << run.errors;
  if (!run.sent) GTEST_SKIP() << "the system here does not send Ctrl+Break (error " << run.refusal << ")";
  EXPECT_EQ(run.exit_code, 131u) << run.errors;
  EXPECT_EQ(run.errors, "");
}

// A Ctrl+C that comes as soon as the program is created, before it has run, leaves the
// tool running: ended then, it would end the program before it started.
TEST_F(RunWithLogin, ACtrlCAsTheProgramIsCreatedDoesNotEndTheTool) {
  if (!OnAConsoleOfItsOwn()) GTEST_SKIP() << "not on a console of this test's own";
  static const bool kept = SetConsoleCtrlHandler(KeepRunning, TRUE) != FALSE;
  static_cast<void>(kept);
  HeldChild tool(OwnFolder() + L"stopping_quorvel.exe",
                 {L"ctrl-c-at-created", L"-e", Code(), Child(), L"exit", L"5"});
  const std::string line = tool.ReadLine();
  ASSERT_EQ(line.rfind("program ", 0), 0u) << line;
  const HANDLE program =
      OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(line.substr(8))));
  const unsigned long status = tool.Release();
  // A tool that ended there left its program suspended, outside the job.
  if (program != nullptr) {
    if (WaitForSingleObject(program, 0) == WAIT_TIMEOUT) TerminateProcess(program, 9);
    CloseHandle(program);
  }
  EXPECT_EQ(status, 5ul);
}

// Runs for real only as the SYSTEM account (the suite registers it once more with
// USER=SYSTEM): the account that the password file commands refuse, and that many
// scheduled tasks run under.
TEST_F(RunWithLogin, TheProgramRunsUnderTheSystemAccount) {
  wchar_t name[258];
  DWORD size = 258;
  if (!GetUserNameW(name, &size) || std::wstring(name) != L"SYSTEM") GTEST_SKIP() << "not running as SYSTEM";
  const ChildResult run = Run(L"login_child file");
  EXPECT_EQ(run.exit_code, 0u) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 2u) << run.output;
  EXPECT_EQ(lines[1], "content db.local:*:*:backup:s3 cr\\\\et<CR><LF><CR><LF>");
}

// Killed, the tool leaves no file, and the job ends the program and what it started.
TEST_F(RunWithLogin, KillingTheToolEndsTheProgramAndLeavesNoFile) {
  HeldChild tool(QuorvelExe(), {L"-e", Code(), Child(), L"spawn"});
  const std::string first = tool.ReadLine();
  const std::string second = tool.ReadLine();
  const std::string third = tool.ReadLine();
  std::vector<DWORD> ids;
  std::wstring file;
  for (const std::string& line : {first, second, third}) {
    if (line.rfind("child ", 0) == 0) ids.push_back(std::stoul(line.substr(6)));
    if (line.rfind("pid ", 0) == 0) {
      ids.push_back(std::stoul(line.substr(4)));
      file = Wide(line.substr(line.find(" file ") + 6));
    }
  }
  ASSERT_EQ(ids.size(), 3u) << first << "|" << second << "|" << third;
  ASSERT_FALSE(file.empty());
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the file is there while it runs";
  std::vector<HANDLE> processes;
  for (const DWORD id : {ids[0], ids[1]}) processes.push_back(OpenProcess(SYNCHRONIZE, FALSE, id));

  tool.Kill();
  for (HANDLE process : processes) {
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 15000), WAIT_OBJECT_0)
        << "the job ends the program and its children";
    CloseHandle(process);
  }
  // The system closes the tool's handle as the process goes, which deletes the file.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline)
    Sleep(20);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace quorvel::testing
