#pragma once

// File and directory utilities: classes of static members, never instantiated, that
// take paths which may hold path macros (expanded before the disk is touched, once per
// call and path argument, so that one call answers about one file). Failure
// is an answer (false, -1, 0, an empty text or a message for the user), never an
// error, except where a member says otherwise.
//
// The members are grouped by concern, one source file each: checks (io_checks.cpp),
// operations on files and their dates, versions and shell verbs (io_operations.cpp),
// naming (io_naming.cpp) and reports (io_reports.cpp). Every user-facing text is in
// io_messages.h.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// <windows.h> makes DeleteFile a macro for DeleteFileW (or DeleteFileA), and
// GetFileVersionInfo one for GetFileVersionInfoW (or ...A), which would rename the
// members below in every file that includes both. The members keep their names
// whichever comes first: the macros are set aside while the classes are declared, and
// code that sees a macro, where TFyxFile::DeleteFile reads as TFyxFile::DeleteFileW,
// reaches the same member through the forwarders at the end of TFyxFile, its one
// block of the macros' spellings. No other name of the library's headers is a macro
// of <windows.h>.
#pragma push_macro("DeleteFile")
#pragma push_macro("GetFileVersionInfo")
#undef DeleteFile
#undef GetFileVersionInfo

namespace quorvel {

// What a report leaves out or adds.
enum TGetInfoOption : std::uint8_t {
  giIgnoreEmpty,      // an empty (or blank) name gives an empty report
  giIgnoreNetFolder,  // a name beginning with "\\" gives an empty report, the network untouched
  giIgnoreIfExists,   // an existing file or folder gives an empty report
  giIncludeIcon,      // the report begins with a check mark or a warning sign and a blank
  giMultiLines,       // the parts of a file report on lines of their own (CR LF between)
};

// A set of TGetInfoOption in one byte: TGetInfoOptions{giIncludeIcon, giMultiLines}.
class TGetInfoOptions {
 public:
  constexpr TGetInfoOptions() = default;
  constexpr TGetInfoOptions(std::initializer_list<TGetInfoOption> options) {
    for (const TGetInfoOption option : options) bits_ = static_cast<std::uint8_t>(bits_ | Bit(option));
  }
  constexpr bool Contains(TGetInfoOption option) const { return (bits_ & Bit(option)) != 0; }
  // Bit value 1 for giIgnoreEmpty up to 16 for giMultiLines.
  constexpr std::uint8_t Bits() const { return bits_; }

 private:
  static constexpr std::uint8_t Bit(TGetInfoOption option) { return static_cast<std::uint8_t>(1u << option); }
  std::uint8_t bits_ = 0;
};

class TFyxFile {
 public:
  TFyxFile() = delete;

  // --- Checks ---------------------------------------------------------------------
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

  // --- Operations -----------------------------------------------------------------
  // Copies the file. When `NewFileName` is an existing folder the copy goes into it
  // under the source's name. An existing target is kept unless `ReplaceExisting`; a
  // failed copy leaves no part of the file under the target's name and an existing
  // target as it was. False on any failure, never an error.
  static bool FileCopy(std::u16string_view ExistingFileName, std::u16string_view NewFileName,
                       bool ReplaceExisting);
  // Moves the file; where the system cannot move it (another volume, a folder as the
  // target) it is copied as FileCopy does and the source deleted after a good copy.
  // True when the file reached its target, even if the source then stayed.
  static bool FileMove(std::u16string_view ExistingFileName, std::u16string_view NewFileName,
                       bool ReplaceExisting);
  // Gives a file or a folder a new name, which must not exist yet.
  static bool RenameFile(std::u16string_view OldName, std::u16string_view NewName);
  // The last-write time in local time (days since 30 December 1899); 0 when the file
  // is missing or its time cannot be read.
  static double FileDateTime(std::u16string_view FileName);
  static double GetFileDateTime(std::u16string_view FileName);
  // Sets the last-write time from a local date-time, converted to UTC by the zone's
  // bias in force now (standard or daylight as the system answers). When the zone
  // cannot be read the time is set unconverted and a trace line says so. False when
  // the file cannot be opened for writing or the moment cannot be held.
  static bool SetFileDateTime(std::u16string_view FileName, double DateTime);
  // The same size and last-write times at most a second apart; the contents are not
  // read. False when either file is missing or cannot be read.
  static bool FileIdentici(std::u16string_view nomefile1, std::u16string_view nomefile2);
  // The "FileVersion" text of the first language block of the file's version
  // resource; empty without a resource or when anything fails.
  static std::u16string GetFileVersionInfo(std::u16string_view FileName);
  // Has the shell open or print the file through its association and answers what
  // happened for the user: "Aperto file "C:\a.txt"" for an existing file (whether or
  // not the shell then managed, and for printing too), otherwise that no file was
  // given or that it is missing. Nothing is started for a missing file.
  static std::u16string ShellExecuteOpen(std::u16string_view FileName);
  static std::u16string ShellExecutePrint(std::u16string_view FileName);

