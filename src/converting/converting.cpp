#include "converting/converting.h"
#include "platform/locale.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvel {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// 30 December 1899, the zero of date-time values, counted in days from 1 January 1970.
constexpr std::int64_t kZeroDateFrom1970 = -25'569;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - b * FloorDiv(a, b); }

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar. Months
// outside 1 to 12 carry into the year and days beyond the month into the next ones,
// so a moment whose fields overflow still lands on a well-defined day.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year += FloorDiv(month - 1, 12);
  month = FloorMod(month - 1, 12) + 1;
  // Counting years from March puts the leap day last, where it disturbs nothing.
  if (month <= 2) --year;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146'097 + day_of_era - 719'468;
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

CivilDate CivilFromDays(std::int64_t days_from_1970) {
  const std::int64_t z = days_from_1970 + 719'468;
  const std::int64_t era = FloorDiv(z, 146'097);
  const std::int64_t day_of_era = z - era * 146'097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1'460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t march_month = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<int>(day_of_year - (153 * march_month + 2) / 5 + 1);
  const auto month = static_cast<int>(march_month < 10 ? march_month + 3 : march_month - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The moment as a count of milliseconds on a straight time line from the zero date,
// rounded to the millisecond. A negative value keeps its time of day as a positive
// fraction (-1.25 is 29 December 1899, 06:00), so whole days and the fraction are
// taken apart before they are put on the line. `value` must be finite and of a
// magnitude whose milliseconds fit 64 bits.
std::int64_t MillisecondsOf(double value) {
  const double days = std::trunc(value);
  const double fraction = std::fabs(value - days);
  return static_cast<std::int64_t>(days) * kMsPerDay +
         static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(kMsPerDay)));
}

// --- Words of GetPrettyAge ---------------------------------------------------------
// Identifiers of the translation catalogue; the text after "|" is a note for the
// translator and never reaches the user.

struct UnitWords {
  std::u16string_view singular;
  std::u16string_view plural;
};

constexpr std::u16string_view kNowWord = platform::MessageId(u"Adesso| Now for GetPrettyAge");
constexpr UnitWords kSecondWords{platform::MessageId(u"un secondo| second for GetPrettyAge"),
                                 platform::MessageId(u"secondi| seconds for GetPrettyAge")};
constexpr UnitWords kMinuteWords{platform::MessageId(u"un minuto| one minute for GetPrettyAge"),
                                 platform::MessageId(u"minuti| minutes for GetPrettyAge")};
constexpr UnitWords kHourWords{platform::MessageId(u"un'ora| one hour for GetPrettyAge"),
                               platform::MessageId(u"ore| hours for GetPrettyAge")};
constexpr UnitWords kDayWords{platform::MessageId(u"un giorno| one day for GetPrettyAge"),
                              platform::MessageId(u"giorni| days for GetPrettyAge")};
constexpr UnitWords kMonthWords{platform::MessageId(u"un mese| one month for GetPrettyAge"),
                                platform::MessageId(u"mesi| months for GetPrettyAge")};
constexpr UnitWords kYearWords{platform::MessageId(u"un anno| one year for GetPrettyAge"),
                               platform::MessageId(u"anni| years for GetPrettyAge")};

// Unit lengths in milliseconds: a year of 365.25 days and a month of a twelfth of it.
constexpr std::int64_t kMsPerYear = 31'557'600'000;
constexpr std::int64_t kMsPerMonth = 2'629'800'000;
constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerSecond = 1'000;

std::u16string Word(std::u16string_view identifier) {
  return TextBeforeChar(platform::Use<platform::Locale>().Translate(identifier), u'|');
}

// A count of 0 reads as the singular too: 30 seconds ago is "un minuto", not "0 minuti".
std::u16string MainUnit(std::int64_t count, const UnitWords& words) {
  return count > 1 ? DecimalText(count) + u" " + Word(words.plural) : Word(words.singular);
}

void AppendRemainder(std::u16string& text, std::int64_t count, const UnitWords& words) {
  if (count == 1) {
    text += u" " + Word(words.singular);
  } else if (count > 1) {
    text += u" " + DecimalText(count) + u" " + Word(words.plural);
  }
}

// What is left of `count` after the whole multiples of `step`, by the same round-down
// the library uses everywhere else.
std::int64_t Remainder(std::int64_t count, std::int64_t step) {
  const auto extended_count = static_cast<Extended>(count);
  const Extended whole = RoundWithMode(extended_count, static_cast<Extended>(step), RoundingMode::kDown);
  return static_cast<std::int64_t>(std::llround(extended_count - whole));
}

}  // namespace

