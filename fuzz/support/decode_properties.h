#pragma once

// The properties of DecodeCredentialCode that hold for every argument, shared by the
// harness that feeds it anything and the one that builds codes layer by layer.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/xor_hex.h"
#include "converting/converting.h"
#include "credential/credential_code.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "fuzz_support.h"
#include "password_file/format.h"
#include "platform/console.h"
#include "platform/services.h"

namespace quorvel::fuzz {

inline bool SameResult(const DecodeResult& a, const DecodeResult& b) {
  return a.outcome == b.outcome && a.line == b.line && a.encoding == b.encoding;
}

// Whether a line may be decoded at all: no longer than a code may carry, without a
// byte that ends a password-file line or forges another, and of five fields.
inline bool IsWholeLine(std::string_view line) {
  return line.size() <= kMaxCredentialLineBytes &&
         std::none_of(line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }) &&
         SplitCredentialLine(line).has_value();
}

inline std::string ShowResult(const DecodeResult& result) {
  const char* const names[] = {"NotACode", "NotValid", "Decoded", "OtherAccount"};
  return std::string(names[static_cast<int>(result.outcome)]) + " " + ShowBytes(result.line);
}

// The line a legacy code carries, worked out here character by character: the
// deciphered text from its fourth character on, in the ANSI code page, to its end.
inline std::string ExpectedLegacyLine(std::u16string_view digits) {
  const std::u16string deciphered =
      LegacyDecrypt(XorHexDecode(keys::kHexLayerKey, digits), keys::kLegacyKeyText);
  platform::Console& console = platform::Use<platform::Console>();
  std::string line;
  for (std::size_t at = 3; at < deciphered.size(); ++at) {
    line +=
        console.FromUnicode(std::u16string_view(deciphered).substr(at, 1), console.AnsiCodePage()).OrRaise();
  }
  return line;
}

// Decodes `argument` and checks what holds for any argument; returns the result.
inline DecodeResult CheckDecodeProperties(std::u16string_view argument) {
  DecodeResult result = DecodeCredentialCode(argument);
  const auto context = [&] { return "argument " + Show(argument) + " gave " + ShowResult(result); };

  const char16_t marker = argument.empty() ? u'\0' : argument.front();
  const bool current = marker == u'z' || marker == u'Z';
  // A sealed code, bound to an account or a computer: the fake unseals only what it
  // sealed.
  const bool sealed = marker == u'p' || marker == u'P' || marker == u'm' || marker == u'M';
  const std::u16string_view digits = current || sealed ? argument.substr(1) : argument;
  // The decoder's digit test and the library's hexadecimal test are one rule.
  QUORVEL_FUZZ_CHECK(IsHexText(digits) == IsHexString(digits), context());
  QUORVEL_FUZZ_CHECK((result.outcome == DecodeOutcome::NotACode) == !IsHexText(digits), context());

  if (result.outcome == DecodeOutcome::Decoded) {
    QUORVEL_FUZZ_CHECK(IsWholeLine(result.line), context());
  } else {
    QUORVEL_FUZZ_CHECK(result.line.empty(), context());
  }

  QUORVEL_FUZZ_CHECK(sealed || result.outcome != DecodeOutcome::OtherAccount, context());
  if (sealed && IsHexText(digits) && digits.size() % 2 == 1) {
    QUORVEL_FUZZ_CHECK(result.outcome == DecodeOutcome::NotValid, context() + ": half a byte is a cut code");
  }

  if (!current && !sealed && result.outcome != DecodeOutcome::NotACode) {
    const std::string expected = ExpectedLegacyLine(digits);
    const bool whole = IsWholeLine(expected);
    QUORVEL_FUZZ_CHECK((result.outcome == DecodeOutcome::Decoded) == whole,
                       context() + ", expected line " + ShowBytes(expected));
    if (whole) QUORVEL_FUZZ_CHECK(result.line == expected, context() + ", expected " + ShowBytes(expected));
    QUORVEL_FUZZ_CHECK(result.encoding == PasswordEncoding::Ansi, context());
  }

  // Either case of the marker and of the digits reads alike.
  const DecodeResult flipped = DecodeCredentialCode(AsciiCaseFlipped(argument));
  QUORVEL_FUZZ_CHECK(SameResult(flipped, result),
                     context() + "; with the case turned over " + ShowResult(flipped));

  // A last, odd digit is ignored (a single digit is not a pair, and its removal
  // would leave no digits at all); a sealed code is refused for it instead.
  if (!sealed && IsHexText(digits) && digits.size() > 1 && digits.size() % 2 == 1) {
    const DecodeResult even = DecodeCredentialCode(argument.substr(0, argument.size() - 1));
    QUORVEL_FUZZ_CHECK(SameResult(even, result), context() + "; without the odd digit " + ShowResult(even));
  }
  return result;
}

}  // namespace quorvel::fuzz
