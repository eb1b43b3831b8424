// File and folder checks against the real file system (under wine when cross-built),
// in a temporary folder of each test's own.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "io/io_utils.h"
#include "io_temp_folder.h"
#include "platform/platform.h"

namespace quorvel {
namespace {

using testing::Text;

// File and folder checks, each test in a fresh temporary folder.
class FileChecks : public testing::TempFolderTest {};

TEST_F(FileChecks, ExistenceTellsFilesFromFolders) {
  MakeFile(L"file.txt");
  MakeFolder(L"folder");
  EXPECT_TRUE(TFyxFile::Exists(At(L"file.txt")));
  EXPECT_FALSE(TFyxFile::Exists(At(L"folder")));
  EXPECT_FALSE(TFyxFile::Exists(At(L"missing.txt")));
  EXPECT_FALSE(TFyxFile::Exists(u""));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"folder")));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"folder") + u"\\"));
  EXPECT_FALSE(TFyxDirectory::Exists(At(L"file.txt")));
  EXPECT_FALSE(TFyxDirectory::Exists(At(L"missing")));
  EXPECT_FALSE(TFyxDirectory::Exists(u""));
}

TEST_F(FileChecks, PathsAreExpandedAndFolderSlashesTurned) {
  MakeFile(L"file.txt");
  MakeFolder(L"folder");
  EXPECT_TRUE(TFyxFile::Exists(u"%QUORVEL_IO_TEST%\\file.txt"));
  EXPECT_EQ(TFyxFile::GetFileSize(u"%quorvel_io_test%\\file.txt"), 4);
  EXPECT_TRUE(TFyxDirectory::Exists(u"%QUORVEL_IO_TEST%/folder"));
  std::u16string slashed = At(L"folder");
  for (char16_t& c : slashed) c = c == u'\\' ? u'/' : c;
  EXPECT_TRUE(TFyxDirectory::Exists(slashed));
  EXPECT_TRUE(TFyxDirectory::IsEmpty(u"%QUORVEL_IO_TEST%\\folder"));
}

