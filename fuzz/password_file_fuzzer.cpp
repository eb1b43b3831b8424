// The functions that put the program's line into the password file and take it out
// again read files that people edit. For any existing content: a write holds the new
// line once, with at most one marker; every line that is not the program's survives a
// write and a removal byte for byte and in order; writing again finds the line it wrote.
//
// A removal after a write gives back the existing content when it held nothing of the
// program's and more than line ends. It cannot give back more than the removal alone
// leaves: a line of the program's that was there is gone with the new one. Nor line
// ends alone (after a byte-order mark): the write puts its line in their place, and the
// removal leaves the mark alone. Both are checked as they are.
//
// Input: server, user, password and the existing content, separated by NUL bytes (the
// content takes the rest). The login's fields are made into a line of the program's
// shape, escaped as the program writes it: what a decoded code can hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "password_file/format.h"

namespace {

using namespace quorvel;

constexpr std::string_view kMarker =
    "# Quorvel: la riga seguente e' gestita da Quorvel (Quorvel -r la rimuove)";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
  std::string_view text;
  std::string_view whole;
};

// Split here as editors end lines, independently of the unit's own reader.
std::vector<Line> Lines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = at;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
    std::size_t next = end;
    if (next < content.size()) next += content.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({content.substr(at, end - at), content.substr(at, next - at)});
    at = next;
  }
  return lines;
}

bool IsMarker(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() != kMarker.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(kMarker[i])) return false;
  }
  return true;
}

std::string_view Body(std::string_view content) {
  return content.starts_with(kBom) ? content.substr(kBom.size()) : content;
}

bool Blank(std::string_view content) {
  return Body(content).find_first_not_of("\r\n") == std::string_view::npos;
}

// A login field as a code can hold it: anything but a line end (and the NUL that
// separates the input). ':' and '\' are allowed, and written escaped.
std::string Field(std::string_view bytes, const char* fallback) {
  std::string field;
  for (const char c : bytes) {
    if (c != '\r' && c != '\n' && c != '\0') field += c;
  }
  // A server whose name begins like a comment, a blank or a byte-order mark would not
  // be the first field of a line the client reads.
  if (field.empty() || field[0] == '#' || field[0] == ' ' || field[0] == '\t' || field.starts_with(kBom)) {
    field.insert(0, fallback);
  }
  return field;
}

// Each ':' and '\' behind a '\', as the client reads a field back; written here
// independently of the unit's own escaping.
std::string Escaped(std::string_view field) {
  std::string escaped;
  for (const char c : field) {
    if (c == ':' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// `rest` must be `content` with only the program's lines left out: markers, a line right
// after a marker, or the whole file in the form the program writes alone.
void CheckOnlyProgramLinesGo(std::string_view content, std::string_view rest) {
  const std::string_view body = Body(content);
  QUORVEL_FUZZ_CHECK(
      rest.substr(0, content.size() - body.size()) == content.substr(0, content.size() - body.size()),
      "the byte-order mark stays first: " + fuzz::ShowBytes(rest));
  std::string_view left = rest.substr(std::min(rest.size(), content.size() - body.size()));
  const std::vector<Line> lines = Lines(body);
  // The form the program writes alone, also with its two line ends turned alike into LF
  // or CR by an editor.
  if (left.empty() && lines.size() == 2 && lines[0].whole.size() > lines[0].text.size() &&
      lines[1].whole == lines[0].whole.substr(lines[0].text.size()))
    return;
  // Where in `left` each way of keeping and leaving out lines has got to: a line may be
  // left out only when it is a marker or comes right after one.
  std::set<std::size_t> reached = {0};
  bool after_marker = false;
  for (const Line& line : lines) {
    const bool marker = IsMarker(line.text);
    std::set<std::size_t> next;
    for (const std::size_t at : reached) {
      if (marker || after_marker) next.insert(at);
      if (!marker && left.substr(at).starts_with(line.whole)) next.insert(at + line.whole.size());
    }
    QUORVEL_FUZZ_CHECK(!next.empty(),
                       "a line that is not the program's went: " + fuzz::ShowBytes(line.whole) + " in " +
                           fuzz::ShowBytes(content) + " -> " + fuzz::ShowBytes(rest));
    reached = std::move(next);
    after_marker = marker;
  }
  QUORVEL_FUZZ_CHECK(reached.count(left.size()) != 0, "bytes that were not there: " + fuzz::ShowBytes(rest));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> fields = fuzz::Fields(input, '\0', 4);
  if (fields.size() < 4) return 0;
  const std::string server = Field(fields[0], "h");
  const std::string user = Field(fields[1], "u");
  const std::string password = Field(fields[2], "");
  const std::string line = Escaped(server) + ":*:*:" + Escaped(user) + ":" + Escaped(password);
  // The line is the login as the client reads it, so what follows is about a line of
  // the program's, its ':' and '\' escaped or not.
  QUORVEL_FUZZ_CHECK(PasswordFileFields(line) == std::vector<std::string>({server, "*", "*", user, password}),
                     "the client reads another login from " + fuzz::ShowBytes(line));
  const std::string_view existing = fields[3];
  // Only a mark that begins the existing content is one; bytes EF BB BF that begin a
  // later line are that line's.
  const std::string bom(existing.substr(0, existing.size() - Body(existing).size()));

  const std::string rest = ContentWithoutProgramLine(existing);
  CheckOnlyProgramLinesGo(existing, rest);
  const std::string_view rest_body = std::string_view(rest).substr(bom.size());
  const bool blank = rest_body.find_first_not_of("\r\n") == std::string_view::npos;

  const std::string written = ContentWithProgramLine(existing, line);
  // The new line first, or first after the marker; then what was there besides it.
  const std::string alone = line + "\r\n\r\n";
  const std::string marked = bom + std::string(kMarker) + "\r\n" + line + "\r\n";
  if (blank && bom.empty()) {
    QUORVEL_FUZZ_CHECK(written == alone, "alone: " + fuzz::ShowBytes(written));
  } else {
    QUORVEL_FUZZ_CHECK(written == marked + std::string(blank ? "" : rest_body),
                       fuzz::ShowBytes(existing) + " -> " + fuzz::ShowBytes(written));
  }
  int markers = 0;
  for (const Line& each : Lines(Body(written))) markers += IsMarker(each.text) ? 1 : 0;
  QUORVEL_FUZZ_CHECK(markers <= 1, "markers: " + fuzz::ShowBytes(written));

  // Removing after the write gives what removing alone gives: exactly one line was added.
  // Line ends alone were replaced by the line, so only the mark comes back of them.
  const std::string removed = ContentWithoutProgramLine(written);
  CheckOnlyProgramLinesGo(written, removed);
  if (blank) {
    QUORVEL_FUZZ_CHECK(removed == bom, "nothing but the line: " + fuzz::ShowBytes(removed));
  } else {
    QUORVEL_FUZZ_CHECK(removed == rest, fuzz::ShowBytes(rest) + " != " + fuzz::ShowBytes(removed));
  }
  // So a content that held nothing of the program's, and more than line ends, comes back
  // as it was.
  if (rest == existing && !Blank(existing)) {
    QUORVEL_FUZZ_CHECK(removed == existing, fuzz::ShowBytes(existing) + " -> " + fuzz::ShowBytes(removed));
  }
  // Writing again replaces the line it wrote.
  QUORVEL_FUZZ_CHECK(
      ContentWithProgramLine(written, "x:*:*:y:z") == ContentWithProgramLine(existing, "x:*:*:y:z"),
      fuzz::ShowBytes(written));
  return 0;
}
