/*
 * Answers file questions from maps and sets keyed by path, with planted failures consulted next to
 * the contents. IsFile and IsFolder merge the several places an entry can live, and the operations
 * build on them, so a new kind of entry has to be added there too. An operation checks its
 * refusals before it changes any container, which leaves the disk as it was after a failure.
 * RenameEntry and RemoveFileWaiting delegate, and leave the counting of queries to the members
 * they call.
 */
#include "memory_disk.h"

#include <algorithm>
#include <string>

#include "platform/locale.h"
#include "platform/services.h"
#include "refusal.h"

namespace quorvel::testing {

namespace {

// Folds ASCII letters only: 0x61 becomes 0x41, while an accented letter keeps its value and so
// stays distinct from its capital.
char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

// The folder part of `path`, up to its last "\"; "." for a bare name.
std::u16string_view FolderPart(std::u16string_view path) {
  // The trailing delimiter is ignored when searching, so "C:\a\b\" finds the one at index 4 and
  // yields "C:\a", not "C:\a\b".
  const std::size_t delimiter = WithoutTrailingDelimiter(path).find_last_of(u'\\');
  if (delimiter == std::u16string_view::npos) return u".";
  // The folder of "C:\a" is the root "C:\", of "\a" the root "\".
  const bool root = delimiter == 0 || (delimiter == 2 && path[1] == u':');
  // Keeping the delimiter matters for roots: "C:\a" has it at index 2 and gives the three units
  // "C:\", because "C:" would be another key.
  return path.substr(0, root ? delimiter + 1 : delimiter);
}

// The system's codes and texts for what this disk refuses.
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kNotSameDevice = 17;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kFileExists = 80;
constexpr std::uint32_t kDirectoryNotEmpty = 145;
constexpr std::uint32_t kAlreadyExists = 183;
constexpr std::uint32_t kNoVersionResource = 1813;

// A refusal known by its words alone, as the disk's failures below are.
platform::SystemError Failed(std::u16string message) { return {0, std::move(message)}; }

// Has the shape of a failed read's message: the context for the path, then the reason. The code
// stays 0, so callers can tell it apart only by its text.
platform::SystemError CannotOpen(std::u16string_view path, std::u16string_view reason) {
  return Failed(platform::CannotOpenContext(path) + std::u16string(reason));
}

}  // namespace

platform::Result<std::string> MemoryDisk::VersionResource(std::u16string_view) {
  return Refusal(kNoVersionResource);
}

std::u16string_view WithoutTrailingDelimiter(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') {
    // Tested again on each pass, so "C:\" followed by more delimiters shrinks to exactly "C:\" and
    // stops there, and a run of delimiters alone shrinks to one.
    const bool root = path.size() == 1 || (path.size() == 3 && path[1] == u':');
    if (root) break;
    path.remove_suffix(1);
  }
  return path;
}

// Two paths are the same key when neither orders before the other. Both sides are trimmed and
// folded here, so the containers may store any spelling: "C:\Prog\" and "c:\prog" compare equal.
bool PathOrder::operator()(std::u16string_view a, std::u16string_view b) const {
  a = WithoutTrailingDelimiter(a);
  b = WithoutTrailingDelimiter(b);
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Folded(x) < Folded(y); });
}

bool MemoryDisk::IsFile(std::u16string_view path) const {
  // A file planted only in failing_reads exists too, so probes succeed and the failure appears
  // when it is read.
  return files.contains(path) || failing_reads.contains(path);
}

bool MemoryDisk::IsFolder(std::u16string_view path) const {
  return folders.contains(path) || IsDeepFolder(path);
}

bool MemoryDisk::IsDeepFolder(std::u16string_view path) const {
  const std::u16string_view level = WithoutTrailingDelimiter(path);
  if (level.empty() || level.size() > deep_reach) return false;
  const std::u16string_view deep(deep_path);
  // A prefix must end at a whole level. With deep_path "C:\ab\c", "C:\ab" passes because a
  // delimiter follows it, while "C:\a" is followed by "b" and fails. The index is in range because
  // a matching prefix of another length is shorter.
  return deep.starts_with(level) && (level.size() == deep.size() || deep[level.size()] == u'\\');
}

