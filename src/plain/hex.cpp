#include "plain/hex.h"

#include <algorithm>

namespace quorvel::plain {

std::u16string HexNumber(std::uint64_t value, HexCase letters, std::size_t least_digits) {
  char16_t digits[16];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(HexDigit(static_cast<unsigned>(value & 0xFu), letters));
    value >>= 4u;
  } while (value != 0);
  std::u16string text;
  text.reserve(std::max(count, least_digits));
  if (count < least_digits) text.append(least_digits - count, u'0');
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

bool IsHexDigits(std::u16string_view text) {
  unsigned all = text.empty() ? 0u : 1u;
  for (const char16_t c : text) {
    const unsigned code = c;
    all &= static_cast<unsigned>(code - u'0' < 10u) | static_cast<unsigned>((code | 0x20u) - u'a' < 6u);
  }
  return all != 0;
}

bool IsHexDigits(std::u16string_view text, HexCase letters) {
  const char16_t first_letter = letters == HexCase::kLower ? u'a' : u'A';
  return !text.empty() && std::all_of(text.begin(), text.end(), [first_letter](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= first_letter && c < first_letter + 6);
  });
}

}  // namespace quorvel::plain
