// Expands a path macro and prints what the library reports on a folder, the way
// another program of the same software uses it. <windows.h> comes first on purpose:
// its DeleteFile macro must not break the library's TFyxFile::DeleteFile.

#include <windows.h>

#include <cstdio>
#include <string>

#include "base/path_macros.h"
#include "io/io_utils.h"
#include "platform/win32/win32_platform.h"

namespace {

void Print(const std::u16string& text) {
  const std::wstring wide(text.begin(), text.end());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), bytes.data(), size, nullptr,
                      nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputs("\n", stdout);
}

}  // namespace

int wmain() {
  quorvel::platform::Win32Platform system;
  const quorvel::platform::ScopedPlatform installed(system);
  using quorvel::TFyxDirectory;
  using quorvel::TFyxFile;

  const std::u16string folder = quorvel::ExpandPathMacros(u"%TEMP%\\quorvel-consumer");
  Print(u"folder: " + folder);
  TFyxDirectory::ForceDirectories(folder);
  const std::u16string file = folder + u"\\note.txt";
  const HANDLE handle = CreateFileW(std::wstring(file.begin(), file.end()).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(handle);
  Print(u"report: " + TFyxDirectory::GetInfo(folder + u"\\missing\\deeper", {quorvel::giIncludeIcon}));
  Print(std::u16string(u"deleted: ") + (TFyxFile::DeleteFile(file) ? u"yes" : u"no"));
  Print(std::u16string(u"still there: ") + (TFyxFile::Exists(file) ? u"yes" : u"no"));
  RemoveDirectoryW(std::wstring(folder.begin(), folder.end()).c_str());
  return 0;
}
