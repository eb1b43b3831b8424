#pragma once

// The older credential format is read but never written, so the harnesses make its
// ciphertexts here: the inverse of LegacyDecrypt, the enciphered byte fed back.

#include <cstdint>
#include <string>
#include <string_view>

#include "credential/keys.h"
#include "credential/legacy_cipher.h"

namespace quorvel::fuzz {

inline std::u16string LegacyEncrypt(std::u16string_view plain, std::u16string_view key_text) {
  std::uint32_t state = PositionWeightedSum(CharCodesToHex(key_text));
  const auto multiplier = static_cast<std::uint32_t>(keys::kLegacyMultiplier);
  const auto addend = static_cast<std::uint32_t>(keys::kLegacyAddend);
  std::u16string out;
  out.reserve(plain.size());
  for (const char16_t p : plain) {
    const std::uint32_t c = (p & 0xFFu) ^ (state >> 8);
    out.push_back(static_cast<char16_t>(c));
    state = ((state + c) * multiplier + addend) & 0x7FFFu;
  }
  return out;
}

}  // namespace quorvel::fuzz
