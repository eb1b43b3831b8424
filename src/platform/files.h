#pragma once

// What the library needs from the system's file system: attributes, folders, content
// written in one step and read while others write, copies, moves, names and times.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"
#include "platform/result.h"

namespace quorvel::platform {

// File attribute bits as the file system reports them.
namespace attribute {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kNormal = 0x80;
inline constexpr std::uint32_t kReparsePoint = 0x400;
}  // namespace attribute

// The system's codes for a disk that has no room left for a new file: the disk is full
// (ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL), or this account's quota on it is
// (ERROR_DISK_QUOTA_EXCEEDED). A failure with one of them, unlike any other, is one
// that a write needing no new room may still get past.
inline bool MeansNoRoomOnDisk(std::uint32_t code) { return code == 39 || code == 112 || code == 1295; }

// Access rights and share modes of a file open.
namespace access {
inline constexpr std::uint32_t kRead = 0x80000000u;     // GENERIC_READ
inline constexpr std::uint32_t kWrite = 0x40000000u;    // GENERIC_WRITE
inline constexpr std::uint32_t kExecute = 0x20000000u;  // GENERIC_EXECUTE
}  // namespace access
namespace share {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kRead = 0x1;
inline constexpr std::uint32_t kWrite = 0x2;
}  // namespace share

// The contexts of the failures below, as the errors raised from them begin: a file that
// could not be opened, and one that could not be created (the new file of a replacement
// included).
inline std::u16string CannotOpenContext(std::u16string_view path) {
  return u"Cannot open file \"" + std::u16string(path) + u"\". ";
}
inline std::u16string CannotCreateContext(std::u16string_view path) {
  return u"Cannot create file \"" + std::u16string(path) + u"\". ";
}

class Files {
 public:
  virtual ~Files() = default;

  // --- Entries, attributes and folders ----------------------------------------
  // The attribute bits of a file or folder. A failure is the system's reason there are
  // none to read: no such entry (2, 3 on Windows), or one it may not look at.
  virtual Result<std::uint32_t> FileAttributes(std::u16string_view path) = 0;
  // Deletes a file; a failure says why it stays (or that there was none).
  virtual Status RemoveFile(std::u16string_view path) = 0;
  // Whether the system opens a device for `path` ("NUL", "C:\dir\com1.txt"), not a file.
  virtual bool NamesDevice(std::u16string_view path) = 0;
  // Removes a folder with nothing in it; a failure says why it stays.
  virtual Status RemoveEmptyFolder(std::u16string_view path) = 0;
  // Creates one folder, whose parent must exist; a failure says why there is no new
  // folder (one that exists already among the reasons).
  virtual Status MakeFolder(std::u16string_view path) = 0;
  // The size from the standard attribute query, with critical-error dialogs off
  // while it runs; a failure is the query's.
  virtual Result<std::int64_t> FileSize(std::u16string_view path) = 0;
  // Whether an existing file opens with these access rights and share mode; a
  // handle obtained is closed at once. A failure is the open's reason for refusing.
  virtual Status CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) = 0;
  // Creates an empty file with a unique temporary name in `folder` and returns its name;
  // a failure is the reason of the last name tried.
  virtual Result<std::u16string> CreateTemporaryFile(std::u16string_view folder,
                                                     std::u16string_view prefix) = 0;
  // The number of entries a directory search with `pattern` delivers, counting no
  // further than `limit`. A failure is the reason the search cannot start, no entry
  // matching (2 on Windows) among them.
  virtual Result<int> CountDirectoryEntries(std::u16string_view pattern, int limit) = 0;
  // The file that opening `path` reaches when `path` or a folder in it is a link:
  // the path of the link's target, as the system names it; `path` itself when no link
  // is followed. A failure says why the system cannot tell: no file to open, or no
  // name for the file it opened.
  virtual Result<std::u16string> LinkedFilePath(std::u16string_view path) { return std::u16string(path); }

