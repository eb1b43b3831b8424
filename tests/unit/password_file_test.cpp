// The password file's path, and the outcomes of "-r" and of a write that the real
// system cannot be made to give on demand. The operations write no line: the tool's
// lines for their outcomes are tested with the tool.

#include "tool/password_file.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace quorvel {
namespace {

using testing::FakePlatform;

const std::string kMarker = "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)\r\n";
const std::string kLine = "db.local:*:*:backup:s3cret";

class PasswordFilePath : public ::testing::Test {
 protected:
  PasswordFilePath() {
    fake.shell_folders[platform::csidl::kAppData] = u"C:\\Users\\tester\\AppData\\Roaming";
  }
  FakePlatform fake;
  platform::ScopedPlatform installed{fake};
};

TEST_F(PasswordFilePath, IsTheFileThePostgreSqlClientReads) {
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
  fake.environment[u"USERPROFILE"] = u"C:\\Users\\tester";
  fake.environment[u"USERNAME"] = u"tester";
  for (const auto& c : cases) {
    fake.environment.erase(u"PGPASSFILE");
    fake.environment.erase(u"APPDATA");
    if (c.pgpassfile) fake.environment[u"PGPASSFILE"] = *c.pgpassfile;
    if (c.appdata) fake.environment[u"APPDATA"] = *c.appdata;
    EXPECT_EQ(GetPasswordFilePath(), c.path);
  }
  // Without the shell's folder either, there is no file to name.
  fake.shell_folders.clear();
  EXPECT_EQ(GetPasswordFilePath(), u"");
}

// A small disk of files by path; the folder of every file exists. Each kind of refusal
// can be set per file.
class PasswordFileDisk : public FakePlatform {
 public:
  std::map<std::u16string, std::string> files;
  std::set<std::u16string> unreadable;    // there, but reading it fails
  std::set<std::u16string> undeletable;   // deleting it fails
  std::set<std::u16string> size_unknown;  // its size cannot be read
  bool replace_fails = false;
  bool shorten_fails = false;
  int replaces = 0;
  int shortenings = 0;

  std::optional<std::uint32_t> FileAttributes(std::u16string_view path) override {
    if (files.count(std::u16string(path)) != 0) return platform::attribute::kNormal;
    if (!path.empty() && path.back() == u'\\') return platform::attribute::kDirectory;
    return std::nullopt;
  }
  std::string ReadFileContent(std::u16string_view path) override {
    if (unreadable.count(std::u16string(path)) != 0)
      throw platform::EInOutError(u"Cannot open file. Locked.");
    return files.at(std::u16string(path));
  }
  bool RemoveFile(std::u16string_view path) override {
    if (undeletable.count(std::u16string(path)) != 0) return false;
    return files.erase(std::u16string(path)) != 0;
  }
  std::optional<std::int64_t> FileSize(std::u16string_view path) override {
    if (size_unknown.count(std::u16string(path)) != 0) return std::nullopt;
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) return std::nullopt;
    return static_cast<std::int64_t>(found->second.size());
  }
  bool CanCreateFileBeside(std::u16string_view) override { return true; }
  // The files named "<path>.<anything>.tmp".
  std::vector<std::u16string> ReplacementLeftovers(std::u16string_view path) override {
    std::vector<std::u16string> found;
    for (const auto& [name, content] : files) {
      if (name.size() > path.size() + 5 && name.starts_with(std::u16string(path) + u".") &&
          name.ends_with(u".tmp")) {
        found.push_back(name);
      }
    }
    return found;
  }
  void ReplaceFileContent(std::u16string_view path, std::string_view bytes) override {
    if (replace_fails)
      throw platform::EInOutError(u"Cannot create file \"" + std::u16string(path) + u"\". Busy.");
    ++replaces;
    files[std::u16string(path)] = bytes;
  }
  void ShortenFileContent(std::u16string_view path, std::string_view bytes) override {
    if (shorten_fails) throw platform::EInOutError(u"Cannot open file. Busy.");
    ++shortenings;
    files.at(std::u16string(path)) = bytes;
  }
};

