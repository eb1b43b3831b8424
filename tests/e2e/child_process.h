#pragma once

// Starts a Windows program the way a batch file would and collects what it wrote.

#include <string>
#include <vector>

namespace quorvel::testing {

struct ChildResult {
  unsigned long exit_code = 0;
  std::string output;  // the exact bytes written to standard output
};

// The folder of the running test program, with a trailing backslash.
std::wstring OwnFolder();

// Quotes one argument so the C runtime's parser hands it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// The full command line for `program` (a path) and `arguments`.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

// Runs `program` with standard output on a pipe, standard input empty, and waits.
ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments);

// The same with standard output redirected to a new file in the temporary folder.
ChildResult RunChildToFile(const std::wstring& program, const std::vector<std::wstring>& arguments);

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

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
  void* output_ = nullptr;
};

}  // namespace quorvel::testing
