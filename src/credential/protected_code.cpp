#include "credential/protected_code.h"

#include <cstdint>
#include <utility>

#include "credential/keys.h"
#include "plain/hex.h"
#include "platform/data_protection.h"
#include "platform/result.h"
#include "platform/services.h"

namespace quorvel {

namespace {

// The label a sealed line with a UTF-8 password carries. Lines without one have none,
// so that their codes stay those of the versions before UTF-8 passwords, which read
// the line and ignore the label.
constexpr std::u16string_view kUtf8Label = u"password UTF-8";

// A computer code is sealed with other entropy than an account's, so that the blob of
// one kind, given the other's marker, is refused.
std::string EntropyOf(SealedKind kind) {
  std::string entropy(keys::kProtectEntropy);
  if (kind == SealedKind::Computer)
    entropy +=
        "\x1F"
        "computer";
  return entropy;
}

char MarkerOf(SealedKind kind) {
  return kind == SealedKind::Account ? kProtectedCodeMarker : kComputerCodeMarker;
}

std::string EncodeSealedCode(SealedKind kind, std::u16string_view server, std::u16string_view user,
                             std::u16string_view password, PasswordEncoding encoding) {
  const std::string blob = platform::Use<platform::DataProtection>()
                               .Seal(CredentialLine(server, user, password, encoding), EntropyOf(kind),
                                     kind == SealedKind::Account ? platform::SealScope::ThisAccount
                                                                 : platform::SealScope::ThisComputer,
                                     encoding == PasswordEncoding::Utf8 ? kUtf8Label : std::u16string_view())
                               .OrRaise<platform::EProtectionError>();
  std::string code(1 + 2 * blob.size(), MarkerOf(kind));
  for (std::size_t i = 0; i < blob.size(); ++i) {
    plain::WriteHexByte(&code[1 + 2 * i], static_cast<std::uint8_t>(blob[i]), plain::HexCase::kLower);
  }
  return code;
}

}  // namespace

std::optional<SealedKind> SealedKindOf(char16_t marker) {
  const char16_t lower =
      marker >= u'A' && marker <= u'Z' ? static_cast<char16_t>(marker - u'A' + u'a') : marker;
  if (lower == kProtectedCodeMarker) return SealedKind::Account;
  if (lower == kComputerCodeMarker) return SealedKind::Computer;
  return std::nullopt;
}

std::string EncodeProtectedCode(std::u16string_view server, std::u16string_view user,
                                std::u16string_view password, PasswordEncoding encoding) {
  return EncodeSealedCode(SealedKind::Account, server, user, password, encoding);
}

std::string EncodeComputerCode(std::u16string_view server, std::u16string_view user,
                               std::u16string_view password, PasswordEncoding encoding) {
  return EncodeSealedCode(SealedKind::Computer, server, user, password, encoding);
}

std::optional<SealedLine> UnsealCodeDigits(SealedKind kind, std::u16string_view digits) {
  std::string blob;
  blob.reserve(digits.size() / 2);
  // The caller has checked the digits, so every value is 0 to 15.
  const auto value = [](char16_t digit) { return static_cast<unsigned>(plain::HexDigitValue(digit)); };
  for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
    blob.push_back(static_cast<char>(value(digits[at]) << 4u | value(digits[at + 1])));
  }
  // A refusal is the code's own verdict (not valid here), whatever the system's reason;
  // a system without the data protection reads no sealed code at all, and says so.
  platform::Result<platform::Unsealed> unsealed =
      platform::Use<platform::DataProtection>().Unseal(blob, EntropyOf(kind));
  if (!unsealed && unsealed.Failure().code == platform::kNoDataProtection) {
    platform::Raise<platform::EProtectionError>(unsealed.Failure());
  }
  if (!unsealed) return std::nullopt;
  return SealedLine{std::move(unsealed->bytes),
                    unsealed->label == kUtf8Label ? PasswordEncoding::Utf8 : PasswordEncoding::Ansi};
}

std::optional<std::string> UnprotectCodeDigits(std::u16string_view digits) {
  std::optional<SealedLine> sealed = UnsealCodeDigits(SealedKind::Account, digits);
  if (!sealed) return std::nullopt;
  return std::move(sealed->line);
}

}  // namespace quorvel
