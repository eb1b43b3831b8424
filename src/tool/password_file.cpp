#include "tool/password_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/debug_trace.h"
#include "base/system_info.h"
#include "credential/credential_code.h"
#include "io/io_utils.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "tool/console.h"

namespace quorvel {

namespace {

// Every text this unit writes.
constexpr std::u16string_view kFileInFolder = u"postgresql\\pgpass.conf";
constexpr std::u16string_view kRemoved = u"Quorvel - Password rimossa.";
constexpr std::u16string_view kNotRemoved = u"Quorvel - Errore, password NON rimossa.";
constexpr std::u16string_view kSystemAccount =
    u"Quorvel - Esecuzione tramite utente SYSTEM: non \u00E8 possibile. Usare un altro utente.";
constexpr std::u16string_view kNotWritableStart = u"Quorvel - L'utente \"";
constexpr std::u16string_view kNotWritableMiddle = u"\" non ha l'accesso in scrittura a \"";
constexpr std::u16string_view kWritten = u"Quorvel - Password impostata.";
constexpr std::u16string_view kWriteFailed = u"Quorvel - Errore in scrittura, password NON impostata. ";
constexpr std::u16string_view kWriteFailedTrace = u"*** Quorvel, errore durante impostazione password ";
constexpr std::u16string_view kNoAppData = u"Cannot find the user's application data folder.";
// A password file that cannot be what the client reads, or must not be replaced: the
// start, the path, then the end of one of these lines.
constexpr std::u16string_view kNamedFileStart = u"Quorvel - Il file delle password \"";
constexpr std::u16string_view kIsDevice = u"\" \u00E8 un dispositivo, non un file: password NON impostata.";
constexpr std::u16string_view kIsFolder = u"\" \u00E8 una cartella, non un file: password NON impostata.";
constexpr std::u16string_view kIsReadOnly = u"\" \u00E8 di sola lettura: password NON impostata.";
// The comment line above the program's own line in a file that holds other lines too.
// The client skips lines that begin with "#"; the program knows its line by it.
constexpr std::string_view kMarker =
    "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)";

platform::Platform& System() { return platform::Current(); }

// "C:\..." or "\\server\...": a folder that does not hang on the current drive or folder.
bool IsAbsolute(std::u16string_view path) {
  if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
    const char16_t drive = path[0];
    return (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
  }
  return path.size() >= 3 && path.substr(0, 2) == u"\\\\";
}

// The path up to and including its last "\" or "/" (or the ":" after a drive letter);
// a bare name lies in the current folder.
std::u16string FolderOf(std::u16string_view path) {
  const std::size_t delimiter = path.find_last_of(u"\\/:");
  return delimiter == std::u16string_view::npos ? std::u16string(u".\\")
                                                : std::u16string(path.substr(0, delimiter + 1));
}

bool IsFolder(std::u16string_view path) {
  const std::optional<std::uint32_t> attributes = System().FileAttributes(path);
  return attributes && (*attributes & platform::attribute::kDirectory) != 0;
}

bool IsFile(std::u16string_view path) {
  const std::optional<std::uint32_t> attributes = System().FileAttributes(path);
  return attributes && (*attributes & platform::attribute::kDirectory) == 0;
}

// Whether the file can be made in the folder. The probe is the replacement's own new
// file, which the system removes as it is closed, so that it is the same test as the
// write's and leaves nothing behind, not even when the run is ended in between.
bool IsWritableFolder(std::u16string_view folder, std::u16string_view path) {
  return IsFolder(folder) && System().CanCreateFileBeside(path);
}

// The password file reads a backslash as the escape of the character after it, so
// every '\' and ':' inside a field is written behind one. A credential line of the
// escaped form gives its own bytes back.
std::string EscapedForPasswordFile(std::string_view line) {
  std::string escaped;
  escaped.reserve(line.size() + 8);
  const std::optional<CredentialFields> fields = SplitCredentialLine(line);
  if (!fields) {
    // No line a code carries: its ':' stay separators.
    for (const char c : line) {
      if (c == '\\') escaped += '\\';
      escaped += c;
    }
    return escaped;
  }
  for (std::size_t i = 0; i < fields->size(); ++i) {
    if (i > 0) escaped += ':';
    escaped += EscapedPasswordFileField((*fields)[i]);
  }
  return escaped;
}

// One line of the file: its text without the line end, and its bytes with it.
struct Line {
  std::string_view text;
  std::string_view whole;
};

// Lines as editors end them: CR LF, LF, or CR alone.
std::vector<Line> LinesOf(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    const std::size_t end = std::min(content.find_first_of("\r\n"), content.size());
    std::size_t length = std::min(end + 1, content.size());
    if (content.substr(end, 2) == "\r\n") ++length;
    lines.push_back({content.substr(0, end), content.substr(0, length)});
    content.remove_prefix(length);
  }
  return lines;
}

// The UTF-8 byte-order mark that editors may put first when they save the file. The
// client reads it as part of the first line, so it stays first, before the marker.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The content after a byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view content) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  return content;
}