  // --- Content ------------------------------------------------------------------
  // The whole content of an existing file. Others may read and write it meanwhile, as
  // an editor that keeps it open does. A failure says why the file cannot be opened
  // (with CannotOpenContext) or read.
  virtual Result<std::string> ReadFileContent(std::u16string_view path) = 0;
  // As ReadFileContent, but a file that another process's sharing keeps closed for a
  // moment is retried as ReplaceFileContent retries.
  virtual Result<std::string> ReadFileContentWaiting(std::u16string_view path) = 0;
  // Replaces `path` whole with `bytes`: they are written to a new file beside it,
  // flushed, and moved onto `path` in one step, so a reader (or a run ended at any
  // point) finds the old content or the whole new one, never a part. A file that
  // another process keeps open is retried for a short while. A failure says why it
  // cannot be done (with CannotCreateContext when the new file cannot be made or moved
  // onto `path`, or the short write), and then neither the new file nor a change is
  // left behind.
  virtual Status ReplaceFileContent(std::u16string_view path, std::string_view bytes) = 0;
  // Whether ReplaceFileContent could make its new file beside `path`: that file is made
  // and goes as it is closed, by the system, so that not even a run ended in between
  // leaves it behind. A failure is the reason the file could not be made.
  virtual Status CanCreateFileBeside(std::u16string_view path) = 0;
  // Writes `bytes` over the start of the existing file `path` and cuts the file there.
  // Not one step as ReplaceFileContent is, but it needs no room on the disk when
  // `bytes` are no longer than the file. A file that another process keeps open is
  // retried as ReplaceFileContent retries. A failure says why it cannot be done (with
  // CannotOpenContext when the file cannot be opened).
  virtual Status ShortenFileContent(std::u16string_view path, std::string_view bytes) = 0;
  // The files beside `path` that bear the names ReplaceFileContent gives its new file,
  // of any process: what runs ended before they moved it left behind. Full paths; none
  // when the folder holds no such file. A failure says why the folder cannot be searched.
  virtual Result<std::vector<std::u16string>> ReplacementLeftovers(std::u16string_view path) = 0;
  // Deletes a file; one that another process holds open is retried as
  // ReplaceFileContent retries. Succeeds when no file of that name is left (also when
  // there was none); a failure is the reason of the last attempt.
  virtual Status RemoveFileWaiting(std::u16string_view path) = 0;

  // --- Copies, moves and names -------------------------------------------------
  // Copies the file `source` to `target`, refusing an existing target unless
  // `replace`. The target's name only ever shows a whole copy: a copy that fails part
  // way leaves an existing target as it was and no new file behind. Copying a file
  // onto itself fails. A failure is the reason of the step that failed, not of what
  // was undone after it.
  virtual Status CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) = 0;
  // Moves a file within its volume, refusing an existing target unless `replace`;
  // no copy is made across volumes (the system's reason then is 17 on Windows).
  virtual Status MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) = 0;
  // Gives a file or folder a new name, which must not exist yet.
  virtual Status RenameEntry(std::u16string_view old_name, std::u16string_view new_name) = 0;

  // --- Times and version resources ---------------------------------------------
  // The last-write time of the entry a directory search for `path` finds, turned from
  // UTC into local time by the offset in force now; a failure is the search's or the
  // conversion's.
  virtual Result<LocalTime> LastWriteTime(std::u16string_view path) = 0;
  // Opens the existing file for writing beside readers and sets its last-write time
  // to `utc`, leaving the other times alone. A failure says which refusal: the file
  // cannot be opened, the moment is one the file system cannot hold, or the system
  // refuses the time.
  virtual Status SetLastWriteTime(std::u16string_view path, const LocalTime& utc) = 0;
  // The file's version resource as the system's reader copies it out. A failure says
  // why there is none: the file has none (1812, 1813 on Windows) or cannot be read.
  virtual Result<std::string> VersionResource(std::u16string_view path) = 0;
};

}  // namespace quorvel::platform
