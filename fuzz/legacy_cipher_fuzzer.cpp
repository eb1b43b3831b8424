// The legacy decryption and its key derivation. LegacyDecrypt keeps the length, gives
// characters below U+0100, reads only low bytes, deciphers a prefix to the same
// prefix, and undoes the matching encryption for any key text. CharCodesToHex writes
// two to four upper-case digits per character that read back as its code;
// PositionWeightedSum grows by code times position.
//
// Input: the key text as UTF-8, a NUL byte, then the source as UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "credential/legacy_cipher.h"
#include "fuzz_support.h"
#include "legacy_encrypt.h"

namespace {

using namespace quorvel;

void CheckKeyDerivation(std::u16string_view text) {
  std::u16string joined;
  std::uint32_t sum = 0;
  std::uint32_t position = 0;
  for (const char16_t c : text) {
    const std::u16string digits = CharCodesToHex(std::u16string_view(&c, 1));
    const std::size_t expected_size = c > 0xFFF ? 4 : c > 0xFF ? 3 : 2;
    const auto context = [&] {
      return "character " + fuzz::Show(std::u16string_view(&c, 1)) + " gave " + fuzz::Show(digits);
    };
    QUORVEL_FUZZ_CHECK(digits.size() == expected_size, context());
    std::uint32_t value = 0;
    for (const char16_t d : digits) {
      QUORVEL_FUZZ_CHECK((d >= u'0' && d <= u'9') || (d >= u'A' && d <= u'F'), context());
      value = value * 16 + static_cast<std::uint32_t>(d <= u'9' ? d - u'0' : d - u'A' + 10);
    }
    QUORVEL_FUZZ_CHECK(value == c, context());
    joined += digits;

    ++position;
    sum = (sum + std::uint32_t{c} * position) & 0xFFFFu;
  }
  QUORVEL_FUZZ_CHECK(CharCodesToHex(text) == joined, "text " + fuzz::Show(text));
  QUORVEL_FUZZ_CHECK(PositionWeightedSum(text) == sum, "text " + fuzz::Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fields = fuzz::Fields(bytes, '\0', 2);
  const std::u16string key = fuzz::TextFromBytes(fields[0]);
  const std::u16string source = fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const auto context = [&] { return "key " + fuzz::Show(key) + ", source " + fuzz::Show(source); };

  const std::u16string plain = LegacyDecrypt(source, key);
  QUORVEL_FUZZ_CHECK(plain.size() == source.size(), context());
  for (const char16_t c : plain) QUORVEL_FUZZ_CHECK(c < 0x100, context() + " gave " + fuzz::Show(plain));

  std::u16string low_bytes;
  for (const char16_t c : source) low_bytes.push_back(static_cast<char16_t>(c & 0xFF));
  QUORVEL_FUZZ_CHECK(LegacyDecrypt(low_bytes, key) == plain, context());
  const std::size_t half = source.size() / 2;
  QUORVEL_FUZZ_CHECK(LegacyDecrypt(std::u16string_view(source).substr(0, half), key) == plain.substr(0, half),
                     context());
  // The source read as a plaintext: its ciphertext deciphers back to its low bytes.
  QUORVEL_FUZZ_CHECK(LegacyDecrypt(fuzz::LegacyEncrypt(source, key), key) == low_bytes, context());

  CheckKeyDerivation(key);
  return 0;
}
