// The clipboard; user32 is bound on first use.

#include "platform/win32/win32_services.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// Puts a copy of `bytes` on the open clipboard in `format`, in moveable global memory
// that the clipboard then owns. Fails when the system has no memory to give or refuses
// the data.
Status SetOwnedData(decltype(&::SetClipboardData) set_data, UINT format, const void* bytes,
                    std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return Refused(GetLastError());
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    return Refused(error);
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(memory);
  // On success the clipboard owns the memory; on failure it is still ours.
  if (set_data(format, memory) == nullptr) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    return Refused(error);
  }
  return {};
}

}  // namespace

Status Win32Clipboard::SetClipboardText(std::u16string_view text) {
  static const auto open = BindOnce<decltype(&::OpenClipboard)>(L"user32.dll", "OpenClipboard");
  static const auto empty = BindOnce<decltype(&::EmptyClipboard)>(L"user32.dll", "EmptyClipboard");
  static const auto set_data = BindOnce<decltype(&::SetClipboardData)>(L"user32.dll", "SetClipboardData");
  static const auto close = BindOnce<decltype(&::CloseClipboard)>(L"user32.dll", "CloseClipboard");
  static const auto register_format =
      BindOnce<decltype(&::RegisterClipboardFormatW)>(L"user32.dll", "RegisterClipboardFormatW");
  if (open == nullptr || empty == nullptr || set_data == nullptr || close == nullptr ||
      register_format == nullptr || !open(nullptr)) {
    return Refused(GetLastError(), std::u16string(kCannotOpenClipboard));
  }
  const ScopeExit close_clipboard([] { close(); });

  empty();
  // A credential code is as good as the password in a batch file: the system keeps it
  // out of the clipboard history, out of the cloud clipboard and away from clipboard
  // monitors when these formats stand beside it, as password managers leave them. They
  // go in first, so a code is never left on the clipboard without them.
  const DWORD no = 0;
  for (const wchar_t* name : {L"ExcludeClipboardContentFromMonitorProcessing",
                              L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"}) {
    const UINT format = register_format(name);
    if (format == 0) return Refused(GetLastError());
    if (Status set = SetOwnedData(set_data, format, &no, sizeof(no)); !set) return set;
  }
  const std::u16string terminated(text);
  return SetOwnedData(set_data, CF_UNICODETEXT, terminated.c_str(),
                      (terminated.size() + 1) * sizeof(char16_t));
}

}  // namespace quorvel::platform
