// The installation directory lookup over configuration, redirect and launcher files
// of any content, in any encoding, whose values may name the installation macros
// themselves. Every result is empty or ends with "\", is traced and cached, and a
// second lookup reads nothing; the configuration folder is the program's folder or
// an existing one; and where no file names an installation macro, the result one
// level up is the result with its last folder cut.
//
// Input: the bytes of up to four files, separated by the line "--8<--" (LF before and
// after): FyxConfigurazione.ini, RedirectFyxConfigurazione.ini and Fyx_Launcher.bat in
// the program's folder C:\Prog, and FyxConfigurazione.ini in C:\Other, an existing
// folder a redirect may name. A part that is missing, or is "!none", is no file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/install_dirs.h"
#include "base/text_file.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "memory_disk.h"

namespace {

using namespace quorvel;

std::vector<std::string_view> Parts(std::string_view bytes) {
  constexpr std::string_view kSeparator = "\n--8<--\n";
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const std::size_t end = bytes.find(kSeparator);
    if (end == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + kSeparator.size());
  }
  parts.push_back(bytes);
  return parts;
}

// Cut after the second-last "\": "C:\Prog\Server\" gives "C:\Prog\".
std::u16string OneLevelUp(std::u16string directory) {
  const std::size_t last = directory.rfind(u'\\');
  if (last == std::u16string::npos || last == 0) return directory;
  const std::size_t second_last = directory.rfind(u'\\', last - 1);
  if (second_last != std::u16string::npos) directory.resize(second_last + 1);
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::Installed<testing::MemoryDisk> disk;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeConsole> console;
  testing::Installed<testing::FakeMachine> machine;  // for the macros a value may hold
  environment.module_file_name = u"C:\\Prog\\quorvel.exe";
  disk.folders = {u"C:\\Prog", u"C:\\Other", u"C:\\Program Files\\App", u"D:\\App", u"D:\\App\\Server"};
  environment.environment = {{u"COMPUTERNAME", u"PC01"},
                             {u"PROGRAMFILES", u"C:\\Program Files (x86)"},
                             {u"PROGRAMW6432", u"C:\\Program Files"}};
  const std::u16string paths[] = {u"C:\\Prog\\FyxConfigurazione.ini",
                                  u"C:\\Prog\\RedirectFyxConfigurazione.ini", u"C:\\Prog\\Fyx_Launcher.bat",
                                  u"C:\\Other\\FyxConfigurazione.ini"};
  const std::vector<std::string_view> parts = Parts(bytes);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] != "!none") disk.files[paths[i]] = std::string(parts[i]);
  }
  ResetLauncherDirCache();

  bool names_a_macro = false;
  for (const auto& [path, content] : disk.files) {
    const std::u16string upper = locale.UpperCase(DecodeTextFile(content));
    names_a_macro = names_a_macro || upper.find(u"SERVERDIR") != std::u16string::npos ||
                    upper.find(u"LOCALDIR") != std::u16string::npos;
  }

  for (const std::u16string folder : {u"C:\\Prog", u"", u"C:\\Prog\\"}) {
    const std::u16string configuration = GetConfigurationFolder(folder);
    const auto at = [&] { return "folder " + fuzz::Show(folder); };
    // The program's folder, or a folder that a redirect named and that exists ("/"
    // read as "\").
    std::u16string named = configuration;
    for (char16_t& c : named) {
      if (c == u'/') c = u'\\';
    }
    while (named.size() > 3 && named.back() == u'\\') named.pop_back();
    QUORVEL_FUZZ_CHECK(configuration.back() == u'\\' && disk.folders.count(named) != 0,
                       at() + ": configuration folder " + fuzz::Show(configuration));

    for (const std::u16string key : {u"ServerDir", u"LocalDir"}) {
      std::u16string results[2];
      for (const bool up : {false, true}) {
        const auto context = [&] { return at() + ", " + fuzz::Show(key) + (up ? " up" : ""); };
        // An earlier lookup may have met this one's macro and cached it already.
        const std::optional<std::u16string> cached = LauncherDirCacheEntry(LauncherDirKey(key, folder, up));
        const std::size_t traced_before = console.debug_lines.size();
        const std::u16string result = GetLauncherDir(key, folder, up);
        const auto said = [&] { return context() + " gave " + fuzz::Show(result); };
        QUORVEL_FUZZ_CHECK(result.empty() || result.back() == u'\\', said());
        if (cached) {
          QUORVEL_FUZZ_CHECK(result == *cached && console.debug_lines.size() == traced_before, said());
        } else {
          std::u16string trace = u"Get";
          trace.append(key).append(u", Result \"").append(result).append(u"\"");
          QUORVEL_FUZZ_CHECK(
              console.debug_lines.size() > traced_before && console.debug_lines.back() == trace, said());
        }
        QUORVEL_FUZZ_CHECK(LauncherDirCacheEntry(LauncherDirKey(key, folder, up)) == result, said());

        const int queries = disk.queries;
        const std::size_t traced = console.debug_lines.size();
        QUORVEL_FUZZ_CHECK(GetLauncherDir(key, folder, up) == result, said());
        QUORVEL_FUZZ_CHECK(disk.queries == queries && console.debug_lines.size() == traced,
                           said() + ": the cached lookup asked the disk or traced");
        results[up ? 1 : 0] = result;
      }
      if (!names_a_macro) {
        QUORVEL_FUZZ_CHECK(results[1] == OneLevelUp(results[0]),
                           at() + ", " + fuzz::Show(key) + ": " + fuzz::Show(results[0]) +
                               " and one level up " + fuzz::Show(results[1]));
      }
    }
  }
  ResetLauncherDirCache();
  return 0;
}
