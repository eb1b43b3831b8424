// The plain helpers that every layer shares. Their callers' tests cover each use; these
// cover what no single caller shows: the cases of the hex writers and readers side by
// side, the UTF-8 check and decoder agreeing on every edge of the standard's table,
// and how the separator sets split the same paths differently.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "plain/hex.h"
#include "plain/path_parts.h"
#include "plain/utf8.h"
#include "text_codes.h"

namespace quorvel::plain {
namespace {

using quorvel::testing::Codes;

// The minimum width pads with zeros on the left and leaves longer numbers alone: 0xABCDEF at 8
// gains two zeros, while 0x12345 at 4 keeps its five digits.
TEST(PlainHex, NumbersAndBytesAreWrittenInTheCaseAsked) {
  const struct {
    std::uint64_t value;
    HexCase letters;
    std::size_t least_digits;
    std::u16string expected;
  } cases[] = {
      {0, HexCase::kUpper, 0, u"0"},  // one digit at least, unlike printf's "%.0X"
      {0, HexCase::kLower, 3, u"000"},
      {0xABCDEF, HexCase::kUpper, 1, u"ABCDEF"},
      {0xABCDEF, HexCase::kLower, 8, u"00abcdef"},
      {0x12345, HexCase::kUpper, 4, u"12345"},  // never cut
      {std::numeric_limits<std::uint64_t>::max(), HexCase::kLower, 1, u"ffffffffffffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexNumber(c.value, c.letters, c.least_digits), c.expected) << c.value;

  // Each byte's two digits land where they are asked and nowhere else.
  std::string bytes = "z........";
  // WriteHexByte gets a bare pointer, so the text must already have room for two units from there.
  // Starting at 1 leaves the "z" to show a write that lands too early, and four bytes fill the
  // eight dots exactly.
  std::size_t at = 1;
  // 0x00 and 0x0A need their leading zero, 0x3C mixes a digit with a letter, and 0xF9 has its top
  // bit set.
  for (const int byte : {0x00, 0x0A, 0x3C, 0xF9}) {
    WriteHexByte(&bytes[at], static_cast<std::uint8_t>(byte), HexCase::kLower);
    at += 2;
  }
  EXPECT_EQ(bytes, "z000a3cf9");
  // The same writer on UTF-16 units, with a dot left on either side to show that both neighbours
  // stay as they were.
  std::u16string units = u"....";
  WriteHexByte(&units[1], 0xF9, HexCase::kUpper);
  EXPECT_EQ(units, u".F9.");
}

TEST(PlainHex, OnlyAsciiDigitsAndLettersAreRead) {
  const struct {
    // Wide enough for U+10041, whose low sixteen bits are "A": a reader that narrowed it first
    // would answer 10.
    char32_t unit;
    // -1 means no hex digit, since 0 is the value of "0".
    int value;
  } cases[] = {
      {U'/', -1},          {U'0', 0},  {U'9', 9},   {U':', -1},      {U'@', -1},
      {U'A', 10},          {U'F', 15}, {U'G', -1},  {U'`', -1},      {U'a', 10},
      {U'f', 15},          {U'g', -1}, {U'\0', -1}, {U'\u0141', -1},  // low byte 'A'
      {U'\u0130', -1},                                                // low byte '0'
      {U'\uFF21', -1},                                                // full-width "A"
      {U'\U00010041', -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexDigitValue(c.unit), c.value) << static_cast<std::uint32_t>(c.unit);
    // Such a character does not fit one UTF-16 unit; the cast below would turn U+10041 into a
    // valid "A".
    if (c.unit > 0xFFFF) continue;
    const std::u16string one(1, static_cast<char16_t>(c.unit));
    const bool digit = c.value >= 0;
    // Values from 10 up are letters, and only these depend on the case asked. "A" to "F" lie below
    // "a", so "F" passes as upper case alone, while "9" passes as both.
    const bool letter = c.value >= 10;
    EXPECT_EQ(IsHexDigits(one), digit) << Codes(one);
    EXPECT_EQ(IsHexDigits(one, HexCase::kUpper), digit && (!letter || c.unit < U'a')) << Codes(one);
    EXPECT_EQ(IsHexDigits(one, HexCase::kLower), digit && (!letter || c.unit >= U'a')) << Codes(one);
  }
  // Empty text is refused, although it holds no unit that is not a digit.
  EXPECT_FALSE(IsHexDigits(u""));
  EXPECT_FALSE(IsHexDigits(u"", HexCase::kUpper));
  EXPECT_TRUE(IsHexDigits(u"09afAF"));
  EXPECT_FALSE(IsHexDigits(u"09afAF", HexCase::kUpper));
  // 48 good digits come before the "g", so a check that stops early or skips a remainder would
  // accept this.
  EXPECT_FALSE(IsHexDigits(u"0123456789abcdef0123456789abcdef0123456789abcdefg"));  // the last unit counts
}

// Every edge of the standard's table of well-formed sequences, on both sides.
TEST(PlainUtf8, TheCheckAndTheDecoderAgreeOnEveryEdge) {
  const struct {
    const char* name;
    std::string bytes;
    // No value means ill-formed bytes. The empty input is well-formed and gives an empty text,
    // which is a different result.
    std::optional<std::u16string> text;
  } cases[] = {
      {"empty", "", u""},
      {"ASCII with a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"first of two bytes", "\xC2\x80", u"\u0080"},
      {"last of two bytes", "\xDF\xBF", u"\u07FF"},
      {"first of three bytes", "\xE0\xA0\x80", u"\u0800"},
      {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
      {"first after the surrogates", "\xEE\x80\x80", u"\uE000"},
      {"last of three bytes", "\xEF\xBF\xBF", u"\uFFFF"},
      {"first of four bytes", "\xF0\x90\x80\x80", u"\U00010000"},
      {"last of Unicode", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
      {"overlong of two bytes", "\xC1\xBF", std::nullopt},
      {"overlong of three bytes", "\xE0\x9F\xBF", std::nullopt},
      {"overlong of four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"first surrogate", "\xED\xA0\x80", std::nullopt},
      {"last surrogate", "\xED\xBF\xBF", std::nullopt},
      {"above Unicode", "\xF4\x90\x80\x80", std::nullopt},
      {"lead beyond F4", "\xF5\x80\x80\x80", std::nullopt},
      {"lone trail byte", "a\x80", std::nullopt},
      {"cut short at the end", "a\xE2\x82", std::nullopt},
      {"second trail not a trail", "\xE2\x82\x41", std::nullopt},
      {"Latin-1", "caf\xE9", std::nullopt},
  };
  // The refused rows sit just past a limit. Read by their bits alone, C1 BF would be U+007F, which
  // fits one byte, ED A0 80 would be the surrogate D800, and F4 90 80 80 would be 110000, one
  // above the last character.
  for (const auto& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.text.has_value()) << c.name;
    // One bad sequence voids the whole text: "a" followed by a lone 80 must give no value, not the
    // "a" already read.
    EXPECT_EQ(Utf16FromUtf8(c.bytes), c.text) << c.name;
  }
}

// The same path runs through several sets, so a change to one set shows against the others. In
// "C:\a\b:s" the last colon splits only for the two sets that take any colon; the drive set takes
// a colon only as the second unit, after a single letter.
TEST(PlainPathParts, EachSeparatorSetSplitsAsItsCallersAlwaysHave) {
  const struct {
    std::u16string path;
    PathSeparators separators;
    std::u16string name;
  } cases[] = {
      {u"C:\\a\\b:s", PathSeparators::kBackslash, u"b:s"},
      {u"C:\\a\\b:s", PathSeparators::kBackslashAndColon, u"s"},
      {u"C:\\a\\b:s", PathSeparators::kSlashesAndDrive, u"b:s"},
      {u"C:\\a\\b:s", PathSeparators::kSlashesAndColon, u"s"},
      {u"C:\\a/b", PathSeparators::kBackslash, u"a/b"},
      {u"C:\\a/b", PathSeparators::kBackslashAndColon, u"a/b"},
      {u"C:\\a/b", PathSeparators::kSlashesAndDrive, u"b"},
      {u"C:\\a/b", PathSeparators::kSlashesAndColon, u"b"},
      {u"C:b", PathSeparators::kBackslash, u"C:b"},
      {u"C:b", PathSeparators::kBackslashAndColon, u"b"},
      {u"C:b", PathSeparators::kSlashesAndDrive, u"b"},
      {u"ab:c", PathSeparators::kSlashesAndDrive, u"ab:c"},  // only a drive's ":" counts
      {u"ab:c", PathSeparators::kSlashesAndColon, u"c"},
      {u"C:", PathSeparators::kSlashesAndDrive, u""},
      {u"\\\\server\\share\\", PathSeparators::kBackslash, u""},
      {u"name", PathSeparators::kSlashesAndColon, u"name"},
      {u"", PathSeparators::kSlashesAndDrive, u""},
  };
  for (const auto& c : cases) {
    const std::size_t start = NameStart(c.path, c.separators);
    EXPECT_EQ(LastName(c.path, c.separators), c.name) << Codes(c.path);
    // The name is the path's tail, so its start follows from the two lengths: "C:\a\b:s" has 8
    // units, giving 5 for "b:s" and 7 for "s". A path that ends in a separator starts its empty
    // name at its own size.
    EXPECT_EQ(start, c.path.size() - c.name.size()) << Codes(c.path);
    // The folder keeps its closing separator, so folder and name joined give the path back: "C:b"
    // splits into "C:" and "b" under the drive set. Without a separator the folder is empty.
    EXPECT_EQ(FolderOf(c.path, c.separators), std::u16string_view(c.path).substr(0, start)) << Codes(c.path);
  }
}

}  // namespace
}  // namespace quorvel::plain
