#include "credential/legacy_cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvel {
namespace {

TEST(LegacyCipher, CharCodesToHexUpperCaseWithAtLeastTwoDigits) {
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"", u""},          {u"K", u"4B"},        {u"\n", u"0A"},
      {u"Ka", u"4B61"},    {u"\u00FF", u"FF"},   {u"\u0100", u"100"},
      {u"\u0FFF", u"FFF"}, {u"\u20AC", u"20AC"}, {u"\uFFFF\u0001", u"FFFF01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharCodesToHex(c.text), c.expected);
  }
}

TEST(LegacyCipher, PositionWeightedSumWeighsEachCodeByItsPositionModulo65536) {
  EXPECT_EQ(PositionWeightedSum(u""), 0);
  EXPECT_EQ(PositionWeightedSum(u"AB"), 65 + 2 * 66);
  EXPECT_EQ(PositionWeightedSum(u"51"), 53 + 2 * 49);

  // 65535 * (1 + 2 + ... + 256) = -32896 modulo 65536.
  EXPECT_EQ(PositionWeightedSum(std::u16string(256, u'\uFFFF')), 32640);

  // Position 65537 weighs like position 1.
  std::u16string far(65537, u'\0');
  far.back() = u'A';
  EXPECT_EQ(PositionWeightedSum(far), 65);
}

TEST(LegacyCipher, DecryptTheKeyTextSetsTheMaskOfTheFirstCharacter) {
  // "Q" -> "51" sums to 151, whose high byte is 0; "\u20AC" -> "20AC" sums to 609 = 0x261.
  EXPECT_EQ(LegacyDecrypt(u"A", u"Q"), u"A");
  EXPECT_EQ(LegacyDecrypt(u"A", u"\u20AC"), u"C");
  EXPECT_EQ(LegacyDecrypt(u"", u"Q"), u"");
}

TEST(LegacyCipher, DecryptReadsLowBytesOnlyAndKeepsEveryCharacter) {
  std::u16string source;
  for (std::size_t i = 0; i < 1000; ++i) source.push_back(static_cast<char16_t>((i * 167 + 91) & 0xFF));
  std::u16string widened = source;
  for (char16_t& c : widened) c = static_cast<char16_t>(c | 0x4100);

  const std::u16string plain = LegacyDecrypt(source, u"\u20AC");
  ASSERT_EQ(plain.size(), source.size());
  EXPECT_EQ(LegacyDecrypt(widened, u"\u20AC"), plain);

  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_LT(plain[i], 0x100) << i;
    // After the first step the state is held to 15 bits, so its high byte never
    // reaches bit 7 of a character.
    if (i > 0) {
      ASSERT_LT(plain[i] ^ source[i], 0x80) << i;
    }
  }
  // A stream cipher: a prefix of the source deciphers to the prefix of the result.
  EXPECT_EQ(LegacyDecrypt(source.substr(0, 300), u"\u20AC"), plain.substr(0, 300));
}

}  // namespace
}  // namespace quorvel
