#pragma once

// Facts about the machine, the user and the running program, asked afresh at every
// call. Failure is an empty text (or "0000-0000" for the volume serial).

#include <string>

namespace quorvel {

std::u16string GetSystemDrive();
std::u16string GetDnsDomainName();
std::u16string GetCurrentUserName();
std::u16string GetIPAddress();
std::u16string GetHDSerialNumber();
std::u16string GetShellFolder(int csidl, bool with_trailing_delimiter);
std::u16string GetExePath();
std::u16string GetExeDir();
std::u16string GetExeName(bool with_extension);
std::u16string GetWindowsDir();

}  // namespace quorvel
