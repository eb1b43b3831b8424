// File and folder checks against the real file system (under wine when cross-built),
// in a temporary folder of each test's own.

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "io/io_utils.h"
#include "io_temp_folder.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/win32/win32_services.h"

namespace quorvel {
namespace {

using testing::Text;

// File and folder checks, each test in a fresh temporary folder.
class FileChecks : public testing::TempFolderTest {};

// The two Exists members exclude each other: a folder is no file and a file is no folder. An empty
// path is neither, and a trailing backslash does not hide a folder.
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
  // The macro is found whatever the case of its letters, and 4 is the length of "data", the
  // content MakeFile writes by default.
  EXPECT_EQ(TFyxFile::GetFileSize(u"%quorvel_io_test%\\file.txt"), 4);
  EXPECT_TRUE(TFyxDirectory::Exists(u"%QUORVEL_IO_TEST%/folder"));
  std::u16string slashed = At(L"folder");
  // Turns every backslash of the full path, so the check does not pass merely because some
  // separators were already right.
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
  // Above 4,294,967,296, so a size cut to its low 32 bits would show as 705,032,827 and fail the
  // comparison.
  size.QuadPart = 5'000'000'123LL;
  SetFilePointerEx(large, size, nullptr, FILE_BEGIN);
  // The file system may refuse a file of this size; the result is kept so that the large case is
  // then left out instead of failing.
  const bool extended = SetEndOfFile(large) != FALSE;
  // The handle shares nothing, so it is closed before the size is asked for.
  CloseHandle(large);

