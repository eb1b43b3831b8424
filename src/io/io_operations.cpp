// The operations of the file unit: copy, move and rename, the last-write date read,
// set and compared, the version text, and the shell's open and print verbs.

#include "io/io_utils.h"

#include <exception>
#include <optional>

#include "base/debug_trace.h"
#include "base/path_macros.h"
#include "converting/converting.h"
#include "io/io_internal.h"
#include "io/io_messages.h"
#include "io/version_resource.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/services.h"
#include "platform/shell.h"

namespace quorvel {

using io_detail::Say;

namespace {

// Two last-write times this close (a second, short of rounding) are the same time:
// file systems keep times from 100 ns up to 2 s apart, and a copy may round.
constexpr double kSameTimeTolerance = 0.000011574074074;

constexpr double kMinutesPerDay = 1440;

// The minutes to add to a local time for UTC, by the zone's state now; none when the
// system could not tell, or told a state it has no bias for.
std::optional<double> BiasNow(const platform::Result<platform::Locale::TimeZoneState>& zone) {
  using Zone = platform::Locale::TimeZoneState;
  if (!zone) return std::nullopt;
  switch (zone->answer) {
    case Zone::kNoDaylightSaving:
    case Zone::kStandardTime:
      return zone->bias + zone->standard_bias;
    case Zone::kDaylightTime:
      return zone->bias + zone->daylight_bias;
    default:
      return std::nullopt;
  }
}

// Copies onto `target`, or into it under the source's name when it is a folder.
bool CopyInto(std::u16string_view source, std::u16string_view target, bool replace) {
  if (source.empty() || target.empty()) return false;
  std::u16string destination(target);
  if (io_detail::IsFolder(destination)) {
    if (destination.back() != u'\\') destination += u'\\';
    destination += FileNamePart(source);
  }
  return platform::Use<platform::Files>().CopyWholeFile(source, destination, replace).has_value();
}

std::u16string ShellOnFile(std::u16string_view FileName, std::u16string_view verb) {
  const std::u16string path = ExpandPathMacros(FileName);
  if (path.empty()) return Say(io_messages::kNoFileGiven);
  if (!io_detail::IsFile(path)) return Say(io_messages::kFileMissingOrInaccessible, {path});
  // The message does not wait for the shell: whatever the association does, the file
  // was handed over.
  std::u16string message = Say(io_messages::kFileOpened, {path});
  platform::Use<platform::Shell>().ShellExecuteVerb(verb, path);
  return message;
}

}  // namespace

double io_detail::LastWriteOf(std::u16string_view path) {
  if (!IsFile(path)) return 0;
  const platform::Result<platform::LocalTime> written = platform::Use<platform::Files>().LastWriteTime(path);
  return written ? ToDateTimeValue(*written) : 0;
}

bool TFyxFile::FileCopy(std::u16string_view ExistingFileName, std::u16string_view NewFileName,
                        bool ReplaceExisting) {
  try {
    return CopyInto(ExpandPathMacros(ExistingFileName), ExpandPathMacros(NewFileName), ReplaceExisting);
  } catch (const std::exception&) {
    return false;
  }
}

bool TFyxFile::FileMove(std::u16string_view ExistingFileName, std::u16string_view NewFileName,
                        bool ReplaceExisting) {
  try {
    const std::u16string source = ExpandPathMacros(ExistingFileName);
    const std::u16string target = ExpandPathMacros(NewFileName);
    if (platform::Use<platform::Files>().MoveFileEntry(source, target, ReplaceExisting)) return true;
    if (!CopyInto(source, target, ReplaceExisting)) return false;
    // The file has arrived; a source that cannot be deleted stays as a second copy.
    platform::Use<platform::Files>().RemoveFile(source);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TFyxFile::RenameFile(std::u16string_view OldName, std::u16string_view NewName) {
  return platform::Use<platform::Files>()
      .RenameEntry(ExpandPathMacros(OldName), ExpandPathMacros(NewName))
      .has_value();
}

double TFyxFile::FileDateTime(std::u16string_view FileName) {
  return io_detail::LastWriteOf(ExpandPathMacros(FileName));
}

double TFyxFile::GetFileDateTime(std::u16string_view FileName) {
  return io_detail::LastWriteOf(ExpandPathMacros(FileName));
}

bool TFyxFile::SetFileDateTime(std::u16string_view FileName, double DateTime) {
  // The bias in force now, not the one at the date being set: a winter date set in
  // summer is an hour off, as the system's own conversion of local times would be.
  // Without one the time is set as given.
  double utc = DateTime;
  if (const std::optional<double> bias = BiasNow(platform::Use<platform::Locale>().TimeZone())) {
    utc += *bias / kMinutesPerDay;
  } else {
    DebugTrace(io_messages::kTimeZoneFailedTrace);
  }
  // A value that names no day of the years 1 to 9999 (not a number, say) has no
  // calendar fields; it must not fall back to the zero date and be set as that.
  if (!IsDateTimeValueInRange(utc)) return false;
  return platform::Use<platform::Files>()
      .SetLastWriteTime(ExpandPathMacros(FileName), FromDateTimeValue(utc))
      .has_value();
}

bool TFyxFile::FileIdentici(std::u16string_view nomefile1, std::u16string_view nomefile2) {
  const std::u16string first = ExpandPathMacros(nomefile1);
  const std::u16string second = ExpandPathMacros(nomefile2);
  if (TrimBlanksAndControls(first).empty() || TrimBlanksAndControls(second).empty()) return false;
  const auto readable = [](std::u16string_view path) {
    return io_detail::CanOpen(path, platform::access::kRead, platform::share::kRead);
  };
  if (!readable(first) || !readable(second)) return false;
  if (io_detail::SizeOf(first) != io_detail::SizeOf(second)) return false;
  return AbsOf(Extended{io_detail::LastWriteOf(first)} - Extended{io_detail::LastWriteOf(second)}) <=
         Extended{kSameTimeTolerance};
}

std::u16string TFyxFile::GetFileVersionInfo(std::u16string_view FileName) {
  try {
    const std::u16string path = ExpandPathMacros(FileName);
    if (!io_detail::IsFile(path)) return {};
    const platform::Result<std::string> resource = platform::Use<platform::Files>().VersionResource(path);
    return resource ? FirstLanguageString(*resource, u"FileVersion") : std::u16string();
  } catch (const std::exception&) {
    return {};
  }
}

std::u16string TFyxFile::ShellExecuteOpen(std::u16string_view FileName) {
  return ShellOnFile(FileName, u"open");
}

std::u16string TFyxFile::ShellExecutePrint(std::u16string_view FileName) {
  return ShellOnFile(FileName, u"print");
}

std::u16string TFyxDirectory::ShellExecuteOpen(std::u16string_view Directory) {
  const std::u16string path = ExpandPathMacros(Directory);
  if (path.empty()) return Say(io_messages::kNoFolderGiven);
  std::u16string message;
  if (!io_detail::ExplainFolder(ReplaceChars(path, u"/", u'\\'), message)) return message;
  message = Say(io_messages::kFolderOpened, {path});
  platform::Use<platform::Shell>().ShellExecuteVerb(u"open", path);
  return message;
}

}  // namespace quorvel
