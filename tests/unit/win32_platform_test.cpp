// The Win32 platform against the real API (run under wine when cross-built).

#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "catalogue_bytes.h"
#include "converting/converting.h"

namespace quorvel::platform {
namespace {

TEST(Win32Platform, ConvertsThroughTheSystemCodePages) {
  Win32Platform system;
  EXPECT_EQ(system.AnsiCodePage(), GetACP());
  EXPECT_EQ(system.FromUnicode(u"non \u00E8", kCodePage850), "non \x8A");
  EXPECT_EQ(system.ToUnicode("non \x8A", kCodePage850), u"non \u00E8");
  EXPECT_EQ(system.FromUnicode(u"\u00E8", 1252), "\xE8");
  EXPECT_EQ(system.FromUnicode(u"\u00E8", 65001), "\xC3\xA8");
  EXPECT_EQ(system.FromUnicode(u"", kCodePage850), "");
  // A character that code page 850 lacks becomes the converter's substitute.
  EXPECT_EQ(system.FromUnicode(u"\u20AC", kCodePage850), "?");
  // No look-alike letters: a folder printed as "C:\gLA.txt" would name another one.
  EXPECT_EQ(system.FromUnicode(u"C:\\g\u0141\u0100.txt", kCodePage850), "C:\\g??.txt");
  EXPECT_EQ(system.FromUnicode(u"C:\\g\u0141\u0100.txt", 1252), "C:\\g??.txt");
  EXPECT_EQ(system.FromUnicode(u"\u0141\u0100", 65001), "\xC5\x81\xC4\x80");
}

TEST(Win32Platform, RedirectedStandardOutputUsesTheAnsiCodePage) {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) GTEST_SKIP() << "standard output is a console";
  EXPECT_EQ(Win32Platform().StandardOutputCodePage(), GetACP());
}

TEST(Win32Platform, ClipboardTextReplacesWhatWasThere) {
  Win32Platform system;
  system.SetClipboardText(u"first, longer text");
  system.SetClipboardText(u"z0a1");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  const std::wstring text = static_cast<const wchar_t*>(GlobalLock(data));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(text, L"z0a1");
}

TEST(Win32Platform, RandomNumbersCoverTheRangeAndStayInIt) {
  Win32Platform system;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t value = system.RandomBelow(110);
    ASSERT_LT(value, 110u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 110u);
  EXPECT_EQ(system.RandomBelow(1), 0u);
}

// The catalogue beside the program for the language LANG names; the words of
// GetPrettyAge then come from it, and without it they stay Italian.
TEST(Win32Platform, TranslatesThroughTheCatalogueBesideTheProgram) {
  wchar_t own[MAX_PATH];
  const std::filesystem::path program(std::wstring(own, GetModuleFileNameW(nullptr, own, MAX_PATH)));
  const std::filesystem::path locale = program.parent_path() / L"locale";
  ASSERT_FALSE(std::filesystem::exists(locale)) << "a catalogue is installed beside the tests";
  std::filesystem::create_directories(locale / L"en" / L"LC_MESSAGES");
  std::ofstream(locale / L"en" / L"LC_MESSAGES" / L"default.mo", std::ios::binary)
      << testing::Catalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                             {"Adesso| Now for GetPrettyAge", "Now| for GetPrettyAge"}});
  struct Cleanup {
    std::filesystem::path folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      SetEnvironmentVariableW(L"LANG", nullptr);
    }
  } cleanup{locale};

  const struct {
    const wchar_t* lang;
    const char* label;
    std::u16string now;
  } cases[] = {{L"en_GB.UTF-8", "en_GB.UTF-8", u"Now"},
               {L"en", "en", u"Now"},
               {L"it_IT", "it_IT", u"Adesso"},
               {L"C", "C", u"Adesso"}};
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"LANG", c.lang);
    Win32Platform system;  // reads the catalogue at its first look-up
    const ScopedPlatform installed(system);
    const double moment = ToDateTimeValue(system.Now()) - 2.0 / 86400;
    EXPECT_EQ(GetPrettyAge(moment, 1), c.now) << c.label;
    EXPECT_EQ(system.Translate(u"un minuto| one minute for GetPrettyAge"),
              u"un minuto| one minute for GetPrettyAge");
  }
}

}  // namespace
}  // namespace quorvel::platform
