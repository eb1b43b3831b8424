// quorvel.exe setting and removing the password file, each test with an APPDATA of
// its own so that nothing outside its temporary folder is touched.

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "credential/credential_code.h"

namespace quorvel::testing {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// The names of the files in a folder, in the order the system lists them.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

// The number the file system gives the file itself: a file replaced by another of the
// same name has another one.
std::uint64_t FileIdentity(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  return known ? (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow : 0;
}

std::wstring CurrentUser() {
  wchar_t name[258];
  DWORD size = 258;
  return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

class PasswordFile : public ::testing::Test {
 protected:
  // APPDATA for the program; the password file lies below it.
  std::wstring AppData() const { return appdata_.Path() + L"\\Roaming"; }
  std::wstring Folder() const { return AppData() + L"\\postgresql"; }
  std::wstring File() const { return Folder() + L"\\pgpass.conf"; }

  ChildResult Run(const std::vector<std::wstring>& arguments) {
    return RunChild(QuorvelExe(), arguments, {{L"APPDATA", AppData()}});
  }

  // A code for the login, made here: the clipboard of "-c" is no part of these tests.
  static std::wstring CodeFor(const std::wstring& server, const std::wstring& user,
                              const std::wstring& password) {
    auto text = [](const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); };
    return Wide(EncodeCredentialCode(text(server), text(user), text(password)));
  }

  void MakeFolder() {
    CreateDirectoryW(AppData().c_str(), nullptr);
    CreateDirectoryW(Folder().c_str(), nullptr);
  }

  TemporaryFolder appdata_;
};

TEST_F(PasswordFile, CodeIsWrittenAsTheLineAndAnEmptyLineCreatingMissingFolders) {
  ASSERT_EQ(GetFileAttributesW(AppData().c_str()), INVALID_FILE_ATTRIBUTES);
  const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"s3cret")});
  EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:backup:s3cret\r\n\r\n");
}

constexpr char kMarker[] = "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)\r\n";

// Logins the program did not write stay, in order, below its own line; its line is
// replaced, never added again; "-r" takes out only its line, and the file only when
// nothing else is left.
TEST_F(PasswordFile, OtherLoginsSurviveSettingAgainAndRemoving) {
  MakeFolder();
  const std::string others = "other.host:5432:db:c:d\r\n# a note\nthird:*:*:e:f";  // mixed ends, none last
  WriteFileBytes(File(), others);
  EXPECT_EQ(Run({CodeFor(L"db.local", L"backup", L"one")}).output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(ReadFileBytes(File()), kMarker + std::string("db.local:*:*:backup:one\r\n") + others);
  EXPECT_EQ(Run({CodeFor(L"db.local", L"backup", L"two")}).exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), kMarker + std::string("db.local:*:*:backup:two\r\n") + others);

  const ChildResult removed = Run({L"-r"});
  EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n");
  EXPECT_EQ(removed.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), others);
  // With nothing of the program's in it, the file is left as it is, not written again,
  // even while another program holds it open and would keep a rewrite out.
  const std::uint64_t identity = FileIdentity(File());
  ASSERT_NE(identity, 0u);
  EXPECT_EQ(Run({L"-r"}).exit_code, 0u) << "nothing of the program's is left";
  EXPECT_EQ(ReadFileBytes(File()), others);
  EXPECT_EQ(FileIdentity(File()), identity) << "the file was written again";
  const HANDLE held = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult while_held = Run({L"-r"});
  CloseHandle(held);
  EXPECT_EQ(while_held.output, "Quorvel - Password rimossa.\r\n");
  EXPECT_EQ(while_held.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), others);
  EXPECT_EQ(FileIdentity(File()), identity) << "the file was written again";
}

// The file as the program writes it alone, also by earlier versions, is the
// program's whole; a login line and an empty line with more after them may be
// another program's or the user's, and stay.
TEST_F(PasswordFile, OnlyWhatTheProgramWroteIsReplaced) {
  MakeFolder();
  const struct {
    std::string before;
    std::string after_set;
  } cases[] = {
      {"old.host:*:*:a:b\r\n\r\n", "db.local:*:*:backup:s3\r\n\r\n"},
      {"\r\n\r\n", "db.local:*:*:backup:s3\r\n\r\n"},
      {std::string(kMarker) + "old.host:*:*:a:b\r\n", "db.local:*:*:backup:s3\r\n\r\n"},
      {"mine:*:*:u:p\r\n\r\nkept:*:*:x:y\r\n",
       kMarker + std::string("db.local:*:*:backup:s3\r\nmine:*:*:u:p\r\n\r\nkept:*:*:x:y\r\n")},
      {"mine:*:*:u:p\r\n", kMarker + std::string("db.local:*:*:backup:s3\r\nmine:*:*:u:p\r\n")},
      // A marker before a line of another shape: only the marker was the program's.
      {std::string(kMarker) + "# hand-edited\r\n",
       kMarker + std::string("db.local:*:*:backup:s3\r\n# hand-edited\r\n")},
  };
  for (const auto& c : cases) {
    WriteFileBytes(File(), c.before);
    EXPECT_EQ(Run({CodeFor(L"db.local", L"backup", L"s3")}).exit_code, 0u) << c.before;
    EXPECT_EQ(ReadFileBytes(File()), c.after_set) << c.before;
  }
}

