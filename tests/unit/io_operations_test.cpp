// The parts of the file operations that the real system cannot be made to show on
// demand: the time-zone answers of SetFileDateTime, and version resources built here
// byte by byte, well-formed, odd and cut off.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "converting/converting.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "installed.h"
#include "io/io_utils.h"
#include "io/version_resource.h"
#include "memory_disk.h"
#include "refusal.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// A locale that answers the zone a test asks; the disk in memory keeps the time
// SetFileDateTime hands it.
class ZoneOfTheTest : public testing::FakeLocale {
 public:
  platform::Result<TimeZoneState> zone = TimeZoneState{};
  platform::Result<TimeZoneState> TimeZone() override { return zone; }
};

std::string Show(const platform::LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return text;
}

TEST(Operations, SetFileDateTimeConvertsByTheBiasOfTheZoneStateNow) {
  constexpr std::u16string_view kTrace = u"*** SetFileDateTime() errore su GetTimeZoneInformation.";
  using Zone = platform::Locale::TimeZoneState;
  const struct {
    platform::Result<Zone> zone;
    const char* utc;
    bool traced;
  } cases[] = {
      {Zone{Zone::kNoDaylightSaving, -60, 0, -60}, "2024-03-05 18:07:03.045", false},
      {Zone{Zone::kStandardTime, -60, 10, -60}, "2024-03-05 18:17:03.045", false},
      {Zone{Zone::kDaylightTime, -60, 10, -60}, "2024-03-05 17:07:03.045", false},
      {Zone{Zone::kDaylightTime, 300, 0, -60}, "2024-03-05 23:07:03.045", false},
      // West of Greenwich across midnight.
      {Zone{Zone::kStandardTime, 300, 0, -60}, "2024-03-06 00:07:03.045", false},
      // No zone: the time is set as given.
      {testing::Refusal(5), "2024-03-05 19:07:03.045", true},
      {Zone{3, -60, 0, -60}, "2024-03-05 19:07:03.045", true},
  };
  const double local = ToDateTimeValue({2024, 3, 5, 2, 19, 7, 3, 45});
  for (const auto& c : cases) {
    testing::Installed<ZoneOfTheTest> locale;
    locale.zone = c.zone;
    testing::Installed<testing::FakeEnvironment> environment;
    environment.environment[u"LOGS"] = u"C:\\logs";
    testing::Installed<testing::MemoryDisk> disk;
    disk.files[u"C:\\logs\\a.txt"] = "";
    testing::Installed<testing::FakeConsole> console;
    EXPECT_TRUE(TFyxFile::SetFileDateTime(u"%LOGS%\\a.txt", local));
    ASSERT_EQ(disk.write_times.size(), 1u);
    EXPECT_EQ(disk.write_times.begin()->first, u"C:\\logs\\a.txt");
    EXPECT_EQ(Show(disk.write_times.begin()->second), c.utc)
        << (c.zone ? c.zone->answer : c.zone.Failure().code);
    EXPECT_EQ(console.debug_lines,
              c.traced ? std::vector<std::u16string>{std::u16string(kTrace)} : std::vector<std::u16string>{});
  }
}

