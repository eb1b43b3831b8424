#include "credential/credential_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "password_file/format.h"
#include "plain/hex.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace quorvel {

namespace {

// Three bytes open every plaintext; every decoder, of every version, drops them unseen.
// Earlier versions drew all three at random (32 to 141, 32 to 141, 33 to 132), only so
// that two codes of one login differ. This one makes them the code's check:
//
//   byte 1     142 + 57 * e + r: e is 1 for a UTF-8 password and 0 for an ANSI one, r
//              is drawn from 0 to 56. No earlier encoder wrote a first byte above 141,
//              so a decoder that finds one knows the two bytes after it are a check.
//   bytes 2-3  the CRC-16 (polynomial 0x1021, start 0xFFFF, high byte first) of byte 1
//              and the whole credential line.
//
// A code damaged or cut anywhere deciphers to another line, or another first byte, and
// its check then matches by chance once in 65,536 codes; a code cut or changed so that
// its first byte falls below 142 deciphers to bytes that also garble the whole line
// behind them (the cipher feeds every byte back), which the line's own tests refuse.
// Codes of earlier versions carry no check and are read as before.
constexpr std::size_t kPrefixLength = 3;
constexpr platform::CodePage kUtf8CodePage = 65001;
constexpr unsigned kCheckedFirstByte = 142;
constexpr unsigned kDrawsPerEncoding = 57;

// The CRC-16 of each byte value, so that the check costs one look-up a byte.
constexpr std::array<std::uint16_t, 256> MakeCheckTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    unsigned crc = value << 8u;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) != 0 ? (crc << 1u) ^ 0x1021u : crc << 1u;
    table[value] = static_cast<std::uint16_t>(crc & 0xFFFFu);
  }
  return table;
}
constexpr std::array<std::uint16_t, 256> kCheckTable = MakeCheckTable();

std::uint16_t LineCheck(char first, std::string_view line) {
  unsigned crc = 0xFFFFu;
  const auto feed = [&crc](char byte) {
    crc = ((crc << 8u) ^ kCheckTable[((crc >> 8u) ^ static_cast<unsigned char>(byte)) & 0xFFu]) & 0xFFFFu;
  };
  feed(first);
  for (const char byte : line) feed(byte);
  return static_cast<std::uint16_t>(crc);
}

std::string ToAnsi(std::u16string_view text) {
  platform::Console& console = platform::Use<platform::Console>();
  return console.FromUnicode(text, console.AnsiCodePage()).OrRaise<platform::EEncodingError>();
}

// The line of a current-format code and its password's encoding, or nothing when the
// code's check fails.
std::optional<std::pair<std::string, PasswordEncoding>> CurrentFormatLine(std::u16string_view digits) {
  const std::string base64 = ToAnsi(XorHexDecode(keys::kHexLayerKey, digits));
  const std::string ciphertext = Base64Decode(base64);
  // The decoder reads a byte outside the alphabet as '/' and ignores the bits after the
  // last whole byte, so that many texts give one ciphertext. The encoder writes only
  // one of them: any other is a changed code, even when it would give the same line.
  if (Base64Encode(ciphertext) != base64) return std::nullopt;
  const std::string plaintext =
      AutokeyDecrypt(ciphertext, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend);
  if (plaintext.size() <= kPrefixLength) return std::nullopt;
  const unsigned first = static_cast<unsigned char>(plaintext[0]);
  std::string line = plaintext.substr(kPrefixLength);
  if (first < kCheckedFirstByte) return std::pair{std::move(line), PasswordEncoding::Ansi};
  const unsigned check = static_cast<unsigned>(static_cast<unsigned char>(plaintext[1])) << 8u |
                         static_cast<unsigned>(static_cast<unsigned char>(plaintext[2]));
  if (check != LineCheck(plaintext[0], line)) return std::nullopt;
  const PasswordEncoding encoding =
      (first - kCheckedFirstByte) / kDrawsPerEncoding == 0 ? PasswordEncoding::Ansi : PasswordEncoding::Utf8;
  return std::pair{std::move(line), encoding};
}

// The line of a legacy code, or nothing when it is longer than any line may be.
std::optional<std::string> LegacyFormatLine(std::u16string_view digits) {
  const std::u16string deciphered =
      LegacyDecrypt(XorHexDecode(keys::kHexLayerKey, digits), keys::kLegacyKeyText);
  if (deciphered.size() <= kPrefixLength) return std::string();
  // Every character takes one byte at least, so a tail longer than the limit in
  // characters is too long in bytes too; it is not even converted.
  const std::u16string_view tail = std::u16string_view(deciphered).substr(kPrefixLength);
  if (tail.size() > kMaxCredentialLineBytes) return std::nullopt;
  return ToAnsi(tail);
}

// A byte that ends a password-file line, or forges another, or cannot be typed.
bool IsControlByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 32 || value == 127;
}

bool IsControlCharacter(char16_t c) { return c < 32 || (c >= 127 && c < 160); }

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }

bool HasUnpairedSurrogate(std::u16string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsSurrogate(text[at])) continue;
    if (text[at] >= 0xDC00 || at + 1 == text.size() || text[at + 1] < 0xDC00 || text[at + 1] >= 0xE000) {
      return true;
    }
    ++at;
  }
  return false;
}

std::string PasswordBytes(std::u16string_view password, PasswordEncoding encoding) {
  if (encoding == PasswordEncoding::Ansi) return ToAnsi(password);
  return platform::Use<platform::Console>()
      .FromUnicode(password, kUtf8CodePage)
      .OrRaise<platform::EEncodingError>();
}

// A format's marker letter counts in either case.
bool IsMarker(char16_t first, char marker) {
  return first == static_cast<char16_t>(marker) || first == static_cast<char16_t>(marker - 'a' + 'A');
}

}  // namespace