  // --- Naming ---------------------------------------------------------------------
  // `nomefile` without the characters that do not belong in a file name: backslash,
  // slash, colon, ? * " ! $ % < > | ' ^ @, degree, pound, & { } [ ] #, section sign,
  // the codes 1 to 31, a blank when `anchespazi`, and every character of
  // `AltriCaratteriDaTogliere`. Code 0 stays. No macro expansion.
  // PulisciNomeFile(u"a:b?.txt", false, u"") == u"ab.txt".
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

  // --- Reports --------------------------------------------------------------------
  // What the user should know about a file, in Italian: for an existing one that it
  // exists, its last-write date and time, its age in words and its size, joined by
  // blanks (or on four lines with giMultiLines); for a missing one that it is
  // missing and, when a folder is named, what TFyxDirectory::ExistsEx says of it.
  // giIncludeIcon puts the check mark (existing) or the warning sign (missing) and a
  // blank in front. `FileName` is expanded once and every part of the report is about
  // that one expansion; the name shown is the file name part of `FileName` as given.
  static std::u16string GetInfo(std::u16string_view FileName, TGetInfoOptions Options);

#ifdef _WIN32
  // --- <windows.h>'s spellings of DeleteFile and GetFileVersionInfo --------------
  // Compatibility only: no code of the library calls these. A program that includes
  // <windows.h> before this header and writes TFyxFile::DeleteFile compiles
  // TFyxFile::DeleteFileW (or ...A, without UNICODE), because the macro rewrites the
  // name where it is called. Only a member of that name can answer such a call, so
  // these are members, and not in compat.h with the names of earlier headers; nor are
  // they deprecated, since the program wrote the right name and only the macro
  // changed it.
  static bool DeleteFileW(std::u16string_view FileName) { return DeleteFile(FileName); }
  static bool DeleteFileA(std::u16string_view FileName) { return DeleteFile(FileName); }
  static std::u16string GetFileVersionInfoW(std::u16string_view FileName) {
    return GetFileVersionInfo(FileName);
  }
  static std::u16string GetFileVersionInfoA(std::u16string_view FileName) {
    return GetFileVersionInfo(FileName);
  }
#endif
};

class TFyxDirectory {
 public:
  TFyxDirectory() = delete;

  // --- Checks ---------------------------------------------------------------------
  // A folder is there; "/" counts as "\".
  static bool Exists(std::u16string_view Directory);
  // A file can be both created and deleted in the folder.
  static bool IsWritable(std::u16string_view Directory);
  // The folder holds nothing but its own and its parent's entries.
  static bool IsEmpty(std::u16string_view Directory);
  // Creates every missing level; true when the folder is there at the end. Raises
  // EInOutError when the path is empty after expansion.
  static bool ForceDirectories(std::u16string_view Directory);

  // --- Operations -----------------------------------------------------------------
  // Has the shell open the folder and answers "Aperto cartella "C:\a"", or why the
  // folder cannot be opened: none given, or what ExistsEx says.
  static std::u16string ShellExecuteOpen(std::u16string_view Directory);

  // --- Reports --------------------------------------------------------------------
  // Whether the folder exists ("/" counts as "\"), and in `msg` why not for a user:
  // a missing drive, a drive written wrongly, an unreachable share, the deepest
  // existing folder and its missing child, or just that the folder does not exist.
  // For an existing folder `msg` says so; for an empty path it stays empty.
  static bool ExistsEx(std::u16string_view Directory, std::u16string& msg);
  // What ExistsEx says of the folder, or that no folder was given. With
  // giIncludeIcon an existing folder gets the check mark and a missing one the warning
  // sign, as the file report does, so that reports listed together all carry a sign.
  // giMultiLines changes nothing: the report is one message.
  static std::u16string GetInfo(std::u16string_view Directory, TGetInfoOptions Options);
};

// The create-all-levels operation behind ForceDirectories, on a path taken as it is
// (no macro expansion): levels are made from the outermost missing one inwards, and
// those made before a failure remain.
bool CreateFolderLevels(std::u16string_view path);

}  // namespace quorvel

#pragma pop_macro("GetFileVersionInfo")
#pragma pop_macro("DeleteFile")
