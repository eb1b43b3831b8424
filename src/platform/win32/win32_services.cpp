// The Win32 implementation of every concept, installed once for the whole run.

#include "platform/win32/win32_services.h"

#include "platform/services.h"
#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

void InstallWin32Services() {
  // Every DLL loaded from now on, also by the system's own DLLs on their behalf, comes
  // from the system folder alone, never from the program's folder or the current one,
  // where anyone who can put a file beside the program would have their code run with
  // the password. Bound, not imported: Windows 7 without its update of 2011 lacks it,
  // and there LoadSystemLibrary names each DLL by its path.
  using DefaultDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  if (const auto set_default_directories =
          Bind<DefaultDirectoriesFunction>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")) {
    set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  // Made on the first call and kept until the process ends, as the concepts are used
  // up to its last line.
  static Win32Console console;
  static Win32Clipboard clipboard;
  static Win32Environment environment;
  static Win32Machine machine;
  static Win32Locale locale;
  static Win32Files files;
  static Win32Shell shell;
  static Win32DataProtection data_protection;
  static Win32Processes processes;
  Install<Console>(&console);
  Install<Clipboard>(&clipboard);
  Install<Environment>(&environment);
  Install<Machine>(&machine);
  Install<Locale>(&locale);
  Install<Files>(&files);
  Install<Shell>(&shell);
  Install<DataProtection>(&data_protection);
  Install<Processes>(&processes);
}

}  // namespace quorvel::platform
