#pragma once

// The PostgreSQL password file of the user running the program: found, removed and
// replaced. Each operation writes its own outcome line.

#include <string>
#include <string_view>

namespace quorvel {

// The full path of the current user's pgpass.conf.
std::u16string GetPasswordFilePath();

// Removes the file; true when it is gone afterwards (or left empty).
bool RemovePasswordFile(std::u16string_view path);

// Replaces the file with the credential line and an empty line, after checking the
// account and the folder; true when the file was written.
bool WritePasswordFile(std::u16string_view path, std::string_view credential_line);

}  // namespace quorvel