  // Minus one keeps a missing file apart from an empty one, whose size is 0.
  EXPECT_EQ(TFyxFile::GetFileSize(At(L"missing.txt")), -1);
  EXPECT_EQ(TFyxFile::GetFileSize(At(L"empty.txt")), 0);
  EXPECT_EQ(TFyxFile::GetFileSize(At(L"five.txt")), 5);
  if (extended) {
    EXPECT_EQ(TFyxFile::GetFileSize(At(L"large.bin")), 5'000'000'123LL);
  }
}

// With no other handle open, the file is free and passes every probe, which gives the baseline for
// the tests with held and read-only files.
TEST_F(FileChecks, ProbesAnswerByTheirAccessAndShareModes) {
  MakeFile(L"plain.txt");
  MakeFolder(L"folder");

  EXPECT_FALSE(TFyxFile::IsInUse(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsReadable(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsWritable(At(L"plain.txt")));
  EXPECT_TRUE(TFyxFile::IsExecutable(At(L"plain.txt")));

  // A path that cannot be opened because it is missing or a folder must not be taken for a file in
  // use, so IsInUse also says false here.
  for (const std::wstring& name : {std::wstring(L"missing.txt"), std::wstring(L"folder")}) {
    EXPECT_FALSE(TFyxFile::IsInUse(At(name))) << std::string(name.begin(), name.end());
    EXPECT_FALSE(TFyxFile::IsReadable(At(name))) << std::string(name.begin(), name.end());
    EXPECT_FALSE(TFyxFile::IsWritable(At(name))) << std::string(name.begin(), name.end());
  }
}

// IsInUse is true for a read-only file although nobody holds it, so a true answer does not prove
// that another process has the file open.
TEST_F(FileChecks, ReadOnlyFileCountsAsInUseAndNotWritable) {
  MakeFile(L"readonly.txt");
  SetFileAttributesW(Path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // Asks the system directly whether it refuses writers, since the expectations below hold only
  // where it does.
  const HANDLE writer = Hold(L"readonly.txt", GENERIC_WRITE, 0);
  const bool system_refuses_writers = writer == INVALID_HANDLE_VALUE;
  if (!system_refuses_writers) CloseHandle(writer);
  const bool in_use = TFyxFile::IsInUse(At(L"readonly.txt"));
  const bool writable = TFyxFile::IsWritable(At(L"readonly.txt"));
  const bool readable = TFyxFile::IsReadable(At(L"readonly.txt"));
  // All answers are collected first and the attribute is cleared before the skip below can leave
  // the test.
  SetFileAttributesW(Path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  // Wine running as root opens read-only files for writing all the same.
  if (!system_refuses_writers) GTEST_SKIP() << "this system lets read-only files be opened for writing";
  EXPECT_TRUE(in_use);
  EXPECT_FALSE(writable);
  EXPECT_TRUE(readable);
}

// IsInUse is true for every kind of holder, while IsReadable depends on what the holder does and
// shares. IsWritable is false even for the first holder, which shares writing: the probe itself
// does not put up with another writer.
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
    // If the file were not really held, the probes would be judged against a free file.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TFyxFile::IsInUse(At(L"held.txt")), c.in_use) << c.access << "/" << c.share;
    EXPECT_EQ(TFyxFile::IsReadable(At(L"held.txt")), c.readable) << c.access << "/" << c.share;
    EXPECT_FALSE(TFyxFile::IsWritable(At(L"held.txt"))) << c.access << "/" << c.share;
    // Has to happen in every round: the first holder writes, and the next one, which shares only
    // reading, could not open the file beside it.
    CloseHandle(held);
  }
  // Once the last holder is gone the file is free again, so the answers above came from the
  // handles and not from the file itself.
  EXPECT_FALSE(TFyxFile::IsInUse(At(L"held.txt")));
}

TEST_F(FileChecks, DeleteRemovesFilesAndLinksToFolders) {
  MakeFile(L"file.txt");
  EXPECT_TRUE(TFyxFile::DeleteFile(At(L"file.txt")));
  // The system is asked directly, so the deletion is not confirmed by the same unit that claims
  // it.
  EXPECT_EQ(GetFileAttributesW(Path(L"file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(TFyxFile::DeleteFile(At(L"file.txt")));
  MakeFolder(L"folder");
  EXPECT_FALSE(TFyxFile::DeleteFile(At(L"folder"))) << "a plain folder is no file";
  EXPECT_NE(GetFileAttributesW(Path(L"folder").c_str()), INVALID_FILE_ATTRIBUTES);

  CreateSymbolicLinkW(Path(L"link").c_str(), Path(L"folder").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
  // These are the attributes of the link itself, not of its target. Only an entry with both the
  // folder and the reparse bit is a link to a folder, and the result of the creating call is not
  // relied on for that.
  const DWORD link = GetFileAttributesW(Path(L"link").c_str());
  constexpr DWORD kFolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (link == INVALID_FILE_ATTRIBUTES || (link & kFolderLink) != kFolderLink) {
    GTEST_SKIP() << "symbolic links to folders cannot be made here (wine reports success and makes none)";
  }
  EXPECT_TRUE(TFyxFile::DeleteFile(At(L"link")));
  EXPECT_EQ(GetFileAttributesW(Path(L"link").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(Path(L"folder").c_str()), INVALID_FILE_ATTRIBUTES) << "the target stays";
}

// Only the text is looked at: none of these names exists on the disk, and an empty name holds no
// wild character.
TEST_F(FileChecks, WildCharactersAreAsteriskAndQuestionMark) {
  const struct {
    const char16_t* name;
    bool wild;
  } cases[] = {{u"*.txt", true}, {u"a?c", true}, {u"dir\\file*", true}, {u"plain.txt", false}, {u"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(TFyxFile::ContainsAnyWildChar(c.name), c.wild) << std::u16string(c.name).size();
  }
}

TEST_F(FileChecks, ForceDirectoriesMakesEveryMissingLevel) {
  // One call makes three levels, and the backslash at the end does not disturb it.
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(At(L"a\\b\\c\\")));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"a\\b\\c")));
  // A folder that is already there counts as success, so callers need not check first.
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(At(L"a\\b")));
  EXPECT_TRUE(TFyxDirectory::ForceDirectories(u"%QUORVEL_IO_TEST%\\m\\n"));
  EXPECT_TRUE(TFyxDirectory::Exists(At(L"m\\n")));

  MakeFile(L"blocker");
  // A file standing where a folder is needed gives false, whereas an empty path raises
  // EInOutError; callers have to be ready for both.
  EXPECT_FALSE(TFyxDirectory::ForceDirectories(At(L"blocker\\inner")));
  EXPECT_THROW(TFyxDirectory::ForceDirectories(u""), platform::EInOutError);
}

TEST_F(FileChecks, WriteProbeLeavesTheFolderAsItWas) {
  MakeFile(L"kept.txt");
  // The names are compared before and after, so a probe file left behind would show up as an
  // additional entry.
  const auto before = Entries();
  EXPECT_TRUE(TFyxDirectory::IsWritable(Text(root_)));
  EXPECT_TRUE(TFyxDirectory::IsWritable(Text(root_) + u"\\"));
  EXPECT_EQ(Entries(), before);
  EXPECT_FALSE(TFyxDirectory::IsWritable(At(L"missing")));
  EXPECT_FALSE(TFyxDirectory::IsWritable(At(L"kept.txt")));
  EXPECT_EQ(Entries(), before);
}

// A folder that holds only another folder is not empty. A missing folder is not empty either, so
// false does not prove that there is something inside.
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

// The one-step replacement of a file and what it leaves, on the real file system.
class Replacement : public testing::TempFolderTest {
 protected:
  static platform::Files& System() { return platform::Use<platform::Files>(); }
  static std::wstring Hex(unsigned long number) {
    wchar_t digits[16];
    swprintf(digits, 16, L"%lX", number);
    return digits;
  }
  std::string Content(const std::wstring& name) { return System().ReadFileContent(At(name)).OrRaise(); }
  // Holds `name` the way another process would, and lets go after `ms`.
  std::thread HeldFor(const std::wstring& name, DWORD share, DWORD ms) {
    const HANDLE held = Hold(name, GENERIC_READ, share);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    return std::thread([held, ms] {
      Sleep(ms);
      CloseHandle(held);
    });
  }
};

// A file of this process's own temporary name can only be what an ended run of an
// earlier process with the same number left: it goes, and is not taken as it is.
TEST_F(Replacement, ALeftoverOfTheSameNameIsRemovedNeitherReusedNorFatal) {
  MakeFile(L"pgpass.conf", "old");
  const std::wstring own = L"pgpass.conf." + Hex(GetCurrentProcessId()) + L".tmp";
  MakeFile(own, "left:*:*:u:password-of-an-ended-run-that-is-longer\r\n");
  EXPECT_TRUE(System().ReplaceFileContent(At(L"pgpass.conf"), "new"));
  EXPECT_EQ(Content(L"pgpass.conf"), "new");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"pgpass.conf"}));

  // One that cannot go leaves its name to the next number.
  MakeFile(own, "held");
  const HANDLE held = Hold(own, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(System().ReplaceFileContent(At(L"pgpass.conf"), "newer"));
  CloseHandle(held);
  EXPECT_EQ(Content(L"pgpass.conf"), "newer");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"pgpass.conf", own}));
}

