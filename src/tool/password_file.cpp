#include "tool/password_file.h"

#include "base/debug_trace.h"
#include "base/path_macros.h"
#include "base/system_info.h"
#include "io/io_utils.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "tool/console.h"

namespace quorvel {

namespace {

// Every text this unit writes.
constexpr std::u16string_view kLocation = u"%APPDATA%\\postgresql\\pgpass.conf";
constexpr std::u16string_view kRemoved = u"Quorvel - Password rimossa.";
constexpr std::u16string_view kNotRemoved = u"Quorvel - Errore, password NON rimossa.";
constexpr std::u16string_view kSystemAccount =
    u"Quorvel - Esecuzione tramite utente SYSTEM: non \u00E8 possibile. Usare un altro utente.";
constexpr std::u16string_view kNotWritableStart = u"Quorvel - L'utente \"";
constexpr std::u16string_view kNotWritableMiddle = u"\" non ha l'accesso in scrittura a \"";
constexpr std::u16string_view kWritten = u"Quorvel - Password impostata.";
constexpr std::u16string_view kWriteFailed = u"Quorvel - Errore in scrittura, password NON impostata. ";
constexpr std::u16string_view kWriteFailedTrace = u"*** Quorvel, errore durante impostazione password ";

// The path up to and including its last "\" (or the ":" after a drive letter).
std::u16string_view FolderOf(std::u16string_view path) {
  const std::size_t delimiter = path.find_last_of(u"\\:");
  return delimiter == std::u16string_view::npos ? std::u16string_view() : path.substr(0, delimiter + 1);
}

// The password file reads a backslash as the escape of the character after it, so a
// backslash of the login is written doubled; the line holds no other character that
// needs it (a login with ':' never decodes).
std::string EscapedForPasswordFile(std::string_view line) {
  std::string escaped;
  escaped.reserve(line.size() + 8);
  for (const char c : line) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::u16string GetPasswordFilePath() { return ExpandPathMacros(kLocation); }

bool RemovePasswordFile(std::u16string_view path) {
  if (TFyxFile::Exists(path)) TFyxFile::DeleteFile(path);
  // Only what is left decides: an empty file that could not be deleted holds no login.
  if (TFyxFile::Exists(path) && TFyxFile::GetFileSize(path) != 0) {
    WriteStatusLine(kNotRemoved);
    return false;
  }
  WriteStatusLine(kRemoved);
  return true;
}

bool WritePasswordFile(std::u16string_view path, std::string_view credential_line) {
  if (platform::Current().EqualIgnoringCase(GetCurrentUserName(), u"system")) {
    WriteStatusLine(kSystemAccount);
    return false;
  }

  const std::u16string_view folder = FolderOf(path);
  if (!TFyxDirectory::Exists(folder)) {
    try {
      CreateFolderLevels(folder);
    } catch (const Error&) {
      // A folder that cannot be made fails the writability check just below.
    }
  }
  if (!TFyxDirectory::IsWritable(folder)) {
    std::u16string line(kNotWritableStart);
    line.append(GetCurrentUserName()).append(kNotWritableMiddle).append(folder).append(u"\"");
    WriteStatusLine(line);
    return false;
  }

  try {
    platform::Current().ReplaceFileContent(path, EscapedForPasswordFile(credential_line) + "\r\n\r\n");
  } catch (const Error& error) {
    WriteStatusLine(std::u16string(kWriteFailed) + error.Message());
    DebugTrace(std::u16string(kWriteFailedTrace) + error.Message());
    return false;
  }
  WriteStatusLine(kWritten);
  return true;
}

}  // namespace quorvel
