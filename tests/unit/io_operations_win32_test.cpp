// Copy, move, rename, file dates, file comparison, version text, folder explanations
// and reports on the real file system (under wine when cross-built), each test in a
// temporary folder of its own. The shell is never really asked: a platform that
// records the verbs stands in for it.

#include "io_temp_folder.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "converting/converting.h"
#include "io/io_utils.h"
#include "platform/services.h"
#include "platform/win32/win32_services.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Text;

// The helpers reach the disk through the standard library and Win32 calls, not through TFyxFile,
// so an assertion about a member does not rest on another member. They take names relative to the
// test's folder, while At gives the full path as the UTF-16 text that the members take.
class OperationsOnDisk : public testing::TempFolderTest {
 protected:
  // Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
  // string, so a comparison with "" would not tell a missing file from an empty one; the tests
  // compare with text that is not empty.
  std::string Content(const std::wstring& name) const {
    std::ifstream in(std::filesystem::path(Path(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Append(const std::wstring& name, const std::string& more) {
    std::ofstream out(std::filesystem::path(Path(name)), std::ios::binary | std::ios::app);
    out << more;
  }
  // Asks for attributes, so a folder counts as present just as a file does, and nothing is opened
  // that a sharing mode could refuse.
  bool Present(const std::wstring& name) const {
    return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // The last-write time as the file system holds it, in UTC.
  SYSTEMTIME RawWriteTime(const std::wstring& name) {
    SYSTEMTIME fields{};
    // An open that fails is not reported here: the time then stays zero, which converts to
    // midnight of 1 January 1601, and the caller's comparison of hours and minutes fails instead.
    const HANDLE file = Hold(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    FileTimeToSystemTime(&written, &fields);
    return fields;
  }
  // Nobody else holds the file: every handle the member opened was closed.
  bool Closed(const std::wstring& name) {
    // A share mode of 0 is refused while another handle with read, write or delete access is open,
    // so a handle leaked by the member under test makes this open fail.
    const HANDLE file = Hold(name, GENERIC_READ | GENERIC_WRITE, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  }
};

// Milliseconds of a date-time value, where the file system's times are compared.
std::int64_t Ms(double value) { return std::llround(value * 86'400'000.0); }

// The value counts days, with the time of day as the fraction: noon adds 0.5. Ms turns such values
// into whole milliseconds, because two doubles for the same moment may differ in their last bits.
double Local(int year, int month, int day, int hour, int minute, int second, int ms) {
  return ToDateTimeValue({year, month, day, 0, hour, minute, second, ms});
}

// The third argument decides about an existing target: false refuses and leaves its content alone,
// true replaces it. Where no target exists, false copies as well. The listing at the end also
// catches a working file that a copy forgot to remove.
TEST_F(OperationsOnDisk, CopyKeepsAnExistingTargetUnlessReplacing) {
  MakeFile(L"new.txt", "new content");
  MakeFile(L"old.txt", "old");
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"new.txt"), At(L"old.txt"), false));
  EXPECT_EQ(Content(L"old.txt"), "old");
  EXPECT_TRUE(TFyxFile::FileCopy(u"%QUORVEL_IO_TEST%\\new.txt", u"%QUORVEL_IO_TEST%\\old.txt", true));
  EXPECT_EQ(Content(L"old.txt"), "new content");
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"new.txt"), At(L"fresh.txt"), false));
  EXPECT_EQ(Content(L"fresh.txt"), "new content");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"fresh.txt", L"new.txt", L"old.txt"}))
      << "no copy left aside";
}

TEST_F(OperationsOnDisk, CopyOntoAFolderGoesIntoIt) {
  MakeFile(L"a.txt", "a");
  MakeFolder(L"into");
  // A target that names an existing folder stands for the source's own name inside it, here
  // into\a.txt. The refusal that follows shows that the rule about existing targets is applied to
  // that completed path, and that a trailing backslash changes nothing.
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"into"), false));
  EXPECT_EQ(Content(L"into\\a.txt"), "a");
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), At(L"into\\"), false)) << "now there is one";
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"into\\"), true));
  EXPECT_EQ(Entries(L"into"), std::set<std::wstring>{L"a.txt"});
}

TEST_F(OperationsOnDisk, FailedCopiesLeaveNothingBehind) {
  MakeFile(L"a.txt", "a");
  MakeFile(L"old.txt", "old");
  const auto before = Entries();
  // The exclusive handle makes any other open of the source for reading fail. It has to be closed
  // before the remaining cases, which would otherwise fail because of the held source and prove
  // nothing about their own reason.
  const HANDLE held = Hold(L"a.txt", GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), At(L"b.txt"), true)) << "held without sharing";
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), At(L"old.txt"), true)) << "held without sharing";
  CloseHandle(held);
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"missing.txt"), At(L"b.txt"), true));
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), At(L"nofolder\\b.txt"), true));
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), u"", true));
  EXPECT_FALSE(TFyxFile::FileCopy(u"", At(L"b.txt"), true));
  // A copy onto itself would first empty the file it reads.
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), At(L"a.txt"), true));
  // The folder completes to root_\a.txt, which is the source again, so this is the copy onto
  // itself by another spelling. The move below must refuse it too, or the file could be lost.
  EXPECT_FALSE(TFyxFile::FileCopy(At(L"a.txt"), Text(root_), true)) << "into its own folder";
  EXPECT_FALSE(TFyxFile::FileMove(At(L"a.txt"), Text(root_), true));
  EXPECT_EQ(Content(L"a.txt"), "a");
  EXPECT_EQ(Content(L"old.txt"), "old");
  // Compared with the listing taken before the first attempt, this proves that neither b.txt nor
  // any working file was created along the way.
  EXPECT_EQ(Entries(), before);
}

