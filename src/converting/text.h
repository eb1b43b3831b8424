#pragma once

// The library's text helpers, one home for all of them: tests and edits of a text,
// numbers written as text, the pieces of a path, formatting that never fails and the
// tokenisers. Texts are UTF-16 code units; positions given to the tokenisers are
// 1-based. Pure functions: they depend on their arguments, and only where said on
// the user's locale through the installed platform.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

// --- Tests and edits -----------------------------------------------------------------

// A set of character codes 0 to 255; a character above 255 is never a member.
using CharSet = std::bitset<256>;

// CharSetOf(u"*?") holds '*' and '?'.
CharSet CharSetOf(std::u16string_view characters);

// BoolToSN(true) == u"S", BoolToSN(false) == u"N".
std::u16string BoolToSN(bool value);

// The part after the first `ch`, case-sensitive; empty when `ch` does not occur:
// TextAfterChar(u"a=b=c", u'=') == u"b=c".
std::u16string TextAfterChar(std::u16string_view text, char16_t ch);

// The part before the first `ch`, case-sensitive; empty when `ch` does not occur, and
// so also when it is the first character: TextBeforeChar(u"a=b", u'=') == u"a".
std::u16string TextBeforeChar(std::u16string_view text, char16_t ch);

// Not empty and only 0-9, A-F, a-f: IsHexString(u"aF09") is true, IsHexString(u"") false.
bool IsHexString(std::u16string_view text);

// Not empty and every character a letter by the platform's Unicode letter test.
bool IsAllLetters(std::u16string_view text);

// Some character of `text` is in `chars`; one above 255 never matches, whatever its
// low byte: ContainsAnyCharOf(u"a*b", CharSetOf(u"*?")) is true.
bool ContainsAnyCharOf(std::u16string_view text, const CharSet& chars);

// `text` without every code unit that occurs in `chars`, case-sensitive:
// RemoveChars(u"a-b_c", u"-_") == u"abc".
std::u16string RemoveChars(std::u16string_view text, std::u16string_view chars);

// Every code unit of `text` that occurs in `chars` becomes `new_char`; the length stays:
// ReplaceChars(u"a/b/c", u"/", u'\\') == u"a\\b\\c".
std::u16string ReplaceChars(std::u16string_view text, std::u16string_view chars, char16_t new_char);

// `text` without the codes below 32: RemoveControlChars(u"a\tb\r\n") == u"ab".
std::u16string RemoveControlChars(std::u16string_view text);

// `text` without blanks and control characters (codes up to 32) at either end, as
// an editor may leave them: TrimBlanksAndControls(u" \tvalue\r") == u"value".
std::u16string_view TrimBlanksAndControls(std::u16string_view text);

// A prefix test that ignores case by the user's locale: TextStartsWith(u"Program Files",
// u"PROGRAM") is true. An empty prefix always matches, even an empty text; a text
// shorter than the prefix never does.
bool TextStartsWith(std::u16string_view text, std::u16string_view prefix);

// A suffix test that ignores case by the user's locale: TextEndsWith(u"setup.EXE",
// u".exe") is true. An empty suffix always matches; a text shorter than the suffix
// never does.
bool TextEndsWith(std::u16string_view text, std::u16string_view suffix);

// Replaces every occurrence of `old_pattern`, IGNORING CASE (both upper-cased by the
// locale); the scan resumes after each replacement, so a replacement is never
// searched again: ReplaceTextIgnoreCase(u"%ProgramFiles%\\Prog", u"%PROGRAMFILES%",
// u"%ProgramW6432%") == u"%ProgramW6432%\\Prog", ReplaceTextIgnoreCase(u"aaa", u"aa",
// u"a") == u"aa".
std::u16string ReplaceTextIgnoreCase(std::u16string_view text, std::u16string_view old_pattern,
                                     std::u16string_view new_pattern);

// --- Numbers as text -------------------------------------------------------------------

// `value` in decimal digits, with "-" when negative: DecimalText(-42) == u"-42".
std::u16string DecimalText(std::int64_t value);

// `value` in decimal digits with leading zeros up to `least_digits` after any "-", and
// never cut, as printf's "%.Nd" writes it but with at least one digit:
// ZeroPaddedDecimalText(7, 2) == u"07", ZeroPaddedDecimalText(-7, 3) == u"-007",
// ZeroPaddedDecimalText(2026, 2) == u"2026", ZeroPaddedDecimalText(0, 0) == u"0".
std::u16string ZeroPaddedDecimalText(std::int64_t value, std::size_t least_digits);

// `value` in upper-case hexadecimal, with leading zeros up to `least_digits` and never
// cut: UpperHexText(0x1F, 4) == u"001F", UpperHexText(0x12345, 4) == u"12345".
std::u16string UpperHexText(std::uint64_t value, std::size_t least_digits);

// --- The pieces of a path --------------------------------------------------------------

// A path split after its last "\" or ":" (never "/"): FolderPart(u"C:\\a\\b.txt") ==
// u"C:\\a\\", FileNamePart(u"C:\\a\\b.txt") == u"b.txt", FileNamePart(u"C:b") == u"b".
// A bare name has an empty folder part; both are views into `path`.
std::u16string_view FolderPart(std::u16string_view path);
std::u16string_view FileNamePart(std::u16string_view path);

// --- Formatting that never fails -------------------------------------------------------

// One argument of SafeFormat.
using FormatArgument = std::variant<std::u16string_view, std::int64_t, double>;

// Printf-style formatting that never fails: SafeFormat(u"%s/%d", {u"a", 1}) == u"a/1";
// when formatting fails, the pattern with every "%s" turned into one blank:
// SafeFormat(u"%s/%d", {u"a"}) == u" /%d".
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

// --- Tokenisers --------------------------------------------------------------------------

// The field of `text` at the 1-based `position` up to the next delimiter; `position`
// moves one past that delimiter, at most to length + 1. A position below 1 starts at
// 1; past the end the token is empty. A character above 255 never ends a token.
// Over u"a,,b" with "," from 1: u"a" (3), u"" (4), u"b" (5), then u"" (5).
std::u16string ExtractTokenBySet(std::u16string_view text, std::int32_t& position, const CharSet& delimiters);
// The same with one delimiter: over u"\\\\srv\\share\\dir" with u'\\' from 3: u"srv" (7),
// u"share" (13), u"dir" (16).
std::u16string ExtractToken(std::u16string_view text, std::int32_t& position, char16_t delimiter);

}  // namespace quorvel

// A program written against earlier headers calls their names with this header alone,
// as it always did: an installed tree has compat.h beside it. The library's own build
// shows compat.h to none of its libraries, so its code sees one name for each thing.
#if __has_include("converting/compat.h")
#include "converting/compat.h"
#endif
