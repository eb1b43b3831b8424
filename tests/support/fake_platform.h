#pragma once

// A platform for tests: code pages 850, 1252 and 65001 converted in memory, standard
// output captured, a clipboard that can be told to fail, and a scripted generator.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace quorvel::testing {

class FakePlatform : public platform::Platform {
 public:
  platform::CodePage ansi_code_page = 1252;
  platform::CodePage stdout_code_page = 1252;

  std::string stdout_bytes;         // everything written to standard output
  bool fail_stdout_writes = false;  // every write raises EInOutError

  std::optional<std::u16string> clipboard;  // unset until something is copied
  std::function<void()> clipboard_failure;  // when set, called instead of copying

  std::deque<std::uint32_t> random_values;  // drawn first (each taken modulo n)
  int random_calls = 0;

  platform::CodePage AnsiCodePage() override { return ansi_code_page; }
  std::string FromUnicode(std::u16string_view text, platform::CodePage code_page) override;
  std::u16string ToUnicode(std::string_view bytes, platform::CodePage code_page) override;
  platform::CodePage StandardOutputCodePage() override { return stdout_code_page; }
  void WriteStandardOutput(std::string_view bytes) override;
  void SetClipboardText(std::u16string_view text) override;
  std::uint32_t RandomBelow(std::uint32_t n) override;

 private:
  std::uint32_t state_ = 12345;
};

}  // namespace quorvel::testing