// A copy that fails answers with the reason of the step that failed, not with what the
// removal of its part met afterwards.
TEST_F(OperationsOnDisk, FailedCopyCarriesTheCodeOfTheStepThatFailed) {
  MakeFile(L"a.txt", "a");
  MakeFile(L"old.txt", "old");
  MakeFolder(L"folder");
  const HANDLE held = Hold(L"a.txt", GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // This copy has to run while the source is held, so its status is kept apart. The other copies
  // run later, as the table is initialised, when the handle is closed and a.txt can be read again.
  const platform::Status from_held =
      platform::Use<platform::Files>().CopyWholeFile(At(L"a.txt"), At(L"b.txt"), true);
  CloseHandle(held);
  const struct {
    const char* copy;
    platform::Status done;
    DWORD code;
  } cases[] = {
      {"source held without sharing", from_held, ERROR_SHARING_VIOLATION},
      {"missing source",
       platform::Use<platform::Files>().CopyWholeFile(At(L"missing.txt"), At(L"b.txt"), true),
       ERROR_FILE_NOT_FOUND},
      {"missing target folder",
       platform::Use<platform::Files>().CopyWholeFile(At(L"a.txt"), At(L"nofolder\\b.txt"), true),
       ERROR_PATH_NOT_FOUND},
      {"existing target kept",
       platform::Use<platform::Files>().CopyWholeFile(At(L"a.txt"), At(L"old.txt"), false),
       ERROR_FILE_EXISTS},
      {"onto itself", platform::Use<platform::Files>().CopyWholeFile(At(L"a.txt"), At(L"a.txt"), true),
       ERROR_SHARING_VIOLATION},
      {"a folder as source",
       platform::Use<platform::Files>().CopyWholeFile(At(L"folder"), At(L"b.txt"), true),
       ERROR_ACCESS_DENIED},
  };
  // Failure() is read after the assertion that the copy did fail. The description is compared with
  // the system's text for the expected code, so code and text must belong to the same error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    ASSERT_FALSE(c.done);
    EXPECT_EQ(c.done.Failure().code, c.code);
    EXPECT_EQ(c.done.Failure().description, testing::SystemText(c.code));
  }
  // None of the six copies was to succeed, so b.txt must not exist although four of them named it
  // as their target.
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"a.txt", L"folder", L"old.txt"}));
  EXPECT_EQ(Content(L"old.txt"), "old");
}

TEST_F(OperationsOnDisk, TargetNameNeverShowsAPartOfTheCopy) {
  // 48 MiB, or 50,331,648 bytes: big enough to give the watcher time to look while the copy runs,
  // and small enough for the low half of the file size to hold it, so the watcher can ignore the
  // high half.
  constexpr std::size_t kSize = 48u << 20;
  MakeFile(L"big.bin", std::string(kSize, 'b'));
  MakeFile(L"target.bin", "old");
  // Another process looking at the target while the copy runs sees the old file or
  // the whole new one, nothing in between.
  std::atomic<bool> copying{true};
  std::atomic<int> looks{0};
  // Holds -1 until the watcher meets a size that is neither 3, the length of "old", nor the full
  // size; then it holds the last such size, which the failed expectation prints.
  std::atomic<std::int64_t> partial{-1};
  std::set<std::wstring> seen;
  std::thread watcher([&] {
    while (copying) {
      for (const std::wstring& name : Entries()) seen.insert(name);
      WIN32_FILE_ATTRIBUTE_DATA data{};
      // A moment at which the target cannot be queried is passed over, not counted as a partial
      // copy: the check is about sizes seen under the target's name.
      if (GetFileAttributesExW(Path(L"target.bin").c_str(), GetFileExInfoStandard, &data)) {
        const auto size = static_cast<std::int64_t>(data.nFileSizeLow);
        if (size != 3 && size != static_cast<std::int64_t>(kSize)) partial = size;
      }
      ++looks;
    }
  });
  const bool copied = TFyxFile::FileCopy(At(L"big.bin"), At(L"target.bin"), true);
  // The flag ends the watcher's loop, and the join must come before `seen` is read, since that set
  // has no lock of its own. No assertion that returns early may stand between the thread's start
  // and its join: destroying a joinable thread ends the program.
  copying = false;
  watcher.join();
  EXPECT_TRUE(copied);
  EXPECT_EQ(partial.load(), -1) << "after " << looks.load() << " looks";
  EXPECT_EQ(Content(L"target.bin").size(), kSize);
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"big.bin", L"target.bin"}));
  // The copy in progress says what it is a part of.
  seen.erase(L"big.bin");
  // With the two expected names taken out, what is left are the names that existed just during the
  // copy. An empty set fails the test, because the name check below would then have checked
  // nothing.
  seen.erase(L"target.bin");
  EXPECT_FALSE(seen.empty()) << "the copy was never seen at work";
  for (const std::wstring& name : seen) {
    EXPECT_TRUE(name.starts_with(L"target.bin.qvcopy-") && name.ends_with(L".tmp")) << name;
  }
}

