// The Windows entry point: installs the Win32 implementation of every concept and runs
// the tool on its command line as the system hands it over, which the tool splits
// itself, once; returns the program's exit status.

#include "platform/win32/win32_services.h"
#include "tool/quorvel.h"

int wmain() {
  quorvel::platform::InstallWin32Services();
  return quorvel::RunQuorvel();
}
