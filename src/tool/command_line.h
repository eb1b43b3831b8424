#pragma once

// The command line as the system hands it over, split once: the tool chooses its
// command and reads the command's arguments from its words, and a command that passes
// the rest of the line on to another program takes that rest, untouched, from the
// same split.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A command line split once into its words, as the C runtime splits it for main: each
// argument's text and the place where it begins in the line, so that a command takes
// its own arguments and the rest of the line, as written, from the same split.
//   CommandWords words(uR"(tool.exe -e z1 "a b" \"c)");
//   words.Argument(2) == u"z1", words.Argument(3) == u"a b"
//   words.LineFrom(3) == uR"("a b" \"c)"
class CommandWords {
 public:
  explicit CommandWords(std::u16string line);

  // The words of the line written for `arguments` after a program's name, as a program
  // that starts another one writes it: each argument as it stands, or in double quotes
  // with its own quotes and the backslashes before them escaped where the split would
  // otherwise cut or change it, so that the split gives exactly `arguments` back.
  //   CommandWords::Of({u"-e", u"z1", u"a b"}).LineFrom(3) == uR"("a b")"
  static CommandWords Of(const std::vector<std::u16string>& arguments);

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

// The arguments of a split command line read in order, from the first after the
// program's name: the dispatch takes the command's name, the command its own arguments
// after it, and a command that hands the rest on takes the line from where it stopped.
// No command names a position: each takes what comes next.
//   CommandWords words(uR"(tool.exe -e z1 "a b" \"c)");
//   ArgumentReader in(words);
//   in.Take() == u"-e", in.Take() == u"z1", in.RestOfLine() == uR"("a b" \"c)"
class ArgumentReader {
 public:
  // Reads `words`, which must outlive the reader.
  explicit ArgumentReader(const CommandWords& words) : words_(&words) {}

  // The next argument, which the reader then moves past; empty text beyond the last.
  std::u16string_view Take() { return words_->Argument(next_++); }
  // The next argument, staying before it; empty text beyond the last.
  std::u16string_view Next() const { return words_->Argument(next_); }
  // How many arguments are left, the next one included.
  std::size_t Left() const;
  // The line from the next argument on, exactly as written; empty when there is none.
  std::u16string_view RestOfLine() const { return words_->LineFrom(next_); }

 private:
  const CommandWords* words_;
  std::size_t next_ = 1;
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

// The names that earlier headers gave (CommandLineAfter), for programs written against
// them, stand in tool/compat.h wherever it is installed.
#if __has_include("tool/compat.h")
#include "tool/compat.h"
#endif