TEST_F(OperationsOnDisk, CopyOntoAReadOnlyTargetEitherReplacesItWholeOrLeavesIt) {
  MakeFile(L"a.txt", "new content");
  MakeFile(L"ro.txt", "old");
  SetFileAttributesW(Path(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // The outcome depends on the platform, so the result is kept and the expected content follows
  // from it: true must mean the whole new content, false the untouched old one.
  const bool copied = TFyxFile::FileCopy(At(L"a.txt"), At(L"ro.txt"), true);
  // Windows refuses; wine run as root lets the owner replace it.
  EXPECT_EQ(Content(L"ro.txt"), copied ? "new content" : "old");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"a.txt", L"ro.txt"}));
}

// Another process holding the target open, sharing reading, writing and deletion, does
// not stop the system's copy from replacing it; nor does it stop this one.
TEST_F(OperationsOnDisk, CopyReplacesATargetHeldOpenWithFullSharing) {
  MakeFile(L"a.txt", "new content");
  MakeFile(L"held.txt", "old");
  // Sharing deletion lets others rename or delete the file while this handle stays open; the
  // second half of the test leaves that flag out.
  const HANDLE held =
      Hold(L"held.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"held.txt"), true));
  EXPECT_EQ(Content(L"held.txt"), "new content");
  // The holder goes on with the file it opened.
  char bytes[8] = {};
  DWORD read = 0;
  // A handle stays with the file it opened, not with the name. The name now leads to the new
  // content, while this handle still reads the three bytes "old"; reading "new" here would mean
  // that the held file had been overwritten in place.
  EXPECT_TRUE(ReadFile(held, bytes, sizeof bytes, &read, nullptr));
  EXPECT_EQ(std::string(bytes, read), "old");
  CloseHandle(held);
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"a.txt", L"held.txt"}))
      << "the old file went with its holder";

  // Without deletion shared it cannot be renamed aside: the target stays whole.
  const HANDLE locked = Hold(L"held.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  MakeFile(L"b.txt", "other");
  // Either answer is accepted, as long as the content agrees with it. The handle is closed before
  // the content is read, because the reader might not share writing with it.
  const bool copied = TFyxFile::FileCopy(At(L"b.txt"), At(L"held.txt"), true);
  CloseHandle(locked);
  EXPECT_EQ(Content(L"held.txt"), copied ? "other" : "new content");
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"a.txt", L"b.txt", L"held.txt"}));
}

// A source that another process appends to while it is copied: the copy holds at least
// what the source held when the copy began, and is a beginning of it.
TEST_F(OperationsOnDisk, CopyOfAGrowingSourceSucceeds) {
  const std::string start(8u << 20, 'g');
  // Where the appends fall within the copy is a matter of timing, so the race is run six times,
  // each time from a source of 8 MiB.
  for (int round = 0; round < 6; ++round) {
    MakeFile(L"log.txt", start);
    std::atomic<bool> copying{true};
    std::atomic<int> appended{0};
    std::thread writer([&] {
      while (copying) {
        // Append access places each write at the end of the file. Full sharing keeps the writer
        // from being the one that shuts the copy out, and reopening for each line leaves the
        // source free in between.
        const HANDLE file = CreateFileW(Path(L"log.txt").c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The open may be refused while another handle does not share writing; the writer then
        // tries again until the flag ends the loop.
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        if (WriteFile(file, "more more more\r\n", 16, &written, nullptr)) ++appended;
        CloseHandle(file);
      }
    });
    const bool copied = TFyxFile::FileCopy(At(L"log.txt"), At(L"copy.txt"), true);
    copying = false;
    writer.join();
    // The join stands before this assertion because a failed ASSERT returns from the test, and
    // leaving with the writer still joinable would end the program.
    ASSERT_TRUE(copied) << "round " << round << ", error " << GetLastError();
    const std::string copy = Content(L"copy.txt");
    const std::string source = Content(L"log.txt");
    EXPECT_GE(copy.size(), start.size());
    // Compares the copy with as many leading bytes of the source. With two lines of 16 bytes
    // appended and one of them copied, the copy is 16 bytes longer than the start and still
    // matches; a gap, or a copy longer than the source, gives a result other than 0.
    EXPECT_EQ(source.compare(0, copy.size(), copy), 0) << "round " << round;
    if (round == 0) {
      EXPECT_GT(appended.load(), 0) << "the source never grew";
    }
  }
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"copy.txt", L"log.txt"}));
}

// Makes `link` a symbolic link to the file `target` of the same folder. Windows needs
// the right to make links. Wine 8 makes one that its own calls then cannot open, but
// its drives are Unix folders, where it runs a Unix program on request.
// Runs a Unix program of wine's host in `folder` and waits until `done` answers true.
template <typename Done>
bool RunOnHost(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder,
               Done&& done) {
  // CreateProcessW may write into the command line it is given, so it gets a buffer of its own.
  // The program is repeated as the first word, because a program expects its own name there.
  std::wstring command = program + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    return false;
  }
  // Closing the handles does not stop the process; it merely gives up this side's hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine cannot wait for a Unix program: its effect is watched for instead.
  for (int look = 0; look < 100; ++look) {
    if (done()) return true;
    Sleep(50);
  }
  return false;
}

