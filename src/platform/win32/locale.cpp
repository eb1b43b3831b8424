// The user's locale: case, letters, dates, names, separators and the time zone.

#include "platform/win32/win32_services.h"

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

// Answers the program's questions about locale by passing them to Windows, with the user's default
// locale for names, separators, formatting and linguistic case. Texts come back through a fixed
// 128-unit buffer whose reported length counts the closing null, so one unit is dropped; a failed
// call gives an empty text. Day names, month names and separators all go through the one lookup
// helper, while dates and times are first turned into the system's own structure. Only the time
// zone query reports a failure with its error code.
std::u16string LocaleText(LCTYPE type) {
  wchar_t buffer[128];
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

std::u16string Win32Locale::UpperCase(std::u16string_view text) {
  // A text the system cannot map (too long for its count, say) stays as it is.
  const Result<int> length = CheckedLength(text.size());
  if (text.empty() || !length) return std::u16string(text);
  const int needed = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, Wide(text), *length, nullptr, 0);
  if (needed <= 0) return std::u16string(text);
  std::u16string upper(static_cast<std::size_t>(needed), u'\0');
  LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, Wide(text), *length,
               reinterpret_cast<wchar_t*>(upper.data()), needed);
  return upper;
}

bool Win32Locale::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Texts too long for the system's count are equal only when they are the same.
  const Result<int> a_length = CheckedLength(a.size());
  const Result<int> b_length = CheckedLength(b.size());
  if (!a_length || !b_length) return a == b;
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Wide(a), *a_length, Wide(b), *b_length) ==
         CSTR_EQUAL;
}

bool Win32Locale::IsLetter(char16_t c) {
  WORD type = 0;
  const wchar_t wide = static_cast<wchar_t>(c);
  return GetStringTypeW(CT_CTYPE1, &wide, 1, &type) && (type & C1_ALPHA) != 0;
}

LocalTime Win32Locale::Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
          now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::u16string Win32Locale::ShortDate(const LocalTime& moment) {
  const SYSTEMTIME time = ToSystemTime(moment);
  wchar_t buffer[128];
  const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

std::u16string Win32Locale::LongTime(const LocalTime& moment) {
  const SYSTEMTIME time = ToSystemTime(moment);
  wchar_t buffer[128];
  const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

std::u16string Win32Locale::DayName(int day_of_week, bool abbreviated) {
  // The locale numbers its days from Monday; Sunday comes seventh.
  const int index = (day_of_week + 6) % 7;
  const LCTYPE first = abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
  return LocaleText(first + static_cast<LCTYPE>(index));
}

std::u16string Win32Locale::MonthName(int month, bool abbreviated) {
  const int index = (month - 1) % 12;
  const LCTYPE first = abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1;
  return LocaleText(first + static_cast<LCTYPE>(index));
}

std::u16string Win32Locale::ThousandSeparator() { return LocaleText(LOCALE_STHOUSAND); }

std::u16string Win32Locale::DecimalSeparator() { return LocaleText(LOCALE_SDECIMAL); }

bool Win32Locale::EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // The simple mapping keeps every unit a unit: texts of other lengths never match, and
  // two empty texts need no call (the system refuses a null text).
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  const Result<int> length = CheckedLength(a.size());
  if (!length) return a == b;
  return CompareStringOrdinal(Wide(a), *length, Wide(b), *length, TRUE) == CSTR_EQUAL;
}

Result<Locale::TimeZoneState> Win32Locale::TimeZone() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD answer = GetTimeZoneInformation(&zone);
  if (answer == TIME_ZONE_ID_INVALID) {
    const DWORD error = GetLastError();
    return Refused(error);
  }
  return TimeZoneState{answer, zone.Bias, zone.StandardBias, zone.DaylightBias};
}

}  // namespace quorvel::platform
