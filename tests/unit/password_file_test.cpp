// The password file's path, and the outcomes of "-r" and of a write, with their
// reasons, that the real system cannot be made to give on demand. The operations write
// no line: the tool's lines for their outcomes are tested with the tool, and a few here
// where a test makes the outcome.

#include "password_file/password_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_console.h"
#include "fake_environment.h"
#include "installed.h"
#include "memory_disk.h"
#include "tool/quorvel.h"

namespace quorvel {
namespace {

const std::string kMarker = "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)\r\n";
const std::string kLine = "db.local:*:*:backup:s3cret";

// The memory disk with replacements that fail with the system's number for the
// reason, as the system's own do: the operations tell a full disk by it.
class NumberedRefusalDisk : public testing::MemoryDisk {
 public:
  std::optional<platform::SystemError> replace_refusal;

  platform::Status ReplaceFileContent(std::u16string_view at, std::string_view bytes) override {
    if (replace_refusal) return *replace_refusal;
    return MemoryDisk::ReplaceFileContent(at, bytes);
  }
};

// The operations on a disk in memory, on which each kind of refusal can be set per file;
// the file's folder is there.
class PasswordFileOperations : public ::testing::Test {
 protected:
  PasswordFileOperations() {
    environment.shell_folders[platform::csidl::kAppData] = u"C:\\Users\\tester\\AppData\\Roaming";
    disk.folders = {u"C:\\", u"C:\\Roaming", u"C:\\Roaming\\postgresql"};
  }
  // The operations, each checked to write no line of its own.
  RemovalOutcome Remove(std::u16string_view at) {
    console.stdout_bytes.clear();
    RemovalOutcome outcome = RemoveProgramLine(at);
    EXPECT_EQ(console.stdout_bytes, "");
    return outcome;
  }
  WriteOutcome Write(std::u16string_view at, std::string_view line) {
    console.stdout_bytes.clear();
    WriteOutcome outcome = WriteProgramLine(at, line);
    EXPECT_EQ(console.stdout_bytes, "");
    EXPECT_TRUE(console.debug_lines.empty());
    return outcome;
  }
  static constexpr RemovalOutcome::Kind kRemoved = RemovalOutcome::Removed;
  static constexpr RemovalOutcome::Kind kNotRemoved = RemovalOutcome::NotRemoved;
  using Cause = RemovalOutcome::Cause;
  using Kind = WriteOutcome::Kind;

