#pragma once

// Hexadecimal digits, written and read. Only the ASCII digits and letters count: a
// digit of another script (a full-width "Ａ") is no hexadecimal digit here, whatever a
// locale says of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::plain {

// The letters a writer uses for the digits 10 to 15. Each format keeps its own: the
// codes are written in lower case, the numbers in file names in upper case, as "%X"
// wrote them.
enum class HexCase { kLower, kUpper };

// The digit of the low four bits of `value`: HexDigit(11, HexCase::kLower) == 'b',
// HexDigit(11, HexCase::kUpper) == 'B', HexDigit(0x1F, HexCase::kLower) == 'f'.
constexpr char HexDigit(unsigned value, HexCase letters) {
  return (letters == HexCase::kLower ? "0123456789abcdef" : "0123456789ABCDEF")[value & 0xFu];
}

// Appends the two digits of `byte`, the high one first, to a string of any character
// type: with text == "z", AppendHexByte(text, 0x3C, HexCase::kLower) makes it "z3c";
// with text == u"", AppendHexByte(text, 0x0A, HexCase::kUpper) makes it u"0A".
template <typename String>
void AppendHexByte(String& text, std::uint8_t byte, HexCase letters) {
  using Char = typename String::value_type;
  text.push_back(static_cast<Char>(HexDigit(static_cast<unsigned>(byte) >> 4u, letters)));
  text.push_back(static_cast<Char>(HexDigit(byte, letters)));
}

// `value` in hexadecimal digits, with leading zeros up to `least_digits` and never cut,
// as printf's "%X" (or "%x") and "%.4X" write it, though always with one digit at least:
// HexNumber(0x2A, HexCase::kUpper) == u"2A", HexNumber(0x2A, HexCase::kLower, 4) ==
// u"002a", HexNumber(0x12345, HexCase::kUpper, 4) == u"12345", HexNumber(0,
// HexCase::kUpper, 0) == u"0".
std::u16string HexNumber(std::uint64_t value, HexCase letters, std::size_t least_digits = 1);

// The value of a hexadecimal digit of either case, or -1 for any other unit:
// HexDigitValue(u'7') == 7, HexDigitValue(u'b') == 11, HexDigitValue(u'B') == 11,
// HexDigitValue(u'g') == -1, HexDigitValue(u'\uFF21') == -1 (a full-width "A").
constexpr int HexDigitValue(char32_t unit) {
  if (unit >= U'0' && unit <= U'9') return static_cast<int>(unit - U'0');
  // OR-ing in 0x20 folds "A" to "F" onto "a" to "f", and no other unit onto them.
  const char32_t lower = unit | 0x20u;
  if (lower >= U'a' && lower <= U'f') return static_cast<int>(lower - U'a') + 10;
  return -1;
}

// Whether `text` is not empty and every unit of it a hexadecimal digit of either case:
// IsHexDigits(u"aF09") is true; IsHexDigits(u""), IsHexDigits(u"0x1F") and
// IsHexDigits(u"12 ") are false. It reads every unit, with no early exit, so that the
// loop is vectorised over arguments of up to 32,767 units.
bool IsHexDigits(std::u16string_view text);

// The same with the letters of one case alone: IsHexDigits(u"1F", HexCase::kUpper) is
// true, IsHexDigits(u"1f", HexCase::kUpper) false, IsHexDigits(u"09", HexCase::kLower)
// true.
bool IsHexDigits(std::u16string_view text, HexCase letters);

}  // namespace quorvel::plain
