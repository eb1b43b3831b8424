#pragma once

// Small text tests and edits, rounding to a step, and the age of a moment in Italian
// words. Pure functions: they depend on their arguments, and only where said on the
// user's locale, the clock and the translation look-up.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvel {

// A set of character codes 0 to 255; a character above 255 is never a member.
using CharSet = std::bitset<256>;

// CharSetOf(u"*?") holds '*' and '?'.
CharSet CharSetOf(std::u16string_view characters);

// Date-time value: days since 30 December 1899 00:00, the fraction being the time of
// day, local time; 0 stands for a missing date.
double ToDateTimeValue(const platform::LocalTime& moment);
platform::LocalTime FromDateTimeValue(double value);

std::u16string BoolToSN(bool value);
std::u16string TextAfterChar(std::u16string_view text, char16_t ch);
std::u16string TextBeforeChar(std::u16string_view text, char16_t ch);
bool IsHexString(std::u16string_view text);
bool IsAllLetters(std::u16string_view text);
bool ContainsAnyCharOf(std::u16string_view text, const CharSet& chars);
std::u16string RemoveChars(std::u16string_view text, std::u16string_view chars);
std::u16string ReplaceChars(std::u16string_view text, std::u16string_view chars, char16_t new_char);
std::u16string RemoveControlChars(std::u16string_view text);
bool TextStartsWith(std::u16string_view text, std::u16string_view prefix);
bool TextEndsWith(std::u16string_view text, std::u16string_view suffix);

// The widest binary floating-point type of the compiler (80-bit with mingw-w64 and
// g++ on x86).
using Extended = long double;

Extended RoundWithMode(Extended value, Extended step, std::uint8_t mode);
Extended SignOf(Extended x);
Extended AbsOf(Extended x);

std::u16string GetPrettyAge(double moment, std::uint8_t detail);

}  // namespace quorvel