// The password file reads "\" as an escape, so a login's backslash is doubled.
TEST_F(PasswordFile, BackslashesOfTheLoginAreEscapedForThePasswordFile) {
  const ChildResult result = Run({CodeFor(L"db.local", L"dom\\backup", L"p\\ss\\")});
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:dom\\\\backup:p\\\\ss\\\\\r\n\r\n");
}

TEST_F(PasswordFile, LoginOutsideAsciiIsWrittenInTheAnsiCodePage) {
  const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"pa\u00DF\u00E8")});
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), Ansi(L"db.local:*:*:backup:pa\u00DF\u00E8") + "\r\n\r\n");
}

// "-p" seals the login for the account running it, "-m" for the computer; their codes
// must set exactly the file that a current code of the same login sets. Wine's data
// protection binds a blob neither to the account nor to the computer, so these tests
// show the round trip, not the binding.
TEST_F(PasswordFile, ASealedCodeSetsTheSameFileAsACurrentCode) {
  const struct {
    std::wstring user;
    std::wstring password;
  } logins[] = {
      {L"backup", L"s3cret"},
      {L"dom\\backup", L"p\\ss\\"},
      {L"b\u00E4ckup", L"pa\u00DF\u00E8\u20AC"},  // all in the ANSI code page
  };
  for (const auto& [command, marker] : {std::pair{L"-p", 'p'}, std::pair{L"-m", 'm'}})
    for (const auto& login : logins) {
      SCOPED_TRACE(Ansi(command + (L" " + login.user) + L" " + login.password));
      const ChildResult sealed = Run({command, L"db.local", login.user, login.password});
      const std::string code = CodeFromOutput(sealed.output);
      ASSERT_FALSE(code.empty()) << sealed.output;
      EXPECT_EQ(sealed.output, CodeMadeOutput(code, login.password));
      EXPECT_EQ(sealed.exit_code, 0u);
      EXPECT_EQ(code[0], marker);

      ASSERT_EQ(Run({CodeFor(L"db.local", login.user, login.password)}).exit_code, 0u);
      const std::string from_current = ReadFileBytes(File());
      ASSERT_TRUE(DeleteFileW(File().c_str()));

      const ChildResult result = Run({Wide(code)});
      EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
      EXPECT_EQ(result.exit_code, 0u);
      EXPECT_EQ(ReadFileBytes(File()), from_current);
    }
}

// "--utf8" writes the password's UTF-8 bytes, through every kind of code, and "-i"
// tells which bytes a code holds; the label that says so is kept by the system's own
// data protection in a sealed code.
TEST_F(PasswordFile, AUtf8CodeWritesTheUtf8PasswordAndInfoTellsIt) {
  const std::string utf8_password =
      "perch\xC3\xA9 \xC5\x81\xC3\xB3"
      "d\xC5\xBA";
  for (const wchar_t* command : {L"-c", L"-p", L"-m"}) {
    SCOPED_TRACE(Ansi(command));
    const ChildResult made =
        Run({command, L"--UTF8", L"db.local", L"b\u00E4ckup", L"perch\u00E9 \u0141\u00F3d\u017A"});
    const std::string code = CodeFromOutput(made.output);
    ASSERT_FALSE(code.empty()) << made.output;
    EXPECT_EQ(made.output, "Quorvel - Password codificata:  " + code + "\r\nCopiata negli appunti.\r\n");
    const ChildResult info = Run({L"-i", Wide(code)});
    EXPECT_NE(info.output.find("Quorvel - Password: scritta in UTF-8 (per un server con codifica UTF8).\r\n"),
              std::string::npos)
        << info.output;
    EXPECT_EQ(info.output.find("perch"), std::string::npos);
    const ChildResult result = Run({Wide(code)});
    EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(ReadFileBytes(File()), Ansi(L"db.local:*:*:b\u00E4ckup:") + utf8_password + "\r\n\r\n");
    ASSERT_TRUE(DeleteFileW(File().c_str()));
  }
}