class PasswordFileOutcome : public ::testing::Test {
 protected:
  // The operations, each checked to write no line of its own.
  RemovalOutcome Remove(std::u16string_view at) {
    disk.stdout_bytes.clear();
    const RemovalOutcome outcome = RemoveProgramLine(at);
    EXPECT_EQ(disk.stdout_bytes, "");
    return outcome;
  }
  WriteOutcome Write(std::u16string_view at, std::string_view line) {
    disk.stdout_bytes.clear();
    WriteOutcome outcome = WriteProgramLine(at, line);
    EXPECT_EQ(disk.stdout_bytes, "");
    EXPECT_TRUE(disk.debug_lines.empty());
    return outcome;
  }
  static constexpr RemovalOutcome kRemoved = RemovalOutcome::Removed;
  static constexpr RemovalOutcome kNotRemoved = RemovalOutcome::NotRemoved;
  using Kind = WriteOutcome::Kind;

  const std::u16string path = u"C:\\Roaming\\postgresql\\pgpass.conf";
  PasswordFileDisk disk;
  platform::ScopedPlatform installed{disk};
};

TEST_F(PasswordFileOutcome, RemoveCallsTheFileRemovedOnlyWhenNoLoginCanBeLeftInIt) {
  const RemovalOutcome removed = kRemoved;
  const RemovalOutcome not_removed = kNotRemoved;
  const std::string own = kLine + "\r\n\r\n";
  const struct {
    std::string content;
    bool unreadable;
    bool undeletable;
    bool size_unknown;
    bool replace_fails;
    RemovalOutcome outcome;
    std::optional<std::string> left;  // nullopt: the file is gone
    const char* why;
  } cases[] = {
      {own, false, false, false, false, removed, std::nullopt, "the program's file is deleted"},
      {kMarker + kLine + "\r\nh:*:*:u:p\r\n", false, false, false, false, removed, "h:*:*:u:p\r\n",
       "others stay"},
      {"h:*:*:u:p\r\n", false, false, false, false, removed, "h:*:*:u:p\r\n", "nothing of the program's"},
      {own, false, true, false, false, not_removed, own, "not deleted, still holds the line"},
      {own, false, true, true, false, not_removed, own, "not deleted, size unknown"},
      {"", false, true, false, false, removed, "", "not deleted, but empty"},
      {own, true, false, false, false, not_removed, own, "unreadable, holds something"},
      {own, true, false, true, false, not_removed, own, "unreadable, size unknown"},
      {"", true, false, false, false, removed, "", "unreadable, but empty"},
      {kMarker + kLine + "\r\nh:*:*:u:p\r\n", false, false, false, true, not_removed,
       kMarker + kLine + "\r\nh:*:*:u:p\r\n", "the others could not be written back"},
  };
  for (const auto& c : cases) {
    disk.files = {{path, c.content}};
    disk.unreadable.clear();
    disk.undeletable.clear();
    disk.size_unknown.clear();
    if (c.unreadable) disk.unreadable.insert(path);
    if (c.undeletable) disk.undeletable.insert(path);
    if (c.size_unknown) disk.size_unknown.insert(path);
    disk.replace_fails = c.replace_fails;
    disk.shorten_fails = c.replace_fails;
    disk.replaces = 0;
    EXPECT_EQ(Remove(path), c.outcome) << c.why;
    const auto left = disk.files.find(path);
    EXPECT_EQ(left == disk.files.end() ? std::nullopt : std::optional<std::string>(left->second), c.left)
        << c.why;
    if (c.left == c.content) {
      EXPECT_EQ(disk.replaces, 0) << c.why << ": a file left as it was is not rewritten";
    }
  }
}

