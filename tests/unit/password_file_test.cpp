// The password file's content and path, and the outcomes of "-r" and of a write that
// the real system cannot be made to give on demand.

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
const std::string kMarkerText = kMarker.substr(0, kMarker.size() - 2);
const std::string kBom = "\xEF\xBB\xBF";

std::string Flipped(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

TEST(PasswordFileContent, TheProgramsLineComesFirstAndEveryOtherLineStaysAsItWas) {
  const struct {
    std::string existing;
    std::string written;  // with kLine as the program's line
    std::string removed;  // what "-r" leaves
  } cases[] = {
      // Nothing but what the program writes: the line and CR LF CR LF, as always.
      {"", kLine + "\r\n\r\n", ""},
      {"old:*:*:a:b\r\n\r\n", kLine + "\r\n\r\n", ""},
      {kMarker + "old:*:*:a:b\r\n", kLine + "\r\n\r\n", ""},
      {kMarker + "old:*:*:a:b", kLine + "\r\n\r\n", ""},
      {"\r\n\n", kLine + "\r\n\r\n", "\r\n\n"},
      // Other lines, kept in order and byte for byte.
      {"h:5432:db:u:p\nh2:*:*:u2:p2", kMarker + kLine + "\r\nh:5432:db:u:p\nh2:*:*:u2:p2",
       "h:5432:db:u:p\nh2:*:*:u2:p2"},
      {kMarker + "old:*:*:a:b\r\nh:*:*:u:p\r\n", kMarker + kLine + "\r\nh:*:*:u:p\r\n", "h:*:*:u:p\r\n"},
      // The program's marked line further down (lines put above it by hand), and a
      // second one, are both taken out: the line is never there twice.
      {"h:*:*:u:p\r\n" + kMarker + "old:*:*:a:b\r\n" + kMarker + "older:*:*:a:b\r\n",
       kMarker + kLine + "\r\nh:*:*:u:p\r\n", "h:*:*:u:p\r\n"},
      // A login and an empty line with more after them, or a login alone without the
      // empty line, is not proved the program's: it stays.
      {"h:*:*:u:p\r\n\r\nh2:*:*:u:p\r\n", kMarker + kLine + "\r\nh:*:*:u:p\r\n\r\nh2:*:*:u:p\r\n",
       "h:*:*:u:p\r\n\r\nh2:*:*:u:p\r\n"},
      {"h:*:*:u:p\r\n", kMarker + kLine + "\r\nh:*:*:u:p\r\n", "h:*:*:u:p\r\n"},
      {"h:*:*:u:p\n\n", kMarker + kLine + "\r\nh:*:*:u:p\n\n", "h:*:*:u:p\n\n"},
      {"h:5432:*:u:p\r\n\r\n", kMarker + kLine + "\r\nh:5432:*:u:p\r\n\r\n", "h:5432:*:u:p\r\n\r\n"},
      {"# note\r\n\r\n", kMarker + kLine + "\r\n# note\r\n\r\n", "# note\r\n\r\n"},
      // After a marker, only a line of the program's shape goes with it.
      {kMarker + "# edited by hand\r\n", kMarker + kLine + "\r\n# edited by hand\r\n",
       "# edited by hand\r\n"},
      {kMarker + "h:5432:db:u:p\r\n", kMarker + kLine + "\r\nh:5432:db:u:p\r\n", "h:5432:db:u:p\r\n"},
      // A commented-out login is no line of the program's.
      {"#h:*:*:u:p\r\n\r\n", kMarker + kLine + "\r\n#h:*:*:u:p\r\n\r\n", "#h:*:*:u:p\r\n\r\n"},
      // The marker as the last line, after another line or alone, with no line after it.
      {"h:*:*:u:p\r\n" + kMarkerText, kMarker + kLine + "\r\nh:*:*:u:p\r\n", "h:*:*:u:p\r\n"},
      {"h:*:*:u:p\r\n" + kMarker, kMarker + kLine + "\r\nh:*:*:u:p\r\n", "h:*:*:u:p\r\n"},
      {kMarkerText, kLine + "\r\n\r\n", ""},
      // The file as an editor saves it: a byte-order mark first, which stays first, and
      // the marker's line after it (the client would take the mark as part of a server
      // name); CR or LF alone for line ends; blanks after the marker, its case changed.
      {kBom + kMarker + "old:*:*:a:b\r\nh:*:*:u:p\r\n", kBom + kMarker + kLine + "\r\nh:*:*:u:p\r\n",
       kBom + "h:*:*:u:p\r\n"},
      {kBom + "h:*:*:u:p", kBom + kMarker + kLine + "\r\nh:*:*:u:p", kBom + "h:*:*:u:p"},
      {kBom + "old:*:*:a:b\r\n\r\n", kBom + kMarker + kLine + "\r\n", kBom},
      {kBom, kBom + kMarker + kLine + "\r\n", kBom},
      {kMarkerText + "\rold:*:*:a:b\rh:*:*:u:p\r", kMarker + kLine + "\r\nh:*:*:u:p\r", "h:*:*:u:p\r"},
      {kMarkerText + "\nold:*:*:a:b\nh:*:*:u:p\n", kMarker + kLine + "\r\nh:*:*:u:p\n", "h:*:*:u:p\n"},
      {kMarkerText + " \t \r\nold:*:*:a:b\r\nh:*:*:u:p", kMarker + kLine + "\r\nh:*:*:u:p", "h:*:*:u:p"},
      {Flipped(kMarkerText) + "\r\nold:*:*:a:b\r\nh:*:*:u:p", kMarker + kLine + "\r\nh:*:*:u:p", "h:*:*:u:p"},
      {"h:*:*:u:p\r\n" + Flipped(kMarkerText) + " \rold:*:*:a:b\n" + kMarkerText + "\rolder:*:*:c:d\r\nk\n",
       kMarker + kLine + "\r\nh:*:*:u:p\r\nk\n", "h:*:*:u:p\r\nk\n"},
      // A marker inside a longer comment is not the marker.
      {"# " + kMarkerText + "\r\nh:*:*:u:p\r\n",
       kMarker + kLine + "\r\n# " + kMarkerText + "\r\nh:*:*:u:p\r\n",
       "# " + kMarkerText + "\r\nh:*:*:u:p\r\n"},
      // Fields with escaped ':' are of the program's shape; an escaped separator is none.
      {kMarker + "h\\:1:*:*:u\\::p\\:\r\n", kLine + "\r\n\r\n", ""},
      {kMarker + "h:*\\:*:u:p\r\n", kMarker + kLine + "\r\nh:*\\:*:u:p\r\n", "h:*\\:*:u:p\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContentWithProgramLine(c.existing, kLine), c.written) << c.existing;
    EXPECT_EQ(ContentWithoutProgramLine(c.existing), c.removed) << c.existing;
    // Setting again finds the line it wrote, and removing it gives back what was there
    // besides it.
    EXPECT_EQ(ContentWithProgramLine(c.written, "x:*:*:y:z"), ContentWithProgramLine(c.existing, "x:*:*:y:z"))
        << c.existing;
    if (c.removed.find_first_not_of(kBom + "\r\n") != std::string::npos) {
      EXPECT_EQ(ContentWithoutProgramLine(c.written), c.removed) << c.existing;
    }
  }
}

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
  const std::u16string path = u"C:\\Roaming\\postgresql\\pgpass.conf";
  PasswordFileDisk disk;
  platform::ScopedPlatform installed{disk};
};

TEST_F(PasswordFileOutcome, RemoveCallsTheFileRemovedOnlyWhenNoLoginCanBeLeftInIt) {
  const std::string removed = "Quorvel - Password rimossa.\r\n";
  const std::string not_removed = "Quorvel - Errore, password NON rimossa.\r\n";
  const std::string own = kLine + "\r\n\r\n";
  const struct {
    std::string content;
    bool unreadable;
    bool undeletable;
    bool size_unknown;
    bool replace_fails;
    std::string output;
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
    disk.stdout_bytes.clear();
    EXPECT_EQ(RemovePasswordFile(path), c.output == removed) << c.why;
    EXPECT_EQ(disk.stdout_bytes, c.output) << c.why;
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
  EXPECT_TRUE(RemovePasswordFile(path));
  EXPECT_EQ(disk.stdout_bytes, "Quorvel - Password rimossa.\r\n");
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
  EXPECT_EQ(disk.shortenings, 1);

  // A set never writes in place: it would not be one step, and it needs the room anyway.
  disk.stdout_bytes.clear();
  EXPECT_FALSE(WritePasswordFile(path, kLine));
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
    disk.stdout_bytes.clear();
    EXPECT_EQ(RemovePasswordFile(path), c.removed) << c.why;
    EXPECT_EQ(disk.stdout_bytes,
              c.removed ? "Quorvel - Password rimossa.\r\n" : "Quorvel - Errore, password NON rimossa.\r\n")
        << c.why;
    EXPECT_EQ(disk.files.count(path), 0u) << c.why;
    EXPECT_EQ(disk.files.count(leftover), c.undeletable ? 1u : 0u) << c.why;

    // A set clears them up too, and its outcome does not hang on them.
    disk.undeletable.clear();
    disk.unreadable.clear();
    disk.files[leftover] = c.content;
    disk.stdout_bytes.clear();
    EXPECT_TRUE(WritePasswordFile(path, kLine)) << c.why;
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
    ASSERT_TRUE(WritePasswordFile(path, c.line)) << c.line;
    EXPECT_EQ(disk.files.at(path), kMarker + c.written + "\r\nh:*:*:u:p\r\n");
    // Written again and removed, the escaped line is still known as the program's.
    ASSERT_TRUE(WritePasswordFile(path, kLine));
    EXPECT_EQ(disk.files.at(path), kMarker + kLine + "\r\nh:*:*:u:p\r\n") << c.line;
    ASSERT_TRUE(WritePasswordFile(path, c.line));
    ASSERT_TRUE(RemovePasswordFile(path));
    EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n") << c.line;
  }
}

TEST_F(PasswordFileOutcome, AFileThatCannotBeReadIsNotReplacedSinceItsLoginsWouldBeLost) {
  disk.files = {{path, "h:*:*:u:p\r\n"}};
  disk.unreadable.insert(path);
  EXPECT_FALSE(WritePasswordFile(path, kLine));
  EXPECT_EQ(disk.stdout_bytes,
            "Quorvel - Errore in scrittura, password NON impostata. Cannot open file. Locked.\r\n");
  EXPECT_EQ(disk.files.at(path), "h:*:*:u:p\r\n");
}

TEST_F(PasswordFileOutcome, WithoutAFolderToNameTheWriteFailsAndRemoveSaysSo) {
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
