// Date-time values and calendar moments (ToDateTimeValue, FromDateTimeValue), which
// the age and the file dates stand on. Every value from 1 January 0001 to the end of
// 31 December 9999 reads as a moment of that calendar, with each field in its range,
// that converts back to the value within a millisecond (the last moment of 9999 also
// holds the values just after it); any other value reads as the zero moment; a moment
// of the calendar comes back unchanged.
//
// Input: text; "t year month day hour minute second millisecond" for a moment (the
// fields brought into their ranges), otherwise a value as strtod reads it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "converting/converting.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

std::string Show(const platform::LocalTime& t) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d %02d:%02d:%02d.%03d (weekday %d)", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.millisecond, t.day_of_week);
  return buffer;
}

// Days on a straight time line from the zero date.
double Instant(double value) {
  const double days = std::trunc(value);
  return days + std::fabs(value - days);
}

bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

bool Same(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.day_of_week == b.day_of_week &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

// Weekday by counting from Saturday 1 January 2000 through whole days.
int Weekday(const platform::LocalTime& t) {
  platform::LocalTime midnight = t;
  midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
  const auto days = static_cast<long long>(std::llround(ToDateTimeValue(midnight))) - 36526;
  return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

// `value` brought into [low, high] by wrapping, as a clock field.
long Into(long value, long low, long high) {
  const long span = high - low + 1;
  return low + ((value % span - low % span) % span + span) % span;
}

void CheckMoment(const std::string& input) {
  const char* at = input.c_str() + 1;
  char* end = nullptr;
  long fields[7];
  for (long& field : fields) {
    field = std::strtol(at, &end, 10);
    at = end;
  }
  platform::LocalTime moment;
  moment.year = static_cast<int>(Into(fields[0], 1, 9999));
  moment.month = static_cast<int>(Into(fields[1], 1, 12));
  moment.day = static_cast<int>(Into(fields[2], 1, DaysIn(moment.year, moment.month)));
  moment.hour = static_cast<int>(Into(fields[3], 0, 23));
  moment.minute = static_cast<int>(Into(fields[4], 0, 59));
  moment.second = static_cast<int>(Into(fields[5], 0, 59));
  moment.millisecond = static_cast<int>(Into(fields[6], 0, 999));
  moment.day_of_week = Weekday(moment);
  const double value = ToDateTimeValue(moment);
  const platform::LocalTime back = FromDateTimeValue(value);
  char number[40];
  std::snprintf(number, sizeof number, "%.17g", value);
  QUORVEL_FUZZ_CHECK(Same(back, moment), Show(moment) + " gave " + number + ", read back as " + Show(back));
}

void CheckValue(double value) {
  const platform::LocalTime moment = FromDateTimeValue(value);
  char number[40];
  std::snprintf(number, sizeof number, "%.17g", value);
  const auto context = [&] { return std::string("value ") + number + " read as " + Show(moment); };
  if (!(value > -693594.0 && value < 2958466.0)) {
    QUORVEL_FUZZ_CHECK(Same(moment, platform::LocalTime{}), context());
    return;
  }
  QUORVEL_FUZZ_CHECK(moment.year >= 1 && moment.year <= 9999, context());
  QUORVEL_FUZZ_CHECK(moment.month >= 1 && moment.month <= 12, context());
  QUORVEL_FUZZ_CHECK(moment.day >= 1 && moment.day <= DaysIn(moment.year, moment.month), context());
  QUORVEL_FUZZ_CHECK(moment.hour >= 0 && moment.hour < 24 && moment.minute >= 0 && moment.minute < 60,
                     context());
  QUORVEL_FUZZ_CHECK(
      moment.second >= 0 && moment.second < 60 && moment.millisecond >= 0 && moment.millisecond < 1000,
      context());
  QUORVEL_FUZZ_CHECK(moment.day_of_week == Weekday(moment), context());
  // Compared as instants: before the zero date the whole days count down while the
  // time of day still counts up, so -2.99999 (day -2 at 23:59) and -1.0 (day -1 at
  // 00:00) are close in time though far apart as numbers.
  const double back = ToDateTimeValue(moment);
  QUORVEL_FUZZ_CHECK(std::fabs(Instant(back) - Instant(value)) * 86400000.0 <= 1.0 + 1e-3,
                     context() + ", which converts back to " + std::to_string(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input.front() == 't') {
    CheckMoment(input);
  } else {
    CheckValue(std::strtod(input.c_str(), nullptr));
  }
  return 0;
}
