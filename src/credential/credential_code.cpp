#include "credential/credential_code.h"

#include <algorithm>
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
  std::size_t line_bytes = 0;
  std::optional<LoginField> passes_limit;
  for (const auto& [field, text] : fields) {
    if (text.find(u':') != std::u16string_view::npos) return LoginProblem{field, LoginFault::Colon};
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 32 || c == 127; })) {
      return LoginProblem{field, LoginFault::Control};
    }
    // A character the code page lacks comes back as the substitute character: the code
    // would carry another password than the one typed.
    const std::string bytes = ToAnsi(text);
    if (system.ToUnicode(bytes, system.AnsiCodePage()) != text) {
      return LoginProblem{field, LoginFault::NotInAnsi};
    }
    // The separators ":*:*:" after the server and ":" after the user.
    line_bytes += bytes.size() + (field == LoginField::Server ? 5 : field == LoginField::User ? 1 : 0);
    if (line_bytes > kMaxCredentialLineBytes && !passes_limit) passes_limit = field;
  }
  if (passes_limit) return LoginProblem{*passes_limit, LoginFault::TooLong};
  return std::nullopt;
}

std::string CredentialLine(std::u16string_view server, std::u16string_view user,
                           std::u16string_view password) {
  std::u16string login;
  login.reserve(server.size() + 5 + user.size() + 1 + password.size());
  login.append(server).append(u":*:*:").append(user).append(u":").append(password);
  return ToAnsi(login);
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
  if (std::count(line.begin(), line.end(), ':') != 4) return {DecodeOutcome::NotValid, {}};
  return {DecodeOutcome::Decoded, std::move(line)};
}

}  // namespace quorvel
