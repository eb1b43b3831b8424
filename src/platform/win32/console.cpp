// Code pages and the standard output.

#include "platform/win32/win32_platform.h"

#include <vector>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

class EEncodingError : public Error {
 public:
  explicit EEncodingError(std::u16string message) : Error(u"EEncodingError", std::move(message)) {}
};

}  // namespace

CodePage Win32Platform::AnsiCodePage() { return GetACP(); }

// Best-fit mapping would turn a missing character into a look-alike ("\u0141" into
// "L"), naming another folder or carrying another password; the substitute character
// at least shows that something was lost. The code pages below take no flags at all.
namespace {
DWORD NoBestFitFlags(CodePage code_page) {
  switch (code_page) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 54936:
    case 65000:
    case 65001:
      return 0;
    default:
      return code_page >= 57002 && code_page <= 57011 ? 0 : WC_NO_BEST_FIT_CHARS;
  }
}
}  // namespace

std::string Win32Platform::FromUnicode(std::u16string_view text, CodePage code_page) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const DWORD flags = NoBestFitFlags(code_page);
  const int needed = WideCharToMultiByte(code_page, flags, Wide(text), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw EEncodingError(SystemErrorText(GetLastError()));
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(code_page, flags, Wide(text), length, bytes.data(), needed, nullptr, nullptr);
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

}  // namespace quorvel::platform
