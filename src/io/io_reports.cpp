// The reports of the file unit: why a folder is missing, and the one-line (or
// multi-line) status texts on a file or a folder for a user who configured a path.

#include "io/io_utils.h"

#include <cstdint>
#include <exception>

#include "base/debug_trace.h"
#include "base/path_macros.h"
#include "converting/converting.h"
#include "io/io_internal.h"
#include "io/io_messages.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {

using io_detail::Say;

namespace {

// A path like "1:\x" stops shrinking at "1:"; the walk gives up after this many steps.
constexpr int kMaxWalkSteps = 99;

// The folder test of ExistsEx: the path taken as it is, any error a "no".
bool FolderThere(std::u16string_view path) {
  try {
    return io_detail::IsFolder(path);
  } catch (const std::exception&) {
    return false;
  }
}

// One delimiter only, unlike the creation of levels, which drops them all: of a doubled
// delimiter one stays in the level the report names, as the user wrote the path.
std::u16string_view WithoutTrailingBackslash(std::u16string_view path) {
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return path;
}

// Why the prepared, non-empty path `d` is (or is not) a folder, for a user: the first
// explanation that applies, from the most general cause to the most particular.
std::u16string Explain(std::u16string_view d, bool exists) {
  if (exists) return Say(io_messages::kFolderExists, {d});

  if (d.size() >= 2 && d[1] == u':' && IsAllLetters(d.substr(0, 1))) {
    const std::u16string_view drive = d.substr(0, 2);
    if (!FolderThere(drive)) return Say(io_messages::kDriveMissing, {drive});
  }

  if (const std::u16string before_colon = TextBeforeChar(d, u':'); before_colon.size() >= 2) {
    return Say(io_messages::kDriveMalformed, {before_colon});
  }

  if (d.starts_with(u"\\\\")) {
    std::int32_t position = 3;
    const std::u16string server = ExtractToken(d, position, u'\\');
    const std::u16string share = ExtractToken(d, position, u'\\');
    const std::u16string root = u"\\\\" + server + u"\\" + share;
    if (!FolderThere(root)) return Say(io_messages::kShareUnreachable, {root});
  }

  if (!FolderPart(d).empty()) {
    std::u16string_view current = WithoutTrailingBackslash(d);
    for (int step = 0; step < kMaxWalkSteps; ++step) {
      const std::u16string_view name = FileNamePart(current);
      current = WithoutTrailingBackslash(FolderPart(current));
      if (current.empty()) break;
      if (FolderThere(current)) return Say(io_messages::kLevelMissing, {current, name});
    }
  }

  return Say(io_messages::kFolderMissing, {d});
}

// A folder path as the folder members take it: "/" read as "\", then expanded.
std::u16string PreparedFolder(std::u16string_view directory) {
  return ExpandPathMacros(ReplaceChars(directory, u"/", u'\\'));
}

std::u16string WithSign(char16_t sign, const std::u16string& report) { return sign + (u" " + report); }

}  // namespace

bool io_detail::ExplainFolder(std::u16string_view d, std::u16string& msg) {
  const bool exists = FolderThere(d);
  msg.clear();
  if (!d.empty()) msg = Explain(d, exists);
  return exists;
}

bool TFyxDirectory::ExistsEx(std::u16string_view Directory, std::u16string& msg) {
  return io_detail::ExplainFolder(PreparedFolder(Directory), msg);
}

std::u16string TFyxFile::GetInfo(std::u16string_view FileName, TGetInfoOptions Options) {
  if (TrimBlanksAndControls(FileName).empty()) {
    return Options.Contains(giIgnoreEmpty) ? std::u16string() : Say(io_messages::kNoFileNamed);
  }
  if (Options.Contains(giIgnoreNetFolder) && FileName.starts_with(u"\\\\")) return {};

  // The name in the report is the one given; every question goes to its one expansion.
  const std::u16string path = ExpandPathMacros(FileName);
  const std::u16string_view separator = Options.Contains(giMultiLines) ? u"\r\n" : u" ";
  const std::u16string_view name = FileNamePart(FileName);
  if (io_detail::IsFile(path)) {
    if (Options.Contains(giIgnoreIfExists)) return {};
    const double written = io_detail::LastWriteOf(path);
    const platform::LocalTime moment = FromDateTimeValue(written);
    std::u16string report = Say(io_messages::kFileExists, {name});
    report += separator;
    report += platform::Use<platform::Locale>().ShortDate(moment) + u" " +
              platform::Use<platform::Locale>().LongTime(moment);
    report += separator;
    report += GetPrettyAge(written, 2);
    report += separator;
    report += GetPrettyFileSize(io_detail::SizeOf(path));
    return Options.Contains(giIncludeIcon) ? WithSign(io_messages::kCheckMark, report) : report;
  }

  std::u16string report = Say(io_messages::kFileMissing, {name});
  if (!FolderPart(FileName).empty()) {
    std::u16string folder_report;
    io_detail::ExplainFolder(ReplaceChars(FolderPart(path), u"/", u'\\'), folder_report);
    report += separator;
    report += folder_report;
  }
  return Options.Contains(giIncludeIcon) ? WithSign(io_messages::kWarningSign, report) : report;
}

std::u16string TFyxDirectory::GetInfo(std::u16string_view Directory, TGetInfoOptions Options) {
  if (TrimBlanksAndControls(Directory).empty()) {
    return Options.Contains(giIgnoreEmpty) ? std::u16string() : Say(io_messages::kNoFolderNamed);
  }
  if (Options.Contains(giIgnoreNetFolder) && Directory.starts_with(u"\\\\")) return {};

  std::u16string report;
  if (io_detail::ExplainFolder(PreparedFolder(Directory), report)) {
    if (Options.Contains(giIgnoreIfExists)) return {};
    return Options.Contains(giIncludeIcon) ? WithSign(io_messages::kCheckMark, report) : report;
  }
  return Options.Contains(giIncludeIcon) ? WithSign(io_messages::kWarningSign, report) : report;
}

}  // namespace quorvel
