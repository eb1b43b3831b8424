#pragma once

// The clipboard of the tests: it keeps what was copied.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clipboard.h"

namespace quorvel::testing {

class FakeClipboard : public platform::Clipboard {
 public:
  using Concept = platform::Clipboard;

  std::optional<std::u16string> text;  // unset until something is copied

  platform::Status SetClipboardText(std::u16string_view copied) override {
    text = std::u16string(copied);
    return {};
  }
};

}  // namespace quorvel::testing
