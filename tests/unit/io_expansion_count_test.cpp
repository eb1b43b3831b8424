// One call of a public member of the file unit expands each of its path arguments
// once: the member works on that one expansion, never on a second that could name
// another file (a macro of the time of day, a variable whose value holds another).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_shell.h"
#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// A clock that moves on a second at each reading.
class MovingClock : public testing::FakeLocale {
 public:
  int clock_readings = 0;

  platform::LocalTime Now() override {
    platform::LocalTime moment = now;
    moment.second += clock_readings;
    ++clock_readings;
    return moment;
  }
};

// The disk in memory, on which every operation can go its whole way. The values of the
// two variables end with "%", so that a text already expanded still goes to the
// environment when it is expanded again, and that second pass is counted too.
class ExpansionCount : public ::testing::Test {
 protected:
  ExpansionCount() {
    environment_.environment = {{u"FIRST", u"C:\\one%"}, {u"SECOND", u"C:\\two%"}};
    Reset();
  }
  void Reset() {
    disk_.folders = {u"C:", u"C:\\one%", u"C:\\two%"};
    disk_.files = {{u"C:\\one%\\a.txt", "same"}, {u"C:\\two%\\a.txt", "same"}};
    environment_.expanded.clear();
  }
  // The expansions of the first path argument, or of the second: those of a text that
  // holds the variable, or the value it was expanded to.
  int Expansions(std::u16string_view variable, std::u16string_view value) const {
    int count = 0;
    for (const std::u16string& text : environment_.expanded) {
      if (text.find(variable) != std::u16string::npos || text.find(value) != std::u16string::npos) ++count;
    }
    return count;
  }
  testing::Installed<testing::MemoryDisk> disk_;
  testing::Installed<testing::FakeEnvironment> environment_;
};

constexpr std::u16string_view kFile = u"%FIRST%\\a.txt";
constexpr std::u16string_view kOtherFile = u"%SECOND%\\a.txt";
constexpr std::u16string_view kMissing = u"%FIRST%\\none\\b.txt";
constexpr std::u16string_view kFolder = u"%FIRST%";
constexpr std::u16string_view kOtherFolder = u"%SECOND%";
constexpr std::u16string_view kMissingFolder = u"%FIRST%\\none\\deeper";

