#pragma once

// The platform's names from earlier headers, kept only so that programs written against
// those headers still build. They gathered every concept of the system in one object,
// `Platform`, reached through `Current()`; each concept is now a service of its own
// (platform/services.h), and these forward to the installed services. Deprecated in
// their favour, so that such a program is told what to move to. The library's own code
// never includes this header: the build shows it to no library of the tree, and
// platform/platform.h includes it wherever it is installed.

#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/data_protection.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/processes.h"
#include "platform/result.h"
#include "platform/services.h"
#include "platform/shell.h"

namespace quorvel::platform {

// A result as the earlier members gave it: an answer also turns into an optional, and a
// failure orders before every answer, as an empty optional does.
template <typename T>
class EarlierResult : public Result<T> {
 public:
  EarlierResult(Result<T> result) : Result<T>(std::move(result)) {}  // NOLINT(google-explicit-constructor)
  operator std::optional<T>() const { return this->Answer(); }       // NOLINT(google-explicit-constructor)
  friend std::partial_ordering operator<=>(const EarlierResult& result,
                                           const T& answer) requires std::three_way_comparable<T> {
    if (!result.has_value()) return std::partial_ordering::less;
    return *result <=> answer;
  }
};

// An outcome as the earlier members gave it, which also passes on as a flag.
class EarlierStatus : public Status {
 public:
  EarlierStatus(Status status) : Status(std::move(status)) {}  // NOLINT(google-explicit-constructor)
  operator bool() const noexcept { return has_value(); }       // NOLINT(google-explicit-constructor)
};

// Every member of the nine concepts under its earlier name and signature, each asking
// the service installed for its concept at the moment of the call; those that raised
// an error raise it still.
class [[deprecated("ask for each concept with platform::Use<Concept>()")]] Platform {
 public:
  virtual ~Platform() = default;

