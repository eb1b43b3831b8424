// One call of a public member of the file unit expands each of its path arguments
// once: the member works on that one expansion, never on a second that could name
// another file (a macro of the time of day, a variable whose value holds another).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io/io_utils.h"
#include "io_simulated_disk.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;

// A pretend disk on which every operation succeeds as far as it can go, so that each
// member runs its whole way, and which counts the expansions of each of two
// variables: one names the folder of the first path argument, the other of the second.
// Their values end with "%", so that a text already expanded still goes to the
// environment when it is expanded again, and that second pass is counted too.
class CountingDisk : public testing::SimulatedDisk {
 public:
  int first_expansions = 0;
  int second_expansions = 0;
  bool moves = true;
  int clock_readings = 0;
  bool clock_moves = false;  // each reading a second later than the one before

  std::optional<std::u16string> ExpandEnvironment(std::u16string_view text) override {
    const auto holds = [text](std::u16string_view part) {
      return text.find(part) != std::u16string_view::npos;
    };
    if (holds(u"%FIRST%") || holds(u"one%")) ++first_expansions;
    if (holds(u"%SECOND%") || holds(u"two%")) ++second_expansions;
    return SimulatedDisk::ExpandEnvironment(text);
  }
  platform::LocalTime Now() override {
    platform::LocalTime moment = now;
    if (clock_moves) moment.second += clock_readings;
    ++clock_readings;
    return moment;
  }

  bool CanOpen(std::u16string_view path, std::uint32_t, std::uint32_t) override { return IsFileHere(path); }
  std::optional<std::int64_t> FileSize(std::u16string_view path) override {
    if (!IsFileHere(path)) return std::nullopt;
    return static_cast<std::int64_t>(path.size());  // tells one file from another
  }
  std::optional<platform::LocalTime> LastWriteTime(std::u16string_view path) override {
    if (!IsFileHere(path)) return std::nullopt;
    platform::LocalTime written = now;
    written.minute = static_cast<int>(path.size() % 60);
    return written;
  }
  bool RemoveFile(std::u16string_view path) override { return files.erase(std::u16string(path)) != 0; }
  bool RemoveEmptyFolder(std::u16string_view) override { return false; }
  bool MakeFolder(std::u16string_view path) override { return folders.emplace(path).second; }
  std::optional<std::u16string> CreateTemporaryFile(std::u16string_view folder,
                                                    std::u16string_view) override {
    std::u16string probe = std::u16string(folder) + u"\\Bel1.tmp";
    files.insert(probe);
    return probe;
  }
  int CountDirectoryEntries(std::u16string_view, int) override { return 2; }
  bool CopyWholeFile(std::u16string_view, std::u16string_view, bool) override { return true; }
  bool MoveFileEntry(std::u16string_view, std::u16string_view, bool) override { return moves; }
  bool RenameEntry(std::u16string_view, std::u16string_view) override { return true; }
  bool SetLastWriteTime(std::u16string_view, const platform::LocalTime&) override { return true; }
  std::optional<std::string> VersionResource(std::u16string_view) override { return std::nullopt; }

 private:
  bool IsFileHere(std::u16string_view path) const { return files.count(std::u16string(path)) != 0; }
};

class ExpansionCount : public ::testing::Test {
 protected:
  ExpansionCount() {
    disk_.environment = {{u"FIRST", u"C:\\one%"}, {u"SECOND", u"C:\\two%"}};
    disk_.folders = {u"C:", u"C:\\one%", u"C:\\two%"};
    disk_.files = {u"C:\\one%\\a.txt", u"C:\\two%\\a.txt"};
  }
  CountingDisk disk_;
  platform::ScopedPlatform installed_{disk_};
};

constexpr std::u16string_view kFile = u"%FIRST%\\a.txt";
constexpr std::u16string_view kOtherFile = u"%SECOND%\\a.txt";
constexpr std::u16string_view kMissing = u"%FIRST%\\none\\b.txt";
constexpr std::u16string_view kFolder = u"%FIRST%";
constexpr std::u16string_view kOtherFolder = u"%SECOND%";
constexpr std::u16string_view kMissingFolder = u"%FIRST%\\none\\deeper";

TEST_F(ExpansionCount, EachPathArgumentIsExpandedOncePerCall) {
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
    disk_.files = {u"C:\\one%\\a.txt", u"C:\\two%\\a.txt"};
    disk_.folders = {u"C:", u"C:\\one%", u"C:\\two%"};
    disk_.moves = c.moves;
    disk_.first_expansions = 0;
    disk_.second_expansions = 0;
    c.run();
    EXPECT_EQ(disk_.first_expansions, c.first) << c.call;
    EXPECT_EQ(disk_.second_expansions, c.second) << c.call;
  }
}

// With the clock moving on between readings, a name built from the time names another
// file at each expansion: the report must be about the one file it found.
TEST_F(ExpansionCount, AReportOnANameWithATimeMacroDescribesOneFile) {
  disk_.clock_moves = true;
  disk_.files = {u"C:\\one\\03.txt"};  // the second of the first clock reading
  const std::u16string report = TFyxFile::GetInfo(u"C:\\one\\%SECONDS%.txt", {});
  // The time and the size are those of C:\one\03.txt, 13 characters: written at
  // minute 13, 13 bytes.
  const std::u16string head = u"Il file \"%SECONDS%.txt\" esiste. 05/03/2024 19:13:03 ";
  const std::u16string tail = u" " + TFyxFile::GetPrettyFileSize(std::int64_t{13});
  EXPECT_EQ(Codes(report.substr(0, head.size())), Codes(head));
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(Codes(report.substr(report.size() - tail.size())), Codes(tail));
}

}  // namespace
}  // namespace quorvel
