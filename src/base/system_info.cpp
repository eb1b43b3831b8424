#include "base/system_info.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/debug_trace.h"
#include "converting/text.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "platform/result.h"
#include "platform/services.h"

namespace quorvel {

namespace {

bool IsFixedDrive(std::u16string_view root) {
  return platform::Use<platform::Machine>().DriveType(root) == platform::kDriveFixed;
}

// Some system calls count the terminating NUL in the length they report back.
std::u16string WithoutTrailingNul(platform::Result<std::u16string> text) {
  if (!text) return {};
  if (!text->empty() && text->back() == u'\0') text->pop_back();
  return std::move(*text);
}

// The running program's file, empty when the system cannot tell it.
std::u16string ProgramFile() { return platform::Use<platform::Environment>().ModuleFileName().value_or(u""); }

}  // namespace

std::u16string GetSystemDrive() {
  std::u16string drive = u"C:\\";
  if (IsFixedDrive(drive)) return drive;
  std::u16string windows_root = GetWindowsDir().substr(0, 3);
  if (IsFixedDrive(windows_root)) return windows_root;
  // "Z" is left out: it is where mapped network shares usually land.
  for (char16_t letter = u'D'; letter <= u'Y'; ++letter) {
    drive.front() = letter;
    if (IsFixedDrive(drive)) return drive;
  }
  return windows_root;
}

std::u16string GetDnsDomainName() {
  return WithoutTrailingNul(platform::Use<platform::Machine>().DnsDomainName());
}

std::u16string GetCurrentUserName() {
  return WithoutTrailingNul(platform::Use<platform::Machine>().UserName());
}

std::u16string GetIPAddress() {
  // The only query that traces its failure: a missing address would otherwise vanish
  // silently into a path.
  try {
    platform::Result<std::u16string> address = platform::Use<platform::Machine>().LocalIPv4Address();
    if (address) return std::move(*address);
    DebugTrace(u"Errore in GetIPAddress " + address.Failure().Message());
  } catch (const std::exception& error) {
    const std::string_view what = error.what();
    DebugTrace(u"Errore in GetIPAddress " + std::u16string(what.begin(), what.end()));
  }
  return {};
}

std::u16string GetHDSerialNumber() {
  const std::uint32_t serial =
      platform::Use<platform::Machine>().VolumeSerialNumber(GetSystemDrive()).value_or(0);
  return UpperHexText(serial >> 16, 4) + u"-" + UpperHexText(serial & 0xFFFFu, 4);
}

std::u16string GetShellFolder(int csidl, bool with_trailing_delimiter) {
  std::u16string folder = platform::Use<platform::Environment>().ShellFolder(csidl).value_or(u"");
  if (with_trailing_delimiter && !folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
  return folder;
}

std::u16string GetExePath() {
  std::u16string path = ProgramFile();
  path.resize(FolderPart(path).size());
  return path;
}

std::u16string GetExeDir() { return GetExePath(); }

std::u16string GetExeName(bool with_extension) {
  const std::u16string path = ProgramFile();
  std::u16string name(FileNamePart(path));
  if (!with_extension) {
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
  }
  return name;
}

std::u16string GetWindowsDir() {
  return platform::Use<platform::Environment>().WindowsDirectory().value_or(u"");
}

}  // namespace quorvel
