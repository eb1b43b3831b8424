#include "base/xor_hex.h"

#include <gtest/gtest.h>

#include <string>

#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

TEST(XorHex, EncodeKnownVectors) {
  const struct {
    std::u16string key;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"", u"", u""},
      {u"", u"abc", u"616263"},
      {u"", u"\u00FF\n", u"ff0a"},  // lower case, two digits even below 0x10
      {u"K", u"abc", u"2a2928"},
      {u"K", u"", u""},
      // The key repeats, and the high bytes of text and key are both dropped.
      {u"\u0102\u0304", u"\u0141bcd", u"43666160"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XorHexEncode(c.key, c.text), c.expected) << Codes(c.text);
  }
}

TEST(XorHex, DecodeKnownVectors) {
  const struct {
    std::u16string key;
    std::u16string hex_text;
    std::u16string expected;
  } cases[] = {
      {u"", u"", u""},
      {u"", u"616263", u"abc"},
      {u"", u"6A6b4C", u"jkL"},  // digits of either case
      {u"", u"ff00", std::u16string{u'\u00FF', u'\0'}},
      {u"", u"4", u""},  // a lone last digit is ignored
      {u"", u"41f", u"A"},
      {u"", u"zz41", u" A"},  // not two digits: a blank
      {u"", u"4g", u" "},
      {u"", u"g4", u" "},
      {u"", u"\uFF14\uFF11", u" "},  // full-width digits are not hexadecimal
      {u"", u"\u01341", u" "},       // nor is a unit whose low byte is a digit
      {u"K", u"2a2928", u"abc"},
      {u"K", u"zz", u"\u006B"},  // the blank is read, then keyed like any byte
      {u"\u0102\u0304", u"43666160", u"Abcd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XorHexDecode(c.key, c.hex_text), c.expected) << Codes(c.hex_text);
  }
}

TEST(XorHex, DecodeUndoesEncodeForEveryCharacterBelow0100) {
  std::u16string text;
  for (char16_t c = 0; c < 0x100; ++c) text.push_back(c);
  for (const std::u16string_view key : {u"", u"K", u"\u0102\u0304x"}) {
    const std::u16string hex = XorHexEncode(key, text);
    ASSERT_EQ(hex.size(), 2 * text.size());
    EXPECT_EQ(XorHexDecode(key, hex), text) << "key " << Codes(key);
  }
}

}  // namespace
}  // namespace quorvel