platform::Result<std::uint32_t> MemoryDisk::FileAttributes(std::u16string_view path) {
  ++queries;
  // Not kept along a deep path: thousands of its levels are asked for.
  if (deep_path.empty()) attribute_queries.emplace_back(path);
  // Folders are tested first, so a name present as both folder and file answers as a folder.
  if (IsFolder(path)) return platform::attribute::kDirectory;
  if (IsFile(path))
    return read_only.contains(path) ? platform::attribute::kReadOnly : platform::attribute::kNormal;
  return Refusal(kFileNotFound);
}

platform::Status MemoryDisk::RemoveFile(std::u16string_view path) {
  ++queries;
  if (busy.contains(path)) return Refusal(kSharingViolation);
  if (undeletable.contains(path) || read_only.contains(path)) return Refusal(kAccessDenied);
  // Both erasures run before the result is judged, so a file listed in both maps disappears
  // completely instead of surviving in one.
  const bool had_content = files.erase(std::u16string(path)) != 0;
  const bool had_failing = failing_reads.erase(std::u16string(path)) != 0;
  if (!had_content && !had_failing) return Refusal(kFileNotFound);
  return {};
}

platform::Status MemoryDisk::RemoveEmptyFolder(std::u16string_view path) {
  ++queries;
  if (!folders.contains(path)) return Refusal(kFileNotFound);
  const std::u16string inside = std::u16string(WithoutTrailingDelimiter(path)) + u"\\";
  // Compares the leading part by PathOrder in both directions, which means equality without regard
  // to case. For "C:\a" the prefix is "C:\a\": "C:\A\x" is inside, "C:\ab\x" is not, and the
  // folder itself is too short to count.
  const auto holds = [&](std::u16string_view name) {
    return name.size() > inside.size() && !PathOrder{}(name.substr(0, inside.size()), inside) &&
           !PathOrder{}(inside, name.substr(0, inside.size()));
  };
  for (const auto& [name, bytes] : files) {
    if (holds(name)) return Refusal(kDirectoryNotEmpty);
  }
  for (const std::u16string& name : folders) {
    if (holds(name)) return Refusal(kDirectoryNotEmpty);
  }
  folders.erase(std::u16string(path));
  return {};
}

platform::Status MemoryDisk::MakeFolder(std::u16string_view path) {
  ++queries;
  const std::u16string_view level = WithoutTrailingDelimiter(path);
  if (unmakeable.contains(level)) return Refusal(kAccessDenied);
  // Handles the levels of deep_path past the current reach by moving deep_reach alone, so they
  // enter neither folders nor made_folders.
  if (!deep_path.empty() && level.size() > deep_reach && level.size() <= deep_path.size()) {
    // In order, a level's parent is the last level made: only its own name is compared.
    const std::u16string_view deep(deep_path);
    const bool boundary = level.size() == deep.size() || deep[level.size()] == u'\\';
    // With deep_path "C:\a\b\c" and a reach of 4, "C:\a\b" is next: a delimiter at index 4, none
    // after it, and the tail "\b" matches. The reach becomes 6. Asking for "C:\a\b\c" at once
    // finds a further delimiter, so it is accepted but flagged. The reach must therefore stand
    // just before a delimiter for a level to count as next.
    const bool next = level[deep_reach] == u'\\' &&
                      level.find(u'\\', deep_reach + 1) == std::u16string_view::npos &&
                      level.substr(deep_reach) == deep.substr(deep_reach, level.size() - deep_reach);
    if (boundary && (next || deep.starts_with(level))) {
      // The flag is sticky: later levels made in order do not clear it.
      deep_made_out_of_order = deep_made_out_of_order || !next;
      deep_reach = level.size();
      return {};
    }
  }
  if (IsFolder(level) || IsFile(level)) {
    // A level that is there already is never made again.
    if (!deep_path.empty()) deep_made_out_of_order = true;
    return Refusal(kAlreadyExists);
  }
  made_folders.emplace_back(level);
  folders.emplace(level);
  return {};
}

