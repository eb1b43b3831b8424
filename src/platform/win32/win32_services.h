#pragma once

// The production implementation of each concept of the system: the Win32 API, one
// class a concept. DLLs that a batch-file run does not need (the clipboard's user32)
// are bound on first use, so they cost nothing otherwise.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/data_protection.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/message_catalogue.h"
#include "platform/processes.h"
#include "platform/shell.h"

namespace quorvel::platform {

// Installs one process-wide instance of each class below, for the whole run: the
// program's entry point calls it first. It also has every DLL loaded from then on,
// also by the system's own DLLs on their behalf, come from the system folder alone.
void InstallWin32Services();

// Console (console.cpp).
class Win32Console : public Console {
 public:
  CodePage AnsiCodePage() override;
  Result<std::string> FromUnicode(std::u16string_view text, CodePage code_page) override;
  Result<std::u16string> ToUnicode(std::string_view bytes, CodePage code_page) override;
  CodePage StandardOutputCodePage() override;
  Status WriteStandardOutput(std::string_view bytes) override;
  CodePage StandardErrorCodePage() override;
  Status WriteStandardError(std::string_view bytes) override;
  bool StandardInputIsConsole() override;
  Result<std::u16string> ReadConsolePassword(std::u16string_view prompt) override;
  Result<std::string> ReadStandardInputLine() override;
  void DebugOutput(std::u16string_view text) override;
};

// Clipboard (clipboard.cpp; user32 is bound on first use).
class Win32Clipboard : public Clipboard {
 public:
  Status SetClipboardText(std::u16string_view text) override;
};

// Environment (environment.cpp).
class Win32Environment : public Environment {
 public:
  Result<std::u16string> ExpandEnvironment(std::u16string_view text) override;
  Result<std::u16string> EnvironmentVariable(std::u16string_view name) override;
  Result<std::u16string> ShellFolder(int csidl) override;
  Result<std::u16string> ModuleFileName() override;
  Result<std::u16string> WindowsDirectory() override;
  std::u16string CommandLine() override;
};

// Machine (machine.cpp).
class Win32Machine : public Machine {
 public:
  // Seeds the generator from the clock; the one instance is made at start-up.
  Win32Machine();

  Result<std::u16string> UserName() override;
  Result<bool> RunsAsSystemAccount() override;
  Result<std::u16string> DnsDomainName() override;
  Result<std::u16string> LocalIPv4Address() override;
  unsigned DriveType(std::u16string_view root) override;
  Result<std::uint32_t> VolumeSerialNumber(std::u16string_view root) override;
  std::uint32_t RandomBelow(std::uint32_t n) override;

 private:
  std::mt19937 generator_;
};

// Locale (locale.cpp, catalogue.cpp).
class Win32Locale : public Locale {
 public:
  std::u16string UpperCase(std::u16string_view text) override;
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  bool IsLetter(char16_t c) override;
  // The system's ordinal comparison ignoring case.
  bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  LocalTime Now() override;
  std::u16string ShortDate(const LocalTime& moment) override;
  std::u16string LongTime(const LocalTime& moment) override;
  std::u16string DayName(int day_of_week, bool abbreviated) override;
  std::u16string MonthName(int month, bool abbreviated) override;
  Result<TimeZoneState> TimeZone() override;
  std::u16string ThousandSeparator() override;
  std::u16string DecimalSeparator() override;
  // From the GNU gettext catalogue beside the program for the user's language (see
  // Catalogue); an identifier it does not translate is its own translation.
  std::u16string Translate(std::u16string_view identifier) override;

 private:
  // locale\<language>\LC_MESSAGES\default.mo in the program's folder, for the
  // language of LANG or else of the user's interface ("en_US", then "en"); read at
  // the first look-up. Without one, or with a damaged one, nothing is translated.
  const MessageCatalogue& Catalogue();

  std::optional<MessageCatalogue> catalogue_;
};

// Files (files.cpp, file_copy.cpp, paths.cpp).
class Win32Files : public Files {
 public:
  Result<std::uint32_t> FileAttributes(std::u16string_view path) override;
  Status RemoveFile(std::u16string_view path) override;
  bool NamesDevice(std::u16string_view path) override;
  Status RemoveEmptyFolder(std::u16string_view path) override;
  Status MakeFolder(std::u16string_view path) override;
  Result<std::int64_t> FileSize(std::u16string_view path) override;
  Status CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) override;
  Result<std::u16string> CreateTemporaryFile(std::u16string_view folder, std::u16string_view prefix) override;
  Result<int> CountDirectoryEntries(std::u16string_view pattern, int limit) override;
  Result<std::u16string> LinkedFilePath(std::u16string_view path) override;
  Result<std::string> ReadFileContent(std::u16string_view path) override;
  Result<std::string> ReadFileContentWaiting(std::u16string_view path) override;
  Status ReplaceFileContent(std::u16string_view path, std::string_view bytes) override;
  Status CanCreateFileBeside(std::u16string_view path) override;
  Status ShortenFileContent(std::u16string_view path, std::string_view bytes) override;
  Result<std::vector<std::u16string>> ReplacementLeftovers(std::u16string_view path) override;
  Status RemoveFileWaiting(std::u16string_view path) override;
  Status CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) override;
  Status MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) override;
  Status RenameEntry(std::u16string_view old_name, std::u16string_view new_name) override;
  Result<LocalTime> LastWriteTime(std::u16string_view path) override;
  Status SetLastWriteTime(std::u16string_view path, const LocalTime& utc) override;
  Result<std::string> VersionResource(std::u16string_view path) override;

 protected:
  // Called as ReplaceFileContent reaches each of its steps: "start", then
  // "temporary-created", "temporary-written" (flushed, not yet moved) and "replaced".
  // Nothing happens here; a test program stops at a step to end the process there.
  virtual void ReplaceStep(std::u16string_view step) { static_cast<void>(step); }
  // Puts what was written to the open file `file` (a HANDLE) on the disk, before the
  // step that relies on it: FlushFileBuffers. False, with the thread's last error set,
  // when the system fails. A test program records the calls.
  virtual bool FlushToDisk(void* file);
};

// Shell (shell.cpp; shell32 is bound on first use).
class Win32Shell : public Shell {
 public:
  Status ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) override;
};

// Data protection (data_protection.cpp; crypt32 is bound on first use).
class Win32DataProtection : public DataProtection {
 public:
  Result<std::string> Seal(std::string_view bytes, std::string_view entropy, SealScope scope,
                           std::u16string_view label) override;
  Result<Unsealed> Unseal(std::string_view blob, std::string_view entropy) override;
};

// Processes (processes.cpp).
class Win32Processes : public Processes {
 public:
  Result<std::unique_ptr<HeldFile>> CreatePrivateFile(std::string_view bytes) override;
  Result<std::u16string> FindProgram(std::u16string_view name) override;
  Result<ProgramEnd> RunProgram(std::u16string_view program, std::u16string_view command_line,
                                std::u16string_view variable, std::u16string_view value) override;

 protected:
  // Called as RunProgram reaches "created": the program `program_id` exists, suspended,
  // in its job. Nothing happens here; a test program sends a Ctrl+C there, or is ended.
  virtual void RunStep(std::u16string_view step, std::uint32_t program_id) {
    static_cast<void>(step);
    static_cast<void>(program_id);
  }
  // Whether RunProgram hands the system its job with the program's creation, where the
  // system takes it, rather than enter the job itself first; a test program answers no
  // to run the way of the systems before Windows 10.
  virtual bool OffersJobList() { return true; }
};

}  // namespace quorvel::platform
