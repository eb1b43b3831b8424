// A program of another team built on the installed library, the way such programs use
// it: <windows.h> comes first on purpose, then every header the library installs, and
// every public member is called once. A name that the system headers make a macro
// (DeleteFile, GetFileVersionInfo) would turn a call into another name here, and the
// build or the link would fail.
//
// It works in a folder of its own under %TEMP% and removes it at the end. The shell
// members are asked about a file and a folder that do not exist, so nothing is ever
// opened or printed; the password-file members write a file in that folder, never the
// user's own.
//
// Output: a few "name: value" lines for the test to compare, a line "wrong: what" for
// each result that is not what the library promises, and the closing count.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/debug_trace.h"
#include "base/file_attributes.h"
#include "base/install_dirs.h"
#include "base/path_macros.h"
#include "base/system_info.h"
#include "base/text_file.h"
#include "base/xor_hex.h"
#include "converting/compat.h"
#include "converting/converting.h"
#include "converting/text.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/credential_code.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "io/io_messages.h"
#include "io/io_utils.h"
#include "io/version_resource.h"
#include "password_file/format.h"
#include "password_file/password_file.h"
#include "plain/hex.h"
#include "plain/path_parts.h"
#include "plain/utf8.h"
#include "platform/clipboard.h"
#include "platform/compat.h"
#include "platform/console.h"
#include "platform/data_protection.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/message_catalogue.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "platform/result.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/win32/compat.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_services.h"
#include "tool/command_line.h"
#include "tool/compat.h"
#include "tool/console.h"
#include "tool/password_file.h"
#include "tool/password_file_format.h"
#include "tool/quorvel.h"

// In earlier_names.cpp, which sees converting/text.h alone.
bool EarlierNamesAnswerAsBefore();

