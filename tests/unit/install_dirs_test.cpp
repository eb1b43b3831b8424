// Installation directories on the disk in memory: the reading rules of each file, the
// cache, read errors and configurations that name their own macros. What the real
// system answers (its environment, folders and locale) is tested on real files in
// install_dirs_win32_test.cpp.

#include "base/install_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/path_macros.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "installed.h"
#include "memory_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using namespace std::string_view_literals;
using testing::Utf16;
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

// A locale comparison that gives no weight to NUL and to invisible characters such as
// the soft hyphen, as the user's locale on the real system does. Names compared by it
// instead of by their characters would match here where the system's profile reader
// sees other names.
class WeighingLocale : public testing::FakeLocale {
 public:
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) override {
    return FakeLocale::EqualIgnoringCase(Weighed(a), Weighed(b));
  }

 private:
  static std::u16string Weighed(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
      if (c != u'\0' && c != u'\u00AD' && c != u'\u200B') out += c;
    }
    return out;
  }
};

class InstallDirs : public ::testing::Test {
 protected:
  InstallDirs() {
    environment.module_file_name = u"C:\\Tools\\quorvel.exe";
    environment.environment = {{u"COMPUTERNAME", u"PC01"}};
    ResetLauncherDirCache();
  }
  ~InstallDirs() override { ResetLauncherDirCache(); }

  void Configure(const std::u16string& folder, const Lines& entries) {
    disk.folders.insert(folder);
    disk.files[folder + u"\\FyxConfigurazione.ini"] = IniFile(entries);
  }

  testing::Installed<testing::MemoryDisk> disk;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<WeighingLocale> locale;
  testing::Installed<testing::FakeConsole> console;  // conversions, and the trace in its debugger output
};

// Configuration files as Notepad saves them, and names as the system's profile reader
// tells them apart: every file states its server directory in its own way.
TEST_F(InstallDirs, ConfigurationIsReadAsTheSystemsProfileReaderReadsIt) {
  const std::u16string societa = u"[belmoro_connect]\r\nFYXLauncher_ServerDir=C:\\Dati\\Societ\u00E0\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"UTF-8 without a mark", "[belmoro_connect]\r\nFYXLauncher_ServerDir=C:\\Dati\\Societ\xC3\xA0\r\n",
       u"C:\\Dati\\Societ\u00E0\\"},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF[belmoro_connect]\r\nFYXLauncher_ServerDir=C:\\Dati\\Societ\xC3\xA0\r\n",
       u"C:\\Dati\\Societ\u00E0\\"},
      {"ANSI", "[belmoro_connect]\r\nFYXLauncher_ServerDir=C:\\Dati\\Societ\xE0\r\n",
       u"C:\\Dati\\Societ\u00E0\\"},
      {"UTF-16 LE with a mark", Utf16(societa, false, true), u"C:\\Dati\\Societ\u00E0\\"},
      {"UTF-16 LE without a mark", Utf16(societa, false, false), u"C:\\Dati\\Societ\u00E0\\"},
      {"UTF-16 BE without a mark", Utf16(societa, true, false), u"C:\\Dati\\Societ\u00E0\\"},
      {"a NUL ends the value", std::string("[belmoro_connect]\r\nFYXLauncher_ServerDir=D:\\App\0\\Old\r\n"sv),
       u"D:\\App\\"},
      {"a NUL in the name", std::string("[belmoro_connect]\r\nFYXLauncher_Server\0Dir=D:\\App\r\n"sv), u""},
      {"case is ignored", "[BELMORO_CONNECT]\r\nfyxlauncher_serverdir=D:\\App\r\n", u"D:\\App\\"},
      {"a soft hyphen in the section name", "[belmoro\xC2\xAD_connect]\r\nFYXLauncher_ServerDir=D:\\App\r\n",
       u""},
      {"a soft hyphen in the entry name",
       "[belmoro_connect]\r\nFYXLauncher_Server\xC2\xAD"
       "Dir=D:\\App\r\n",
       u""},
      {"a zero-width space in the entry name",
       "[belmoro_connect]\r\nFYXLauncher_\xE2\x80\x8BServerDir=D:\\App\r\n", u""},
      {"a header without its \"]\"", "[belmoro_connect\r\nFYXLauncher_ServerDir=D:\\App\r\n", u""},
      {"a line without \"]\" stays in the section",
       "[belmoro_connect]\r\n[other\r\nFYXLauncher_ServerDir=D:\\App\r\n", u"D:\\App\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    disk.folders.insert(u"C:\\Prog");
    disk.files[u"C:\\Prog\\FyxConfigurazione.ini"] = c.bytes;
    EXPECT_EQ(GetServerDir(u"C:\\Prog", false), c.expected) << c.what;
  }
}

