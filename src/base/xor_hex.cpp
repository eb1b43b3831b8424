#include "base/xor_hex.h"

#include <cstddef>
#include <cstdint>

#include "plain/hex.h"

namespace quorvel {

namespace {

// A digit's value, or above 15 for a unit that is no digit (-1 turned unsigned).
inline std::uint32_t DigitValue(char16_t c) { return static_cast<std::uint32_t>(plain::HexDigitValue(c)); }

// Both directions walk the text once with a byte-to-byte step. The key is nearly
// always a single character, so that case runs without the cyclic index.
template <typename Step>
void ForEachKeyByte(std::u16string_view key, std::size_t count, Step step) {
  if (key.size() <= 1) {
    const std::uint32_t mask = key.empty() ? 0u : key[0] & 0xFFu;
    for (std::size_t i = 0; i < count; ++i) step(i, mask);
    return;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    step(i, key[k] & 0xFFu);
    if (++k == key.size()) k = 0;
  }
}

}  // namespace

std::u16string XorHexEncode(std::u16string_view key, std::u16string_view text) {
  std::u16string out(text.size() * 2, u'0');
  ForEachKeyByte(key, text.size(), [&](std::size_t i, std::uint32_t mask) {
    plain::WriteHexByte(&out[2 * i], static_cast<std::uint8_t>((text[i] & 0xFFu) ^ mask),
                        plain::HexCase::kLower);
  });
  return out;
}

std::u16string XorHexDecode(std::u16string_view key, std::u16string_view hex_text) {
  const std::size_t pairs = hex_text.size() / 2;
  std::u16string out(pairs, u'\0');
  ForEachKeyByte(key, pairs, [&](std::size_t j, std::uint32_t mask) {
    const std::uint32_t high = DigitValue(hex_text[2 * j]);
    const std::uint32_t low = DigitValue(hex_text[2 * j + 1]);
    // A unit that is no digit on either side pushes the OR above 15, so one test covers both.
    const std::uint32_t number = (high | low) > 15 ? 32u : (high << 4) | low;
    out[j] = static_cast<char16_t>(number ^ mask);
  });
  return out;
}

}  // namespace quorvel
