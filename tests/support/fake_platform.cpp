/*
 * Plays the operating system in memory for tests: queries are answered from fields a test sets,
 * and effects such as output, prompts and program runs are recorded in others. UpperCase lies
 * beneath the text comparisons and environment look-ups. Seal and Unseal share one header layout,
 * checksum and mask, so they must change together. CreatePrivateFile stores the contents that
 * RunProgram later copies into its record. The failure hooks run before their method stores
 * anything, so a hook that throws leaves the recorded state as it was.
 */
#include "fake_platform.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace quorvel::testing {

namespace {

// Upper halves (0x80-0xFF) of the two single-byte code pages the tests use.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Only 0x80-0x9F differ from Latin-1 in this code page, so just those 32 entries are listed and
// the rest are computed.
std::array<char16_t, 128> Cp1252High() {
  std::array<char16_t, 128> table{};
  // The five bytes without a character, such as 0x81, map to the control code of the same value,
  // so they survive a round trip.
  constexpr std::array<char16_t, 32> kC1 = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (std::size_t i = 0; i < 128; ++i) {
    // Index 0x69 stands for byte 0xE9 and yields U+00E9.
    table[i] = i < kC1.size() ? kC1[i] : static_cast<char16_t>(0x80 + i);
  }
  return table;
}

// Serves the single-byte code pages only; the callers deal with UTF-8 (65001) before they get
// here. Another number stops the whole test program, so a test cannot go on with wrongly converted
// text.
const std::array<char16_t, 128>& HighHalf(platform::CodePage code_page) {
  static const std::array<char16_t, 128> cp1252 = Cp1252High();
  if (code_page == 850) return kCp850High;
  if (code_page == 1252) return cp1252;
  std::fprintf(stderr, "FakePlatform: code page %u is not simulated\n", code_page);
  std::abort();
}

// The byte of every code unit in a code page's upper half, 0 where it has none: one
// look-up a character, as the fuzz harnesses convert long texts many times over.
using ReverseTable = std::array<unsigned char, 0x10000>;

// The table has 65,536 entries, so it lives on the heap rather than the stack. Zero can mean "no
// byte" because the stored bytes start at 0x80.
std::unique_ptr<ReverseTable> Reversed(const std::array<char16_t, 128>& high) {
  auto table = std::make_unique<ReverseTable>();
  table->fill(0);
  // Runs downwards so that the lowest byte would win if a character stood in the table twice.
  for (std::size_t i = high.size(); i-- > 0;) (*table)[high[i]] = static_cast<unsigned char>(0x80 + i);
  return table;
}

const ReverseTable& HighHalfBytes(platform::CodePage code_page) {
  // Both tables are built on the first call, whichever code page it asks for, and are kept for the
  // rest of the run.
  static const std::unique_ptr<ReverseTable> cp850 = Reversed(HighHalf(850));
  static const std::unique_ptr<ReverseTable> cp1252 = Reversed(HighHalf(1252));
  if (code_page == 850) return *cp850;
  if (code_page == 1252) return *cp1252;
  HighHalf(code_page);  // reports the code page and stops
  // Not reached, since HighHalf has already stopped the program; it closes the path that would
  // otherwise end without a return value.
  std::abort();
}

// The lead byte tells the length and each following byte carries six bits: U+00E8 becomes C3 A8,
// from 0xC0 | 3 and 0x80 | 0x28. Surrogates must be joined or replaced beforehand, as ToUtf8 does.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes a unit is the upper bound: a single unit needs at most three, and a surrogate pair
  // needs four for its two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step of `i` skips the second half, which would otherwise be read again as a lone
      // surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character takes its
      // place.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Enough of a UTF-8 reader for test data: well-formed sequences only.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask drops the length marks of the lead byte, leaving 5, 4 or 3 bits for one, two or
    // three further bytes. C3 A8 starts with 3 and ends as 3 * 64 + 0x28 = 0xE8.
    char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
    // The second condition keeps a sequence cut off at the end of the text from being read past
    // it.
    for (std::size_t k = 1; k <= extra && i + k < bytes.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    i += extra + 1;
    // Characters beyond 16 bits are split into a surrogate pair, the reverse of the joining in
    // ToUtf8.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace

// Outside UTF-8 the result has one byte for each code unit, so a surrogate pair turns into two
// question marks.
std::string FakePlatform::FromUnicode(std::u16string_view text, platform::CodePage code_page) {
  if (code_page == 65001) return ToUtf8(text);
  const ReverseTable& bytes = HighHalfBytes(code_page);
  // Starts out as all question marks, so the loop writes only the units that have a byte and the
  // others need no branch.
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out[i] = static_cast<char>(c);
    } else if (bytes[c] != 0) {
      out[i] = static_cast<char>(bytes[c]);
    }
  }
  return out;
}

