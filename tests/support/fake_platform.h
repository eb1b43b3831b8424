#pragma once

// A platform for tests: code pages 850, 1252 and 65001 converted in memory, standard
// output captured, a clipboard that can be told to fail, and a scripted generator.
// Its members stand in the order of the seam's concepts, as platform.h gathers them.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorvel::testing {

class FakePlatform : public platform::Platform {
 public:
  // A failure the fakes below report: the system's code and its usual text.
  static platform::SystemError Refusal(std::uint32_t code);

  // --- Console ---------------------------------------------------------------
  // Code pages 850, 1252 and 65001 converted in memory; both output streams captured.
  platform::CodePage ansi_code_page = 1252;
  platform::CodePage stdout_code_page = 1252;
  std::string stdout_bytes;         // everything written to standard output
  bool fail_stdout_writes = false;  // every write raises EInOutError
  platform::CodePage stderr_code_page = 1252;
  std::string stderr_bytes;  // everything written to standard error
  // Asking for a password: a console answers from `console_answers` in turn and
  // records each prompt; redirected input gives `input_line`. Running out of
  // answers fails the test.
  bool input_is_console = false;
  std::deque<std::u16string> console_answers;
  std::vector<std::u16string> console_prompts;
  std::string input_line;
  int input_line_reads = 0;
  std::vector<std::u16string> debug_lines;  // every text sent to the debugger output

  platform::CodePage AnsiCodePage() override { return ansi_code_page; }
  std::string FromUnicode(std::u16string_view text, platform::CodePage code_page) override;
  std::u16string ToUnicode(std::string_view bytes, platform::CodePage code_page) override;
  platform::CodePage StandardOutputCodePage() override { return stdout_code_page; }
  void WriteStandardOutput(std::string_view bytes) override;
  platform::CodePage StandardErrorCodePage() override { return stderr_code_page; }
  void WriteStandardError(std::string_view bytes) override { stderr_bytes += bytes; }
  bool StandardInputIsConsole() override { return input_is_console; }
  std::u16string ReadConsolePassword(std::u16string_view prompt) override;
  std::string ReadStandardInputLine() override {
    ++input_line_reads;
    return input_line;
  }
  void DebugOutput(std::u16string_view text) override { debug_lines.emplace_back(text); }

  // --- Clipboard -------------------------------------------------------------
  std::optional<std::u16string> clipboard;  // unset until something is copied
  std::function<void()> clipboard_failure;  // when set, called instead of copying

  void SetClipboardText(std::u16string_view text) override;

  // --- Environment -----------------------------------------------------------
  std::map<std::u16string, std::u16string> environment;  // names in upper case
  bool environment_fails = false;
  std::map<int, std::u16string> shell_folders;
  std::u16string module_file_name = u"C:\\Tools\\quorvel.exe";
  std::u16string windows_directory = u"C:\\Windows";
  int module_file_name_queries = 0;
  std::u16string own_command_line = u"quorvel.exe";  // what a test sets

  // `environment_fails`: as a system whose expansion fails (ERROR_NOT_ENOUGH_MEMORY).
  platform::Result<std::u16string> ExpandEnvironment(std::u16string_view text) override;
  // A variable of `environment`, as set.
  platform::Result<std::u16string> EnvironmentVariable(std::u16string_view name) override;
  platform::Result<std::u16string> ShellFolder(int csidl) override;
  std::u16string ModuleFileName() override {
    ++module_file_name_queries;
    return module_file_name;
  }
  std::u16string WindowsDirectory() override { return windows_directory; }
  std::u16string CommandLine() override { return own_command_line; }

  // --- Machine ---------------------------------------------------------------
  std::optional<std::u16string> user_name = u"tester";
  std::optional<std::u16string> dns_domain = u"";
  std::optional<std::u16string> ip_address = u"192.0.2.7";  // unset: the look-up fails
  std::u16string ip_error = u"host not found";
  std::map<char16_t, unsigned> drive_types = {{u'C', platform::kDriveFixed}};
  std::optional<std::uint32_t> volume_serial = 0x00AB0001u;
  std::vector<std::u16string> drive_type_queries;  // roots asked, in order
  // A scripted generator.
  std::deque<std::uint32_t> random_values;  // drawn first (each taken modulo n)
  int random_calls = 0;

  // An unset answer fails as a refused query does (ERROR_ACCESS_DENIED).
  platform::Result<std::u16string> UserName() override;
  // The account named SYSTEM is the system's own, as on Windows.
  platform::Result<bool> RunsAsSystemAccount() override;
  platform::Result<std::u16string> DnsDomainName() override;
  std::u16string LocalIPv4Address() override;
  unsigned DriveType(std::u16string_view root) override;
  // An unset serial fails as a drive with no disk does (ERROR_NOT_READY).
  platform::Result<std::uint32_t> VolumeSerialNumber(std::u16string_view) override;
  std::uint32_t RandomBelow(std::uint32_t n) override;

  // --- Locale ----------------------------------------------------------------
  // ASCII and Latin-1 case rules, Italian names, dd/mm/yyyy and hh:nn:ss.
  platform::LocalTime now{2024, 3, 5, 2, 19, 7, 3, 45};
  std::map<std::u16string, std::u16string> translations;

