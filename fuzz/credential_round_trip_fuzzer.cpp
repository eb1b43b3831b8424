// EncodeCredentialCode, then DecodeCredentialCode: the code has its stated form and
// length, and gives back the login's line (its fields escaped when one holds ':') and
// the password's encoding, or the refusal its line calls for. The sealed codes of the
// same login (EncodeProtectedCode and EncodeComputerCode, through the fake's sealing)
// decode to the same outcome, line and encoding.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), one for the generator's
// draw, one whose lowest bit asks for a UTF-8 password, one unused, then server, user
// and password as UTF-8 separated by NUL bytes (the password takes the rest).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "credential/credential_code.h"
#include "credential/protected_code.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"
#include "password_file/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 4) return 0;
  testing::Installed<testing::FakeConsole> console;
  console.ansi_code_page = fuzz::AnsiCodePageOf(bytes[0]);
  testing::Installed<testing::FakeMachine> machine;
  machine.random_values.push_back(static_cast<unsigned char>(bytes[1]));
  testing::Installed<testing::FakeDataProtection> protection;
  const PasswordEncoding encoding = (bytes[2] & 1) != 0 ? PasswordEncoding::Utf8 : PasswordEncoding::Ansi;

  const auto fields = fuzz::Fields(bytes.substr(4), '\0', 3);
  const std::u16string server = fuzz::TextFromBytes(fields[0]);
  const std::u16string user = fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const std::u16string password = fuzz::TextFromBytes(fields.size() > 2 ? fields[2] : std::string_view());
  const std::u16string login = server + u":*:*:" + user + u":" + password;
  const platform::CodePage password_page =
      encoding == PasswordEncoding::Utf8 ? 65001 : console.ansi_code_page;
  const auto ansi = [&](std::u16string_view text) {
    return console.FromUnicode(text, console.ansi_code_page).OrRaise();
  };
  const std::string fields_bytes[] = {ansi(server), ansi(user),
                                      console.FromUnicode(password, password_page).OrRaise()};
  std::string line = fields_bytes[0] + ":*:*:" + fields_bytes[1] + ":" + fields_bytes[2];
  if (std::count(line.begin(), line.end(), ':') != 4) {
    const auto escaped = [&](std::string_view field) {
      std::string out;
      for (const char c : field) {
        if (c == ':' || c == '\\') out += '\\';
        out += c;
      }
      return out;
    };
    line = escaped(fields_bytes[0]) + ":*:*:" + escaped(fields_bytes[1]) + ":" + escaped(fields_bytes[2]);
  }
  const auto context = [&] {
    return "login " + fuzz::Show(login) + " in code page " + std::to_string(console.ansi_code_page);
  };

  const std::string code = EncodeCredentialCode(server, user, password, encoding);
  QUORVEL_FUZZ_CHECK(machine.random_calls == 1, context());
  QUORVEL_FUZZ_CHECK(code.size() == 1 + 8 * ((line.size() + 3 + 2) / 3),
                     context() + " gave a code of " + std::to_string(code.size()));
  QUORVEL_FUZZ_CHECK(code.front() == 'z' &&
                         std::all_of(code.begin() + 1, code.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
                     context() + " gave " + fuzz::ShowBytes(code));

  // Nothing is cut: a line too long, or with a control byte, is refused whole.
  const DecodeResult result = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
  const bool whole = line.size() <= kMaxCredentialLineBytes &&
                     std::none_of(line.begin(), line.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }) &&
                     SplitCredentialLine(line).has_value();
  QUORVEL_FUZZ_CHECK(result.outcome == (whole ? DecodeOutcome::Decoded : DecodeOutcome::NotValid),
                     context() + " decoded as " + fuzz::ShowBytes(result.line));
  if (whole) {
    QUORVEL_FUZZ_CHECK(result.line == line && result.encoding == encoding,
                       context() + " decoded as " + fuzz::ShowBytes(result.line));
  }

  // A login that the check at -c lets through comes back field for field, ':' and
  // '\' included, and fits in the line the decoder keeps.
  const std::optional<LoginProblem> problem = FindLoginProblem(server, user, password, encoding);
  QUORVEL_FUZZ_CHECK(problem.has_value() || line.size() <= kMaxCredentialLineBytes, context());
  if (!problem) {
    const std::optional<CredentialFields> decoded_fields = SplitCredentialLine(result.line);
    QUORVEL_FUZZ_CHECK(
        result.outcome == DecodeOutcome::Decoded && decoded_fields.has_value() &&
            console.ToUnicode((*decoded_fields)[0], console.ansi_code_page).OrRaise() == server &&
            (*decoded_fields)[1] == "*" && (*decoded_fields)[2] == "*" &&
            console.ToUnicode((*decoded_fields)[3], console.ansi_code_page).OrRaise() == user &&
            console.ToUnicode((*decoded_fields)[4], password_page).OrRaise() == password,
        context() + " decoded as " + fuzz::ShowBytes(result.line));
  }

  // The sealed forms of the same login carry the same line: a marker and lower-case
  // digits that decode, where they were sealed, exactly as the "z" code does.
  for (const auto& [marker, encode] :
       {std::pair{'p', &EncodeProtectedCode}, std::pair{'m', &EncodeComputerCode}}) {
    const std::string sealed = encode(server, user, password, encoding);
    QUORVEL_FUZZ_CHECK(
        sealed.front() == marker && (sealed.size() - 1) % 2 == 0 &&
            std::all_of(sealed.begin() + 1, sealed.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
        context() + " sealed as " + fuzz::ShowBytes(sealed));
    const DecodeResult unsealed = DecodeCredentialCode(std::u16string(sealed.begin(), sealed.end()));
    QUORVEL_FUZZ_CHECK(unsealed.outcome == result.outcome && unsealed.line == result.line &&
                           unsealed.encoding == result.encoding,
                       context() + " unsealed as " + fuzz::ShowBytes(unsealed.line));
  }
  return 0;
}
