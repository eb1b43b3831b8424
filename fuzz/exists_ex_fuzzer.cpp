// TFyxDirectory::ExistsEx on paths of any content over a small disk in memory: the
// answer is whether the expanded path (with "/" read as "\") is a folder there; an
// empty path leaves the message empty and any other gets one; an existing folder is
// reported as such; a missing level is reported below a folder that does exist; and
// the walk up the levels asks the disk a bounded number of times (at most 99 steps),
// however deep the path.
//
// Input: LF-separated lines; the last is the path asked, the others are the folders
// that exist (drive roots such as "C:" among them, if wanted).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/path_macros.h"
#include "converting/converting.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"

namespace {

using namespace quorvel;

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::Installed<testing::MemoryDisk> disk;
  // What the macros of a path may ask for, all answered by fakes.
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<testing::FakeLocale> locale;
  testing::Installed<testing::FakeConsole> console;
  std::string_view rest = bytes;
  for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    disk.folders.insert(fuzz::TextFromBytes(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
  const std::u16string path = fuzz::TextFromBytes(rest);

  const std::u16string expanded = ExpandPathMacros(ReplaceChars(path, u"/", u'\\'));
  bool there = false;
  if (!expanded.empty()) {
    const platform::Result<std::uint32_t> attributes = disk.FileAttributes(expanded);
    there = attributes && (*attributes & platform::attribute::kDirectory) != 0;
  }
  disk.queries = 0;
  std::u16string message = u"left over";
  const bool exists = TFyxDirectory::ExistsEx(path, message);

  QUORVEL_FUZZ_CHECK(exists == there, fuzz::Show(path) + (exists ? " said to exist" : " said to be missing"));
  QUORVEL_FUZZ_CHECK(message.empty() == expanded.empty(), fuzz::Show(path) + " -> " + fuzz::Show(message));
  if (exists) {
    QUORVEL_FUZZ_CHECK(message == u"La cartella \"" + expanded + u"\" esiste.", fuzz::Show(message));
  }
  constexpr std::u16string_view kLevel = u"Nella cartella \"";
  if (StartsWith(message, kLevel)) {
    // Folder names on this disk may hold '"', so the parent is any text before one of
    // the separators that names a folder the disk has.
    constexpr std::u16string_view kMissing = u"\" non esiste la cartella \"";
    bool names_a_folder = false;
    for (std::size_t at = message.find(kMissing, kLevel.size());
         at != std::u16string::npos && !names_a_folder; at = message.find(kMissing, at + 1)) {
      names_a_folder = disk.FileAttributes(message.substr(kLevel.size(), at - kLevel.size())).has_value();
    }
    QUORVEL_FUZZ_CHECK(names_a_folder, fuzz::Show(message));
  }
  // One question for the folder, one for a drive, one for a share, one a level walked.
  QUORVEL_FUZZ_CHECK(disk.queries <= 3 + 99 + 1, std::to_string(disk.queries) + " questions");
  return 0;
}
