#pragma once

// The shell of the tests: it starts nothing and records every verb asked of it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace quorvel::testing {

class FakeShell : public platform::Shell {
 public:
  using Concept = platform::Shell;

  std::vector<std::pair<std::u16string, std::u16string>> shell_calls;  // verb, path

  platform::Status ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) override {
    shell_calls.emplace_back(verb, path);
    return {};
  }
};

}  // namespace quorvel::testing
