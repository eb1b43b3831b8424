// The text of a file's bytes as the installation configuration reads it: the encoding
// told from a mark or from the bytes, the lines and their ends, and INI sections.

#include "base/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fake_console.h"
#include "installed.h"
#include "memory_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using namespace std::string_view_literals;
using testing::Codes;
using testing::Utf16;
using Lines = std::vector<std::u16string>;

Lines LinesOf(std::string_view bytes) {
  Lines lines;
  ForEachTextLine(bytes, [&](std::u16string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

Lines EntriesOf(std::string_view bytes, std::u16string_view section) {
  Lines entries;
  ForEachIniEntry(bytes, section, [&](std::u16string_view entry) { entries.emplace_back(entry); });
  return entries;
}

// Text without a mark that is not UTF-8 is in the ANSI code page: 1252 in the fake.
class TextFile : public ::testing::Test {
 protected:
  testing::Installed<testing::FakeConsole> console;
};

TEST_F(TextFile, EncodingComesFromTheMarkOrElseFromTheBytes) {
  const struct {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "Societ\xC3\xA0",
       u"Societ\u00E0"},
      {Utf16(u"S\u00E0", false, true), u"S\u00E0"},
      {Utf16(u"S\u00E0", true, true), u"S\u00E0"},
      {"Societ\xE0", u"Societ\u00E0"},                        // ANSI: code page 1252 in the fake
      {"Societ\xC3\xA0", u"Societ\u00E0"},                    // valid UTF-8 beyond ASCII, as Notepad saves it
      {"Societ\xC3\xA0 \xE0", u"Societ\u00C3\u00A0 \u00E0"},  // not valid UTF-8 as a whole
      {"Societ\xC3", u"Societ\u00C3"},                        // a sequence cut short
      {"\xC0\xA0", u"\u00C0\u00A0"},                          // an overlong form of a blank
      {"\xED\xA0\xB0", u"\u00ED\u00A0\u00B0"},                // a surrogate
      {"\xE0\x9F\xBF", u"\u00E0\u0178\u00BF"},                // overlong: the first trail below A0
      {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},      // above U+10FFFF
      {"\xE2\x82\x41", u"\u00E2\u201AA"},                     // the last trail byte is none
      {"\xF0\x9F\x98\x41", u"\u00F0\u0178\u02DCA"},           // the same in four bytes
      {"\xEF\x80\x80 \xEF\xBF\xBD", u"\uF000 \uFFFD"},        // U+F000 to U+FFFF are UTF-8
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                    // the last character there is
      {"Plain", u"Plain"},
      // UTF-16 without a mark, known by its first character.
      {Utf16(u"[S\u00E0]", false, false), u"[S\u00E0]"},
      {Utf16(u"[S\u00E0]", true, false), u"[S\u00E0]"},
      {Utf16(u"A", false, false), u"A"},  // one character alone
      {Utf16(u"A", true, false), u"A"},
      {std::string("\xFF\xFE"
                   "A\0B",
                   5),
       u"A"},
      {"\xEF\xBB", u"\u00EF\u00BB"},  // half a mark is ANSI text
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.expected) << Codes(c.expected);
}

TEST_F(TextFile, LinesEndWithCrLfLfOrCrAndTheirTextAtANul) {
  const struct {
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {"a\r\n", {u"a"}},
      {"a\r\n\r\n\nb\r\r", {u"a", u"", u"", u"b", u""}},
      {"\n", {u""}},
      {"\n\ra", {u"", u"", u"a"}},  // LF CR is two line ends
      {"", {}},
      {std::string("ab\0c\r\n\0\nd\0"sv), {u"ab", u"", u"d"}},
      {Utf16(u"a\r\nb\0c\rd\n"sv, false, true), {u"a", u"b", u"d"}},
      {Utf16(u"a\0x\nb\r\r\n"sv, true, false), {u"a", u"b", u""}},
      {Utf16(u"a\r"sv, false, true), {u"a"}},  // a CR as the last unit: nothing read past it
      {Utf16(u"a\rb\r"sv, true, true), {u"a", u"b"}},
      {"\xEF\xBB\xBFSociet\xC3\xA0\r\n\xC3\xA0", {u"Societ\u00E0", u"\u00E0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.bytes), c.expected) << c.bytes;
}

TEST_F(TextFile, IniSectionGivesItsEntriesInFileOrder) {
  const std::string ini =
      "FYXLauncher_ServerDir=X:\\before-any-section\r\n"
      "[other]\r\n"
      "FYXLauncher_ServerDir=X:\\other\r\n"
      "  [ Belmoro_Connect ]  \r\n"
      "; FYXLauncher_ServerDir=X:\\comment\r\n"
      "\r\n"
      "  FYXLauncher_ServerDir  =  D:\\App  \t\r\n"
      "no value here\r\n"
      "FYXLauncher_If_1=IF a = b THEN ServerDir=\"E:\\A\"\r\n"
      "[not a header=1\r\n"
      "[other]\r\n"
      "Ignored=1\r\n"
      "[BELMORO_CONNECT]\r\n"
      "Later=2\r\n";
  EXPECT_EQ(EntriesOf(ini, u"belmoro_connect"),
            (Lines{u"FYXLauncher_ServerDir=D:\\App", u"FYXLauncher_If_1=IF a = b THEN ServerDir=\"E:\\A\"",
                   u"[not a header=1", u"Later=2"}));
  EXPECT_EQ(EntriesOf(ini, u"missing"), Lines{});
}

// A file is read whole, once, through the files concept; a visitor that answers false
// ends the walk there, and a file that cannot be read raises the system's error.
TEST_F(TextFile, FilesAreReadOnceAndAVisitorCanEndTheWalk) {
  testing::Installed<testing::MemoryDisk> disk;
  disk.files[u"C:\\conf\\a.ini"] = "one\r\ntwo\r\nthree\r\n[s]\r\nk=v\r\n";
  Lines seen;
  ForEachTextFileLine(u"C:\\conf\\a.ini", [&](std::u16string_view line) {
    seen.emplace_back(line);
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (Lines{u"one", u"two"}));
  EXPECT_EQ(disk.reads, 1);

  Lines entries;
  ForEachIniFileEntry(u"C:\\conf\\a.ini", u"s",
                      [&](std::u16string_view entry) { entries.emplace_back(entry); });
  EXPECT_EQ(entries, Lines{u"k=v"});

  disk.failing_reads[u"C:\\conf\\b.ini"] = u"Access is denied.";
  const auto nothing = [](std::u16string_view) { return true; };
  EXPECT_THROW(ForEachTextFileLine(u"C:\\conf\\b.ini", nothing), platform::EInOutError);
  EXPECT_THROW(ForEachTextFileLine(u"C:\\conf\\missing.ini", nothing), platform::EInOutError);
}

}  // namespace
}  // namespace quorvel