TEST_F(PasswordFile, DamagedCutOrOddProtectedCodesAreRefusedAndTheFileKept) {
  for (const wchar_t* command : {L"-p", L"-m"}) {
    SCOPED_TRACE(Ansi(command));
    const std::string code = CodeFromOutput(Run({command, L"db.local", L"backup", L"s3cret"}).output);
    ASSERT_GT(code.size(), 40u) << "no code made";
    MakeFolder();
    WriteFileBytes(File(), "kept:*:*:a:b\r\n");

    const std::string other_account =
        Ansi(
            L"Quorvel - La password crittografata appartiene a un altro utente o a un altro computer "
            L"(oppure \u00E8 danneggiata).") +
        "\r\n";
    const std::string not_valid =
        Ansi(L"Quorvel - La password crittografata non \u00E8 un valore valido.") + "\r\n";
    // The blob ends with its signature, which every system checks.
    std::string damaged = code;
    damaged[code.size() - 10] = damaged[code.size() - 10] == '0' ? '1' : '0';
    const struct {
      std::string argument;
      std::string output;
      const char* why;
    } cases[] = {
        {damaged, other_account, "one digit changed"},
        {code.substr(0, code.size() - 2), other_account, "cut by a byte"},
        {code.substr(0, 1 + (code.size() - 1) / 4 * 2), other_account, "cut in half"},
        {code.substr(0, code.size() - 1), not_valid, "cut by half a byte"},
        {code + "0", not_valid, "half a byte more"},
        {"p" + std::string(64, '0'), other_account, "no blob at all"},
    };
    for (const auto& c : cases) {
      const ChildResult result = Run({Wide(c.argument)});
      EXPECT_EQ(result.output, c.output) << c.why;
      EXPECT_EQ(result.exit_code, 1u) << c.why;
    }
    EXPECT_EQ(ReadFileBytes(File()), "kept:*:*:a:b\r\n");

    // The code itself was sound all along.
    EXPECT_EQ(Run({Wide(code)}).output, "Quorvel - Password impostata.\r\n");
  }
}

TEST_F(PasswordFile, RefusedCodesLeaveTheFileAlone) {
  MakeFolder();
  WriteFileBytes(File(), "kept:*:*:a:b\r\n");
  // A login with ':' is no refusal any more; a code cut short is one.
  const std::wstring cut = CodeFor(L"h", L"u", L"p:q");
  for (const std::wstring& argument :
       {std::wstring(L"z1"), std::wstring(L"-x"), cut.substr(0, cut.size() - 2)}) {
    EXPECT_EQ(Run({argument}).exit_code, 1u);
  }
  EXPECT_EQ(ReadFileBytes(File()), "kept:*:*:a:b\r\n");

  // Codes that no version makes, whose line would forge a second login, or hide a byte
  // of its own, or be cut short: refused alike by setting, by -i and by -e.
  const std::string not_valid =
      Ansi(L"Quorvel - La password crittografata non \u00E8 un valore valido.") + "\r\n";
  for (const std::wstring& forged : {CodeFor(L"evil\nevilhost", L"admin", L"Stolen1"),
                                     CodeFor(L"db.local", L"backup", std::wstring(L"s3\0cret", 7)),
                                     CodeFor(L"db.local", L"backup", std::wstring(1100, L'p'))}) {
    const ChildResult set = Run({forged});
    EXPECT_EQ(set.output, not_valid);
    EXPECT_EQ(set.exit_code, 1u);
    EXPECT_EQ(Run({L"-i", forged}).output, not_valid);
    const ChildResult run = Run({L"-e", forged, QuorvelExe(), L"--version"});
    EXPECT_EQ(run.exit_code, 1u) << "the program never runs";
    EXPECT_EQ(run.output, "");
  }
  EXPECT_EQ(ReadFileBytes(File()), "kept:*:*:a:b\r\n");
}

TEST_F(PasswordFile, FileHeldWithoutWriteSharingIsAFailedWrite) {
  MakeFolder();
  WriteFileBytes(File(), "kept:*:*:a:b\r\n");
  const std::wstring code = CodeFor(L"db.local", L"backup", L"s3cret");
  const HANDLE held = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult result = Run({code});
  CloseHandle(held);

  const std::string expected =
      "Quorvel - Errore in scrittura, password NON impostata. Cannot create file \"" + Ansi(File()) + "\". ";
  EXPECT_EQ(result.output.rfind(expected, 0), 0u) << result.output;
  EXPECT_GT(result.output.size(), expected.size() + 2) << "the system's reason follows";
  EXPECT_EQ(result.output.find("\r\n"), result.output.size() - 2);
  EXPECT_EQ(result.exit_code, 2u);
  EXPECT_EQ(ReadFileBytes(File()), "kept:*:*:a:b\r\n");
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::wstring>{L"pgpass.conf"}) << "no new file left beside it";
}

