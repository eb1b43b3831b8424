// Files and folders: attributes, creation, removal, content, moves and times.

#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

std::optional<std::uint32_t> Win32Platform::FileAttributes(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool Win32Platform::RemoveFile(std::u16string_view path) {
  return DeleteFileW(FileSystemPath(path).c_str()) != 0;
}

bool Win32Platform::RemoveEmptyFolder(std::u16string_view path) {
  return RemoveDirectoryW(FileSystemPath(path).c_str()) != 0;
}

bool Win32Platform::MakeFolder(std::u16string_view path) {
  return CreateDirectoryW(FileSystemPath(path).c_str(), nullptr) != 0;
}

std::optional<std::int64_t> Win32Platform::FileSize(std::u16string_view path) {
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const BOOL found = GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data);
  SetErrorMode(previous);
  if (!found) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

bool Win32Platform::CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) {
  const HANDLE file = CreateFileW(FileSystemPath(path).c_str(), access_rights, share_mode, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::optional<std::u16string> Win32Platform::CreateTemporaryFile(std::u16string_view folder,
                                                                 std::u16string_view prefix) {
  // The name is made here, as the system's temporary-name call makes it (the first three
  // characters of the prefix, a hexadecimal number, ".tmp"), because that call writes
  // into a buffer of MAX_PATH characters and overruns it for a longer folder.
  std::u16string stem(folder);
  if (!stem.empty() && stem.back() != u'\\') stem += u'\\';
  stem += prefix.substr(0, 3);
  const DWORD start = GetTickCount();
  for (DWORD attempt = 0; attempt < 0xFFFF; ++attempt) {
    const unsigned unique = (start + attempt) % 0xFFFF + 1;  // 1 to 65535, as the system's
    char digits[8];
    const int length = std::snprintf(digits, sizeof(digits), "%X", unique);
    std::u16string name = stem;
    name.append(digits, digits + length);
    name += u".tmp";
    const HANDLE file = CreateFileW(FileSystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return name;
    }
    // Only a name already taken (by a file, or by a folder) is worth another number.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
    if (error == ERROR_ACCESS_DENIED && !FileAttributes(name)) break;
  }
  return std::nullopt;
}

int Win32Platform::CountDirectoryEntries(std::u16string_view pattern, int limit) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(FileSystemPath(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 1;
  while (count < limit && FindNextFileW(search, &entry)) ++count;
  FindClose(search);
  return count;
}

namespace {

// The new content's file while it is written: the target's name, the process and a
// number, so that a file left behind by a run that was ended says what it belongs to.
std::u16string TemporaryNameFor(std::u16string_view target, unsigned attempt) {
  char suffix[40];
  const int length =
      attempt == 0 ? std::snprintf(suffix, sizeof suffix, ".%lX.tmp", GetCurrentProcessId())
                   : std::snprintf(suffix, sizeof suffix, ".%lX-%X.tmp", GetCurrentProcessId(), attempt);
  std::u16string name(target);
  name.append(suffix, suffix + length);
  return name;
}

// Errors of a file that someone else has open at this moment (an editor, a client
// reading it): worth another try shortly.
bool MayPass(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// How long a file kept open by another process is waited for.
constexpr ULONGLONG kReplaceWaitMs = 2000;
constexpr DWORD kReplaceRetryMs = 20;

}  // namespace

void Win32Platform::ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  ReplaceStep(u"start");
  const auto cannot_create = [path](DWORD error) {
    return EInOutError(u"Cannot create file \"" + std::u16string(path) + u"\". " + SystemErrorText(error));
  };

  // Until the move, the new file is ours to remove on every way out, an exception
  // included.
  struct Temporary {
    std::u16string name;
    HANDLE file = INVALID_HANDLE_VALUE;
    bool moved = false;
    void Close() {
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
    ~Temporary() {
      Close();
      if (!moved && !name.empty()) DeleteFileW(FileSystemPath(name).c_str());
    }
  } temporary;
  for (unsigned attempt = 0;; ++attempt) {
    const std::u16string name = TemporaryNameFor(path, attempt);
    temporary.file = CreateFileW(FileSystemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary.file != INVALID_HANDLE_VALUE) {
      temporary.name = name;
      break;
    }
    const DWORD error = GetLastError();
    // A name left by an earlier run of a process with the same number takes the next.
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100)
      throw cannot_create(error);
  }
  ReplaceStep(u"temporary-created");

  DWORD written = 0;
  if (!WriteFile(temporary.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    throw EInOutError(SystemErrorText(GetLastError()));
  }
  if (written != bytes.size()) {
    const std::string detail = std::to_string(written) + " of " + std::to_string(bytes.size());
    throw EInOutError(u"Short write: " + std::u16string(detail.begin(), detail.end()) + u" bytes stored");
  }
  // On the disk before its name takes the place of the old file's.
  if (!FlushFileBuffers(temporary.file)) throw EInOutError(SystemErrorText(GetLastError()));
  temporary.Close();
  ReplaceStep(u"temporary-written");

  const std::wstring source = FileSystemPath(temporary.name);
  const std::wstring target = FileSystemPath(path);
  const ULONGLONG start = GetTickCount64();
  while (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (!MayPass(error) || GetTickCount64() - start >= kReplaceWaitMs) throw cannot_create(error);
    Sleep(kReplaceRetryMs);
  }
  temporary.moved = true;
  ReplaceStep(u"replaced");
}

// --- Reading configuration files ------------------------------------------------

std::string Win32Platform::ReadFileContent(std::u16string_view path) {
  const HANDLE file =
      CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    throw EInOutError(u"Cannot open file \"" + std::u16string(path) + u"\". " + SystemErrorText(error));
  }
  struct CloseOnExit {
    HANDLE file;
    ~CloseOnExit() { CloseHandle(file); }
  } closer{file};
  // The buffer is sized once from the file, so that a large file is held once: grown
  // a chunk at a time it would be copied at every doubling, with the old and the new
  // buffer alive together. Reading goes on until the end rather than trusting the
  // size, as the file may grow (or shrink) while it is read.
  LARGE_INTEGER size{};
  std::string bytes;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
  }
  // The one byte reserved beyond the size lets the read that finds the end happen
  // without the buffer growing.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  for (;;) {
    const std::size_t filled = bytes.size();
    const std::size_t room = bytes.capacity() > filled ? std::min(bytes.capacity() - filled, kChunk) : kChunk;
    bytes.resize(filled + room);
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + filled, static_cast<DWORD>(room), &read, nullptr)) {
      throw EInOutError(SystemErrorText(GetLastError()));
    }
    bytes.resize(filled + read);
    if (read == 0) return bytes;
  }
}

