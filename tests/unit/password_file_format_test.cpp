// The bytes of the password file as the program writes and edits them: its fields as
// the client reads them, the program's line put in and taken out of contents that
// people edit, and the line's escaping.

#include "password_file/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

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

TEST(PasswordFileContent, FieldsAreReadAsTheClientReadsThem) {
  EXPECT_EQ(PasswordFileFields(""), std::vector<std::string>{""});
  EXPECT_EQ(PasswordFileFields("a\\:b:c\\\\:\\d\\"), (std::vector<std::string>{"a:b", "c\\", "d\\"}));
  for (const std::string field : {"", "plain", ":", "\\", "a:\\b\\:", "\\\\::"}) {
    const std::string escaped = EscapedPasswordFileField(field);
    EXPECT_EQ(PasswordFileFields(escaped), std::vector<std::string>{field}) << escaped;
  }
  EXPECT_EQ(EscapedPasswordFileField("a:\\"), "a\\:\\\\");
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
      // The same after an editor turned its line ends into LF or CR alone.
      {"old:*:*:a:b\n\n", kLine + "\r\n\r\n", ""},
      {"old:*:*:a:b\r\r", kLine + "\r\n\r\n", ""},
      {kBom + "old:*:*:a:b\n\n", kBom + kMarker + kLine + "\r\n", kBom},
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
      {"h:*:*:u:p\n", kMarker + kLine + "\r\nh:*:*:u:p\n", "h:*:*:u:p\n"},
      {"h:*:*:u:p\r", kMarker + kLine + "\r\nh:*:*:u:p\r", "h:*:*:u:p\r"},
      // Nor one with line ends of two styles, which no conversion leaves, or with more
      // than one empty line.
      {"h:*:*:u:p\r\n\n", kMarker + kLine + "\r\nh:*:*:u:p\r\n\n", "h:*:*:u:p\r\n\n"},
      {"h:*:*:u:p\n\r\n", kMarker + kLine + "\r\nh:*:*:u:p\n\r\n", "h:*:*:u:p\n\r\n"},
      {"h:*:*:u:p\r\n\r", kMarker + kLine + "\r\nh:*:*:u:p\r\n\r", "h:*:*:u:p\r\n\r"},
      {"h:*:*:u:p\n\r", kMarker + kLine + "\r\nh:*:*:u:p\n\r", "h:*:*:u:p\n\r"},
      {"h:*:*:u:p\n\n\n", kMarker + kLine + "\r\nh:*:*:u:p\n\n\n", "h:*:*:u:p\n\n\n"},
      {"h:5432:*:u:p\n\n", kMarker + kLine + "\r\nh:5432:*:u:p\n\n", "h:5432:*:u:p\n\n"},
      {"h:5432:*:u:p\r\n\r\n", kMarker + kLine + "\r\nh:5432:*:u:p\r\n\r\n", "h:5432:*:u:p\r\n\r\n"},
      {"# note\r\n\r\n", kMarker + kLine + "\r\n# note\r\n\r\n", "# note\r\n\r\n"},
      // After a marker, only a line of the program's shape goes with it.
      {kMarker + "# edited by hand\r\n", kMarker + kLine + "\r\n# edited by hand\r\n",
       "# edited by hand\r\n"},
      {kMarker + "h:5432:db:u:p\r\n", kMarker + kLine + "\r\nh:5432:db:u:p\r\n", "h:5432:db:u:p\r\n"},
      // Port and database are the program's "*" both, or the line is someone's.
      {kMarker + "h:*:db:u:p\r\n", kMarker + kLine + "\r\nh:*:db:u:p\r\n", "h:*:db:u:p\r\n"},
      {kMarker + "h:5432:*:u:p\r\n", kMarker + kLine + "\r\nh:5432:*:u:p\r\n", "h:5432:*:u:p\r\n"},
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

// Each field goes in as the client reads it back: ':' and '\\' behind a '\\'. A line of
// the escaped form (from a login with ':') is already that; a plain one has only its
// backslashes doubled, as ever, and so has a line that no code carries.
TEST(PasswordFileContent, TheLineIsEscapedAsTheClientReadsItBack) {
  const struct {
    std::string line;
    std::string escaped;
  } cases[] = {
      {"db:*:*:dom\\u:p\\", "db:*:*:dom\\\\u:p\\\\"},
      {"db:*:*:u:p\\:w", "db:*:*:u:p\\:w"},
      {"h\\:1:*:*:dom\\\\u\\:x:\\:\\\\", "h\\:1:*:*:dom\\\\u\\:x:\\:\\\\"},
      {"a:b\\c", "a:b\\\\c"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapedForPasswordFile(c.line), c.escaped) << c.line;
    EXPECT_EQ(ContentOfLoginAlone(c.line), c.escaped + "\r\n\r\n") << c.line;
  }
}

TEST(PasswordFileContent, OnlyLineEndsAfterAByteOrderMarkHoldNothing) {
  for (const std::string& nothing : {std::string(), std::string("\r\n\n\r"), kBom, kBom + "\r\n"}) {
    EXPECT_TRUE(HoldsOnlyLineEnds(nothing)) << nothing;
  }
  for (const std::string& something : {std::string(" "), std::string("\r\n#"), kBom + kBom, "\n" + kBom}) {
    EXPECT_FALSE(HoldsOnlyLineEnds(something)) << something;
  }
}

}  // namespace
}  // namespace quorvel
