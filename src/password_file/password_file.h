#pragma once

// The PostgreSQL password file of the user running the program, all of it in this
// folder: where it is, its bytes (format.h: its fields as the client reads and escapes
// them, and the program's line put into a content or taken out of it), and the
// program's line written into the file or removed from it on the disk, each operation
// answering what became of the file and why. Nothing here writes a line: the tool's
// dispatch turns each outcome into its line and its exit status (tool/quorvel.h).
//
// Why a library of its own, and why here in the layers: the credential codes check a
// decoded line with the file's field splitting, and the writing makes the file's
// missing folders with io's CreateFolderLevels. credential and io stand side by side
// above base, and base below io, so none of them can hold all of it for both; as a
// folder of its own it stands under credential, which links it, and links io PRIVATE:
// its own sources make the folders, and what links it (credential, and the tool above)
// still finds no header of io through it. Its public headers need nothing above base.

#include <string>
#include <string_view>
#include <utility>

#include "password_file/format.h"
#include "platform/result.h"

namespace quorvel {

// The file the PostgreSQL client reads: PGPASSFILE when set, else pgpass.conf in the
// folder "postgresql" of the user's roaming application data. The text is final:
// nothing in it is expanded again. Empty when no such folder can be found.
std::u16string GetPasswordFilePath();

// Whether the file name at the end of `path` holds a character that Windows allows in
// no file name (* ? < > | " or a control character): such a file can neither be
// written nor read by the client, whatever its folder.
//   HasForbiddenFileName(u"C:\\jobs\\w*.conf") == true
bool HasForbiddenFileName(std::u16string_view path);

// What "-r" left behind, and why a login of the program may still be there.
struct RemovalOutcome {
  // Unscoped within the outcome, so that RemovalOutcome::Removed names a kind as it
  // did when the outcome was the kind alone.
  enum Kind {
    Removed,     // no line of the program is left: taken out, or never there
    NotRemoved,  // the file, or what an ended run left beside it, may still hold it: `cause` says why
    BadName,     // the file's name holds a character that no file name may hold: no such file can exist
  };
  // The first check that found a login of the program may be left (NotRemoved). The
  // removal goes on after it, so that as little of the login as can be stays behind.
  enum class Cause {
    None,              // Removed, BadName
    NoPath,            // `path` was empty: no application data folder, so no file to make sure of
    LeftoverKept,      // `place`, left beside the file by a run ended part way, could not be deleted
    FileUnread,        // `place`, the file, could not be read
    FileKept,          // `place`, the file, holding nothing else any more, could not be deleted
    FileNotRewritten,  // `place`, the file, could not be written without the program's line
  };

  // Not explicit: the remover returns, and the tests list, an outcome as its kind alone.
  // NOLINTNEXTLINE(google-explicit-constructor)
  RemovalOutcome(Kind what, Cause why = Cause::None, std::u16string where = {},
                 platform::SystemError failed = {})
      : kind(what), cause(why), place(std::move(where)), failure(std::move(failed)) {}

  Kind kind;
  Cause cause;
  std::u16string place;
  // The system's code and description of the refusal behind `cause`, as the seam reports
  // it; empty when the check needed no call that could fail, or the call did not say.
  platform::SystemError failure;

  // An outcome is its kind to a program that asks only what became of the file.
  friend bool operator==(const RemovalOutcome& outcome, Kind what) { return outcome.kind == what; }
  friend bool operator==(const RemovalOutcome&, const RemovalOutcome&) = default;
};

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
    // `place` is the folder, `user` the account that cannot write it; `failure` the
    // system's refusal of the file the replacement would make there, when the folder is one
    NotWritable,
    ReadOnly,     // `place` is the path as given
    WriteFailed,  // `failure` is the system's code and description of the refusal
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

}  // namespace quorvel
