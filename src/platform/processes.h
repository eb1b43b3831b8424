#pragma once

// What the library needs to run another program with a login of its own: a file
// private to the account, and the program started and waited for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/result.h"

namespace quorvel::platform {

// A file that exists for as long as the object lives: the system removes it when the
// object goes, and when the process ends in any way, a kill included.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  virtual const std::u16string& Path() const = 0;
};

// How a program that was started ended: with its exit status, or lost to the wait (the
// wait or the reading of its status failed, for the system's reason in `lost`), which
// is no program that could not start.
struct ProgramEnd {
  std::uint32_t status = 0;
  std::optional<SystemError> lost;
};

class Processes {
 public:
  virtual ~Processes() = default;

  // A new file in the account's temporary folder holding `bytes`: a name no other file
  // had, an access list that grants the running account alone (not inherited from the
  // folder), marked temporary, shared for reading only, and removed by the system once
  // the returned object or the process ends. A failure carries the code of the step that
  // failed.
  virtual Result<std::unique_ptr<HeldFile>> CreatePrivateFile(std::string_view bytes) = 0;
  // The file the system starts for `name`, the first word of a command line, as it
  // finds a program: a name with a folder in it ("\", "/" or a drive) as written, made
  // absolute, and its extension as written; a name alone in the program's own folder,
  // the current folder (unless NoDefaultCurrentDirectoryInExePath is set), the
  // system folders and the folders of PATH, in that order, with ".exe" added when it
  // has no extension. A folder is no program. Fails with the system's reason
  // (ERROR_FILE_NOT_FOUND for a name found nowhere).
  //   FindProgram(u"cmd") == u"C:\\Windows\\system32\\cmd.exe"
  virtual Result<std::u16string> FindProgram(std::u16string_view name) = 0;
  // Starts the program file `program` (as FindProgram gives it: nothing is looked for
  // or guessed) with `command_line` as its command line, as written, and `variable`
  // set to `value` in its environment alone, on this console and these standard
  // handles. It is created inside a job that ends it and whatever it starts once this
  // process ends, so that no moment is left when it runs outside it. Waits for it
  // (Ctrl+C and Ctrl+Break are left to it) and answers how it ended. A failure says why
  // it could not be started (the job refused among the reasons), its text naming the
  // program where the system's has a place for it.
  virtual Result<ProgramEnd> RunProgram(std::u16string_view program, std::u16string_view command_line,
                                        std::u16string_view variable, std::u16string_view value) = 0;
};

}  // namespace quorvel::platform
