#pragma once

// Path macros: environment variables, then the in-house macros and the date/time
// macros, expanded in a fixed order.

#include <array>
#include <string>
#include <string_view>

#include "platform/locale.h"

namespace quorvel {

// ExpandPathMacros(u"%APPDATA%\\postgresql\\pgpass.conf") gives the roaming
// application-data folder followed by "\\postgresql\\pgpass.conf". A text without
// "%" comes back unchanged. Otherwise environment variables go first, then the
// in-house macros and the rows of DateTimeMacroTable in a fixed order, matched
// without regard to the case of "a" to "z". Only the values of macros present are
// asked for, and all dates and times of one call show one instant. Never fails: a
// failed expansion of the environment, or a text that grows past 32767 code units
// (the longest path Windows takes), gives an empty text.
std::u16string ExpandPathMacros(std::u16string_view text);

// Formats `moment` in the date/time format language of the macros. A run of one
// letter (either case) is one field:
//   y, yy: two-digit year      yyy and longer: the year in at least four digits
//   m: month                   mm: two-digit month      mmm: short name   mmmm: long name
//   d: day                     dd: two-digit day        ddd: short name   dddd: long name
//   h, n, s: hour (24-hour clock), minute, second; doubled: two digits
//   z: milliseconds            zz: at least two digits  zzz: three digits
// "mm" is always the month, never the minute. Text between double (or single) quotes
// is copied without its quotes; every other character is copied as it is.
// FormatDateTime(u"yyyy\"-\"mm", 5 March 2024) == u"2024-03".
std::u16string FormatDateTime(std::u16string_view format, const platform::LocalTime& moment);

struct DateTimeMacro {
  std::u16string_view macro;
  std::u16string_view format;  // in the language of FormatDateTime
};

// The date/time macros in the order they are expanded, each with its format.
inline constexpr std::array<DateTimeMacro, 21> DateTimeMacroTable = {{
    {u"%YEAR%", u"yyyy"},
    {u"%MONTH%", u"mm"},
    {u"%DAY%", u"dd"},
    {u"%DATE-ISO%", u"yyyy\"-\"mm\"-\"dd"},
    {u"%HOURS%", u"hh"},
    {u"%MINUTES%", u"nn"},
    {u"%SECONDS%", u"ss"},
    {u"%dd%", u"dd"},
    {u"%ddd%", u"ddd"},
    {u"%dddd%", u"dddd"},
    {u"%mm%", u"mm"},
    {u"%mmm%", u"mmm"},
    {u"%mmmm%", u"mmmm"},
    {u"%yy%", u"yy"},
    {u"%yyyy%", u"yyyy"},
    {u"%hh%", u"hh"},
    {u"%nn%", u"nn"},
    {u"%ss%", u"ss"},
    {u"%zz%", u"zz"},
    {u"%zzz%", u"zzz"},
    {u"%yyyymmdd%", u"yyyymmdd"},
}};

}  // namespace quorvel
