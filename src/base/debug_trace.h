#pragma once

// The library's debug trace and its small shared text services.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "converting/converting.h"

namespace quorvel {

// The one switch of the trace: lines are written while it is above 0.
inline std::int32_t TraceLevel = 1;

// Hands `text` unchanged to the debugger output while TraceLevel is above 0.
void DebugTrace(std::u16string_view text);

// One argument of SafeFormat.
using FormatArgument = std::variant<std::u16string_view, std::int64_t, double>;

// Printf-style formatting that never fails: SafeFormat(u"%s/%d", {u"a", 1}) == u"a/1";
// when formatting fails, the pattern with every "%s" turned into one blank.
//
// A specifier is "%", optional flags "-" (left-justify) and "0" (pad with zeros), an
// optional width and an optional "." precision (each at most 9999), then one of:
//   s  a text; the precision caps the characters taken
//   d  an integer; the precision is the least number of digits
//   f  a double in fixed notation, 6 decimals unless a precision is given
//   g  a double in the shorter of fixed and exponent notation, as printf does
// and "%%" writes one "%". Doubles are written with "." whatever the locale. Failure
// is a specifier of another form (an upper-case "%S" included), a pattern that ends
// inside a specifier, an argument missing or of the wrong kind, or an argument left
// over: a caller that passes more than its pattern asks for has the pattern wrong.
std::u16string SafeFormat(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments);
// The same for argument lists built at run time.
std::u16string SafeFormat(std::u16string_view pattern, std::span<const FormatArgument> arguments);

// Replaces every occurrence of `old_pattern`, compared upper-cased by the locale;
// the scan resumes after each replacement.
std::u16string ReplaceTextIgnoreCase(std::u16string_view text, std::u16string_view old_pattern,
                                     std::u16string_view new_pattern);

// The field of `text` at the 1-based `position` up to the next delimiter; `position`
// moves one past that delimiter, at most to length + 1.
std::u16string ExtractTokenBySet(std::u16string_view text, std::int32_t& position, const CharSet& delimiters);
std::u16string ExtractToken(std::u16string_view text, std::int32_t& position, char16_t delimiter);

}  // namespace quorvel
