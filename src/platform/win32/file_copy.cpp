// Copying a file as a whole.

#include "platform/win32/win32_services.h"

#include <algorithm>
#include <cwctype>
#include <tuple>

#include "plain/hex.h"
#include "plain/path_parts.h"
#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// A copy in progress lives beside its target as "<target name>.qvcopy-<hex>.tmp", so
// that whoever finds one left by a copy that was killed knows what it belongs to, and
// the next copy to the same target can remove it.
constexpr std::wstring_view kPartMark = L".qvcopy-";
constexpr std::wstring_view kPartEnd = L".tmp";
// A longer target name than a folder entry can have (plain::kLongestName) is cut for
// its parts.
constexpr std::size_t kLongestPartNumber = 8;

// The attributes a copy takes from its source, as the system's copy carries them.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::optional<std::int64_t> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

// Whether two names lead to one file (the same name spelt twice, a hard link, a short
// name), by the volume and the file index.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  const auto identity = [](const std::wstring& path) -> std::optional<std::tuple<DWORD, DWORD, DWORD>> {
    const Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  };
  const auto first = identity(a);
  return first && first == identity(b);
}

// The file that an existing target really is: the system's copy opens the target and
// writes into it, so a symbolic link (or a linked folder on the way) leads the copy to
// the file it points at, and the link stays a link. Empty when that cannot be told.
std::wstring FinalPath(const std::wstring& path) {
  const Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return {};
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(file.get(), final_path.data(), static_cast<DWORD>(final_path.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = GetFinalPathNameByHandleW(file.get(), final_path.data(), static_cast<DWORD>(final_path.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final_path.size()) return {};
  final_path.resize(length);
  return final_path;
}

// The target's folder (with its "\", or empty for a bare name) and the start of the
// names of its parts: the target's name, cut so that a part's name still fits.
struct PartNames {
  std::wstring folder;
  std::wstring stem;

  explicit PartNames(const std::wstring& target) {
    const std::size_t start = plain::NameStart(Text(target), plain::PathSeparators::kSlashesAndColon);
    folder = target.substr(0, start);
    constexpr std::size_t kRoom =
        plain::kLongestName - kPartMark.size() - kLongestPartNumber - kPartEnd.size();
    stem = target.substr(start, kRoom);
    stem += kPartMark;
  }

  // `number` has kLongestPartNumber digits at the most.
  std::wstring Part(unsigned number) const {
    return FileSystemPath(Text(folder + stem) + plain::HexNumber(number, plain::HexCase::kUpper) +
                          Text(std::wstring(kPartEnd)));
  }

  // Whether `name`, a name in the folder, is a part of this target: the stem, hex
  // digits, ".tmp" and nothing else (not the part of a target whose name goes on).
  bool IsPart(std::wstring_view name) const {
    if (name.size() <= stem.size() + kPartEnd.size() ||
        CompareStringOrdinal(name.data(), static_cast<int>(stem.size()), stem.data(),
                             static_cast<int>(stem.size()), TRUE) != CSTR_EQUAL) {
      return false;
    }
    std::wstring_view rest = name.substr(stem.size());
    if (CompareStringOrdinal(rest.data() + rest.size() - kPartEnd.size(), static_cast<int>(kPartEnd.size()),
                             kPartEnd.data(), static_cast<int>(kPartEnd.size()), TRUE) != CSTR_EQUAL) {
      return false;
    }
    rest.remove_suffix(kPartEnd.size());
    return !rest.empty() && rest.size() <= kLongestPartNumber &&
           std::all_of(rest.begin(), rest.end(), [](wchar_t c) { return iswxdigit(c) != 0; });
  }

  // Removes what earlier copies to this target left: the parts of a copy that was
  // killed, an old target that was still open when it was replaced. A part that a
  // running copy still writes is open without delete sharing and stays.
  void RemoveLeftovers() const {
    WIN32_FIND_DATAW entry{};
    const SearchHandle search(
        FindFirstFileW(FileSystemPath(Text(folder + stem + L"*" + std::wstring(kPartEnd))).c_str(), &entry));
    if (!search) return;
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsPart(entry.cFileName)) continue;
      const std::wstring part = FileSystemPath(Text(folder + entry.cFileName));
      if (!DeleteFileW(part.c_str()) && (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(part.c_str())) SetFileAttributesW(part.c_str(), entry.dwFileAttributes);
      }
    } while (FindNextFileW(search.get(), &entry));
  }

  static std::u16string Text(const std::wstring& wide) { return FromWide(wide.data(), wide.size()); }
};

// Deletes a part of ours, read-only or not. The failure being reported was taken
// before: what this clean-up meets is not it.
void Discard(const std::wstring& part) {
  SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(part.c_str());
}

// Copies `from` to a new part of the target; its name, or the copy's failure.
Result<std::wstring> CopyToNewPart(const std::wstring& from, const PartNames& names) {
  const DWORD start = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (unsigned attempt = 0; attempt < 64; ++attempt) {
    std::wstring part = names.Part((start + attempt * 0x9E37u) & 0xFFFFFu);
    // Failing when the name is taken makes the part ours alone from its first byte.
    if (CopyFileW(from.c_str(), part.c_str(), TRUE)) return part;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      // The system removes what it wrote of a failed copy; this makes sure of it.
      Discard(part);
      return Refused(error);
    }
  }
  return Refused(ERROR_FILE_EXISTS);
}

