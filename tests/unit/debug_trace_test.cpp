#include "base/debug_trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::FakePlatform;

using testing::Codes;

class WithFakePlatform : public ::testing::Test {
 protected:
  void TearDown() override { TraceLevel = 1; }

  FakePlatform fake;
  platform::ScopedPlatform installed{fake};
};
using DebugTraceTest = WithFakePlatform;
using ReplaceTextIgnoreCaseTest = WithFakePlatform;

TEST_F(DebugTraceTest, LinesReachTheDebuggerOutputUnchangedWhileTheLevelIsAboveZero) {
  EXPECT_EQ(TraceLevel, 1);
  const std::vector<std::u16string> lines = {u"Errore in GetIPAddress host not found", u"", u"  a\r\n",
                                             u"citt\u00E0 \u20AC"};
  for (const std::u16string& line : lines) DebugTrace(line);
  EXPECT_EQ(fake.debug_lines, lines);

  for (const std::int32_t level : {0, -1}) {
    TraceLevel = level;
    DebugTrace(u"silenced");
  }
  EXPECT_EQ(fake.debug_lines, lines);
}

struct FormatCase {
  std::u16string pattern;
  std::vector<FormatArgument> arguments;
  std::u16string expected;
};

TEST(SafeFormat, SucceedsWithTheFormattersOutput) {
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

TEST(SafeFormat, FailureGivesThePatternWithEachLowerCaseTextSpecifierBlanked) {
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

TEST_F(ReplaceTextIgnoreCaseTest, ReplacesEveryOccurrenceLeftToRight) {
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

TEST(ExtractToken, WalksFieldByField) {
  ExpectWalk(u"a,,b", 1, u',', {{u"a", 3}, {u"", 4}, {u"b", 5}, {u"", 5}, {u"", 5}});
  ExpectWalk(u"\\\\srv\\share\\dir", 3, u'\\', {{u"srv", 7}, {u"share", 13}, {u"dir", 16}, {u"", 16}});
  ExpectWalk(u",", 1, u',', {{u"", 2}, {u"", 2}});
  ExpectWalk(u"", 1, u',', {{u"", 1}});
  ExpectWalk(u"ab", 2, u',', {{u"b", 3}});  // from the last character
}

TEST(ExtractToken, PositionsOutsideTheTextAreBroughtBack) {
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

TEST(ExtractTokenBySet, AnyMemberEndsATokenButNoCharacterAbove255Does) {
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
