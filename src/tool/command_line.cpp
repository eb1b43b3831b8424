#include "tool/command_line.h"

namespace quorvel {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::size_t SkipBlanks(std::u16string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The end of the program's name at the start: no escapes there, a double quote only
// opens or closes a part where blanks count as letters.
std::size_t EndOfProgramName(std::u16string_view text) {
  bool quoted = false;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == u'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(text[at])) {
      break;
    }
  }
  return at;
}

// The end of the argument that starts at `at`: a blank outside double quotes ends it;
// 2n backslashes and a double quote open or close a quoted part, 2n+1 escape the
// quote; inside a quoted part "" stands for one double quote and the part goes on.
std::size_t EndOfArgument(std::u16string_view text, std::size_t at) {
  bool quoted = false;
  while (at < text.size()) {
    const char16_t c = text[at];
    if (IsBlank(c) && !quoted) break;
    if (c == u'\\') {
      std::size_t end = at;
      while (end < text.size() && text[end] == u'\\') ++end;
      const bool escapes_quote = end < text.size() && text[end] == u'"' && (end - at) % 2 == 1;
      at = escapes_quote ? end + 1 : end;
      continue;
    }
    if (c == u'"') {
      if (quoted && at + 1 < text.size() && text[at + 1] == u'"') {
        at += 2;
        continue;
      }
      quoted = !quoted;
    }
    ++at;
  }
  return at;
}

}  // namespace

std::u16string_view CommandLineAfter(std::u16string_view command_line, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t argument = 0; argument < count && at < command_line.size(); ++argument) {
    at = argument == 0 ? EndOfProgramName(command_line) : EndOfArgument(command_line, at);
    at = SkipBlanks(command_line, at);
  }
  return command_line.substr(at);
}

std::u16string_view ProgramOf(std::u16string_view command_line) {
  if (!command_line.empty() && command_line[0] == u'"') {
    const std::size_t closing = command_line.find(u'"', 1);
    return command_line.substr(
        1, closing == std::u16string_view::npos ? std::u16string_view::npos : closing - 1);
  }
  std::size_t end = 0;
  while (end < command_line.size() && !IsBlank(command_line[end])) ++end;
  return command_line.substr(0, end);
}

bool UnquotedProgramGoesOn(std::u16string_view command_line) {
  if (command_line.empty() || command_line[0] == u'"') return false;
  const std::size_t end = ProgramOf(command_line).size();
  return SkipBlanks(command_line, end) < command_line.size();
}

}  // namespace quorvel
