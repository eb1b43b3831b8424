#include "converting/converting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fake_locale.h"
#include "installed.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// Prints every field, weekday included, since a mismatch in any one of them fails SameMoment.
std::string Show(const platform::LocalTime& t) {
  return std::to_string(t.year) + '-' + std::to_string(t.month) + '-' + std::to_string(t.day) + " dow " +
         std::to_string(t.day_of_week) + ' ' + std::to_string(t.hour) + ':' + std::to_string(t.minute) + ':' +
         std::to_string(t.second) + '.' + std::to_string(t.millisecond);
}

// The weekday is compared too, so a conversion that gets the date right but the weekday wrong
// still fails.
bool SameMoment(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.day_of_week == b.day_of_week &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

// Helpers that ask the locale or the translation look-up get answers from a fake, so
// the Windows build checks the same rules as the native one.
class Converting : public ::testing::Test {
 protected:
  // The moment `ms` milliseconds before the fake's now.
  double Ago(std::int64_t ms) const {
    return ToDateTimeValue(locale.now) - static_cast<double>(ms) / 86400000.0;
  }

  testing::Installed<testing::FakeLocale> locale;
};

// --- Numbers ---------------------------------------------------------------------------

TEST_F(Converting, RoundWithModeWorkedValues) {
  // The value is divided by the step, the quotient is brought to a whole number by the mode, and
  // the result is that many steps. For 7.5 with step 5 the quotient is 1.5, so mode 1 gives 1
  // step, 5, and mode 2 gives 2 steps, 10.
  const struct {
    Extended value;
    Extended step;
    std::uint8_t mode;
    Extended expected;
  } cases[] = {
      // An exact half: modes 0, 1, 3 go down, 2 and 5 up, 4 to the even neighbour.
      {2.5L, 1, 0, 2},
      {2.5L, 1, 1, 2},
      {2.5L, 1, 2, 3},
      {2.5L, 1, 3, 2},
      {2.5L, 1, 4, 2},
      {2.5L, 1, 5, 3},
      {3.5L, 1, 0, 3},
      {3.5L, 1, 1, 3},
      {3.5L, 1, 2, 4},
      {3.5L, 1, 3, 3},
      {3.5L, 1, 4, 4},
      {3.5L, 1, 5, 4},
      {0.5L, 1, 4, 0},
      {1.5L, 1, 4, 2},
      // 1.5 steps of 5.
      {7.5L, 5, 0, 5},
      {7.5L, 5, 1, 5},
      {7.5L, 5, 2, 10},
      {7.5L, 5, 3, 5},
      {7.5L, 5, 4, 10},
      {7.5L, 5, 5, 10},
      {7.2L, 5, 2, 10},
      {7.2L, 5, 1, 5},
      {7.2L, 5, 0, 5},
      {7.2L, 5, 5, 5},
      // The sign of the value carries over to the result.
      {-7.5L, 1, 1, -7},
      {-7.5L, 1, 2, -8},
      {-2.5L, 1, 4, -2},
      {-7.2L, 5, 2, -10},
      // Within 1e-9 of a whole number of steps counts as that number.
      {2.9999999995L, 1, 1, 3},
      {2.999999L, 1, 1, 2},
      {3.0000000005L, 1, 2, 3},
      {3.000001L, 1, 2, 4},
      {2.5000000005L, 1, 0, 2},
      {2.500001L, 1, 0, 3},
      {2.500001L, 1, 3, 3},
      {2.4999999995L, 1, 5, 3},
      {2.4999999L, 1, 5, 2},
      // Decimal steps that binary cannot hold.
      {0.3L, 0.1L, 1, 0.3L},
      {0.7L, 0.1L, 2, 0.7L},
      // Nothing to do.
      {7.3L, 0, 2, 7.3L},
      {0, 5, 2, 0},
      // Far beyond a 64-bit integer: ties-to-even leaves the whole quotient alone.
      {1e30L, 1, 4, 1e30L},
  };
  // The comparison is made in double with an absolute margin, so the 1e30 case has to match
  // exactly: neighbouring doubles there are far more than 1e-12 apart.
  for (const auto& c : cases) {
    // Whole results are exact; decimal steps may leave a last-bit difference.
    EXPECT_NEAR(static_cast<double>(RoundWithMode(c.value, c.step, c.mode)), static_cast<double>(c.expected),
                1e-12)
        << static_cast<double>(c.value) << " step " << static_cast<double>(c.step) << " mode " << int{c.mode};
  }
}

TEST_F(Converting, RoundWithModeTheModesByName) {
  const struct {
    RoundingMode mode;
    std::uint8_t number;
    Extended two_and_a_half;
    Extended three_and_a_half;
    // Half of 1e-9 below 3, so it snaps to 3 before the mode is applied; even kDown gives 3 and
    // not 2.
    Extended a_hair_below_three;  // 2.9999999995
  } cases[] = {
      {RoundingMode::kNearestHalfDown, 0, 2, 3, 3},
      {RoundingMode::kDown, 1, 2, 3, 3},
      {RoundingMode::kUp, 2, 3, 4, 3},
      {RoundingMode::kNearestHalfDownToo, 3, 2, 3, 3},
      {RoundingMode::kNearestHalfEven, 4, 2, 4, 3},
      {RoundingMode::kNearestHalfUp, 5, 3, 4, 3},
  };
  for (const auto& c : cases) {
    // Pins the numeric value of each name, since callers may pass the mode as a plain number.
    EXPECT_EQ(static_cast<std::uint8_t>(c.mode), c.number);
    EXPECT_EQ(RoundWithMode(2.5L, 1, c.mode), c.two_and_a_half) << int{c.number};
    EXPECT_EQ(RoundWithMode(3.5L, 1, c.mode), c.three_and_a_half) << int{c.number};
    EXPECT_EQ(RoundWithMode(2.9999999995L, 1, c.mode), c.a_hair_below_three) << int{c.number};
    // With a positive step the modes act on the magnitude: kDown takes -2.5 to -2, toward zero,
    // and kUp takes it to -3.
    EXPECT_EQ(RoundWithMode(-2.5L, 1, c.mode), -c.two_and_a_half) << int{c.number};
  }
  // 2.9999 is 1e-4 short of 3, well outside the 1e-9 tolerance, so kDown really goes down; 2.0001
  // is the same case for kUp.
  EXPECT_EQ(RoundWithMode(2.9999L, 1, RoundingMode::kDown), 2);
  EXPECT_EQ(RoundWithMode(2.0001L, 1, RoundingMode::kUp), 3);
}

TEST_F(Converting, RoundWithModeModesAbove5LeaveTheValue) {
  // The smallest unused number, its neighbour, the first with the top bit set and the largest a
  // byte can hold. Rounding to the nearest step would give 7.25 and -5, so an untouched value is
  // easy to tell apart.
  for (const int mode : {6, 7, 128, 255}) {
    EXPECT_NEAR(static_cast<double>(RoundWithMode(7.3L, 0.25L, static_cast<std::uint8_t>(mode))), 7.3, 1e-12)
        << mode;
    EXPECT_NEAR(static_cast<double>(RoundWithMode(-7.3L, 5, static_cast<std::uint8_t>(mode))), -7.3, 1e-12)
        << mode;
  }
}

TEST_F(Converting, RoundWithModeNotANumberAndInfinityPassThroughEveryMode) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended infinity = std::numeric_limits<Extended>::infinity();
  // Mode 6 is included so that the path for unknown modes is covered as well.
  for (int mode = 0; mode <= 6; ++mode) {
    const auto m = static_cast<std::uint8_t>(mode);
    EXPECT_TRUE(std::isnan(RoundWithMode(nan, 1, m))) << mode;
    EXPECT_TRUE(std::isnan(RoundWithMode(1, nan, m))) << mode;
    EXPECT_TRUE(std::isinf(RoundWithMode(infinity, 1, m))) << mode;
  }
}

