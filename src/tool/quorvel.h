#pragma once

// The program: one command per run, chosen by the command-line arguments.

#include <string>
#include <vector>

#include "tool/password_file.h"

namespace quorvel {

// What the process tells its caller, so a batch file can stop before pg_dump would
// wait at a password prompt. Under "-e" it is the program's own status once the
// program ran, whatever its value.
enum class ExitStatus : int {
  Done = 0,     // usage shown, code produced and copied, password set or removed
  Refused = 1,  // the argument is not a credential code, or not a valid one
  NotDone = 2,  // the command is understood but its job could not be done
  Failed = 3,   // an error reached the top-level report (or even the report failed)
};

// The strings after the program name, first argument first. The program returns
// what it ran, for "-e", and an ExitStatus otherwise.
int RunQuorvel(const std::vector<std::u16string>& arguments);

// Writes the status line of an outcome of the password file on standard output (and,
// for a failed write, its trace line to the debugger output); returns the status the
// process ends with for it. `path` is the file a removal was for, which its line may name.
ExitStatus ReportOutcome(RemovalOutcome outcome, std::u16string_view path = {});
ExitStatus ReportOutcome(const WriteOutcome& outcome);

}  // namespace quorvel
