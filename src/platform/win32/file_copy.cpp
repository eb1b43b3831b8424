// Copying a file as a whole.

#include "platform/win32/win32_platform.h"

#include <tuple>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

std::u16string FolderOfPath(std::u16string_view path) {
  const std::size_t delimiter = path.find_last_of(u"\\/:");
  return delimiter == std::u16string_view::npos ? std::u16string(u".")
                                                : std::u16string(path.substr(0, delimiter + 1));
}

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
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  };
  const auto first = identity(a);
  return first && first == identity(b);
}

}  // namespace

bool Win32Platform::CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) {
  const std::wstring from = FileSystemPath(source);
  const std::wstring to = FileSystemPath(target);
  const DWORD source_attributes = GetFileAttributesW(from.c_str());
  if (source_attributes == INVALID_FILE_ATTRIBUTES || (source_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  if (!replace && GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  // Replacing a file by a copy of itself would first empty it.
  if (SameFile(from, to)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  // The system's copy writes straight into its target and may leave a part of the
  // file there when it fails. So the copy goes beside the target under a temporary
  // name of the same folder, and is renamed onto the target only when it is whole;
  // without `replace` the rename itself still refuses a target made meanwhile.
  const std::optional<std::u16string> temporary = CreateTemporaryFile(FolderOfPath(target), u"qvc");
  if (!temporary) return false;
  const std::wstring copy = FileSystemPath(*temporary);
  // A copy shorter than its source counts as failed even where the system reports
  // success for a read that broke off.
  const bool done = CopyFileW(from.c_str(), copy.c_str(), FALSE) && SizeOf(copy) == SizeOf(from) &&
                    MoveFileExW(copy.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!done) {
    const DWORD error = GetLastError();
    // The copy took the source's attributes; a read-only one would not go.
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.c_str());
    SetLastError(error);
  }
  return done;
}

}  // namespace quorvel::platform