// Just below a power of two the quotient plus one step is not representable and once
// rounded up to the next even number: 2 - 2^-63 gave 3 where 2 is right.
TEST_F(Converting, RoundWithModeQuotientsJustBelowAPowerOfTwoStayBelowIt) {
  struct Case {
    Extended value;
    std::uint8_t mode;
    Extended expected;
  };
  // The largest Extended below 2. It lies within 1e-9 of 2, so modes 0 to 5 all have to give 2.
  const Extended below2 = std::nextafter(2.0L, 0.0L);
  // The bracket is the gap between 4096 and its lower neighbour, so this value lies four such gaps
  // below 4096, not directly next to it.
  const Extended below4096 = 4096.0L - 4 * (4096.0L - std::nextafter(4096.0L, 0.0L));
  const Case cases[] = {
      {below2, 0, 2},       {below2, 1, 2},   {below2, 2, 2},       {below2, 3, 2},
      {below2, 4, 2},       {below2, 5, 2},   {below4096, 1, 4096}, {below4096, 2, 4096},
      {below4096, 5, 4096}, {-below2, 1, -2}, {-below2, 2, -2},     {below2, 6, below2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundWithMode(c.value, 1, c.mode), c.expected)
        << static_cast<double>(c.value) << " mode " << int{c.mode};
  }
  // A negative step makes the quotient negative: mode 1 moves it toward minus infinity
  // (-2.5 to -3 steps of -1), and one a hair beyond a whole number counts as that one.
  EXPECT_EQ(RoundWithMode(2.5L, -1, 1), 3);
  // The quotient is -2.0000000005. Without the tolerance mode 1 would take it on to -3 steps of
  // -1, which is 3.
  EXPECT_EQ(RoundWithMode(2.0000000005L, -1, 1), 2);
}

