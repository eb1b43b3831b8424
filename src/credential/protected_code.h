#pragma once

// Sealed codes: a marker letter followed by the lower-case hexadecimal digits of a blob
// that the system's data protection sealed. The blob holds the credential line itself.
// A protected code ("p") is sealed for one Windows account on one computer; a computer
// code ("m") for every account of one computer, SYSTEM included. DecodeCredentialCode
// reads both beside the other formats.

#include <optional>
#include <string>
#include <string_view>

#include "credential/credential_code.h"

namespace quorvel {

// The letters that open sealed codes. Neither is a hexadecimal digit, so a sealed code
// can never be read as one of the older format, which has no marker.
inline constexpr char kProtectedCodeMarker = 'p';
inline constexpr char kComputerCodeMarker = 'm';

enum class SealedKind {
  Account,   // "p": this account on this computer
  Computer,  // "m": any account of this computer
};

// The kind a code's first character names, in either case, or nothing for another.
std::optional<SealedKind> SealedKindOf(char16_t marker);

// The protected code of a login, made for the user running the program on this
// computer: printable ASCII only. Raises the platform's Error, with the system's
// reason, when the system refuses to seal it.
std::string EncodeProtectedCode(std::u16string_view server, std::u16string_view user,
                                std::u16string_view password,
                                PasswordEncoding encoding = PasswordEncoding::Ansi);

// The computer code of a login: sealed for every account of this computer and no
// other. Fails as EncodeProtectedCode does.
std::string EncodeComputerCode(std::u16string_view server, std::u16string_view user,
                               std::u16string_view password,
                               PasswordEncoding encoding = PasswordEncoding::Ansi);

struct SealedLine {
  std::string line;
  PasswordEncoding encoding = PasswordEncoding::Ansi;
};

// The line sealed in `digits` (a sealed code of `kind` without its marker; hexadecimal
// digits of either case, an even number of them), or nothing when the system will
// not unseal it here: another account, another computer, another build's entropy, or
// a damaged code.
std::optional<SealedLine> UnsealCodeDigits(SealedKind kind, std::u16string_view digits);

// The line of a protected code's digits, as UnsealCodeDigits(SealedKind::Account, ...)
// gives it, for programs written before computer codes.
std::optional<std::string> UnprotectCodeDigits(std::u16string_view digits);

}  // namespace quorvel