// The marker as an editor may leave it: blanks added at its end, letters in another case.
bool IsMarker(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() != kMarker.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower(kMarker[i])) return false;
  }
  return true;
}

// A line as the program writes it: a server, then "*" twice, a user and a password,
// each field read as the client reads it.
bool IsProgramShaped(std::string_view text) {
  if (text.empty() || text[0] == '#') return false;
  const std::vector<std::string> fields = PasswordFileFields(text);
  return fields.size() >= 5 && !fields[0].empty() && fields[1] == "*" && fields[2] == "*";
}

// Nothing but line ends, after a byte-order mark.
bool HoldsNothing(std::string_view content) {
  return WithoutByteOrderMark(content).find_first_not_of("\r\n") == std::string_view::npos;
}

// Whether a file may hold a login of the program: it does when it holds its line, and
// may when it cannot be read and is not empty.
bool MayHoldProgramLine(std::u16string_view path) {
  try {
    const std::string content = System().ReadFileContentWaiting(path);
    return ContentWithoutProgramLine(content) != content;
  } catch (const Error&) {
    return System().FileSize(path) != std::optional<std::int64_t>(0);
  }
}

// Deletes what runs that were ended part way through a replacement of the file left
// beside it: the whole new content, the password with it. True when none of what
// stays holds a login of the program.
bool RemoveLeftovers(std::u16string_view path) {
  bool clean = true;
  for (const std::u16string& leftover : System().ReplacementLeftovers(path)) {
    if (!System().RemoveFileWaiting(leftover) && MayHoldProgramLine(leftover)) clean = false;
  }
  return clean;
}

void WriteFailed(std::u16string_view message) {
  WriteStatusLine(std::u16string(kWriteFailed) + std::u16string(message));
  DebugTrace(std::u16string(kWriteFailedTrace) + std::u16string(message));
}

}  // namespace

std::string ContentWithoutProgramLine(std::string_view content) {
  const std::string_view body = WithoutByteOrderMark(content);
  std::string rest(content.substr(0, content.size() - body.size()));
  const std::vector<Line> lines = LinesOf(body);
  // The file as the program writes it alone, as every earlier version wrote it too.
  if (lines.size() == 2 && IsProgramShaped(lines[0].text) &&
      lines[0].whole.size() == lines[0].text.size() + 2 && lines[1].whole == "\r\n") {
    return rest;
  }
  // Beside other lines, the program's line is the one after its marker. Only a line of
  // the program's shape goes with it: one edited by hand into something else stays.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsMarker(lines[i].text)) {
      if (i + 1 < lines.size() && IsProgramShaped(lines[i + 1].text)) ++i;
      continue;
    }
    rest += lines[i].whole;
  }
  return rest;
}

std::string ContentWithProgramLine(std::string_view existing, std::string_view line) {
  const std::string_view mark = existing.substr(0, existing.size() - WithoutByteOrderMark(existing).size());
  const std::string rest = ContentWithoutProgramLine(existing);
  const std::string_view body = std::string_view(rest).substr(mark.size());
  const bool only_line_ends = body.find_first_not_of("\r\n") == std::string_view::npos;
  // Alone, without the marker; but not after a byte-order mark, which would make the
  // first field of the line a server name that no connection has.
  if (mark.empty() && only_line_ends) return std::string(line) + "\r\n\r\n";
  // First: the client takes the first line that matches the connection.
  std::string content(mark);
  content.append(kMarker).append("\r\n").append(line).append("\r\n");
  if (!only_line_ends) content.append(body);
  return content;
}

std::string ContentOfLoginAlone(std::string_view credential_line) {
  return ContentWithProgramLine({}, EscapedForPasswordFile(credential_line));
}

std::u16string GetPasswordFilePath() {
  // As the PostgreSQL client itself chooses; an empty variable counts as not set.
  if (const std::optional<std::u16string> chosen = System().EnvironmentVariable(u"PGPASSFILE");
      chosen && !chosen->empty()) {
    return *chosen;
  }
  // APPDATA only when it names a folder as it stands; an empty, relative or
  // unexpanded value would put the file where the client never looks.
  std::u16string folder;
  if (const std::optional<std::u16string> appdata = System().EnvironmentVariable(u"APPDATA");
      appdata && IsAbsolute(*appdata) && System().ExpandEnvironment(*appdata) == *appdata) {
    folder = *appdata;
  } else if (const std::optional<std::u16string> shell = System().ShellFolder(platform::csidl::kAppData);
             shell && IsAbsolute(*shell)) {
    folder = *shell;
  } else {
    return {};
  }
  if (folder.back() != u'\\') folder += u'\\';
  return folder + std::u16string(kFileInFolder);
}

