#pragma once

// Processes of the tests: a private file is kept in memory and a program is not run
// but recorded, and answers `program_status` (or calls `program_failure` instead). A
// program is found as "C:\Found\<name>", unless `program_not_found` says why it is not.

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

  std::function<void()> private_file_failure;   // when set, called instead of making one
  std::vector<std::string> private_file_bytes;  // every private file made, in order
  int private_files_held = 0;                   // the private files alive now
  std::optional<platform::SystemError> program_not_found;
  std::vector<std::u16string> programs_looked_for;
  struct ProgramRun {
    std::u16string program, command_line, variable, value;
    int files_held = 0;      // private files alive while it ran
    std::string file_bytes;  // what the file named by `value` held then
  };
  std::vector<ProgramRun> program_runs;
  std::uint32_t program_status = 0;
  std::function<void()> program_failure;

  std::unique_ptr<platform::HeldFile> CreatePrivateFile(std::string_view bytes) override;
  platform::Result<std::u16string> FindProgram(std::u16string_view name) override;
  std::uint32_t RunProgram(std::u16string_view program, std::u16string_view command_line,
                           std::u16string_view variable, std::u16string_view value) override;
};

}  // namespace quorvel::testing
