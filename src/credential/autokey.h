#pragma once

// A byte-wise autokey stream cipher on a 16-bit state. Each enciphered byte is fed
// back into the state, in both directions, so decryption undoes encryption under the
// same three integers. Only the low 16 bits of each integer take part.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

std::string AutokeyEncrypt(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                           std::uint32_t addend);
std::string AutokeyDecrypt(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                           std::uint32_t addend);

// Base64Encode(AutokeyEncrypt(data, ...)).
std::string EncryptToBase64(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                            std::uint32_t addend);
// AutokeyDecrypt(Base64Decode(text), ...); Base64FormatError passes through.
std::string DecryptFromBase64(std::string_view text, std::uint32_t start_key, std::uint32_t multiplier,
                              std::uint32_t addend);

}  // namespace quorvel
