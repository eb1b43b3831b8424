#include "base/install_dirs.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/debug_trace.h"
#include "base/file_attributes.h"
#include "base/path_macros.h"
#include "base/system_info.h"
#include "base/text_file.h"
#include "converting/converting.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {

namespace {

constexpr std::u16string_view kConfigurationFile = u"FyxConfigurazione.ini";
constexpr std::u16string_view kRedirectFile = u"RedirectFyxConfigurazione.ini";
constexpr std::u16string_view kLauncherBatch = u"Fyx_Launcher.bat";
constexpr std::u16string_view kSection = u"belmoro_connect";
constexpr std::u16string_view kPlainEntryPrefix = u"FYXLauncher_";
constexpr std::u16string_view kConditionalEntryPrefix = u"FYXLauncher_If_";

// Every trace line this unit can write is made of these texts.
constexpr std::u16string_view kTraceMissingFolder = u"*** non esiste cartella ";
constexpr std::u16string_view kTraceGet = u"Get";
constexpr std::u16string_view kTraceValidLine = u" , considera valida la riga: ";
constexpr std::u16string_view kTraceResult = u", Result ";

using Cache = std::map<std::u16string, std::u16string, std::less<>>;

// Absent until the first lookup; the program's end frees it.
std::unique_ptr<Cache> LauncherDirCache;

// The lookup key texts of the lookups running now. A value may name the macro under
// lookup, and the cache is written only when a lookup ends, so this list is what
// stops such a configuration from recursing until the stack runs out.
std::vector<std::u16string> lookups_in_progress;

class LookupInProgress {
 public:
  explicit LookupInProgress(std::u16string lookup_key) {
    lookups_in_progress.push_back(std::move(lookup_key));
  }
  ~LookupInProgress() { lookups_in_progress.pop_back(); }
  LookupInProgress(const LookupInProgress&) = delete;
  LookupInProgress& operator=(const LookupInProgress&) = delete;

  static bool Holds(std::u16string_view lookup_key) {
    for (const std::u16string& running : lookups_in_progress) {
      if (running == lookup_key) return true;
    }
    return false;
  }
};

std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
  std::size_t size = 0;
  for (const std::u16string_view part : parts) size += part.size();
  std::u16string out;
  out.reserve(size);
  for (const std::u16string_view part : parts) out += part;
  return out;
}

std::u16string Quoted(std::u16string_view text) { return Joined({u"\"", text, u"\""}); }

std::u16string WithDelimiter(std::u16string_view folder) {
  std::u16string out(folder);
  if (out.empty() || out.back() != u'\\') out += u'\\';
  return out;
}

std::u16string MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Error*>(&error)) return own->Message();
  const std::string_view what = error.what();
  return std::u16string(what.begin(), what.end());
}

// The file and folder checks of the io layer, asked here of the attribute test that
// io uses too, because base sits below io. Each path is one already expanded (or one
// that is not to be): expanding it again could name another entry than the one the
// caller goes on to use. A folder reads "/" as "\".
using file_attributes::IsFile;

bool IsFolder(std::u16string_view path) { return file_attributes::IsFolder(ReplaceChars(path, u"/", u'\\')); }

bool IsReadable(std::u16string_view path) {
  return !path.empty() &&
         platform::Use<platform::Files>().CanOpen(path, platform::access::kRead, platform::share::kRead);
}

// A condition "left=right" holds when both sides are equal ignoring case; a side that
// ends with "*" compares only the text before its first "*" with as much of the
// other side.
bool ConditionHolds(std::u16string left, std::u16string right) {
  if (left.ends_with(u'*')) {
    left.resize(left.find(u'*'));
    if (right.size() > left.size()) right.resize(left.size());
  }
  if (right.ends_with(u'*')) {
    right.resize(right.find(u'*'));
    if (left.size() > right.size()) left.resize(right.size());
  }
  return platform::Use<platform::Locale>().EqualIgnoringCase(left, right);
}