  // --- Console
  CodePage AnsiCodePage() { return Use<Console>().AnsiCodePage(); }
  std::string FromUnicode(std::u16string_view text, CodePage code_page) {
    return Use<Console>().FromUnicode(text, code_page).OrRaise<EEncodingError>();
  }
  std::u16string ToUnicode(std::string_view bytes, CodePage code_page) {
    return Use<Console>().ToUnicode(bytes, code_page).OrRaise<EEncodingError>();
  }
  CodePage StandardOutputCodePage() { return Use<Console>().StandardOutputCodePage(); }
  void WriteStandardOutput(std::string_view bytes) {
    Use<Console>().WriteStandardOutput(bytes).OrRaise<EInOutError>();
  }
  CodePage StandardErrorCodePage() { return Use<Console>().StandardErrorCodePage(); }
  void WriteStandardError(std::string_view bytes) {
    Use<Console>().WriteStandardError(bytes).OrRaise<EInOutError>();
  }
  bool StandardInputIsConsole() { return Use<Console>().StandardInputIsConsole(); }
  std::u16string ReadConsolePassword(std::u16string_view prompt) {
    return Use<Console>().ReadConsolePassword(prompt).OrRaise<EInOutError>();
  }
  std::string ReadStandardInputLine() {
    return Use<Console>().ReadStandardInputLine().OrRaise<EInOutError>();
  }
  void DebugOutput(std::u16string_view text) { Use<Console>().DebugOutput(text); }
  // --- Clipboard
  void SetClipboardText(std::u16string_view text) {
    if (const Status set = Use<Clipboard>().SetClipboardText(text); !set)
      RaiseClipboardFailure(set.Failure());
  }
  // --- Environment
  EarlierResult<std::u16string> ExpandEnvironment(std::u16string_view text) {
    return Use<Environment>().ExpandEnvironment(text);
  }
  EarlierResult<std::u16string> EnvironmentVariable(std::u16string_view name) {
    return Use<Environment>().EnvironmentVariable(name);
  }
  EarlierResult<std::u16string> ShellFolder(int csidl) { return Use<Environment>().ShellFolder(csidl); }
  std::u16string ModuleFileName() { return Use<Environment>().ModuleFileName().OrRaise(); }
  std::u16string WindowsDirectory() { return Use<Environment>().WindowsDirectory().OrRaise(); }
  std::u16string CommandLine() { return Use<Environment>().CommandLine(); }
  // --- Machine
  EarlierResult<std::u16string> UserName() { return Use<Machine>().UserName(); }
  EarlierResult<bool> RunsAsSystemAccount() { return Use<Machine>().RunsAsSystemAccount(); }
  EarlierResult<std::u16string> DnsDomainName() { return Use<Machine>().DnsDomainName(); }
  std::u16string LocalIPv4Address() { return Use<Machine>().LocalIPv4Address().OrRaise<ESocketError>(); }
  unsigned DriveType(std::u16string_view root) { return Use<Machine>().DriveType(root); }
  EarlierResult<std::uint32_t> VolumeSerialNumber(std::u16string_view root) {
    return Use<Machine>().VolumeSerialNumber(root);
  }
  std::uint32_t RandomBelow(std::uint32_t n) { return Use<Machine>().RandomBelow(n); }
  // --- Locale
  std::u16string UpperCase(std::u16string_view text) { return Use<Locale>().UpperCase(text); }
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return Use<Locale>().EqualIgnoringCase(a, b);
  }
  bool IsLetter(char16_t c) { return Use<Locale>().IsLetter(c); }
  bool EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return Use<Locale>().EqualOrdinalIgnoringCase(a, b);
  }
  LocalTime Now() { return Use<Locale>().Now(); }
  std::u16string ShortDate(const LocalTime& moment) { return Use<Locale>().ShortDate(moment); }
  std::u16string LongTime(const LocalTime& moment) { return Use<Locale>().LongTime(moment); }
  std::u16string DayName(int day_of_week, bool abbreviated) {
    return Use<Locale>().DayName(day_of_week, abbreviated);
  }
  std::u16string MonthName(int month, bool abbreviated) {
    return Use<Locale>().MonthName(month, abbreviated);
  }
  EarlierResult<Locale::TimeZoneState> TimeZone() { return Use<Locale>().TimeZone(); }
  std::u16string ThousandSeparator() { return Use<Locale>().ThousandSeparator(); }
  std::u16string DecimalSeparator() { return Use<Locale>().DecimalSeparator(); }
  std::u16string Translate(std::u16string_view identifier) { return Use<Locale>().Translate(identifier); }
  // --- Files
  EarlierResult<std::uint32_t> FileAttributes(std::u16string_view path) {
    return Use<Files>().FileAttributes(path);
  }
  EarlierStatus RemoveFile(std::u16string_view path) { return Use<Files>().RemoveFile(path); }
  bool NamesDevice(std::u16string_view path) { return Use<Files>().NamesDevice(path); }
  EarlierStatus RemoveEmptyFolder(std::u16string_view path) { return Use<Files>().RemoveEmptyFolder(path); }
  EarlierStatus MakeFolder(std::u16string_view path) { return Use<Files>().MakeFolder(path); }
  EarlierResult<std::int64_t> FileSize(std::u16string_view path) { return Use<Files>().FileSize(path); }
  EarlierStatus CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) {
    return Use<Files>().CanOpen(path, access_rights, share_mode);
  }
  EarlierResult<std::u16string> CreateTemporaryFile(std::u16string_view folder, std::u16string_view prefix) {
    return Use<Files>().CreateTemporaryFile(folder, prefix);
  }
  EarlierResult<int> CountDirectoryEntries(std::u16string_view pattern, int limit) {
    return Use<Files>().CountDirectoryEntries(pattern, limit);
  }
  EarlierResult<std::u16string> LinkedFilePath(std::u16string_view path) {
    return Use<Files>().LinkedFilePath(path);
  }
  std::string ReadFileContent(std::u16string_view path) {
    return Use<Files>().ReadFileContent(path).OrRaise<EInOutError>();
  }
  std::string ReadFileContentWaiting(std::u16string_view path) {
    return Use<Files>().ReadFileContentWaiting(path).OrRaise<EInOutError>();
  }
  void ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
    Use<Files>().ReplaceFileContent(path, bytes).OrRaise<EInOutError>();
  }
  EarlierStatus CanCreateFileBeside(std::u16string_view path) {
    return Use<Files>().CanCreateFileBeside(path);
  }
  void ShortenFileContent(std::u16string_view path, std::string_view bytes) {
    Use<Files>().ShortenFileContent(path, bytes).OrRaise<EInOutError>();
  }
  EarlierResult<std::vector<std::u16string>> ReplacementLeftovers(std::u16string_view path) {
    return Use<Files>().ReplacementLeftovers(path);
  }
  EarlierStatus RemoveFileWaiting(std::u16string_view path) { return Use<Files>().RemoveFileWaiting(path); }
  EarlierStatus CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) {
    return Use<Files>().CopyWholeFile(source, target, replace);
  }
  EarlierStatus MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) {
    return Use<Files>().MoveFileEntry(source, target, replace);
  }
  EarlierStatus RenameEntry(std::u16string_view old_name, std::u16string_view new_name) {
    return Use<Files>().RenameEntry(old_name, new_name);
  }
  EarlierResult<LocalTime> LastWriteTime(std::u16string_view path) {
    return Use<Files>().LastWriteTime(path);
  }
  EarlierStatus SetLastWriteTime(std::u16string_view path, const LocalTime& utc) {
    return Use<Files>().SetLastWriteTime(path, utc);
  }
  EarlierResult<std::string> VersionResource(std::u16string_view path) {
    return Use<Files>().VersionResource(path);
  }
  // --- Shell
  EarlierStatus ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) {
    return Use<Shell>().ShellExecuteVerb(verb, path);
  }
  // --- Data protection
  std::string Seal(std::string_view bytes, std::string_view entropy, SealScope scope,
                   std::u16string_view label) {
    return Use<DataProtection>().Seal(bytes, entropy, scope, label).OrRaise<EProtectionError>();
  }
  EarlierResult<Unsealed> Unseal(std::string_view blob, std::string_view entropy) {
    Result<Unsealed> unsealed = Use<DataProtection>().Unseal(blob, entropy);
    if (!unsealed && unsealed.Failure().code == kNoDataProtection)
      Raise<EProtectionError>(unsealed.Failure());
    return unsealed;
  }
  std::string ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) {
    return Use<DataProtection>().ProtectForCurrentUser(bytes, entropy).OrRaise<EProtectionError>();
  }
  EarlierResult<std::string> UnprotectForCurrentUser(std::string_view blob, std::string_view entropy) {
    Result<Unsealed> unsealed = Unseal(blob, entropy);
    if (!unsealed) return Result<std::string>(unsealed.Failure());
    return Result<std::string>(std::move(unsealed->bytes));
  }
  // --- Processes
  std::unique_ptr<HeldFile> CreatePrivateFile(std::string_view bytes) {
    return Use<Processes>().CreatePrivateFile(bytes).OrRaise();
  }
  EarlierResult<std::u16string> FindProgram(std::u16string_view name) {
    return Use<Processes>().FindProgram(name);
  }
  std::uint32_t RunProgram(std::u16string_view program, std::u16string_view command_line,
                           std::u16string_view variable, std::u16string_view value) {
    const ProgramEnd end = Use<Processes>().RunProgram(program, command_line, variable, value).OrRaise();
    if (end.lost) Raise<EWaitError>(*end.lost);
    return end.status;
  }
};

// Pragmas around the uses below: the names are deprecated for their callers, not here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace detail {
inline Platform* installed_platform = nullptr;
}  // namespace detail

// The platform that Install last gave, through which the earlier code reached the
// system. Its members ask the installed services.
[[deprecated("ask for each concept with platform::Use<Concept>()")]] inline Platform& Current() {
  if (detail::installed_platform == nullptr) detail::NoServiceInstalled();
  return *detail::installed_platform;
}

// Records `platform` as the one Current() answers and returns the one it replaces. The
// services themselves are installed by whoever made `platform` (the Win32 one installs
// the Win32 services).
[[deprecated("install each concept with platform::Install<Concept>()")]] inline Platform* Install(
    Platform* platform) {
  Platform* previous = detail::installed_platform;
  detail::installed_platform = platform;
  return previous;
}

// Install for the lifetime of a scope.
class [[deprecated("install each concept with platform::ScopedService<Concept>")]] ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform & platform) : previous_(Install(&platform)) {}
  ~ScopedPlatform() { Install(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

#pragma GCC diagnostic pop

}  // namespace quorvel::platform
