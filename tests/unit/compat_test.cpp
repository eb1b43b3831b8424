// The names that earlier headers gave, which programs written against them still call:
// each must answer as the function it now stands for. This is the one source of the
// tree that includes compat.h, and it calls the deprecated names on purpose.
#include "converting/compat.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_locale.h"
#include "installed.h"
#include "text_codes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(disable : 4996)
#endif

namespace quorvel {
namespace {

using testing::Codes;

TEST(EarlierNames, PrefixAndSuffixTestsForwardToTheirOneName) {
  testing::Installed<testing::FakeLocale> locale;
  // Rows where the prefix and the suffix test differ, so that a name forwarding to
  // the other test, or answering one way always, is caught.
  const struct {
    std::u16string text;
    std::u16string affix;
    bool starts;
    bool ends;
  } cases[] = {
      {u"", u"", true, true},
      {u"", u"a", false, false},
      {u"abcdef", u"ABC", true, false},
      {u"abcdef", u"DeF", false, true},
      {u"\u00E9cole", u"\u00C9C", true, false},  // case by the locale, not by ASCII
      {u"ab", u"abc", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextStartsWithIgnoreCase(c.text, c.affix), c.starts) << Codes(c.text) << "/ " << Codes(c.affix);
    EXPECT_EQ(TextEndsWithIgnoreCase(c.text, c.affix), c.ends) << Codes(c.text) << "/ " << Codes(c.affix);
  }
}

}  // namespace
}  // namespace quorvel
