#include "converting/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fake_locale.h"
#include "installed.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// Helpers that ask the locale get answers from a fake, so the Windows build checks
// the same rules as the native one.
class Text : public ::testing::Test {
 protected:
  testing::Installed<testing::FakeLocale> locale;
};

TEST_F(Text, BoolToSN) {
  EXPECT_EQ(BoolToSN(true), u"S");
  EXPECT_EQ(BoolToSN(false), u"N");
}

TEST_F(Text, TextAfterAndBeforeTheFirstSeparator) {
  const struct {
    std::u16string text;
    char16_t ch;
    std::u16string after;
    std::u16string before;
  } cases[] = {
      {u"name=value", u'=', u"value", u"name"},
      {u"a=b=c", u'=', u"b=c", u"a"},  // the first occurrence splits
      {u"name=", u'=', u"", u"name"},
      {u"=value", u'=', u"value", u""},  // before a leading separator: empty, as if missing
      {u"no separator", u'=', u"", u""},
      {u"", u'=', u"", u""},
      {u"aXbxc", u'x', u"c", u"aXb"},  // case-sensitive
      {u"\u0141|x", u'A', u"", u""},   // 0x41 is only the low byte of the first unit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextAfterChar(c.text, c.ch), c.after) << Codes(c.text);
    EXPECT_EQ(TextBeforeChar(c.text, c.ch), c.before) << Codes(c.text);
  }
}

TEST_F(Text, IsHexString) {
  const struct {
    std::u16string text;
    bool expected;
  } cases[] = {
      {u"0123456789abcdefABCDEF", true},
      {u"aF09", true},
      {u"", false},
      {u"abg", false},
      {u"12 34", false},
      {u"0x1F", false},
      {u"\uFF11", false},  // full-width digit one
      {u"\u0141", false},  // low byte is 'A'
      {u"\u0130", false},  // low byte is '0'
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexString(c.text), c.expected) << Codes(c.text);
}

TEST_F(Text, ContainsAnyCharOfMatchesOnlyCodesUpTo255) {
  // CharSetOf drops U+0100: the set cannot hold it.
  const CharSet chars = CharSetOf(u"*?\u00FF\u0100");
  EXPECT_EQ(chars.count(), 3u);
  const struct {
    std::u16string text;
    bool expected;
  } cases[] = {
      {u"a*b", true},
      {u"x?", true},
      {u"\u00FF", true},
      {u"abc", false},
      {u"", false},
      {u"\u0100", false},
      // The low bytes are '*' and '?'.
      {u"\u012A", false},
      {u"\uFF3F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsAnyCharOf(c.text, chars), c.expected) << Codes(c.text);
  EXPECT_FALSE(ContainsAnyCharOf(u"anything", CharSet{}));
}

TEST_F(Text, RemoveAndReplaceChars) {
  const struct {
    std::u16string text;
    std::u16string chars;
    std::u16string removed;
    std::u16string replaced;  // by '_'
  } cases[] = {
      {u"a:b\\c/d", u"/:\\", u"abcd", u"a_b_c_d"},
      {u"abc", u"", u"abc", u"abc"},
      {u"", u"abc", u"", u""},
      {u"aAaA", u"a", u"AA", u"_A_A"},  // case-sensitive
      {u"aaa", u"a", u"", u"___"},
      {u"x\u0141A", u"A", u"x\u0141", u"x\u0141_"},  // code unit by code unit
      {u"\u20ACx\u20AC", u"\u20AC", u"x", u"_x_"},
      {u"zyxwvu", u"uvwxyz", u"", u"______"},  // the order of chars does not matter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveChars(c.text, c.chars), c.removed) << Codes(c.text);
    EXPECT_EQ(ReplaceChars(c.text, c.chars, u'_'), c.replaced) << Codes(c.text);
  }
}

TEST_F(Text, RemoveControlCharsDropsCodesBelow32) {
  using namespace std::string_literals;
  EXPECT_EQ(RemoveControlChars(u"\0a\tb\r\n\x1F c\x7F\u0085"s), u"ab c\x7F\u0085");
  EXPECT_EQ(RemoveControlChars(u"\r\n"), u"");
  EXPECT_EQ(RemoveControlChars(u""), u"");
}

TEST_F(Text, TrimBlanksAndControlsAtBothEndsOnly) {
  using namespace std::string_literals;
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"  value  ", u"value"},
      {u"\t\r\nvalue\r\n", u"value"},
      {u"\0\x1F value \x01"s, u"value"},             // every code up to 32 counts
      {u"a b\tc", u"a b\tc"},                        // inside stays
      {u"\x7F\u00A0x\u3000", u"\x7F\u00A0x\u3000"},  // DEL, no-break and wide blanks are no controls
      {u" \t\r\n", u""},
      {u"", u""},
      {u"\u0120x\u0109", u"\u0120x\u0109"},  // a low byte of 32 or less is not enough
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanksAndControls(c.text), c.expected) << Codes(c.text);
}

