#pragma once

// The program: one command per run, chosen by the command-line arguments.

#include <string>
#include <vector>

namespace quorvel {

// What the process tells its caller, so a batch file can stop before pg_dump would
// wait at a password prompt.
enum class ExitStatus : int {
  Done = 0,     // usage shown, code produced and copied, password set or removed
  Refused = 1,  // the argument is not a credential code, or not a valid one
  NotDone = 2,  // the command is understood but its job could not be done
  Failed = 3,   // an error reached the top-level report (or even the report failed)
};

// The strings after the program name, first argument first. The program returns
// what it ran, for "-e", and an ExitStatus otherwise.
int RunQuorvel(const std::vector<std::u16string>& arguments);

}  // namespace quorvel
