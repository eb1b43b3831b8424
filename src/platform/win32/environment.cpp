// The environment: its variables, known folders, the program's own file, the Windows
// directory and the command line.

#include "platform/win32/win32_services.h"

#include <shlobj.h>
#include <cwchar>
#include <vector>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// The code of a failure the shell reports as an HRESULT: a system error wrapped in one
// gives its own code back, any other HRESULT stands as it is.
DWORD CodeOf(HRESULT result) {
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
}

}  // namespace

Result<std::u16string> Win32Environment::ExpandEnvironment(std::u16string_view text) {
  const std::wstring source = Terminated(text);
  std::vector<wchar_t> buffer(2048);
  // The environment may change between two calls; a few retries are plenty.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The answer counts the terminator; a larger one than the buffer asks for a retry.
    const DWORD needed =
        ExpandEnvironmentStringsW(source.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) return Refused(GetLastError());
    if (needed <= buffer.size()) {
      // The system's expansion has a limit of its own near 32K characters: some systems
      // stop there and still answer with the full count, or with the buffer's size. A
      // text shorter than the count was cut short, and a cut text would name another
      // file ("...\postg" for "...\postgresql\pgpass.conf"): it counts as failed.
      const std::size_t length = wcsnlen(buffer.data(), buffer.size());
      if (length + 1 != needed) return Refused(ERROR_INSUFFICIENT_BUFFER);
      return FromWide(buffer.data(), length);
    }
    buffer.resize(needed);
  }
  return Refused(ERROR_INSUFFICIENT_BUFFER);
}

Result<std::u16string> Win32Environment::ShellFolder(int csidl) {
  using FolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  static const auto folder_path = BindOnce<FolderPathFunction>(L"shell32.dll", "SHGetFolderPathW");
  if (folder_path == nullptr) return Refused(ERROR_PROC_NOT_FOUND);
  wchar_t buffer[261] = {};
  if (const HRESULT result = folder_path(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
      FAILED(result)) {
    return Refused(CodeOf(result));
  }
  return FromWide(buffer, wcsnlen(buffer, 261));
}

Result<std::u16string> Win32Environment::ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return Refused(GetLastError());
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

Result<std::u16string> Win32Environment::WindowsDirectory() {
  wchar_t buffer[1024];
  const UINT length = GetWindowsDirectoryW(buffer, 1024);
  if (length == 0) return Refused(GetLastError());
  if (length >= 1024) return Refused(ERROR_INSUFFICIENT_BUFFER);
  return FromWide(buffer, length);
}

Result<std::u16string> Win32Environment::EnvironmentVariable(std::u16string_view name) {
  const std::wstring wide_name = Terminated(name);
  std::vector<wchar_t> buffer(512);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // An empty value also answers 0, without an error.
    if (length == 0) {
      if (const DWORD error = GetLastError(); error != ERROR_SUCCESS) return Refused(error);
      return std::u16string();
    }
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(length);
  }
}

std::u16string Win32Environment::CommandLine() {
  const wchar_t* const line = GetCommandLineW();
  return FromWide(line, std::wstring_view(line).size());
}

}  // namespace quorvel::platform
