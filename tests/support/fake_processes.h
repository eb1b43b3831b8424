#pragma once

// Processes of the tests: a private file is kept in memory and a program is not run
// but recorded, and ends with `program_status` (or is refused, or lost, as the test
// says). A program is found as "C:\Found\<name>", unless `program_not_found` says why
// it is not.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace quorvel::testing {

class FakeProcesses : public platform::Processes {
 public:
  using Concept = platform::Processes;

  std::optional<platform::SystemError> private_file_refusal;  // when set, no file is made
  std::vector<std::string> private_file_bytes;                // every private file made, in order
  int private_files_held = 0;                                 // the private files alive now
  std::optional<platform::SystemError> program_not_found;
  std::vector<std::u16string> programs_looked_for;
  struct ProgramRun {
    std::u16string program, command_line, variable, value;
    int files_held = 0;      // private files alive while it ran
    std::string file_bytes;  // what the file named by `value` held then
  };
  std::vector<ProgramRun> program_runs;
  std::uint32_t program_status = 0;
  std::optional<platform::SystemError> program_refusal;  // when set, the program does not start
  std::optional<platform::SystemError> program_lost;     // when set, the wait for it fails
  // When set, called as the program would start: for the errors of the runtime that
  // any call may meet (memory running out).
  std::function<void()> program_failure;

  platform::Result<std::unique_ptr<platform::HeldFile>> CreatePrivateFile(std::string_view bytes) override;
  platform::Result<std::u16string> FindProgram(std::u16string_view name) override;
  platform::Result<platform::ProgramEnd> RunProgram(std::u16string_view program,
                                                    std::u16string_view command_line,
                                                    std::u16string_view variable,
                                                    std::u16string_view value) override;
};

}  // namespace quorvel::testing
