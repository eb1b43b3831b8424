/*
 * Gives fixed, repeatable locale answers from built-in case rules and Italian name tables,
 * whatever the settings of the machine running the tests. Both comparisons fold their texts
 * through UpperCase, so a change to its ranges also changes which texts count as equal.
 */
#include "fake_locale.h"

namespace quorvel::testing {

namespace {

// Keeps the last two decimal digits: 7 gives "07" and 123 gives "23".
std::u16string TwoDigits(int value) {
  return {static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

}  // namespace

std::u16string FakeLocale::UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Lower case lies 0x20 above upper case in both ranges. 0xF7 is the division sign and has no
    // case, and 0xFF stays because its capital is outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

bool FakeLocale::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return UpperCase(a) == UpperCase(b);
}

bool FakeLocale::EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

bool FakeLocale::IsLetter(char16_t c) {
  // Wider than the case rules: Greek and extended Latin count as letters here, though UpperCase
  // leaves them alone.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x391 && c <= 0x3C9);
}

std::u16string FakeLocale::ShortDate(const platform::LocalTime& moment) {
  const std::string year = std::to_string(moment.year);
  return TwoDigits(moment.day) + u"/" + TwoDigits(moment.month) + u"/" +
         std::u16string(year.begin(), year.end());
}

std::u16string FakeLocale::LongTime(const platform::LocalTime& moment) {
  return TwoDigits(moment.hour) + u":" + TwoDigits(moment.minute) + u":" + TwoDigits(moment.second);
}

std::u16string FakeLocale::DayName(int day_of_week, bool abbreviated) {
  static const char16_t* const kDays[] = {u"domenica",       u"luned\u00EC",  u"marted\u00EC",
                                          u"mercoled\u00EC", u"gioved\u00EC", u"venerd\u00EC",
                                          u"sabato"};
  // The second remainder brings negative days into range: -1 becomes 6, "sabato", and 7 becomes 0,
  // "domenica".
  const std::u16string name = kDays[((day_of_week % 7) + 7) % 7];
  return abbreviated ? name.substr(0, 3) : name;
}

std::u16string FakeLocale::MonthName(int month, bool abbreviated) {
  static const char16_t* const kMonths[] = {u"gennaio",   u"febbraio", u"marzo",    u"aprile",
                                            u"maggio",    u"giugno",   u"luglio",   u"agosto",
                                            u"settembre", u"ottobre",  u"novembre", u"dicembre"};
  // Months count from 1 and wrap, so 0 gives "dicembre" and 13 gives "gennaio".
  const std::u16string name = kMonths[((month - 1) % 12 + 12) % 12];
  return abbreviated ? name.substr(0, 3) : name;
}

// An identifier without a translation comes back as itself.
std::u16string FakeLocale::Translate(std::u16string_view identifier) {
  const auto found = translations.find(std::u16string(identifier));
  return found == translations.end() ? std::u16string(identifier) : found->second;
}

}  // namespace quorvel::testing