platform::Result<std::int64_t> MemoryDisk::FileSize(std::u16string_view path) {
  ++queries;
  if (size_unknown.contains(path)) return Refusal(kAccessDenied);
  const auto found = files.find(path);
  if (found == files.end()) return Refusal(kFileNotFound);
  return static_cast<std::int64_t>(found->second.size());
}

platform::Status MemoryDisk::CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t) {
  ++queries;
  if (!IsFile(path)) return Refusal(kFileNotFound);
  if (busy.contains(path)) return Refusal(kSharingViolation);
  // Only a request that includes write access is refused for a read-only file; the share mode
  // plays no part in the answer.
  if ((access_rights & platform::access::kWrite) != 0 && read_only.contains(path))
    return Refusal(kAccessDenied);
  return {};
}

platform::Result<std::u16string> MemoryDisk::CreateTemporaryFile(std::u16string_view folder,
                                                                 std::u16string_view prefix) {
  ++queries;
  if (!IsFolder(folder)) return Refusal(kPathNotFound);
  if (not_writable.contains(folder)) return Refusal(kAccessDenied);
  // The number grows only after the folder has passed its checks, and runs across all folders:
  // prefix "qv" gives qv1.tmp in the first folder, then qv2.tmp even in another.
  const std::string number = std::to_string(++temporary_files_);
  std::u16string name = std::u16string(WithoutTrailingDelimiter(folder));
  if (name.back() != u'\\') name += u'\\';
  name += std::u16string(prefix) + std::u16string(number.begin(), number.end()) + u".tmp";
  files[name] = "";
  return name;
}

platform::Result<int> MemoryDisk::CountDirectoryEntries(std::u16string_view pattern, int limit) {
  ++queries;
  // Only the folder part of the pattern is used; its last part filters nothing. For "C:\a\*" every
  // entry directly in "C:\a" counts.
  const std::u16string_view folder = FolderPart(pattern);
  if (!IsFolder(folder)) return Refusal(kPathNotFound);
  // A search of a folder also finds "." and "..".
  int entries = 2;
  const std::u16string inside =
      folder.back() == u'\\' ? std::u16string(folder) : std::u16string(folder) + u"\\";
  // A further delimiter after the prefix means a deeper level, so "C:\a\b\c.txt" is not counted
  // for "C:\a". Trailing delimiters are dropped first, or a subfolder stored as "C:\a\b\" would be
  // missed.
  const auto directly_inside = [&](std::u16string_view name) {
    return name.size() > inside.size() && !PathOrder{}(name.substr(0, inside.size()), inside) &&
           !PathOrder{}(inside, name.substr(0, inside.size())) &&
           WithoutTrailingDelimiter(name).find(u'\\', inside.size()) == std::u16string_view::npos;
  };
  for (const auto& [name, bytes] : files) entries += directly_inside(name) ? 1 : 0;
  for (const std::u16string& name : folders) entries += directly_inside(name) ? 1 : 0;
  // The limit caps the total including the two dot entries: three files with a limit of 3 give 3,
  // not 5.
  return std::min(entries, limit);
}

platform::Status MemoryDisk::ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  ++queries;
  if (replace_failure) return Failed(*replace_failure);
  // Counts successes only, as the planted failure returns earlier. A missing file is created here,
  // whereas ShortenFileContent needs an existing one.
  ++replaces;
  files[std::u16string(path)] = bytes;
  return {};
}

platform::Status MemoryDisk::CanCreateFileBeside(std::u16string_view path) {
  ++queries;
  const std::u16string_view folder = FolderPart(path);
  if (!IsFolder(folder)) return Refusal(kPathNotFound);
  if (not_writable.contains(folder)) return Refusal(kAccessDenied);
  return {};
}

platform::Status MemoryDisk::ShortenFileContent(std::u16string_view path, std::string_view bytes) {
  ++queries;
  if (shorten_failure) return Failed(*shorten_failure);
  const auto found = files.find(path);
  if (found == files.end()) return CannotOpen(path, u"The system cannot find the file specified.");
  ++shortenings;
  found->second = bytes;
  return {};
}