// The system does not replace a file that is open, whatever its sharing; the program
// waits a moment for a reader to let go, so a reader that holds the file briefly (as
// the client does while it reads it) only delays the write.
TEST_F(PasswordFile, AReaderThatLetsGoSoonOnlyDelaysTheWrite) {
  MakeFolder();
  for (const DWORD sharing : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                              DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(sharing);
    WriteFileBytes(File(), "old:*:*:a:b\r\n\r\n");
    const HANDLE reader = CreateFileW(File().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letting_go([reader] {
      Sleep(400);
      CloseHandle(reader);
    });
    const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"s3cret")});
    letting_go.join();
    EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:backup:s3cret\r\n\r\n");
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::wstring>{L"pgpass.conf"});
  }
}

// A reader reading the file over and over while it is set again and again sees one
// whole content or the other, never an empty or a partial file. Reads alternate
// between the client's sharing, which is never refused, and an open without delete
// sharing, which the system refuses at the instant of a replacement (the client's own
// open would retry then) but which otherwise sees whole contents too.
TEST_F(PasswordFile, AReaderInALoopNeverSeesAPartialFile) {
  MakeFolder();
  const std::wstring codes[] = {CodeFor(L"db.local", L"backup", L"first"),
                                CodeFor(L"db.local", L"backup", L"second")};
  const std::string contents[] = {"db.local:*:*:backup:first\r\n\r\n", "db.local:*:*:backup:second\r\n\r\n"};
  WriteFileBytes(File(), contents[1]);
  std::atomic<bool> done{false};
  int whole_reads = 0;
  int refused_without_delete_sharing = 0;
  std::vector<std::string> strange;
  std::thread reader([&] {
    for (int i = 0; !done; ++i) {
      const bool client_sharing = i % 2 == 0;
      const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | (client_sharing ? FILE_SHARE_DELETE : 0);
      const HANDLE file = CreateFileW(File().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!client_sharing && error == ERROR_SHARING_VIOLATION) {
          ++refused_without_delete_sharing;
        } else if (strange.size() < 10) {
          strange.push_back("open refused: " + std::to_string(error) +
                            (client_sharing ? " (client's sharing)" : ""));
        }
      } else {
        std::string seen;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) seen.append(buffer, got);
        CloseHandle(file);
        if (seen == contents[0] || seen == contents[1]) {
          ++whole_reads;
        } else if (strange.size() < 10) {
          strange.push_back(seen);
        }
      }
      Sleep(1);
    }
  });
  int failures = 0;
  for (int run = 0; run < 16; ++run) failures += Run({codes[run % 2]}).exit_code == 0 ? 0 : 1;
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(strange, std::vector<std::string>{});
  EXPECT_GT(whole_reads, 32) << refused_without_delete_sharing << " refused";
  EXPECT_EQ(ReadFileBytes(File()), contents[1]);
}

// The program ended at each step of the replacement (by the test, as a crash or a
// shutdown would end it) leaves the old file or the whole new one, for a set and for
// a "-r" that keeps other logins alike.
TEST_F(PasswordFile, ARunEndedAtAnyStepLeavesTheOldOrTheWholeNewFile) {
  MakeFolder();
  const std::string old_content = kMarker + std::string("db.local:*:*:backup:old\r\nkept:*:*:x:y\r\n");
  const std::string set_content = kMarker + std::string("db.local:*:*:backup:new\r\nkept:*:*:x:y\r\n");
  const std::string code = Narrow(CodeFor(L"db.local", L"backup", L"new"));
  const struct {
    const wchar_t* step;
    const char* argument;
    std::string left;
  } cases[] = {
      {L"start", code.c_str(), old_content},
      {L"temporary-created", code.c_str(), old_content},
      {L"temporary-written", code.c_str(), old_content},
      {L"replaced", code.c_str(), set_content},
      {L"temporary-written", "-r", old_content},
      {L"replaced", "-r", "kept:*:*:x:y\r\n"},
  };
  // The stopping program takes the file from PGPASSFILE, which it inherits.
  // Unset again however the test ends: later tests start children with our environment.
  struct PgPassFile {
    explicit PgPassFile(const std::wstring& path) { SetEnvironmentVariableW(L"PGPASSFILE", path.c_str()); }
    ~PgPassFile() { SetEnvironmentVariableW(L"PGPASSFILE", nullptr); }
  } pgpassfile(File());
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.step) + " " + c.argument);
    WriteFileBytes(File(), old_content);
    HeldChild child(OwnFolder() + L"stopping_quorvel.exe", {c.step, Wide(c.argument)});
    const std::string line = child.ReadLine();
    const std::string expected = "stopped at " + Narrow(c.step) + " ";
    ASSERT_EQ(line.rfind(expected, 0), 0u) << line;
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                       static_cast<DWORD>(std::stoul(line.substr(expected.size()))));
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(TerminateProcess(process, 9));
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    CloseHandle(process);
    EXPECT_EQ(child.Release(), 9u);
    EXPECT_EQ(ReadFileBytes(File()), c.left);
    // What an ended run leaves beside the file is only ever its own temporary file,
    // named for it.
    for (const std::wstring& name : FilesIn(Folder())) {
      if (name == L"pgpass.conf") continue;
      EXPECT_EQ(name.rfind(L"pgpass.conf.", 0), 0u) << Narrow(name);
      EXPECT_EQ(name.substr(name.size() - 4), L".tmp") << Narrow(name);
    }
  }
  // A later run is not disturbed by what the ended ones left, and clears it away.
  EXPECT_EQ(Run({Wide(code)}).output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(ReadFileBytes(File()), set_content);
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::wstring>{L"pgpass.conf"});
}

