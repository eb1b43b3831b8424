#include "base/text_file.h"

#include <algorithm>
#include <cstddef>

#include "converting/text.h"
#include "plain/utf8.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {

namespace {

constexpr platform::CodePage kUtf8CodePage = 65001;

enum class Encoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

struct Format {
  Encoding encoding;
  std::size_t mark_size;  // of the byte-order mark, dropped before the text
};

unsigned char ByteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

bool StartsWithBytes(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Well-formed UTF-8 (plain::IsUtf8) with at least one character outside ASCII. An
// ASCII start is well-formed whatever follows, so the check begins at the first byte
// beyond ASCII and the file is read once.
bool IsUtf8BeyondAscii(std::string_view bytes) {
  const auto beyond_ascii = std::find_if(bytes.begin(), bytes.end(),
                                         [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
  if (beyond_ascii == bytes.end()) return false;
  return plain::IsUtf8(bytes.substr(static_cast<std::size_t>(beyond_ascii - bytes.begin())));
}

Format FormatOf(std::string_view bytes) {
  if (StartsWithBytes(bytes, "\xEF\xBB\xBF")) return {Encoding::kUtf8, 3};
  if (StartsWithBytes(bytes, "\xFF\xFE")) return {Encoding::kUtf16Le, 2};
  if (StartsWithBytes(bytes, "\xFE\xFF")) return {Encoding::kUtf16Be, 2};
  // A file written as UTF-16 by a program that leaves the mark out: the NUL half of
  // an ASCII first character shows it. Read as ANSI it would give values with a NUL
  // after every letter.
  if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    return {bytes[1] == '\0' ? Encoding::kUtf16Le : Encoding::kUtf16Be, 0};
  }
  if (IsUtf8BeyondAscii(bytes)) return {Encoding::kUtf8, 0};
  return {Encoding::kAnsi, 0};
}

char16_t Utf16UnitAt(std::string_view bytes, std::size_t unit, bool big_endian) {
  const unsigned first = ByteAt(bytes, 2 * unit);
  const unsigned second = ByteAt(bytes, 2 * unit + 1);
  return static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
}

// The lines of UTF-16 text, built in one buffer that each line reuses.
void ForEachUtf16Line(std::string_view bytes, bool big_endian, const LineVisitor& visit) {
  const std::size_t units = bytes.size() / 2;
  std::u16string line;
  bool open = false;  // characters (kept or cut) since the last line end
  bool cut = false;   // a NUL was met: the rest of the line is dropped
  for (std::size_t at = 0; at < units; ++at) {
    const char16_t unit = Utf16UnitAt(bytes, at, big_endian);
    if (unit == u'\r' || unit == u'\n') {
      if (!visit(line)) return;
      if (unit == u'\r' && at + 1 < units && Utf16UnitAt(bytes, at + 1, big_endian) == u'\n') ++at;
      line.clear();
      open = cut = false;
      continue;
    }
    open = true;
    if (unit == u'\0') cut = true;
    if (!cut) line.push_back(unit);
  }
  if (open) visit(line);
}

// The lines of text in a byte encoding: UTF-8 or an ANSI code page. CR and LF are never
// part of another character in any of them (the trail bytes of the double-byte code
// pages start at 0x40), so a line is found among the bytes and decoded alone.
void ForEachByteLine(std::string_view bytes, platform::CodePage code_page, const LineVisitor& visit) {
  platform::Console& console = platform::Use<platform::Console>();
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    std::u16string text = line.empty()
                              ? std::u16string()
                              : console.ToUnicode(line, code_page).OrRaise<platform::EEncodingError>();
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    if (!visit(text)) return;
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

}  // namespace

std::u16string DecodeTextFile(std::string_view bytes) {
  platform::Console& console = platform::Use<platform::Console>();
  const Format format = FormatOf(bytes);
  bytes.remove_prefix(format.mark_size);
  switch (format.encoding) {
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      std::u16string text;
      text.reserve(bytes.size() / 2);
      for (std::size_t at = 0; at < bytes.size() / 2; ++at) {
        text.push_back(Utf16UnitAt(bytes, at, format.encoding == Encoding::kUtf16Be));
      }
      return text;
    }
    case Encoding::kUtf8:
      return console.ToUnicode(bytes, kUtf8CodePage).OrRaise<platform::EEncodingError>();
    case Encoding::kAnsi:
      break;
  }
  return console.ToUnicode(bytes, console.AnsiCodePage()).OrRaise<platform::EEncodingError>();
}

void ForEachTextLine(std::string_view bytes, const LineVisitor& visit) {
  const Format format = FormatOf(bytes);
  bytes.remove_prefix(format.mark_size);
  switch (format.encoding) {
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      ForEachUtf16Line(bytes, format.encoding == Encoding::kUtf16Be, visit);
      return;
    case Encoding::kUtf8:
      ForEachByteLine(bytes, kUtf8CodePage, visit);
      return;
    case Encoding::kAnsi:
      break;
  }
  ForEachByteLine(bytes, platform::Use<platform::Console>().AnsiCodePage(), visit);
}

void ForEachTextFileLine(std::u16string_view path, const LineVisitor& visit) {
  ForEachTextLine(platform::Use<platform::Files>().ReadFileContent(path).OrRaise<platform::EInOutError>(),
                  visit);
}

// Our own reader rather than the system's profile API: that API takes a UTF-8 file
// with a byte-order mark for ANSI, so the mark hides a section header on the first
// line and every accented letter of a folder name comes out wrong, and a section is
// cut at 32767 characters. Reading the lines ourselves treats the encodings a Notepad
// user can save alike. Where the profile reader's rules do not stand in the way, ours
// follow them, so that the file means here what it means to the other programs that
// read it: names are compared by their characters, ignoring case only (the locale's
// comparison would let a soft hyphen pass unseen), and "[name" opens no section.
void ForEachIniEntry(std::string_view bytes, std::u16string_view section, const EntryVisitor& visit) {
  platform::Locale& locale = platform::Use<platform::Locale>();
  bool inside = false;
  std::u16string entry;
  ForEachTextLine(bytes, [&](std::u16string_view raw) {
    const std::u16string_view line = TrimBlanksAndControls(raw);
    if (line.empty() || line.front() == u';') return true;
    if (line.front() == u'[') {
      const std::size_t close = line.rfind(u']');
      if (close != std::u16string_view::npos) {
        inside = locale.EqualOrdinalIgnoringCase(TrimBlanksAndControls(line.substr(1, close - 1)), section);
        return true;
      }
    }
    if (!inside) return true;
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) return true;
    entry.assign(TrimBlanksAndControls(line.substr(0, equals)));
    entry += u'=';
    entry += TrimBlanksAndControls(line.substr(equals + 1));
    visit(entry);
    return true;
  });
}

void ForEachIniFileEntry(std::u16string_view path, std::u16string_view section, const EntryVisitor& visit) {
  ForEachIniEntry(platform::Use<platform::Files>().ReadFileContent(path).OrRaise<platform::EInOutError>(),
                  section, visit);
}

}  // namespace quorvel
