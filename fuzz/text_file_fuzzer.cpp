// The plain text reader and the INI section reader of the configuration files. A
// byte-order mark picks UTF-8, UTF-16 LE or BE and is dropped; without one, a NUL as
// one of the first two bytes marks UTF-16, valid UTF-8 beyond ASCII is UTF-8, and
// other bytes are ANSI. The lines, read one at a time from the bytes, are the lines of
// the whole text, each cut at its first NUL; a visitor that says stop hears no more.
// INI entries are trimmed "name=value" texts that hold no NUL and no line end, the
// same whatever the case of the section name; only a line without "]" may give an
// entry that begins with "["; and a later section of another name adds nothing.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), the section name as
// UTF-8, a NUL byte, then the bytes of the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "fake_console.h"
#include "fake_locale.h"
#include "fuzz_support.h"
#include "installed.h"
#include "platform/locale.h"

namespace {

using namespace quorvel;

bool Blank(char16_t c) { return c <= u' '; }

std::u16string Utf16(std::string_view bytes, bool big_endian) {
  std::u16string text;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[at]);
    const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
    text.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  return text;
}

// Whether `bytes` are well-formed UTF-8, told apart by decoding each sequence and
// checking the value it stands for; `beyond_ascii` tells whether one is not ASCII.
bool IsWellFormedUtf8(std::string_view bytes, bool& beyond_ascii) {
  beyond_ascii = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned trail = static_cast<unsigned char>(bytes[at + k]);
      if ((trail & 0xC0) != 0x80) return false;
      value = (value << 6) | (trail & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
    beyond_ascii = beyond_ascii || length > 1;
    at += length;
  }
  return true;
}

enum class Kind { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

// How the reader must take `bytes`, and the text it must make of them.
Kind Expected(testing::FakeConsole& console, std::string_view bytes, std::u16string& text) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = console.ToUnicode(bytes.substr(3), 65001).OrRaise();
    return Kind::kUtf8;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    text = Utf16(bytes.substr(2), bytes[0] == '\xFE');
    return bytes[0] == '\xFE' ? Kind::kUtf16Be : Kind::kUtf16Le;
  }
  if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    text = Utf16(bytes, bytes[0] == '\0');
    return bytes[0] == '\0' ? Kind::kUtf16Be : Kind::kUtf16Le;
  }
  if (bool beyond_ascii = false; IsWellFormedUtf8(bytes, beyond_ascii) && beyond_ascii) {
    text = console.ToUnicode(bytes, 65001).OrRaise();
    return Kind::kUtf8;
  }
  text = console.ToUnicode(bytes, console.ansi_code_page).OrRaise();
  return Kind::kAnsi;
}

std::vector<std::u16string> LinesOf(std::string_view bytes) {
  std::vector<std::u16string> lines;
  ForEachTextLine(bytes, [&](std::u16string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

void CheckLines(std::string_view bytes, const std::u16string& text, bool modelled) {
  const std::vector<std::u16string> lines = LinesOf(bytes);
  const auto context = [&] {
    return "text " + fuzz::Show(text) + " in " + std::to_string(lines.size()) + " lines";
  };
  std::u16string normal;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') continue;
    normal.push_back(text[at] == u'\r' ? u'\n' : text[at]);
  }
  const auto ends = static_cast<std::size_t>(std::count(normal.begin(), normal.end(), u'\n'));
  const bool open_last_line = !normal.empty() && normal.back() != u'\n';
  if (modelled) QUORVEL_FUZZ_CHECK(lines.size() == ends + (open_last_line ? 1 : 0), context());
  if (!open_last_line && !normal.empty()) normal.pop_back();
  // Each line of the whole text, cut at its first NUL.
  std::u16string expected;
  bool cut = false;
  for (const char16_t c : normal) {
    if (c == u'\n') cut = false;
    if (c == u'\0') cut = true;
    if (!cut) expected.push_back(c);
  }
  std::u16string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (modelled) QUORVEL_FUZZ_CHECK(lines[i].find_first_of(u"\r\n") == std::u16string::npos, context());
    QUORVEL_FUZZ_CHECK(lines[i].find(u'\0') == std::u16string::npos, context());
    if (i > 0) joined += u'\n';
    joined += lines[i];
  }
  if (modelled) QUORVEL_FUZZ_CHECK(joined == expected, context() + ", joined " + fuzz::Show(joined));

  int heard = 0;
  ForEachTextLine(bytes, [&](std::u16string_view) { return ++heard < 2; });
  QUORVEL_FUZZ_CHECK(heard == static_cast<int>(std::min<std::size_t>(lines.size(), 2)),
                     context() + ": a visitor that said stop heard " + std::to_string(heard));
}

std::vector<std::u16string> EntriesOf(std::string_view bytes, std::u16string_view section) {
  std::vector<std::u16string> entries;
  ForEachIniEntry(bytes, section, [&](std::u16string_view entry) { entries.emplace_back(entry); });
  return entries;
}

// `bytes` with the lines of a section `other` after them, in the file's encoding.
std::string WithSectionAfter(std::string bytes, Kind kind, std::u16string_view other) {
  const std::u16string text = u"\r\n[" + std::u16string(other) + u"]\r\nname=value\r\n";
  if (kind == Kind::kUtf16Le || kind == Kind::kUtf16Be) {
    if (bytes.size() % 2 != 0) bytes.pop_back();
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += kind == Kind::kUtf16Be ? high : low;
      bytes += kind == Kind::kUtf16Be ? low : high;
    }
  } else {
    bytes += fuzz::LowBytes(text);
  }
  return bytes;
}

