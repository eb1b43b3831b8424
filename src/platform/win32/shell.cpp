// Shell verbs; shell32 is bound on first use.

#include "platform/win32/win32_services.h"

#include "platform/win32/win32_internal.h"

// After <windows.h>, whose types it uses.
#include <shellapi.h>

namespace quorvel::platform {

Status Win32Shell::ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) {
  using ExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto execute = BindOnce<ExecuteFunction>(L"shell32.dll", "ShellExecuteW");
  if (execute == nullptr) return Refused(ERROR_PROC_NOT_FOUND);
  const auto answer = reinterpret_cast<INT_PTR>(
      execute(nullptr, Terminated(verb).c_str(), Terminated(path).c_str(), nullptr, nullptr, SW_SHOW));
  if (answer > 32) return {};
  // The shell sets the system's code for its failure; its own answer, a small number
  // of its own, is the fallback for a shell that did not.
  DWORD error = GetLastError();
  if (error == ERROR_SUCCESS)
    error = answer == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(answer);
  return Refused(error);
}

}  // namespace quorvel::platform