// A run ended after writing its new file leaves the password in it; "-r" takes that
// away too, and says the password is removed only when no copy of it is left.
TEST_F(PasswordFile, RemoveLeavesNoCopyOfThePasswordBehind) {
  MakeFolder();
  const std::string code = Narrow(CodeFor(L"db.local", L"backup", L"new"));
  struct PgPassFile {
    explicit PgPassFile(const std::wstring& path) { SetEnvironmentVariableW(L"PGPASSFILE", path.c_str()); }
    ~PgPassFile() { SetEnvironmentVariableW(L"PGPASSFILE", nullptr); }
  } pgpassfile(File());
  const auto ended_after_writing = [&] {
    HeldChild child(OwnFolder() + L"stopping_quorvel.exe", {L"temporary-written", Wide(code)});
    const std::string line = child.ReadLine();
    const std::string expected = "stopped at temporary-written ";
    ASSERT_EQ(line.rfind(expected, 0), 0u) << line;
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                       static_cast<DWORD>(std::stoul(line.substr(expected.size()))));
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, 9);
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    CloseHandle(process);
    child.Release();
  };
  const auto holding_the_password = [&] {
    std::vector<std::wstring> found;
    for (const std::wstring& name : FilesIn(Folder())) {
      if (ReadFileBytes(Folder() + L"\\" + name).find("backup:new") != std::string::npos)
        found.push_back(name);
    }
    return found;
  };

  for (const std::string& before : {std::string(), std::string("kept:*:*:x:y\r\n")}) {
    SCOPED_TRACE(before);
    if (before.empty()) {
      DeleteFileW(File().c_str());
    } else {
      WriteFileBytes(File(), before);
    }
    ended_after_writing();
    ASSERT_EQ(holding_the_password().size(), 1u);
    const ChildResult removed = Run({L"-r"});
    EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n");
    EXPECT_EQ(removed.exit_code, 0u);
    EXPECT_EQ(holding_the_password(), std::vector<std::wstring>{});
    EXPECT_EQ(ReadFileBytes(File()), before.empty() ? "<missing>" : before);
  }

  // A leftover that another process holds open cannot go: the password is not removed.
  ended_after_writing();
  const std::vector<std::wstring> left = holding_the_password();
  ASSERT_EQ(left.size(), 1u);
  const HANDLE held = CreateFileW((Folder() + L"\\" + left[0]).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult refused = Run({L"-r"});
  CloseHandle(held);
  EXPECT_EQ(refused.output, "Quorvel - Errore, password NON rimossa.\r\n");
  EXPECT_EQ(refused.exit_code, 2u);
  EXPECT_EQ(Run({L"-r"}).exit_code, 0u);
  EXPECT_EQ(holding_the_password(), std::vector<std::wstring>{});
}

// The client, or a scanner, opening and closing the file over and over: "-r" waits for
// a moment when it is closed, as a set does, instead of giving up at once.
TEST_F(PasswordFile, RemoveWaitsForAReaderInALoop) {
  MakeFolder();
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      const HANDLE file = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        Sleep(1);
        continue;
      }
      char buffer[64];
      DWORD got = 0;
      ReadFile(file, buffer, sizeof buffer, &got, nullptr);
      Sleep(5);
      CloseHandle(file);
      Sleep(1);
    }
  });
  int failed = 0;
  for (int round = 0; round < 100; ++round) {
    WriteFileBytes(File(), "db.local:*:*:backup:s3cret\r\n\r\n");
    const ChildResult result = Run({L"-r"});
    if (result.exit_code != 0 || GetFileAttributesW(File().c_str()) != INVALID_FILE_ATTRIBUTES) ++failed;
  }
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0);
}

