// quorvel.exe setting and removing the password file, each test with an APPDATA of
// its own so that nothing outside its temporary folder is touched.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"
#include "credential/credential_code.h"

namespace quorvel::testing {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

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

TEST_F(PasswordFile, EarlierContentIsReplacedWhole) {
  MakeFolder();
  WriteFileBytes(File(), "old.host:*:*:a:b\r\nother.host:5432:db:c:d\r\nthird:*:*:e:f\r\n");
  const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"")});
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:backup:\r\n\r\n");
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

// "-p" seals the login for the account running it; its code must set exactly the file
// that a current code of the same login sets. Wine's data protection does not bind a
// blob to the account, so these tests show the round trip, not the binding.
TEST_F(PasswordFile, AProtectedCodeSetsTheSameFileAsACurrentCode) {
  const struct {
    std::wstring user;
    std::wstring password;
  } logins[] = {
      {L"backup", L"s3cret"},
      {L"dom\\backup", L"p\\ss\\"},
      {L"b\u00E4ckup", L"pa\u00DF\u00E8\u20AC"},  // all in the ANSI code page
  };
  for (const auto& login : logins) {
    SCOPED_TRACE(Ansi(login.user + L" " + login.password));
    const ChildResult sealed = Run({L"-p", L"db.local", login.user, login.password});
    const std::string code = CodeFromOutput(sealed.output);
    ASSERT_FALSE(code.empty()) << sealed.output;
    EXPECT_EQ(sealed.output, "Quorvel - Password codificata:  " + code + "\r\nCopiata negli appunti.\r\n");
    EXPECT_EQ(sealed.exit_code, 0u);
    EXPECT_EQ(code[0], 'p');

    ASSERT_EQ(Run({CodeFor(L"db.local", login.user, login.password)}).exit_code, 0u);
    const std::string from_current = ReadFileBytes(File());
    ASSERT_TRUE(DeleteFileW(File().c_str()));

    const ChildResult result = Run({Wide(code)});
    EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(ReadFileBytes(File()), from_current);
  }
}

TEST_F(PasswordFile, DamagedCutOrOddProtectedCodesAreRefusedAndTheFileKept) {
  const std::string code = CodeFromOutput(Run({L"-p", L"db.local", L"backup", L"s3cret"}).output);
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

TEST_F(PasswordFile, RefusedCodesLeaveTheFileAlone) {
  MakeFolder();
  WriteFileBytes(File(), "kept:*:*:a:b\r\n");
  for (const std::wstring& argument :
       {std::wstring(L"z1"), std::wstring(L"-x"), CodeFor(L"h", L"u", L"p:q")}) {
    EXPECT_EQ(Run({argument}).exit_code, 1u);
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
}

// Others may read the file while the program holds it, so a reader open before the
// write does not stop it; a writer does (the test above).
TEST_F(PasswordFile, AReaderThatSharesReadingAndWritingDoesNotStopTheWrite) {
  MakeFolder();
  WriteFileBytes(File(), "old:*:*:a:b\r\n");
  const HANDLE reader = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const ChildResult result = Run({CodeFor(L"db.local", L"backup", L"s3cret")});
  CloseHandle(reader);
  EXPECT_EQ(result.output, "Quorvel - Password impostata.\r\n");
  EXPECT_EQ(ReadFileBytes(File()), "db.local:*:*:backup:s3cret\r\n\r\n");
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

// Runs for real only as the SYSTEM account: the test suite registers this test once
// more with USER=SYSTEM, which makes wine's GetUserNameW answer "SYSTEM".
TEST_F(PasswordFile, SystemAccountIsRefusedAfterTheCodeIsChecked) {
  if (CurrentUser() != L"SYSTEM") GTEST_SKIP() << "not running as SYSTEM";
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

}  // namespace
}  // namespace quorvel::testing