double ToDateTimeValue(const platform::LocalTime& moment) {
  const std::int64_t date = DaysFromCivil(moment.year, moment.month, moment.day) - kZeroDateFrom1970;
  const std::int64_t time_of_day =
      ((std::int64_t{moment.hour} * 60 + moment.minute) * 60 + moment.second) * 1'000 + moment.millisecond;
  // A time of day beyond 24 hours carries into the days. The days are never turned
  // into milliseconds: for fields of any int value that product would overflow.
  const std::int64_t days = date + FloorDiv(time_of_day, kMsPerDay);
  const double fraction =
      static_cast<double>(FloorMod(time_of_day, kMsPerDay)) / static_cast<double>(kMsPerDay);
  // Before the zero date the time of day still counts forward from midnight, so it
  // moves the value away from zero: 29 December 1899, 06:00 is -1.25.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

platform::LocalTime FromDateTimeValue(double value) {
  // A value beyond the days it reads would overflow the fields.
  if (!IsDateTimeValueInRange(value)) return {};
  // Rounding to the millisecond must not carry the last moments of 31 December 9999
  // into a year the values do not reach.
  constexpr auto kLastMillisecond = static_cast<std::int64_t>(kLastDayValue + 1) * kMsPerDay - 1;
  const std::int64_t line = std::min(MillisecondsOf(value), kLastMillisecond);
  const std::int64_t days = FloorDiv(line, kMsPerDay);
  auto time_of_day = static_cast<int>(FloorMod(line, kMsPerDay));
  const CivilDate date = CivilFromDays(days + kZeroDateFrom1970);

  platform::LocalTime moment;
  moment.year = static_cast<int>(date.year);
  moment.month = date.month;
  moment.day = date.day;
  // The zero date was a Saturday.
  moment.day_of_week = static_cast<int>(FloorMod(days + 6, 7));
  moment.millisecond = time_of_day % 1'000;
  time_of_day /= 1'000;
  moment.second = time_of_day % 60;
  time_of_day /= 60;
  moment.minute = time_of_day % 60;
  moment.hour = time_of_day / 60;
  return moment;
}

Extended RoundWithMode(Extended value, Extended step, std::uint8_t mode) {
  return RoundWithMode(value, step, static_cast<RoundingMode>(mode));
}

Extended RoundWithMode(Extended value, Extended step, RoundingMode mode) {
  if (step == 0 || value == 0) return value;
  // A quotient within this of a whole number counts as that number, so that a step
  // such as 0.1, which binary fractions cannot hold, rounds as a person expects.
  constexpr Extended kTolerance = 1e-9L;
  Extended q = SignOf(value) * value / step;
  // The quotient is kept as its whole part and its fraction, both exact, and one step
  // is added to the whole part only: q + 1 itself would round to the next even number
  // just below a power of two (2 - 2^-63 + 1 is 3 in extended precision).
  Extended whole = std::trunc(q);
  const Extended fraction = q - whole;
  switch (mode) {
    case RoundingMode::kDown:
      if (std::trunc(q + kTolerance) > whole) whole += 1;
      // A negative fraction takes the sum down to the whole number below, whether it
      // borrows from a positive whole part or lies below a negative one.
      q = fraction < 0 ? whole - 1 : whole;
      break;
    case RoundingMode::kUp:
      q = fraction > kTolerance ? whole + 1 : whole;
      break;
    case RoundingMode::kNearestHalfDown:
    case RoundingMode::kNearestHalfDownToo:
      q = fraction - 0.5L > kTolerance ? whole + 1 : whole;
      break;
    case RoundingMode::kNearestHalfEven:
      // The default rounding direction breaks ties to even. Unlike a conversion to a
      // 64-bit integer it cannot overflow: a quotient beyond that range is already whole.
      q = std::nearbyint(q);
      break;
    case RoundingMode::kNearestHalfUp:
      q = fraction > 0.499999999L ? whole + 1 : whole;
      break;
    default:
      break;
  }
  return SignOf(value) * (step * q);
}

Extended SignOf(Extended x) { return x >= 0 ? 1.0L : -1.0L; }

Extended AbsOf(Extended x) { return x >= 0 ? x : -x; }

std::u16string GetPrettyAge(double moment, std::uint8_t detail) {
  const double now = ToDateTimeValue(platform::Use<platform::Locale>().Now());
  // Decided before anything is counted: a missing date, a moment in the future or one
  // that is not a number has no age, and would not fit the millisecond line anyway.
  if (!(moment > 10 && moment <= now)) return {};

  const std::int64_t elapsed = MillisecondsOf(now) - MillisecondsOf(moment);
  const auto years = static_cast<std::int32_t>(elapsed / kMsPerYear);
  const auto months = static_cast<std::int32_t>(elapsed / kMsPerMonth);
  const auto days = static_cast<std::int32_t>(elapsed / kMsPerDay);
  const std::int64_t hours = elapsed / kMsPerHour;
  const std::int64_t minutes = elapsed / kMsPerMinute;
  const std::int64_t seconds = elapsed / kMsPerSecond;

  if (seconds < 6) return Word(kNowWord);

  std::u16string text;
  if (minutes < 60) {
    text = MainUnit(minutes, kMinuteWords);
    if (detail >= 2) AppendRemainder(text, Remainder(seconds, 60), kSecondWords);
  } else if (hours < 24) {
    text = MainUnit(hours, kHourWords);
    if (detail >= 2) AppendRemainder(text, Remainder(minutes, 60), kMinuteWords);
    if (detail >= 3) AppendRemainder(text, Remainder(seconds, 60), kSecondWords);
  } else if (months < 1) {
    text = MainUnit(days, kDayWords);
    if (detail >= 2) AppendRemainder(text, Remainder(hours, 24), kHourWords);
    if (detail >= 3) AppendRemainder(text, Remainder(minutes, 60), kMinuteWords);
  } else if (months < 12) {
    text = MainUnit(months, kMonthWords);
    if (detail >= 2) AppendRemainder(text, Remainder(days, 30), kDayWords);
    if (detail >= 3) AppendRemainder(text, Remainder(hours, 24), kHourWords);
  } else {
    text = MainUnit(years, kYearWords);
    if (detail >= 2) AppendRemainder(text, Remainder(months, 12), kMonthWords);
    if (detail >= 3) AppendRemainder(text, Remainder(days, 30), kDayWords);
  }
  return text;
}

}  // namespace quorvel