TEST_F(PasswordFile, FolderThatCannotBeMadeGivesTheNotWritableLine) {
  // A file named like the roaming folder stands where the folders should go.
  WriteFileBytes(AppData(), "not a folder");
  const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"s3cret")});
  EXPECT_EQ(result.output, Ansi(L"Quorvel - L'utente \"" + CurrentUser() +
                                L"\" non ha l'accesso in scrittura a \"" + Folder() + L"\\\"") +
                               "\r\n");
  EXPECT_EQ(result.exit_code, 2u);
}

// Folders past MAX_PATH: the write probe names its file itself, and every file call
// takes such a path in its long form, so the password is set and no probe file stays.
TEST_F(PasswordFile, AnAppDataFolderLongerThanMaxPathIsProbedAndWritten) {
  for (const std::size_t length : {std::size_t{300}, std::size_t{400}}) {
    SCOPED_TRACE(length);
    const TemporaryFolder base;
    // The folder is made (and later removed) level by level in the long form.
    std::vector<std::wstring> levels = {base.Path()};
    while (levels.back().size() < length) {
      const std::size_t room = std::min<std::size_t>(100, length - levels.back().size());
      levels.push_back(levels.back() + L"\\" + std::wstring(room - (room > 1 ? 1 : 0), L'd'));
    }
    for (std::size_t i = 1; i < levels.size(); ++i) {
      ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + levels[i]).c_str(), nullptr)) << i;
    }
    const std::wstring appdata = levels.back();
    const std::wstring folder = appdata + L"\\postgresql";

    const ChildResult result =
        RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")}, {{L"APPDATA", appdata}});
    EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(ReadFileBytes(L"\\\\?\\" + folder + L"\\pgpass.conf"), "db.local:*:*:backup:s3cret\r\n\r\n");

    // Nothing but the password file is left: no probe file in either folder.
    for (const std::wstring& where : {appdata, folder}) {
      WIN32_FIND_DATAW entry{};
      const HANDLE search = FindFirstFileW((L"\\\\?\\" + where + L"\\Bel*").c_str(), &entry);
      EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "probe file left: " << Narrow(entry.cFileName);
      if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    DeleteFileW((L"\\\\?\\" + folder + L"\\pgpass.conf").c_str());
    RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
    for (std::size_t i = levels.size() - 1; i > 0; --i) RemoveDirectoryW((L"\\\\?\\" + levels[i]).c_str());
  }
}