// When the file cannot be replaced (no room on the disk for the new copy), the program's
// line is taken out where the file is.
TEST_F(PasswordFileOutcome, RemoveShortensTheFileInPlaceWhenItCannotBeReplaced) {
  disk.files = {{path, kMarker + kLine + "\r\nh:*:*:u:p\r\n"}};
  disk.replace_fails = true;
  EXPECT_EQ(Remove(path), kRemoved);
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
  EXPECT_EQ(disk.shortenings, 1);

  // A set never writes in place: it would not be one step, and it needs the room anyway.
  const WriteOutcome set = Write(path, kLine);
  EXPECT_EQ(set.kind, Kind::WriteFailed);
  EXPECT_EQ(set.reason, u"Cannot create file \"" + path + u"\". Busy.");
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
  EXPECT_EQ(disk.shortenings, 1);
}

// What ended runs left beside the file goes with the next run; "-r" counts the
// password as removed only when none of what stays holds the program's line.
TEST_F(PasswordFileOutcome, LeftoversOfEndedRunsGoAndRemoveIsHonestAboutThoseThatStay) {
  const std::u16string leftover = path + u".1A4.tmp";
  const std::string own = kLine + "\r\n\r\n";
  const struct {
    std::string content;  // of the leftover
    bool undeletable;
    bool unreadable;
    bool removed;
    const char* why;
  } cases[] = {
      {own, false, false, true, "a set's new content goes"},
      {own, true, false, false, "it stays and holds the password"},
      {kMarker + kLine + "\r\nh:*:*:u:p\r\n", true, false, false, "it stays, the password among others"},
      {"h:*:*:u:p\r\n", true, false, true, "it stays, but is what a removal wrote"},
      {"", true, true, true, "it stays unread, but empty"},
      {own, true, true, false, "it stays unread and holds something"},
  };
  for (const auto& c : cases) {
    disk.files = {{path, own}, {leftover, c.content}};
    disk.undeletable.clear();
    disk.unreadable.clear();
    if (c.undeletable) disk.undeletable.insert(leftover);
    if (c.unreadable) disk.unreadable.insert(leftover);
    EXPECT_EQ(Remove(path), c.removed ? kRemoved : kNotRemoved) << c.why;
    EXPECT_EQ(disk.files.count(path), 0u) << c.why;
    EXPECT_EQ(disk.files.count(leftover), c.undeletable ? 1u : 0u) << c.why;

    // A set clears them up too, and its outcome does not hang on them.
    disk.undeletable.clear();
    disk.unreadable.clear();
    disk.files[leftover] = c.content;
    EXPECT_EQ(Write(path, kLine).kind, Kind::Written) << c.why;
    EXPECT_EQ(disk.files.count(leftover), 0u) << c.why;
  }
}

// Each field goes in as the client reads it back: ':' and '\\' behind a '\\'. A line of
// the escaped form (from a login with ':') is already that; a plain one has only its
// backslashes doubled, as ever.
TEST_F(PasswordFileOutcome, FieldsAreWrittenEscapedAndTheLineIsKnownAgain) {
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

TEST_F(PasswordFileOutcome, AFileThatCannotBeReadIsNotReplacedSinceItsLoginsWouldBeLost) {
  disk.files = {{path, "h:*:*:u:p\r\n"}};
  disk.unreadable.insert(path);
  const WriteOutcome set = Write(path, kLine);
  EXPECT_EQ(set.kind, Kind::WriteFailed);
  EXPECT_EQ(set.reason, u"Cannot open file. Locked.");
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
}

TEST_F(PasswordFileOutcome, WithoutAFolderToNameTheWriteFailsAndRemoveSaysSo) {
  EXPECT_EQ(Write(u"", kLine).kind, Kind::NoFolder);
  EXPECT_EQ(Remove(u""), kNotRemoved);
  // The members of earlier versions write the tool's line for the same outcomes.
  EXPECT_FALSE(WritePasswordFile(u"", kLine));
  EXPECT_EQ(disk.stdout_bytes,
            "Quorvel - Errore in scrittura, password NON impostata. Cannot find the user's application data "
            "folder.\r\n");
  disk.stdout_bytes.clear();
  EXPECT_FALSE(RemovePasswordFile(u""));
  EXPECT_EQ(disk.stdout_bytes, "Quorvel - Errore, password NON rimossa.\r\n");
  EXPECT_TRUE(disk.files.empty());
}

}  // namespace
}  // namespace quorvel