bool MakeFileLink(const std::wstring& folder, const std::wstring& link, const std::wstring& target) {
  const std::wstring path = folder + L"\\" + link;
  // Wine's ntdll exports this function and that of Windows does not, so a null address means that
  // the test runs on Windows.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
    using LinkFunction = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    const auto make_link = reinterpret_cast<LinkFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
    constexpr DWORD kUnprivileged = 0x2;
    // The target is passed as a bare name, which a relative link resolves against the folder the
    // link lies in, not against the current folder. The attributes are asked for afterwards, so
    // that success means a link that can be found under its path.
    return make_link != nullptr && make_link(path.c_str(), target.c_str(), kUnprivileged) &&
           GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Drive Z: is the Unix root in wine's usual set-up. The program runs in `folder`, so both names
  // can stay relative, and the target comes before the link, in the order ln takes them.
  return RunOnHost(L"Z:\\bin\\ln", L"-s " + target + L" " + link, folder,
                   [&path] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

TEST_F(OperationsOnDisk, CopyOntoASymbolicLinkWritesThroughToItsTarget) {
  MakeFile(L"a.txt", "new content");
  MakeFile(L"real.txt", "old");
  // The common clean-up does not expect links, and wine does not delete a Unix one.
  struct RemoveLink {
    std::wstring folder;
    // The object is created before the link, so the link is removed on each way out of the test,
    // the skip included, and before the common clean-up runs. On Windows, DeleteFileW removes the
    // link itself and leaves its target.
    ~RemoveLink() {
      const std::wstring path = folder + L"\\link.txt";
      if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
        DeleteFileW(path.c_str());
        return;
      }
      RunOnHost(L"Z:\\bin\\rm", L"-f link.txt", folder, [&path] {
        WIN32_FIND_DATAW entry{};
        // The entry is searched for by name instead of being opened, so the answer does not depend
        // on wine being able to follow the link. A search handle that was obtained has to be
        // closed at each look.
        const HANDLE search = FindFirstFileW(path.c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        return search == INVALID_HANDLE_VALUE;
      });
    }
  } remove_link{root_};
  // A system that cannot make links says nothing about the copy, so the test is skipped there and
  // not failed.
  if (!MakeFileLink(root_, L"link.txt", L"real.txt")) {
    GTEST_SKIP() << "no symbolic link can be made here (no right to make one, or no Unix ln under wine)";
  }
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"link.txt"), true));
  EXPECT_EQ(Content(L"real.txt"), "new content") << "the link's target was not written";
  EXPECT_EQ(Content(L"link.txt"), "new content");
  // Reading the same content through both names is not enough, since a separate file left at
  // link.txt would also hold "new content". After this change to real.txt such a file would still
  // show the earlier text, while a link shows the new one.
  MakeFile(L"real.txt", "written through the old name");
  EXPECT_EQ(Content(L"link.txt"), "written through the old name") << "the link was replaced by a file";
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"a.txt", L"link.txt", L"real.txt"}));
}

TEST_F(OperationsOnDisk, CopyCarriesReadOnlyAndHiddenOver) {
  MakeFile(L"a.txt", "a");
  MakeFile(L"old.txt", "old");
  // The attributes are compared through this mask, because files commonly carry others, such as
  // the archive bit, that do not matter here.
  constexpr DWORD kCarried = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesW(Path(L"a.txt").c_str(), kCarried));
  ASSERT_EQ(GetFileAttributesW(Path(L"a.txt").c_str()) & kCarried, kCarried)
      << "this file system keeps no attributes";
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"new.txt"), false));
  // old.txt had neither attribute before, so replacing a file must bring over the source's
  // attributes and not keep those of the file it replaces.
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"old.txt"), true));
  for (const wchar_t* name : {L"new.txt", L"old.txt"}) {
    EXPECT_EQ(GetFileAttributesW(Path(name).c_str()) & kCarried, kCarried) << name;
    EXPECT_EQ(Content(name), "a");
  }
}

// A copy that was killed leaves its part beside the target, named after it; the next
// copy to that target removes it, and only the parts of that target.
TEST_F(OperationsOnDisk, LaterCopyRemovesThePartsAKilledCopyLeft) {
  MakeFile(L"a.txt", "a");
  // Near misses that have to survive: the part of another target, the part of a target itself
  // called target.txt.qvcopy-1.tmp, a suffix that is not hexadecimal, and a part's name with
  // something after it. Deleting by a loose pattern such as target.txt.qvcopy-* would take three
  // of the four.
  const std::set<std::wstring> others{L"other.txt.qvcopy-1A2B.tmp", L"target.txt.qvcopy-1.tmp.qvcopy-2.tmp",
                                      L"target.txt.qvcopy-zz.tmp", L"target.txt.qvcopy-1.tmp.keep"};
  for (const std::wstring& name : others) MakeFile(name, "keep");
  MakeFile(L"target.txt.qvcopy-1A2B.tmp", std::string(1u << 20, 'p'));
  MakeFile(L"TARGET.TXT.QVCOPY-FFFFF.TMP", "p");
  // This part differs in case and is read-only: neither may keep it from being recognised and
  // removed.
  ASSERT_TRUE(SetFileAttributesW(Path(L"TARGET.TXT.QVCOPY-FFFFF.TMP").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"target.txt"), false));
  std::set<std::wstring> expected = others;
  expected.insert({L"a.txt", L"target.txt"});
  EXPECT_EQ(Entries(), expected);
}

