#pragma once

// The program: one command per run, chosen from its command line, split once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "password_file/password_file.h"

namespace quorvel {

// What the process tells its caller, so a batch file can stop before pg_dump would
// wait at a password prompt: one of the tool's four statuses, or under "-e" the
// program's own status once the program ran, whatever its value. One type for both,
// so that the dispatch never turns a number into a status or back; Code() is the
// number the process ends with.
class ExitStatus {
 public:
  static const ExitStatus Done;     // usage shown, code produced and copied, password set or removed
  static const ExitStatus Refused;  // the argument is not a credential code, or not a valid one
  static const ExitStatus NotDone;  // the command is understood but its job could not be done
  static const ExitStatus Failed;   // an error reached the top-level report (or even the report failed)

  // "-e": the status the program ended with, its 32 bits as the process's own.
  static constexpr ExitStatus OfProgram(std::uint32_t status) { return ExitStatus(static_cast<int>(status)); }

  // The process's exit code.
  constexpr int Code() const { return code_; }

  // For programs written when the statuses were an enumeration, which compared them
  // as static_cast<int>(ExitStatus::Refused).
  [[deprecated("use Code()")]] constexpr explicit operator int() const { return code_; }

  friend constexpr bool operator==(ExitStatus, ExitStatus) = default;

 private:
  constexpr explicit ExitStatus(int code) : code_(code) {}

  int code_;
};

inline constexpr ExitStatus ExitStatus::Done{0};
inline constexpr ExitStatus ExitStatus::Refused{1};
inline constexpr ExitStatus ExitStatus::NotDone{2};
inline constexpr ExitStatus ExitStatus::Failed{3};

// The run of this process: its command line exactly as the system handed it over
// (platform::Environment::CommandLine()), split once into its words, from which the
// command is chosen and takes its arguments, and "-e" its code and the program's line
// as written. Returns the process's exit code: what the program ran ended with, for
// "-e", and the tool's ExitStatus otherwise.
int RunQuorvel();

// The same run with `arguments` as the words after the program's name, first argument
// first: as if the command line were written for them, each quoted as the runtime's
// split gives it back (CommandWords::Of), so that "-e" hands its program the arguments
// after the code.
int RunQuorvel(const std::vector<std::u16string>& arguments);

// Writes the status line of an outcome of the password file on standard output (and,
// for a failed write, its trace line to the debugger output); returns the status the
// process ends with for it. `path` is the file a removal was for, which its line may name.
ExitStatus ReportOutcome(const RemovalOutcome& outcome, std::u16string_view path = {});
ExitStatus ReportOutcome(const WriteOutcome& outcome);

}  // namespace quorvel

// The names that earlier headers gave, for programs written against them, stand in
// tool/compat.h wherever it is installed.
#if __has_include("tool/compat.h")
#include "tool/compat.h"
#endif
