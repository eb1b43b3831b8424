#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace quorvel::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw EOutOfMemory();
  return static_cast<int>(size);
}

// The system's own description of an error code, without the trailing line break.
std::u16string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  }
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  if (text.empty()) {
    const std::string number = std::to_string(error);
    text = u"System error " + std::u16string(number.begin(), number.end());
  }
  return text;
}

class EEncodingError : public Error {
 public:
  explicit EEncodingError(std::u16string message) : Error(u"EEncodingError", std::move(message)) {}
};

// The clipboard functions of user32, looked up the first time they are needed.
struct ClipboardApi {
  decltype(&::OpenClipboard) open = nullptr;
  decltype(&::EmptyClipboard) empty = nullptr;
  decltype(&::SetClipboardData) set_data = nullptr;
  decltype(&::CloseClipboard) close = nullptr;
};

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  // GetProcAddress hands out a generic pointer; the cast through void(*)() is the
  // documented way to give it its real type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const ClipboardApi& Clipboard() {
  static const ClipboardApi api = [] {
    ClipboardApi bound;
    if (HMODULE user32 = LoadLibraryW(L"user32.dll")) {
      bound.open = Bind<decltype(bound.open)>(user32, "OpenClipboard");
      bound.empty = Bind<decltype(bound.empty)>(user32, "EmptyClipboard");
      bound.set_data = Bind<decltype(bound.set_data)>(user32, "SetClipboardData");
      bound.close = Bind<decltype(bound.close)>(user32, "CloseClipboard");
    }
    return bound;
  }();
  return api;
}

}  // namespace

Win32Platform::Win32Platform() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::seed_seq seed{static_cast<unsigned>(counter.LowPart), static_cast<unsigned>(counter.HighPart),
                     static_cast<unsigned>(now.dwLowDateTime), static_cast<unsigned>(now.dwHighDateTime),
                     static_cast<unsigned>(GetCurrentProcessId())};
  generator_.seed(seed);
}

CodePage Win32Platform::AnsiCodePage() { return GetACP(); }

std::string Win32Platform::FromUnicode(std::u16string_view text, CodePage code_page) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed = WideCharToMultiByte(code_page, 0, Wide(text), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw EEncodingError(SystemErrorText(GetLastError()));
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(code_page, 0, Wide(text), length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::u16string Win32Platform::ToUnicode(std::string_view bytes, CodePage code_page) {
  if (bytes.empty()) return {};
  const int length = CheckedLength(bytes.size());
  const int needed = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) throw EEncodingError(SystemErrorText(GetLastError()));
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), needed);
  return text;
}

CodePage Win32Platform::StandardOutputCodePage() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
  }
  return GetACP();
}

void Win32Platform::WriteStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    throw EInOutError(SystemErrorText(ERROR_INVALID_HANDLE));
  }
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), chunk, &written, nullptr)) {
      throw EInOutError(SystemErrorText(GetLastError()));
    }
    if (written == 0) throw EInOutError(SystemErrorText(ERROR_WRITE_FAULT));
    bytes.remove_prefix(written);
  }
}

void Win32Platform::SetClipboardText(std::u16string_view text) {
  const ClipboardApi& api = Clipboard();
  if (api.open == nullptr || api.empty == nullptr || api.set_data == nullptr || api.close == nullptr) {
    throw EClipboardException(u"Cannot open clipboard: " + SystemErrorText(GetLastError()));
  }
  if (!api.open(nullptr)) {
    throw EClipboardException(u"Cannot open clipboard: " + SystemErrorText(GetLastError()));
  }
  struct CloseOnExit {
    const ClipboardApi& api;
    ~CloseOnExit() { api.close(); }
  } closer{api};

  api.empty();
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
  if (api.set_data(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
    throw EOutOfResources();
  }
}

std::uint32_t Win32Platform::RandomBelow(std::uint32_t n) {
  return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(generator_);
}

}  // namespace quorvel::platform
