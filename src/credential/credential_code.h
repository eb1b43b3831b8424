#pragma once

// A credential code carries one line of the PostgreSQL password file
// ("server:*:*:user:password", ANSI bytes). The current format is "z" followed by
// lower-case hexadecimal digits; the older format, digits only, is still read. A
// protected code ("p" and digits, protected_code.h) is bound to one Windows account.
//
// A credential line has one of two forms. A login without ':' is joined as it
// stands, exactly four ':' in all, as every version has written it. A login with a
// ':' anywhere is joined with every field escaped as the password file escapes it
// ("\:" for ':', "\\" for '\'): the line then holds more than four ':', which
// earlier versions refuse as no valid code instead of reading another password.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class DecodeOutcome {
  NotACode,  // the argument fails the hexadecimal-digit test of its format
  NotValid,  // it passed, but the decoded line is no credential line
  Decoded,   // `line` holds the credential line
  // A protected code that the system will not unseal here: made by another account or
  // on another machine, or damaged.
  OtherAccount,
};

struct DecodeResult {
  DecodeOutcome outcome = DecodeOutcome::NotACode;
  std::string line;  // ANSI bytes, in either form; set only for Decoded
};

// Longest credential line a decoded code yields, in bytes.
inline constexpr std::size_t kMaxCredentialLineBytes = 1024;

// True when `text` is not empty and every code unit is one of 0-9, A-F, a-f.
bool IsHexText(std::u16string_view text);

// Why a login could never be written as a working password-file line.
enum class LoginFault {
  NotInAnsi,  // the ANSI code page cannot hold a character exactly
  // A code below 32 or 127: a line end or tab breaks the password-file line, and the
  // others cannot be typed at the password prompt of the programs that read it.
  Control,
  // The credential line is longer than kMaxCredentialLineBytes, so decoding would
  // keep a cut password.
  TooLong,
};

// Which part of the login a fault was found in, in the order they are checked; for a
// line too long, the part in which it passes the limit.
enum class LoginField { Server, User, Password };

struct LoginProblem {
  LoginField field = LoginField::Server;
  LoginFault fault = LoginFault::NotInAnsi;
};

// The first part of the login that no credential code could carry intact, or nothing
// when every code made from it decodes back to the same line. Every part is checked for
// control characters and characters outside the ANSI code page, in that order, before
// the length of the whole line (escapes included).
std::optional<LoginProblem> FindLoginProblem(std::u16string_view server, std::u16string_view user,
                                             std::u16string_view password);

// The credential line of a login: server, ":*:*:", user, ":" and password, in the
// system's ANSI code page; its fields escaped when one of them holds ':'.
// CredentialLine(u"db", u"u", u"a\\b") == "db:*:*:u:a\\b"
// CredentialLine(u"db", u"u", u"a:\\") == "db:*:*:u:a\\:\\\\"
std::string CredentialLine(std::u16string_view server, std::u16string_view user,
                           std::u16string_view password);

// Server, port, database, user and password.
using CredentialFields = std::array<std::string, 5>;

// The fields of a line of the password file as the PostgreSQL client reads it: cut at
// every ':' that no '\' escapes; a '\' stands for the byte after it (one at the very
// end stands for itself). PasswordFileFields("a\\:b:c") == {"a:b", "c"}
std::vector<std::string> PasswordFileFields(std::string_view line);

// A field as the password file holds it: every '\' and ':' behind a '\'.
// EscapedPasswordFileField("a:\\") == "a\\:\\\\"
std::string EscapedPasswordFileField(std::string_view field);

// The fields of a credential line of either form, or nothing when it is none: a line
// with exactly four ':' is cut at each of them, and any other line must give exactly
// five fields read as the client reads them.
std::optional<CredentialFields> SplitCredentialLine(std::string_view line);

// The credential code of a login, in the current format: printable ASCII only, so it
// reads the same as text and as bytes. Draws three prefix characters from the
// platform's generator, so two calls give different codes. Never fails.
std::string EncodeCredentialCode(std::u16string_view server, std::u16string_view user,
                                 std::u16string_view password);

// Decodes a command-line argument of any format; its first character selects which.
// No error escapes, except the platform's when its data protection is missing.
DecodeResult DecodeCredentialCode(std::u16string_view argument);

}  // namespace quorvel