// The single-byte pages give one unit a byte, with ASCII passed through and the upper half looked
// up.
std::u16string FakePlatform::ToUnicode(std::string_view bytes, platform::CodePage code_page) {
  if (code_page == 65001) return FromUtf8(bytes);
  const auto& high = HighHalf(code_page);
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    // Plain char may be signed, so without this cast a byte such as 0xE9 could be negative and
    // pass the ASCII test.
    const auto byte = static_cast<unsigned char>(b);
    out.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : high[byte - 0x80]);
  }
  return out;
}

void FakePlatform::WriteStandardOutput(std::string_view bytes) {
  // Thrown before the append, so a failed write leaves the collected output unchanged.
  if (fail_stdout_writes) throw platform::EInOutError(u"The pipe has been ended.");
  stdout_bytes.append(bytes);
}

void FakePlatform::SetClipboardText(std::u16string_view text) {
  // The hook takes the place of the write: even when it returns normally, the clipboard keeps its
  // earlier text.
  if (clipboard_failure) {
    clipboard_failure();
    return;
  }
  clipboard = std::u16string(text);
}

// Scripted values are used up from the front and then the generator takes over. A scripted 10 with
// `n` 4 gives 2; `n` must not be zero. A scripted draw leaves the generator's state alone.
std::uint32_t FakePlatform::RandomBelow(std::uint32_t n) {
  ++random_calls;
  if (!random_values.empty()) {
    const std::uint32_t value = random_values.front();
    random_values.pop_front();
    return value % n;
  }
  state_ = state_ * 1103515245u + 12345u;
  return (state_ >> 8) % n;
}

// A code outside the table keeps its number and gets a general text, so a test can still compare
// codes.
platform::SystemError FakePlatform::Refusal(std::uint32_t code) {
  static const std::map<std::uint32_t, std::u16string> kTexts = {
      {2, u"The system cannot find the file specified."},
      {3, u"The system cannot find the path specified."},
      {5, u"Access is denied."},
      {8, u"Not enough memory resources are available to process this command."},
      {13, u"The data is invalid."},
      {17, u"The system cannot move the file to a different disk drive."},
      {21, u"The device is not ready."},
      {32, u"The process cannot access the file because it is being used by another process."},
      {80, u"The file exists."},
      {145, u"The directory is not empty."},
      {183, u"Cannot create a file when that file already exists."},
      {203, u"The system could not find the environment option that was entered."},
      {1813, u"The specified resource type cannot be found in the image file."},
      {11001, u"No such host is known."},
  };
  const auto found = kTexts.find(code);
  return {code, found == kTexts.end() ? u"Unknown error." : found->second};
}

platform::Result<std::u16string> FakePlatform::ExpandEnvironment(std::u16string_view text) {
  if (environment_fails) return Refusal(8);
  std::u16string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    // A lone mark is ordinary text: "100%" leaves the loop here and is copied whole after it.
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(at, open - at));
    // Keys of the map must be in upper case, or no look-up finds them. An empty name, as in "%%",
    // is looked up like another.
    const auto found = environment.find(UpperCase(text.substr(open + 1, close - open - 1)));
    if (found != environment.end()) {
      out += found->second;
      at = close + 1;
    } else {
      // The closing mark may open the next name, as with the system's expansion.
      out.append(text.substr(open, close - open));
      at = close;
    }
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

