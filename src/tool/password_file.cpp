#include "tool/password_file.h"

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

// The path up to and including its last "\" (or the ":" after a drive letter); a bare
// name lies in the current folder.
std::u16string FolderOf(std::u16string_view path) {
  const std::size_t delimiter = path.find_last_of(u"\\:");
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

// Whether a file can be made in the folder: a probe file is created and removed.
bool IsWritableFolder(std::u16string_view folder) {
  if (!IsFolder(folder)) return false;
  const std::optional<std::u16string> probe = System().CreateTemporaryFile(folder, u"Belmoro");
  return probe && System().RemoveFile(*probe);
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

std::vector<Line> LinesOf(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
    std::string_view text = content.substr(0, end == std::string_view::npos ? length : end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({text, content.substr(0, length)});
    content.remove_prefix(length);
  }
  return lines;
}

// A line as the program writes it: a server, then "*" twice, a user and a password,
// each field read as the client reads it.
bool IsProgramShaped(std::string_view text) {
  if (text.empty() || text[0] == '#') return false;
  const std::vector<std::string> fields = PasswordFileFields(text);
  return fields.size() >= 5 && !fields[0].empty() && fields[1] == "*" && fields[2] == "*";
}

// Nothing but line ends.
bool HoldsNothing(std::string_view content) {
  return content.find_first_not_of("\r\n") == std::string_view::npos;
}

void WriteFailed(std::u16string_view message) {
  WriteStatusLine(std::u16string(kWriteFailed) + std::u16string(message));
  DebugTrace(std::u16string(kWriteFailedTrace) + std::u16string(message));
}

}  // namespace

std::string ContentWithoutProgramLine(std::string_view content) {
  const std::vector<Line> lines = LinesOf(content);
  // The file as the program writes it alone, as every earlier version wrote it too.
  if (lines.size() == 2 && IsProgramShaped(lines[0].text) &&
      lines[0].whole.size() == lines[0].text.size() + 2 && lines[1].whole == "\r\n") {
    return {};
  }
  // Beside other lines, the program's line is the one after its marker. Only a line of
  // the program's shape goes with it: one edited by hand into something else stays.
  std::string rest;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text == kMarker) {
      if (i + 1 < lines.size() && IsProgramShaped(lines[i + 1].text)) ++i;
      continue;
    }
    rest += lines[i].whole;
  }
  return rest;
}

std::string ContentWithProgramLine(std::string_view existing, std::string_view line) {
  const std::string rest = ContentWithoutProgramLine(existing);
  if (HoldsNothing(rest)) return std::string(line) + "\r\n\r\n";
  // First: the client takes the first line that matches the connection.
  std::string content(kMarker);
  content.append("\r\n").append(line).append("\r\n").append(rest);
  return content;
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
  if (removed && IsFile(path)) {
    try {
      const std::string content = System().ReadFileContent(path);
      const std::string rest = ContentWithoutProgramLine(content);
      if (HoldsNothing(rest)) {
        System().RemoveFile(path);
        // An empty file that could not be deleted holds no login; one whose size
        // cannot be read may hold one.
        removed = !IsFile(path) || System().FileSize(path) == std::optional<std::int64_t>(0);
      } else if (rest != content) {
        System().ReplaceFileContent(path, rest);
      }
    } catch (const Error&) {
      // Unread, the file may hold the program's line; unless it is empty.
      removed = System().FileSize(path) == std::optional<std::int64_t>(0);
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

  const std::u16string folder = FolderOf(path);
  if (!IsFolder(folder)) {
    try {
      CreateFolderLevels(folder);
    } catch (const Error&) {
      // A folder that cannot be made fails the writability check just below.
    }
  }
  if (!IsWritableFolder(folder)) {
    std::u16string line(kNotWritableStart);
    line.append(GetCurrentUserName()).append(kNotWritableMiddle).append(folder).append(u"\"");
    WriteStatusLine(line);
    return false;
  }

  try {
    // The other logins of the file are kept, so it is read first; a file that cannot
    // be read is not replaced, as that would lose them.
    const std::string existing = IsFile(path) ? System().ReadFileContent(path) : std::string();
    System().ReplaceFileContent(path,
                                ContentWithProgramLine(existing, EscapedForPasswordFile(credential_line)));
  } catch (const Error& error) {
    WriteFailed(error.Message());
    return false;
  }
  WriteStatusLine(kWritten);
  return true;
}

}  // namespace quorvel