TEST_F(OperationsOnDisk, MoveAcrossFoldersOntoTargetsAndIntoFolders) {
  MakeFolder(L"from");
  MakeFolder(L"to");
  MakeFile(L"from\\a.txt", "a");
  EXPECT_TRUE(TFyxFile::FileMove(At(L"from\\a.txt"), At(L"to\\b.txt"), false));
  EXPECT_FALSE(Present(L"from\\a.txt"));
  EXPECT_EQ(Content(L"to\\b.txt"), "a");

  MakeFile(L"from\\c.txt", "c");
  // A refused move must leave both sides alone: the source keeps its name and content, and so does
  // the target. The same pair is then moved with replacing allowed, and the source disappears.
  EXPECT_FALSE(TFyxFile::FileMove(At(L"from\\c.txt"), At(L"to\\b.txt"), false));
  EXPECT_EQ(Content(L"from\\c.txt"), "c");
  EXPECT_EQ(Content(L"to\\b.txt"), "a");
  EXPECT_TRUE(TFyxFile::FileMove(u"%QUORVEL_IO_TEST%\\from\\c.txt", u"%QUORVEL_IO_TEST%\\to\\b.txt", true));
  EXPECT_FALSE(Present(L"from\\c.txt"));
  EXPECT_EQ(Content(L"to\\b.txt"), "c");

  MakeFile(L"from\\d.txt", "d");
  EXPECT_TRUE(TFyxFile::FileMove(At(L"from\\d.txt"), At(L"to"), false));
  EXPECT_FALSE(Present(L"from\\d.txt"));
  EXPECT_EQ(Content(L"to\\d.txt"), "d");
  EXPECT_FALSE(TFyxFile::FileMove(At(L"from\\missing.txt"), At(L"to"), true));
  // The failed move of the missing file must not have left an empty file or a working copy in the
  // target folder.
  EXPECT_EQ(Entries(L"to"), (std::set<std::wstring>{L"b.txt", L"d.txt"}));
}

TEST_F(OperationsOnDisk, RenameRefusesAnExistingNameForFilesAndFolders) {
  MakeFile(L"a.txt", "a");
  MakeFile(L"b.txt", "b");
  MakeFolder(L"f");
  MakeFolder(L"g");
  MakeFile(L"f\\inside.txt");
  EXPECT_FALSE(TFyxFile::RenameFile(At(L"a.txt"), At(L"b.txt")));
  // Refused although g is empty, so an existing folder counts as a taken name whatever it holds.
  // The later rename of f to the free name h succeeds and takes the file inside along.
  EXPECT_FALSE(TFyxFile::RenameFile(At(L"f"), At(L"g")));
  EXPECT_FALSE(TFyxFile::RenameFile(At(L"missing"), At(L"h")));
  EXPECT_EQ(Content(L"a.txt"), "a");
  EXPECT_EQ(Content(L"b.txt"), "b");
  EXPECT_TRUE(TFyxFile::RenameFile(At(L"a.txt"), u"%QUORVEL_IO_TEST%\\c.txt"));
  EXPECT_TRUE(TFyxFile::RenameFile(At(L"f"), At(L"h")));
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"b.txt", L"c.txt", L"g", L"h"}));
  EXPECT_EQ(Entries(L"h"), std::set<std::wstring>{L"inside.txt"});
}

TEST_F(OperationsOnDisk, DateSetIsTheDateRead) {
  MakeFile(L"a.txt");
  // One moment has half a second, one is the last millisecond of 1999, and one lies a millisecond
  // past midnight on a leap day. They fall in different seasons, so reading must undo the
  // conversion that setting made, whatever the zone's state is now.
  for (const double moment : {Local(2021, 6, 15, 10, 20, 30, 500), Local(1999, 12, 31, 23, 59, 59, 999),
                              Local(2024, 2, 29, 0, 0, 0, 1)}) {
    EXPECT_TRUE(TFyxFile::SetFileDateTime(At(L"a.txt"), moment));
    EXPECT_EQ(Ms(TFyxFile::FileDateTime(At(L"a.txt"))), Ms(moment));
    EXPECT_EQ(Ms(TFyxFile::GetFileDateTime(u"%QUORVEL_IO_TEST%\\a.txt")), Ms(moment));
    EXPECT_TRUE(Closed(L"a.txt"));
  }
  MakeFolder(L"folder");
  // Zero stands for "no date", and a folder gets it just as a missing file or an empty path does.
  EXPECT_EQ(TFyxFile::FileDateTime(At(L"missing.txt")), 0);
  EXPECT_EQ(TFyxFile::FileDateTime(At(L"folder")), 0);
  EXPECT_EQ(TFyxFile::GetFileDateTime(u""), 0);
}

TEST_F(OperationsOnDisk, DateThatCannotBeSetAnswersFalse) {
  MakeFile(L"a.txt");
  const double before = TFyxFile::FileDateTime(At(L"a.txt"));
  const double moment = Local(2021, 6, 15, 10, 20, 30, 0);
  EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"missing.txt"), moment));
  EXPECT_FALSE(TFyxFile::SetFileDateTime(u"", moment));
  // Before 1601 a file time cannot hold it; the handle is closed all the same.
  EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"a.txt"), Local(1500, 1, 1, 0, 0, 0, 0)));
  EXPECT_TRUE(Closed(L"a.txt"));
  // Values that name no calendar day at all.
  EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"a.txt"), std::nan("")));
  EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"a.txt"), 1e12));
  EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"a.txt"), -1e12));
  // Neither holder shares writing, so an open that asks to change the file is refused; sharing
  // reading alone makes no difference.
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    const HANDLE held = Hold(L"a.txt", GENERIC_READ, share);
    EXPECT_FALSE(TFyxFile::SetFileDateTime(At(L"a.txt"), moment)) << "held, sharing " << share;
    CloseHandle(held);
  }
  // Read once after all the refusals, this shows that none of them changed the date on its way to
  // answering false.
  EXPECT_EQ(Ms(TFyxFile::FileDateTime(At(L"a.txt"))), Ms(before));
}

