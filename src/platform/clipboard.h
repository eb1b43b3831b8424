#pragma once

// What the library needs from the system's clipboard.

#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

namespace quorvel::platform {

// The clipboard could not be opened; the message holds the system's description.
class EClipboardException : public EOSError {
 public:
  EClipboardException(std::uint32_t code, std::u16string message)
      : EOSError(u"EClipboardException", code, std::move(message)) {}
  explicit EClipboardException(std::u16string message) : EClipboardException(0, std::move(message)) {}
};

// The system refused memory or a handle for a resource such as clipboard data.
class EOutOfResources : public EOSError {
 public:
  explicit EOutOfResources(std::uint32_t code = 0)
      : EOSError(u"EOutOfResources", code, u"Out of system resources") {}
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Empties the clipboard and leaves `text` as its only content, as Unicode text.
  // Raises EClipboardException when the clipboard cannot be opened and
  // EOutOfResources when the text cannot be stored, each with the system's code.
  virtual void SetClipboardText(std::u16string_view text) = 0;
};

}  // namespace quorvel::platform
