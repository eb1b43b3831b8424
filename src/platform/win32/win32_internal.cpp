#include "platform/win32/win32_internal.h"

#include <climits>

namespace quorvel::platform {

Result<int> CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) return Refused(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<int>(size);
}

namespace {

// `text` as fetched without its inserts, with each ("%1", "%12", "%1!s!") replaced by
// `subject`; "%%" is one percent sign, as it would be once formatted.
std::u16string FilledInserts(std::u16string_view text, std::u16string_view subject) {
  const auto digit = [&text](std::size_t at) {
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
  };
  std::u16string filled;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool escape = text[at] == u'%' && at + 1 < text.size();
    if (escape && text[at + 1] == u'%') {
      filled.push_back(u'%');
      ++at;
      continue;
    }
    if (escape && digit(at + 1) && text[at + 1] != u'0') {
      std::size_t end = digit(at + 2) ? at + 3 : at + 2;
      if (end < text.size() && text[end] == u'!') {
        const std::size_t close = text.find(u'!', end + 1);
        if (close != std::u16string_view::npos) end = close + 1;
      }
      filled += subject;
      at = end - 1;
      continue;
    }
    filled.push_back(text[at]);
  }
  return filled;
}

}  // namespace

std::u16string SystemErrorText(DWORD error, std::u16string_view subject) {
  // Fetched without its inserts, which the system would otherwise read from arguments
  // that no caller gave, and filled here.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const ScopeExit free_buffer([&buffer] {
    if (buffer != nullptr) LocalFree(buffer);
  });
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    text = FilledInserts(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length),
                         subject.empty() ? std::u16string_view(u"?") : subject);
  }
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  if (text.empty()) {
    const std::string number = std::to_string(error);
    text = u"System error " + std::u16string(number.begin(), number.end());
  }
  return text;
}

HMODULE LoadSystemLibrary(const wchar_t* dll) {
  if (const HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
  // Windows 7 without its update of 2011 knows no such flag and refuses it as a
  // parameter: there the DLL is named by its path in the system folder, where its own
  // DLLs are then looked for first.
  if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + dll;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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

Result<std::vector<unsigned char>> ProcessAccountSid() {
  static const auto open_process_token =
      BindSecurityFunction<decltype(&::OpenProcessToken)>("OpenProcessToken");
  static const auto get_token_information =
      BindSecurityFunction<decltype(&::GetTokenInformation)>("GetTokenInformation");
  static const auto get_length_sid = BindSecurityFunction<decltype(&::GetLengthSid)>("GetLengthSid");
  if (open_process_token == nullptr || get_token_information == nullptr || get_length_sid == nullptr) {
    return Refused(ERROR_PROC_NOT_FOUND);
  }
  HANDLE raw = nullptr;
  if (!open_process_token(GetCurrentProcess(), TOKEN_QUERY, &raw)) return Refused(GetLastError());
  const Handle token(raw);
  // TOKEN_USER and a SID of at most 15 sub-authorities, aligned as the structure is.
  alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!get_token_information(token.get(), TokenUser, user, sizeof(user), &size))
    return Refused(GetLastError());
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(user)->User.Sid;
  const auto* first = static_cast<const unsigned char*>(sid);
  return std::vector<unsigned char>(first, first + get_length_sid(sid));
}

}  // namespace quorvel::platform