// The real locale with the zone query answered by the test.
class ZoneOfTheTest : public platform::Win32Locale {
 public:
  platform::Result<TimeZoneState> zone = TimeZoneState{};
  platform::Result<TimeZoneState> TimeZone() override { return zone; }
};

// The real console with the trace recorded.
class TraceOfTheTest : public platform::Win32Console {
 public:
  std::vector<std::u16string> traced;
  // The text arrives as a view, so it is copied into a string that the record owns.
  void DebugOutput(std::u16string_view text) override { traced.emplace_back(text); }
};

TEST_F(OperationsOnDisk, FailedZoneQuerySetsTheTimeUnconvertedAndTracesIt) {
  MakeFile(L"a.txt");
  ZoneOfTheTest locale;
  TraceOfTheTest console;
  // Each installation is declared after the object it refers to, so it is undone first and no
  // service points to a destroyed local when the test ends.
  const platform::ScopedService<platform::Locale> installed_locale(locale);
  const platform::ScopedService<platform::Console> installed_console(console);
  const double moment = Local(2021, 6, 15, 10, 20, 30, 250);

  locale.zone = platform::SystemError{ERROR_INVALID_PARAMETER, u"The parameter is incorrect."};
  EXPECT_TRUE(TFyxFile::SetFileDateTime(At(L"a.txt"), moment));
  SYSTEMTIME utc = RawWriteTime(L"a.txt");
  // Without a zone, the local fields are stored as if they were UTC: 10:20 local reads back as
  // 10:20, or 620 minutes, and the 30.250 seconds stay as they were.
  EXPECT_EQ(utc.wHour * 60 + utc.wMinute, 10 * 60 + 20);
  EXPECT_EQ(utc.wSecond * 1000 + utc.wMilliseconds, 30'250);
  EXPECT_EQ(console.traced,
            std::vector<std::u16string>{u"*** SetFileDateTime() errore su GetTimeZoneInformation."});

  console.traced.clear();
  // In daylight time the bias is -60 plus the daylight part of -60, so -120 minutes. UTC is local
  // time plus the bias: 620 - 120 = 500 minutes, which is 08:20. The middle 0, the standard part,
  // takes no part.
  locale.zone = platform::Locale::TimeZoneState{platform::Locale::TimeZoneState::kDaylightTime, -60, 0, -60};
  EXPECT_TRUE(TFyxFile::SetFileDateTime(At(L"a.txt"), moment));
  utc = RawWriteTime(L"a.txt");
  EXPECT_EQ(utc.wHour * 60 + utc.wMinute, 8 * 60 + 20);
  EXPECT_TRUE(console.traced.empty());
  EXPECT_TRUE(Closed(L"a.txt"));
}

TEST_F(OperationsOnDisk, IdenticalMeansSameSizeAndTimeWithinASecond) {
  MakeFile(L"a.txt", "twelve bytes");
  ASSERT_TRUE(TFyxFile::SetFileDateTime(At(L"a.txt"), Local(2022, 1, 10, 8, 0, 0, 0)));
  ASSERT_TRUE(TFyxFile::FileCopy(At(L"a.txt"), At(L"copy.txt"), false));
  EXPECT_TRUE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"copy.txt"))) << "a copy keeps its time";
  EXPECT_TRUE(TFyxFile::FileIdentici(u"%QUORVEL_IO_TEST%\\a.txt", At(L"copy.txt")));

  // Also 12 bytes, so the size cannot tell the two apart and the time alone decides: 0.9 seconds
  // of difference still counts as identical, 2 seconds no longer does.
  MakeFile(L"other.txt", "same lengths");  // contents are not compared
  ASSERT_TRUE(TFyxFile::SetFileDateTime(At(L"other.txt"), Local(2022, 1, 10, 8, 0, 0, 900)));
  EXPECT_TRUE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"other.txt")));
  ASSERT_TRUE(TFyxFile::SetFileDateTime(At(L"other.txt"), Local(2022, 1, 10, 8, 0, 2, 0)));
  EXPECT_FALSE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"other.txt"))) << "two seconds apart";

  Append(L"copy.txt", "!");
  // Appending moved the write time to now. It is set back to that of a.txt, so that the one extra
  // byte is the sole difference left.
  ASSERT_TRUE(TFyxFile::SetFileDateTime(At(L"copy.txt"), Local(2022, 1, 10, 8, 0, 0, 0)));
  EXPECT_FALSE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"copy.txt"))) << "one byte more";

  EXPECT_FALSE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"missing.txt")));
  EXPECT_FALSE(TFyxFile::FileIdentici(u" ", At(L"a.txt")));
  EXPECT_TRUE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"a.txt")));
  // The same pair was identical a line earlier. An open that does not share writing fails while
  // this handle has write access, so the answer becomes false although size and time are
  // unchanged.
  const HANDLE writer = Hold(L"a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_FALSE(TFyxFile::FileIdentici(At(L"a.txt"), At(L"a.txt"))) << "a writer keeps readers out";
  CloseHandle(writer);
}

