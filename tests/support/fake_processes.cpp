/*
 * Lets a test check what a caller asked of the process service and in which order. Creating a
 * private file appends its bytes to a list and returns a handle that keeps a counter raised while
 * it lives. Running a program copies that counter and the newest bytes into its record, so a
 * caller has to create its file before the run for the record to show it.
 */
#include "fake_processes.h"

#include <utility>

namespace quorvel::testing {

namespace {

// Holds a reference to the owner's counter, so the fake must outlive each handle. Copying is
// deleted because a copy would lower the counter twice for one raise.
class MemoryFile : public platform::HeldFile {
 public:
  MemoryFile(std::u16string path, int& held) : path_(std::move(path)), held_(held) { ++held_; }
  ~MemoryFile() override { --held_; }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::u16string& Path() const override { return path_; }

 private:
  std::u16string path_;
  int& held_;
};

}  // namespace

platform::Result<std::unique_ptr<platform::HeldFile>> FakeProcesses::CreatePrivateFile(
    std::string_view bytes) {
  if (private_file_refusal) return *private_file_refusal;
  private_file_bytes.emplace_back(bytes);
  // Counted after the append, so the first file is private-1.conf.
  const std::string number = std::to_string(private_file_bytes.size());
  return std::unique_ptr<platform::HeldFile>(std::make_unique<MemoryFile>(
      u"C:\\Temp\\private-" + std::u16string(number.begin(), number.end()) + u".conf", private_files_held));
}

platform::Result<std::u16string> FakeProcesses::FindProgram(std::u16string_view name) {
  programs_looked_for.emplace_back(name);
  if (program_not_found) return *program_not_found;
  return u"C:\\Found\\" + std::u16string(name);
}

platform::Result<platform::ProgramEnd> FakeProcesses::RunProgram(std::u16string_view program,
                                                                 std::u16string_view command_line,
                                                                 std::u16string_view variable,
                                                                 std::u16string_view value) {
  // Called before anything is recorded: if it throws, program_runs gains no entry.
  if (program_failure) program_failure();
  if (program_refusal) return *program_refusal;
  ProgramRun run{std::u16string(program), std::u16string(command_line), std::u16string(variable),
                 std::u16string(value),   private_files_held,           {}};
  // The file a run names is the latest one made.
  if (!private_file_bytes.empty()) run.file_bytes = private_file_bytes.back();
  program_runs.push_back(std::move(run));
  return platform::ProgramEnd{program_status, program_lost};
}

}  // namespace quorvel::testing
