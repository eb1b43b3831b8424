// The hex text layer (XorHexEncode, XorHexDecode) and the digit test IsHexText.
// Encoding gives two lower-case digits per character and decodes back to the low
// bytes; a key repeated reads like the key once; decoding any text gives one
// character below U+0100 per pair, 32 for a pair that is not two digits, and ignores
// a last odd digit.
//
// Input: the key as UTF-8, a NUL byte, then the text as UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/xor_hex.h"
#include "converting/converting.h"
#include "credential/credential_code.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fields = fuzz::Fields(bytes, '\0', 2);
  const std::u16string key = fuzz::TextFromBytes(fields[0]);
  const std::u16string text = fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const auto context = [&] { return "key " + fuzz::Show(key) + ", text " + fuzz::Show(text); };

  QUORVEL_FUZZ_CHECK(IsHexText(text) == IsHexString(text), context());

  const std::u16string encoded = XorHexEncode(key, text);
  QUORVEL_FUZZ_CHECK(encoded.size() == 2 * text.size(), context());
  for (const char16_t c : encoded) {
    QUORVEL_FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'),
                       context() + " gave " + fuzz::Show(encoded));
  }
  if (key.empty()) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      QUORVEL_FUZZ_CHECK(DigitValue(encoded[2 * i]) * 16 + DigitValue(encoded[2 * i + 1]) == (text[i] & 0xFF),
                         context() + " gave " + fuzz::Show(encoded));
    }
  }
  std::u16string low_bytes;
  for (const char16_t c : text) low_bytes.push_back(static_cast<char16_t>(c & 0xFF));
  QUORVEL_FUZZ_CHECK(XorHexDecode(key, encoded) == low_bytes, context());
  QUORVEL_FUZZ_CHECK(XorHexDecode(key, fuzz::AsciiCaseFlipped(encoded)) == low_bytes, context());
  // A key of one character runs apart from longer keys; the key twice over is the same key.
  QUORVEL_FUZZ_CHECK(XorHexEncode(key + key, text) == encoded, context());

  // The text itself as digits.
  const std::u16string decoded = XorHexDecode(key, text);
  QUORVEL_FUZZ_CHECK(decoded.size() == text.size() / 2, context() + " decoded to " + fuzz::Show(decoded));
  QUORVEL_FUZZ_CHECK(XorHexDecode(key + key, text) == decoded, context());
  const std::u16string plain = XorHexDecode(u"", text);
  for (std::size_t j = 0; j < decoded.size(); ++j) {
    const int high = DigitValue(text[2 * j]);
    const int low = DigitValue(text[2 * j + 1]);
    const int expected = high < 0 || low < 0 ? 32 : high * 16 + low;
    QUORVEL_FUZZ_CHECK(plain[j] == expected, context() + " decoded without key to " + fuzz::Show(plain));
    const int key_byte = key.empty() ? 0 : key[j % key.size()] & 0xFF;
    QUORVEL_FUZZ_CHECK(decoded[j] == (expected ^ key_byte), context() + " decoded to " + fuzz::Show(decoded));
  }
  if (text.size() % 2 == 0) QUORVEL_FUZZ_CHECK(XorHexDecode(key, text + u"7") == decoded, context());
  return 0;
}