namespace {

// Adds the class name that goes with a socket failure; code that catches EOSError catches this
// too.
class ESocketError : public platform::EOSError {
 public:
  ESocketError(std::uint32_t code, std::u16string message)
      : EOSError(u"ESocketError", code, std::move(message)) {}
};

}  // namespace

platform::Result<bool> FakePlatform::RunsAsSystemAccount() {
  const platform::Result<std::u16string> name = UserName();
  // When the name is refused, the answer is false rather than the refusal.
  return name && EqualIgnoringCase(*name, u"SYSTEM");
}

platform::Result<std::u16string> FakePlatform::UserName() {
  if (!user_name) return Refusal(5);
  return *user_name;
}

platform::Result<std::u16string> FakePlatform::DnsDomainName() {
  if (!dns_domain) return Refusal(5);
  return *dns_domain;
}

std::u16string FakePlatform::LocalIPv4Address() {
  // Unlike the neighbouring queries, this failure is thrown, with the text a test put in
  // `ip_error`.
  if (!ip_address) throw ESocketError(11001, ip_error);
  return *ip_address;
}

platform::Result<std::uint32_t> FakePlatform::VolumeSerialNumber(std::u16string_view) {
  if (!volume_serial) return Refusal(21);
  return *volume_serial;
}

unsigned FakePlatform::DriveType(std::u16string_view root) {
  drive_type_queries.emplace_back(root);
  if (root.empty()) return 1;  // no root directory
  const auto found = drive_types.find(root.front());
  // A drive without an entry gives the same answer as an empty root. Just the first character is
  // looked up, with its case as given.
  return found == drive_types.end() ? 1u : found->second;
}

platform::Result<std::u16string> FakePlatform::ShellFolder(int csidl) {
  const auto found = shell_folders.find(csidl);
  if (found == shell_folders.end()) return Refusal(2);
  return found->second;
}

std::u16string FakePlatform::UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Covers ASCII and Latin-1 lower case and skips the division sign at 0xF7. Each unit maps to
    // one unit, so the length stays the same.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

bool FakePlatform::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return UpperCase(a) == UpperCase(b);
}

bool FakePlatform::EqualOrdinalIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Since the mapping keeps lengths, unequal sizes settle the answer before either text is copied.
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

bool FakePlatform::IsLetter(char16_t c) {
  // The gaps at 0xD7 and 0xF7 are the multiplication and division signs, which lie among the
  // Latin-1 letters.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x391 && c <= 0x3C9);
}

