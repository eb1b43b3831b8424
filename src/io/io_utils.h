#pragma once

// File and directory utilities: classes of static members, never instantiated, that
// take paths which may hold path macros. Failure is an answer (false, -1), never an
// error, except where a member says otherwise.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

class TFyxFile {
 public:
  TFyxFile() = delete;

  // --- Naming (io_naming.cpp) ---------------------------------------------------
  // `nomefile` without the characters that do not belong in a file name: backslash,
  // slash, colon, ? * " ! $ % < > | ' ^ @, degree, pound, & { } [ ] #, section sign,
  // the codes 1 to 31, a blank when `anchespazi`, and every character of
  // `AltriCaratteriDaTogliere`. Code 0 stays.
  // No macro expansion. PulisciNomeFile(u"a:b?.txt", false, u"") == u"ab.txt".
  static std::u16string PulisciNomeFile(std::u16string_view nomefile, bool anchespazi,
                                        std::u16string_view AltriCaratteriDaTogliere);
  // The first free name of the numbered series "base_NNNN.ext" built on the expanded
  // `nomefile`, with at least `ncifre` upper-case hexadecimal digits. A counter of
  // exactly `ncifre` digits already in front of the extension is replaced, not
  // extended (a name without extension keeps it). The search climbs by ten while the
  // numbers are taken, then walks down to the last taken one: with files 1, 2 and 15
  // it answers 3. A folder of a candidate's name counts as free. Not a reservation.
  static std::u16string NomeFileProgressivo(std::u16string_view nomefile, std::uint8_t ncifre);
  // `FileName` with "_", minutes, seconds and milliseconds of the local time
  // ("nnsszzz") and four upper-case hexadecimal digits of a random number from 0 to
  // 65534 put in front of its extension: at 19:07:12.045, "C:\a\log.txt" may give
  // "C:\a\log_07120453FA0.txt". Nothing is expanded or tested on disk.
  static std::u16string CreateUniqueFileName(std::u16string_view FileName);
  // A size with its unit: up to 9999 (and every negative size) in bytes, "512 b"; up
  // to 10 MiB in kilobytes, up to 10 GiB in megabytes, above in gigabytes, each with
  // one decimal and the user's separators: 10485760 gives "10,240.0 Kb" in English.
  // The unit words come from the translation catalogue.
  static std::u16string GetPrettyFileSize(std::int64_t filesize);
  // The size of the file, shown as above: "-1 b" when it cannot be read.
  static std::u16string GetPrettyFileSize(std::u16string_view FileName);

  // --- Checks (io_checks.cpp) ----------------------------------------------------
  // A file (not a folder) is there.
  static bool Exists(std::u16string_view Name);
  // Opening for reading and writing without sharing fails: another process holds the
  // file, or it is read-only, or the user may not write it. False for a missing file.
  static bool IsInUse(std::u16string_view fName);
  // Opens for reading beside other readers only.
  static bool IsReadable(std::u16string_view fName);
  // Opens for writing without sharing.
  static bool IsWritable(std::u16string_view fName);
  // Opens for execution without sharing.
  static bool IsExecutable(std::u16string_view fName);
  // Deletes the file; a symbolic link to a folder is removed as a folder.
  static bool DeleteFile(std::u16string_view FileName);
  // Size in bytes, -1 when it cannot be read.
  static std::int64_t GetFileSize(std::u16string_view FileName);
  // The name holds "*" or "?"; nothing is expanded or read.
  static bool ContainsAnyWildChar(std::u16string_view FileName);
};

class TFyxDirectory {
 public:
  TFyxDirectory() = delete;

  // A folder is there; "/" counts as "\".
  static bool Exists(std::u16string_view Directory);
  // A file can be both created and deleted in the folder.
  static bool IsWritable(std::u16string_view Directory);
  // The folder holds nothing but its own and its parent's entries.
  static bool IsEmpty(std::u16string_view Directory);
  // Creates every missing level; true when the folder is there at the end. Raises
  // EInOutError when the path is empty after expansion.
  static bool ForceDirectories(std::u16string_view Directory);
};

// The create-all-levels operation behind ForceDirectories, on a path taken as it is
// (no macro expansion): levels are made from the outermost missing one inwards, and
// those made before a failure remain.
bool CreateFolderLevels(std::u16string_view path);

}  // namespace quorvel
