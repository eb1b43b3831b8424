#include "credential/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorvel {
namespace {

using namespace std::string_literals;

TEST(Base64, EncodeKnownVectorsWithPaddingAndBothHighSymbols) {
  const struct {
    std::string data;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"ABC", "QUJD"},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF\xBF", "+/+/"},
      {"\0\0\0"s, "AAAA"},
      {"\xFF", "/w=="},  // the bits missing from the last sextet are zero
      {"\xFF\xFF", "//8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.data), c.expected) << "data of " << c.data.size() << " bytes";
  }
}

TEST(Base64, DecodeKnownVectorsIncludingLenientReadings) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"QQ==", "A"},
      {"QQ=x", "A"},  // a third "=" ends the group whatever follows
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"Zm9vYmFy", "foobar"},
      {"Zm9vYg==", "foob"},
      {"////", "\xFF\xFF\xFF"},
      {"----", "\xFF\xFF\xFF"},
      {"A=AA", "\x03\xF0\x00"s},    // "=" outside the padding places reads as 63
      {"====", "\xFF"},             // the first two still give one byte
      {"AAAA====", "\0\0\0\xFF"s},  // and only the last quartet has padding places
      {"==AA", "\xFF\xF0\x00"s},
      {"QQ\r\n", "A\x0F\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Decode(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(Base64, DecodeEveryByteOutsideTheAlphabetReadsAs63) {
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::size_t position = alphabet.find(byte);
    const unsigned expected = position == std::string_view::npos ? 63u : static_cast<unsigned>(position);
    // The byte leads a quartet followed by zero sextets, so the first output byte is
    // its value shifted up by two; a second quartet keeps "=" out of padding places.
    const std::string decoded = Base64Decode(std::string{byte, 'A', 'A', 'A'} + "AAAA");
    ASSERT_EQ(decoded.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(decoded[0]) >> 2, expected) << "byte " << b;
  }
}

TEST(Base64, DecodeRejectsLengthsThatAreZeroOrNotAMultipleOfFour) {
  for (const std::string_view text : {"", "Q", "QQ", "QQ=", "QUJDR", "QUJDRA=", "QUJDRA==="}) {
    EXPECT_THROW(Base64Decode(text), Base64FormatError) << "text \"" << text << "\"";
  }
}

TEST(Base64, DecodeFormatErrorNamesItself) {
  try {
    Base64Decode("abc");
    FAIL() << "no error raised";
  } catch (const Base64FormatError& error) {
    EXPECT_EQ(error.ClassName(), u"Base64FormatError");
    EXPECT_EQ(error.Message(), u"Base64: Incorrect string format");
  }
}

TEST(Base64, DecodeUndoesEncodeForEveryLengthAndByte) {
  std::string data;
  for (int length = 1; length <= 300; ++length) {
    data.push_back(static_cast<char>((length * 151 + 7) & 0xFF));
    const std::string encoded = Base64Encode(data);
    ASSERT_EQ(encoded.size(), 4 * ((data.size() + 2) / 3));
    ASSERT_EQ(Base64Decode(encoded), data) << "length " << length;
  }
}

}  // namespace
}  // namespace quorvel
