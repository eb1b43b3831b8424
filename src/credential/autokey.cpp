/*
 * Enciphers and deciphers bytes by XOR with a mask drawn from a running state, and wraps both
 * directions in Base64 for use as text. For each byte the loops take the mask first and then
 * advance the state with the enciphered byte, so both pass through the same states. A keystream
 * lives for one call and must meet the bytes in order from the first, since each mask after it
 * depends on the enciphered bytes before.
 */
#include "credential/autokey.h"

#include <cstddef>

#include "credential/base64.h"

namespace quorvel {

namespace {

// The state is kept in 32 bits but reduced to 16 after every step; unsigned so that
// the product wraps instead of overflowing.
struct Keystream {
  std::uint32_t state;
  std::uint32_t multiplier;
  std::uint32_t addend;

  Keystream(std::uint32_t start_key, std::uint32_t m, std::uint32_t a)
      : state(start_key & 0xFFFFu), multiplier(m & 0xFFFFu), addend(a & 0xFFFFu) {}

  // The state stays within 0xFFFF, so the shift leaves one byte: 0x1234 gives 0x12.
  unsigned char Mask() const { return static_cast<unsigned char>(state >> 8); }

  // Both directions feed back the enciphered byte, so the two stay in step.
  void Advance(unsigned char enciphered) { state = ((state + enciphered) * multiplier + addend) & 0xFFFFu; }
};

}  // namespace

std::string AutokeyEncrypt(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                           std::uint32_t addend) {
  std::string out(data.size(), '\0');
  Keystream keystream(start_key, multiplier, addend);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(data[i]) ^ keystream.Mask());
    out[i] = static_cast<char>(c);
    keystream.Advance(c);
  }
  return out;
}

std::string AutokeyDecrypt(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                           std::uint32_t addend) {
  std::string out(data.size(), '\0');
  Keystream keystream(start_key, multiplier, addend);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Kept apart from the result because Advance needs the enciphered byte; feeding back the plain
    // one would part this state from the encryptor's.
    const auto c = static_cast<unsigned char>(data[i]);
    out[i] = static_cast<char>(c ^ keystream.Mask());
    keystream.Advance(c);
  }
  return out;
}

std::string EncryptToBase64(std::string_view data, std::uint32_t start_key, std::uint32_t multiplier,
                            std::uint32_t addend) {
  return Base64Encode(AutokeyEncrypt(data, start_key, multiplier, addend));
}

std::string DecryptFromBase64(std::string_view text, std::uint32_t start_key, std::uint32_t multiplier,
                              std::uint32_t addend) {
  return AutokeyDecrypt(Base64Decode(text), start_key, multiplier, addend);
}

}  // namespace quorvel
