// The Win32 services against the real API (run under wine when cross-built).

#include "platform/win32/win32_services.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "base/path_macros.h"
#include "converting/converting.h"
#include "platform/services.h"

namespace quorvel::platform {
namespace {

TEST(Win32Services, ConvertsThroughTheSystemCodePages) {
  Win32Console console;
  EXPECT_EQ(console.AnsiCodePage(), GetACP());
  EXPECT_EQ(console.FromUnicode(u"non \u00E8", kCodePage850), "non \x8A");
  EXPECT_EQ(console.ToUnicode("non \x8A", kCodePage850), u"non \u00E8");
  EXPECT_EQ(console.FromUnicode(u"\u00E8", 1252), "\xE8");
  EXPECT_EQ(console.FromUnicode(u"\u00E8", 65001), "\xC3\xA8");
  EXPECT_EQ(console.FromUnicode(u"", kCodePage850), "");
  // A character that code page 850 lacks becomes the converter's substitute.
  EXPECT_EQ(console.FromUnicode(u"\u20AC", kCodePage850), "?");
  // No look-alike letters: a folder printed as "C:\gLA.txt" would name another one.
  EXPECT_EQ(console.FromUnicode(u"C:\\g\u0141\u0100.txt", kCodePage850), "C:\\g??.txt");
  EXPECT_EQ(console.FromUnicode(u"C:\\g\u0141\u0100.txt", 1252), "C:\\g??.txt");
  EXPECT_EQ(console.FromUnicode(u"\u0141\u0100", 65001), "\xC5\x81\xC4\x80");
}

TEST(Win32Services, RedirectedStandardOutputUsesTheAnsiCodePage) {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) GTEST_SKIP() << "standard output is a console";
  EXPECT_EQ(Win32Console().StandardOutputCodePage(), GetACP());
}

TEST(Win32Services, ClipboardTextReplacesWhatWasThere) {
  Win32Clipboard clipboard;
  clipboard.SetClipboardText(u"first, longer text");
  clipboard.SetClipboardText(u"z0a1");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  const std::wstring text = static_cast<const wchar_t*>(GlobalLock(data));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(text, L"z0a1");
}

TEST(Win32Services, RandomNumbersCoverTheRangeAndStayInIt) {
  Win32Machine machine;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t value = machine.RandomBelow(110);
    ASSERT_LT(value, 110u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 110u);
  EXPECT_EQ(machine.RandomBelow(1), 0u);
}

// The system's expansion has a limit of its own near 32K characters (wine stops at
// 32766 and still reports the full count): a text it cut short is recognised, never
// taken for the path, and the longest-path rule holds whatever the system's limit.
TEST(Win32Services, EnvironmentExpansionCutShortBySystemIsRecognised) {
  const std::wstring value(32760, L'x');
  SetEnvironmentVariableW(L"QUORVEL_LONG_VALUE", value.c_str());
  SetEnvironmentVariableW(L"QUORVEL_TAIL", L"0123456789");
  struct Cleanup {
    ~Cleanup() {
      SetEnvironmentVariableW(L"QUORVEL_LONG_VALUE", nullptr);
      SetEnvironmentVariableW(L"QUORVEL_TAIL", nullptr);
    }
  } cleanup;
  const std::u16string expected(value.begin(), value.end());
  Win32Environment environment;

  EXPECT_EQ(environment.ExpandEnvironment(u"%QUORVEL_LONG_VALUE%abcdef"), expected + u"abcdef")
      << "32766 fit";
  for (const std::u16string text :
       {u"%QUORVEL_LONG_VALUE%\\postgresql\\pgpass.conf", u"%QUORVEL_LONG_VALUE%%QUORVEL_TAIL%",
        u"%QUORVEL_LONG_VALUE%%QUORVEL_LONG_VALUE%"}) {
    const Result<std::u16string> expanded = environment.ExpandEnvironment(text);
    ASSERT_FALSE(expanded) << "a text of " << expanded->size() << " characters was taken";
    EXPECT_EQ(expanded.Failure().code, static_cast<std::uint32_t>(ERROR_INSUFFICIENT_BUFFER));
    // Past 32767 characters the path is empty, as for every other expansion that grows so far.
    EXPECT_EQ(ExpandPathMacros(text), u"");
  }
  EXPECT_EQ(ExpandPathMacros(u"%QUORVEL_LONG_VALUE%\\ab"), expected + u"\\ab");
}

// The system's own text for `code`, as FormatMessage gives it, without the line end.
std::u16string SystemText(DWORD code) {
  wchar_t text[512] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, 512, nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
    --length;
  }
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

template <typename T>
std::optional<SystemError> FailureOf(const Result<T>& result) {
  if (result) return std::nullopt;
  return result.Failure();
}

// A refused query hands over the code the system gave at that moment and the system's
// own text for it; 0 marks a row whose exact code the system may choose.
TEST(Win32Services, RefusalsCarryTheSystemsCodeAndItsText) {
  Win32Environment environment;
  Win32Machine machine;
  Win32DataProtection protection;
  Win32Shell shell;
  Win32Processes processes;
  Win32Console console;
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / L"quorvel no such file of the refusal test.txt";
  const std::u16string missing_path(reinterpret_cast<const char16_t*>(missing.wstring().c_str()));
  const struct {
    const char* member;
    std::function<std::optional<SystemError>()> call;
    DWORD code;
  } cases[] = {
      {"EnvironmentVariable",
       [&] { return FailureOf(environment.EnvironmentVariable(u"QUORVEL_NEVER_SET")); },
       ERROR_ENVVAR_NOT_FOUND},
      {"ShellFolder", [&] { return FailureOf(environment.ShellFolder(0x7FFF)); }, ERROR_INVALID_PARAMETER},
      {"VolumeSerialNumber", [&] { return FailureOf(machine.VolumeSerialNumber(u"C:\\no such folder\\")); },
       ERROR_DIR_NOT_ROOT},
      {"UnprotectForCurrentUser",
       [&] { return FailureOf(protection.UnprotectForCurrentUser("not sealed", "")); }, 0},
      {"ShellExecuteVerb", [&] { return FailureOf(shell.ShellExecuteVerb(u"open", missing_path)); },
       ERROR_FILE_NOT_FOUND},
      {"FindProgram", [&] { return FailureOf(processes.FindProgram(u"quorvel-no-such-program-anywhere")); },
       ERROR_FILE_NOT_FOUND},
      // Refusals that end the caller's work are answered too, never raised.
      {"RunProgram",
       [&] {
         return FailureOf(processes.RunProgram(u"C:\\quorvel-no-such-program-anywhere.exe",
                                               u"quorvel-no-such-program-anywhere", u"QUORVEL_X", u"1"));
       },
       ERROR_FILE_NOT_FOUND},
      {"FromUnicode", [&] { return FailureOf(console.FromUnicode(u"abc", 12345)); }, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    const std::optional<SystemError> failure = c.call();
    ASSERT_TRUE(failure.has_value()) << c.member << " did not fail";
    EXPECT_NE(failure->code, 0u) << c.member;
    if (c.code != 0) {
      EXPECT_EQ(failure->code, c.code) << c.member;
    }
    EXPECT_FALSE(failure->description.empty()) << c.member;
    if (!SystemText(failure->code).empty()) {
      EXPECT_EQ(failure->description, SystemText(failure->code)) << c.member;
    }
  }
}

// The catalogue beside the program for the language LANG names: the English one that
// the build compiled from po/en.po, then a damaged copy of it.
TEST(Win32Services, TranslatesThroughTheCatalogueBesideTheProgram) {
  wchar_t own[MAX_PATH];
  const std::filesystem::path program(std::wstring(own, GetModuleFileNameW(nullptr, own, MAX_PATH)));
  const std::filesystem::path built =
      program.parent_path().parent_path() / L"locale" / L"en" / L"LC_MESSAGES" / L"default.mo";
  ASSERT_TRUE(std::filesystem::exists(built)) << "the build compiles the English catalogue";
  const std::filesystem::path locale = program.parent_path() / L"locale";
  ASSERT_FALSE(std::filesystem::exists(locale)) << "a catalogue is installed beside the tests";
  const std::filesystem::path installed = locale / L"en" / L"LC_MESSAGES" / L"default.mo";
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::copy_file(built, installed);
  struct Cleanup {
    std::filesystem::path folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      SetEnvironmentVariableW(L"LANG", nullptr);
    }
  } cleanup{locale};

  auto age = [](const wchar_t* lang, double seconds, std::uint8_t detail) {
    SetEnvironmentVariableW(L"LANG", lang);
    Win32Locale user_locale;  // reads the catalogue at its first look-up
    const ScopedService<Locale> scoped(user_locale);
    return GetPrettyAge(ToDateTimeValue(user_locale.Now()) - seconds / 86400, detail);
  };
  // 2 hours, 5 minutes and 7 seconds ago, give or take the second the test takes.
  const double ago = 2 * 3600 + 5 * 60 + 7.5;
  EXPECT_EQ(age(L"en_GB.UTF-8", 2, 1), u"Now");
  EXPECT_EQ(age(L"en", ago, 3), u"2 hours 5 minutes 7 seconds");
  EXPECT_EQ(age(L"it_IT", ago, 3), u"2 ore 5 minuti 7 secondi");
  EXPECT_EQ(age(L"C", 2, 1), u"Adesso");

  std::string bytes;
  {
    std::ifstream file(installed, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::ofstream(installed, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 3);
  EXPECT_EQ(age(L"en", 2, 1), u"Adesso") << "a damaged catalogue translates nothing";
}

}  // namespace
}  // namespace quorvel::platform
