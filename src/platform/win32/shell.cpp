// Shell verbs; shell32 is bound on first use.

#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

void Win32Platform::ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) {
  using ExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto execute = BindOnce<ExecuteFunction>(L"shell32.dll", "ShellExecuteW");
  if (execute != nullptr)
    execute(nullptr, Terminated(verb).c_str(), Terminated(path).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace quorvel::platform