TEST_F(ExpansionCount, EachPathArgumentIsExpandedOncePerCall) {
  testing::Installed<testing::FakeShell> shell;  // the shell members start nothing
  const TGetInfoOptions kAll{giIncludeIcon, giMultiLines};
  const struct {
    const char* call;
    std::function<void()> run;
    int first;   // expansions of the first path argument
    int second;  // of the second, where there is one
    bool moves = true;
  } cases[] = {
      {"TFyxFile::Exists", [] { TFyxFile::Exists(kFile); }, 1, 0},
      {"TFyxFile::IsInUse", [] { TFyxFile::IsInUse(kFile); }, 1, 0},
      {"TFyxFile::IsReadable", [] { TFyxFile::IsReadable(kFile); }, 1, 0},
      {"TFyxFile::IsWritable", [] { TFyxFile::IsWritable(kFile); }, 1, 0},
      {"TFyxFile::IsExecutable", [] { TFyxFile::IsExecutable(kFile); }, 1, 0},
      {"TFyxFile::DeleteFile", [] { TFyxFile::DeleteFile(kFile); }, 1, 0},
      {"TFyxFile::DeleteFile of a missing file", [] { TFyxFile::DeleteFile(kMissing); }, 1, 0},
      {"TFyxFile::GetFileSize", [] { TFyxFile::GetFileSize(kFile); }, 1, 0},
      {"TFyxFile::FileCopy", [] { TFyxFile::FileCopy(kFile, kOtherFolder, false); }, 1, 1},
      {"TFyxFile::FileCopy to a file", [] { TFyxFile::FileCopy(kFile, kOtherFile, true); }, 1, 1},
      {"TFyxFile::FileMove", [] { TFyxFile::FileMove(kFile, kOtherFile, true); }, 1, 1},
      {"TFyxFile::FileMove by a copy", [] { TFyxFile::FileMove(kFile, kOtherFile, true); }, 1, 1, false},
      {"TFyxFile::RenameFile", [] { TFyxFile::RenameFile(kFile, kOtherFile); }, 1, 1},
      {"TFyxFile::FileDateTime", [] { TFyxFile::FileDateTime(kFile); }, 1, 0},
      {"TFyxFile::GetFileDateTime", [] { TFyxFile::GetFileDateTime(kFile); }, 1, 0},
      {"TFyxFile::SetFileDateTime", [] { TFyxFile::SetFileDateTime(kFile, 45000.5); }, 1, 0},
      {"TFyxFile::FileIdentici", [] { TFyxFile::FileIdentici(kFile, kOtherFile); }, 1, 1},
      {"TFyxFile::GetFileVersionInfo", [] { TFyxFile::GetFileVersionInfo(kFile); }, 1, 0},
      {"TFyxFile::ShellExecuteOpen", [] { TFyxFile::ShellExecuteOpen(kFile); }, 1, 0},
      {"TFyxFile::ShellExecutePrint", [] { TFyxFile::ShellExecutePrint(kFile); }, 1, 0},
      {"TFyxFile::ShellExecuteOpen of a missing file", [] { TFyxFile::ShellExecuteOpen(kMissing); }, 1, 0},
      {"TFyxFile::NomeFileProgressivo", [] { TFyxFile::NomeFileProgressivo(kFile, 4); }, 1, 0},
      {"TFyxFile::GetPrettyFileSize", [] { TFyxFile::GetPrettyFileSize(kFile); }, 1, 0},
      {"TFyxFile::GetInfo", [&] { TFyxFile::GetInfo(kFile, kAll); }, 1, 0},
      {"TFyxFile::GetInfo of a missing file", [&] { TFyxFile::GetInfo(kMissing, kAll); }, 1, 0},
      // Texts, not paths: nothing is expanded.
      {"TFyxFile::PulisciNomeFile", [] { TFyxFile::PulisciNomeFile(kFile, true, u""); }, 0, 0},
      {"TFyxFile::CreateUniqueFileName", [] { TFyxFile::CreateUniqueFileName(kFile); }, 0, 0},
      {"TFyxFile::ContainsAnyWildChar", [] { TFyxFile::ContainsAnyWildChar(kFile); }, 0, 0},
      {"CreateFolderLevels", [] { CreateFolderLevels(kMissingFolder); }, 0, 0},

      {"TFyxDirectory::Exists", [] { TFyxDirectory::Exists(kFolder); }, 1, 0},
      {"TFyxDirectory::IsWritable", [] { TFyxDirectory::IsWritable(kFolder); }, 1, 0},
      {"TFyxDirectory::IsEmpty", [] { TFyxDirectory::IsEmpty(kFolder); }, 1, 0},
      {"TFyxDirectory::ForceDirectories", [] { TFyxDirectory::ForceDirectories(kMissingFolder); }, 1, 0},
      {"TFyxDirectory::ShellExecuteOpen", [] { TFyxDirectory::ShellExecuteOpen(kFolder); }, 1, 0},
      {"TFyxDirectory::ShellExecuteOpen of a missing folder",
       [] { TFyxDirectory::ShellExecuteOpen(kMissingFolder); }, 1, 0},
      {"TFyxDirectory::ExistsEx",
       [] {
         std::u16string msg;
         TFyxDirectory::ExistsEx(kMissingFolder, msg);
       },
       1, 0},
      {"TFyxDirectory::GetInfo", [&] { TFyxDirectory::GetInfo(kFolder, kAll); }, 1, 0},
      {"TFyxDirectory::GetInfo of a missing folder", [&] { TFyxDirectory::GetInfo(kMissingFolder, kAll); }, 1,
       0},
  };
  for (const auto& c : cases) {
    Reset();
    disk_.move_fails = !c.moves;
    c.run();
    EXPECT_EQ(Expansions(u"%FIRST%", u"one%"), c.first) << c.call;
    EXPECT_EQ(Expansions(u"%SECOND%", u"two%"), c.second) << c.call;
  }
}

// With the clock moving on between readings, a name built from the time names another
// file at each expansion: the report must be about the one file it found.
TEST_F(ExpansionCount, AReportOnANameWithATimeMacroDescribesOneFile) {
  testing::Installed<MovingClock> clock;
  // The second of the first clock reading names the file.
  disk_.files = {{u"C:\\one\\03.txt", "thirteen byte"}};
  platform::LocalTime written = clock.now;
  written.minute = 13;
  disk_.write_times[u"C:\\one\\03.txt"] = written;
  const std::u16string report = TFyxFile::GetInfo(u"C:\\one\\%SECONDS%.txt", {});
  // The time and the size are those of C:\one\03.txt: written at minute 13, 13 bytes.
  const std::u16string head = u"Il file \"%SECONDS%.txt\" esiste. 05/03/2024 19:13:03 ";
  const std::u16string tail = u" " + TFyxFile::GetPrettyFileSize(std::int64_t{13});
  EXPECT_EQ(Codes(report.substr(0, head.size())), Codes(head));
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(Codes(report.substr(report.size() - tail.size())), Codes(tail));
}

}  // namespace
}  // namespace quorvel
