// The base functions against the real Win32 API (under wine when cross-built): the
// platform installed by the test runner is the Win32 one.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/path_macros.h"
#include "base/system_info.h"
#include "platform/environment.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {
namespace {

namespace csidl = platform::csidl;

// Failure messages are narrow, so units from 0x80 up are shown as '?'; a surrogate pair gives two
// of them. Used for messages, not for comparisons.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// The size test has to come first: with a longer suffix the unsigned subtraction would wrap and
// substr would throw.
bool EndsWith(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return platform::Use<platform::Locale>().EqualIgnoringCase(a, b);
}

// Lower-case digits are refused on purpose: the volume serial is expected in capitals.
bool IsUpperHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

// On Windows wchar_t is 16 bits wide, so the units can be passed as they are. The pointer is good
// only while `text` lives and stays unchanged.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::optional<std::u16string> ReadVariable(const std::u16string& name) {
  // Windows limits a variable to 32767 characters including the terminator, so one call is enough
  // and no retry with a larger buffer is needed.
  std::u16string value(32768, u'\0');
  const DWORD length = GetEnvironmentVariableW(Wide(name), reinterpret_cast<wchar_t*>(value.data()),
                                               static_cast<DWORD>(value.size()));
  // Zero is returned for a missing variable and also for an empty one, so both read as nullopt. A
  // length that reaches the buffer size would be the size required, with no usable text.
  if (length == 0 || length >= value.size()) return std::nullopt;
  value.resize(length);
  return value;
}

// Sets or removes a variable of this process's environment for one scope.
class ScopedVariable {
 public:
  // The old value is read in the initialiser list, before Set overwrites it, so the destructor has
  // something to put back.
  ScopedVariable(std::u16string name, const std::optional<std::u16string>& value)
      : name_(std::move(name)), previous_(ReadVariable(name_)) {
    Set(value);
  }
  ~ScopedVariable() { Set(previous_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::u16string>& value) {
    // A null value removes the variable, which is how nullopt, both as a request and as a saved
    // state, turns into "not set".
    SetEnvironmentVariableW(Wide(name_), value ? Wide(*value) : nullptr);
  }

  // Must stay declared before previous_: members are initialised in this order, and previous_ is
  // read through name_.
  std::u16string name_;
  std::optional<std::u16string> previous_;
};

TEST(BaseOnWin32, ProgramFolderAndName) {
  const std::u16string folder = GetExePath();
  EXPECT_TRUE(EndsWith(folder, u"\\bin\\")) << Narrow(folder);
  EXPECT_EQ(GetExeDir(), folder);
  EXPECT_TRUE(SameIgnoringCase(GetExeName(true), u"quorvel_unit_tests.exe")) << Narrow(GetExeName(true));
  EXPECT_TRUE(SameIgnoringCase(GetExeName(false), u"quorvel_unit_tests")) << Narrow(GetExeName(false));
  EXPECT_EQ(folder + GetExeName(true), platform::Use<platform::Environment>().ModuleFileName());
}

TEST(BaseOnWin32, SystemDriveWindowsDirectoryAndVolumeSerial) {
  EXPECT_EQ(GetSystemDrive(), u"C:\\");  // the prefix's drive C: is a fixed disk
  EXPECT_TRUE(SameIgnoringCase(GetWindowsDir(), u"C:\\windows")) << Narrow(GetWindowsDir());

  const std::u16string serial = GetHDSerialNumber();
  ASSERT_EQ(serial.size(), 9u) << Narrow(serial);
  for (std::size_t i = 0; i < serial.size(); ++i) {
    // Four capital hex digits, a dash at index 4 and four more digits make up the nine characters.
    EXPECT_TRUE(i == 4 ? serial[i] == u'-' : IsUpperHex(serial[i])) << Narrow(serial);
  }
}

TEST(BaseOnWin32, ShellFolders) {
  for (const int folder_id :
       {csidl::kPersonal, csidl::kDesktopDirectory, csidl::kAppData, csidl::kLocalAppData,
        csidl::kCommonAppData, csidl::kSystem, csidl::kCommonDocuments}) {
    const std::u16string folder = GetShellFolder(folder_id, false);
    // Fatal because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty()) << folder_id;
    EXPECT_NE(folder.back(), u'\\') << Narrow(folder);
    EXPECT_EQ(GetShellFolder(folder_id, true), folder + u"\\");
  }
  // An identifier with no folder stays empty even when a trailing backslash is asked for, so
  // callers never get a bare "\".
  EXPECT_EQ(GetShellFolder(0x7FFF, false), u"");
  EXPECT_EQ(GetShellFolder(0x7FFF, true), u"");
}

TEST(BaseOnWin32, UserDomainAndAddressComeWithoutTerminator) {
  const std::u16string user = GetCurrentUserName();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(user.find(u'\0'), std::u16string::npos) << Narrow(user);

  const std::u16string domain = GetDnsDomainName();
  // The domain may be empty on a host without one, so only the terminator is checked.
  EXPECT_EQ(domain.find(u'\0'), std::u16string::npos) << Narrow(domain);

  // Four decimal numbers joined by dots, or nothing when the host has no address.
  const std::u16string address = GetIPAddress();
  if (!address.empty()) {
    int dots = 0;
    int number = 0;
    int digits = 0;
    for (const char16_t c : address + u".") {
      if (c == u'.') {
        EXPECT_TRUE(digits >= 1 && digits <= 3 && number <= 255) << Narrow(address);
        ++dots;
        number = digits = 0;
      } else {
        ASSERT_TRUE(c >= u'0' && c <= u'9') << Narrow(address);
        number = number * 10 + (c - u'0');
        ++digits;
      }
    }
    EXPECT_EQ(dots, 4) << Narrow(address);
  }
}

TEST(BaseOnWin32, ExpandPathMacros) {
  // GetExePath already ends in a backslash, so the first case also shows that the separator is not
  // doubled. The last two differ in trimming: trailing blanks go when the text holds a percent
  // sign, even if the name is unknown, and stay when it holds none.
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"%EXEPATH%\\log.txt", GetExePath() + u"log.txt"},
      {u"%ExePath%log.txt", GetExePath() + u"log.txt"},
      {u"%exename-noext%", GetExeName(false)},
      {u"%HDSERIALNUMBER%", GetHDSerialNumber()},
      {u"%SYSTEM%", GetShellFolder(csidl::kSystem, false)},
      {u"%DOWNLOADS%", ReadVariable(u"USERPROFILE").value_or(u"?") + u"\\Downloads"},
      {u"%QuorvelNoSuchName%  ", u"%QuorvelNoSuchName%"},
      {u"C:\\plain \t ", u"C:\\plain \t "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandPathMacros(c.text), c.expected) << Narrow(c.text);
  }
}

