// Installation directories on a small in-memory disk: the reading rules of each file,
// the cache, read errors and configurations that name their own macros. The same
// rules on real files are tested in install_dirs_win32_test.cpp.

#include "base/install_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/path_macros.h"
#include "base/text_file.h"
#include "disk_platform.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;
using testing::DiskPlatform;
using Lines = std::vector<std::u16string>;

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// ASCII text as the bytes of a file saved in the ANSI code page.
std::string Bytes(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += static_cast<char>(unit);
  return out;
}

std::string IniFile(const Lines& entries) {
  std::u16string text = u"[belmoro_connect]\r\n";
  for (const std::u16string& entry : entries) text += entry + u"\r\n";
  return Bytes(text);
}

class InstallDirsTest : public ::testing::Test {
 protected:
  InstallDirsTest() {
    disk.module_file_name = u"C:\\Tools\\quorvel.exe";
    disk.environment = {{u"COMPUTERNAME", u"PC01"}};
    ResetLauncherDirCache();
  }
  ~InstallDirsTest() override { ResetLauncherDirCache(); }

  void Configure(const std::u16string& folder, const Lines& entries) {
    disk.folders.insert(folder);
    disk.files[folder + u"\\FyxConfigurazione.ini"] = IniFile(entries);
  }

  DiskPlatform disk;
  platform::ScopedPlatform installed{disk};
};

TEST_F(InstallDirsTest, ByteOrderMarkDecidesTheEncoding) {
  const struct {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "Societ\xC3\xA0",
       u"Societ\u00E0"},
      {std::string("\xFF\xFE"
                   "S\0\xE0\0",
                   6),
       u"S\u00E0"},
      {std::string("\xFE\xFF\0S\0\xE0", 6), u"S\u00E0"},
      {"Societ\xE0", u"Societ\u00E0"},  // ANSI: code page 1252 in the fake
      {std::string("\xFF\xFE"
                   "A\0B",
                   5),
       u"A"},
      {"\xEF\xBB", u"\u00EF\u00BB"},  // half a mark is ANSI text
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.expected) << Codes(c.expected);
}

