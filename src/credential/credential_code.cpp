#include "credential/credential_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "platform/platform.h"

namespace quorvel {

namespace {

// The three random characters that open every plaintext, so that two codes of one
// login differ; decoders drop them unseen.
constexpr std::size_t kPrefixLength = 3;

std::string ToAnsi(std::u16string_view text) {
  platform::Platform& system = platform::Current();
  return system.FromUnicode(text, system.AnsiCodePage());
}

std::string CurrentFormatLine(std::u16string_view digits) {
  const std::string base64 = ToAnsi(XorHexDecode(keys::kHexLayerKey, digits));
  const std::string plaintext =
      DecryptFromBase64(base64, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend);
  if (plaintext.size() <= kPrefixLength) return {};
  return plaintext.substr(kPrefixLength, kMaxCredentialLineBytes);
}

// The ANSI bytes of the longest run of whole characters at the start of `text` that
// fits in `limit` bytes. Under a multi-byte code page (UTF-8 above all) a character
// may take two bytes or more, so a cut counted in characters can overrun the limit,
// and a cut counted in bytes can split a character. Every character takes at least
// one byte, so the first `limit` characters hold the answer.
std::string AnsiPrefixWithin(std::u16string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  std::string bytes = ToAnsi(text);
  if (bytes.size() <= limit) return bytes;
  // The bytes of a prefix grow with its length; search the longest that fits.
  std::size_t fits = 0;
  std::size_t too_long = text.size();
  while (too_long - fits > 1) {
    const std::size_t middle = fits + (too_long - fits) / 2;
    if (ToAnsi(text.substr(0, middle)).size() <= limit) {
      fits = middle;
    } else {
      too_long = middle;
    }
  }
  return ToAnsi(text.substr(0, fits));
}

std::string LegacyFormatLine(std::u16string_view digits) {
  const std::u16string deciphered =
      LegacyDecrypt(XorHexDecode(keys::kHexLayerKey, digits), keys::kLegacyKeyText);
  if (deciphered.size() <= kPrefixLength) return {};
  return AnsiPrefixWithin(std::u16string_view(deciphered).substr(kPrefixLength), kMaxCredentialLineBytes);
}

// The bytes the password file takes only behind a '\'.
bool NeedsEscape(char c) { return c == ':' || c == '\\'; }

// A format's marker letter counts in either case.
bool IsMarker(char16_t first, char marker) {
  return first == static_cast<char16_t>(marker) || first == static_cast<char16_t>(marker - 'a' + 'A');
}

}  // namespace

bool IsHexText(std::u16string_view text) {
  // No early exit: arguments run to 32,767 characters, and the loop without a branch
  // is vectorised. OR-ing in 0x20 folds upper-case letters onto lower-case ones.
  unsigned all = text.empty() ? 0u : 1u;
  for (const char16_t c : text) {
    const unsigned code = c;
    all &= static_cast<unsigned>(code - u'0' < 10u) | static_cast<unsigned>((code | 0x20u) - u'a' < 6u);
  }
  return all != 0;
}

std::optional<LoginProblem> FindLoginProblem(std::u16string_view server, std::u16string_view user,
                                             std::u16string_view password) {
  platform::Platform& system = platform::Current();
  const std::pair<LoginField, std::u16string_view> fields[] = {
      {LoginField::Server, server}, {LoginField::User, user}, {LoginField::Password, password}};
  std::array<std::string, 3> bytes;
  bool escaped = false;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [field, text] = fields[i];
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 32 || c == 127; })) {
      return LoginProblem{field, LoginFault::Control};
    }
    // A character the code page lacks comes back as the substitute character: the code
    // would carry another password than the one typed.
    bytes[i] = ToAnsi(text);
    if (system.ToUnicode(bytes[i], system.AnsiCodePage()) != text) {
      return LoginProblem{field, LoginFault::NotInAnsi};
    }
    escaped = escaped || bytes[i].find(':') != std::string::npos;
  }
  // Counted as CredentialLine joins them: the separators ":*:*:" after the server and
  // ":" after the user, and a '\' before every ':' and '\' when one field holds ':'.
  std::size_t line_bytes = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    line_bytes += bytes[i].size() + (i == 0 ? 5 : i == 1 ? 1 : 0);
    if (escaped)
      line_bytes += static_cast<std::size_t>(std::count_if(bytes[i].begin(), bytes[i].end(), NeedsEscape));
    if (line_bytes > kMaxCredentialLineBytes) return LoginProblem{fields[i].first, LoginFault::TooLong};
  }
  return std::nullopt;
}

