// The checks of the file unit: existence, size, deletion, the access probes and the
// wild-character test of files; existence, the write probe, emptiness and creation of
// folders.

#include "io/io_utils.h"

#include "base/path_macros.h"
#include "converting/converting.h"
#include "io/io_internal.h"
#include "plain/path_parts.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/result.h"
#include "platform/services.h"

#include <vector>

namespace quorvel {

using io_detail::CanOpen;
using io_detail::HasAttributes;
using io_detail::IsFile;
using io_detail::IsFolder;

namespace {

// Every trailing delimiter, unlike the report's walk, which drops one: "C:\a\\" is the
// folder "C:\a" to create, and an empty level is nothing to create.
std::u16string_view WithoutTrailingDelimiters(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return path;
}

// The level above `path`, or empty at a drive root, a share root or a relative name.
std::u16string_view ParentLevel(std::u16string_view path) {
  // Levels are split at "\" alone, as this walk has always split them.
  const std::u16string_view parent =
      WithoutTrailingDelimiters(plain::FolderOf(path, plain::PathSeparators::kBackslash));
  if (parent.empty() || parent.back() == u':') return {};
  // "\\server" alone is no folder to create.
  if (parent.size() > 2 && parent.substr(0, 2) == u"\\\\" &&
      parent.find(u'\\', 2) == std::u16string_view::npos) {
    return {};
  }
  return parent;
}

}  // namespace

namespace io_detail {

bool CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) {
  return !path.empty() && platform::Use<platform::Files>().CanOpen(path, access_rights, share_mode);
}

bool IsFileInUse(std::u16string_view path) {
  return IsFile(path) &&
         !CanOpen(path, platform::access::kRead | platform::access::kWrite, platform::share::kNone);
}

std::int64_t SizeOf(std::u16string_view path) {
  return platform::Use<platform::Files>().FileSize(path).value_or(-1);
}

bool IsWritableFolder(std::u16string_view path) {
  if (!IsFolder(ReplaceChars(path, u"/", u'\\'))) return false;
  const platform::Result<std::u16string> probe =
      platform::Use<platform::Files>().CreateTemporaryFile(path, u"Belmoro");
  return probe && platform::Use<platform::Files>().RemoveFile(*probe);
}

}  // namespace io_detail

bool TFyxFile::Exists(std::u16string_view Name) { return IsFile(ExpandPathMacros(Name)); }

bool TFyxFile::IsInUse(std::u16string_view fName) { return io_detail::IsFileInUse(ExpandPathMacros(fName)); }

bool TFyxFile::IsReadable(std::u16string_view fName) {
  return CanOpen(ExpandPathMacros(fName), platform::access::kRead, platform::share::kRead);
}

bool TFyxFile::IsWritable(std::u16string_view fName) {
  return CanOpen(ExpandPathMacros(fName), platform::access::kWrite, platform::share::kNone);
}

bool TFyxFile::IsExecutable(std::u16string_view fName) {
  return CanOpen(ExpandPathMacros(fName), platform::access::kExecute, platform::share::kNone);
}

bool TFyxFile::DeleteFile(std::u16string_view FileName) {
  const std::u16string path = ExpandPathMacros(FileName);
  if (platform::Use<platform::Files>().RemoveFile(path)) return true;
  constexpr std::uint32_t kFolderLink = platform::attribute::kDirectory | platform::attribute::kReparsePoint;
  if (HasAttributes(path, kFolderLink, 0))
    return platform::Use<platform::Files>().RemoveEmptyFolder(path).has_value();
  return false;
}

std::int64_t TFyxFile::GetFileSize(std::u16string_view FileName) {
  return io_detail::SizeOf(ExpandPathMacros(FileName));
}

bool TFyxFile::ContainsAnyWildChar(std::u16string_view FileName) {
  static const CharSet kWildChars = CharSetOf(u"*?");
  return ContainsAnyCharOf(FileName, kWildChars);
}

bool TFyxDirectory::Exists(std::u16string_view Directory) {
  return IsFolder(ExpandPathMacros(ReplaceChars(Directory, u"/", u'\\')));
}

bool TFyxDirectory::IsWritable(std::u16string_view Directory) {
  return io_detail::IsWritableFolder(ExpandPathMacros(Directory));
}

bool TFyxDirectory::IsEmpty(std::u16string_view Directory) {
  std::u16string pattern = ExpandPathMacros(Directory);
  if (pattern.empty() || pattern.back() != u'\\') pattern += u'\\';
  pattern += u"*.*";
  // An empty folder shows exactly its own entry and its parent's.
  // A folder whose search cannot start is not known to be empty.
  return platform::Use<platform::Files>().CountDirectoryEntries(pattern, 3) == 2;
}

bool TFyxDirectory::ForceDirectories(std::u16string_view Directory) {
  return CreateFolderLevels(ExpandPathMacros(Directory));
}

bool CreateFolderLevels(std::u16string_view path) {
  const std::u16string_view folder = WithoutTrailingDelimiters(path);
  if (folder.empty()) throw platform::EInOutError(u"Unable to create directory");
  // Walk up to the outermost missing level, then create inwards. A loop, not a call
  // per level: a path near the system's limit may have thousands of missing levels.
  std::vector<std::u16string_view> missing;
  for (std::u16string_view level = folder; !level.empty() && !IsFolder(level); level = ParentLevel(level)) {
    missing.push_back(level);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (!platform::Use<platform::Files>().MakeFolder(*level) && !IsFolder(*level)) return false;
  }
  return true;
}

}  // namespace quorvel