platform::Result<std::vector<std::u16string>> MemoryDisk::ReplacementLeftovers(std::u16string_view path) {
  ++queries;
  const std::u16string stem = std::u16string(path) + u".";
  std::vector<std::u16string> found;
  for (const auto& [name, bytes] : files) {
    // The length test demands at least one unit between the stem and ".tmp": for "a.ini",
    // "a.ini.7.tmp" qualifies but "a.ini.tmp" does not.
    if (name.size() > stem.size() + 4 && name.starts_with(stem) && name.ends_with(u".tmp"))
      found.push_back(name);
  }
  return found;
}

platform::Result<std::string> MemoryDisk::ReadFileContent(std::u16string_view path) {
  ++queries;
  ++reads;
  // Checked before busy and files, so the planted message wins when a path is listed in several of
  // them.
  if (const auto failing = failing_reads.find(path); failing != failing_reads.end()) {
    return Failed(failing->second);
  }
  if (busy.contains(path)) {
    return CannotOpen(path,
                      u"The process cannot access the file because it is being used by another process.");
  }
  const auto found = files.find(path);
  if (found == files.end()) return CannotOpen(path, u"The system cannot find the file specified.");
  return found->second;
}

platform::Status MemoryDisk::RemoveFileWaiting(std::u16string_view path) {
  platform::Status removed = RemoveFile(path);
  // The attribute query separates the refusals: a file already gone counts as success, while a
  // busy or protected one is still there and its first refusal is returned.
  if (removed || !FileAttributes(path)) return {};
  return removed;
}

platform::Status MemoryDisk::CopyWholeFile(std::u16string_view source, std::u16string_view target,
                                           bool replace) {
  ++queries;
  const auto found = files.find(source);
  if (found == files.end()) return Refusal(kFileNotFound);
  if (!IsFolder(FolderPart(target))) return Refusal(kPathNotFound);
  if (IsFolder(target)) return Refusal(kAccessDenied);
  // An existing target gives code 80 here, but 183 in MoveFileEntry.
  if (IsFile(target) && !replace) return Refusal(kFileExists);
  if (IsFile(target) && read_only.contains(target)) return Refusal(kAccessDenied);
  const std::string bytes = found->second;
  files[std::u16string(target)] = bytes;
  return {};
}

platform::Status MemoryDisk::MoveFileEntry(std::u16string_view source, std::u16string_view target,
                                           bool replace) {
  ++queries;
  // Comes before any look at the source, so even a missing source answers with code 17 while this
  // is set.
  if (move_fails) return Refusal(kNotSameDevice);
  if (busy.contains(source)) return Refusal(kSharingViolation);
  const auto found = files.find(source);
  if (found == files.end()) return Refusal(kFileNotFound);
  if (!IsFolder(FolderPart(target))) return Refusal(kPathNotFound);
  if (IsFolder(target)) return Refusal(kAccessDenied);
  if (IsFile(target) && !replace) return Refusal(kAlreadyExists);
  // The bytes are taken out before the erase destroys their entry, and stored only after it.
  // Moving a file onto its own name with replace set therefore keeps the content and adopts the
  // new spelling.
  std::string bytes = std::move(found->second);
  files.erase(found);
  files[std::u16string(target)] = std::move(bytes);
  return {};
}

platform::Status MemoryDisk::RenameEntry(std::u16string_view old_name, std::u16string_view new_name) {
  // Never replaces, so an existing target, including the same name in other case, is refused with
  // code 183.
  return MoveFileEntry(old_name, new_name, false);
}

platform::Result<platform::LocalTime> MemoryDisk::LastWriteTime(std::u16string_view path) {
  ++queries;
  if (!IsFile(path)) return Refusal(kFileNotFound);
  const auto found = write_times.find(path);
  return found == write_times.end() ? platform::Use<platform::Locale>().Now() : found->second;
}

platform::Status MemoryDisk::SetLastWriteTime(std::u16string_view path, const platform::LocalTime& utc) {
  ++queries;
  if (!IsFile(path)) return Refusal(kFileNotFound);
  // Refused before the store, so LastWriteTime goes on giving its earlier answer.
  if (read_only.contains(path)) return Refusal(kAccessDenied);
  write_times[std::u16string(path)] = utc;
  return {};
}

}  // namespace quorvel::testing
