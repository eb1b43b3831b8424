// A path names the same file or device whatever its length: the same operations on
// the same names, once in a folder of about 100 characters and once in one of about
// 300, where the Win32 layer has to use the long form, give the same answers (run
// under wine when cross-built).

#include <windows.h>
#undef GetFileVersionInfo

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "io/io_utils.h"
#include "io_temp_folder.h"
#include "platform/platform.h"

namespace quorvel {

// The path helper of the Win32 file calls, tested on its own for the forms whose
// folders cannot be made here (a server's share, levels above the root).
namespace platform {
std::wstring FileSystemPath(std::u16string_view path);
}  // namespace platform

namespace {

using testing::Text;

struct NameCase {
  const wchar_t* given;  // as a user or a configuration line writes it
  const wchar_t* plain;  // the file the system opens for it, below the folder
};

// Names that the system normalises before it opens anything.
const NameCase kFileCases[] = {
    {L"t1.txt.", L"t1.txt"},                  // trailing dot
    {L"t2.txt ", L"t2.txt"},                  // trailing blank, as left by a configuration line
    {L"t3.txt. . ", L"t3.txt"},               // both, repeated
    {L"sub\\.\\t4.txt", L"sub\\t4.txt"},      // "."
    {L"sub\\x\\..\\t5.txt", L"sub\\t5.txt"},  // ".."
    {L"sub/t6.txt", L"sub\\t6.txt"},          // "/"
    {L"sub\\\\t7.txt", L"sub\\t7.txt"},       // a doubled separator
    {L"sub.\\t8.txt", L"sub\\t8.txt"},        // a folder level with a trailing dot
    {L"\u0141\u00E8\u4E2D\u00DF.txt", L"\u0141\u00E8\u4E2D\u00DF.txt"},  // outside every ANSI code page
};

// Device names: the copy must reach the device and never make a file of that name.
const wchar_t* const kDeviceNames[] = {L"NUL", L"nul.txt", L"CON", L"COM1"};

class PathLengths : public testing::TempFolderTest {
 protected:
  // The long folders go first: the common clean-up lists folders by their plain paths.
  ~PathLengths() override {
    for (const std::wstring& folder : made_) RemoveTree(folder);
  }

  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveTree(path);
        } else {
          SetFileAttributesW((L"\\\\?\\" + path).c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW((L"\\\\?\\" + path).c_str());
        }
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
  }

