#pragma once

// Everything the library and the tool need from the operating system goes through
// this one interface. Production installs the Win32 implementation at start-up;
// tests may install a fake for answers the real system cannot give on demand.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace quorvel::platform {

using CodePage = std::uint32_t;

// Code page of the console's status lines (Western European OEM).
inline constexpr CodePage kCodePage850 = 850;

// Bytes together with the code page they are written in.
struct EncodedText {
  std::string bytes;
  CodePage code_page = 0;
};

// The clipboard could not be opened; the message holds the system's description.
class EClipboardException : public Error {
 public:
  explicit EClipboardException(std::u16string message) : Error(u"EClipboardException", std::move(message)) {}
};

// The system refused memory or a handle for a resource such as clipboard data.
class EOutOfResources : public Error {
 public:
  EOutOfResources() : Error(u"EOutOfResources", u"Out of system resources") {}
};

// Reading or writing a standard stream failed.
class EInOutError : public Error {
 public:
  explicit EInOutError(std::u16string message) : Error(u"EInOutError", std::move(message)) {}
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Code pages ---------------------------------------------------------
  // The system's ANSI code page.
  virtual CodePage AnsiCodePage() = 0;
  // Text to bytes of `code_page`; a character the code page lacks becomes the
  // converter's substitute character. Never fails for a code page the system has.
  virtual std::string FromUnicode(std::u16string_view text, CodePage code_page) = 0;
  // Bytes of `code_page` to text.
  virtual std::u16string ToUnicode(std::string_view bytes, CodePage code_page) = 0;

  // --- Standard output ----------------------------------------------------
  // The code page of standard output: the console's output code page on a console
  // device, the ANSI code page when redirected to a file or a pipe.
  virtual CodePage StandardOutputCodePage() = 0;
  // Writes all of `bytes`; raises EInOutError when the system refuses.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;

  // --- Clipboard ----------------------------------------------------------
  // Empties the clipboard and leaves `text` as its only content, as Unicode text.
  // Raises EClipboardException when the clipboard cannot be opened and
  // EOutOfResources when the text cannot be stored.
  virtual void SetClipboardText(std::u16string_view text) = 0;

  // --- Pseudo-random numbers ----------------------------------------------
  // A uniform integer in [0, n) from the process-wide generator, which was seeded
  // once from a clock when the platform was created. `n` must be above 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;
};

// The installed platform. Calling it before anything was installed is a
// programming error and aborts.
Platform& Current();

// Installs `platform` (not owned) and returns the one it replaces, which may be null.
Platform* Install(Platform* platform);

// Installs a platform for the lifetime of a scope, then puts the previous one back.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform) : previous_(Install(&platform)) {}
  ~ScopedPlatform() { Install(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace quorvel::platform
