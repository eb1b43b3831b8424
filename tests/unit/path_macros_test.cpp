#include "base/path_macros.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/install_dirs.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "installed.h"
#include "memory_disk.h"
#include "refusal.h"

namespace quorvel {
namespace {

namespace csidl = platform::csidl;

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// An environment that can refuse to expand "%USERPROFILE%" alone.
class RefusingEnvironment : public testing::FakeEnvironment {
 public:
  bool user_profile_fails = false;

  platform::Result<std::u16string> ExpandEnvironment(std::u16string_view text) override {
    if (user_profile_fails && text == u"%USERPROFILE%") {
      expanded.emplace_back(text);
      return testing::Refusal(8);
    }
    return FakeEnvironment::ExpandEnvironment(text);
  }
};

// A count of the clock's readings, and a clock that can move on after its first one.
class CountingClock : public testing::FakeLocale {
 public:
  int clock_readings = 0;
  std::optional<platform::LocalTime> later;  // answered from the second reading on

  platform::LocalTime Now() override {
    ++clock_readings;
    return clock_readings > 1 && later ? *later : now;
  }
};

class PathMacrosTest : public ::testing::Test {
 protected:
  PathMacrosTest() {
    environment.environment = {{u"USERPROFILE", u"C:\\Users\\tester"}, {u"LOGDIR", u"%EXEDIR%logs"}};
    environment.shell_folders = {
        {csidl::kCommonAppData, u"C:\\ProgramData"},
        {csidl::kCommonDocuments, u"C:\\Users\\Public\\Documents"},
        {csidl::kLocalAppData, u"C:\\Users\\tester\\AppData\\Local"},
        {csidl::kAppData, u"C:\\Users\\tester\\AppData\\Roaming"},
        {csidl::kSystem, u"C:\\Windows\\system32"},
        {csidl::kDesktopDirectory, u"C:\\Users\\tester\\Desktop"},
        {csidl::kPersonal, u"C:\\Users\\tester\\Documents"},
    };
    machine.dns_domain = u"corp.example";
    ResetLauncherDirCache();
  }
  ~PathMacrosTest() override { ResetLauncherDirCache(); }

