// Why a folder is missing, the folder report and the shell members' messages, on a
// pretend disk: drives, shares and shell verbs that the real system cannot be made
// to show on demand.

#include <gtest/gtest.h>

#include <string>

#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_shell.h"
#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// GoogleTest builds a new fixture object for each test, so a test starts with this disk content
// and with no attribute queries left over from another test. Within a test, table rows share the
// same disk.
class Reports : public ::testing::Test {
 protected:
  // The tree is kept small so that each cause has a path that triggers it: there is no Q: drive
  // and no \\nohost server, while C:\data and \\srv\share exist but have no child folder "a".
  // QROOT makes %QROOT%\sub come out as C:\data\sub.
  Reports() {
    disk_.folders = {u"C:", u"C:\\data", u"C:\\data\\sub", u"\\\\srv\\share"};
    disk_.files = {{u"C:\\data\\a.txt", "a"}};
    environment_.environment[u"QROOT"] = u"C:\\data";
  }
  testing::Installed<testing::MemoryDisk> disk_;
  testing::Installed<testing::FakeEnvironment> environment_;
};

// The message names the deepest folder that exists and the first level missing below it. For
// C:\data\a\b both a and b are absent, yet only "a" is reported, under "C:\data". Drive and share
// problems come before that walk, so Q:\backup\x complains of "Q:" and never mentions backup.
TEST_F(Reports, ExistsExExplainsTheFirstCauseThatApplies) {
  const struct {
    std::u16string directory;
    bool exists;
    std::u16string msg;
  } cases[] = {
      {u"C:\\data", true, u"La cartella \"C:\\data\" esiste."},
      {u"C:/data/sub/", true, u"La cartella \"C:\\data\\sub\\\" esiste."},
      {u"%QROOT%\\sub", true, u"La cartella \"C:\\data\\sub\" esiste."},
      {u"Q:\\backup\\x", false, u"L'unit\u00E0 \"Q:\" non esiste."},
      {u"abc:\\x", false, u"L'unit\u00E0 \"abc\" non \u00E8 indicata correttamente."},
      // A colon inside the path also stops the walk from shrinking it.
      {u"C:\\data:x\\y", false, u"La cartella \"C:\\data:x\\y\" non esiste."},
      {u"\\\\nohost\\share\\dir", false, u"La cartella \"\\\\nohost\\share\" non \u00E8 accessibile."},
      {u"\\\\srv\\share\\a\\b", false, u"Nella cartella \"\\\\srv\\share\" non esiste la cartella \"a\"."},
      {u"C:\\data\\a\\b", false, u"Nella cartella \"C:\\data\" non esiste la cartella \"a\"."},
      {u"C:/data/a/b", false, u"Nella cartella \"C:\\data\" non esiste la cartella \"a\"."},
      {u"C:\\data\\a\\b\\", false, u"Nella cartella \"C:\\data\" non esiste la cartella \"a\"."},
      {u"C:\\missing", false, u"Nella cartella \"C:\" non esiste la cartella \"missing\"."},
      {u"%QROOT%\\x\\y", false, u"Nella cartella \"C:\\data\" non esiste la cartella \"x\"."},
      {u"nosuch", false, u"La cartella \"nosuch\" non esiste."},
      {u"relative\\nosuch", false, u"La cartella \"relative\\nosuch\" non esiste."},
      // A file is no folder: its own folder is named as the existing level.
      {u"C:\\data\\a.txt", false, u"Nella cartella \"C:\\data\" non esiste la cartella \"a.txt\"."},
  };
  for (const auto& c : cases) {
    // Starting from old text proves that the call replaces the message rather than appending to it
    // or leaving it alone, also when the folder exists.
    std::u16string msg = u"left from before";
    EXPECT_EQ(TFyxDirectory::ExistsEx(c.directory, msg), c.exists) << Codes(c.directory);
    EXPECT_EQ(Codes(msg), Codes(c.msg)) << Codes(c.directory);
  }
}

// An empty path returns false with no explanation, so a caller cannot rely on a false result to
// bring text. GetInfo has its own sentence for that case.
TEST_F(Reports, ExistsExOfNothingLeavesAnEmptyMessage) {
  std::u16string msg = u"left from before";
  EXPECT_FALSE(TFyxDirectory::ExistsEx(u"", msg));
  EXPECT_EQ(msg, u"");
}