TEST_F(InstallDirs, SecondLookupIsAnsweredFromTheCacheUnderItsExactKey) {
  Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\App\\Server"});
  EXPECT_EQ(LauncherDirKey(u"ServerDir", u"C:\\Prog\\", false), u"ServerDir C:\\Prog\\ N");
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", false), u"D:\\App\\Server\\");
  EXPECT_GT(disk.reads, 0);
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Prog\\ N"), u"D:\\App\\Server\\");
  EXPECT_EQ(LauncherDirCacheEntry(u"serverdir C:\\Prog\\ N"), std::nullopt);
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Prog N"), std::nullopt);

  const int queries = disk.queries;
  const std::size_t traced = console.debug_lines.size();
  disk.files.clear();  // a change on disk is not seen any more
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", false), u"D:\\App\\Server\\");
  EXPECT_EQ(disk.queries, queries);
  EXPECT_EQ(console.debug_lines.size(), traced);

  // The other flag and another spelling of the folder are lookups of their own.
  Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\New\\Server"});
  EXPECT_EQ(GetServerDir(u"C:\\Prog\\", true), u"D:\\New\\");
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\New\\Server\\");
  EXPECT_GT(disk.queries, queries);
  EXPECT_EQ(console.debug_lines.back(), u"GetServerDir, Result \"D:\\New\\Server\\\"");
}

TEST_F(InstallDirs, ConditionalLinesAreReadByTheirLayout) {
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
    console.debug_lines.clear();
    Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=" + c.value});
    EXPECT_EQ(GetServerDir(u"C:\\Prog", false), c.expected) << Narrow(c.value);
    Lines traced = {u"GetServerDir, Result \"" + c.expected + u"\""};
    if (c.expected != u"D:\\App\\")
      traced.insert(traced.begin(), u"GetServerDir , considera valida la riga: " + c.value);
    EXPECT_EQ(console.debug_lines, traced) << Narrow(c.value);
  }
}

TEST_F(InstallDirs, LastMatchingLineWinsOverEarlierOnesAndThePlainEntry) {
  Configure(u"C:\\Prog", {
                             u"FYXLauncher_If_1=IF PC01=PC01 THEN ServerDir=E:\\First",
                             u"fyxlauncher_if_2=IF PC01=PC01 THEN ServerDir=E:\\Second",
                             u"FYXLauncher_If_3=IF PC01=PC02 THEN ServerDir=E:\\Third",
                             u"FYXLauncher_ServerDir=D:\\App",
                             u"fyxlauncher_serverdir=D:\\Second plain entry",
                         });
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"E:\\Second\\");
  EXPECT_EQ(console.debug_lines,
            (Lines{
                u"GetServerDir , considera valida la riga: IF PC01=PC01 THEN ServerDir=E:\\First",
                u"GetServerDir , considera valida la riga: IF PC01=PC01 THEN ServerDir=E:\\Second",
                u"GetServerDir, Result \"E:\\Second\\\"",
            }));
  ResetLauncherDirCache();
  Configure(u"C:\\Prog", {u"fyxlauncher_serverdir=D:\\App", u"FYXLauncher_ServerDir=D:\\Second"});
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\App\\");
  // A line for the other key answers that key's lookup, and not this one's.
  ResetLauncherDirCache();
  Configure(u"C:\\Prog",
            {u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=IF PC01=PC01 THEN LocalDir=E:\\Local"});
  EXPECT_EQ(GetLocalDir(u"C:\\Prog", false), u"E:\\Local\\");
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\App\\");
}

TEST_F(InstallDirs, LauncherBatchAnswersWhenTheConfigurationDoesNot) {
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
  // The batch file's value takes the up flag as a configured one does; a batch file
  // without the key, beside a configuration without it, answers nothing.
  Configure(u"C:\\Old", {});
  disk.files[u"C:\\Old\\Fyx_Launcher.bat"] = "set ServerDir=D:\\Old\\Server\r\n";
  EXPECT_EQ(GetServerDir(u"C:\\Old", true), u"D:\\Old\\");
  Configure(u"C:\\Rem", {u"FYXLauncher_LocalDir=L:\\Local"});
  disk.files[u"C:\\Rem\\Fyx_Launcher.bat"] = "rem nothing\r\n";
  EXPECT_EQ(GetServerDir(u"C:\\Rem", false), u"");
}

TEST_F(InstallDirs, ProgramFolderFallsBackToTheNativeOne) {
  environment.environment[u"PROGRAMFILES"] = u"C:\\Program Files (x86)";
  environment.environment[u"PROGRAMW6432"] = u"C:\\Program Files";
  environment.environment[u"APPNAME"] = u"%COMPUTERNAME%";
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
      // A variable whose value names another is expanded once, as the system does: the
      // folder tested is the one answered, not one of a second expansion.
      {u"%PROGRAMFILES%\\%APPNAME%",
       {u"C:\\Program Files\\%COMPUTERNAME%"},
       u"C:\\Program Files\\%COMPUTERNAME%\\"},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    disk.folders.clear();
    disk.folders.insert(c.folders.begin(), c.folders.end());
    Configure(u"C:\\Prog", {u"FYXLauncher_ServerDir=" + c.value});
    EXPECT_EQ(GetServerDir(u"C:\\Prog", false), c.expected) << Narrow(c.value);
  }
}