void CheckSection(platform::Locale& locale, std::string_view bytes, Kind kind, bool modelled,
                  std::size_t line_count, const std::u16string& section) {
  const std::vector<std::u16string> entries = EntriesOf(bytes, section);
  const auto context = [&] { return "section " + fuzz::Show(section); };
  QUORVEL_FUZZ_CHECK(entries.size() <= line_count, context());
  for (const std::u16string& entry : entries) {
    const std::size_t equals = entry.find(u'=');
    const auto at = [&] { return context() + ", entry " + fuzz::Show(entry); };
    QUORVEL_FUZZ_CHECK(equals != std::u16string::npos, at());
    QUORVEL_FUZZ_CHECK(!Blank(entry.front()) || equals == 0, at());
    QUORVEL_FUZZ_CHECK(!Blank(entry.back()) || equals == entry.size() - 1, at());
    QUORVEL_FUZZ_CHECK(equals == 0 || !Blank(entry[equals - 1]), at());
    QUORVEL_FUZZ_CHECK(equals + 1 == entry.size() || !Blank(entry[equals + 1]), at());
    QUORVEL_FUZZ_CHECK(entry.front() != u';', at());
    QUORVEL_FUZZ_CHECK(entry.front() != u'[' || entry.find(u']') == std::u16string::npos, at());
    QUORVEL_FUZZ_CHECK(entry.find(u'\0') == std::u16string::npos, at());
    if (modelled) QUORVEL_FUZZ_CHECK(entry.find_first_of(u"\r\n") == std::u16string::npos, at());
  }
  QUORVEL_FUZZ_CHECK(EntriesOf(bytes, fuzz::AsciiCaseFlipped(section)) == entries,
                     context() + ": the case of its name matters");
  // A section of another name after the rest adds nothing. Appended to fewer than two
  // bytes, its line end could make them look like UTF-16.
  if (bytes.size() < 2) return;
  const std::u16string other = locale.EqualOrdinalIgnoringCase(section, u"other") ? u"another" : u"other";
  QUORVEL_FUZZ_CHECK(EntriesOf(WithSectionAfter(std::string(bytes), kind, other), section) == entries,
                     context() + ": a later section changed it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  testing::Installed<testing::FakeConsole> console;
  console.ansi_code_page = fuzz::AnsiCodePageOf(bytes.front());
  testing::Installed<testing::FakeLocale> locale;
  const auto fields = fuzz::Fields(bytes.substr(1), '\0', 2);
  const std::u16string section = fuzz::TextFromBytes(fields[0]);
  const std::string_view file = fields.size() > 1 ? fields[1] : std::string_view();

  const std::u16string text = DecodeTextFile(file);
  std::u16string expected;
  const Kind kind = Expected(console, file, expected);
  QUORVEL_FUZZ_CHECK(text == expected, "bytes " + fuzz::ShowBytes(file) + " read as " + fuzz::Show(text));
  // The fake console's UTF-8 reader makes something of any bytes, but not what the
  // system makes of a broken sequence (it may swallow a line end): the lines of bytes
  // that are not UTF-8 but are read as UTF-8 are only checked for what they hold.
  const bool read_as_utf8 = kind == Kind::kUtf8 || (kind == Kind::kAnsi && console.ansi_code_page == 65001);
  bool beyond_ascii = false;
  const std::string_view unmarked = file.substr(file.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
  const bool modelled = !read_as_utf8 || IsWellFormedUtf8(unmarked, beyond_ascii);
  CheckLines(file, text, modelled);
  CheckSection(locale, file, kind, modelled, LinesOf(file).size(), section);
  return 0;
}
