#pragma once

// File and directory utilities: classes of static members, never instantiated, that
// take paths which may hold path macros. Failure is an answer (false, -1), never an
// error, except where a member says otherwise.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

class TFyxFile {
 public:
  TFyxFile() = delete;

  // A file (not a folder) is there.
  static bool Exists(std::u16string_view Name);
  // Opening for reading and writing without sharing fails: another process holds the
  // file, or it is read-only, or the user may not write it. False for a missing file.
  static bool IsInUse(std::u16string_view fName);
  // Opens for reading beside other readers only.
  static bool IsReadable(std::u16string_view fName);
  // Opens for writing without sharing.
  static bool IsWritable(std::u16string_view fName);
  // Opens for execution without sharing.
  static bool IsExecutable(std::u16string_view fName);
  // Deletes the file; a symbolic link to a folder is removed as a folder.
  static bool DeleteFile(std::u16string_view FileName);
  // Size in bytes, -1 when it cannot be read.
  static std::int64_t GetFileSize(std::u16string_view FileName);
  // The name holds "*" or "?"; nothing is expanded or read.
  static bool ContainsAnyWildChar(std::u16string_view FileName);
};

class TFyxDirectory {
 public:
  TFyxDirectory() = delete;

  // A folder is there; "/" counts as "\".
  static bool Exists(std::u16string_view Directory);
  // A file can be both created and deleted in the folder.
  static bool IsWritable(std::u16string_view Directory);
  // The folder holds nothing but its own and its parent's entries.
  static bool IsEmpty(std::u16string_view Directory);
  // Creates every missing level; true when the folder is there at the end. Raises
  // EInOutError when the path is empty after expansion.
  static bool ForceDirectories(std::u16string_view Directory);
};

// The create-all-levels operation behind ForceDirectories, on a path taken as it is
// (no macro expansion): levels are made from the outermost missing one inwards, and
// those made before a failure remain.
bool CreateFolderLevels(std::u16string_view path);

}  // namespace quorvel