  // A folder whose own path is `length` characters long.
  std::wstring FolderOf(std::size_t length, wchar_t letter) {
    std::wstring folder = root_;
    while (folder.size() < length) {
      const std::size_t level = std::min<std::size_t>(length - folder.size() - 1, 200);
      folder += L"\\" + std::wstring(std::max<std::size_t>(level, 1), letter);
      EXPECT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
      if (made_.size() == 0 || !folder.starts_with(made_.back())) made_.push_back(folder);
    }
    EXPECT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder + L"\\sub").c_str(), nullptr));
    return folder;
  }

  // Every entry below `folder`, by its path from there (long names are listed through
  // the long form).
  std::vector<std::wstring> Tree(const std::wstring& folder, const std::wstring& below = L"") {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + L"\\" + below + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      names.push_back(below + name);
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        for (std::wstring& inner : Tree(folder, below + name + L"\\")) names.push_back(std::move(inner));
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  // What every file operation answers for the file cases and the devices in `folder`.
  std::vector<std::wstring> made_;

  std::vector<std::string> Answers(const std::wstring& folder) {
    std::vector<std::string> answers;
    auto note = [&answers](const std::string& what, auto answer) {
      answers.push_back(what + "=" + std::to_string(answer));
    };
    const std::u16string source = Text(folder + L"\\source.bin");
    const std::u16string other = Text(folder + L"\\other.bin");
    {
      const HANDLE file = CreateFileW((L"\\\\?\\" + folder + L"\\source.bin").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD written = 0;
      WriteFile(file, "data", 4, &written, nullptr);
      CloseHandle(file);
      EXPECT_TRUE(TFyxFile::FileCopy(source, other, false));
      EXPECT_TRUE(TFyxFile::SetFileDateTime(other, 45000.5));
    }
    int index = 0;
    for (const NameCase& name : kFileCases) {
      const std::string label = "file " + std::to_string(++index) + " ";
      const std::u16string given = Text(folder + L"\\" + name.given);
      const std::u16string plain = Text(folder + L"\\" + name.plain);
      note(label + "copy", TFyxFile::FileCopy(source, given, false));
      note(label + "exists given", TFyxFile::Exists(given));
      note(label + "exists plain", TFyxFile::Exists(plain));
      note(label + "copy again", TFyxFile::FileCopy(source, given, false));
      note(label + "size", TFyxFile::GetFileSize(given));
      note(label + "readable", TFyxFile::IsReadable(given));
      note(label + "in use", TFyxFile::IsInUse(given));
      note(label + "set date", TFyxFile::SetFileDateTime(given, 45000.5));
      note(label + "identical", TFyxFile::FileIdentici(plain, other));
      note(label + "rename", TFyxFile::RenameFile(given, Text(folder + L"\\renamed.bin")));
      note(label + "exists after rename", TFyxFile::Exists(plain));
      note(label + "move back", TFyxFile::FileMove(Text(folder + L"\\renamed.bin"), given, false));
      note(label + "delete", TFyxFile::DeleteFile(given));
      note(label + "exists after delete", TFyxFile::Exists(plain));
      note(label + "folder", TFyxDirectory::ForceDirectories(given));
      note(label + "folder exists", TFyxDirectory::Exists(plain));
      note(label + "folder empty", TFyxDirectory::IsEmpty(given));
      note(label + "folder writable", TFyxDirectory::IsWritable(given));
      note(label + "folder removed", RemoveDirectoryW((L"\\\\?\\" + folder + L"\\" + name.plain).c_str()));
    }
    for (const wchar_t* device : kDeviceNames) {
      const std::string label = "device " + std::string(device, device + wcslen(device)) + " ";
      const std::u16string path = Text(folder + L"\\" + device);
      note(label + "copy", TFyxFile::FileCopy(source, path, true));
      note(label + "file exists", TFyxFile::Exists(path));
    }
    return answers;
  }
};

TEST_F(PathLengths, EveryOperationAnswersAlikeInShortAndLongFolders) {
  const std::wstring short_folder = FolderOf(90, L's');
  const std::wstring long_folder = FolderOf(290, L'l');
  ASSERT_LT(short_folder.size() + 20, std::size_t{248});
  ASSERT_GT(long_folder.size(), std::size_t{280});

  const std::vector<std::string> short_answers = Answers(short_folder);
  const std::vector<std::string> long_answers = Answers(long_folder);
  ASSERT_EQ(short_answers.size(), long_answers.size());
  for (std::size_t at = 0; at < short_answers.size(); ++at) {
    EXPECT_EQ(short_answers[at], long_answers[at]) << "short, then long";
  }

  // And the answers are the system's: each given name reaches its plain file. (The
  // folder probes append to the given name, so its trailing blank is no longer
  // trailing there; they are compared between the lengths only.)
  for (std::size_t index = 1; index <= std::size(kFileCases); ++index) {
    const std::string label = "file " + std::to_string(index) + " ";
    for (const char* answer :
         {"copy=1", "exists given=1", "exists plain=1", "copy again=0", "size=4", "readable=1", "in use=0",
          "set date=1", "identical=1", "rename=1", "exists after rename=0", "move back=1", "delete=1",
          "exists after delete=0", "folder=1", "folder exists=1", "folder removed=1"}) {
      EXPECT_NE(std::find(long_answers.begin(), long_answers.end(), label + answer), long_answers.end())
          << label + answer;
    }
  }
  // Nothing is left under a name the system would not open, and no device became a file.
  const std::vector<std::wstring> left{L"other.bin", L"source.bin", L"sub"};
  EXPECT_EQ(Tree(short_folder), left);
  EXPECT_EQ(Tree(long_folder), left);
}

// From 248 characters on, a path goes to the system in the long form, which it takes
// literally: the form must name the file the short path names.
TEST(LongPathForm, IsTheSystemsOwnReadingOfThePath) {
  const std::wstring name(250, L'n');
  const struct {
    std::wstring given;
    std::wstring expected;
  } cases[] = {
      {L"C:\\" + std::wstring(244, L'a'), L"C:\\" + std::wstring(244, L'a')},         // 247: as it is
      {L"C:\\" + std::wstring(245, L'a'), L"\\\\?\\C:\\" + std::wstring(245, L'a')},  // 248: long
      {L"C:/x/" + name + L"/b", L"\\\\?\\C:\\x\\" + name + L"\\b"},
      {L"\\\\server\\share\\" + name, L"\\\\?\\UNC\\server\\share\\" + name},
      {L"//server/share/" + name, L"\\\\?\\UNC\\server\\share\\" + name},
      {L"C:\\..\\" + name, L"\\\\?\\C:\\" + name},           // nothing above the root
      {L"C:\\" + name + L"\\x\\..", L"\\\\?\\C:\\" + name},  // a final ".."
      {L"C:\\" + name + L"\\..", L"\\\\?\\C:\\"},
      {L"C:\\" + name + L"\\.", L"\\\\?\\C:\\" + name},
      {L"\\\\server\\share\\..\\" + name, L"\\\\?\\UNC\\server\\share\\" + name},
      {L"\\\\server\\share\\" + name + L"\\..\\..\\x", L"\\\\?\\UNC\\server\\share\\x"},
      {L"\\\\?\\C:\\" + name + L"\\..", L"\\\\?\\C:\\" + name + L"\\.."},  // literal already
  };
  for (const auto& c : cases) {
    const std::u16string given(c.given.begin(), c.given.end());
    EXPECT_EQ(platform::FileSystemPath(given), c.expected) << Text(c.given).size();
  }
}

// The long form of a path with very many dots or levels costs time in proportion to
// its length, up to the longest path the system takes; beyond that it names nothing.
TEST_F(PathLengths, LongPathsWithManyDotsOpenOrFailAtOnce) {
  MakeFile(L"a.txt", "a");
  std::wstring levels = root_;
  for (int i = 0; i < 16000; ++i) levels += L"\\.";
  levels += L"\\a.txt";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(TFyxFile::Exists(Text(levels)));
  EXPECT_EQ(TFyxFile::GetFileSize(Text(levels + L". .")), 1);
  EXPECT_FALSE(TFyxFile::Exists(Text(root_ + L"\\" + std::wstring(1000000, L'.') + L"a.txt")));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 3.0) << "the levels cost time beyond their length";
}

}  // namespace
}  // namespace quorvel
