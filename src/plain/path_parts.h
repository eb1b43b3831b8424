#pragma once

// The parts of a path as text: where its last name begins, that name, and the folder
// before it. Nothing here asks the file system. Each caller names the separators of
// its own paths, since the sets answer differently for some paths and each caller's
// answers are the ones it has always given:
//
//   path          kBackslash  kBackslashAndColon  kSlashesAndDrive  kSlashesAndColon
//   C:\a\b:s      b:s         s                   b:s               s
//   C:\a/b        a/b         a/b                 b                 b
//   C:b           C:b         b                   b                 b
//   ab:c          ab:c        c                   ab:c              c

#include <cstddef>
#include <string_view>

namespace quorvel::plain {

// The longest name of one entry in a folder that the file systems take, in UTF-16 units.
inline constexpr std::size_t kLongestName = 255;

// The units after which the last name of a path begins.
enum class PathSeparators {
  // "\" alone: paths that the system wrote, which never use "/".
  kBackslash,
  // "\" and every ":": the library's own pieces of a path, where "/" is a character of a
  // name and "C:b" is the name "b" in drive C's current folder.
  kBackslashAndColon,
  // "\" and "/", and the ":" of a drive "X:" at the start: paths as the file system
  // reads them, where a ":" further on begins a stream of the file, not a new name.
  kSlashesAndDrive,
  // "\", "/" and every ":".
  kSlashesAndColon,
};

// Where the last name of `path` begins: one past its last separator, or 0 without one.
// NameStart(u"C:\\a\\b.txt", PathSeparators::kBackslash) == 5,
// NameStart(u"C:b", PathSeparators::kSlashesAndDrive) == 2,
// NameStart(u"b.txt", PathSeparators::kSlashesAndColon) == 0.
std::size_t NameStart(std::u16string_view path, PathSeparators separators);

// The part after the last separator, a view into `path`; empty when `path` ends with one:
// LastName(u"C:\\a\\b.txt", PathSeparators::kBackslash) == u"b.txt",
// LastName(u"C:\\a\\", PathSeparators::kBackslash) == u"".
std::u16string_view LastName(std::u16string_view path, PathSeparators separators);

// The folder of `path`: everything up to its last separator, that separator included,
// a view into `path`; empty for a bare name:
// FolderOf(u"C:\\a\\b.txt", PathSeparators::kBackslash) == u"C:\\a\\",
// FolderOf(u"b.txt", PathSeparators::kBackslash) == u"".
std::u16string_view FolderOf(std::u16string_view path, PathSeparators separators);

}  // namespace quorvel::plain
