// The naming helpers of the file unit on names of any content:
// - PulisciNomeFile keeps a subsequence of the name without control codes 1 to 31, a
//   blank when asked, or any extra character, and cleaning its answer again changes
//   nothing (so none of the always-forbidden characters is left);
// - NomeFileProgressivo, asked again after each answer is made a file, never answers a
//   name that is taken and never the same name twice; an answer fed back in (with an
//   extension and a counter of at least one digit) continues the same series;
// - CreateUniqueFileName puts exactly "_", seven digits and four upper-case
//   hexadecimal digits before the extension;
// - GetPrettyFileSize of a size below 10000 is the decimal number and " b", and every
//   other size ends with one of the unit words.
//
// Input: an options byte (bit 0: blanks too; bits 1-3: counter digits 0 to 7; bits
// 4-7: how many numbers of the series to take, 0 to 15), then LF-separated fields: the
// name, the extra characters, and a size as strtoll reads it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"

namespace {

using namespace quorvel;

bool IsSubsequence(std::u16string_view part, std::u16string_view whole) {
  std::size_t at = 0;
  for (const char16_t c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

std::u16string_view Extension(std::u16string_view name) {
  const std::size_t dot = name.find_last_of(u".\\:");
  return dot == std::u16string_view::npos || name[dot] != u'.' ? std::u16string_view() : name.substr(dot);
}

bool IsUpperHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

void CheckCleaning(std::u16string_view name, bool blanks, std::u16string_view extra) {
  const std::u16string cleaned = TFyxFile::PulisciNomeFile(name, blanks, extra);
  QUORVEL_FUZZ_CHECK(IsSubsequence(cleaned, name), fuzz::Show(name) + " -> " + fuzz::Show(cleaned));
  for (const char16_t c : cleaned) {
    QUORVEL_FUZZ_CHECK(c == 0 || c >= 32, fuzz::Show(cleaned));
    QUORVEL_FUZZ_CHECK(!(blanks && c == u' '), fuzz::Show(cleaned));
    QUORVEL_FUZZ_CHECK(extra.find(c) == std::u16string_view::npos, fuzz::Show(cleaned));
  }
  QUORVEL_FUZZ_CHECK(TFyxFile::PulisciNomeFile(cleaned, false, u"") == cleaned, fuzz::Show(cleaned));
}

void CheckSeries(std::u16string_view name, std::uint8_t digits, int taken_count) {
  testing::Installed<testing::MemoryDisk> disk;
  std::set<std::u16string> answers;
  std::u16string first;
  for (int i = 0; i <= taken_count; ++i) {
    const std::u16string answer = TFyxFile::NomeFileProgressivo(name, digits);
    QUORVEL_FUZZ_CHECK(disk.files.count(answer) == 0, "taken: " + fuzz::Show(answer));
    QUORVEL_FUZZ_CHECK(answers.insert(answer).second, "answered twice: " + fuzz::Show(answer));
    if (i == 0) first = answer;
    disk.files[answer] = "";
  }
  // The first answer, now a file, fed back in: the counter is recognised and replaced.
  if (digits >= 1 && !Extension(first).empty() && first.find(u'%') == std::u16string::npos) {
    disk.files.erase(first);
    const std::u16string again = TFyxFile::NomeFileProgressivo(name, digits);
    disk.files[first] = "";
    QUORVEL_FUZZ_CHECK(
        TFyxFile::NomeFileProgressivo(first, digits) == TFyxFile::NomeFileProgressivo(name, digits),
        fuzz::Show(first) + " starts another series than " + fuzz::Show(name));
    QUORVEL_FUZZ_CHECK(again == first, fuzz::Show(again) + " after " + fuzz::Show(first) + " was freed");
  }
}

void CheckUniqueName(std::u16string_view name) {
  const std::u16string unique = TFyxFile::CreateUniqueFileName(name);
  const std::u16string_view extension = Extension(name);
  const std::size_t stem = name.size() - extension.size();
  QUORVEL_FUZZ_CHECK(unique.size() == name.size() + 12, fuzz::Show(unique));
  QUORVEL_FUZZ_CHECK(std::u16string_view(unique).substr(0, stem) == name.substr(0, stem), fuzz::Show(unique));
  QUORVEL_FUZZ_CHECK(std::u16string_view(unique).substr(stem + 12) == extension, fuzz::Show(unique));
  QUORVEL_FUZZ_CHECK(unique[stem] == u'_', fuzz::Show(unique));
  for (std::size_t i = stem + 1; i < stem + 8; ++i) {
    QUORVEL_FUZZ_CHECK(unique[i] >= u'0' && unique[i] <= u'9', fuzz::Show(unique));
  }
  for (std::size_t i = stem + 8; i < stem + 12; ++i)
    QUORVEL_FUZZ_CHECK(IsUpperHexDigit(unique[i]), fuzz::Show(unique));
}

void CheckSize(std::int64_t size) {
  const std::u16string shown = TFyxFile::GetPrettyFileSize(size);
  if (size >= 0 && size < 10000) {
    const std::string digits = std::to_string(size) + " b";
    QUORVEL_FUZZ_CHECK(shown == std::u16string(digits.begin(), digits.end()), fuzz::Show(shown));
    return;
  }
  const auto ends_with = [&shown](std::u16string_view unit) {
    return shown.size() > unit.size() &&
           std::u16string_view(shown).substr(shown.size() - unit.size()) == unit;
  };
  QUORVEL_FUZZ_CHECK(ends_with(u" b") || ends_with(u" Kb") || ends_with(u" Mb") || ends_with(u" Gb"),
                     std::to_string(size) + " -> " + fuzz::Show(shown));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto options = static_cast<std::uint8_t>(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto fields = fuzz::Fields(bytes, '\n', 3);
  const std::u16string name = fuzz::TextFromBytes(fields[0]);
  const std::u16string extra = fields.size() > 1 ? fuzz::TextFromBytes(fields[1]) : std::u16string();
  const std::string number = fields.size() > 2 ? std::string(fields[2]) : std::string();

  // The fake clock, generator, locale and catalogue, and an environment and console for
  // the macros a name may hold; the series has a disk of its own.
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeConsole> console;
  CheckCleaning(name, (options & 1) != 0, extra);
  CheckUniqueName(name);
  CheckSize(std::strtoll(number.c_str(), nullptr, 0));
  CheckSeries(name, static_cast<std::uint8_t>((options >> 1) & 7), options >> 4);
  return 0;
}