TEST(Operations, SetFileDateTimeValueWithoutACalendarDayIsNotSet) {
  testing::Installed<testing::FakeLocale> locale;  // a zone at UTC
  testing::Installed<testing::MemoryDisk> disk;
  disk.files[u"C:\\a.txt"] = "";
  for (const double value : {std::nan(""), 1e300, -1e300, 2'958'466.0, -693'594.5}) {
    EXPECT_FALSE(TFyxFile::SetFileDateTime(u"C:\\a.txt", value)) << value;
  }
  EXPECT_TRUE(disk.write_times.empty()) << "nothing reached the file";
  EXPECT_TRUE(TFyxFile::SetFileDateTime(u"C:\\a.txt", 2'958'465.5));
  ASSERT_EQ(disk.write_times.count(u"C:\\a.txt"), 1u);
  EXPECT_EQ(Show(disk.write_times.at(u"C:\\a.txt")), "9999-12-31 12:00:00.000");
}

// --- Version resources --------------------------------------------------------------

void AppendUnit(std::string& out, char16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

void PadToFour(std::string& out) {
  while (out.size() % 4 != 0) out.push_back('\0');
}

// One block as the resource compiler lays it out: length, value length, kind, key,
// padding, value, padding, children. Blocks start at multiples of four.
std::string Block(std::u16string_view key, std::string_view value, std::uint16_t value_length,
                  std::uint16_t kind, const std::vector<std::string>& children = {}) {
  std::string out(6, '\0');
  for (const char16_t c : key) AppendUnit(out, c);
  AppendUnit(out, u'\0');
  PadToFour(out);
  out += value;
  for (const std::string& child : children) {
    PadToFour(out);
    out += child;
  }
  out[0] = static_cast<char>(out.size() & 0xFF);
  out[1] = static_cast<char>(out.size() >> 8);
  out[2] = static_cast<char>(value_length & 0xFF);
  out[3] = static_cast<char>(value_length >> 8);
  out[4] = static_cast<char>(kind);
  return out;
}

std::string Text(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) AppendUnit(out, c);
  AppendUnit(out, u'\0');
  return out;
}

std::string Entry(std::u16string_view key, std::u16string_view value) {
  return Block(key, Text(value), static_cast<std::uint16_t>(value.size() + 1), 1);
}

std::string Resource(const std::vector<std::string>& string_tables) {
  const std::string fixed(52, '\x01');  // the fixed file information, not read here
  return Block(
      u"VS_VERSION_INFO", fixed, 52, 0,
      {Block(u"StringFileInfo", "", 0, 1, string_tables),
       Block(u"VarFileInfo", "", 0, 1, {Block(u"Translation", std::string("\x10\x04\xB0\x04", 4), 4, 0)})});
}

TEST(VersionResource, FileVersionComesFromTheFirstLanguageBlock) {
  const std::string resource =
      Resource({Block(u"041004B0", "", 0, 1,
                      {Entry(u"CompanyName", u"Belmoro"), Entry(u"FileVersion", u"2.7.1.40"),
                       Entry(u"ProductName", u"Quorvel")}),
                Block(u"040904B0", "", 0, 1, {Entry(u"FileVersion", u"9.9")})});
  EXPECT_EQ(FirstLanguageString(resource, u"FileVersion"), u"2.7.1.40");
  EXPECT_EQ(FirstLanguageString(resource, u"fileversion"), u"2.7.1.40");
  EXPECT_EQ(FirstLanguageString(resource, u"ProductName"), u"Quorvel");
  EXPECT_EQ(FirstLanguageString(resource, u"LegalCopyright"), u"");
  // The reader copies the resource into a larger buffer than it fills.
  EXPECT_EQ(FirstLanguageString(resource + std::string(200, '\x7F'), u"FileVersion"), u"2.7.1.40");
}

TEST(VersionResource, OnlyTheFirstLanguageBlockCounts) {
  const std::string resource = Resource({Block(u"040904B0", "", 0, 1, {Entry(u"ProductName", u"Quorvel")}),
                                         Block(u"041004B0", "", 0, 1, {Entry(u"FileVersion", u"9.9")})});
  EXPECT_EQ(FirstLanguageString(resource, u"FileVersion"), u"");
  EXPECT_EQ(FirstLanguageString(Resource({}), u"FileVersion"), u"");
  // Value lengths counted in bytes by some tools, and an empty value.
  const std::string bytes_counted = Resource(
      {Block(u"041004B0", "", 0, 1, {Block(u"FileVersion", Text(u"1.2"), 8, 1), Entry(u"Comments", u"")})});
  EXPECT_EQ(FirstLanguageString(bytes_counted, u"FileVersion"), u"1.2");
  EXPECT_EQ(FirstLanguageString(bytes_counted, u"Comments"), u"");
}

TEST(VersionResource, DamagedResourcesGiveNothingAndAreNeverOverread) {
  const std::string resource = Resource({Block(u"041004B0", "", 0, 1, {Entry(u"FileVersion", u"2.7.1.40")})});
  EXPECT_EQ(FirstLanguageString("", u"FileVersion"), u"");
  // Every cut-off prefix: the lengths then point past the end.
  for (std::size_t size = 0; size < resource.size(); ++size) {
    const std::string cut = resource.substr(0, size);
    EXPECT_EQ(FirstLanguageString(cut, u"FileVersion"), u"") << size;
  }
  // Lengths below the header, and a value without its terminator at the block's end.
  std::string zero_length = resource;
  zero_length[0] = zero_length[1] = '\0';
  EXPECT_EQ(FirstLanguageString(zero_length, u"FileVersion"), u"");
  std::string unterminated = Resource({Block(u"041004B0", "", 0, 1,
                                             {Block(u"FileVersion",
                                                    std::string("1\0.\0"
                                                                "2\0",
                                                                6),
                                                    3, 1)})});
  EXPECT_EQ(Codes(FirstLanguageString(unterminated, u"FileVersion")), Codes(u"1.2"));
}

}  // namespace
}  // namespace quorvel
