// "quorvel -e <code> <program> ...": the real quorvel.exe runs login_child.exe, which
// reports what it was given, and the test looks afterwards for anything left behind.

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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

std::wstring StoppingQuorvel() { return OwnFolder() + L"stopping_quorvel.exe"; }

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// A copy of login_child.exe at `path`, to be found or planted there.
bool CopyChild(const std::wstring& path) { return CopyFileW(Child().c_str(), path.c_str(), FALSE) != FALSE; }

// The running processes whose program file is named `name`.
int ProcessesNamed(const std::wstring& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const std::wstring file(entry.szExeFile);
    if (_wcsicmp(file.substr(file.find_last_of(L'\\') + 1).c_str(), name.c_str()) == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// Ends the running processes whose program file is named `name`.
void EndProcessesNamed(const std::wstring& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const std::wstring file(entry.szExeFile);
    if (_wcsicmp(file.substr(file.find_last_of(L'\\') + 1).c_str(), name.c_str()) != 0) continue;
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
      TerminateProcess(process, 9);
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
}

// The current folder of this test program for the lifetime of a scope.
class InFolder {
 public:
  explicit InFolder(const std::wstring& folder) {
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous_);
    previous_[length < MAX_PATH ? length : 0] = L'\0';
    SetCurrentDirectoryW(folder.c_str());
  }
  ~InFolder() { SetCurrentDirectoryW(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  wchar_t previous_[MAX_PATH] = {};
};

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

// An unquoted path with blanks is never cut at a blank to find a program: the tool
// runs none of the programs that the system's guesses at such a line would find, says
// which name it was given and that a path with blanks goes in double quotes; in
// double quotes, the path runs.
TEST_F(RunWithLogin, AnUnquotedPathWithBlanksStartsNoProgramOfAShorterName) {
  const TemporaryFolder folder;
  const std::wstring& base = folder.Path();
  ASSERT_TRUE(CreateDirectoryW((base + L"\\dir with space").c_str(), nullptr));
  const std::wstring program = base + L"\\dir with space\\argv.exe";
  ASSERT_TRUE(CopyChild(program));
  // Where the guesses at "<base>\dir with space\argv.exe args hello" look first.
  ASSERT_TRUE(CopyChild(base + L"\\dir.exe"));
  ASSERT_TRUE(CopyChild(base + L"\\dir with.exe"));
  const std::wstring marks = base + L"\\marks.txt";
  const Environment environment = {{L"LOGIN_CHILD_MARK", marks}};

  const ChildResult unquoted =
      RunChildWithTail(QuorvelExe(), L"-e " + Code() + L" " + program + L" args hello", environment);
  EXPECT_EQ(unquoted.exit_code, 2u);
  EXPECT_EQ(unquoted.output, "");
  EXPECT_EQ(ReadFileBytes(marks), "<missing>") << "no program ran";
  const std::vector<std::string> lines = Lines(unquoted.errors);
  ASSERT_EQ(lines.size(), 2u) << unquoted.errors;
  EXPECT_EQ(lines[0].rfind("Quorvel - Impossibile avviare \"" + Narrow(base) + "\\dir\": ", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1],
            "Quorvel - Un percorso che contiene spazi va scritto tra virgolette doppie, es. "
            "\"C:\\Program Files\\PostgreSQL\\16\\bin\\pg_dump.exe\".\r");

  const ChildResult quoted =
      RunChildWithTail(QuorvelExe(), L"-e " + Code() + L" \"" + program + L"\" args hello", environment);
  EXPECT_EQ(quoted.exit_code, 0u) << quoted.errors;
  EXPECT_EQ(quoted.output, "[hello]\n");
  EXPECT_EQ(quoted.errors, "");
  EXPECT_EQ(ReadFileBytes(marks), Narrow(program) + "\n") << "the named program alone ran";
}

// The first word of the rest of the line names the program, found as the system finds
// one: a path as written, a name alone in the tool's folder, the current folder (unless
// NoDefaultCurrentDirectoryInExePath is set), the system folders or on PATH, with
// ".exe" added to a name alone. Whatever names no program is said, with the system's
// reason in full, and nothing runs.
TEST_F(RunWithLogin, TheProgramIsTheFileItsFirstWordNames) {
  const TemporaryFolder folder;
  const std::wstring& base = folder.Path();
  const std::wstring on_path = base + L"\\on path";
  const std::wstring current = base + L"\\current";
  ASSERT_TRUE(CreateDirectoryW(on_path.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(current.c_str(), nullptr));
  ASSERT_TRUE(CopyChild(on_path + L"\\on_path_probe.exe"));
  ASSERT_TRUE(CopyChild(current + L"\\current_probe.exe"));
  const std::wstring notes = base + L"\\notes.txt";
  WriteFileBytes(notes, "not a program\r\n");
  const std::wstring marks = base + L"\\marks.txt";
  const InFolder in_current(current);
  const struct {
    std::wstring token;
    std::wstring ran;  // the program file that runs; empty when none does
    bool no_current_folder;
  } cases[] = {
      {L"\"" + Child() + L"\"", Child(), false},
      {Child(), Child(), false},
      {L".\\current_probe.exe", current + L"\\current_probe.exe", false},
      {L"current_probe", current + L"\\current_probe.exe", false},
      {L"current_probe", L"", true},
      {L"login_child", Child(), true},  // the tool's folder comes first
      {L"on_path_probe", on_path + L"\\on_path_probe.exe", false},
      {L"\"on_path_probe.exe\"", on_path + L"\\on_path_probe.exe", false},
      // A path is taken as written: no ".exe" is guessed for it.
      {current + L"\\current_probe", L"", false},
      {L"\"" + base + L"\"", L"", false},
      {base + L"\\missing.exe", L"", false},
      {L"no_such_program_of_ours", L"", false},
      {L"\"" + notes + L"\"", L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.token) + (c.no_current_folder ? " without the current folder" : ""));
    DeleteFileW(marks.c_str());
    Environment environment = {{L"LOGIN_CHILD_MARK", marks}, {L"PATH", on_path}};
    if (c.no_current_folder) environment.emplace_back(L"NoDefaultCurrentDirectoryInExePath", L"1");
    const ChildResult run =
        RunChildWithTail(QuorvelExe(), L"-e " + Code() + L" " + c.token + L" args x", environment);
    if (!c.ran.empty()) {
      EXPECT_EQ(run.exit_code, 0u) << run.errors;
      EXPECT_EQ(run.output, "[x]\n");
      EXPECT_EQ(run.errors, "");
      EXPECT_EQ(ReadFileBytes(marks), Narrow(c.ran) + "\n");
      continue;
    }
    EXPECT_EQ(run.exit_code, 2u);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(ReadFileBytes(marks), "<missing>") << "nothing ran";
    std::wstring shown = c.token;
    std::erase(shown, L'"');
    const std::string start = "Quorvel - Impossibile avviare \"" + Narrow(shown) + "\": ";
    const std::vector<std::string> lines = Lines(run.errors);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), start.size() + 2) << "with the system's reason";
    EXPECT_EQ(run.errors.find('%'), std::string::npos) << "no insert of the system's text is left unfilled";
    EXPECT_EQ(lines.size(), c.token.front() == L'"' ? 1u : 2u)
        << "the hint of the double quotes, if unquoted";
  }
}

// A program file that the system cannot run is named in the reason, where the system's
// text has a place for it.
TEST_F(RunWithLogin, AFileThatIsNoProgramIsNamedInTheReason) {
  const TemporaryFolder folder;
  const std::wstring notes = folder.Path() + L"\\notes.exe";
  WriteFileBytes(notes, "not a program\r\n");
  const ChildResult run = Run(L"\"" + notes + L"\" -h db.local");
  EXPECT_EQ(run.exit_code, 2u);
  const std::string start = "Quorvel - Impossibile avviare \"" + Narrow(notes) + "\": ";
  ASSERT_EQ(run.errors.rfind(start, 0), 0u) << run.errors;
  EXPECT_EQ(run.errors.find('%'), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(Narrow(notes), start.size()), std::string::npos) << run.errors;
}

// A variable of the same name in another case, naming another file, is no second
// PGPASSFILE for the program: names of variables are the same whatever their case, and
// the first one in the block would be the one it reads.
TEST_F(RunWithLogin, APasswordFileVariableInAnotherCaseDoesNotReachTheProgram) {
  const std::wstring other = TemporaryFolderOfTheAccount() + L"quorvel-test-other.txt";
  WriteFileBytes(other, "other:*:*:someone:else\r\n");
  for (const wchar_t* name : {L"PgPassFile", L"pgpassfile"}) {
    SCOPED_TRACE(Narrow(name));
    const ChildResult run =
        RunChildWithTail(QuorvelExe(), L"-e " + Code() + L" login_child file", {{name, other}});
    EXPECT_EQ(run.exit_code, 0u) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_GE(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("path " + Narrow(TemporaryFolderOfTheAccount()) + "quorvel-", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "content db.local:*:*:backup:s3 cr\\\\et<CR><LF><CR><LF>");
  }
  DeleteFileW(other.c_str());
}

// A file that stands at the name drawn for the private file, made by anyone, is left as
// it is, and another name is drawn (a test build draws 1, then 2, after making a file at
// the first).
TEST_F(RunWithLogin, AFileAtTheDrawnNameIsLeftAloneAndAnotherNameIsDrawn) {
  const ChildResult run = RunChild(StoppingQuorvel(), {L"fixed-name", L"-e", Code(), Child(), L"file"});
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 3u) << run.output << run.errors;
  ASSERT_EQ(lines[0].rfind("planted ", 0), 0u) << lines[0];
  const std::string planted = lines[0].substr(8, lines[0].size() - 9);
  ASSERT_TRUE(planted.ends_with("-00000001.conf")) << planted;
  EXPECT_EQ(run.exit_code, 0u) << run.errors;
  EXPECT_EQ(lines[1], "path " + planted.substr(0, planted.size() - 6) + "2.conf");
  EXPECT_EQ(lines[2], "content db.local:*:*:backup:s3 cr\\\\et<CR><LF><CR><LF>");
  EXPECT_EQ(ReadFileBytes(Wide(planted)), "someone else's") << "the file that stood there is untouched";
  DeleteFileW(Wide(planted).c_str());
}

// The program is in its job from the moment it exists: the tool ended right after the
// program's creation, before it has run at all, takes it along. So too where the
// system takes no job at creation and the tool enters the job itself first (a test
// build runs that way).
TEST_F(RunWithLogin, AProgramJustCreatedIsAlreadyInTheJobThatEndsWithTheTool) {
  for (const wchar_t* step : {L"stop-at-created", L"stop-at-created-without-job-list"}) {
    SCOPED_TRACE(Narrow(step));
    HeldChild tool(StoppingQuorvel(), {step, L"-e", Code(), Child(), L"wait"});
    const std::string line = tool.ReadLine();
    ASSERT_EQ(line.rfind("program ", 0), 0u) << line;
    const HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE,
                                       static_cast<DWORD>(std::stoul(line.substr(8))));
    ASSERT_NE(program, nullptr);
    BOOL in_job = FALSE;
    EXPECT_TRUE(IsProcessInJob(program, nullptr, &in_job));
    EXPECT_TRUE(in_job);
    tool.Kill();
    const DWORD ended = WaitForSingleObject(program, 15000);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the program outlived the tool";
    if (ended != WAIT_OBJECT_0) TerminateProcess(program, 9);
    CloseHandle(program);
  }
}

