#pragma once

// The command line as the system hands it over, for a command that passes the rest of
// it on to another program untouched.

#include <cstddef>
#include <string_view>

namespace quorvel {

// What follows the first `count` arguments of `command_line` (the program's name
// counting as the first) and the blanks after them, exactly as written: quotes,
// backslashes and empty arguments included. The arguments are told apart as the C
// runtime tells them apart for main, so the rest begins where its argument `count`
// ended. Empty when there is nothing more.
//   CommandLineAfter(uR"(tool.exe -e z1 "a b" \"c)", 3) == uR"("a b" \"c)"
std::u16string_view CommandLineAfter(std::u16string_view command_line, std::size_t count);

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
