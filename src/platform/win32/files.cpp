// Files and folders: attributes, creation, removal, content, moves, times and version
// resources.

#include "platform/win32/win32_services.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "plain/hex.h"
#include "plain/path_parts.h"
#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// The failure of the call that has just failed. Called first thing after it, before
// any other call (a handle closed, a name freed) can change the thread's last error.
SystemError LastFailure() { return Refused(GetLastError()); }

// The outcome of a call that answers nonzero on success.
Status Done(BOOL succeeded) {
  if (!succeeded) return LastFailure();
  return {};
}

}  // namespace

Result<std::uint32_t> Win32Files::FileAttributes(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastFailure();
  return attributes;
}

Status Win32Files::RemoveFile(std::u16string_view path) {
  return Done(DeleteFileW(FileSystemPath(path).c_str()));
}

bool Win32Files::NamesDevice(std::u16string_view path) {
  const std::wstring plain = Terminated(path);
  return plain.starts_with(L"\\\\.\\") || !DeviceName(plain).empty();
}

Status Win32Files::RemoveEmptyFolder(std::u16string_view path) {
  return Done(RemoveDirectoryW(FileSystemPath(path).c_str()));
}

Status Win32Files::MakeFolder(std::u16string_view path) {
  return Done(CreateDirectoryW(FileSystemPath(path).c_str(), nullptr));
}

Result<std::int64_t> Win32Files::FileSize(std::u16string_view path) {
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const BOOL found = GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data);
  const DWORD error = found ? ERROR_SUCCESS : GetLastError();
  SetErrorMode(previous);
  if (!found) return Refused(error);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