bool RemovePasswordFile(std::u16string_view path) {
  // Every answer below is about `path` as it stands: it is never expanded again.
  bool removed = !path.empty();
  // A device holds no file to take a password out of.
  if (removed && System().NamesDevice(path)) {
    WriteStatusLine(kRemoved);
    return true;
  }
  // Through a link, the file that goes is the one the client reads: the link's target.
  // That file is emptied rather than deleted, so that the link keeps naming a file and
  // the next set goes where the link points again.
  const std::u16string file = path.empty() ? std::u16string() : System().LinkedFilePath(path);
  const bool linked = file != path;
  if (removed) removed = RemoveLeftovers(path);
  if (linked) removed = RemoveLeftovers(file) && removed;
  if (!file.empty() && IsFile(file)) {
    try {
      const std::string content = System().ReadFileContentWaiting(file);
      const std::string rest = ContentWithoutProgramLine(content);
      if (HoldsNothing(rest) && !linked) {
        System().RemoveFileWaiting(file);
        // An empty file that could not be deleted holds no login; one whose size
        // cannot be read may hold one.
        if (IsFile(file) && System().FileSize(file) != std::optional<std::int64_t>(0)) removed = false;
      } else if (rest != content) {
        try {
          System().ReplaceFileContent(file, rest);
        } catch (const Error&) {
          // No room for a second copy (a full disk), or no right to make a file in the
          // folder: the shorter content is written over the file where it is, which
          // needs no room. That is not one step, and a run ended part way may leave a
          // mix of the two contents; but the program's line comes first, so it is the
          // first to be overwritten, and a password that stays for certain is worse
          // than a moment in which the file is half written.
          System().ShortenFileContent(file, rest);
        }
      }
    } catch (const Error&) {
      // Unread, the file may hold the program's line; unless it is empty.
      if (System().FileSize(file) != std::optional<std::int64_t>(0)) removed = false;
    }
  }
  WriteStatusLine(removed ? kRemoved : kNotRemoved);
  return removed;
}

bool WritePasswordFile(std::u16string_view path, std::string_view credential_line) {
  if (System().EqualIgnoringCase(GetCurrentUserName(), u"system")) {
    WriteStatusLine(kSystemAccount);
    return false;
  }
  if (path.empty()) {
    WriteFailed(kNoAppData);
    return false;
  }

  // Refused before anything is made: the client reads no password from these.
  const std::optional<std::uint32_t> attributes = System().FileAttributes(path);
  const bool device = System().NamesDevice(path);
  if (device || (attributes && (*attributes & platform::attribute::kDirectory) != 0)) {
    WriteStatusLine(std::u16string(kNamedFileStart) + std::u16string(path) +
                    std::u16string(device ? kIsDevice : kIsFolder));
    return false;
  }

  const std::u16string folder = FolderOf(path);
  if (!IsFolder(folder)) {
    // The client takes "/" as "\"; the levels are found at "\".
    std::u16string levels = folder;
    std::replace(levels.begin(), levels.end(), u'/', u'\\');
    try {
      CreateFolderLevels(levels);
    } catch (const Error&) {
      // A folder that cannot be made fails the writability check just below.
    }
  }
  // A link is followed, as the client follows it to read the file: its target is
  // replaced and the link stays (replaced itself, it would leave the target, and the
  // password in it, behind).
  const std::u16string file = System().LinkedFilePath(path);
  const bool linked = file != path;
  const std::u16string written_folder = linked ? FolderOf(file) : folder;
  if (!IsWritableFolder(written_folder, file)) {
    std::u16string line(kNotWritableStart);
    line.append(GetCurrentUserName()).append(kNotWritableMiddle).append(written_folder).append(u"\"");
    WriteStatusLine(line);
    return false;
  }

  // Set read-only on purpose by someone: not replaced behind their back.
  const std::optional<std::uint32_t> file_attributes = linked ? System().FileAttributes(file) : attributes;
  if (file_attributes && (*file_attributes & platform::attribute::kReadOnly) != 0) {
    WriteStatusLine(std::u16string(kNamedFileStart) + std::u16string(path) + std::u16string(kIsReadOnly));
    return false;
  }

  RemoveLeftovers(path);
  if (linked) RemoveLeftovers(file);
  try {
    // The other logins of the file are kept, so it is read first; a file that cannot
    // be read is not replaced, as that would lose them.
    const std::string existing = IsFile(file) ? System().ReadFileContentWaiting(file) : std::string();
    System().ReplaceFileContent(file,
                                ContentWithProgramLine(existing, EscapedForPasswordFile(credential_line)));
  } catch (const Error& error) {
    WriteFailed(error.Message());
    return false;
  }
  WriteStatusLine(kWritten);
  return true;
}

}  // namespace quorvel
