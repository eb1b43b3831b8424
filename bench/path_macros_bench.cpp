// Path macro expansion through the fakes of the system. A path without "%" should cost one
// search; a path with one in-house macro should cost the queries that macro needs and
// little more, so each such benchmark has a twin that makes only those queries.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/install_dirs.h"
#include "base/path_macros.h"
#include "base/system_info.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "installed.h"
#include "memory_disk.h"
#include "platform/environment.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {
namespace {

constexpr std::size_t kPathLength = 100;

// `text` padded with path characters to kPathLength.
std::u16string Path(std::u16string_view text) {
  std::u16string out = u"C:\\Data\\";
  out += text;
  while (out.size() < kPathLength) out += u"\\folder";
  out.resize(kPathLength);
  return out;
}

void Expand(benchmark::State& state, const std::u16string& text) {
  for (auto _ : state) {
    std::u16string expanded = ExpandPathMacros(text);
    benchmark::DoNotOptimize(expanded);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The environment step's query, which every path with a "%" makes.
std::u16string ExpandEnvironment(const std::u16string& text) {
  return platform::Use<platform::Environment>().ExpandEnvironment(text).value_or(u"");
}

void BM_ExpandNoMacro(benchmark::State& state) { Expand(state, Path(u"backup.sql")); }

void BM_ExpandEnvironmentMacro(benchmark::State& state) { Expand(state, Path(u"%APPDATA%\\postgresql")); }
void BM_QueriesOfEnvironmentMacro(benchmark::State& state) {
  const std::u16string text = Path(u"%APPDATA%\\postgresql");
  for (auto _ : state) benchmark::DoNotOptimize(ExpandEnvironment(text));
}

void BM_ExpandExePath(benchmark::State& state) { Expand(state, Path(u"%EXEPATH%\\log.txt")); }
void BM_QueriesOfExePath(benchmark::State& state) {
  const std::u16string text = Path(u"%EXEPATH%\\log.txt");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExpandEnvironment(text));
    benchmark::DoNotOptimize(GetExePath());
  }
}

void BM_ExpandShellFolder(benchmark::State& state) { Expand(state, Path(u"%DESKTOP%\\out")); }
void BM_QueriesOfShellFolder(benchmark::State& state) {
  const std::u16string text = Path(u"%DESKTOP%\\out");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExpandEnvironment(text));
    benchmark::DoNotOptimize(GetShellFolder(platform::csidl::kDesktopDirectory, false));
  }
}

void BM_ExpandVolumeSerial(benchmark::State& state) { Expand(state, Path(u"%HDSERIALNUMBER%\\out")); }
void BM_QueriesOfVolumeSerial(benchmark::State& state) {
  const std::u16string text = Path(u"%HDSERIALNUMBER%\\out");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExpandEnvironment(text));
    benchmark::DoNotOptimize(GetHDSerialNumber());
  }
}

void BM_ExpandDateMacro(benchmark::State& state) { Expand(state, Path(u"backup-%yyyymmdd%.sql")); }
void BM_QueriesOfDateMacro(benchmark::State& state) {
  const std::u16string text = Path(u"backup-%yyyymmdd%.sql");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExpandEnvironment(text));
    benchmark::DoNotOptimize(FormatDateTime(u"yyyymmdd", platform::Use<platform::Locale>().Now()));
  }
}

// A "%" that is no macro: the environment step and every search, no value.
void BM_ExpandUnknownMacro(benchmark::State& state) { Expand(state, Path(u"%Foo%")); }

void BM_ExpandEveryMacro(benchmark::State& state) {
  std::u16string text = u"%ProgramData%%Public%%LocalAppData%%APPDATA%%SYSTEM%%IPADDRESS%%DESKTOP%";
  text += u"%DOCUMENTS%%EXEPATH%\\%EXEDIR%%EXENAME%%EXENAME-NOEXT%%HDSERIALNUMBER%%DOWNLOADS%";
  text += u"%SERVERDIR%%SERVERDIR-UP%%LOCALDIR%%UserDomain%%DATE%%TIME%";
  for (const DateTimeMacro& row : DateTimeMacroTable) text += row.macro;
  Expand(state, text);
}

// An installation directory: the first lookup reads and scans the configuration
// (here from memory, so what remains is the scan), every later one is a map search.
void BM_FirstServerDirLookup(benchmark::State& state) {
  for (auto _ : state) {
    ResetLauncherDirCache();
    benchmark::DoNotOptimize(GetServerDir(false));
  }
}
void BM_CachedServerDirLookup(benchmark::State& state) {
  GetServerDir(false);
  for (auto _ : state) benchmark::DoNotOptimize(GetServerDir(false));
}
void BM_ExpandServerDirCached(benchmark::State& state) {
  GetServerDir(false);
  Expand(state, Path(u"%SERVERDIR%\\backup.sql"));
}