TEST_F(Reports, ExistsExWalkEndsAfterNinetyNineSteps) {
  // After a non-letter and a colon the folder part stops shrinking at "1:".
  std::u16string msg;
  EXPECT_FALSE(TFyxDirectory::ExistsEx(u"1:\\x\\y", msg));
  EXPECT_EQ(Codes(msg), Codes(u"La cartella \"1:\\x\\y\" non esiste."));
  // The two bounds hold the step limit from both sides: a walk that gives up early makes fewer
  // than 99 queries, and one that runs on makes more than 101. Without a limit, a folder part that
  // no longer shrinks would keep the walk going forever.
  EXPECT_LE(disk_.attribute_queries.size(), 101u);
  EXPECT_GE(disk_.attribute_queries.size(), 99u);
}

// The catalogue is looked up by the whole Italian format string, placeholders included, so
// changing a message's wording in the code also means changing its key here.
TEST_F(Reports, MessagesComeThroughTheCatalogueAndSafeFormatting) {
  testing::Installed<testing::FakeLocale> locale;
  locale.translations[u"Nella cartella \"%s\" non esiste la cartella \"%s\"."] =
      u"In \"%s\" there is no \"%s\".";
  // The code supplies one argument for two placeholders. Both then become a single blank, even the
  // first, which had a value: blank, " missing ", blank gives two spaces on each side.
  locale.translations[u"La cartella \"%s\" non esiste."] = u"%s missing %s";  // one argument short
  // The lone percent sign must come through unchanged, although it would be an invalid placeholder
  // in a format string.
  locale.translations[u"Nessuna cartella indicata."] = u"No folder (100%).";
  std::u16string msg;
  TFyxDirectory::ExistsEx(u"C:\\data\\a\\b", msg);
  EXPECT_EQ(msg, u"In \"C:\\data\" there is no \"a\".");
  TFyxDirectory::ExistsEx(u"nosuch", msg);
  EXPECT_EQ(msg, u"  missing  ") << "a broken translation turns each %s into a blank";
  EXPECT_EQ(TFyxDirectory::GetInfo(u" ", {}), u"No folder (100%).");
}

// The options act on different outcomes. giIgnoreIfExists silences only the report of an existing
// folder, giIgnoreEmpty only a blank path, and giIgnoreNetFolder a share even when it exists. The
// icon goes before a folder's report but not before the sentence for a blank path, and
// giMultiLines leaves these one-sentence reports as they are.
TEST_F(Reports, FolderReportTakesEveryOption) {
  const std::u16string exists = u"La cartella \"C:\\data\" esiste.";
  const std::u16string missing = u"Nella cartella \"C:\\data\" non esiste la cartella \"x\".";
  const std::u16string check = u"\u2713 ";
  const std::u16string warning = u"\u26A0 ";
  const struct {
    std::u16string directory;
    TGetInfoOptions options;
    std::u16string report;
  } cases[] = {
      {u"C:\\data", {}, exists},
      {u"C:\\data", {giMultiLines}, exists},
      {u"C:\\data", {giIncludeIcon}, check + exists},
      {u"C:\\data", {giIgnoreIfExists}, u""},
      {u"C:\\data", {giIgnoreIfExists, giIncludeIcon}, u""},
      {u"C:\\data", {giIgnoreEmpty, giIgnoreNetFolder}, exists},
      {u"C:\\data\\x\\y", {}, missing},
      {u"C:\\data\\x\\y", {giIncludeIcon, giMultiLines}, warning + missing},
      {u"C:\\data\\x\\y", {giIgnoreIfExists}, missing},
      {u"", {}, u"Nessuna cartella indicata."},
      {u" \t ", {giIncludeIcon}, u"Nessuna cartella indicata."},
      {u" \t ", {giIgnoreEmpty}, u""},
      {u"\\\\srv\\share", {}, u"La cartella \"\\\\srv\\share\" esiste."},
      {u"\\\\srv\\share", {giIgnoreNetFolder}, u""},
  };
  for (const auto& c : cases) {
    // Queries pile up across rows, so without this the emptiness check below would count those of
    // earlier rows.
    disk_.attribute_queries.clear();
    EXPECT_EQ(Codes(TFyxDirectory::GetInfo(c.directory, c.options)), Codes(c.report))
        << Codes(c.directory) << " options " << int{c.options.Bits()};
    // The path is tested as well because giIgnoreNetFolder also appears with C:\data, where the
    // folder must still be looked up and reported.
    if (c.options.Contains(giIgnoreNetFolder) && c.directory.starts_with(u"\\\\")) {
      EXPECT_TRUE(disk_.attribute_queries.empty()) << "the network is not touched";
    }
  }
}

