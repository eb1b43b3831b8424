#pragma once

// Everything the library and the tool need from the operating system goes through
// this one interface. Production installs the Win32 implementation at start-up;
// tests may install a fake for answers the real system cannot give on demand.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace quorvel::platform {

using CodePage = std::uint32_t;

// Code page of the console's status lines (Western European OEM).
inline constexpr CodePage kCodePage850 = 850;

// Bytes together with the code page they are written in.
struct EncodedText {
  std::string bytes;
  CodePage code_page = 0;
};

// The clipboard could not be opened; the message holds the system's description.
class EClipboardException : public Error {
 public:
  explicit EClipboardException(std::u16string message) : Error(u"EClipboardException", std::move(message)) {}
};

// The system refused memory or a handle for a resource such as clipboard data.
class EOutOfResources : public Error {
 public:
  EOutOfResources() : Error(u"EOutOfResources", u"Out of system resources") {}
};

// Reading or writing a standard stream failed.
class EInOutError : public Error {
 public:
  explicit EInOutError(std::u16string message) : Error(u"EInOutError", std::move(message)) {}
};

// The system refused an operation; the message is its own description of why, and the
// code its number for it, so whoever reports the failure can say both.
class EOSError : public Error {
 public:
  EOSError(std::uint32_t code, std::u16string description)
      : Error(u"EOSError", std::move(description)), code_(code) {}
  std::uint32_t Code() const noexcept { return code_; }

 private:
  std::uint32_t code_;
};

// A file that exists for as long as the object lives: the system removes it when the
// object goes, and when the process ends in any way, a kill included.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  virtual const std::u16string& Path() const = 0;
};

// A moment of the local clock, as the system reports it.
struct LocalTime {
  int year = 1899;
  int month = 12;       // 1 to 12
  int day = 30;         // 1 to 31
  int day_of_week = 6;  // 0 = Sunday to 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Drive type answered for a fixed disk.
inline constexpr unsigned kDriveFixed = 3;

// Known folders by their CSIDL numbers.
namespace csidl {
inline constexpr int kPersonal = 5;  // the user's documents
inline constexpr int kDesktopDirectory = 16;
inline constexpr int kAppData = 26;  // roaming application data
inline constexpr int kLocalAppData = 28;
inline constexpr int kCommonAppData = 35;
inline constexpr int kSystem = 37;
inline constexpr int kCommonDocuments = 46;
}  // namespace csidl

// File attribute bits as the file system reports them.
namespace attribute {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kNormal = 0x80;
inline constexpr std::uint32_t kReparsePoint = 0x400;
}  // namespace attribute

// Access rights and share modes of a file open.
namespace access {
inline constexpr std::uint32_t kRead = 0x80000000u;     // GENERIC_READ
inline constexpr std::uint32_t kWrite = 0x40000000u;    // GENERIC_WRITE
inline constexpr std::uint32_t kExecute = 0x20000000u;  // GENERIC_EXECUTE
}  // namespace access
namespace share {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kRead = 0x1;
inline constexpr std::uint32_t kWrite = 0x2;
}  // namespace share

// Marks a message identifier of the translation catalogue where it is written, so that
// the build can check that the catalogues hold every one; the text is unchanged.
constexpr std::u16string_view MessageId(std::u16string_view identifier) { return identifier; }

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Code pages ---------------------------------------------------------
  // The system's ANSI code page.
  virtual CodePage AnsiCodePage() = 0;
  // Text to bytes of `code_page`; a character the code page lacks becomes the
  // converter's substitute character. Never fails for a code page the system has.
  virtual std::string FromUnicode(std::u16string_view text, CodePage code_page) = 0;
  // Bytes of `code_page` to text.
  virtual std::u16string ToUnicode(std::string_view bytes, CodePage code_page) = 0;

  // --- Standard output ----------------------------------------------------
  // The code page of standard output: the console's output code page on a console
  // device, the ANSI code page when redirected to a file or a pipe.
  virtual CodePage StandardOutputCodePage() = 0;
  // Writes all of `bytes`; raises EInOutError when the system refuses.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;