// Whether an entry's text begins with `prefix`, its name compared as the system's
// profile reader compares names (the characters themselves, ignoring case only).
bool BeginsWithName(std::u16string_view entry, std::u16string_view prefix) {
  return entry.size() >= prefix.size() &&
         platform::Use<platform::Locale>().EqualOrdinalIgnoringCase(entry.substr(0, prefix.size()), prefix);
}

// The plain entry of `key`, overridden by every conditional entry whose condition
// holds, in file order: the last one wins. The section is read in one pass, an entry
// at a time, so that a large file costs no list of its entries. A read or scan error
// ends the step with what it found up to then.
void ReadConfiguration(std::u16string_view path, std::u16string_view key, std::u16string& result) {
  const std::u16string plain_name = Joined({kPlainEntryPrefix, key});
  const std::u16string marker = platform::Use<platform::Locale>().UpperCase(Joined({u" THEN ", key, u"="}));
  std::optional<std::u16string> plain;
  std::optional<std::u16string> conditional;
  try {
    ForEachIniFileEntry(path, kSection, [&](std::u16string_view entry) {
      const std::size_t equals = entry.find(u'=');
      if (!plain &&
          platform::Use<platform::Locale>().EqualOrdinalIgnoringCase(entry.substr(0, equals), plain_name)) {
        plain = std::u16string(entry.substr(equals + 1));
      }
      if (!BeginsWithName(entry, kConditionalEntryPrefix)) return;
      const std::u16string value(entry.substr(equals + 1));
      const std::u16string upper = platform::Use<platform::Locale>().UpperCase(value);
      // `blank` is the 0-based place of the blank before "THEN", found in an upper-cased
      // copy that must line up with the value; the two characters in front of the
      // condition ("IF") are never looked at.
      const std::size_t blank = upper.size() == value.size() ? upper.find(marker) : std::u16string::npos;
      if (blank == std::u16string::npos) return;
      const std::u16string condition = ExpandPathMacros(TrimBlanksAndControls(
          blank >= 2 ? std::u16string_view(value).substr(2, blank - 1) : std::u16string_view()));
      const std::u16string left = TextBeforeChar(condition, u'=');
      const std::u16string right = TextAfterChar(condition, u'=');
      if (left.empty() || right.empty()) return;
      if (!ConditionHolds(left, right)) return;
      conditional = value.substr(value.find(u'=', blank) + 1);
      DebugTrace(Joined({kTraceGet, key, kTraceValidLine, value}));
    });
  } catch (const std::exception&) {
    // A file that cannot be read states nothing; the next source is asked.
  }
  if (conditional) {
    result = *conditional;
  } else if (plain) {
    result = *plain;
  }
}

// The first line "set <key>=" of the launcher batch file, its value trimmed.
void ReadLauncherBatch(std::u16string_view path, std::u16string_view key, std::u16string& result) {
  if (!IsFile(path)) return;
  try {
    const std::u16string prefix = Joined({u"set ", key, u"="});
    ForEachTextFileLine(path, [&](std::u16string_view line) {
      if (!TextStartsWith(line, prefix)) return true;
      result = TrimBlanksAndControls(TextAfterChar(line, u'='));
      return false;
    });
  } catch (const std::exception&) {
    // As with the configuration file: unreadable means not configured here.
  }
}

// The value expanded. A 32-bit program on 64-bit Windows sees the 32-bit program
// folder under "%PROGRAMFILES%"; an installation may live under the native one
// instead, and the folder that is there wins. Each text is expanded once and the
// folder test looks at the very text returned: a second pass could name another
// folder (a macro of the time of day, a variable whose value names another).
std::u16string ExpandedInProgramFolder(const std::u16string& value) {
  std::u16string expanded = ExpandPathMacros(value);
  if (platform::Use<platform::Locale>().UpperCase(value).find(u"%PROGRAMFILES%") == std::u16string::npos)
    return expanded;
  if (IsFolder(expanded)) return expanded;
  std::u16string native =
      ExpandPathMacros(ReplaceTextIgnoreCase(value, u"%PROGRAMFILES%", u"%ProgramW6432%"));
  if (IsFolder(native)) return native;
  return expanded;
}

