#include "base/path_macros.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/install_dirs.h"
#include "base/system_info.h"
#include "converting/text.h"
#include "platform/environment.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel {

using namespace std::string_view_literals;

namespace {

constexpr char16_t kMark = u'%';

// The longest path Windows takes, in UTF-16 code units. A value may hold macros that
// the next expansion of it expands again, so each round can multiply a path's length;
// an expansion that grows past this length could never name a file and leaves nothing,
// as a failed expansion of the environment does.
constexpr std::size_t kLongestPath = 32767;

// Macros match by the letters "a" to "z" only, so a locale's case rules can never make
// a non-ASCII character part of a macro.
constexpr char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
}

// The position of the first `unit` at or after `from`, or npos. A path without macros
// costs just this one search, so four code units are tested at a time: a lane equal
// to `unit` becomes zero after the exclusive or, and the subtraction borrows into its
// top bit.
std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from) {
  constexpr std::uint64_t kLaneOnes = 0x0001000100010001u;
  constexpr std::uint64_t kLaneTops = 0x8000800080008000u;
  static_assert(sizeof(char16_t) * 4 == sizeof(std::uint64_t));
  std::size_t at = from;
  for (; at + 4 <= text.size(); at += 4) {
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, text.data() + at, sizeof lanes);
    lanes ^= kLaneOnes * unit;
    if (((lanes - kLaneOnes) & ~lanes & kLaneTops) != 0) break;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == unit) return at;
  }
  return std::u16string_view::npos;
}

// The text under expansion, with the positions of its "%" marks and the set of
// letters that follow them. Every macro is "%" and a letter first, so most of the
// forty-odd searches end at one bit test, and the rest look only at the marks.
class MacroText {
 public:
  explicit MacroText(std::u16string text) : text_(std::move(text)) { IndexMarks(); }

  // Replaces the first occurrence of `macro` by the value that `compute` gives; the
  // value is computed only when the macro is there.
  template <typename Compute>
  void ReplaceFirst(std::u16string_view macro, Compute&& compute) {
    Replace(macro, std::forward<Compute>(compute), false);
  }

  // Replaces every occurrence, left to right; the value is computed at most once and
  // only when the macro is there, and inserted values are not searched again here.
  template <typename Compute>
  void ReplaceAll(std::u16string_view macro, Compute&& compute) {
    Replace(macro, std::forward<Compute>(compute), true);
  }

  std::u16string Release() && { return std::move(text_); }

 private:
  bool MatchesAt(std::size_t at, std::u16string_view macro) const {
    if (text_.size() - at < macro.size()) return false;
    for (std::size_t i = 1; i < macro.size(); ++i) {
      if (AsciiUpper(text_[at + i]) != AsciiUpper(macro[i])) return false;
    }
    return true;
  }

  // One bit per character from " " to "_", the range ASCII upper-casing leads into.
  static std::uint64_t HeadBit(char16_t c) {
    const char16_t upper = AsciiUpper(c);
    return upper >= 0x20 && upper < 0x60 ? std::uint64_t{1} << (upper - 0x20) : 0;
  }

  template <typename Compute>
  void Replace(std::u16string_view macro, Compute&& compute, bool every_occurrence) {
    if ((heads_ & HeadBit(macro[1])) == 0) return;
    std::size_t mark = 0;
    while (mark < marks_.size() && !MatchesAt(marks_[mark], macro)) ++mark;
    if (mark == marks_.size()) return;
    const std::u16string value = compute();
    std::u16string out;
    out.reserve(text_.size() + value.size());
    std::size_t copied = 0;
    for (; mark < marks_.size(); ++mark) {
      const std::size_t at = marks_[mark];
      if (at < copied || !MatchesAt(at, macro)) continue;
      out.append(text_, copied, at - copied);
      out += value;
      copied = at + macro.size();
      if (out.size() > kLongestPath) break;
      if (!every_occurrence) break;
    }
    if (out.size() + (text_.size() - copied) > kLongestPath) {
      out.clear();  // too long for a path: nothing is left to expand
    } else {
      out.append(text_, copied);
    }
    text_ = std::move(out);
    IndexMarks();
  }