  const std::u16string path = u"C:\\Roaming\\postgresql\\pgpass.conf";
  const std::u16string busy_message = u"Cannot create file \"" + path + u"\". Busy.";
  // How the disk refuses to delete a file, and to read one that is locked.
  const platform::SystemError denied{5, u"Access is denied."};
  const platform::SystemError locked{0, u"Cannot open file. Locked."};
  testing::Installed<NumberedRefusalDisk> disk;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeConsole> console;
};

TEST_F(PasswordFileOperations, PathIsTheFileThePostgreSqlClientReads) {
  const std::u16string shell = u"C:\\Users\\tester\\AppData\\Roaming\\postgresql\\pgpass.conf";
  const struct {
    std::optional<std::u16string> pgpassfile;
    std::optional<std::u16string> appdata;
    std::u16string path;
  } cases[] = {
      {u"D:\\jobs\\100%APPDATA%\\nightly.pgpass", u"E:\\Roaming", u"D:\\jobs\\100%APPDATA%\\nightly.pgpass"},
      {u"relative.pgpass", std::nullopt, u"relative.pgpass"},
      {u"", u"E:\\Roaming", u"E:\\Roaming\\postgresql\\pgpass.conf"},
      {std::nullopt, u"E:\\Roaming\\", u"E:\\Roaming\\postgresql\\pgpass.conf"},
      // The last drive letters, in either case, are drives like the others.
      {std::nullopt, u"Z:\\Roaming", u"Z:\\Roaming\\postgresql\\pgpass.conf"},
      {std::nullopt, u"z:/Roaming", u"z:/Roaming\\postgresql\\pgpass.conf"},
      {std::nullopt, u"\\\\server\\profiles\\tester",
       u"\\\\server\\profiles\\tester\\postgresql\\pgpass.conf"},
      // A "%" that names no variable is part of the folder's name.
      {std::nullopt, u"E:\\50%off%\\Roaming", u"E:\\50%off%\\Roaming\\postgresql\\pgpass.conf"},
      {std::nullopt, std::nullopt, shell},
      {std::nullopt, u"", shell},
      {std::nullopt, u"Roaming", shell},
      {std::nullopt, u"\\Roaming", shell},
      {std::nullopt, u"C:Roaming", shell},
      {std::nullopt, u"%USERPROFILE%\\AppData\\Roaming", shell},
      {std::nullopt, u"C:\\Users\\%USERNAME%\\AppData\\Roaming", shell},
  };
  environment.environment[u"USERPROFILE"] = u"C:\\Users\\tester";
  environment.environment[u"USERNAME"] = u"tester";
  for (const auto& c : cases) {
    environment.environment.erase(u"PGPASSFILE");
    environment.environment.erase(u"APPDATA");
    if (c.pgpassfile) environment.environment[u"PGPASSFILE"] = *c.pgpassfile;
    if (c.appdata) environment.environment[u"APPDATA"] = *c.appdata;
    EXPECT_EQ(GetPasswordFilePath(), c.path);
  }
  // Without the shell's folder either, there is no file to name.
  environment.shell_folders.clear();
  EXPECT_EQ(GetPasswordFilePath(), u"");
}

TEST_F(PasswordFileOperations, RemoveCallsTheFileRemovedOnlyWhenNoLoginCanBeLeftInIt) {
  const std::string own = kLine + "\r\n\r\n";
  const std::string others = "h:*:*:u:p\r\n";
  const std::string both = kMarker + kLine + "\r\n" + others;
  const platform::SystemError busy{0, busy_message};
  const struct {
    std::string content;
    bool unreadable;
    bool undeletable;
    bool size_unknown;
    bool replace_fails;
    Cause cause;                      // None: removed
    platform::SystemError failure;    // the system's refusal behind the cause
    std::optional<std::string> left;  // nullopt: the file is gone
    const char* why;
  } cases[] = {
      {own, false, false, false, false, Cause::None, {}, std::nullopt, "the program's file is deleted"},
      {both, false, false, false, false, Cause::None, {}, others, "others stay"},
      {others, false, false, false, false, Cause::None, {}, others, "nothing of the program's"},
      {own, false, true, false, false, Cause::FileKept, denied, own, "not deleted, still holds the line"},
      {own, false, true, true, false, Cause::FileKept, denied, own, "not deleted, size unknown"},
      {"", false, true, false, false, Cause::None, {}, "", "not deleted, but empty"},
      {own, true, false, false, false, Cause::FileUnread, locked, own, "unreadable, holds something"},
      {own, true, false, true, false, Cause::FileUnread, locked, own, "unreadable, size unknown"},
      {"", true, false, false, false, Cause::None, {}, "", "unreadable, but empty"},
      {both, false, false, false, true, Cause::FileNotRewritten, busy, both,
       "the others could not be written back"},
  };
  for (const auto& c : cases) {
    disk.files = {{path, c.content}};
    disk.failing_reads.clear();
    disk.undeletable.clear();
    disk.size_unknown.clear();
    if (c.unreadable) disk.failing_reads[path] = u"Cannot open file. Locked.";
    if (c.undeletable) disk.undeletable.insert(path);
    if (c.size_unknown) disk.size_unknown.insert(path);
    disk.replace_failure.reset();
    disk.shorten_failure.reset();
    if (c.replace_fails) {
      disk.replace_failure = busy_message;
      disk.shorten_failure = u"Cannot open file. Busy.";
    }
    disk.replaces = 0;
    const RemovalOutcome outcome = Remove(path);
    EXPECT_EQ(outcome.kind, c.cause == Cause::None ? kRemoved : kNotRemoved) << c.why;
    EXPECT_EQ(outcome.cause, c.cause) << c.why;
    EXPECT_EQ(outcome.place, c.cause == Cause::None ? u"" : path) << c.why;
    EXPECT_EQ(outcome.failure, c.failure) << c.why;
    const auto left = disk.files.find(path);
    EXPECT_EQ(left == disk.files.end() ? std::nullopt : std::optional<std::string>(left->second), c.left)
        << c.why;
    if (c.left == c.content) {
      EXPECT_EQ(disk.replaces, 0) << c.why << ": a file left as it was is not rewritten";
    }
  }
}

// When the disk has no room for the new copy, the program's line is taken out where the
// file is, the line further down as well as first; any other failure of the replacement
// leaves the file as it was, and the password is reported as not removed.
TEST_F(PasswordFileOperations, RemoveShortensTheFileInPlaceOnlyWhenTheDiskHasNoRoom) {
  const std::string others = "h:*:*:u:p\r\n";
  const std::string ours = kMarker + kLine + "\r\n";
  // The program's line first and further down.
  const std::string contents[] = {ours + others, others + ours};
  const struct {
    std::uint32_t code;
    bool shortened;
    const char* why;
  } cases[] = {
      {112, true, "the disk is full"},
      {39, true, "the disk is full, as a handle's write finds it"},
      {1295, true, "the account's quota is used up"},
      {32, false, "the file stays busy"},
      {5, false, "the folder takes no new file"},
      {0, false, "a short write"},
  };
  for (const auto& c : cases) {
    for (const std::string& content : contents) {
      disk.files = {{path, content}};
      disk.replace_refusal = platform::SystemError{c.code, u"Cannot create file. Refused."};
      disk.shortenings = 0;
      const RemovalOutcome outcome = Remove(path);
      EXPECT_EQ(outcome.kind, c.shortened ? kRemoved : kNotRemoved) << c.why;
      EXPECT_EQ(outcome.cause, c.shortened ? Cause::None : Cause::FileNotRewritten) << c.why;
      if (!c.shortened) {
        EXPECT_EQ(outcome.failure, *disk.replace_refusal) << c.why << ": the system's code kept";
      }
      EXPECT_EQ(disk.files.at(path), c.shortened ? others : content) << c.why;
      EXPECT_EQ(disk.shortenings, c.shortened ? 1 : 0) << c.why;
    }
  }

  // A set never writes in place: it would not be one step, and it needs the room anyway.
  disk.files = {{path, others}};
  disk.replace_refusal = platform::SystemError{112, u"Cannot create file. Disk full."};
  const WriteOutcome set = Write(path, kLine);
  EXPECT_EQ(set.kind, Kind::WriteFailed);
  EXPECT_EQ(set.failure, (platform::SystemError{112, u"Cannot create file. Disk full."}));
  EXPECT_EQ(disk.files.at(path), others);
  EXPECT_EQ(disk.shortenings, 0);
}

// What ended runs left beside the file goes with the next run; "-r" counts the
// password as removed only when none of what stays may hold it: a leftover that
// cannot be deleted is a copy of the file cut anywhere, so only an empty one is clean.
TEST_F(PasswordFileOperations, LeftoversOfEndedRunsGoAndRemoveIsHonestAboutThoseThatStay) {
  const std::u16string leftover = path + u".1A4.tmp";
  const std::string own = kLine + "\r\n\r\n";
  const struct {
    std::string content;  // of the leftover
    bool undeletable;
    bool unreadable;
    bool size_unknown;
    bool removed;
    const char* why;
  } cases[] = {
      {own, false, false, false, true, "a set's new content goes"},
      {own, true, false, false, false, "it stays and holds the password"},
      {kMarker + kLine + "\r\nh:*:*:u:p\r\n", true, false, false, false,
       "it stays, the password among others"},
      {"h:*:*:u:p\r\n", true, false, false, false,
       "it stays with a login: a removal's copy looks like this too"},
      // A set ended part way through writing its copy: no reader knows the line.
      {"h:*:*:u:pa", true, false, false, false, "it stays cut short, part of a password in it"},
      {kLine, true, false, false, false, "it stays cut short before the empty line"},
      {"", true, true, false, true, "it stays unread, but empty"},
      {own, true, true, false, false, "it stays unread and holds something"},
      {"", true, false, true, false, "it stays, and nothing tells that it is empty"},
  };
  for (const auto& c : cases) {
    disk.files = {{path, own}, {leftover, c.content}};
    disk.undeletable.clear();
    disk.failing_reads.clear();
    disk.size_unknown.clear();
    if (c.undeletable) disk.undeletable.insert(leftover);
    if (c.unreadable) disk.failing_reads[leftover] = u"Cannot open file. Locked.";
    if (c.size_unknown) disk.size_unknown.insert(leftover);
    const RemovalOutcome outcome = Remove(path);
    EXPECT_EQ(outcome.kind, c.removed ? kRemoved : kNotRemoved) << c.why;
    EXPECT_EQ(outcome.cause, c.removed ? Cause::None : Cause::LeftoverKept) << c.why;
    EXPECT_EQ(outcome.place, c.removed ? u"" : leftover) << c.why;
    EXPECT_EQ(outcome.failure, c.removed ? platform::SystemError{} : denied) << c.why;
    EXPECT_EQ(disk.files.count(path), 0u) << c.why;
    EXPECT_EQ(disk.files.count(leftover), c.undeletable ? 1u : 0u) << c.why;

    // A set clears them up too, and its outcome does not hang on them.
    disk.undeletable.clear();
    disk.failing_reads.clear();
    disk.size_unknown.clear();
    disk.files[leftover] = c.content;
    EXPECT_EQ(Write(path, kLine).kind, Kind::Written) << c.why;
    EXPECT_EQ(disk.files.count(leftover), 0u) << c.why;
  }
}

// Each field goes in as the client reads it back: ':' and '\\' behind a '\\'. A line of
// the escaped form (from a login with ':') is already that; a plain one has only its
// backslashes doubled, as ever.
TEST_F(PasswordFileOperations, FieldsAreWrittenEscapedAndTheLineIsKnownAgain) {
  const struct {
    std::string line;
    std::string written;
  } cases[] = {
      {"db:*:*:dom\\u:p\\", "db:*:*:dom\\\\u:p\\\\"},
      {"db:*:*:u:p\\:w", "db:*:*:u:p\\:w"},
      {"h\\:1:*:*:dom\\\\u\\:x:\\:\\\\", "h\\:1:*:*:dom\\\\u\\:x:\\:\\\\"},
  };
  for (const auto& c : cases) {
    disk.files = {{path, "h:*:*:u:p\r\n"}};
    ASSERT_EQ(Write(path, c.line).kind, Kind::Written) << c.line;
    EXPECT_EQ(disk.files.at(path), kMarker + c.written + "\r\nh:*:*:u:p\r\n");
    // Written again and removed, the escaped line is still known as the program's.
    ASSERT_EQ(Write(path, kLine).kind, Kind::Written);
    EXPECT_EQ(disk.files.at(path), kMarker + kLine + "\r\nh:*:*:u:p\r\n") << c.line;
    ASSERT_EQ(Write(path, c.line).kind, Kind::Written);
    ASSERT_EQ(Remove(path), kRemoved);
    EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n") << c.line;
  }
}

// The folder named when it takes no file is the path's own, cut after its last "\\",
// "/" or drive ":", with its characters as given.
TEST_F(PasswordFileOperations, AFolderThatTakesNoFileIsNamedAsThePathGivesIt) {
  disk.not_writable = {u"C:\\Roaming\\postgresql"};
  const struct {
    std::u16string path;
    std::u16string folder;
  } cases[] = {
      {path, u"C:\\Roaming\\postgresql\\"},
      {u"C:/Roaming/postgresql/pgpass.conf", u"C:/Roaming/postgresql/"},
      {u"C:\\Roaming/postgresql\\pgpass.conf", u"C:\\Roaming/postgresql\\"},
      {u"C:\\Roaming\\postgresql/pgpass.conf", u"C:\\Roaming\\postgresql/"},
      {u"C:pgpass.conf", u"C:"},
  };
  for (const auto& c : cases) {
    const WriteOutcome set = Write(c.path, kLine);
    EXPECT_EQ(set.kind, Kind::NotWritable) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(set.place, c.folder) << std::string(c.path.begin(), c.path.end());
  }
  EXPECT_EQ(Write(path, kLine).failure, denied) << "the system's refusal of the file it would make there";
  EXPECT_TRUE(disk.files.empty());
}

// A failed write keeps the system's number for the refusal with its description, as
// the seam reports it; the tool's line still says the description alone.
TEST_F(PasswordFileOperations, AFailedWriteKeepsTheSystemsCodeAndDescription) {
  const platform::SystemError refusals[] = {
      {32, u"Cannot create file \"" + path + u"\". The process cannot access the file."},
      {5, u"Cannot create file \"" + path + u"\". Access is denied."},
      {0, u"Short write: 3 of 30 bytes stored"},
  };
  for (const platform::SystemError& refusal : refusals) {
    disk.files = {{path, "h:*:*:u:p\r\n"}};
    disk.replace_refusal = refusal;
    const WriteOutcome set = Write(path, kLine);
    EXPECT_EQ(set.kind, Kind::WriteFailed);
    EXPECT_EQ(set.failure, refusal);
    EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
    console.stdout_bytes.clear();
    EXPECT_EQ(ReportOutcome(set), ExitStatus::NotDone);
    EXPECT_EQ(console.stdout_bytes, "Quorvel - Errore in scrittura, password NON impostata. " +
                                        std::string(refusal.description.begin(), refusal.description.end()) +
                                        "\r\n");
    console.debug_lines.clear();
  }
}

TEST_F(PasswordFileOperations, AFileThatCannotBeReadIsNotReplacedSinceItsLoginsWouldBeLost) {
  disk.files = {{path, "h:*:*:u:p\r\n"}};
  disk.failing_reads[path] = u"Cannot open file. Locked.";
  const WriteOutcome set = Write(path, kLine);
  EXPECT_EQ(set.kind, Kind::WriteFailed);
  EXPECT_EQ(set.failure, (platform::SystemError{0, u"Cannot open file. Locked."}));
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
}

TEST_F(PasswordFileOperations, WithoutAFolderToNameTheWriteFailsAndRemoveSaysSo) {
  EXPECT_EQ(Write(u"", kLine).kind, Kind::NoFolder);
  const RemovalOutcome removal = Remove(u"");
  EXPECT_EQ(removal.kind, kNotRemoved);
  EXPECT_EQ(removal.cause, Cause::NoPath);
  // The tool's lines for the same outcomes.
  EXPECT_EQ(ReportOutcome(WriteProgramLine(u"", kLine)), ExitStatus::NotDone);
  EXPECT_EQ(console.stdout_bytes,
            "Quorvel - Errore in scrittura, password NON impostata. Cannot find the user's application data "
            "folder.\r\n");
  console.stdout_bytes.clear();
  EXPECT_EQ(ReportOutcome(RemoveProgramLine(u""), u""), ExitStatus::NotDone);
  EXPECT_EQ(console.stdout_bytes, "Quorvel - Errore, password NON rimossa.\r\n");
  EXPECT_TRUE(disk.files.empty());
}

// A file name that no Windows file may have is refused as such, before anything is
// looked at or made; its folder is not what is wrong ("\\?\" opens a path as written).
TEST_F(PasswordFileOperations, AFileNameWindowsNeverAllowsIsRefusedAsSuch) {
  const struct {
    std::u16string_view path;
    bool forbidden;
  } cases[] = {
      {u"C:\\Roaming\\postgresql\\w*.conf", true},
      {u"C:\\Roaming\\postgresql\\w?.conf", true},
      {u"C:\\Roaming\\postgresql\\<w>.conf", true},
      {u"C:\\Roaming\\postgresql\\w|x", true},
      {u"C:\\Roaming\\postgresql\\w\".conf", true},
      {u"C:\\Roaming/postgresql/w*.conf", true},
      {u"w*.conf", true},
      {u"C:\\Roaming\\postgresql\\w\tx.conf", true},
      {u"\\\\?\\C:\\Roaming\\postgresql\\pgpass.conf", false},
      {u"C:\\Roaming\\postgresql\\100%.conf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasForbiddenFileName(c.path), c.forbidden) << std::string(c.path.begin(), c.path.end());
    if (!c.forbidden) continue;
    const WriteOutcome set = Write(c.path, kLine);
    EXPECT_EQ(set.kind, Kind::BadName);
    EXPECT_EQ(set.place, c.path);
    EXPECT_EQ(Remove(c.path), RemovalOutcome::BadName);
  }
  EXPECT_EQ(disk.folders.size(), 3u) << "no folder is made for it";
  EXPECT_TRUE(disk.files.empty());
  // The tool's lines name the file.
  const std::u16string bad = u"C:\\j\\w*.conf";
  EXPECT_EQ(ReportOutcome(WriteProgramLine(bad, kLine)), ExitStatus::NotDone);
  EXPECT_EQ(ReportOutcome(RemoveProgramLine(bad), bad), ExitStatus::NotDone);
  EXPECT_EQ(console.stdout_bytes,
            "Quorvel - Il file delle password \"C:\\j\\w*.conf\" ha un nome che Windows non ammette "
            "(* ? < > | \"): password NON impostata.\r\n"
            "Quorvel - Il file delle password \"C:\\j\\w*.conf\" ha un nome che Windows non ammette "
            "(* ? < > | \"): password NON rimossa.\r\n");
}

}  // namespace
}  // namespace quorvel
