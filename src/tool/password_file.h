#pragma once

// The PostgreSQL password file of the user running the program: found, and the
// program's line put into it or taken out of it. The operations say what became of
// the file and write nothing: the tool turns each outcome into its line (quorvel.h).
// The file may hold other logins too; only the line this program wrote is ever
// replaced or removed (its bytes: password_file_format.h).

#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"
#include "tool/password_file_format.h"

namespace quorvel {

// The file the PostgreSQL client reads: PGPASSFILE when set, else pgpass.conf in the
// folder "postgresql" of the user's roaming application data. The text is final:
// nothing in it is expanded again. Empty when no such folder can be found.
std::u16string GetPasswordFilePath();

// What "-r" left behind.
enum class RemovalOutcome {
  Removed,     // no line of the program is left: taken out, or never there
  NotRemoved,  // the file, or what an ended run left beside it, may still hold it
  BadName,     // the file's name holds a character that no file name may hold: no such file can exist
};

// Whether the file name at the end of `path` holds a character that Windows allows in
// no file name (* ? < > | " or a control character): such a file can neither be
// written nor read by the client, whatever its folder.
//   HasForbiddenFileName(u"C:\\jobs\\w*.conf") == true
bool HasForbiddenFileName(std::u16string_view path);

// Takes the program's line out of the file, and the file itself when nothing else is
// left. An empty `path` names no file, and so nothing could be made sure of.
RemovalOutcome RemoveProgramLine(std::u16string_view path);

// What became of a write, with what its line must tell.
struct WriteOutcome {
  enum class Kind {
    Written,
    SystemAccount,  // run under the SYSTEM account: nothing is touched
    BadName,        // `place` is the path as given, whose file name Windows never allows
    NoFolder,       // `path` was empty: no application data folder to put it in
    IsDevice,       // `place` is the path as given
    IsFolder,       // `place` is the path as given
    NotWritable,    // `place` is the folder, `user` the account that cannot write it
    ReadOnly,       // `place` is the path as given
    WriteFailed,    // `failure` is the system's code and description of the refusal
  };
  // Not explicit: the writer returns, and the tests list, an outcome as a brace list.
  // NOLINTNEXTLINE(google-explicit-constructor)
  WriteOutcome(Kind what, std::u16string where = {}, std::u16string who = {}, platform::SystemError why = {})
      : kind(what), place(std::move(where)), user(std::move(who)), failure(std::move(why)) {}
  // A failure known by its description alone, for which the system gave no number.
  WriteOutcome(Kind what, std::u16string where, std::u16string who, std::u16string why)
      : WriteOutcome(what, std::move(where), std::move(who), platform::SystemError{0, std::move(why)}) {}

  Kind kind;
  std::u16string place;
  std::u16string user;
  // Kept whole, as the seam reports it, so that whoever reports the write can say both.
  platform::SystemError failure;
};

// Puts the credential line first in the file, in place of the one written before,
// after checking the account and the folder.
WriteOutcome WriteProgramLine(std::u16string_view path, std::string_view credential_line);

// The two operations as they were before they gave outcomes: each does its work and
// writes the tool's line for it through ReportOutcome (quorvel.h), with the tool's
// lines. True when no line of the program is left, and when the file was written.
bool RemovePasswordFile(std::u16string_view path);
bool WritePasswordFile(std::u16string_view path, std::string_view credential_line);

}  // namespace quorvel