TEST_F(Replacement, LeftoversAreKnownByTheNamesTheReplacementGivesAndNoOthers) {
  MakeFile(L"pgpass.conf");
  const std::wstring ours[] = {L"pgpass.conf.1A.tmp", L"pgpass.conf.FFFFFFFF-3.tmp", L"PGPASS.CONF.7.tmp"};
  const std::wstring others[] = {L"pgpass.conf.1a.tmp",
                                 L"pgpass.conf.tmp",
                                 L"pgpass.conf..tmp",
                                 L"pgpass.conf.1A-.tmp",
                                 L"pgpass.conf.123456789.tmp",
                                 L"pgpass.conf.G1.tmp",
                                 L"pgpass.conf.bak.1A.tmp",
                                 L"pgpass.con.1A.tmp",
                                 L"xpgpass.conf.1A.tmp",
                                 L"pgpass.conf.1A.tmp.txt",
                                 L"pgpass.conf.1A"};
  for (const std::wstring& name : ours) MakeFile(name);
  for (const std::wstring& name : others) MakeFile(name);
  MakeFolder(L"pgpass.conf.2B.tmp");
  std::set<std::u16string> found;
  const std::vector<std::u16string> leftovers = System().ReplacementLeftovers(At(L"pgpass.conf")).OrRaise();
  for (const std::u16string& name : leftovers) found.insert(name);
  std::set<std::u16string> expected;
  for (const std::wstring& name : ours) expected.insert(At(name));
  EXPECT_EQ(found, expected);
}

// A name of 255 characters, the most a folder takes: the new file's name is cut to fit,
// and what an ended run left under such a name is known too.
TEST_F(Replacement, TheLongestNameIsReplacedAndItsLeftoversKnown) {
  const std::wstring name(255, L'n');
  MakeFile(name, "old");
  EXPECT_TRUE(System().ReplaceFileContent(At(name), "new"));
  EXPECT_EQ(Content(name), "new");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{name}));

  const std::wstring cut = std::wstring(255 - 7, L'n') + L".1A.tmp";
  MakeFile(cut);
  MakeFile(std::wstring(255 - 8, L'n') + L".1A.tmp");  // cut shorter than it needs: another name
  EXPECT_EQ(System().ReplacementLeftovers(At(name)).OrRaise(), std::vector<std::u16string>{At(cut)});
  EXPECT_TRUE(System().CanCreateFileBeside(At(name)));
}

