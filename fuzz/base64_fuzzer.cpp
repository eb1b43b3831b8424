// Base64Encode and Base64Decode. The input serves as data to encode and as a text to
// decode: encoding has its stated form and decodes back; decoding any text either
// raises Base64FormatError for a bad length or yields the stated number of bytes,
// reading every byte outside the alphabet as "/" and ignoring what follows a "=" in
// the third place of the last quartet.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "credential/base64.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool InAlphabet(char c) { return kAlphabet.find(c) != std::string_view::npos; }

void CheckEncoding(std::string_view data) {
  const std::string text = Base64Encode(data);
  const auto context = [&] {
    return "data " + fuzz::ShowBytes(data) + " encoded as " + fuzz::ShowBytes(text);
  };
  QUORVEL_FUZZ_CHECK(text.size() == (data.size() + 2) / 3 * 4, context());
  const std::size_t padding = (3 - data.size() % 3) % 3;
  for (std::size_t i = 0; i < text.size(); ++i) {
    QUORVEL_FUZZ_CHECK(i >= text.size() - padding ? text[i] == '=' : InAlphabet(text[i]), context());
  }
  if (data.empty()) return;
  QUORVEL_FUZZ_CHECK(Base64Decode(text) == data, context());
}

void CheckDecoding(std::string_view text) {
  const auto context = [&] { return "text " + fuzz::ShowBytes(text); };
  if (text.empty() || text.size() % 4 != 0) {
    bool raised = false;
    try {
      (void)Base64Decode(text);
    } catch (const Base64FormatError& error) {
      raised = error.Message() == u"Base64: Incorrect string format";
    }
    QUORVEL_FUZZ_CHECK(raised, context());
    return;
  }
  const std::string data = Base64Decode(text);
  const std::size_t n = text.size();
  const std::size_t last = text[n - 2] == '=' ? 1 : text[n - 1] == '=' ? 2 : 3;
  QUORVEL_FUZZ_CHECK(data.size() == 3 * (n / 4 - 1) + last,
                     context() + " decoded to " + fuzz::ShowBytes(data));

  // The same text in the alphabet alone, with its padding made regular, reads alike.
  std::string regular(text);
  for (std::size_t i = 0; i < n; ++i) {
    const bool padding_place =
        (i == n - 2 && text[i] == '=') || (i == n - 1 && (text[i] == '=' || last == 1));
    if (padding_place) {
      regular[i] = '=';
    } else if (!InAlphabet(regular[i])) {
      regular[i] = '/';
    }
  }
  const std::string regular_data = Base64Decode(regular);
  QUORVEL_FUZZ_CHECK(regular_data == data,
                     context() + " and " + fuzz::ShowBytes(regular) + " decoded differently");

  // Decoding what the decoder's bytes encode to gives those bytes again.
  const std::string again = Base64Decode(Base64Encode(data));
  QUORVEL_FUZZ_CHECK(again == data, context() + " decoded to " + fuzz::ShowBytes(data));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckEncoding(bytes);
  CheckDecoding(bytes);
  return 0;
}
