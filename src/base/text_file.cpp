#include "base/text_file.h"

#include <cstddef>

#include "platform/platform.h"

namespace quorvel {

namespace {

constexpr platform::CodePage kUtf8 = 65001;

bool StartsWithBytes(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

std::u16string FromUtf16(std::string_view bytes, bool big_endian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    text.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  return text;
}

// Blanks and control characters, as the trims of the configuration files count them.
bool IsBlank(char16_t c) { return c <= u' '; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string DecodeTextFile(std::string_view bytes) {
  platform::Platform& system = platform::Current();
  if (StartsWithBytes(bytes, "\xEF\xBB\xBF")) return system.ToUnicode(bytes.substr(3), kUtf8);
  if (StartsWithBytes(bytes, "\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (StartsWithBytes(bytes, "\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  return system.ToUnicode(bytes, system.AnsiCodePage());
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != u'\r' && text[at] != u'\n') continue;
    lines.emplace_back(text.substr(start, at - start));
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    start = at + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::u16string> ReadTextFileLines(std::u16string_view path) {
  return SplitLines(DecodeTextFile(platform::Current().ReadFileContent(path)));
}

// Our own reader rather than the system's profile API: that API takes a UTF-8 file
// with a byte-order mark for ANSI, so the mark hides a section header on the first
// line and every accented letter of a folder name comes out wrong, and a section is
// cut at 32767 characters. Reading the lines ourselves treats the three encodings a
// Notepad user can save alike.
std::vector<std::u16string> IniSectionEntries(const std::vector<std::u16string>& lines,
                                              std::u16string_view section) {
  platform::Platform& system = platform::Current();
  std::vector<std::u16string> entries;
  bool inside = false;
  for (const std::u16string& raw : lines) {
    const std::u16string_view line = Trimmed(raw);
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      std::u16string_view name = line.substr(1);
      const std::size_t close = name.rfind(u']');
      if (close != std::u16string_view::npos) name = name.substr(0, close);
      inside = system.EqualIgnoringCase(Trimmed(name), section);
      continue;
    }
    if (!inside) continue;
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    std::u16string entry(Trimmed(line.substr(0, equals)));
    entry += u'=';
    entry += Trimmed(line.substr(equals + 1));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::u16string> ReadIniSection(std::u16string_view path, std::u16string_view section) {
  return IniSectionEntries(ReadTextFileLines(path), section);
}

}  // namespace quorvel
