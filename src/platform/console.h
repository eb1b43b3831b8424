#pragma once

// What the library needs from the system's console: code pages and their conversions,
// the standard streams, a password typed unseen, and the debugger output.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace quorvel::platform {

using CodePage = std::uint32_t;

// Code page of the console's status lines (Western European OEM).
inline constexpr CodePage kCodePage850 = 850;

// Bytes together with the code page they are written in.
struct EncodedText {
  std::string bytes;
  CodePage code_page = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // --- Code pages ---------------------------------------------------------
  // The system's ANSI code page.
  virtual CodePage AnsiCodePage() = 0;
  // Text to bytes of `code_page`; a character the code page lacks becomes the
  // converter's substitute character. Never fails for a code page the system has; for
  // another, fails with the system's code (raised as an EEncodingError).
  virtual Result<std::string> FromUnicode(std::u16string_view text, CodePage code_page) = 0;
  // Bytes of `code_page` to text; fails as FromUnicode does.
  virtual Result<std::u16string> ToUnicode(std::string_view bytes, CodePage code_page) = 0;

  // --- Standard output ----------------------------------------------------
  // The code page of standard output: the console's output code page on a console
  // device, the ANSI code page when redirected to a file or a pipe.
  virtual CodePage StandardOutputCodePage() = 0;
  // Writes all of `bytes`; a failure is the system's refusal.
  virtual Status WriteStandardOutput(std::string_view bytes) = 0;

  // --- Standard error --------------------------------------------------------
  // As for standard output: the console's output code page on a console device, the
  // ANSI code page when redirected.
  virtual CodePage StandardErrorCodePage() = 0;
  // Writes all of `bytes`; a failure is the system's refusal.
  virtual Status WriteStandardError(std::string_view bytes) = 0;

  // --- Asking for a password -------------------------------------------------
  // Whether standard input is a console, where a password can be typed unseen.
  virtual bool StandardInputIsConsole() = 0;
  // Shows `prompt` on the console (never on standard output, which may carry the
  // code), reads one line typed with the echo off and ends the line on the screen.
  // The console's mode is put back on every path, Ctrl+C included. The answer comes
  // without its line end. A failure says why the console could not be read.
  virtual Result<std::u16string> ReadConsolePassword(std::u16string_view prompt) = 0;
  // The bytes of standard input up to the first LF or its end, without the LF and a
  // CR before it; nothing is shown. A failure says why reading failed.
  virtual Result<std::string> ReadStandardInputLine() = 0;

  // --- Debugger output -----------------------------------------------------
  // Hands `text` unchanged to the debugger output; never fails.
  virtual void DebugOutput(std::u16string_view text) = 0;
};

}  // namespace quorvel::platform