std::wstring OwnFolder() {
  wchar_t name[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
  std::wstring path(name, length);
  // Keeps the trailing backslash, so a file name can be appended directly. Without any backslash,
  // npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

TEST_F(OperationsOnDisk, VersionTextComesFromTheResourceOrIsEmpty) {
  // Needs quorvel.exe beside the test program. The empty u"" joined to the macro's literal turns
  // the whole into UTF-16 text.
  EXPECT_EQ(TFyxFile::GetFileVersionInfo(Text(OwnFolder() + L"quorvel.exe")), u"" QUORVEL_VERSION);
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  EXPECT_EQ(TFyxFile::GetFileVersionInfo(Text(own)), u"") << "the test program has no version resource";
  MakeFile(L"plain.txt", "no resource here");
  EXPECT_EQ(TFyxFile::GetFileVersionInfo(At(L"plain.txt")), u"");
  EXPECT_EQ(TFyxFile::GetFileVersionInfo(At(L"missing.exe")), u"");
  EXPECT_EQ(TFyxFile::GetFileVersionInfo(u""), u"");
}

// A drive letter that names no drive here.
std::u16string MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (int letter = 'Q'; letter <= 'Y'; ++letter) {
    // Bit 0 of the mask is drive A, so 'Q' is tested at bit 16. The first clear bit gives the
    // answer, such as "Q:"; if Q to Y are all taken the result is empty, which the caller asserts
    // against.
    if ((drives & (1u << (letter - 'A'))) == 0) return {static_cast<char16_t>(letter), u':'};
  }
  return {};
}

TEST_F(OperationsOnDisk, ExistsExExplainsOnTheRealSystem) {
  MakeFolder(L"there");
  const std::u16string root = Text(root_);
  std::u16string slashed = At(L"there\\one\\two");
  // The same missing path with forward slashes throughout, the drive's included. The expected
  // message still shows backslashes and names the first missing level, "one", not the last.
  for (char16_t& c : slashed) c = c == u'\\' ? u'/' : c;
  const std::u16string drive = MissingDrive();
  ASSERT_FALSE(drive.empty());
  const struct {
    std::u16string directory;
    bool exists;
    std::u16string msg;
  } cases[] = {
      {At(L"there"), true, u"La cartella \"" + At(L"there") + u"\" esiste."},
      {u"%QUORVEL_IO_TEST%\\there", true, u"La cartella \"" + At(L"there") + u"\" esiste."},
      {u"", false, u""},
      {drive + u"\\backup", false, u"L'unit\u00E0 \"" + drive + u"\" non esiste."},
      {u"abc:\\x", false, u"L'unit\u00E0 \"abc\" non \u00E8 indicata correttamente."},
      {u"\\\\quorvel-no-such-host\\share\\dir", false,
       u"La cartella \"\\\\quorvel-no-such-host\\share\" non \u00E8 accessibile."},
      {At(L"there\\one\\two"), false,
       u"Nella cartella \"" + At(L"there") + u"\" non esiste la cartella \"one\"."},
      {slashed, false, u"Nella cartella \"" + At(L"there") + u"\" non esiste la cartella \"one\"."},
      {u"quorvel-no-such-folder", false, u"La cartella \"quorvel-no-such-folder\" non esiste."},
  };
  for (const auto& c : cases) {
    // Starts with stale text, so the case of the empty directory also proves that the message is
    // cleared and not just left alone.
    std::u16string msg = u"left from before";
    EXPECT_EQ(TFyxDirectory::ExistsEx(c.directory, msg), c.exists) << testing::Codes(c.directory);
    EXPECT_EQ(msg, c.msg) << testing::Codes(c.directory);
  }
}

class ReportsOnDisk : public OperationsOnDisk {
 protected:
  // An existing file written three hours ago, so that its age reads the same
  // however long the test takes.
  void MakeAgedFile(const std::wstring& name) {
    MakeFile(name, "data");
    // 3.0 / 24 is 0.125 days, three hours. The expected reports say "3 ore", which stays true
    // until nearly another hour has passed.
    written_ = ToDateTimeValue(platform::Use<platform::Locale>().Now()) - 3.0 / 24;
    ASSERT_TRUE(TFyxFile::SetFileDateTime(At(name), written_));
    // Read back, so that the expected text is built from the time the file really carries, after
    // any rounding on the way to the disk.
    written_ = TFyxFile::FileDateTime(At(name));
  }
  // Formats through the installed locale, as the expectation has to hold under whatever date and
  // time formats the user has set.
  std::u16string DateAndTime() const {
    const platform::LocalTime moment = FromDateTimeValue(written_);
    return platform::Use<platform::Locale>().ShortDate(moment) + u" " +
           platform::Use<platform::Locale>().LongTime(moment);
  }
  double written_ = 0;
};

TEST_F(ReportsOnDisk, FileReportOfAnExistingFileTakesEveryOption) {
  MakeAgedFile(L"a.txt");
  const std::u16string message = u"Il file \"a.txt\" esiste.";
  // The parts are the message, date with time, age and size; "data" gives 4 bytes. One line joins
  // them with blanks, several lines with CR LF, while date and time stay together on one line in
  // both.
  const std::u16string one_line = message + u" " + DateAndTime() + u" 3 ore 4 b";
  const std::u16string four_lines = message + u"\r\n" + DateAndTime() + u"\r\n3 ore\r\n4 b";
  const struct {
    TGetInfoOptions options;
    std::u16string report;
  } cases[] = {
      {{}, one_line},
      {{giMultiLines}, four_lines},
      {{giIncludeIcon}, u"\u2713 " + one_line},
      {{giIncludeIcon, giMultiLines}, u"\u2713 " + four_lines},
      {{giIgnoreEmpty, giIgnoreNetFolder}, one_line},
      {{giIgnoreIfExists}, u""},
      {{giIgnoreIfExists, giIncludeIcon}, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TFyxFile::GetInfo(At(L"a.txt"), c.options), c.report) << int{c.options.Bits()};
  }
  EXPECT_EQ(TFyxFile::GetInfo(u"%QUORVEL_IO_TEST%\\a.txt", {}), one_line);
}

TEST_F(ReportsOnDisk, FileReportOfAMissingFileSaysWhatOfItsFolderExists) {
  MakeFolder(L"there");
  const struct {
    std::u16string file;
    TGetInfoOptions options;
    std::u16string report;
  } cases[] = {
      {At(L"m.txt"), {}, u"Il file \"m.txt\" non esiste. La cartella \"" + Text(root_) + u"\\\" esiste."},
      {At(L"m.txt"),
       {giMultiLines, giIncludeIcon},
       u"\u26A0 Il file \"m.txt\" non esiste.\r\nLa cartella \"" + Text(root_) + u"\\\" esiste."},
      {At(L"there\\x\\m.txt"),
       {giIgnoreIfExists},
       u"Il file \"m.txt\" non esiste. Nella cartella \"" + At(L"there") +
           u"\" non esiste la cartella \"x\"."},
      {u"quorvel-no-such-file.txt",
       {giIncludeIcon},
       u"\u26A0 Il file \"quorvel-no-such-file.txt\" non esiste."},
      {At(L"there"), {}, u"Il file \"there\" non esiste. La cartella \"" + Text(root_) + u"\\\" esiste."},
      {u" ", {}, u"Nessun file indicato."},
      {u"", {giIgnoreEmpty}, u""},
      {u"\\\\quorvel-no-such-host\\share\\m.txt", {giIgnoreNetFolder}, u""},
  };
  // The cases fix that a file lying directly in an existing folder has that folder named with its
  // trailing backslash, that giIgnoreIfExists does not silence a missing file, and that an
  // existing folder given as a file is reported as a missing file.
  for (const auto& c : cases) {
    EXPECT_EQ(TFyxFile::GetInfo(c.file, c.options), c.report) << testing::Codes(c.file);
  }
}

TEST_F(ReportsOnDisk, FolderReportTakesEveryOption) {
  MakeFolder(L"there");
  const std::u16string exists = u"La cartella \"" + At(L"there") + u"\" esiste.";
  const std::u16string missing = u"Nella cartella \"" + At(L"there") + u"\" non esiste la cartella \"x\".";
  const struct {
    std::u16string directory;
    TGetInfoOptions options;
    std::u16string report;
  } cases[] = {
      {At(L"there"), {}, exists},
      {At(L"there"), {giMultiLines}, exists},
      {At(L"there"), {giIncludeIcon}, u"\u2713 " + exists},
      {At(L"there"), {giIgnoreIfExists}, u""},
      {At(L"there\\x\\y"), {}, missing},
      {At(L"there\\x\\y"), {giIncludeIcon, giIgnoreIfExists}, u"\u26A0 " + missing},
      {u"\t", {}, u"Nessuna cartella indicata."},
      {u"", {giIgnoreEmpty}, u""},
      {u"\\\\quorvel-no-such-host\\share", {giIgnoreNetFolder}, u""},
  };
  // A folder's report is a single sentence, so giMultiLines changes nothing. giIgnoreIfExists
  // empties the report of an existing folder but leaves the warning for a missing one, icon
  // included.
  for (const auto& c : cases) {
    EXPECT_EQ(TFyxDirectory::GetInfo(c.directory, c.options), c.report) << testing::Codes(c.directory);
  }
}

// A shell with its verbs recorded instead of performed.
class ShellOfTheTest : public platform::Shell {
 public:
  std::vector<std::u16string> calls;
  platform::Status ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) override {
    calls.push_back(std::u16string(verb) + u" " + std::u16string(path));
    // An empty Status means success, so the members go on to their "Aperto" answer as if the shell
    // had opened the path.
    return {};
  }
};

