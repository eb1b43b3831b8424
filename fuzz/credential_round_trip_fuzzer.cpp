// EncodeCredentialCode, then DecodeCredentialCode: the code has its stated form and
// length, and gives back the login's line (its fields escaped when one holds ':'), or
// the refusal its line calls for. The
// sealed code of the same login (EncodeProtectedCode, through the test platform's
// sealing) decodes to the same outcome and line.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), three bytes for the
// generator's draws, then server, user and password as UTF-8 separated by NUL bytes
// (the password takes the rest).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "credential/credential_code.h"
#include "credential/protected_code.h"
#include "fake_platform.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 4) return 0;
  testing::FakePlatform system;
  system.ansi_code_page = fuzz::AnsiCodePageOf(bytes[0]);
  for (std::size_t i = 1; i <= 3; ++i) system.random_values.push_back(static_cast<unsigned char>(bytes[i]));
  const platform::ScopedPlatform installed(system);

  const auto fields = fuzz::Fields(bytes.substr(4), '\0', 3);
  const std::u16string server = fuzz::TextFromBytes(fields[0]);
  const std::u16string user = fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const std::u16string password = fuzz::TextFromBytes(fields.size() > 2 ? fields[2] : std::string_view());
  const std::u16string login = server + u":*:*:" + user + u":" + password;
  const auto ansi = [&](std::u16string_view text) { return system.FromUnicode(text, system.ansi_code_page); };
  std::string line = ansi(login);
  if (std::count(line.begin(), line.end(), ':') != 4) {
    const auto escaped = [&](std::u16string_view text) {
      std::string out;
      for (const char c : ansi(text)) {
        if (c == ':' || c == '\\') out += '\\';
        out += c;
      }
      return out;
    };
    line = escaped(server) + ":*:*:" + escaped(user) + ":" + escaped(password);
  }
  const auto context = [&] {
    return "login " + fuzz::Show(login) + " in code page " + std::to_string(system.ansi_code_page);
  };

  const std::string code = EncodeCredentialCode(server, user, password);
  QUORVEL_FUZZ_CHECK(system.random_calls == 3, context());
  QUORVEL_FUZZ_CHECK(code.size() == 1 + 8 * ((line.size() + 3 + 2) / 3),
                     context() + " gave a code of " + std::to_string(code.size()));
  QUORVEL_FUZZ_CHECK(code.front() == 'z' &&
                         std::all_of(code.begin() + 1, code.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
                     context() + " gave " + fuzz::ShowBytes(code));

  const DecodeResult result = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
  const std::string kept = line.substr(0, kMaxCredentialLineBytes);
  const bool five_fields = SplitCredentialLine(kept).has_value();
  QUORVEL_FUZZ_CHECK(result.outcome == (five_fields ? DecodeOutcome::Decoded : DecodeOutcome::NotValid),
                     context() + " decoded as " + fuzz::ShowBytes(result.line));
  if (five_fields)
    QUORVEL_FUZZ_CHECK(result.line == kept, context() + " decoded as " + fuzz::ShowBytes(result.line));

  // A login that the check at -c lets through comes back field for field, ':' and
  // '\' included, and fits in the line the decoder keeps.
  const std::optional<LoginProblem> problem = FindLoginProblem(server, user, password);
  QUORVEL_FUZZ_CHECK(problem.has_value() || line.size() <= kMaxCredentialLineBytes, context());
  if (!problem) {
    const std::optional<CredentialFields> decoded_fields = SplitCredentialLine(result.line);
    QUORVEL_FUZZ_CHECK(result.outcome == DecodeOutcome::Decoded && decoded_fields.has_value() &&
                           system.ToUnicode((*decoded_fields)[0], system.ansi_code_page) == server &&
                           (*decoded_fields)[1] == "*" && (*decoded_fields)[2] == "*" &&
                           system.ToUnicode((*decoded_fields)[3], system.ansi_code_page) == user &&
                           system.ToUnicode((*decoded_fields)[4], system.ansi_code_page) == password,
                       context() + " decoded as " + fuzz::ShowBytes(result.line));
  }

  // The sealed form of the same login carries the same line: "p" and lower-case digits
  // that decode, on the platform that sealed them, exactly as the "z" code does.
  const std::string sealed = EncodeProtectedCode(server, user, password);
  QUORVEL_FUZZ_CHECK(sealed.front() == 'p' && (sealed.size() - 1) % 2 == 0 &&
                         std::all_of(sealed.begin() + 1, sealed.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
                     context() + " sealed as " + fuzz::ShowBytes(sealed));
  const DecodeResult unsealed = DecodeCredentialCode(std::u16string(sealed.begin(), sealed.end()));
  QUORVEL_FUZZ_CHECK(unsealed.outcome == result.outcome && unsealed.line == result.line,
                     context() + " unsealed as " + fuzz::ShowBytes(unsealed.line));
  return 0;
}
