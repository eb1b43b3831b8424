#pragma once

// What the library needs from the shell: a verb performed on a file through its
// association.

#include <string_view>

namespace quorvel::platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // Asks the shell to perform `verb` ("open", "print") on `path` through its file
  // association, with no owner window; whether the shell managed is not told.
  virtual void ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) = 0;
};

}  // namespace quorvel::platform