TEST_F(Converting, SignOfAndAbsOf) {
  const Extended infinity = std::numeric_limits<Extended>::infinity();
  const struct {
    Extended x;
    Extended sign;
    Extended abs;
  } cases[] = {
      {2.5L, 1, 2.5L}, {-2.5L, -1, 2.5L}, {0, 1, 0}, {-infinity, -1, infinity}, {infinity, 1, infinity},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignOf(c.x), c.sign) << static_cast<double>(c.x);
    EXPECT_EQ(AbsOf(c.x), c.abs) << static_cast<double>(c.x);
  }
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  // NaN is neither above nor below zero, yet it gets -1, and its own sign bit makes no difference.
  EXPECT_EQ(SignOf(nan), -1);
  EXPECT_EQ(SignOf(-nan), -1);
  EXPECT_TRUE(std::isnan(AbsOf(nan)));
  // Negative zero is not below zero, so it comes back as it is.
  EXPECT_EQ(SignOf(-0.0L), 1);
  // Read from the sign bit because 0 and -0 compare equal, so EXPECT_EQ could not tell them apart.
  EXPECT_TRUE(std::signbit(AbsOf(-0.0L)));
}

// --- Date-time values ---------------------------------------------------------------------

TEST_F(Converting, DateTimeKnownMomentsBothWays) {
  // A value is the number of days since 30 December 1899, with the time of day as a fraction;
  // weekdays run from 0 for Sunday. For days before the start the fraction is still added forward
  // in time: -1.25 is day -1, 29 December, plus a quarter of a day, 06:00. In the 2024 case
  // 19:07:03.045 is 68,823,045 ms after midnight.
  const struct {
    platform::LocalTime moment;
    double value;
  } cases[] = {
      {{1899, 12, 30, 6, 0, 0, 0, 0}, 0},
      {{1899, 12, 30, 6, 6, 0, 0, 0}, 0.25},
      {{1899, 12, 31, 0, 12, 0, 0, 0}, 1.5},
      {{1900, 1, 1, 1, 0, 0, 0, 0}, 2},
      {{1900, 1, 9, 2, 0, 0, 0, 0}, 10},
      {{1900, 3, 1, 4, 0, 0, 0, 0}, 61},  // 1900 had no 29 February
      {{2000, 2, 29, 2, 18, 0, 0, 0}, 36585.75},
      {{2024, 3, 5, 2, 19, 7, 3, 45}, 45356 + 68823045.0 / 86400000},
      {{1899, 12, 29, 5, 6, 0, 0, 0}, -1.25},  // the time of day still counts from midnight
      {{1, 1, 1, 1, 0, 0, 0, 0}, -693593},
      {{9999, 12, 31, 5, 23, 59, 59, 999}, 2958465 + 86399999.0 / 86400000},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ToDateTimeValue(c.moment), c.value) << Show(c.moment);
    const platform::LocalTime back = FromDateTimeValue(c.value);
    EXPECT_TRUE(SameMoment(back, c.moment)) << c.value << " gave " << Show(back);
  }
}

