#pragma once

// Starts a Windows program the way a batch file would and collects what it wrote.

#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

struct ChildResult {
  unsigned long exit_code = 0;
  std::string output;  // the exact bytes written to standard output
  std::string errors;  // the bytes written to standard error
};

// Variables set (or replaced) in the child's environment block, on top of ours.
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

// The folder of the running test program, with a trailing backslash.
std::wstring OwnFolder();

// Quotes one argument so the C runtime's parser hands it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// The full command line for `program` (a path) and `arguments`.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

// How long a child may take before it is ended and its test fails.
inline constexpr unsigned long kChildTimeoutMs = 30000;

// Runs `program` with standard output and standard error on pipes, standard input
// empty, and waits until it ends: what it wrote is collected up to then, also when a
// process it started still holds the pipes. A child still running after `timeout_ms`
// is ended, and a std::runtime_error that quotes its output is raised.
ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const Environment& environment = {}, unsigned long timeout_ms = kChildTimeoutMs);

// The same with `tail` after the quoted program as the rest of the command line,
// exactly as given.
ChildResult RunChildWithTail(const std::wstring& program, const std::wstring& tail,
                             const Environment& environment = {});

// The same with `input` as the whole of standard input, on a pipe closed after it.
ChildResult RunChildWithInput(const std::wstring& program, const std::vector<std::wstring>& arguments,
                              const std::string& input, const Environment& environment = {});

// The same with standard output redirected to a new file in the temporary folder.
ChildResult RunChildToFile(const std::wstring& program, const std::vector<std::wstring>& arguments);

// The quorvel.exe beside the running test program.
std::wstring QuorvelExe();

// `text` in the ANSI code page, as the program writes its lines to a pipe or file.
std::string Ansi(const std::wstring& text);

// The code from "Quorvel - Password codificata:  <code>\r\n...", or empty.
std::string CodeFromOutput(const std::string& output);

// What making `code` prints, for a password written in the ANSI code page: the code's
// line, "Copiata negli appunti." and, when the password holds more than ASCII, the hint
// that a server in UTF8 needs --utf8.
std::string CodeMadeOutput(const std::string& code, const std::wstring& password);

// A new empty folder in the temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's path, without a trailing backslash.
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

// Creates `path` with `bytes` as its content.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

// A program that keeps running until Release() or destruction, started with both
// standard streams on pipes.
class HeldChild {
 public:
  HeldChild(const std::wstring& program, const std::vector<std::wstring>& arguments);
  ~HeldChild();
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  // Reads one line of the child's output (without the line end).
  std::string ReadLine();
  // Closes the child's standard input, which tells it to finish, and waits for it.
  unsigned long Release();
  // Ends the child at once, as the system ends a process it is told to stop.
  void Kill();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
  void* output_ = nullptr;
};

}  // namespace quorvel::testing
