// GetPrettyAge with any moment and clock. The text is empty exactly when the moment
// is not after 9 January 1900 or is later than now; otherwise it is the word for now
// (under six seconds), or a main unit with up to detail - 1 smaller remainders, each
// in its range, in the words of the catalogue; the main unit and its count agree with
// the time elapsed, worked out here from the two date-time values.
//
// Input: text "year month day hour minute second millisecond moment detail"; the clock
// fields are brought into their ranges; the moment is a date-time value, or "ago:"
// and a number of seconds before now.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "converting/converting.h"
#include "fake_locale.h"
#include "fuzz_support.h"
#include "installed.h"

namespace {

using namespace quorvel;

struct Unit {
  std::u16string_view singular;
  std::u16string_view plural;
  double milliseconds;
  std::int64_t remainder_below;  // as a remainder: 12 months, 30 days, 24 hours...
};

// Smallest first; the rank is the index.
constexpr Unit kUnits[] = {
    {u"un secondo", u"secondi", 1000.0, 60}, {u"un minuto", u"minuti", 60000.0, 60},
    {u"un'ora", u"ore", 3600000.0, 24},      {u"un giorno", u"giorni", 86400000.0, 30},
    {u"un mese", u"mesi", 2629800000.0, 12}, {u"un anno", u"anni", 31557600000.0, 0},
};
constexpr int kSecond = 0;
constexpr int kYear = 5;

struct Group {
  int unit;
  std::int64_t count;  // 1 for a singular phrase
  bool singular;
};

long Field(const char*& at) {
  char* end = nullptr;
  const long value = std::strtol(at, &end, 10);
  at = end;
  return value;
}

// `value` brought into [low, high] by wrapping, as a clock field.
long Into(long value, long low, long high) {
  const long span = high - low + 1;
  return low + ((value % span - low % span) % span + span) % span;
}

// Reads the groups of `text`; false when it is not made of them.
bool Parse(std::u16string_view text, std::vector<Group>& groups) {
  while (!text.empty()) {
    if (!groups.empty()) {
      if (text.front() != u' ') return false;
      text.remove_prefix(1);
    }
    bool found = false;
    for (int unit = kSecond; unit <= kYear && !found; ++unit) {
      const std::u16string_view singular = kUnits[unit].singular;
      if (text.substr(0, singular.size()) == singular) {
        groups.push_back({unit, 1, true});
        text.remove_prefix(singular.size());
        found = true;
      }
    }
    if (found) continue;
    std::int64_t count = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 12 && text[digits] >= u'0' && text[digits] <= u'9') {
      count = count * 10 + (text[digits++] - u'0');
    }
    if (digits == 0 || digits >= text.size() || text[digits] != u' ') return false;
    text.remove_prefix(digits + 1);
    for (int unit = kSecond; unit <= kYear && !found; ++unit) {
      const std::u16string_view plural = kUnits[unit].plural;
      if (text.substr(0, plural.size()) == plural &&
          (text.size() == plural.size() || text[plural.size()] == u' ')) {
        groups.push_back({unit, count, false});
        text.remove_prefix(plural.size());
        found = true;
      }
    }
    if (!found) return false;
  }
  return !groups.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* at = input.c_str();
  testing::Installed<testing::FakeLocale> locale;
  locale.now.year = static_cast<int>(Into(Field(at), 1601, 30827));
  locale.now.month = static_cast<int>(Into(Field(at), 1, 12));
  locale.now.day = static_cast<int>(Into(Field(at), 1, 31));
  locale.now.hour = static_cast<int>(Into(Field(at), 0, 23));
  locale.now.minute = static_cast<int>(Into(Field(at), 0, 59));
  locale.now.second = static_cast<int>(Into(Field(at), 0, 59));
  locale.now.millisecond = static_cast<int>(Into(Field(at), 0, 999));
  const double now = ToDateTimeValue(locale.now);

  while (*at == ' ') ++at;
  double moment = 0;
  char* end = nullptr;
  if (std::string_view(at).substr(0, 4) == "ago:") {
    moment = now - std::strtod(at + 4, &end) / 86400.0;
  } else {
    moment = std::strtod(at, &end);
  }
  at = end;
  const auto detail = static_cast<std::uint8_t>(static_cast<unsigned long>(Field(at)) & 0xFFu);

  const std::u16string age = GetPrettyAge(moment, detail);
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "moment %.17g, now %.17g, detail %u", moment, now, unsigned{detail});
  const auto context = [&] { return std::string(numbers) + " gave " + fuzz::Show(age); };

  const bool has_age = moment > 10 && moment <= now;
  QUORVEL_FUZZ_CHECK(age.empty() == !has_age, context());
  if (!has_age) return 0;

  // Each moment is rounded to the millisecond before the difference is taken.
  const double elapsed = (now - moment) * 86400000.0;
  constexpr double kRounding = 2.0;
  if (age == u"Adesso") {
    QUORVEL_FUZZ_CHECK(elapsed < 6000 + kRounding, context());
    return 0;
  }
  QUORVEL_FUZZ_CHECK(elapsed > 6000 - kRounding, context());

  std::vector<Group> groups;
  QUORVEL_FUZZ_CHECK(Parse(age, groups), context() + ": not made of units");
  const std::size_t most = detail >= 3 ? 3 : detail == 2 ? 2 : 1;
  QUORVEL_FUZZ_CHECK(groups.size() <= most, context());

  const Group& main = groups.front();
  QUORVEL_FUZZ_CHECK(main.unit != kSecond, context());
  const double length = kUnits[main.unit].milliseconds;
  // A singular phrase stands for a count of 0 or 1.
  const double least = main.singular ? 0 : static_cast<double>(main.count);
  const double most_count = main.singular ? 1 : static_cast<double>(main.count);
  QUORVEL_FUZZ_CHECK(main.singular || main.count >= 2, context());
  QUORVEL_FUZZ_CHECK(least * length <= elapsed + kRounding && (most_count + 1) * length > elapsed - kRounding,
                     context() + ": the count disagrees with the time elapsed");
  // The main unit is the largest that the time elapsed does not fall short of.
  const double lower[] = {0, 0, 3600000.0, 86400000.0, 2629800000.0, 12 * 2629800000.0};
  const double upper[] = {0, 3600000.0, 86400000.0, 2629800000.0, 12 * 2629800000.0, HUGE_VAL};
  QUORVEL_FUZZ_CHECK(elapsed > lower[main.unit] - kRounding && elapsed < upper[main.unit] + kRounding,
                     context() + ": not the unit for the time elapsed");

  // Remainders: the two units under the main one, in order, each within its range;
  // a remainder of 0 is left out.
  for (std::size_t i = 1; i < groups.size(); ++i) {
    const Group& group = groups[i];
    const bool allowed = group.unit == main.unit - 1 || (detail >= 3 && group.unit == main.unit - 2);
    QUORVEL_FUZZ_CHECK(allowed && group.unit < groups[i - 1].unit, context());
    QUORVEL_FUZZ_CHECK(group.count >= 1 && group.count < kUnits[group.unit].remainder_below, context());
  }
  return 0;
}