// "C:\Prog\Server\" gives "C:\Prog\"; a text with fewer than two "\" stays.
void CutLastFolder(std::u16string& directory) {
  const std::size_t last = directory.rfind(u'\\');
  if (last == std::u16string::npos || last == 0) return;
  const std::size_t second_last = directory.rfind(u'\\', last - 1);
  if (second_last != std::u16string::npos) directory.resize(second_last + 1);
}

std::u16string LookUp(std::u16string_view key, std::u16string_view folder, bool up) {
  std::u16string result;
  const std::u16string configuration = GetConfigurationFolder(folder) + std::u16string(kConfigurationFile);
  if (IsFile(configuration)) ReadConfiguration(configuration, key, result);
  if (result.empty()) ReadLauncherBatch(WithDelimiter(folder) + std::u16string(kLauncherBatch), key, result);
  if (result.empty()) return result;
  result = ExpandedInProgramFolder(result);
  // A value that expands to nothing (a macro with no value) stays empty: with a "\"
  // it would name the root of the current drive.
  if (result.empty()) return result;
  result = WithDelimiter(result);
  if (up) CutLastFolder(result);
  return result;
}

}  // namespace

std::u16string LauncherDirKey(std::u16string_view key, std::u16string_view folder, bool up) {
  return Joined({key, u" ", folder, u" ", BoolToSN(up)});
}

std::u16string GetLauncherDir(std::u16string_view key, std::u16string_view folder, bool up) {
  if (!LauncherDirCache) LauncherDirCache = std::make_unique<Cache>();
  std::u16string lookup_key = LauncherDirKey(key, folder, up);
  if (const auto cached = LauncherDirCache->find(lookup_key); cached != LauncherDirCache->end()) {
    return cached->second;
  }
  if (LookupInProgress::Holds(lookup_key)) return {};
  std::u16string result;
  {
    const LookupInProgress running(lookup_key);
    try {
      result = LookUp(key, folder, up);
    } catch (const std::exception&) {
      // The steps catch their own file errors; what is left is the system running
      // short of memory, and a path is better left without the directory than the
      // caller taken down by it.
      result.clear();
    }
  }
  (*LauncherDirCache)[std::move(lookup_key)] = result;
  DebugTrace(Joined({kTraceGet, key, kTraceResult, Quoted(result)}));
  return result;
}

std::u16string GetServerDir(std::u16string_view folder, bool up) {
  return GetLauncherDir(u"ServerDir", folder, up);
}

std::u16string GetServerDir(bool up) { return GetServerDir(GetExePath(), up); }

std::u16string GetLocalDir(std::u16string_view folder, bool up) {
  return GetLauncherDir(u"LocalDir", folder, up);
}

std::u16string GetConfigurationFolder(std::u16string_view folder) {
  std::u16string result = folder.empty() ? GetExePath() : WithDelimiter(folder);
  try {
    // The probe expands macros, as the file utilities do; the file read is the one
    // the probe opened.
    const std::u16string redirect = ExpandPathMacros(result + std::u16string(kRedirectFile));
    if (IsReadable(redirect)) {
      std::u16string line;
      ForEachTextFileLine(redirect, [&](std::u16string_view candidate) {
        if (candidate.empty() || candidate.front() == u';') return true;
        line = candidate;
        return false;
      });
      const std::u16string named = ExpandPathMacros(RemoveControlChars(TrimBlanksAndControls(line)));
      if (IsFolder(named)) {
        result = named;
      } else {
        DebugTrace(Joined({kTraceMissingFolder, Quoted(named)}));
      }
    }
  } catch (const std::exception& error) {
    DebugTrace(MessageOf(error));
  }
  return WithDelimiter(result);
}

std::optional<std::u16string> LauncherDirCacheEntry(std::u16string_view lookup_key) {
  if (!LauncherDirCache) return std::nullopt;
  const auto cached = LauncherDirCache->find(lookup_key);
  if (cached == LauncherDirCache->end()) return std::nullopt;
  return cached->second;
}

void ResetLauncherDirCache() { LauncherDirCache.reset(); }

}  // namespace quorvel
