#pragma once

// Plain text files and INI sections as the installation configuration reads them. The
// administrator edits these files with Notepad, which saves them as UTF-8 or UTF-16
// with a byte-order mark, or in the ANSI code page.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The text of a file's bytes: a byte-order mark picks UTF-8 (EF BB BF), UTF-16 LE
// (FF FE) or UTF-16 BE (FE FF) and is dropped; bytes without one are in the system's
// ANSI code page. A UTF-16 text of an odd number of bytes loses its last byte.
// DecodeTextFile("\xFF\xFE" "A\0") == u"A".
std::u16string DecodeTextFile(std::string_view bytes);

// The lines of a text, each without its line end. CR LF, LF and CR each end a line; a
// line end at the very end of the text opens no further line, and empty lines in
// between stay. SplitLines(u"a\r\n\nb\rc\n") == {u"a", u"", u"b", u"c"}.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// The lines of the file at `path` (taken as it is, no macros). Raises EInOutError when
// the file cannot be opened or read.
std::vector<std::u16string> ReadTextFileLines(std::u16string_view path);

// The entries of every section named `section` (compared ignoring case) in the INI
// text `lines`, in file order, each as "name=value". A section header is "[name]".
// Blanks and control characters around a line, around its section name and on both
// sides of its first "=" are dropped, so "  Name = a = b " gives "Name=a = b". Empty
// lines, lines that begin with ";" and lines without "=" are no entries; quotes are
// kept as written.
std::vector<std::u16string> IniSectionEntries(const std::vector<std::u16string>& lines,
                                              std::u16string_view section);

// IniSectionEntries of the file at `path`. Raises EInOutError as ReadTextFileLines.
std::vector<std::u16string> ReadIniSection(std::u16string_view path, std::u16string_view section);

}  // namespace quorvel
