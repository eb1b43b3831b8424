#pragma once

// Plain text files and INI sections as the installation configuration reads them. The
// administrator edits these files with Notepad, which saves them as UTF-8 without a
// byte-order mark (its default), as UTF-8 or UTF-16 with one, or in the ANSI code
// page.
//
// A file is read whole into memory once and then handed out a line at a time: a
// configuration of many megabytes costs its own size and one line, not a string for
// every line of it.

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// The text of a file's bytes. A byte-order mark picks UTF-8 (EF BB BF), UTF-16 LE
// (FF FE) or UTF-16 BE (FE FF) and is dropped. Without one:
// - a first character of UTF-16 gives it away: one byte and a NUL is UTF-16 LE, a NUL
//   and one byte UTF-16 BE (no text of the other encodings holds a NUL there);
// - bytes that are valid UTF-8 and hold at least one character outside ASCII are
//   UTF-8 (text in the ANSI code page with accented letters is practically never
//   valid UTF-8);
// - all others are in the system's ANSI code page.
// A UTF-16 text of an odd number of bytes loses its last byte.
// DecodeTextFile("\xFF\xFE" "A\0") == u"A";
// DecodeTextFile("Societ\xC3\xA0") == u"Societ\u00E0" == DecodeTextFile("Societ\xE0") in
// code page 1252.
std::u16string DecodeTextFile(std::string_view bytes);

// Called with each line; returns false to read no further.
using LineVisitor = std::function<bool(std::u16string_view line)>;

// Hands `visit` the lines of the text of `bytes` (as DecodeTextFile reads it) in
// order, each without its line end and cut at its first NUL, as the system's readers
// end a text there. CR LF, LF and CR each end a line; a line end at the very end opens
// no further line, and empty lines in between stay. The text "a", CR LF, LF, "b",
// NUL, "x", CR, "c", LF has the lines "a", "", "b", "c".
void ForEachTextLine(std::string_view bytes, const LineVisitor& visit);

// ForEachTextLine over the file at `path` (taken as it is, no macros). Raises
// EInOutError when the file cannot be opened or read.
void ForEachTextFileLine(std::u16string_view path, const LineVisitor& visit);

// Called with each entry of a section as "name=value".
using EntryVisitor = std::function<void(std::u16string_view entry)>;

// Hands `visit` the entries of every section named `section` in the INI file of
// `bytes`, in file order, each as "name=value". A section header is a line "[name]"
// up to its last "]"; a line that begins with "[" but has no "]" is no header and is
// read as any other line of the section it stands in. Section names match as the
// system's profile reader matches them: the same characters, ignoring case only.
// Blanks and control characters around a line, around a section name and on both
// sides of a line's first "=" are dropped, so "  Name = a = b " gives "Name=a = b".
// Empty lines, lines that begin with ";" and lines without "=" are no entries; quotes
// are kept as written.
void ForEachIniEntry(std::string_view bytes, std::u16string_view section, const EntryVisitor& visit);

// ForEachIniEntry over the file at `path`. Raises EInOutError as ForEachTextFileLine.
void ForEachIniFileEntry(std::u16string_view path, std::u16string_view section, const EntryVisitor& visit);

}  // namespace quorvel
