#pragma once

// The production platform: the Win32 API. DLLs that a batch-file run does not need
// (the clipboard's user32) are bound on first use, so they cost nothing otherwise.

#include <random>

#include "platform/platform.h"

namespace quorvel::platform {

class Win32Platform : public Platform {
 public:
  // Seeds the generator from the clock; create one per process, at start-up.
  Win32Platform();

  CodePage AnsiCodePage() override;
  std::string FromUnicode(std::u16string_view text, CodePage code_page) override;
  std::u16string ToUnicode(std::string_view bytes, CodePage code_page) override;
  CodePage StandardOutputCodePage() override;
  void WriteStandardOutput(std::string_view bytes) override;
  void SetClipboardText(std::u16string_view text) override;
  std::uint32_t RandomBelow(std::uint32_t n) override;

 private:
  std::mt19937 generator_;
};

}  // namespace quorvel::platform
