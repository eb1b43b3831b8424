#include "converting/text.h"

#include <algorithm>
#include <string>

#include "plain/hex.h"
#include "plain/path_parts.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {

namespace {

// Membership of code units in a list of characters, sorted once so that every
// character of the text costs a binary search rather than a scan of the list.
class CodeUnitSet {
 public:
  // Takes its own copy because sorting must not touch the caller's characters. Duplicates in the
  // list are harmless.
  explicit CodeUnitSet(std::u16string_view chars) : sorted_(chars) {
    std::sort(sorted_.begin(), sorted_.end());
  }
  bool Contains(char16_t c) const { return std::binary_search(sorted_.begin(), sorted_.end(), c); }

 private:
  std::u16string sorted_;
};

}  // namespace

CharSet CharSetOf(std::u16string_view characters) {
  CharSet set;
  for (const char16_t c : characters) {
    // Characters beyond the set's range are left out silently, and the look-ups in this file treat
    // such characters as not in the set.
    if (c < set.size()) set.set(c);
  }
  return set;
}

std::u16string BoolToSN(bool value) { return value ? u"S" : u"N"; }

// Splits at the first occurrence: "a|b|c" at "|" gives "b|c". The result is empty both when the
// character is missing and when it comes last.
std::u16string TextAfterChar(std::u16string_view text, char16_t ch) {
  const std::size_t at = text.find(ch);
  return at == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(at + 1));
}

// Without the character the result is empty, not the whole text.
std::u16string TextBeforeChar(std::u16string_view text, char16_t ch) {
  const std::size_t at = text.find(ch);
  return at == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(0, at));
}

bool IsHexString(std::u16string_view text) { return plain::IsHexDigits(text); }

bool IsAllLetters(std::u16string_view text) {
  platform::Locale& locale = platform::Use<platform::Locale>();
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [&locale](char16_t c) { return locale.IsLetter(c); });
}

bool ContainsAnyCharOf(std::u16string_view text, const CharSet& chars) {
  // The range test must come before the index, since a code unit can exceed the set's size.
  return std::any_of(text.begin(), text.end(), [&chars](char16_t c) { return c < chars.size() && chars[c]; });
}

std::u16string RemoveChars(std::u16string_view text, std::u16string_view chars) {
  const CodeUnitSet unwanted(chars);
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (!unwanted.Contains(c)) out.push_back(c);
  }
  return out;
}

std::u16string ReplaceChars(std::u16string_view text, std::u16string_view chars, char16_t new_char) {
  const CodeUnitSet replaced(chars);
  std::u16string out(text);
  for (char16_t& c : out) {
    if (replaced.Contains(c)) c = new_char;
  }
  return out;
}

std::u16string RemoveControlChars(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    // Tab, carriage return and line feed go too, so lines are joined without a blank between them.
    if (c >= 32) out.push_back(c);
  }
  return out;
}

bool TextStartsWith(std::u16string_view text, std::u16string_view prefix) {
  if (prefix.empty()) return true;
  return text.size() >= prefix.size() &&
         platform::Use<platform::Locale>().EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool TextEndsWith(std::u16string_view text, std::u16string_view suffix) {
  if (suffix.empty()) return true;
  return text.size() >= suffix.size() && platform::Use<platform::Locale>().EqualIgnoringCase(
                                             text.substr(text.size() - suffix.size()), suffix);
}

std::u16string_view TrimBlanksAndControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The padding goes after the minus sign, which does not count as a digit: -7 with 3 digits is
// "-007".
std::u16string ZeroPaddedDecimalText(std::int64_t value, std::size_t least_digits) {
  std::u16string text = DecimalText(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t digits = text.size() - sign;
  if (digits < least_digits) text.insert(sign, least_digits - digits, u'0');
  return text;
}

std::u16string UpperHexText(std::uint64_t value, std::size_t least_digits) {
  return plain::HexNumber(value, plain::HexCase::kUpper, least_digits);
}

std::u16string_view FolderPart(std::u16string_view path) {
  return plain::FolderOf(path, plain::PathSeparators::kBackslashAndColon);
}

std::u16string_view FileNamePart(std::u16string_view path) {
  return plain::LastName(path, plain::PathSeparators::kBackslashAndColon);
}

namespace {

// The platform's upper-casing keeps one code unit per code unit for the texts Windows
// handles; should it ever change a length, positions found in the upper-cased copy
// must still index the original, so each unit is then mapped on its own.
std::u16string UpperCasePositionally(platform::Locale& locale, std::u16string_view text) {
  std::u16string upper = locale.UpperCase(text);
  if (upper.size() == text.size()) return upper;
  upper.assign(text);
  for (char16_t& c : upper) {
    const std::u16string one = locale.UpperCase(std::u16string_view(&c, 1));
    if (one.size() == 1) c = one.front();
  }
  return upper;
}

}  // namespace

std::u16string ReplaceTextIgnoreCase(std::u16string_view text, std::u16string_view old_pattern,
                                     std::u16string_view new_pattern) {
  if (text.empty() || old_pattern.empty()) return std::u16string(text);
  platform::Locale& locale = platform::Use<platform::Locale>();
  const std::u16string upper_text = UpperCasePositionally(locale, text);
  const std::u16string upper_pattern = UpperCasePositionally(locale, old_pattern);
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found = upper_text.find(upper_pattern); found != std::u16string::npos;
       found = upper_text.find(upper_pattern, at)) {
    out.append(text.substr(at, found - at));
    out.append(new_pattern);
    at = found + upper_pattern.size();
  }
  out.append(text.substr(at));
  return out;
}

// Positions count from 1. For "a,b" with a comma, position 1 gives "a" and moves to 3; the next
// call gives "b" and moves to 4, the length plus 1, which marks the end. Two delimiters in a row
// give an empty token, so an empty result alone does not mean the end.
std::u16string ExtractTokenBySet(std::u16string_view text, std::int32_t& position,
                                 const CharSet& delimiters) {
  // Wider than the position so that a position near its maximum cannot overflow.
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  std::int64_t start = position < 1 ? 1 : position;
  std::int64_t cursor = start;
  while (cursor <= length) {
    const char16_t c = text[static_cast<std::size_t>(cursor - 1)];
    if (c < delimiters.size() && delimiters.test(c)) break;
    ++cursor;
  }
  std::u16string token;
  if (cursor > start) {
    token.assign(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(cursor - start)));
  }
  start = cursor + 1;
  // Stops the position at the length plus 1, also when it came in larger, so further calls return
  // empty tokens and leave it there.
  if (start > length + 1) start = length + 1;
  position = static_cast<std::int32_t>(start);
  return token;
}

std::u16string ExtractToken(std::u16string_view text, std::int32_t& position, char16_t delimiter) {
  CharSet delimiters;
  // A delimiter beyond the set's range leaves the set empty, and the whole rest of the text comes
  // back as one token.
  if (delimiter < delimiters.size()) delimiters.set(delimiter);
  return ExtractTokenBySet(text, position, delimiters);
}

}  // namespace quorvel
