/*
 * Seals a credential line through the platform and spells the sealed bytes as hexadecimal text
 * behind a marker, or turns such digits back into the line. Both directions pass the same entropy,
 * without which the blob does not unseal.
 */
#include "credential/protected_code.h"

#include <utility>

#include "credential/credential_code.h"
#include "credential/keys.h"
#include "platform/platform.h"

namespace quorvel {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

unsigned DigitValue(char16_t digit) {
  if (digit >= u'0' && digit <= u'9') return digit - u'0';
  // Setting bit 0x20 folds upper case onto lower: 'B' (0x42) becomes 0x62, which gives 11.
  return (digit | 0x20u) - u'a' + 10u;  // callers pass hexadecimal digits only
}

}  // namespace

std::string EncodeProtectedCode(std::u16string_view server, std::u16string_view user,
                                std::u16string_view password) {
  const std::string blob = platform::Current().ProtectForCurrentUser(CredentialLine(server, user, password),
                                                                     keys::kProtectEntropy);
  std::string code;
  code.reserve(1 + 2 * blob.size());
  code.push_back(kProtectedCodeMarker);
  for (const char byte : blob) {
    // Where char is signed, a byte such as 0xE9 would be negative and index outside the table;
    // unsigned, it gives "e9".
    const auto value = static_cast<unsigned char>(byte);
    code.push_back(kHexDigits[value >> 4]);
    code.push_back(kHexDigits[value & 0x0F]);
  }
  return code;
}

std::optional<std::string> UnprotectCodeDigits(std::u16string_view digits) {
  std::string blob;
  blob.reserve(digits.size() / 2);
  for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
    // High digit first, as the encoder writes them: "4b" gives 4 << 4 | 11, or 0x4B.
    blob.push_back(static_cast<char>(DigitValue(digits[at]) << 4 | DigitValue(digits[at + 1])));
  }
  // A refusal is the code's own verdict (not valid here), whatever the system's reason.
  platform::Result<std::string> bytes =
      platform::Current().UnprotectForCurrentUser(blob, keys::kProtectEntropy);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace quorvel