  // --- Clipboard ----------------------------------------------------------
  // Empties the clipboard and leaves `text` as its only content, as Unicode text.
  // Raises EClipboardException when the clipboard cannot be opened and
  // EOutOfResources when the text cannot be stored.
  virtual void SetClipboardText(std::u16string_view text) = 0;

  // --- Pseudo-random numbers ----------------------------------------------
  // A uniform integer in [0, n) from the process-wide generator, which was seeded
  // once from a clock when the platform was created. `n` must be above 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;

  // --- Debugger output -----------------------------------------------------
  // Hands `text` unchanged to the debugger output; never fails.
  virtual void DebugOutput(std::u16string_view text) = 0;

  // --- Environment ----------------------------------------------------------
  // `text` with every %NAME% of an environment variable replaced by its value (names
  // compared without regard to case; other % sequences stay), however long the
  // result. Empty when the system's expansion fails.
  virtual std::optional<std::u16string> ExpandEnvironment(std::u16string_view text) = 0;

  // --- System queries ------------------------------------------------------
  // The logon name of the user running the program; empty when it cannot be read.
  virtual std::optional<std::u16string> UserName() = 0;
  // The computer's DNS domain; empty text outside a domain, nullopt on failure.
  virtual std::optional<std::u16string> DnsDomainName() = 0;
  // The first IPv4 address of the local host in dotted-decimal form; raises an
  // Error whose message says why when there is none.
  virtual std::u16string LocalIPv4Address() = 0;
  // The drive type of a root such as "C:\" (kDriveFixed for a fixed disk).
  virtual unsigned DriveType(std::u16string_view root) = 0;
  // The serial number of the volume mounted at `root`.
  virtual std::optional<std::uint32_t> VolumeSerialNumber(std::u16string_view root) = 0;
  // The current path of a known folder, without a trailing delimiter.
  virtual std::optional<std::u16string> ShellFolder(int csidl) = 0;
  // The full path of the running program's file.
  virtual std::u16string ModuleFileName() = 0;
  // The Windows directory; empty on failure.
  virtual std::u16string WindowsDirectory() = 0;