  testing::Installed<RefusingEnvironment> environment;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<CountingClock> clock;
  testing::Installed<testing::FakeConsole> console;
  // An empty disk, so that no installation directory is configured.
  testing::Installed<testing::MemoryDisk> disk;
};

struct Case {
  std::u16string text;
  std::u16string expected;
};

void ExpectExpansions(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(ExpandPathMacros(c.text), c.expected) << Narrow(c.text);
}

// Names differ in how they match: "%programdata%" stays as it is because that macro wants its
// exact case, while "%exedir%" matches in either case. Values differ in how they join: "%Public%"
// brings a backslash and keeps the one after it, giving two, but "%EXEPATH%" takes in one
// following backslash, hence "C:\Tools\log.txt" whether or not the text had it.
TEST_F(PathMacrosTest, ExpandsEachMacroByItsOwnRule) {
  // Trailing blanks and control characters go once the text holds a '%', even if nothing is
  // expanded: "100%" followed by 0x01 and a space gives "100%", whereas "C:\plain" keeps its
  // blanks.
  ExpectExpansions({
      {u"", u""},
      {u"C:\\plain \t ", u"C:\\plain \t "},
      {u"%APPDATA%\\postgresql\\pgpass.conf",
       u"C:\\Users\\tester\\AppData\\Roaming\\postgresql\\pgpass.conf"},
      {u"%Foo% \t\r\n", u"%Foo%"},
      {u"100%\x01 ", u"100%"},
      {u"%PROGRAMDATA%\\a;%programdata%\\b", u"C:\\ProgramData\\a;%programdata%\\b"},
      {u"%Public%\\x;%public%", u"C:\\Users\\Public\\\\x;%public%"},
      {u"%LocalAppData%|%LOCALAPPDATA%", u"C:\\Users\\tester\\AppData\\Local|%LOCALAPPDATA%"},
      {u"%System%;%SYSTEM%", u"C:\\Windows\\system32;C:\\Windows\\system32"},
      {u"%Desktop%|%documents%|%IPADDRESS%",
       u"C:\\Users\\tester\\Desktop|C:\\Users\\tester\\Documents|192.0.2.7"},
      {u"%EXEPATH%\\log.txt", u"C:\\Tools\\log.txt"},
      {u"%EXEPATH%log.txt", u"C:\\Tools\\log.txt"},
      {u"%exedir%\\a%EXEDIR%b", u"C:\\Tools\\aC:\\Tools\\b"},
      {u"%EXEPATH%\\\\x", u"C:\\Tools\\\\x"},
      {u"%EXENAME%|%exename-noext%", u"quorvel.exe|quorvel"},
      {u"%%EXENAME%%", u"%quorvel.exe%"},
      {u"%EXEDIR%EXEDIR%", u"C:\\Tools\\EXEDIR%"},  // a closing mark opens no second macro
      {u"%HDSERIALNUMBER%", u"00AB-0001"},
      {u"%DOWNLOADS%;%downloads%", u"C:\\Users\\tester\\Downloads;C:\\Users\\tester\\Downloads"},
      {u"[%SERVERDIR%|%SERVERDIR-UP%|%LOCALDIR%]", u"[||]"},
      {u"%UserDomain%", u"corp.example"},
      {u"%DATE% %TIME%", u"05/03/2024 19:07:03"},
      {u"%yyyy%%mm%%dd%=%yyyymmdd%", u"20240305=20240305"},
      {u"%DATE-ISO%_%MM%", u"2024-03-05_03"},
      // An environment value is searched by the in-house steps after it.
      {u"%LOGDIR%\\a.log", u"C:\\Tools\\logs\\a.log"},
  });
}

TEST_F(PathMacrosTest, EnvironmentComesFirst) {
  environment.environment[u"APPDATA"] = u"E:\\Roaming";
  environment.environment[u"USERDOMAIN"] = u"WORKGROUP";
  ExpectExpansions({{u"%appdata%\\x|%UserDomain%", u"E:\\Roaming\\x|WORKGROUP"}});
}

TEST_F(PathMacrosTest, DateTimeMacrosYieldTheirRowsFormat) {
  const std::vector<Case> rows = {
      {u"%YEAR%", u"2024"},
      {u"%MONTH%", u"03"},
      {u"%DAY%", u"05"},
      {u"%DATE-ISO%", u"2024-03-05"},
      {u"%HOURS%", u"19"},
      {u"%MINUTES%", u"07"},
      {u"%SECONDS%", u"03"},
      {u"%dd%", u"05"},
      {u"%ddd%", u"mar"},
      {u"%dddd%", u"marted\u00EC"},
      {u"%mm%", u"03"},
      {u"%mmm%", u"mar"},
      {u"%mmmm%", u"marzo"},
      {u"%yy%", u"24"},
      {u"%yyyy%", u"2024"},
      {u"%hh%", u"19"},
      {u"%nn%", u"07"},
      {u"%ss%", u"03"},
      {u"%zz%", u"45"},
      {u"%zzz%", u"045"},
      {u"%yyyymmdd%", u"20240305"},
  };
  // Ties the rows to the table by count: a macro added to or dropped from DateTimeMacroTable stops
  // the test here until the rows follow.
  ASSERT_EQ(rows.size(), DateTimeMacroTable.size());
  ExpectExpansions(rows);

  // Matching ignores case: every row again with the case of its letters swapped.
  std::vector<Case> swapped;
  for (const Case& row : rows) {
    std::u16string text = row.text;
    for (char16_t& c : text) {
      if (c >= u'a' && c <= u'z') {
        c = static_cast<char16_t>(c - u'a' + u'A');
      } else if (c >= u'A' && c <= u'Z') {
        c = static_cast<char16_t>(c - u'A' + u'a');
      }
    }
    swapped.push_back({text, row.expected});
  }
  ExpectExpansions(swapped);
}

TEST_F(PathMacrosTest, EveryDateAndTimeOfOneExpansionShowsOneInstant) {
  clock.now = {2024, 12, 31, 2, 23, 59, 59, 999};
  clock.later = platform::LocalTime{2025, 1, 1, 3, 0, 0, 0, 0};
  EXPECT_EQ(ExpandPathMacros(u"%DATE% %TIME% %yyyymmdd% %HOURS%:%MINUTES%:%SECONDS%.%zzz% %dddd%"),
            u"31/12/2024 23:59:59 20241231 23:59:59.999 marted\u00EC");
  EXPECT_EQ(clock.clock_readings, 1);
}

TEST_F(PathMacrosTest, AskOnlyForTheValuesOfTheMacrosPresent) {
  EXPECT_EQ(ExpandPathMacros(u"C:\\plain"), u"C:\\plain");
  EXPECT_EQ(environment.expanded.size(), 0u);

  EXPECT_EQ(ExpandPathMacros(u"%Foo%"), u"%Foo%");
  EXPECT_EQ(environment.expanded.size(), 1u);
  EXPECT_EQ(environment.module_file_name_queries, 0);
  EXPECT_TRUE(machine.drive_type_queries.empty());
  EXPECT_EQ(clock.clock_readings, 0);
  EXPECT_TRUE(console.debug_lines.empty());

  ExpandPathMacros(u"%EXEPATH%\\%EXEDIR%%exepath%");
  EXPECT_EQ(environment.module_file_name_queries, 1);
  ExpandPathMacros(u"%EXENAME%");
  EXPECT_EQ(environment.module_file_name_queries, 2);
  EXPECT_TRUE(machine.drive_type_queries.empty());

  ExpandPathMacros(u"%HDSERIALNUMBER%");
  EXPECT_EQ(machine.drive_type_queries, std::vector<std::u16string>{u"C:\\"});
  EXPECT_EQ(environment.module_file_name_queries, 2);
  EXPECT_EQ(clock.clock_readings, 0);
}

TEST_F(PathMacrosTest, ValuesThatCannotBeFoundLeaveLittleOrNothing) {
  environment.shell_folders.clear();
  machine.ip_address.reset();
  machine.volume_serial.reset();
  machine.dns_domain.reset();
  EXPECT_EQ(ExpandPathMacros(u"[%APPDATA%|%Public%|%IPADDRESS%|%HDSERIALNUMBER%|%UserDomain%]"),
            u"[|||0000-0000|]");
  EXPECT_EQ(console.debug_lines, std::vector<std::u16string>{u"Errore in GetIPAddress host not found"});

  environment.user_profile_fails = true;
  EXPECT_EQ(ExpandPathMacros(u"%DOWNLOADS%"), u"\\Downloads");
  environment.environment.erase(u"USERPROFILE");
  environment.user_profile_fails = false;
  EXPECT_EQ(ExpandPathMacros(u"%DOWNLOADS%"), u"%USERPROFILE%\\Downloads");

  // A failed environment step leaves nothing for the later steps to expand.
  environment.environment_fails = true;
  EXPECT_EQ(ExpandPathMacros(u"%EXEPATH%\\x"), u"");
}

TEST_F(PathMacrosTest, EnvironmentOutputIsTakenInFullUpToItsFirstNul) {
  const std::u16string long_value(5000, u'a');
  environment.environment[u"LONG"] = long_value;
  environment.environment[u"USERPROFILE"] = long_value;
  environment.environment[u"CUT"] = std::u16string(u"ab\0cd", 5);
  ExpectExpansions({
      {u"%LONG%\\x", long_value + u"\\x"},
      {u"%DOWNLOADS%", long_value + u"\\Downloads"},
      {u"%CUT%tail", u"ab"},
  });
}

// A path is at most 32767 code units long; an expansion that grows past that, in the
// environment step or by the values of the later steps, leaves nothing and asks for no
// further value. Values may hold macros that a later expansion expands again, so
// without the cut each round could multiply the length.
TEST_F(PathMacrosTest, TextsThatGrowPastTheLongestPathLeaveNothing) {
  const std::u16string longest(32767, u'a');
  environment.environment[u"LONGEST"] = longest;
  environment.environment[u"LONGER"] = longest + u"a";
  std::u16string roaming;  // 1057 times 31 code units: the longest path exactly
  for (int i = 0; i < 1057; ++i) roaming += u"%APPDATA%";
  ExpectExpansions({
      {u"%LONGEST%", longest},
      {u"%LONGEST% \t", longest},  // trailing blanks go before the length counts
      {u"%LONGER%", u""},
      {u"%LONGEST%%EXEDIR%", u""},
      // "%ProgramData%" is 13 code units, its value 14.
      {u"%PROGRAMDATA%" + std::u16string(32767 - 13, u'b'), u""},
      {u"%PROGRAMDATA%" + std::u16string(32767 - 14, u'b'),
       u"C:\\ProgramData" + std::u16string(32767 - 14, u'b')},
  });
  const std::u16string expanded = ExpandPathMacros(roaming);
  EXPECT_EQ(expanded.size(), 32767u);
  EXPECT_EQ(expanded.substr(0, 31), u"C:\\Users\\tester\\AppData\\Roaming");

  const int readings = clock.clock_readings;
  EXPECT_EQ(ExpandPathMacros(roaming + u"%DATE%x"), u"");
  EXPECT_EQ(clock.clock_readings, readings);
}

TEST_F(PathMacrosTest, FormatDateTimeLanguage) {
  const platform::LocalTime early{987, 1, 9, 0, 0, 8, 9, 7};
  const struct {
    std::u16string format;
    platform::LocalTime moment;
    std::u16string expected;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", clock.now, u"2024-03-05 19:07:03.045"},
      {u"y|yy|yyy|yyyy", clock.now, u"24|24|2024|2024"},
      {u"y|yy|yyyy", early, u"87|87|0987"},
      {u"m|mm|mmm|mmmm", clock.now, u"3|03|mar|marzo"},
      {u"d|dd|ddd|dddd", early, u"9|09|dom|domenica"},
      {u"h|hh|n|nn|s|ss", early, u"0|00|8|08|9|09"},
      {u"z|zz|zzz", early, u"7|07|007"},
      {u"z|zz|zzz", clock.now, u"45|45|045"},
      {u"z|zz|zzz", {2024, 3, 5, 2, 19, 7, 3, 345}, u"345|345|345"},
      {u"YYYY\"-\"MM", clock.now, u"2024-03"},
      {u"\"dd\"'mm'\"", clock.now, u"ddmm"},  // the last quote is never closed
      {u"T x/: ", clock.now, u"T x/: "},
      {u"", clock.now, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.moment), c.expected) << Narrow(c.format);
}

}  // namespace
}  // namespace quorvel