TEST(BaseOnWin32, EnvironmentFirstThenTheShellsFolders) {
  const std::u16string file = u"\\postgresql\\pgpass.conf";
  {
    // The inner scope ends before the variable is removed below, so each half starts from the
    // original environment.
    const ScopedVariable app_data(u"APPDATA", u"E:\\Elsewhere");
    EXPECT_EQ(ExpandPathMacros(u"%APPDATA%" + file), u"E:\\Elsewhere" + file);
  }
  const ScopedVariable app_data(u"APPDATA", std::nullopt);
  const ScopedVariable program_data(u"ProgramData", std::nullopt);
  const ScopedVariable local_app_data(u"LOCALAPPDATA", std::nullopt);
  EXPECT_EQ(ExpandPathMacros(u"%APPDATA%" + file), GetShellFolder(csidl::kAppData, false) + file);
  // The names match whatever their case, but the second mention of ProgramData stays as written:
  // the folder fallback replaces one occurrence.
  EXPECT_EQ(ExpandPathMacros(u"%programdata%|%LocalAppData%|%ProgramData%"),
            GetShellFolder(csidl::kCommonAppData, false) + u"|" +
                GetShellFolder(csidl::kLocalAppData, false) + u"|%ProgramData%");
}

TEST(BaseOnWin32, LongEnvironmentValuesAreTakenWhole) {
  // 5003 characters, far beyond the 260 of MAX_PATH, so a fixed path-sized buffer would cut or
  // lose the value.
  const std::u16string long_value = u"C:\\" + std::u16string(5000, u'x');
  const ScopedVariable variable(u"QUORVEL_LONG", long_value);
  const ScopedVariable profile(u"USERPROFILE", long_value);
  EXPECT_EQ(ExpandPathMacros(u"%QUORVEL_LONG%\\a"), long_value + u"\\a");
  EXPECT_EQ(ExpandPathMacros(u"%DOWNLOADS%"), long_value + u"\\Downloads");
}

TEST(BaseOnWin32, DownloadsWithoutAProfileVariable) {
  const ScopedVariable profile(u"USERPROFILE", std::nullopt);
  // With no profile to insert, the inner macro is left visible in the result instead of giving a
  // path that starts at "\Downloads".
  EXPECT_EQ(ExpandPathMacros(u"%DOWNLOADS%"), u"%USERPROFILE%\\Downloads");
}

TEST(BaseOnWin32, DateMacrosAgree) {
  // Read twice in case the day turns between two expansions.
  std::u16string separate;
  std::u16string joined;
  std::u16string iso;
  std::u16string iso_expected;
  for (int attempt = 0; attempt < 2; ++attempt) {
    separate = ExpandPathMacros(u"%yyyy%%mm%%dd%");
    joined = ExpandPathMacros(u"%yyyymmdd%");
    iso = ExpandPathMacros(u"%DATE-ISO%");
    iso_expected = joined.substr(0, 4) + u"-" + joined.substr(4, 2) + u"-" + joined.substr(6, 2);
    // Midnight can fall between two expansions once, hardly twice in a row, so a second
    // disagreement is a real failure and reaches the checks below.
    if (separate == joined && iso == iso_expected) break;
  }
  ASSERT_EQ(joined.size(), 8u) << Narrow(joined);
  EXPECT_EQ(separate, joined);
  EXPECT_EQ(iso, iso_expected);
  for (const char16_t c : joined) EXPECT_TRUE(c >= u'0' && c <= u'9') << Narrow(joined);
}

}  // namespace
}  // namespace quorvel
