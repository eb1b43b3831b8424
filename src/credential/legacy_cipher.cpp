#include "credential/legacy_cipher.h"

#include <cstddef>

#include "converting/text.h"
#include "credential/keys.h"

namespace quorvel {

std::u16string CharCodesToHex(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() * 2);
  for (const char16_t unit : text) out += UpperHexText(unit, 2);
  return out;
}

std::uint16_t PositionWeightedSum(std::u16string_view text) {
  // Unsigned sums and products wrap modulo 2^32, which leaves the low 16 bits exact.
  std::uint32_t sum = 0;
  std::uint32_t position = 0;
  for (const char16_t unit : text) sum += std::uint32_t{unit} * ++position;
  return static_cast<std::uint16_t>(sum);
}

std::u16string LegacyDecrypt(std::u16string_view source, std::u16string_view key_text) {
  // The state step is 32-bit arithmetic whose product may wrap; only the low 15 bits
  // survive the mask, and they are the same whether it wraps signed or unsigned.
  const auto multiplier = static_cast<std::uint32_t>(keys::kLegacyMultiplier);
  const auto addend = static_cast<std::uint32_t>(keys::kLegacyAddend);
  std::uint32_t state = PositionWeightedSum(CharCodesToHex(key_text));

  std::u16string out(source.size(), u'\0');
  for (std::size_t i = 0; i < source.size(); ++i) {
    const std::uint32_t enciphered = source[i] & 0xFFu;
    out[i] = static_cast<char16_t>(enciphered ^ (state >> 8));
    state = ((state + enciphered) * multiplier + addend) & 0x7FFFu;
  }
  return out;
}

}  // namespace quorvel
