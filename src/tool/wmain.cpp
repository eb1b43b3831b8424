// The Windows entry point: installs the Win32 implementation of every concept, hands
// the arguments on as UTF-16 texts and returns the program's exit status.

#include <string>
#include <vector>

#include "platform/win32/win32_services.h"
#include "tool/quorvel.h"

int wmain(int argc, wchar_t** argv) {
  quorvel::platform::InstallWin32Services();
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view argument(argv[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  return quorvel::RunQuorvel(arguments);
}
