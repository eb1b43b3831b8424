// The clipboard; user32 is bound on first use.

#include "platform/win32/win32_platform.h"

#include <cstring>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

void Win32Platform::SetClipboardText(std::u16string_view text) {
  static const auto open = BindOnce<decltype(&::OpenClipboard)>(L"user32.dll", "OpenClipboard");
  static const auto empty = BindOnce<decltype(&::EmptyClipboard)>(L"user32.dll", "EmptyClipboard");
  static const auto set_data = BindOnce<decltype(&::SetClipboardData)>(L"user32.dll", "SetClipboardData");
  static const auto close = BindOnce<decltype(&::CloseClipboard)>(L"user32.dll", "CloseClipboard");
  if (open == nullptr || empty == nullptr || set_data == nullptr || close == nullptr || !open(nullptr)) {
    throw EClipboardException(u"Cannot open clipboard: " + SystemErrorText(GetLastError()));
  }
  struct CloseOnExit {
    decltype(&::CloseClipboard) close;
    ~CloseOnExit() { close(); }
  } closer{close};

  empty();
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw EOutOfResources();
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    throw EOutOfResources();
  }
  std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
  static_cast<char16_t*>(target)[text.size()] = u'\0';
  GlobalUnlock(memory);
  // On success the clipboard owns the memory; on failure it is still ours.
  if (set_data(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
    throw EOutOfResources();
  }
}

}  // namespace quorvel::platform
