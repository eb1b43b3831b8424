#include "credential/autokey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "credential/base64.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

struct Triple {
  std::uint32_t start_key;
  std::uint32_t multiplier;
  std::uint32_t addend;
};

constexpr Triple kTriples[] = {
    {0x6B3D, 40503, 12059}, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0x1234, 3, 5}, {0x8000, 1, 0x0100},
};

// Every byte value, in an order that is not monotonic, over a few hundred bytes.
std::string MixedBytes(std::size_t length) {
  std::string data(length, '\0');
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>((i * 167 + 91) & 0xFF);
  return data;
}

TEST(Autokey, EncryptKnownVectors) {
  const struct {
    std::string data;
    Triple triple;
    std::string expected;
  } cases[] = {
      {"AB", {0x1234, 3, 5}, "\x53\x75"},
      // A zero multiplier leaves the addend as the whole state after the first byte.
      {"\0\0\0\0"s, {0xAB00, 0, 0x4200}, "\xAB\x42\x42\x42"},
      // The state crosses 0x200 only when fed the enciphered 0x0E, not the plain 0x0F.
      {"\x0F\x00"s, {0x01F1, 1, 0}, "\x0E\x01"},
      // Products far beyond 16 bits wrap without harm.
      {"\0\0\0"s, {0xFFFF, 0xFFFF, 0xFFFF}, "\xFF\xFF\xFF"},
      {"", {0x1234, 3, 5}, ""},
  };
  for (const auto& c : cases) {
    const auto [k, m, a] = c.triple;
    EXPECT_EQ(AutokeyEncrypt(c.data, k, m, a), c.expected) << "start key " << k;
    EXPECT_EQ(AutokeyDecrypt(c.expected, k, m, a), c.data) << "start key " << k;
  }
}

TEST(Autokey, DecryptUndoesEncryptAndPreservesLength) {
  const std::string data = MixedBytes(700);
  for (const auto& [k, m, a] : kTriples) {
    const std::string enciphered = AutokeyEncrypt(data, k, m, a);
    ASSERT_EQ(enciphered.size(), data.size());
    EXPECT_EQ(static_cast<unsigned char>(enciphered[0]),
              (static_cast<unsigned char>(data[0]) ^ (k >> 8)) & 0xFF);
    EXPECT_EQ(AutokeyDecrypt(enciphered, k, m, a), data) << "start key " << k;
  }
}

TEST(Autokey, DecryptAPrefixOfTheCiphertextGivesThePrefixOfThePlaintext) {
  const std::string data = MixedBytes(64);
  const std::string enciphered = AutokeyEncrypt(data, 0x6B3D, 40503, 12059);
  for (std::size_t j = 0; j <= data.size(); ++j) {
    EXPECT_EQ(AutokeyDecrypt(enciphered.substr(0, j), 0x6B3D, 40503, 12059), data.substr(0, j)) << j;
  }
}

TEST(Autokey, OnlyTheLow16BitsOfEachIntegerTakePart) {
  const std::string data = MixedBytes(256);
  const std::string expected = AutokeyEncrypt(data, 0x6B3D, 40503, 12059);
  EXPECT_EQ(AutokeyEncrypt(data, 0x16B3D, 0xF0009E37, 0x70002F1B), expected);
  EXPECT_EQ(AutokeyDecrypt(expected, 0xFFFF6B3D, 0x19E37, 0x12F1B), data);
}

TEST(Autokey, Base64EnciphersToBase64AndBack) {
  EXPECT_EQ(EncryptToBase64("AB", 0x1234, 3, 5), "U3U=");
  EXPECT_EQ(DecryptFromBase64("U3U=", 0x1234, 3, 5), "AB");

  for (std::size_t length = 1; length <= 7; ++length) {
    const std::string data = MixedBytes(length);
    EXPECT_EQ(DecryptFromBase64(EncryptToBase64(data, 0x6B3D, 40503, 12059), 0x6B3D, 40503, 12059), data);
  }
}

TEST(Autokey, Base64FormatErrorsPassThrough) {
  // The empty input enciphers to the empty text, which the decoder refuses.
  EXPECT_EQ(EncryptToBase64("", 0x6B3D, 40503, 12059), "");
  EXPECT_THROW(DecryptFromBase64(EncryptToBase64("", 0x6B3D, 40503, 12059), 0x6B3D, 40503, 12059),
               Base64FormatError);
  EXPECT_THROW(DecryptFromBase64("U3U", 0x1234, 3, 5), Base64FormatError);
}

}  // namespace
}  // namespace quorvel