TEST_F(Converting, DateTimeEveryDayFromYear1To9999FollowsTheCalendar) {
  // Year 1 starts here, and each later day is judged against the one before it, so this first
  // moment has to be right on its own.
  platform::LocalTime previous = FromDateTimeValue(-693593);
  ASSERT_TRUE(SameMoment(previous, {1, 1, 1, 1, 0, 0, 0, 0})) << Show(previous);
  // More than 3.6 million days, which is why the loop uses ASSERT: one wrong rule would otherwise
  // print a message for a large share of them.
  for (int day = -693592; day <= 2958465; ++day) {
    const platform::LocalTime t = FromDateTimeValue(day);
    // The three conditions allow only a step to the next day, month or year. They do not check
    // month lengths themselves; the fixed end date after the loop catches a leap day too many or
    // too few.
    const bool next_in_month =
        t.year == previous.year && t.month == previous.month && t.day == previous.day + 1;
    const bool next_month = t.year == previous.year && t.month == previous.month + 1 && t.day == 1;
    const bool next_year = t.year == previous.year + 1 && t.month == 1 && previous.month == 12 && t.day == 1;
    ASSERT_TRUE(next_in_month || next_month || next_year) << Show(previous) << " then " << Show(t);
    ASSERT_EQ(t.day_of_week, (previous.day_of_week + 1) % 7) << Show(t);
    // Exact equality is fine here because whole day numbers of this size have no rounding in a
    // double.
    ASSERT_EQ(ToDateTimeValue(t), day) << Show(t);
    previous = t;
  }
  // The count of days in between fixes the number of leap days.
  EXPECT_TRUE(SameMoment(previous, {9999, 12, 31, 5, 0, 0, 0, 0})) << Show(previous);
}

TEST_F(Converting, DateTimeMillisecondsSurviveTheRoundTrip) {
  // Days spread over the whole range, each with a different time of day, and the two
  // ends of the day.
  for (int day = -693593; day <= 2958465; day += 997) {
    // The product needs 64 bits, and adding a full day before the second remainder makes negative
    // results positive. Day -693593 gives -5,492,562,967, remainder -49,362,967, and so 37,037,033
    // ms, which is 10:17:17.033.
    const auto spread =
        static_cast<int>((static_cast<std::int64_t>(day) * 7919 % 86400000 + 86400000) % 86400000);
    // The last value is one millisecond before midnight, where careless rounding would move the
    // result to the next day.
    for (const int ms_of_day : {0, 1, spread, 86399999}) {
      // Supplies the date and weekday; only the time fields are replaced below, so the whole
      // record can be compared afterwards.
      platform::LocalTime t = FromDateTimeValue(day);
      t.hour = ms_of_day / 3600000;
      t.minute = ms_of_day / 60000 % 60;
      t.second = ms_of_day / 1000 % 60;
      t.millisecond = ms_of_day % 1000;
      const platform::LocalTime back = FromDateTimeValue(ToDateTimeValue(t));
      ASSERT_TRUE(SameMoment(back, t)) << Show(t) << " came back as " << Show(back);
    }
  }
}