namespace {

using namespace quorvel;
namespace os = quorvel::platform;

// Every call of Check raises the first counter and a failed one raises the second as well. wmain
// prints both at the end and takes its exit status from the second alone.
int checks = 0;
int wrong = 0;

std::string Utf8(const std::u16string& text) {
  const std::wstring wide(text.begin(), text.end());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

// Writes by length, so a null inside the text does not cut the line short. The flush hands the
// line over at once, which keeps it in order with output that reaches the same handle without
// passing through stdio.
void Print(const std::u16string& text) {
  const std::string bytes = Utf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// Records a failure and goes on, so one run reports every wrong result it meets. It does not stop
// the caller: a step that needs an earlier one to have worked must guard itself, as the conditions
// joined with && below do.
void Check(bool ok, const char* what) {
  ++checks;
  if (!ok) {
    ++wrong;
    std::printf("wrong: %s\n", what);
    std::fflush(stdout);
  }
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// A credential code is ASCII bytes; the decoder takes the argument as text.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The members of the Win32 platform, each called straight, as a program that installs
// it may.
void CallPlatform(os::Win32Platform& system, const std::u16string& folder) {
  // Holds because wmain has installed this very object before the call. Installing it a second
  // time answers the object it replaces, which is the same one, so the installation is left as it
  // was.
  Check(&os::Current() == &system, "Current answers the installed platform");
  Check(os::Install(&system) == &system, "Install answers the platform it replaces");

  Check(system.AnsiCodePage() != 0, "AnsiCodePage");
  Check(system.FromUnicode(u"abc", 1252) == "abc", "FromUnicode");
  Check(system.ToUnicode("abc", 1252) == u"abc", "ToUnicode");
  Check(system.StandardOutputCodePage() != 0, "StandardOutputCodePage");
  system.WriteStandardOutput("raw: written\r\n");
  // The clipboard belongs to the whole session and another program may hold it open, so a refusal
  // is printed and not counted as wrong. When the call succeeds, it replaces what the user had
  // there.
  try {
    system.SetClipboardText(u"quorvel consumer");
  } catch (const Error& error) {
    Print(u"clipboard refused: " + error.Message());
  }
  Check(system.RandomBelow(10) < 10, "RandomBelow");
  system.DebugOutput(u"quorvel consumer: debugger output");

  // The test for a value comes first, because the two after it read through the optional. A
  // percent sign left in the answer would mean that the variable was not expanded.
  const std::optional<std::u16string> temp = system.ExpandEnvironment(u"%TEMP%");
  Check(temp && !temp->empty() && temp->find(u'%') == std::u16string::npos, "ExpandEnvironment");
  Check(!system.UserName().value_or(u"").empty(), "UserName");
  (void)system.DnsDomainName();
  // Two outcomes are kept apart here: an empty answer counts as wrong, while an Error, as on a
  // machine without a network, is only printed.
  try {
    Check(!system.LocalIPv4Address().empty(), "LocalIPv4Address");
  } catch (const Error& error) {
    Print(u"no IPv4 address: " + error.Message());
  }
  // Expects the machine that runs this to have a fixed drive C:.
  Check(system.DriveType(u"C:\\") == os::kDriveFixed, "DriveType");
  (void)system.VolumeSerialNumber(u"C:\\");
  Check(system.ShellFolder(os::csidl::kAppData).has_value(), "ShellFolder");
  // Ties the program to its file name: built under another name, this check fails, and so do those
  // of GetExeName in CallBase.
  Check(system.ModuleFileName().ends_with(u"consumer.exe"), "ModuleFileName");
  Check(!system.WindowsDirectory().empty(), "WindowsDirectory");

  Check(system.UpperCase(u"abc") == u"ABC", "UpperCase");
  Check(system.EqualIgnoringCase(u"ABC", u"abc"), "EqualIgnoringCase");
  // U+00AD, the soft hyphen, is normally invisible, and comparisons by language rules may skip it.
  // An ordinal comparison must see it as one more unit, so the second pair has to differ although
  // it looks the same.
  Check(system.EqualOrdinalIgnoringCase(u"Belmoro_Connect", u"BELMORO_CONNECT") &&
            !system.EqualOrdinalIgnoringCase(u"belmoro\u00AD_connect", u"belmoro_connect"),
        "EqualOrdinalIgnoringCase");
  Check(system.EnvironmentVariable(u"SystemRoot").has_value() &&
            !system.EnvironmentVariable(u"QUORVEL_CONSUMER_UNSET_VARIABLE").has_value(),
        "EnvironmentVariable");
  // The test gives an empty standard input: one empty line, read without a prompt.
  if (!system.StandardInputIsConsole())
    Check(system.ReadStandardInputLine().empty(), "ReadStandardInputLine");
  // Reading a typed password needs a console; taken by address so that it links.
  Check(&quorvel::platform::Win32Platform::ReadConsolePassword != nullptr, "ReadConsolePassword");
  Check(system.IsLetter(u'a') && !system.IsLetter(u'1'), "IsLetter");
  // The time is read once, so the range checks and both formatted texts speak of the same moment.
  const os::LocalTime now = system.Now();
  Check(now.year >= 2024 && now.month >= 1 && now.month <= 12, "Now");
  Check(!system.ShortDate(now).empty() && !system.LongTime(now).empty(), "ShortDate and LongTime");
  Check(!system.DayName(0, false).empty() && !system.MonthName(1, true).empty(), "DayName and MonthName");
  Check(system.Translate(u"not a message of the catalogue") == u"not a message of the catalogue",
        "Translate");

  const std::u16string data = folder + u"\\platform.txt";
  // A folder without attributes counts as 0, which has no directory bit, so a missing folder fails
  // the check and nothing reads an empty optional.
  Check((system.FileAttributes(folder).value_or(0) & os::attribute::kDirectory) != 0, "FileAttributes");
  // The && fixes the order: the folder is made first and is still empty when it is removed. It
  // also keeps it out of the count of entries further down.
  Check(system.MakeFolder(folder + u"\\made") && system.RemoveEmptyFolder(folder + u"\\made"),
        "MakeFolder and RemoveEmptyFolder");
  // These five bytes are what the next checks read, measure and open, and the file stays as the
  // source for the copy and the time checks below.
  system.ReplaceFileContent(data, "hello");
  Check(system.ReadFileContent(data) == "hello", "ReplaceFileContent and ReadFileContent");
  Check(system.FileSize(data) == 5, "FileSize");
  Check(system.CanOpen(data, os::access::kRead, os::share::kRead), "CanOpen");
  // The call leaves a real file behind, so the check removes it through the name it was given.
  // Without a name nothing is removed and the check fails.
  const std::optional<std::u16string> temporary = system.CreateTemporaryFile(folder, u"tmp");
  Check(temporary && system.RemoveFile(*temporary), "CreateTemporaryFile and RemoveFile");
  // In a freshly made folder platform.txt is the one entry left by now, since "made" and the
  // temporary file are gone. The count reaches three because "." and ".." match the pattern as
  // well.
  Check(system.CountDirectoryEntries(folder + u"\\*", 100) >= 3, "CountDirectoryEntries");
  (void)system.ThousandSeparator();
  Check(!system.DecimalSeparator().empty(), "DecimalSeparator");
  // The three checks form a chain: the copy is moved, then the moved file is renamed, so a failure
  // in one brings down those after it. The target names are new in this folder, so nothing here
  // depends on how an existing target is treated.
  Check(system.CopyWholeFile(data, folder + u"\\copied.txt", false), "CopyWholeFile");
  Check(system.MoveFileEntry(folder + u"\\copied.txt", folder + u"\\moved.txt", false), "MoveFileEntry");
  Check(system.RenameEntry(folder + u"\\moved.txt", folder + u"\\renamed.txt"), "RenameEntry");
  Check(system.LastWriteTime(data).has_value(), "LastWriteTime");
  // The fields run year, month, day, day of the week with Sunday as 0, then hour and the smaller
  // units: 2 January 2020 was a Thursday, hence the 4 before the hour 12.
  Check(system.SetLastWriteTime(data, {2020, 1, 2, 4, 12, 0, 0, 0}), "SetLastWriteTime");
  (void)system.TimeZone();
  Check(system.VersionResource(system.WindowsDirectory() + u"\\system32\\kernel32.dll").has_value(),
        "VersionResource");
  // A file that does not exist: the shell has nothing to open, and no window shows.
  system.ShellExecuteVerb(u"open", folder + u"\\no such file.txt");
  // Sealing and opening must use the same second text. The comparison sits inside the try, so a
  // wrong text counts as wrong, while a refusal by the system is only printed.
  try {
    const std::string sealed = system.ProtectForCurrentUser("secret", "entropy");
    Check(system.UnprotectForCurrentUser(sealed, "entropy") == "secret", "ProtectForCurrentUser");
  } catch (const Error& error) {
    Print(u"data protection refused: " + error.Message());
  }
}

void CallPlatformTypes() {
  // The message keeps its full text, but what() is a narrow string in which the letter outside
  // ASCII becomes a question mark. Code that shows an error to the user should therefore take
  // Message().
  const Error error(u"EMine", u"mine \u00E8");
  Check(error.ClassName() == u"EMine" && error.Message() == u"mine \u00E8" &&
            std::string(error.what()) == "EMine: mine ?",
        "Error");
  Check(EOutOfMemory().ClassName() == u"EOutOfMemory", "EOutOfMemory");
  Check(os::EClipboardException(u"busy").Message() == u"busy", "EClipboardException");
  Check(os::EOutOfResources().ClassName() == u"EOutOfResources", "EOutOfResources");
  Check(os::EInOutError(u"disk").ClassName() == u"EInOutError", "EInOutError");
  Check(os::MessageId(u"id") == u"id", "MessageId");

  // A lookup in an empty catalogue answers nothing, and content that is not a catalogue parses to
  // an empty one, so neither case needs a catch here.
  const os::MessageCatalogue empty;
  Check(empty.size() == 0 && !empty.Find(u"a"), "MessageCatalogue");
  Check(os::MessageCatalogue::Parse("not a catalogue").size() == 0, "MessageCatalogue::Parse");
  // The encoding after the dot is dropped, and the list runs from the exact language to the
  // general one: "en_US.UTF-8" gives "en_US", then "en".
  Check(os::CatalogueLanguages(u"en_US.UTF-8") == std::vector<std::u16string>{u"en_US", u"en"},
        "CatalogueLanguages");
}

// The seam as a program written now reaches it: one concept at a time, each answer a
// Result or a Status, an error raised only where the program asks for one.
void CallServices(const std::u16string& folder) {
  os::Files& files = os::Use<os::Files>();
  const std::u16string data = folder + u"\\services.txt";
  Check(static_cast<bool>(files.ReplaceFileContent(data, "services")), "Use<Files> and ReplaceFileContent");
  // Unwraps the value on success. The type in angle brackets is the exception a failure would
  // raise, so the caller picks the class at the point of use.
  Check(files.ReadFileContent(data).OrRaise<os::EInOutError>() == "services", "Result::OrRaise");
  const os::Result<std::string> missing = files.ReadFileContent(folder + u"\\no such file.txt");
  // The failure is read only after !missing has shown that there is one. Its message is the
  // context, which names the path, followed directly by the system's description; the code stays
  // apart as a number.
  Check(!missing && missing.Failure().code == ERROR_FILE_NOT_FOUND &&
            missing.Failure().Message() ==
                os::CannotOpenContext(folder + u"\\no such file.txt") + missing.Failure().description,
        "a failure's code, context and description");
  try {
    // Raise must not return, so the line after it is reached only when it did, and counts that as
    // wrong. The handler then checks that code and message survive the step from a failure to an
    // exception.
    os::Raise<os::EInOutError>(missing.Failure());
    Check(false, "Raise");
  } catch (const os::EInOutError& error) {
    Check(error.Code() == ERROR_FILE_NOT_FOUND && error.Message() == missing.Failure().Message(), "Raise");
  }
  try {
    // The parts are code, description and context. The text puts the context before the
    // description and leaves the number 5 out.
    os::RaiseClipboardFailure({5, u"Access is denied.", std::u16string(os::kCannotOpenClipboard)});
  } catch (const os::EClipboardException& error) {
    Check(error.Message() == u"Cannot open clipboard: Access is denied.", "RaiseClipboardFailure");
  }
  // A concept replaced for a scope, the others left as installed.
  class Zone : public os::Win32Locale {
   public:
    // Only this member differs from the Win32 locale. The plain SystemError turns into a failed
    // Result on return, which is how a replacement reports an error without throwing.
    os::Result<TimeZoneState> TimeZone() override { return os::SystemError{1, u"no zone"}; }
  } zone;
  {
    // The replacement lasts as long as this object, hence the block of its own. The zone is
    // declared outside the block and so outlives its installation. The check wants both the same
    // address and the overridden answer, which a failed Result shows as false.
    const os::ScopedService<os::Locale> installed(zone);
    Check(&os::Use<os::Locale>() == &zone && !os::Use<os::Locale>().TimeZone(), "ScopedService");
  }
  Check(&os::Use<os::Locale>() != &zone, "ScopedService puts the previous one back");
  // Runs cmd with one extra environment variable, QUORVEL_X set to 1, and waits for its end. The
  // status 3 comes from "exit 3", so it shows that the child's own exit code is passed back.
  const os::Result<os::ProgramEnd> end = os::Use<os::Processes>().RunProgram(
      os::Use<os::Processes>().FindProgram(u"cmd").OrRaise(), u"cmd /c exit 3", u"QUORVEL_X", u"1");
  Check(end && end->status == 3 && !end->lost, "RunProgram's end");
  static_cast<void>(files.RemoveFile(data));
}

void CallBase(os::Win32Platform& system, const std::u16string& folder) {
  Check(TraceLevel == 1, "TraceLevel");
  DebugTrace(u"quorvel consumer: trace");
  // Each argument must match its conversion: text for %s, a 64-bit integer for %d. The next check
  // passes a floating value for %g through a span, for callers whose arguments are not known as a
  // list when the program is built.
  Check(SafeFormat(u"%s/%d", {u"a", std::int64_t{1}}) == u"a/1", "SafeFormat");
  const std::vector<FormatArgument> arguments = {2.5};
  Check(SafeFormat(u"%g", std::span<const FormatArgument>(arguments)) == u"2.5", "SafeFormat of a span");
  Check(ReplaceTextIgnoreCase(u"Abc abc", u"ABC", u"x") == u"x x", "ReplaceTextIgnoreCase");
  // The position counts from 1 and is both input and output. In "a;b" the first call takes "a" at
  // 1, steps over the separator at 2 and leaves 3; the && makes sure that 3 is read after the
  // call. The next check goes on from there and gets "b", so the two must stay in this order.
  std::int32_t position = 1;
  Check(ExtractTokenBySet(u"a;b", position, CharSetOf(u";")) == u"a" && position == 3, "ExtractTokenBySet");
  Check(ExtractToken(u"a;b", position, u';') == u"b", "ExtractToken");

  // The work folder is a folder, not a file; nothing of that name is below it.
  Check(file_attributes::IsFolder(folder) && !file_attributes::IsFile(folder), "file_attributes::IsFolder");
  Check(!file_attributes::IsFile(folder + u"\\missing") && !file_attributes::IsFolder(folder + u"\\missing"),
        "file_attributes::IsFile");
  // An empty path answers no even when both numbers are zero and nothing particular is asked of
  // it.
  Check(file_attributes::Has(folder, os::attribute::kDirectory, 0) && !file_attributes::Has(u"", 0, 0),
        "file_attributes::Has");

  // Nothing configures an installation in the work folder.
  Check(GetLauncherDir(u"ServerDir", folder, false).empty(), "GetLauncherDir");
  // This relies on the call just before it, which stored its empty answer. A stored empty text is
  // not the same as no entry: the lookup answers an optional that holds u"" here, and one that
  // holds nothing after the reset below.
  Check(LauncherDirCacheEntry(LauncherDirKey(u"ServerDir", folder, false)) == u"", "LauncherDirCacheEntry");
  // The key joins the name, the folder as given and the flag, with a blank between them; false is
  // written as "N". The folder is not normalised in it, so its closing backslash is part of the
  // key.
  Check(LauncherDirKey(u"ServerDir", u"C:\\Prog\\", false) == u"ServerDir C:\\Prog\\ N", "LauncherDirKey");
  Check(GetServerDir(folder, true).empty() && GetLocalDir(folder, false).empty(),
        "GetServerDir and GetLocalDir");
  (void)GetServerDir(false);
  Check(GetConfigurationFolder(folder) == folder + u"\\", "GetConfigurationFolder");
  ResetLauncherDirCache();
  // After the reset the same key finds no entry at all, where before it found an empty one.
  Check(!LauncherDirCacheEntry(LauncherDirKey(u"ServerDir", folder, false)), "ResetLauncherDirCache");

  // Text in double quotes is copied as it stands, so the hyphen is no pattern. The month 3 comes
  // out as "03" because "mm" asks for two digits.
  Check(FormatDateTime(u"yyyy\"-\"mm", {2024, 3, 5, 2, 0, 0, 0, 0}) == u"2024-03", "FormatDateTime");
  Check(DateTimeMacroTable.size() == 21 && DateTimeMacroTable[0].macro == u"%YEAR%", "DateTimeMacroTable");

  Check(GetSystemDrive().size() == 3 && GetSystemDrive().ends_with(u":\\"), "GetSystemDrive");
  (void)GetDnsDomainName();
  Check(!GetCurrentUserName().empty(), "GetCurrentUserName");
  (void)GetIPAddress();
  Check(GetHDSerialNumber().size() == 9, "GetHDSerialNumber");
  Check(GetShellFolder(os::csidl::kAppData, true).ends_with(u"\\"), "GetShellFolder");
  // The program's folder, with its delimiter, and its file name.
  Check(GetExePath().ends_with(u"\\") && GetExePath() + GetExeName(true) == system.ModuleFileName(),
        "GetExePath");
  Check(GetExeDir() == GetExePath(), "GetExeDir");
  Check(GetExeName(false) == u"consumer" && GetExeName(true) == u"consumer.exe", "GetExeName");
  Check(GetWindowsDir() == system.WindowsDirectory(), "GetWindowsDir");

  // The four bytes are FF FE, the byte order mark of little-endian UTF-16, then 41 00, the letter
  // A. The literal is in two pieces because A is a hex digit and would otherwise be read as part
  // of the escape \xFE. The length 4 is given because the text holds a null byte, at which a plain
  // literal would end.
  Check(DecodeTextFile(std::string_view("\xFF\xFE"
                                        "A\0",
                                        4)) == u"A",
        "DecodeTextFile");
  std::vector<std::u16string> lines;
  // Keeps a copy of each line, since a view need not outlive the call that passes it. It appends
  // to the vector outside, which therefore has to be cleared before the next use.
  const auto collect = [&lines](std::u16string_view line) {
    lines.emplace_back(line);
    return true;
  };
  // CR LF counts as one line break and a single LF as another, so "a\r\n\nb" gives "a", an empty
  // line and "b". The last line arrives although no break follows it.
  ForEachTextLine("a\r\n\nb", collect);
  Check(lines == std::vector<std::u16string>{u"a", u"", u"b"}, "ForEachTextLine");
  const std::u16string ini = folder + u"\\settings.ini";
  system.ReplaceFileContent(ini, "[Section]\r\n Name = v \r\n");
  // Drops the lines of the text before. The file then gives exactly two: the break at its end does
  // not open a third, empty line.
  lines.clear();
  ForEachTextFileLine(ini, collect);
  Check(lines.size() == 2, "ForEachTextFileLine");
  std::vector<std::u16string> entries;
  const auto keep = [&entries](std::u16string_view entry) { entries.emplace_back(entry); };
  // The section is found whatever its case, and the blanks at both ends and around the equals sign
  // are gone: " Name = v " arrives as "Name=v".
  ForEachIniEntry("[Section]\r\n Name = v \r\n", u"section", keep);
  Check(entries == std::vector<std::u16string>{u"Name=v"}, "ForEachIniEntry");
  // Without this the entry from the text above would still be there, and the file's entry would be
  // the second of two.
  entries.clear();
  ForEachIniFileEntry(ini, u"SECTION", keep);
  Check(entries == std::vector<std::u16string>{u"Name=v"}, "ForEachIniFileEntry");

  Check(XorHexEncode(u"", u"abc") == u"616263", "XorHexEncode");
  Check(XorHexDecode(u"k", XorHexEncode(u"k", u"text")) == u"text", "XorHexDecode");
}

// The helpers below the platform, which need no platform installed.
void CallPlain() {
  using plain::HexCase;
  Check(plain::HexDigit(11, HexCase::kLower) == 'b' && plain::HexDigit(11, HexCase::kUpper) == 'B',
        "HexDigit");
  // WriteHexByte puts two digits into places that must exist already, hence the dots. Starting at
  // index 1, the byte 3C gives "z3c" and leaves the z alone; 0A keeps its leading zero.
  std::string bytes = "z..";
  plain::WriteHexByte(&bytes[1], 0x3C, HexCase::kLower);
  std::u16string units = u"..";
  plain::WriteHexByte(units.data(), 0x0A, HexCase::kUpper);
  Check(bytes == "z3c" && units == u"0A", "WriteHexByte");
  // The last argument is the least number of digits: 2A is "2A" without it and "002a" with 4.
  Check(plain::HexNumber(0x2A, HexCase::kUpper) == u"2A" &&
            plain::HexNumber(0x2A, HexCase::kLower, 4) == u"002a",
        "HexNumber");
  Check(plain::HexDigitValue(u'b') == 11 && plain::HexDigitValue(u'g') == -1, "HexDigitValue");
  // An empty text has no digits and is refused. Without a case both are accepted, mixed too; with
  // one, a letter of the other case is refused.
  Check(plain::IsHexDigits(u"aF09") && !plain::IsHexDigits(u"") &&
            plain::IsHexDigits(u"1F", HexCase::kUpper) && !plain::IsHexDigits(u"1f", HexCase::kUpper),
        "IsHexDigits");
  // C3 A9 is a whole two-byte character. E9 alone opens a sequence whose other bytes never come,
  // so a text in a single-byte code page is told apart here.
  Check(plain::IsUtf8("caf\xC3\xA9") && !plain::IsUtf8("caf\xE9"), "IsUtf8");
  // C0 AF is an overlong spelling of the slash, which UTF-8 forbids. The answer is then empty
  // instead of a text with a slash in it.
  Check(plain::Utf16FromUtf8("caf\xC3\xA9") == u"caf\u00E9" && !plain::Utf16FromUtf8("\xC0\xAF"),
        "Utf16FromUtf8");
  using plain::PathSeparators;
  // The answer is the index just after the last separator: 2 in "C:b", where the colon belongs to
  // a drive, and 3 in "ab:c", where any colon counts.
  Check(plain::NameStart(u"C:b", PathSeparators::kSlashesAndDrive) == 2 &&
            plain::NameStart(u"ab:c", PathSeparators::kSlashesAndColon) == 3,
        "NameStart");
  // The same path gives two names: with the backslash alone as separator the slash is an ordinary
  // character and "a/b" stays whole.
  Check(plain::LastName(u"C:\\a/b", PathSeparators::kBackslash) == u"a/b" &&
            plain::LastName(u"C:\\a/b", PathSeparators::kSlashesAndDrive) == u"b",
        "LastName");
  // The folder keeps the separator that ends it, here the colon and not the earlier backslash.
  Check(plain::FolderOf(u"C:\\a\\b:s", PathSeparators::kBackslashAndColon) == u"C:\\a\\b:", "FolderOf");
  Check(plain::kLongestName == 255, "kLongestName");
}

void CallConverting() {
  Check(CharSetOf(u"*?").test(u'*'), "CharSetOf");
  // A moment is a number of days counted from 30 December 1899, with the time of day as the
  // fraction. Noon on the day after is therefore 1 + 12/24 = 1.5, and the next check turns the
  // half day back into the hour 12.
  Check(ToDateTimeValue({1899, 12, 31, 0, 12, 0, 0, 0}) == 1.5, "ToDateTimeValue");
  Check(FromDateTimeValue(1.5).hour == 12, "FromDateTimeValue");
  // The last day counts up to its end, so a time at three quarters of it is still in range; a
  // whole day before the first is not.
  Check(IsDateTimeValueInRange(kLastDayValue + 0.75) && !IsDateTimeValueInRange(kFirstDayValue - 1),
        "IsDateTimeValueInRange");
  Check(BoolToSN(true) == u"S" && BoolToSN(false) == u"N", "BoolToSN");
  Check(TextAfterChar(u"a=b", u'=') == u"b" && TextBeforeChar(u"a=b", u'=') == u"a",
        "TextAfterChar and TextBeforeChar");
  Check(IsHexString(u"aF0") && !IsHexString(u"g"), "IsHexString");
  Check(IsAllLetters(u"abc") && !IsAllLetters(u"a1"), "IsAllLetters");
  Check(ContainsAnyCharOf(u"a*", CharSetOf(u"*")), "ContainsAnyCharOf");
  Check(RemoveChars(u"a-b", u"-") == u"ab", "RemoveChars");
  Check(ReplaceChars(u"a-b", u"-", u'_') == u"a_b", "ReplaceChars");
  Check(RemoveControlChars(u"a\tb") == u"ab", "RemoveControlChars");
  Check(TextStartsWith(u"Hello", u"HE") && TextEndsWith(u"Hello", u"LO") &&
            !TextStartsWith(u"Hello", u"LO") && !TextEndsWith(u"Hello", u"HE"),
        "TextStartsWith and TextEndsWith");
  // The earlier names of compat.h, which a program written against earlier headers
  // still calls; the build says which names to use instead, and this program calls
  // them on purpose, so that warning is set aside here alone.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  Check(TextStartsWithIgnoreCase(u"Hello", u"HE") && TextEndsWithIgnoreCase(u"Hello", u"LO") &&
            !TextStartsWithIgnoreCase(u"Hello", u"LO") && !TextEndsWithIgnoreCase(u"Hello", u"HE"),
        "TextStartsWithIgnoreCase and TextEndsWithIgnoreCase");
  Check(EarlierNamesAnswerAsBefore(), "the earlier names from converting/text.h alone");
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  // The second argument is the step to round to, and the mode may be given as a number. 2.5 lies
  // halfway between two steps of 1, so the modes 4 and 5 part here: one gives 2, the other 3.
  Check(RoundWithMode(2.5L, 1, 4) == 2 && RoundWithMode(2.5L, 1, 5) == 3, "RoundWithMode");
  // With a step of 5, 7.5 is one and a half steps, and rounding up makes it two, so 10. Down means
  // towards zero: -7.5 becomes -7, where a floor would give -8.
  Check(RoundWithMode(7.5L, 5, RoundingMode::kUp) == 10 && RoundWithMode(-7.5L, 1, RoundingMode::kDown) == -7,
        "RoundWithMode by RoundingMode");
  Check(TrimBlanksAndControls(u" \tvalue\r") == u"value", "TrimBlanksAndControls");
  Check(DecimalText(-42) == u"-42" && UpperHexText(0x1F, 4) == u"001F", "DecimalText and UpperHexText");
  // The width counts digits and not the sign, so -7 in three places is "-007". It is a minimum:
  // 2026 is not cut to two digits.
  Check(ZeroPaddedDecimalText(-7, 3) == u"-007" && ZeroPaddedDecimalText(2026, 2) == u"2026",
        "ZeroPaddedDecimalText");
  // The folder part keeps its closing backslash, so the two parts joined give the whole path
  // again.
  Check(FolderPart(u"C:\\a\\b.txt") == u"C:\\a\\" && FileNamePart(u"C:\\a\\b.txt") == u"b.txt",
        "FolderPart and FileNamePart");
  Check(SignOf(-3) == -1 && AbsOf(-3) == 3, "SignOf and AbsOf");
  // Days are the unit, so two hours are 2/24. A moment of zero gives an empty text instead of an
  // age of more than a century.
  const double two_hours_ago = ToDateTimeValue(os::Current().Now()) - 2.0 / 24;
  Check(!GetPrettyAge(two_hours_ago, 1).empty() && GetPrettyAge(0, 1).empty(), "GetPrettyAge");
}

// Most of these checks are round trips: what one member writes, its partner must read back with
// the same numbers. A change to one side of a pair therefore shows up here.
void CallCredential() {
  const std::string enciphered = AutokeyEncrypt("line", 1, 2, 3);
  Check(AutokeyDecrypt(enciphered, 1, 2, 3) == "line", "AutokeyEncrypt and AutokeyDecrypt");
  Check(DecryptFromBase64(EncryptToBase64("line", 1, 2, 3), 1, 2, 3) == "line",
        "EncryptToBase64 and DecryptFromBase64");
  // Base64 turns three bytes into four characters and fills up with equals signs: one byte leaves
  // two of them, two bytes leave one.
  Check(Base64Encode("A") == "QQ==" && Base64Decode("QUI=") == "AB", "Base64Encode and Base64Decode");
  try {
    (void)Base64Decode("abc");
    // Reached only when the call above did not throw. Three characters are not a whole group of
    // four, so the decoder must refuse them.
    Check(false, "Base64FormatError");
  } catch (const Base64FormatError& error) {
    Check(error.ClassName() == u"Base64FormatError", "Base64FormatError");
  }

  Check(IsHexText(u"0aF") && !IsHexText(u""), "IsHexText");
  Check(!FindLoginProblem(u"server", u"user", u"pw"), "FindLoginProblem of a good login");
  // The tab inside the user name is the control character. The answer says both which field is at
  // fault and what is wrong with it, so a caller can word its own message.
  const std::optional<LoginProblem> control = FindLoginProblem(u"server", u"us\ter", u"pw");
  Check(control && control->field == LoginField::User && control->fault == LoginFault::Control,
        "FindLoginProblem of a control character");
  const std::string line = CredentialLine(u"server", u"user", u"pw");
  Check(line == "server:*:*:user:pw", "CredentialLine");
  // The decoded line must equal what CredentialLine builds from the same three values, so both
  // ways to a line have to agree on the stars for port and database.
  const DecodeResult decoded = DecodeCredentialCode(Utf16(EncodeCredentialCode(u"server", u"user", u"pw")));
  Check(decoded.outcome == DecodeOutcome::Decoded && decoded.line == line,
        "EncodeCredentialCode and DecodeCredentialCode");
  Check(kMaxCredentialLineBytes > line.size(), "kMaxCredentialLineBytes");

  Check(CharCodesToHex(u"K") == u"4B", "CharCodesToHex");
  // Each character code is multiplied by its place, counted from 1: "AB" gives 65 + 2 * 66 = 197.
  // An empty text sums to 0.
  Check(PositionWeightedSum(u"") == 0 && PositionWeightedSum(u"AB") == 65 + 2 * 66, "PositionWeightedSum");
  Check(LegacyDecrypt(u"abc", u"k").size() == 3, "LegacyDecrypt");

  try {
    // The code is a marker followed by digits, and UnprotectCodeDigits takes the digits alone,
    // which is why the first character is cut off. The system may refuse the protection, and that
    // is printed and not counted.
    const std::string code = EncodeProtectedCode(u"server", u"user", u"pw");
    Check(code.front() == kProtectedCodeMarker, "EncodeProtectedCode");
    Check(UnprotectCodeDigits(Utf16(code.substr(1))) == line, "UnprotectCodeDigits");
  } catch (const Error& error) {
    Print(u"protected code refused: " + error.Message());
  }
}

// Works on one file, note.txt, which is made, measured, copied, dated and finally deleted. The
// order matters: it has to exist, with its five bytes, until the last lines of the function.
void CallIo(os::Win32Platform& system, const std::u16string& folder) {
  const std::u16string file = folder + u"\\note.txt";
  const std::u16string missing = folder + u"\\no such file.txt";
  const std::u16string kernel = GetWindowsDir() + u"\\system32\\kernel32.dll";

  const std::u16string empty_folder = folder + u"\\empty";
  Check(TFyxDirectory::ForceDirectories(empty_folder), "ForceDirectories");
  Check(TFyxDirectory::Exists(empty_folder) && !TFyxDirectory::Exists(folder + u"\\none"),
        "TFyxDirectory::Exists");
  Check(TFyxDirectory::IsWritable(empty_folder), "TFyxDirectory::IsWritable");
  Check(TFyxDirectory::IsEmpty(empty_folder), "TFyxDirectory::IsEmpty");
  // None of the three levels exists before, so the call has to make the parents as well as the
  // last folder.
  Check(CreateFolderLevels(folder + u"\\levels\\one\\two"), "CreateFolderLevels");
  std::u16string msg;
  // The message is filled on success too, and the && makes sure that it is read after the call.
  Check(TFyxDirectory::ExistsEx(empty_folder, msg) && !msg.empty(), "TFyxDirectory::ExistsEx");

  // Written with the system's own calls, so the checks below do not rest on the library's own
  // writing. The share mode 0 bars others from opening the file while the handle is open, so it
  // must be closed before IsInUse and the readability checks.
  const HANDLE handle = CreateFileW(Wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(handle, "12345", 5, &written, nullptr);
  CloseHandle(handle);

  Check(TFyxFile::Exists(file) && !TFyxFile::Exists(folder), "TFyxFile::Exists");
  Check(!TFyxFile::IsInUse(file), "TFyxFile::IsInUse");
  Check(TFyxFile::IsReadable(file) && TFyxFile::IsWritable(file), "TFyxFile::IsReadable and IsWritable");
  (void)TFyxFile::IsExecutable(file);
  // A missing file answers -1, which keeps it apart from an empty file of size 0.
  Check(TFyxFile::GetFileSize(file) == 5 && TFyxFile::GetFileSize(missing) == -1, "TFyxFile::GetFileSize");
  Check(TFyxFile::ContainsAnyWildChar(u"a*.txt") && !TFyxFile::ContainsAnyWildChar(file),
        "TFyxFile::ContainsAnyWildChar");

  const std::u16string copy = folder + u"\\note copy.txt";
  const std::u16string moved = folder + u"\\note moved.txt";
  const std::u16string renamed = folder + u"\\note renamed.txt";
  // Copy, move and rename build on one another, and the deletion ends the chain. The original is
  // only read, so it is still there for the date and size checks.
  Check(TFyxFile::FileCopy(file, copy, false), "TFyxFile::FileCopy");
  Check(TFyxFile::FileIdentici(file, copy), "TFyxFile::FileIdentici");
  Check(TFyxFile::FileMove(copy, moved, false), "TFyxFile::FileMove");
  Check(TFyxFile::RenameFile(moved, renamed) && !TFyxFile::Exists(moved), "TFyxFile::RenameFile");
  // The macro's two spellings reach the member too; the file is already gone for them.
  Check(TFyxFile::DeleteFile(renamed) && !TFyxFile::Exists(renamed), "TFyxFile::DeleteFile");
  Check(!TFyxFile::DeleteFileW(renamed) && !TFyxFile::DeleteFileA(renamed),
        "TFyxFile::DeleteFileW and DeleteFileA");

  const double moment = ToDateTimeValue({2020, 1, 2, 4, 12, 0, 0, 0});
  Check(TFyxFile::SetFileDateTime(file, moment), "TFyxFile::SetFileDateTime");
  // The values are in days, so the tolerance 2.0 / 86400 is two seconds. It leaves room for what
  // is lost between a day count in floating point and the time the file system stores.
  Check(AbsOf(TFyxFile::FileDateTime(file) - moment) < 2.0 / 86400, "TFyxFile::FileDateTime");
  Check(TFyxFile::GetFileDateTime(file) == TFyxFile::FileDateTime(file), "TFyxFile::GetFileDateTime");

  const std::u16string version = TFyxFile::GetFileVersionInfo(kernel);
  Print(u"version of kernel32: " + version);
  Check(!version.empty(), "TFyxFile::GetFileVersionInfo");
  Check(TFyxFile::GetFileVersionInfoW(kernel) == version && TFyxFile::GetFileVersionInfoA(kernel) == version,
        "TFyxFile::GetFileVersionInfoW and GetFileVersionInfoA");
  // Reads the same resource by the second route. A missing resource becomes empty bytes, and the
  // answer could then hardly match the version, which was checked to be non-empty above.
  Check(FirstLanguageString(system.VersionResource(kernel).value_or(""), u"FileVersion") == version,
        "FirstLanguageString");

  // Shell members on a missing file and folder: the answer says so, nothing starts.
  const std::u16string no_file =
      SafeFormat(system.Translate(io_messages::kFileMissingOrInaccessible), {missing});
  // The shell members report by their answer: the text expected is the catalogue's message with
  // the path put in, so it matches in whatever language is in use.
  Check(TFyxFile::ShellExecuteOpen(missing) == no_file, "TFyxFile::ShellExecuteOpen");
  Check(TFyxFile::ShellExecutePrint(missing) == no_file, "TFyxFile::ShellExecutePrint");
  Check(TFyxFile::ShellExecuteOpen(u"") == system.Translate(io_messages::kNoFileGiven),
        "TFyxFile::ShellExecuteOpen of no file");
  std::u16string why;
  // Called for its message alone; the next check wants ShellExecuteOpen to answer the same text.
  TFyxDirectory::ExistsEx(folder + u"\\none", why);
  Check(TFyxDirectory::ShellExecuteOpen(folder + u"\\none") == why && !why.empty(),
        "TFyxDirectory::ShellExecuteOpen");

  Check(TFyxFile::PulisciNomeFile(u"a:b?.txt", false, u"") == u"ab.txt", "TFyxFile::PulisciNomeFile");
  // The number goes before the extension, filled with zeros to four digits. It starts at 1
  // although log.txt itself does not exist.
  Check(TFyxFile::NomeFileProgressivo(folder + u"\\log.txt", 4) == folder + u"\\log_0001.txt",
        "TFyxFile::NomeFileProgressivo");
  // The name has 7 characters, and 12 are added to make it unique.
  Check(TFyxFile::CreateUniqueFileName(u"log.txt").size() == 7 + 12, "TFyxFile::CreateUniqueFileName");
  // The explicit 64-bit type picks the overload that takes a size; the other takes a path and
  // reads the five bytes written above.
  Check(TFyxFile::GetPrettyFileSize(std::int64_t{512}).starts_with(u"512 ") &&
            TFyxFile::GetPrettyFileSize(file).starts_with(u"5 "),
        "TFyxFile::GetPrettyFileSize");

  const TGetInfoOptions options{giIncludeIcon, giMultiLines};
  // The options are kept as a set of bits: two of them give 0x18, which is 8 + 16, so each has a
  // bit of its own. Changing their order would change this number.
  Check(options.Bits() == 0x18 && options.Contains(giIncludeIcon) && !options.Contains(giIgnoreEmpty),
        "TGetInfoOptions");
  Check(TFyxFile::GetInfo(file, {giIncludeIcon}).front() == io_messages::kCheckMark, "TFyxFile::GetInfo");
  Check(TFyxDirectory::GetInfo(empty_folder, {giIncludeIcon}).front() == io_messages::kCheckMark,
        "TFyxDirectory::GetInfo");
  Print(u"report: " + TFyxDirectory::GetInfo(folder + u"\\missing\\deeper", {giIncludeIcon}));
  // Deleting and looking again are two statements because the second must see the effect of the
  // first.
  Print(std::u16string(u"deleted: ") + (TFyxFile::DeleteFile(file) ? u"yes" : u"no"));
  Print(std::u16string(u"still there: ") + (TFyxFile::Exists(file) ? u"yes" : u"no"));
}

void CallTool(const std::u16string& folder) {
  // In code page 850 the letter U+00E8 is the single byte 8A. The page travels with the bytes,
  // since they mean nothing without it.
  const os::EncodedText console = ToConsoleText(u"\u00E8");
  Check(console.bytes == "\x8A" && console.code_page == os::kCodePage850, "ToConsoleText");
  WriteStatusLine(u"status: written");
  WriteTextLine(u"text: written");
  Check(GetPasswordFilePath().ends_with(u"\\postgresql\\pgpass.conf"), "GetPasswordFilePath");
  const std::u16string pgpass = folder + u"\\pgpass.conf";
  // The line has 18 characters, and the file ends it with two CR LF pairs, so 18 + 4 = 22 bytes.
  Check(WritePasswordFile(pgpass, "server:*:*:user:pw") && TFyxFile::GetFileSize(pgpass) == 22,
        "WritePasswordFile");
  Check(RemovePasswordFile(pgpass) && !TFyxFile::Exists(pgpass), "RemovePasswordFile");
  // The same work as a program written now does it: the outcome, then the tool's line.
  Check(ReportOutcome(WriteProgramLine(pgpass, "server:*:*:user:pw")) == ExitStatus::Done,
        "WriteProgramLine and ReportOutcome");
  // The outcome is kept in a variable because it is used twice: a second call would find the file
  // already gone.
  const RemovalOutcome removal = RemoveProgramLine(pgpass);
  Check(removal == RemovalOutcome::Removed && ReportOutcome(removal, pgpass) == ExitStatus::Done &&
            !TFyxFile::Exists(pgpass),
        "RemoveProgramLine");
  Check(RemoveProgramLine(u"").cause == RemovalOutcome::Cause::NoPath, "RemovalOutcome's cause");
  Check(ExitStatus::Refused.Code() == 1 && ExitStatus::OfProgram(5).Code() == 5, "ExitStatus");
  // A backslash before the colon makes it part of the password, so the text splits into five
  // fields and not six, and the backslash is dropped.
  Check(SplitCredentialLine("s:*:*:u:p\\:w") == CredentialFields{"s", "*", "*", "u", "p:w"},
        "SplitCredentialLine");
  const CommandWords words = CommandWords::Of({u"-e", u"z1", u"a b"});
  ArgumentReader in(words);
  // Take moves the reader on, so the order of the conditions is part of the check: after two words
  // one is left. That word holds a blank, and the rest of the line therefore puts it back in
  // quotes.
  Check(in.Take() == u"-e" && in.Take() == u"z1" && in.Left() == 1 && in.RestOfLine() == u"\"a b\"",
        "CommandWords::Of and ArgumentReader");
  Check(RunQuorvel({u"not a code!"}) == static_cast<int>(ExitStatus::Refused), "RunQuorvel");
  // A backslash in the password is doubled so that it reads back as itself, and the line is closed
  // by the two CR LF pairs counted above.
  Check(ContentOfLoginAlone("server:*:*:user:p\\w") == "server:*:*:user:p\\\\w\r\n\r\n",
        "ContentOfLoginAlone");
  // Skips three words, the program's own name included, and returns the rest exactly as typed,
  // quotes and all.
  Check(CommandLineAfter(u"tool.exe -e z1 \"a b\" c", 3) == u"\"a b\" c", "CommandLineAfter");
  Check(ProgramOf(u"\"C:\\a b\\p.exe\" -x") == u"C:\\a b\\p.exe", "ProgramOf");
  // A private file for a program that the system runs here: cmd, whose status comes back.
  os::Platform& system = os::Current();
  // Kept in a variable of the whole function, so the object that holds the file is still alive
  // while the program started below has its path in PGPASSFILE.
  const std::unique_ptr<os::HeldFile> held = system.CreatePrivateFile("server:*:*:user:pw\r\n\r\n");
  Check(TFyxFile::Exists(held->Path()), "CreatePrivateFile");
  const os::Result<std::u16string> cmd = system.FindProgram(u"cmd");
  Check(cmd.has_value() && cmd->ends_with(u"\\cmd.exe"), "FindProgram");
  Check(system.RunProgram(*cmd, u"cmd /c exit 5", u"PGPASSFILE", held->Path()) == 5, "RunProgram");
  Check(!system.CommandLine().empty(), "CommandLine");
}

}  // namespace

int wmain() {
  // Declared before the object that installs it, so it is destroyed after it and outlives its
  // installation. Everything below that goes through os::Current() or os::Use needs this
  // installation first, the macro expansion of the next step included.
  os::Win32Platform system;
  const os::ScopedPlatform installed(system);

  const std::u16string folder = ExpandPathMacros(u"%TEMP%\\quorvel-consumer");
  Print(u"folder: " + folder);
  std::error_code ignored;
  // Clears what an interrupted run may have left, since the checks count entries and expect new
  // names. The form with an error code does not throw on a file system error; whether the folder
  // can be used is checked next.
  std::filesystem::remove_all(std::filesystem::path(Wide(folder)), ignored);
  Check(TFyxDirectory::ForceDirectories(folder), "the work folder is made");

  CallPlatform(system, folder);
  CallPlatformTypes();
  CallServices(folder);
  CallPlain();
  CallBase(system, folder);
  CallConverting();
  CallCredential();
  CallIo(system, folder);
  CallTool(folder);

  // Comes after CallTool has returned and its local objects are gone, the one for the private file
  // among them.
  std::filesystem::remove_all(std::filesystem::path(Wide(folder)), ignored);
  std::printf("checks: %d, wrong: %d\n", checks, wrong);
  return wrong == 0 ? 0 : 1;
}