// Cost against length, with a macro every 100 characters: it should grow linearly.
void BM_ExpandLongText(benchmark::State& state) {
  std::u16string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += Path(u"%EXEDIR%\\%yyyymmdd%");
  Expand(state, text);
}

BENCHMARK(BM_ExpandNoMacro);
BENCHMARK(BM_ExpandEnvironmentMacro);
BENCHMARK(BM_QueriesOfEnvironmentMacro);
BENCHMARK(BM_ExpandExePath);
BENCHMARK(BM_QueriesOfExePath);
BENCHMARK(BM_ExpandShellFolder);
BENCHMARK(BM_QueriesOfShellFolder);
BENCHMARK(BM_ExpandVolumeSerial);
BENCHMARK(BM_QueriesOfVolumeSerial);
BENCHMARK(BM_ExpandDateMacro);
BENCHMARK(BM_QueriesOfDateMacro);
BENCHMARK(BM_ExpandUnknownMacro);
BENCHMARK(BM_ExpandEveryMacro);
BENCHMARK(BM_FirstServerDirLookup);
BENCHMARK(BM_CachedServerDirLookup);
BENCHMARK(BM_ExpandServerDirCached);
BENCHMARK(BM_ExpandLongText)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace
}  // namespace quorvel

namespace {

using quorvel::testing::Installed;

// The fakes without their records, which would otherwise grow by one entry per
// iteration: of expansions, of the drive-type queries of the volume serial benchmarks,
// and of trace lines (the first lookup traces every time). The environment drops its
// record of each expansion as it makes it, which costs the twin benchmarks alike.
class UnrecordedEnvironment : public quorvel::testing::FakeEnvironment {
 public:
  quorvel::platform::Result<std::u16string> ExpandEnvironment(std::u16string_view text) override {
    quorvel::platform::Result<std::u16string> expansion = FakeEnvironment::ExpandEnvironment(text);
    expanded.clear();
    return expansion;
  }
};

class UnrecordedMachine : public quorvel::testing::FakeMachine {
 public:
  unsigned DriveType(std::u16string_view root) override {
    const auto found = root.empty() ? drive_types.end() : drive_types.find(root.front());
    return found == drive_types.end() ? 1u : found->second;
  }
};

class QuietConsole : public quorvel::testing::FakeConsole {
 public:
  void DebugOutput(std::u16string_view) override {}
};

// A disk that holds nothing but the configuration beside the program, and keeps no
// record of the questions asked of it.
class ConfigurationDisk : public quorvel::testing::MemoryDisk {
 public:
  static constexpr std::u16string_view kConfiguration = u"C:\\Tools\\FyxConfigurazione.ini";

  quorvel::platform::Result<std::uint32_t> FileAttributes(std::u16string_view path) override {
    if (path == kConfiguration) return quorvel::platform::attribute::kNormal;
    return quorvel::platform::SystemError{2, u"The system cannot find the file specified."};
  }
  quorvel::platform::Status CanOpen(std::u16string_view path, std::uint32_t, std::uint32_t) override {
    if (path == kConfiguration) return {};
    return quorvel::platform::SystemError{2, u"The system cannot find the file specified."};
  }
  quorvel::platform::Result<std::string> ReadFileContent(std::u16string_view path) override {
    if (path != kConfiguration)
      return quorvel::platform::SystemError{2, u"The system cannot find the file specified."};
    return std::string(
        "[belmoro_connect]\r\nFYXLauncher_ServerDir=D:\\App\\Server\r\n"
        "FYXLauncher_If_1=IF %COMPUTERNAME%=PC01 THEN ServerDir=E:\\App\\Server\r\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  Installed<UnrecordedEnvironment> environment;
  environment.environment = {{u"APPDATA", u"C:\\Users\\tester\\AppData\\Roaming"},
                             {u"USERPROFILE", u"C:\\Users\\tester"},
                             {u"COMPUTERNAME", u"PC01"}};
  environment.shell_folders = {{quorvel::platform::csidl::kDesktopDirectory, u"C:\\Users\\tester\\Desktop"},
                               {quorvel::platform::csidl::kAppData, u"C:\\Users\\tester\\AppData\\Roaming"}};
  Installed<UnrecordedMachine> machine;
  Installed<QuietConsole> console;
  Installed<quorvel::testing::FakeLocale> locale;
  Installed<ConfigurationDisk> disk;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
