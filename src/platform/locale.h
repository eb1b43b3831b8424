#pragma once

// What the library needs from the user's locale: case and letters, the clock and its
// names and formats, number separators, the time zone, the ordinal comparison of
// configuration names, and the translation of messages.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

// A moment of the local clock, as the system reports it.
struct LocalTime {
  int year = 1899;
  int month = 12;       // 1 to 12
  int day = 30;         // 1 to 31
  int day_of_week = 6;  // 0 = Sunday to 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Marks a message identifier of the translation catalogue where it is written, so that
// the build can check that the catalogues hold every one; the text is unchanged.
constexpr std::u16string_view MessageId(std::u16string_view identifier) { return identifier; }

class Locale {
 public:
  virtual ~Locale() = default;

  // --- Case and letters (the user's locale) --------------------------------
  virtual std::u16string UpperCase(std::u16string_view text) = 0;
  // Equal when compared without regard to case.
  virtual bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) = 0;
  virtual bool IsLetter(char16_t c) = 0;
  // Equal as the system's profile reader matches section and key names: unit by unit,
  // each UTF-16 unit upper-cased by the system's simple mapping, nothing ignored and no
  // rule of the user's locale ("Name" equals "NAME"; "Na" U+00AD "me" does not equal
  // "Name", although the locale's comparison would let the soft hyphen pass).
  virtual bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) = 0;

  // --- The clock, dates and names --------------------------------------------
  virtual LocalTime Now() = 0;
  virtual std::u16string ShortDate(const LocalTime& moment) = 0;
  virtual std::u16string LongTime(const LocalTime& moment) = 0;
  // `day_of_week` 0 = Sunday; `month` 1 to 12.
  virtual std::u16string DayName(int day_of_week, bool abbreviated) = 0;
  virtual std::u16string MonthName(int month, bool abbreviated) = 0;
  // The time zone as the system reports it now, or the system's reason when it cannot
  // tell. Biases are minutes: UTC = local + bias + (standard or daylight) bias.
  struct TimeZoneState {
    static constexpr std::uint32_t kNoDaylightSaving = 0;
    static constexpr std::uint32_t kStandardTime = 1;
    static constexpr std::uint32_t kDaylightTime = 2;
    std::uint32_t answer = kNoDaylightSaving;  // which of the three is in force
    std::int32_t bias = 0;
    std::int32_t standard_bias = 0;
    std::int32_t daylight_bias = 0;
  };
  virtual Result<TimeZoneState> TimeZone() = 0;

  // --- Numbers ----------------------------------------------------------------
  // The user's number separators; a locale may use more than one character.
  virtual std::u16string ThousandSeparator() = 0;
  virtual std::u16string DecimalSeparator() = 0;

  // --- Message translation ------------------------------------------------
  // The translation of a message identifier, or the identifier itself.
  virtual std::u16string Translate(std::u16string_view identifier) = 0;
};

}  // namespace quorvel::platform