namespace {

std::u16string TwoDigits(int value) {
  // Higher digits are dropped, so 105 gives "05".
  return {static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

}  // namespace

std::u16string FakePlatform::ShortDate(const platform::LocalTime& moment) {
  // The year is written in full without padding; its digits are ASCII, so widening them one by one
  // is enough.
  const std::string year = std::to_string(moment.year);
  return TwoDigits(moment.day) + u"/" + TwoDigits(moment.month) + u"/" +
         std::u16string(year.begin(), year.end());
}

std::u16string FakePlatform::LongTime(const platform::LocalTime& moment) {
  return TwoDigits(moment.hour) + u":" + TwoDigits(moment.minute) + u":" + TwoDigits(moment.second);
}

std::u16string FakePlatform::DayName(int day_of_week, bool abbreviated) {
  static const char16_t* const kDays[] = {u"domenica",       u"luned\u00EC",  u"marted\u00EC",
                                          u"mercoled\u00EC", u"gioved\u00EC", u"venerd\u00EC",
                                          u"sabato"};
  const std::u16string name = kDays[((day_of_week % 7) + 7) % 7];
  return abbreviated ? name.substr(0, 3) : name;
}

std::u16string FakePlatform::MonthName(int month, bool abbreviated) {
  static const char16_t* const kMonths[] = {u"gennaio",   u"febbraio", u"marzo",    u"aprile",
                                            u"maggio",    u"giugno",   u"luglio",   u"agosto",
                                            u"settembre", u"ottobre",  u"novembre", u"dicembre"};
  // Takes months from 1 and wraps out-of-range ones, so -1 gives index 10, "novembre".
  const std::u16string name = kMonths[((month - 1) % 12 + 12) % 12];
  return abbreviated ? name.substr(0, 3) : name;
}

std::u16string FakePlatform::Translate(std::u16string_view identifier) {
  // A missing translation is not an error: the identifier itself is shown.
  const auto found = translations.find(std::u16string(identifier));
  return found == translations.end() ? std::u16string(identifier) : found->second;
}

platform::Result<std::u16string> FakePlatform::EnvironmentVariable(std::u16string_view name) {
  const auto found = environment.find(UpperCase(name));
  if (found == environment.end()) return Refusal(203);
  return found->second;
}

// Does not return: each call ends in the exception, so a test that strays into the file system
// stops with a clear message.
void FakePlatform::NotSimulated() {
  throw Error(u"ENotSimulated", u"the file system is not simulated; test this on the real system");
}

namespace {

char Checksum(std::string_view bytes) {
  unsigned sum = 0;
  // Multiplying before each addition makes the order count: "ab" gives 33, but "ba" gives 63.
  // Masking to eight bits lets the sum fit the single byte at the end of a blob.
  for (const char byte : bytes) sum = (sum * 31u + static_cast<unsigned char>(byte)) & 0xFFu;
  return static_cast<char>(sum);
}

// The account a blob for every account of the computer names; no user is called so.
constexpr std::u16string_view kAnyAccount = u"*";
// Stands where the masked contents would otherwise start, which is how Unseal tells that a label
// comes first.
constexpr std::string_view kLabelMark = "label\x1F";

// Seal writes this prefix and Unseal builds it again from its own machine, account and entropy. A
// blob opens only if the two match byte for byte, so no field has to be parsed back out.
std::string SealHeader(std::u16string_view machine, std::u16string_view user, std::string_view entropy) {
  std::string header = "sealed\x1F" + ToUtf8(machine) + '\x1F' + ToUtf8(user) + '\x1F';
  header.append(entropy).push_back('\x1F');
  return header;
}

}  // namespace

std::string FakePlatform::Seal(std::string_view bytes, std::string_view entropy, platform::SealScope scope,
                               std::u16string_view label) {
  // Runs before the counter moves, so a seal that fails by exception uses up no salt.
  if (protect_failure) protect_failure();
  // Sealing for the computer names "*" in place of the user; in other scopes an unset user counts
  // as an empty name.
  const std::u16string account =
      scope == platform::SealScope::ThisComputer ? std::u16string(kAnyAccount) : user_name.value_or(u"");
  std::string blob = SealHeader(machine_name, account, entropy);
  // One byte of salt follows the header, so sealing the same text twice in a row gives different
  // blobs. Unseal steps over it without needing its value.
  blob.push_back(static_cast<char>(seal_count++));
  // A label is kept in the clear, as the system keeps it; blobs without one stay as
  // they were before labels.
  if (!label.empty()) blob.append(kLabelMark).append(ToUtf8(label)).push_back('\x1F');
  // Masked, so that a test can see the sealed text does not stand in the blob.
  for (const char byte : bytes) blob.push_back(static_cast<char>(byte ^ 0x5A));
  // Has to come last, as it covers everything before it: header, salt, label and masked contents.
  blob.push_back(Checksum(blob));
  return blob;
}

platform::Result<platform::Unsealed> FakePlatform::Unseal(std::string_view blob, std::string_view entropy) {
  // The caller does not say which scope a blob was sealed for, so the current user is tried first
  // and then the whole computer.
  for (const std::u16string& account : {user_name.value_or(u""), std::u16string(kAnyAccount)}) {
    const std::string header = SealHeader(machine_name, account, entropy);
    // The two extra bytes are the salt and the checksum, so sealed empty contents still pass. The
    // size is tested first because the later conditions read the last byte.
    if (blob.size() < header.size() + 2 || !blob.starts_with(header) ||
        Checksum(blob.substr(0, blob.size() - 1)) != blob.back()) {
      continue;
    }
    // Leaves out the header, the salt and the checksum: with a 20-byte header, a 25-byte blob
    // yields the 3 bytes from offset 21.
    std::string_view sealed = blob.substr(header.size() + 1, blob.size() - header.size() - 2);
    platform::Unsealed unsealed;
    if (sealed.starts_with(kLabelMark)) {
      sealed.remove_prefix(kLabelMark.size());
      // The mark's own separator is already gone, so the next one ends the label.
      const std::size_t end = sealed.find('\x1F');
      unsealed.label = FromUtf8(sealed.substr(0, end));
      sealed.remove_prefix(end + 1);
    }
    // Applying the same mask twice restores a byte: 0x41 is stored as 0x1B and comes back as 0x41.
    for (const char byte : sealed) unsealed.bytes.push_back(static_cast<char>(byte ^ 0x5A));
    return unsealed;
  }
  // A wrong machine, user or entropy and a damaged blob all end in this one refusal, so the caller
  // cannot tell them apart.
  return Refusal(13);
}

std::u16string FakePlatform::ReadConsolePassword(std::u16string_view prompt) {
  // Noted before the answers are checked, so the prompt is on record even when none is left.
  console_prompts.emplace_back(prompt);
  if (console_answers.empty()) throw Error(u"ENoAnswer", u"the test gave the console no more answers");
  // Moved out before the entry is removed, as pop_front would destroy the text. Each answer serves
  // one prompt, in the order given.
  std::u16string answer = std::move(console_answers.front());
  console_answers.pop_front();
  return answer;
}

namespace {

// A handle that holds a path and no contents; nothing is written to disk. Its lifetime is what
// counts: the shared counter goes up on construction and down on destruction. It keeps a reference
// to that counter, so the platform object must outlive it.
class MemoryFile : public platform::HeldFile {
 public:
  MemoryFile(std::u16string path, int& held) : path_(std::move(path)), held_(held) { ++held_; }
  ~MemoryFile() override { --held_; }
  // A copy would lower the counter on destruction without having raised it.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::u16string& Path() const override { return path_; }

 private:
  std::u16string path_;
  int& held_;
};

}  // namespace

std::unique_ptr<platform::HeldFile> FakePlatform::CreatePrivateFile(std::string_view bytes) {
  if (private_file_failure) private_file_failure();
  private_file_bytes.emplace_back(bytes);
  // Taken after the contents are added, so the first file is private-1 and each later one gets its
  // own path.
  const std::string number = std::to_string(private_file_bytes.size());
  return std::make_unique<MemoryFile>(
      u"C:\\Temp\\private-" + std::u16string(number.begin(), number.end()) + u".conf", private_files_held);
}

platform::Result<std::u16string> FakePlatform::FindProgram(std::u16string_view name) {
  // Recorded before the outcome is chosen, so failed searches are listed too.
  programs_looked_for.emplace_back(name);
  if (program_not_found) return *program_not_found;
  return u"C:\\Found\\" + std::u16string(name);
}

std::uint32_t FakePlatform::RunProgram(std::u16string_view program, std::u16string_view command_line,
                                       std::u16string_view variable, std::u16string_view value) {
  if (program_failure) program_failure();
  // The count of held private files is copied at this moment, so a test can check afterwards
  // whether the file was still held while the program ran.
  ProgramRun run{std::u16string(program), std::u16string(command_line), std::u16string(variable),
                 std::u16string(value),   private_files_held,           {}};
  // The file a run names is the latest one made.
  if (!private_file_bytes.empty()) run.file_bytes = private_file_bytes.back();
  program_runs.push_back(std::move(run));
  // The status is whatever the test set; no process is started.
  return program_status;
}

}  // namespace quorvel::testing