TEST_F(PasswordFile, RemoveDeletesTheFileAndSucceedsWhenThereIsNone) {
  MakeFolder();
  WriteFileBytes(File(), "db.local:*:*:backup:s3cret\r\n\r\n");
  for (const wchar_t* command : {L"-r", L"-R"}) {
    const ChildResult result = Run({command});
    EXPECT_EQ(result.output, "Quorvel - Password rimossa.\r\n");
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(GetFileAttributesW(File().c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(PasswordFile, AFileThatCannotBeDeletedCountsAsRemovedOnlyWhenEmpty) {
  MakeFolder();
  const struct {
    std::string content;
    std::string output;
    unsigned long exit_code;
  } cases[] = {
      {"db.local:*:*:backup:s3cret\r\n\r\n", "Quorvel - Errore, password NON rimossa.\r\n", 2},
      {"", "Quorvel - Password rimossa.\r\n", 0},
  };
  for (const auto& c : cases) {
    WriteFileBytes(File(), c.content);
    // Held open without delete sharing, the file cannot be deleted.
    const HANDLE held = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ChildResult result = Run({L"-r"});
    CloseHandle(held);
    EXPECT_EQ(result.output, c.output) << c.content.size() << " bytes";
    EXPECT_EQ(result.exit_code, c.exit_code) << c.content.size() << " bytes";
    EXPECT_EQ(ReadFileBytes(File()), c.content);
  }
}

// Whether this process runs as LocalSystem, as its token says.
bool RunsAsLocalSystem() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenUser, user, sizeof(user), &size) != 0;
  CloseHandle(token);
  return read && IsWellKnownSid(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, WinLocalSystemSid);
}

// Runs for real only as the SYSTEM account (on Windows, "psexec -s", say). The tool
// asks its token, and wine gives every process the same token whatever USER says, so
// under wine this test is skipped; the refusal's lines are shown with a fake account.
TEST_F(PasswordFile, SystemAccountIsRefusedAfterTheCodeIsChecked) {
  if (!RunsAsLocalSystem()) GTEST_SKIP() << "not running as SYSTEM";
  const std::wstring code = CodeFor(L"db.local", L"backup", L"s3cret");
  const ChildResult refused = Run({code});
  EXPECT_EQ(
      refused.output,
      Ansi(L"Quorvel - Esecuzione tramite utente SYSTEM: non \u00E8 possibile. Usare un altro utente.") +
          "\r\n");
  EXPECT_EQ(refused.exit_code, 2u);
  EXPECT_EQ(GetFileAttributesW(Folder().c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is created";

  EXPECT_EQ(Run({L"z1"}).exit_code, 1u) << "an invalid code still gets its own refusal";

  MakeFolder();
  WriteFileBytes(File(), "db.local:*:*:backup:s3cret\r\n\r\n");
  const ChildResult removed = Run({L"-r"});
  EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n") << "-r has no account check";
  EXPECT_EQ(GetFileAttributesW(File().c_str()), INVALID_FILE_ATTRIBUTES);
}

// PGPASSFILE names the file, as it does for the PostgreSQL client; a "%" in it is part
// of the name, for the set and for "-r" alike.
TEST_F(PasswordFile, PgPassFileNamesTheFileAsItStands) {
  const std::wstring own = appdata_.Path() + L"\\100%APPDATA%\\job.pgpass";
  const Environment environment = {{L"APPDATA", AppData()}, {L"PGPASSFILE", own}};
  const ChildResult set = RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")}, environment);
  EXPECT_EQ(set.output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(ReadFileBytes(own), "db.local:*:*:backup:s3cret\r\n\r\n");
  EXPECT_EQ(GetFileAttributesW(Folder().c_str()), INVALID_FILE_ATTRIBUTES) << "APPDATA is not used";

  const ChildResult removed = RunChild(QuorvelExe(), {L"-r"}, environment);
  EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n");
  EXPECT_EQ(GetFileAttributesW(own.c_str()), INVALID_FILE_ATTRIBUTES);

  // An empty PGPASSFILE counts as not set.
  EXPECT_EQ(RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")},
                     {{L"APPDATA", AppData()}, {L"PGPASSFILE", L""}})
                .exit_code,
            0u);
  EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:backup:s3cret\r\n\r\n");
}

// PGPASSFILE as the client takes it: "/" as "\", a name as long as a folder takes; a
// device or a folder is refused at once, and "-r" finds nothing to remove in them.
TEST_F(PasswordFile, PgPassFilePathsAsTheClientTakesThem) {
  const std::wstring base = appdata_.Path();
  std::wstring slashed = base + L"\\jobs\\new\\p.conf";
  std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
  const std::wstring longest = base + L"\\" + std::wstring(255, L'p');
  ASSERT_TRUE(CreateDirectoryW((base + L"\\folder.conf").c_str(), nullptr));
  const std::string set = "Quorvel - Password impostata.\r\n";
  const auto refused = [](const std::wstring& path, const wchar_t* what) {
    return Ansi(L"Quorvel - Il file delle password \"" + path + L"\" \u00E8 " + what +
                L", non un file: password NON impostata.") +
           "\r\n";
  };
  const struct {
    std::wstring pgpassfile;
    std::string set_output;
    std::wstring written;  // empty: no file is written
  } cases[] = {
      {slashed, set, base + L"\\jobs\\new\\p.conf"},
      {L"\\\\?\\" + longest, set, L"\\\\?\\" + longest},
      {L"NUL", refused(L"NUL", L"un dispositivo"), L""},
      {base + L"\\folder.conf", refused(base + L"\\folder.conf", L"una cartella"), L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.pgpassfile));
    const Environment environment = {{L"APPDATA", AppData()}, {L"PGPASSFILE", c.pgpassfile}};
    const ChildResult result =
        RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")}, environment);
    EXPECT_EQ(result.output, c.set_output);
    EXPECT_EQ(result.exit_code, c.written.empty() ? 2u : 0u);
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFileBytes(c.written), "db.local:*:*:backup:s3cret\r\n\r\n");
    }
    const ChildResult removed = RunChild(QuorvelExe(), {L"-r"}, environment);
    EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n");
    EXPECT_EQ(removed.exit_code, 0u);
    if (!c.written.empty()) {
      EXPECT_EQ(GetFileAttributesW(c.written.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
  EXPECT_EQ(GetFileAttributesW(Folder().c_str()), INVALID_FILE_ATTRIBUTES) << "APPDATA is not used";
}

// A file name that Windows allows nowhere is refused as the name it is, by the set and
// by "-r" alike, although its folder is there and writable.
TEST_F(PasswordFile, AFileNameWindowsNeverAllowsIsRefusedAsSuch) {
  const std::wstring folder = appdata_.Path();
  for (const wchar_t* name : {L"w*.conf", L"w?.conf", L"w<x>.conf", L"w|.conf", L"w\".conf"}) {
    const std::wstring path = folder + L"\\" + name;
    SCOPED_TRACE(Narrow(path));
    const Environment environment = {{L"APPDATA", AppData()}, {L"PGPASSFILE", path}};
    const std::string start = Ansi(L"Quorvel - Il file delle password \"" + path +
                                   L"\" ha un nome che Windows non ammette (* ? < > | \"): password NON ");
    const ChildResult set = RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")}, environment);
    EXPECT_EQ(set.exit_code, 2u);
    EXPECT_EQ(set.output, start + "impostata.\r\n");
    const ChildResult removed = RunChild(QuorvelExe(), {L"-r"}, environment);
    EXPECT_EQ(removed.exit_code, 2u);
    EXPECT_EQ(removed.output, start + "rimossa.\r\n");
  }
  EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{}) << "nothing is made beside it";
}

// The file keeps what the system's own replacement keeps: hidden and system stay; a
// read-only file is not replaced, nor its line removed.
TEST_F(PasswordFile, TheFilesAttributesAreKeptAndReadOnlyIsRefused) {
  MakeFolder();
  const std::string others = "kept:*:*:x:y\r\n";
  WriteFileBytes(File(), others);
  ASSERT_TRUE(SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(Run({CodeFor(L"db.local", L"backup", L"s3cret")}).output, "Quorvel - Password impostata.\r\n");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  EXPECT_EQ(GetFileAttributesW(File().c_str()) & kept, kept);
  EXPECT_EQ(Run({L"-r"}).exit_code, 0u);
  EXPECT_EQ(GetFileAttributesW(File().c_str()) & kept, kept);
  EXPECT_EQ(ReadFileBytes(File()), others);

  const std::string held = kMarker + std::string("db.local:*:*:backup:old\r\n") + others;
  for (const std::string& content : {held, std::string("db.local:*:*:backup:old\r\n\r\n")}) {
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteFileBytes(File(), content);
    ASSERT_TRUE(SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
    const ChildResult set = Run({CodeFor(L"db.local", L"backup", L"s3cret")});
    EXPECT_EQ(set.output, Ansi(L"Quorvel - Il file delle password \"" + File() +
                               L"\" \u00E8 di sola lettura: password NON impostata.") +
                              "\r\n");
    EXPECT_EQ(set.exit_code, 2u);
    const ChildResult removed = Run({L"-r"});
    EXPECT_EQ(removed.output, "Quorvel - Errore, password NON rimossa.\r\n");
    EXPECT_EQ(removed.exit_code, 2u);
    EXPECT_EQ(ReadFileBytes(File()), content);
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::wstring>{L"pgpass.conf"});
  }
  SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// An APPDATA that is empty, relative or still holds a variable is no folder the client
// reads: the file goes under the roaming application-data folder that the client asks
// the shell for, and "-r" removes that same file. The user's real file there is put
// back afterwards.
TEST_F(PasswordFile, AnUnusableAppDataGivesWayToTheShellFolder) {
  wchar_t shell[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shell), S_OK);
  const std::wstring folder = std::wstring(shell) + L"\\postgresql";
  const std::wstring file = folder + L"\\pgpass.conf";
  const std::string saved = ReadFileBytes(file);
  struct PutBack {
    std::wstring file;
    std::string bytes;
    ~PutBack() {
      if (bytes == "<missing>") {
        DeleteFileW(file.c_str());
      } else {
        WriteFileBytes(file, bytes);
      }
    }
  } put_back{file, saved};
  DeleteFileW(file.c_str());

  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  const std::string at_drive_root = ReadFileBytes(L"C:\\postgresql\\pgpass.conf");
  for (const wchar_t* appdata : {L"", L"Roaming", L"%USERPROFILE%\\AppData\\Roaming"}) {
    SCOPED_TRACE(Narrow(appdata));
    const Environment environment = {{L"APPDATA", appdata}};
    const ChildResult set = RunChild(QuorvelExe(), {CodeFor(L"db.local", L"backup", L"s3cret")}, environment);
    EXPECT_EQ(set.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(ReadFileBytes(file), "db.local:*:*:backup:s3cret\r\n\r\n");
    const ChildResult removed = RunChild(QuorvelExe(), {L"-r"}, environment);
    EXPECT_EQ(removed.output, "Quorvel - Password rimossa.\r\n");
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(GetFileAttributesW((std::wstring(current) + L"\\Roaming").c_str()), INVALID_FILE_ATTRIBUTES)
      << "nothing is made under the current folder";
  EXPECT_EQ(ReadFileBytes(L"C:\\postgresql\\pgpass.conf"), at_drive_root) << "nothing is written at the root";
}

}  // namespace
}  // namespace quorvel::testing
