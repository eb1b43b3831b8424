#include "platform/win32/win32_internal.h"

#include <vector>

namespace quorvel::platform {

namespace {

// From this length on the plain calls stop (248 characters for a folder to create,
// MAX_PATH for the rest), and a path goes in the "\\?\" form instead.
constexpr std::size_t kShortest = 248;

// The longest path the system takes in any form: its own path records count 16-bit
// bytes. A longer text names no file, whatever it would shorten to.
constexpr std::size_t kLongest = 32767;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveRoot(std::wstring_view path) {
  return path.size() > 2 && path[1] == L':' && IsSeparator(path[2]) &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// The system's own full path of a short text: the current folder, the current folder
// of a drive, the root of the current drive.
std::wstring SystemFullPath(const wchar_t* stub) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetFullPathNameW(stub, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
  return {};
}

// Where the part of `path` that "." and ".." cannot climb above ends: after "X:\",
// or after the server and the share of "\\server\share\".
std::size_t RootLength(std::wstring_view path) {
  if (IsDriveRoot(path)) return 3;
  std::size_t at = 2;
  for (int part = 0; part < 2 && at < path.size(); ++part) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (at < path.size()) ++at;
  }
  return at;
}

}  // namespace

// The device that the system opens for `path`, by its bare name ("NUL" for
// "C:\dir\nul.txt"), or nothing when the path names a file. The decision is the
// system's own: which names are devices, and whether "NUL.txt" is one, changed between
// versions of the system. The bare name is what every call takes as that device, as
// it takes the path; the "\\.\" form is not (the attribute query refuses it).
std::wstring DeviceName(const std::wstring& path) {
  using DeviceNameFunction = ULONG(WINAPI*)(PCWSTR);
  static const auto device_name =
      Bind<DeviceNameFunction>(GetModuleHandleW(L"ntdll.dll"), "RtlIsDosDeviceName_U");
  if (device_name == nullptr) return {};
  const ULONG found = device_name(path.c_str());
  if (found == 0) return {};
  // Offset and length in bytes, in the high and the low half of the answer.
  const std::size_t offset = (found >> 16) / sizeof(wchar_t);
  const std::size_t length = (found & 0xFFFF) / sizeof(wchar_t);
  if (offset + length > path.size()) return {};
  return path.substr(offset, length);
}

// The path as the system makes it before it opens anything: "/" read as "\", repeated
// separators as one, "." and ".." levels resolved (never above the drive or the share),
// one trailing dot off every folder level, trailing dots and blanks off the last one,
// a relative path joined to the current folder. The system's own routine does the same
// but moves the rest of the text for every level it drops, and a configured line may
// hold hundreds of thousands of them; this one writes every character once.
std::wstring NormalisedPath(std::wstring_view path) {
  std::wstring full;
  if (IsDriveRoot(path) || (path.size() > 1 && IsSeparator(path[0]) && IsSeparator(path[1]))) {
    full.assign(path);
  } else {
    std::wstring_view rest = path;
    std::wstring base;
    if (path.size() > 1 && path[1] == L':') {  // "X:name", relative to that drive's folder
      const wchar_t drive[3] = {path[0], L':', L'\0'};
      base = SystemFullPath(drive);
      rest.remove_prefix(2);
    } else if (!path.empty() && IsSeparator(path[0])) {  // "\name", on the current drive
      base = SystemFullPath(L"\\");
      rest.remove_prefix(1);
    } else {
      base = SystemFullPath(L".");
    }
    if (base.empty()) return std::wstring(path);
    full = base;
    if (!IsSeparator(full.back())) full += L'\\';
    full += rest;
  }

  const std::size_t root = RootLength(full);
  std::wstring out;
  out.reserve(full.size());
  for (std::size_t at = 0; at < root; ++at) out += IsSeparator(full[at]) ? L'\\' : full[at];
  for (std::size_t at = root; at < full.size();) {
    std::size_t end = at;
    while (end < full.size() && !IsSeparator(full[end])) ++end;
    const std::wstring_view name(full.data() + at, end - at);
    const bool last = end == full.size();
    if (name == L"..") {
      if (out.size() > root) {
        out.pop_back();
        while (out.size() > root && out.back() != L'\\') out.pop_back();
      }
      if (last && out.size() > root) out.pop_back();
    } else if (name == L".") {
      if (last && out.size() > root) out.pop_back();
    } else if (!name.empty()) {
      out += name;
      if (!last) {
        if (out.back() == L'.') out.pop_back();
        out += L'\\';
      }
    }
    at = end + 1;
  }
  while (out.size() > root && (out.back() == L' ' || out.back() == L'.')) out.pop_back();
  return out;
}

// A path for the file-system calls. A short one goes as it is: the system normalises it
// itself. From the length where the plain calls stop, the path is normalised here the
// way the system would have, and goes in the "\\?\" form, which the system takes
// literally; so "t1.txt." and "t1.txt" stay one file, and "NUL" stays the device, at
// every length.
std::wstring FileSystemPath(std::u16string_view path) {
  std::wstring plain = Terminated(path);
  if (plain.size() < kShortest) return plain;
  // Nothing of this length can be opened: an empty path fails every call at once.
  if (plain.size() > kLongest) return {};
  // Asked for literally, or a device by its own name: the system takes these as given.
  if (plain.starts_with(L"\\\\?\\") || plain.starts_with(L"\\\\.\\")) return plain;
  std::wstring device = DeviceName(plain);
  if (!device.empty()) return device;
  std::wstring full = NormalisedPath(plain);
  if (IsDriveRoot(full)) return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC" + full.substr(1);
  return full;
}

}  // namespace quorvel::platform