TEST_F(FileChecks, SizeIsSixtyFourBitsOrMinusOne) {
  MakeFile(L"empty.txt", "");
  MakeFile(L"five.txt", "12345");
  MakeFile(L"large.bin", "");
  // Past 4 GiB without writing it: the end of the file is moved.
  const HANDLE large = Hold(L"large.bin", GENERIC_WRITE, 0);
  ASSERT_NE(large, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  size.QuadPart = 5'000'000'123LL;
  SetFilePointerEx(large, size, nullptr, FILE_BEGIN);
  const bool extended = SetEndOfFile(large) != FALSE;
  CloseHandle(large);

  EXPECT_EQ(TFyxFile::GetFileSize(At(L"missing.txt")), -1);
  EXPECT_EQ(TFyxFile::GetFileSize(At(L"empty.txt")), 0);
  EXPECT_EQ(TFyxFile::GetFileSize(At(L"five.txt")), 5);
  if (extended) {
    EXPECT_EQ(TFyxFile::GetFileSize(At(L"large.bin")), 5'000'000'123LL);
  }
}

TEST_F(FileChecks, ProbesAnswerByTheirAccessAndShareModes) {
  MakeFile(L"plain.txt");
  MakeFolder(L"folder");

  EXPECT_FALSE(TFyxFile::IsInUse(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsReadable(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsWritable(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsExecutable(At(L"plain.txt")));

  for (const std::wstring& name : {std::wstring(L"missing.txt"), std::wstring(L"folder")}) {
    EXPECT_FALSE(TFyxFile::IsInUse(At(name))) << std::string(name.begin(), name.end());
    EXPECT_FALSE(TFyxFile::IsReadable(At(name))) << std::string(name.begin(), name.end());
    EXPECT_FALSE(TFyxFile::IsWritable(At(name))) << std::string(name.begin(), name.end());
  }
}

TEST_F(FileChecks, ReadOnlyFileCountsAsInUseAndNotWritable) {
  MakeFile(L"readonly.txt");
  SetFileAttributesW(Path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE writer = Hold(L"readonly.txt", GENERIC_WRITE, 0);
  const bool system_refuses_writers = writer == INVALID_HANDLE_VALUE;
  if (!system_refuses_writers) CloseHandle(writer);
  const bool in_use = TFyxFile::IsInUse(At(L"readonly.txt"));
  const bool writable = TFyxFile::IsWritable(At(L"readonly.txt"));
  const bool readable = TFyxFile::IsReadable(At(L"readonly.txt"));
  SetFileAttributesW(Path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  // Wine running as root opens read-only files for writing all the same.
  if (!system_refuses_writers) GTEST_SKIP() << "this system lets read-only files be opened for writing";
  EXPECT_TRUE(in_use);
  EXPECT_FALSE(writable);
  EXPECT_TRUE(readable);
}

TEST_F(FileChecks, ProbesSeeWhatOtherHandlesAllow) {
  MakeFile(L"held.txt");
  const struct {
    DWORD access;
    DWORD share;
    bool in_use;
    bool readable;
  } cases[] = {
      // A writer that lets everyone in still keeps a reader that shares only reading out.
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true, false},
      {GENERIC_READ, FILE_SHARE_READ, true, true},
      {GENERIC_READ, 0, true, false},
  };
  for (const auto& c : cases) {
    const HANDLE held = Hold(L"held.txt", c.access, c.share);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TFyxFile::IsInUse(At(L"held.txt")), c.in_use) << c.access << "/" << c.share;
    EXPECT_EQ(TFyxFile::IsReadable(At(L"held.txt")), c.readable) << c.access << "/" << c.share;
    EXPECT_FALSE(TFyxFile::IsWritable(At(L"held.txt"))) << c.access << "/" << c.share;
    CloseHandle(held);
  }
  EXPECT_FALSE(TFyxFile::IsInUse(At(L"held.txt")));
}

TEST_F(FileChecks, DeleteRemovesFilesAndLinksToFolders) {
  MakeFile(L"file.txt");
  EXPECT_TRUE(TFyxFile::DeleteFile(At(L"file.txt")));
  EXPECT_EQ(GetFileAttributesW(Path(L"file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(TFyxFile::DeleteFile(At(L"file.txt")));
  MakeFolder(L"folder");
  EXPECT_FALSE(TFyxFile::DeleteFile(At(L"folder"))) << "a plain folder is no file";
  EXPECT_NE(GetFileAttributesW(Path(L"folder").c_str()), INVALID_FILE_ATTRIBUTES);

  CreateSymbolicLinkW(Path(L"link").c_str(), Path(L"folder").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
  const DWORD link = GetFileAttributesW(Path(L"link").c_str());
  constexpr DWORD kFolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (link == INVALID_FILE_ATTRIBUTES || (link & kFolderLink) != kFolderLink) {
    GTEST_SKIP() << "symbolic links to folders cannot be made here (wine reports success and makes none)";
  }
  EXPECT_TRUE(TFyxFile::DeleteFile(At(L"link")));
  EXPECT_EQ(GetFileAttributesW(Path(L"link").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(Path(L"folder").c_str()), INVALID_FILE_ATTRIBUTES) << "the target stays";
}

TEST(FyxFile, WildCharactersAreAsteriskAndQuestionMark) {
  const struct {
    const char16_t* name;
    bool wild;
  } cases[] = {{u"*.txt", true}, {u"a?c", true}, {u"dir\\file*", true}, {u"plain.txt", false}, {u"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(TFyxFile::ContainsAnyWildChar(c.name), c.wild) << std::u16string(c.name).size();
  }
}

TEST_F(FileChecks, ForceDirectoriesMakesEveryMissingLevel) {
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(At(L"a\\b\\c\\")));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"a\\b\\c")));
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(At(L"a\\b")));
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(u"%QUORVEL_IO_TEST%\\m\\n"));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"m\\n")));

  MakeFile(L"blocker");
  EXPECT_FALSE(TFyxDirectory::ForceDirectories(At(L"blocker\\inner")));
  EXPECT_THROW(TFyxDirectory::ForceDirectories(u""), platform::EInOutError);
}

TEST_F(FileChecks, WriteProbeLeavesTheFolderAsItWas) {
  MakeFile(L"kept.txt");
  const auto before = Entries();
  EXPECT_TRUE(TFyxDirectory::IsWritable(Text(root_)));
  EXPECT_TRUE(TFyxDirectory::IsWritable(Text(root_) + u"\\"));
  EXPECT_EQ(Entries(), before);
  EXPECT_FALSE(TFyxDirectory::IsWritable(At(L"missing")));
  EXPECT_FALSE(TFyxDirectory::IsWritable(At(L"kept.txt")));
  EXPECT_EQ(Entries(), before);
}

TEST_F(FileChecks, EmptyMeansNothingButTheTwoDotEntries) {
  MakeFolder(L"empty");
  MakeFolder(L"with-file");
  MakeFolder(L"with-folder");
  MakeFile(L"with-file\\x.txt");
  MakeFolder(L"with-folder\\sub");
  EXPECT_TRUE(TFyxDirectory::IsEmpty(At(L"empty")));
  EXPECT_TRUE(TFyxDirectory::IsEmpty(At(L"empty\\")));
  EXPECT_FALSE(TFyxDirectory::IsEmpty(At(L"with-file")));
  EXPECT_FALSE(TFyxDirectory::IsEmpty(At(L"with-folder")));
  EXPECT_FALSE(TFyxDirectory::IsEmpty(At(L"missing")));
}

}  // namespace
}  // namespace quorvel