  std::u16string UpperCase(std::u16string_view text) override;
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  bool IsLetter(char16_t c) override;
  // Unit by unit with the case rules of UpperCase, which map one unit to one unit as
  // the system's simple mapping does.
  bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) override;
  platform::LocalTime Now() override { return now; }
  std::u16string ShortDate(const platform::LocalTime& moment) override;
  std::u16string LongTime(const platform::LocalTime& moment) override;
  std::u16string DayName(int day_of_week, bool abbreviated) override;
  std::u16string MonthName(int month, bool abbreviated) override;
  // A zone without daylight saving at UTC.
  platform::Result<TimeZoneState> TimeZone() override { return TimeZoneState{}; }
  // Italian separators, like the rest of this locale.
  std::u16string ThousandSeparator() override { return u"."; }
  std::u16string DecimalSeparator() override { return u","; }
  std::u16string Translate(std::u16string_view identifier) override;

  // --- Files -----------------------------------------------------------------
  // The file system is not simulated: file behaviour is tested on the real system. A
  // test that needs files (configuration files, say) gives its own subclass an
  // in-memory folder.
  platform::Result<std::uint32_t> FileAttributes(std::u16string_view) override { NotSimulated(); }
  platform::Status RemoveFile(std::u16string_view) override { NotSimulated(); }
  // Devices are the real system's.
  bool NamesDevice(std::u16string_view) override { return false; }
  platform::Status RemoveEmptyFolder(std::u16string_view) override { NotSimulated(); }
  platform::Status MakeFolder(std::u16string_view) override { NotSimulated(); }
  platform::Result<std::int64_t> FileSize(std::u16string_view) override { NotSimulated(); }
  platform::Status CanOpen(std::u16string_view, std::uint32_t, std::uint32_t) override { NotSimulated(); }
  platform::Result<std::u16string> CreateTemporaryFile(std::u16string_view, std::u16string_view) override {
    NotSimulated();
  }
  platform::Result<int> CountDirectoryEntries(std::u16string_view, int) override { NotSimulated(); }
  std::string ReadFileContent(std::u16string_view) override { NotSimulated(); }
  std::string ReadFileContentWaiting(std::u16string_view path) override { return ReadFileContent(path); }
  void ReplaceFileContent(std::u16string_view, std::string_view) override { NotSimulated(); }
  platform::Status CanCreateFileBeside(std::u16string_view) override { NotSimulated(); }
  void ShortenFileContent(std::u16string_view, std::string_view) override { NotSimulated(); }
  // No other process holds a file of a simulated disk, and none was ended part way.
  platform::Result<std::vector<std::u16string>> ReplacementLeftovers(std::u16string_view) override {
    return std::vector<std::u16string>{};
  }
  platform::Status RemoveFileWaiting(std::u16string_view path) override {
    platform::Status removed = RemoveFile(path);
    if (removed || !FileAttributes(path)) return {};
    return removed;
  }
  platform::Status CopyWholeFile(std::u16string_view, std::u16string_view, bool) override { NotSimulated(); }
  platform::Status MoveFileEntry(std::u16string_view, std::u16string_view, bool) override { NotSimulated(); }
  platform::Status RenameEntry(std::u16string_view, std::u16string_view) override { NotSimulated(); }
  platform::Result<platform::LocalTime> LastWriteTime(std::u16string_view) override { NotSimulated(); }
  platform::Status SetLastWriteTime(std::u16string_view, const platform::LocalTime&) override {
    NotSimulated();
  }
  platform::Result<std::string> VersionResource(std::u16string_view) override { NotSimulated(); }

  // --- Shell -----------------------------------------------------------------
  // Starts nothing: a test that wants to see the verbs records them in a subclass.
  platform::Status ShellExecuteVerb(std::u16string_view, std::u16string_view) override { return {}; }

  // --- Data protection -------------------------------------------------------
  // A blob names the machine, the user (or "*" for every account of the machine) and
  // the entropy it was sealed for, then its label, and ends with a checksum; unsealing
  // refuses it anywhere else, or once damaged.
  std::u16string machine_name = u"PC-UFFICIO";
  std::function<void()> protect_failure;  // when set, called instead of sealing
  int seal_count = 0;                     // also salts each blob, so no two are alike

  std::string Seal(std::string_view bytes, std::string_view entropy, platform::SealScope scope,
                   std::u16string_view label) override;
  platform::Result<platform::Unsealed> Unseal(std::string_view blob, std::string_view entropy) override;

  // --- Processes -------------------------------------------------------------
  // A private file is kept in memory and a program is not run but recorded, and
  // answers `program_status` (or calls `program_failure` instead). A program is found
  // as "C:\Found\<name>", unless `program_not_found` says why it is not.
  // `private_files_held` counts the files alive now.
  std::function<void()> private_file_failure;   // when set, called instead of making one
  std::vector<std::string> private_file_bytes;  // every private file made, in order
  int private_files_held = 0;
  std::optional<platform::SystemError> program_not_found;
  std::vector<std::u16string> programs_looked_for;
  struct ProgramRun {
    std::u16string program, command_line, variable, value;
    int files_held = 0;      // private files alive while it ran
    std::string file_bytes;  // what the file named by `value` held then
  };
  std::vector<ProgramRun> program_runs;
  std::uint32_t program_status = 0;
  std::function<void()> program_failure;

  std::unique_ptr<platform::HeldFile> CreatePrivateFile(std::string_view bytes) override;
  platform::Result<std::u16string> FindProgram(std::u16string_view name) override;
  std::uint32_t RunProgram(std::u16string_view program, std::u16string_view command_line,
                           std::u16string_view variable, std::u16string_view value) override;

 private:
  [[noreturn]] static void NotSimulated();
  std::uint32_t state_ = 12345;
};

}  // namespace quorvel::testing