TEST_F(Text, NumbersAsText) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(9999), u"9999");
  EXPECT_EQ(DecimalText(-42), u"-42");
  EXPECT_EQ(DecimalText(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(DecimalText(std::numeric_limits<std::int64_t>::max()), u"9223372036854775807");

  const struct {
    std::int64_t value;
    std::size_t least_digits;
    std::u16string expected;
  } decimal_cases[] = {
      {0, 0, u"0"},  // one digit at the least, unlike printf's "%.0d"
      {0, 3, u"000"},     {7, 2, u"07"},
      {2026, 2, u"2026"},  // more digits than asked for are never cut
      {-7, 3, u"-007"},    // the zeros go after the sign
      {-42, 2, u"-42"},   {std::numeric_limits<std::int64_t>::min(), 20, u"-09223372036854775808"},
  };
  for (const auto& c : decimal_cases) {
    EXPECT_EQ(ZeroPaddedDecimalText(c.value, c.least_digits), c.expected) << c.value << "/" << c.least_digits;
  }

  const struct {
    std::uint64_t value;
    std::size_t least_digits;
    std::u16string expected;
  } cases[] = {
      {0, 0, u"0"},
      {0, 4, u"0000"},
      {0x1F, 4, u"001F"},
      {0xABCD, 4, u"ABCD"},
      {0x12345, 4, u"12345"},  // more digits than asked for are never cut
      {0xFFFFFFFFFFFFFFFFu, 1, u"FFFFFFFFFFFFFFFF"},
      {10, 1, u"A"},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperHexText(c.value, c.least_digits), c.expected) << c.value;
}

TEST_F(Text, FolderAndFileNamePartsSplitAfterTheLastBackslashOrColon) {
  const struct {
    std::u16string path;
    std::u16string folder;
  } cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\"},
      {u"C:\\a\\", u"C:\\a\\"},  // a folder with its delimiter has no name part
      {u"C:b.txt", u"C:"},
      {u"C:", u"C:"},
      {u"b.txt", u""},
      {u"a/b.txt", u""},  // "/" is no delimiter here
      {u"\\\\srv\\share\\f", u"\\\\srv\\share\\"},
      {u"a:b\\c:d", u"a:b\\c:"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << Codes(c.path);
    EXPECT_EQ(std::u16string(FolderPart(c.path)) + std::u16string(FileNamePart(c.path)), c.path)
        << Codes(c.path);
  }
  EXPECT_EQ(FileNamePart(u"C:\\a\\b.txt"), u"b.txt");
}

TEST_F(Text, IsAllLettersAsksThePlatformForEachCharacter) {
  const struct {
    std::u16string text;
    bool expected;
  } cases[] = {
      {u"abcXYZ", true}, {u"\u00E0\u00C9\u0142\u03B1", true},  // Latin-1, Latin Extended, Greek
      {u"", false},      {u"ab1", false},
      {u"a b", false},   {u"caf\u00E9\u00D7", false},  // the multiplication sign
      {u"\u0141", true},                               // its low byte alone would be 'A'
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllLetters(c.text), c.expected) << Codes(c.text);
}

TEST_F(Text, TextStartsAndEndsWithIgnoringCase) {
  const struct {
    std::u16string text;
    std::u16string affix;
    bool starts;
    bool ends;
  } cases[] = {
      {u"", u"", true, true},
      {u"abc", u"", true, true},
      {u"", u"a", false, false},
      {u"abcdef", u"ABC", true, false},
      {u"abcdef", u"DeF", false, true},
      {u"\u00E9cole", u"\u00C9C", true, false},  // case of a Latin-1 letter by the locale
      {u"caff\u00E8", u"\u00C8", false, true},
      {u"ab", u"abc", false, false},  // affix longer than the text
      {u"abc", u"abc", true, true},
      {u"xabcx", u"abc", false, false},  // inside only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextStartsWith(c.text, c.affix), c.starts) << Codes(c.text) << "/ " << Codes(c.affix);
    EXPECT_EQ(TextEndsWith(c.text, c.affix), c.ends) << Codes(c.text) << "/ " << Codes(c.affix);
  }
}

#ifdef _WIN32
// The real locale knows letters and cases far beyond what the fake covers.
TEST(TextOnSystem, LettersAndCaseOfTheRealLocale) {
  EXPECT_TRUE(IsAllLetters(u"\u6F22\u5B57\u0416"));
  EXPECT_FALSE(IsAllLetters(u"\u6F22\u3002"));  // ideographic full stop
  EXPECT_TRUE(TextStartsWith(u"\u0436\u0443\u0440\u043D\u0430\u043B", u"\u0416\u0423"));
  EXPECT_TRUE(TextEndsWith(u"Report.TXT", u".txt"));
}
#endif

struct FormatCase {
  std::u16string pattern;
  std::vector<FormatArgument> arguments;
  std::u16string expected;
};

TEST_F(Text, SafeFormatSucceedsWithTheFormattersOutput) {
  const FormatCase cases[] = {
      {u"", {}, u""},
      {u"no specifiers", {}, u"no specifiers"},
      {u"%s/%d", {u"a", std::int64_t{1}}, u"a/1"},
      {u"%s", {u"citt\u00E0 \u20AC"}, u"citt\u00E0 \u20AC"},
      {u"100%% %s", {u"x"}, u"100% x"},
      {u"%%s", {}, u"%s"},
      {u"[%5s|%-5s]", {u"ab", u"cd"}, u"[   ab|cd   ]"},
      {u"[%.2s]", {u"abcdef"}, u"[ab]"},
      {u"%d", {std::int64_t{-42}}, u"-42"},
      {u"%05d|%-5d|%5d", {std::int64_t{-42}, std::int64_t{7}, std::int64_t{7}}, u"-0042|7    |    7"},
      {u"%.3d", {std::int64_t{7}}, u"007"},
      {u"%d", {std::numeric_limits<std::int64_t>::min()}, u"-9223372036854775808"},
      {u"%f", {1.5}, u"1.500000"},
      {u"%.2f|%08.3f", {3.14159, -2.5}, u"3.14|-002.500"},
      {u"%g|%g|%.3g", {0.5, 1e20, 2.0 / 3.0}, u"0.5|1e+20|0.667"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(SafeFormat(c.pattern, c.arguments), c.expected) << Codes(c.pattern);
  }
  EXPECT_EQ(SafeFormat(u"%s=%d", {u"n", 3}), u"n=3");  // the list form
}

TEST_F(Text, SafeFormatFailureGivesThePatternWithEachLowerCaseTextSpecifierBlanked) {
  const FormatCase cases[] = {
      {u"%s/%d", {u"a"}, u" /%d"},                          // an argument missing
      {u"%s", {}, u" "},                                    //
      {u"%d", {u"a"}, u"%d"},                               // wrong kinds
      {u"%s and %s", {std::int64_t{1}, u"b"}, u"  and  "},  //
      {u"%d", {1.5}, u"%d"},                                //
      {u"%f", {std::int64_t{1}}, u"%f"},                    //
      {u"%S and %s", {u"a", u"b"}, u"%S and  "},            // upper-case "%S" is malformed and stays
      {u"%q %s", {u"a", u"b"}, u"%q  "},                    //
      {u"50%", {}, u"50%"},                                 // the pattern ends inside a specifier
      {u"%-08.", {}, u"%-08."},                             //
      {u"%99999d", {std::int64_t{1}}, u"%99999d"},          // a width beyond bounds
      {u"%s", {u"a", u"b"}, u" "},                          // an argument left over
      {u"%%s %s", {}, u"%   "},                             // plain left-to-right replacement
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(SafeFormat(c.pattern, c.arguments), c.expected) << Codes(c.pattern);
  }
}

TEST_F(Text, ReplaceTextIgnoreCaseReplacesEveryOccurrenceLeftToRight) {
  const struct {
    std::u16string text, old_pattern, new_pattern, expected;
  } cases[] = {
      {u"%ProgramFiles%\\Prog", u"%PROGRAMFILES%", u"%ProgramW6432%", u"%ProgramW6432%\\Prog"},
      {u"aaa", u"aa", u"a", u"aa"},                             // the scan resumes after the replaced part
      {u"abAB", u"b", u"bb", u"abbAbb"},                        // inserted text is not searched again
      {u"aAaA", u"a", u"", u""},                                //
      {u"Citt\u00E0 CITT\u00C0", u"citt\u00E0", u"X", u"X X"},  // the locale's case rules, not ASCII only
      {u"", u"a", u"b", u""},
      {u"abc", u"", u"x", u"abc"},
      {u"ab", u"abc", u"x", u"ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceTextIgnoreCase(c.text, c.old_pattern, c.new_pattern), c.expected) << Codes(c.text);
  }
}

struct TokenStep {
  std::u16string token;
  std::int32_t position;
};

// Extracts successive tokens with one position variable and checks each step.
void ExpectWalk(std::u16string_view text, std::int32_t start, char16_t delimiter,
                const std::vector<TokenStep>& steps) {
  std::int32_t position = start;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(ExtractToken(text, position, delimiter), steps[i].token) << Codes(text) << "step " << i;
    EXPECT_EQ(position, steps[i].position) << Codes(text) << "step " << i;
  }
}

TEST_F(Text, ExtractTokenWalksFieldByField) {
  ExpectWalk(u"a,,b", 1, u',', {{u"a", 3}, {u"", 4}, {u"b", 5}, {u"", 5}, {u"", 5}});
  ExpectWalk(u"\\\\srv\\share\\dir", 3, u'\\', {{u"srv", 7}, {u"share", 13}, {u"dir", 16}, {u"", 16}});
  ExpectWalk(u",", 1, u',', {{u"", 2}, {u"", 2}});
  ExpectWalk(u"", 1, u',', {{u"", 1}});
  ExpectWalk(u"ab", 2, u',', {{u"b", 3}});  // from the last character
}

TEST_F(Text, ExtractTokenPositionsOutsideTheTextAreBroughtBack) {
  const struct {
    std::int32_t start;
    std::u16string token;
    std::int32_t position;
  } cases[] = {
      // Below 1: the walk starts at the first character.
      {0, u"ab", 4},
      {-5, u"ab", 4},
      {std::numeric_limits<std::int32_t>::min(), u"ab", 4},
      // At or past length + 1: an empty token, and the position stays at length + 1.
      {6, u"", 6},
      {7, u"", 6},
      {100, u"", 6},
      {std::numeric_limits<std::int32_t>::max(), u"", 6},
  };
  for (const auto& c : cases) {
    std::int32_t position = c.start;
    EXPECT_EQ(ExtractToken(u"ab,cd", position, u','), c.token) << "from " << c.start;
    EXPECT_EQ(position, c.position) << "from " << c.start;
  }
}

TEST_F(Text, ExtractTokenBySetAnyMemberEndsATokenButNoCharacterAbove255Does) {
  CharSet delimiters;
  delimiters.set(u';');
  delimiters.set(u',');
  delimiters.set(0xFF);
  std::int32_t position = 1;
  EXPECT_EQ(ExtractTokenBySet(u"a;b,c\u00FFd", position, delimiters), u"a");
  EXPECT_EQ(ExtractTokenBySet(u"a;b,c\u00FFd", position, delimiters), u"b");
  EXPECT_EQ(ExtractTokenBySet(u"a;b,c\u00FFd", position, delimiters), u"c");
  EXPECT_EQ(ExtractTokenBySet(u"a;b,c\u00FFd", position, delimiters), u"d");

  // U+012C and U+01FF share their low byte with ',' and U+00FF.
  delimiters.set();
  position = 1;
  EXPECT_EQ(ExtractTokenBySet(u"\u012C\u01FF\u4E2D", position, delimiters), u"\u012C\u01FF\u4E2D");
  EXPECT_EQ(position, 4);
}

}  // namespace
}  // namespace quorvel
