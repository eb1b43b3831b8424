#pragma once

// The file system of the tests: a disk held in memory, for the answers the real system
// cannot be made to give on demand: files that pass the probe but fail when read, a disk with
// no room, a folder that takes no file, a level that cannot be made, thousands of
// missing levels. File behaviour itself (share modes, temporary files, times) is tested
// on the real system.
//
// Names. A path names what it names as written, apart from two rules of the system:
// letters are compared without regard to case (ASCII), and trailing "\" are dropped, so
// that "C:\Prog\" and "C:\Prog" are one folder. A root keeps its "\": "C:\" is the root
// of the drive, while "C:" alone is another name (the drive's current folder) and "\"
// the root of the current drive. No level is made implicitly: a test puts every folder
// it needs in `folders`.
//
// Every question asked of the disk is counted in `queries`, and the paths of the
// attribute queries are kept in order; reads, folders made, replacements and in-place
// writes are recorded too.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace quorvel::testing {

// Orders paths by the rules above, so that every spelling of a name finds its entry.
struct PathOrder {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const;
};

// `path` as the disk keys it: without the trailing "\" of anything but a root.
std::u16string_view WithoutTrailingDelimiter(std::u16string_view path);

class MemoryDisk : public platform::Files {
 public:
  using Concept = platform::Files;

  // --- What is on the disk ---------------------------------------------------
  std::map<std::u16string, std::string, PathOrder> files;  // path -> bytes
  std::set<std::u16string, PathOrder> folders;
  std::map<std::u16string, platform::LocalTime, PathOrder> write_times;  // else the clock's now
  std::set<std::u16string, PathOrder> read_only;  // attribute set; opened for reading only

  // Folders along one long path, known by how far along it they reach: a record per
  // level of a path near the system's 32,767 characters would take hundreds of
  // megabytes. Every level of `deep_path` no longer than `deep_reach` is a folder.
  std::u16string deep_path;
  std::size_t deep_reach = 0;
  bool deep_made_out_of_order = false;  // a level made before its parent

  // --- Failures, each set per file or for the whole disk ----------------------
  // There (also when not in `files`), but reading fails with the system's message,
  // as for a file that another process locks after the probe.
  std::map<std::u16string, std::u16string, PathOrder> failing_reads;
  std::set<std::u16string, PathOrder> busy;          // another process holds it: no open succeeds
  std::set<std::u16string, PathOrder> undeletable;   // deleting it fails
  std::set<std::u16string, PathOrder> size_unknown;  // its size cannot be read
  std::set<std::u16string, PathOrder> unmakeable;    // folders that cannot be created
  std::set<std::u16string, PathOrder> not_writable;  // folders that take no new file
  // When set, every replacement (or in-place write) fails with this message: a full
  // disk, a file that stays busy.
  std::optional<std::u16string> replace_failure;
  std::optional<std::u16string> shorten_failure;
  bool move_fails = false;  // a move must be done as a copy

  // --- Records -----------------------------------------------------------------
  int queries = 0;  // every question asked of the disk
  int reads = 0;
  std::vector<std::u16string> attribute_queries;
  std::vector<std::u16string> made_folders;  // in the order made
  int replaces = 0;
  int shortenings = 0;

  bool IsFile(std::u16string_view path) const;
  bool IsFolder(std::u16string_view path) const;

  // --- The concept's members --------------------------------------------------------
  // Failures carry the code and text the system gives for the same refusal: 2 for a
  // missing file, 3 for a missing folder, 5 for a refused one, 32 for a busy one...
  platform::Result<std::uint32_t> FileAttributes(std::u16string_view path) override;
  platform::Status RemoveFile(std::u16string_view path) override;
  platform::Status RemoveEmptyFolder(std::u16string_view path) override;
  platform::Status MakeFolder(std::u16string_view path) override;
  platform::Result<std::int64_t> FileSize(std::u16string_view path) override;
  // Devices are the real system's: no name of this disk is one.
  bool NamesDevice(std::u16string_view) override { return false; }
  platform::Status CanOpen(std::u16string_view path, std::uint32_t access_rights,
                           std::uint32_t share_mode) override;
  platform::Result<std::u16string> CreateTemporaryFile(std::u16string_view folder,
                                                       std::u16string_view prefix) override;
  platform::Result<int> CountDirectoryEntries(std::u16string_view pattern, int limit) override;
  platform::Status ReplaceFileContent(std::u16string_view path, std::string_view bytes) override;
  platform::Status CanCreateFileBeside(std::u16string_view path) override;
  platform::Status ShortenFileContent(std::u16string_view path, std::string_view bytes) override;
  // The files named "<path>.<anything>.tmp".
  platform::Result<std::vector<std::u16string>> ReplacementLeftovers(std::u16string_view path) override;
  platform::Result<std::string> ReadFileContent(std::u16string_view path) override;
  // No other process holds a file of this disk: as ReadFileContent.
  platform::Result<std::string> ReadFileContentWaiting(std::u16string_view path) override {
    return ReadFileContent(path);
  }
  // As RemoveFile, but a file that is not there is no failure.
  platform::Status RemoveFileWaiting(std::u16string_view path) override;
  platform::Status CopyWholeFile(std::u16string_view source, std::u16string_view target,
                                 bool replace) override;
  platform::Status MoveFileEntry(std::u16string_view source, std::u16string_view target,
                                 bool replace) override;
  platform::Status RenameEntry(std::u16string_view old_name, std::u16string_view new_name) override;
  // A file written at no time of `write_times` was written now, by the installed locale's
  // clock.
  platform::Result<platform::LocalTime> LastWriteTime(std::u16string_view path) override;
  platform::Status SetLastWriteTime(std::u16string_view path, const platform::LocalTime& utc) override;
  // No file of this disk carries a version resource.
  platform::Result<std::string> VersionResource(std::u16string_view path) override;

 private:
  bool IsDeepFolder(std::u16string_view path) const;
  int temporary_files_ = 0;
};

}  // namespace quorvel::testing
