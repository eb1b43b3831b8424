#include "tool/command_line.h"

#include <utility>

namespace quorvel {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::size_t SkipBlanks(std::u16string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The end of the program's name at the start, and (into `word`, when given) its text:
// no escapes there, a double quote only opens or closes a part where blanks count as
// letters.
std::size_t ReadProgramName(std::u16string_view text, std::u16string* word = nullptr) {
  bool quoted = false;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == u'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(text[at])) {
      break;
    } else if (word != nullptr) {
      word->push_back(text[at]);
    }
  }
  return at;
}

// The end of the argument that starts at `at`, and (into `word`, when given) its text:
// a blank outside double quotes ends it; 2n backslashes and a double quote give n
// backslashes and open or close a quoted part, 2n+1 give n and the quote itself;
// inside a quoted part "" stands for one double quote and the part goes on.
std::size_t ReadArgument(std::u16string_view text, std::size_t at, std::u16string* word = nullptr) {
  bool quoted = false;
  const auto keep = [word](char16_t c, std::size_t times) {
    if (word != nullptr) word->append(times, c);
  };
  while (at < text.size()) {
    const char16_t c = text[at];
    if (IsBlank(c) && !quoted) break;
    if (c == u'\\') {
      std::size_t end = at;
      while (end < text.size() && text[end] == u'\\') ++end;
      const std::size_t backslashes = end - at;
      if (end < text.size() && text[end] == u'"') {
        keep(u'\\', backslashes / 2);
        if (backslashes % 2 == 1) {
          keep(u'"', 1);
          ++end;
        }
      } else {
        keep(u'\\', backslashes);
      }
      at = end;
      continue;
    }
    if (c == u'"') {
      if (quoted && at + 1 < text.size() && text[at + 1] == u'"') {
        keep(u'"', 1);
        at += 2;
        continue;
      }
      quoted = !quoted;
    } else {
      keep(c, 1);
    }
    ++at;
  }
  return at;
}

// `argument` as a word of a command line that ReadArgument reads back whole: as it
// stands when it holds no blank or double quote and is not empty, else in double quotes,
// with a '\' before each of its own double quotes and the backslashes right before one
// of them, or before the closing quote, doubled.
std::u16string Written(std::u16string_view argument) {
  if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos) {
    return std::u16string(argument);
  }
  std::u16string word(1, u'"');
  std::size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'"') word.append(backslashes + 1, u'\\');
    backslashes = c == u'\\' ? backslashes + 1 : 0;
    word += c;
  }
  word.append(backslashes, u'\\');
  word += u'"';
  return word;
}

}  // namespace

CommandWords::CommandWords(std::u16string line) : line_(std::move(line)) {
  std::u16string word;
  std::size_t at = ReadProgramName(line_, &word);
  for (at = SkipBlanks(line_, at); at < line_.size(); at = SkipBlanks(line_, at)) {
    starts_.push_back(at);
    word.clear();
    at = ReadArgument(line_, at, &word);
    arguments_.push_back(word);
  }
}

CommandWords CommandWords::Of(const std::vector<std::u16string>& arguments) {
  // The program's name is no part of what is read back: an empty one in quotes.
  std::u16string line(u"\"\"");
  for (const std::u16string& argument : arguments) line.append(u" ").append(Written(argument));
  return CommandWords(std::move(line));
}

std::u16string_view CommandWords::Argument(std::size_t n) const {
  return n >= 1 && n <= arguments_.size() ? std::u16string_view(arguments_[n - 1]) : std::u16string_view();
}

std::u16string_view CommandWords::LineFrom(std::size_t n) const {
  if (n < 1 || n > starts_.size()) return {};
  return std::u16string_view(line_).substr(starts_[n - 1]);
}

std::size_t ArgumentReader::Left() const {
  return next_ <= words_->ArgumentCount() ? words_->ArgumentCount() - next_ + 1 : 0;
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
