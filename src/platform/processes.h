#pragma once

// What the library needs to run another program with a login of its own: a file
// private to the account, and the program started and waited for.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

namespace quorvel::platform {

// A file that exists for as long as the object lives: the system removes it when the
// object goes, and when the process ends in any way, a kill included.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  virtual const std::u16string& Path() const = 0;
};

// The program was started, but waiting for it or reading its status failed: the run
// went wrong after the start, so it is not reported as a program that could not start.
class EWaitError : public EOSError {
 public:
  EWaitError(std::uint32_t code, std::u16string message)
      : EOSError(u"EWaitError", code, std::move(message)) {}
};

class Processes {
 public:
  virtual ~Processes() = default;

  // A new file in the account's temporary folder holding `bytes`: a name no other file
  // had, an access list that grants the running account alone (not inherited from the
  // folder), marked temporary, shared for reading only, and removed by the system once
  // the returned object or the process ends. Raises EOSError, with the code of the step
  // that failed, when it cannot be made.
  virtual std::unique_ptr<HeldFile> CreatePrivateFile(std::string_view bytes) = 0;
  // Starts `command_line` as the system's process creation reads it (the program a
  // path, or a name looked for on the PATH with ".exe" added), with `variable` set to
  // `value` in its environment alone, on this console and these standard handles, in a
  // job that ends it and whatever it starts once this process ends. Waits for it
  // (Ctrl+C and Ctrl+Break are left to it) and returns its exit status. Raises
  // EOSError with the system's code when it cannot be started, and EWaitError when the
  // wait or the reading of its status fails.
  virtual std::uint32_t RunProgram(std::u16string_view command_line, std::u16string_view variable,
                                   std::u16string_view value) = 0;
};

}  // namespace quorvel::platform