  void IndexMarks() {
    marks_.clear();
    heads_ = 0;
    for (std::size_t at = FindUnit(text_, kMark, 0); at != std::u16string::npos;
         at = FindUnit(text_, kMark, at + 1)) {
      marks_.push_back(at);
      if (at + 1 < text_.size()) heads_ |= HeadBit(text_[at + 1]);
    }
  }

  std::u16string text_;
  std::vector<std::size_t> marks_;
  std::uint64_t heads_ = 0;
};

// The environment's expansion ends at its first NUL. Trailing blanks and control
// characters go: Windows would drop the blanks from a file name anyway and refuses
// control characters in one. A result too long for a path leaves nothing.
std::u16string ExpandEnvironmentStep(std::u16string_view text) {
  std::u16string expanded = platform::Use<platform::Environment>().ExpandEnvironment(text).value_or(u"");
  const std::size_t nul = FindUnit(expanded, u'\0', 0);
  if (nul != std::u16string::npos) expanded.resize(nul);
  // The end only, so not TrimBlanksAndControls: a file name may begin with a blank.
  while (!expanded.empty() && expanded.back() <= u' ') expanded.pop_back();
  if (expanded.size() > kLongestPath) expanded.clear();
  return expanded;
}

// The folder above `folder`, ending with "\": "C:\Users\Public\Documents" gives
// "C:\Users\Public\". An empty folder stays empty.
std::u16string ParentFolder(std::u16string folder) {
  if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  folder.resize(FolderPart(folder).size());
  if (!folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
  return folder;
}

constexpr char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

}  // namespace

