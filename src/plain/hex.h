#pragma once

// Hexadecimal digits, written and read. Only the ASCII digits and letters count: a
// digit of another script (a full-width "Ａ") is no hexadecimal digit here, whatever a
// locale says of it.

#include <array>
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

// Writes the two digits of `byte`, the high one first, at `two_units[0]` and
// `two_units[1]`, for text of any character type; the caller sizes the text first,
// which keeps a long run of bytes a loop without a capacity check per digit. With
// text == "z..", WriteHexByte(&text[1], 0x3C, HexCase::kLower) makes it "z3c"; with
// text == u"..", WriteHexByte(text.data(), 0x0A, HexCase::kUpper) makes it u"0A".
template <typename Char>
constexpr void WriteHexByte(Char* two_units, std::uint8_t byte, HexCase letters) {
  // The digits are ASCII. Widened without a sign, the two units are stored in one
  // write, which the hex layer's long runs of bytes feel (a quarter of its time).
  const auto high = static_cast<unsigned char>(HexDigit(static_cast<unsigned>(byte) >> 4u, letters));
  const auto low = static_cast<unsigned char>(HexDigit(byte, letters));
  two_units[0] = static_cast<Char>(high);
  two_units[1] = static_cast<Char>(low);
}

// `value` in hexadecimal digits, with leading zeros up to `least_digits` and never cut,
// as printf's "%X" (or "%x") and "%.4X" write it, though always with one digit at least:
// HexNumber(0x2A, HexCase::kUpper) == u"2A", HexNumber(0x2A, HexCase::kLower, 4) ==
// u"002a", HexNumber(0x12345, HexCase::kUpper, 4) == u"12345", HexNumber(0,
// HexCase::kUpper, 0) == u"0".
std::u16string HexNumber(std::uint64_t value, HexCase letters, std::size_t least_digits = 1);

namespace hex_detail {
// The value of each ASCII unit, -1 for those that are no digit: a look-up rather than
// a chain of comparisons keeps the hex layer's decoding at its speed.
constexpr std::array<std::int8_t, 128> DigitValues() {
  std::array<std::int8_t, 128> values{};
  for (std::size_t unit = 0; unit < values.size(); ++unit) {
    const std::size_t lower = unit | 0x20u;  // "A" to "F" fold onto "a" to "f", no other unit does
    values[unit] = -1;
    if (unit >= '0' && unit <= '9') values[unit] = static_cast<std::int8_t>(unit - '0');
    if (lower >= 'a' && lower <= 'f') values[unit] = static_cast<std::int8_t>(lower - 'a' + 10);
  }
  return values;
}
inline constexpr std::array<std::int8_t, 128> kDigitValues = DigitValues();
}  // namespace hex_detail

// The value of a hexadecimal digit of either case, or -1 for any other unit:
// HexDigitValue(u'7') == 7, HexDigitValue(u'b') == 11, HexDigitValue(u'B') == 11,
// HexDigitValue(u'g') == -1, HexDigitValue(u'\uFF21') == -1 (a full-width "A").
constexpr int HexDigitValue(char32_t unit) { return unit < 128 ? hex_detail::kDigitValues[unit] : -1; }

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