TEST_F(Replacement, TheWriteProbeLeavesNothing) {
  MakeFile(L"kept.txt");
  // The file named here does not exist; what counts is whether its folder takes a new file.
  EXPECT_TRUE(System().CanCreateFileBeside(At(L"pgpass.conf")));
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"kept.txt"}));
  EXPECT_FALSE(System().CanCreateFileBeside(At(L"missing\\pgpass.conf")));
  // Here the place of the folder is taken by a file.
  EXPECT_FALSE(System().CanCreateFileBeside(At(L"kept.txt\\pgpass.conf")));
}

// A file that another process holds open for a moment is waited for, in reading and in
// deleting alike; one held for longer than the wait is not.
TEST_F(Replacement, ReadingAndDeletingWaitForAHolderThatLetsGo) {
  MakeFile(L"read.conf", "content");
  std::thread reader = HeldFor(L"read.conf", 0, 300);
  EXPECT_EQ(System().ReadFileContentWaiting(At(L"read.conf")), "content");
  reader.join();

  MakeFile(L"delete.conf");
  std::thread holder = HeldFor(L"delete.conf", FILE_SHARE_READ, 300);
  EXPECT_TRUE(System().RemoveFileWaiting(At(L"delete.conf")));
  holder.join();
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"read.conf"});
  EXPECT_TRUE(System().RemoveFileWaiting(At(L"delete.conf"))) << "nothing of that name is left";

  MakeFile(L"held.conf");
  std::thread long_holder = HeldFor(L"held.conf", FILE_SHARE_READ, 4000);
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(System().RemoveFileWaiting(At(L"held.conf")));
  EXPECT_FALSE(System().ReadFileContentWaiting(At(L"missing.conf")));
  EXPECT_LT(GetTickCount64() - start, 3500u) << "the wait has an end";
  long_holder.join();
}

