// The version resources and shell verbs; version.dll and shell32 are bound on first use.

#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

std::optional<std::string> Win32Platform::VersionResource(std::u16string_view path) {
  using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  static const auto info_size = BindOnce<SizeFunction>(L"version.dll", "GetFileVersionInfoSizeW");
  static const auto info = BindOnce<InfoFunction>(L"version.dll", "GetFileVersionInfoW");
  if (info_size == nullptr || info == nullptr) return std::nullopt;
  const std::wstring name = Terminated(path);
  DWORD ignored = 0;
  const DWORD size = info_size(name.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string resource(size, '\0');
  if (!info(name.c_str(), 0, size, resource.data())) return std::nullopt;
  return resource;
}

void Win32Platform::ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) {
  using ExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto execute = BindOnce<ExecuteFunction>(L"shell32.dll", "ShellExecuteW");
  if (execute != nullptr)
    execute(nullptr, Terminated(verb).c_str(), Terminated(path).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace quorvel::platform