TEST_F(Converting, DateTimeFieldsBeyondTheirRangeCarryOver) {
  EXPECT_EQ(ToDateTimeValue({1899, 12, 30, 0, 24, 0, 0, 0}), 1);
  // Month 13 of 1899 is January 1900. The weekday passed as 0 in these calls is not the real one
  // and plays no part in the result.
  EXPECT_EQ(ToDateTimeValue({1899, 13, 30, 0, 0, 0, 0, 0}), ToDateTimeValue({1900, 1, 30, 0, 0, 0, 0, 0}));
  // February 1900 had 28 days, so its 30th day is 2 March.
  EXPECT_EQ(ToDateTimeValue({1900, 2, 30, 0, 0, 0, 0, 0}), ToDateTimeValue({1900, 3, 2, 0, 0, 0, 0, 0}));
  // One millisecond before day 0 is 29 December at 23:59:59.999. That is day -1, and its time of
  // day is written as a fraction away from zero, so the value is near -2, not just below 0.
  EXPECT_EQ(ToDateTimeValue({1899, 12, 30, 0, 0, 0, 0, -1}), -1 - 86399999.0 / 86400000);
}

TEST_F(Converting, DateTimeFieldsFarOutsideTheCalendarDoNotOverflow) {
  // 300 million years is about 1.1e11 days: as milliseconds beyond 64 bits.
  const double value = ToDateTimeValue({300'000'000, 1, 1, 0, 0, 0, 0, 0});
  EXPECT_GT(value, 1e11);
  // Midnight must give a whole number of days even at this distance.
  EXPECT_EQ(value, std::trunc(value));
  // Two billion hours are 7.2e15 milliseconds, too many for 32-bit arithmetic. The difference
  // cancels the starting date and leaves the hours as days.
  EXPECT_DOUBLE_EQ(
      ToDateTimeValue({2000, 1, 1, 0, 2'000'000'000, 0, 0, 0}) - ToDateTimeValue({2000, 1, 1, 0, 0, 0, 0, 0}),
      2'000'000'000 / 24.0);
}

TEST_F(Converting, DateTimeTheLastMomentsOfTheCalendarStayInIt) {
  // A millisecond is about 1.16e-8 days, so the first value is less than a tenth of one short of
  // the end. Rounded to the nearest millisecond it would become 1 January 10000; it has to stop at
  // 23:59:59.999 instead.
  for (const double value : {2958465.9999999991, 2958465.99999999}) {
    const platform::LocalTime t = FromDateTimeValue(value);
    EXPECT_EQ(t.year, 9999) << value;
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour * 3'600'000 + t.minute * 60'000 + t.second * 1'000 + t.millisecond, 86'399'999);
  }
}

TEST_F(Converting, DateTimeValuesOutsideTheCalendarGiveTheZeroMoment) {
  const platform::LocalTime zero{1899, 12, 30, 6, 0, 0, 0, 0};
  // The last two are the first whole days past either end. Infinities and 1e300 would not fit an
  // integer, so they have to be sorted out before any conversion to one.
  for (const double value :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.0}) {
    EXPECT_TRUE(SameMoment(FromDateTimeValue(value), zero)) << value;
  }
  // The limits apply to the day, not the raw number: -693593.5 is less than the first day's value
  // but means noon on that day.
  EXPECT_EQ(FromDateTimeValue(-693593.5).year, 1);
  EXPECT_EQ(FromDateTimeValue(2958465.5).year, 9999);
}

// --- GetPrettyAge --------------------------------------------------------------------------

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

TEST_F(Converting, PrettyAgeItalianWordsByDetail) {
  // `detail` is the largest number of units shown, and 0 counts as 1. 2 h 5 min 7 s gives all
  // three units at 3, drops the seconds at 2 and keeps only the hours at 1 or 0. Months come from
  // the 30.4375-day length, but the days shown after them are the total days modulo 30: 400 days
  // make 13 months, so one year and one month, and 400 - 13 * 30 = 10 days.
  const struct {
    std::int64_t age_ms;
    std::uint8_t detail;
    std::u16string expected;
  } cases[] = {
      {0, 3, u"Adesso"},
      {3 * kSecond, 1, u"Adesso"},
      {6 * kSecond - 1, 3, u"Adesso"},
      // A count of 0 or 1 of the main unit is the singular phrase.
      {6 * kSecond, 1, u"un minuto"},
      {30 * kSecond, 0, u"un minuto"},
      {30 * kSecond, 1, u"un minuto"},
      {30 * kSecond, 2, u"un minuto 30 secondi"},
      {61 * kSecond, 2, u"un minuto un secondo"},
      {5 * kMinute + kSecond, 1, u"5 minuti"},
      {5 * kMinute + kSecond, 2, u"5 minuti un secondo"},
      {5 * kMinute, 3, u"5 minuti"},  // a remainder of 0 is left out
      {59 * kMinute + 59 * kSecond, 2, u"59 minuti 59 secondi"},
      {kHour + 30 * kSecond, 3, u"un'ora 30 secondi"},
      {2 * kHour + 5 * kMinute + 7 * kSecond, 3, u"2 ore 5 minuti 7 secondi"},
      {2 * kHour + 5 * kMinute + 7 * kSecond, 2, u"2 ore 5 minuti"},
      {2 * kHour + 5 * kMinute + 7 * kSecond, 0, u"2 ore"},
      {23 * kHour + 59 * kMinute + 59 * kSecond, 3, u"23 ore 59 minuti 59 secondi"},
      {27 * kHour, 2, u"un giorno 3 ore"},
      {3 * kDay + 4 * kHour + 5 * kMinute + 6 * kSecond, 3, u"3 giorni 4 ore 5 minuti"},
      {30 * kDay + kHour, 3, u"30 giorni un'ora"},  // a month is 30.4375 days
      {31 * kDay, 2, u"un mese un giorno"},
      {45 * kDay, 2, u"un mese 15 giorni"},
      {45 * kDay + 5 * kHour, 3, u"un mese 15 giorni 5 ore"},
      {45 * kDay + 5 * kHour, 1, u"un mese"},
      {364 * kDay, 3, u"11 mesi 4 giorni"},
      {400 * kDay, 3, u"un anno un mese 10 giorni"},
      {400 * kDay, 1, u"un anno"},
      {800 * kDay, 3, u"2 anni 2 mesi 20 giorni"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrettyAge(Ago(c.age_ms), c.detail), c.expected)
        << c.age_ms << " ms at detail " << int{c.detail} << ": got "
        << Codes(GetPrettyAge(Ago(c.age_ms), c.detail));
  }
}

TEST_F(Converting, PrettyAgeNoAgeForFutureMissingOrEarlyMoments) {
  const double now = ToDateTimeValue(locale.now);
  for (const double moment :
       {Ago(-kMinute), Ago(-1), 0.0, 6.0 /* 5 January 1900 */, 10.0, -5.0,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(GetPrettyAge(moment, 3), u"") << moment << " against " << now;
  }
  // The first moment with an age is just after 9 January 1900, 00:00.
  EXPECT_EQ(GetPrettyAge(10 + 1.0 / 86400000, 1), u"124 anni");
}

TEST_F(Converting, PrettyAgeCountsFromThePlatformClock) {
  const double moment = Ago(2 * kHour);
  locale.now.hour += 1;  // 20:07, still the same day
  EXPECT_EQ(GetPrettyAge(moment, 2), u"3 ore");
}

TEST_F(Converting, PrettyAgeWordsComeFromTheTranslationCutAtTheBar) {
  locale.translations[u"Adesso| Now for GetPrettyAge"] = u"Now|";
  locale.translations[u"minuti| minutes for GetPrettyAge"] = u"minutes| plural";
  locale.translations[u"un secondo| second for GetPrettyAge"] = u"one second";  // no bar: an empty word
  EXPECT_EQ(GetPrettyAge(Ago(2 * kSecond), 1), u"Now");
  EXPECT_EQ(GetPrettyAge(Ago(5 * kMinute + kSecond), 2), u"5 minutes ");
  EXPECT_EQ(GetPrettyAge(Ago(5 * kMinute + 7 * kSecond), 2), u"5 minutes 7 secondi");
}

}  // namespace
}  // namespace quorvel