// The second sentence is the folder report for the file's folder part, which keeps its trailing
// backslash. A bare m.txt has no such part and gets the first sentence alone. giIgnoreIfExists
// does not drop the folder sentence here, since the file itself is missing. giMultiLines puts a
// line break where the space was, and the icon appears once, at the front.
TEST_F(Reports, FileReportOfAMissingFileNamesItsFolder) {
  const std::u16string warning = u"\u26A0 ";
  const struct {
    std::u16string file;
    TGetInfoOptions options;
    std::u16string report;
  } cases[] = {
      {u"C:\\data\\m.txt", {}, u"Il file \"m.txt\" non esiste. La cartella \"C:\\data\\\" esiste."},
      {u"%QROOT%\\m.txt",
       {giMultiLines},
       u"Il file \"m.txt\" non esiste.\r\nLa cartella \"C:\\data\\\" esiste."},
      {u"C:\\data\\x\\m.txt",
       {giIncludeIcon},
       warning + u"Il file \"m.txt\" non esiste. Nella cartella \"C:\\data\" non esiste la cartella \"x\"."},
      {u"m.txt", {}, u"Il file \"m.txt\" non esiste."},
      {u"C:\\data\\m.txt",
       {giIgnoreIfExists},
       u"Il file \"m.txt\" non esiste. La cartella \"C:\\data\\\" esiste."},
      {u"", {}, u"Nessun file indicato."},
      {u"  ", {giIgnoreEmpty, giIncludeIcon}, u""},
      {u"\\\\srv\\share\\m.txt", {giIgnoreNetFolder}, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Codes(TFyxFile::GetInfo(c.file, c.options)), Codes(c.report))
        << Codes(c.file) << " options " << int{c.options.Bits()};
  }
}

TEST_F(Reports, ShellMembersNameWhatTheyHandedOverAndStartNothingElse) {
  testing::Installed<testing::FakeShell> shell;
  const struct {
    // A plain function pointer fits because the members are static, which lets file and folder
    // members share one table.
    std::u16string (*member)(std::u16string_view);
    std::u16string argument;
    std::u16string message;
    std::u16string verb;  // empty: the shell is not asked
    std::u16string path;
  } cases[] = {
      {TFyxFile::ShellExecuteOpen, u"%QROOT%\\a.txt", u"Aperto file \"C:\\data\\a.txt\"", u"open",
       u"C:\\data\\a.txt"},
      {TFyxFile::ShellExecutePrint, u"C:\\data\\a.txt", u"Aperto file \"C:\\data\\a.txt\"", u"print",
       u"C:\\data\\a.txt"},
      {TFyxFile::ShellExecutePrint, u"C:\\data\\b.txt",
       u"Il file \"C:\\data\\b.txt\" non esiste o non \u00E8 accessibile.", u"", u""},
      {TFyxFile::ShellExecuteOpen, u"C:\\data", u"Il file \"C:\\data\" non esiste o non \u00E8 accessibile.",
       u"", u""},
      {TFyxFile::ShellExecuteOpen, u"", u"Non \u00E8 indicato alcun file.", u"", u""},
      {TFyxFile::ShellExecutePrint, u"", u"Non \u00E8 indicato alcun file.", u"", u""},
      {TFyxDirectory::ShellExecuteOpen, u"%QROOT%", u"Aperto cartella \"C:\\data\"", u"open", u"C:\\data"},
      {TFyxDirectory::ShellExecuteOpen, u"C:\\data\\x\\y",
       u"Nella cartella \"C:\\data\" non esiste la cartella \"x\".", u"", u""},
      {TFyxDirectory::ShellExecuteOpen, u"Q:\\", u"L'unit\u00E0 \"Q:\" non esiste.", u"", u""},
      {TFyxDirectory::ShellExecuteOpen, u"", u"Non \u00E8 indicata alcuna cartella.", u"", u""},
  };
  for (const auto& c : cases) {
    shell.shell_calls.clear();
    EXPECT_EQ(Codes(c.member(c.argument)), Codes(c.message)) << Codes(c.argument);
    if (c.verb.empty()) {
      EXPECT_TRUE(shell.shell_calls.empty()) << Codes(c.argument);
    } else {
      // This is an assertion that ends the test, since the next lines index the first call and
      // must not run on an empty list.
      ASSERT_EQ(shell.shell_calls.size(), 1u) << Codes(c.argument);
      // Opening and printing return the same "Aperto file" message, so only the recorded verb
      // tells them apart.
      EXPECT_EQ(shell.shell_calls[0].first, c.verb);
      // The shell must receive the expanded path: %QROOT%\a.txt arrives as C:\data\a.txt.
      EXPECT_EQ(shell.shell_calls[0].second, c.path);
    }
  }
}

}  // namespace
}  // namespace quorvel
