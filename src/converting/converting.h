#pragma once

// Date-time values, rounding to a step, and the age of a moment in Italian words; the
// text helpers live in converting/text.h, which this header brings along. Pure
// functions: they depend on their arguments, and only where said on the user's
// locale, the clock and the translation look-up.

#include <cstdint>
#include <string>

#include "converting/text.h"
#include "platform/locale.h"

namespace quorvel {

// Date-time value: days since 30 December 1899 00:00, the fraction being the time of
// day, local time; 0 stands for a missing date.
double ToDateTimeValue(const platform::LocalTime& moment);
platform::LocalTime FromDateTimeValue(double value);

// The date-time values of 1 January 0001 and 31 December 9999, the first and the last
// day that FromDateTimeValue reads; beyond them a value is garbage rather than a moment.
inline constexpr double kFirstDayValue = -693'593.0;
inline constexpr double kLastDayValue = 2'958'465.0;

// Whether `value` is a moment of one of those days; false for a value that is not a
// number: IsDateTimeValueInRange(kLastDayValue + 0.75) is true,
// IsDateTimeValueInRange(kLastDayValue + 1) and IsDateTimeValueInRange(kFirstDayValue - 1)
// are false.
constexpr bool IsDateTimeValueInRange(double value) {
  return value > kFirstDayValue - 1 && value < kLastDayValue + 1;
}

// The widest binary floating-point type of the compiler (80-bit with mingw-w64 and
// g++ on x86).
using Extended = long double;

// How RoundWithMode rounds the size of a value in steps. The numbers are those the
// library's callers have always passed; 0 and 3 mean the same.
enum class RoundingMode : std::uint8_t {
  kNearestHalfDown = 0,  // to the nearest step, an exact half down
  kDown = 1,             // toward zero; a hair (1e-9 step) below a whole step counts as it
  kUp = 2,               // away from zero; a hair above a whole step does not count
  kNearestHalfDownToo = 3,
  kNearestHalfEven = 4,  // to the nearest step, an exact half to the even one
  kNearestHalfUp = 5,    // to the nearest step, an exact half up
};

// `value` rounded to a multiple of `step` by `mode`, the sign applied afterwards, so
// that "down" and "up" are toward and away from zero. A step or value of 0 gives the
// value unchanged, and so does a mode outside the enumeration (6 to 255).
//   RoundWithMode(2.5, 1, RoundingMode::kNearestHalfEven) == 2
//   RoundWithMode(7.5, 5, RoundingMode::kUp) == 10
//   RoundWithMode(-7.5, 1, RoundingMode::kDown) == -7
Extended RoundWithMode(Extended value, Extended step, RoundingMode mode);
// The same with the mode as its number: RoundWithMode(2.5, 1, 4) == 2.
Extended RoundWithMode(Extended value, Extended step, std::uint8_t mode);

// 1 when x >= 0, otherwise -1 (also for a value that is not a number).
Extended SignOf(Extended x);
// x when x >= 0, otherwise -x (also for a value that is not a number).
Extended AbsOf(Extended x);

std::u16string GetPrettyAge(double moment, std::uint8_t detail);

}  // namespace quorvel
