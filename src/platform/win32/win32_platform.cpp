// The platform object itself: the generator seeded and the DLL search set at start-up.

#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

Win32Platform::Win32Platform() {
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
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::seed_seq seed{static_cast<unsigned>(counter.LowPart), static_cast<unsigned>(counter.HighPart),
                     static_cast<unsigned>(now.dwLowDateTime), static_cast<unsigned>(now.dwHighDateTime),
                     static_cast<unsigned>(GetCurrentProcessId())};
  generator_.seed(seed);
}

}  // namespace quorvel::platform
