// "-e": a program run with the login in a private file of its own, against fake
// processes, which record what would be started.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "credential/credential_code.h"
#include "credential/protected_code.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_environment.h"
#include "fake_processes.h"
#include "installed.h"
#include "tool/quorvel.h"

namespace quorvel {
namespace {

// Converts unit by unit, so it is faithful for ASCII only; its use is to make mismatches readable.
std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class RunWithLoginTest : public ::testing::Test {
 protected:
  // Runs the tool with `rest` after "quorvel.exe -e <code> " on its command line.
  int Run(const std::u16string& code, const std::u16string& rest) {
    environment.own_command_line = u"\"C:\\Tools\\quorvel.exe\" -e " + code + u" " + rest;
    return RunQuorvel();
  }

  // Host and user are fixed, so a login file made from this code starts with
  // "db.local:*:*:backup:" and only the password varies.
  std::u16string Code(std::u16string_view password = u"s3cret") {
    return Wide(EncodeCredentialCode(u"db.local", u"backup", password));
  }

  testing::Installed<testing::FakeConsole> console;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeProcesses> processes;
};

TEST_F(RunWithLoginTest, TheProgramGetsItsCommandLineAndAFileOfTheLoginAloneAndItsStatusIsOurs) {
  processes.program_status = 7;
  const std::u16string rest =
      uR"("C:\pg bin\pg_dump.exe" -w -h db.local -f "D:\b\x y.backup" "" a\\"b %X% ^&)";
  EXPECT_EQ(Run(Code(u"s3\\cr et"), rest), 7);
  ASSERT_EQ(processes.program_runs.size(), 1u);
  const testing::FakeProcesses::ProgramRun& run = processes.program_runs.front();
  EXPECT_EQ(processes.programs_looked_for, std::vector<std::u16string>{u"C:\\pg bin\\pg_dump.exe"});
  EXPECT_EQ(Narrow(run.program), "C:\\Found\\C:\\pg bin\\pg_dump.exe") << "the file found, not a guess";
  EXPECT_EQ(Narrow(run.command_line), Narrow(rest));
  EXPECT_EQ(Narrow(run.variable), "PGPASSFILE");
  EXPECT_EQ(Narrow(run.value), "C:\\Temp\\private-1.conf");
  EXPECT_EQ(run.files_held, 1) << "the file lives while the program runs";
  EXPECT_EQ(run.file_bytes, "db.local:*:*:backup:s3\\\\cr et\r\n\r\n");
  EXPECT_EQ(processes.private_files_held, 0) << "and goes when it has ended";
  EXPECT_EQ(console.stdout_bytes, "") << "standard output is the program's alone";
  EXPECT_EQ(console.stderr_bytes, "");
  EXPECT_TRUE(environment.environment.empty()) << "our own environment is not changed";

