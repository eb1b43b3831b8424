#pragma once

// What the library needs from the process's environment: its variables, the known
// folders, the program's own file, the Windows directory and the command line.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

// Known folders by their CSIDL numbers.
namespace csidl {
inline constexpr int kPersonal = 5;  // the user's documents
inline constexpr int kDesktopDirectory = 16;
inline constexpr int kAppData = 26;  // roaming application data
inline constexpr int kLocalAppData = 28;
inline constexpr int kCommonAppData = 35;
inline constexpr int kSystem = 37;
inline constexpr int kCommonDocuments = 46;
}  // namespace csidl

class Environment {
 public:
  virtual ~Environment() = default;

  // `text` with every %NAME% of an environment variable replaced by its value (names
  // compared without regard to case; other % sequences stay), however long the
  // result. Fails when the system's expansion fails or cuts the result short at its
  // own limit (ERROR_INSUFFICIENT_BUFFER): a cut path would name another file.
  virtual Result<std::u16string> ExpandEnvironment(std::u16string_view text) = 0;
  // The value of one environment variable exactly as set, nothing expanded (a
  // variable set to nothing answers an empty text). Fails with ERROR_ENVVAR_NOT_FOUND
  // when it is not set, which is the usual reason.
  virtual Result<std::u16string> EnvironmentVariable(std::u16string_view name) = 0;
  // The current path of a known folder, without a trailing delimiter. Fails when the
  // folder is unknown or the machine has none, with the shell's reason.
  virtual Result<std::u16string> ShellFolder(int csidl) = 0;
  // The full path of the running program's file; fails when the system cannot tell it,
  // which a running program never meets in practice.
  virtual Result<std::u16string> ModuleFileName() = 0;
  // The Windows directory; fails when the system cannot tell it.
  virtual Result<std::u16string> WindowsDirectory() = 0;
  // This process's command line exactly as the system handed it over, before the
  // runtime split it into arguments. The system always has one.
  virtual std::u16string CommandLine() = 0;
};

}  // namespace quorvel::platform