std::string CredentialLine(std::u16string_view server, std::u16string_view user,
                           std::u16string_view password) {
  std::u16string login;
  login.reserve(server.size() + 5 + user.size() + 1 + password.size());
  login.append(server).append(u":*:*:").append(user).append(u":").append(password);
  std::string line = ToAnsi(login);
  // The separators are all the ':' there are: the line every version has written.
  if (std::count(line.begin(), line.end(), ':') == 4) return line;
  line = EscapedPasswordFileField(ToAnsi(server));
  line.append(":*:*:").append(EscapedPasswordFileField(ToAnsi(user)));
  line.append(":").append(EscapedPasswordFileField(ToAnsi(password)));
  return line;
}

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
    if (NeedsEscape(c)) escaped += '\\';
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

std::string EncodeCredentialCode(std::u16string_view server, std::u16string_view user,
                                 std::u16string_view password) {
  platform::Platform& system = platform::Current();
  std::string plaintext;
  plaintext.reserve(kPrefixLength + server.size() + 6 + user.size() + password.size());
  // The prefix goes in as raw bytes, never through the ANSI conversion: under a
  // multi-byte code page a character from 0x80 up would take two bytes, and the
  // decoder, which drops exactly three, would leave the tail of a prefix character in
  // front of the server name.
  plaintext.push_back(static_cast<char>(32 + system.RandomBelow(110)));
  plaintext.push_back(static_cast<char>(32 + system.RandomBelow(110)));
  plaintext.push_back(static_cast<char>(33 + system.RandomBelow(100)));
  plaintext += CredentialLine(server, user, password);

  const std::string base64 =
      EncryptToBase64(plaintext, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend);
  // Base64 text and hex digits are ASCII, so they widen and narrow unit by unit.
  const std::u16string digits =
      XorHexEncode(keys::kHexLayerKey, std::u16string(base64.begin(), base64.end()));
  std::string code;
  code.reserve(1 + digits.size());
  code.push_back('z');
  for (const char16_t digit : digits) code.push_back(static_cast<char>(digit));
  return code;
}

DecodeResult DecodeCredentialCode(std::u16string_view argument) {
  const char16_t first = argument.empty() ? u'\0' : argument.front();
  const bool current_format = IsMarker(first, 'z');
  const bool protected_format = IsMarker(first, kProtectedCodeMarker);
  const std::u16string_view digits = current_format || protected_format ? argument.substr(1) : argument;
  if (!IsHexText(digits)) return {DecodeOutcome::NotACode, {}};

  std::string line;
  if (protected_format) {
    // Half a byte means the code was cut; the system is not asked about it.
    if (digits.size() % 2 != 0) return {DecodeOutcome::NotValid, {}};
    std::optional<std::string> sealed = UnprotectCodeDigits(digits);
    if (!sealed) return {DecodeOutcome::OtherAccount, {}};
    line = std::move(*sealed);
    if (line.size() > kMaxCredentialLineBytes) line.resize(kMaxCredentialLineBytes);
  } else {
    try {
      line = current_format ? CurrentFormatLine(digits) : LegacyFormatLine(digits);
    } catch (...) {
      // Mistyped or truncated codes end here, mostly as a Base64 length error; whatever
      // failed, the argument yields no line, and nothing may escape to the caller.
      return {DecodeOutcome::NotValid, {}};
    }
  }
  if (!SplitCredentialLine(line)) return {DecodeOutcome::NotValid, {}};
  return {DecodeOutcome::Decoded, std::move(line)};
}

}  // namespace quorvel