Status Win32Files::CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) {
  const Handle file(CreateFileW(FileSystemPath(path).c_str(), access_rights, share_mode, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastFailure();
  return {};
}

Result<std::u16string> Win32Files::CreateTemporaryFile(std::u16string_view folder,
                                                       std::u16string_view prefix) {
  // The name is made here, as the system's temporary-name call makes it (the first three
  // characters of the prefix, a hexadecimal number, ".tmp"), because that call writes
  // into a buffer of MAX_PATH characters and overruns it for a longer folder.
  std::u16string stem(folder);
  if (!stem.empty() && stem.back() != u'\\') stem += u'\\';
  stem += prefix.substr(0, 3);
  const DWORD start = GetTickCount();
  DWORD error = ERROR_FILE_EXISTS;
  for (DWORD attempt = 0; attempt < 0xFFFF; ++attempt) {
    const unsigned unique = (start + attempt) % 0xFFFF + 1;  // 1 to 65535, as the system's
    const std::u16string name = stem + plain::HexNumber(unique, plain::HexCase::kUpper) + u".tmp";
    const Handle file(CreateFileW(FileSystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return name;
    // Only a name already taken (by a file, or by a folder) is worth another number.
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
    if (error == ERROR_ACCESS_DENIED && !FileAttributes(name)) break;
  }
  return Refused(error);
}

Result<int> Win32Files::CountDirectoryEntries(std::u16string_view pattern, int limit) {
  WIN32_FIND_DATAW entry{};
  const SearchHandle search(FindFirstFileW(FileSystemPath(pattern).c_str(), &entry));
  if (!search) return LastFailure();
  int count = 1;
  while (count < limit && FindNextFileW(search.get(), &entry)) ++count;
  return count;
}

namespace {

using plain::kLongestName;

// Where the last name of a path begins: after its last "\" or "/", or after "X:".
std::size_t NameStart(std::u16string_view path) {
  return plain::NameStart(path, plain::PathSeparators::kSlashesAndDrive);
}

// The new content's file while it is written: the target's name, the process and a
// number, so that a file left behind by a run that was ended says what it belongs to.
// The target's name is cut short where the whole would not fit in a folder, so that
// the new file can be made wherever the target can.
std::u16string TemporaryNameFor(std::u16string_view target, unsigned attempt) {
  std::u16string suffix = u"." + plain::HexNumber(GetCurrentProcessId(), plain::HexCase::kUpper);
  if (attempt != 0) suffix += u"-" + plain::HexNumber(attempt, plain::HexCase::kUpper);
  suffix += u".tmp";
  const std::size_t start = NameStart(target);
  const std::size_t kept = std::min(target.size() - start, kLongestName - suffix.size());
  std::u16string name(target.substr(0, start + kept));
  name += suffix;
  return name;
}

// One to eight upper-case hexadecimal digits, as TemporaryNameFor writes a process id
// or a number.
bool IsNumber(std::u16string_view digits) {
  return digits.size() <= 8 && plain::IsHexDigits(digits, plain::HexCase::kUpper);
}

// Whether `entry`, a name in the target's folder, is one that TemporaryNameFor gives
// for the target name `name`, of any process and attempt. The name part compares as
// the file system compares names, without regard to case.
bool IsTemporaryNameOf(std::u16string_view entry, std::u16string_view name) {
  const std::size_t whole = entry.size();
  if (!entry.ends_with(u".tmp")) return false;
  entry.remove_suffix(4);
  const std::size_t dot = entry.find_last_of(u'.');
  if (dot == std::u16string_view::npos) return false;
  std::u16string_view number = entry.substr(dot + 1);
  if (const std::size_t dash = number.find(u'-'); dash != std::u16string_view::npos) {
    if (!IsNumber(number.substr(dash + 1))) return false;
    number = number.substr(0, dash);
  }
  if (!IsNumber(number)) return false;
  const std::u16string_view stem = entry.substr(0, dot);
  const bool cut = stem.size() < name.size() && whole == kLongestName;
  if (stem.size() != name.size() && !cut) return false;
  return stem.empty() || CompareStringOrdinal(Wide(stem), static_cast<int>(stem.size()), Wide(name),
                                              static_cast<int>(stem.size()), TRUE) == CSTR_EQUAL;
}

// A new file with the name of the new content's file of `target`, open for writing and
// for deletion and shared for reading only: while it is open no other process can
// delete it or move it away, nor hold it in a way that keeps this process from
// deleting it. `security` and `flags` go to the system's call as they are.
struct NewFile {
  std::u16string name;
  Handle handle;
  DWORD error = ERROR_SUCCESS;
};
NewFile CreateFileBeside(std::u16string_view target, DWORD flags, SECURITY_ATTRIBUTES* security) {
  NewFile made;
  for (unsigned attempt = 0; attempt <= 100; ++attempt) {
    made.name = TemporaryNameFor(target, attempt);
    const std::wstring name = FileSystemPath(made.name);
    for (int again = 0; again < 2; ++again) {
      made.handle = Handle(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, security,
                                       CREATE_NEW, flags, nullptr));
      if (made.handle) return made;
      made.error = GetLastError();
      if (made.error != ERROR_FILE_EXISTS && made.error != ERROR_ALREADY_EXISTS) return made;
      // The name holds this process's number, so the file was left by an ended run of
      // an earlier process that had the same number, and may hold a password: it is
      // deleted and the name made anew (never opened as it is, with what it holds and
      // whatever access it was given). One that cannot go leaves the name to the next.
      if (again == 1 || !DeleteFileW(name.c_str())) break;
    }
  }
  return made;
}

// Errors of a file that someone else has open at this moment (an editor, a client
// reading it): worth another try shortly.
bool MayPass(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// How long a file kept open by another process is waited for.
constexpr ULONGLONG kReplaceWaitMs = 2000;
constexpr DWORD kReplaceRetryMs = 20;

// Runs `attempt` (it answers ERROR_SUCCESS or the error of its call) until it succeeds,
// fails for a reason that waiting does not cure, or the wait is over; its last answer.
template <typename Attempt>
DWORD Retried(Attempt attempt) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const DWORD error = attempt();
    if (error == ERROR_SUCCESS || !MayPass(error) || GetTickCount64() - start >= kReplaceWaitMs) return error;
    Sleep(kReplaceRetryMs);
  }
}

// The whole path as the system's handle calls take it: "\\?\C:\..." or
// "\\?\UNC\server\share\...".
std::wstring LiteralPath(std::u16string_view path) {
  std::wstring plain = Terminated(path);
  if (plain.starts_with(L"\\\\?\\") || plain.starts_with(L"\\\\.\\")) return plain;
  const std::wstring full = NormalisedPath(plain);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC" + full.substr(1);
  return L"\\\\?\\" + full;
}

// The owner, group and access list of an existing file, as a self-relative security
// descriptor; empty when there is no file or the system does not say.
std::vector<unsigned char> SecurityOf(std::u16string_view path, bool with_owner = true) {
  using FileSecurityFunction =
      BOOL(WINAPI*)(LPCWSTR, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, DWORD, LPDWORD);
  static const auto get_file_security = BindSecurityFunction<FileSecurityFunction>("GetFileSecurityW");
  if (get_file_security == nullptr) return {};
  const std::wstring name = FileSystemPath(path);
  const SECURITY_INFORMATION wanted =
      DACL_SECURITY_INFORMATION | (with_owner ? OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION : 0);
  DWORD needed = 0;
  get_file_security(name.c_str(), wanted, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<unsigned char> descriptor(needed);
  if (!get_file_security(name.c_str(), wanted, descriptor.data(), needed, &needed)) return {};
  return descriptor;
}

// Gives the open file `file` the name `target`, in place of a file of that name.
DWORD RenameOpenFile(HANDLE file, const std::wstring& target) {
  const std::size_t bytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(bytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  rename->FileName[target.size()] = L'\0';
  if (SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

}  // namespace

Status Win32Files::ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  ReplaceStep(u"start");
  const auto cannot_create = [path](DWORD error) { return Refused(error, CannotCreateContext(path)); };

  // Until the move, the new file is ours to remove on every way out. It is deleted through its own handle,
  // which no other process can keep from it (see CreateFileBeside); by name only if that fails.
  NewFile temporary;
  const ScopeExit remove_unmoved([&temporary] {
    if (!temporary.handle) return;
    FILE_DISPOSITION_INFO dispose{TRUE};
    const bool disposed = SetFileInformationByHandle(temporary.handle.get(), FileDispositionInfo, &dispose,
                                                     sizeof dispose) != 0;
    temporary.handle.reset();
    if (!disposed) DeleteFileW(FileSystemPath(temporary.name).c_str());
  });
  // A file made read-only is kept as it is, as the system's own replacement keeps it
  // (some systems would let it be moved over).
  const DWORD old_attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return cannot_create(ERROR_ACCESS_DENIED);
  }
  // The new file has the old one's attributes and security from its start, as the
  // system's own replacement leaves them: an administrator may have hidden the file or
  // narrowed who can read it on purpose, and the password is never in a file open to
  // more readers than the old one was. Only an old file whose security the system does
  // not tell us (we may write it without the right to read its access list) gets the
  // folder's own, as any new file there would.
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if ((old_attributes & kKept) != 0) flags = old_attributes & kKept;
  }
  const std::vector<unsigned char> security = SecurityOf(path);
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), const_cast<unsigned char*>(security.data()),
                                 FALSE};
  temporary = CreateFileBeside(path, flags, security.empty() ? nullptr : &attributes);
  if (!temporary.handle && !security.empty()) {
    // An owner that only a privilege could give: the access list alone.
    const std::vector<unsigned char> access_list = SecurityOf(path, false);
    attributes.lpSecurityDescriptor = const_cast<unsigned char*>(access_list.data());
    temporary = CreateFileBeside(path, flags, access_list.empty() ? nullptr : &attributes);
  }
  if (!temporary.handle) return cannot_create(temporary.error);
  ReplaceStep(u"temporary-created");

  DWORD written = 0;
  if (!WriteFile(temporary.handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return Refused(GetLastError());
  }
  if (written != bytes.size()) {
    // The system refused nothing, yet stored less: as a device that cannot be written.
    const std::string detail = std::to_string(written) + " of " + std::to_string(bytes.size());
    return Refused(ERROR_WRITE_FAULT,
                   u"Short write: " + std::u16string(detail.begin(), detail.end()) + u" bytes stored. ");
  }
  // On the disk before its name takes the place of the old file's.
  if (!FlushToDisk(temporary.handle.get())) return Refused(GetLastError());
  ReplaceStep(u"temporary-written");

  // Moved while still open, so that nothing can take the file away between the flush
  // and the move.
  const std::wstring target = LiteralPath(path);
  const DWORD error = Retried([&] { return RenameOpenFile(temporary.handle.get(), target); });
  if (error != ERROR_SUCCESS) return cannot_create(error);
  // Its name is the file's own now: closed, not removed.
  temporary.handle.reset();
  ReplaceStep(u"replaced");
  return {};
}

Status Win32Files::CanCreateFileBeside(std::u16string_view path) {
  const NewFile probe = CreateFileBeside(path, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (!probe.handle) return Refused(probe.error);
  return {};
}

bool Win32Files::FlushToDisk(void* file) { return FlushFileBuffers(file) != 0; }

Status Win32Files::ShortenFileContent(std::u16string_view path, std::string_view bytes) {
  const std::wstring name = FileSystemPath(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Refused(ERROR_ACCESS_DENIED, CannotOpenContext(path));
  }
  Handle file;
  const DWORD error = Retried([&]() -> DWORD {
    const HANDLE opened =
        CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return GetLastError();
    file = Handle(opened);
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return Refused(error, CannotOpenContext(path));
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size() || !SetEndOfFile(file.get()) || !FlushToDisk(file.get())) {
    return Refused(GetLastError());
  }
  return {};
}

Result<std::vector<std::u16string>> Win32Files::ReplacementLeftovers(std::u16string_view path) {
  std::vector<std::u16string> found;
  const std::size_t start = NameStart(path);
  const std::u16string folder(path.substr(0, start));
  const std::u16string_view name = path.substr(start);
  if (name.empty()) return found;
  WIN32_FIND_DATAW entry{};
  const SearchHandle search(FindFirstFileW(FileSystemPath(folder + u"*.tmp").c_str(), &entry));
  if (!search) {
    // A folder with no such file at all is the common answer, not a failure.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return found;
    return Refused(error);
  }
  do {
    const std::u16string entry_name = FromWide(entry.cFileName, wcslen(entry.cFileName));
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsTemporaryNameOf(entry_name, name)) {
      found.push_back(folder + entry_name);
    }
  } while (FindNextFileW(search.get(), &entry));
  return found;
}

Status Win32Files::RemoveFileWaiting(std::u16string_view path) {
  const std::wstring name = FileSystemPath(path);
  // The system's own reason, also where the wait is cut short for it.
  DWORD reason = ERROR_SUCCESS;
  const DWORD error = Retried([&]() -> DWORD {
    if (DeleteFileW(name.c_str())) return ERROR_SUCCESS;
    reason = GetLastError();
    // A read-only file is refused for good; no wait changes that.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (reason == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return ERROR_WRITE_PROTECT;
    }
    return reason;
  });
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  return Refused(reason);
}

// --- Reading configuration files ------------------------------------------------

namespace {

// Everything from an open file to its end.
Result<std::string> ReadToEnd(HANDLE file) {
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
      return Refused(GetLastError());
    }
    bytes.resize(filled + read);
    if (read == 0) return bytes;
  }
}

}  // namespace

