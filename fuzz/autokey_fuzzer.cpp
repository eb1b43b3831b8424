// The keyed cipher and its Base64 chain: decryption undoes encryption in either
// order, the length is kept, only the low 16 bits of the three integers count, and a
// prefix of a ciphertext deciphers to the same prefix of the plaintext.
//
// Input: start key, multiplier and addend as 16-bit little-endian numbers, one byte
// whose bits go above bit 15 of the three, one byte that picks a prefix length,
// then the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "credential/autokey.h"
#include "credential/base64.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (size < 8) return 0;
  const auto word = [data](std::size_t at) {
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8);
  };
  const std::uint32_t key = word(0);
  const std::uint32_t multiplier = word(2);
  const std::uint32_t addend = word(4);
  const std::uint32_t high = std::uint32_t{data[6]} * 0x01010101u;
  const std::string_view plain(reinterpret_cast<const char*>(data + 8), size - 8);
  const auto context = [&] {
    return "data " + fuzz::ShowBytes(plain) + " under " + std::to_string(key) + ", " +
           std::to_string(multiplier) + ", " + std::to_string(addend);
  };

  const std::string cipher = AutokeyEncrypt(plain, key, multiplier, addend);
  QUORVEL_FUZZ_CHECK(cipher.size() == plain.size(), context());
  QUORVEL_FUZZ_CHECK(AutokeyDecrypt(cipher, key, multiplier, addend) == plain, context());
  QUORVEL_FUZZ_CHECK(
      AutokeyEncrypt(AutokeyDecrypt(plain, key, multiplier, addend), key, multiplier, addend) == plain,
      context());
  if (!plain.empty()) {
    const auto first = static_cast<unsigned char>(plain[0] ^ static_cast<char>(key >> 8));
    QUORVEL_FUZZ_CHECK(static_cast<unsigned char>(cipher[0]) == first, context());
  }

  // Bits above bit 15 take no part.
  const std::uint32_t wide_key = key | (high << 16);
  const std::uint32_t wide_multiplier = multiplier | (high & 0xFFFF0000u);
  const std::uint32_t wide_addend = addend | (~high << 16);
  QUORVEL_FUZZ_CHECK(AutokeyEncrypt(plain, wide_key, wide_multiplier, wide_addend) == cipher, context());

  const std::size_t prefix = plain.empty() ? 0 : data[7] % (plain.size() + 1);
  QUORVEL_FUZZ_CHECK(AutokeyDecrypt(std::string_view(cipher).substr(0, prefix), key, multiplier, addend) ==
                         plain.substr(0, prefix),
                     context() + ", prefix of " + std::to_string(prefix));

  if (plain.empty()) {
    bool raised = false;
    try {
      (void)DecryptFromBase64(EncryptToBase64(plain, key, multiplier, addend), key, multiplier, addend);
    } catch (const Base64FormatError&) {
      raised = true;
    }
    QUORVEL_FUZZ_CHECK(raised, context());
  } else {
    const std::string text = EncryptToBase64(plain, key, multiplier, addend);
    QUORVEL_FUZZ_CHECK(text == Base64Encode(cipher), context());
    QUORVEL_FUZZ_CHECK(DecryptFromBase64(text, key, multiplier, addend) == plain, context());
  }
  return 0;
}
