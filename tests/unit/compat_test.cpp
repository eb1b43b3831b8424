// The names that earlier headers gave, which programs written against them still call:
// each must answer as the function it now stands for. This is the one source of the
// tree that includes compat.h, and it calls the deprecated names on purpose.
#include "converting/compat.h"
#include "platform/compat.h"
#include "tool/compat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "installed.h"
#include "memory_disk.h"
#include "text_codes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(disable : 4996)
#endif

namespace quorvel {
namespace {

using testing::Codes;

TEST(EarlierNames, PrefixAndSuffixTestsForwardToTheirOneName) {
  testing::Installed<testing::FakeLocale> locale;
  // Rows where the prefix and the suffix test differ, so that a name forwarding to
  // the other test, or answering one way always, is caught.
  const struct {
    std::u16string text;
    std::u16string affix;
    bool starts;
    bool ends;
  } cases[] = {
      {u"", u"", true, true},
      {u"", u"a", false, false},
      {u"abcdef", u"ABC", true, false},
      {u"abcdef", u"DeF", false, true},
      {u"\u00E9cole", u"\u00C9C", true, false},  // case by the locale, not by ASCII
      {u"ab", u"abc", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextStartsWithIgnoreCase(c.text, c.affix), c.starts) << Codes(c.text) << "/ " << Codes(c.affix);
    EXPECT_EQ(TextEndsWithIgnoreCase(c.text, c.affix), c.ends) << Codes(c.text) << "/ " << Codes(c.affix);
  }
}

// What code written against optional answers, numbers and flags did with the earlier
// platform's members, it still does with them.
TEST(EarlierNames, TheEarlierPlatformsResultsKeepTheirMeaning) {
  const platform::SystemError missing{2, u"Impossibile trovare il file specificato."};
  const platform::EarlierResult<int> three{platform::Result<int>(3)};
  const platform::EarlierResult<int> failed{platform::Result<int>(missing)};
  const std::optional<int> answered = three;
  const std::optional<int> none = failed;
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(none, std::nullopt);
  EXPECT_TRUE(three >= 3);
  EXPECT_FALSE(three < 3);
  EXPECT_FALSE(failed >= 0) << "a failure counts nothing";
  EXPECT_TRUE(failed < 0);
  const auto flag = [](bool done) { return done; };
  EXPECT_TRUE(flag(platform::EarlierStatus(platform::Status())));
  EXPECT_FALSE(flag(platform::EarlierStatus(platform::Status(missing))));
}

// value(), the earlier name of OrRaise(), gives the answer or raises the failure as an
// EOSError, for results and actions alike.
TEST(EarlierNames, ValueIsOrRaiseUnderItsEarlierName) {
  const platform::SystemError refused{5, u"Accesso negato."};
  EXPECT_EQ(platform::Result<std::u16string>(u"nome").value(), u"nome");
  const platform::Result<std::u16string> text(refused);
  try {
    (void)text.value();
    FAIL() << "value() of a failure returned";
  } catch (const platform::EOSError& error) {
    EXPECT_EQ(error.ClassName(), u"EOSError");
    EXPECT_EQ(error.Code(), 5u);
    EXPECT_EQ(error.Message(), u"Accesso negato.");
  }
  EXPECT_THROW((void)platform::Result<std::u16string>(refused).value(), platform::EOSError);
  EXPECT_NO_THROW(platform::Status().value());
  EXPECT_THROW(platform::Status(refused).value(), platform::EOSError);
}

// The earlier platform reaches the installed services, and raises what a member raised
// before from the failure a service answers.
TEST(EarlierNames, TheEarlierPlatformForwardsToTheServicesAndRaisesAsBefore) {
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeConsole> console;
  platform::Platform platform;
  const platform::ScopedPlatform installed(platform);
  platform::Platform& earlier = platform::Current();
  EXPECT_EQ(&earlier, &platform);
  EXPECT_EQ(earlier.UpperCase(u"abc"), u"ABC");
  earlier.WriteStandardOutput("line\r\n");
  EXPECT_EQ(console.stdout_bytes, "line\r\n");
  console.fail_stdout_writes = true;
  EXPECT_THROW(earlier.WriteStandardOutput("lost"), platform::EInOutError);
}

// The earlier reading of the rest of a command line: the same rest as the one split
// gives, and the whole line when no argument is skipped.
TEST(EarlierNames, TheRestOfACommandLineIsTheLineFromTheSameArgumentOfOneSplit) {
  const struct {
    std::u16string_view line;
    std::size_t count;
    std::u16string_view rest;
  } cases[] = {
      {uR"("C:\Program Files\q.exe" -e "z1" "C:\a b\p.exe" "x y")", 3, uR"("C:\a b\p.exe" "x y")"},
      {u"q  -e\t z1 \t prog  a  \"\"  b ", 3, u"prog  a  \"\"  b "},
      {uR"(q -e a\\\"b c)", 3, u"c"},
      {u"q -e z1   ", 3, u""},
      {uR"("q -e z1 prog)", 3, u""},
      {u"q a b", 1, u"a b"},
      {u"q a b", 0, u"q a b"},
  };
  for (const auto& c : cases) {
    const std::u16string_view rest = CommandLineAfter(c.line, c.count);
    EXPECT_EQ(rest, c.rest) << Codes(c.line) << "/ " << c.count;
    // A part of the line it was given, not of a copy.
    EXPECT_EQ(rest.data(), c.line.data() + c.line.size() - rest.size()) << Codes(c.line);
  }
}

// The two members that did the password file's work and wrote the tool's line for it
// write the same lines as the dispatch, and say whether the job was done.
TEST(EarlierNames, ThePasswordFileMembersWriteTheToolsLineAndSayWhetherItWasDone) {
  testing::Installed<testing::FakeConsole> console;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<testing::MemoryDisk> disk;
  disk.folders = {u"C:\\", u"C:\\Roaming"};
  const std::u16string path = u"C:\\Roaming\\pgpass.conf";
  const struct {
    bool write;  // else remove
    std::u16string path;
    bool done;
    std::string line;
  } cases[] = {
      {true, path, true, "Quorvel - Password impostata.\r\n"},
      {false, path, true, "Quorvel - Password rimossa.\r\n"},
      {true, u"", false,
       "Quorvel - Errore in scrittura, password NON impostata. Cannot find the user's application data "
       "folder.\r\n"},
      {false, u"", false, "Quorvel - Errore, password NON rimossa.\r\n"},
      {true, u"C:\\j\\w*.conf", false,
       "Quorvel - Il file delle password \"C:\\j\\w*.conf\" ha un nome che Windows non ammette "
       "(* ? < > | \"): password NON impostata.\r\n"},
      {false, u"C:\\j\\w*.conf", false,
       "Quorvel - Il file delle password \"C:\\j\\w*.conf\" ha un nome che Windows non ammette "
       "(* ? < > | \"): password NON rimossa.\r\n"},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    const bool done = c.write ? WritePasswordFile(c.path, "h:*:*:u:p") : RemovePasswordFile(c.path);
    EXPECT_EQ(done, c.done) << c.line;
    EXPECT_EQ(console.stdout_bytes, c.line);
    if (c.done) {
      EXPECT_EQ(disk.files.count(path), c.write ? 1u : 0u) << c.line;
    }
  }
}

// A program written when the statuses were an enumeration still compares them as numbers.
TEST(EarlierNames, AStatusIsStillItsNumberToAnEarlierProgram) {
  testing::Installed<testing::FakeConsole> console;
  EXPECT_EQ(static_cast<int>(ExitStatus::Done), 0);
  EXPECT_EQ(static_cast<int>(ExitStatus::Refused), 1);
  EXPECT_EQ(static_cast<int>(ExitStatus::NotDone), 2);
  EXPECT_EQ(static_cast<int>(ExitStatus::Failed), 3);
  EXPECT_EQ(RunQuorvel({u"not a code!"}), static_cast<int>(ExitStatus::Refused));
}

}  // namespace
}  // namespace quorvel
