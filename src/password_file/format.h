#pragma once

// The bytes of the PostgreSQL password file as the program writes and edits them, the
// part of the password file (password_file.h) that touches no disk: its fields as the
// client reads and escapes them, the credential line cut into its fields, and pure
// functions from content to content. The file may hold other logins too, which people
// put there with an editor; only the line this program wrote is ever replaced or taken
// out, and every other byte stays as it was.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// --- Fields ---------------------------------------------------------------------

// Server, port, database, user and password.
using CredentialFields = std::array<std::string, 5>;

// The fields of a line of the password file as the PostgreSQL client reads it: cut at
// every ':' that no '\' escapes; a '\' stands for the byte after it (one at the very
// end stands for itself). PasswordFileFields("a\\:b:c") == {"a:b", "c"}
std::vector<std::string> PasswordFileFields(std::string_view line);

// A field as the password file holds it: every '\' and ':' behind a '\'.
// EscapedPasswordFileField("a:\\") == "a\\:\\\\"
std::string EscapedPasswordFileField(std::string_view field);

// The fields of a credential line (credential/credential_code.h) of either form, or
// nothing when it is none: a line with exactly four ':' is cut at each of them, and any
// other line must give exactly five fields read as the client reads them.
//   SplitCredentialLine("db:*:*:dom\\u:p") == {"db", "*", "*", "dom\\u", "p"}
//   SplitCredentialLine("db:*:*:u:p\\:w") == {"db", "*", "*", "u", "p:w"}
std::optional<CredentialFields> SplitCredentialLine(std::string_view line);

// --- Content ---------------------------------------------------------------------

// A credential line as it goes into the file: each field with its '\' and ':' behind a
// '\', as the client reads it back. A line already in the escaped form (from a login
// with ':') gives its own bytes back; one that is no credential line has only its '\'
// doubled. EscapedForPasswordFile("db:*:*:dom\\u:p") == "db:*:*:dom\\\\u:p"
std::string EscapedForPasswordFile(std::string_view credential_line);

// The file's content `existing` (empty when there is none) with `line` (as it goes
// into the file, escaped) as the program's line: the line and an empty line alone
// when nothing else is there, else a marker line, the line, and every other line as
// it was. A UTF-8 byte-order mark stays first.
// ContentWithProgramLine("", "h:*:*:u:p") == "h:*:*:u:p\r\n\r\n"
std::string ContentWithProgramLine(std::string_view existing, std::string_view line);

// `content` without what the program wrote into it: the file in the form the program
// writes alone (also with LF or CR in place of both CR LF), or its marker and the line
// of the program's shape right after it.
// ContentWithoutProgramLine("h:*:*:u:p\r\n\r\n") == ""
std::string ContentWithoutProgramLine(std::string_view content);

// The whole content of a password file that holds the program's line alone, as the
// program writes it where there was no file.
// ContentOfLoginAlone("h:*:*:u:p\\w") == "h:*:*:u:p\\\\w\r\n\r\n"
std::string ContentOfLoginAlone(std::string_view credential_line);

// Whether `content` holds nothing but line ends, after a byte-order mark: no login,
// so there is nothing in the file worth keeping.
bool HoldsOnlyLineEnds(std::string_view content);

}  // namespace quorvel
