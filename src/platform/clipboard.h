#pragma once

// What the library needs from the system's clipboard.

#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

// The context of a failure to open the clipboard, as the error raised from it begins.
inline constexpr std::u16string_view kCannotOpenClipboard = u"Cannot open clipboard: ";

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Empties the clipboard and leaves `text` as its only content, as Unicode text. A
  // failure carries the system's code and text; when the clipboard could not be opened
  // its context is kCannotOpenClipboard, and when the text could not be stored it has
  // none.
  virtual Status SetClipboardText(std::u16string_view text) = 0;
};

// Raises a failure of SetClipboardText as the errors that the top-level report names:
// EClipboardException ("Cannot open clipboard: " and the system's text) when the
// clipboard could not be opened, EOutOfResources when the text could not be stored.
[[noreturn]] inline void RaiseClipboardFailure(const SystemError& failure) {
  if (failure.context == kCannotOpenClipboard) throw EClipboardException(failure.code, failure.Message());
  throw EOutOfResources(failure.code);
}

}  // namespace quorvel::platform
