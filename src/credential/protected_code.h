#pragma once

// A protected code: "p" followed by the lower-case hexadecimal digits of a blob that
// the system's data protection sealed for one Windows account on one machine. The
// blob holds the credential line itself; only that account, on that machine, gets it
// back. DecodeCredentialCode reads these codes beside the other formats.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The letter that opens a protected code. It is no hexadecimal digit, so a protected
// code can never be read as one of the older format, which has no marker.
inline constexpr char kProtectedCodeMarker = 'p';

// The protected code of a login, made for the user running the program on this
// machine: printable ASCII only. Raises the platform's Error, with the system's
// reason, when the system refuses to seal it.
std::string EncodeProtectedCode(std::u16string_view server, std::u16string_view user,
                                std::u16string_view password);

// The line sealed in `digits` (a protected code without its marker; hexadecimal
// digits of either case, an even number of them), or nothing when the system will
// not unseal it here: another account, another machine, another build's entropy, or a
// damaged code.
std::optional<std::string> UnprotectCodeDigits(std::u16string_view digits);

}  // namespace quorvel
