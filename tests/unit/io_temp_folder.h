#pragma once

// A temporary folder of each test's own on the real file system (under wine when
// cross-built), named also by the environment variable QUORVEL_IO_TEST so that paths
// with macros reach it, and removed with everything in it afterwards.

#include <windows.h>
#undef GetFileVersionInfo

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace quorvel::testing {

inline std::u16string Text(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

// The system's own text for an error code, as a refusal carries it: without the line
// break the system ends it with.
inline std::u16string SystemText(DWORD code) {
  wchar_t text[512] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, 512, nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
    --length;
  }
  return std::u16string(text, text + length);
}

class TempFolderTest : public ::testing::Test {
 protected:
  TempFolderTest() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Process ids come round again under wine: a folder left by an interrupted run is
    // passed over, so every test starts empty.
    static int counter = 0;
    do {
      root_ = std::wstring(temp) + L"quorvel-io-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter);
    } while (!CreateDirectoryW(root_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
    SetEnvironmentVariableW(L"QUORVEL_IO_TEST", root_.c_str());
  }
  ~TempFolderTest() override {
    SetEnvironmentVariableW(L"QUORVEL_IO_TEST", nullptr);
    std::error_code ignored;
    // Read-only files would stay behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(std::filesystem::path(root_), ignored);
  }

  std::wstring Path(const std::wstring& name) const { return root_ + L"\\" + name; }
  std::u16string At(const std::wstring& name) const { return Text(Path(name)); }

  void MakeFile(const std::wstring& name, const std::string& content = "data") {
    const HANDLE file = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
  void MakeFolder(const std::wstring& name) { ASSERT_TRUE(CreateDirectoryW(Path(name).c_str(), nullptr)); }

  // Opens `name` the way another process would hold it.
  HANDLE Hold(const std::wstring& name, DWORD access, DWORD share) {
    return CreateFileW(Path(name).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }

  // The names in the folder (or in `sub` below it).
  std::set<std::wstring> Entries(const std::wstring& sub = L"") const {
    std::set<std::wstring> names;
    const std::wstring folder = sub.empty() ? root_ : Path(sub);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
      names.insert(entry.path().filename().wstring());
    }
    return names;
  }

  std::wstring root_;
};

}  // namespace quorvel::testing