TEST_F(OperationsOnDisk, ShellVerbsReachTheShellOnlyForWhatExists) {
  MakeFile(L"a.txt");
  MakeFolder(L"there");
  ShellOfTheTest shell;
  const platform::ScopedService<platform::Shell> installed(shell);
  EXPECT_EQ(TFyxFile::ShellExecutePrint(u"%QUORVEL_IO_TEST%\\a.txt"),
            u"Aperto file \"" + At(L"a.txt") + u"\"");
  EXPECT_EQ(TFyxFile::ShellExecuteOpen(At(L"a.txt")), u"Aperto file \"" + At(L"a.txt") + u"\"");
  EXPECT_EQ(TFyxFile::ShellExecutePrint(At(L"m.txt")),
            u"Il file \"" + At(L"m.txt") + u"\" non esiste o non \u00E8 accessibile.");
  EXPECT_EQ(TFyxFile::ShellExecuteOpen(At(L"there")),
            u"Il file \"" + At(L"there") + u"\" non esiste o non \u00E8 accessibile.");
  EXPECT_EQ(TFyxDirectory::ShellExecuteOpen(At(L"there")), u"Aperto cartella \"" + At(L"there") + u"\"");
  EXPECT_EQ(TFyxDirectory::ShellExecuteOpen(At(L"there\\x\\y")),
            u"Nella cartella \"" + At(L"there") + u"\" non esiste la cartella \"x\".");
  // Three calls for six requests: a missing file, a folder handed to the file member and a missing
  // folder were answered without asking the shell. The recorded paths are the expanded ones, and
  // their order is that of the calls above.
  EXPECT_EQ(shell.calls, (std::vector<std::u16string>{u"print " + At(L"a.txt"), u"open " + At(L"a.txt"),
                                                      u"open " + At(L"there")}));
}

}  // namespace
}  // namespace quorvel