  // The command in capitals, a protected code, and a status no tool status could be.
  processes.program_status = 0xC0000005u;
  const std::u16string sealed = Wide(EncodeProtectedCode(u"db.local", u"backup", u"s3cret"));
  environment.own_command_line = u"quorvel -E " + sealed + u" prog";
  EXPECT_EQ(static_cast<std::uint32_t>(RunQuorvel()), 0xC0000005u);
  ASSERT_EQ(processes.program_runs.size(), 2u);
  EXPECT_EQ(Narrow(processes.program_runs.back().command_line), "prog");
  EXPECT_EQ(processes.program_runs.back().file_bytes, "db.local:*:*:backup:s3cret\r\n\r\n");
}

// Run from split arguments, as a program calls the tool, "-e" hands on the arguments
// after the code, written so that the program's own split gives them back.
TEST_F(RunWithLoginTest, FromSplitArgumentsTheProgramGetsTheArgumentsAfterTheCode) {
  environment.own_command_line = u"caller.exe -x";  // not the tool's
  const std::vector<std::u16string> arguments = {
      u"-e", Code(), u"C:\\pg bin\\pg_dump.exe", u"-f", u"D:\\b\\x y\\", u"", u"a\"b"};
  EXPECT_EQ(RunQuorvel(arguments), 0);
  ASSERT_EQ(processes.program_runs.size(), 1u);
  EXPECT_EQ(processes.programs_looked_for, std::vector<std::u16string>{u"C:\\pg bin\\pg_dump.exe"});
  EXPECT_EQ(Narrow(processes.program_runs.front().command_line),
            R"("C:\pg bin\pg_dump.exe" -f "D:\b\x y\\" "" "a\"b")");
  EXPECT_EQ(processes.program_runs.front().file_bytes, "db.local:*:*:backup:s3cret\r\n\r\n");
}

TEST_F(RunWithLoginTest, ARefusedCodeOrNoProgramStartsNothingAndSaysWhyOnStandardError) {
  testing::Installed<testing::FakeDataProtection> protection;
  const std::string sealed = EncodeProtectedCode(u"db.local", u"backup", u"s3cret");
  protection.machine_name = u"PC-SERVER";  // sealed on another machine
  const struct {
    std::u16string code;
    std::u16string rest;
    std::string expected;
  } cases[] = {
      {u"", u"", "Quorvel - Il parametro non \xE8 un codice crittografato.\r\n"},
      {u"-x", u"prog", "Quorvel - Il parametro non \xE8 un codice crittografato.\r\n"},
      {u"zabc", u"prog", "Quorvel - La password crittografata non \xE8 un valore valido.\r\n"},
      {Wide(sealed), u"prog",
       "Quorvel - La password crittografata appartiene a un altro utente o a un altro computer (oppure \xE8 "
       "danneggiata).\r\n"},
      {Code(), u"", "Quorvel - Il programma da eseguire non \xE8 indicato.\r\n"},
      {Code(), u"  \t ", "Quorvel - Il programma da eseguire non \xE8 indicato.\r\n"},
  };
  for (const auto& c : cases) {
    console.stderr_bytes.clear();
    EXPECT_EQ(Run(c.code, c.rest), 1) << c.expected;
    EXPECT_EQ(console.stderr_bytes, c.expected);
    EXPECT_EQ(console.stdout_bytes, "");
    EXPECT_TRUE(processes.private_file_bytes.empty());
    EXPECT_TRUE(processes.program_runs.empty());
  }
}

TEST_F(RunWithLoginTest, AFileNotMadeOrAProgramNotStartedIsStatusTwoWithTheSystemsReason) {
  processes.private_file_refusal = platform::SystemError{5, u"Accesso negato."};
  EXPECT_EQ(Run(Code(), u"pg_dump -h x"), 2);
  EXPECT_EQ(console.stderr_bytes,
            "Quorvel - File temporaneo per \"pg_dump\" non creato: Accesso negato.\r\n");
  EXPECT_TRUE(processes.program_runs.empty());

  processes.private_file_refusal.reset();
  console.stderr_bytes.clear();
  processes.program_refusal = platform::SystemError{2, u"Impossibile trovare il file specificato."};
  EXPECT_EQ(Run(Code(), uR"("C:\Program Files\pg\pg_dump.exe" -h x)"), 2);
  EXPECT_EQ(
      console.stderr_bytes,
      "Quorvel - Impossibile avviare \"C:\\Program Files\\pg\\pg_dump.exe\": Impossibile trovare il file "
      "specificato.\r\n");
  EXPECT_EQ(processes.private_files_held, 0) << "the file goes although nothing ran";
  EXPECT_EQ(console.stdout_bytes, "");
}

// A program that started and was then lost (its wait or its status refused) is no program that could not
// start: status 3, in the words of the top-level report, like any other unexpected error.
TEST_F(RunWithLoginTest, AnUnexpectedErrorIsReportedOnStandardErrorWithStatusThree) {
  const struct {
    const char* what;
    std::optional<platform::SystemError> lost;
    std::function<void()> failure;
    std::string expected;
  } cases[] = {
      {"wait failed", platform::SystemError{6, u"Handle non valido."}, nullptr,
       "EWaitError: Handle non valido.\r\n"},
      {"memory", std::nullopt, [] { throw std::bad_alloc(); }, "EOutOfMemory: Out of memory\r\n"},
  };
  for (const auto& c : cases) {
    console.stderr_bytes.clear();
    processes.program_lost = c.lost;
    processes.program_failure = c.failure;
    EXPECT_EQ(Run(Code(), u"prog"), 3) << c.what;
    EXPECT_EQ(console.stderr_bytes, c.expected) << c.what;
    EXPECT_EQ(console.stdout_bytes, "") << c.what;
    EXPECT_EQ(processes.private_files_held, 0) << c.what;
  }
}

// A first word that names no program: nothing is made or started, the line names the
// word as written, and an unquoted one followed by more of the line gets the hint of
// the double quotes.
TEST_F(RunWithLoginTest, AProgramNotFoundIsSaidWithTheWordAsWrittenAndNothingIsMade) {
  processes.program_not_found = platform::SystemError{2, u"Impossibile trovare il file specificato."};
  const std::string hint =
      "Quorvel - Un percorso che contiene spazi va scritto tra virgolette doppie, es. "
      "\"C:\\Program Files\\PostgreSQL\\16\\bin\\pg_dump.exe\".\r\n";
  const struct {
    std::u16string rest;
    std::u16string word;
    bool hint;
  } cases[] = {
      {uR"(C:\Program Files\pg\pg_dump.exe -h x)", uR"(C:\Program)", true},
      {uR"("C:\Program Files\pg\pg_dump.exe" -h x)", uR"(C:\Program Files\pg\pg_dump.exe)", false},
      {u"pg_dump", u"pg_dump", false},
  };
  for (const auto& c : cases) {
    console.stderr_bytes.clear();
    processes.programs_looked_for.clear();
    EXPECT_EQ(Run(Code(), c.rest), 2);
    EXPECT_EQ(processes.programs_looked_for, std::vector<std::u16string>{c.word});
    EXPECT_EQ(console.stderr_bytes, "Quorvel - Impossibile avviare \"" + Narrow(c.word) +
                                        "\": Impossibile trovare il file specificato.\r\n" +
                                        (c.hint ? hint : ""));
    EXPECT_TRUE(processes.private_file_bytes.empty()) << "no file is made for a program that is not there";
    EXPECT_TRUE(processes.program_runs.empty());
    EXPECT_EQ(console.stdout_bytes, "");
  }
  // One found that the system then cannot start gets the same lines.
  processes.program_not_found.reset();
  console.stderr_bytes.clear();
  processes.program_refusal = platform::SystemError{193, u"C:\\x\\dir non \u00E8 un'applicazione valida."};
  EXPECT_EQ(Run(Code(), uR"(C:\x\dir with\p.exe)"), 2);
  EXPECT_EQ(
      console.stderr_bytes,
      "Quorvel - Impossibile avviare \"C:\\x\\dir\": C:\\x\\dir non \xE8 un'applicazione valida.\r\n" + hint);
}

}  // namespace
}  // namespace quorvel