Result<std::string> Win32Files::ReadFileContent(std::u16string_view path) {
  const HANDLE opened =
      CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return Refused(GetLastError(), CannotOpenContext(path));
  const Handle file(opened);
  return ReadToEnd(file.get());
}

Result<std::string> Win32Files::ReadFileContentWaiting(std::u16string_view path) {
  const std::wstring name = FileSystemPath(path);
  Handle file;
  // Deletion is shared too, so that reading keeps no other run from replacing the file.
  const DWORD error = Retried([&]() -> DWORD {
    const HANDLE opened =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return GetLastError();
    file = Handle(opened);
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return Refused(error, CannotOpenContext(path));
  return ReadToEnd(file.get());
}

Result<std::u16string> Win32Files::LinkedFilePath(std::u16string_view path) {
  // Opened without FILE_FLAG_OPEN_REPARSE_POINT, the handle is of the file at the end
  // of every link, as a reader that opens the path gets it.
  const Handle file(CreateFileW(FileSystemPath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastFailure();
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD length = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    length = GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return LastFailure();
    if (length < buffer.size()) break;
    buffer.resize(length + 1);
    length = 0;
  }
  // A name that kept growing between the calls.
  if (length == 0 || length >= buffer.size()) return Refused(ERROR_INSUFFICIENT_BUFFER);
  // The answer is the literal form; the same file spelt otherwise (in another case, with
  // "/" or "..") is no link, and keeps the name it was given.
  const std::wstring final_path(buffer.data(), length);
  const std::wstring given = LiteralPath(path);
  if (CompareStringOrdinal(final_path.c_str(), static_cast<int>(final_path.size()), given.c_str(),
                           static_cast<int>(given.size()), TRUE) == CSTR_EQUAL) {
    return std::u16string(path);
  }
  return FromWide(final_path.data(), final_path.size());
}

Status Win32Files::MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) {
  return Done(MoveFileExW(FileSystemPath(source).c_str(), FileSystemPath(target).c_str(),
                          replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

Status Win32Files::RenameEntry(std::u16string_view old_name, std::u16string_view new_name) {
  return Done(MoveFileW(FileSystemPath(old_name).c_str(), FileSystemPath(new_name).c_str()));
}

Result<LocalTime> Win32Files::LastWriteTime(std::u16string_view path) {
  WIN32_FIND_DATAW entry{};
  if (!SearchHandle(FindFirstFileW(FileSystemPath(path).c_str(), &entry))) return LastFailure();
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &fields)) {
    return LastFailure();
  }
  return FromSystemTime(fields);
}

Status Win32Files::SetLastWriteTime(std::u16string_view path, const LocalTime& utc) {
  const Handle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  if (!file) return LastFailure();
  const SYSTEMTIME fields = ToSystemTime(utc);
  FILETIME written{};
  if (!SystemTimeToFileTime(&fields, &written)) return LastFailure();
  return Done(SetFileTime(file.get(), nullptr, nullptr, &written));
}

// version.dll is bound on first use: a batch-file run never reads a version resource.
Result<std::string> Win32Files::VersionResource(std::u16string_view path) {
  using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  static const auto info_size = BindOnce<SizeFunction>(L"version.dll", "GetFileVersionInfoSizeW");
  static const auto info = BindOnce<InfoFunction>(L"version.dll", "GetFileVersionInfoW");
  // The reason the binding failed went with the first call; the code says which part is missing.
  if (info_size == nullptr || info == nullptr) return Refused(ERROR_PROC_NOT_FOUND);
  const std::wstring name = Terminated(path);
  DWORD ignored = 0;
  const DWORD size = info_size(name.c_str(), &ignored);
  if (size == 0) return LastFailure();
  std::string resource(size, '\0');
  if (!info(name.c_str(), 0, size, resource.data())) return LastFailure();
  return resource;
}

}  // namespace quorvel::platform