// A read-only file is refused for good, and at once: the wait is for a holder that
// lets go, and no wait makes such a file deletable.
TEST_F(Replacement, AReadOnlyFileIsRefusedWithoutWaiting) {
  MakeFile(L"pgpass.conf.1.tmp", "h:*:*:u:pa");
  ASSERT_TRUE(SetFileAttributesW(Path(L"pgpass.conf.1.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(System().RemoveFileWaiting(At(L"pgpass.conf.1.tmp")));
  EXPECT_LT(GetTickCount64() - start, 1000u) << "waited as for a holder";
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"pgpass.conf.1.tmp"});
}

// The files with every flush and every step of a replacement noted, in order.
class RecordingFiles : public platform::Win32Files {
 public:
  std::vector<std::string> steps;

 protected:
  void ReplaceStep(std::u16string_view step) override { steps.emplace_back(step.begin(), step.end()); }
  bool FlushToDisk(void* file) override {
    steps.emplace_back("flush");
    return Win32Files::FlushToDisk(file);
  }
};

// The new content is on the disk before its name takes the place of the old file's, and
// a file shortened in place is flushed before the shortening counts as done: a power
// cut then leaves the old file or the whole new one.
TEST_F(Replacement, WrittenBytesAreFlushedBeforeTheyTakeTheFilesPlace) {
  RecordingFiles recording;
  const platform::ScopedService<platform::Files> installed(recording);
  MakeFile(L"pgpass.conf", "old:*:*:u:p\r\n\r\nuser line\r\n");
  EXPECT_TRUE(recording.ReplaceFileContent(At(L"pgpass.conf"), "new:*:*:u:p\r\n\r\nuser line\r\n"));
  EXPECT_EQ(recording.steps, (std::vector<std::string>{"start", "temporary-created", "flush",
                                                       "temporary-written", "replaced"}));
  recording.steps.clear();
  EXPECT_TRUE(recording.ShortenFileContent(At(L"pgpass.conf"), "user line\r\n"));
  EXPECT_EQ(recording.steps, std::vector<std::string>{"flush"});
  EXPECT_EQ(Content(L"pgpass.conf"), "user line\r\n");
}

// What the system answered travels with a refusal: its code, read before anything
// else could change it, and its own text for that code.
TEST_F(Replacement, RefusalsCarryTheSystemsCodeAndText) {
  MakeFile(L"plain.txt");
  MakeFolder(L"full");
  MakeFile(L"full\\inside.txt");
  MakeFile(L"held.txt");
  const std::u16string missing = At(L"missing.txt");
  const std::u16string nowhere = At(L"nofolder\\file.txt");
  const auto status = [](const platform::Status& done) -> std::optional<platform::SystemError> {
    if (done) return std::nullopt;
    return done.Failure();
  };
  const auto failure = [](const auto& result) -> std::optional<platform::SystemError> {
    if (result) return std::nullopt;
    return result.Failure();
  };
  const HANDLE held = Hold(L"held.txt", GENERIC_READ, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const struct {
    const char* call;
    std::optional<platform::SystemError> refusal;
    DWORD code;
  } cases[] = {
      {"FileAttributes", failure(System().FileAttributes(missing)), ERROR_FILE_NOT_FOUND},
      {"FileSize", failure(System().FileSize(missing)), ERROR_FILE_NOT_FOUND},
      {"CanOpen", status(System().CanOpen(missing, platform::access::kRead, platform::share::kRead)),
       ERROR_FILE_NOT_FOUND},
      {"CanOpen held",
       status(System().CanOpen(At(L"held.txt"), platform::access::kRead, platform::share::kRead)),
       ERROR_SHARING_VIOLATION},
      {"RemoveFile", status(System().RemoveFile(missing)), ERROR_FILE_NOT_FOUND},
      {"RemoveEmptyFolder", status(System().RemoveEmptyFolder(At(L"full"))), ERROR_DIR_NOT_EMPTY},
      {"MakeFolder", status(System().MakeFolder(At(L"full"))), ERROR_ALREADY_EXISTS},
      {"MakeFolder deep", status(System().MakeFolder(nowhere)), ERROR_PATH_NOT_FOUND},
      {"CreateTemporaryFile", failure(System().CreateTemporaryFile(At(L"nofolder"), u"tst")),
       ERROR_PATH_NOT_FOUND},
      {"CountDirectoryEntries", failure(System().CountDirectoryEntries(At(L"full\\*.none"), 3)),
       ERROR_FILE_NOT_FOUND},
      {"CanCreateFileBeside", status(System().CanCreateFileBeside(nowhere)), ERROR_PATH_NOT_FOUND},
      {"LinkedFilePath", failure(System().LinkedFilePath(missing)), ERROR_FILE_NOT_FOUND},
      {"MoveFileEntry", status(System().MoveFileEntry(missing, At(L"moved.txt"), false)),
       ERROR_FILE_NOT_FOUND},
      {"RenameEntry", status(System().RenameEntry(missing, At(L"renamed.txt"))), ERROR_FILE_NOT_FOUND},
      {"LastWriteTime", failure(System().LastWriteTime(missing)), ERROR_FILE_NOT_FOUND},
      {"SetLastWriteTime", status(System().SetLastWriteTime(missing, {2020, 1, 1, 3, 12, 0, 0, 0})),
       ERROR_FILE_NOT_FOUND},
  };
  CloseHandle(held);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(c.refusal.has_value());
    EXPECT_EQ(c.refusal->code, c.code);
    EXPECT_EQ(c.refusal->description, testing::SystemText(c.code));
  }
  // A missing file is gone already: not a failure of the waiting removal.
  EXPECT_TRUE(System().RemoveFileWaiting(missing));
  // A file without a version resource says so with a code of its own.
  const platform::Result<std::string> resource = System().VersionResource(At(L"plain.txt"));
  ASSERT_FALSE(resource);
  EXPECT_NE(resource.Failure().code, 0u);
  EXPECT_EQ(resource.Failure().description, testing::SystemText(resource.Failure().code));
  // The members whose failure ends the caller's work carry the code too, and say what
  // was asked in the words of the error raised from them.
  const platform::Result<std::string> read = System().ReadFileContent(missing);
  ASSERT_FALSE(read) << "a missing file was read";
  EXPECT_EQ(read.Failure().code, static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(read.Failure().Message(),
            u"Cannot open file \"" + missing + u"\". " + testing::SystemText(ERROR_FILE_NOT_FOUND));
  const platform::Status replaced = System().ReplaceFileContent(nowhere, "x");
  ASSERT_FALSE(replaced) << "a file was made in a missing folder";
  EXPECT_EQ(replaced.Failure().code, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(replaced.Failure().Message(),
            u"Cannot create file \"" + nowhere + u"\". " + testing::SystemText(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace quorvel
