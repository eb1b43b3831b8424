#pragma once

// The console of the tests: code pages 850, 1252 and 65001 converted in memory, both
// output streams captured, a password answered from a script, the debugger output kept.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/result.h"

namespace quorvel::testing {

class FakeConsole : public platform::Console {
 public:
  using Concept = platform::Console;

  platform::CodePage ansi_code_page = 1252;
  platform::CodePage stdout_code_page = 1252;
  std::string stdout_bytes;         // everything written to standard output
  bool fail_stdout_writes = false;  // every write is refused, as by a pipe whose reader has gone
  std::string stderr_bytes;         // everything written to standard error, in code page 1252
  // Asking for a password: a console answers from `console_answers` in turn and
  // records each prompt; redirected input gives `input_line`. Running out of
  // answers fails the test.
  bool input_is_console = false;
  std::deque<std::u16string> console_answers;
  std::vector<std::u16string> console_prompts;
  std::string input_line;
  int input_line_reads = 0;
  std::vector<std::u16string> debug_lines;  // every text sent to the debugger output

  platform::CodePage AnsiCodePage() override { return ansi_code_page; }
  platform::Result<std::string> FromUnicode(std::u16string_view text, platform::CodePage code_page) override;
  platform::Result<std::u16string> ToUnicode(std::string_view bytes, platform::CodePage code_page) override;
  platform::CodePage StandardOutputCodePage() override { return stdout_code_page; }
  platform::Status WriteStandardOutput(std::string_view bytes) override;
  platform::CodePage StandardErrorCodePage() override { return 1252; }
  platform::Status WriteStandardError(std::string_view bytes) override {
    stderr_bytes += bytes;
    return {};
  }
  bool StandardInputIsConsole() override { return input_is_console; }
  platform::Result<std::u16string> ReadConsolePassword(std::u16string_view prompt) override;
  platform::Result<std::string> ReadStandardInputLine() override {
    ++input_line_reads;
    return input_line;
  }
  void DebugOutput(std::u16string_view text) override { debug_lines.emplace_back(text); }
};

}  // namespace quorvel::testing