bool IsHexText(std::u16string_view text) { return plain::IsHexDigits(text); }

std::optional<LoginProblem> FindLoginProblem(std::u16string_view server, std::u16string_view user,
                                             std::u16string_view password, PasswordEncoding encoding) {
  platform::Console& console = platform::Use<platform::Console>();
  const std::pair<LoginField, std::u16string_view> fields[] = {
      {LoginField::Server, server}, {LoginField::User, user}, {LoginField::Password, password}};
  std::array<std::string, 3> bytes;
  bool escaped = false;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [field, text] = fields[i];
    if (std::any_of(text.begin(), text.end(), IsControlCharacter)) {
      return LoginProblem{field, LoginFault::Control};
    }
    if (HasUnpairedSurrogate(text)) return LoginProblem{field, LoginFault::UnpairedSurrogate};
    if (field == LoginField::Password) {
      bytes[i] = PasswordBytes(text, encoding);
    } else {
      bytes[i] = ToAnsi(text);
    }
    // A character the code page lacks comes back as the substitute character: the code
    // would carry another password than the one typed. UTF-8 holds every character.
    if ((field != LoginField::Password || encoding == PasswordEncoding::Ansi) &&
        console.ToUnicode(bytes[i], console.AnsiCodePage()).OrRaise<platform::EEncodingError>() != text) {
      return LoginProblem{field, LoginFault::NotInAnsi};
    }
    escaped = escaped || bytes[i].find(':') != std::string::npos;
  }
  // Counted as CredentialLine joins them: the separators ":*:*:" after the server and
  // ":" after the user, and every field escaped as the password file escapes it when one
  // of them holds ':'.
  constexpr std::size_t kSeparatorsAfter[] = {5, 1, 0};
  std::size_t line_bytes = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    line_bytes +=
        (escaped ? EscapedPasswordFileField(bytes[i]).size() : bytes[i].size()) + kSeparatorsAfter[i];
    if (line_bytes > kMaxCredentialLineBytes) return LoginProblem{fields[i].first, LoginFault::TooLong};
  }
  return std::nullopt;
}

std::string CredentialLine(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                           PasswordEncoding encoding) {
  const std::string fields[] = {ToAnsi(server), ToAnsi(user), PasswordBytes(password, encoding)};
  const bool has_colon = std::any_of(std::begin(fields), std::end(fields), [](const std::string& field) {
    return field.find(':') != std::string::npos;
  });
  // Without a ':' of their own the separators are all the ':' there are: the line
  // every version has written.
  const auto field = [has_colon](const std::string& bytes) {
    return has_colon ? EscapedPasswordFileField(bytes) : bytes;
  };
  std::string line = field(fields[0]);
  line.append(":*:*:").append(field(fields[1])).append(":").append(field(fields[2]));
  return line;
}

bool IsCredentialLine(std::string_view line) {
  return line.size() <= kMaxCredentialLineBytes && std::none_of(line.begin(), line.end(), IsControlByte) &&
         SplitCredentialLine(line).has_value();
}

std::string EncodeCredentialCode(std::u16string_view server, std::u16string_view user,
                                 std::u16string_view password, PasswordEncoding encoding) {
  platform::Machine& machine = platform::Use<platform::Machine>();
  const std::string line = CredentialLine(server, user, password, encoding);
  // The prefix goes in as raw bytes, never through the ANSI conversion: under a
  // multi-byte code page a byte from 0x80 up would take two, and the decoder, which
  // drops exactly three, would leave the tail of one in front of the server name.
  const unsigned utf8 = encoding == PasswordEncoding::Utf8 ? 1 : 0;
  const auto first = static_cast<char>(kCheckedFirstByte + kDrawsPerEncoding * utf8 +
                                       machine.RandomBelow(kDrawsPerEncoding));
  const std::uint16_t check = LineCheck(first, line);
  std::string plaintext;
  plaintext.reserve(kPrefixLength + line.size());
  plaintext.push_back(first);
  plaintext.push_back(static_cast<char>(check >> 8));
  plaintext.push_back(static_cast<char>(check & 0xFF));
  plaintext += line;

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
  const std::optional<SealedKind> sealed_kind = SealedKindOf(first);
  const std::u16string_view digits = current_format || sealed_kind ? argument.substr(1) : argument;
  if (!IsHexText(digits)) return {DecodeOutcome::NotACode, {}};

  DecodeResult decoded{DecodeOutcome::Decoded, {}, PasswordEncoding::Ansi};
  if (sealed_kind) {
    // Half a byte means the code was cut; the system is not asked about it.
    if (digits.size() % 2 != 0) return {DecodeOutcome::NotValid, {}};
    std::optional<SealedLine> sealed = UnsealCodeDigits(*sealed_kind, digits);
    if (!sealed) return {DecodeOutcome::OtherAccount, {}};
    decoded.line = std::move(sealed->line);
    decoded.encoding = sealed->encoding;
  } else {
    try {
      if (!current_format) {
        std::optional<std::string> line = LegacyFormatLine(digits);
        if (!line) return {DecodeOutcome::NotValid, {}};
        decoded.line = std::move(*line);
      } else if (auto line = CurrentFormatLine(digits)) {
        decoded.line = std::move(line->first);
        decoded.encoding = line->second;
      } else {
        return {DecodeOutcome::NotValid, {}};
      }
    } catch (...) {
      // Mistyped or truncated codes end here, mostly as a Base64 length error; whatever
      // failed, the argument yields no line, and nothing may escape to the caller.
      return {DecodeOutcome::NotValid, {}};
    }
  }
  if (!IsCredentialLine(decoded.line)) return {DecodeOutcome::NotValid, {}};
  return decoded;
}

}  // namespace quorvel
