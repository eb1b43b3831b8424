// The names that earlier headers gave, which programs written against them still call:
// each must answer as the function it now stands for. This is the one source of the
// tree that includes compat.h, and it calls the deprecated names on purpose.
#include "converting/compat.h"
#include "platform/compat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_console.h"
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

// What code written against optional answers, numbers and flags did with the earlier
// platform's members, it still does with them.
TEST(EarlierNames, TheEarlierPlatformsResultsKeepTheirMeaning) {
  const platform::SystemError missing{2, u"Impossibile trovare il file specificato."};
  const platform::EarlierResult<int> three{platform::Result<int>(3)};
  const platform::EarlierResult<int> failed{platform::Result<int>(missing)};
  const std::optional<int> answered = three;
  const std::optional<int> none = failed;
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(none, std::nullopt);
  EXPECT_TRUE(three >= 3);
  EXPECT_FALSE(three < 3);
  EXPECT_FALSE(failed >= 0) << "a failure counts nothing";
  EXPECT_TRUE(failed < 0);
  const auto flag = [](bool done) { return done; };
  EXPECT_TRUE(flag(platform::EarlierStatus(platform::Status())));
  EXPECT_FALSE(flag(platform::EarlierStatus(platform::Status(missing))));
}

// The earlier platform reaches the installed services, and raises what a member raised
// before from the failure a service answers.
TEST(EarlierNames, TheEarlierPlatformForwardsToTheServicesAndRaisesAsBefore) {
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeConsole> console;
  platform::Platform platform;
  const platform::ScopedPlatform installed(platform);
  platform::Platform& earlier = platform::Current();
  EXPECT_EQ(&earlier, &platform);
  EXPECT_EQ(earlier.UpperCase(u"abc"), u"ABC");
  earlier.WriteStandardOutput("line\r\n");
  EXPECT_EQ(console.stdout_bytes, "line\r\n");
  console.fail_stdout_writes = true;
  EXPECT_THROW(earlier.WriteStandardOutput("lost"), platform::EInOutError);
}

}  // namespace
}  // namespace quorvel
