#pragma once

// The PostgreSQL password file of the user running the program: found, removed and
// replaced. Each operation writes its own outcome line. The file may hold other
// logins too; only the line this program wrote is ever replaced or removed.

#include <string>
#include <string_view>

namespace quorvel {

// The file the PostgreSQL client reads: PGPASSFILE when set, else pgpass.conf in the
// folder "postgresql" of the user's roaming application data. The text is final:
// nothing in it is expanded again. Empty when no such folder can be found.
std::u16string GetPasswordFilePath();

// Takes the program's line out of the file, and the file itself when nothing else is
// left; true when no line of the program is left in it.
bool RemovePasswordFile(std::u16string_view path);

// Puts the credential line first in the file, in place of the one written before,
// after checking the account and the folder; true when the file was written.
bool WritePasswordFile(std::u16string_view path, std::string_view credential_line);

// The file's content `existing` (empty when there is none) with `line` (as it goes
// into the file, escaped) as the program's line: the line and an empty line alone
// when nothing else is there, else a marker line, the line, and every other line as
// it was.
std::string ContentWithProgramLine(std::string_view existing, std::string_view line);

// The whole content of a password file that holds the program's line alone, as
// WritePasswordFile writes it where there was no file.
std::string ContentOfLoginAlone(std::string_view credential_line);

// `content` without what the program wrote into it.
std::string ContentWithoutProgramLine(std::string_view content);

}  // namespace quorvel
