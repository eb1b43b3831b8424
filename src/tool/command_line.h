#pragma once

// The command line as the system hands it over, for a command that passes the rest of
// it on to another program untouched.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// What follows the first `count` arguments of `command_line` (the program's name
// counting as the first) and the blanks after them, exactly as written: quotes,
// backslashes and empty arguments included. The arguments are told apart as the C
// runtime tells them apart for main, so the rest begins where its argument `count`
// ended. Empty when there is nothing more.
//   CommandLineAfter(uR"(tool.exe -e z1 "a b" \"c)", 3) == uR"("a b" \"c)"
std::u16string_view CommandLineAfter(std::u16string_view command_line, std::size_t count);

// A command line split once into its words, as the C runtime splits it for main: each
// argument's text and the place where it begins in the line, so that a command takes
// its own arguments and the rest of the line, as written, from the same split.
//   CommandWords words(uR"(tool.exe -e z1 "a b" \"c)");
//   words.Argument(2) == u"z1", words.Argument(3) == u"a b"
//   words.LineFrom(3) == uR"("a b" \"c)"
class CommandWords {
 public:
  explicit CommandWords(std::u16string line);

  // Argument `n` after the program's name (the first is 1), or empty text beyond the last.
  std::u16string_view Argument(std::size_t n) const;
  // The line from argument `n` on, exactly as written; empty when there is none.
  std::u16string_view LineFrom(std::size_t n) const;
  // How many arguments follow the program's name.
  std::size_t ArgumentCount() const { return arguments_.size(); }

 private:
  std::u16string line_;
  std::vector<std::u16string> arguments_;
  std::vector<std::size_t> starts_;
};

// The program a command line starts, as the system's process creation reads it: the
// text between the leading double quotes, or up to the first blank.
//   ProgramOf(uR"("C:\Program Files\x.exe" -a)") == uR"(C:\Program Files\x.exe)"
std::u16string_view ProgramOf(std::u16string_view command_line);

// Whether the program's name was written without double quotes and more of the line
// follows it after a blank: then the name may be only the first word of a path with
// blanks in it.
//   UnquotedProgramGoesOn(uR"(C:\Program Files\x.exe -a)") == true
//   UnquotedProgramGoesOn(uR"("C:\Program Files\x.exe" -a)") == false
bool UnquotedProgramGoesOn(std::u16string_view command_line);

}  // namespace quorvel
