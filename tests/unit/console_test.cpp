#include "tool/console.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "installed.h"

namespace quorvel {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  testing::Installed<testing::FakeConsole> console;
};

TEST_F(ConsoleTest, ToConsoleTextIsCodePage850WithSubstitutes) {
  const platform::EncodedText text = ToConsoleText(u"non \u00E8 \u20AC");
  EXPECT_EQ(text.code_page, 850u);
  EXPECT_EQ(text.bytes, "non \x8A ?");  // the euro sign is not in code page 850
}

TEST_F(ConsoleTest, StatusLineBytesDependOnTheStreamCodePage) {
  struct Case {
    platform::CodePage stream;
    std::string expected;
  };
  // A character that code page 850 lacks stays a substitute whatever the stream:
  // 1252 has the euro sign, yet the status line shows '?'.
  for (const Case& c : {Case{850, "\xD4\x8A \x82 ?\r\n"}, Case{1252, "\xC8\xE8 \xE9 ?\r\n"},
                        Case{65001, "\xC3\x88\xC3\xA8 \xC3\xA9 ?\r\n"}}) {
    console.stdout_bytes.clear();
    console.stdout_code_page = c.stream;
    WriteStatusLine(u"\u00C8\u00E8 \u00E9 \u20AC");
    EXPECT_EQ(console.stdout_bytes, c.expected) << "stream code page " << c.stream;
  }
}

TEST_F(ConsoleTest, TextLinesGoStraightToTheStreamCodePage) {
  console.stdout_code_page = 1252;
  WriteTextLine(u"\u00E8 \u20AC");
  WriteTextLine(u"");
  EXPECT_EQ(console.stdout_bytes, "\xE8 \x80\r\n\r\n");
}

TEST_F(ConsoleTest, AFailedWriteRaisesTheInputOutputError) {
  console.fail_stdout_writes = true;
  EXPECT_THROW(WriteStatusLine(u"x"), platform::EInOutError);
  EXPECT_THROW(WriteTextLine(u"x"), platform::EInOutError);
}

}  // namespace
}  // namespace quorvel
