#pragma once

// The tool's names from earlier headers, kept only so that programs written against
// those headers still build: each forwards to what now does the job, and is
// deprecated in its favour, so that such a program is told what to move to. The
// library's own code never includes this header; the build shows it to no library of
// the tree (src/CMakeLists.txt), and the test that checks the forwarding names it on
// purpose. tool/command_line.h, tool/password_file.h and tool/quorvel.h include it
// wherever it is installed, so a program written against earlier headers needs no line
// more.

#include <cstddef>
#include <string>
#include <string_view>

#include "password_file/password_file.h"
#include "tool/command_line.h"
#include "tool/quorvel.h"

namespace quorvel {

// What follows the first `count` arguments of `command_line` (the program's name
// counting as the first) and the blanks after them, exactly as written: the line from
// argument `count` of one split, as CommandWords gives it.
//   CommandLineAfter(uR"(tool.exe -e z1 "a b" \"c)", 3) == uR"("a b" \"c)"
[[deprecated("use CommandWords(line).LineFrom(count)")]] inline std::u16string_view CommandLineAfter(
    std::u16string_view command_line, std::size_t count) {
  if (count == 0) return command_line;
  // The rest is an end of the line: as long as the split's, and so where it begins.
  const std::size_t rest = CommandWords(std::u16string(command_line)).LineFrom(count).size();
  return command_line.substr(command_line.size() - rest);
}

// The removal as it was before it gave an outcome: it does its work and writes the
// tool's line for it. True when no line of the program is left.
[[deprecated("use ReportOutcome(RemoveProgramLine(path), path)")]] inline bool RemovePasswordFile(
    std::u16string_view path) {
  return ReportOutcome(RemoveProgramLine(path), path) == ExitStatus::Done;
}

// The write as it was before it gave an outcome: it does its work and writes the
// tool's line for it. True when the file was written.
[[deprecated("use ReportOutcome(WriteProgramLine(path, credential_line))")]] inline bool WritePasswordFile(
    std::u16string_view path, std::string_view credential_line) {
  return ReportOutcome(WriteProgramLine(path, credential_line)) == ExitStatus::Done;
}

}  // namespace quorvel
