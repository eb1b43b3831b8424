// Code pages, the standard streams, asking for a password, and the debugger output.

#include "platform/win32/win32_services.h"

#include <atomic>
#include <vector>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

CodePage Win32Console::AnsiCodePage() { return GetACP(); }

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

Result<std::string> Win32Console::FromUnicode(std::u16string_view text, CodePage code_page) {
  if (text.empty()) return std::string();
  const Result<int> length = CheckedLength(text.size());
  if (!length) return length.Failure();
  const DWORD flags = NoBestFitFlags(code_page);
  const int needed = WideCharToMultiByte(code_page, flags, Wide(text), *length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return Refused(GetLastError());
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(code_page, flags, Wide(text), *length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

Result<std::u16string> Win32Console::ToUnicode(std::string_view bytes, CodePage code_page) {
  if (bytes.empty()) return std::u16string();
  const Result<int> length = CheckedLength(bytes.size());
  if (!length) return length.Failure();
  const int needed = MultiByteToWideChar(code_page, 0, bytes.data(), *length, nullptr, 0);
  if (needed <= 0) return Refused(GetLastError());
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), *length, reinterpret_cast<wchar_t*>(text.data()), needed);
  return text;
}

namespace {

// A console device writes in its output code page; a file or a pipe takes ANSI bytes.
CodePage StreamCodePage(DWORD stream) {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(stream), &mode)) {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
  }
  return GetACP();
}

Status WriteStream(DWORD stream, std::string_view bytes) {
  const HANDLE output = GetStdHandle(stream);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return Refused(ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), chunk, &written, nullptr)) return Refused(GetLastError());
    if (written == 0) return Refused(ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
  return {};
}

}  // namespace

CodePage Win32Console::StandardOutputCodePage() { return StreamCodePage(STD_OUTPUT_HANDLE); }

Status Win32Console::WriteStandardOutput(std::string_view bytes) {
  return WriteStream(STD_OUTPUT_HANDLE, bytes);
}

CodePage Win32Console::StandardErrorCodePage() { return StreamCodePage(STD_ERROR_HANDLE); }

Status Win32Console::WriteStandardError(std::string_view bytes) {
  return WriteStream(STD_ERROR_HANDLE, bytes);
}

namespace {

// The console input whose echo is off, and the mode to give back to it. Ctrl+C ends
// the process from another thread, past every destructor: the handler below puts the
// echo back first, or the shell would go on without it.
std::atomic<HANDLE> hidden_input{nullptr};
std::atomic<DWORD> mode_to_restore{0};

BOOL WINAPI RestoreEchoOnBreak(DWORD) {
  if (HANDLE input = hidden_input.exchange(nullptr)) SetConsoleMode(input, mode_to_restore.load());
  return FALSE;  // the default handler still ends the process
}

// The echo is off from construction to destruction, on every path out; Failure() says
// why it could not be turned off, and then nothing was changed.
class EchoOff {
 public:
  EchoOff(HANDLE input, DWORD mode) : input_(input), mode_(mode) {
    mode_to_restore.store(mode);
    hidden_input.store(input);
    SetConsoleCtrlHandler(RestoreEchoOnBreak, TRUE);
    // Line input, so the console does the editing keys; processed input, so Ctrl+C
    // still breaks off.
    if (!SetConsoleMode(input,
                        (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT})) {
      const DWORD error = GetLastError();
      Restore();
      failure_ = error;
    }
  }
  ~EchoOff() { Restore(); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  // The system's code when the echo could not be turned off, else ERROR_SUCCESS.
  DWORD Failure() const { return failure_; }

 private:
  void Restore() {
    if (hidden_input.exchange(nullptr) != nullptr) SetConsoleMode(input_, mode_);
    SetConsoleCtrlHandler(RestoreEchoOnBreak, FALSE);
  }
  HANDLE input_;
  DWORD mode_;
  DWORD failure_ = ERROR_SUCCESS;
};

// Where a prompt goes: the console's own screen buffer, so that it shows even when
// standard output and standard error are redirected; standard error when there is
// no screen buffer to open.
void ShowOnConsole(std::u16string_view text) {
  const Handle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  const HANDLE target = screen ? screen.get() : GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (!WriteConsoleW(target, Wide(text), static_cast<DWORD>(text.size()), &written, nullptr)) {
    // Standard error redirected: the prompts are ASCII, so any code page shows them.
    const std::string bytes(text.begin(), text.end());
    WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace

bool Win32Console::StandardInputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

Result<std::u16string> Win32Console::ReadConsolePassword(std::u16string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return Refused(GetLastError());
  ShowOnConsole(prompt);
  std::u16string answer;
  {
    const EchoOff echo_off(input, mode);
    if (echo_off.Failure() != ERROR_SUCCESS) return Refused(echo_off.Failure());
    wchar_t chunk[256];
    for (;;) {
      DWORD got = 0;
      if (!ReadConsoleW(input, chunk, 256, &got, nullptr)) {
        const DWORD error = GetLastError();
        SecureZeroMemory(chunk, sizeof(chunk));
        SecureZeroMemory(answer.data(), answer.size() * sizeof(char16_t));
        return Refused(error);
      }
      answer.append(reinterpret_cast<const char16_t*>(chunk), got);
      SecureZeroMemory(chunk, sizeof(chunk));
      // A line longer than the buffer comes in several reads; nothing read means the
      // input has ended.
      if (got == 0 || answer.find(u'\n') != std::u16string::npos) break;
    }
  }
  // The Enter that ended the line was not echoed either.
  ShowOnConsole(u"\r\n");
  const std::size_t end = answer.find(u'\n');
  if (end != std::u16string::npos) answer.erase(end);
  if (!answer.empty() && answer.back() == u'\r') answer.pop_back();
  return answer;
}

Result<std::string> Win32Console::ReadStandardInputLine() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return line;  // no input at all
  // One byte at a time, so nothing after the line is taken from a caller that shares
  // the input.
  for (;;) {
    char byte = 0;
    DWORD got = 0;
    if (!ReadFile(input, &byte, 1, &got, nullptr)) {
      const DWORD error = GetLastError();
      // The writer of a pipe has closed it: the input has ended.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return Refused(error);
    }
    if (got == 0 || byte == '\n') break;
    line.push_back(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Win32Console::DebugOutput(std::u16string_view text) { OutputDebugStringW(Terminated(text).c_str()); }

}  // namespace quorvel::platform
