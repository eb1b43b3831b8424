// ExpandPathMacros through the fakes of the system, with an environment and an installation
// configuration of the input's choosing (so the installation macros can name one
// another and themselves). A text without "%" comes back untouched and asks the system
// nothing; a failed environment expansion leaves nothing; a second expansion gives the
// same text without reading a file; macros match whatever the case of their letters;
// values without "%" never add one; and no expansion is longer than a path can be.
//
// Input: fields separated by NUL bytes, as UTF-8. The first is the text; each later
// one is "NAME=VALUE" for an environment variable, "@" and a line of the program's
// FyxConfigurazione.ini (its section header comes first), "!fail" for an environment
// expansion that fails, or "!bare" for a system that knows no known folder, address,
// domain or volume serial.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/install_dirs.h"
#include "base/path_macros.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "memory_disk.h"

namespace {

using namespace quorvel;

std::u16string AsciiLower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  }
  return text;
}

std::size_t Marks(std::u16string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'%'));
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fields = fuzz::Fields(bytes, '\0', 64);
  const std::u16string text = fuzz::TextFromBytes(fields[0]);

  testing::Installed<testing::MemoryDisk> disk;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeConsole> console;
  environment.module_file_name = u"C:\\Prog\\quorvel.exe";
  disk.folders = {u"C:\\Prog", u"C:\\Program Files\\App", u"D:\\App"};
  environment.shell_folders = {{platform::csidl::kPersonal, u"C:\\Users\\tester\\Documents"},
                               {platform::csidl::kDesktopDirectory, u"C:\\Users\\tester\\Desktop"},
                               {platform::csidl::kAppData, u"C:\\Users\\tester\\AppData\\Roaming"},
                               {platform::csidl::kLocalAppData, u"C:\\Users\\tester\\AppData\\Local"},
                               {platform::csidl::kCommonAppData, u"C:\\ProgramData"},
                               {platform::csidl::kSystem, u"C:\\Windows\\system32"},
                               {platform::csidl::kCommonDocuments, u"C:\\Users\\Public\\Documents"}};
  environment.environment = {{u"USERPROFILE", u"C:\\Users\\tester"}, {u"COMPUTERNAME", u"PC01"}};
  std::string configuration = "[belmoro_connect]\r\n";
  bool values_without_marks = true;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    if (field == "!fail") {
      environment.environment_fails = true;
    } else if (field == "!bare") {
      environment.shell_folders.clear();
      machine.ip_address.reset();
      machine.dns_domain.reset();
      machine.volume_serial.reset();
    } else if (!field.empty() && field.front() == '@') {
      configuration.append(field.substr(1)).append("\r\n");
      values_without_marks = values_without_marks && field.find('%') == std::string_view::npos;
    } else if (const std::size_t equals = field.find('='); equals != std::string_view::npos && equals > 0) {
      const std::u16string value = fuzz::TextFromBytes(field.substr(equals + 1));
      environment.environment[locale.UpperCase(fuzz::TextFromBytes(field.substr(0, equals)))] = value;
      values_without_marks = values_without_marks && value.find(u'%') == std::u16string::npos;
    }
  }
  // The configuration file holds text as the fake console converts it.
  disk.files[u"C:\\Prog\\FyxConfigurazione.ini"] = "\xEF\xBB\xBF" + Utf8(fuzz::TextFromBytes(configuration));
  ResetLauncherDirCache();

  const auto context = [&] { return "text " + fuzz::Show(text); };
  const std::u16string expanded = ExpandPathMacros(text);
  const auto result = [&] { return context() + " expanded to " + fuzz::Show(expanded); };

  if (text.find(u'%') == std::u16string::npos) {
    QUORVEL_FUZZ_CHECK(expanded == text, result());
    QUORVEL_FUZZ_CHECK(environment.expanded.empty() && disk.queries == 0 &&
                           environment.module_file_name_queries == 0 && console.debug_lines.empty(),
                       result() + ": the system was asked");
    return 0;
  }
  if (environment.environment_fails) QUORVEL_FUZZ_CHECK(expanded.empty(), result());
  QUORVEL_FUZZ_CHECK(expanded.size() <= 32767, context() + " expanded past the longest path");
  if (values_without_marks) QUORVEL_FUZZ_CHECK(Marks(expanded) <= Marks(text), result());

  // The installation directories are cached: the same text again reads no file.
  const int reads = disk.reads;
  const std::u16string again = ExpandPathMacros(text);
  QUORVEL_FUZZ_CHECK(again == expanded, result() + ", then to " + fuzz::Show(again));
  QUORVEL_FUZZ_CHECK(disk.reads == reads, result() + ": the second expansion read a file");

  // Macros match by the letters a to z whatever their case; an empty cache makes the
  // second run start where the first did.
  ResetLauncherDirCache();
  const std::u16string flipped = ExpandPathMacros(fuzz::AsciiCaseFlipped(text));
  QUORVEL_FUZZ_CHECK(AsciiLower(flipped) == AsciiLower(expanded),
                     result() + ", with the case turned over to " + fuzz::Show(flipped));
  ResetLauncherDirCache();
  return 0;
}
