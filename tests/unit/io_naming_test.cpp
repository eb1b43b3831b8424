// The naming helpers that touch no disk: cleaning, unique names and sizes, on the fake
// clock, generator, locale and catalogue; and the counter of a numbered series where it
// fills the whole name, on a pretend disk, so that a name without a folder means nothing
// of the real current folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fake_locale.h"
#include "fake_machine.h"
#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

class Naming : public ::testing::Test {
 protected:
  testing::Installed<testing::FakeLocale> locale_;
};

TEST_F(Naming, PulisciNomeFileRemovesTheForbiddenSetAndWhatTheCallerAdds) {
  const std::u16string forbidden = u"\\/:?*\"!$%<>|'^@\u00B0\u00A3&{}[]#\u00A7";
  ASSERT_EQ(forbidden.size(), 24u);
  std::u16string controls;
  for (char16_t c = 1; c < 32; ++c) controls += c;
  // Near neighbours of the forbidden characters that a name may keep.
  const std::u16string kept = u"(a)-b+c,d;e=f~g`h\u00E8.\u00B1\u00A2\u00A6i";
  const std::u16string with_nul(u"x\0y", 3);

  const struct {
    std::u16string name;
    bool without_blanks;
    std::u16string others;
    std::u16string expected;
  } cases[] = {
      {u"rep:ort?\t2024\u00A7.txt", false, u"", u"report2024.txt"},
      {forbidden + u"n" + controls + u"m", false, u"", u"nm"},
      {kept, false, u"", kept},
      {u" my file .txt", false, u"", u" my file .txt"},
      {u" my file .txt", true, u"", u"myfile.txt"},
      {u"a.b.c.txt", false, u".", u"abctxt"},
      {u"abcabc", false, u"cb", u"aa"},
      {with_nul, true, u"", with_nul},
      {u"", true, u"x", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Codes(TFyxFile::PulisciNomeFile(c.name, c.without_blanks, c.others)), Codes(c.expected))
        << Codes(c.name);
  }
}

TEST_F(Naming, SeriesAnOldCounterMayFillTheWholeBaseButNoMore) {
  const struct {
    std::u16string name;
    std::uint8_t digits;
    std::u16string expected;
  } cases[] = {
      // "_" and exactly four digits before the extension: the counter, replaced.
      {u"_0003.txt", 4, u"_0001.txt"},
      {u"_3.txt", 1, u"_1.txt"},
      // One character short of a counter: part of the name.
      {u"0003.txt", 4, u"0003_0001.txt"},
      {u"_003.txt", 4, u"_003_0001.txt"},
  };
  for (const auto& c : cases) {
    testing::Installed<testing::MemoryDisk> disk;
    EXPECT_EQ(TFyxFile::NomeFileProgressivo(c.name, c.digits), c.expected) << Codes(c.name);
    // No file of the series: the first candidate is free, the walk down ends at 0.
    EXPECT_EQ(disk.attribute_queries, std::vector<std::u16string>{c.expected}) << Codes(c.name);
  }
}

TEST_F(Naming, UniqueNameInsertsTimeAndFourHexDigitsBeforeTheExtension) {
  testing::Installed<testing::FakeMachine> machine;
  locale_.now = {2024, 3, 5, 2, 19, 7, 3, 45};
  // The generator is asked for 0 to 65534: 65535 wraps to 0, so "FFFF" never shows.
  machine.random_values = {0x3FA0, 65534, 65535, 10};
  EXPECT_EQ(TFyxFile::CreateUniqueFileName(u"C:\\dir.d\\log.txt"), u"C:\\dir.d\\log_07030453FA0.txt");
  EXPECT_EQ(TFyxFile::CreateUniqueFileName(u"C:\\dir.d\\log"), u"C:\\dir.d\\log_0703045FFFE");
  EXPECT_EQ(TFyxFile::CreateUniqueFileName(u"archive.tar.gz"), u"archive.tar_07030450000.gz");
  EXPECT_EQ(TFyxFile::CreateUniqueFileName(u"%TEMP%\\x.log"), u"%TEMP%\\x_0703045000A.log") << "not expanded";
  EXPECT_EQ(machine.random_calls, 4);

  locale_.now = {2024, 3, 5, 2, 23, 59, 59, 7};
  machine.random_values = {0};
  const std::u16string name = TFyxFile::CreateUniqueFileName(u"");
  EXPECT_EQ(name, u"_59590070000");
  EXPECT_EQ(name.size(), 12u);
}

TEST_F(Naming, PrettySizeFollowsTheThresholdsAndTheLocale) {
  // The fake's locale is Italian: "." groups thousands, "," marks the decimals.
  const struct {
    std::int64_t size;
    std::u16string text;
  } cases[] = {
      {0, u"0 b"},
      {512, u"512 b"},
      {9999, u"9999 b"},
      {10000, u"9,8 Kb"},
      {10240, u"10,0 Kb"},
      {1023999, u"1.000,0 Kb"},
      {10485760, u"10.240,0 Kb"},
      {10485761, u"10,0 Mb"},
      {10737418240, u"10.240,0 Mb"},
      {10737418241, u"10,0 Gb"},
      {1099511627776, u"1.024,0 Gb"},
      {std::numeric_limits<std::int64_t>::max(), u"8.589.934.592,0 Gb"},
      {-1, u"-1 b"},
      {-123456, u"-123456 b"},
  };
  for (const auto& c : cases) EXPECT_EQ(TFyxFile::GetPrettyFileSize(c.size), c.text) << c.size;
}

TEST_F(Naming, PrettySizeTakesAnySeparatorsAndTheCataloguesWords) {
  class FrenchLocale : public testing::FakeLocale {
    std::u16string ThousandSeparator() override { return u"\u202F"; }
    std::u16string DecimalSeparator() override { return u"\u066B"; }
  };
  testing::Installed<FrenchLocale> french;
  french.translations[u"Mb| megabytes for GetPrettyFileSize"] = u"Mo| Mo";
  french.translations[u"Kb| kilobytes for GetPrettyFileSize"] = u"ko";  // no "|": no word
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(10737418240), u"10\u202F240\u066B0 Mo");
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(2'000'000), u"1\u202F953\u066B1 ");
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(5), u"5 b");
}

}  // namespace
}  // namespace quorvel
