// Times ExpandPathMacros on the real Win32 services (run under wine when
// cross-built): the path of the password file, and a path without macros. Then the
// installation directory: a first lookup, with the share of it spent in disk calls,
// against a cached one and a path with "%SERVERDIR%".

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/install_dirs.h"
#include "base/path_macros.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/win32/win32_services.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Call>
double NanosecondsPerCall(int calls, Call&& call) {
  std::size_t sink = 0;
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) sink += call().size();
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  if (sink == 0) std::puts("");
  return elapsed.count() / calls;
}

double NanosecondsPerExpansion(std::u16string_view text, int calls) {
  return NanosecondsPerCall(calls, [text] { return quorvel::ExpandPathMacros(text); });
}

// Runs `call` and adds the time it took to `total`.
template <typename Call>
auto Timed(double& total, Call&& call) {
  const auto start = Clock::now();
  auto result = call();
  total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return result;
}

// The Win32 file system with the time spent in the disk calls of a lookup added up.
class TimedFiles : public quorvel::platform::Win32Files {
 public:
  double disk_nanoseconds = 0;

  quorvel::platform::Result<std::uint32_t> FileAttributes(std::u16string_view path) override {
    return Timed(disk_nanoseconds, [&] { return Win32Files::FileAttributes(path); });
  }
  quorvel::platform::Status CanOpen(std::u16string_view path, std::uint32_t access_rights,
                                    std::uint32_t share_mode) override {
    return Timed(disk_nanoseconds, [&] { return Win32Files::CanOpen(path, access_rights, share_mode); });
  }
  quorvel::platform::Result<std::string> ReadFileContent(std::u16string_view path) override {
    return Timed(disk_nanoseconds, [&] { return Win32Files::ReadFileContent(path); });
  }
};

}  // namespace

int main() {
  quorvel::platform::InstallWin32Services();
  TimedFiles files;
  const quorvel::platform::ScopedService<quorvel::platform::Files> timed(files);
  const std::u16string pgpass = u"%APPDATA%\\postgresql\\pgpass.conf";
  const std::u16string plain(100, u'x');
  NanosecondsPerExpansion(pgpass, 1000);  // warm-up
  std::printf("ExpandPathMacros(\"%%APPDATA%%\\postgresql\\pgpass.conf\"): %.0f ns per call\n",
              NanosecondsPerExpansion(pgpass, 100000));
  std::printf("ExpandPathMacros(100 characters without %%): %.0f ns per call\n",
              NanosecondsPerExpansion(plain, 1000000));

  // An installation with a plain entry and a conditional one; no redirect or batch file.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path folder =
      std::filesystem::path(temp) / (L"quorvel-timing-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / L"FyxConfigurazione.ini", std::ios::binary)
      << "[belmoro_connect]\r\nFYXLauncher_ServerDir=D:\\App\\Server\r\n"
         "FYXLauncher_If_1=IF %COMPUTERNAME%=NOT-THIS-ONE THEN ServerDir=E:\\App\\Server\r\n";
  const std::wstring wide = folder.wstring();
  const std::u16string installation(wide.begin(), wide.end());

  constexpr int kFirstLookups = 2000;
  files.disk_nanoseconds = 0;
  const double first = NanosecondsPerCall(kFirstLookups, [&] {
    quorvel::ResetLauncherDirCache();
    return quorvel::GetServerDir(installation, false);
  });
  const double disk = files.disk_nanoseconds / kFirstLookups;
  std::printf("GetServerDir, first lookup: %.0f ns per call, of which %.0f ns (%.0f%%) in disk calls\n",
              first, disk, 100 * disk / first);
  std::printf("GetServerDir, cached: %.0f ns per call\n",
              NanosecondsPerCall(1000000, [&] { return quorvel::GetServerDir(installation, false); }));
  quorvel::GetServerDir(false);
  std::printf("ExpandPathMacros(\"%%SERVERDIR%%\\backup.sql\") after the first lookup: %.0f ns per call\n",
              NanosecondsPerExpansion(u"%SERVERDIR%\\backup.sql", 100000));

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
