#pragma once

// Helpers shared by the files of the Win32 platform, one file a concern of the system;
// nothing outside src/platform/win32 includes this header.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/locale.h"
#include "platform/result.h"

namespace quorvel::platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

inline const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// A NUL-terminated copy for the API calls that want one.
inline std::wstring Terminated(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A length as the API counts it; beyond that, the refusal the system gives for a
// request too large (ERROR_NOT_ENOUGH_MEMORY).
Result<int> CheckedLength(std::size_t size);

// The system's own description of an error code, without the trailing line break, and
// with every insert of it ("%1 is not a valid application") filled with `subject` (a
// file, a program), or with "?" when there is none: never shown as "%1".
std::u16string SystemErrorText(DWORD error, std::u16string_view subject = {});

// A refusal of the system's as the seam reports it: the code and the system's text for
// it, with what was asked (say, which file could not be opened) when that is given.
inline SystemError Refused(DWORD error, std::u16string context = {}) {
  return {error, SystemErrorText(error), std::move(context)};
}

// A path for the file-system calls (paths.cpp).
std::wstring FileSystemPath(std::u16string_view path);

// A path made absolute and normalised as the system does before it opens anything.
std::wstring NormalisedPath(std::wstring_view path);

// The device the system opens for a path ("NUL" for "C:\dir\nul.txt"), or empty.
std::wstring DeviceName(const std::wstring& path);

SYSTEMTIME ToSystemTime(const LocalTime& moment);
LocalTime FromSystemTime(const SYSTEMTIME& time);

// A text of the user's locale (locale.cpp); empty when the locale has none.
std::u16string LocaleText(LCTYPE type);

// Owns a handle of the system and gives it back through `Close` when it goes:
// CloseHandle for a kernel object, FindClose for a directory search.
// INVALID_HANDLE_VALUE and null both mean none.
template <typename Close>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~OwnedHandle() {
    if (handle_ != nullptr) Close{}(handle_);
  }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle back now rather than at the end of the scope.
  void reset() { OwnedHandle().swap(*this); }
  // Lets go of the handle without closing it, for one the system is to close.
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void swap(OwnedHandle& other) noexcept { std::swap(handle_, other.handle_); }

 private:
  HANDLE handle_ = nullptr;
};

struct CloseKernelHandle {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct CloseSearch {
  void operator()(HANDLE handle) const { FindClose(handle); }
};

using Handle = OwnedHandle<CloseKernelHandle>;
using SearchHandle = OwnedHandle<CloseSearch>;

// Runs `release` as the scope ends, however it ends: for what the system hands out that
// is not a handle (the open clipboard, the socket library, memory to wipe and free).
template <typename Release>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Release release) : release_(std::move(release)) {}
  ~ScopeExit() { release_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Release release_;
};

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  // GetProcAddress hands out a generic pointer; the cast through void(*)() is the
  // documented way to give it its real type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// `dll` from the system folder alone, and what it loads in turn from there too: looked
// for by name, the program's own folder comes first, where anyone who can put a file
// beside it (an unpacked zip, a tools share) would have code of theirs run with the
// password. Null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* dll);

// The library functions of DLLs that a batch-file run does not need, bound on first
// use: every DLL imported at load time is paid for by every run.
template <typename Function>
Function BindOnce(const wchar_t* dll, const char* name) {
  HMODULE module = LoadSystemLibrary(dll);
  return module != nullptr ? Bind<Function>(module, name) : nullptr;
}

// A security function (tokens, access lists, file security): from kernelbase, which
// every process has loaded and which has them all from Windows 8 on, else from
// advapi32. Advapi32 only forwards to kernelbase there, and loading it costs every run
// that needs one of them a tenth of a do-nothing start under wine.
template <typename Function>
Function BindSecurityFunction(const char* name) {
  if (const HMODULE base = GetModuleHandleW(L"kernelbase.dll")) {
    if (const Function function = Bind<Function>(base, name)) return function;
  }
  return BindOnce<Function>(L"advapi32.dll", name);
}

// The security identifier of the account that runs this process, as its token names
// it, or why the token could not be read.
Result<std::vector<unsigned char>> ProcessAccountSid();

}  // namespace quorvel::platform