// Killed at any moment of its start, the tool leaves no process of its program: a few
// hundred runs, four at a time, each ended at a random moment of its first 150 ms, and
// then the processes of the program counted. Also where the tool enters the job itself.
TEST_F(RunWithLogin, AToolKilledAtAnyMomentOfItsStartLeavesNoProcessOfItsProgram) {
  if (UnderWine() && GetEnvironmentVariableW(L"QUORVEL_OUTPUT_IN_A_FILE", nullptr, 0) == 0) {
    GTEST_SKIP() << "under wine it runs with its output in a file (the suite's .OutputInAFile entry)";
  }
  const TemporaryFolder folder;
  const std::wstring name = L"leftover_probe_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
  const std::wstring probe = folder.Path() + L"\\" + name;
  ASSERT_TRUE(CopyChild(probe));
  const struct {
    std::wstring launcher;
    std::wstring step;  // the test build's, before "-e"
    int runs;
  } ways[] = {{QuorvelExe(), L"", 240}, {StoppingQuorvel(), L"without-job-list ", 80}};
  std::mt19937 random(static_cast<unsigned>(GetTickCount64()));
  const ULONGLONG deadline = GetTickCount64() + 45000;
  // What the tools and their programs print goes nowhere, and they inherit nothing
  // else of ours: a process that wine starts on a tool's behalf (the console host of
  // a program without a console) and that outlives a tool killed at that moment would
  // otherwise hold this test's output open.
  class NotInherited {
   public:
    explicit NotInherited(DWORD which) : handle_(GetStdHandle(which)) {
      if (!GetHandleInformation(handle_, &flags_)) flags_ = 0;
      SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, 0);
    }
    ~NotInherited() { SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, flags_ & HANDLE_FLAG_INHERIT); }
    NotInherited(const NotInherited&) = delete;
    NotInherited& operator=(const NotInherited&) = delete;

   private:
    HANDLE handle_;
    DWORD flags_ = 0;
  };
  const NotInherited input(STD_INPUT_HANDLE), output(STD_OUTPUT_HANDLE), errors(STD_ERROR_HANDLE);
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const HANDLE nowhere = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nowhere, INVALID_HANDLE_VALUE);
  int killed = 0;
  int refused = 0;  // tools the system did not start: no run of the tool, nothing to count
  DWORD refusal = 0;
  for (const auto& way : ways) {
    struct Running {
      HANDLE process;
      ULONGLONG kill_at;
    };
    std::vector<Running> running;
    int started = 0;
    while ((started < way.runs && GetTickCount64() < deadline) || !running.empty()) {
      while (running.size() < 4 && started < way.runs && GetTickCount64() < deadline) {
        ++started;
        std::wstring command =
            L"\"" + way.launcher + L"\" " + way.step + L"-e " + Code() + L" \"" + probe + L"\" wait";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nowhere;
        startup.hStdOutput = nowhere;
        startup.hStdError = nowhere;
        PROCESS_INFORMATION tool{};
        if (!CreateProcessW(way.launcher.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &tool)) {
          refusal = GetLastError();
          ++refused;
          continue;
        }
        CloseHandle(tool.hThread);
        running.push_back({tool.hProcess, GetTickCount64() + random() % 151});
      }
      for (auto run = running.begin(); run != running.end();) {
        if (GetTickCount64() < run->kill_at) {
          ++run;
          continue;
        }
        TerminateProcess(run->process, 99);
        WaitForSingleObject(run->process, 10000);
        CloseHandle(run->process);
        run = running.erase(run);
        ++killed;
      }
      Sleep(1);
    }
  }
  CloseHandle(nowhere);
  EXPECT_LE(refused, killed / 10) << "the system refused to start the tool, last with error " << refusal;
  // A machine so busy that the deadline comes first still runs a good many.
  EXPECT_GE(killed, 100) << "runs within the deadline";
  std::printf("%d runs killed, %d not started (last error %lu)\n", killed, refused, refusal);
  // The job's end is the system's work once the tool has gone: a moment is left for it.
  int left = ProcessesNamed(name);
  for (const ULONGLONG settled = GetTickCount64() + 10000; left != 0 && GetTickCount64() < settled;) {
    Sleep(50);
    left = ProcessesNamed(name);
  }
  EXPECT_EQ(left, 0) << "processes of the program outlived a tool killed in " << killed << " runs";
  EndProcessesNamed(name);
  // Nor a file: each goes with its tool, as the system closes the tool's handles. The
  // moment for that is waited for here; TearDown finds none left, or fails.
  for (const ULONGLONG settled = GetTickCount64() + 10000;
       !LoginFilesLeft().empty() && GetTickCount64() < settled;)
    Sleep(50);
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

// Killed, the tool leaves no file, and the job ends the program and what it started;
// also where the tool enters the job itself first (a test build runs that way), and
// there the program's status still comes through.
TEST_F(RunWithLogin, KillingTheToolEndsTheProgramAndLeavesNoFile) {
  EXPECT_EQ(
      RunChild(StoppingQuorvel(), {L"without-job-list", L"-e", Code(), Child(), L"exit", L"7"}).exit_code,
      7u);
  for (const bool own_job : {false, true}) {
    SCOPED_TRACE(own_job ? "the tool in the job" : "the job taken at creation");
    HeldChild tool(own_job ? StoppingQuorvel() : QuorvelExe(),
                   own_job ? std::vector<std::wstring>{L"without-job-list", L"-e", Code(), Child(), L"spawn"}
                           : std::vector<std::wstring>{L"-e", Code(), Child(), L"spawn"});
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
}

}  // namespace
}  // namespace quorvel::testing