bool Win32Platform::MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) {
  return MoveFileExW(FileSystemPath(source).c_str(), FileSystemPath(target).c_str(),
                     replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool Win32Platform::RenameEntry(std::u16string_view old_name, std::u16string_view new_name) {
  return MoveFileW(FileSystemPath(old_name).c_str(), FileSystemPath(new_name).c_str()) != 0;
}

std::optional<LocalTime> Win32Platform::LastWriteTime(std::u16string_view path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(FileSystemPath(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &fields)) {
    return std::nullopt;
  }
  return FromSystemTime(fields);
}

bool Win32Platform::SetLastWriteTime(std::u16string_view path, const LocalTime& utc) {
  const HANDLE file = CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  struct CloseOnExit {
    HANDLE file;
    ~CloseOnExit() { CloseHandle(file); }
  } closer{file};
  const SYSTEMTIME fields = ToSystemTime(utc);
  FILETIME written{};
  if (!SystemTimeToFileTime(&fields, &written)) return false;
  return SetFileTime(file, nullptr, nullptr, &written) != 0;
}

Platform::TimeZoneState Win32Platform::TimeZone() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD answer = GetTimeZoneInformation(&zone);
  return {answer, zone.Bias, zone.StandardBias, zone.DaylightBias};
}

}  // namespace quorvel::platform