std::u16string FormatDateTime(std::u16string_view format, const platform::LocalTime& moment) {
  platform::Locale* locale = nullptr;  // asked only for names
  auto names = [&locale]() -> platform::Locale& {
    if (locale == nullptr) locale = &platform::Use<platform::Locale>();
    return *locale;
  };
  std::u16string out;
  for (std::size_t at = 0; at < format.size();) {
    const char16_t c = format[at];
    if (c == u'"' || c == u'\'') {
      const std::size_t close = format.find(c, at + 1);
      const std::size_t end = close == std::u16string_view::npos ? format.size() : close;
      out.append(format.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    const char16_t letter = AsciiLower(c);
    std::size_t run = 1;
    while (at + run < format.size() && AsciiLower(format[at + run]) == letter) ++run;
    switch (letter) {
      case u'y':
        out += run <= 2 ? ZeroPaddedDecimalText(moment.year % 100, 2) : ZeroPaddedDecimalText(moment.year, 4);
        break;
      case u'm':
        out +=
            run <= 2 ? ZeroPaddedDecimalText(moment.month, run) : names().MonthName(moment.month, run == 3);
        break;
      case u'd':
        out +=
            run <= 2 ? ZeroPaddedDecimalText(moment.day, run) : names().DayName(moment.day_of_week, run == 3);
        break;
      case u'h':
        out += ZeroPaddedDecimalText(moment.hour, run >= 2 ? 2 : 1);
        break;
      case u'n':
        out += ZeroPaddedDecimalText(moment.minute, run >= 2 ? 2 : 1);
        break;
      case u's':
        out += ZeroPaddedDecimalText(moment.second, run >= 2 ? 2 : 1);
        break;
      case u'z':
        out += ZeroPaddedDecimalText(moment.millisecond, run >= 3 ? 3 : run);
        break;
      default:
        out.append(format.substr(at, run));
        break;
    }
    at += run;
  }
  return out;
}

std::u16string ExpandPathMacros(std::u16string_view text) {
  if (FindUnit(text, kMark, 0) == std::u16string_view::npos) return std::u16string(text);
  platform::Locale& locale = platform::Use<platform::Locale>();
  MacroText expansion(ExpandEnvironmentStep(text));

  // These three have always expanded their first occurrence only, and paths in use
  // were written against that: a later occurrence stays as written.
  expansion.ReplaceFirst(u"%ProgramData%"sv,
                         [] { return GetShellFolder(platform::csidl::kCommonAppData, false); });
  expansion.ReplaceFirst(
      u"%Public%"sv, [] { return ParentFolder(GetShellFolder(platform::csidl::kCommonDocuments, false)); });
  expansion.ReplaceFirst(u"%LocalAppData%"sv,
                         [] { return GetShellFolder(platform::csidl::kLocalAppData, false); });

  expansion.ReplaceAll(u"%APPDATA%"sv, [] { return GetShellFolder(platform::csidl::kAppData, false); });
  expansion.ReplaceAll(u"%SYSTEM%"sv, [] { return GetShellFolder(platform::csidl::kSystem, false); });
  expansion.ReplaceAll(u"%IPADDRESS%"sv, [] { return GetIPAddress(); });
  expansion.ReplaceAll(u"%DESKTOP%"sv,
                       [] { return GetShellFolder(platform::csidl::kDesktopDirectory, false); });
  expansion.ReplaceAll(u"%DOCUMENTS%"sv, [] { return GetShellFolder(platform::csidl::kPersonal, false); });

  // The program's folder serves four macros; it cannot change while the program runs.
  std::optional<std::u16string> exe_path;
  auto program_folder = [&exe_path] {
    if (!exe_path) exe_path = GetExePath();
    return *exe_path;
  };
  // The forms with a backslash first, so that the folder's own "\" is not doubled.
  expansion.ReplaceAll(u"%EXEPATH%\\"sv, program_folder);
  expansion.ReplaceAll(u"%EXEPATH%"sv, program_folder);
  expansion.ReplaceAll(u"%EXEDIR%\\"sv, program_folder);
  expansion.ReplaceAll(u"%EXEDIR%"sv, program_folder);
  expansion.ReplaceAll(u"%EXENAME%"sv, [] { return GetExeName(true); });
  expansion.ReplaceAll(u"%EXENAME-NOEXT%"sv, [] { return GetExeName(false); });
  expansion.ReplaceAll(u"%HDSERIALNUMBER%"sv, [] { return GetHDSerialNumber(); });

  expansion.ReplaceAll(u"%DOWNLOADS%"sv, [] {
    return platform::Use<platform::Environment>().ExpandEnvironment(u"%USERPROFILE%").value_or(u"") +
           u"\\Downloads";
  });

  // Looked up once per run and cached; a lookup that meets its own macro again answers
  // empty there.
  expansion.ReplaceAll(u"%SERVERDIR%"sv, [] { return GetServerDir(false); });
  expansion.ReplaceAll(u"%SERVERDIR-UP%"sv, [] { return GetServerDir(true); });
  expansion.ReplaceAll(u"%LOCALDIR%"sv, [] { return GetLocalDir(u"", false); });
  expansion.ReplaceAll(u"%UserDomain%"sv, [] { return GetDnsDomainName(); });

  // One reading of the clock for every date and time of the path: a path written
  // across midnight must not pair one day's date with the next day's time.
  std::optional<platform::LocalTime> now;
  auto moment = [&now, &locale]() -> const platform::LocalTime& {
    if (!now) now = locale.Now();
    return *now;
  };
  expansion.ReplaceAll(u"%DATE%"sv, [&] { return locale.ShortDate(moment()); });
  expansion.ReplaceAll(u"%TIME%"sv, [&] { return locale.LongTime(moment()); });
  for (const DateTimeMacro& row : DateTimeMacroTable) {
    expansion.ReplaceAll(row.macro, [&] { return FormatDateTime(row.format, moment()); });
  }
  return std::move(expansion).Release();
}

}  // namespace quorvel
