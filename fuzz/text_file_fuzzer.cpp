// The plain text reader and the INI section reader of the configuration files. A
// byte-order mark picks UTF-8, UTF-16 LE or BE and is dropped, other bytes are ANSI;
// the lines hold no line end and join back into the text with its line ends made
// LF, less one at the very end; INI entries are trimmed "name=value" texts, the same
// whatever the case of the section name, and a later section of another name adds
// nothing to them.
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
#include "fake_platform.h"
#include "fuzz_support.h"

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

void CheckDecoding(testing::FakePlatform& system, std::string_view bytes, const std::u16string& text) {
  std::u16string expected;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    expected = system.ToUnicode(bytes.substr(3), 65001);
  } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    expected = Utf16(bytes.substr(2), bytes[0] == '\xFE');
  } else {
    expected = system.ToUnicode(bytes, system.ansi_code_page);
  }
  QUORVEL_FUZZ_CHECK(text == expected, "bytes " + fuzz::ShowBytes(bytes) + " read as " + fuzz::Show(text));
}

void CheckLines(const std::u16string& text, const std::vector<std::u16string>& lines) {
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
  QUORVEL_FUZZ_CHECK(lines.size() == ends + (open_last_line ? 1 : 0), context());
  if (!open_last_line && !normal.empty()) normal.pop_back();
  std::u16string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QUORVEL_FUZZ_CHECK(lines[i].find_first_of(u"\r\n") == std::u16string::npos, context());
    if (i > 0) joined += u'\n';
    joined += lines[i];
  }
  QUORVEL_FUZZ_CHECK(joined == normal, context() + ", joined " + fuzz::Show(joined));
}

void CheckSection(std::vector<std::u16string> lines, const std::u16string& section) {
  const std::vector<std::u16string> entries = IniSectionEntries(lines, section);
  const auto context = [&] { return "section " + fuzz::Show(section); };
  QUORVEL_FUZZ_CHECK(entries.size() <= lines.size(), context());
  for (const std::u16string& entry : entries) {
    const std::size_t equals = entry.find(u'=');
    const auto at = [&] { return context() + ", entry " + fuzz::Show(entry); };
    QUORVEL_FUZZ_CHECK(equals != std::u16string::npos, at());
    QUORVEL_FUZZ_CHECK(!Blank(entry.front()) || equals == 0, at());
    QUORVEL_FUZZ_CHECK(!Blank(entry.back()) || equals == entry.size() - 1, at());
    QUORVEL_FUZZ_CHECK(equals == 0 || !Blank(entry[equals - 1]), at());
    QUORVEL_FUZZ_CHECK(equals + 1 == entry.size() || !Blank(entry[equals + 1]), at());
    QUORVEL_FUZZ_CHECK(entry.front() != u';' && entry.front() != u'[', at());
  }
  QUORVEL_FUZZ_CHECK(IniSectionEntries(lines, fuzz::AsciiCaseFlipped(section)) == entries,
                     context() + ": the case of its name matters");
  // A section of another name after the rest adds nothing.
  const std::u16string other = section + u"~";
  lines.push_back(u"[" + other + u"]");
  lines.push_back(u"name=value");
  QUORVEL_FUZZ_CHECK(IniSectionEntries(lines, section) == entries,
                     context() + ": a later section changed it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  testing::FakePlatform system;
  system.ansi_code_page = fuzz::AnsiCodePageOf(bytes.front());
  const platform::ScopedPlatform installed(system);
  const auto fields = fuzz::Fields(bytes.substr(1), '\0', 2);
  const std::u16string section = fuzz::TextFromBytes(fields[0]);
  const std::string_view file = fields.size() > 1 ? fields[1] : std::string_view();

  const std::u16string text = DecodeTextFile(file);
  CheckDecoding(system, file, text);
  const std::vector<std::u16string> lines = SplitLines(text);
  CheckLines(text, lines);
  CheckSection(lines, section);
  return 0;
}
