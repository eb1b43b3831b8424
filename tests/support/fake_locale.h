#pragma once

// The locale of the tests: ASCII and Latin-1 case rules, Italian names, dd/mm/yyyy and
// hh:nn:ss, Italian separators, a clock that shows `now` and translations a test sets.

#include <map>
#include <string>
#include <string_view>

#include "platform/locale.h"

namespace quorvel::testing {

class FakeLocale : public platform::Locale {
 public:
  using Concept = platform::Locale;

  platform::LocalTime now{2024, 3, 5, 2, 19, 7, 3, 45};
  std::map<std::u16string, std::u16string> translations;

  std::u16string UpperCase(std::u16string_view text) override;
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  bool IsLetter(char16_t c) override;
  // Unit by unit with the case rules of UpperCase, which map one unit to one unit as
  // the system's simple mapping does.
  bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  platform::LocalTime Now() override { return now; }
  std::u16string ShortDate(const platform::LocalTime& moment) override;
  std::u16string LongTime(const platform::LocalTime& moment) override;
  std::u16string DayName(int day_of_week, bool abbreviated) override;
  std::u16string MonthName(int month, bool abbreviated) override;
  // A zone without daylight saving at UTC.
  platform::Result<TimeZoneState> TimeZone() override { return TimeZoneState{}; }
  std::u16string ThousandSeparator() override { return u"."; }
  std::u16string DecimalSeparator() override { return u","; }
  std::u16string Translate(std::u16string_view identifier) override;
};

}  // namespace quorvel::testing
