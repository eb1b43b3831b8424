/*
 * Turns values between the program's own types and those of the Win32 API: sizes to int lengths,
 * error codes to text, and LocalTime to and from SYSTEMTIME, keeping no state between calls.
 */
#include "platform/win32/win32_internal.h"

#include <climits>

namespace quorvel::platform {

int CheckedLength(std::size_t size) {
  // 2147483647 still passes; one more would turn negative in the cast, so it throws instead.
  if (size > static_cast<std::size_t>(INT_MAX)) throw EOutOfMemory();
  return static_cast<int>(size);
}

// The system's own description of an error code, without the trailing line break.
std::u16string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  // The system allocates the text and stores its address in buffer, hence the cast; no arguments
  // are passed, so inserts such as %1 must stay as written.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const ScopeExit free_buffer([&buffer] {
    if (buffer != nullptr) LocalFree(buffer);
  });
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  }
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  // The result is never empty: code 12345, if the system had no text for it, would give "System
  // error 12345".
  if (text.empty()) {
    const std::string number = std::to_string(error);
    text = u"System error " + std::u16string(number.begin(), number.end());
  }
  return text;
}

SYSTEMTIME ToSystemTime(const LocalTime& moment) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(moment.year);
  time.wMonth = static_cast<WORD>(moment.month);
  time.wDay = static_cast<WORD>(moment.day);
  time.wDayOfWeek = static_cast<WORD>(moment.day_of_week);
  time.wHour = static_cast<WORD>(moment.hour);
  time.wMinute = static_cast<WORD>(moment.minute);
  time.wSecond = static_cast<WORD>(moment.second);
  time.wMilliseconds = static_cast<WORD>(moment.millisecond);
  return time;
}

LocalTime FromSystemTime(const SYSTEMTIME& time) {
  // Filled by position, so this order must match LocalTime's.
  return {time.wYear, time.wMonth,  time.wDay,    time.wDayOfWeek,
          time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

}  // namespace quorvel::platform
