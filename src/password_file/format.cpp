#include "password_file/format.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// The comment line above the program's own line in a file that holds other lines too.
// The client skips lines that begin with "#"; the program knows its line by it.
constexpr std::string_view kMarker =
    "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)";

// The UTF-8 byte-order mark that editors may put first when they save the file. The
// client reads it as part of the first line, so it stays first, before the marker.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

}  // namespace

std::vector<std::string> PasswordFileFields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) {
      fields.back() += line[++at];
    } else if (line[at] == ':') {
      fields.emplace_back();
    } else {
      fields.back() += line[at];
    }
  }
  return fields;
}

std::string EscapedPasswordFileField(std::string_view field) {
  std::string escaped;
  escaped.reserve(field.size() + 8);
  for (const char c : field) {
    // The bytes the file takes only behind a '\'.
    if (c == ':' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::optional<CredentialFields> SplitCredentialLine(std::string_view line) {
  CredentialFields fields;
  if (std::count(line.begin(), line.end(), ':') == 4) {
    // Not escaped: a '\' here is a byte of the login like any other.
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t colon = line.find(':', start);
      fields[i] = line.substr(start, colon - start);
      start = colon + 1;
    }
    fields[4] = line.substr(start);
    return fields;
  }
  std::vector<std::string> read = PasswordFileFields(line);
  if (read.size() != fields.size()) return std::nullopt;
  std::move(read.begin(), read.end(), fields.begin());
  return fields;
}

std::string EscapedForPasswordFile(std::string_view credential_line) {
  std::string escaped;
  escaped.reserve(credential_line.size() + 8);
  const std::optional<CredentialFields> fields = SplitCredentialLine(credential_line);
  if (!fields) {
    // No line a code carries: its ':' stay separators.
    for (const char c : credential_line) {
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

bool HoldsOnlyLineEnds(std::string_view content) {
  return WithoutByteOrderMark(content).find_first_not_of("\r\n") == std::string_view::npos;
}

std::string ContentWithoutProgramLine(std::string_view content) {
  const std::string_view body = WithoutByteOrderMark(content);
  std::string rest(content.substr(0, content.size() - body.size()));
  const std::vector<Line> lines = LinesOf(body);
  // The file as the program writes it alone, as every earlier version wrote it too: its
  // line and one empty line. An editor that turns line ends into LF or CR must not make
  // the password stay for good; it turns both ends alike, so two different ends are
  // someone's own typing, and the login stays theirs.
  if (lines.size() == 2 && IsProgramShaped(lines[0].text)) {
    const std::string_view end = lines[0].whole.substr(lines[0].text.size());
    if (!end.empty() && lines[1].whole == end) return rest;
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

}  // namespace quorvel