TEST_F(InstallDirs, UpFlagCutsTheLastFolder) {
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

TEST_F(InstallDirs, RedirectFileNamesTheConfigurationFolder) {
  environment.environment[u"CONFDIR"] = u"D:\\Conf";
  environment.environment[u"PCT"] = u"%";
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
    console.debug_lines.clear();
    disk.files.clear();
    disk.folders = {u"C:\\Prog", u"D:\\Conf", u"E:\\Other"};
    disk.files[u"C:\\Prog\\FyxConfigurazione.ini"] = IniFile({});
    if (c.redirect) disk.files[u"C:\\Prog\\RedirectFyxConfigurazione.ini"] = *c.redirect;
    const std::u16string expected = c.expected.back() == u'\\' ? c.expected : c.expected + u"\\";
    EXPECT_EQ(GetConfigurationFolder(u"C:\\Prog"), expected) << c.redirect.value_or("<none>");
    EXPECT_EQ(console.debug_lines, c.traced) << c.redirect.value_or("<none>");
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

TEST_F(InstallDirs, ReadErrorsEndTheirStepQuietlyExceptTheRedirectsWhichIsTraced) {
  disk.folders = {u"C:\\Prog"};
  disk.failing_reads[u"C:\\Prog\\RedirectFyxConfigurazione.ini"] = u"The process cannot access the file.";
  disk.failing_reads[u"C:\\Prog\\FyxConfigurazione.ini"] = u"Access is denied.";
  disk.files[u"C:\\Prog\\Fyx_Launcher.bat"] = "set ServerDir=D:\\Old";
  EXPECT_EQ(GetServerDir(u"C:\\Prog", false), u"D:\\Old\\");
  EXPECT_EQ(console.debug_lines,
            (Lines{u"The process cannot access the file.", u"GetServerDir, Result \"D:\\Old\\\""}));

  disk.failing_reads[u"C:\\Prog\\Fyx_Launcher.bat"] = u"Access is denied.";
  disk.files.clear();
  EXPECT_EQ(GetServerDir(u"C:\\Prog", true), u"");
}

TEST_F(InstallDirs, NothingConfiguredIsAnEmptyDirectoryLookedForOnce) {
  EXPECT_EQ(GetServerDir(false), u"");
  EXPECT_EQ(console.debug_lines, Lines{u"GetServerDir, Result \"\""});
  EXPECT_EQ(LauncherDirCacheEntry(u"ServerDir C:\\Tools\\ N"), u"");
  const int queries = disk.queries;
  EXPECT_EQ(ExpandPathMacros(u"%SERVERDIR%backup.sql"), u"backup.sql");
  EXPECT_EQ(disk.queries, queries);
  EXPECT_EQ(console.debug_lines.size(), 1u);
}

TEST_F(InstallDirs, MacrosTakeTheirDirectoriesFromTheProgramsFolder) {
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
TEST_F(InstallDirs, ConfigurationsThatNameTheirOwnMacrosEndAtOnce) {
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