  // --- Locale (the user's) -------------------------------------------------
  virtual std::u16string UpperCase(std::u16string_view text) = 0;
  // Equal when compared without regard to case.
  virtual bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) = 0;
  virtual bool IsLetter(char16_t c) = 0;
  virtual LocalTime Now() = 0;
  virtual std::u16string ShortDate(const LocalTime& moment) = 0;
  virtual std::u16string LongTime(const LocalTime& moment) = 0;
  // `day_of_week` 0 = Sunday; `month` 1 to 12.
  virtual std::u16string DayName(int day_of_week, bool abbreviated) = 0;
  virtual std::u16string MonthName(int month, bool abbreviated) = 0;

  // --- Message translation ------------------------------------------------
  // The translation of a message identifier, or the identifier itself.
  virtual std::u16string Translate(std::u16string_view identifier) = 0;

  // --- File system ----------------------------------------------------------
  // The attribute bits of a file or folder; nullopt when there are none to read.
  virtual std::optional<std::uint32_t> FileAttributes(std::u16string_view path) = 0;
  virtual bool RemoveFile(std::u16string_view path) = 0;
  // Whether the system opens a device for `path` ("NUL", "C:\dir\com1.txt"), not a file.
  virtual bool NamesDevice(std::u16string_view path) = 0;
  virtual bool RemoveEmptyFolder(std::u16string_view path) = 0;
  virtual bool MakeFolder(std::u16string_view path) = 0;
  // The size from the standard attribute query, with critical-error dialogs off
  // while it runs; nullopt when the query fails.
  virtual std::optional<std::int64_t> FileSize(std::u16string_view path) = 0;
  // Whether an existing file opens with these access rights and share mode; a
  // handle obtained is closed at once.
  virtual bool CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) = 0;
  // Creates an empty file with a unique temporary name in `folder` and returns its name.
  virtual std::optional<std::u16string> CreateTemporaryFile(std::u16string_view folder,
                                                            std::u16string_view prefix) = 0;
  // The number of entries a directory search with `pattern` delivers, counting no
  // further than `limit`; 0 when the search cannot start.
  virtual int CountDirectoryEntries(std::u16string_view pattern, int limit) = 0;
  // Replaces `path` whole with `bytes`: they are written to a new file beside it,
  // flushed, and moved onto `path` in one step, so a reader (or a run ended at any
  // point) finds the old content or the whole new one, never a part. A file that
  // another process keeps open is retried for a short while. Raises EInOutError when
  // it cannot be done ("Cannot create file \"path\". " and the system's reason, or
  // the short write), and then leaves neither the new file nor a change behind.
  virtual void ReplaceFileContent(std::u16string_view path, std::string_view bytes) = 0;
  // Whether ReplaceFileContent could make its new file beside `path`: that file is made
  // and goes as it is closed, by the system, so that not even a run ended in between
  // leaves it behind.
  virtual bool CanCreateFileBeside(std::u16string_view path) = 0;
  // Writes `bytes` over the start of the existing file `path` and cuts the file there.
  // Not one step as ReplaceFileContent is, but it needs no room on the disk when
  // `bytes` are no longer than the file. A file that another process keeps open is
  // retried as ReplaceFileContent retries. Raises EInOutError when it cannot be done.
  virtual void ShortenFileContent(std::u16string_view path, std::string_view bytes) = 0;
  // The files beside `path` that bear the names ReplaceFileContent gives its new file,
  // of any process: what runs ended before they moved it left behind. Full paths.
  virtual std::vector<std::u16string> ReplacementLeftovers(std::u16string_view path) = 0;
  // Deletes a file; one that another process holds open is retried as
  // ReplaceFileContent retries. True when no file of that name is left.
  virtual bool RemoveFileWaiting(std::u16string_view path) = 0;
  // As ReadFileContent, but a file that another process's sharing keeps closed for a
  // moment is retried as ReplaceFileContent retries.
  virtual std::string ReadFileContentWaiting(std::u16string_view path) = 0;
  // The file that opening `path` reaches when `path` or a folder in it is a link:
  // the path of the link's target, as the system names it. `path` itself when no link
  // is followed, when there is no file, or when the system cannot tell.
  virtual std::u16string LinkedFilePath(std::u16string_view path) { return std::u16string(path); }

  // --- Reading configuration files ----------------------------------------
  // The whole content of an existing file. Others may read and write it meanwhile, as
  // an editor that keeps it open does. Raises EInOutError when the file cannot be
  // opened ("Cannot open file \"path\". " and the system's reason) or read.
  virtual std::string ReadFileContent(std::u16string_view path) = 0;

  // --- File operations and reports of the file unit ------------------------
  // The user's number separators; a locale may use more than one character.
  virtual std::u16string ThousandSeparator() = 0;
  virtual std::u16string DecimalSeparator() = 0;
  // Copies the file `source` to `target`, refusing an existing target unless
  // `replace`. The target's name only ever shows a whole copy: a copy that fails part
  // way leaves an existing target as it was and no new file behind. Copying a file
  // onto itself fails.
  virtual bool CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) = 0;
  // Moves a file within its volume, refusing an existing target unless `replace`;
  // no copy is made across volumes.
  virtual bool MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) = 0;
  // Gives a file or folder a new name, which must not exist yet.
  virtual bool RenameEntry(std::u16string_view old_name, std::u16string_view new_name) = 0;
  // The last-write time of the entry a directory search for `path` finds, turned from
  // UTC into local time by the offset in force now; nullopt when the search fails.
  virtual std::optional<LocalTime> LastWriteTime(std::u16string_view path) = 0;
  // Opens the existing file for writing beside readers and sets its last-write time
  // to `utc`, leaving the other times alone; false when it cannot be opened, the
  // moment is one the file system cannot hold, or the system refuses.
  virtual bool SetLastWriteTime(std::u16string_view path, const LocalTime& utc) = 0;
  // The time zone as the system reports it now. Biases are minutes: UTC = local +
  // bias + (standard or daylight) bias.
  struct TimeZoneState {
    static constexpr std::uint32_t kNoDaylightSaving = 0;
    static constexpr std::uint32_t kStandardTime = 1;
    static constexpr std::uint32_t kDaylightTime = 2;
    std::uint32_t answer = kNoDaylightSaving;  // any other value: the query failed
    std::int32_t bias = 0;
    std::int32_t standard_bias = 0;
    std::int32_t daylight_bias = 0;
  };
  virtual TimeZoneState TimeZone() = 0;
  // The file's version resource as the system's reader copies it out, nullopt when
  // the file has none or cannot be read.
  virtual std::optional<std::string> VersionResource(std::u16string_view path) = 0;
  // Asks the shell to perform `verb` ("open", "print") on `path` through its file
  // association, with no owner window; whether the shell managed is not told.
  virtual void ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) = 0;

  // --- Data protection bound to the current account --------------------------
  // `bytes` sealed by the system for the user running the program, on this machine,
  // with `entropy` as a second value that unsealing must give again. Never shows a
  // prompt. Raises an Error with the system's reason when it refuses.
  virtual std::string ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) = 0;
  // The bytes sealed in `blob`, or nullopt when the system refuses to unseal them: a
  // blob of another account or another machine, made with other entropy, or damaged.
  // Never shows a prompt. Raises an Error only when the service itself is missing.
  virtual std::optional<std::string> UnprotectForCurrentUser(std::string_view blob,
                                                             std::string_view entropy) = 0;

  // --- The password file ---------------------------------------------------
  // The value of one environment variable exactly as set, nothing expanded; nullopt
  // when it is not set.
  virtual std::optional<std::u16string> EnvironmentVariable(std::u16string_view name) = 0;

  // --- Names in configuration files ------------------------------------------
  // Equal as the system's profile reader matches section and key names: unit by unit,
  // each UTF-16 unit upper-cased by the system's simple mapping, nothing ignored and no
  // rule of the user's locale ("Name" equals "NAME"; "Na" U+00AD "me" does not equal
  // "Name", although the locale's comparison would let the soft hyphen pass).
  virtual bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) = 0;

  // --- Asking for a password -------------------------------------------------
  // Whether standard input is a console, where a password can be typed unseen.
  virtual bool StandardInputIsConsole() = 0;
  // Shows `prompt` on the console (never on standard output, which may carry the
  // code), reads one line typed with the echo off and ends the line on the screen.
  // The console's mode is put back on every path, Ctrl+C included. The answer comes
  // without its line end. Raises EInOutError when the console cannot be read.
  virtual std::u16string ReadConsolePassword(std::u16string_view prompt) = 0;
  // The bytes of standard input up to the first LF or its end, without the LF and a
  // CR before it; nothing is shown. Raises EInOutError when reading fails.
  virtual std::string ReadStandardInputLine() = 0;

  // --- Standard error --------------------------------------------------------
  // As for standard output: the console's output code page on a console device, the
  // ANSI code page when redirected.
  virtual CodePage StandardErrorCodePage() = 0;
  // Writes all of `bytes`; raises EInOutError when the system refuses.
  virtual void WriteStandardError(std::string_view bytes) = 0;

  // --- Running a program -----------------------------------------------------
  // This process's command line exactly as the system handed it over, before the
  // runtime split it into arguments.
  virtual std::u16string CommandLine() = 0;
  // A new file in the account's temporary folder holding `bytes`: a name no other file
  // had, an access list that grants the running account alone (not inherited from the
  // folder), marked temporary, shared for reading only, and removed by the system once
  // the returned object or the process ends. Raises EOSError when it cannot be made.
  virtual std::unique_ptr<HeldFile> CreatePrivateFile(std::string_view bytes) = 0;
  // Starts `command_line` as the system's process creation reads it (the program a
  // path, or a name looked for on the PATH with ".exe" added), with `variable` set to
  // `value` in its environment alone, on this console and these standard handles, in a
  // job that ends it and whatever it starts once this process ends. Waits for it
  // (Ctrl+C and Ctrl+Break are left to it) and returns its exit status. Raises
  // EOSError when it cannot be started, and another Error when the wait fails.
  virtual std::uint32_t RunProgram(std::u16string_view command_line, std::u16string_view variable,
                                   std::u16string_view value) = 0;
};

// The installed platform. Calling it before anything was installed is a
// programming error and aborts.
Platform& Current();

// Installs `platform` (not owned) and returns the one it replaces, which may be null.
Platform* Install(Platform* platform);

// Installs a platform for the lifetime of a scope, then puts the previous one back.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform) : previous_(Install(&platform)) {}
  ~ScopedPlatform() { Install(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace quorvel::platform
