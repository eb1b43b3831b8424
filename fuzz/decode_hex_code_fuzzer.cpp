// DecodeCredentialCode with arguments of hexadecimal digits only. Random digits rarely
// get past the Base64 and cipher layers, so the input can also name a deeper layer
// and be built up from there with the encoding side of each layer; the line such a
// code must give is then known exactly.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), one byte for the layer,
// then the payload:
//   'z', 'Z'  the digits after that marker (a byte that is no digit picks one)
//   'l'       the digits of a legacy code
//   'b'       the Base64 text of a current code (any bytes)
//   'c'       its ciphertext
//   'p'       its plaintext: three prefix bytes, then the line
//   'L'       the plaintext of a legacy code as UTF-8 (low bytes of the code units)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/keys.h"
#include "decode_properties.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "legacy_encrypt.h"

namespace {

using namespace quorvel;

std::u16string Digits(std::string_view payload) {
  constexpr char16_t kDigits[] = u"0123456789abcdefABCDEF";
  std::u16string digits;
  for (const char b : payload) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(b));
    digits.push_back(IsHexText(std::u16string_view(&unit, 1)) ? unit : kDigits[unit % 22]);
  }
  return digits;
}

std::u16string Widen(std::string_view bytes) {
  std::u16string out;
  for (const char b : bytes) out.push_back(static_cast<unsigned char>(b));
  return out;
}

std::u16string CurrentCode(std::string_view base64) {
  return u"z" + XorHexEncode(keys::kHexLayerKey, Widen(base64));
}

// A code built from its plaintext decodes to the whole of it from byte 4 on, when that
// makes a credential line. A checked code (`checked`: its first byte is one that only
// checked codes have) may also be refused for its check. `what` names the plaintext in
// a failure message.
template <typename What>
void CheckPlaintextComesBack(const DecodeResult& result, const std::string& line, bool checked,
                             const What& what) {
  const bool whole = fuzz::IsWholeLine(line);
  const auto context = [&] {
    return what() + " gave " + fuzz::ShowResult(result) + ", expected " + fuzz::ShowBytes(line);
  };
  const bool decoded = result.outcome == DecodeOutcome::Decoded;
  QUORVEL_FUZZ_CHECK(checked ? !decoded || whole : decoded == whole, context());
  if (decoded) QUORVEL_FUZZ_CHECK(result.line == line, context());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 2) return 0;
  // Conversions in the fake's code pages; sealed codes unsealed by the fake, for the
  // fake machine's account.
  testing::Installed<testing::FakeConsole> console;
  console.ansi_code_page = fuzz::AnsiCodePageOf(bytes[0]);
  testing::Installed<testing::FakeDataProtection> protection;
  testing::Installed<testing::FakeMachine> machine;
  const std::string_view payload = bytes.substr(2);

  switch (bytes[1]) {
    case 'z':
    case 'Z':
      fuzz::CheckDecodeProperties(std::u16string(1, static_cast<char16_t>(bytes[1])) + Digits(payload));
      break;
    case 'b':
      fuzz::CheckDecodeProperties(CurrentCode(payload));
      break;
    case 'c':
    case 'p': {
      const std::string plaintext =
          bytes[1] == 'p'
              ? std::string(payload)
              : AutokeyDecrypt(payload, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend);
      const std::string cipher = bytes[1] == 'c' ? std::string(payload)
                                                 : AutokeyEncrypt(payload, keys::kCodeStartKey,
                                                                  keys::kCodeMultiplier, keys::kCodeAddend);
      const std::u16string code = CurrentCode(Base64Encode(cipher));
      const DecodeResult result = fuzz::CheckDecodeProperties(code);
      if (!plaintext.empty()) {
        const std::string line = plaintext.size() <= 3 ? "" : plaintext.substr(3);
        const bool checked = static_cast<unsigned char>(plaintext[0]) >= 142;
        CheckPlaintextComesBack(result, line, checked,
                                [&] { return "plaintext " + fuzz::ShowBytes(plaintext); });
      }
      break;
    }
    case 'L': {
      const std::u16string plain = fuzz::TextFromBytes(payload);
      const std::u16string code =
          XorHexEncode(keys::kHexLayerKey, fuzz::LegacyEncrypt(plain, keys::kLegacyKeyText));
      const DecodeResult result = fuzz::CheckDecodeProperties(code);
      if (!code.empty()) {
        // Each deciphered character is the code point of its low byte.
        std::string line;
        for (std::size_t at = 3; at < plain.size(); ++at) {
          const char16_t unit = plain[at] & 0xFF;
          line += console.FromUnicode(std::u16string_view(&unit, 1), console.ansi_code_page).OrRaise();
        }
        CheckPlaintextComesBack(result, line, false, [&] { return "legacy plaintext " + fuzz::Show(plain); });
      }
      break;
    }
    default:
      fuzz::CheckDecodeProperties(Digits(payload));
      break;
  }
  return 0;
}