// Gives `part` the target's name; ERROR_SUCCESS, or the reason of the step that
// failed. A target that another process holds open, sharing deletion, cannot be
// replaced by a rename; it can be renamed aside, which it is (as a part of the
// target, removed now or by the next copy once it is closed).
DWORD PutInPlace(const std::wstring& part, const std::wstring& target, const PartNames& names, bool replace,
                 DWORD target_attributes) {
  if (MoveFileExW(part.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
    return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  // A read-only target is refused as the system's copy refuses it.
  if (!replace || target_attributes == INVALID_FILE_ATTRIBUTES ||
      (target_attributes & FILE_ATTRIBUTE_READONLY) != 0 ||
      (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
    return error;
  }
  const DWORD start = GetTickCount() ^ 0x5A5Au;
  for (unsigned attempt = 0; attempt < 64; ++attempt) {
    const std::wstring aside = names.Part((start + attempt * 0x9E37u) & 0xFFFFFu);
    if (!MoveFileExW(target.c_str(), aside.c_str(), 0)) {
      const DWORD aside_error = GetLastError();
      if (aside_error == ERROR_FILE_EXISTS || aside_error == ERROR_ALREADY_EXISTS) continue;
      // The target could be neither replaced nor moved aside: the replacement's refusal
      // is the one that says why.
      return error;
    }
    if (!MoveFileExW(part.c_str(), target.c_str(), 0)) {
      const DWORD put_error = GetLastError();
      MoveFileExW(aside.c_str(), target.c_str(), 0);
      return put_error;
    }
    // With deletion shared, the old file goes once its last holder closes it.
    SetFileAttributesW(aside.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(aside.c_str());
    return ERROR_SUCCESS;
  }
  return error;
}

}  // namespace

Status Win32Files::CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) {
  const std::wstring from = FileSystemPath(source);
  std::wstring to = FileSystemPath(target);
  if (from.empty() || to.empty()) {
    return Refused(source.empty() || target.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILENAME_EXCED_RANGE);
  }
  const DWORD source_attributes = GetFileAttributesW(from.c_str());
  if (source_attributes == INVALID_FILE_ATTRIBUTES) return Refused(GetLastError());
  // A folder is refused as the system's copy refuses it.
  if ((source_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refused(ERROR_ACCESS_DENIED);
  // A device (NUL, a printer port) takes the copy as it comes: there is no file to
  // replace, and a part beside it would be a file named after the device.
  if (to.starts_with(L"\\\\.\\") || !DeviceName(to).empty()) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return Refused(GetLastError());
    return {};
  }
  DWORD target_attributes = GetFileAttributesW(to.c_str());
  if (target_attributes != INVALID_FILE_ATTRIBUTES) {
    if (!replace) return Refused(ERROR_FILE_EXISTS);
    if ((target_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      std::wstring final_path = FinalPath(to);
      if (!final_path.empty()) to = std::move(final_path);
    }
  }
  // Replacing a file by a copy of itself would first empty it.
  if (SameFile(from, to)) return Refused(ERROR_SHARING_VIOLATION);
  // The system's copy writes straight into its target and may leave a part of the
  // file there when it fails. So the copy goes beside the target under a name of
  // its own, and is renamed onto the target only when it is whole; without `replace`
  // the rename itself still refuses a target made meanwhile.
  const PartNames names(to);
  names.RemoveLeftovers();
  const std::optional<std::int64_t> size_before = SizeOf(from);
  const Result<std::wstring> copied_part = CopyToNewPart(from, names);
  if (!copied_part) return copied_part.Failure();
  const std::wstring& part = *copied_part;
  // A copy shorter than its source was when the copy began (or is now, should it have
  // shrunk) counts as failed even where the system reports success for a read that
  // broke off; a source that grew meanwhile is copied as far as it was read.
  const std::optional<std::int64_t> size_after = SizeOf(from);
  const std::optional<std::int64_t> copied = SizeOf(part);
  if (!size_before || !size_after || !copied || *copied < std::min(*size_before, *size_after)) {
    Discard(part);
    return Refused(ERROR_READ_FAULT);
  }
  // The attributes the system's copy carries over; read-only does not stop a rename.
  const DWORD carried = source_attributes & kCarriedAttributes;
  SetFileAttributesW(part.c_str(), carried != 0 ? carried : FILE_ATTRIBUTE_NORMAL);
  if (const DWORD error = PutInPlace(part, to, names, replace, target_attributes); error != ERROR_SUCCESS) {
    Discard(part);
    return Refused(error);
  }
  return {};
}

}  // namespace quorvel::platform
