#include "base/system_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fake_console.h"
#include "fake_environment.h"
#include "fake_machine.h"
#include "installed.h"

namespace quorvel {
namespace {

// Units beyond ASCII become '?', since the result only labels cases in failure output.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// Remembers which root each volume query asked about.
class VolumeRecordingMachine : public testing::FakeMachine {
 public:
  std::vector<std::u16string> volume_queries;

  platform::Result<std::uint32_t> VolumeSerialNumber(std::u16string_view root) override {
    volume_queries.emplace_back(root);
    return FakeMachine::VolumeSerialNumber(root);
  }
};

// The machine and the environment answer as each test sets them.
class SystemInfoTest : public ::testing::Test {
 protected:
  testing::Installed<VolumeRecordingMachine> machine;
  testing::Installed<testing::FakeEnvironment> environment;
};

std::vector<std::u16string> Roots(std::u16string_view letters) {
  std::vector<std::u16string> roots;
  for (const char16_t letter : letters) roots.push_back(std::u16string{letter, u':', u'\\'});
  return roots;
}

TEST_F(SystemInfoTest, SystemDriveIsTheFirstFixedDriveInItsOrderOfSearch) {
  constexpr unsigned kFixed = platform::kDriveFixed;
  constexpr unsigned kRemovable = 2;
  const struct {
    std::map<char16_t, unsigned> drive_types;
    std::u16string windows_directory;
    std::u16string expected;
    std::u16string letters_asked;
  } cases[] = {
      {{{u'C', kFixed}, {u'D', kFixed}}, u"D:\\Windows", u"C:\\", u"C"},
      {{{u'C', kRemovable}, {u'E', kFixed}}, u"E:\\Windows", u"E:\\", u"CE"},
      // Step 3 starts again from D, the Windows drive included.
      {{{u'F', kFixed}, {u'G', kFixed}}, u"E:\\Windows", u"F:\\", u"CEDEF"},
      // "Z" is never asked: the Windows drive's root stays, fixed or not.
      {{{u'Z', kFixed}}, u"E:\\Windows", u"E:\\", u"CEDEFGHIJKLMNOPQRSTUVWXY"},
      {{{u'Y', kFixed}}, u"E:\\Windows", u"Y:\\", u"CEDEFGHIJKLMNOPQRSTUVWXY"},
  };
  for (const auto& c : cases) {
    machine.drive_types = c.drive_types;
    environment.windows_directory = c.windows_directory;
    machine.drive_type_queries.clear();
    EXPECT_EQ(GetSystemDrive(), c.expected) << Narrow(c.letters_asked);
    EXPECT_EQ(machine.drive_type_queries, Roots(c.letters_asked)) << Narrow(c.letters_asked);
  }

  // Without a Windows directory the fall-back root is empty too.
  machine.drive_types.clear();
  environment.windows_directory.clear();
  EXPECT_EQ(GetSystemDrive(), u"");
}

TEST_F(SystemInfoTest, VolumeSerialOfTheSystemDriveInTwoHalves) {
  const struct {
    std::optional<std::uint32_t> serial;
    std::u16string expected;
  } cases[] = {
      {0x00AB0001u, u"00AB-0001"},
      {0xDEADBEEFu, u"DEAD-BEEF"},
      {0u, u"0000-0000"},
      {std::nullopt, u"0000-0000"},
  };
  for (const auto& c : cases) {
    machine.volume_serial = c.serial;
    EXPECT_EQ(GetHDSerialNumber(), c.expected);
  }

  machine.drive_types = {{u'E', platform::kDriveFixed}};
  environment.windows_directory = u"E:\\Windows";
  machine.volume_queries.clear();
  GetHDSerialNumber();
  EXPECT_EQ(machine.volume_queries, Roots(u"E"));
}

TEST_F(SystemInfoTest, ShellFolderGetsADelimiterOnlyWhenAskedAndNotEmpty) {
  environment.shell_folders = {{26, u"C:\\Users\\u\\AppData\\Roaming"}, {40, u"C:\\"}, {41, u""}};
  const struct {
    int csidl;
    bool delimiter;
    std::u16string expected;
  } cases[] = {
      {26, false, u"C:\\Users\\u\\AppData\\Roaming"},
      {26, true, u"C:\\Users\\u\\AppData\\Roaming\\"},
      {40, true, u"C:\\"},
      {41, true, u""},
      {9999, false, u""},
      {9999, true, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetShellFolder(c.csidl, c.delimiter), c.expected) << c.csidl << ' ' << c.delimiter;
  }
}

TEST_F(SystemInfoTest, ProgramFolderAndNameSplitAtTheLastDelimiter) {
  const struct {
    std::u16string module;
    std::u16string folder, name, stem;
  } cases[] = {
      {u"C:\\Tools\\prog.setup.exe", u"C:\\Tools\\", u"prog.setup.exe", u"prog.setup"},
      {u"C:\\Tools.d\\prog", u"C:\\Tools.d\\", u"prog", u"prog"},
      {u"C:\\Tools\\.profile", u"C:\\Tools\\", u".profile", u""},
      {u"C:prog.exe", u"C:", u"prog.exe", u"prog"},
      {u"prog.exe", u"", u"prog.exe", u"prog"},
      {u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    environment.module_file_name = c.module;
    EXPECT_EQ(GetExePath(), c.folder) << Narrow(c.module);
    EXPECT_EQ(GetExeDir(), c.folder) << Narrow(c.module);
    EXPECT_EQ(GetExeName(true), c.name) << Narrow(c.module);
    EXPECT_EQ(GetExeName(false), c.stem) << Narrow(c.module);
  }
}

TEST_F(SystemInfoTest, UserAndDomainNamesAreEmptyOnFailureAndLoseATrailingNul) {
  const struct {
    std::optional<std::u16string> answer;
    std::u16string expected;
  } cases[] = {
      {u"tester", u"tester"},
      {std::u16string(u"tester\0", 7), u"tester"},
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},  // only a last NUL goes
      {u"", u""},
      {std::nullopt, u""},
  };
  for (const auto& c : cases) {
    machine.user_name = c.answer;
    machine.dns_domain = c.answer;
    EXPECT_EQ(GetCurrentUserName(), c.expected) << Narrow(c.answer.value_or(u"(failed)"));
    EXPECT_EQ(GetDnsDomainName(), c.expected) << Narrow(c.answer.value_or(u"(failed)"));
  }
}

TEST_F(SystemInfoTest, IPAddressFailureIsEmptyAndTracedOnce) {
  testing::Installed<testing::FakeConsole> console;
  EXPECT_EQ(GetIPAddress(), u"192.0.2.7");
  EXPECT_TRUE(console.debug_lines.empty());

  machine.ip_address.reset();
  EXPECT_EQ(GetIPAddress(), u"");
  EXPECT_EQ(console.debug_lines, std::vector<std::u16string>{u"Errore in GetIPAddress host not found"});
}

}  // namespace
}  // namespace quorvel
