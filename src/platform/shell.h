#pragma once

// What the library needs from the shell: a verb performed on a file through its
// association.

#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // Asks the shell to perform `verb` ("open", "print") on `path` through its file
  // association, with no owner window. Fails with the shell's reason when it could not
  // (no such file, no association for the verb); a caller that only asks may ignore it.
  virtual Status ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) = 0;
};

}  // namespace quorvel::platform