TEST_F(InstallDirsTest, LinesEndWithCrLfLfOrCr) {
  const struct {
    std::u16string text;
    Lines expected;
  } cases[] = {
      {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {u"a\r\n", {u"a"}},
      {u"a\r\n\r\n\nb\r\r", {u"a", u"", u"", u"b", u""}},
      {u"\n", {u""}},
      {u"\n\ra", {u"", u"", u"a"}},  // LF CR is two line ends
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.expected) << Codes(c.text);
}

TEST_F(InstallDirsTest, IniSectionGivesItsEntriesInFileOrder) {
  const Lines ini = {
      u"FYXLauncher_ServerDir=X:\\before-any-section",
      u"[other]",
      u"FYXLauncher_ServerDir=X:\\other",
      u"  [ Belmoro_Connect ]  ",
      u"; FYXLauncher_ServerDir=X:\\comment",
      u"",
      u"  FYXLauncher_ServerDir  =  D:\\App  \t",
      u"no value here",
      u"FYXLauncher_If_1=IF a = b THEN ServerDir=\"E:\\A\"",
      u"[other]",
      u"Ignored=1",
      u"[BELMORO_CONNECT]",
      u"Later=2",
  };
  EXPECT_EQ(IniSectionEntries(ini, u"belmoro_connect"),
            (Lines{u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=IF a = b THEN ServerDir=\"E:\\A\"",
                   u"Later=2"}));
  EXPECT_EQ(IniSectionEntries(ini, u"missing"), Lines{});
}

TEST_F(InstallDirsTest, SecondLookupIsAnsweredFromTheCacheUnderItsExactKey) {
  Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\App\\Server"});
  EXPECT_EQ(LauncherDirKey(u"ServerDir", u"C:\\Prog\\", false), u"ServerDir C:\\Prog\\ N");
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", false), u"D:\\App\\Server\\");
  EXPECT_GT(disk.reads, 0);
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Prog\\ N"), u"D:\\App\\Server\\");
  EXPECT_EQ(LauncherDirCacheEntry(u"serverdir C:\\Prog\\ N"), std::nullopt);
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Prog N"), std::nullopt);

  const int queries = disk.disk_queries;
  const std::size_t traced = disk.debug_lines.size();
  disk.files.clear();  // a change on disk is not seen any more
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", false), u"D:\\App\\Server\\");
  EXPECT_EQ(disk.disk_queries, queries);
  EXPECT_EQ(disk.debug_lines.size(), traced);

  // The other flag and another spelling of the folder are lookups of their own.
  Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\New\\Server"});
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", true), u"D:\\New\\");
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\New\\Server\\");
  EXPECT_GT(disk.disk_queries, queries);
  EXPECT_EQ(disk.debug_lines.back(), u"GetServerDir, Result \"D:\\New\\Server\\\"");
}

TEST_F(InstallDirsTest, ConditionalLinesAreReadByTheirLayout) {
  const struct {
    std::u16string value;  // of the entry FYXLauncher_If_1; the computer is PC01
    std::u16string expected;
  } cases[] = {
      {u"IF %COMPUTERNAME%=PC01 THEN ServerDir=E:\\App", u"E:\\App\\"},
      {u"IF %COMPUTERNAME%=PC02 THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"if pc01=PC01 then serverdir=E:\\App", u"E:\\App\\"},
      {u"IF \t PC01=PC01 \t THEN ServerDir=E:\\App", u"E:\\App\\"},
      {u"XXPC01=PC01 THEN ServerDir=E:\\App", u"E:\\App\\"},  // the first two are never read
      {u"IPC01=PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},   // "P" goes with the two
      {u"IF PC01 = PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF =PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC01= THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC01=PC01 ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC01=PC01 THEN LocalDir=E:\\App", u"D:\\App\\"},
      {u"IF PC01=PC01 THEN ServerDirs=E:\\App", u"D:\\App\\"},
      {u"IF THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"I THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC*=PC01 THEN ServerDir=E:\\App", u"E:\\App\\"},
      {u"IF PC01=PC* THEN ServerDir=E:\\App", u"E:\\App\\"},
      {u"IF *=anything THEN ServerDir=E:\\App", u"E:\\App\\"},
      {u"IF PCX*=PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},
      {u"IF PC0*1*=PC0 THEN ServerDir=E:\\App", u"E:\\App\\"},   // cut at the first "*"
      {u"IF P*C=PC01 THEN ServerDir=E:\\App", u"D:\\App\\"},     // "*" inside is a character
      {u"IF PC01=PC01 THEN ServerDir= E:\\A=B", u" E:\\A=B\\"},  // the directory is not trimmed
      // The first " THEN ServerDir=" ends the condition, whatever follows.
      {u"IF a=b THEN ServerDir=E:\\App THEN ServerDir=F:\\App", u"D:\\App\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    disk.debug_lines.clear();
    Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=" + c.value});
    EXPECT_EQ(GetServerDir(u"C:\\Prog", false), c.expected) << Narrow(c.value);
    Lines traced = {u"GetServerDir, Result \"" + c.expected + u"\""};
    if (c.expected != u"D:\\App\\")
      traced.insert(traced.begin(), u"GetServerDir , considera valida la riga: " + c.value);
    EXPECT_EQ(disk.debug_lines, traced) << Narrow(c.value);
  }
}

TEST_F(InstallDirsTest, LastMatchingLineWinsOverEarlierOnesAndThePlainEntry) {
  Configure(u"C:\\Prog", {
                             u"FYXLauncher_If_1=IF PC01=PC01 THEN ServerDir=E:\\First",
                             u"fyxlauncher_if_2=IF PC01=PC01 THEN ServerDir=E:\\Second",
                             u"FYXLauncher_If_3=IF PC01=PC02 THEN ServerDir=E:\\Third",
                             u"FYXLauncher_ServerDir=D:\\App",
                             u"fyxlauncher_serverdir=D:\\Second plain entry",
                         });
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"E:\\Second\\");
  EXPECT_EQ(disk.debug_lines,
            (Lines{
                u"GetServerDir , considera valida la riga: IF PC01=PC01 THEN ServerDir=E:\\First",
                u"GetServerDir , considera valida la riga: IF PC01=PC01 THEN ServerDir=E:\\Second",
                u"GetServerDir, Result \"E:\\Second\\\"",
            }));
  ResetLauncherDirCache();
  Configure(u"C:\\Prog", {u"fyxlauncher_serverdir=D:\\App", u"FYXLauncher_ServerDir=D:\\Second"});
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\App\\");
}

TEST_F(InstallDirsTest, LauncherBatchAnswersWhenTheConfigurationDoesNot) {
  const std::string batch =
      "@echo off\r\nset LocalDir=L:\\x\r\nset ServerDir =X:\\blank\r\n"
      "SET ServerDir=D:\\Old \t\r\nset ServerDir=D:\\New\r\n";
  Configure(u"C:\\Prog", {u"FYXLauncher_LocalDir=L:\\Local"});
  disk.files[u"C:\\Prog\\Fyx_Launcher.bat"] = batch;
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\Old\\");
  EXPECT_EQ(GetLocalDir(u"C:\\Prog", false), u"L:\\Local\\");  // the configuration comes first

  // An empty folder: the configuration beside the program, the batch file at the root
  // of the current drive.
  disk.files[u"\\Fyx_Launcher.bat"] = "set LocalDir=R:\\Root\r\n";
  EXPECT_EQ(GetLocalDir(u"", false), u"R:\\Root\\");
  disk.files[u"C:\\Tools\\Fyx_Launcher.bat"] = "set ServerDir=T:\\Tools\r\n";
  EXPECT_EQ(GetServerDir(u"", false), u"");
}

TEST_F(InstallDirsTest, ProgramFolderFallsBackToTheNativeOne) {
  disk.environment[u"PROGRAMFILES"] = u"C:\\Program Files (x86)";
  disk.environment[u"PROGRAMW6432"] = u"C:\\Program Files";
  const struct {
    std::u16string value;
    std::set<std::u16string> folders;
    std::u16string expected;
  } cases[] = {
      {u"%PROGRAMFILES%\\App", {u"C:\\Program Files\\App"}, u"C:\\Program Files\\App\\"},
      {u"%programfiles%\\App", {u"C:\\Program Files\\App"}, u"C:\\Program Files\\App\\"},
      {u"%PROGRAMFILES%\\App",
       {u"C:\\Program Files\\App", u"C:\\Program Files (x86)\\App"},
       u"C:\\Program Files (x86)\\App\\"},
      {u"%PROGRAMFILES%\\App", {}, u"C:\\Program Files (x86)\\App\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    disk.folders = c.folders;
    Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=" + c.value});
    EXPECT_EQ(GetServerDir(u"C:\\Prog", false), c.expected) << Narrow(c.value);
  }
}

TEST_F(InstallDirsTest, UpFlagCutsTheLastFolder) {
  const struct {
    std::u16string value;
    std::u16string expected;
  } cases[] = {
      {u"C:\\Prog\\Server", u"C:\\Prog\\"},
      {u"C:\\Prog\\Server\\", u"C:\\Prog\\"},
      {u"\\\\srv\\share", u"\\\\srv\\"},
      {u"D:\\App", u"D:\\"},
      {u"C:\\", u"C:\\"},
      {u"App", u"App\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=" + c.value});
    EXPECT_EQ(GetServerDir(u"C:\\Prog", true), c.expected) << Narrow(c.value);
  }
}

TEST_F(InstallDirsTest, RedirectFileNamesTheConfigurationFolder) {
  disk.environment[u"CONFDIR"] = u"D:\\Conf";
  disk.environment[u"PCT"] = u"%";
  const struct {
    std::optional<std::string> redirect;  // unset: no redirect file
    std::u16string expected;
    Lines traced;
  } cases[] = {
      {std::nullopt, u"C:\\Prog\\", {}},
      {"; commento\r\n\r\n  D:\\Co\x01nf \t\r\nE:\\Other\r\n", u"D:\\Conf", {}},
      {"%CONFDIR%\\", u"D:\\Conf\\", {}},
      {";only\r\n\r\n", u"C:\\Prog\\", {u"*** non esiste cartella \"\""}},
      {"D:\\Missing", u"C:\\Prog\\", {u"*** non esiste cartella \"D:\\Missing\""}},
      // Expanded once, the line is the text "%CONFDIR%": no folder of that name exists,
      // whatever a second expansion would make of it.
      {"%PCT%CONFDIR%PCT%", u"C:\\Prog\\", {u"*** non esiste cartella \"%CONFDIR%\""}},
      {"C:\\Prog\\FyxConfigurazione.ini",
       u"C:\\Prog\\",
       {u"*** non esiste cartella \"C:\\Prog\\FyxConfigurazione.ini\""}},
  };
  for (const auto& c : cases) {
    disk.debug_lines.clear();
    disk.files.clear();
    disk.folders = {u"C:\\Prog", u"D:\\Conf", u"E:\\Other"};
    disk.files[u"C:\\Prog\\FyxConfigurazione.ini"] = IniFile({});
    if (c.redirect) disk.files[u"C:\\Prog\\RedirectFyxConfigurazione.ini"] = *c.redirect;
    const std::u16string expected = c.expected.back() == u'\\' ? c.expected : c.expected + u"\\";
    EXPECT_EQ(GetConfigurationFolder(u"C:\\Prog"), expected) << c.redirect.value_or("<none>");
    EXPECT_EQ(disk.debug_lines, c.traced) << c.redirect.value_or("<none>");
  }
  // An empty folder means the program's own.
  disk.files.clear();
  EXPECT_EQ(GetConfigurationFolder(u""), u"C:\\Tools\\");

  // The lookup reads the configuration where the redirect points.
  disk.files[u"C:\\Prog\\RedirectFyxConfigurazione.ini"] = "D:\\Conf";
  disk.files[u"C:\\Prog\\FyxConfigurazione.ini"] = IniFile({u"FYXLauncher_ServerDir=C:\\NotThis"});
  disk.files[u"D:\\Conf\\FyxConfigurazione.ini"] = IniFile({u"FYXLauncher_ServerDir=D:\\App"});
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\App\\");
}

TEST_F(InstallDirsTest, ReadErrorsEndTheirStepQuietlyExceptTheRedirectsWhichIsTraced) {
  disk.folders = {u"C:\\Prog"};
  disk.failing_reads[u"C:\\Prog\\RedirectFyxConfigurazione.ini"] = u"The process cannot access the file.";
  disk.failing_reads[u"C:\\Prog\\FyxConfigurazione.ini"] = u"Access is denied.";
  disk.files[u"C:\\Prog\\Fyx_Launcher.bat"] = "set ServerDir=D:\\Old";
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\Old\\");
  EXPECT_EQ(disk.debug_lines,
            (Lines{u"The process cannot access the file.", u"GetServerDir, Result \"D:\\Old\\\""}));

  disk.failing_reads[u"C:\\Prog\\Fyx_Launcher.bat"] = u"Access is denied.";
  disk.files.clear();
  EXPECT_EQ(GetServerDir(u"C:\\Prog", true), u"");
}

TEST_F(InstallDirsTest, NothingConfiguredIsAnEmptyDirectoryLookedForOnce) {
  EXPECT_EQ(GetServerDir(false), u"");
  EXPECT_EQ(disk.debug_lines, Lines{u"GetServerDir, Result \"\""});
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Tools\\ N"), u"");
  const int queries = disk.disk_queries;
  EXPECT_EQ(ExpandPathMacros(u"%SERVERDIR%backup.sql"), u"backup.sql");
  EXPECT_EQ(disk.disk_queries, queries);
  EXPECT_EQ(disk.debug_lines.size(), 1u);
}

TEST_F(InstallDirsTest, MacrosTakeTheirDirectoriesFromTheProgramsFolder) {
  Configure(u"C:\\Tools", {u"FYXLauncher_ServerDir=D:\\App\\Server", u"FYXLauncher_LocalDir=L:\\Local"});
  EXPECT_EQ(ExpandPathMacros(u"%SERVERDIR%a|%serverdir-up%b|%LocalDir%c"),
            u"D:\\App\\Server\\a|D:\\App\\b|L:\\Local\\c");
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Tools\\ N"), u"D:\\App\\Server\\");
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Tools\\ S"), u"D:\\App\\");
  EXPECT_EQ(LauncherDirCacheEntry(u"LocalDir  N"), u"L:\\Local\\");
}

// A lookup met again while it runs answers empty there, as if not configured; the
// rest of the outer value stays. Without that rule each of these recurses until the
// stack overflows.
TEST_F(InstallDirsTest, ConfigurationsThatNameTheirOwnMacrosEndAtOnce) {
  const struct {
    Lines entries;
    std::optional<std::string> redirect;
    std::u16string server;
    std::u16string local;
  } cases[] = {
      // The same key, in the value, in a condition, in the up form.
      {{u"FYXLauncher_ServerDir=%SERVERDIR%Sub"}, std::nullopt, u"Sub\\", u""},
      {{u"FYXLauncher_ServerDir=%SERVERDIR%"}, std::nullopt, u"", u""},
      {{u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=IF %SERVERDIR%*=* THEN ServerDir=E:\\App"},
       std::nullopt,
       u"E:\\App\\",
       u""},
      {{u"FYXLauncher_ServerDir=%SERVERDIR-UP%Srv"}, std::nullopt, u"Srv\\Srv\\", u""},
      // Through the other key: LocalDir meets ServerDir running and takes it as empty.
      {{u"FYXLauncher_ServerDir=%LOCALDIR%Srv", u"FYXLauncher_LocalDir=%SERVERDIR%Loc"},
       std::nullopt,
       u"Loc\\Srv\\",
       u"Loc\\"},
      // The redirect line, read by every lookup of the program's folder.
      {{u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_LocalDir=%SERVERDIR%Loc"},
       "%SERVERDIR%",
       u"D:\\App\\",
       u"D:\\App\\Loc\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    disk.files.erase(u"C:\\Tools\\RedirectFyxConfigurazione.ini");
    Configure(u"C:\\Tools", c.entries);
    if (c.redirect) disk.files[u"C:\\Tools\\RedirectFyxConfigurazione.ini"] = *c.redirect;
    EXPECT_EQ(GetServerDir(false), c.server) << Narrow(c.entries.front());
    EXPECT_EQ(GetLocalDir(u"", false), c.local) << Narrow(c.entries.front());
  }
}

}  // namespace
}  // namespace quorvel
